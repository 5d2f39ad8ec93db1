/*
 * Connects four buttons and the end of the video to one player, and starts playing at once. The
 * play, pause and restart handlers command the player and then call `ShowPlaying`, which swaps the
 * two buttons. That display follows the commands given here, not the player's real state. Each
 * reference is optional, and without a player the buttons still swap.
 */
#include "App/Scenarios/Playback/VideoPlayerController.h"

#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Media/VideoPlayer.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"

void VideoPlayerController::Start() {
    // Comes before the player is used below, so that a player found on this node is started and
    // listened to like a configured one.
    if (!videoPlayer)
        videoPlayer = GetComponent<VideoPlayer>();
    if (m_playButton)
        m_playButton->onClick.AddListener(this, &VideoPlayerController::PlayVideo);
    if (m_pauseButton)
        m_pauseButton->onClick.AddListener(this, &VideoPlayerController::PauseVideo);
    if (m_restartButton)
        m_restartButton->onClick.AddListener(this, &VideoPlayerController::RestartVideo);
    if (m_skipButton)
        m_skipButton->onClick.AddListener(this, &VideoPlayerController::Skip);
    if (videoPlayer) {
        videoPlayer->Play();
        videoPlayer->onEndReached.AddListener(this, &VideoPlayerController::OnVideoEnd);
    }
    ShowPlaying(true);
}

// A configured player may sit on another node and outlive this component, so its listener is taken
// off here.
void VideoPlayerController::OnDestroy() {
    if (videoPlayer)
        videoPlayer->onEndReached.RemoveListener(this, &VideoPlayerController::OnVideoEnd);
}

void VideoPlayerController::PlayVideo() {
    if (videoPlayer)
        videoPlayer->Play();
    Debug::Log("Play vidéo");
    ShowPlaying(true);
}

void VideoPlayerController::PauseVideo() {
    if (videoPlayer)
        videoPlayer->Pause();
    Debug::Log("Pause vidéo");
    ShowPlaying(false);
}

void VideoPlayerController::RestartVideo() {
    if (videoPlayer) {
        // The stop takes the video back to its beginning; a play on its own would carry on from
        // where a pause left it.
        videoPlayer->Stop();
        videoPlayer->Play();
    }
    ShowPlaying(true);
}

void VideoPlayerController::Skip() { m_OnVideoCompleted.Invoke(); }

// Raises the same event as `Skip`. As a skip leaves the video running, its end can raise the event
// a second time, and listeners have to allow for that.
void VideoPlayerController::OnVideoEnd(VideoPlayer* /*source*/) { m_OnVideoCompleted.Invoke(); }

// The two nodes get opposite values, so with both buttons set exactly one of them is shown.
void VideoPlayerController::ShowPlaying(bool playing) {
    if (m_pauseButton)
        m_pauseButton->GetNode().SetActive(playing);
    if (m_playButton)
        m_playButton->GetNode().SetActive(!playing);
}

void RegisterVideoPlayerController(TypeRegistry& registry) {
    registry.Register<VideoPlayerController>("VideoPlayerController")
        .Describe("The controller of a video panel: play, pause, restart and skip buttons over a video player.")
        .Fields(VONTRA_FIELDS(videoPlayer, m_playButton, m_pauseButton, m_restartButton, m_skipButton,
                              m_OnVideoCompleted))
        .Method("PlayVideo", &VideoPlayerController::PlayVideo)
        .Method("PauseVideo", &VideoPlayerController::PauseVideo)
        .Method("RestartVideo", &VideoPlayerController::RestartVideo)
        .Method("Skip", &VideoPlayerController::Skip);
}
