#pragma once

#include "App/WidgetFixture.h"

#include <string>
#include <vector>

namespace WidgetTesting {

/// One scheme element as a tappable square at (x, 400): its border is the node's image, its
/// fill the image of the child Inside; a tap inverts it, and each change runs the observation
/// on /Scheme when there is one.
inline std::string SchemeElement(int id, bool active, float x, bool observed = true) {
    return R"({"name": "E)" + std::to_string(id) + R"(", "components": [)" + RectJson(x, 400, 80, 80) +
           R"(, {"type": "Image", "color": [0.5, 0.5, 0.5, 1]}, {"type": "Button", "onClick": [{"target": ".", "call": "InvertState"}]},
        {"type": "ElectricSchemeSelectionElement", "Id": )" + std::to_string(id) + R"(, "IsActive": )" + (active ? "true" : "false") +
           R"(, "outline": ".", "inside": "Inside", "activeColor": [0, 0.8, 0.2, 1], "inactiveColor": [0.9, 0.1, 0, 1],
         "modifiedInsideActiveColor": [1, 1, 1, 1], "modifiedInsideInactiveColor": [1, 1, 1, 1],
         "OnInvert": [)" + (observed ? R"({"target": "/Scheme", "call": "OnElementValueChange"})" : "") + R"(]}],
        "children": [{"name": "Inside", "components": [{"type": "Image", "color": [0.7, 0.7, 0.7, 1], "raycastTarget": false}]}]})";
}

/// A tap on element `id` of those laid out by `SchemeElements`.
inline std::string TapElement(int id) { return R"({"tap": "/Canvas/E)" + std::to_string(id) + R"("})"; }

/// The elements of ids 1…n in a row, 100 pixels apart, each active or not.
inline std::string SchemeElements(const std::vector<bool>& active, bool observed = true) {
    std::string out;
    for (std::size_t i = 0; i < active.size(); ++i)
        out += (i ? ", " : "") + SchemeElement(static_cast<int>(i) + 1, active[i], 20.0f + 100.0f * static_cast<float>(i), observed);
    return out;
}

}  // namespace WidgetTesting
