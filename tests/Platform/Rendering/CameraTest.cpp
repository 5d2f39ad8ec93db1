/*
 * Checks cameras against a synthetic scene: where world points land on the screen, what a copied
 * camera keeps, what a rendered target holds, when a preview is drawn again and which camera
 * counts as the main one. A last test reads pixels back from the active render target. The camera
 * tests share the global screen size, which the fixture's constructor sets and its destructor
 * replaces, and build their nodes through MakeCamera. The drawing tests put a feed on a camera's
 * node and a code in front of it, then compare the target's pixels.
 */
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Rendering/SyntheticQrPicture.h"
#include "Platform/Rendering/SyntheticQrPlane.h"
#include "Platform/Rendering/Texture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CameraTest : public testing::Test {
protected:
    // A camera without a target texture measures its screen points against this size. The first
    // test gives its synthetic camera the same 640 × 360, so the two must change together.
    CameraTest() { Screen::SetResolution(640, 360); }
    ~CameraTest() override { Screen::SetResolution(2400, 1080); }

    Camera& MakeCamera(Vector3 position, Quaternion rotation) {
        Node* node = Node::Create("Camera");
        node->SetPositionAndRotation(position, rotation);
        return *node->AddComponent<Camera>();
    }

    Host host;
};

TEST_F(CameraTest, RaysAndScreenPointsAgreeWithTheSyntheticProjection) {
    const Pose pose(Vector3(0.1f, 1.2f, -0.3f), Quaternion::Euler(15.0f, -30.0f, 5.0f));
    Camera& camera = MakeCamera(pose.position, pose.rotation);
    camera.fieldOfView = 50.0f;
    SyntheticCamera synthetic;
    synthetic.width = 640;
    synthetic.height = 360;
    synthetic.verticalFieldOfView = 50.0f;
    synthetic.pose = pose;

    // Each point has a positive z in the camera's own axes (0.8, 1.0 and 0.6), so all three lie in
    // front of it. Project's answer is dereferenced below without a check, so a point with no
    // projection must not be added here.
    const Vector3 points[] = {pose.position + pose.forward() * 0.8f, pose.position + pose.rotation * Vector3(0.2f, -0.1f, 1.0f),
                              pose.position + pose.rotation * Vector3(-0.3f, 0.15f, 0.6f)};
    for (const Vector3& world : points) {
        SCOPED_TRACE(testing::Message() << world.x << ", " << world.y << ", " << world.z);
        const Vector3 screen = camera.WorldToScreenPoint(world);
        const Vector2 picture = *synthetic.Project(world);
        // Screen y grows upward from the bottom, picture rows downward from the top.
        EXPECT_NEAR(screen.x, picture.x, 1e-3f);
        EXPECT_NEAR(screen.y, 360.0f - picture.y, 1e-3f);

        const Ray ray = camera.ScreenPointToRay(screen);
        EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-5f);
        // The direction is taken from the ray's own origin, since that is not the camera's
        // position. Both vectors have length 1, so a dot product of 1 means they point the same
        // way.
        const Vector3 toPoint = (world - ray.origin).normalized();
        EXPECT_NEAR(Vector3::Dot(toPoint, ray.direction), 1.0f, 1e-6f);
        // The ray starts on the near plane.
        EXPECT_NEAR(Vector3::Dot(ray.origin - pose.position, pose.forward()), camera.nearClipPlane, 1e-5f);
    }
}

TEST_F(CameraTest, CopyFromTakesSettingsTargetAndPose) {
    Camera& source = MakeCamera(Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0));
    source.fieldOfView = 42.0f;
    source.nearClipPlane = 0.05f;
    source.cullingMask = 1 << 8;
    source.targetTexture = std::make_shared<RenderTexture>(32, 16, 24);
    source.GetNode().layer = 5;
    Camera& copy = MakeCamera(Vector3(), Quaternion::identity());

    copy.CopyFrom(source);

    EXPECT_EQ(copy.fieldOfView, 42.0f);
    EXPECT_EQ(copy.nearClipPlane, 0.05f);
    EXPECT_EQ(copy.cullingMask, 1 << 8);
    EXPECT_EQ(copy.targetTexture, source.targetTexture);
    // The source's target is 32 pixels wide and the screen 640, so 32 here shows that the copy
    // measures itself by the target it took over.
    EXPECT_EQ(copy.pixelWidth(), 32);
    EXPECT_EQ(copy.GetNode().GetPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(copy.GetNode().GetRotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(copy.GetNode().layer, 5);
    // Moving the source afterwards leaves the copy where it was.
    source.GetNode().SetPosition(Vector3(9, 9, 9));
    // (16, 8) is the centre of the 32 × 16 target, so the ray runs straight ahead, and the quarter
    // turn about y carries +z onto +x.
    EXPECT_EQ(copy.ScreenPointToRay(Vector3(16, 8, 0)).direction, Vector3(1, 0, 0));
}

TEST_F(CameraTest, RendersTheSyntheticWorldIntoItsTarget) {
    Camera& camera = MakeCamera(Vector3(), Quaternion::identity());
    camera.GetNode().AddComponent<CameraFeed>()->noise = 0.0f;
    Node* code = Node::Create("Code");
    code->SetPosition(Vector3(0, 0, 0.4f));
    code->AddComponent<SyntheticQrPlane>()->width = 0.1f;
    auto target = std::make_shared<RenderTexture>(320, 180, 24);
    camera.targetTexture = target;

    camera.Render();

    // The centre of the top-left finder pattern (3.5 of 21 modules in from the corner) is ink;
    // far outside the sheet is the textured ground.
    const float inset = 0.05f - 3.5f * 0.1f / 21.0f;
    // Half the sheet's width is 0.05 and 3.5 modules of 0.1 / 21 are about 0.0167, so the inset is
    // about 0.0333. The target is already set, so the point comes out in pixels of the 320 × 180
    // target.
    const Vector3 finder = camera.WorldToScreenPoint(code->GetPosition() + Vector3(-inset, inset, 0.0f));
    // Rows are stored bottom first, 320 pixels each, so a screen point needs no flip: (2, 2) reads
    // index 2 * 320 + 2 = 642.
    auto at = [&](Vector3 screen) {
        return target->pixels()[static_cast<std::size_t>(screen.y) * 320 + static_cast<std::size_t>(screen.x)];
    };
    EXPECT_EQ(camera.RenderCount(), 1);
    EXPECT_LT(at(finder).g, 80);
    EXPECT_GT(at(Vector3(2, 2, 0)).g, 60);
    EXPECT_LT(at(Vector3(2, 2, 0)).g, 200);

    // Without a feed the camera fills its target with the background colour.
    code->SetActive(false);
    Camera& plain = MakeCamera(Vector3(), Quaternion::identity());
    plain.backgroundColor = Color(1, 0, 0, 1);
    plain.targetTexture = target;
    plain.Render();
    EXPECT_EQ(target->pixels()[1234], Color32(255, 0, 0, 255));
}

TEST_F(CameraTest, APreviewIsDrawnAgainOnlyWhenItsViewChangesAndLeavesTheOtherDrawingsNoiseAlone) {
    // Two feeds on cameras at the same pose, one previewed and one drawn every time: after as
    // many calls, the next drawing (the tracker's capture) is the same picture, noise included.
    Camera& previewed = MakeCamera(Vector3(), Quaternion::identity());
    Camera& drawn = MakeCamera(Vector3(), Quaternion::identity());
    CameraFeed& feed = *previewed.GetNode().AddComponent<CameraFeed>();
    CameraFeed& reference = *drawn.GetNode().AddComponent<CameraFeed>();
    Node* code = Node::Create("Code");
    code->SetPosition(Vector3(0, 0, 0.4f));
    code->AddComponent<SyntheticQrPlane>()->width = 0.1f;

    RenderTexture preview(320, 180, 24), plain(320, 180, 24);
    preview.pixels().assign(320 * 180, Color32());
    plain.pixels().assign(320 * 180, Color32());
    EXPECT_EQ(feed.DrawPreview(previewed, preview), CameraFeed::Preview::Drawn);
    const std::vector<Color32> first = preview.pixels();
    EXPECT_EQ(feed.DrawPreview(previewed, preview), CameraFeed::Preview::Unchanged);
    EXPECT_EQ(preview.pixels(), first);
    EXPECT_EQ(feed.DrawPreview(previewed, preview, false), CameraFeed::Preview::Drawn) << "another feed drew over it";
    code->SetPosition(Vector3(0.01f, 0, 0.4f));
    EXPECT_EQ(feed.DrawPreview(previewed, preview), CameraFeed::Preview::Drawn) << "the code moved";
    previewed.GetNode().SetPosition(Vector3(0.01f, 0, 0));
    EXPECT_EQ(feed.DrawPreview(previewed, preview), CameraFeed::Preview::Drawn) << "the camera moved";
    feed.noise = 3.0f;
    EXPECT_EQ(feed.DrawPreview(previewed, preview), CameraFeed::Preview::Drawn) << "a setting changed";
    RenderTexture other(160, 90, 24);
    other.pixels().assign(160 * 90, Color32());
    EXPECT_EQ(feed.DrawPreview(previewed, other), CameraFeed::Preview::Drawn) << "another size";
    feed.noise = reference.noise;
    // DrawPreview was called seven times above, six of them drawing and one answering Unchanged.
    // Seven drawings here bring the other feed level, so the unchanged call has to count towards
    // the noise as well.
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(reference.Draw(drawn, plain));

    drawn.GetNode().SetPosition(Vector3(0.01f, 0, 0));
    // Each capture draws into a fresh target, so no earlier picture shows outside the draw region.
    // The lambda returns the pixels by value, which keeps them after the target is released.
    auto capture = [](Camera& camera) {
        auto target = std::make_shared<RenderTexture>(320, 180, 24);
        target->SetDrawRegion(Rect(40, 20, 200, 120));
        camera.targetTexture = target;
        camera.Render();
        camera.targetTexture = nullptr;
        return target->pixels();
    };
    const std::vector<Color32> captured = capture(previewed);
    EXPECT_EQ(captured, capture(drawn));
    EXPECT_NE(captured, capture(drawn)) << "the noise of the next drawing differs";
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
    Camera& untagged = MakeCamera(Vector3(), Quaternion::identity());
    Camera& tagged = MakeCamera(Vector3(), Quaternion::identity());
    tagged.GetNode().tag = "MainCamera";
    (void)untagged;
    // The untagged camera was made first, so picking simply the first camera would give the wrong
    // one. Once the tagged node is inactive, the untagged one doesn't take its place.
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.GetNode().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(TextureTest, ReadPixelsCopiesARectangleOfTheActiveTargetBottomRowFirst) {
    auto target = std::make_shared<RenderTexture>(4, 3, 24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            target->pixels()[static_cast<std::size_t>(y) * 4 + x] =
                Color32(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 7);
    Texture2D picture(2, 2, TextureFormat::RGB24);

    picture.ReadPixels(Rect(1, 1, 2, 2), 0, 0);  // nothing is active yet
    EXPECT_EQ(picture.GetPixel(0, 0), Color32(205, 205, 205, 255));

    RenderTexture::SetActive(target);
    picture.ReadPixels(Rect(1, 1, 2, 2), 0, 0);
    RenderTexture::SetActive(nullptr);
    // The rectangle starts at (1, 1) and covers columns 1 and 2 of rows 1 and 2; red holds the
    // column and green the row. Alpha turns from 7 into 255, because RGB24 stores none.
    const std::vector<Color32> expected = {Color32(1, 1, 0, 255), Color32(2, 1, 0, 255), Color32(1, 2, 0, 255),
                                           Color32(2, 2, 0, 255)};
    EXPECT_EQ(picture.GetPixels32(), expected);
}

}  // namespace
