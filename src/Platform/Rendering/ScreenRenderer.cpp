/*
 * Builds one screen picture on the CPU. Render fills a buffer of packed colour words, top row
 * first, lets ScreenPass draw the main camera into it, then blends the canvas painter's layer on
 * top and turns the rows over for the returned texture. Inside the pass the order matters:
 * background, camera feed, meshes from far to near, then decals, since each step writes over or is
 * depth-tested against the ones before it. Meshes and decals share one DepthRaster, whose depths
 * are what let a decal be hidden by an object in front of it.
 */
#include "Platform/Rendering/ScreenRenderer.h"

#include "Platform/Core/Find.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/MeshCollider.h"
#include "Platform/Math/Mathf.h"
#include "Platform/Physics/SphereCollider.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/CanvasPainter.h"
#include "Platform/Rendering/DecalProjector.h"
#include "Platform/Rendering/DepthRaster.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/Screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Draws into a buffer it doesn't own: the words must hold width × height entries and outlive the
// pass. Rows follow each other without a gap, so the width also serves as the stride.
class ScreenPass {
public:
    ScreenPass(std::uint32_t* words, int width, int height) : _words(words), _width(width), _height(height) {}

    /// The camera's background (colour, then its feed when it has one) and its 3D content,
    /// written straight into the picture.
    void DrawCamera(Camera& camera) {
        std::uint32_t* words = _words;
        const int stride = _width;
        const int width = _width, height = _height;
        Color clear = camera.backgroundColor;
        clear.a = 1.0f;
        const Color32 clear32 = Color32::FromColor(clear);
        const std::uint32_t clearWord = Word(clear32);
        for (int y = 0; y < height; ++y)
            std::fill_n(words + static_cast<std::size_t>(y) * stride, width, clearWord);
        CameraFeed* feed = camera.GetComponent<CameraFeed>();
        if (feed && feed->IsActiveAndEnabled()) {
            RenderTexture background(width, height, 24);
            // The texture starts in the clear colour, so pixels the feed doesn't draw keep the
            // camera's background.
            background.pixels().assign(static_cast<std::size_t>(width) * height, clear32);
            // When Draw returns false the texture is dropped and the cleared words stay as they
            // are.
            if (feed->Draw(camera, background))
                for (int y = 0; y < height; ++y) {
                    // The texture has its bottom row first and the words their top row first: with
                    // a height of 1080, row 0 of the words takes source row 1079.
                    const Color32* source = background.pixels().data() + static_cast<std::size_t>(height - 1 - y) * width;
                    std::uint32_t* row = words + static_cast<std::size_t>(y) * stride;
                    for (int x = 0; x < width; ++x)
                        row[x] = Word(source[x]);
                }
        }
        DrawMeshes(camera, words, stride);
    }

private:
    // Packs a colour as alpha, red, green, blue from the highest byte down, with alpha forced to
    // 255: (217, 217, 217) becomes 0xFFD9D9D9. Render's channel shifts of 16, 8 and 0 rely on this
    // layout.
    static std::uint32_t Word(Color32 c) {
        return 0xFF000000u | (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
    }

    /// The texture the material shows (`Material::ShownTexture`) and its colour, and its "_Cutoff".
    static RasterSurface SurfaceOf(const Material* material) {
        if (!material)
            return {};
        // The surface keeps a bare pointer to the texels, so the texture must stay alive and
        // unresized until the last triangle or sphere with this surface is drawn.
        RasterSurface surface = SurfaceOf(material->ShownTexture(), material->color);
        if (material->HasFloat("_Cutoff"))
            surface.cutoff = material->GetFloat("_Cutoff");
        return surface;
    }

    /// `texture` (none: a plain surface) in `color`.
    static RasterSurface SurfaceOf(const MaterialTexture& texture, Color color) {
        RasterSurface surface;
        surface.color = color;
        // Takes the texels only if there are at least w × h of them; otherwise the surface stays
        // plain and is drawn in its colour alone, and no lookup can run past the end of the
        // vector.
        auto use = [&surface](const std::vector<Color32>& texels, int w, int h) {
            if (w > 0 && h > 0 && texels.size() >= static_cast<std::size_t>(w) * h)
                surface.texels = texels.data(), surface.textureWidth = w, surface.textureHeight = h;
        };
        // A picture wins over a render target when the texture has both.
        if (texture.picture)
            use(texture.picture->GetPixels32(), texture.picture->width(), texture.picture->height());
        else if (texture.renderTarget)
            use(texture.renderTarget->pixels(), texture.renderTarget->width(), texture.renderTarget->height());
        return surface;
    }

    /// Every enabled mesh renderer in the shape its collider gives it (a sphere, a quad, a plane,
    /// else a box), depth-tested per pixel and lit from above; far ones first, so that
    /// see-through surfaces blend over what lies behind them. Then the decals on them.
    void DrawMeshes(const Camera& camera, std::uint32_t* words, int stride) {
        const Vector3 light = Vector3(0.3f, -1.0f, 0.5f).normalized();
        const Node& eyeNode = camera.GetNode();
        const Vector3 eye = eyeNode.GetPosition();
        // Turns world directions into the camera's axes, so that z of a viewed point is its depth
        // along the camera's forward direction.
        const Quaternion toView = Quaternion::Inverse(eyeNode.GetRotation());
        // The focal length in pixels, from the vertical field of view: 1080 rows at 60° give 540 /
        // tan 30°, about 935.
        const float focal =
            static_cast<float>(_height * 0.5 / std::tan(camera.fieldOfView * 0.5 * Mathf::Deg2Rad));
        DepthRaster raster(words, _width, _height, stride, focal, camera.nearClipPlane, camera.farClipPlane);
        auto view = [&](Vector3 world) { return toView * (world - eye); };

        // The sort key is the view depth of the node's position, not of its nearest point; the
        // depth test settles overlaps of opaque surfaces pixel by pixel.
        std::vector<std::pair<float, const MeshRenderer*>> renderers;
        for (MeshRenderer* renderer : FindObjectsOfType<MeshRenderer>())
            if (renderer->IsActiveAndEnabled())
                renderers.emplace_back(view(renderer->GetNode().GetPosition()).z, renderer);
        // A stable sort keeps renderers of equal depth in the order they were found, so their
        // blending order doesn't depend on the sort.
        std::stable_sort(renderers.begin(), renderers.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

        struct Corner {
            Vector3 local;
            Vector2 uv;
        };
        // Draws four corners given in order around the face as two triangles that share the
        // diagonal from corner 0 to corner 2. The winding decides which side is the front, so
        // changing the order of the corners turns the face round.
        auto drawFace = [&](const Node& node, const std::array<Corner, 4>& face, const RasterSurface& surface,
                            bool twoSided) {
            std::array<Vector3, 4> world;
            for (std::size_t i = 0; i < 4; ++i)
                world[i] = node.TransformPoint(face[i].local);
            Vector3 normal = Vector3::Cross(world[1] - world[0], world[2] - world[0]).normalized();
            // Negative when the eye is behind the face. A box's face is skipped then, while a quad
            // or plane is shown from both sides and has its normal turned, so that the light falls
            // on the side being seen.
            if (Vector3::Dot(normal, eye - world[0]) < 0) {
                if (!twoSided)
                    return;
                normal = normal * -1.0f;
            }
            // One shade for the whole face, worked out in world space, where both the normal and
            // the light are given.
            const float shade = LitShare(normal, light);
            std::array<DepthRaster::Vertex, 4> v;
            for (std::size_t i = 0; i < 4; ++i)
                v[i] = {view(world[i]), face[i].uv};
            raster.DrawTriangle(v[0], v[1], v[2], surface, shade);
            raster.DrawTriangle(v[0], v[2], v[3], surface, shade);
        };

        for (const auto& [depth, renderer] : renderers) {
            const Node& node = renderer->GetNode();
            const RasterSurface surface = SurfaceOf(renderer->material.get());
            // The first collider found decides the shape, in the order sphere, mesh, box; a node
            // with several is drawn once.
            if (auto* sphere = node.GetComponent<SphereCollider>()) {
                const Vector3 scale = node.GetLossyScale();
                // A sphere stays round under uneven scale by taking the largest axis, whatever its
                // sign: radius 0.5 with scale (1, -3, 2) becomes 1.5.
                const float radius =
                    sphere->radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
                // The raster works in view space, so the centre and the light are both brought
                // there. The last rotation goes the other way, from view directions to the node's
                // own axes, so it changes as the node turns.
                raster.DrawSphere(view(node.TransformPoint(sphere->center)), radius, toView * light,
                                  Quaternion::Inverse(node.GetRotation()) * eyeNode.GetRotation(), surface);
                continue;
            }
            // A quad is 1 × 1 in the node's xy plane; another mesh shape is drawn as a 10 × 10
            // plane in xz. The node's transform supplies the real size.
            if (auto* mesh = node.GetComponent<MeshCollider>()) {
                // Texture coordinates as a raycast reports them on these meshes.
                if (mesh->mesh == MeshShape::Quad)
                    drawFace(node, {{{{-0.5f, -0.5f, 0}, {0, 0}}, {{-0.5f, 0.5f, 0}, {0, 1}}, {{0.5f, 0.5f, 0}, {1, 1}},
                                     {{0.5f, -0.5f, 0}, {1, 0}}}},
                             surface, true);
                else
                    drawFace(node, {{{{-5, 0, -5}, {0, 0}}, {{-5, 0, 5}, {0, 1}}, {{5, 0, 5}, {1, 1}}, {{5, 0, -5}, {1, 0}}}},
                             surface, true);
                continue;
            }
            // The size stays one without a box collider, so a renderer with none of these
            // colliders still shows as a unit box.
            Vector3 centre, size = Vector3::one();
            if (auto* box = node.GetComponent<BoxCollider>())
                centre = box->center, size = box->size;
            const Vector3 h = size * 0.5f;
            // Each face wound clockwise as seen from outside (left-handed world), with the
            // texture coordinates a raycast reports on it: (z, y) on the x faces, (x, z) on the
            // y faces, (x, y) on the z faces.
            const std::array<std::array<std::array<float, 3>, 4>, 6> boxFaces{{
                {{{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}},  // -z
                {{{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}}},      // +z
                {{{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}}},  // -x
                {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},      // +x
                {{{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},      // +y
                {{{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}}},  // -y
            }};
            for (std::size_t f = 0; f < boxFaces.size(); ++f) {
                std::array<Corner, 4> face;
                for (std::size_t i = 0; i < 4; ++i) {
                    const auto& c = boxFaces[f][i];
                    // Picks the texture axes by the face's place in the table, whose pairs must
                    // stay in the order z, x, y. The signs of -1 and 1 are then mapped to 0 and 1:
                    // corner (-1, 1, -1) of the first face gets (0, 1).
                    const Vector2 uv = f < 2   ? Vector2(c[0], c[1])
                                       : f < 4 ? Vector2(c[2], c[1])
                                               : Vector2(c[0], c[2]);
                    face[i] = {{centre.x + c[0] * h.x, centre.y + c[1] * h.y, centre.z + c[2] * h.z},
                               {uv.x * 0.5f + 0.5f, uv.y * 0.5f + 0.5f}};
                }
                drawFace(node, face, surface, false);
            }
        }
        // Last, because decals need the depths of the surfaces they lie on.
        DrawDecals(camera, raster, view);
    }

    /// Each enabled decal's projected quad, seen from the side it projects onto, with its
    /// material's "_Mask" picture (else "_BaseMap", else its colour alone). The quad is drawn a
    /// millimetre towards the camera, so it wins the depth test against the surface it lies on
    /// and loses it against whatever stands before that surface.
    template <typename View>
    void DrawDecals(const Camera& camera, DepthRaster& raster, const View& view) {
        const Vector3 eye = camera.GetNode().GetPosition();
        for (DecalProjector* decal : FindObjectsOfType<DecalProjector>()) {
            if (!decal->IsActiveAndEnabled() || !decal->material)
                continue;
            const std::optional<std::array<Vector3, 4>> quad = decal->ProjectedQuad();
            // The middle of corners 0 and 2 is the quad's centre. With forward (0, 0, 1), the
            // centre at z = 2 and the eye at z = 0 the product is -2, so the decal is drawn;
            // edge-on gives 0 and is skipped.
            if (!quad || Vector3::Dot(decal->GetNode().Forward(), eye - ((*quad)[0] + (*quad)[2]) * 0.5f) >= 0)
                continue;  // on no surface, or seen from behind the surface it lies on
            const Material& material = *decal->material;
            MaterialTexture texture = material.GetTexture("_Mask");
            if (!texture)
                texture = material.GetTexture("_BaseMap");
            const RasterSurface surface = SurfaceOf(texture, material.color);  // `texture` holds the texels
            constexpr std::array<Vector2, 4> kCorners{Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)};
            std::array<DepthRaster::Vertex, 4> v;
            for (std::size_t i = 0; i < 4; ++i) {
                const Vector3 point = view((*quad)[i]);
                const float distance = point.magnitude();
                // Shrinking the whole vector moves the corner along its own line of sight, so its
                // place in the picture doesn't change: at a distance of 2 the factor is 0.9995. A
                // corner within a millimetre of the eye is left alone, which also avoids dividing
                // by zero.
                v[i] = {distance > 0.001f ? point * ((distance - 0.001f) / distance) : point, kCorners[i]};
            }
            // A share of 1 draws the decal without the shading that the mesh faces get.
            raster.DrawTriangle(v[0], v[1], v[2], surface, 1.0f);
            raster.DrawTriangle(v[0], v[2], v[3], surface, 1.0f);
        }
    }

    std::uint32_t* _words;
    int _width;
    int _height;
};

}  // namespace

namespace ScreenRenderer {

Texture2D Render() {
    const int width = Screen::width(), height = Screen::height();
    std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * height, 0xFFD9D9D9u);
    if (Camera* camera = Camera::main())
        ScreenPass(words.data(), width, height).DrawCamera(*camera);
    // Without a camera nothing clears the screen: a light grey keeps the UI readable.
    static CanvasPainter painter;
    // The pixels belong to the static painter, so they are read here before another call paints
    // again. When Paint returns false there is no layer and the words are copied unchanged.
    const std::uint32_t* ui = painter.Paint(width, height) ? painter.Pixels() : nullptr;
    // The painter's rows may be longer than the screen is wide, so its own stride is used to step
    // through them.
    const int uiStride = painter.StrideWords();
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = words.data() + static_cast<std::size_t>(height - 1 - y) * width;
        const std::uint32_t* over = ui ? ui + static_cast<std::size_t>(height - 1 - y) * uiStride : nullptr;
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = row[x];
            auto channel = [&](int shift) {
                const std::uint32_t below = (p >> shift) & 0xFF;
                if (!over)
                    return below;
                const std::uint32_t top = (over[x] >> shift) & 0xFF, alpha = over[x] >> 24;
                // The layer's colours are already multiplied by their alpha, so only what lies
                // below is scaled, and adding 127 rounds the division. With top 100, alpha 128 and
                // below 200 this is 100 + (200 × 127 + 127) / 255 = 200.
                return top + (below * (255 - alpha) + 127) / 255;
            };
            pixels[static_cast<std::size_t>(y) * width + x] = Color32(static_cast<std::uint8_t>(channel(16)),
                                                                      static_cast<std::uint8_t>(channel(8)),
                                                                      static_cast<std::uint8_t>(channel(0)), 255);
        }
    }
    Texture2D picture(width, height);
    picture.SetPixels32(std::move(pixels));
    return picture;
}

}  // namespace ScreenRenderer
