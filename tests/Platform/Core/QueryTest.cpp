/*
 * Searches a small node tree for components and reads the clocks that a Host advances as it runs
 * frames. Lookups by type also match derived types, so a Special is found as a Marker, and a flag
 * lets inactive nodes in. Each test builds its Host before it creates nodes or reads Time.
 */
#include "Platform/Core/Find.h"
#include "Platform/Host/Host.h"
#include "Platform/Time/Time.h"

#include <gtest/gtest.h>

namespace {

class Marker : public Component {
public:
    int id = 0;
};

class Special : public Marker {};

TEST(QueryTest, FindsComponentsInTreeOrderWithOrWithoutInactiveNodes) {
    Host host;
    Node* a = Node::Create("A");
    a->AddComponent<Marker>()->id = 1;
    Node* hidden = Node::Create("Hidden", a);
    hidden->AddComponent<Special>()->id = 2;
    hidden->SetActive(false);
    Node* b = Node::Create("B");
    b->AddComponent<Special>()->id = 3;

    // The Special with id 2 comes first in tree order, but its node is inactive, so the plain
    // search goes on to id 3.
    EXPECT_EQ(FindObjectOfType<Special>()->id, 3);
    EXPECT_EQ(FindObjectOfType<Special>(true)->id, 2);
    std::vector<Marker*> all = FindObjectsOfType<Marker>(true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->id, 1);
    EXPECT_EQ(all[1]->id, 2);
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 2u);
    EXPECT_EQ(a->GetComponentsInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(a->GetComponentInChildren<Special>(), nullptr);
    // The search starts at the node itself, so it finds id 2 there before it reaches id 1 on the
    // parent.
    EXPECT_EQ(hidden->GetComponentInParent<Marker>()->id, 2);
    EXPECT_EQ(a->Find("Hidden"), hidden);
    EXPECT_EQ(hidden->Find(".."), a);
}

TEST(QueryTest, ADestroyedComponentIsNoLongerFound) {
    Host host;
    Node* a = Node::Create("A");
    Marker* marker = a->AddComponent<Marker>();
    host.Frame();
    Object::Destroy(marker);
    // No further frame is run: outside a frame the destruction takes effect at once.
    EXPECT_EQ(a->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
}

TEST(TimeTest, SimulatedClocksAdvanceByOneStepPerFrame) {
    HostSettings settings;
    settings.frameRate = 20.0;
    Host host(settings);
    host.RunFrames(4);
    EXPECT_EQ(Time::frameCount(), 4);
    // One step is 1 / 20 = 0.05 s and four make 0.2 s; the fixed step stays 0.02 whatever the
    // frame rate.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::time(), 0.2f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 0.2f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST(TimeTest, RealTimeFollowsTheWallClock) {
    HostSettings settings;
    settings.realtime = true;
    settings.frameRate = 100.0;
    Host host(settings);
    host.RunFrames(5);
    EXPECT_GE(Time::realtimeSinceStartup(), 0.04f) << "frames are paced at the frame rate";
    EXPECT_GT(Time::deltaTime(), 0.0f);
    EXPECT_LE(Time::deltaTime(), 1.0f / 3.0f);
}

}  // namespace
