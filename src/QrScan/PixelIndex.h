#pragma once

#include <cmath>
#include <stdexcept>

namespace QrScan {

/// A coordinate truncated toward zero to a pixel index. A value that is not finite lies
/// outside every picture and throws std::out_of_range; huge values are clamped far outside
/// the picture, where they read as they would unclamped.
inline int PixelIndex(double coordinate) {
    constexpr double kFar = 1 << 30;
    if (!std::isfinite(coordinate))
        throw std::out_of_range("pixel coordinate is not finite");
    if (coordinate >= kFar)
        return static_cast<int>(kFar);
    if (coordinate <= -kFar)
        return -static_cast<int>(kFar);
    return static_cast<int>(coordinate);
}

}  // namespace QrScan
