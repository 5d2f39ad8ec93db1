#pragma once

#include "Plinthar/PoseResult.h"
#include "QrScan/Sample.h"

#include <vector>

class Camera;

namespace Plinthar {

/// Moves a candidate pose to where the code's plane, seen through `camera`, puts every sample
/// of the frame on its screen point: a damped Gauss–Newton minimisation of the squared
/// reprojection errors of all samples (screen points paired with code-plane points in metres,
/// as PNP takes them) over the pose's position and rotation. A single candidate rests on three
/// samples; the refined one on all of them. The corners follow the refined pose; the weight
/// stays. A candidate whose error would not fall is left as it was. Returns the root-mean-
/// square reprojection error in screen pixels after refinement (NaN without samples).
float RefinePose(PoseResult& candidate, const std::vector<QrScan::Sample>& samples, const Camera& camera,
                 float width);

}  // namespace Plinthar
