#include "App/Scenarios/Playback/PoseOnScreenTouch.h"

#include "App/AppTypes.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Input/InputState.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Screen.h"
#include "Support/InlineScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// A cursor over a floor 1 m below a camera that looks straight down from (0, 1, 0); a second,
/// main camera looks along z at the floor's near face from far away. At 800 × 600 the screen's centre is the point below
/// the configured camera.
class PoseOnScreenTouchTest : public testing::Test {
protected:
    PoseOnScreenTouchTest() : scenes(host) {
        RegisterAppTypes();
        Screen::SetResolution(800, 600);
    }
    ~PoseOnScreenTouchTest() override { Screen::SetResolution(2400, 1080); }

    void Load(const std::string& cursorSettings) {
        Error error = scenes.Load("cursor.scene.json", R"({"nodes": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, -0.05, -20], "components": [{"type": "Camera"}]},
            {"name": "TopCamera", "position": [0, 1, 0], "euler": [90, 0, 0], "components": [{"type": "Camera"}]},
            {"name": "Floor", "position": [0, -0.05, 0], "components": [{"type": "BoxCollider", "size": [1, 0.1, 1]}]},
            {"name": "Cursor", "position": [5, 5, 5], "components": [{"type": "PoseOnScreenTouch", )" + cursorSettings + R"(}]}]})");
        ASSERT_FALSE(error) << error.ToString();
        cursor = host.ActiveScene()->Find("Cursor");
        host.Frame();  // enabled, and the floor is in the physics scene
    }

    /// One frame with the finger at `at` in `phase`.
    void Touch(Vector2 at, TouchPhase phase) {
        host.Inputs().FeedTouch(0, at, phase);
        host.Frame();
    }

    Host host;
    InlineScenes scenes;
    Node* cursor = nullptr;
};

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST_F(PoseOnScreenTouchTest, FollowsTheFingerOverWhatItHitsFromTheDownFrameOnAndStaysWhereItWasLifted) {
    Load(R"("p_camera": "/TopCamera", "m_cursorPosition": {"binding": "PointerPosition"})");
    EXPECT_TRUE(cursor->GetComponent<PoseOnScreenTouch>()->m_cursorPosition.enabled());
    ExpectNear(cursor->GetPosition(), {5, 5, 5});

    Touch({400, 300}, TouchPhase::Began);
    ExpectNear(cursor->GetPosition(), {0, 0, 0});
    Touch({500, 300}, TouchPhase::Moved);
    const Vector3 moved = cursor->GetPosition();
    EXPECT_GT(moved.x, 0.1f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-3f);
    Touch({500, 300}, TouchPhase::Stationary);
    ExpectNear(cursor->GetPosition(), moved);
    Touch({400, 300}, TouchPhase::Ended);
    ExpectNear(cursor->GetPosition(), moved);  // not moved in the frame the finger came up
    host.RunFrames(3);
    ExpectNear(cursor->GetPosition(), moved);
}

TEST_F(PoseOnScreenTouchTest, ATouchThatHitsNothingLeavesTheNodeWhereItWas) {
    Load(R"("p_camera": "/TopCamera")");
    Touch({400, 300}, TouchPhase::Began);
    ExpectNear(cursor->GetPosition(), {0, 0, 0});
    Touch({799, 599}, TouchPhase::Moved);  // past the floor's corner
    ExpectNear(cursor->GetPosition(), {0, 0, 0});
}

TEST_F(PoseOnScreenTouchTest, WithoutACameraTheMainCameraCastsTheRay) {
    Load("\"enabled\": true");
    Touch({400, 300}, TouchPhase::Began);  // along z: the floor's near face
    ExpectNear(cursor->GetPosition(), {0, -0.05f, -0.5f});
}

TEST_F(PoseOnScreenTouchTest, AnActionBindingThatDoesNotExistIsRefusedWithTheKnownOnes) {
    Error error = scenes.Load("bad.scene.json", R"({"nodes": [{"name": "Cursor", "components": [
        {"type": "PoseOnScreenTouch", "m_cursorPosition": {"binding": "Gaze"}}]}]})");
    ASSERT_TRUE(error);
    EXPECT_NE(error.ToString().find("m_cursorPosition"), std::string::npos) << error.ToString();
    EXPECT_NE(error.ToString().find("PointerPosition"), std::string::npos) << error.ToString();
}

}  // namespace
