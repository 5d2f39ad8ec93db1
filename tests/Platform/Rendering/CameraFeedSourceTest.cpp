/*
 * Renders a camera whose background comes from a feed and compares pixels and log messages with
 * material the tests record themselves. The setting "camera.source" names a video file, a picture
 * folder or a capture device and takes precedence over what the scene's feed asks for. Recorded
 * sources advance with the host's clock, so tests alternate rendering with host frames; devices
 * run in real time. A source that ends or fails must say so once, however often the camera renders
 * afterwards.
 */
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/Debug.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/PictureDecoder.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Serialization/ProjectManifest.h"
#include "Platform/Services/Application.h"
#include "Platform/Video/VideoClipWriter.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The colour of frame or picture n of the recorded material: far apart, so compression keeps
/// them apart.
Color32 Shade(int n) {
    // The index wraps, so pictures 0 and 4 look alike; the tests use at most four to keep them
    // distinguishable.
    static const Color32 shades[] = {{220, 30, 30, 255}, {30, 200, 40, 255}, {40, 40, 220, 255}, {230, 230, 40, 255}};
    return shades[n % 4];
}

// Compares channel by channel and ignores alpha. The default tolerance leaves room for lossy
// video; tests with lossless pictures pass a much smaller one.
bool Near(Color32 a, Color32 b, int tolerance = 30) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

/// A camera with a feed on a 64 × 36 target, the setting "camera.source" set for the test and
/// the warnings and errors of the log kept.
class CameraFeedSourceTest : public testing::Test {
protected:
    // The host member is already built when this body runs, so nodes can be created here. Tests
    // compare the number of problems exactly, so an unrelated warning also fails them.
    CameraFeedSourceTest() {
        Node* node = Node::Create("ARCamera");
        camera = node->AddComponent<Camera>();
        feed = node->AddComponent<CameraFeed>();
        camera->targetTexture = std::make_shared<RenderTexture>(64, 36, 24);
        logId = Debug::AddLogCallback([this](LogType type, std::string_view message, std::string_view) {
            if (type != LogType::Log)
                problems.emplace_back(message);
        });
    }
    // The callback holds this fixture's pointer, so it has to go before the members are destroyed.
    // The setting outlives the fixture and would otherwise choose the source of the next test.
    ~CameraFeedSourceTest() override {
        Debug::RemoveLogCallback(logId);
        Application::SetSetting("camera.source", "");
    }

    /// The middle pixel of a fresh rendering.
    Color32 Middle() {
        // Pictures are taken during rendering, so each call may open the source, move it on or
        // report its end. Row 18 of 36 and column 32 of 64 are the middle of the target.
        camera->Render();
        return camera->targetTexture->pixels()[18 * 64 + 32];
    }

    // Lets the host member be initialised in place with a chosen frame rate; at 10 a second one
    // host frame is 0.1 s.
    HostSettings Frames(double rate) {
        HostSettings settings;
        settings.frameRate = rate;
        return settings;
    }

    // Declared before the host so that it is destroyed after it: the host is gone by the time the
    // folder with the source files goes.
    TempFolder folder;
    Host host{Frames(10.0)};
    Camera* camera = nullptr;
    CameraFeed* feed = nullptr;
    std::vector<std::string> problems;
    int logId = 0;
};

// The text before the first colon is the format and the rest is kept whole, later colons included,
// as the lavfi case shows. A bare /dev/ path gets the format v4l2. Other texts must name an
// existing file or folder.
TEST(CameraSourceNameTest, ReadsEachKindOfSource) {
    TempFolder folder;
    // One byte is no video, yet the name is accepted: parsing tells the kind of source and leaves
    // opening it for later.
    std::ofstream(folder.path() / "clip.mp4") << "x";
    using Kind = CameraSourceName::Kind;
    struct Case {
        std::string text;
        Kind kind;
        std::string format;
        std::string device;
    };
    const Case cases[] = {
        {"", Kind::Scene, "", ""},
        {"synthetic", Kind::Synthetic, "", ""},
        {"/dev/video0", Kind::Device, "v4l2", "/dev/video0"},
        {"v4l2:/dev/video2", Kind::Device, "v4l2", "/dev/video2"},
        {"lavfi:testsrc=size=320x240:rate=30", Kind::Device, "lavfi", "testsrc=size=320x240:rate=30"},
        {folder.path().string(), Kind::PictureFolder, "", ""},
        {(folder.path() / "clip.mp4").string(), Kind::VideoFile, "", ""},
    };
    for (const Case& c : cases) {
        Result<CameraSourceName> name = CameraSourceName::Parse(c.text);
        ASSERT_TRUE(name) << c.text << ": " << name.error().ToString();
        EXPECT_EQ(name->kind, c.kind) << c.text;
        EXPECT_EQ(name->format, c.format) << c.text;
        EXPECT_EQ(name->device, c.device) << c.text;
    }
    // "C:" has a colon but nothing after it, so it must not pass for a device; it gets the same
    // error as a missing path.
    for (const std::string& bad : std::vector<std::string>{"missing.mp4", (folder.path() / "nothing").string(), "C:"}) {
        Result<CameraSourceName> name = CameraSourceName::Parse(bad);
        ASSERT_FALSE(name) << bad;
        EXPECT_NE(name.error().ToString().find("no such video file or picture folder"), std::string::npos);
    }
}

TEST_F(CameraFeedSourceTest, AVideoFileIsShownFrameByFrameOnTheLevelClockAndItsLastFrameStays) {
    const auto clip = folder.path() / "four.mp4";
    // Four frames at 5 a second last 0.8 s. The writer's result tests true on failure, hence
    // ASSERT_FALSE.
    ASSERT_FALSE(WriteVideoClip(clip, 32, 24, 5, 4, [](int frame, std::vector<Color32>& pixels) {
        std::fill(pixels.begin(), pixels.end(), Shade(frame));
    }));
    Application::SetSetting("camera.source", clip.string());
    feed->source = CameraFeedSource::Synthetic;  // the named source replaces the scene's

    // 5 frames a second on a 10 frames-a-second clock: each recorded frame twice.
    for (int step = 0; step < 8; ++step) {
        // At step 5 the clock stands at 0.5 s and 0.5 × 5 = 2.5, so frame 2 shows, the same as
        // step / 2. Rendering comes before the host frame, so step 0 sees time zero.
        EXPECT_TRUE(Near(Middle(), Shade(step / 2))) << "step " << step;
        EXPECT_EQ(feed->RecordedFrameIndex(), step / 2);
        host.Frame();
    }
    EXPECT_EQ(feed->RecordedWidth(), 32);
    EXPECT_TRUE(problems.empty());
    // Step 8 falls on 0.8 s, the end of the clip. Three renderings past it must hold the last
    // frame and still give a single warning.
    for (int step = 0; step < 3; ++step) {
        EXPECT_TRUE(Near(Middle(), Shade(3))) << "after the end, the last frame";
        host.Frame();
    }
    ASSERT_EQ(problems.size(), 1u) << "one warning when it ends";
    EXPECT_NE(problems[0].find("ended after 4 frames"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("keeps its last picture"), std::string::npos) << problems[0];
}

// At 0.2 s a picture and 0.1 s a host frame, each picture lasts two frames. The third is 48 wide
// instead of 40, so it must not be shown, nor the fourth, although that one has the first size
// again.
TEST_F(CameraFeedSourceTest, AFolderOfPicturesStopsWhereThePictureSizeChanges) {
    const int sizes[][2] = {{40, 30}, {40, 30}, {48, 30}, {40, 30}};
    for (int n = 0; n < 4; ++n) {
        DecodedPicture picture{sizes[n][0], sizes[n][1], {}};
        picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, Shade(n));
        // The top rows black: the picture must not come out upside down (it is cut at the top and
        // bottom to cover the wider target).
        std::fill_n(picture.pixels.begin(), picture.width * 8, Color32(0, 0, 0, 255));
        const std::vector<std::uint8_t> png = EncodePng(picture);
        std::ofstream(folder.path() / ("frame" + std::to_string(n) + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // A file that is no picture must be passed over silently; a complaint about it would break the
    // count of one problem at the end.
    std::ofstream(folder.path() / "notes.txt") << "not a picture";
    Application::SetSetting("camera.source", folder.path().string());
    feed->imageDuration = 0.2f;

    // PNG loses nothing, so a tolerance of 2 is enough here.
    EXPECT_TRUE(Near(Middle(), Shade(0), 2));
    const std::vector<Color32>& pixels = camera->targetTexture->pixels();
    // Target rows run from the bottom up, so row 35 is the top. To cover 64 × 36 the 40 × 30
    // picture grows 1.6 times to 64 × 48 and loses 6 rows at each end. Its 8 black rows become
    // about 13, of which about 7 stay visible.
    EXPECT_EQ(pixels[35 * 64 + 32], Color32(0, 0, 0, 255)) << "the file's top row at the target's top";
    EXPECT_TRUE(Near(pixels[0 * 64 + 32], Shade(0), 2));
    host.RunFrames(2);
    EXPECT_TRUE(Near(Middle(), Shade(1), 2));
    // The clock reaches 0.4 s, when the third picture is due.
    host.RunFrames(2);
    EXPECT_TRUE(Near(Middle(), Shade(1), 2)) << "the third picture is wider: the source stopped on the second";
    host.RunFrames(2);
    EXPECT_TRUE(Near(Middle(), Shade(1), 2));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("changed its picture size from 40 x 30 to 48 x 30"), std::string::npos) << problems[0];
}

TEST_F(CameraFeedSourceTest, ACaptureDeviceDeliversLivePictures) {
    Application::SetSetting("camera.source", "lavfi:color=c=0x2040E0:size=80x60:rate=25");
    // The very first rendering must already show a device picture, not the background. The
    // tolerance covers the rounding of colour conversion.
    EXPECT_TRUE(Near(Middle(), Color32(0x20, 0x40, 0xE0, 255), 12));
    EXPECT_EQ(feed->RecordedWidth(), 80);
    EXPECT_EQ(feed->RecordedHeight(), 60);
    EXPECT_TRUE(problems.empty());
}

TEST_F(CameraFeedSourceTest, ADeviceThatEndsKeepsItsLastPictureAndSaysSo) {
    // A generated source of 0.2 s: it ends while the run goes on.
    Application::SetSetting("camera.source", "lavfi:color=c=white:size=32x24:rate=25:duration=0.2");
    EXPECT_TRUE(Near(Middle(), Color32(255, 255, 255, 255), 8));
    // The device runs on real time, so the test sleeps instead of running host frames. It renders
    // at every try, since the end is noticed there, and gives up after about two seconds of
    // waiting.
    for (int wait = 0; wait < 100 && problems.empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Middle();
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("stopped: it delivers no more frames"), std::string::npos) << problems[0];
    EXPECT_TRUE(Near(Middle(), Color32(255, 255, 255, 255), 8));
    EXPECT_EQ(problems.size(), 1u) << "said once";
}

// Three ways to fail: an unknown format, a filter graph that can't be built and a file that isn't
// a video. Each gets a new camera and feed, so no state from an earlier failure can hide the
// message.
TEST_F(CameraFeedSourceTest, ASourceThatCantBeOpenedShowsTheBackgroundAndSaysWhyOnce) {
    const std::string missingDevice = "nosuchdevicekind:whatever";
    const std::string badGraph = "lavfi:nosuchfilter=1";
    const auto broken = folder.path() / "broken.mp4";
    std::ofstream(broken) << "not a video";
    for (const std::string& source : std::vector<std::string>{missingDevice, badGraph, broken.string()}) {
        problems.clear();
        Node* node = Node::Create("Other");
        auto* other = node->AddComponent<Camera>();
        node->AddComponent<CameraFeed>();
        other->targetTexture = std::make_shared<RenderTexture>(16, 9, 24);
        other->backgroundColor = Color(0.0f, 1.0f, 0.0f, 1.0f);
        Application::SetSetting("camera.source", source);
        other->Render();
        // The second rendering must neither repeat the error nor change the picture.
        other->Render();
        // Pixel 40 is row 2, column 8 of the 16-wide target; pure green can come only from the
        // background colour set above.
        EXPECT_EQ(other->targetTexture->pixels()[40], Color32(0, 255, 0, 255)) << source;
        ASSERT_EQ(problems.size(), 1u) << source;
        EXPECT_NE(problems[0].find("can't open the camera source"), std::string::npos) << problems[0];
    }
}

// Here the setting stays unset, so the feed's own source and video decide. A relative path is
// resolved from the project's root. The limit to that folder applies to scene content: the setting
// accepts absolute paths, as the video file test shows.
TEST_F(CameraFeedSourceTest, SceneContentNamesAVideoOnlyInsideTheProject) {
    ProjectManifest manifest;
    manifest.root = folder.path();
    host.SetProject(manifest);
    std::filesystem::create_directories(folder.path() / "video");
    // All three frames have one colour, so the result doesn't depend on which of them is showing.
    ASSERT_FALSE(WriteVideoClip(folder.path() / "video" / "wall.mp4", 32, 24, 10, 3,
                                [](int, std::vector<Color32>& pixels) { std::fill(pixels.begin(), pixels.end(), Shade(2)); }));
    feed->source = CameraFeedSource::Video;
    feed->video = "video/wall.mp4";
    EXPECT_TRUE(Near(Middle(), Shade(2)));
    EXPECT_TRUE(problems.empty());

    Node* node = Node::Create("Outside");
    auto* other = node->AddComponent<Camera>();
    auto* outside = node->AddComponent<CameraFeed>();
    other->targetTexture = std::make_shared<RenderTexture>(16, 9, 24);
    outside->source = CameraFeedSource::Video;
    // The test makes no file at this place, yet the expected message speaks of the path and not of
    // a missing file: the path itself is what gets refused.
    outside->video = "../wall.mp4";
    other->Render();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("is not a path inside the project's folder"), std::string::npos) << problems[0];
}

}  // namespace
