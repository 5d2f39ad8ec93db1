/*
 * Drives the touch painter through a whole host and also calls its stroke function directly. The
 * fixture loads a scene, runs one frame and keeps the box's render target. Each touch is a world
 * point projected to the screen, fed to the host's input and followed by a frame, after which the
 * tests read the alpha of that same target. The points used lie on the plane z = 4, the front face
 * of the box.
 */
#include "Platform/Rendering/TouchPainter.h"

#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/RaycastHit.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/Texture.h"
#include "Support/InlineScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// A camera looking along +z at a 2 m dirt box whose base map is a 64 × 64 opaque render target.
class TouchPainterTest : public testing::Test {
protected:
    // The box is 2 m wide and its map 64 texels, so one metre on the face is 32 texels. The
    // distances in the tests follow from that: 0.3 m is 9.6 texels.
    TouchPainterTest() : scenes(host) {
        Error error = scenes.Load("paint.scene.json", R"({
          "materials": {"Dirt": {"floats": {"_Cutoff": 0.5}, "textures": {"_BaseMap": {"renderTexture": [64, 64], "fill": "#553311FF"}}}},
          "nodes": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                    {"name": "Painter", "components": [{"type": "TouchPainter", "brushSize": 3}]},
                    {"name": "Box", "position": [0, 0, 5], "scale": [2, 2, 2],
                     "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "material": "Dirt"}]}]})");
        EXPECT_FALSE(error) << error.ToString();
        host.Frame();
        target = host.ActiveScene()->Find("Box")->GetComponent<MeshRenderer>()->material->GetTexture("_BaseMap").renderTarget;
    }

    Vector2 ScreenPoint(Vector3 world) {
        Vector3 point = Camera::main()->WorldToScreenPoint(world);
        return {point.x, point.y};
    }
    /// The alpha of the texel under a world point of the box's front face.
    int AlphaAt(Vector3 world) {
        // Goes back from the world point to the screen and casts a ray, so the texel is found
        // through the hit's texture coordinates. A coordinate of 0.5 gives column or row 32.
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast(Camera::main()->ScreenPointToRay({ScreenPoint(world).x, ScreenPoint(world).y, 0}), hit));
        const int x = static_cast<int>(hit.textureCoord.x * 64.0f);
        const int y = static_cast<int>(hit.textureCoord.y * 64.0f);
        return target->pixels()[static_cast<std::size_t>(y) * 64 + x].a;
    }
    void Touch(Vector3 world, TouchPhase phase) {
        // One call is one frame, so two calls in a row are what the painter sees as two successive
        // samples of finger 0.
        host.Inputs().FeedTouch(0, ScreenPoint(world), phase);
        host.Frame();
    }

    Host host;
    InlineScenes scenes;
    std::shared_ptr<RenderTexture> target;
};

TEST_F(TouchPainterTest, ATouchErasesADiscOfTheBrushSizeAtTheHit) {
    Touch({0, 0, 4}, TouchPhase::Began);
    EXPECT_EQ(AlphaAt({0, 0, 4}), 0);
    EXPECT_EQ(AlphaAt({0.3f, 0, 4}), 255) << "about 10 texels away: outside a radius of 3";
    int erased = 0;
    for (const Color32& pixel : target->pixels())
        erased += pixel.a == 0 ? 1 : 0;
    // A disc of radius 3 has an area of about 28.3 texels; the tolerance of 8 allows for how its
    // edge falls on whole texels.
    EXPECT_NEAR(erased, 3.14159f * 9.0f, 8.0f);
}

TEST_F(TouchPainterTest, ASwipeIsJoinedBetweenFramesButNotAcrossALift) {
    Touch({-0.6f, 0, 4}, TouchPhase::Began);
    Touch({0.6f, 0, 4}, TouchPhase::Moved);
    EXPECT_EQ(AlphaAt({0, 0, 4}), 0) << "the gap between the two frames' points is wiped";

    Touch({0.6f, 0, 4}, TouchPhase::Ended);
    host.Frame();
    // The second pair of touches runs 0.5 m higher, 16 texels from the first swipe, so its radius
    // of 3 cannot have cleared the texel checked at the end.
    Touch({-0.6f, 0.5f, 4}, TouchPhase::Began);
    Touch({-0.6f, 0.5f, 4}, TouchPhase::Ended);
    host.Frame();
    Touch({0.6f, 0.5f, 4}, TouchPhase::Began);
    EXPECT_EQ(AlphaAt({0, 0.5f, 4}), 255) << "a new stroke starts afresh";
}

TEST_F(TouchPainterTest, TheBrushScaleSizesTheDisc) {
    auto* painter = host.ActiveScene()->Find("Painter")->GetComponent<TouchPainter>();
    painter->SetBrushScale(4.0f);
    Touch({0, 0, 4}, TouchPhase::Began);
    EXPECT_EQ(AlphaAt({0.3f, 0, 4}), 0) << "radius 12 texels";
}

TEST(TouchPainterStrokeTest, AStrokeStaysInsideTheTarget) {
    RenderTexture target(8, 8, 0);
    // The diagonal passes through (0, 0) and (7, 7) but stays about 5 texels from (0, 7), beyond
    // its radius of 2. That corner must therefore keep its alpha of 255.
    TouchPainter::EraseStroke(target, {-20, -20}, {30, 30}, 2.0f);
    TouchPainter::EraseStroke(target, {1e9f, 0}, {-1e9f, 0}, 1.0f);
    EXPECT_EQ(target.pixels()[0].a, 0);
    RenderTexture huge(8, 8, 0);
    // The radius is far past the largest int, and converting such a float to int is undefined in
    // C++, so the bounds have to be limited to the target first.
    TouchPainter::EraseStroke(huge, {4, 4}, {4, 4}, 1e12f);  // a disc with no integer bounds
    EXPECT_EQ(huge.pixels()[7 * 8 + 0].a, 0);
    EXPECT_EQ(target.pixels()[7 * 8 + 7].a, 0);
    EXPECT_EQ(target.pixels()[7 * 8 + 0].a, 255);
}

}  // namespace
