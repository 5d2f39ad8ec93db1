/*
 * Clicks the buttons of a video panel and checks whether the player runs, which button shows and
 * how often completion is raised. The fixture writes a short clip, loads a scene that uses it and
 * runs one frame; each test then alternates clicks with runs of frames. A click takes effect at
 * once, so the checks follow it directly, and the frame runs move playback on.
 */
#include "App/Scenarios/Playback/VideoPlayerController.h"

#include "App/AppTypes.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Media/VideoPlayer.h"
#include "Platform/UI/Button.h"
#include "Platform/Video/VideoClipWriter.h"
#include "Support/InlineScene.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// A video panel over a one-second clip: the player on the panel's own node, four buttons,
/// and a node that the completion Event shows.
class VideoPlayerControllerTest : public testing::Test {
protected:
    VideoPlayerControllerTest() : scenes(host) {
        RegisterAppTypes();
        std::filesystem::create_directories(folder / "clips");
        Error written = WriteVideoClip(folder / "clips" / "safety.mp4", 32, 32, 10, 10,
                                       [](int frame, std::vector<Color32>& pixels) {
                                           // Each frame gets its own shade of red, from 0 to 180
                                           // over the ten frames, which stays within the 8-bit
                                           // channel.
                                           std::fill(pixels.begin(), pixels.end(), Color32(static_cast<std::uint8_t>(frame * 20), 0, 0, 255));
                                       });
        EXPECT_FALSE(written) << written.ToString();
        // The scene gives the clip's url relative to the project, so the root is set before the
        // scene loads.
        ProjectManifest project;
        project.root = folder.path();
        host.SetProject(project);
        Error error = scenes.Load("panel.scene.json", R"({"nodes": [
            {"name": "Completed", "active": false},
            {"name": "Panel", "components": [
                {"type": "VideoPlayer", "url": "clips/safety.mp4", "playOnAwake": false},
                {"type": "VideoPlayerController", "m_playButton": "Play", "m_pauseButton": "Pause",
                 "m_restartButton": "Restart", "m_skipButton": "Skip",
                 "m_OnVideoCompleted": [{"target": "/Completed", "call": "SetActive", "arg": true}]}],
             "children": [
                {"name": "Play", "components": [{"type": "Button"}]},
                {"name": "Pause", "components": [{"type": "Button"}]},
                {"name": "Restart", "components": [{"type": "Button"}]},
                {"name": "Skip", "components": [{"type": "Button"}]}]}]})");
        EXPECT_FALSE(error) << error.ToString();
        player = host.ActiveScene()->Find("Panel")->GetComponent<VideoPlayer>();
        controller = host.ActiveScene()->Find("Panel")->GetComponent<VideoPlayerController>();
        // Counts completions beside the scene's own listener, which can show that one happened but
        // not how many.
        controller->m_OnVideoCompleted.AddListener(this, "count", [this] { ++completed; });
        // With playOnAwake false, a video that plays after this frame was started by the
        // controller.
        host.Frame();  // the panel's first frame
    }

    void Click(const std::string& button) { host.ActiveScene()->Find("Panel/" + button)->GetComponent<Button>()->Click(); }
    bool Shown(const std::string& button) const { return host.ActiveScene()->Find("Panel/" + button)->ActiveSelf(); }

    // Declared before the host and so destroyed after it: the clip's folder outlives the player
    // that uses it.
    TempFolder folder;
    Host host;
    InlineScenes scenes;
    LogCapture log;
    VideoPlayer* player = nullptr;
    VideoPlayerController* controller = nullptr;
    int completed = 0;
};

TEST_F(VideoPlayerControllerTest, StartsTheVideoOfItsOwnNodeAndTheButtonsPlayPauseAndRestartIt) {
    EXPECT_EQ(controller->videoPlayer.get(), player);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(Shown("Pause"));
    EXPECT_FALSE(Shown("Play"));

    // At 60 frames a second this is a third of a second, so Pause meets a clip that is still
    // running.
    host.RunFrames(20);
    Click("Pause");
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(Shown("Play"));
    EXPECT_FALSE(Shown("Pause"));
    EXPECT_TRUE(log.Contains("Pause vidéo"));
    const double pausedAt = player->time();
    host.RunFrames(10);
    EXPECT_EQ(player->time(), pausedAt);

    Click("Play");
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(Shown("Pause"));
    EXPECT_TRUE(log.Contains("Play vidéo"));
    host.RunFrames(5);
    Click("Restart");
    // No frame runs between the click and this check, so the time is exactly zero.
    EXPECT_EQ(player->time(), 0.0);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(Shown("Pause"));
    EXPECT_EQ(completed, 0);
}

TEST_F(VideoPlayerControllerTest, ASkipAndThenTheEndEachRaiseCompletion) {
    // Ten frames end well inside the clip, so the first completion can only come from the skip.
    host.RunFrames(10);
    Click("Skip");
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(host.ActiveScene()->Find("Completed")->ActiveSelf());
    EXPECT_TRUE(player->isPlaying());  // a skip leaves the video running

    // 120 frames are two seconds, more than the one-second clip needs to reach its end.
    ASSERT_TRUE(host.RunUntil([&] { return !player->isPlaying(); }, 120));
    EXPECT_EQ(completed, 2);
    // The stopped player must not raise completion again on later frames.
    host.RunFrames(30);
    EXPECT_EQ(completed, 2);
}

}  // namespace
