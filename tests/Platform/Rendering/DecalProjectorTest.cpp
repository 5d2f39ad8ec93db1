// Decals projected onto the surfaces in front of them, and the pictures the screen lays on
// surfaces: a decal's quad and a mesh's "_Mask".
#include "Platform/Rendering/DecalProjector.h"

#include "Platform/Core/Node.h"

#include "Platform/Core/Scene.h"
#include "Platform/Gles/ScreenRenderer.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Rendering/Texture.h"
#include "Support/InlineScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

/// A camera at the origin looking along +z at a grey wall, 4 m wide, whose face is at z = 3.
class DecalProjectorTest : public testing::Test {
protected:
    DecalProjectorTest() : scenes(host) { Screen::SetResolution(400, 300); }
    ~DecalProjectorTest() override { Screen::SetResolution(2400, 1080); }

    void Load(const std::string& nodes, const std::string& materials = "") {
        Error error = scenes.Load("decal.scene.json", R"({"materials": {"Wall": {"color": "#808080"}, "Red": {"color": "#FF0000"})" +
                                                          materials + R"(}, "nodes": [
            {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": [0, 0, 0, 1]}]},
            {"name": "Wall", "position": [0, 0, 3.05], "scale": [4, 4, 0.1],
             "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "material": "Wall"}]})" +
                                                          nodes + "]}");
        ASSERT_FALSE(error) << error.ToString();
        host.Frame();
    }
    DecalProjector* Decal(const std::string& name = "Decal") {
        return host.ActiveScene()->Find(name)->GetComponent<DecalProjector>();
    }
    /// The screen pixel where the camera sees the world point.
    static Color32 Seen(const Texture2D& screen, Vector3 world) {
        const Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return screen.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    static bool Near(Color32 a, Color32 b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    /// The white of a lit face: a light grey, as bright as its light makes it.
    static bool LitWhite(Color32 c) { return c.r > 110 && Near(c, Color32(c.r, c.r, c.r, 255), 1); }

    Host host;
    InlineScenes scenes;
};

TEST_F(DecalProjectorTest, TheQuadLiesWhereItsCornersMeetASurfaceOrAtTheCentresDepth) {
    // 1 m × 0.5 m, 2 m deep, from z = 2 along +z, its right half hanging past the wall's edge.
    Load(R"(, {"name": "Decal", "position": [2, 0, 2],
               "components": [{"type": "DecalProjector", "material": "Red", "size": [1, 0.5, 2]}]})");
    DecalProjector* decal = Decal();
    EXPECT_EQ(decal->size, Vector3(1, 0.5f, 2));
    EXPECT_EQ(decal->MaterialNameText(), "Red");
    std::optional<std::array<Vector3, 4>> quad = decal->ProjectedQuad();
    ASSERT_TRUE(quad) << "the centre's ray meets the wall's edge at x = 2";
    EXPECT_NEAR((*quad)[0].x, 1.5f, 1e-4f);
    EXPECT_NEAR((*quad)[0].y, -0.25f, 1e-4f);
    EXPECT_NEAR((*quad)[0].z, 3.0f, 1e-4f) << "(0, 0) on the wall";
    EXPECT_NEAR((*quad)[2].x, 2.5f, 1e-4f);
    EXPECT_NEAR((*quad)[2].y, 0.25f, 1e-4f);
    EXPECT_NEAR((*quad)[2].z, 3.0f, 1e-4f) << "(1, 1) misses the wall: at the centre's depth";

    // Turned, the quad turns with it; its node's scale plays no part.
    host.ActiveScene()->Find("Decal")->SetPosition({0, 0, 2});
    host.ActiveScene()->Find("Decal")->SetRotation(Quaternion::Euler(0, 0, 90));
    host.ActiveScene()->Find("Decal")->localScale = {5, 5, 5};
    quad = decal->ProjectedQuad();
    ASSERT_TRUE(quad);
    // Corner (1, 0), at (0.5, -0.25) across the projector, turned a quarter.
    EXPECT_NEAR(std::fabs((*quad)[1].x), 0.25f, 1e-4f);
    EXPECT_NEAR(std::fabs((*quad)[1].y), 0.5f, 1e-4f) << "the 1 m side now runs along y";

    // Out of its depth, or without depth, the decal falls on nothing.
    decal->size = {1, 0.5f, 0.9f};
    EXPECT_FALSE(decal->ProjectedQuad());
    decal->size = {1, 0.5f, 0};
    EXPECT_FALSE(decal->ProjectedQuad());
}

TEST_F(DecalProjectorTest, ADecalIsDrawnOnTheSurfaceInItsColourOrPicture) {
    Load(R"(, {"name": "Decal", "position": [-1, 0, 2.5], "components": [{"type": "DecalProjector", "material": "Red", "size": [0.8, 0.8, 1]}]},
              {"name": "Sign", "position": [1, 0, 2.5], "components": [{"type": "DecalProjector", "material": "Sign", "size": [0.8, 0.8, 1]}]},
              {"name": "Far", "position": [0, 1.2, 0.5], "components": [{"type": "DecalProjector", "material": "Red", "size": [0.5, 0.5, 1]}]})",
         R"(, "Sign": {"color": "#FFFFFF", "textures": {"_Mask": {"texture": [2, 2]}}})");
    // The sign's picture: its bottom row black, its top row white; (0, 0) is its bottom-left.
    const auto sign = Decal("Sign")->material->GetTexture("_Mask").picture;
    sign->SetPixels32({{0, 0, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}});
    const Texture2D screen = ScreenRenderer::Render();
    EXPECT_TRUE(Near(Seen(screen, {-1, 0, 3}), Color32(255, 0, 0, 255))) << "the red decal";
    EXPECT_FALSE(Near(Seen(screen, {-1, 0.6f, 3}), Color32(255, 0, 0, 255))) << "beside it, the wall";
    EXPECT_TRUE(Near(Seen(screen, {0.8f, -0.2f, 3}), Color32(0, 0, 0, 255))) << "the sign's lower left";
    EXPECT_TRUE(Near(Seen(screen, {1.2f, -0.2f, 3}), Color32(0, 0, 255, 255))) << "the sign's lower right";
    EXPECT_TRUE(Near(Seen(screen, {1.0f, 0.2f, 3}), Color32(255, 255, 255, 255))) << "the sign's top";
    EXPECT_FALSE(Near(Seen(screen, {0, 1.2f, 3}), Color32(255, 0, 0, 255))) << "the wall is past the far decal's depth";
}

TEST_F(DecalProjectorTest, AMeshsMaskIsDrawnWhereItsCollidersTextureCoordinatesPointSeenFromEitherSide) {
    // A mask of 4 × 4 pixels, one black pixel at (1, 2): texture coordinates (0.25..0.5, 0.5..0.75).
    Load(R"(, {"name": "Board", "position": [0, 0, 2], "scale": [2, 2, 0.1],
               "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "material": "Board"}]})",
         R"(, "Board": {"color": "#FFFFFF", "textures": {"_Mask": {"texture": [4, 4]}}})");
    const auto mask = host.ActiveScene()->Find("Board")->GetComponent<Renderer>()->material->GetTexture("_Mask").picture;
    std::vector<Color32> pixels(16, Color32(255, 255, 255, 255));
    pixels[2 * 4 + 1] = Color32(0, 0, 0, 255);
    mask->SetPixels32(pixels);
    // The board's front face (z = 1.95): u = 0.375 at x = -0.25, v = 0.625 at y = 0.25.
    Texture2D screen = ScreenRenderer::Render();
    EXPECT_TRUE(Near(Seen(screen, {-0.25f, 0.25f, 1.95f}), Color32(0, 0, 0, 255)));
    EXPECT_TRUE(LitWhite(Seen(screen, {0.25f, 0.25f, 1.95f})));
    EXPECT_TRUE(LitWhite(Seen(screen, {-0.25f, -0.25f, 1.95f})));

    // What stands in front of the board stays in front of its picture; the wall behind it doesn't.
    Node* blocker = Node::Create("Blocker");
    blocker->SetPosition({-0.25f, 0.25f, 1.5f});
    blocker->localScale = {0.1f, 0.1f, 0.1f};
    auto blue = std::make_shared<Material>("Blue");
    blue->color = {0, 0, 1, 1};
    blocker->AddComponent<MeshRenderer>()->material = blue;
    screen = ScreenRenderer::Render();
    const Color32 blocked = Seen(screen, {-0.25f, 0.25f, 1.5f});
    EXPECT_TRUE(blocked.b > 100 && blocked.r < 10) << int(blocked.r) << "," << int(blocked.g) << "," << int(blocked.b);
    EXPECT_TRUE(LitWhite(Seen(screen, {0.25f, 0.25f, 1.95f})));
    Object::Destroy(blocker);

    // From behind, the back face's coordinates run across the box as the front's do: the mark
    // is at the same place of the board (mirrored on the screen).
    host.ActiveScene()->Find("Main Camera")->SetPosition({0, 0, 2.8f});
    host.ActiveScene()->Find("Main Camera")->SetRotation(Quaternion::Euler(0, 180, 0));
    screen = ScreenRenderer::Render();
    EXPECT_TRUE(Near(Seen(screen, {-0.25f, 0.25f, 2.05f}), Color32(0, 0, 0, 255)));
    EXPECT_TRUE(LitWhite(Seen(screen, {0.25f, 0.25f, 2.05f})));
}

}  // namespace
