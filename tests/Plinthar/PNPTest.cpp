#include "Plinthar/PNP.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Services/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Plinthar {

/// The private steps of the estimator, for these tests.
struct PNPTestAccess {
    static std::vector<PoseResult> RemoveOutliers(const std::vector<PoseResult>& poses) {
        return PNP::RemoveOutliers(poses);
    }
    static bool ContainsMalformedCorner(Vector2 ul, Vector2 ur, Vector2 lr, Vector2 ll) {
        return PNP::ContainsMalformedCorner(ul, ur, lr, ll);
    }
    static PoseResult ApplyOffset(const PoseResult& pose, const Pose& offset) { return PNP::ApplyOffset(pose, offset); }
    static float IntersectRaySphere(Vector3 p, Vector3 d, Vector3 s, float r, bool near) {
        return PNP::IntersectRaySphere(p, d, s, r, near);
    }
};

namespace {

constexpr float kWidth = 0.1f;
constexpr float kHalf = kWidth / 2.0f;

/// A camera at the origin looking along +z. A code-plane point (u, v) of a code at pose `code`
/// lies at local (v, −u): u runs down the code's left edge and v along its top edge, as the
/// scanner's module grid does.
class PNPTest : public testing::Test {
protected:
    PNPTest() {
        Screen::SetResolution(640, 360);
        Random::InitState(3);
        camera = Node::Create("Camera")->AddComponent<Camera>();
        camera->nearClipPlane = 0.05f;
    }
    ~PNPTest() override { Screen::SetResolution(2400, 1080); }

    QrScan::Sample SampleAt(const Pose& code, Vector2 plane) const {
        const Vector3 screen = camera->WorldToScreenPoint(code.position + code.rotation * Vector3(plane.y, -plane.x, 0.0f));
        return QrScan::Sample(QrScan::Point(screen.x, screen.y), QrScan::Point(plane.x, plane.y));
    }
    std::vector<QrScan::Sample> Corners(const Pose& code) const {
        return {SampleAt(code, {-kHalf, -kHalf}), SampleAt(code, {kHalf, -kHalf}), SampleAt(code, {kHalf, kHalf}),
                SampleAt(code, {-kHalf, kHalf})};
    }
    /// The rotation the estimator gives a code: forward along the code's up, up out of its face.
    static Quaternion ExpectedRotation(const Pose& code) {
        return Quaternion::LookRotation(code.rotation * Vector3::up(), code.rotation * Vector3::back());
    }

    Host host;
    Camera* camera = nullptr;
};

/// A candidate whose forward is turned by `degrees` about world up.
PoseResult Facing(float degrees, float weight = 1.0f) {
    PoseResult result;
    result.pose = Pose(Vector3(), Quaternion::Euler(0.0f, degrees, 0.0f));
    result.weight = weight;
    return result;
}

std::vector<float> Headings(const std::vector<PoseResult>& poses) {
    std::vector<float> headings;
    for (const PoseResult& pose : poses)
        headings.push_back(std::round(PoseResult::Difference(pose, Facing(0.0f))));
    return headings;
}

TEST_F(PNPTest, FourExactCornersGiveTheCodePoseFromOnePass) {
    // Tilted about the camera's horizontal axis alone, about its vertical axis alone, and both.
    const Pose codes[] = {
        {Vector3(0.02f, -0.01f, 0.6f), Quaternion::Euler(30.0f, 0.0f, 0.0f)},
        {Vector3(0.02f, -0.01f, 0.3f), Quaternion::Euler(-45.0f, 0.0f, 0.0f)},
        {Vector3(0.02f, -0.01f, 0.6f), Quaternion::Euler(0.0f, 30.0f, 0.0f)},
        {Vector3(0.02f, -0.01f, 0.4f), Quaternion::Euler(10.0f, 15.0f, 0.0f)},
        {Vector3(-0.1f, 0.05f, 0.8f), Quaternion::Euler(-20.0f, 40.0f, 30.0f)},
    };
    for (const Pose& code : codes) {
        SCOPED_TRACE(testing::Message() << "code turned " << code.rotation.eulerAngles().x << ", " << code.rotation.eulerAngles().y);
        const std::vector<PoseResult> poses = PNP::PNPoses(Corners(code), kWidth, *camera, Pose::identity());
        // One pass (the pool then holds three samples); each of its quadruple's four labellings
        // is a candidate unless two of its rays coincide.
        ASSERT_GE(poses.size(), 1u);
        ASSERT_LE(poses.size(), 4u);
        for (const PoseResult& pose : poses) {
            EXPECT_LT(Vector3::Distance(pose.pose.position, code.position), 0.0005f);
            EXPECT_LT(Quaternion::Angle(pose.pose.rotation, ExpectedRotation(code)), 0.5f);
            EXPECT_NEAR(pose.weight, 2.0f * kWidth * kWidth, 1e-6f);
            const Vector3 topLeft = code.position + code.rotation * Vector3(-kHalf, kHalf, 0.0f);
            EXPECT_LT(Vector3::Distance(pose.corners[0], topLeft), 0.0005f);
        }
    }
}

TEST_F(PNPTest, FewerThanFourSamplesOrNoneNearACornerGiveNothing) {
    const Pose code(Vector3(0.0f, 0.0f, 0.4f), Quaternion::identity());
    std::vector<QrScan::Sample> three = Corners(code);
    three.pop_back();
    EXPECT_TRUE(PNP::PNPoses(three, kWidth, *camera, Pose::identity()).empty());

    std::vector<QrScan::Sample> centred = Corners(code);
    centred[2] = SampleAt(code, {0.0f, 0.0f});  // farther than w/2 from the (w/2, w/2) corner
    centred.push_back(SampleAt(code, {0.01f, 0.0f}));
    EXPECT_TRUE(PNP::PNPoses(centred, kWidth, *camera, Pose::identity()).empty());
}

TEST_F(PNPTest, OnlyQuadruplesWithEveryCornerNearARightAngleAreSolved) {
    struct Case {
        const char* name;
        Vector2 ul, ur, lr, ll;
        bool wellFormed;
    };
    const Case cases[] = {
        {"square", {-1, -1}, {1, -1}, {1, 1}, {-1, 1}, true},
        {"corners between 60 and 120 degrees", {-1, -1}, {1, -1}, {1.3f, 1}, {-0.7f, 1}, true},
        {"a 55 degree corner", {-1, -1}, {1, -1}, {1 + 2 / std::tan(55.0f * 0.0174533f), 1},
         {-1 + 2 / std::tan(55.0f * 0.0174533f), 1}, false},
        {"two coincident corners", {-1, -1}, {-1, -1}, {1, 1}, {-1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PNPTestAccess::ContainsMalformedCorner(c.ul, c.ur, c.lr, c.ll), c.wellFormed);
    }
}

TEST(PNPOutliersTest, TheTighterOfTwoSeparatedOrientationClustersIsKept) {
    using Poses = std::vector<PoseResult>;
    // Mean pairwise angle ≥ twice the clusters' own: the tighter cluster survives.
    EXPECT_EQ(Headings(PNPTestAccess::RemoveOutliers(Poses{Facing(0), Facing(1), Facing(2), Facing(60), Facing(64)})),
              (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(Headings(PNPTestAccess::RemoveOutliers(Poses{Facing(0), Facing(4), Facing(60), Facing(61), Facing(62)})),
              (std::vector<float>{60, 61, 62}));
    // Equal diameters keep group B, the one of the second seed.
    EXPECT_EQ(Headings(PNPTestAccess::RemoveOutliers(Poses{Facing(0), Facing(2), Facing(60), Facing(62)})),
              (std::vector<float>{60, 62}));
    // One spread-out cloud is kept whole.
    EXPECT_EQ(PNPTestAccess::RemoveOutliers(Poses{Facing(0), Facing(10), Facing(20), Facing(30)}).size(), 4u);
    // All the same: the largest difference is 0, group A stays empty and everything is returned.
    EXPECT_EQ(PNPTestAccess::RemoveOutliers(Poses{Facing(5), Facing(5), Facing(5)}).size(), 3u);
    EXPECT_EQ(PNPTestAccess::RemoveOutliers(Poses{Facing(5)}).size(), 1u);
}

TEST(PNPOffsetTest, TheIdentityOffsetKeepsTheCornersAnyOtherCollapsesThemOntoThePosition) {
    PoseResult candidate = Facing(90.0f, 0.02f);
    candidate.pose.position = Vector3(1, 2, 3);
    candidate.corners = {Vector3(1, 1, 1), Vector3(2, 2, 2), Vector3(3, 3, 3), Vector3(4, 4, 4)};

    const PoseResult same = PNPTestAccess::ApplyOffset(candidate, Pose::identity());
    EXPECT_EQ(same.corners, candidate.corners);
    EXPECT_EQ(same.pose, candidate.pose);

    const Pose offset(Vector3(0, 0, 0.5f), Quaternion::Euler(0, 0, 30));
    const PoseResult moved = PNPTestAccess::ApplyOffset(candidate, offset);
    // Forward of a pose turned 90° about up is +x: the offset's 0.5 m go along it.
    EXPECT_EQ(moved.pose.position, Vector3(1.5f, 2, 3));
    EXPECT_EQ(moved.pose.rotation, candidate.pose.rotation * offset.rotation);
    for (const Vector3& corner : moved.corners)
        EXPECT_EQ(corner, moved.pose.position);
    EXPECT_EQ(moved.weight, 0.02f);
}

TEST_F(PNPTest, RaysThatMissTheirSpheresLeaveTheDistancesAtZero) {
    const Vector3 origin(0, 0, 0);
    const Vector3 ahead(0, 0, 1);
    EXPECT_TRUE(std::isinf(PNPTestAccess::IntersectRaySphere(origin, ahead, Vector3(1, 0, 5), 0.5f, true)));
    EXPECT_TRUE(std::isinf(PNPTestAccess::IntersectRaySphere(origin, ahead, Vector3(0, 0, -5), 1.0f, true)));
    EXPECT_FLOAT_EQ(PNPTestAccess::IntersectRaySphere(origin, ahead, Vector3(0, 0, 5), 1.0f, true), 4.0f);
    EXPECT_FLOAT_EQ(PNPTestAccess::IntersectRaySphere(origin, ahead, Vector3(0, 0, 5), 1.0f, false), 6.0f);
    EXPECT_FLOAT_EQ(PNPTestAccess::IntersectRaySphere(origin, ahead, Vector3(0, 0, 0.5f), 1.0f, true), 0.0f);

    // Code-plane points a millimetre apart seen 200 pixels apart: no distance of the centre
    // lets a sphere that small reach the other rays.
    const Vector3 distances = PNP::P3P({220, 180}, {420, 180}, {320, 60}, {0, 0}, {0.001f, 0}, {0, 0.001f},
                                       ZOrder::XXC, *camera);
    EXPECT_EQ(distances, Vector3(0, 0, 0));
}

TEST_F(PNPTest, CoincidentRaysGiveNoCandidate) {
    const Vector3 distances =
        PNP::P3P({320, 180}, {320, 180}, {400, 100}, {0, 0}, {0.1f, 0}, {0, 0.1f}, ZOrder::XXC, *camera);
    EXPECT_TRUE(std::isnan(distances.x));

    // Every labelling of a quadruple whose four image points coincide is skipped.
    std::vector<QrScan::Sample> samples = Corners(Pose(Vector3(0, 0, 0.4f), Quaternion::identity()));
    for (QrScan::Sample& sample : samples)
        sample.image = QrScan::Point(320, 180);
    EXPECT_TRUE(PNP::PNPoses(samples, kWidth, *camera, Pose::identity()).empty());
}

}  // namespace
}  // namespace Plinthar
