#include "Platform/Rendering/ScreenRenderer.h"

#include "Platform/Core/Find.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/MeshCollider.h"
#include "Platform/Math/Mathf.h"
#include "Platform/Physics/SphereCollider.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/DecalProjector.h"
#include "Platform/Rendering/DepthRaster.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Media/WebCamTexture.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Services/Utf8.h"
#include "Platform/Time/Time.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasScaler.h"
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
    void Clip(Rect r) const {
        cairo_rectangle(cr, r.x, Top(r.yMax()), r.width, r.height);
        cairo_clip(cr);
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
    /// Bottom-first RGBA pixels as a Cairo picture, each multiplied by `tint`; null when the
    /// pixels don't make a w × h picture. The caller destroys it.
    static cairo_surface_t* Picture(const std::vector<Color32>& pixels, int w, int h, Color tint) {
        if (w <= 0 || h <= 0 || pixels.size() < static_cast<std::size_t>(w) * h)
            return nullptr;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        const int stride = cairo_image_surface_get_stride(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const float ta = std::clamp(tint.a, 0.0f, 1.0f);
        const float tr = std::clamp(tint.r, 0.0f, 1.0f), tg = std::clamp(tint.g, 0.0f, 1.0f),
                    tb = std::clamp(tint.b, 0.0f, 1.0f);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(h - 1 - y) * stride);
            for (int x = 0; x < w; ++x) {
                const Color32 p = pixels[static_cast<std::size_t>(y) * w + x];
                const float a = p.a / 255.0f * ta;
                auto channel = [a](std::uint8_t v, float t) { return static_cast<std::uint32_t>(std::lround(v * t * a)); };
                row[x] = (static_cast<std::uint32_t>(std::lround(a * 255)) << 24) | (channel(p.r, tr) << 16) |
                         (channel(p.g, tg) << 8) | channel(p.b, tb);
            }
        }
        cairo_surface_mark_dirty(surface);
        return surface;
    }
    /// The part `source` (pixels, origin bottom-left) of a picture `h` pixels high stretched over
    /// `r`; the edge pixels of the part are repeated outwards, so nothing beside it bleeds in.
    void DrawPiece(cairo_surface_t* picture, int h, Rect source, Rect r) const {
        if (source.width <= 0 || source.height <= 0 || r.width <= 0 || r.height <= 0)
            return;
        // Source rows counted from the bottom: its top edge is h - yMax from the picture's top.
        cairo_surface_t* piece =
            cairo_surface_create_for_rectangle(picture, source.x, h - source.yMax(), source.width, source.height);
        cairo_save(cr);
        cairo_rectangle(cr, r.x, Top(r.yMax()), r.width, r.height);
        cairo_clip(cr);
        cairo_translate(cr, r.x, Top(r.yMax()));
        cairo_scale(cr, r.width / source.width, r.height / source.height);
        cairo_set_source_surface(cr, piece, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(piece);
    }
    /// Bottom-first RGBA pixels (the part `source`) stretched over `r`, each multiplied by `tint`.
    void DrawPixels(const std::vector<Color32>& pixels, int w, int h, Rect source, Rect r, Color tint) const {
        if (cairo_surface_t* picture = Picture(pixels, w, h, tint)) {
            DrawPiece(picture, h, source, r);
            cairo_surface_destroy(picture);
        }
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

double Advance(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}


/// `paragraph` broken into lines at most `width` wide in the current font: at spaces, and a word
/// wider than a line between its characters.
void AppendWrapped(cairo_t* cr, const std::string& paragraph, double width, std::vector<std::string>& lines) {
    std::string line;
    bool started = false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = paragraph.find(' ', start);
        std::string word = paragraph.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = started ? line + " " + word : word;
        if (!started || Advance(cr, candidate) <= width) {
            line = candidate;
            started = true;
        } else {
            lines.push_back(line);
            line = word;
        }
        while (Advance(cr, line) > width && Utf8::NextCharacter(line, 0) < line.size()) {
            std::size_t cut = Utf8::NextCharacter(line, 0);
            for (std::size_t next = Utf8::NextCharacter(line, cut);
                 next <= line.size() && Advance(cr, line.substr(0, next)) <= width; next = Utf8::NextCharacter(line, next))
                cut = next;
            lines.push_back(line.substr(0, cut));
            line = line.substr(cut);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    lines.push_back(line);
}

/// Where each line of a label goes: its pen origin (top-left coordinates) and the covered box.
struct TextLayout {
    std::vector<std::string> lines;
    std::vector<std::array<double, 2>> origins;
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
};

TextLayout LayOut(cairo_t* cr, const std::string& text, int fontSize, TextAnchor alignment, Rect rect, int height,
                  HorizontalWrapMode wrap, VerticalWrapMode vertical) {
    TextLayout layout;
    cairo_set_font_face(cr, FontFace());
    cairo_set_font_size(cr, std::max(fontSize, 1));
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    for (const std::string& paragraph : Lines(PlainText(text))) {
        if (wrap == HorizontalWrapMode::Wrap)
            AppendWrapped(cr, paragraph, rect.width, layout.lines);
        else
            layout.lines.push_back(paragraph);
    }
    const double lineHeight = font.height;
    if (vertical == VerticalWrapMode::Truncate) {
        // Only whole lines that fit the rectangle's height are shown.
        const auto fitting = static_cast<std::size_t>(std::max(0.0, std::floor(rect.height / lineHeight + 1e-6)));
        if (layout.lines.size() > fitting)
            layout.lines.resize(fitting);
    }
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

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

class ScreenPass {
public:
    ScreenPass(cairo_t* cr, int width, int height) : _paint{cr, width, height} {}

    /// The camera's background (colour, then its feed when it has one) and its 3D content,
    /// written straight into the picture.
    void DrawCamera(Camera& camera) {
        cairo_surface_t* target = cairo_get_target(_paint.cr);
        cairo_surface_flush(target);
        auto* words = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target));
        const int stride = cairo_image_surface_get_stride(target) / 4;
        const int width = _paint.width, height = _paint.height;
        Color clear = camera.backgroundColor;
        clear.a = 1.0f;
        const Color32 clear32 = Color32::FromColor(clear);
        const std::uint32_t clearWord = Word(clear32);
        for (int y = 0; y < height; ++y)
            std::fill_n(words + static_cast<std::size_t>(y) * stride, width, clearWord);
        CameraFeed* feed = camera.GetComponent<CameraFeed>();
        if (feed && feed->IsActiveAndEnabled()) {
            RenderTexture background(width, height, 24);
            background.pixels().assign(static_cast<std::size_t>(width) * height, clear32);
            if (feed->Draw(camera, background))
                for (int y = 0; y < height; ++y) {
                    const Color32* source = background.pixels().data() + static_cast<std::size_t>(height - 1 - y) * width;
                    std::uint32_t* row = words + static_cast<std::size_t>(y) * stride;
                    for (int x = 0; x < width; ++x)
                        row[x] = Word(source[x]);
                }
        }
        DrawMeshes(camera, words, stride);
        cairo_surface_mark_dirty(target);
    }

private:
    static std::uint32_t Word(Color32 c) {
        return 0xFF000000u | (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
    }

    /// The texture the material shows (`Material::ShownTexture`) and its colour, and its "_Cutoff".
    static RasterSurface SurfaceOf(const Material* material) {
        if (!material)
            return {};
        RasterSurface surface = SurfaceOf(material->ShownTexture(), material->color);
        if (material->HasFloat("_Cutoff"))
            surface.cutoff = material->GetFloat("_Cutoff");
        return surface;
    }

    /// `texture` (none: a plain surface) in `color`.
    static RasterSurface SurfaceOf(const MaterialTexture& texture, Color color) {
        RasterSurface surface;
        surface.color = color;
        auto use = [&surface](const std::vector<Color32>& texels, int w, int h) {
            if (w > 0 && h > 0 && texels.size() >= static_cast<std::size_t>(w) * h)
                surface.texels = texels.data(), surface.textureWidth = w, surface.textureHeight = h;
        };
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
        const Quaternion toView = Quaternion::Inverse(eyeNode.GetRotation());
        const float focal =
            static_cast<float>(_paint.height * 0.5 / std::tan(camera.fieldOfView * 0.5 * Mathf::Deg2Rad));
        DepthRaster raster(words, _paint.width, _paint.height, stride, focal, camera.nearClipPlane, camera.farClipPlane);
        auto view = [&](Vector3 world) { return toView * (world - eye); };

        std::vector<std::pair<float, const MeshRenderer*>> renderers;
        for (MeshRenderer* renderer : FindObjectsOfType<MeshRenderer>())
            if (renderer->IsActiveAndEnabled())
                renderers.emplace_back(view(renderer->GetNode().GetPosition()).z, renderer);
        std::stable_sort(renderers.begin(), renderers.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

        struct Corner {
            Vector3 local;
            Vector2 uv;
        };
        auto drawFace = [&](const Node& node, const std::array<Corner, 4>& face, const RasterSurface& surface,
                            bool twoSided) {
            std::array<Vector3, 4> world;
            for (std::size_t i = 0; i < 4; ++i)
                world[i] = node.TransformPoint(face[i].local);
            Vector3 normal = Vector3::Cross(world[1] - world[0], world[2] - world[0]).normalized();
            if (Vector3::Dot(normal, eye - world[0]) < 0) {
                if (!twoSided)
                    return;
                normal = normal * -1.0f;
            }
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
            if (auto* sphere = node.GetComponent<SphereCollider>()) {
                const Vector3 scale = node.GetLossyScale();
                const float radius =
                    sphere->radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
                raster.DrawSphere(view(node.TransformPoint(sphere->center)), radius, toView * light,
                                  Quaternion::Inverse(node.GetRotation()) * eyeNode.GetRotation(), surface);
                continue;
            }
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
                    const Vector2 uv = f < 2   ? Vector2(c[0], c[1])
                                       : f < 4 ? Vector2(c[2], c[1])
                                               : Vector2(c[0], c[2]);
                    face[i] = {{centre.x + c[0] * h.x, centre.y + c[1] * h.y, centre.z + c[2] * h.z},
                               {uv.x * 0.5f + 0.5f, uv.y * 0.5f + 0.5f}};
                }
                drawFace(node, face, surface, false);
            }
        }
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
                v[i] = {distance > 0.001f ? point * ((distance - 0.001f) / distance) : point, kCorners[i]};
            }
            raster.DrawTriangle(v[0], v[1], v[2], surface, 1.0f);
            raster.DrawTriangle(v[0], v[2], v[3], surface, 1.0f);
        }
    }

public:
    /// Font sizes, line widths and sprite borders are in the canvas's units, as its rectangles are.
    void DrawCanvas(Canvas& canvas) {
        _scale = CanvasScaler::ScaleOf(canvas.GetNode());
        DrawTree(canvas.GetNode(), true);
    }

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
        const Color color = Times(graphic.color, Selectable::TintOf(graphic));
        if (auto* image = dynamic_cast<const Image*>(&graphic)) {
            DrawImage(*image, rect, color);
        } else if (auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
            if (const Texture2D* t = raw->texture().get()) {
                _paint.DrawPixels(t->GetPixels32(), t->width(), t->height(), Rect(0, 0, t->width(), t->height()), rect,
                                  color);
            } else if (const RenderTexture* target = raw->renderTexture.get()) {
                _paint.DrawPixels(target->pixels(), target->width(), target->height(),
                                  Rect(0, 0, target->width(), target->height()), rect, color);
            } else if (WebCamTexture* live = raw->liveTexture().get()) {
                const std::vector<Color32>& pixels = live->GetPixels32();
                _paint.DrawPixels(pixels, live->width(), live->height(), Rect(0, 0, live->width(), live->height()), rect,
                                  color);
            } else {
                _paint.FillRect(rect, color);
            }
        } else if (auto* text = dynamic_cast<const Text*>(&graphic)) {
            DrawText(text->text, Scaled(text->fontSize), text->alignment, rect, color, text->horizontalOverflow,
                     text->verticalOverflow);
        } else if (auto* line = dynamic_cast<const UILineRenderer*>(&graphic)) {
            if (line->points.size() < 2)
                return;
            _paint.SetColor(color);
            cairo_set_line_width(_paint.cr, line->thickness * _scale);
            cairo_set_line_join(_paint.cr, CAIRO_LINE_JOIN_ROUND);
            for (std::size_t i = 0; i < line->points.size(); ++i)
                (i == 0 ? cairo_move_to : cairo_line_to)(_paint.cr, rect.x + line->points[i].x * _scale,
                                                          _paint.Top(rect.y + line->points[i].y * _scale));
            cairo_stroke(_paint.cr);
        }
    }

    /// An image's sprite (whole, or sliced: its border drawn at its own size and only the middle
    /// stretched) or plain colour, cut to the part its fill amount selects.
    void DrawImage(const Image& image, Rect rect, Color color) {
        if (rect.width <= 0 || rect.height <= 0)
            return;
        cairo_t* cr = _paint.cr;
        cairo_save(cr);
        if (ClipToFill(image, rect)) {
            const Sprite* sprite = image.sprite().get();
            if (sprite && sprite->texture()) {
                const Texture2D& t = *sprite->texture();
                if (cairo_surface_t* picture = Painter::Picture(t.GetPixels32(), t.width(), t.height(), color)) {
                    if (image.imageType == ImageType::Sliced)
                        DrawSliced(picture, t.height(), *sprite, rect);
                    else
                        _paint.DrawPiece(picture, t.height(), sprite->rect(), rect);
                    cairo_surface_destroy(picture);
                }
            } else {
                _paint.FillRect(rect, color);
            }
        }
        cairo_restore(cr);
    }

    /// Nine pieces: the corners unstretched, the edges stretched along their length, the middle
    /// both ways. A border is as many screen pixels as it covers world units at 100 pixels per
    /// unit; where the borders are wider than the rectangle they shrink in proportion.
    void DrawSliced(cairo_surface_t* picture, int textureHeight, const Sprite& sprite, Rect rect) const {
        const Rect source = sprite.rect();
        const SpriteBorder border = sprite.border();
        const float toScreen = 100.0f / sprite.pixelsPerUnit() * _scale;
        float left = border.left * toScreen, right = border.right * toScreen;
        float bottom = border.bottom * toScreen, top = border.top * toScreen;
        if (left + right > rect.width) {
            const float shrink = rect.width / (left + right);
            left *= shrink, right *= shrink;
        }
        if (bottom + top > rect.height) {
            const float shrink = rect.height / (bottom + top);
            bottom *= shrink, top *= shrink;
        }
        const std::array<float, 4> sx{source.x, source.x + border.left, source.xMax() - border.right, source.xMax()};
        const std::array<float, 4> sy{source.y, source.y + border.bottom, source.yMax() - border.top, source.yMax()};
        const std::array<float, 4> dx{rect.x, rect.x + left, rect.xMax() - right, rect.xMax()};
        const std::array<float, 4> dy{rect.y, rect.y + bottom, rect.yMax() - top, rect.yMax()};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                _paint.DrawPiece(picture, textureHeight,
                                 Rect(sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]),
                                 Rect(dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]));
    }

    /// Clips to the part of `rect` that the image's fill amount selects: a share of the width or
    /// height from the origin edge, or a sector swept from the origin (a corner for `Radial90`, the
    /// middle of an edge for `Radial180`, the centre for `Radial360`), clockwise unless asked
    /// otherwise. False when nothing is left.
    bool ClipToFill(const Image& image, Rect rect) const {
        const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (amount <= 0.0f)
            return false;
        if (amount >= 1.0f)
            return true;
        cairo_t* cr = _paint.cr;
        const int origin = image.fillOrigin;
        switch (image.fillMethod) {
            case FillMethod::Horizontal: {
                const float w = rect.width * amount;
                _paint.Clip(Rect(origin == 1 ? rect.xMax() - w : rect.x, rect.y, w, rect.height));
                return true;
            }
            case FillMethod::Vertical: {
                const float h = rect.height * amount;
                _paint.Clip(Rect(rect.x, origin == 1 ? rect.yMax() - h : rect.y, rect.width, h));
                return true;
            }
            default:
                break;
        }
        // The sector in the rectangle's own unit square (y up): its centre, the direction
        // pointing into the rectangle and half the angle a full fill sweeps.
        struct Sweep {
            float x, y, inward;
        };
        static constexpr std::array<Sweep, 4> kCorners{{{0, 0, 45}, {0, 1, -45}, {1, 1, -135}, {1, 0, 135}}};
        static constexpr std::array<Sweep, 4> kEdges{{{0.5f, 0, 90}, {0, 0.5f, 0}, {0.5f, 1, -90}, {1, 0.5f, 180}}};
        static constexpr std::array<Sweep, 4> kCentre{{{0.5f, 0.5f, 90}, {0.5f, 0.5f, 180}, {0.5f, 0.5f, -90}, {0.5f, 0.5f, 0}}};
        const bool quarter = image.fillMethod == FillMethod::Radial90, half = image.fillMethod == FillMethod::Radial180;
        const Sweep& sweep = (quarter ? kCorners : half ? kEdges : kCentre)[std::clamp(origin, 0, 3)];
        const double halfSpan = quarter ? 45 : half ? 90 : 180;
        // Clockwise on the screen (y up) is towards smaller angles.
        const double start = sweep.inward + (image.fillClockwise ? halfSpan : -halfSpan);
        const double swept = 2 * halfSpan * amount * (image.fillClockwise ? -1 : 1);
        auto point = [&](double x, double y) {
            return std::array<double, 2>{rect.x + x * rect.width, _paint.Top(rect.y + y * rect.height)};
        };
        const auto centre = point(sweep.x, sweep.y);
        cairo_move_to(cr, centre[0], centre[1]);
        const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(swept) / 5)));
        for (int i = 0; i <= steps; ++i) {
            const double angle = (start + swept * i / steps) * M_PI / 180;
            const auto p = point(sweep.x + 2 * std::cos(angle), sweep.y + 2 * std::sin(angle));
            cairo_line_to(cr, p[0], p[1]);
        }
        cairo_close_path(cr);
        cairo_clip(cr);
        _paint.Clip(rect);
        return true;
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
            const int fontSize = Scaled(dropdown->captionText ? dropdown->captionText->fontSize : 14);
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
            const TextLayout layout = LayOut(cr, label->text, Scaled(label->fontSize), label->alignment, box, _paint.height,
                                             label->horizontalOverflow, label->verticalOverflow);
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
            cairo_set_line_width(cr, std::max(1.0, Scaled(label->fontSize) / 12.0));
            cairo_move_to(cr, std::round(x) + 1.5, baseline - font.ascent);
            cairo_line_to(cr, std::round(x) + 1.5, baseline + font.descent);
            cairo_stroke(cr);
        }
    }

    void DrawText(const std::string& text, int fontSize, TextAnchor alignment, Rect rect, Color color,
                  HorizontalWrapMode wrap = HorizontalWrapMode::Overflow,
                  VerticalWrapMode vertical = VerticalWrapMode::Overflow) {
        const TextLayout layout = LayOut(_paint.cr, text, fontSize, alignment, rect, _paint.height, wrap, vertical);
        if (layout.empty)
            return;
        _paint.SetColor(color);
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            cairo_move_to(_paint.cr, layout.origins[i][0], layout.origins[i][1]);
            cairo_show_text(_paint.cr, layout.lines[i].c_str());
        }
    }

    int Scaled(int size) const { return static_cast<int>(std::lround(size * _scale)); }

    Painter _paint;
    float _scale = 1.0f;  // of the canvas being drawn
};

}  // namespace

namespace ScreenRenderer {

Texture2D Render() {
    const int width = Screen::width(), height = Screen::height();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    {
        ScreenPass pass(cr, width, height);
        if (Camera* camera = Camera::main()) {
            pass.DrawCamera(*camera);
        } else {
            // Without a camera nothing clears the screen: a light grey keeps the UI readable.
            cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
            cairo_paint(cr);
        }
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

Rect TextBounds(const std::string& text, int fontSize, TextAnchor alignment, Rect rect, HorizontalWrapMode wrap,
                VerticalWrapMode vertical) {
    const int height = static_cast<int>(std::ceil(rect.yMax())) + 1;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    const TextLayout layout = LayOut(cr, text, fontSize, alignment, rect, height, wrap, vertical);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (layout.empty)
        return {};
    return Rect(static_cast<float>(layout.left), static_cast<float>(height - layout.bottom),
                static_cast<float>(layout.right - layout.left), static_cast<float>(layout.bottom - layout.top));
}

}  // namespace ScreenRenderer
