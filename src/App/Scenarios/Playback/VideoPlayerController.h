#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"

class Button;
class VideoPlayer;

/// The controller of a video panel: play, pause, restart and skip buttons over a video player.
/// The end of the video and a skip raise `m_OnVideoCompleted`; play and pause are shown in turn.
class VideoPlayerController : public Component {
public:
    void PlayVideo();
    void PauseVideo();
    void RestartVideo();
    /// Raises `m_OnVideoCompleted`; the video goes on.
    void Skip();
    /// The player's end-reached listener.
    void OnVideoEnd(VideoPlayer* source);

    /// Configured, or else the player on this node (taken on the first frame).
    Ref<VideoPlayer> videoPlayer;
    Ref<Button> m_playButton;
    Ref<Button> m_pauseButton;
    Ref<Button> m_restartButton;
    Ref<Button> m_skipButton;
    Event<> m_OnVideoCompleted;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ShowPlaying(bool playing);
};
