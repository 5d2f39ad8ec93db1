#pragma once

#include "Platform/Core/Ref.h"
#include "Platform/Math/Color.h"

#include <map>
#include <string>
#include <vector>

class Text;

/// How well a shown text label reads: the pixel size its font is drawn at, its colour and the
/// colour it is drawn on (every graphic drawn before it that covers the middle of its rectangle,
/// over the camera's background), and the contrast ratio between the two.
struct LabelLegibility {
    const Text* label = nullptr;
    std::string path;
    float fontPixels = 0.0f;
    Color ink;
    Color fill;
    float contrast = 1.0f;
};

namespace Legibility {

/// The contrast ratio of two opaque colours, from 1 (the same luminance) to 21 (black on white):
/// the lighter's relative luminance plus 0.05 over the darker's plus 0.05, on sRGB channels.
float ContrastRatio(Color a, Color b);

/// Every shown, non-empty text label of the active canvases, in drawing order. A sprite counts
/// with the colour of its middle texel; a raw image showing a picture with the picture's middle
/// pixel; the camera picture behind a scene as a mid grey, since what it shows is not known.
std::vector<LabelLegibility> ReadScreen();

}  // namespace Legibility

/// Watches the screen frame after frame and logs, as an error, each label that reads worse than
/// `minimumContrast` against its fill or is drawn smaller than `minimumFontPixels`, once for each
/// text, colour pair and size it is seen with.
class LegibilityCheck {
public:
    void AfterFrame();
    /// The distinct failures logged so far.
    int Failures() const { return _failures; }

    float minimumContrast = 4.5f;
    float minimumFontPixels = 32.0f;

private:
    struct Seen {
        Ref<Text> label;
        std::vector<std::string> readings;
    };
    std::map<const Text*, Seen> _seen;
    int _failures = 0;
};
