/*
 * Checks that a render texture counts as shown exactly while some active, enabled raw image holds
 * it, and that a video player decodes frames only for a shown texture. The fixture writes a small
 * clip, then loads a scene in which a player and two raw images name the same texture. Tests
 * switch nodes, components and textures, then read the texture's state and the number of frames
 * decoded.
 */
#include "Platform/UI/RawImage.h"

#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Media/VideoPlayer.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Video/VideoClipWriter.h"
#include "Support/InlineScene.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

/// A looping clip played into the render texture of the material "Video", which two raw images
/// of a canvas show: "Screen" (shown) and "Mirror" (its node inactive).
class RawImageTest : public testing::Test {
protected:
    // The order matters: the clip must exist and the project root must point to its folder before
    // the scene is loaded, since the scene names the clip by its bare file name.
    RawImageTest() : scenes(host) {
        Error written = WriteVideoClip(folder / "intro.mp4", 64, 48, 10, 20, [](int frame, std::vector<Color32>& pixels) {
            // Red grows by 10 with each frame, so neighbouring frames differ. A byte holds this up
            // to frame 25.
            std::fill(pixels.begin(), pixels.end(), Color32(static_cast<std::uint8_t>(10 * frame), 90, 90, 255));
        });
        EXPECT_FALSE(written) << written.ToString();
        ProjectManifest project;
        project.root = folder.path();
        host.SetProject(project);
        // The same reference is pasted into the player and both raw images, which makes them share
        // one texture.
        const std::string texture = R"({"material": "Video", "texture": "_MainTex"})";
        Error error = scenes.Load("video.scene.json", R"({
          "materials": {"Video": {"textures": {"_MainTex": {"renderTexture": [32, 24]}}}},
          "nodes": [
            {"name": "Player", "components": [{"type": "VideoPlayer", "url": "intro.mp4", "isLooping": true,
                                               "targetTexture": )" + texture + R"(}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Screen", "components": [{"type": "RawImage", "renderTexture": )" + texture + R"(}]},
              {"name": "Mirror", "active": false, "components": [{"type": "RawImage", "renderTexture": )" + texture + R"(}]}]}]})");
        EXPECT_FALSE(error) << error.ToString();
        player = host.ActiveScene()->Find("Player")->GetComponent<VideoPlayer>();
        screen = host.ActiveScene()->Find("Canvas/Screen");
        mirror = host.ActiveScene()->Find("Canvas/Mirror");
        // A shared pointer of the test's own: the texture can still be asked whether it is shown
        // after the raw image, or the whole scene, is gone.
        video = screen->GetComponent<RawImage>()->renderTexture;
    }

    /// Frames decoded over a second of play.
    int DecodesOverASecond() {
        // The player's count keeps running through the test, so only the difference tells what
        // this second added.
        const int before = player->DecodeCount();
        host.RunFrames(60);
        return player->DecodeCount() - before;
    }

    // Members are destroyed in reverse order, so the folder with the clip outlives the host that
    // plays it. The scenes are built from the host and must come after it.
    TempFolder folder;
    Host host;
    InlineScenes scenes;
    LogCapture log;
    VideoPlayer* player = nullptr;
    Node* screen = nullptr;
    Node* mirror = nullptr;
    std::shared_ptr<RenderTexture> video;
};

TEST_F(RawImageTest, ClaimsItsRenderTextureExactlyWhileActiveAndEnabled) {
    ASSERT_TRUE(video && player);
    EXPECT_TRUE(video->IsShown());
    EXPECT_GE(DecodesOverASecond(), 9) << log.Text();
    EXPECT_TRUE(player->isPlaying());

    screen->SetActive(false);
    EXPECT_FALSE(video->IsShown());
    EXPECT_EQ(DecodesOverASecond(), 0) << "nobody watches";
    // Hiding the viewer stops the decoding, not the playing: the player still reports that it
    // plays, and decoding resumes below without a new start.
    EXPECT_TRUE(player->isPlaying());

    mirror->SetActive(true);
    EXPECT_TRUE(video->IsShown());
    EXPECT_GE(DecodesOverASecond(), 9);
    // Disabling the component gives up the claim just as deactivating its node does.
    mirror->GetComponent<RawImage>()->SetEnabled(false);
    EXPECT_FALSE(video->IsShown());
    mirror->GetComponent<RawImage>()->SetEnabled(true);

    // Two viewers: hiding one leaves the texture shown by the other.
    screen->SetActive(true);
    mirror->SetActive(false);
    EXPECT_TRUE(video->IsShown());
    mirror->SetActive(true);
    screen->SetActive(false);
    EXPECT_TRUE(video->IsShown());
    mirror->SetActive(false);
    EXPECT_FALSE(video->IsShown());
}

TEST_F(RawImageTest, LetsGoOfItsRenderTextureWhenAnotherTextureTakesItsPlaceOrItIsDestroyed) {
    auto* raw = screen->GetComponent<RawImage>();
    // A plain texture takes the place of the render texture. The mirror is inactive, so no viewer
    // is left and decoding stops.
    raw->SetTexture(std::make_shared<Texture2D>(4, 4));
    EXPECT_FALSE(video->IsShown());
    EXPECT_FALSE(raw->renderTexture);
    EXPECT_EQ(DecodesOverASecond(), 0);

    auto other = std::make_shared<RenderTexture>(8, 8, 0);
    raw->SetTexture(other);
    EXPECT_TRUE(other->IsShown());
    // Swapping one render texture for another moves the claim: the old one is let go and the new
    // one taken in the same call.
    raw->SetTexture(video);
    EXPECT_FALSE(other->IsShown());
    EXPECT_TRUE(video->IsShown());
    EXPECT_FALSE(raw->texture()) << "one texture at a time";

    // Inactive, a raw image given a render texture claims it once it is shown.
    screen->SetActive(false);
    raw->SetTexture(other);
    EXPECT_FALSE(other->IsShown());
    screen->SetActive(true);
    EXPECT_TRUE(other->IsShown());
    // Gives the video back to the active image, so that the destruction below has a claim to
    // release.
    raw->SetTexture(video);

    Object::Destroy(screen);
    host.Frame();
    EXPECT_FALSE(video->IsShown());
    mirror->SetActive(true);
    EXPECT_TRUE(video->IsShown());
    // The mirror still shows the video at this point, so only the change of scene can end the
    // claim. The loader returns an error, hence false means success.
    ASSERT_FALSE(scenes.Load("empty.scene.json", R"({"nodes": []})"));
    EXPECT_FALSE(video->IsShown()) << "the scene that showed it is gone";
}

}  // namespace
