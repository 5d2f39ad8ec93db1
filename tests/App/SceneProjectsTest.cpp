// The project's own scenes and play scripts, run as the runner runs them, against the test LMS.
#include "App/LmsFixture.h"
#include "Platform/Gles/ScreenRenderer.h"
#include "Platform/Host/HeadlessRunner.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/PlayScript.h"
#include "Platform/Media/VideoPlayer.h"
#include "Platform/Serialization/SceneFile.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Core/Find.h"
#include "Platform/Core/Node.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/UI/Legibility.h"
#include "Platform/Video/VideoClipWriter.h"
#include "Support/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace AppTesting;

// Without the environment variable the path is relative to the working directory, so the tests
// must then be started in the folder that holds `scenes`.
std::filesystem::path Scenes() {
    const char* source = std::getenv("VONTRA_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "scenes";
}

class SceneProjectsTest : public LmsFixture {
protected:
    /// Loads the project's first scene and runs the play script to its end, every label it shows
    /// drawn at 32 px or more and at a contrast of 4.5 : 1 or more with what it is drawn on.
    void Play(const std::filesystem::path& project, const std::string& script) {
        Result<ProjectManifest> manifest = ProjectManifest::Read(project / "project.json");
        ASSERT_TRUE(manifest) << manifest.error().ToString();
        host.SetProject(*manifest);
        Error error = host.LoadSceneNow(0);
        ASSERT_FALSE(error) << error.ToString();
        Result<std::shared_ptr<PlayScript>> play = PlayScript::Load(project / script);
        ASSERT_TRUE(play) << play.error().ToString();
        (*play)->Attach(host);
        LegibilityCheck legibility;  // every label shown on the way reads well
        host.RunUntil(
            [&] {
                legibility.AfterFrame();
                return (*play)->IsFinished();
            },
            3600);
        (*play)->Detach();
        ASSERT_TRUE((*play)->IsFinished());
        ASSERT_FALSE((*play)->Failure()) << *(*play)->Failure() << "\n" << log.Text();
        EXPECT_EQ(legibility.Failures(), 0) << log.Text();
    }
};

TEST_F(SceneProjectsTest, TheCredentialConsoleSignsInAndWalksItsChain) {
    // The settings must be in place before Play, which loads the scene and runs the script to its
    // end before it returns.
    Application::SetSetting("lms.baseUrl", server.BaseUrl());
    Application::SetSetting("lms.username", demo.username);
    Application::SetSetting("lms.password", kPassword);
    Application::SetSetting("lms.welcome", "Bienvenue Camille Martin");
    Play(Scenes() / "console", "console.play.json");
    EXPECT_TRUE(log.Contains("NB scorm packages available : 1"));
    // The password goes in through a setting and must not come out in the log.
    EXPECT_FALSE(log.Contains(kPassword));
}

TEST_F(SceneProjectsTest, TheMainMenuListsTheSamplesAndATapOpensOne) {
    Play(Scenes() / "menu", "menu.play.json");
    // Stands for the whole path: the list was filled, and the tap reached the entry at index 0.
    EXPECT_TRUE(log.Contains("Init scenario : Quiz at 0"));
}

TEST_F(SceneProjectsTest, TheTrainingQuizIsAnsweredWrongThenRightByTapsDragsAndTyping) {
    Play(Scenes() / "samples" / "quiz", "Training_Quiz.play.json");
    EXPECT_TRUE(log.Contains("Scénario terminé"));
    // The script types codes, and a code that isn't a number would log this text, so its absence
    // shows that the typing arrived as digits.
    EXPECT_FALSE(log.Contains("Error while parsing code number")) << "every code typed was digits";
}

TEST_F(SceneProjectsTest, TheBedsideTableIsWipedZoneByZoneUntilTheCleaningTaskCompletes) {
    Play(Scenes() / "samples" / "cleaning", "cleaning.play.json");
    EXPECT_TRUE(log.Contains("<color=green>Task complete</color> : ¤ CleanTable")) << log.Text();
}

// Run as `vontra run` runs it, taking its screenshots where the script asks for them.
TEST(SceneSamplesTest, TheMotorRoomIsSwitchedOffLockedOutAndItsFaultyMotorFoundAfterOneWrongVoltage) {
    RegisterAppTypes();
    RunOptions options;
    options.target = (Scenes() / "samples" / "electrical").string();
    options.script = (Scenes() / "samples" / "electrical" / "electrical.play.json").string();
    options.checkLegibility = true;
    std::vector<std::string> shots;
    options.onShot = [&shots](const std::string& name) { shots.push_back(name); };
    LogCapture log;
    testing::internal::CaptureStdout();
    const int status = RunHeadless(options);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(shots, (std::vector<std::string>{"MotorRoom", "scheme", "scheme-switched-off", "lockout", "lockout-choice", "curves",
                                               "machine-list", "wrong-voltage", "done", "end"}));
    EXPECT_TRUE(log.Contains("Scenario: Scénario terminé")) << out;
    EXPECT_EQ(log.Count("<color=green>Task complete</color> : ¤ "), 3) << out;
    EXPECT_EQ(log.Count("[ERR]"), 0) << out;
}

// Run as `vontra run` runs it, with its shot steps: the lines show on the screen.
TEST(SampleRunsTest, AMarkerMovedAcrossTheWhiteboardDrawsLinesThatShowAndTheCoverageRises) {
    RegisterAppTypes();
    const std::filesystem::path project = Scenes() / "samples" / "whiteboard";
    RunOptions options;
    options.target = project.string();
    options.script = (project / "whiteboard.play.json").string();
    options.checkLegibility = true;
    std::map<std::string, int> inked;  // near-black screen pixels at each shot
    options.onShot = [&inked](const std::string& name) {
        const Texture2D screen = ScreenRenderer::Render();
        int dark = 0;
        for (const Color32& p : screen.GetPixels32())
            dark += p.r < 40 && p.g < 40 && p.b < 40 ? 1 : 0;
        inked[name] = dark;
    };
    testing::internal::CaptureStdout();
    const int status = RunHeadless(options);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << log;
    for (const char* text : {"[screen] /Canvas/Coverage/Label: 0 %", "[screen] /Canvas/Coverage/Label: 3 %",
                             "[screen] /Canvas/Coverage/Label: 7 %"})
        EXPECT_NE(log.find(text), std::string::npos) << text;
    ASSERT_TRUE(inked.contains("clean-board") && inked.contains("line") && inked.contains("two-strokes"));
    EXPECT_GT(inked["line"], inked["clean-board"] + 3000) << "a line a metre long, 4 cm wide";
    EXPECT_GT(inked["two-strokes"], inked["line"] + 2000);
}

// Run as `vontra run` runs it, from a copy beside a clip whose frames each have their own colour:
// the panel shows the frame the player decoded last, and nothing is decoded while it is hidden.
TEST(SampleRunsTest, TheVideoPanelShowsTheClipsFramesWhileItIsOpen) {
    RegisterAppTypes();
    TempFolder folder;
    // The clip is written into the copy, so the project's own folder stays unchanged.
    std::filesystem::copy(Scenes() / "samples" / "presentation", folder.path(), std::filesystem::copy_options::recursive);
    // Red rises by 4 and green falls by 3 with each frame: frame 10 is (50, 170, 60). Both stay
    // within a byte for the whole clip, as frame 49 gives 206 and 53.
    auto colour = [](std::int64_t frame) {
        return Color32(static_cast<std::uint8_t>(10 + 4 * frame), static_cast<std::uint8_t>(200 - 3 * frame), 60, 255);
    };
    Error written = WriteVideoClip(folder / "presentation.mp4", 320, 180, 25, 50, [&](int frame, std::vector<Color32>& pixels) {
        std::fill(pixels.begin(), pixels.end(), colour(frame));
    });
    ASSERT_FALSE(written) << written.ToString();

    struct Seen {
        // -1 stands for a shot at which no player was found; the ASSERT_GE below catches it.
        std::int64_t frame = -1;
        Color32 middle;
        bool shown = false;
    };
    std::map<std::string, Seen> seen;
    // Declared outside the callback so that it outlives a shot: once the panel is closed and no
    // player is found, the texture can still be asked whether it is shown.
    std::shared_ptr<RenderTexture> video;
    RunOptions options;
    options.target = folder.path().string();
    options.script = (folder / "presentation.play.json").string();
    options.onShot = [&](const std::string& name) {
        // The comma joins two assignments under the one if, so without a player both the texture
        // and the frame keep their earlier values.
        if (auto* player = FindObjectOfType<VideoPlayer>())
            video = player->targetTexture, seen[name].frame = player->frame();
        const Texture2D screen = ScreenRenderer::Render();
        // One pixel is enough, since each frame of the clip has a single colour.
        seen[name].middle = screen.GetPixel(screen.width() / 2, screen.height() / 2 + 20);
        seen[name].shown = video && video->IsShown();
    };
    testing::internal::CaptureStdout();
    const int status = RunHeadless(options);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << out;
    // Makes sure the three shots were taken before operator[] reads them, as it would add an empty
    // entry for a missing one.
    ASSERT_TRUE(seen.contains("video") && seen.contains("video-playing") && seen.contains("video-closed")) << out;
    EXPECT_GT(seen["video-playing"].frame, seen["video"].frame) << "the frames go on while the panel shows";
    for (const char* shot : {"video", "video-playing"}) {
        SCOPED_TRACE(shot);
        const Seen& at = seen[shot];
        EXPECT_TRUE(at.shown);
        ASSERT_GE(at.frame, 0);
        // The colour is worked out from the frame the player reported at the same shot, so the
        // test doesn't depend on which frame that was.
        const Color32 expected = colour(at.frame);
        // The tolerance of 8 leaves room for small colour changes in the encoded video. A picture
        // three frames off would still differ by 12 in red and 9 in green, and fail.
        EXPECT_NEAR(at.middle.r, expected.r, 8) << "the panel shows frame " << at.frame;
        EXPECT_NEAR(at.middle.g, expected.g, 8);
        EXPECT_NEAR(at.middle.b, expected.b, 8);
    }
    EXPECT_FALSE(seen["video-closed"].shown) << "the closed panel lets go of the texture";
}

}  // namespace

// Every scene file of the project reads: a scene type that is not registered, or a field or
// operation that its type doesn't know, fails here rather than on a learner's device.
TEST(SceneFilesTest, EverySceneOfTheProjectReadsWithTheRegisteredTypes) {
    RegisterAppTypes();
    int scenes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Scenes())) {
        if (!entry.is_regular_file() || !entry.path().string().ends_with(".scene.json"))
            continue;
        ++scenes;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Read as its project reads it: the pictures and files it names come from the folder of
        // its project.json (or its own folder, for a scene of no project).
        std::filesystem::path root = entry.path().parent_path();
        for (std::filesystem::path up = root; !up.empty() && up != up.parent_path(); up = up.parent_path())
            if (std::filesystem::exists(up / "project.json")) {
                root = up;
                break;
            }
        Host host;
        ProjectManifest project;
        project.root = std::filesystem::absolute(root);
        host.SetProject(project);
        Result<std::unique_ptr<Scene>> scene =
            SceneFile::Read(SceneSource{text.str(), entry.path().string(), entry.path().parent_path()});
        EXPECT_TRUE(scene) << scene.error().ToString();
    }
    EXPECT_GT(scenes, 0) << "no scene file under " << Scenes();
    EXPECT_EQ(TypeRegistry::Instance().Problems(), std::vector<std::string>{});
}

namespace {

/// The order in which the training quiz shows its propositions in a run of its play script with
/// the seed, and the run's status.
std::vector<std::string> QuizOrder(std::optional<std::uint32_t> seed) {
    RunOptions options;
    options.target = (Scenes() / "samples" / "quiz").string();
    options.script = (Scenes() / "samples" / "quiz" / "Training_Quiz.play.json").string();
    options.seed = seed;
    LogCapture log;
    testing::internal::CaptureStdout();
    const int status = RunHeadless(options);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << out;
    if (seed) {
        EXPECT_TRUE(log.Contains("Random seed: " + std::to_string(*seed))) << "the log says the seed";
    }
    std::vector<std::string> order;
    const std::string shown = "[screen] /Canvas/Order/Left/Proposition/Label: ";
    for (const std::string& line : log.Messages())
        if (line.starts_with(shown) && order.size() < 3)
            order.push_back(line.substr(shown.size()));
    EXPECT_EQ(order.size(), 3u) << out;
    return order;
}

}  // namespace

// A seed repeats a run: one seed gives one order of the quiz, another seed another order.
TEST(SampleRunsTest, TheQuizIsShuffledAlikeWithOneSeedAndOtherwiseWithAnother) {
    RegisterAppTypes();
    const std::vector<std::string> first = QuizOrder(1);
    EXPECT_EQ(QuizOrder(1), first);
    EXPECT_NE(QuizOrder(2), first);
    // The host setting of the same name seeds it as the option does.
    Application::SetSetting("seed", "1");
    EXPECT_EQ(QuizOrder(std::nullopt), first);
    Application::SetSetting("seed", "");
}
