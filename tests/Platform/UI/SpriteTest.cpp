/*
 * Checks how a sprite gets from a scene's JSON to an image: from a bare file name, from an object
 * with a file and border, or as null for none. The fixture writes a tiny picture to a temporary
 * folder and reads scene text that refers to it, so tests vary only the sprite's JSON. Faulty
 * descriptions must fail the whole scene instead of leaving an image without its picture. The last
 * test builds a sprite directly and checks how its border is fitted.
 */
#include "Platform/UI/Sprite.h"

#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/PlatformTypes.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Serialization/SceneFile.h"
#include "Platform/UI/Image.h"

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

namespace {

// A PNG of 1 x 2 pixels: red above, blue below.
const unsigned char kRedOverBlue[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x99, 0x81, 0xb6, 0x27, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x44, 0x0c, 0xff, 0xff, 0x03, 0x00, 0x11, 0xf8, 0x03,
    0xfd, 0x75, 0x02, 0x2e, 0x48, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

class SpriteTest : public testing::Test {
protected:
    SpriteTest() {
        // Must come before a scene is read, since the reader has to know the component type
        // "Image" by its name.
        RegisterPlatformTypes();
        // The process id keeps test processes that run side by side out of each other's folders.
        folder = std::filesystem::temp_directory_path() / ("vontra-sprite-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a scene reads it.
        std::ofstream(folder / "tag.png", std::ios::binary).write(reinterpret_cast<const char*>(kRedOverBlue), sizeof kRedOverBlue);
        ProjectManifest project;
        project.root = folder;
        host.SetProject(project);
    }
    ~SpriteTest() override { std::filesystem::remove_all(folder); }

    Result<std::unique_ptr<Scene>> ReadScene(const std::string& sprite) {
        // The argument is pasted in as raw JSON, so a file name must bring its own quotes, while
        // null or an object goes in as it is.
        const std::string text = R"({"name": "S", "nodes": [{"name": "Picture", "components": [{"type": "Image", "sprite": )" + sprite + "}]}]}";
        // The text is handed over directly and no scene file is written. The folder passed last
        // holds the picture that the scene names.
        return SceneFile::Read(SceneSource{text, (folder / "s.scene.json").string(), folder});
    }

    std::filesystem::path folder;
    Host host;
};

TEST_F(SpriteTest, AnImageShowsAPictureFileBesideTheSceneBottomRowFirst) {
    Result<std::unique_ptr<Scene>> scene = ReadScene(R"("tag.png")");
    ASSERT_TRUE(scene) << scene.error().ToString();
    const std::shared_ptr<Sprite>& sprite = (*scene)->GetRootNodes().front()->GetComponent<Image>()->sprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->Source(), "tag.png");
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 1, 2));
    EXPECT_EQ(sprite->pivot(), Vector2(0.5f, 0.5f));
    // A PNG stores its top row first, whereas row 0 of the texture is the bottom one. The picture
    // is red above blue, so blue at y = 0 proves that the rows were turned over.
    EXPECT_EQ(sprite->texture()->GetPixel(0, 0), Color32(0, 0, 255, 255)) << "the bottom row first";
    EXPECT_EQ(sprite->texture()->GetPixel(0, 1), Color32(255, 0, 0, 255));
}

TEST_F(SpriteTest, AMissingPictureFailsTheSceneAndNullMeansNone) {
    Result<std::unique_ptr<Scene>> missing = ReadScene(R"("nowhere.png")");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().ToString().find("can't read the picture"), std::string::npos) << missing.error().ToString();
    // An explicit null is a valid choice and loads; only a name that can't be read is an error.
    Result<std::unique_ptr<Scene>> none = ReadScene("null");
    ASSERT_TRUE(none) << none.error().ToString();
    EXPECT_FALSE((*none)->GetRootNodes().front()->GetComponent<Image>()->sprite());
}

TEST_F(SpriteTest, ASpriteWithABorderNamesItsFileAndItsEdges) {
    // The edges are listed as left, bottom, right, top: the second value, 1, arrives as the bottom
    // and the fourth, 0.5, as the top.
    Result<std::unique_ptr<Scene>> scene = ReadScene(R"({"file": "tag.png", "border": [0, 1, 0, 0.5]})");
    ASSERT_TRUE(scene) << scene.error().ToString();
    const std::shared_ptr<Sprite>& sprite = (*scene)->GetRootNodes().front()->GetComponent<Image>()->sprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->Source(), "tag.png");
    EXPECT_EQ(sprite->border().bottom, 1.0f);
    EXPECT_EQ(sprite->border().top, 0.5f);
    EXPECT_EQ(sprite->texture()->GetPixel(0, 1), Color32(255, 0, 0, 255));
    // Each is refused for one reason: three edges instead of four, a negative edge, no file, and
    // an unknown key.
    for (const char* bad : {R"({"file": "tag.png", "border": [1, 2, 3]})", R"({"file": "tag.png", "border": [0, -1, 0, 0]})",
                            R"({"border": [0, 0, 0, 0]})", R"({"file": "tag.png", "slices": 2})"}) {
        Result<std::unique_ptr<Scene>> refused = ReadScene(bad);
        EXPECT_FALSE(refused) << bad;
    }
}

TEST(SpriteBorderTest, ABorderWiderThanTheSpriteIsNarrowedToIt) {
    auto texture = std::make_shared<Texture2D>(10, 10);
    // Left 6 and right 9 make 15 on a width of 10, so both shrink by 10/15, to 4 and 6. The bottom
    // of -2 is raised to 0, where a scene file with a negative edge is refused. The top of 2 fits
    // and stays.
    const auto sprite = Sprite::Create(texture, Rect(0, 0, 10, 10), {0.5f, 0.5f}, 100.0f, SpriteBorder{6, -2, 9, 2});
    EXPECT_FLOAT_EQ(sprite->border().left + sprite->border().right, 10.0f);
    EXPECT_FLOAT_EQ(sprite->border().left, 4.0f);
    EXPECT_EQ(sprite->border().bottom, 0.0f);
    EXPECT_EQ(sprite->border().top, 2.0f);
}

}  // namespace
