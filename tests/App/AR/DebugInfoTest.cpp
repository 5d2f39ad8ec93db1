/*
 * Checks that the debug label shows "Searching..." first, then the code's name, state and
 * precision once it is registered.
 */
#include "App/AR/DebugInfo.h"

#include "App/ScanScene.h"
#include "Platform/UI/Text.h"

namespace {

using namespace AppTesting;

TEST_F(ScanFixture, DebugInfoShowsSearchingThenTheRegisteredCodeStateAndPrecision) {
    auto* label = At<Text>("State");
    host.Frame();
    EXPECT_EQ(label->text, "Searching...");
    ASSERT_TRUE(ShowCodeUntilRegistered());
    // Disabled before the precision is set by hand, so the label has a fixed value to show.
    tracker->SetEnabled(false);
    tracker->lastPrecision = 0.125f;
    host.Frame();
    EXPECT_EQ(label->text, "Pump-7 : Registered : 0.125");
}

}  // namespace
