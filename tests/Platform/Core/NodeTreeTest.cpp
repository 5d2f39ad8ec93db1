// A node tree on its own: built, walked, moved and destroyed with no host running.
#include "Platform/Core/Component.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/SceneRunner.h"
#include "Platform/Log/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

namespace {

class Counter : public Component {
public:
    int awakes = 0;

protected:
    void Awake() override { ++awakes; }
};

TEST(NodeTreeTest, ATreeIsBuiltWalkedAndChangedWithoutAHost) {
    // The expectations below hold only with no runner; one left over from another test would bring
    // callbacks and a scene for new roots, so the test stops here.
    ASSERT_EQ(SceneRunner::Current(), nullptr);
    // The unique_ptr owns the root and, through it, the tree; the raw pointers below are only
    // valid while their nodes stay in it.
    auto root = std::make_unique<Node>("Bench");
    Node* left = Node::Create("Left", root.get());
    Node* right = Node::Create("Right", root.get());
    Node* tool = Node::Create("Tool", left);
    Counter* counter = tool->AddComponent<Counter>();

    EXPECT_EQ(root->Find("Left/Tool"), tool);
    EXPECT_EQ(tool->GetPath(), "/Bench/Left/Tool");
    EXPECT_EQ(root->GetComponentInChildren<Counter>(), counter);
    EXPECT_EQ(counter->awakes, 0);  // nobody runs the tree: no callbacks
    EXPECT_FALSE(tool->IsLive());

    root->localPosition = Vector3(1, 0, 0);
    left->localPosition = Vector3(0, 2, 0);
    EXPECT_EQ(tool->GetPosition(), Vector3(1, 2, 0));
    // Right stands at (1, 0, 0) by way of the root, so Tool's local position becomes (0, 2, 0) to
    // keep (1, 2, 0).
    tool->SetParent(right);
    EXPECT_EQ(tool->GetPosition(), Vector3(1, 2, 0));  // the world pose stays
    EXPECT_EQ(root->Find("Right/Tool"), tool);

    left->SetActive(false);
    EXPECT_FALSE(left->ActiveInHierarchy());
    EXPECT_TRUE(tool->ActiveInHierarchy());

    Ref<Node> gone(right);
    Ref<Counter> counted(counter);
    // Tool was moved under Right, so it and its Counter go too, leaving the root with Left alone.
    Object::Destroy(right);  // no frame to wait for: at once
    EXPECT_FALSE(gone);
    EXPECT_FALSE(counted);
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(Node::Create("Root without a scene"), nullptr);
}

TEST(NodeTreeTest, ANodeOfATreeWithoutASceneStaysAliveWhenMadeARoot) {
    auto root = std::make_unique<Node>("Bench");
    Node* tool = Node::Create("Tool", root.get());
    Ref<Node> held(tool);
    LogCapture log;
    // Refused and logged: the parent gives up ownership only if a scene can take the node as a
    // root, so Tool stays where it was.
    tool->SetParent(nullptr);
    ASSERT_TRUE(held) << "nothing but a scene could own it as a root";
    EXPECT_EQ(tool->GetParent(), root.get());
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_TRUE(log.Contains("its tree belongs to no scene")) << log.Text();
    const Node& constRoot = *root;
    static_assert(std::is_same_v<decltype(constRoot.Find("Tool")), const Node*>, "a const tree hands out const nodes");
    EXPECT_EQ(constRoot.Find("Tool"), tool);
}

}  // namespace
