/*
 * Checks two tasks that listen to the same interactable, one waiting for its activation and one
 * for its selection, so that each event has to complete its own task.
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
    // The valve is disabled first so that the autoEnable of Turn has something to change; Pick has
    // it switched off and can't be the cause.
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

}  // namespace
