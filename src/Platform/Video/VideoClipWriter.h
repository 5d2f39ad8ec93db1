#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Math/Color.h"

#include <filesystem>
#include <functional>
#include <vector>

/// Writes a short video clip with FFmpeg's MPEG-4 part 2 encoder, in the container the file's
/// extension names (".mp4", ".avi", ".mkv"…): sample clips and the clips tests play.
/// `draw(frame, pixels)` paints each frame, width × height, bottom row first. Width and height
/// must be even.
[[nodiscard]] Error WriteVideoClip(const std::filesystem::path& file, int width, int height, int frameRate,
                                   int frameCount, const std::function<void(int frame, std::vector<Color32>& pixels)>& draw);

/// How a clip is compressed: MPEG-4 part 2 at a bit rate of a quarter bit a pixel, or H.264
/// (libx264) at a constant quality `crf` (0 lossless … 51; 23 is x264's usual, phones record
/// at about 20–28).
struct VideoClipCodec {
    bool h264 = false;
    int crf = 23;
};
[[nodiscard]] Error WriteVideoClip(const std::filesystem::path& file, int width, int height, int frameRate,
                                   int frameCount, const std::function<void(int frame, std::vector<Color32>& pixels)>& draw,
                                   const VideoClipCodec& codec);
