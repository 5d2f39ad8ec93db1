// The tracker against the ground truth of the synthetic world: a 0.1 m code at 0.3–1 m, turned
// 0–50° about the camera's horizontal axis, its vertical axis or both, sensor noise and blur on,
// on a 2400 × 1080 phone screen (captures of at most 250 000 pixels: the whole view at
// 745 × 335, its middle 500 × 500 or a region around the code at full resolution), with the
// camera still or slowly moving.
// For each case the host runs until the code is registered and three seconds more; the table
// gives the registered pose's errors one and three seconds after registration (the pose is
// refined while the code stays registered), the time to registration and the frame-loop cost
// of a sample. A second table gives the share of single pictures the scanner reads at each
// distance, which bounds how often a code can be registered at all.
//
//   PlintharBench [--version N]... [--login] [--trace]
//       one suite per code version; 0 (the default) is the version-4 symbol of an LMS link;
//       --login adds a suite of a real site's login payload (about 190 characters);
//       --trace prints, for every run not registered within a second, each capture the tracker
//       took: its time, what it showed, whether the code was read and the state after it

#include "Plinthar/PlintharTypes.h"
#include "Plinthar/QRCodeTracker.h"
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/AprilTag/AprilTagDetector.h"
#include "Platform/Log/Debug.h"
#include "Platform/Log/Logger.h"
#include "Platform/Qr/QrEncoder.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Rendering/SyntheticQrPicture.h"
#include "Platform/Rendering/SyntheticQrPlane.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Services/Random.h"
#include "Platform/Services/Stopwatch.h"
#include "Platform/Time/Time.h"
#include "QrScan/QrScanner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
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

/// The registered pose against the truth at one moment.
struct PoseError {
    float positionMm = 0.0f;
    float positionPercent = 0.0f;
    float orientationDegrees = 0.0f;
    /// The registered distance from the camera against the true one, signed: positive when
    /// the code is placed too far.
    float rangePercent = 0.0f;
};

struct Outcome {
    bool registered = false;
    int frames = 0;
    float seconds = 0.0f;
    PoseError afterOne;    // one second after registration
    PoseError afterThree;  // three seconds after
    std::vector<double> sampleMicros;  // tracker frames that processed a result and started a capture
    std::vector<double> renderMicros;  // the synthetic renderer's share of the capture
    std::string trace;                 // each capture: time, area, read or not, state after it
};

bool traceRuns = false;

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

/// What a suite shows: a text at its own version, or padded to `version`.
struct SuiteCode {
    std::string name;
    std::string text;
    int version = 0;
};

/// The login payload of a real site's QR code: base URL, key, user, SCO and activity link.
const char* const kLoginPayload =
    "https://formation.corvane.example/moodle?qrlogin=6f1c9a2e0b7d44e18c3f5a9d2e6b7c41"
    "&userid=2318&scoid=4471&linktoactivity=https://formation.corvane.example/moodle/mod/"
    "tamberol/view.php?id=1582";

SuiteCode CodeOfVersion(int version) {
    if (version == 0)
        return {"4 (LMS link)", "https://lms.test/mod/scorm?id=28&anchor=pump-101", 0};
    return {std::to_string(version), "pump-101", version};
}

void SetCode(SyntheticQrPlane& plane, const SuiteCode& code) {
    plane.text = code.text;
    plane.version = code.version;
}

/// The angle in degrees between two rotations, in double precision: single precision cannot
/// tell apart rotations less than about a tenth of a degree apart.
float AngleBetween(Quaternion a, Quaternion b) {
    // The rotation from a to b: conjugate(a) × b.
    const double ax = -a.x, ay = -a.y, az = -a.z, aw = a.w;
    const double x = aw * b.x + ax * b.w + ay * b.z - az * b.y;
    const double y = aw * b.y - ax * b.z + ay * b.w + az * b.x;
    const double z = aw * b.z + ax * b.y - ay * b.x + az * b.w;
    const double w = aw * b.w - ax * b.x - ay * b.y - az * b.z;
    return static_cast<float>(2.0 * std::atan2(std::sqrt(x * x + y * y + z * z), std::fabs(w)) * 57.29577951308232);
}

PoseError ErrorOf(const QRCodeTracker& tracker, const Node& code, const Node& camera) {
    const Pose registered = tracker.registeredPose();
    const float error = Vector3::Distance(registered.position, code.GetPosition());
    PoseError result;
    result.positionMm = error * 1000.0f;
    result.positionPercent = 100.0f * error / Vector3::Distance(code.GetPosition(), camera.GetPosition());
    result.orientationDegrees = AngleBetween(registered.rotation, RegisteredRotationOf(code));
    const float range = Vector3::Distance(code.GetPosition(), camera.GetPosition());
    result.rangePercent = 100.0f * (Vector3::Distance(registered.position, camera.GetPosition()) - range) / range;
    return result;
}

Outcome Run(const Case& c, int seed, const SuiteCode& suiteCode) {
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
    SetCode(*plane, suiteCode);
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
    // A capture's result is processed in the frame after the one that took it.
    std::string pendingCapture;
    // A read result is moved into the tracker: its samples' storage changes.
    const QrScan::Sample* lastResult = nullptr;
    for (int frame = 1; frame <= maxFrames || outcome.registered; ++frame) {
        host.Frame();
        if (traceRuns && !outcome.registered) {
            const QrScan::Sample* result =
                tracker->lastScanResult() ? tracker->lastScanResult()->samples.data() : nullptr;
            const bool read = result != lastResult;
            lastResult = result;
            if (!pendingCapture.empty() && !tracker->scanning()) {
                char line[160];
                std::snprintf(line, sizeof line, "    %s %s, state %d, precision %.2f\n", pendingCapture.c_str(),
                              read ? "read" : "missed", static_cast<int>(tracker->trackingState()),
                              tracker->lastPrecision);
                outcome.trace += line;
                pendingCapture.clear();
            }
            if (sampled) {
                char line[80];
                std::snprintf(line, sizeof line, "%.3f s frame %d", Time::timeSinceLevelLoad(), frame);
                pendingCapture = line;
            }
        }
        if (sampled && tracker->trackingState() != TrackingState::Searching)
            outcome.sampleMicros.push_back(updateWatch.ElapsedSeconds() * 1e6);
        if (!outcome.registered && tracker->trackingState() == TrackingState::Registered) {
            outcome.registered = true;
            outcome.frames = frame;
            outcome.seconds = Time::timeSinceLevelLoad();
        }
        if (outcome.registered && frame == outcome.frames + 60)
            outcome.afterOne = ErrorOf(*tracker, *code, *cameraNode);
        if (outcome.registered && frame == outcome.frames + 180) {
            outcome.afterThree = ErrorOf(*tracker, *code, *cameraNode);
            break;
        }
    }
    if (!outcome.registered)
        return outcome;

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

/// AprilTag 3's orientation error on the same still pose: a tag36h11 tag of the code's printed
/// width, rendered at the screen's full resolution through the AR camera (60°) with the same
/// noise and blur; none when it is not detected.
std::optional<double> AprilTagDegrees(const Case& c, int seed) {
    static const AprilTagDetector detector;
    SyntheticQrCode tag;
    tag.modules = AprilTagDetector::TagCells(0);
    tag.margin = 2.0f;
    tag.width = 0.1f;
    tag.pose = Pose(Vector3(0.03f, -0.02f, c.distance), CodeRotation(c));
    SyntheticCamera camera;
    camera.width = 2400;
    camera.height = 1080;
    camera.verticalFieldOfView = 60.0f;
    SyntheticPictureOptions options;
    options.blur = 0.6f;
    options.noise = 4.0f;
    options.supersampling = 2;
    options.seed = static_cast<std::uint32_t>(seed);
    const SyntheticQrPicture picture = SyntheticQrPicture::Render(tag, camera, options);
    std::vector<std::uint8_t> grey(picture.pixels.size());
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Color32 p = picture.At(x, y);
            grey[static_cast<std::size_t>(y) * picture.width + x] =
                static_cast<std::uint8_t>((p.r * 299 + p.g * 587 + p.b * 114) / 1000);
        }
    const double focal = camera.FocalLength();
    const std::vector<AprilTagDetection> found =
        detector.Detect(grey, picture.width, picture.height, 0.1, focal, focal, 1199.5, 539.5);
    if (found.empty())
        return std::nullopt;
    const Quaternion rotation = found[0].InCameraNode().rotation;  // the camera stands at the origin, unturned
    return AngleBetween(Quaternion::LookRotation(rotation * Vector3::up(), rotation * Vector3::back()),
                        Quaternion::LookRotation(tag.pose.rotation * Vector3::up(), tag.pose.rotation * Vector3::back()));
}

double Median(std::vector<double> values) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

/// The share of single pictures of the suite's cases that the scanner reads, by distance: of
/// the whole view captured at 745 × 335, or of the 500 × 500 pixels in the middle of the
/// screen at its full resolution (`middle`), the tracker's two captures while it searches.
void PrintDecodeRates(const SuiteCode& suiteCode, const float* distances, int distanceCount, bool middle) {
    SyntheticQrCode code;
    code.text = suiteCode.text;
    code.version = suiteCode.version;
    code.width = 0.1f;
    SyntheticCamera camera;  // 745 x 335, 60 degrees: the capture of the phone screen
    if (middle) {  // the same pixels as the 2400 x 1080 screen's, 500 of its 1080 rows
        camera.width = camera.height = 500;
        camera.verticalFieldOfView = 2.0f * std::atan(500.0f / 1080.0f * std::tan(30.0f / 57.29578f)) * 57.29578f;
    }
    SyntheticPictureOptions options;
    options.blur = 0.6f;
    options.noise = 4.0f;
    options.supersampling = 2;
    std::printf(middle ? "pictures of the middle at full resolution:" : "pictures read by the scanner:");
    for (int d = 0; d < distanceCount; ++d) {
        int read = 0, tried = 0;
        float pixelsPerModule = 0.0f;
        for (float angle : {3.0f, 20.0f, 35.0f, 48.0f})
            for (int axis = 0; axis < 3; ++axis)
                for (std::uint32_t seed = 1; seed <= 5; ++seed) {
                    code.pose = Pose(Vector3(0.03f, -0.02f, distances[d]), CodeRotation(Case{distances[d], angle, axis, false}));
                    options.seed = seed;
                    const SyntheticQrPicture picture = SyntheticQrPicture::Render(code, camera, options);
                    pixelsPerModule = std::max(pixelsPerModule, picture.truths[0].pixelsPerModule);
                    ++tried;
                    read += QrScan::QrScanner::Scan(picture.pixels, picture.width, picture.height, true) ? 1 : 0;
                }
        std::printf("  %.1f m %d/%d (%.1f px/module)", distances[d], read, tried, pixelsPerModule);
    }
    std::printf("\n");
}

double Percentile90(std::vector<double> values) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 9 / 10)];
}

void RunSuite(const SuiteCode& suiteCode) {
    const float distances[] = {0.3f, 0.5f, 0.7f, 1.0f};
    struct Bucket {
        const char* name;
        float angle;
    };
    const Bucket buckets[] = {{"0-5", 3.0f}, {"15-25", 20.0f}, {"30-40", 35.0f}, {"45-50", 48.0f}};

    std::printf("code version %s\n", suiteCode.name.c_str());
    std::printf("%-7s %-6s %5s | %7s %6s %6s %6s | %7s %6s %6s %6s | %6s %7s %9s %9s | %s\n", "camera", "angle", "runs",
                "1s mm", "%", "deg", "(p90)", "3s mm", "%", "deg", "(p90)", "frames", "seconds", "sample us",
                "render us", "AprilTag 3 deg (p90), found");
    int registeredAt[4] = {}, triedAt[4] = {};
    int withinOneSecond = 0;
    std::vector<double> range1, range3;
    for (bool moving : {false, true}) {
        for (const Bucket& bucket : buckets) {
            std::vector<double> mm1, percent1, degrees1, mm3, percent3, degrees3, frames, seconds, sampleMicros,
                renderMicros;
            std::vector<double> tagDegrees;
            int runs = 0, failed = 0, seed = 1;
            for (int d = 0; d < 4; ++d)
                for (int axis = 0; axis < 3; ++axis) {
                    if (!moving)
                        if (std::optional<double> degrees = AprilTagDegrees(Case{distances[d], bucket.angle, axis, false}, seed))
                            tagDegrees.push_back(*degrees);
                    const Outcome outcome = Run(Case{distances[d], bucket.angle, axis, moving}, seed++, suiteCode);
                    withinOneSecond += outcome.registered && outcome.seconds <= 1.0f ? 1 : 0;
                    if (traceRuns && !(outcome.registered && outcome.seconds <= 1.0f))
                        std::fprintf(stderr, "run at %.1f m, %.0f deg, axis %d, %s, seed %d: %s%s", distances[d],
                                     bucket.angle, axis, moving ? "moving" : "still", seed - 1,
                                     outcome.registered ? ("registered at " + std::to_string(outcome.seconds) + " s\n").c_str()
                                                        : "not registered\n",
                                     outcome.trace.c_str());
                    ++runs;
                    ++triedAt[d];
                    registeredAt[d] += outcome.registered ? 1 : 0;
                    if (!outcome.registered) {
                        ++failed;
                        continue;
                    }
                    mm1.push_back(outcome.afterOne.positionMm);
                    percent1.push_back(outcome.afterOne.positionPercent);
                    degrees1.push_back(outcome.afterOne.orientationDegrees);
                    mm3.push_back(outcome.afterThree.positionMm);
                    percent3.push_back(outcome.afterThree.positionPercent);
                    degrees3.push_back(outcome.afterThree.orientationDegrees);
                    range1.push_back(outcome.afterOne.rangePercent);
                    range3.push_back(outcome.afterThree.rangePercent);
                    frames.push_back(outcome.frames);
                    seconds.push_back(outcome.seconds);
                    sampleMicros.insert(sampleMicros.end(), outcome.sampleMicros.begin(), outcome.sampleMicros.end());
                    renderMicros.insert(renderMicros.end(), outcome.renderMicros.begin(), outcome.renderMicros.end());
                }
            std::printf("%-7s %-6s %2d/%-2d | %7.1f %6.2f %6.2f %6.2f | %7.1f %6.2f %6.2f %6.2f | %6.0f %7.2f %9.0f "
                        "%9.0f",
                        moving ? "moving" : "still", bucket.name, runs - failed, runs, Median(mm1), Median(percent1),
                        Median(degrees1), Percentile90(degrees1), Median(mm3), Median(percent3), Median(degrees3),
                        Percentile90(degrees3), Median(frames), Median(seconds), Median(sampleMicros),
                        Median(renderMicros));
            if (!moving)
                std::printf(" | %.2f (%.2f), %zu/%d", Median(tagDegrees), Percentile90(tagDegrees), tagDegrees.size(),
                            runs);
            std::printf("\n");
        }
    }
    std::printf("registered by distance:");
    for (int d = 0; d < 4; ++d)
        std::printf("  %.1f m %d/%d", distances[d], registeredAt[d], triedAt[d]);
    std::printf("\n");
    std::printf("registered within 1 s of simulated time: %d of %d runs\n", withinOneSecond,
                triedAt[0] + triedAt[1] + triedAt[2] + triedAt[3]);
    std::printf("signed range error, median of all registered runs: %+.2f %% at 1 s, %+.2f %% at 3 s\n",
                Median(range1), Median(range3));
    PrintDecodeRates(suiteCode, distances, 4, false);
    PrintDecodeRates(suiteCode, distances, 4, true);
}

}  // namespace

int main(int argc, char** argv) {
    RegisterPlintharTypes();
    Debug::DefaultLogger().logEnabled = false;
    Screen::SetResolution(2400, 1080);

    std::vector<SuiteCode> codes;
    bool login = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 && i + 1 < argc)
            codes.push_back(CodeOfVersion(std::atoi(argv[++i])));
        else if (std::strcmp(argv[i], "--login") == 0)
            login = true;
        else if (std::strcmp(argv[i], "--trace") == 0)
            traceRuns = true;
    }
    if (codes.empty() && !login)
        codes.push_back(CodeOfVersion(0));
    if (login) {
        const int dimension = QrEncoder::Encode(kLoginPayload, QrErrorCorrection::M).width();
        codes.push_back({"of a login payload (" + std::to_string(std::strlen(kLoginPayload)) + " characters, version " +
                             std::to_string(QrEncoder::VersionOf(dimension)) + ")",
                         kLoginPayload, 0});
    }
    for (const SuiteCode& code : codes) {
        RunSuite(code);
        std::printf("\n");
    }
    std::printf("medians over distances 0.3, 0.5, 0.7, 1 m and three tilt axes, 1 s and 3 s after registration;\n"
                "runs = registered / tried; sample us = tracker frames that process a result and capture the\n"
                "next picture, the synthetic renderer included; render us = that renderer alone at 745 x 335;\n"
                "pictures read = single pictures of every angle and axis, five noise seeds each (of the\n"
                "whole view at 745 x 335, and of the middle 500 x 500 of the screen at full resolution).\n");
    return 0;
}
