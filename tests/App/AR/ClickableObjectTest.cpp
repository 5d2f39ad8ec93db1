/*
 * Checks when a touch counts as a click on a ClickableObject. The fixture loads two clickables, a
 * valve and a gauge, plus a shield without the component, and counts the click events of both
 * clickables. The tests feed touches frame by frame and compare the counters, covering a held or
 * sliding finger, a blocked object, a second finger and a disabled component.
 */
#include "App/AR/ClickableObject.h"

#include "App/TouchScene.h"

namespace {

using namespace AppTesting;

class ClickableObjectTest : public TouchFixture {
protected:
    ClickableObjectTest() {
        Load(R"({"name": "Valve", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}, {"type": "ClickableObject"}]},
                {"name": "Shield", "position": [1, 0, 3], "components": [{"type": "BoxCollider"}]},
                {"name": "Gauge", "position": [2, 0, 6], "components": [{"type": "BoxCollider"}, {"type": "ClickableObject"}]})");
        valve = At<ClickableObject>("Valve");
        gauge = At<ClickableObject>("Gauge");
        valve->OnClickEvent.AddListener(this, "valve", [this] { ++valveClicks; });
        gauge->OnClickEvent.AddListener(this, "gauge", [this] { ++gaugeClicks; });
        // Runs one frame before a test feeds its first touch.
        host.Frame();
    }

    ClickableObject* valve = nullptr;
    ClickableObject* gauge = nullptr;
    int valveClicks = 0;
    int gaugeClicks = 0;
};

TEST_F(ClickableObjectTest, ATouchThatBeginsOnItFiresOnceHoldingAndSlidingFireNothingMore) {
    const Vector2 point = ScreenPointOf(valve->GetNode());
    TouchFrame(point, TouchPhase::Began);
    EXPECT_EQ(valveClicks, 1);
    EXPECT_TRUE(log.Contains("Clicked Valve"));
    TouchFrame(point, TouchPhase::Stationary);
    // The finger slides by two pixels and lifts near the valve; neither may add a second click.
    TouchFrame(point + Vector2(2, 0), TouchPhase::Moved);
    TouchFrame(point + Vector2(2, 0), TouchPhase::Ended);
    EXPECT_EQ(valveClicks, 1);
    EXPECT_EQ(gaugeClicks, 0);
}

TEST_F(ClickableObjectTest, AnObjectInFrontBlocksItAndOnlyTheFirstFingerCounts) {
    // The shield at (1, 0, 3) is exactly half of the gauge's (2, 0, 6), so it lies on the line
    // from the origin to the gauge.
    TouchFrame(ScreenPointOf(gauge->GetNode()), TouchPhase::Began);
    EXPECT_EQ(gaugeClicks, 0) << "the shield stands in front of the gauge";

    // Finger 0 goes down near the screen's corner in the same frame, so the touch on the valve is
    // the second one.
    host.Inputs().FeedTouch(0, {5, 5}, TouchPhase::Began);
    host.Inputs().FeedTouch(1, ScreenPointOf(valve->GetNode()), TouchPhase::Began);
    host.Frame();
    EXPECT_EQ(valveClicks, 0) << "the second finger is not looked at";
}

TEST_F(ClickableObjectTest, ADisabledClickableDoesNotReactButOnClickStillFires) {
    valve->SetEnabled(false);
    Tap(valve->GetNode());
    EXPECT_EQ(valveClicks, 0);
    // A direct call bypasses the touch handling, which is the part that disabling turns off.
    valve->OnClick();
    EXPECT_EQ(valveClicks, 1);
    EXPECT_TRUE(log.Contains("Clicked"));
}

}  // namespace
