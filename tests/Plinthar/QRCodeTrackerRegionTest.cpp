// Captures at full resolution around the code once it has been seen.
#include "TrackerFixture.h"

#include "Platform/Rendering/Camera.h"

#include <gtest/gtest.h>

namespace PlintharTesting {
namespace {

class RegionFixture : public TrackerFixture {
protected:
    RegionFixture() { Screen::SetResolution(2400, 1080); }

    std::optional<AABB> Region() { return QRCodeTrackerTestAccess::RegionOfInterest(tracker()); }
    /// The code's centre on the screen.
    Vector2 CodeOnScreen() {
        Camera& camera = *host.ActiveScene()->Find("World/ARCamera")->GetComponent<Camera>();
        const Vector3 p = camera.WorldToScreenPoint(code().GetPosition());
        return {p.x, p.y};
    }
    static bool Holds(const AABB& box, Vector2 p) { return p.x >= box.x && p.x < box.x2 && p.y >= box.y && p.y < box.y2; }
};

TEST_F(RegionFixture, TheRegionFollowsAMovingCodeAndGivesWayToTheWholeViewWhenLost) {
    Load();
    ASSERT_TRUE(RunUntilState(TrackingState::Registered));
    host.RunFrames(12);
    std::optional<AABB> region = Region();
    ASSERT_TRUE(region);
    EXPECT_TRUE(Holds(*region, CodeOnScreen())) << region->ToString();
    // A small part of the screen, captured at (about) full resolution.
    EXPECT_LT(region->w() * region->h(), 2400 * 1080 / 8);

    // Moved 5 cm sideways in steps of 5 mm: the region moves with it.
    const AABB before = *region;
    for (int step = 0; step < 10; ++step) {
        code().Translate(Vector3(0.005f, 0.0f, 0.0f));
        host.RunFrames(8);
    }
    region = Region();
    ASSERT_TRUE(region);
    EXPECT_TRUE(Holds(*region, CodeOnScreen())) << region->ToString();
    EXPECT_GT(region->x, before.x + 100);
    EXPECT_EQ(tracker().trackingState(), TrackingState::Registered);

    code().SetActive(false);
    host.RunFrames(10);
    EXPECT_FALSE(Region());
}

TEST_F(RegionFixture, ACodeTooSmallForTheReducedViewIsFoundInTheMiddleAtFullResolution) {
    Load();
    // 1 m away: under one picture pixel per module in the reduced whole view.
    code().SetPosition(Vector3(0.01f, -0.01f, 1.0f));
    ASSERT_TRUE(RunUntilState(TrackingState::Registered, 240));
    EXPECT_LT(Vector3::Distance(tracker().registeredPose().position, code().GetPosition()), 0.02f);
}

}  // namespace
}  // namespace PlintharTesting
