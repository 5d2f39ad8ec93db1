#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Math/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// A live capture device read through FFmpeg's input devices ("v4l2" with "/dev/video0" for a
/// webcam; "lavfi" with a filter graph such as "testsrc=size=320x240:rate=30" for a device that
/// needs no hardware). A thread of its own reads and converts the frames, paced to their time
/// stamps; the frame loop takes the newest one. The first frame fixes the picture's size: a
/// device that later delivers another size, or that stops delivering, has stopped, and its last
/// picture stays.
class LiveCamera {
public:
    /// Opens the device and waits (up to a few seconds) for its first frame; the error names the
    /// device and says why it can't be read.
    static Result<std::unique_ptr<LiveCamera>> Open(const std::string& format, const std::string& device);

    ~LiveCamera();
    LiveCamera(const LiveCamera&) = delete;
    LiveCamera& operator=(const LiveCamera&) = delete;

    const std::string& name() const { return _name; }
    int width() const;
    int height() const;

    /// Copies the newest frame (width × height, bottom row first) when it is newer than
    /// `serial`, and sets `serial` to its number; false when there is none newer.
    bool TakeNewest(std::vector<Color32>& pixels, std::uint64_t& serial);
    /// Empty while the device delivers; otherwise why it stopped (it ended, failed or changed
    /// its picture size).
    std::string StopReason() const;

private:
    struct State;
    explicit LiveCamera(std::unique_ptr<State> state, std::string name);

    std::unique_ptr<State> _state;
    std::string _name;
};
