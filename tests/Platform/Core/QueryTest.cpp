/*
 * Checks component lookups over a scene or a single node, and the clocks that a Host advances. The
 * lookup tests build small trees and rely on tree order, on base classes matching derived
 * components and on inactive nodes being skipped unless asked for. They also cover a component
 * with an unrelated base beside Component, where the pointer handed out must be adjusted to the
 * right part. The clock tests run a number of frames and read the static Time values, with exact
 * figures for simulated time and only bounds for real time.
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

    EXPECT_EQ(FindObjectOfType<Special>()->id, 3);
    // Hidden sits under A and so comes before B in tree order; counting inactive nodes changes the
    // answer from 3 to 2.
    EXPECT_EQ(FindObjectOfType<Special>(true)->id, 2);
    std::vector<Marker*> all = FindObjectsOfType<Marker>(true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->id, 1);
    EXPECT_EQ(all[1]->id, 2);
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 2u);
    EXPECT_EQ(a->GetComponentsInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(a->GetComponentInChildren<Special>(), nullptr);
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
    EXPECT_EQ(a->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
}

/// A component whose Component part is not at its start, and an interface beside it.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
class TaggedMarker : public Tagged, public Marker {};

TEST(QueryTest, ComponentLookupsByClassBaseAndInterfaceAgreeEveryTime) {
    Node node("N");
    node.AddComponent<Marker>()->id = 1;
    auto* tagged = node.AddComponent<TaggedMarker>();
    tagged->id = 2;
    node.AddComponent<Special>()->id = 3;
    // The second round is answered from what the first one learnt of each class.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(node.GetComponent<Marker>()->id, 1);
        EXPECT_EQ(node.GetComponent<TaggedMarker>(), tagged);
        // The Tagged part has an address of its own, so a lookup that returned the component's
        // address unadjusted would fail here.
        EXPECT_EQ(node.GetComponent<Tagged>(), static_cast<Tagged*>(tagged));
        EXPECT_EQ(node.GetComponent<Tagged>()->tag, 7);
        EXPECT_EQ(node.GetComponent<Special>()->id, 3);
        EXPECT_EQ(node.GetComponent<Host>(), nullptr);
        std::vector<Marker*> markers = node.GetComponents<Marker>();
        ASSERT_EQ(markers.size(), 3u);
        EXPECT_EQ(markers[1], static_cast<Marker*>(tagged));
    }
}

TEST(TimeTest, SimulatedClocksAdvanceByOneStepPerFrame) {
    HostSettings settings;
    settings.frameRate = 20.0;
    Host host(settings);
    host.RunFrames(4);
    EXPECT_EQ(Time::frameCount(), 4);
    // 1 / 20 = 0.05 s a frame, hence 0.2 s after four; the fixed step keeps its 0.02 s whatever
    // the frame rate.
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
    // Five frames at 100 a second have four gaps of 0.01 s between them, which gives the lower
    // bound 0.04.
    EXPECT_GE(Time::realtimeSinceStartup(), 0.04f) << "frames are paced at the frame rate";
    EXPECT_GT(Time::deltaTime(), 0.0f);
    EXPECT_LE(Time::deltaTime(), 1.0f / 3.0f);
}

}  // namespace
