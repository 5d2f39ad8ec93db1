/*
 * Plays animation states on a node and checks at which moment the methods named in their events
 * are called. The fixture registers the panel's methods under text names, then builds a node that
 * holds both the panel and the animator, which is how an event's name finds its method. The panel
 * notes its calls with the frame number in a global list, emptied before a test begins. Time moves
 * either through the host's frames or through a direct Advance.
 */
#include "Platform/Animation/Animator.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/PlatformTypes.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;

class Panel : public Component {
public:
    void AlmostOver() { g_calls.push_back("almost " + std::to_string(Time::frameCount())); }
    void Over() { g_calls.push_back("over " + std::to_string(Time::frameCount())); }
};

class AnimatorTest : public testing::Test {
protected:
    AnimatorTest() {
        RegisterPlatformTypes();
        static bool registered = false;
        // The constructor runs once per test but the registry lives as long as the process, so the
        // static flag keeps the panel from being registered again.
        if (!registered) {
            registered = true;
            TypeRegistry::Instance()
                .Register<Panel>("AnimatorTestPanel")
                .Method("AlmostOver", &Panel::AlmostOver)
                .Method("Over", &Panel::Over);
        }
        g_calls.clear();
        Node* node = Node::Create("Panel");
        node->AddComponent<Panel>();
        animator = node->AddComponent<Animator>();
        AnimatorStateData slide{"RightToMiddle", 0.5f, false, {{0.4f, "AlmostOver"}, {0.5f, "Over"}}};
        AnimatorStateData idle{"Idle", 1.0f, true, {}};
        animator->states = {slide, idle};
    }

    Host host;  // 60 frames per second
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, APlayedStateCallsTheNodesOperationsAtTheirMomentsOnce) {
    host.Frame();
    const int start = Time::frameCount();
    animator->Play("RightToMiddle");
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("RightToMiddle"));
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    host.RunFrames(60);
    // 0.4 s is reached in the 24th frame after the start, 0.5 s in the 30th; nothing after.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"almost " + std::to_string(start + 24), "over " + std::to_string(start + 30)}));
    EXPECT_GE(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
}

TEST_F(AnimatorTest, PlayingAgainStartsOverAndAnUnknownStateChangesNothing) {
    animator->Play("RightToMiddle");
    animator->Advance(0.45f);
    // 0.45 s lies between the events at 0.4 s and 0.5 s, so only the first has been called.
    EXPECT_EQ(g_calls.size(), 1u);
    LogCapture log;
    animator->Play("NoSuchState");
    EXPECT_TRUE(log.Contains("no state \"NoSuchState\""));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("RightToMiddle"));
    animator->Play("RightToMiddle");
    animator->Advance(0.5f);
    // One call from before plus two from the new run. The event at 0.5 s sits exactly on the
    // state's end and still counts.
    EXPECT_EQ(g_calls.size(), 3u) << "both calls again";
}

TEST_F(AnimatorTest, ALoopingStateCallsAtEveryLap) {
    animator->states[1].events = {{0.5f, "Over"}};
    animator->Play("Idle");
    animator->Advance(2.6f);
    // A step of 2.6 s over a lap of 1 s passes 0.5, 1.5 and 2.5, so a single Advance makes three
    // calls and leaves 0.6 of a lap.
    EXPECT_EQ(g_calls.size(), 3u);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-4);
}

}  // namespace
