#pragma once

#include "Platform/Calibration/LensCalibration.h"
#include "Platform/Core/Error.h"
#include "Platform/Math/Pose.h"
#include "Platform/Rendering/SyntheticQrPicture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/// The parts of a hand-held walk past a printed code, in this order.
enum class FootageSegment { Still, SlowPan, FastTurn, WalkingCloser };

/// A clip of what a phone held in the hand records of a code (or of any printed square marker)
/// on a wall: the hand still, then panning slowly, turning fast away and back, and walking
/// closer; with motion blur from the camera's motion while the shutter is open, sensor noise,
/// auto-exposure steps, defocus, lens distortion and H.264 compression.
struct FootageOptions {
    int width = 1280;
    int height = 720;
    int frameRate = 30;
    /// Seconds of each segment, in order; 0 leaves a segment out.
    double stillSeconds = 1.0;
    double panSeconds = 1.5;
    double turnSeconds = 0.6;
    double closerSeconds = 1.9;
    /// The code, on the wall in front of the camera's start (its pose is set by the path).
    SyntheticQrCode code;
    float distance = 0.5f;        // metres from the camera's start to the code
    float closerDistance = 0.28f; // at the end of the walk
    float verticalFieldOfView = 50.0f;
    /// Exposure time in seconds (the shutter's), sampled at `blurSamples` instants.
    double exposure = 1.0 / 60.0;
    int blurSamples = 5;
    /// Sensor noise (8-bit levels) and the focus blur (pixels); the blur grows towards the end of
    /// the walk, when the focus lags behind.
    float noise = 4.0f;
    float defocus = 0.7f;
    float closeDefocus = 1.6f;
    /// Brightness steps of the auto-exposure (gains applied one after another over the clip).
    std::vector<float> exposureSteps = {1.0f, 0.8f, 1.15f, 0.9f};
    /// The lens: barrel distortion and an off-centre principal point. No distortion when
    /// `distort` is false.
    bool distort = true;
    double k1 = -0.12;
    double k2 = 0.03;
    /// H.264 constant quality.
    int crf = 26;
    std::uint32_t seed = 1;
};

/// What was recorded in one frame.
struct FootageFrame {
    int index = 0;
    double time = 0.0;  // the frame's time stamp, the middle of its exposure
    FootageSegment segment = FootageSegment::Still;
    Pose camera;        // the camera's true pose (looking along forward, up along up)
};

class SyntheticFootage {
public:
    explicit SyntheticFootage(FootageOptions options);

    int FrameCount() const;
    /// The camera's pose at a time on the path, and the segment it is in.
    Pose CameraPose(double time) const;
    FootageSegment SegmentAt(double time) const;
    /// The code's true pose in the world.
    const Pose& CodePose() const { return _options.code.pose; }
    /// The lens the clip is recorded through (its calibration).
    const LensCalibration& Lens() const { return _lens; }
    const FootageOptions& Options() const { return _options; }

    /// Renders frame `index`: width × height, bottom row first.
    std::vector<Color32> RenderFrame(int index) const;
    /// Writes the clip (H.264 in the container of the file's extension), "NAME.poses.jsonl" (a
    /// header line with the code, the picture and the lens, then one line per frame with its
    /// true camera pose) and "NAME.calibration.json" beside it.
    [[nodiscard]] Error Write(const std::filesystem::path& clip) const;
    std::vector<FootageFrame> Frames() const;

    static std::filesystem::path PosesFileOf(const std::filesystem::path& clip);
    static std::filesystem::path CalibrationFileOf(const std::filesystem::path& clip);
    static const char* SegmentName(FootageSegment segment);

private:
    int Margin() const;

    FootageOptions _options;
    LensCalibration _lens;
    std::vector<Vector2> _idealPlaces;  // of the lens, computed once
};
