#pragma once

#include "Plinthar/PoseResult.h"
#include "Platform/Math/Pose.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"
#include "QrScan/Sample.h"

#include <vector>

class Camera;

namespace Plinthar {

/// The depth order of three points C (centre), L (left), R (right), from farthest to nearest;
/// X stands for either of the other two.
enum class ZOrder { XXC = 0, LCR = 1, RCL = 2, CXX = 3 };

/// Pose estimation: from the samples of one scan (screen points paired with code-plane points
/// in metres, origin at the code's centre) to candidate poses in world space. Frame-loop thread
/// only: it asks the camera for rays.
class PNP {
public:
    /// Bisection steps of each three-point solution.
    static constexpr int iterations = 20;
    /// Adds diagnostic line drawing; the tracker sets it when it starts.
    static inline bool debugMode = false;

    /// Candidates from quadruples of samples near the code's four corners, each solved from
    /// three of its corners, with `offset` applied, the outlying orientation cluster dropped.
    /// Empty with fewer than four samples or none within width / 2 of a corner.
    static std::vector<PoseResult> PNPoses(const std::vector<QrScan::Sample>& samples, float width,
                                           const Camera& camera, const Pose& offset);

    /// Picks the depth order from the four corners' pixels-per-metre ratios and solves for the
    /// distances along the camera rays of the ul, ur and ll points (x, y, z).
    static Vector3 P3PStabilized(Vector2 ulv2d, Vector2 urv2d, Vector2 llv2d, Vector2 lrv2d, Vector2 ulSource,
                                 Vector2 urSource, Vector2 llSource, Vector2 lrSource, const Camera& camera);

    /// The distances of the centre, left and right points along their rays, by bisection on
    /// the centre's distance. (0, 0, 0) when no step found both sphere intersections; NaN in
    /// every component when two rays coincide (the bisection would have no upper bound).
    static Vector3 P3P(Vector2 centerVec, Vector2 leftVec, Vector2 rightVec, Vector2 centerSource,
                       Vector2 leftSource, Vector2 rightSource, ZOrder zOrder, const Camera& camera);

private:
    friend struct PNPTestAccess;

    struct PlanarSample {
        Vector2 image;
        Vector2 param;
    };

    static std::vector<PoseResult> RemoveOutliers(const std::vector<PoseResult>& poses);
    /// Mean pairwise Difference of a group, self-pairs included; NaN for an empty group.
    static float GetClusterDiameter(const std::vector<PoseResult>& poses);
    /// True when every corner angle of the code-plane quadrilateral lies within 30° of 90°.
    static bool ContainsMalformedCorner(Vector2 ul, Vector2 ur, Vector2 lr, Vector2 ll);
    /// Index of the sample whose param is nearest to `target` (the first of equal ones), or
    /// -1 when even that one is farther than `max`.
    static int GetClosestSample(Vector2 target, const std::vector<PlanarSample>& samples, float max);
    static PoseResult CalcPose(Vector3 centerVec, Vector3 leftVec, Vector3 rightVec, Vector2 centerSource,
                               Vector2 leftSource, Vector2 rightSource, Vector2 oppositeSource, float codeWidth);
    static PoseResult ApplyOffset(const PoseResult& pose, const Pose& offset);
    static Vector3 Barycentric(Vector2 p, Vector2 a, Vector2 b, Vector2 c);
    /// Ray parameter of the near or far intersection of the ray (p, unit d) with the sphere
    /// (s, r), at least 0; +∞ when the ray misses it or starts outside pointing away.
    static float IntersectRaySphere(Vector3 p, Vector3 d, Vector3 s, float r, bool near);
};

}  // namespace Plinthar
