// The tracker on a hand-held clip: motion blur, noise, exposure steps, defocus, lens distortion
// and H.264, the camera's pose given frame by frame as an AR session gives it.

#include "Plinthar/TrackerFixture.h"

#include "Platform/Core/Node.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/SyntheticFootage.h"
#include "Platform/Services/Application.h"
#include "Support/TempFolder.h"

namespace PlintharTesting {
namespace {

// The frame rate has to match the 30 in the hook below that turns level time into a recorded
// frame; otherwise frames of the clip would be skipped or shown twice.
HostSettings ClipRate() {
    HostSettings settings;
    settings.frameRate = 30.0;  // one recorded frame a frame
    return settings;
}

class QRCodeTrackerFootageTest : public TrackerFixture {
protected:
    QRCodeTrackerFootageTest() : TrackerFixture(ClipRate()) {}
    // The settings are made through Application's static functions and do not belong to this
    // fixture, so they are set back here to keep a later test from starting on this clip.
    ~QRCodeTrackerFootageTest() override {
        Application::SetSetting("camera.source", "");
        Application::SetSetting("camera.calibration", "");
    }
    TempFolder folder;
};

TEST_F(QRCodeTrackerFootageTest, ABlurredClipIsRegisteredLostInTheFastTurnAndRegisteredAgain) {
    FootageOptions options;
    options.width = 640;
    options.height = 360;
    options.code.text = kContent;
    options.distance = 0.3f;
    options.closerDistance = 0.22f;
    options.stillSeconds = 0.9;
    options.panSeconds = 0.0;
    options.turnSeconds = 0.6;
    options.closerSeconds = 0.9;
    options.blurSamples = 2;
    const SyntheticFootage footage(options);
    const auto clip = folder.path() / "hand.mp4";
    // Write's result converts to false on success, so the test stops here if the clip could not be
    // written.
    ASSERT_FALSE(footage.Write(clip));
    const std::vector<FootageFrame> frames = footage.Frames();

    // The source and its calibration are set before Load, so they are already in place when the
    // scene starts.
    Application::SetSetting("camera.source", clip.string());
    Application::SetSetting("camera.calibration", SyntheticFootage::CalibrationFileOf(clip).string());
    // The timeout is half of the 0.6 s turn, which leaves time for the loss to be reported before
    // the turn ends.
    Load("\"codeLossTimeout\": 0.3");
    Node& camera = tracker().GetNode();
    camera.GetComponent<Camera>()->fieldOfView = options.verticalFieldOfView;
    code().SetActive(false);  // the clip is the camera; the scene's own code is not in it
    RecordEvents();
    std::vector<TrackingState> states;
    std::vector<FootageSegment> segments;
    std::vector<float> errors;  // millimetres while registered
    const Vector3 truth = footage.CodePose().position;
    // The AR session's pose of the camera for the recorded frame that this frame shows.
    std::size_t shown = 0;
    // Runs at the start of the frame, so the camera has its pose before the later phases use it.
    // The 1e-6 guards against rounding: 2.9999999 would otherwise floor to frame 2 instead of 3.
    // The index is capped at the last recorded frame.
    host.AddFrameHook(FramePhase::BeginFrame, [&] {
        shown = std::min(frames.size() - 1,
                         static_cast<std::size_t>(std::floor(Time::timeSinceLevelLoadAsDouble() * 30.0 + 1e-6)));
        camera.SetPositionAndRotation(frames[shown].camera.position, frames[shown].camera.rotation);
    });
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        host.Frame();
        // The hook has set shown during host.Frame(), so the segment belongs to the frame just
        // run; the loop counter i only limits the number of frames.
        const FootageFrame& frame = frames[shown];
        states.push_back(tracker().trackingState());
        segments.push_back(frame.segment);
        if (tracker().registeredNode && frame.segment != FootageSegment::FastTurn)
            errors.push_back(Vector3::Distance(tracker().registeredNode->GetPosition(), truth) * 1000.0f);
    }

    for (const std::string& event : events) {
        // rfind with position 0 tests for a prefix. What follows the first space is the code's
        // text, while events such as "lost" are passed over.
        if (event.rfind("registered ", 0) == 0 || event.rfind("detected ", 0) == 0) {
            EXPECT_EQ(event.substr(event.find(' ') + 1), kContent) << "never a wrong text";
        }
    }
    // States and segments are appended together once a frame, so one index reads both.
    auto registeredIn = [&](FootageSegment segment) {
        for (std::size_t i = 0; i < states.size(); ++i)
            if (segments[i] == segment && states[i] == TrackingState::Registered)
                return true;
        return false;
    };
    EXPECT_TRUE(registeredIn(FootageSegment::Still));
    EXPECT_NE(std::find(events.begin(), events.end(), "lost"), events.end()) << "the code leaves the view in the turn";
    EXPECT_EQ(states.back(), TrackingState::Registered) << "registered again after the turn";
    ASSERT_FALSE(errors.empty());
    // The middle of the sorted errors is used so that a few poor frames do not decide the result;
    // the check above makes sure there is an element to read.
    std::sort(errors.begin(), errors.end());
    EXPECT_LT(errors[errors.size() / 2], 3.0f) << "median position error in mm";
}

}  // namespace
}  // namespace PlintharTesting
