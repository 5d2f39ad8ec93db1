// The tracker and AprilTag 3 side by side on hand-held footage (vontra footage: still, slow pan,
// fast turn, walking closer; motion blur, noise, exposure steps, defocus, lens distortion,
// H.264). Each clip is rendered twice on the same camera path: with the QR code, read by the
// tracker through the camera feed (the clip as the camera, its lens calibration, the camera's
// pose given frame by frame as an AR session gives it), and with a tag36h11 tag of the same
// printed size, read by AprilTag 3 frame by frame from the same kind of H.264 frames (undistorted
// with the same calibration first). Per clip: the time to registration (the first detection for
// AprilTag), the median and 95th-percentile orientation and position errors against the true
// poses, the jitter of the still camera, and the frames lost while the code is wholly in view.
//
//   FootageBench [--quick]     (--quick: one short clip, for a try)

#include "Plinthar/PlintharTypes.h"
#include "Plinthar/QRCodeTracker.h"
#include "Platform/AprilTag/AprilTagDetector.h"
#include "Platform/Calibration/LensCalibration.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Rendering/SyntheticFootage.h"
#include "Platform/Services/Application.h"
#include "Platform/Services/Random.h"
#include "Platform/Time/Time.h"
#include "Platform/Video/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Plinthar;

const char* const kLoginPayload =
    "https://formation.corvane.example/moodle?qrlogin=6f1c9a2e0b7d44e18c3f5a9d2e6b7c41"
    "&userid=2318&scoid=4471&linktoactivity=https://formation.corvane.example/moodle/mod/"
    "tamberol/view.php?id=1582";

struct Clip {
    const char* name;
    std::string text;
    float distance;
    float closer;
    float noise;
};

/// What one reader made of one clip, frame by frame.
struct Track {
    std::optional<double> registeredAt;  // clip seconds
    std::vector<double> orientation;     // degrees, frames with a pose
    std::vector<double> position;        // millimetres
    std::vector<Vector3> stillPositions; // the still segment's estimates
    int lost = 0;                        // frames after the first pose, the code wholly in view, without one
    int inView = 0;
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const double at = p * (values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - below);
}

double Jitter(const std::vector<Vector3>& positions) {
    if (positions.size() < 2)
        return NAN;
    Vector3 mean;
    for (Vector3 p : positions)
        mean = mean + p;
    mean = mean / static_cast<float>(positions.size());
    double sum = 0.0;
    for (Vector3 p : positions)
        sum += static_cast<double>((p - mean).sqrMagnitude());
    return std::sqrt(sum / positions.size()) * 1000.0;
}

double AngleBetween(Quaternion a, Quaternion b) {
    const double ax = -a.x, ay = -a.y, az = -a.z, aw = a.w;
    const double x = aw * b.x + ax * b.w + ay * b.z - az * b.y;
    const double y = aw * b.y - ax * b.z + ay * b.w + az * b.x;
    const double z = aw * b.z + ax * b.y - ay * b.x + az * b.w;
    const double w = aw * b.w - ax * b.x - ay * b.y - az * b.z;
    return 2.0 * std::atan2(std::sqrt(x * x + y * y + z * z), std::fabs(w)) * 57.29577951308232;
}

/// The rotation a registered code (or a tag) gets: forward along the code's up, up out of its face.
Quaternion RegisteredRotationOf(const Pose& code) {
    return Quaternion::LookRotation(code.rotation * Vector3::up(), code.rotation * Vector3::back());
}

/// Whether the code's four corners are inside the recorded picture.
bool WhollyInView(const SyntheticFootage& footage, const Pose& camera, float width) {
    const Pose& code = footage.CodePose();
    const LensCalibration& lens = footage.Lens();
    const Quaternion toCamera = Quaternion::Inverse(camera.rotation);
    for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
            const Vector3 world = code.position + code.rotation * Vector3(sx * width, sy * width, 0.0f);
            const Vector3 local = toCamera * (world - camera.position);
            if (local.z <= 0.01f)
                return false;
            const Vector2 p = lens.Distort(Vector2(local.x / local.z, -local.y / local.z));
            if (p.x < 0 || p.y < 0 || p.x > lens.width || p.y > lens.height)
                return false;
        }
    return true;
}

void Account(Track& track, const SyntheticFootage& footage, const FootageFrame& frame, std::optional<Pose> estimate,
             float width) {
    const bool inView = WhollyInView(footage, frame.camera, width);
    track.inView += inView ? 1 : 0;
    if (!estimate) {
        if (track.registeredAt && inView)
            ++track.lost;
        return;
    }
    if (!track.registeredAt)
        track.registeredAt = frame.time;
    track.orientation.push_back(AngleBetween(estimate->rotation, RegisteredRotationOf(footage.CodePose())));
    track.position.push_back(Vector3::Distance(estimate->position, footage.CodePose().position) * 1000.0);
    if (frame.segment == FootageSegment::Still)
        track.stillPositions.push_back(estimate->position);
}

/// The tracker on the clip, as `vontra run --camera CLIP --calibration LENS` runs it, the camera
/// node moved along the true path.
Track RunTracker(const SyntheticFootage& footage, const std::filesystem::path& clip) {
    Application::SetSetting("camera.source", clip.string());
    Application::SetSetting("camera.calibration", SyntheticFootage::CalibrationFileOf(clip).string());
    HostSettings settings;
    settings.frameRate = footage.Options().frameRate;
    Host host(settings);
    RegisterPlintharTypes();
    Random::InitState(7);
    Screen::SetResolution(2400, 1080);

    Node* cameraNode = Node::Create("ARCamera");
    Camera* camera = cameraNode->AddComponent<Camera>();
    camera->nearClipPlane = 0.05f;
    // The field of view of the part of the recording the screen shows (it covers the screen).
    const LensCalibration& lens = footage.Lens();
    const double cover = std::max(2400.0 / lens.width, 1080.0 / lens.height);
    camera->fieldOfView = static_cast<float>(2.0 * std::atan(540.0 / (lens.fy * cover)) * 57.29577951308232);
    cameraNode->AddComponent<CameraFeed>();
    QRCodeTracker* tracker = cameraNode->AddComponent<QRCodeTracker>();
    tracker->codeWidth = footage.Options().code.width;

    const std::vector<FootageFrame> frames = footage.Frames();
    std::size_t shown = 0;
    host.AddFrameHook(FramePhase::BeginFrame, [&] {
        shown = std::min(frames.size() - 1, static_cast<std::size_t>(std::floor(
                                                Time::timeSinceLevelLoadAsDouble() * settings.frameRate + 1e-6)));
        cameraNode->SetPositionAndRotation(frames[shown].camera.position, frames[shown].camera.rotation);
    });
    Track track;
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        host.Frame();
        std::optional<Pose> estimate;
        if (tracker->trackingState() == TrackingState::Registered)
            estimate = tracker->registeredPose();
        Account(track, footage, frames[shown], estimate, footage.Options().code.width);
    }
    Application::SetSetting("camera.source", "");
    Application::SetSetting("camera.calibration", "");
    return track;
}

/// AprilTag 3 on every frame of the clip, undistorted with its calibration; the tag's pose
/// taken to the world through the true camera pose.
Track RunAprilTag(const SyntheticFootage& footage, const std::filesystem::path& clip) {
    Track track;
    Result<std::unique_ptr<VideoDecoder>> decoder = VideoDecoder::OpenFile(clip);
    if (!decoder) {
        std::fprintf(stderr, "%s\n", decoder.error().ToString().c_str());
        return track;
    }
    const LensCalibration& lens = footage.Lens();
    const int w = lens.width;
    const int h = lens.height;
    const double focal = lens.fy;
    // Where each pixel of the undistorted picture lies in the recorded one.
    std::vector<Vector2> places;
    places.reserve(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            places.push_back(lens.Distort(Vector2(static_cast<float>((x + 0.5 - w * 0.5) / focal),
                                                  static_cast<float>((y + 0.5 - h * 0.5) / focal))));
    AprilTagDetector detector;
    std::vector<Color32> frame;
    for (const FootageFrame& truth : footage.Frames()) {
        if (Error error = (*decoder)->DecodeFrame(truth.index, frame))
            break;
        std::vector<Color32> topFirst(frame.size());
        for (int y = 0; y < h; ++y)
            std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(h - 1 - y) * w, w,
                        topFirst.begin() + static_cast<std::ptrdiff_t>(y) * w);
        const std::vector<Color32> ideal = LensCalibration::Remap(topFirst, w, h, places);
        std::vector<std::uint8_t> grey(ideal.size());
        for (std::size_t i = 0; i < ideal.size(); ++i)
            grey[i] = static_cast<std::uint8_t>((ideal[i].r * 299 + ideal[i].g * 587 + ideal[i].b * 114) / 1000);
        const std::vector<AprilTagDetection> found =
            detector.Detect(grey, w, h, footage.Options().code.width, focal, focal, w * 0.5 - 0.5, h * 0.5 - 0.5);
        std::optional<Pose> estimate;
        if (!found.empty()) {
            const Pose local = found[0].InCameraNode();
            // In the tracker's convention, as the truth is compared.
            estimate = Pose(truth.camera.position + truth.camera.rotation * local.position,
                            RegisteredRotationOf(Pose(Vector3(), truth.camera.rotation * local.rotation)));
        }
        Account(track, footage, truth, estimate, footage.Options().code.width);
    }
    return track;
}

void Print(const char* clip, const char* reader, const Track& track, int frames) {
    const std::string at = track.registeredAt ? std::to_string(*track.registeredAt).substr(0, 4) + " s" : "never";
    std::printf("%-28s %-10s %8s %7.2f %7.2f %8.1f %7.1f %8.2f %5d of %3d %6zu of %3d\n", clip, reader, at.c_str(),
                Percentile(track.orientation, 0.5), Percentile(track.orientation, 0.95), Percentile(track.position, 0.5),
                Percentile(track.position, 0.95), Jitter(track.stillPositions), track.lost, track.inView,
                track.orientation.size(), frames);
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    std::vector<Clip> clips = {
        {"v4 LMS link, 0.5 m", "https://lms.test/mod/scorm?id=28&anchor=pump-101", 0.5f, 0.28f, 4.0f},
        {"v4 LMS link, 0.35 m, dim", "https://lms.test/mod/scorm?id=28&anchor=pump-101", 0.35f, 0.22f, 9.0f},
        {"login payload, 0.4 m", kLoginPayload, 0.4f, 0.25f, 4.0f},
    };
    if (quick)
        clips.resize(1);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vontra-footage-bench";
    std::filesystem::create_directories(folder);
    std::printf("Rendering %zu clips of 1280 x 720 at 30 frames a second (each twice: QR code, AprilTag)...\n",
                clips.size());
    std::printf("\n%-28s %-10s %8s %7s %7s %8s %7s %8s %12s %12s\n", "clip", "reader", "register", "orient", "p95",
                "pos mm", "p95", "jitter", "frames lost", "with a pose");
    std::printf("%-28s %-10s %8s %7s %7s %8s %7s %8s %12s %12s\n", "", "", "", "median°", "°", "median", "mm",
                "mm (still)", "(in view)", "");
    int index = 0;
    for (const Clip& c : clips) {
        FootageOptions options;
        options.code.text = c.text;
        options.code.width = 0.1f;
        options.distance = c.distance;
        options.closerDistance = c.closer;
        options.noise = c.noise;
        if (quick) {
            options.stillSeconds = 0.8;
            options.panSeconds = 0.5;
            options.turnSeconds = 0.6;
            options.closerSeconds = 0.8;
        }
        options.seed = static_cast<std::uint32_t>(index + 1);
        const SyntheticFootage qr(options);
        const auto qrClip = folder / ("clip" + std::to_string(index) + "-qr.mp4");
        FootageOptions tagOptions = options;
        tagOptions.code.modules = AprilTagDetector::TagCells(0);
        tagOptions.code.margin = 2.0f;
        const SyntheticFootage tag(tagOptions);
        const auto tagClip = folder / ("clip" + std::to_string(index) + "-tag.mp4");
        if (Error error = qr.Write(qrClip)) {
            std::fprintf(stderr, "%s\n", error.ToString().c_str());
            return 1;
        }
        if (Error error = tag.Write(tagClip)) {
            std::fprintf(stderr, "%s\n", error.ToString().c_str());
            return 1;
        }
        Print(c.name, "tracker", RunTracker(qr, qrClip), qr.FrameCount());
        Print(c.name, "AprilTag 3", RunAprilTag(tag, tagClip), tag.FrameCount());
        std::fflush(stdout);
        ++index;
    }
    std::filesystem::remove_all(folder);
    return 0;
}
