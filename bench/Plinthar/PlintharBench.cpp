// The tracker against the ground truth of the synthetic world: a 0.1 m code at 0.3–1 m, turned
// 0–50° about the camera's horizontal axis, its vertical axis or both, sensor noise and blur on,
// on a 2400 × 1080 phone screen (745 × 335 pictures), with the camera still or slowly moving.
// For each case the host runs until the code is registered and one second more; the table
// gives the registered pose's errors, the time to registration and the frame-loop cost of a
// sample.

#include "Plinthar/PlintharTypes.h"
#include "Plinthar/QRCodeTracker.h"
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/Debug.h"
#include "Platform/Log/Logger.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Rendering/SyntheticQrPlane.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Services/Random.h"
#include "Platform/Services/Stopwatch.h"
#include "Platform/Time/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Plinthar;

namespace {

struct Case {
    float distance;
    float angle;
    int axis;  // 0: about the camera's horizontal axis, 1: vertical, 2: both
    bool moving;
};

struct Outcome {
    bool registered = false;
    int frames = 0;
    float seconds = 0.0f;
    float positionMm = 0.0f;
    float positionPercent = 0.0f;
    float orientationDegrees = 0.0f;
    std::vector<double> sampleMicros;  // tracker frames that processed a result and started a capture
    std::vector<double> renderMicros;  // the synthetic renderer's share of the capture
};

Quaternion CodeRotation(const Case& c) {
    switch (c.axis) {
    case 0:
        return Quaternion::Euler(c.angle, 0.0f, 0.0f);
    case 1:
        return Quaternion::Euler(0.0f, c.angle, 0.0f);
    default:
        return Quaternion::Euler(c.angle * 0.7071f, c.angle * 0.7071f, 0.0f);
    }
}

/// The rotation the tracker gives a code: forward along the code's up, up out of its face.
Quaternion RegisteredRotationOf(const Node& code) {
    return Quaternion::LookRotation(code.GetRotation() * Vector3::up(), code.GetRotation() * Vector3::back());
}

Outcome Run(const Case& c, int seed) {
    Outcome outcome;
    Host host;
    Random::InitState(static_cast<std::uint32_t>(seed));

    Node* cameraNode = Node::Create("ARCamera");
    Camera* camera = cameraNode->AddComponent<Camera>();
    camera->nearClipPlane = 0.05f;
    CameraFeed* feed = cameraNode->AddComponent<CameraFeed>();
    feed->noise = 4.0f;
    feed->blur = 0.6f;
    feed->seed = seed;
    QRCodeTracker* tracker = cameraNode->AddComponent<QRCodeTracker>();
    tracker->codeWidth = 0.1f;

    Node* code = Node::Create("Code");
    code->SetPositionAndRotation(Vector3(0.03f, -0.02f, c.distance), CodeRotation(c));
    SyntheticQrPlane* plane = code->AddComponent<SyntheticQrPlane>();
    plane->text = "https://lms.test/mod/scorm?id=28&anchor=pump-101";
    plane->width = 0.1f;

    Stopwatch updateWatch;
    bool sampled = false;
    int renders = 0;
    host.AddFrameHook(FramePhase::Input, [&] {
        // A slow walk: 2 cm/s sideways and a 2°/s turn, about the code.
        if (c.moving) {
            const float t = Time::timeSinceLevelLoad();
            cameraNode->SetPositionAndRotation(Vector3(0.02f * t, 0.0f, 0.0f), Quaternion::Euler(0.0f, 2.0f * t, 0.0f));
        }
        renders = camera->RenderCount();
        updateWatch.Restart();
    });
    host.AddFrameHook(FramePhase::Render, [&] {
        updateWatch.Stop();
        sampled = camera->RenderCount() != renders;
    });

    const int maxFrames = 900;
    for (int frame = 1; frame <= maxFrames; ++frame) {
        host.Frame();
        if (sampled && tracker->trackingState() != TrackingState::Searching)
            outcome.sampleMicros.push_back(updateWatch.ElapsedSeconds() * 1e6);
        if (!outcome.registered && tracker->trackingState() == TrackingState::Registered) {
            outcome.registered = true;
            outcome.frames = frame;
            outcome.seconds = Time::timeSinceLevelLoad();
        }
        if (outcome.registered && frame >= outcome.frames + 60)
            break;
    }
    if (!outcome.registered)
        return outcome;

    const Pose registered = tracker->registeredPose();
    const float error = Vector3::Distance(registered.position, code->GetPosition());
    outcome.positionMm = error * 1000.0f;
    outcome.positionPercent = 100.0f * error / Vector3::Distance(code->GetPosition(), cameraNode->GetPosition());
    outcome.orientationDegrees = Quaternion::Angle(registered.rotation, RegisteredRotationOf(*code));

    // The synthetic renderer alone, at the capture's size: what a device's camera gives for free.
    auto target = std::make_shared<RenderTexture>(745, 335, 24);
    camera->targetTexture = target;
    for (int i = 0; i < 3; ++i) {
        Stopwatch render = Stopwatch::StartNew();
        camera->Render();
        outcome.renderMicros.push_back(render.ElapsedSeconds() * 1e6);
    }
    camera->targetTexture = nullptr;
    return outcome;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

}  // namespace

int main() {
    RegisterPlintharTypes();
    Debug::DefaultLogger().logEnabled = false;
    Screen::SetResolution(2400, 1080);

    const float distances[] = {0.3f, 0.5f, 0.7f, 1.0f};
    struct Bucket {
        const char* name;
        float angle;
    };
    const Bucket buckets[] = {{"0-5", 3.0f}, {"15-25", 20.0f}, {"30-40", 35.0f}, {"45-50", 48.0f}};

    std::printf("%-7s %-7s %5s %9s %9s %9s %9s %8s %9s %11s %11s\n", "camera", "angle", "runs", "pos mm", "pos %",
                "orient deg", "(p90)", "frames", "seconds", "sample us", "render us");
    int registeredAt[4] = {}, triedAt[4] = {};
    for (bool moving : {false, true}) {
        for (const Bucket& bucket : buckets) {
            std::vector<double> mm, percent, degrees, frames, seconds, sampleMicros, renderMicros;
            int runs = 0, failed = 0, seed = 1;
            for (int d = 0; d < 4; ++d)
                for (int axis = 0; axis < 3; ++axis) {
                    const Outcome outcome = Run(Case{distances[d], bucket.angle, axis, moving}, seed++);
                    ++runs;
                    ++triedAt[d];
                    registeredAt[d] += outcome.registered ? 1 : 0;
                    if (!outcome.registered) {
                        ++failed;
                        continue;
                    }
                    mm.push_back(outcome.positionMm);
                    percent.push_back(outcome.positionPercent);
                    degrees.push_back(outcome.orientationDegrees);
                    frames.push_back(outcome.frames);
                    seconds.push_back(outcome.seconds);
                    sampleMicros.insert(sampleMicros.end(), outcome.sampleMicros.begin(), outcome.sampleMicros.end());
                    renderMicros.insert(renderMicros.end(), outcome.renderMicros.begin(), outcome.renderMicros.end());
                }
            std::vector<double> sortedDegrees = degrees;
            std::sort(sortedDegrees.begin(), sortedDegrees.end());
            const double p90 =
                sortedDegrees.empty() ? NAN : sortedDegrees[std::min(sortedDegrees.size() - 1, sortedDegrees.size() * 9 / 10)];
            std::printf("%-7s %-7s %2d/%-2d %9.1f %9.2f %9.2f %9.2f %8.0f %9.2f %11.0f %11.0f\n",
                        moving ? "moving" : "still", bucket.name, runs - failed, runs, Median(mm), Median(percent),
                        Median(degrees), p90, Median(frames), Median(seconds), Median(sampleMicros),
                        Median(renderMicros));
        }
    }
    std::printf("registered by distance:");
    for (int d = 0; d < 4; ++d)
        std::printf("  %.1f m %d/%d", distances[d], registeredAt[d], triedAt[d]);
    std::printf("\n");
    std::printf("medians over distances 0.3, 0.5, 0.7, 1 m and three tilt axes; runs = registered / tried;\n"
                "sample us = tracker frames that process a result and capture the next picture, the\n"
                "synthetic renderer included; render us = that renderer alone at 745 x 335.\n");
    return 0;
}
