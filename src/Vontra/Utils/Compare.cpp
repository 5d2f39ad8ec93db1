/*
 * Compares floats by relative difference: 100 and 101 differ by 1 / 201, about 0.005.
 */
#include "Vontra/Utils/Compare.h"

#include <cmath>

namespace CorvaneDevTools {

bool Compare::FloatNearlyEqual(float a, float b, float epsilon) {
    // Also catches equal infinities, whose difference would be NaN.
    if (a == b)
        return true;
    float difference = std::fabs(a - b);
    // With one zero the ratio below would be 1 whatever the other value.
    if (a == 0.0f || b == 0.0f)
        return difference < epsilon;
    return difference / (std::fabs(a) + std::fabs(b)) < epsilon;
}

}  // namespace CorvaneDevTools
