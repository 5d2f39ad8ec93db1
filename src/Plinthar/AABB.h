#pragma once

#include "Platform/Math/Rect.h"

#include <string>

namespace Plinthar {

/// An integer box in screen pixels from (x, y) to (x2, y2).
struct AABB {
    int x = 0;
    int y = 0;
    int x2 = 0;
    int y2 = 0;

    AABB() = default;
    /// A point box.
    AABB(int xValue, int yValue) : x(xValue), y(yValue), x2(xValue), y2(yValue) {}
    AABB(int xValue, int yValue, int x2Value, int y2Value) : x(xValue), y(yValue), x2(x2Value), y2(y2Value) {}

    int w() const { return x2 - x; }
    int h() const { return y2 - y; }

    /// Grows the box to hold the point: a coordinate below the low edge moves the low edge,
    /// otherwise one above the high edge moves the high edge.
    void Encapsulate(int px, int py);
    Rect ToRect() const;
    /// "x: " + x + ", y: " + y + ", w: " + w + ", h: " + h.
    std::string ToString() const;

    /// Each value scaled in single precision and truncated to an integer.
    AABB operator/(float divisor) const;
    AABB operator*(float factor) const;
    bool operator==(const AABB&) const = default;
};

}  // namespace Plinthar
