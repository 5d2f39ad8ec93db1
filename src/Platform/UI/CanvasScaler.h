#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Serialization/EnumNames.h"

class Node;

/// How a canvas scaler picks its factor: a fixed one, or the screen's size against a reference
/// resolution.
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
VONTRA_ENUM_NAMES(ScaleMode, ConstantPixelSize, ScaleWithScreenSize)

/// Sets how many screen pixels one unit of a canvas's layout takes, so that a UI laid out for
/// `referenceResolution` keeps its proportions on another screen. In `ScaleWithScreenSize` the
/// factor blends the width ratio (`matchWidthOrHeight` 0) and the height ratio (1)
/// logarithmically, so a screen twice as wide and half as high at 0.5 keeps the factor 1. Sizes
/// and positions of the rectangles under the canvas, font sizes and line widths are multiplied
/// by it; the canvas itself still covers the whole screen.
class CanvasScaler : public Component {
public:
    /// The factor for the current screen; 1 when the reference resolution has no area.
    float ScaleFactor() const;
    /// The factor of the nearest enabled scaler on `node` or above it; 1 when there is none.
    static float ScaleOf(const Node& node);

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    /// In `ConstantPixelSize`.
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{2400.0f, 1080.0f};
    /// 0 follows the width, 1 the height; clamped to 0–1.
    float matchWidthOrHeight = 0.5f;
};
