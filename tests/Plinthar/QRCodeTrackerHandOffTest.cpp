// The hand-off of scan results from the worker to the frame loop, with frames that do not
// wait for the worker: scans finish at any moment of a frame, as on a device.
#include "TrackerFixture.h"

#include "Platform/Services/ThreadPool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace PlintharTesting {
namespace {

class HandOffFixture : public TrackerFixture {
protected:
    HandOffFixture() : TrackerFixture(HostSettings{.waitForWorkers = false}) {}
    ~HandOffFixture() override { ThreadPool::Shared().WaitIdle(); }

    /// Runs `count` frames, each followed by a short pause so that scans land at any point
    /// of the frames; checks after every event that it fits the state it came from.
    /// Stops early, with true, once `until` holds after a frame.
    bool RunChecked(int count, const std::function<bool()>& until = {}) {
        for (int i = 0; i < count; ++i) {
            host.Frame();
            stateAtFrameEnd = tracker().trackingState();
            if (until && until())
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        }
        return false;
    }

    /// A code is detected only from Searching, and every registration is followed by its pose
    /// in the same frame; a result that a Reset overtook registers nothing.
    void WatchEvents() {
        QRCodeTracker& t = tracker();
        t.onCodeDetected.AddListener(this, "check", [this](std::string) {
            EXPECT_EQ(stateAtFrameEnd, TrackingState::Searching) << "detected twice for one search";
            ++detected;
            stateAtFrameEnd = TrackingState::Stabilizing;
            sinceReset = true;
        });
        t.onCodeRegistered.AddListener(this, "check", [this](std::string content, Node* node) {
            EXPECT_TRUE(sinceReset) << "registered from a result that a reset overtook";
            EXPECT_NE(node, nullptr);
            pendingPose = content;
            poseFrame = Time::frameCount();
            ++registered;
        });
        t.onPoseRegistered.AddListener(this, "check", [this](std::string content, Pose) {
            EXPECT_EQ(content, pendingPose);
            EXPECT_EQ(Time::frameCount(), poseFrame);
            pendingPose.clear();
        });
    }

    void Reset() {
        tracker().Reset();
        stateAtFrameEnd = TrackingState::Searching;
        sinceReset = false;
    }

    std::mt19937 random{12345};
    std::uniform_int_distribution<int> pause{0, 3000};
    TrackingState stateAtFrameEnd = TrackingState::Searching;
    bool sinceReset = true;
    std::string pendingPose;
    std::int64_t poseFrame = -1;
    int detected = 0;
    int registered = 0;
};

TEST_F(HandOffFixture, ShowHideMoveResetAndDestroyWhileScansLandAnywhere) {
    Load("\"searchScanInterval\": 0, \"refineScanInterval\": 0");
    WatchEvents();
    std::uniform_int_distribution<int> action(0, 5);
    std::uniform_real_distribution<float> shift(-0.03f, 0.03f);
    for (int round = 0; round < 30; ++round) {
        RunChecked(8);
        switch (action(random)) {
        case 0:
            code().SetActive(false);
            break;
        case 1:
            code().SetActive(true);
            break;
        case 2:
            code().SetPosition(Vector3(0.02f + shift(random), -0.01f + shift(random), 0.4f));
            break;
        case 3:
            Reset();
            break;
        default:
            code().SetActive(true);
            RunChecked(12);
            break;
        }
        if (tracker().trackingState() == TrackingState::Registered) {
            EXPECT_TRUE(tracker().registeredString());
        }
    }
    EXPECT_GT(detected, 0);
    EXPECT_GT(registered, 0);

    // Destroyed with a scan in flight: the late result finds nothing to run on.
    code().SetActive(true);
    int frames = 0;
    while (!tracker().scanning() && frames++ < 200)
        host.Frame();
    ASSERT_TRUE(tracker().scanning());
    Object::Destroy(&tracker().GetNode());
    host.RunFrames(3);
    ThreadPool::Shared().WaitIdle();
    host.RunFrames(2);
    EXPECT_EQ(host.ActiveScene()->Find("World/ARCamera"), nullptr);
}

TEST_F(HandOffFixture, AResultOvertakenByAResetLeavesNoTrace) {
    Load("\"requiredPrecision\": 0");  // never precise enough: the code stays stabilizing
    WatchEvents();
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Reset while a stabilising scan is in flight; its result must not be processed.
        ASSERT_TRUE(RunChecked(2000, [&] {
            return tracker().trackingState() == TrackingState::Stabilizing && tracker().scanning();
        }));
        Reset();
        ThreadPool::Shared().WaitIdle();
        host.Frame();
        EXPECT_EQ(tracker().trackingState(), TrackingState::Searching);
        EXPECT_FALSE(tracker().registeredString());
        EXPECT_FALSE(tracker().lastContent());
        EXPECT_EQ(QRCodeTrackerTestAccess::FilledSamples(tracker()), 0);
    }
}

}  // namespace
}  // namespace PlintharTesting
