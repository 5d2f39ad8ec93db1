/*
 * Follows one camera texture through play, pause and stop, and checks when its picture changes
 * against the camera feed of the scene.
 */
#include "Platform/Media/WebCamTexture.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"

#include <gtest/gtest.h>

namespace {

TEST(WebCamTextureTest, PlayingTakesTheFeedsPictureAndPausingKeepsTheLastOne) {
    Host host;
    Node* camera = Node::Create("ARCamera");
    camera->AddComponent<Camera>();
    auto* feed = camera->AddComponent<CameraFeed>();
    // Without noise two pictures could be equal, and the checks for a new picture would prove
    // nothing.
    feed->noise = 40.0f;  // every picture differs from the next
    WebCamTexture texture({}, 64, 48);
    EXPECT_EQ(texture.width(), 64);
    EXPECT_EQ(texture.height(), 48);
    // Kept as a copy, so later pictures can be compared with it.
    const std::vector<Color32> grey = texture.GetPixels32();
    ASSERT_EQ(grey.size(), 64u * 48u);
    EXPECT_EQ(grey[0], Color32(128, 128, 128, 255)) << "nothing before it plays";

    texture.Play();
    EXPECT_TRUE(texture.isPlaying());
    const std::vector<Color32> first = texture.GetPixels32();
    EXPECT_NE(first, grey);
    EXPECT_EQ(texture.GetPixels32(), first) << "one picture a frame";
    host.Frame();
    const std::vector<Color32> second = texture.GetPixels32();
    EXPECT_NE(second, first);

    texture.Pause();
    host.Frame();
    // A frame has passed, yet the picture is still the last one taken before the pause.
    EXPECT_EQ(texture.GetPixels32(), second);
    texture.Stop();
    EXPECT_FALSE(texture.isPlaying());
}

}  // namespace
