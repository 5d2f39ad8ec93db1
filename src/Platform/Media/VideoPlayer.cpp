/*
 * Keeps a playhead in seconds and turns it into decoded pictures. Play goes through Prepare, which
 * opens the clip and keeps its decoder; LateUpdate then moves `_time` while playing and has
 * UpdateTexture work out the frame index from it. `_frame` and `_frameTexture` remember the last
 * decode, so an unchanged picture isn't decoded again. `_ended` tells a clip that ran out from one
 * that was paused, which decides where Play goes on.
 */
#include "Platform/Media/VideoPlayer.h"

#include "Platform/Content/ContentPaths.h"
#include "Platform/Log/Debug.h"
#include "Platform/Rendering/MaterialCodec.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Time/Time.h"
#include "Platform/Video/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

/// Opens `url`, found through ContentPaths: an entry of an open bundle, else a file of the
/// project's or the streaming-assets folder.
Result<std::unique_ptr<VideoDecoder>> OpenClip(const std::string& url) {
    Result<ContentFile> file = ContentPaths::ResolveRead(url);
    if (!file)
        return file.error();
    if (file->InBundle())
        return VideoDecoder::OpenBytes(std::move(file->entryBytes), file->displayPath);
    return VideoDecoder::OpenFile(file->file);
}

}  // namespace

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Awake() {
    if (playOnAwake)
        Play();
}

void VideoPlayer::LateUpdate() {
    if (_playing)
        Advance(Time::deltaTime());
    // Runs while paused too, so a SetTime or a newly assigned target texture shows without
    // playing.
    UpdateTexture();
}

bool VideoPlayer::Prepare() {
    if (_decoder)
        return true;
    if (url.empty()) {
        Debug::LogError("VideoPlayer: no clip to play", this);
        return false;
    }
    Result<std::unique_ptr<VideoDecoder>> opened = OpenClip(url);
    if (!opened) {
        // A failed opening leaves `_decoder` null, so the next Prepare or Play tries again.
        Debug::LogError("VideoPlayer: the clip " + url + " can't be opened: " + opened.error().ToString(), this);
        return false;
    }
    _decoder = std::move(*opened);
    // A time set before the clip was open is cut to its length here: 90 in a 60 second clip
    // becomes 60.
    _time = std::min(_time, std::max(duration(), 0.0));
    if (!targetTexture)
        targetTexture = std::make_shared<RenderTexture>(_decoder->width(), _decoder->height(), 0);
    return true;
}

void VideoPlayer::Play() {
    if (!Prepare())
        return;
    if (_ended) {
        _ended = false;
        _time = 0.0;
    }
    _playing = true;
}

void VideoPlayer::Pause() { _playing = false; }

void VideoPlayer::Stop() {
    _playing = false;
    _ended = false;
    _time = 0.0;
}

void VideoPlayer::SetTime(double seconds) {
    // Before the clip is open its duration is unknown: the time is clamped once it opens.
    _time = _decoder ? std::clamp(seconds, 0.0, std::max(duration(), 0.0)) : std::max(seconds, 0.0);
    // Clears the end, so that Play goes on from the time just set and not from 0.
    _ended = false;
}

double VideoPlayer::duration() const { return _decoder ? _decoder->duration() : 0.0; }
double VideoPlayer::frameRate() const { return _decoder ? _decoder->frameRate() : 0.0; }
int VideoPlayer::width() const { return _decoder ? _decoder->width() : 0; }
int VideoPlayer::height() const { return _decoder ? _decoder->height() : 0; }
std::int64_t VideoPlayer::frameCount() const { return _decoder ? _decoder->frameCount() : 0; }

void VideoPlayer::Advance(double seconds) {
    const double end = duration();
    _time += std::max(seconds, 0.0);
    if (_time < end)
        return;
    // The overshoot is kept: in a 10 second clip 10.02 goes on at 0.02. A clip of duration 0 takes
    // the other branch even when looping, as fmod by 0 gives no number.
    if (isLooping && end > 0.0) {
        _time = std::fmod(_time, end);
    } else {
        _time = end;
        _playing = false;
        _ended = true;
    }
    // Raised last, so what a handler changes (Play, Stop, SetTime) isn't overwritten here.
    onEndReached.Invoke(this);
}

void VideoPlayer::UpdateTexture() {
    if (!_decoder || !targetTexture || !targetTexture->IsShown())
        return;
    // At the end the product is one past the last frame: 10 s at 30 frames a second gives 300,
    // clamped to 299.
    const std::int64_t index = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(_time * frameRate())), 0,
                                                        std::max<std::int64_t>(frameCount() - 1, 0));
    // The weak pointer makes a replaced texture count as new, even at the same index.
    if (index == _frame && _frameTexture.lock() == targetTexture)
        return;
    // The frame is scaled to the texture's size.
    Error error = _decoder->DecodeFrame(index, targetTexture->pixels(), targetTexture->width(), targetTexture->height());
    if (error) {
        Debug::LogError("VideoPlayer: the clip " + url + " can't be decoded: " + error.ToString(), this);
        // Dropping the decoder keeps the failure from being logged again every frame:
        // UpdateTexture returns early until Prepare opens the clip anew.
        Stop();
        _decoder.reset();
        _frame = -1;
        return;
    }
    _frame = index;
    _frameTexture = targetTexture;
    ++_decodes;
}

void RegisterVideoPlayer(TypeRegistry& registry) {
    registry.Register<VideoPlayer>("VideoPlayer")
        .Describe("Plays a video clip into a texture.")
        .Fields(VONTRA_FIELDS(url, playOnAwake, isLooping, targetTexture, onEndReached))
        .Method("Play", &VideoPlayer::Play)
        .Method("Pause", &VideoPlayer::Pause)
        .Method("Stop", &VideoPlayer::Stop)
        .Method("Prepare", &VideoPlayer::Prepare)
        .Method("SetTime", &VideoPlayer::SetTime)
        .Property("isPlaying", &VideoPlayer::isPlaying)
        .Property("time", &VideoPlayer::time)
        .Property("frame", &VideoPlayer::frame);
}
