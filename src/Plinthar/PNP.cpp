/*
 * Turns matched screen and code-plane points into candidate world poses of a flat square code.
 * PNPoses draws four samples near the corners, treats each in turn as the centre of a three-point
 * problem, and passes the solved ray distances on to CalcPose and ApplyOffset. P3PStabilized runs
 * the bisection in P3P once per depth order and lets the fourth corner choose among the solutions.
 * Failures travel as infinities and NaN, which the callers test before use. When the pool is used
 * up, RemoveOutliers splits the candidates into two groups and may drop one.
 */
#include "Plinthar/PNP.h"

#include "Platform/Math/Mathf.h"
#include "Platform/Math/Ray.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/DebugLines.h"
#include "Platform/Services/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Plinthar {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr Color kCyan{0.0f, 1.0f, 1.0f, 1.0f};
constexpr float kDebugLineSeconds = 0.3f;

/// The angle in radians between two vectors; 0 when either is (nearly) zero.
float AngleBetween(Vector3 a, Vector3 b) {
    const float norms = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (norms < 1e-15f)
        return 0.0f;
    // Rounding can push the cosine of nearly parallel vectors just past 1, where acos returns NaN,
    // hence the clamp.
    return std::acos(std::clamp(Vector3::Dot(a, b) / norms, -1.0f, 1.0f));
}

/// The angle in degrees at a corner between its two edges; 0 when an edge is (nearly) empty.
float CornerAngle(Vector2 corner, Vector2 towardsA, Vector2 towardsB) {
    const Vector2 e1 = towardsA - corner;
    const Vector2 e2 = towardsB - corner;
    const float norms = std::sqrt(e1.sqrMagnitude() * e2.sqrMagnitude());
    if (norms < 1e-15f)
        return 0.0f;
    return std::acos(std::clamp(Vector2::Dot(e1, e2) / norms, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

/// The normalised vector, zero when its length is ≤ 0.00001.
Vector3 Normalised(Vector3 v) {
    const float length = v.magnitude();
    return length > 0.00001f ? v / length : Vector3::zero();
}

// Twice the signed area of the triangle spanned by p and q; swapping the arguments flips the sign.
float Cross2(Vector2 p, Vector2 q) { return p.x * q.y - p.y * q.x; }

Vector2 ToVector2(QrScan::Point p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

Ray RayThrough(const Camera& camera, Vector2 screenPoint) {
    return camera.ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
}

}  // namespace

std::vector<PoseResult> PNP::PNPoses(const std::vector<QrScan::Sample>& samples, float width, const Camera& camera,
                                     const Pose& offset) {
    std::vector<PoseResult> poses;
    std::vector<PlanarSample> pool;
    pool.reserve(samples.size());
    for (const QrScan::Sample& sample : samples)
        pool.push_back({ToVector2(sample.image), ToVector2(sample.param)});

    // Half the width serves both as the corner offset and as the search radius: a code 0.1 m wide
    // has corners at ±0.05 and accepts samples up to 0.05 m from them.
    const float half = width / 2.0f;
    const Vector2 targets[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    // A full round takes four samples out and puts three back, so the pool shrinks by one and the
    // loop must end. Ten samples allow at most seven rounds, and so at most 28 candidates.
    while (pool.size() >= 4) {
        PlanarSample q[4];
        bool complete = true;
        for (int i = 0; i < 4 && complete; ++i) {
            const int index = GetClosestSample(targets[i], pool, half);
            if (index < 0) {
                complete = false;
                break;
            }
            q[i] = pool[static_cast<std::size_t>(index)];
            // The sample leaves the pool before the next corner is searched, so one sample cannot
            // fill two corners. It has to be copied into q first, because erasing shifts the
            // elements behind it.
            pool.erase(pool.begin() + index);
        }
        if (!complete)
            break;

        // Three of the four go back: q3 always, and two of q0, q1, q2.
        const int dropped = Random::Range(0, 3);
        for (int i = 0; i < 4; ++i)
            if (i != dropped)
                pool.push_back(q[i]);

        // The names ul, ur, lr and ll are roles relative to the chosen centre, not fixed corners:
        // with k = 1, q[1] is ul, q[2] is ur, q[3] is lr and q[0] is ll. Rotating the roles keeps
        // the winding order, on which the normal in CalcPose depends.
        for (int k = 0; k < 4; ++k) {
            const PlanarSample& ul = q[k];
            const PlanarSample& ur = q[(k + 1) % 4];
            const PlanarSample& lr = q[(k + 2) % 4];
            const PlanarSample& ll = q[(k + 3) % 4];
            // True here means that the corners are usable, so the negated test skips
            // quadrilaterals that are too skewed. It also keeps the three points given to
            // Barycentric from lying on one line.
            if (!ContainsMalformedCorner(ul.param, ur.param, lr.param, ll.param))
                continue;
            // The image points and the source points are both passed in the order ul, ur, ll, lr.
            // The result holds the distances of the first three; lr only helps to choose between
            // solutions.
            const Vector3 distances = P3PStabilized(ul.image, ur.image, ll.image, lr.image, ul.param, ur.param,
                                                    ll.param, lr.param, camera);
            if (!std::isfinite(distances.x) || !std::isfinite(distances.y) || !std::isfinite(distances.z))
                continue;  // two rays coincide: no meaningful candidate

            const Ray rayC = RayThrough(camera, ul.image);
            const Ray rayL = RayThrough(camera, ur.image);
            const Ray rayR = RayThrough(camera, ll.image);
            // The solved values are lengths along the rays, so each direction is brought to unit
            // length before it is scaled.
            const Vector3 c = rayC.origin + Normalised(rayC.direction) * distances.x;
            const Vector3 l = rayL.origin + Normalised(rayL.direction) * distances.y;
            const Vector3 r = rayR.origin + Normalised(rayR.direction) * distances.z;

            PoseResult candidate = CalcPose(c, l, r, ul.param, ur.param, ll.param, lr.param, width);
            poses.push_back(ApplyOffset(candidate, offset));

            if (debugMode) {
                DebugLines::DrawLine(c, l, kCyan, kDebugLineSeconds);
                DebugLines::DrawLine(c, r, kCyan, kDebugLineSeconds);
                const Ray rayO = RayThrough(camera, lr.image);
                DebugLines::DrawLine(rayO.origin, l, Color::red(), kDebugLineSeconds);
                DebugLines::DrawLine(rayO.origin, r, Color::red(), kDebugLineSeconds);
            }
        }
    }
    // Outliers are judged over the candidates of all rounds together, after the offset has been
    // applied.
    return RemoveOutliers(poses);
}

// Tries all four depth orders, so one call costs up to four bisections. If no order gives a finite
// error, the first solution is returned as it is, possibly NaN, and PNPoses has to filter it.
Vector3 PNP::P3PStabilized(Vector2 ulv2d, Vector2 urv2d, Vector2 llv2d, Vector2 lrv2d, Vector2 ulSource,
                           Vector2 urSource, Vector2 llSource, Vector2 lrSource, const Camera& camera) {
    // Screen pixels per metre of the segment between two corners: larger is nearer.
    auto ratio = [](Vector2 imageA, Vector2 imageB, Vector2 sourceA, Vector2 sourceB) {
        return Vector2::Distance(imageA, imageB) / Vector2::Distance(sourceA, sourceB);
    };
    ZOrder guess;
    // The diagonals decide whether ul is at an end of the depth order or between the other two; a
    // pair of opposite edges then picks the direction. For example, 100 pixels across 0.1 m is a
    // ratio of 1000, which counts as nearer than 80 pixels across the same length, a ratio of 800.
    if (ratio(urv2d, llv2d, urSource, llSource) > ratio(ulv2d, lrv2d, ulSource, lrSource))
        guess = ratio(urv2d, lrv2d, urSource, lrSource) > ratio(llv2d, ulv2d, llSource, ulSource) ? ZOrder::CXX
                                                                                                : ZOrder::XXC;
    else
        guess = ratio(lrv2d, llv2d, lrSource, llSource) > ratio(ulv2d, urv2d, ulSource, urSource) ? ZOrder::LCR
                                                                                                : ZOrder::RCL;

    // The edge ratios compare the right edges only when the depth changes along the ul–ll
    // direction; tilted the other way (a code turned about the camera's horizontal axis) they
    // pick the mirror order and the candidate comes out tens of degrees wrong. So the order is
    // settled by the fourth corner: the solution whose lr corner lands nearest to lr's image
    // point wins, the ratios' guess first among equals.
    auto lrError = [&](const Vector3& distances) {
        if (!std::isfinite(distances.x) || !std::isfinite(distances.y) || !std::isfinite(distances.z))
            return kInfinity;
        const Ray c = RayThrough(camera, ulv2d);
        const Ray l = RayThrough(camera, urv2d);
        const Ray r = RayThrough(camera, llv2d);
        // Expresses lr through the three solved corners. For an exact square the weights are (-1,
        // 1, 1), that is lr = ur + ll - ul.
        const Vector3 weights = Barycentric(lrSource, ulSource, urSource, llSource);
        const Vector3 lr = c.GetPoint(distances.x) * weights.x + l.GetPoint(distances.y) * weights.y +
                           r.GetPoint(distances.z) * weights.z;
        const Vector3 screen = camera.WorldToScreenPoint(lr);
        // A point without a positive screen z gets an infinite error, so it cannot replace an
        // earlier solution.
        return screen.z > 0.0f ? Vector2::Distance(Vector2(screen.x, screen.y), lrv2d) : kInfinity;
    };
    Vector3 best = P3P(ulv2d, urv2d, llv2d, ulSource, urSource, llSource, guess, camera);
    float bestError = lrError(best);
    for (ZOrder order : {ZOrder::XXC, ZOrder::LCR, ZOrder::RCL, ZOrder::CXX}) {
        if (order == guess)
            continue;
        const Vector3 distances = P3P(ulv2d, urv2d, llv2d, ulSource, urSource, llSource, order, camera);
        const float error = lrError(distances);
        if (error < bestError) {
            best = distances;
            bestError = error;
        }
    }
    return best;
}

// Guesses the distance of C and places a sphere around it for each known edge length; where the
// spheres cut the other two rays are L and R. The guess is halved towards the distance at which L
// and R are as far apart as in the code plane.
Vector3 PNP::P3P(Vector2 centerVec, Vector2 leftVec, Vector2 rightVec, Vector2 centerSource, Vector2 leftSource,
                 Vector2 rightSource, ZOrder zOrder, const Camera& camera) {
    const float dCL = Vector2::Distance(centerSource, leftSource);
    const float dCR = Vector2::Distance(centerSource, rightSource);
    const float dLR = Vector2::Distance(leftSource, rightSource);
    const float m = std::max(dCL, dCR);

    const Ray c = RayThrough(camera, centerVec);
    const Ray l = RayThrough(camera, leftVec);
    const Ray r = RayThrough(camera, rightVec);
    const float hCL = AngleBetween(c.direction, l.direction) * 0.5f;
    const float hCR = AngleBetween(c.direction, r.direction) * 0.5f;

    // An edge of length m whose ends are equally far away spans an angle of 2h at the distance (m
    // / 2) / sin(h). With m = 0.1 and h = 30° that is 0.1, and the margin of a tenth raises the
    // upper bound to 0.11.
    float hi = std::max((m * 0.5f) / std::sin(hCL), (m * 0.5f) / std::sin(hCR)) * 1.1f;
    float lo = 0.0f;
    if (!std::isfinite(hi))
        return {kNaN, kNaN, kNaN};

    // The order reads from farthest to nearest, so in RCL the point L is nearer than C and takes
    // the near intersection, while R takes the far one. XXC uses the far intersection for both,
    // CXX the near one for both.
    const bool nearL = zOrder == ZOrder::RCL || zOrder == ZOrder::CXX;
    const bool nearR = zOrder == ZOrder::LCR || zOrder == ZOrder::CXX;
    const bool centreAtEnd = zOrder == ZOrder::XXC || zOrder == ZOrder::CXX;
    Vector3 result;
    // Twenty halvings shrink a starting range of 1.1 m to about a millionth of a metre.
    for (int i = 0; i < iterations; ++i) {
        const float mid = (hi + lo) * 0.5f;
        const Vector3 s = c.origin + c.direction * mid;
        const float tL = IntersectRaySphere(l.origin, l.direction, s, dCL, nearL);
        const float tR = IntersectRaySphere(r.origin, r.direction, s, dCR, nearR);
        if (std::isinf(tL) || std::isinf(tR)) {
            // A sphere missed its ray: C is too far out for an edge of this length to reach.
            hi = mid;
        } else if (tL == 0.0f || tR == 0.0f) {
            // A clamped 0 means that the intersection would lie at or behind the ray's origin, so
            // C has to move outwards.
            lo = mid;
        } else {
            // Stored at each step where both rays are hit, so the result is the last such step
            // even if later ones miss.
            result = Vector3(mid, tL, tR);
            // The known distance dLR is the target. If C is nearest or farthest and the gap is
            // 0.15 against a dLR of 0.14, C is too far away and hi comes down; for the middle
            // orders the same gap raises lo.
            const float gap = Vector3::Distance(l.GetPoint(tL), r.GetPoint(tR));
            // With C nearest or farthest the gap between L and R grows with C's distance;
            // otherwise it shrinks.
            if (centreAtEnd == (gap > dLR))
                hi = mid;
            else
                lo = mid;
        }
    }
    return result;
}

// Takes the two most different poses as seeds and assigns each pose to the seed it resembles more.
// A group is dropped only when the overall spread is large compared with the spread inside the
// groups; otherwise the whole list is returned.
std::vector<PoseResult> PNP::RemoveOutliers(const std::vector<PoseResult>& poses) {
    const std::size_t n = poses.size();
    if (n <= 1)
        return poses;
    float sum = 0.0f;
    float largest = -kInfinity;
    const PoseResult* seedA = &poses.front();
    const PoseResult* seedB = &poses.front();
    for (const PoseResult& x : poses)
        for (const PoseResult& y : poses) {
            const float d = PoseResult::Difference(x, y);
            sum += d;
            // The first pair compared is the front pose with itself, and only a strictly larger
            // difference replaces it. If all differences are equal, both seeds stay the front pose
            // and every pose goes to group b.
            if (d > largest) {
                largest = d;
                seedA = &x;
                seedB = &y;
            }
        }
    std::vector<PoseResult> a;
    std::vector<PoseResult> b;
    for (const PoseResult& p : poses)
        (PoseResult::Difference(p, *seedA) < PoseResult::Difference(p, *seedB) ? a : b).push_back(p);

    // Divides by n * n because the sum includes self-pairs, as in GetClusterDiameter, which keeps
    // the two figures comparable. With diameters 1 and 2 the limit is 6: a mean of 5 keeps
    // everything, a mean of 7 keeps only group a.
    const float mean = sum / static_cast<float>(n * n);
    const float diameterA = GetClusterDiameter(a);
    const float diameterB = GetClusterDiameter(b);
    // An empty group's diameter is NaN: every comparison with it fails, so B is kept.
    if (mean < 2.0f * (diameterA + diameterB))
        return poses;
    return diameterA < diameterB ? a : b;
}

float PNP::GetClusterDiameter(const std::vector<PoseResult>& poses) {
    if (poses.empty())
        return kNaN;
    float sum = 0.0f;
    for (const PoseResult& x : poses)
        for (const PoseResult& y : poses)
            sum += PoseResult::Difference(x, y);
    const float size = static_cast<float>(poses.size());
    return sum / (size * size);
}

// Measures the corners in the code plane, so perspective in the image plays no part. Angles of
// exactly 60° and 120° still pass. Two coinciding points give a corner angle of 0, which is 90°
// off and fails.
bool PNP::ContainsMalformedCorner(Vector2 ul, Vector2 ur, Vector2 lr, Vector2 ll) {
    const float angles[4] = {CornerAngle(ul, ur, ll), CornerAngle(ur, ul, lr), CornerAngle(lr, ur, ll),
                             CornerAngle(ll, ul, lr)};
    for (float angle : angles)
        if (std::fabs(angle - 90.0f) > 30.0f)
            return false;
    return true;
}

int PNP::GetClosestSample(Vector2 target, const std::vector<PlanarSample>& samples, float max) {
    int closest = -1;
    float closestDistance = kInfinity;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float distance = Vector2::Distance(samples[i].param, target);
        if (distance < closestDistance) {
            closestDistance = distance;
            closest = static_cast<int>(i);
        }
    }
    // An empty list leaves the distance infinite and so gives -1 for a finite limit. A sample at
    // exactly the limit is accepted.
    return closestDistance > max ? -1 : closest;
}

// Extends the three solved points to the whole code plane: any plane point becomes a weighted sum
// of them, so the pose and corners refer to the ideal code and not to the sampled points.
PoseResult PNP::CalcPose(Vector3 centerVec, Vector3 leftVec, Vector3 rightVec, Vector2 centerSource,
                         Vector2 leftSource, Vector2 rightSource, Vector2 oppositeSource, float codeWidth) {
    auto world = [&](Vector2 p) {
        const Vector3 weights = Barycentric(p, centerSource, leftSource, rightSource);
        return centerVec * weights.x + leftVec * weights.y + rightVec * weights.z;
    };
    PoseResult result;
    // The centre of the code. With samples exactly on the corners the weights are (0, 0.5, 0.5),
    // the midpoint between L and R.
    const Vector3 origin = world({0.0f, 0.0f});
    const Vector3 forward = Normalised(world({-1.0f, 0.0f}) - origin);
    const Vector3 normal = Normalised(Vector3::Cross(leftVec - centerVec, rightVec - centerVec));
    // Forward follows the code's negative x direction, and the second argument is the reversed
    // cross product of the edges from C to L and from C to R.
    result.pose = Pose(origin, Quaternion::LookRotation(forward, -normal));
    const float half = codeWidth / 2.0f;
    result.corners = {world({-half, -half}), world({half, -half}), world({half, half}), world({-half, half})};
    // Adds the doubled areas of the triangles on either side of the diagonal from L to R, so
    // larger quadrilaterals weigh more: a square of side 0.1 gives 0.02.
    result.weight = Cross2(leftSource - centerSource, rightSource - centerSource) +
                    Cross2(rightSource - oppositeSource, leftSource - oppositeSource);
    return result;
}

PoseResult PNP::ApplyOffset(const PoseResult& pose, const Pose& offset) {
    if (offset == Pose::identity())
        return pose;
    PoseResult moved = pose;
    // The offset is given in the code's own frame, so its position is turned by the code's
    // rotation before it is added, and its rotation is multiplied on the right.
    moved.pose.position = pose.pose.position + pose.pose.rotation * offset.position;
    moved.pose.rotation = pose.pose.rotation * offset.rotation;
    // The corners collapse onto the moved position, so after a non-identity offset they no longer
    // describe the code's edges.
    moved.corners.fill(moved.pose.position);
    return moved;
}

// Solves p = a + beta * (b - a) + gamma * (c - a) by least squares; the three weights add up to 1.
// The points a, b and c must not lie on one line, or den becomes zero.
Vector3 PNP::Barycentric(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    const Vector2 e0 = b - a;
    const Vector2 e1 = c - a;
    const Vector2 e2 = p - a;
    const float d00 = Vector2::Dot(e0, e0);
    const float d01 = Vector2::Dot(e0, e1);
    const float d11 = Vector2::Dot(e1, e1);
    const float d20 = Vector2::Dot(e2, e0);
    const float d21 = Vector2::Dot(e2, e1);
    const float den = d00 * d11 - d01 * d01;
    const float beta = (d11 * d20 - d01 * d21) / den;
    const float gamma = (d00 * d21 - d01 * d20) / den;
    return {1.0f - beta - gamma, beta, gamma};
}

// Solves t² + 2bt + c = 0, which holds only for a unit d. For a sphere of radius 1 centred 5
// ahead, b = -5 and c = 24, so disc = 1 and the hits are at 4 and 6.
float PNP::IntersectRaySphere(Vector3 p, Vector3 d, Vector3 s, float r, bool near) {
    const Vector3 m = p - s;
    const float b = Vector3::Dot(m, d);
    const float c = Vector3::Dot(m, m) - r * r;
    if (b > 0.0f && c > 0.0f)
        return kInfinity;
    const float disc = b * b - c;
    if (disc < 0.0f)
        return kInfinity;
    const float root = std::sqrt(disc);
    const float t = near ? -b - root : -b + root;
    // P3P reads the 0 as an intersection at or behind the origin, as distinct from the infinity of
    // a miss.
    return std::max(t, 0.0f);
}

}  // namespace Plinthar
