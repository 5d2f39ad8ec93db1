/*
 * Checks how a text label is turned towards the viewer and hung on a code's node. The angle is
 * tested first as a plain function of the viewer's position and the node, then through a scene in
 * which registering a code builds the label from a template.
 */
#include "App/AR/ShowContent.h"

#include "App/TouchScene.h"
#include "Platform/UI/Text.h"

namespace {

using namespace AppTesting;

// The larger of the viewer's offsets along the code's own forward and right axes picks the side.
// At (3, 1, 0.5) the offset to the right, 3, outweighs the 0.5 forward, so the angle is -90.
TEST(ShowContentFacing, TheLabelTurnsInStepsOfNinetyDegreesTowardsTheViewer) {
    Host host;
    Node* code = Node::Create("Code");  // forward +z, right +x
    struct Case {
        const char* name;
        Vector3 viewer;
        float angle;
    };
    const Case cases[] = {
        {"in front, along forward", {0, 1, 3}, 180.0f},
        {"behind", {0, 1, -3}, 0.0f},
        {"on the right", {3, 1, 0.5f}, -90.0f},
        {"on the left", {-3, 1, 0.5f}, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShowContent::FacingAngle(c.viewer, *code), c.angle);
    }
    // The sides are the code's own: turned a quarter to the right, its forward is +x.
    code->SetRotation(Quaternion::Euler(Vector3(0, 90, 0)));
    // With forward now +x, the code's right is -z, so the viewer at (0.5, 1, -3) is on its right.
    const Case turned[] = {
        {"turned, in front along its forward", {3, 1, 0.5f}, 180.0f},
        {"turned, behind", {-3, 1, 0.5f}, 0.0f},
        {"turned, on its right", {0.5f, 1, -3}, -90.0f},
        {"turned, on its left", {0.5f, 1, 3}, 90.0f},
    };
    for (const Case& c : turned) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShowContent::FacingAngle(c.viewer, *code), c.angle);
    }
}

TEST_F(TouchFixture, ShowContentHangsTheCodesTextOnItsNode) {
    Load(R"({"name": "Viewer", "position": [0, 1, 3], "components": [{"type": "ShowContent", "textTemplate":
                {"name": "Label", "children": [{"name": "Canvas", "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]}}]},
            {"name": "Code", "position": [0, 0, 0]})");
    Node* code = Find("Code");
    At<ShowContent>("Viewer")->OnCodeRegistered("Pump-7", code);
    ASSERT_EQ(code->GetChildCount(), 1);
    Node* label = code->GetChild(0);
    EXPECT_EQ(label->Find("Canvas/Text")->GetComponent<Text>()->text, "Pump-7");
    EXPECT_EQ(label->GetPosition(), Vector3(0, 0, 0));
    // The viewer stands at z = 3 in front of the code, hence 180. The angle is read back from a
    // rotation, so a small tolerance is allowed.
    EXPECT_NEAR(label->GetEulerAngles().y, 180.0f, 1e-3f);
}

}  // namespace
