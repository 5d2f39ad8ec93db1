#include "Platform/Rendering/ScreenRenderer.h"

#include "Platform/Core/Find.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/MeshCollider.h"
#include "Platform/Physics/SphereCollider.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/DecalProjector.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Time/Time.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/Dropdown.h"
#include "Platform/UI/GUI.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/RawImage.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/Sprite.h"
#include "Platform/UI/Toggle.h"
#include "Platform/UI/UILineRenderer.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <regex>

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// The one font face, opened on first use and kept for the program's life.
cairo_font_face_t* FontFace() {
    static cairo_font_face_t* face = [] {
        FT_Library library = nullptr;
        FT_Face ftFace = nullptr;
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontFile, 0, &ftFace) != 0)
            return static_cast<cairo_font_face_t*>(nullptr);
        return cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    }();
    return face;
}

/// Bottom-first RGBA pixels as a Cairo picture (top row first, premultiplied), each multiplied
/// by `tint`; null when the pixels don't fill `w` × `h`.
cairo_surface_t* PictureSurface(const std::vector<Color32>& pixels, int w, int h, Color tint) {
    if (w <= 0 || h <= 0 || pixels.size() < static_cast<std::size_t>(w) * h)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(h - 1 - y) * stride);
        for (int x = 0; x < w; ++x) {
            const Color32 p = pixels[static_cast<std::size_t>(y) * w + x];
            const float a = p.a / 255.0f * std::clamp(tint.a, 0.0f, 1.0f);
            auto channel = [a](std::uint8_t v, float t) {
                return static_cast<std::uint32_t>(std::lround(v * std::clamp(t, 0.0f, 1.0f) * a));
            };
            row[x] = (static_cast<std::uint32_t>(std::lround(a * 255)) << 24) | (channel(p.r, tint.r) << 16) |
                     (channel(p.g, tint.g) << 8) | channel(p.b, tint.b);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

/// Draws in screen coordinates: x right, y up from the bottom-left, the picture `height` high.
struct Painter {
    cairo_t* cr;
    int width;
    int height;

    double Top(double y) const { return height - y; }

    void SetColor(Color c) const {
        cairo_set_source_rgba(cr, std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                              std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f));
    }
    void FillRect(Rect r, Color c) const {
        SetColor(c);
        cairo_rectangle(cr, r.x, Top(r.yMax()), r.width, r.height);
        cairo_fill(cr);
    }
    void StrokeRect(Rect r, Color c, double line) const {
        SetColor(c);
        cairo_set_line_width(cr, line);
        cairo_rectangle(cr, r.x + line / 2, Top(r.yMax()) + line / 2, r.width - line, r.height - line);
        cairo_stroke(cr);
    }
    /// Bottom-first RGBA pixels stretched over `r`, each multiplied by `tint`.
    void DrawPixels(const std::vector<Color32>& pixels, int w, int h, Rect source, Rect r, Color tint) const {
        if (source.width <= 0 || source.height <= 0)
            return;
        cairo_surface_t* surface = PictureSurface(pixels, w, h, tint);
        if (!surface)
            return;
        cairo_save(cr);
        cairo_rectangle(cr, r.x, Top(r.yMax()), r.width, r.height);
        cairo_clip(cr);
        cairo_translate(cr, r.x, Top(r.yMax()));
        cairo_scale(cr, r.width / source.width, r.height / source.height);
        // Source rows counted from the bottom: its top edge is h - yMax from the picture's top.
        cairo_set_source_surface(cr, surface, -source.x, -(h - source.yMax()));
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(surface);
    }
};

std::string PlainText(const std::string& text) {
    static const std::regex tags("</?(b|i|color|size)(=[^>]*)?>");
    return std::regex_replace(text, tags, "");
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

/// Where each line of a label goes: its pen origin (top-left coordinates) and the covered box.
struct TextLayout {
    std::vector<std::string> lines;
    std::vector<std::array<double, 2>> origins;
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
};

TextLayout LayOut(cairo_t* cr, const std::string& text, int fontSize, TextAnchor alignment, Rect rect, int height) {
    TextLayout layout;
    cairo_set_font_face(cr, FontFace());
    cairo_set_font_size(cr, std::max(fontSize, 1));
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    layout.lines = Lines(PlainText(text));
    const double lineHeight = font.height;
    const double blockHeight = lineHeight * layout.lines.size();
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    const double rectTop = height - rect.yMax();
    double blockTop = rectTop;
    if (row == 1)
        blockTop = rectTop + (rect.height - blockHeight) / 2;
    else if (row == 2)
        blockTop = rectTop + rect.height - blockHeight;
    bool first = true;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, layout.lines[i].c_str(), &extents);
        double x = rect.x;
        if (column == 1)
            x = rect.x + (rect.width - extents.x_advance) / 2;
        else if (column == 2)
            x = rect.xMax() - extents.x_advance;
        const double baseline = blockTop + lineHeight * i + font.ascent;
        layout.origins.push_back({std::round(x), std::round(baseline)});
        if (extents.width <= 0 || extents.height <= 0)
            continue;
        const double l = std::round(x) + extents.x_bearing, t = std::round(baseline) + extents.y_bearing;
        const double r = l + extents.width, b = t + extents.height;
        if (first) {
            layout.left = l, layout.top = t, layout.right = r, layout.bottom = b;
            first = false;
        } else {
            layout.left = std::min(layout.left, l), layout.top = std::min(layout.top, t);
            layout.right = std::max(layout.right, r), layout.bottom = std::max(layout.bottom, b);
        }
    }
    layout.empty = first;
    return layout;
}

/// The tint that the control driving `graphic` gives it for its state (white when none does).
Color ControlTint(const Graphic& graphic) {
    for (Selectable* control : graphic.GetNode().GetComponents<Selectable>())
        if (control->IsActiveAndEnabled() && control->targetGraphic.get() == &graphic)
            return control->CurrentTint();
    return Color::white();
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

class ScreenPass {
public:
    ScreenPass(cairo_t* cr, int width, int height) : _paint{cr, width, height} {}

    void DrawCamera(Camera& camera) {
        Color clear = camera.backgroundColor;
        clear.a = 1.0f;
        _paint.FillRect(Rect(0, 0, _paint.width, _paint.height), clear);
        CameraFeed* feed = camera.GetComponent<CameraFeed>();
        if (feed && feed->IsActiveAndEnabled()) {
            RenderTexture background(_paint.width, _paint.height, 24);
            background.pixels().assign(static_cast<std::size_t>(_paint.width) * _paint.height, Color32::FromColor(clear));
            if (feed->Draw(camera, background))
                DrawFeed(background);
        }
        DrawMeshes(camera);
        DrawSurfacePictures(camera);
    }

private:
    void DrawFeed(const RenderTexture& background) {
        std::vector<Color32> opaque = background.pixels();
        for (Color32& p : opaque)
            p.a = 255;
        _paint.DrawPixels(opaque, _paint.width, _paint.height, Rect(0, 0, _paint.width, _paint.height),
                          Rect(0, 0, _paint.width, _paint.height), Color::white());
    }

public:
    void DrawCanvas(Canvas& canvas) { DrawTree(canvas.GetNode(), true); }

    /// The immediate-mode overlay of the latest frame: white text with a dark shadow.
    void DrawOverlay() {
        const GUI::Recorded& recorded = GUI::LastFrame();
        if (recorded.frame != Time::frameCount())
            return;
        for (const GUIRecord& control : recorded.controls) {
            const Rect box(control.position.x, _paint.height - control.position.yMax(), control.position.width,
                           control.position.height);
            const int size = control.fontSize > 0 ? control.fontSize : 14;
            DrawText(control.text, size, TextAnchor::UpperLeft, Rect(box.x + 1, box.y - 1, box.width, box.height),
                     Color(0, 0, 0, 0.8f));
            DrawText(control.text, size, TextAnchor::UpperLeft, box, Color::white());
        }
    }

private:
    struct Face {
        std::vector<Vector3> screen;  // x, y in screen pixels, z depth
        double depth;
        Color color;
    };

    /// Draws the mesh renderers (those `only` accepts, when given).
    void DrawMeshes(const Camera& camera, const std::function<bool(const MeshRenderer&)>& only = nullptr) {
        const Vector3 light = Vector3(0.3f, -1.0f, 0.5f).normalized();
        const Vector3 eye = camera.GetNode().GetPosition();
        std::vector<Face> faces;
        auto addFace = [&](const Node& node, const std::vector<Vector3>& local, Color color, bool twoSided) {
            std::vector<Vector3> world;
            for (const Vector3& p : local)
                world.push_back(node.TransformPoint(p));
            Vector3 normal = Vector3::Cross(world[1] - world[0], world[2] - world[0]).normalized();
            Vector3 centre;
            for (const Vector3& p : world)
                centre = centre + p * (1.0f / world.size());
            const float facing = Vector3::Dot(normal, eye - centre);
            if (facing < 0) {
                if (!twoSided)
                    return;
                normal = normal * -1.0f;
            }
            Face face{{}, 0.0, color};
            for (const Vector3& p : world) {
                const Vector3 s = camera.WorldToScreenPoint(p);
                if (s.z < camera.nearClipPlane || s.z > camera.farClipPlane)
                    return;
                face.screen.push_back(s);
                face.depth = std::max(face.depth, static_cast<double>(s.z));
            }
            face.depth = (face.depth + camera.WorldToScreenPoint(centre).z) / 2;
            const float lit = 0.45f + 0.55f * std::max(0.0f, -Vector3::Dot(normal, light));
            face.color = {color.r * lit, color.g * lit, color.b * lit, color.a};
            faces.push_back(std::move(face));
        };
        for (MeshRenderer* renderer : FindObjectsOfType<MeshRenderer>()) {
            if (!renderer->IsActiveAndEnabled() || (only && !only(*renderer)))
                continue;
            const Node& node = renderer->GetNode();
            const Color color = renderer->material ? renderer->material->color : Color::white();
            if (auto* sphere = node.GetComponent<SphereCollider>()) {
                const Vector3 centre = node.TransformPoint(sphere->center);
                const Vector3 scale = node.GetLossyScale();
                const float radius =
                    sphere->radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
                const Vector3 s = camera.WorldToScreenPoint(centre);
                if (s.z < camera.nearClipPlane)
                    continue;
                const double r = camera.FocalLength() * radius / s.z;
                Face face{{s}, s.z, color};
                face.screen.push_back(Vector3(static_cast<float>(r), 0, 0));
                face.depth = s.z;
                faces.push_back(std::move(face));
                continue;
            }
            if (auto* mesh = node.GetComponent<MeshCollider>()) {
                if (mesh->mesh == MeshShape::Quad)
                    addFace(node, {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}}, color, true);
                else
                    addFace(node, {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, color, true);
                continue;
            }
            Vector3 centre, size = Vector3::one();
            if (auto* box = node.GetComponent<BoxCollider>())
                centre = box->center, size = box->size;
            const Vector3 h = size * 0.5f;
            auto corner = [&](float x, float y, float z) { return Vector3(centre.x + x * h.x, centre.y + y * h.y, centre.z + z * h.z); };
            // Each face wound clockwise as seen from outside (left-handed world).
            const std::array<std::array<std::array<float, 3>, 4>, 6> boxFaces{{
                {{{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}},  // -z
                {{{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}}},      // +z
                {{{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}}},  // -x
                {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},      // +x
                {{{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},      // +y
                {{{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}}},  // -y
            }};
            for (const auto& f : boxFaces) {
                std::vector<Vector3> local;
                for (const auto& c : f)
                    local.push_back(corner(c[0], c[1], c[2]));
                addFace(node, local, color, false);
            }
        }
        std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.depth > b.depth; });
        cairo_t* cr = _paint.cr;
        for (const Face& face : faces) {
            if (face.screen.size() == 2) {  // a sphere: centre and radius
                const double x = face.screen[0].x, y = _paint.Top(face.screen[0].y), r = face.screen[1].x;
                cairo_pattern_t* shade = cairo_pattern_create_radial(x - r * 0.35, y - r * 0.35, r * 0.1, x, y, r);
                const Color c = face.color;
                cairo_pattern_add_color_stop_rgba(shade, 0, std::min(1.0f, c.r * 1.1f + 0.1f), std::min(1.0f, c.g * 1.1f + 0.1f),
                                                  std::min(1.0f, c.b * 1.1f + 0.1f), c.a);
                cairo_pattern_add_color_stop_rgba(shade, 1, c.r * 0.45, c.g * 0.45, c.b * 0.45, c.a);
                cairo_set_source(cr, shade);
                cairo_arc(cr, x, y, r, 0, 2 * M_PI);
                cairo_fill(cr);
                cairo_pattern_destroy(shade);
                continue;
            }
            _paint.SetColor(face.color);
            for (std::size_t i = 0; i < face.screen.size(); ++i)
                (i == 0 ? cairo_move_to : cairo_line_to)(cr, face.screen[i].x, _paint.Top(face.screen[i].y));
            cairo_close_path(cr);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 0.5);
            cairo_stroke(cr);  // closes the hairline seams between neighbouring faces
        }
    }

    /// The pictures laid on surfaces, over the meshes: each decal's projected quad, and the
    /// "_Mask" picture of a mesh renderer's material on the faces of its box, quad or plane that
    /// face the camera (placed as the collider's texture coordinates run, so a mark appears
    /// where a ray hit the surface). They go far to near, each followed by the meshes that stand
    /// on the camera's side of its plane (and before the pictures lying there), so what is in
    /// front of a surface stays in front of its picture.
    void DrawSurfacePictures(const Camera& camera) {
        struct Picture {
            std::array<Vector3, 4> corners;
            MaterialTexture texture;
            Color tint;
            Vector3 centre;
            Vector3 towardsEye;  // the normal of its plane on the camera's side
            float depth;
        };
        std::vector<Picture> pictures;
        const Vector3 eye = camera.GetNode().GetPosition();
        auto add = [&](const std::array<Vector3, 4>& corners, MaterialTexture texture, Color tint) {
            const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
            Vector3 normal = Vector3::Cross(corners[1] - corners[0], corners[3] - corners[0]).normalized();
            const float facing = Vector3::Dot(normal, (eye - centre).normalized());
            if (std::fabs(facing) < 1e-3f)
                return;  // seen edge on: it covers nothing, and which side is in front is unclear
            if (facing < 0)
                normal = normal * -1.0f;
            pictures.push_back({corners, std::move(texture), tint, centre, normal, camera.WorldToScreenPoint(centre).z});
        };
        for (DecalProjector* decal : FindObjectsOfType<DecalProjector>()) {
            if (!decal->IsActiveAndEnabled() || !decal->material)
                continue;
            const std::optional<std::array<Vector3, 4>> quad = decal->ProjectedQuad();
            if (!quad || Vector3::Dot(decal->GetNode().Forward(), eye - ((*quad)[0] + (*quad)[2]) * 0.5f) >= 0)
                continue;  // on no surface, or seen from behind the surface it lies on
            const Material& material = *decal->material;
            MaterialTexture picture = material.GetTexture("_Mask");
            if (!picture)
                picture = material.GetTexture("_BaseMap");
            add(*quad, picture, material.color);
        }
        for (MeshRenderer* renderer : FindObjectsOfType<MeshRenderer>()) {
            if (!renderer->IsActiveAndEnabled() || !renderer->material)
                continue;
            const MaterialTexture mask = renderer->material->GetTexture("_Mask");
            if (!mask)
                continue;
            const Node& node = renderer->GetNode();
            for (const TexturedFace& face : TexturedFaces(node)) {
                std::array<Vector3, 4> world;
                for (std::size_t i = 0; i < face.corners.size(); ++i)
                    world[i] = node.TransformPoint(face.corners[i]);
                const Vector3 centre = (world[0] + world[2]) * 0.5f;
                if (face.outward && Vector3::Dot(node.TransformDirection(*face.outward), eye - centre) <= 0)
                    continue;  // a back face
                add(world, mask, renderer->material->color);
            }
        }
        auto inFront = [](const Picture& of, Vector3 point) { return Vector3::Dot(of.towardsEye, point - of.centre) > 1e-4f; };
        // Far to near, but a picture whose centre is in front of another's plane comes after it:
        // the meshes drawn again after that one would cover it otherwise.
        std::stable_sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) { return a.depth > b.depth; });
        std::vector<bool> drawn(pictures.size(), false);
        for (std::size_t step = 0; step < pictures.size(); ++step) {
            std::size_t next = pictures.size();
            for (std::size_t i = 0; i < pictures.size() && next == pictures.size(); ++i) {
                bool free = !drawn[i];
                for (std::size_t j = 0; free && j < pictures.size(); ++j)
                    free = drawn[j] || j == i || !inFront(pictures[j], pictures[i].centre);
                if (free)
                    next = i;
            }
            if (next == pictures.size())  // a cycle: the farthest left goes first
                next = static_cast<std::size_t>(std::find(drawn.begin(), drawn.end(), false) - drawn.begin());
            drawn[next] = true;
            const Picture& picture = pictures[next];
            DrawOnQuad(camera, picture.corners, picture.texture, picture.tint);
            DrawMeshes(camera, [&](const MeshRenderer& renderer) { return inFront(picture, renderer.GetNode().GetPosition()); });
        }
    }

    struct TexturedFace {
        std::array<Vector3, 4> corners;
        std::optional<Vector3> outward;  // none for a two-sided face
    };

    /// The faces of the shape the node is drawn as, each as the local corners of its texture's
    /// (0, 0), (1, 0), (1, 1) and (0, 1), as the colliders give texture coordinates: a box's faces
    /// map the two axes across them, a quad its x–y square, a plane its 10 m x–z square. None
    /// for a sphere.
    static std::vector<TexturedFace> TexturedFaces(const Node& node) {
        if (node.GetComponent<SphereCollider>())
            return {};
        if (auto* mesh = node.GetComponent<MeshCollider>()) {
            if (mesh->mesh == MeshShape::Quad)
                return {{{{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}}}, std::nullopt}};
            return {{{{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}}, std::nullopt}};
        }
        Vector3 centre, size = Vector3::one();
        if (auto* box = node.GetComponent<BoxCollider>())
            centre = box->center, size = box->size;
        const Vector3 h = size * 0.5f;
        auto at = [&](float x, float y, float z) { return Vector3(centre.x + x * h.x, centre.y + y * h.y, centre.z + z * h.z); };
        std::vector<TexturedFace> faces;
        for (const float side : {-1.0f, 1.0f}) {
            // The z faces run (u, v) along (x, y), the x faces along (z, y), the y faces along (x, z).
            faces.push_back({{at(-1, -1, side), at(1, -1, side), at(1, 1, side), at(-1, 1, side)}, Vector3(0, 0, side)});
            faces.push_back({{at(side, -1, -1), at(side, -1, 1), at(side, 1, 1), at(side, 1, -1)}, Vector3(side, 0, 0)});
            faces.push_back({{at(-1, side, -1), at(1, side, -1), at(1, side, 1), at(-1, side, 1)}, Vector3(0, side, 0)});
        }
        return faces;
    }

    /// Lays `picture` (or, without one, a fill) in `tint` over the world quad whose corners are
    /// the picture's (0, 0), (1, 0), (1, 1) and (0, 1). The picture goes on in a grid of cells,
    /// two triangles each mapped exactly at its corners, so perspective bends no straight mark
    /// by more than a little. Nothing when a corner is outside the view's depth.
    void DrawOnQuad(const Camera& camera, const std::array<Vector3, 4>& world, const MaterialTexture& picture, Color tint) {
        constexpr int kCells = 8;
        // Grid point (i, j), at (u, v) = (i, j) / kCells, in device coordinates (y down).
        std::array<std::array<std::array<double, 2>, kCells + 1>, kCells + 1> grid;
        for (int j = 0; j <= kCells; ++j)
            for (int i = 0; i <= kCells; ++i) {
                const float u = static_cast<float>(i) / kCells, v = static_cast<float>(j) / kCells;
                const Vector3 point = world[0] * ((1 - u) * (1 - v)) + world[1] * (u * (1 - v)) + world[2] * (u * v) +
                                      world[3] * ((1 - u) * v);
                const Vector3 s = camera.WorldToScreenPoint(point);
                if (s.z < camera.nearClipPlane || s.z > camera.farClipPlane)
                    return;
                grid[j][i] = {s.x, _paint.Top(s.y)};
            }
        cairo_t* cr = _paint.cr;
        if (!picture) {  // a flat quad: its projection is the polygon of its corners
            _paint.SetColor(tint);
            for (const auto& [i, j] : {std::pair{0, 0}, std::pair{kCells, 0}, std::pair{kCells, kCells}, std::pair{0, kCells}})
                cairo_line_to(cr, grid[j][i][0], grid[j][i][1]);
            cairo_close_path(cr);
            cairo_fill(cr);
            return;
        }
        const std::vector<Color32>& pixels = picture.picture ? picture.picture->GetPixels32() : picture.renderTarget->pixels();
        const int w = picture.picture ? picture.picture->width() : picture.renderTarget->width();
        const int h = picture.picture ? picture.picture->height() : picture.renderTarget->height();
        cairo_surface_t* surface = PictureSurface(pixels, w, h, tint);
        if (!surface)
            return;
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
        cairo_save(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);  // no seams where the triangles meet
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i) {
                using Corner = std::pair<int, int>;
                for (const std::array<Corner, 3>& triangle : {std::array<Corner, 3>{{{i, j}, {i + 1, j}, {i + 1, j + 1}}},
                                                              std::array<Corner, 3>{{{i, j}, {i + 1, j + 1}, {i, j + 1}}}}) {
                    // Picture pixel (x, y) from its top row is (u, v) = (x / w, 1 - y / h).
                    std::array<std::array<double, 2>, 3> from, to;
                    for (std::size_t k = 0; k < 3; ++k) {
                        const auto [ci, cj] = triangle[k];
                        from[k] = {static_cast<double>(ci) / kCells * w, (1.0 - static_cast<double>(cj) / kCells) * h};
                        to[k] = grid[cj][ci];
                    }
                    cairo_matrix_t map;
                    if (!AffineMap(from, to, map) || cairo_matrix_invert(&map) != CAIRO_STATUS_SUCCESS)
                        continue;  // seen edge on
                    cairo_pattern_set_matrix(pattern, &map);  // from the screen into the picture
                    cairo_set_source(cr, pattern);
                    for (const std::array<double, 2>& corner : to)
                        cairo_line_to(cr, corner[0], corner[1]);
                    cairo_close_path(cr);
                    cairo_fill(cr);
                }
            }
        cairo_restore(cr);
        cairo_pattern_destroy(pattern);
        cairo_surface_destroy(surface);
    }

    /// The affine map taking the three points `from` to `to`; false when `to` is degenerate.
    static bool AffineMap(const std::array<std::array<double, 2>, 3>& from, const std::array<std::array<double, 2>, 3>& to,
                          cairo_matrix_t& map) {
        const double d1x = from[1][0] - from[0][0], d1y = from[1][1] - from[0][1];
        const double d2x = from[2][0] - from[0][0], d2y = from[2][1] - from[0][1];
        const double e1x = to[1][0] - to[0][0], e1y = to[1][1] - to[0][1];
        const double e2x = to[2][0] - to[0][0], e2y = to[2][1] - to[0][1];
        const double det = d1x * d2y - d2x * d1y;
        if (!(std::fabs(det) > 1e-12) || !(std::fabs(e1x * e2y - e2x * e1y) > 1e-9))
            return false;
        const double xx = (e1x * d2y - e2x * d1y) / det, xy = (e2x * d1x - e1x * d2x) / det;
        const double yx = (e1y * d2y - e2y * d1y) / det, yy = (e2y * d1x - e1y * d2x) / det;
        cairo_matrix_init(&map, xx, yx, xy, yy, to[0][0] - xx * from[0][0] - xy * from[0][1],
                          to[0][1] - yx * from[0][0] - yy * from[0][1]);
        return true;
    }

    void DrawTree(const Node& node, bool isRoot) {
        if (!node.ActiveInHierarchy())
            return;
        if (!isRoot && node.GetComponent<Canvas>())
            return;  // drawn in its own pass
        for (const auto& component : node.Components())
            if (auto* graphic = dynamic_cast<Graphic*>(component.get()); graphic && graphic->IsActiveAndEnabled())
                DrawGraphic(*graphic);
        for (const auto& child : node.Children())
            DrawTree(*child, false);
        for (const auto& component : node.Components())
            if (auto* control = dynamic_cast<Selectable*>(component.get()); control && control->IsActiveAndEnabled())
                DrawControl(*control);
    }

    void DrawGraphic(const Graphic& graphic) {
        const Rect rect = graphic.GetScreenRect();
        const Color color = Times(graphic.color, ControlTint(graphic));
        if (auto* image = dynamic_cast<const Image*>(&graphic)) {
            Rect shown = rect;
            shown.width *= std::clamp(image->fillAmount, 0.0f, 1.0f);
            if (shown.width <= 0)
                return;
            const Sprite* sprite = image->sprite().get();
            if (sprite && sprite->texture()) {
                const Texture2D& t = *sprite->texture();
                Rect source = sprite->rect();
                source.width *= std::clamp(image->fillAmount, 0.0f, 1.0f);
                _paint.DrawPixels(t.GetPixels32(), t.width(), t.height(), source, shown, color);
            } else {
                _paint.FillRect(shown, color);
            }
        } else if (auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
            if (const Texture2D* t = raw->texture().get())
                _paint.DrawPixels(t->GetPixels32(), t->width(), t->height(), Rect(0, 0, t->width(), t->height()), rect,
                                  color);
            else if (!raw->liveTexture())
                _paint.FillRect(rect, color);
        } else if (auto* text = dynamic_cast<const Text*>(&graphic)) {
            DrawText(text->text, text->fontSize, text->alignment, rect, color);
        } else if (auto* line = dynamic_cast<const UILineRenderer*>(&graphic)) {
            if (line->points.size() < 2)
                return;
            _paint.SetColor(color);
            cairo_set_line_width(_paint.cr, line->thickness);
            cairo_set_line_join(_paint.cr, CAIRO_LINE_JOIN_ROUND);
            for (std::size_t i = 0; i < line->points.size(); ++i)
                (i == 0 ? cairo_move_to : cairo_line_to)(_paint.cr, rect.x + line->points[i].x,
                                                          _paint.Top(rect.y + line->points[i].y));
            cairo_stroke(_paint.cr);
        }
    }

    /// What a control shows beyond its graphics: a toggle's check mark, a dropdown's arrow and
    /// open list, an input field's caret while it is edited.
    void DrawControl(const Selectable& control) {
        const Graphic* target = control.targetGraphic.get();
        const Rect rect = target ? target->GetScreenRect() : RectTransform::ScreenRectOf(control.GetNode());
        cairo_t* cr = _paint.cr;
        const Color ink{0.2f, 0.2f, 0.2f, 1.0f};
        if (auto* toggle = dynamic_cast<const Toggle*>(&control)) {
            if (!toggle->isOn)
                return;
            const double s = std::min(rect.width, rect.height);
            const double x = rect.x + (rect.width - s) / 2, y = _paint.Top(rect.y + (rect.height + s) / 2);
            _paint.SetColor(ink);
            cairo_set_line_width(cr, std::max(2.0, s * 0.12));
            cairo_move_to(cr, x + s * 0.2, y + s * 0.5);
            cairo_line_to(cr, x + s * 0.42, y + s * 0.75);
            cairo_line_to(cr, x + s * 0.8, y + s * 0.25);
            cairo_stroke(cr);
        } else if (auto* dropdown = dynamic_cast<const Dropdown*>(&control)) {
            const double s = std::min(rect.height * 0.3, 20.0f * 1.0);
            const double cx = rect.xMax() - rect.height * 0.5, cy = _paint.Top(rect.y + rect.height / 2);
            _paint.SetColor(ink);
            cairo_move_to(cr, cx - s / 2, cy - s / 4);
            cairo_line_to(cr, cx + s / 2, cy - s / 4);
            cairo_line_to(cr, cx, cy + s / 3);
            cairo_close_path(cr);
            cairo_fill(cr);
            if (!dropdown->IsExpanded())
                return;
            const int fontSize = dropdown->captionText ? dropdown->captionText->fontSize : 14;
            for (std::size_t i = 0; i < dropdown->options.size(); ++i) {
                const Rect item(rect.x, rect.y - rect.height * (i + 1), rect.width, rect.height);
                const bool chosen = static_cast<int>(i) == dropdown->value;
                _paint.FillRect(item, chosen ? Color(0.85f, 0.9f, 1.0f, 1.0f) : Color::white());
                _paint.StrokeRect(item, Color(0.6f, 0.6f, 0.6f, 1.0f), 1);
                DrawText(dropdown->options[i], fontSize, TextAnchor::MiddleLeft,
                         Rect(item.x + 10, item.y, item.width - 20, item.height), ink);
            }
        } else if (auto* field = dynamic_cast<const InputField*>(&control)) {
            const Text* label = field->textComponent.get();
            if (!field->isFocused() || !label)
                return;
            const Rect box = label->GetScreenRect();
            const TextLayout layout = LayOut(cr, label->text, label->fontSize, label->alignment, box, _paint.height);
            cairo_font_extents_t font;
            cairo_font_extents(cr, &font);
            double x = box.x, baseline = _paint.Top(box.yMax()) + font.ascent;
            if (!layout.origins.empty()) {
                cairo_text_extents_t extents;
                cairo_text_extents(cr, layout.lines.back().c_str(), &extents);
                x = layout.origins.back()[0] + extents.x_advance;
                baseline = layout.origins.back()[1];
            }
            _paint.SetColor(label->color);
            cairo_set_line_width(cr, std::max(1.0, label->fontSize / 12.0));
            cairo_move_to(cr, std::round(x) + 1.5, baseline - font.ascent);
            cairo_line_to(cr, std::round(x) + 1.5, baseline + font.descent);
            cairo_stroke(cr);
        }
    }

    void DrawText(const std::string& text, int fontSize, TextAnchor alignment, Rect rect, Color color) {
        const TextLayout layout = LayOut(_paint.cr, text, fontSize, alignment, rect, _paint.height);
        if (layout.empty)
            return;
        _paint.SetColor(color);
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            cairo_move_to(_paint.cr, layout.origins[i][0], layout.origins[i][1]);
            cairo_show_text(_paint.cr, layout.lines[i].c_str());
        }
    }

    Painter _paint;
};

}  // namespace

namespace ScreenRenderer {

Texture2D Render() {
    const int width = Screen::width(), height = Screen::height();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // Without a camera nothing clears the screen: a light grey keeps the UI readable.
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_paint(cr);
    {
        ScreenPass pass(cr, width, height);
        if (Camera* camera = Camera::main())
            pass.DrawCamera(*camera);
        std::vector<Canvas*> canvases;
        for (Canvas* canvas : FindObjectsOfType<Canvas>())
            if (canvas->IsActiveAndEnabled())
                canvases.push_back(canvas);
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
        for (Canvas* canvas : canvases)
            pass.DrawCanvas(*canvas);
        pass.DrawOverlay();
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(height - 1 - y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];  // opaque: the background fills the picture
            pixels[static_cast<std::size_t>(y) * width + x] =
                Color32(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p), 255);
        }
    }
    cairo_surface_destroy(surface);
    Texture2D picture(width, height);
    picture.SetPixels32(std::move(pixels));
    return picture;
}

Rect TextBounds(const std::string& text, int fontSize, TextAnchor alignment, Rect rect) {
    const int height = static_cast<int>(std::ceil(rect.yMax())) + 1;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    const TextLayout layout = LayOut(cr, text, fontSize, alignment, rect, height);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (layout.empty)
        return {};
    return Rect(static_cast<float>(layout.left), static_cast<float>(height - layout.bottom),
                static_cast<float>(layout.right - layout.left), static_cast<float>(layout.bottom - layout.top));
}

}  // namespace ScreenRenderer
