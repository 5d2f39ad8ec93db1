#pragma once

#include "Platform/Math/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RenderTexture;

/// The live picture of the device's camera. Headless the camera is the scenes' camera feed: the
/// first enabled `CameraFeed` (picture files or the synthetic world) seen through the camera on
/// its node. While playing, reading the pixels takes the feed's picture of the current frame (once
/// a frame); paused or stopped, the last picture taken stays. Before the first one it is grey.
class WebCamTexture {
public:
    explicit WebCamTexture(std::string deviceName = {}, int requestedWidth = 640, int requestedHeight = 480);
    ~WebCamTexture();

    const std::string& deviceName() const { return _deviceName; }
    int width() const { return _width; }
    int height() const { return _height; }
    bool isPlaying() const { return _playing; }

    void Play() { _playing = true; }
    void Pause() { _playing = false; }
    void Stop() { _playing = false; }

    /// Every pixel, bottom row first.
    const std::vector<Color32>& GetPixels32();

private:
    void Capture();

    std::string _deviceName;
    int _width;
    int _height;
    bool _playing = false;
    std::int64_t _capturedFrame = -1;
    std::vector<Color32> _pixels;
    std::shared_ptr<RenderTexture> _target;
};
