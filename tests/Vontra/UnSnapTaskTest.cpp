/*
 * Tests the task that waits for a socket to be emptied, on one socket holding the filter and one
 * holding nothing. Taking the object out by hand and skipping the task must both end with the task
 * complete.
 */
#include "Vontra/UnSnapTask.h"

#include "XRTaskScene.h"

namespace {

using namespace VontraTesting;

class UnSnapTaskTest : public XRTaskFixture {
protected:
    UnSnapTaskTest() {
        Load(Workbench(R"({"name": "Out", "components": [{"type": "UnSnapTask", "snapzone": "/FilterSocket#XRSocketInteractor",
                               "onSkipPosition": "/Target"}]},
                          {"name": "Empty", "components": [{"type": "UnSnapTask", "snapzone": "/PumpSocket#XRSocketInteractor"}]})"));
        // The filter must sit in its socket before a test starts Out, or that task would find an
        // empty socket and complete at once, as Empty does.
        host.Frame();
    }
};

TEST_F(UnSnapTaskTest, CompletesWhenTheObjectIsTakenOutAndAtOnceForAnEmptySocket) {
    auto& empty = Task<UnSnapTask>("Empty");
    empty.OnInit();
    EXPECT_TRUE(empty.IsComplete());

    auto& out = Task<UnSnapTask>("Out");
    out.OnInit();
    EXPECT_FALSE(out.IsComplete());
    // The hand selects the filter while the socket still holds it, which makes the socket let go
    // and raises the event the task awaits.
    ASSERT_TRUE(Grab(*At<XRGrabInteractable>("Filter")));
    EXPECT_TRUE(out.IsComplete());
    EXPECT_EQ(At<XRSocketInteractor>("FilterSocket")->selectExited.ListenerCount(), 0) << "its listener is removed";
}

TEST_F(UnSnapTaskTest, SkippingTakesTheObjectOutToTheSkipPosition) {
    auto& out = Task<UnSnapTask>("Out");
    out.OnInit();
    out.OnSkip();
    EXPECT_TRUE(out.IsComplete());
    EXPECT_FALSE(At<XRSocketInteractor>("FilterSocket")->hasSelection());
    // This is the position of Target, named as onSkipPosition in the scene.
    EXPECT_EQ(At<XRGrabInteractable>("Filter")->GetNode().GetPosition(), Vector3(4, 0, 4));
}

}  // namespace
