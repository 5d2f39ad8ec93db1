/*
 * Loads scenes written as JSON and checks what their materials' textures become: pictures or
 * render targets, read from a project's files, from a bundle, or made in a stated size. A second
 * group covers components whose render-texture field names a texture of a material. The helpers
 * paste a texture's JSON into a scene, the host loads it, and the test walks from the node to its
 * component and texture. Loads meant to fail are judged by the text of the returned error, which
 * has to name the cause.
 */
#include "Platform/Rendering/Material.h"

#include "Platform/Content/ContentBundle.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Media/VideoPlayer.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/PictureDecoder.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Services/Application.h"
#include "Platform/UI/RawImage.h"
#include "Support/InlineScene.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

/// A 3 × 2 PNG, top row first: red, green, blue over grey, white and a half-transparent black.
std::string DirtPng() {
    // This list is top row first while textures count rows from the bottom, so the grey pixel at
    // index 3 becomes (0, 0) and the red one at index 0 becomes (0, 1).
    DecodedPicture picture{3, 2, {Color32(255, 0, 0, 255), Color32(0, 255, 0, 255), Color32(0, 0, 255, 255),
                                  Color32(128, 128, 128, 255), Color32(255, 255, 255, 255), Color32(0, 0, 0, 128)}};
    const std::vector<std::uint8_t> png = EncodePng(picture);
    return std::string(png.begin(), png.end());
}

// The argument goes in unquoted and unescaped, so it must be a complete JSON value such as
// {"texture": [2, 2]}.
std::string SceneWithTexture(const std::string& texture) {
    return R"({"materials": {"Dirt": {"floats": {"_Cutoff": 0.5}, "textures": {"_BaseMap": )" + texture +
           R"(}}}, "nodes": [{"name": "Box", "components": [{"type": "MeshRenderer", "material": "Dirt"}]}]})";
}

/// A project folder with a picture in it, and the host whose project it is.
class MaterialFileTest : public testing::Test {
protected:
    MaterialFileTest() : scenes(host) {
        project.Write("project/textures/dirt.png", DirtPng());
        // This file has a picture's name but not its bytes, while the next one is a good picture
        // lying beside the project's folder: the first can be refused for its contents, the second
        // for its place alone.
        project.Write("project/textures/notes.png", "not a picture");
        project.Write("outside.png", DirtPng());
        ProjectManifest manifest;
        manifest.root = project / "project";
        host.SetProject(manifest);
    }
    // A failed load is reported without ending the test, since a helper that returns a value can't
    // use ASSERT; the empty texture returned then trips the caller's own check. Loads that should
    // fail call scenes.Load directly.
    MaterialTexture Load(const std::string& texture) {
        Error error = scenes.Load("dirt.scene.json", SceneWithTexture(texture));
        EXPECT_FALSE(error) << error.ToString();
        return error ? MaterialTexture{} : host.ActiveScene()->Find("Box")->GetComponent<MeshRenderer>()->material->GetTexture("_BaseMap");
    }

    TempFolder project;
    Host host;
    InlineScenes scenes;
};

TEST_F(MaterialFileTest, ATexturePropertyHoldsAPictureFileOfTheProjectBottomRowFirst) {
    const MaterialTexture picture = Load(R"({"texture": "textures/dirt.png"})");
    ASSERT_TRUE(picture.picture);
    EXPECT_EQ(picture.picture->width(), 3);
    EXPECT_EQ(picture.picture->height(), 2);
    EXPECT_EQ(picture.picture->GetPixel(0, 0), Color32(128, 128, 128, 255)) << "bottom-left";
    EXPECT_EQ(picture.picture->GetPixel(0, 1), Color32(255, 0, 0, 255)) << "top-left";

    // As a render target: a dirt layer the touch painter erases, read back with its alpha.
    const MaterialTexture target = Load(R"({"renderTexture": "./textures/dirt.png"})");
    ASSERT_TRUE(target.renderTarget);
    EXPECT_FALSE(target.picture);
    EXPECT_EQ(target.renderTarget->width(), 3);
    // Rows are three pixels long and start at the bottom: index 2 ends the bottom row, and index 1
    // * 3 + 2 = 5 ends the top one.
    EXPECT_EQ(target.renderTarget->pixels()[2], Color32(0, 0, 0, 128));
    EXPECT_EQ(target.renderTarget->pixels()[5], Color32(0, 0, 255, 255));
}

TEST_F(MaterialFileTest, ATextureOfASizeSetInTheSceneIsHeldToThePixelLimit) {
    // The limit counts pixels and includes its own value: 64 × 64 = 4096 passes and 64 × 65 = 4160
    // doesn't.
    Application::SetSetting("picture.maxPixels", "4096");
    const MaterialTexture at = Load(R"({"texture": [64, 64]})");
    EXPECT_TRUE(at.picture);
    Error over = scenes.Load("dirt.scene.json", SceneWithTexture(R"({"renderTexture": [64, 65]})"));
    // The setting outlasts a load, so the 4096 is withdrawn before ASSERT_TRUE, which would leave
    // the test early on a failure.
    Application::SetSetting("picture.maxPixels", "");
    ASSERT_TRUE(over);
    EXPECT_NE(over.ToString().find("declares 64 × 65 pixels, more than the 4096 a picture may have (picture.maxPixels)"),
              std::string::npos)
        << over.ToString();
}

TEST_F(MaterialFileTest, APictureFileOutsideTheProjectOrUnreadableStopsTheLoadNamingIt) {
    std::error_code linkError;
    // The link sits inside the project and points at the folder above it. Its path has no "..", so
    // a check of the text alone would pass it; the path has to be resolved to see where it ends.
    std::filesystem::create_directory_symlink(project.path(), project / "project/link", linkError);
    ASSERT_FALSE(linkError) << linkError.message();
    struct Case {
        std::string texture;
        std::string message;
    };
    const std::string absolute = (project / "outside.png").string();
    // The wording tells two checks apart: "is not a path inside" rejects the path as written, even
    // with the file there, and "leads out of" rejects the place it ends at. The raw strings hold
    // JSON, so the doubled backslash stands for one.
    const Case cases[] = {
        {R"({"texture": ")" + absolute + R"("})", "\"" + absolute + "\" is not a path inside the project's folder"},
        {R"({"texture": "../outside.png"})", "\"../outside.png\" is not a path inside the project's folder"},
        {R"({"texture": "textures/../../outside.png"})", "is not a path inside the project's folder"},
        {R"({"texture": "textures\\dirt.png"})", "is not a path inside the project's folder"},
        {R"({"texture": "C:/dirt.png"})", "is not a path inside the project's folder"},
        {R"({"texture": ""})", "is not a path inside the project's folder"},
        {R"({"texture": "link/outside.png"})", "\"link/outside.png\" leads out of the project's folder"},
        {R"({"renderTexture": "missing.png"})", "can't read the picture file \"missing.png\""},
        {R"({"texture": "textures/notes.png"})", "can't read the picture file \"textures/notes.png\""},
        {R"({"texture": "textures/dirt.png", "fill": "#FFFFFF"})", "a texture read from a picture file has no \"fill\""},
    };
    for (const Case& c : cases) {
        Error error = scenes.Load("dirt.scene.json", SceneWithTexture(c.texture));
        ASSERT_TRUE(error) << c.texture;
        EXPECT_NE(error.ToString().find(c.message), std::string::npos) << error.ToString();
        EXPECT_NE(error.ToString().find("dirt.scene.json"), std::string::npos) << error.ToString();
    }
}

TEST(MaterialBundleTest, ASceneOfAnOpenBundleReadsThePictureFromTheBundle) {
    TempFolder folder;
    folder.Write("project.json", R"({"name": "Dirt", "scenes": ["scenes/dirt.scene.json"]})");
    folder.Write("scenes/dirt.scene.json", SceneWithTexture(R"({"renderTexture": "textures/dirt.png"})"));
    folder.Write("textures/dirt.png", DirtPng());
    Result<std::vector<std::byte>> bytes = ContentBundle::Build(folder.path());
    ASSERT_TRUE(bytes) << bytes.error().ToString();
    Result<std::shared_ptr<ContentBundle>> bundle = ContentBundle::OpenBytes(*bytes, "dirt.bundle");
    ASSERT_TRUE(bundle) << bundle.error().ToString();
    // With the folder gone, the scene and its picture can come from the bundle's bytes alone.
    std::filesystem::remove_all(folder.path());

    Host host;  // no project folder: only the bundle has the picture
    Error error = host.LoadSceneNow("dirt");
    (*bundle)->Unload();
    // The bundle is unloaded ahead of this assertion, so a failed load can't skip that step, and
    // the texture checked next has to outlive the unloading.
    ASSERT_FALSE(error) << error.ToString();
    const MaterialTexture texture =
        host.ActiveScene()->Find("Box")->GetComponent<MeshRenderer>()->material->GetTexture("_BaseMap");
    ASSERT_TRUE(texture.renderTarget);
    EXPECT_EQ(texture.renderTarget->height(), 2);
}

/// A scene whose raw image and video player name `texture` (a render-texture field's JSON).
std::string SceneShowingTexture(const std::string& texture) {
    // The same JSON fills a field of both components. RawImage comes first, which is why the
    // errors checked later point at components/0. playOnAwake is false so that loading doesn't
    // start a video.
    return R"({"materials": {"Video": {"textures": {"_MainTex": {"renderTexture": [32, 18]}, "_Picture": {"texture": [2, 2]}}}},
      "nodes": [{"name": "Screen", "components": [{"type": "RawImage", "renderTexture": )" + texture + R"(},
                                                {"type": "VideoPlayer", "playOnAwake": false, "targetTexture": )" + texture + "}]}]}";
}

TEST(RenderTextureFieldTest, NamesTheRenderTextureOfAMaterialSharedWithEveryFieldNamingIt) {
    Host host;
    InlineScenes scenes(host);
    ASSERT_FALSE(scenes.Load("video.scene.json", SceneShowingTexture(R"({"material": "Video", "texture": "_MainTex"})")));
    Node& screen = *host.ActiveScene()->Find("Screen");
    // This refers to the pointer inside the component rather than to a copy, so it must not be
    // used once that component is gone; after the second load the node is looked up again.
    const std::shared_ptr<RenderTexture>& shown = screen.GetComponent<RawImage>()->renderTexture;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 32);
    EXPECT_EQ(shown, screen.GetComponent<VideoPlayer>()->targetTexture);

    // A null field is accepted and stays empty, unlike a null material name, which stops the load.
    ASSERT_FALSE(scenes.Load("none.scene.json", SceneShowingTexture("null")));
    EXPECT_FALSE(host.ActiveScene()->Find("Screen")->GetComponent<RawImage>()->renderTexture);
}

TEST(RenderTextureFieldTest, AFieldThatNamesNoRenderTextureOfAMaterialStopsTheLoadSayingWhy) {
    struct Case {
        const char* texture;
        const char* message;
    };
    const Case cases[] = {
        {R"({"material": "Film", "texture": "_MainTex"})", "no material named \"Film\""},
        {R"({"material": "Video", "texture": "_BaseMap"})", "the material \"Video\" has no render texture \"_BaseMap\""},
        {R"({"material": "Video", "texture": "_Picture"})", "no render texture \"_Picture\" (it is a picture)"},
        {R"({"material": null, "texture": "_MainTex"})", "names a material, not null"},
        {R"({"material": "Video"})", "names a material (\"material\") and its texture property"},
        {R"({"material": "Video", "texture": 3})", "names a material (\"material\") and its texture property"},
        {R"({"material": "Video", "texture": "_MainTex", "size": [4, 4]})", "unknown key \"size\" in a render texture"},
        {R"("Video")", "expected a render texture of a material"},
    };
    for (const Case& c : cases) {
        Host host;
        InlineScenes scenes(host);
        Error error = scenes.Load("bad.scene.json", SceneShowingTexture(c.texture));
        ASSERT_TRUE(error) << c.texture;
        EXPECT_NE(error.ToString().find(c.message), std::string::npos) << error.ToString();
        EXPECT_NE(error.ToString().find("/nodes/0/components/0/renderTexture"), std::string::npos) << error.ToString();
    }
}

}  // namespace
