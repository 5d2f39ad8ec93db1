/*
 * Checks that the element hangs a copy of its `Cube` template on the node of each code the tracker
 * registers. Codes come from the printed code in the room or, for the cases without a node or
 * template, from invoking the event directly.
 */
#include "App/Cleaning/CleaningElementBehaviour.h"

#include "App/Cleaning/QRCleaningScene.h"

namespace {

using namespace AppTesting;

class CleaningElementBehaviourTest : public QRCleaningFixture {
protected:
    void SetUp() override {
        LoadRoom("", R"(, {"name": "Anchor", "components": [{"type": "CleaningElementBehaviour", "Cube": "Marker"}]})");
    }
    /// The markers on the node of the code registered now.
    int MarkersOnCode() {
        // Without a registered code there is no node, and the count is 0. Direct children alone
        // are looked at.
        Node* node = tracker->registeredNode.get();
        int count = 0;
        for (int i = 0; node && i < node->GetChildCount(); ++i)
            count += node->GetChild(i)->GetName() == "Marker" ? 1 : 0;
        return count;
    }
};

TEST_F(CleaningElementBehaviourTest, EveryRegistrationAnchorsANewMarkerOnTheCodesNode) {
    ASSERT_TRUE(Scan("Sink"));
    ASSERT_EQ(MarkersOnCode(), 1);
    Node* marker = tracker->registeredNode->Find("Marker");
    EXPECT_EQ(marker->localPosition, Vector3::zero());
    EXPECT_EQ(marker->localRotation, Quaternion::identity());
    EXPECT_EQ(marker->localScale, Vector3(0.05f, 0.05f, 0.05f)) << "the template's scale";
    EXPECT_EQ(log.Count("OnCodeRegistered"), 1);

    // The same code registered again, after it was lost, gets a marker of its own again.
    ASSERT_TRUE(TakeAway());
    ASSERT_TRUE(Scan("Sink"));
    EXPECT_EQ(MarkersOnCode(), 1);
    // Another code replacing it in view.
    ASSERT_TRUE(Scan("Tap"));
    // One marker and not two: the count covers the node registered now, and the marker of "Sink"
    // is not on it. Sink, Sink and Tap make the three log lines below.
    EXPECT_EQ(MarkersOnCode(), 1);
    EXPECT_EQ(log.Count("OnCodeRegistered"), 3) << log.Text();
}

TEST_F(CleaningElementBehaviourTest, ARegistrationWithoutANodeOrTemplateAnchorsNothing) {
    host.Frame();
    tracker->onCodeRegistered.Invoke("Sink", nullptr);
    EXPECT_EQ(log.Count("no node to anchor a marker on"), 1) << log.Text();
    At<CleaningElementBehaviour>("Anchor")->Cube = {};
    // Any node can play the code's node here; "Tally" starts without children, so an added marker
    // would show.
    Node* node = Find("Tally");
    tracker->onCodeRegistered.Invoke("Sink", node);
    EXPECT_EQ(node->GetChildCount(), 0);
    EXPECT_EQ(log.Count("no marker template (Cube)"), 1) << log.Text();
    EXPECT_EQ(log.Count("OnCodeRegistered"), 2) << "each registration is still written";
}

}  // namespace
