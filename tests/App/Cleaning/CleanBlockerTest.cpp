/*
 * Checks that a blocker hides its node at creation and, once shown again, hides it when the
 * completion of its box reaches the threshold.
 */
#include "App/Cleaning/CleanBlocker.h"

#include "App/Cleaning/CleaningScene.h"

namespace {

using namespace AppTesting;

TEST_F(CleaningFixture, ABlockerHidesAtCreationAndAgainOnceItsBoxReachesTheThreshold) {
    LoadBoxes(R"(, {"name": "Blocker", "components": [{"type": "CleanBlocker", "m_dirtyCube": "/Middle#DirtyCube", "m_thresholdToAchieve": 90}]})");
    Node* blocker = Find("Blocker");
    EXPECT_FALSE(blocker->ActiveSelf()) << "hidden at creation";
    // The box must count its 100 texels before any are erased, or the percentage would be based on
    // a smaller total.
    RunSeconds(1.6);
    Erase("Middle", 89);
    blocker->SetActive(true);
    RunSeconds(2.2);
    EXPECT_TRUE(blocker->ActiveSelf()) << "89 is below 90";
    EXPECT_TRUE(log.Contains("Completion89")) << log.Text();
    Erase("Middle", 90);
    RunSeconds(2.05);
    EXPECT_FALSE(blocker->ActiveSelf()) << "90 reached";
}

}  // namespace
