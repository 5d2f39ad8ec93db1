/*
 * Plays generated clips through a video player and checks its clock, the frames it shows and the
 * clips it refuses. The fixture writes a clip into a temporary project folder, and Load puts a
 * player for it into a new scene. Host frames advance the playhead by 1/60 s each, while a picture
 * is decoded only if the player's texture has a viewer. Tests that look at pictures therefore call
 * AddViewer first. Each clip frame has its own colour, so a test can tell from one pixel which
 * frame is shown.
 */
#include "Platform/Media/VideoPlayer.h"

#include "Platform/Content/ContentBundle.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/PlatformTypes.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Services/Application.h"
#include "Platform/Video/VideoClipWriter.h"
#include "Support/InlineScene.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Together these make a clip of 20 / 10 = 2 seconds with 64 × 48 = 3072 pixels a frame.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kRate = 10;
constexpr int kFrames = 20;

/// Frame i of the test clip is one colour whose red channel counts the frames.
Color32 FrameColour(int i) {
    // Frame 0 has red 20 and frame 19 has red 210. Red stays within a byte up to frame 23, so a
    // longer clip would wrap around and its frames could be mistaken for others.
    return Color32(static_cast<std::uint8_t>(20 + 10 * i), static_cast<std::uint8_t>(200 - 5 * i), 90, 255);
}

/// The frame a picture shows, read back from its red channel; −1 when it is no frame of the clip.
int FrameShown(const RenderTexture& texture) {
    // Nothing has been decoded into the texture yet.
    if (texture.pixels().empty())
        return -1;
    const Color32 middle = texture.pixels()[texture.pixels().size() / 2];
    // Rounding absorbs the small colour errors of lossy video: a red of 73 gives 5.3, which is
    // frame 5.
    const int i = static_cast<int>(std::lround((middle.r - 20) / 10.0));
    const Color32 expected = FrameColour(i);
    // Green and blue confirm the guess, so a picture that merely has a fitting red isn't taken for
    // a frame.
    bool near = std::abs(middle.g - expected.g) <= 6 && std::abs(middle.b - expected.b) <= 6;
    // The range is checked as well because a black picture gives −2.
    return i >= 0 && i < kFrames && near ? i : -1;
}

/// A project folder holding a two-second clip (10 frames a second) made with the same
/// libraries, and a scene with a video player that plays it.
class VideoPlayerTest : public testing::Test {
protected:
    // The types are registered and the clip is written before a scene is loaded, since a scene may
    // start its player at once. The project is set last and gives relative clip urls the folder
    // they start from.
    VideoPlayerTest() : scenes(host) {
        RegisterPlatformTypes();
        std::filesystem::create_directories(folder / "clips");
        Error written = WriteVideoClip(folder / "clips" / "intro.mp4", kWidth, kHeight, kRate, kFrames,
                                       [](int frame, std::vector<Color32>& pixels) {
                                           // The writer calls this once for each frame with the
                                           // pixels to fill.
                                           std::fill(pixels.begin(), pixels.end(), FrameColour(frame));
                                       });
        EXPECT_FALSE(written) << written.ToString();
        ProjectManifest project;
        project.root = folder.path();
        host.SetProject(project);
    }

    // Loads a scene with one player. The settings are pasted into the component's JSON object, so
    // they must be bare "key": value pairs. The reference belongs to the scene just loaded, so
    // fetch a new one after another Load.
    VideoPlayer& Load(const std::string& settings) {
        Error error = scenes.Load("video.scene.json",
                                  R"({"nodes": [{"name": "Screen", "components": [{"type": "VideoPlayer", )" + settings + "}]}]}");
        EXPECT_FALSE(error) << error.ToString();
        return *host.ActiveScene()->Find("Screen")->GetComponent<VideoPlayer>();
    }

    // Declared first and so destroyed last: the host and its player are gone before the clip's
    // folder is.
    TempFolder folder;
    Host host;
    InlineScenes scenes;
    LogCapture log;
};

TEST_F(VideoPlayerTest, ReadsTheClipsDurationFrameRateAndSizeFromTheFile) {
    // Without playOnAwake nothing opens the clip, so the length stays 0 until Prepare reads the
    // file.
    VideoPlayer& player = Load(R"("url": "clips/intro.mp4", "playOnAwake": false)");
    EXPECT_FALSE(player.isPrepared());
    EXPECT_EQ(player.duration(), 0.0);
    ASSERT_TRUE(player.Prepare()) << log.Text();
    EXPECT_NEAR(player.duration(), 2.0, 0.01);
    EXPECT_DOUBLE_EQ(player.frameRate(), 10.0);
    EXPECT_EQ(player.width(), kWidth);
    EXPECT_EQ(player.height(), kHeight);
    EXPECT_EQ(player.frameCount(), kFrames);
    ASSERT_TRUE(player.texture());
    EXPECT_EQ(player.texture()->width(), kWidth);
    // Preparing opens the clip but doesn't start it.
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(VideoPlayerTest, ATargetTextureOfTheSceneGetsTheFrameScaledToItsSize) {
    // The left quarter of each frame is black: scaled, it stays the left quarter.
    Error written = WriteVideoClip(folder / "clips" / "split.mp4", kWidth, kHeight, kRate, kFrames,
                                   [](int frame, std::vector<Color32>& pixels) {
                                       for (std::size_t i = 0; i < pixels.size(); ++i)
                                           pixels[i] = static_cast<int>(i % kWidth) < kWidth / 4 ? Color32(0, 0, 0, 255)
                                                                                                  : FrameColour(frame);
                                   });
    ASSERT_FALSE(written) << written.ToString();
    Error error = scenes.Load("screen.scene.json", R"({
      "materials": {"Video": {"textures": {"_MainTex": {"renderTexture": [16, 8]}}}},
      "nodes": [{"name": "Screen", "components": [{"type": "VideoPlayer", "url": "clips/split.mp4", "playOnAwake": false,
                                                   "targetTexture": {"material": "Video", "texture": "_MainTex"}}]}]})");
    ASSERT_FALSE(error) << error.ToString();
    VideoPlayer& player = *host.ActiveScene()->Find("Screen")->GetComponent<VideoPlayer>();
    // Without a viewer the frame below would pass without being decoded.
    player.texture()->AddViewer();
    // 0.75 s is the middle of frame 7, so the 1/60 s that the host adds doesn't reach frame 8.
    player.SetTime(0.75);
    player.Play();
    host.Frame();
    // The texture keeps the scene's 16 × 8 and doesn't take on the clip's size.
    ASSERT_EQ(player.texture()->width(), 16);
    ASSERT_EQ(player.texture()->pixels().size(), 16u * 8u);
    for (int y = 0; y < 8; ++y) {
        // Scaled down, the black quarter covers columns 0 to 3 of 16. Columns 1 and 12 lie away
        // from its edge, where scaling mixes the two colours.
        const Color32 left = player.texture()->pixels()[static_cast<std::size_t>(y) * 16 + 1];
        const Color32 right = player.texture()->pixels()[static_cast<std::size_t>(y) * 16 + 12];
        // Compressed black isn't exactly zero, so a small sum is allowed.
        EXPECT_LT(left.r + left.g + left.b, 30) << "row " << y;
        EXPECT_NEAR(right.r, FrameColour(7).r, 6) << "row " << y << ": frame 7";
        EXPECT_NEAR(right.g, FrameColour(7).g, 6) << "row " << y;
    }
}

TEST_F(VideoPlayerTest, DecodesTheCurrentFrameOnlyWhileItsTextureIsShown) {
    VideoPlayer& player = Load(R"("url": "clips/intro.mp4")");
    // The player starts by itself here, as the scene doesn't turn playOnAwake off.
    host.RunFrames(30);  // half a second of play that nobody watches
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NEAR(player.time(), 0.5, 1e-6);
    // The clock has moved on half a second, but with no viewer no picture was decoded, and frame()
    // reports −1.
    EXPECT_EQ(player.DecodeCount(), 0);
    EXPECT_EQ(player.frame(), -1);

    player.texture()->AddViewer();
    host.Frame();
    // 31 host frames are 0.517 s, which falls in clip frame 5. Decoding starts there and doesn't
    // catch up on the frames missed.
    EXPECT_EQ(player.frame(), 5);
    EXPECT_EQ(FrameShown(*player.texture()), 5);
    host.RunFrames(59);  // one more second: ten more frames, one decode each
    EXPECT_EQ(player.frame(), 15);
    EXPECT_EQ(FrameShown(*player.texture()), 15);
    // One decode for frame 5 and ten for frames 6 to 15, although 60 host frames went by.
    EXPECT_EQ(player.DecodeCount(), 11);

    player.texture()->RemoveViewer();
    // 0.2 s pass, enough for two more clip frames, and neither is decoded.
    host.RunFrames(12);
    EXPECT_EQ(player.DecodeCount(), 11);
}

TEST_F(VideoPlayerTest, RaisesEndReachedOnceStopsAtTheLastFrameAndPlaysAgainFromTheStart) {
    VideoPlayer& player = Load(R"("url": "clips/intro.mp4")");
    player.texture()->AddViewer();
    int ends = 0;
    player.onEndReached.AddListener(this, "end", [&](VideoPlayer* source) {
        EXPECT_EQ(source, &player);
        ++ends;
    });
    // 2.5 s, half a second past the end, so an event raised again on later frames would be
    // counted.
    host.RunFrames(150);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.time(), player.duration());
    // At the end the playhead equals the duration, which would be frame 20; the last real frame,
    // 19, must stay visible.
    EXPECT_EQ(FrameShown(*player.texture()), kFrames - 1);

    // Paused and stopped players keep showing the frame at their playhead.
    player.Stop();
    host.Frame();
    // Stop rewinds to the start, unlike Pause, which keeps the time.
    EXPECT_EQ(player.time(), 0.0);
    EXPECT_EQ(FrameShown(*player.texture()), 0);
    player.SetTime(1.25);
    host.Frame();
    // 1.25 s at ten frames a second is 12.5, which is rounded down to frame 12.
    EXPECT_EQ(FrameShown(*player.texture()), 12);

    player.Play();
    // Paused before a host frame has run, so the time must be exactly the one set.
    player.Pause();
    host.RunFrames(10);
    EXPECT_EQ(player.time(), 1.25);
    player.Stop();
    player.Play();
    host.RunFrames(6);
    // Six host frames are 0.1 s counted from zero, which shows that Stop had dropped the old time
    // of 1.25 s.
    EXPECT_NEAR(player.time(), 0.1, 1e-6);
    EXPECT_EQ(FrameShown(*player.texture()), 1);
    // Stopping, seeking and restarting didn't raise the event again.
    EXPECT_EQ(ends, 1);
}

TEST_F(VideoPlayerTest, ALoopingClipRaisesEndReachedAtEveryEnd) {
    VideoPlayer& player = Load(R"("url": "clips/intro.mp4", "isLooping": true)");
    int ends = 0;
    player.onEndReached.AddListener(this, "end", [&](VideoPlayer*) { ++ends; });
    host.RunFrames(250);  // 4.17 s
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(player.isPlaying());
    // What is left over at each end carries into the next round: 4.167 s less two rounds of 2 s is
    // 0.167 s. Restarting from zero at each end would lose part of it.
    EXPECT_NEAR(player.time(), 250.0 / 60.0 - 2 * player.duration(), 1e-3);
}

TEST_F(VideoPlayerTest, PlaysAClipOfAnOpenContentBundle) {
    folder.Write("project.json", R"({"name": "Presentation", "scenes": ["video.scene.json"]})");
    folder.Write("video.scene.json", R"({"nodes": []})");
    // Built while the clips folder still exists, so the clip goes into the bundle.
    Result<std::vector<std::byte>> bytes = ContentBundle::Build(folder.path());
    ASSERT_TRUE(bytes) << bytes.error().ToString();
    Result<std::shared_ptr<ContentBundle>> bundle = ContentBundle::OpenBytes(*bytes, "presentation");
    ASSERT_TRUE(bundle) << bundle.error().ToString();
    // From here on a player that read from the folder would find nothing.
    std::filesystem::remove_all(folder / "clips");  // only the bundle has it now

    VideoPlayer& player = Load(R"("url": "clips/intro.mp4")");
    player.texture()->AddViewer();
    host.RunFrames(31);
    EXPECT_TRUE(player.isPlaying()) << log.Text();
    EXPECT_EQ(player.frameCount(), kFrames);
    // 31 host frames are 0.517 s, so frame 5 is shown, as when playing from the folder.
    EXPECT_EQ(FrameShown(*player.texture()), 5);
    (*bundle)->Unload();
}

TEST_F(VideoPlayerTest, AClipThatCantBeOpenedOrDecodedIsLoggedWithItsNameAndThePlayerStaysStopped) {
    folder.Write("clips/broken.mp4", "this is no video, only text that claims to be one");
    for (const char* url : {"clips/missing.mp4", "clips/broken.mp4"}) {
        SCOPED_TRACE(url);
        // Cleared for each clip, so the count below covers this clip's messages alone.
        log.Clear();
        VideoPlayer& player = Load(std::string(R"("url": ")") + url + "\"");
        host.RunFrames(5);
        EXPECT_FALSE(player.isPlaying());
        EXPECT_FALSE(player.isPrepared());
        EXPECT_EQ(player.time(), 0.0);
        // The failure is logged once and not on each of the five frames.
        EXPECT_EQ(log.Count(url), 1) << log.Text();
        // An explicit Play on a clip that failed to open doesn't start it either.
        player.Play();
        EXPECT_FALSE(player.isPlaying());
    }
}

TEST_F(VideoPlayerTest, AClipWhoseFramesArePastTheSizeLimitIsRefusedNamingTheLimit) {
    // A y4m header of a few bytes declares the size; its frames hold width × height × 1.5 bytes.
    auto y4m = [](int width, int height) {
        std::string clip = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F10:1 Ip A1:1 C420jpeg\n";
        // Two full frames, so the clips within the limit can really be opened. A 64 × 48 frame
        // takes 4608 bytes.
        for (int frame = 0; frame < 2; ++frame)
            clip += "FRAME\n" + std::string(static_cast<std::size_t>(width) * height * 3 / 2, '\x80');
        return clip;
    };
    // Exactly the 3072 pixels of the first case, which shows that the limit itself is still
    // allowed.
    Application::SetSetting("video.maxFramePixels", std::to_string(64 * 48));
    struct Case {
        const char* url;
        int width, height;
        bool opens;
    };
    // 64 × 48 is 3072 and fits, 62 × 48 is 2976 and fits, and 66 × 48 is 3168 and is refused.
    const Case kCases[] = {{"clips/at.y4m", 64, 48, true}, {"clips/under.y4m", 62, 48, true}, {"clips/over.y4m", 66, 48, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.url);
        folder.Write(c.url, y4m(c.width, c.height));
        log.Clear();
        VideoPlayer& player = Load(std::string(R"("url": ")") + c.url + "\"");
        EXPECT_EQ(player.Prepare(), c.opens) << log.Text();
        if (!c.opens) {
            EXPECT_TRUE(log.Contains("the video declares frames of 66 × 48 pixels, more than the 3072 a frame may have "
                                     "(video.maxFramePixels)"))
                << log.Text();
        }
    }
    Application::SetSetting("video.maxFramePixels", "");
    // A header alone, declaring 30000 × 30000, says why with the default limit.
    folder.Write("clips/huge.y4m", "YUV4MPEG2 W30000 H30000 F25:1 Ip A1:1 C420jpeg\nFRAME\n");
    log.Clear();
    // The file holds no picture data, so the refusal has to come from the declared size, 900
    // million pixels, before a frame is read.
    EXPECT_FALSE(Load(R"("url": "clips/huge.y4m")").Prepare());
    EXPECT_TRUE(log.Contains("30000 × 30000 pixels, more than the 8847360 a frame may have (video.maxFramePixels)"))
        << log.Text();
}

TEST_F(VideoPlayerTest, AClipUrlOutsideTheProjectIsRefusedNamingIt) {
    // A folder beside the project.
    const std::filesystem::path outside = folder.path().string() + "-outside";
    // The folder's path begins with the project's whole path, so a plain comparison of text
    // prefixes would take it for a folder inside the project.
    std::filesystem::create_directories(outside);
    // Deletes the folder however the test ends, also when a fatal assertion returns early.
    struct Remove {
        std::filesystem::path folder;
        ~Remove() { std::filesystem::remove_all(folder); }
    } remove{outside};
    // A real clip, so it can't be refused for being missing or unreadable, only for where it is.
    Error written = WriteVideoClip(outside / "clip.mp4", kWidth, kHeight, kRate, 2,
                                   [](int, std::vector<Color32>& pixels) { std::fill(pixels.begin(), pixels.end(), Color32()); });
    ASSERT_FALSE(written);
    // The same file once by its absolute path and once by climbing out of the project with "../".
    for (const std::string& url : {(outside / "clip.mp4").string(), std::string("../") + outside.filename().string() + "/clip.mp4"}) {
        log.Clear();
        EXPECT_FALSE(Load(R"("url": ")" + url + "\"").Prepare());
        // The message quotes the url as the scene gave it, not a resolved path.
        EXPECT_TRUE(log.Contains("\"" + url + "\" is not a path inside the project's folder")) << log.Text();
    }
}

}  // namespace
