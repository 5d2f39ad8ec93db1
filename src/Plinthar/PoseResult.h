#pragma once

#include "Platform/Math/Pose.h"
#include "Platform/Math/Vector3.h"

#include <array>

namespace Plinthar {

/// One candidate pose of a code: the pose, the world positions of the code-plane points
/// (−w/2, −w/2), (w/2, −w/2), (w/2, w/2), (−w/2, w/2) in this order, and a weight. A weight
/// ≤ 0 marks an empty slot.
struct PoseResult {
    Pose pose;
    std::array<Vector3, 4> corners{};
    float weight = 0.0f;

    /// The angle in degrees between the forward directions of two candidates; 0 when either
    /// direction is (nearly) zero.
    static float Difference(const PoseResult& a, const PoseResult& b);
};

}  // namespace Plinthar
