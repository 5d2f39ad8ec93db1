/*
 * Draws shaded triangles and spheres, given in view space, into a caller's buffer of 32-bit
 * pixels. Triangles are clipped at the near plane, projected and filled row by row; spheres are
 * solved per pixel as a ray intersection. Both test against one depth buffer that holds 1 / depth,
 * where a larger value is nearer and the initial 0 means infinitely far. Translucent surfaces
 * blend with what is already in the picture, so the order of drawing matters for them.
 */
#include "Platform/Rendering/DepthRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

struct Rgba {
    float r, g, b, a;
};

/// The texture at (u, v), bilinear between the four nearest texels, clamped at the edges; 0–1.
Rgba Sample(const RasterSurface& surface, float u, float v) {
    const int w = surface.textureWidth, h = surface.textureHeight;
    // Texel centres lie at half coordinates, hence the 0.5. With w = 4, u = 0.5 gives x = 1.5, an
    // equal blend of texels 1 and 2.
    const float x = std::clamp(u * w - 0.5f, 0.0f, w - 1.0f), y = std::clamp(v * h - 0.5f, 0.0f, h - 1.0f);
    const float fx = std::floor(x), fy = std::floor(y);
    const float tx = x - fx, ty = y - fy;
    const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, w - 1);
    const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, h - 1);
    const Color32* row0 = surface.texels + static_cast<std::size_t>(y0) * w;
    const Color32* row1 = surface.texels + static_cast<std::size_t>(y1) * w;
    const float w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
    // The four weights add up to 1, so dividing by 255 keeps each channel within 0–1.
    auto mix = [&](std::uint8_t Color32::*channel) {
        return (row0[x0].*channel * w00 + row0[x1].*channel * w10 + row1[x0].*channel * w01 + row1[x1].*channel * w11) /
               255.0f;
    };
    return {mix(&Color32::r), mix(&Color32::g), mix(&Color32::b), mix(&Color32::a)};
}

std::uint32_t Word(float r, float g, float b) {
    // Adding 0.5 before the cast rounds to the nearest level: 0.5 becomes 128. The clamp keeps a
    // bright channel from spilling into its neighbour's bits.
    auto channel = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return 0xFF000000u | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

}  // namespace

// `light` is the direction the light travels, so a surface facing it has a negative dot product.
// With unit vectors the result runs from 0.45 for surfaces turned away to 1.0 for those facing the
// light, and is 0.725 at 60°.
float LitShare(Vector3 normal, Vector3 light) { return 0.45f + 0.55f * std::max(0.0f, -Vector3::Dot(normal, light)); }

// The pixel buffer stays the caller's and must outlive the drawing. Its rows are `strideWords`
// apart, whereas the depth buffer is packed at `width`; the two indices must not be mixed.
DepthRaster::DepthRaster(std::uint32_t* pixels, int width, int height, int strideWords, float focal, float nearPlane,
                         float farPlane)
    : _pixels(pixels),
      _width(width),
      _height(height),
      _stride(strideWords),
      _focal(focal),
      _near(nearPlane),
      _far(farPlane),
      _depth(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0), 0.0f) {}

// The texture coordinates are divided by depth because only then do they vary linearly across the
// picture. The point's z must not be zero, which the callers ensure by clipping or testing against
// the near plane first.
DepthRaster::Projected DepthRaster::Project(const Vertex& v) const {
    const float invZ = 1.0f / v.view.z;
    return {_width * 0.5f + _focal * v.view.x * invZ, _height * 0.5f - _focal * v.view.y * invZ, invZ, v.uv.x * invZ,
            v.uv.y * invZ};
}

void DepthRaster::DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const RasterSurface& surface,
                               float shade) {
    // Clip against the near plane: a triangle keeps 0, 3 or 4 corners.
    std::array<Vertex, 4> kept;
    int count = 0;
    const std::array<const Vertex*, 3> corners{&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        const Vertex& p = *corners[i];
        const Vertex& q = *corners[(i + 1) % 3];
        const bool pIn = p.view.z >= _near, qIn = q.view.z >= _near;
        if (pIn)
            kept[count++] = p;
        if (pIn != qIn) {
            // The edge crosses the plane at this share of its length: with near 1, p at depth 0.5
            // and q at 3, t = 0.5 / 2.5 = 0.2. The ends lie on different sides, so the divisor
            // can't be zero.
            const float t = (_near - p.view.z) / (q.view.z - p.view.z);
            kept[count++] = {p.view + (q.view - p.view) * t, p.uv + (q.uv - p.uv) * t};
        }
    }
    if (count < 3)
        return;
    const Projected first = Project(kept[0]);
    Projected previous = Project(kept[1]);
    // The kept corners form a convex polygon, drawn as a fan around the first: four corners give
    // the triangles 0-1-2 and 0-2-3.
    for (int i = 2; i < count; ++i) {
        const Projected next = Project(kept[i]);
        Fill(first, previous, next, surface, shade);
        previous = next;
    }
}

void DepthRaster::Fill(const Projected& a, const Projected& b, const Projected& c, const RasterSurface& surface,
                       float shade) {
    // Twice the signed area. Its sign depends on the winding and cancels when the weights are
    // divided by it, so both sides of a triangle are drawn. The negated test also drops NaN
    // coordinates.
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (!(std::fabs(area) > 1e-6f))
        return;
    const int top = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int bottom = std::min(_height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    const int left = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int right = std::min(_width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    if (top > bottom || left > right)
        return;
    // Barycentric weight of each corner, linear in the pixel centre: w = dx * x + dy * y + k.
    struct Edge {
        double dx, dy, k;
    };
    auto edge = [area](const Projected& p, const Projected& q) {
        // Weight of the corner opposite p→q: the signed area of (p, q, point) over the whole.
        return Edge{-(q.y - p.y) / static_cast<double>(area), (q.x - p.x) / static_cast<double>(area),
                    (static_cast<double>(p.x) * (q.y - p.y) - static_cast<double>(p.y) * (q.x - p.x)) / area};
    };
    // The order matters: weight 0 belongs to a, 1 to b and 2 to c, each built from the opposite
    // edge.
    const std::array<Edge, 3> weights{edge(b, c), edge(c, a), edge(a, b)};
    // 1 / depth and the texture coordinates over depth are linear in the picture: f = fx·x + fy·y + f0.
    auto plane = [&](float fa, float fb, float fc) {
        // The weights add up to 1, so c's share is replaced by 1 minus the other two, and two
        // differences from c's value are enough.
        const double da = fa - fc, db = fb - fc;
        return Edge{da * weights[0].dx + db * weights[1].dx, da * weights[0].dy + db * weights[1].dy,
                    fc + da * weights[0].k + db * weights[1].k};
    };
    const Edge depthPlane = plane(a.invZ, b.invZ, c.invZ);
    const Edge uPlane = plane(a.uOverZ, b.uOverZ, c.uOverZ), vPlane = plane(a.vOverZ, b.vOverZ, c.vOverZ);
    const bool textured = surface.texels && surface.textureWidth > 0 && surface.textureHeight > 0;
    const Color base = surface.color;
    // An opaque fill without a texture has one colour throughout, so its word is computed once and
    // blending is skipped.
    const bool solid = !textured && base.a >= 1.0f;
    const std::uint32_t solidWord = Word(base.r * shade, base.g * shade, base.b * shade);
    const float farthest = 1.0f / _far;  // the least 1 / depth drawn
    for (int row = top; row <= bottom; ++row) {
        const double y = row + 0.5;
        // The span of pixel centres inside all three edges.
        double from = left + 0.5, to = right + 0.5;
        bool empty = false;
        for (const Edge& e : weights) {
            const double atRow = e.dy * y + e.k;
            // A horizontal edge has the same weight along the whole row, so it either excludes the
            // row or doesn't limit it; dividing by dx would fail here.
            if (std::fabs(e.dx) < 1e-12) {
                if (atRow < 0)
                    empty = true;
                continue;
            }
            // The weight is zero at this x. Where it grows to the right the edge bounds the span
            // on the left, otherwise on the right.
            const double cross = -atRow / e.dx;
            if (e.dx > 0)
                from = std::max(from, cross);
            else
                to = std::min(to, cross);
        }
        if (empty || from > to)
            continue;
        // Pixel x is covered when its centre x + 0.5 is in the span: from 2.2 to 5.9 gives pixels
        // 2 to 5. A span that contains no centre gives x0 > x1, and the loops below don't run.
        const int x0 = std::max(left, static_cast<int>(std::ceil(from - 0.5)));
        const int x1 = std::min(right, static_cast<int>(std::floor(to - 0.5)));
        std::uint32_t* line = _pixels + static_cast<std::size_t>(row) * _stride;
        float* depth = _depth.data() + static_cast<std::size_t>(row) * _width;
        // Values at the span's first pixel, stepped across it.
        auto start = [&](const Edge& e) { return static_cast<float>(e.dx * (x0 + 0.5) + e.dy * y + e.k); };
        const float invZ0 = start(depthPlane), invZStep = static_cast<float>(depthPlane.dx);
        if (solid) {
            for (int x = x0; x <= x1; ++x) {
                // Computed from the span's start and not accumulated, so rounding errors don't
                // build up along the row.
                const float invZ = invZ0 + invZStep * static_cast<float>(x - x0);
                // At equal depth the surface drawn first keeps the pixel. The second test drops
                // what lies beyond the far plane.
                if (invZ > depth[x] && invZ >= farthest) {
                    line[x] = solidWord;
                    depth[x] = invZ;
                }
            }
            continue;
        }
        const float u0 = start(uPlane), uStep = static_cast<float>(uPlane.dx);
        const float v0 = start(vPlane), vStep = static_cast<float>(vPlane.dx);
        for (int x = x0; x <= x1; ++x) {
            const float steps = static_cast<float>(x - x0);
            const float invZ = invZ0 + invZStep * steps;
            if (invZ <= depth[x] || invZ < farthest)
                continue;
            if (!textured) {
                Plot(line[x], depth[x], invZ, base.r * shade, base.g * shade, base.b * shade, base.a);
                continue;
            }
            // Undoes the division by depth to recover the true texture coordinates. invZ is
            // positive here because it exceeded a stored value that is never below 0.
            const float z = 1.0f / invZ;
            const Rgba t = Sample(surface, (u0 + uStep * steps) * z, (v0 + vStep * steps) * z);
            const float alpha = base.a * t.a;
            // A texel that is cut out leaves depth untouched as well as colour, so surfaces behind
            // the hole can still be drawn later.
            if (alpha <= 0.0f || alpha < surface.cutoff)
                continue;
            Plot(line[x], depth[x], invZ, base.r * t.r * shade, base.g * t.g * shade, base.b * t.b * shade, alpha);
        }
    }
}

void DepthRaster::Plot(std::uint32_t& word, float& depth, float invZ, float r, float g, float b, float a) {
    if (a >= 1.0f) {
        word = Word(r, g, b);
        depth = invZ;
        return;
    }
    // The rest of the colour comes from the pixel as it stands: red 1 at alpha 0.25 over black
    // gives level 64.
    const float keep = 1.0f - a;
    word = Word(r * a + ((word >> 16) & 0xFF) / 255.0f * keep, g * a + ((word >> 8) & 0xFF) / 255.0f * keep,
                b * a + (word & 0xFF) / 255.0f * keep);
    // From half opacity on, a surface hides what is drawn behind it later. A fainter one leaves
    // the depth alone, so a later surface behind it still passes the depth test.
    if (a >= 0.5f)
        depth = invZ;
}

void DepthRaster::DrawSphere(Vector3 centre, float radius, Vector3 light, Quaternion viewToLocal,
                             const RasterSurface& surface) {
    // The squared distance from the eye to the centre less the squared radius: zero or negative
    // means the eye is on or inside the sphere, and nothing is drawn.
    const float outside = Vector3::Dot(centre, centre) - radius * radius;
    if (radius <= 0.0f || outside <= 0.0f || centre.z + radius < _near)
        return;
    // The picture rectangle of the sphere's bounding cube; the whole picture when it reaches
    // behind the near plane.
    float minX = 0, maxX = static_cast<float>(_width), minY = 0, maxY = static_cast<float>(_height);
    // The cube's corners are radius × √3 from the centre, so passing this test puts all eight
    // beyond the near plane, where Project can divide by their depth.
    if (centre.z - radius * std::sqrt(3.0f) > _near) {
        minX = minY = 1e30f;
        maxX = maxY = -1e30f;
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 p = centre + Vector3(corner & 1 ? radius : -radius, corner & 2 ? radius : -radius,
                                               corner & 4 ? radius : -radius);
            const Projected s = Project({p, {}});
            minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
            minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
        }
    }
    const int left = std::max(0, static_cast<int>(std::floor(minX)));
    const int right = std::min(_width - 1, static_cast<int>(std::ceil(maxX)));
    const int top = std::max(0, static_cast<int>(std::floor(minY)));
    const int bottom = std::min(_height - 1, static_cast<int>(std::ceil(maxY)));
    const bool textured = surface.texels && surface.textureWidth > 0 && surface.textureHeight > 0;
    const Color base = surface.color;
    for (int row = top; row <= bottom; ++row) {
        // The inverse of Project for a pixel centre at depth 1; the sign flips because rows run
        // downward and view y upward.
        const float dy = (_height * 0.5f - (row + 0.5f)) / _focal;
        for (int x = left; x <= right; ++x) {
            // The ray (dx, dy, 1) through the pixel meets the sphere at t × ray.
            const Vector3 ray((x + 0.5f - _width * 0.5f) / _focal, dy, 1.0f);
            // These are the terms of the quadratic for |t × ray − centre| = radius. For a centre
            // at (0, 0, 5) and radius 1, the ray (0, 0, 1) has `outside` 24, `along` 5 and a
            // discriminant of 1, so t = 4.
            const float along = Vector3::Dot(ray, centre), length2 = Vector3::Dot(ray, ray);
            const float discriminant = along * along - length2 * outside;
            if (discriminant < 0.0f)
                continue;
            // The smaller root is the front surface. The ray's z is 1, so t is itself the view
            // depth and can be compared with the near and far planes directly.
            const float t = (along - std::sqrt(discriminant)) / length2;
            if (t < _near || t > _far)
                continue;
            const std::size_t depthIndex = static_cast<std::size_t>(row) * _width + x;
            const float invZ = 1.0f / t;
            if (invZ <= _depth[depthIndex])
                continue;
            // A surface point lies one radius from the centre, so this division gives an outward
            // unit normal without a square root.
            const Vector3 normal = (ray * t - centre) * (1.0f / radius);
            const float shade = LitShare(normal, light);
            float r = base.r, g = base.g, b = base.b, alpha = base.a;
            if (textured) {
                // The texture is looked up in the sphere's own frame and so turns with it, while
                // the shading above keeps the view-space normal that matches `light`.
                const Vector3 local = viewToLocal * normal;
                // Longitude gives u and latitude v: local +z maps to u = 0.5, +x to 0.75, and the
                // pole at y = 1 to v = 1. The clamp matters because rounding can push y slightly
                // past 1, where asin returns NaN.
                const Rgba s = Sample(surface,
                                      0.5f + std::atan2(local.x, local.z) / (2.0f * std::numbers::pi_v<float>),
                                      0.5f + std::asin(std::clamp(local.y, -1.0f, 1.0f)) / std::numbers::pi_v<float>);
                r *= s.r, g *= s.g, b *= s.b, alpha *= s.a;
                if (alpha <= 0.0f || alpha < surface.cutoff)
                    continue;
            }
            Plot(_pixels[static_cast<std::size_t>(row) * _stride + x], _depth[depthIndex], invZ, r * shade, g * shade,
                 b * shade, alpha);
        }
    }
}
