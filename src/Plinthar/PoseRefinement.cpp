/*
 * Improves a candidate pose by damped least squares on the pixel distance between projected code
 * points and the scanned image points. The pose is moved into the camera's frame and held in
 * double precision, since the derivatives come from tiny trial steps. Each iteration builds a 6 ×
 * 6 system, three unknowns for position and three for rotation, and accepts only steps that lower
 * the error. The candidate is written back only after an improvement; the return value is the
 * error in pixels, or NaN when refinement cannot start.
 */
#include "Plinthar/PoseRefinement.h"

#include "Platform/Core/Node.h"
#include "Platform/Rendering/Camera.h"

#include <array>
#include <cmath>
#include <limits>

namespace Plinthar {

namespace {

struct V3 {
    double x = 0.0, y = 0.0, z = 0.0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 ToV3(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 ToVector3(V3 v) { return Vector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)); }

struct Q {
    double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
};
// The product a * b applies b first and then a.
Q operator*(Q a, Q b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// Uses two cross products instead of a matrix; the result is a pure rotation only if q has unit
// length.
V3 Rotate(Q q, V3 v) {
    const V3 u{q.x, q.y, q.z};
    const V3 t = Cross(u, v) * 2.0;
    return v + t * q.w + Cross(u, t);
}
// This equals the inverse only for a unit quaternion.
Q Conjugate(Q q) { return {-q.x, -q.y, -q.z, q.w}; }
Q Normalised(Q q) {
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}
/// The rotation by the vector ω (axis times angle in radians).
Q FromRotationVector(V3 omega) {
    const double angle = std::sqrt(Dot(omega, omega));
    // Near zero, sin(angle / 2) / angle tends to one half, so that limit is used directly to avoid
    // 0 / 0.
    if (angle < 1e-12)
        return Normalised({omega.x * 0.5, omega.y * 0.5, omega.z * 0.5, 1.0});
    const double s = std::sin(angle * 0.5) / angle;
    return {omega.x * s, omega.y * s, omega.z * s, std::cos(angle * 0.5)};
}

/// The signed unit axis nearest to v.
V3 NearestAxis(V3 v) {
    // Ties go to x, then to y: (0.1, -0.9, 0.2) gives (0, -1, 0), and a zero vector gives (-1, 0,
    // 0).
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    if (ax >= ay && ax >= az)
        return {v.x > 0 ? 1.0 : -1.0, 0.0, 0.0};
    if (ay >= az)
        return {0.0, v.y > 0 ? 1.0 : -1.0, 0.0};
    return {0.0, 0.0, v.z > 0 ? 1.0 : -1.0};
}

/// One sample as the camera sees it: its code-plane point and its screen point relative to
/// the principal point, in pixels.
struct Observation {
    double px, py;
    double sx, sy;
};

/// The code's pose in the camera's frame, and the code plane's axes in the code's own frame.
struct Model {
    V3 position;
    Q rotation;
    V3 axisX;
    V3 axisY;

    V3 PlanePoint(double px, double py) const { return position + Rotate(rotation, axisX * px + axisY * py); }
};

constexpr int kIterations = 8;

// Writes predicted minus observed pixels, two values per sample, when residuals is not null. With
// a focal length of 1000, a point at (0.1, 0, 2) projects to x = 50; observed at 48, its residual
// is 2.
double SquaredError(const Model& model, const std::vector<Observation>& observations, double focal,
                    double* residuals) {
    double sum = 0.0;
    for (std::size_t i = 0; i < observations.size(); ++i) {
        const Observation& o = observations[i];
        const V3 p = model.PlanePoint(o.px, o.py);
        // A point at or behind the camera has no usable projection. The infinite sum makes the
        // caller reject the pose; the residuals are then only partly filled.
        if (p.z <= 1e-6)
            return std::numeric_limits<double>::infinity();
        const double rx = focal * p.x / p.z - o.sx;
        const double ry = focal * p.y / p.z - o.sy;
        if (residuals) {
            residuals[2 * i] = rx;
            residuals[2 * i + 1] = ry;
        }
        sum += rx * rx + ry * ry;
    }
    return sum;
}

// The rotation step is multiplied on the left, so it turns about the camera's axes and leaves the
// position alone. Normalising keeps rounding from building up over the steps.
Model Moved(const Model& model, const std::array<double, 6>& step) {
    Model moved = model;
    moved.position = model.position + V3{step[0], step[1], step[2]};
    moved.rotation = Normalised(FromRotationVector({step[3], step[4], step[5]}) * model.rotation);
    return moved;
}

/// Solves the 6 × 6 system a·x = b by elimination with partial pivoting; false when singular.
bool Solve(std::array<std::array<double, 6>, 6> a, std::array<double, 6> b, std::array<double, 6>& x) {
    for (int c = 0; c < 6; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 6; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        // This is the largest entry left in the column, so a value near zero means that the system
        // does not determine this unknown.
        if (std::fabs(a[pivot][c]) < 1e-300)
            return false;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (int r = c + 1; r < 6; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < 6; ++k)
                a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    for (int c = 5; c >= 0; --c) {
        double sum = b[c];
        for (int k = c + 1; k < 6; ++k)
            sum -= a[c][k] * x[k];
        x[c] = sum / a[c][c];
    }
    return true;
}

}  // namespace

float RefinePose(PoseResult& candidate, const std::vector<QrScan::Sample>& samples, const Camera& camera,
                 float width) {
    if (samples.empty())
        return std::numeric_limits<float>::quiet_NaN();
    const Node& node = camera.GetNode();
    const Quaternion cameraRotation = node.GetRotation();
    const Q cameraQ{cameraRotation.x, cameraRotation.y, cameraRotation.z, cameraRotation.w};
    const V3 cameraPosition = ToV3(node.GetPosition());
    const double focal = camera.FocalLength();
    // Screen points are measured from the middle of the image, which matches the projection in
    // SquaredError.
    const double cx = camera.pixelWidth() * 0.5;
    const double cy = camera.pixelHeight() * 0.5;

    std::vector<Observation> observations;
    observations.reserve(samples.size());
    for (const QrScan::Sample& s : samples)
        observations.push_back({s.param.x, s.param.y, s.image.x - cx, s.image.y - cy});

    // The candidate in the camera's frame; its plane axes from its corners, snapped onto the
    // code frame's axes they run along.
    const Quaternion r = candidate.pose.rotation;
    const Q codeQ = Normalised({r.x, r.y, r.z, r.w});
    Model model;
    model.rotation = Conjugate(cameraQ) * codeQ;
    // The inverse of the camera's transform: subtract its position, then undo its rotation. The
    // end of the function reverses this.
    model.position = Rotate(Conjugate(cameraQ), ToV3(candidate.pose.position) - cameraPosition);
    model.axisX = NearestAxis(Rotate(Conjugate(codeQ), ToV3(candidate.corners[1] - candidate.corners[0])));
    model.axisY = NearestAxis(Rotate(Conjugate(codeQ), ToV3(candidate.corners[3] - candidate.corners[0])));
    // Both edges must snap to different axes. If all corners coincide, as after a non-identity
    // offset in PNP, both give (-1, 0, 0), the product is 1 and the candidate stays unchanged.
    if (Dot(model.axisX, model.axisY) != 0.0)
        return std::numeric_limits<float>::quiet_NaN();

    const std::size_t n = observations.size();
    std::vector<double> residuals(2 * n), moved(2 * n);
    const double initial = SquaredError(model, observations, focal, residuals.data());
    if (!std::isfinite(initial))
        return std::numeric_limits<float>::quiet_NaN();
    double error = initial;
    double damping = 1e-3;
    const double depth = std::max(model.position.z, 1e-3);
    // Position steps grow with the distance, 2e-6 at a depth of 2, while angle steps stay at 1e-6
    // radians. The lower bound on depth keeps the divisor from reaching zero.
    const std::array<double, 6> delta = {1e-6 * depth, 1e-6 * depth, 1e-6 * depth, 1e-6, 1e-6, 1e-6};
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        std::vector<std::array<double, 6>> jacobian(2 * n);
        for (int k = 0; k < 6; ++k) {
            std::array<double, 6> step{};
            step[k] = delta[k];
            SquaredError(Moved(model, step), observations, focal, moved.data());
            // Forward differences, valid only while residuals belongs to the current model.
            for (std::size_t i = 0; i < 2 * n; ++i)
                jacobian[i][k] = (moved[i] - residuals[i]) / delta[k];
        }
        std::array<std::array<double, 6>, 6> normal{};
        std::array<double, 6> gradient{};
        for (std::size_t i = 0; i < 2 * n; ++i)
            for (int a = 0; a < 6; ++a) {
                // The minus sign makes this the downhill direction, so the solved step can be
                // added to the model directly.
                gradient[a] -= jacobian[i][a] * residuals[i];
                for (int b = 0; b < 6; ++b)
                    normal[a][b] += jacobian[i][a] * jacobian[i][b];
            }
        bool improved = false;
        for (int attempt = 0; attempt < 6 && !improved; ++attempt) {
            std::array<std::array<double, 6>, 6> damped = normal;
            // Small damping gives nearly the plain least-squares step; large damping gives a
            // shorter, more cautious one.
            for (int a = 0; a < 6; ++a)
                damped[a][a] *= 1.0 + damping;
            std::array<double, 6> step{};
            if (!Solve(damped, gradient, step))
                break;
            const Model next = Moved(model, step);
            const double nextError = SquaredError(next, observations, focal, moved.data());
            if (nextError < error) {
                model = next;
                error = nextError;
                // The buffer moved holds the residuals of the accepted pose; swapping keeps
                // residuals in step with model for the next iteration.
                residuals.swap(moved);
                // From 0.001, a success lowers the damping to 0.0003 and a failure raises it to
                // 0.01 for the next attempt.
                damping = std::max(damping * 0.3, 1e-9);
                improved = true;
            } else {
                damping *= 10.0;
            }
        }
        if (!improved || initial - error < 1e-12)
            break;
    }
    // Without any gain the candidate keeps its exact input values. The root mean square is taken
    // per sample, not per coordinate: a sum of 16 over 4 samples gives 2 pixels.
    if (!(error < initial))
        return static_cast<float>(std::sqrt(initial / n));

    const Q worldQ = Normalised(cameraQ * model.rotation);
    const V3 worldPosition = cameraPosition + Rotate(cameraQ, model.position);
    candidate.pose = Pose(ToVector3(worldPosition), Quaternion(static_cast<float>(worldQ.x), static_cast<float>(worldQ.y),
                                                               static_cast<float>(worldQ.z), static_cast<float>(worldQ.w)));
    // Rebuilds the corners from the refined pose in the same order as CalcPose, so that pose and
    // corners agree; the candidate's weight is left alone.
    const double half = width / 2.0;
    const double cornersXY[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    for (int i = 0; i < 4; ++i) {
        const V3 plane = model.axisX * cornersXY[i][0] + model.axisY * cornersXY[i][1];
        candidate.corners[static_cast<std::size_t>(i)] = ToVector3(worldPosition + Rotate(worldQ, plane));
    }
    return static_cast<float>(std::sqrt(error / n));
}

}  // namespace Plinthar
