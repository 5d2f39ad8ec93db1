/*
 * Simulates a hand-held camera moving past a printed code and renders what it would record. The
 * constructor fixes the code's pose and the lens; after that the methods only read them, so a
 * frame follows from the options and its index alone. CameraPose and SegmentAt map a time to the
 * path, and RenderFrame averages pictures at several such poses, then applies gain, lens and noise
 * in that order. Write encodes the frames and stores the matching poses and the lens calibration
 * beside the clip.
 */
#include "Platform/Rendering/SyntheticFootage.h"

#include "Platform/Math/Mathf.h"
#include "Platform/Video/VideoClipWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>

namespace {

double Smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

nlohmann::json Json(Vector3 v) { return {v.x, v.y, v.z}; }
nlohmann::json Json(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace

SyntheticFootage::SyntheticFootage(FootageOptions options) : _options(std::move(options)) {
    // Replaces whatever pose the caller gave the code: the path starts at the origin and looks
    // along +z towards it.
    _options.code.pose = Pose(Vector3(0.0f, 0.0f, _options.distance), Quaternion::identity());
    // The focal length in pixels: 720 rows at 50° give 360 / tan 25°, about 772.
    const double focal = _options.height * 0.5 / std::tan(_options.verticalFieldOfView * 0.5 * Mathf::Deg2Rad);
    _lens.width = _options.width;
    _lens.height = _options.height;
    _lens.fx = _lens.fy = focal;
    // The centre is counted from pixel centres, so 1280 columns have theirs at 639.5. With
    // distortion it moves to 644.62, as a real lens is seldom centred.
    _lens.cx = _options.width * 0.5 - 0.5;
    _lens.cy = _options.height * 0.5 - 0.5;
    if (_options.distort) {
        _lens.cx += _options.width * 0.004;
        _lens.cy -= _options.height * 0.003;
        _lens.k1 = _options.k1;
        _lens.k2 = _options.k2;
        // The ideal picture has a margin, so that the lens finds picture in its corners.
        _idealPlaces = _lens.IdealPlaces(_lens.fy);
        // The places are counted from the unpadded picture's corner, while RenderFrame draws the
        // ideal picture with a margin on each side, so they move in by that margin.
        for (Vector2& place : _idealPlaces)
            place = place + Vector2(static_cast<float>(Margin()), static_cast<float>(Margin()));
    }
}

// Pixels added on each side: 720 / 12 = 60 makes a 1280 × 720 frame's ideal picture 1400 × 840. It
// must be 0 without distortion, as RenderFrame then uses the ideal picture as the frame itself.
int SyntheticFootage::Margin() const { return _options.distort ? _options.height / 12 : 0; }

// The defaults add up to 5 seconds, or 150 frames at 30 a second. Even with no duration at all
// there is one frame.
int SyntheticFootage::FrameCount() const {
    const double seconds = _options.stillSeconds + _options.panSeconds + _options.turnSeconds + _options.closerSeconds;
    return std::max(1, static_cast<int>(std::lround(seconds * _options.frameRate)));
}

// Moves the end along segment by segment; a time on a boundary belongs to the later one. A segment
// of 0 seconds is passed over, since its end equals the one just tested, and times past the end
// count as the last segment.
FootageSegment SyntheticFootage::SegmentAt(double time) const {
    double end = _options.stillSeconds;
    if (time < end)
        return FootageSegment::Still;
    if (time < (end += _options.panSeconds))
        return FootageSegment::SlowPan;
    if (time < (end += _options.turnSeconds))
        return FootageSegment::FastTurn;
    return FootageSegment::WalkingCloser;
}

Pose SyntheticFootage::CameraPose(double time) const {
    const FootageOptions& o = _options;
    // A hand's tremor all along: a fraction of a millimetre and of a degree.
    const double tremor = 0.0004;
    Vector3 position(static_cast<float>(tremor * std::sin(time * 7.3)), static_cast<float>(tremor * std::sin(time * 5.1 + 1.0)),
                     0.0f);
    double yaw = 0.0, pitch = 0.08 * std::sin(time * 6.1), roll = 0.06 * std::sin(time * 4.7);
    const double panEnd = o.stillSeconds + o.panSeconds;
    const double turnEnd = panEnd + o.turnSeconds;
    const double panYaw = 9.0;  // the code drifts towards the side of the view
    // Smooth clamps, so after the pan the yaw rests at 9°. The tiny lower bound avoids dividing by
    // zero when there is no pan.
    if (time >= o.stillSeconds)
        yaw = panYaw * Smooth((time - o.stillSeconds) / std::max(o.panSeconds, 1e-9));
    if (time >= panEnd && time < turnEnd) {
        // Away from the code (it leaves the view) and back, about 250° a second at the fastest.
        const double t = (time - panEnd) / o.turnSeconds;
        // Half a sine wave starts and ends at the pan's yaw and peaks at 69°, so the turn joins
        // both neighbours without a jump. With no turn the condition above can't hold, and the
        // division isn't reached.
        yaw = panYaw + 60.0 * std::sin(Mathf::PI * t);
    }
    if (time >= turnEnd) {
        // The view swings back to the code within half a second, however long the walk lasts.
        yaw = panYaw * (1.0 - Smooth((time - turnEnd) / 0.5));
        const double walk = Smooth((time - turnEnd) / std::max(o.closerSeconds, 1e-9));
        // By default the camera advances 0.5 - 0.28 = 0.22 metres, which leaves 0.28 to the code.
        position.z = static_cast<float>((o.distance - o.closerDistance) * walk);
        position.y += static_cast<float>(0.004 * std::sin(time * 2.0 * Mathf::PI * 1.8) * (walk > 0 && walk < 1));
        pitch += 0.8 * std::sin(time * 2.0 * Mathf::PI * 1.8);
    }
    return Pose(position, Quaternion::Euler(static_cast<float>(pitch), static_cast<float>(yaw), static_cast<float>(roll)));
}

std::vector<Color32> SyntheticFootage::RenderFrame(int index) const {
    const FootageOptions& o = _options;
    const double time = static_cast<double>(index) / o.frameRate;
    const int w = o.width;
    const int h = o.height;
    const int margin = Margin();
    const int iw = w + 2 * margin;  // the ideal picture, before the lens
    const int ih = h + 2 * margin;
    const double turnEnd = o.stillSeconds + o.panSeconds + o.turnSeconds;
    const double walk = std::clamp((time - turnEnd) / std::max(o.closerSeconds, 1e-9), 0.0, 1.0);

    // Motion blur: the mean of the pictures at instants across the exposure.
    std::vector<float> sum(static_cast<std::size_t>(iw) * ih * 3, 0.0f);
    const int samples = std::max(1, o.blurSamples);
    for (int s = 0; s < samples; ++s) {
        // The instants are spread evenly around the frame's time: five samples of a 1/60 second
        // exposure run from 1/120 before it to 1/120 after. A single sample is taken at the time
        // itself, as the division needs two.
        const double at = samples == 1 ? time : time + o.exposure * (static_cast<double>(s) / (samples - 1) - 0.5);
        SyntheticCamera view;
        view.width = iw;
        view.height = ih;
        // The padded picture needs a wider view to keep the focal length: 840 rows at about 772
        // pixels take about 57° instead of 50°. With the old angle the code would be drawn too
        // large for the lens mapping.
        view.verticalFieldOfView =
            static_cast<float>(2.0 * std::atan(ih * 0.5 / _lens.fy) / Mathf::Deg2Rad);  // the lens's focal length
        view.pose = CameraPose(at);
        SyntheticPictureOptions picture;
        picture.blur = static_cast<float>(o.defocus + (o.closeDefocus - o.defocus) * walk);
        // Noise is added once at the end; added here, the averaging would weaken it and the lens
        // would smear it.
        picture.noise = 0.0f;
        picture.supersampling = 1;
        picture.lightingGradient = 0.12f;
        const SyntheticQrPicture rendered = SyntheticQrPicture::Render(o.code, view, picture);
        for (std::size_t i = 0; i < rendered.pixels.size(); ++i) {
            sum[i * 3] += rendered.pixels[i].r;
            sum[i * 3 + 1] += rendered.pixels[i].g;
            sum[i * 3 + 2] += rendered.pixels[i].b;
        }
    }

    // Auto-exposure: the gain steps to its next value over a few frames.
    float gain = 1.0f;
    if (!o.exposureSteps.empty()) {
        const double total = static_cast<double>(FrameCount()) / o.frameRate;
        const double step = total / static_cast<double>(o.exposureSteps.size());
        // With four steps over 5 seconds each lasts 1.25. At 1.3 seconds k is 1 and half of the
        // 0.1 second settling has passed, so the gain is midway between 1.0 and 0.8, at 0.9. The
        // first step has no predecessor and applies at once.
        const auto k = std::min(o.exposureSteps.size() - 1, static_cast<std::size_t>(time / step));
        const float previous = k > 0 ? o.exposureSteps[k - 1] : o.exposureSteps[0];
        const float settle = static_cast<float>(std::clamp((time - static_cast<double>(k) * step) / 0.1, 0.0, 1.0));
        gain = previous + (o.exposureSteps[k] - previous) * settle;
    }

    // Top row first for the lens, then the sensor's noise.
    std::vector<Color32> ideal(static_cast<std::size_t>(iw) * ih);
    for (int y = 0; y < ih; ++y)
        for (int x = 0; x < iw; ++x) {
            const std::size_t from = (static_cast<std::size_t>(ih - 1 - y) * iw + x) * 3;
            auto level = [&](int c) {
                // The gain comes before the clamp, so bright areas saturate at 255 as the exposure
                // rises.
                return static_cast<std::uint8_t>(std::clamp(std::lround(sum[from + c] / samples * gain), 0L, 255L));
            };
            ideal[static_cast<std::size_t>(y) * iw + x] = Color32(level(0), level(1), level(2), 255);
        }
    std::vector<Color32> seen = o.distort ? LensCalibration::Remap(ideal, iw, ih, _idealPlaces) : ideal;
    // Each frame seeds its own generator from the index, so frames can be rendered in any order,
    // or singly, with the same noise.
    std::mt19937 random(o.seed * 7919u + static_cast<std::uint32_t>(index));
    std::normal_distribution<float> noise(0.0f, o.noise);
    std::vector<Color32> frame(seen.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color32 c = seen[static_cast<std::size_t>(y) * w + x];
            auto noisy = [&](std::uint8_t v) {
                return static_cast<std::uint8_t>(std::clamp(std::lround(v + (o.noise > 0 ? noise(random) : 0.0f)), 0L, 255L));
            };
            // Turns the rows back to bottom row first, as the caller expects.
            frame[static_cast<std::size_t>(h - 1 - y) * w + x] = Color32(noisy(c.r), noisy(c.g), noisy(c.b), 255);
        }
    return frame;
}

std::vector<FootageFrame> SyntheticFootage::Frames() const {
    std::vector<FootageFrame> frames;
    for (int i = 0; i < FrameCount(); ++i) {
        const double time = static_cast<double>(i) / _options.frameRate;
        frames.push_back({i, time, SegmentAt(time), CameraPose(time)});
    }
    return frames;
}

std::filesystem::path SyntheticFootage::PosesFileOf(const std::filesystem::path& clip) {
    std::filesystem::path file = clip;
    // Replaces the last extension: walk.mp4 becomes walk.poses.jsonl.
    return file.replace_extension(".poses.jsonl");
}

std::filesystem::path SyntheticFootage::CalibrationFileOf(const std::filesystem::path& clip) {
    std::filesystem::path file = clip;
    return file.replace_extension(".calibration.json");
}

const char* SyntheticFootage::SegmentName(FootageSegment segment) {
    switch (segment) {
    case FootageSegment::Still: return "still";
    case FootageSegment::SlowPan: return "slow pan";
    case FootageSegment::FastTurn: return "fast turn";
    case FootageSegment::WalkingCloser: return "walking closer";
    }
    return "";
}

Error SyntheticFootage::Write(const std::filesystem::path& clip) const {
    VideoClipCodec codec;
    codec.h264 = true;
    codec.crf = _options.crf;
    // The clip comes first, so if it fails no poses or calibration file is written. The writer
    // asks for frames through the callback, and they needn't be held in memory together here.
    if (Error error = WriteVideoClip(clip, _options.width, _options.height, _options.frameRate, FrameCount(),
                                     [this](int frame, std::vector<Color32>& pixels) { pixels = RenderFrame(frame); },
                                     codec))
        return error;
    std::ofstream poses(PosesFileOf(clip));
    const nlohmann::json header = {
        {"code", {{"text", _options.code.text}, {"width", _options.code.width}, {"position", Json(CodePose().position)},
                  {"rotation", Json(CodePose().rotation)}}},
        {"width", _options.width},
        {"height", _options.height},
        {"frameRate", _options.frameRate},
        {"verticalFieldOfView", _options.verticalFieldOfView}};
    poses << header.dump() << "\n";
    for (const FootageFrame& frame : Frames())
        poses << nlohmann::json{{"frame", frame.index},
                                {"time", frame.time},
                                {"segment", SegmentName(frame.segment)},
                                {"position", Json(frame.camera.position)},
                                {"rotation", Json(frame.camera.rotation)}}
                     .dump()
              << "\n";
    // A stream stays in its failed state, so this one test also covers a file that couldn't be
    // opened.
    if (!poses)
        return Error{ErrorCode::Io, "can't write the true poses", PosesFileOf(clip).string()};
    return _lens.Write(CalibrationFileOf(clip));
}
