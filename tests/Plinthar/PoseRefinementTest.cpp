#include "Plinthar/PoseRefinement.h"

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
namespace {

constexpr float kWidth = 0.1f;
constexpr float kHalf = kWidth / 2.0f;

/// A camera at the origin looking along +z, and a code 0.4 m away turned 30°. A code-plane
/// point (u, v) lies at the code's local (v, −u), as the scanner's module grid does.
class PoseRefinementTest : public testing::Test {
protected:
    PoseRefinementTest() {
        Screen::SetResolution(1280, 720);
        Random::InitState(5);
        camera = Node::Create("Camera")->AddComponent<Camera>();
        camera->nearClipPlane = 0.05f;
    }
    ~PoseRefinementTest() override { Screen::SetResolution(2400, 1080); }

    /// A 6 × 6 grid of samples over the code, their screen points moved by up to `noise` pixels.
    std::vector<QrScan::Sample> Samples(float noise) const {
        std::vector<QrScan::Sample> samples;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                const Vector2 plane(-kHalf + kWidth * (i + 0.5f) / 6.0f, -kHalf + kWidth * (j + 0.5f) / 6.0f);
                const Vector3 s = camera->WorldToScreenPoint(code.position + code.rotation * Vector3(plane.y, -plane.x, 0.0f));
                samples.emplace_back(QrScan::Point(s.x + Random::Range(-noise, noise), s.y + Random::Range(-noise, noise)),
                                     QrScan::Point(plane.x, plane.y));
            }
        return samples;
    }
    /// The rotation the estimator gives the code: forward along the code's up, up out of its face.
    Quaternion Expected() const {
        return Quaternion::LookRotation(code.rotation * Vector3::up(), code.rotation * Vector3::back());
    }

    Host host;
    Camera* camera = nullptr;
    Pose code{Vector3(0.02f, -0.01f, 0.4f), Quaternion::Euler(20.0f, 22.0f, 10.0f)};
};

TEST_F(PoseRefinementTest, AllSamplesTogetherPutTheCandidateOnTheCodesPose) {
    const std::vector<QrScan::Sample> exact = Samples(0.0f);
    std::vector<PoseResult> candidates = PNP::PNPoses(exact, kWidth, *camera, Pose::identity());
    ASSERT_FALSE(candidates.empty());

    // Moved off by 8 mm and 4°: the refinement brings it back.
    PoseResult candidate = candidates.front();
    candidate.pose.position += Vector3(0.008f, 0.0f, -0.004f);
    candidate.pose.rotation = Quaternion::Euler(4.0f, 0.0f, 0.0f) * candidate.pose.rotation;
    const float weight = candidate.weight;
    const float rms = RefinePose(candidate, exact, *camera, kWidth);
    EXPECT_LT(rms, 0.01f);
    EXPECT_LT(Vector3::Distance(candidate.pose.position, code.position), 1e-4f);
    EXPECT_LT(Quaternion::Angle(candidate.pose.rotation, Expected()), 0.01f);
    EXPECT_EQ(candidate.weight, weight);
    // The corners are the code's.
    const Vector3 corner = code.position + code.rotation * Vector3(-kHalf, kHalf, 0.0f);  // plane (−w/2, −w/2)
    EXPECT_LT(Vector3::Distance(candidate.corners[0], corner), 1e-4f);
}

TEST_F(PoseRefinementTest, NoisySamplesGiveAPoseCloserThanTheThreePointCandidates) {
    const std::vector<QrScan::Sample> noisy = Samples(1.0f);
    std::vector<PoseResult> candidates = PNP::PNPoses(noisy, kWidth, *camera, Pose::identity());
    ASSERT_FALSE(candidates.empty());
    float before = 0.0f, after = 0.0f;
    for (PoseResult& candidate : candidates) {
        before += Quaternion::Angle(candidate.pose.rotation, Expected());
        RefinePose(candidate, noisy, *camera, kWidth);
        after += Quaternion::Angle(candidate.pose.rotation, Expected());
    }
    EXPECT_LT(after, before / 3.0f);
    EXPECT_LT(after / static_cast<float>(candidates.size()), 0.5f);
}

TEST_F(PoseRefinementTest, WithoutSamplesTheCandidateStaysAsItIs) {
    PoseResult candidate = PNP::PNPoses(Samples(0.0f), kWidth, *camera, Pose::identity()).front();
    const PoseResult before = candidate;
    EXPECT_TRUE(std::isnan(RefinePose(candidate, {}, *camera, kWidth)));
    EXPECT_EQ(candidate.pose, before.pose);
}

}  // namespace
}  // namespace Plinthar
