#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Math/Color.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

/// How large a clip's frames may be.
struct VideoLimits {
    /// Pixels of one frame ("video.maxFramePixels"); 4096 × 2160 by default.
    std::uint64_t maxFramePixels = 4096ull * 2160;
    /// The deployment setting named above when set, else the default.
    static VideoLimits FromSettings();
};

/// Reads the video stream of a clip (any container and codec the system's FFmpeg libraries
/// read) and decodes frames by index into RGBA pixels. Frames are decoded on demand, going on
/// from the last one when the next is asked for and seeking to the nearest earlier key frame
/// otherwise. Frame-loop thread only.
class VideoDecoder {
public:
    /// Opens a file; the error names it and says why it can't be read.
    static Result<std::unique_ptr<VideoDecoder>> OpenFile(const std::filesystem::path& file);
    /// Opens a clip held in memory (an entry of a content bundle); `name` is for messages.
    static Result<std::unique_ptr<VideoDecoder>> OpenBytes(std::string bytes, std::string name);

    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    const std::string& name() const { return _name; }
    /// Seconds, from the container (or the stream when the container has none).
    double duration() const { return _duration; }
    double frameRate() const { return _frameRate; }
    int width() const { return _width; }
    int height() const { return _height; }
    /// The stream's frame count, or duration × frame rate when the container doesn't say.
    std::int64_t frameCount() const { return _frameCount; }

    /// Decodes frame `index` (0 … frameCount − 1; clamped) into `pixels`, width × height,
    /// bottom row first. A clip that ends early gives its last frame.
    [[nodiscard]] Error DecodeFrame(std::int64_t index, std::vector<Color32>& pixels);
    /// The same, the frame scaled (bilinear) to `targetWidth` × `targetHeight` (each at least 1).
    [[nodiscard]] Error DecodeFrame(std::int64_t index, std::vector<Color32>& pixels, int targetWidth, int targetHeight);

private:
    struct State;
    VideoDecoder(std::unique_ptr<State> state, std::string name);
    static Result<std::unique_ptr<VideoDecoder>> Open(std::unique_ptr<State> state, const std::string& url,
                                                      std::string name);

    std::unique_ptr<State> _state;
    std::string _name;
    double _duration = 0.0;
    double _frameRate = 0.0;
    int _width = 0;
    int _height = 0;
    std::int64_t _frameCount = 0;
};
