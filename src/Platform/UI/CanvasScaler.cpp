/*
 * Works out the pixels per layout unit, from a fixed factor or the screen's size against a
 * reference, and finds the scaler for a node by walking up its parents.
 */
#include "Platform/UI/CanvasScaler.h"

#include "Platform/Core/Node.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <algorithm>
#include <cmath>

float CanvasScaler::ScaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
        return 1.0f;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float byWidth = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
    const float byHeight = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
    // Blending logarithms makes opposite ratios cancel: twice the reference width and half its
    // height at match 0.5 give 1 + (-1 - 1) * 0.5 = 0, a factor of 1.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

float CanvasScaler::ScaleOf(const Node& node) {
    // A disabled scaler is passed over and the search goes on upward.
    for (const Node* at = &node; at; at = at->GetParent())
        if (const CanvasScaler* scaler = at->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
            return scaler->ScaleFactor();
    return 1.0f;
}

void RegisterCanvasScaler(TypeRegistry& registry) {
    registry.Register<CanvasScaler>("CanvasScaler")
        .Describe("Sets how many screen pixels one unit of a canvas's layout takes, so that a UI laid out for `referenceResolution` keeps its proportions on another screen.")
        .Fields(VONTRA_FIELDS(uiScaleMode, scaleFactor, referenceResolution, matchWidthOrHeight));
}
