/*
 * Grows, converts, prints and scales an integer pixel box that is stored as two corners, with
 * width and height derived by subtraction.
 */
#include "Plinthar/AABB.h"

namespace Plinthar {

void AABB::Encapsulate(int px, int py) {
    if (px < x)
        x = px;
    else if (px > x2)
        x2 = px;
    if (py < y)
        y = py;
    else if (py > y2)
        y2 = py;
}

Rect AABB::ToRect() const {
    return Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w()), static_cast<float>(h()));
}

std::string AABB::ToString() const {
    return "x: " + std::to_string(x) + ", y: " + std::to_string(y) + ", w: " + std::to_string(w()) +
           ", h: " + std::to_string(h());
}

// Scales the corners, not the size, and truncates toward zero, so widths can shift by a pixel: x
// from 3 to 8 divided by 2 gives 1 to 4, a width of 3, though 5 / 2 truncates to 2.
AABB AABB::operator/(float divisor) const {
    return AABB(static_cast<int>(static_cast<float>(x) / divisor), static_cast<int>(static_cast<float>(y) / divisor),
                static_cast<int>(static_cast<float>(x2) / divisor), static_cast<int>(static_cast<float>(y2) / divisor));
}

AABB AABB::operator*(float factor) const {
    return AABB(static_cast<int>(static_cast<float>(x) * factor), static_cast<int>(static_cast<float>(y) * factor),
                static_cast<int>(static_cast<float>(x2) * factor), static_cast<int>(static_cast<float>(y2) * factor));
}

}  // namespace Plinthar
