/*
 * Checks the tally of scanned codes: each new text is recorded in CodeFound and adds a marker,
 * copied from the `Hexagone` template, under `Content`. The tracker reports a code twice, at
 * detection and at registration, and the tally hears both, so it relies on the recorded texts to
 * count a code once.
 */
#include "App/Cleaning/ScanAllElementToCleanBehaviour.h"

#include "App/Cleaning/QRCleaningScene.h"

#include <vector>

namespace {

using namespace AppTesting;

class ScanAllElementToCleanBehaviourTest : public QRCleaningFixture {
protected:
    void SetUp() override {
        LoadRoom("", R"(, {"name": "Scan", "components": [{"type": "ScanAllElementToCleanBehaviour", "Hexagone": "Hexagon",
                           "Content": "/Tally"}]})");
        scan = At<ScanAllElementToCleanBehaviour>("Scan");
    }
    // The code has to be lost first, so that the same text is detected anew instead of simply
    // staying in view.
    bool ScanAfresh(const std::string& text) { return TakeAway() && Scan(text); }

    ScanAllElementToCleanBehaviour* scan = nullptr;
};

TEST_F(ScanAllElementToCleanBehaviourTest, EachDistinctCodeAddsOneTallyMarker) {
    // Tallied at its detection; the registration that follows counts nothing more.
    Find("Code")->SetActive(true);
    // Stops at the detection, before the slower registration, to show which of the two events does
    // the counting.
    ASSERT_TRUE(host.RunUntil([&] { return detections > 0; }, 300));
    EXPECT_EQ(registrations, 0);
    EXPECT_EQ(scan->NbElement, 1);
    ASSERT_TRUE(host.RunUntil([&] { return registrations > 0; }, 600));
    ASSERT_TRUE(ScanAfresh("Sink"));
    ASSERT_TRUE(ScanAfresh("Sink"));
    EXPECT_EQ(scan->NbElement, 1) << "the same code three times";

    ASSERT_TRUE(Scan("Tap"));
    ASSERT_TRUE(ScanAfresh("sink"));
    EXPECT_EQ(scan->NbElement, 3) << "letter case counts";
    EXPECT_EQ(scan->CodeFound, (std::vector<std::string>{"Sink", "Tap", "sink"}));

    Node* tally = Find("Tally");
    ASSERT_EQ(tally->GetChildCount(), 3);
    // The template is stored inactive, at (1, 2, 3) and with scale 2, so each value here proves
    // that the copy was reset.
    for (int i = 0; i < 3; ++i) {
        Node* marker = tally->GetChild(i);
        EXPECT_TRUE(marker->ActiveSelf()) << "the template is stored hidden";
        EXPECT_EQ(marker->localPosition, Vector3::zero());
        EXPECT_EQ(marker->localRotation, Quaternion::identity());
        EXPECT_EQ(marker->localScale, Vector3::one());
    }
}

TEST_F(ScanAllElementToCleanBehaviourTest, ADisabledTallyCountsNothingAndListensOnceWhenEnabledAgain) {
    host.Frame();
    // The fixture listens to the tracker too, so the counts are compared with this starting value
    // and not with fixed numbers.
    const int listeners = tracker->onCodeDetected.ListenerCount();
    scan->SetEnabled(false);
    EXPECT_EQ(tracker->onCodeDetected.ListenerCount(), listeners - 1);
    ASSERT_TRUE(Scan("Sink"));
    EXPECT_EQ(scan->NbElement, 0);
    EXPECT_TRUE(scan->CodeFound.empty());

    // Switching on, off and on again would leave a second listener behind if disabling did not
    // remove the first.
    scan->SetEnabled(true);
    scan->SetEnabled(false);
    scan->SetEnabled(true);
    EXPECT_EQ(tracker->onCodeDetected.ListenerCount(), listeners);
    EXPECT_EQ(tracker->onCodeRegistered.ListenerCount(), tracker->onCodeDetected.ListenerCount());
    ASSERT_TRUE(Scan("Tap"));
    EXPECT_EQ(scan->NbElement, 1);
    // "Sink" was shown while the tally was disabled and is not made up for later.
    EXPECT_EQ(scan->CodeFound, (std::vector<std::string>{"Tap"}));
}

TEST_F(ScanAllElementToCleanBehaviourTest, WithoutATemplateTheCodeIsRecordedButNoMarkerCounted) {
    scan->Hexagone = {};
    scan->Content = {};
    ASSERT_TRUE(Scan("Sink"));
    EXPECT_EQ(scan->CodeFound, (std::vector<std::string>{"Sink"}));
    EXPECT_EQ(scan->NbElement, 0);
    // The code is already recorded when its registration follows the detection, so the missing
    // template is reported once.
    EXPECT_EQ(log.Count("no tally marker template (Hexagone)"), 1) << log.Text();
}

}  // namespace
