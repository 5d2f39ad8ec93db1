/*
 * Checks how elements that react to QR codes get their tracker from the AR event hub, wherever
 * they stand in the scene. An element loaded before the hub catches up on its first frame, and one
 * without a hub warns and stays deaf.
 */
#include "App/Cleaning/QRCodeListener.h"

#include "App/Cleaning/FindElementToClean.h"
#include "App/Cleaning/QRCleaningScene.h"
#include "App/Cleaning/ScanAllElementToCleanBehaviour.h"

namespace {

using namespace AppTesting;

TEST_F(QRCleaningFixture, AnElementPlacedBeforeTheHubListensFromItsFirstFrame) {
    LoadRoom(R"({"name": "Scan", "components": [{"type": "ScanAllElementToCleanBehaviour", "Hexagone": "Hexagon", "Content": "/Tally"},
                 {"type": "FindElementToClean"}]},)");
    auto* scan = At<ScanAllElementToCleanBehaviour>("Scan");
    auto* find = At<FindElementToClean>("Scan");
    EXPECT_FALSE(scan->ListenedTracker()) << "the hub did not exist yet";
    host.Frame();
    EXPECT_EQ(scan->ListenedTracker(), tracker);
    EXPECT_EQ(find->ListenedTracker(), tracker);
    ASSERT_TRUE(Scan("Sink"));
    EXPECT_EQ(scan->NbElement, 1);
    EXPECT_EQ(Find("Tally")->GetChildCount(), 1) << "the element that ignores codes adds nothing";
    EXPECT_EQ(log.Count("no QR code is heard"), 0) << log.Text();

    // Disabling removes the listeners at once, without a frame in between.
    find->SetEnabled(false);
    EXPECT_FALSE(find->ListenedTracker());
    EXPECT_EQ(tracker->onCodeLost.ListenerCount(), 2) << "the tally and the fixture";
}

TEST_F(QRCleaningFixture, WithoutAHubAnElementWarnsOnceAndHearsNothing) {
    LoadRoom("", R"(, {"name": "Scan", "components": [{"type": "ScanAllElementToCleanBehaviour", "Hexagone": "Hexagon",
                     "Content": "/Tally"}]})", false);
    auto* scan = At<ScanAllElementToCleanBehaviour>("Scan");
    // The tracker works without the hub and the fixture listens to it directly, so the scan
    // succeeds; the silence is the element's own.
    ASSERT_TRUE(Scan("Sink"));
    EXPECT_EQ(scan->NbElement, 0);
    EXPECT_EQ(log.Count("no AR event hub in the scene, so no QR code is heard"), 1) << log.Text();
}

}  // namespace
