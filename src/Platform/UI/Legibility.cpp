/*
 * Estimates how readable each label on the screen is and logs those below the set minimums.
 * ReadScreen walks the canvases from bottom to top, collecting painted graphics in `drawn`; at
 * each label it blends those under the label's middle into a fill colour and compares the ink with
 * it. LegibilityCheck runs this after a frame and remembers what it has reported in `_seen`, so a
 * lasting problem is logged once.
 */
#include "Platform/UI/Legibility.h"

#include "Platform/Core/Find.h"
#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Media/WebCamTexture.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Services/NumberFormat.h"
#include "Platform/Services/Utf8.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasScaler.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RawImage.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/Sprite.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UILineRenderer.h"

#include <algorithm>
#include <cmath>

namespace {

// Undoes the sRGB transfer curve, since luminance has to be summed from linear light: a channel of
// 0.5 becomes about 0.214.
float Linear(float channel) {
    const float c = std::clamp(channel, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The weights add up to 1, so black gives 0 and white gives 1.
float Luminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

/// `top` (with its alpha) over the opaque `below`.
Color Over(Color top, Color below) {
    // Black at alpha 0.5 over white gives a grey of 0.5. The result is opaque, so it can serve as
    // `below` for the next layer.
    const float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1.0f};
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color MiddleOf(const Texture2D& picture, float x, float y) {
    // White leaves the colour unchanged when multiplied, so an empty picture has no effect on the
    // paint.
    if (picture.width() <= 0 || picture.height() <= 0)
        return Color::white();
    const int px = std::clamp(static_cast<int>(x), 0, picture.width() - 1);
    const int py = std::clamp(static_cast<int>(y), 0, picture.height() - 1);
    const Color32 c = picture.GetPixel(px, py);
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

/// The colour a graphic other than a label paints, as drawn: its colour, its control's tint and
/// the middle of its picture.
Color PaintOf(const Graphic& graphic) {
    Color color = Times(graphic.color, Selectable::TintOf(graphic));
    if (auto* image = dynamic_cast<const Image*>(&graphic)) {
        // Clear paint lets Over return the layer below unchanged. Any fill above 0 counts as
        // covering the whole rectangle.
        if (image->fillAmount <= 0.0f)
            return Color::clear();
        if (const Sprite* sprite = image->sprite().get(); sprite && sprite->texture()) {
            const Rect r = sprite->rect();
            color = Times(color, MiddleOf(*sprite->texture(), r.x + r.width / 2, r.y + r.height / 2));
        }
    } else if (auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
        if (const Texture2D* picture = raw->texture().get())
            color = Times(color, MiddleOf(*picture, picture->width() / 2.0f, picture->height() / 2.0f));
    }
    return color;
}

Color Background() {
    Camera* camera = Camera::main();
    if (!camera)
        return {0.85f, 0.85f, 0.85f, 1.0f};  // what the screen shows without a camera
    // The feed's picture changes all the time, so a middle grey stands in for it.
    if (CameraFeed* feed = camera->GetComponent<CameraFeed>(); feed && feed->IsActiveAndEnabled())
        return {0.5f, 0.5f, 0.5f, 1.0f};
    Color clear = camera->backgroundColor;
    clear.a = 1.0f;
    return clear;
}

/// Walks a canvas as the screen draws it, keeping the graphics drawn so far.
struct Walk {
    float scale = 1.0f;
    std::vector<const Graphic*> drawn;
    std::vector<LabelLegibility>* readings = nullptr;
    Color background;

    void Tree(const Node& node, bool isRoot) {
        // A nested canvas is skipped here because ReadScreen walks it as a root of its own, at its
        // own place in the sorting order; `isRoot` keeps the starting node from being skipped by
        // the same test.
        if (!node.ActiveInHierarchy() || (!isRoot && node.GetComponent<Canvas>()))
            return;
        // A node's own graphics come before its children, so a panel is already in `drawn` when
        // the label inside it is read.
        for (const auto& component : node.Components())
            if (auto* graphic = dynamic_cast<Graphic*>(component.get()); graphic && graphic->IsActiveAndEnabled())
                Visit(*graphic);
        for (const auto& child : node.Children())
            Tree(*child, false);
    }

    void Visit(const Graphic& graphic) {
        auto* label = dynamic_cast<const Text*>(&graphic);
        if (!label) {
            if (!dynamic_cast<const UILineRenderer*>(&graphic))  // a line fills nothing of its rectangle
                drawn.push_back(&graphic);
            return;
        }
        if (label->text.empty())
            return;
        const Rect rect = graphic.GetScreenRect();
        // One point stands for the whole label: a graphic that covers only an edge of it does not
        // count.
        const Vector2 middle{rect.x + rect.width / 2, rect.y + rect.height / 2};
        Color fill = background;
        // `drawn` runs from bottom to top, and each blend builds on the one before, so the order
        // decides the colour.
        for (const Graphic* below : drawn)
            if (below->GetScreenRect().Contains(middle))
                fill = Over(PaintOf(*below), fill);
        LabelLegibility reading;
        reading.label = label;
        reading.path = label->GetNode().GetPath();
        // The size in whole screen pixels: 14 units at a scale of 1.3 are 18.2, read as 18.
        reading.fontPixels = static_cast<float>(std::lround(label->fontSize * scale));
        // The ink is blended over the fill too, so faded text gets the lower contrast it has on
        // the screen.
        reading.ink = Over(Times(label->color, Selectable::TintOf(*label)), fill);
        reading.fill = fill;
        reading.contrast = Legibility::ContrastRatio(reading.ink, fill);
        readings->push_back(std::move(reading));
    }
};

std::string Hex(Color c) {
    const Color32 c32 = Color32::FromColor(c);
    static const char* digits = "0123456789ABCDEF";
    std::string hex = "#";
    for (std::uint8_t v : {c32.r, c32.g, c32.b})
        hex += std::string{digits[v >> 4], digits[v & 15]};
    return hex;
}

}  // namespace

namespace Legibility {

float ContrastRatio(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black on
    // white gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::vector<LabelLegibility> ReadScreen() {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : FindObjectsOfType<Canvas>())
        if (canvas->IsActiveAndEnabled())
            canvases.push_back(canvas);
    // Lower orders are walked first, and equal ones keep the order in which they were found, as
    // EventSystem::Raycast also assumes.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<LabelLegibility> readings;
    Walk walk;
    walk.readings = &readings;
    walk.background = Background();
    for (Canvas* canvas : canvases) {
        walk.scale = CanvasScaler::ScaleOf(canvas->GetNode());
        walk.Tree(canvas->GetNode(), true);
    }
    return readings;
}

}  // namespace Legibility

void LegibilityCheck::AfterFrame() {
    // Entries whose label is gone are dropped first, so a new label at the same address does not
    // inherit the old one's reports.
    std::erase_if(_seen, [](const auto& entry) { return !entry.second.label; });
    for (const LabelLegibility& reading : Legibility::ReadScreen()) {
        std::string problem;
        if (reading.contrast < minimumContrast)
            problem = "contrast " + NumberFormat::Fixed(reading.contrast, 2) + " : 1 (" + Hex(reading.ink) + " on " +
                      Hex(reading.fill) + ")";
        // A label can fail both tests; the two problems are joined by a comma into one message.
        if (reading.fontPixels < minimumFontPixels)
            problem += (problem.empty() ? "" : ", ") + std::string("font ") +
                       NumberFormat::Fixed(reading.fontPixels, 0) + " px";
        if (problem.empty())
            continue;
        Seen& seen = _seen[reading.label];
        // A label met for the first time has just been given an empty entry by the lookup above,
        // and is filled in here.
        if (seen.label.get() != reading.label)
            seen = Seen{Ref<Text>(const_cast<Text*>(reading.label)), {}};
        // Text and problem together form the key, so a new text or another measured value is
        // reported again, while going back to an earlier state is not.
        const std::string key = reading.label->text + "\n" + problem;
        if (std::find(seen.readings.begin(), seen.readings.end(), key) != seen.readings.end())
            continue;
        seen.readings.push_back(key);
        ++_failures;
        std::size_t cut = 0;
        // Stepping by character keeps the cut from splitting one, so the excerpt may end slightly
        // past 40 bytes: a three-byte character that starts at 39 takes it to 42.
        while (cut < reading.label->text.size() && cut < 40)
            cut = Utf8::NextCharacter(reading.label->text, cut);
        std::string shown = reading.label->text.substr(0, cut);
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        Debug::LogError("[legibility] " + reading.path + " \"" + shown + "\": " + problem);
    }
}
