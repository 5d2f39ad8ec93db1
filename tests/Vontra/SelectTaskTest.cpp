/*
 * Runs SelectTask against the workbench scene, with the test's hand selecting and activating the
 * valve through the interaction manager. Two things must come together for a task to react: a host
 * frame, which adds its listener to the valve, and OnInit, which starts it.
 */
#include "Vontra/SelectTask.h"

#include "XRTaskScene.h"

namespace {

using namespace VontraTesting;

TEST_F(XRTaskFixture, SelectTaskCompletesOnItsModesEventAndEnablesTheObjectOnlyWhileRunning) {
    Load(Workbench(R"({"name": "Turn", "components": [{"type": "SelectTask", "objectToSelect": "/Valve#XRSimpleInteractable"}]},
                      {"name": "Pick", "components": [{"type": "SelectTask", "objectToSelect": "/Valve#XRSimpleInteractable",
                          "mode": "Selected", "autoEnable": false}]})"));
    host.Frame();  // the listeners are added on the first frame
    auto& turn = Task<SelectTask>("Turn");
    auto& pick = Task<SelectTask>("Pick");
    auto* valve = At<XRSimpleInteractable>("Valve");
    // Switched off first, so that finding it enabled after the starts proves a task did it. That
    // can only be Turn, as Pick sets autoEnable to false.
    valve->SetEnabled(false);
    turn.OnInit();
    pick.OnInit();
    EXPECT_TRUE(valve->enabled()) << "autoEnable";
    ASSERT_TRUE(Manager().SelectEnter(Hand(), *valve));
    EXPECT_TRUE(pick.IsComplete()) << "selected";
    EXPECT_FALSE(turn.IsComplete()) << "waits for activation";
    ASSERT_TRUE(Manager().Activate(Hand(), *valve));
    EXPECT_TRUE(turn.IsComplete());
    EXPECT_FALSE(valve->enabled()) << "disabled at completion";
}

TEST_F(XRTaskFixture, SelectTaskListensFromItsFirstFrameOnceWhateverItsStarts) {
    Load(Workbench(R"({"name": "Pick", "components": [{"type": "SelectTask", "objectToSelect": "/Valve#XRSimpleInteractable",
                          "mode": "Selected"}]})"));
    auto& pick = Task<SelectTask>("Pick");
    auto* valve = At<XRSimpleInteractable>("Valve");
    pick.OnInit();
    ASSERT_TRUE(Manager().SelectEnter(Hand(), *valve));
    EXPECT_FALSE(pick.IsComplete()) << "started before its first frame: not listening yet";
    // Letting go makes the next SelectEnter a fresh selection. Pick isn't started again in
    // between, so its completion below comes from the run begun before the first frame.
    Manager().SelectExit(Hand(), *valve);
    host.Frame();
    EXPECT_EQ(valve->selectEntered.ListenerCount(), 1) << "added on the first frame";
    ASSERT_TRUE(Manager().SelectEnter(Hand(), *valve));
    EXPECT_TRUE(pick.IsComplete());
    Manager().SelectExit(Hand(), *valve);
    pick.OnInit();
    EXPECT_EQ(valve->selectEntered.ListenerCount(), 1) << "a restart adds no listener";
}

}  // namespace
