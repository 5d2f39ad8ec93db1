#pragma once

#include "Platform/UI/Graphic.h"
#include "Platform/Math/Vector2.h"

#include <vector>

/// A polyline drawn on a canvas through points given in the node's rectangle (pixels from its
/// bottom-left corner), in its colour and thickness. It takes no pointer events by default.
class UILineRenderer : public Graphic {
public:
    UILineRenderer() { raycastTarget = false; }

    void SetPoints(std::vector<Vector2> value) { points = std::move(value); }

    std::vector<Vector2> points;
    float thickness = 2.0f;
};
