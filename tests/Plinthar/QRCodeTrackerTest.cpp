/*
 * Runs the tracker against a printed code in a simulated scene and checks its states, events,
 * poses and debug output from end to end. A test loads the scene with settings given as JSON
 * fragments, steps frames until a state is reached, then changes the code, the settings or the
 * tracker and compares what follows. RecordEvents collects the events as strings in the order they
 * fire, so where it is called decides which ones a test sees. The path under test goes from
 * Searching through Stabilizing to Registered, and back by timeout, changed content, repeated
 * failures or Reset.
 */
#include "Plinthar/TrackerFixture.h"

#include "Platform/Core/Find.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Rendering/DebugLines.h"
#include "Platform/Rendering/DebugMarker.h"
#include "Platform/UI/GUI.h"

namespace PlintharTesting {
namespace {

/// The rotation a registered code gets: forward along the code's up, up out of its face.
Quaternion RegisteredRotationOf(const Node& code) {
    // LookRotation takes forward first and up second, so the registered z axis runs along the
    // code's own up and the registered y axis along the code's back, which is its printed side.
    return Quaternion::LookRotation(code.GetRotation() * Vector3::up(), code.GetRotation() * Vector3::back());
}

TEST_F(TrackerFixture, ACodeInViewGoesFromSearchingThroughStabilizingToRegistered) {
    Load();
    RecordEvents();
    Pose atRegistration;
    Vector3 nodeAtRegistration;
    // Both values are read inside the event, because refining moves the node and the smoothed pose
    // in later frames. Their equality below shows that the node is already placed when listeners
    // run.
    tracker().onCodeRegistered.AddListener(this, "node", [&](std::string, Node* node) {
        nodeAtRegistration = node->GetPosition();
        atRegistration = tracker().intermediateSmoothed();
    });

    ASSERT_TRUE(RunUntilState(TrackingState::Stabilizing));
    EXPECT_EQ(events, (std::vector<std::string>{"detected " + kContent}));
    ASSERT_TRUE(RunUntilState(TrackingState::Registered));
    // This has to be an ASSERT: the next check indexes entries 1 and 2, which exist only if all
    // three events were recorded.
    ASSERT_EQ(events, (std::vector<std::string>{"detected " + kContent, "registered " + kContent, "pose " + kContent}));
    EXPECT_EQ(eventFrames[1], eventFrames[2]) << "onPoseRegistered comes in the frame of onCodeRegistered";

    // The node is placed at the smoothed pose, scaled to the width, under the tracker's parent.
    ASSERT_TRUE(tracker().registeredNode);
    Node& node = *tracker().registeredNode;
    EXPECT_EQ(nodeAtRegistration, atRegistration.position);
    // No frame has run since the state became Registered, so the registered pose can still be
    // compared exactly. After the 60 refining frames below, only tolerances hold.
    EXPECT_EQ(tracker().registeredPose(), atRegistration);
    EXPECT_EQ(node.localScale, Vector3(0.1f, 0.1f, 0.1f));
    EXPECT_EQ(node.GetParent(), tracker().GetNode().GetParent());
    EXPECT_EQ(tracker().registeredString(), std::optional<std::string>(kContent));
    EXPECT_LT(tracker().lastPrecision, tracker().requiredPrecision);

    // Refining keeps the node following the registered pose, near the printed code.
    host.RunFrames(60);
    EXPECT_EQ(tracker().trackingState(), TrackingState::Registered);
    EXPECT_LT(Vector3::Distance(node.GetPosition(), code().GetPosition()), 0.01f);
    EXPECT_LT(Quaternion::Angle(node.GetRotation(), RegisteredRotationOf(code())), 10.0f);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(TrackerFixture, ACodeOutOfViewIsLostAfterCodeLossTimeout) {
    Load("\"codeLossTimeout\": 2");
    ASSERT_TRUE(RunUntilState(TrackingState::Registered));
    // Recording starts after registration, so the list is empty here and the loss is the first
    // entry it can get.
    RecordEvents();
    code().SetActive(false);
    // The time is taken right as the code is hidden, so the difference measured below covers the
    // whole wait and must reach the 2 s timeout.
    const float hidden = Time::realtimeSinceStartup();

    host.RunFrames(100);  // 1.7 s without the code: still registered
    EXPECT_EQ(tracker().trackingState(), TrackingState::Registered);
    EXPECT_TRUE(events.empty());

    ASSERT_TRUE(RunUntilState(TrackingState::Searching));
    EXPECT_GE(Time::realtimeSinceStartup() - hidden, 2.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"lost"}));
    EXPECT_FALSE(tracker().registeredString());
    // A loss by timeout empties the sample ring, unlike a change of content, which keeps it.
    EXPECT_EQ(QRCodeTrackerTestAccess::FilledSamples(tracker()), 0);
    host.Frame();
    EXPECT_FALSE(tracker().registeredNode) << "destroyed at the end of the frame";
}

TEST_F(TrackerFixture, AnotherCodeInPlaceOfTheRegisteredOneIsLostAndStabilizedAgain) {
    Load();
    ASSERT_TRUE(RunUntilState(TrackingState::Registered));
    RecordEvents();
    // The fill is noted before the text changes, to show that the switch does not drop samples
    // already gathered.
    const int filled = QRCodeTrackerTestAccess::FilledSamples(tracker());
    plane().text = kOtherContent;

    ASSERT_TRUE(RunUntilState(TrackingState::Stabilizing));
    EXPECT_EQ(events, (std::vector<std::string>{"lost"}));
    EXPECT_GE(QRCodeTrackerTestAccess::FilledSamples(tracker()), filled) << "the ring is kept";
    ASSERT_TRUE(RunUntilState(TrackingState::Registered));
    // There is no second "detected": the tracker goes from Registered straight to Stabilizing
    // without passing through Searching, and that event belongs to leaving the search.
    EXPECT_EQ(events, (std::vector<std::string>{"lost", "registered " + kOtherContent, "pose " + kOtherContent}));
}

TEST_F(TrackerFixture, AWidthOfZeroNeverCompletesTheStep) {
    // The default mapping's empty "contains" matches every content and gives width 0.
    Load("\"sizeDetermination\": \"Map\"");
    RecordEvents();
    host.RunFrames(120);
    // This separates the two reasons for staying in Searching: the scan did read the code, and it
    // is the zero width that stops the step.
    EXPECT_EQ(tracker().lastContent(), std::optional<std::string>(kContent)) << "the code was found";
    EXPECT_EQ(tracker().trackingState(), TrackingState::Searching);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(QRCodeTrackerTestAccess::FilledSamples(tracker()), 0);
}

TEST_F(TrackerFixture, TheMapGivesTheWidthOfTheFirstEntryContainedInTheContent) {
    // The order of the entries matters. The empty string is contained in every content, so the
    // second entry also matches; a width of 0.1 rather than 0.5 shows that the first match wins.
    Load("\"sizeDetermination\": \"Map\", \"codeWidths\": [{\"contains\": \"valve\", \"width\": 0.1}, "
         "{\"contains\": \"\", \"width\": 0.5}]");
    ASSERT_TRUE(RunUntilState(TrackingState::Registered));
    EXPECT_EQ(tracker().lastWidth(), 0.1f);
}

TEST_F(TrackerFixture, AnOffsetFunctionMakesTheEventsCarryTheAnchorId) {
    Load("\"sizeDetermination\": \"FunctionWithOffset\"");
    // The function fills its results through the reference parameters. The id replaces the content
    // in the events as the text "42", and the rest comes back as lastMeta.
    tracker().getWidthAndOffsetDelegate = [](const std::string& serialized, Pose& pose, float& width, int& anchorId,
                                             std::string& rest) {
        pose = Pose(Vector3(0, 0.05f, 0), Quaternion::identity());
        width = 0.1f;
        anchorId = 42;
        rest = "from " + serialized;
    };
    RecordEvents();
    ASSERT_TRUE(RunUntilState(TrackingState::Registered));
    EXPECT_EQ(events, (std::vector<std::string>{"detected 42", "registered 42", "pose 42"}));
    EXPECT_EQ(tracker().lastMeta, "from " + kContent);
    // The offset is taken in the candidate's frame: 5 cm along its up, out of the code's face.
    EXPECT_LT(Vector3::Distance(tracker().registeredPose().position,
                                code().GetPosition() + RegisteredRotationOf(code()) * Vector3(0, 0.05f, 0)), 0.01f);
}

TEST_F(TrackerFixture, AFunctionModeWithoutItsFunctionLogsAndNeverCompletes) {
    Load("\"sizeDetermination\": \"Function\"");
    // Capturing begins after Load, so the message found below comes from the frames and not from
    // loading the scene.
    LogCapture log;
    host.RunFrames(60);
    EXPECT_EQ(tracker().trackingState(), TrackingState::Searching);
    EXPECT_TRUE(log.Contains("getWidthDelegate is not set")) << log.Text();
}

TEST_F(TrackerFixture, ResetDestroysTheRegisteredNodeWithoutAnEvent) {
    Load();
    ASSERT_TRUE(RunUntilState(TrackingState::Registered));
    RecordEvents();
    // A separate reference is held because it turns false once its node is destroyed, whatever the
    // tracker does with its own.
    Ref<Node> node = tracker().registeredNode;

    tracker().Reset();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(tracker().trackingState(), TrackingState::Searching);
    EXPECT_FALSE(tracker().registeredString());
    EXPECT_FALSE(tracker().lastContent());
    EXPECT_EQ(tracker().lastMeta, "");
    // No frame runs between Reset and this check, so the node is gone at once; after a timeout it
    // lasts until the end of the frame.
    EXPECT_FALSE(node);
}

TEST_F(TrackerFixture, TheEleventhStabilizingFailureReturnsToSearching) {
    // Registration needs a precision strictly below the required one, and with a limit of 0 no
    // measured precision gets there.
    Load("\"requiredPrecision\": 0");  // never precise enough: the code stays stabilizing
    RecordEvents();
    ASSERT_TRUE(RunUntilState(TrackingState::Stabilizing));
    host.RunFrames(5);
    code().SetActive(false);

    // One stabilising step per frame: the scan of a frame is back before the next one.
    while (QRCodeTrackerTestAccess::StabilizeFails(tracker()) < 10)
        host.Frame();
    // Ten failures are still tolerated; the frames below bring the eleventh, which ends the
    // attempt, clears the counter and empties the ring.
    EXPECT_EQ(tracker().trackingState(), TrackingState::Stabilizing);
    EXPECT_EQ(events, (std::vector<std::string>{"detected " + kContent}));

    host.RunFrames(2);
    EXPECT_EQ(tracker().trackingState(), TrackingState::Searching);
    EXPECT_EQ(QRCodeTrackerTestAccess::StabilizeFails(tracker()), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"detected " + kContent, "failure " + kContent}));
    EXPECT_EQ(QRCodeTrackerTestAccess::FilledSamples(tracker()), 0);
}

TEST_F(TrackerFixture, APhoneScreenIsCapturedAtAReducedSize) {
    struct Case {
        int width, height;
        AABB small, region;
    };
    // Worked for the phone: 2400 × 1080 is 2,592,000 pixels, 10.368 times the limit of 250,000, so
    // each side shrinks by its root, about 3.22, to 745 × 335 after truncation. Scaled back, that
    // covers 2398 × 1078, a little less than the screen. 640 × 360 is 230,400 pixels and stays as
    // it is.
    const Case cases[] = {
        {2400, 1080, AABB(0, 0, 745, 335), AABB(0, 0, 2398, 1078)},
        {640, 360, AABB(0, 0, 640, 360), AABB(0, 0, 640, 360)},  // below the limit: full size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        AABB small, region;
        QRCodeTrackerTestAccess::CaptureArea(c.width, c.height, 250000.0f, small, region);
        EXPECT_EQ(small, c.small);
        EXPECT_EQ(region, c.region);
    }

    // At the phone's size the picture's points still map back onto the screen's rays.
    Screen::SetResolution(2400, 1080);
    Load();
    ASSERT_TRUE(RunUntilState(TrackingState::Registered));
    EXPECT_LT(Vector3::Distance(tracker().registeredPose().position, code().GetPosition()), 0.01f);
}

TEST_F(TrackerFixture, DebugModeShowsTheOverlayMarkersAndLines) {
    Load("\"debugMode\": true, \"maxDebugBubbles\": 4");
    // The count is taken before tracking starts, so the comparison at the end sees only lines
    // drawn during this test.
    const int linesBefore = DebugLines::DrawnCount();
    ASSERT_TRUE(RunUntilState(TrackingState::Registered));
    host.RunFrames(30);

    const GUI::Recorded& overlay = GUI::LastFrame();
    EXPECT_EQ(overlay.frame, Time::frameCount());
    // An ASSERT again, since the checks below index the controls up to 5.
    ASSERT_EQ(overlay.controls.size(), 6u);
    EXPECT_EQ(overlay.controls[0].text, "QR Content: " + kContent);
    EXPECT_EQ(overlay.controls[1].text, "Tracking state: Registered");
    EXPECT_TRUE(overlay.controls[2].text.starts_with("Precision: "));
    EXPECT_EQ(overlay.controls[3].text, "Samples: 24");
    EXPECT_EQ(overlay.controls[5].position, Rect(30, 160, 700, 30));
    EXPECT_EQ(overlay.controls[0].fontSize, 20);
    EXPECT_GT(DebugLines::DrawnCount(), linesBefore);
    // The marker ring keeps at most maxDebugBubbles - 1 markers.
    EXPECT_EQ(FindObjectsOfType<DebugMarker>().size(), 3u);
}

TEST_F(TrackerFixture, ATrackerDestroyedDuringAScanLeavesTheWorkerNothingFreed) {
    Load();
    bool destroyed = false;
    host.AddFrameHook(FramePhase::EndOfFrame, [&] {
        // The flag is tested first on purpose: once the node is destroyed, the hook must not ask
        // the tracker for its state again.
        if (!destroyed && tracker().scanning()) {
            destroyed = true;
            Object::Destroy(&tracker().GetNode());
        }
    });
    // The frames after the destruction matter most here, as the result of the interrupted scan
    // arrives when its tracker no longer exists.
    host.RunFrames(40);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(host.ActiveScene()->Find("World/ARCamera"), nullptr);
}

}  // namespace
}  // namespace PlintharTesting
