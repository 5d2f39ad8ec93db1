#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Events/Event.h"

#include <cstdint>
#include <memory>
#include <string>

class RenderTexture;
class VideoDecoder;

/// Plays a video clip into a texture. The clip (`url`) is a file of an open content bundle or of
/// the project's folder (or an absolute path); it is opened on the first `Prepare` or `Play`.
/// The playhead advances by the frame duration at LateUpdate while playing; then, only while
/// its target texture is shown (claimed by a viewer, see `RenderTexture::AddViewer`), the frame
/// at the playhead is decoded into it, scaled to the texture's size. At the end of the clip `onEndReached` is raised; the
/// player then stops at its last frame, or goes on from the start when looping. A clip that
/// can't be opened or decoded is logged with its file name and the player stays stopped.
class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    /// Opens the clip unless it is open; false (logged) when it can't be.
    bool Prepare();
    bool isPrepared() const { return static_cast<bool>(_decoder); }
    /// Plays from the playhead; after the end, from the start. Stays stopped when the clip
    /// can't be opened.
    void Play();
    /// Stops advancing; the playhead stays.
    void Pause();
    /// Stops, back at the start.
    void Stop();
    /// Moves the playhead (within the clip once it is open).
    void SetTime(double seconds);

    bool isPlaying() const { return _playing; }
    /// The playhead in seconds.
    double time() const { return _time; }
    /// What the clip says of itself; 0 until it is open.
    double duration() const;
    double frameRate() const;
    int width() const;
    int height() const;
    std::int64_t frameCount() const;
    /// The index of the frame last decoded into the target texture; −1 before the first.
    std::int64_t frame() const { return _frame; }
    /// Frames decoded so far (for tests and measurements).
    int DecodeCount() const { return _decodes; }

    /// The texture the frames go to (`targetTexture`); made at the clip's size when the clip opens
    /// without one.
    const std::shared_ptr<RenderTexture>& texture() const { return targetTexture; }

    /// Decodes the frame at the playhead into the target texture if it is shown and holds
    /// another frame. The host does this at LateUpdate.
    void UpdateTexture();

    std::string url;
    bool playOnAwake = true;
    bool isLooping = false;
    /// Set in a scene as a render texture of one of its materials, which a raw image or a mesh
    /// shows.
    std::shared_ptr<RenderTexture> targetTexture;
    /// Raised at the end of the clip, with the player.
    Event<VideoPlayer*> onEndReached;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Advance(double seconds);

    std::unique_ptr<VideoDecoder> _decoder;
    bool _playing = false;
    bool _ended = false;
    double _time = 0.0;
    std::int64_t _frame = -1;
    std::weak_ptr<RenderTexture> _frameTexture;  // the texture `_frame` went to
    int _decodes = 0;
};
