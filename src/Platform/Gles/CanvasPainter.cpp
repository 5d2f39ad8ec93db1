/*
 * Paints the canvases of the loaded scenes, the immediate-mode overlay and a corner line into a
 * Cairo picture kept between frames. Paint collects and sorts the canvases and digests what they
 * show with PaintState; an unchanged digest keeps the picture, otherwise CanvasPass draws it anew
 * through Painter. Both walk the nodes with ForEachShown, so whatever drawing reads must also go
 * into the digest, or a change to it stays unseen. Rectangles have y up, Cairo has y down, and
 * Painter::Top converts between them.
 */
#include "Platform/Gles/CanvasPainter.h"

#include "Platform/Gles/ScreenRenderer.h"

#include "Platform/Core/Find.h"
#include "Platform/Media/WebCamTexture.h"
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
#include <regex>
#include <type_traits>

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// The one font face, opened on first use and kept for the program's life.
cairo_font_face_t* FontFace() {
    // The initialiser runs once, so a failed opening is remembered as null and not tried again.
    // The FreeType face must outlive the Cairo face built on it, which is why neither it nor the
    // library is released.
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

    // With a height of 100, y 30 becomes 70. Rectangles are passed to Cairo by their yMax, since
    // that edge is the top one there.
    double Top(double y) const { return height - y; }

    void SetColor(Color c) const {
        cairo_set_source_rgba(cr, std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                              std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f));
    }
    // Intersects with the clip already set and can't widen it; only a cairo_save before and a
    // cairo_restore after bring the old clip back.
    void Clip(Rect r) const {
        cairo_rectangle(cr, r.x, Top(r.yMax()), r.width, r.height);
        cairo_clip(cr);
    }
    void FillRect(Rect r, Color c) const {
        SetColor(c);
        cairo_rectangle(cr, r.x, Top(r.yMax()), r.width, r.height);
        cairo_fill(cr);
    }
    // Cairo centres a stroke on its path, so the path is inset by half the line. With a line of 1,
    // a box 40 wide is traced from 0.5 to 39.5 and the ink stays inside it.
    void StrokeRect(Rect r, Color c, double line) const {
        SetColor(c);
        cairo_set_line_width(cr, line);
        cairo_rectangle(cr, r.x + line / 2, Top(r.yMax()) + line / 2, r.width - line, r.height - line);
        cairo_stroke(cr);
    }
    /// Bottom-first RGBA pixels as a Cairo picture, each multiplied by `tint`; null when the
    /// pixels don't make a w × h picture. The caller destroys it.
    static cairo_surface_t* Picture(const std::vector<Color32>& pixels, int w, int h, Color tint) {
        // The product is taken in std::size_t so that it can't overflow an int. A vector with more
        // pixels than needed is accepted and its rest ignored.
        if (w <= 0 || h <= 0 || pixels.size() < static_cast<std::size_t>(w) * h)
            return nullptr;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        // Cairo chooses the row length in bytes and may pad it, so rows are found by the stride
        // and not by w times 4.
        const int stride = cairo_image_surface_get_stride(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const float ta = std::clamp(tint.a, 0.0f, 1.0f);
        const float tr = std::clamp(tint.r, 0.0f, 1.0f), tg = std::clamp(tint.g, 0.0f, 1.0f),
                    tb = std::clamp(tint.b, 0.0f, 1.0f);
        for (int y = 0; y < h; ++y) {
            // The input starts with the bottom row, Cairo's memory with the top one: with h at 4,
            // input row 0 is written to row 3.
            auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(h - 1 - y) * stride);
            for (int x = 0; x < w; ++x) {
                const Color32 p = pixels[static_cast<std::size_t>(y) * w + x];
                // ARGB32 holds colours premultiplied by alpha, so each channel is scaled by the
                // combined alpha as well as by its tint. A pixel alpha of 128 under a tint alpha
                // of 0.5 gives about 0.251: the stored alpha is 64, and a red of 200 with a red
                // tint of 1 is stored as 50.
                const float a = p.a / 255.0f * ta;
                auto channel = [a](std::uint8_t v, float t) { return static_cast<std::uint32_t>(std::lround(v * t * a)); };
                row[x] = (static_cast<std::uint32_t>(std::lround(a * 255)) << 24) | (channel(p.r, tr) << 16) |
                         (channel(p.g, tg) << 8) | channel(p.b, tb);
            }
        }
        // Cairo has to be told about pixels written straight into its memory before it draws from
        // the surface.
        cairo_surface_mark_dirty(surface);
        return surface;
    }
    /// The part `source` (pixels, origin bottom-left) of a picture `h` pixels high stretched over
    /// `r`; the edge pixels of the part are repeated outwards, so nothing beside it bleeds in.
    void DrawPiece(cairo_surface_t* picture, int h, Rect source, Rect r) const {
        // Empty pieces are ordinary input: a sliced sprite without a left border yields a source
        // of width 0, which would be a divisor in the scale below.
        if (source.width <= 0 || source.height <= 0 || r.width <= 0 || r.height <= 0)
            return;
        // Source rows counted from the bottom: its top edge is h - yMax from the picture's top.
        cairo_surface_t* piece =
            cairo_surface_create_for_rectangle(picture, source.x, h - source.yMax(), source.width, source.height);
        cairo_save(cr);
        cairo_rectangle(cr, r.x, Top(r.yMax()), r.width, r.height);
        cairo_clip(cr);
        // Moves the origin to the target's top-left corner and makes one unit one source pixel, so
        // painting the piece at 0, 0 covers r. A source 10 wide over a target 40 wide is scaled by
        // 4.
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
        // The tint is baked into the pixels, so the picture is built for this one call and
        // destroyed after it. Pixels that don't fit the size draw nothing.
        if (cairo_surface_t* picture = Picture(pixels, w, h, tint)) {
            DrawPiece(picture, h, source, r);
            cairo_surface_destroy(picture);
        }
    }
};

// Drops the b, i, color and size tags and keeps what they enclose: "<color=red>Hi</color>" becomes
// "Hi". Other text in angle brackets stays, and so does a tag written in capitals.
std::string PlainText(const std::string& text) {
    static const std::regex tags("</?(b|i|color|size)(=[^>]*)?>");
    return std::regex_replace(text, tags, "");
}

// The result has at least one line: an empty text gives one empty line, and "a\n" gives "a" and an
// empty one.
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

// Takes the pen advance and not the width of the ink, so that spaces at the end count. The result
// depends on the font set in cr, so LayOut sets it before wrapping.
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
        // The first word is taken whatever its width. It is marked by started and not by an empty
        // line, because a leading space gives an empty first word, and that space must be kept.
        if (!started || Advance(cr, candidate) <= width) {
            line = candidate;
            started = true;
        } else {
            lines.push_back(line);
            line = word;
        }
        // Breaks up a line that is still too wide. Each cut takes at least one character, even one
        // wider than the limit, so the line gets shorter every time and the loop ends; a single
        // character is left as it is.
        while (Advance(cr, line) > width && Utf8::NextCharacter(line, 0) < line.size()) {
            std::size_t cut = Utf8::NextCharacter(line, 0);
            // Moves the cut on while the longer prefix still fits. The whole line is known not to
            // fit, so the search ends there at the latest.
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
    // The rest is pushed even when empty, so an empty paragraph still takes up the height of one
    // line.
    lines.push_back(line);
}

/// Where each line of a label goes: its pen origin (top-left coordinates) and the covered box.
struct TextLayout {
    // Runs parallel to origins: each line has an origin at the same index, lines without ink
    // included.
    std::vector<std::string> lines;
    std::vector<std::array<double, 2>> origins;
    // The box around the ink of the lines, with y down; it means something only while empty is
    // false.
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
};

// Strips the tags, splits and wraps the text, drops lines that don't fit when truncating, then
// places the block by the anchor's row and each line by its column. The font face and size stay
// set in cr on return, and both DrawText and the caret in DrawControl rely on that.
TextLayout LayOut(cairo_t* cr, const std::string& text, int fontSize, TextAnchor alignment, Rect rect, int height,
                  HorizontalWrapMode wrap, VerticalWrapMode vertical) {
    TextLayout layout;
    cairo_set_font_face(cr, FontFace());
    // A size that scaling has rounded down to 0 is raised to 1, since the line height becomes a
    // divisor below.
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
    // The anchor's number is read as row times 3 plus column, so TextAnchor must list its values
    // row by row from the top left. Value 5 gives column 2 and row 1: right-aligned in the middle
    // row.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    const double rectTop = height - rect.yMax();
    double blockTop = rectTop;
    // The difference may be negative: a block of 60 centred in a rectangle of 20 starts 20 above
    // the rectangle and sticks out equally below.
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
        // Cairo places text by its baseline, which lies the font's ascent below the top of the
        // line.
        const double baseline = blockTop + lineHeight * i + font.ascent;
        // The origins are whole pixels, and the box below starts from the same rounded values, so
        // it matches what is drawn.
        layout.origins.push_back({std::round(x), std::round(baseline)});
        // A line without ink, such as one of spaces, keeps its origin but must not stretch the
        // box.
        if (extents.width <= 0 || extents.height <= 0)
            continue;
        const double l = std::round(x) + extents.x_bearing, t = std::round(baseline) + extents.y_bearing;
        const double r = l + extents.width, b = t + extents.height;
        // The first line with ink sets the box; merging it into the initial zeros would stretch
        // the box to the picture's corner.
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

// The product is not clamped here; SetColor and Picture do that when the colour is used.
Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

/// Visits what a canvas shows in drawing order: for each shown node below `node` (nested canvases
/// left to their own pass) its shown graphics, then its children, then its shown controls.
template <typename OnGraphic, typename OnControl>
void ForEachShown(const Node& node, bool isRoot, OnGraphic&& onGraphic, OnControl&& onControl) {
    if (!node.ActiveInHierarchy())
        return;
    // The canvas being drawn is itself the root, so without the isRoot test it would skip all its
    // own content.
    if (!isRoot && node.GetComponent<Canvas>())
        return;  // drawn in its own pass
    for (const auto& component : node.Components())
        if (auto* graphic = dynamic_cast<const Graphic*>(component.get()); graphic && graphic->IsActiveAndEnabled())
            onGraphic(*graphic);
    for (const auto& child : node.Children())
        ForEachShown(*child, false, onGraphic, onControl);
    // Controls come after the children, so a check mark, an open list or a caret lies over the
    // node's own subtree. Siblings visited later still cover it.
    for (const auto& component : node.Components())
        if (auto* control = dynamic_cast<const Selectable*>(component.get()); control && control->IsActiveAndEnabled())
            onControl(*control);
}

/// A 64-bit digest (FNV-1a) of everything a painting is made from: equal digests give equal
/// pictures.
class PaintState {
public:
    // Each byte is mixed in before the multiplication, so the digest depends on the order of the
    // data as well as on its values. The Add calls must therefore run in the same order for every
    // painting.
    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            _value = (_value ^ bytes[i]) * 0x100000001B3ull;
    }
    template <typename T>
    void Add(const T& value) {
        // The bytes of the value itself are hashed, so a pointer counts by its address and not by
        // what it points at. A type that owns memory, such as a vector, is refused here and has to
        // be added piece by piece.
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&value, sizeof value);
    }
    void Add(const std::string& text) {
        // The length goes first to keep neighbouring texts apart: without it "ab" followed by "c"
        // would feed in the same bytes as "a" followed by "bc".
        Add(text.size());
        Bytes(text.data(), text.size());
    }
    /// What changes on its own from frame to frame (a live picture) is shown: the painting is
    /// made again each frame.
    void AddLive() { _live = true; }
    bool Live() const { return _live; }
    std::uint64_t Value() const { return _value; }

    /// A canvas's state: its scale and, in drawing order, every graphic's place, colour and
    /// content and every control's marks.
    void AddCanvas(const Canvas& canvas) {
        Add(&canvas);
        // Added on its own because font sizes, line widths and sprite borders follow the scale
        // even where the rectangles stay as they are.
        Add(CanvasScaler::ScaleOf(canvas.GetNode()));
        ForEachShown(
            canvas.GetNode(), true, [this](const Graphic& graphic) { AddGraphic(graphic); },
            [this](const Selectable& control) { AddControl(control); });
    }

private:
    // Stands for the pixels by address and revision, so a change to the pixels is noticed only if
    // the revision changes with it. Null is hashed as well, which makes a removed texture count as
    // a change.
    void AddTexture(const Texture2D* texture) {
        Add(texture);
        if (texture)
            Add(texture->revision());
    }
    void AddGraphic(const Graphic& graphic) {
        Add(&graphic);
        Add(graphic.GetScreenRect());
        // The same product that DrawGraphic paints with, so a change of a control's tint alone
        // leads to a new painting.
        Add(Times(graphic.color, Selectable::TintOf(graphic)));
        // This chain has to follow the one in DrawGraphic: a kind drawn there but not handled here
        // would repaint only when its rectangle or colour changes.
        if (auto* image = dynamic_cast<const Image*>(&graphic)) {
            Add(image->fillAmount), Add(image->imageType), Add(image->fillMethod), Add(image->fillOrigin);
            Add(image->fillClockwise);
            const Sprite* sprite = image->sprite().get();
            Add(sprite);
            if (sprite) {
                Add(sprite->rect()), Add(sprite->border()), Add(sprite->pixelsPerUnit());
                AddTexture(sprite->texture().get());
            }
        } else if (auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
            AddTexture(raw->texture().get());
            const RenderTexture* target = raw->renderTexture.get();
            Add(target);
            if (target)
                Add(target->revision());
            // No revision is hashed for a live texture, so it forces a painting every frame. That
            // holds even while DrawGraphic shows the texture or renderTexture instead, as those
            // take precedence.
            if (raw->liveTexture())
                AddLive();
        } else if (auto* text = dynamic_cast<const Text*>(&graphic)) {
            AddText(*text);
        } else if (auto* line = dynamic_cast<const UILineRenderer*>(&graphic)) {
            Add(line->thickness);
            // The count separates the points from whatever is hashed next. The points go in as one
            // block of memory, so Vector2 must hold its coordinates directly.
            Add(line->points.size());
            Bytes(line->points.data(), line->points.size() * sizeof(Vector2));
        }
    }
    void AddText(const Text& text) {
        Add(text.text), Add(text.fontSize), Add(text.alignment), Add(text.horizontalOverflow),
            Add(text.verticalOverflow);
    }
    // Covers what DrawControl reads. A control that is none of the three kinds adds just its
    // address and rectangle, since DrawControl draws nothing for it.
    void AddControl(const Selectable& control) {
        Add(&control);
        const Graphic* target = control.targetGraphic.get();
        Add(target ? target->GetScreenRect() : RectTransform::ScreenRectOf(control.GetNode()));
        if (auto* toggle = dynamic_cast<const Toggle*>(&control)) {
            Add(toggle->isOn);
        } else if (auto* dropdown = dynamic_cast<const Dropdown*>(&control)) {
            Add(dropdown->IsExpanded()), Add(dropdown->value);
            Add(dropdown->captionText ? dropdown->captionText->fontSize : 0);
            // The options count even while the list is closed, so changing them then repaints a
            // picture that looks the same.
            Add(dropdown->options.size());
            for (const std::string& option : dropdown->options)
                Add(option);
        } else if (auto* field = dynamic_cast<const InputField*>(&control)) {
            Add(field->isFocused());
            // The caret is placed and coloured from the label, so the label's text, colour and
            // rectangle are part of this control's state.
            if (const Text* label = field->textComponent.get()) {
                AddText(*label);
                Add(label->color), Add(label->GetScreenRect());
            }
        }
    }

    std::uint64_t _value = 0xCBF29CE484222325ull;
    bool _live = false;
};

// Draws one painting into a Cairo context that it neither owns nor resets; Paint puts a save and a
// restore around it. DrawCanvas sets _scale before it visits the canvas, while DrawOverlay and
// DrawCorner work in plain pixels and don't use it.
class CanvasPass {
public:
    CanvasPass(cairo_t* cr, int width, int height) : _paint{cr, width, height} {}

    /// Font sizes, line widths and sprite borders are in the canvas's units, as its rectangles are.
    void DrawCanvas(Canvas& canvas) {
        _scale = CanvasScaler::ScaleOf(canvas.GetNode());
        ForEachShown(
            canvas.GetNode(), true, [this](const Graphic& graphic) { DrawGraphic(graphic); },
            [this](const Selectable& control) { DrawControl(control); });
    }

    /// The immediate-mode overlay of the latest frame: white text with a dark shadow.
    void DrawOverlay() {
        const GUI::Recorded& recorded = GUI::LastFrame();
        // A record from an earlier frame is out of date and is not shown. Paint makes the same
        // test for its digest, and the two must agree.
        if (recorded.frame != Time::frameCount())
            return;
        for (const GUIRecord& control : recorded.controls) {
            // Recorded positions count y down from the top, so their yMax becomes the bottom edge
            // here. In a picture 600 high, a control at y 10 and 20 high gets y 570 and covers 570
            // to 590.
            const Rect box(control.position.x, _paint.height - control.position.yMax(), control.position.width,
                           control.position.height);
            const int size = control.fontSize > 0 ? control.fontSize : 14;
            // The shadow is drawn first, so that the white text covers it. It lies one pixel to
            // the right and, as y points up, one pixel down.
            DrawText(control.text, size, TextAnchor::UpperLeft, Rect(box.x + 1, box.y - 1, box.width, box.height),
                     Color(0, 0, 0, 0.8f));
            DrawText(control.text, size, TextAnchor::UpperLeft, box, Color::white());
        }
    }

    /// A line at the top-right corner, white on a dark band.
    void DrawCorner(const std::string& text) {
        // The band keeps 8 pixels from both edges: 260 less its width of 252, and 44 less its
        // height of 36.
        const Rect band(_paint.width - 260.0f, _paint.height - 44.0f, 252.0f, 36.0f);
        _paint.FillRect(band, Color(0, 0, 0, 0.6f));
        // The text's rectangle is 12 narrower, which leaves a margin on the right. A text too long
        // for the band runs out to the left, because DrawText neither wraps nor truncates by
        // default.
        DrawText(text, 22, TextAnchor::MiddleRight, Rect(band.x, band.y, band.width - 12, band.height), Color::white());
    }

private:
    void DrawGraphic(const Graphic& graphic) {
        const Rect rect = graphic.GetScreenRect();
        const Color color = Times(graphic.color, Selectable::TintOf(graphic));
        if (auto* image = dynamic_cast<const Image*>(&graphic)) {
            DrawImage(*image, rect, color);
        } else if (auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
            // The first source that is set wins: the texture, then the render texture, then the
            // live one. The plain colour is drawn only when there is none.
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
            // The font size is scaled but the rectangle is not, since GetScreenRect already gives
            // screen pixels.
            DrawText(text->text, Scaled(text->fontSize), text->alignment, rect, color, text->horizontalOverflow,
                     text->verticalOverflow);
        } else if (auto* line = dynamic_cast<const UILineRenderer*>(&graphic)) {
            if (line->points.size() < 2)
                return;
            _paint.SetColor(color);
            cairo_set_line_width(_paint.cr, line->thickness * _scale);
            cairo_set_line_join(_paint.cr, CAIRO_LINE_JOIN_ROUND);
            // The points are offsets from the rectangle's bottom-left corner in canvas units, so
            // they are scaled before being placed: at a scale of 2, a point with x 10 lies 20
            // pixels right of rect.x.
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
        // ClipToFill narrows the clip, which would cut off everything drawn later; the restore at
        // the end undoes it on every path from here.
        cairo_save(cr);
        if (ClipToFill(image, rect)) {
            const Sprite* sprite = image.sprite().get();
            if (sprite && sprite->texture()) {
                const Texture2D& t = *sprite->texture();
                // When the pixels don't fit the texture's size there is no picture and the image
                // stays blank; the plain colour is only for an image without a sprite or texture.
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
        // At 50 pixels per unit and a scale of 1.5 the factor is 3, so a border of 10 texture
        // pixels is drawn 30 screen pixels wide.
        const float toScreen = 100.0f / sprite.pixelsPerUnit() * _scale;
        float left = border.left * toScreen, right = border.right * toScreen;
        float bottom = border.bottom * toScreen, top = border.top * toScreen;
        // Borders of 30 and 10 in a rectangle 20 wide shrink by 0.5 to 15 and 5. The middle is
        // then 0 wide, and DrawPiece skips it.
        if (left + right > rect.width) {
            const float shrink = rect.width / (left + right);
            left *= shrink, right *= shrink;
        }
        if (bottom + top > rect.height) {
            const float shrink = rect.height / (bottom + top);
            bottom *= shrink, top *= shrink;
        }
        // Four positions along each axis bound three pieces, piece i reaching from position i to i
        // + 1. The source cuts use the border in texture pixels and the target cuts the scaled
        // one, which is what keeps the corners from stretching with the rectangle.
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
                // Origin 1 fills from the right edge, any other value from the left. With a width
                // of 100 and an amount of 0.25, origin 1 keeps the rightmost 25 pixels.
                _paint.Clip(Rect(origin == 1 ? rect.xMax() - w : rect.x, rect.y, w, rect.height));
                return true;
            }
            case FillMethod::Vertical: {
                const float h = rect.height * amount;
                // Origin 1 fills from the top edge downwards, as yMax is the top here; any other
                // value fills from the bottom up.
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
        // Indexed by the fill origin: bottom-left, top-left, top-right, bottom-right. Angles are
        // in degrees, anticlockwise from the x axis, so 45 at the bottom-left corner points to the
        // middle of the square.
        static constexpr std::array<Sweep, 4> kCorners{{{0, 0, 45}, {0, 1, -45}, {1, 1, -135}, {1, 0, 135}}};
        // In the order bottom, left, top, right, each with the direction straight into the
        // rectangle.
        static constexpr std::array<Sweep, 4> kEdges{{{0.5f, 0, 90}, {0, 0.5f, 0}, {0.5f, 1, -90}, {1, 0.5f, 180}}};
        // Here the direction points away from where the sweep begins: entry 2 has -90, and adding
        // the half span of 180 gives 90, so that fill starts at the top. Entries 0, 1 and 3 start
        // at the bottom, right and left.
        static constexpr std::array<Sweep, 4> kCentre{{{0.5f, 0.5f, 90}, {0.5f, 0.5f, 180}, {0.5f, 0.5f, -90}, {0.5f, 0.5f, 0}}};
        const bool quarter = image.fillMethod == FillMethod::Radial90, half = image.fillMethod == FillMethod::Radial180;
        // An origin outside 0 to 3 is moved to the nearest valid one, so it can't index past the
        // table.
        const Sweep& sweep = (quarter ? kCorners : half ? kEdges : kCentre)[std::clamp(origin, 0, 3)];
        const double halfSpan = quarter ? 45 : half ? 90 : 180;
        // Clockwise on the screen (y up) is towards smaller angles.
        const double start = sweep.inward + (image.fillClockwise ? halfSpan : -halfSpan);
        // For a clockwise Radial90 from the bottom-left at an amount of 0.5, start is 45 + 45 =
        // 90, straight up, and swept is -45, so the sector covers the angles from 90 down to 45.
        const double swept = 2 * halfSpan * amount * (image.fillClockwise ? -1 : 1);
        // Angles are measured in the unit square and stretched with the rectangle, so 45 degrees
        // from a corner runs along the diagonal whatever the proportions.
        auto point = [&](double x, double y) {
            return std::array<double, 2>{rect.x + x * rect.width, _paint.Top(rect.y + y * rect.height)};
        };
        const auto centre = point(sweep.x, sweep.y);
        cairo_move_to(cr, centre[0], centre[1]);
        // No step turns by more than 5 degrees; a sweep of 90 takes 18.
        const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(swept) / 5)));
        for (int i = 0; i <= steps; ++i) {
            const double angle = (start + swept * i / steps) * M_PI / 180;
            // A radius of 2 lies outside the unit square from each possible centre, as the
            // farthest corner is about 1.41 away, and so do the straight lines between the steps.
            // The sector's curved side therefore never shows, and the second clip below cuts the
            // shape to the rectangle.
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
            // The mark is laid out in the largest centred square, and y is the top edge of that
            // square in Cairo's coordinates. In a rectangle of 40 by 20, s is 20 and the square
            // starts 10 from the left.
            const double s = std::min(rect.width, rect.height);
            const double x = rect.x + (rect.width - s) / 2, y = _paint.Top(rect.y + (rect.height + s) / 2);
            _paint.SetColor(ink);
            cairo_set_line_width(cr, std::max(2.0, s * 0.12));
            cairo_move_to(cr, x + s * 0.2, y + s * 0.5);
            cairo_line_to(cr, x + s * 0.42, y + s * 0.75);
            cairo_line_to(cr, x + s * 0.8, y + s * 0.25);
            cairo_stroke(cr);
        } else if (auto* dropdown = dynamic_cast<const Dropdown*>(&control)) {
            // The arrow grows with the control up to 20 pixels: a height of 40 gives 12, a height
            // of 100 gives 20.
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
                // The items hang below the control, each of the control's own size: with y at 100
                // and a height of 30 the first covers 70 to 100 and the second 40 to 70.
                const Rect item(rect.x, rect.y - rect.height * (i + 1), rect.width, rect.height);
                // A value outside the options matches no item, so none is highlighted.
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
            // Lays the label out with the same arguments DrawGraphic passes for it, so the caret
            // meets the text as drawn. It also sets the font that the extents below are read from.
            const TextLayout layout = LayOut(cr, label->text, Scaled(label->fontSize), label->alignment, box, _paint.height,
                                             label->horizontalOverflow, label->verticalOverflow);
            cairo_font_extents_t font;
            cairo_font_extents(cr, &font);
            // Used when no line is left, as when truncation finds the box lower than one line: the
            // caret then stands at the box's top-left. An empty text still has one empty line and
            // takes the branch below.
            double x = box.x, baseline = _paint.Top(box.yMax()) + font.ascent;
            if (!layout.origins.empty()) {
                // The caret follows the last line shown. The advance is used and not the ink, so
                // that the caret also moves on after a typed space.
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

    // The rectangle only positions the text and does not clip it, so overflowing lines are drawn
    // past its edges. The font that cairo_show_text uses is the one LayOut has just set.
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

    // Halves round up for positive sizes: 15 at a scale of 1.5 is 22.5 and gives 23.
    int Scaled(int size) const { return static_cast<int>(std::lround(size * _scale)); }

    Painter _paint;
    float _scale = 1.0f;  // of the canvas being drawn
};

}  // namespace

/// The painter's Cairo picture, kept from frame to frame while the size stays.
struct CanvasPainter::Surface {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int width = 0;
    int height = 0;
    // Both lists are refilled by each Paint and keep their memory. Their pointers hold for that
    // call only, as nodes and scenes may be gone by the next.
    std::vector<Canvas*> canvases;
    std::vector<Scene*> scenes;
    std::uint64_t state = 0;  // of what the picture shows
    // Tells whether state describes a finished picture; Release clears it along with the surface.
    bool painted = false;

    ~Surface() { Release(); }
    /// The enabled canvases of the tree, in tree order, into `canvases` (its memory kept).
    void Collect(const Node& node) {
        if (!node.ActiveInHierarchy())
            return;
        if (Canvas* canvas = node.GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled())
            canvases.push_back(canvas);
        // Goes on below a canvas too: nested canvases need entries of their own, since
        // ForEachShown leaves them out of the outer one.
        for (const auto& child : node.Children())
            Collect(*child);
    }
    void Release() {
        if (cr)
            cairo_destroy(cr);
        if (surface)
            cairo_surface_destroy(surface);
        // Resetting the pointers makes a second call harmless, such as the one from the destructor
        // after a change of size.
        cr = nullptr, surface = nullptr, width = height = 0;
        painted = false;
    }
};

CanvasPainter::CanvasPainter() : _surface(std::make_unique<Surface>()) {}

// Defaulted here and not in the class, because unique_ptr can only delete Surface where its
// definition is known.
CanvasPainter::~CanvasPainter() = default;

// Gives None when there is nothing to show, Kept when the picture already shows this state and
// Painted after drawing it anew; _paints counts only the last case.
CanvasPainter::Painting CanvasPainter::Paint(int width, int height) {
    Surface& s = *_surface;
    s.canvases.clear();
    SceneManager::GetLoadedScenes(s.scenes);
    for (Scene* scene : s.scenes)
        for (const auto& root : scene->GetRootNodes())
            s.Collect(*root);
    const GUI::Recorded& recorded = GUI::LastFrame();
    const bool overlay = recorded.frame == Time::frameCount() && !recorded.controls.empty();
    // The old picture and its digest stay untouched, so if the same content comes back it is found
    // as Kept without drawing.
    if (s.canvases.empty() && !overlay && _corner.empty())
        return Painting::None;
    // By sorting order, in tree order among equals: an insertion sort, which takes no memory.
    for (std::size_t i = 1; i < s.canvases.size(); ++i)
        for (std::size_t j = i; j > 0 && s.canvases[j - 1]->sortingOrder > s.canvases[j]->sortingOrder; --j)
            std::swap(s.canvases[j - 1], s.canvases[j]);
    PaintState state;
    // The size is part of the digest, so a resized picture can't pass for the kept one.
    state.Add(width), state.Add(height);
    for (const Canvas* canvas : s.canvases)
        state.AddCanvas(*canvas);
    state.Add(overlay);
    if (overlay)
        for (const GUIRecord& control : recorded.controls)
            state.Add(control.position), state.Add(control.text), state.Add(control.fontSize);
    state.Add(_corner);
    if (s.surface && s.painted && !state.Live() && state.Value() == s.state)
        return Painting::Kept;
    // A new Surface has size 0 by 0, so the first painting creates its picture here as well.
    if (s.width != width || s.height != height) {
        s.Release();
        s.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        s.cr = cairo_create(s.surface);
        s.width = width, s.height = height;
    }
    cairo_save(s.cr);
    // The picture still holds the previous painting, and ordinary drawing only adds to it, so it
    // is first wiped to transparent. The restore brings the normal operator back.
    cairo_set_operator(s.cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(s.cr);
    cairo_restore(s.cr);
    // Keeps the colours, line widths and clips of this pass from carrying over into the next
    // painting in the same context.
    cairo_save(s.cr);
    {
        CanvasPass pass(s.cr, width, height);
        // The order decides what covers what: canvases with a higher sorting order over lower
        // ones, then the overlay, and the corner line on top.
        for (Canvas* canvas : s.canvases)
            pass.DrawCanvas(*canvas);
        pass.DrawOverlay();
        if (!_corner.empty())
            pass.DrawCorner(_corner);
    }
    cairo_restore(s.cr);
    // Cairo must finish its pending drawing before Pixels hands out the memory to be read
    // directly.
    cairo_surface_flush(s.surface);
    s.state = state.Value();
    s.painted = true;
    ++_paints;
    return Painting::Painted;
}

// Points into the kept picture itself: premultiplied ARGB words, top row first. The pointer holds
// until a painting of another size or the painter's end, and is null before the first painting.
const std::uint32_t* CanvasPainter::Pixels() const {
    return _surface->surface ? reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(_surface->surface))
                             : nullptr;
}

// Cairo counts the stride in bytes and a pixel takes four. Readers must step from row to row by
// this value, as it can exceed the width.
int CanvasPainter::StrideWords() const {
    return _surface->surface ? cairo_image_surface_get_stride(_surface->surface) / 4 : 0;
}

namespace ScreenRenderer {

Rect TextBounds(const std::string& text, int fontSize, TextAnchor alignment, Rect rect, HorizontalWrapMode wrap,
                VerticalWrapMode vertical) {
    // The height only serves to turn y over and is subtracted again on return. It is a whole
    // number so that LayOut rounds baselines as it does for a real picture, whose height is whole
    // too.
    const int height = static_cast<int>(std::ceil(rect.yMax())) + 1;
    // LayOut needs a context only to measure the font, so a single pixel is enough.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    const TextLayout layout = LayOut(cr, text, fontSize, alignment, rect, height, wrap, vertical);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (layout.empty)
        return {};
    // Turns the box back to y up, where its lower edge becomes y: with a height of 101, a box from
    // 20 down to 50 gets y 51 and a height of 30.
    return Rect(static_cast<float>(layout.left), static_cast<float>(height - layout.bottom),
                static_cast<float>(layout.right - layout.left), static_cast<float>(layout.bottom - layout.top));
}

}  // namespace ScreenRenderer
