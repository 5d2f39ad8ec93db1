/*
 * Gives a camera picture on demand: reading the pixels while playing draws the first usable
 * CameraFeed into a private render texture and copies the result. `_pixels` starts grey and is
 * replaced only by a successful draw.
 */
#include "Platform/Media/WebCamTexture.h"

#include "Platform/Core/Find.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Time/Time.h"

#include <algorithm>

WebCamTexture::WebCamTexture(std::string deviceName, int requestedWidth, int requestedHeight)
    : _deviceName(std::move(deviceName)), _width(std::max(requestedWidth, 1)), _height(std::max(requestedHeight, 1)),
      _pixels(static_cast<std::size_t>(_width) * _height, Color32(128, 128, 128, 255)) {}

WebCamTexture::~WebCamTexture() = default;

const std::vector<Color32>& WebCamTexture::GetPixels32() {
    if (_playing && _capturedFrame != Time::frameCount())
        Capture();
    return _pixels;
}

void WebCamTexture::Capture() {
    // Stamped before the search, so a frame without a feed, or with a failed draw, isn't tried
    // again until the next one.
    _capturedFrame = Time::frameCount();
    CameraFeed* feed = nullptr;
    for (CameraFeed* candidate : FindObjectsOfType<CameraFeed>())
        if (candidate->IsActiveAndEnabled() && candidate->GetComponent<Camera>()) {
            feed = candidate;
            break;
        }
    if (!feed)
        return;
    // Made at the first capture and then reused, at the size of `_pixels`.
    if (!_target)
        _target = std::make_shared<RenderTexture>(_width, _height, 0);
    if (feed->Draw(*feed->GetComponent<Camera>(), *_target))
        _pixels = _target->pixels();
}
