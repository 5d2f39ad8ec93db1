/*
 * Measures how far apart two candidate poses point, ignoring their positions and any roll about
 * the forward axis.
 */
#include "Plinthar/PoseResult.h"

#include "Platform/Math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace Plinthar {

float PoseResult::Difference(const PoseResult& a, const PoseResult& b) {
    const Vector3 fa = a.pose.forward();
    const Vector3 fb = b.pose.forward();
    const float norms = std::sqrt(fa.sqrMagnitude() * fb.sqrMagnitude());
    if (norms < 1e-15f)
        return 0.0f;
    // Rounding can push the cosine just past ±1, where acos gives NaN.
    return std::acos(std::clamp(Vector3::Dot(fa, fb) / norms, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

}  // namespace Plinthar
