#pragma once

#include "Plinthar/PlintharTypes.h"
#include "Plinthar/QRCodeTracker.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Rendering/SyntheticQrPlane.h"
#include "Platform/Services/Random.h"
#include "Platform/Time/Time.h"
#include "Support/InlineScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Plinthar {

/// The tracker's private state and steps, for these tests.
struct QRCodeTrackerTestAccess {
    static int StabilizeFails(const QRCodeTracker& tracker) { return tracker.stabilizeFails; }
    static float CaptureArea(int width, int height, float maxScanResolution, AABB& small, AABB& region) {
        return QRCodeTracker::CaptureArea(width, height, maxScanResolution, small, region);
    }
    static Vector2 PictureToScreen(QrScan::Point point, const AABB& small, int targetWidth, int targetHeight,
                                   int screenWidth, int screenHeight) {
        return QRCodeTracker::PictureToScreen(point, small, targetWidth, targetHeight, screenWidth, screenHeight);
    }
    static std::optional<AABB> RegionOfInterest(const QRCodeTracker& tracker) { return tracker._regionOfInterest; }
    static int FilledSamples(const QRCodeTracker& tracker) {
        int filled = 0;
        for (const PoseResult& entry : tracker.samples)
            filled += entry.weight > 0.0f ? 1 : 0;
        return filled;
    }
};

}  // namespace Plinthar

namespace PlintharTesting {

using namespace Plinthar;

/// Long enough for a version-3 symbol, which has an alignment pattern to sample.
inline const std::string kContent = "Pump P-101, inlet valve, anchor 1 of 3";
inline const std::string kOtherContent = "Pump P-101, inlet valve, anchor 2 of 3";

/// A simulated host with an AR camera that carries a tracker (0.1 m codes) and shows the
/// synthetic world, and a code 0.4 m in front of it. The screen is small enough to be captured
/// at full size, so a sample costs little.
class TrackerFixture : public testing::Test {
protected:
    explicit TrackerFixture(HostSettings settings = {}) : host(settings), scenes(host) {
        RegisterPlintharTypes();
        Screen::SetResolution(640, 360);
        Random::InitState(7);
    }
    ~TrackerFixture() override { Screen::SetResolution(2400, 1080); }

    /// Loads the scene; `trackerFields` are extra JSON fields of the tracker ("\"debugMode\": true").
    void Load(const std::string& trackerFields = "") {
        std::string tracker = R"({"type": "QRCodeTracker", "codeWidth": 0.1)" +
                              (trackerFields.empty() ? std::string() : ", " + trackerFields) + "}";
        Error error = scenes.Load("tracker.scene.json", R"({"nodes": [
            {"name": "World", "children": [
                {"name": "ARCamera", "components": [
                    {"type": "Camera", "nearClipPlane": 0.05},
                    {"type": "CameraFeed", "noise": 2, "blur": 0.5},
                    )" + tracker + R"(]}]},
            {"name": "Code", "position": [0.02, -0.01, 0.4], "euler": [10, 15, 0],
             "components": [{"type": "SyntheticQrPlane", "text": "Pump P-101, inlet valve, anchor 1 of 3", "width": 0.1}]}
        ]})");
        ASSERT_FALSE(error) << error.ToString();
        trackerPtr = host.ActiveScene()->Find("World/ARCamera")->GetComponent<QRCodeTracker>();
        ASSERT_NE(trackerPtr, nullptr);
    }

    QRCodeTracker& tracker() { return *trackerPtr; }
    Node& code() { return *host.ActiveScene()->Find("Code"); }
    SyntheticQrPlane& plane() { return *code().GetComponent<SyntheticQrPlane>(); }

    /// Runs frames until the tracker is in `state`; false after `maxFrames`.
    bool RunUntilState(TrackingState state, int maxFrames = 600) {
        return host.RunUntil([&] { return tracker().trackingState() == state; }, maxFrames);
    }

    /// Records the tracker's events as short lines ("detected " + content, "registered " + content…)
    /// with the frame they came in.
    void RecordEvents() {
        QRCodeTracker& t = tracker();
        t.onCodeDetected.AddListener(this, "test", [this](std::string c) { Note("detected " + c); });
        t.onCodeRegistered.AddListener(this, "test", [this](std::string c, Node*) { Note("registered " + c); });
        t.onPoseRegistered.AddListener(this, "test", [this](std::string c, Pose) { Note("pose " + c); });
        t.onCodeLost.AddListener(this, "test", [this] { Note("lost"); });
        t.onStabilizeFailure.AddListener(this, "test", [this](std::string c) { Note("failure " + c); });
    }
    void Note(const std::string& line) {
        events.push_back(line);
        eventFrames.push_back(Time::frameCount());
    }

    Host host;
    InlineScenes scenes;
    QRCodeTracker* trackerPtr = nullptr;
    std::vector<std::string> events;
    std::vector<std::int64_t> eventFrames;
};

}  // namespace PlintharTesting
