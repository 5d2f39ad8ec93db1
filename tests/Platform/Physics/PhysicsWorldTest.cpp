/*
 * Builds small scenes out of nodes and colliders, runs them through a Host and checks what the
 * physics world reports back. Rays are cast through the static Physics::Raycast, which fills a
 * RaycastHit; movement, resting contact and trigger callbacks need host frames, because simulation
 * steps run inside them. Results are read from the nodes, the rigid bodies, the trigger log or the
 * captured log text. Positions are chosen so that the expected numbers follow from the sizes by
 * simple arithmetic.
 */
#include "Platform/Physics/PhysicsWorld.h"

#include "Platform/Core/Node.h"
#include "Platform/Core/Object.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/CapsuleCollider.h"
#include "Platform/Physics/MeshCollider.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/RaycastHit.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Physics/SphereCollider.h"
#include "Platform/Services/Application.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps one entry per OnTriggerStay call, so the length of the list counts calls and the entries
// tell who was inside.
class TriggerLog : public Component {
public:
    std::vector<std::string> stays;

protected:
    void OnTriggerStay(Collider& other) override { stays.push_back(other.GetNode().GetName()); }
};

class PhysicsWorldTest : public testing::Test {
protected:
    // Position and scale are set before the component is added, so the collider starts with its
    // final placement. The returned pointer belongs to the node; a test that wants it gone
    // destroys the node.
    template <typename C>
    C* Make(const std::string& name, Vector3 position, Vector3 scale = Vector3::one()) {
        Node* node = Node::Create(name);
        node->SetPosition(position);
        node->localScale = scale;
        return node->AddComponent<C>();
    }

    Host host;
};

// The box is scaled to 2 units around z = 5, so its near face lies at z = 4 and the ray from z = 0
// travels 4 units. The sphere at z = 10 is on the same line and would be reported if the nearest
// hit were not picked.
TEST_F(PhysicsWorldTest, RaysHitTheNearestColliderWithPointNormalAndTextureCoordinate) {
    auto* box = Make<BoxCollider>("Box", {0, 0, 5}, {2, 2, 2});
    Make<SphereCollider>("Sphere", {0, 0, 10});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0.5f, 0.5f, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.node(), &box->GetNode());
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    // On the face across z, u runs along x and v along y: (0.5, 0.5) on a 2-unit box is 3/4 across.
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-3f);
    EXPECT_NEAR(hit.textureCoord.y, 0.75f, 1e-3f);

    EXPECT_FALSE(Physics::Raycast(Ray({0.5f, 0.5f, 0}, {0, 0, 1}), hit, 3.9f)) << "beyond the distance";
    EXPECT_FALSE(Physics::Raycast(Ray({0, 5, 0}, {0, 0, 1}), hit)) << "passes above everything";
}

// The quad is 1 unit wide and centred, so u = x + 0.5: -0.25 gives 0.25. The plane is 10 units
// wide: (2.5 + 5) / 10 = 0.75 across and (-4 + 5) / 10 = 0.1 along z. The case from behind shows
// that a quad is hit from both sides and that u isn't mirrored there.
TEST_F(PhysicsWorldTest, QuadsAndPlanesGiveTextureCoordinates) {
    struct Case {
        const char* name;
        MeshShape mesh;
        Vector3 origin, direction;
        Vector2 uv;
    };
    const Case cases[] = {
        {"quad, lower-left quarter", MeshShape::Quad, {-0.25f, -0.25f, -1}, {0, 0, 1}, {0.25f, 0.25f}},
        {"quad, from behind", MeshShape::Quad, {0.4f, 0.1f, 1}, {0, 0, -1}, {0.9f, 0.6f}},
        {"plane, from above", MeshShape::Plane, {2.5f, 3, -4}, {0, -1, 0}, {0.75f, 0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* mesh = Make<MeshCollider>("Mesh", {});
        mesh->mesh = c.mesh;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray(c.origin, c.direction), hit));
        EXPECT_EQ(hit.collider, mesh);
        EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-3f);
        EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-3f);
        // All cases put their mesh at the origin, so one left over could take the next case's ray.
        Object::Destroy(&mesh->GetNode());
    }
}

TEST_F(PhysicsWorldTest, LayerMasksAndTriggersLetRaysThrough) {
    auto* front = Make<BoxCollider>("Front", {0, 0, 2});
    auto* trigger = Make<BoxCollider>("Trigger", {0, 0, 1});
    trigger->isTrigger = true;
    auto* back = Make<BoxCollider>("Back", {0, 0, 5});
    front->GetNode().layer = Physics::IgnoreRaycastLayer;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, back) << "ignore-raycast layer and trigger passed through";
    // The last argument lets triggers count as hits; the one at z = 1 is then nearest, ahead of
    // both solid boxes.
    ASSERT_TRUE(Physics::Raycast(Ray({}, {0, 0, 1}), hit, 100, Physics::AllLayers, true));
    EXPECT_EQ(hit.collider, trigger);
    // A mask replaces the default layers: this one admits the ignored layer alone, so the box at z
    // = 2 is hit and the one at z = 5 is not.
    ASSERT_TRUE(Physics::Raycast(Ray({}, {0, 0, 1}), hit, 100, 1 << Physics::IgnoreRaycastLayer));
    EXPECT_EQ(hit.collider, front);
    back->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Ray({}, {0, 0, 1}), hit)) << "a disabled collider is gone";
}

// The first ray is cast before any frame has run, so a new collider must be found without one.
// After the move both places are tested: the old one must be empty and the new one occupied.
TEST_F(PhysicsWorldTest, ANodeMovedBetweenFramesIsHitWhereItIsNow) {
    auto* box = Make<BoxCollider>("Box", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({}, {0, 0, 1}), hit));
    box->GetNode().SetPosition({10, 0, 5});
    host.Frame();
    EXPECT_FALSE(Physics::Raycast(Ray({}, {0, 0, 1}), hit));
    EXPECT_TRUE(Physics::Raycast(Ray({10, 0, 0}, {0, 0, 1}), hit));
}

TEST_F(PhysicsWorldTest, ADroppedBodyFallsComesToRestOnTheFloorAndTheNodeFollows) {
    // The floor is 1 thick around y = -0.5, which puts its top at y = 0. A ball of radius 0.1
    // therefore rests with its centre at 0.1.
    auto* floor = Make<BoxCollider>("Floor", {0, -0.5f, 0});
    floor->size = {10, 1, 10};
    auto* ball = Make<SphereCollider>("Ball", {0, 2, 0});
    ball->radius = 0.1f;
    auto* body = ball->GetNode().AddComponent<Rigidbody>();
    // A quarter of a second at 60 frames a second: with gravity near 9.8 the ball drops about 0.3
    // and reaches about 2.5 units a second, well past both bounds below.
    host.RunFrames(15);
    EXPECT_LT(ball->GetNode().GetPosition().y, 1.9f) << "falling";
    EXPECT_LT(body->velocity().y, -1.0f);
    host.RunFrames(300);
    EXPECT_NEAR(ball->GetNode().GetPosition().y, 0.1f, 0.02f) << "resting on the floor";
    EXPECT_LT(body->velocity().sqrMagnitude(), 1e-4f);

    // Kinematic: stays where its node is put.
    body->isKinematic = true;
    // Half a second of gravity would pull a dynamic body down by more than a unit, so the tight
    // tolerance below proves that a kinematic one isn't pulled.
    body->SetPosition({0, 3, 0});
    host.RunFrames(30);
    EXPECT_NEAR(body->position().y, 3.0f, 1e-5f);
}

TEST_F(PhysicsWorldTest, VelocitiesSetOnABodyMoveItAndGravityCanBeOff) {
    auto* capsule = Make<CapsuleCollider>("Capsule", {});
    auto* body = capsule->GetNode().AddComponent<Rigidbody>();
    body->useGravity = false;
    body->SetVelocity({1, 0, 0});
    host.RunFrames(60);  // one second
    // Sixty frames hold 50 fixed steps, so one step moves the body 0.02 units; the tolerance
    // allows for a step more or less.
    EXPECT_NEAR(body->position().x, 1.0f, 0.03f);
    EXPECT_NEAR(body->position().y, 0.0f, 1e-4f);
}

// The zone reaches from -1 to 1 on x. The small sphere ends at 0.6 and is inside; the one at x = 3
// must not appear in the log. None of the nodes has a Rigidbody, so triggers must work without
// one.
TEST_F(PhysicsWorldTest, TriggersTellBothNodesAtEveryStepWhoIsInside) {
    auto* zone = Make<BoxCollider>("Zone", {0, 0, 0}, {2, 2, 2});
    zone->isTrigger = true;
    auto* zoneLog = zone->GetNode().AddComponent<TriggerLog>();
    auto* inside = Make<SphereCollider>("Inside", {0.5f, 0, 0});
    inside->radius = 0.1f;
    auto* insideLog = inside->GetNode().AddComponent<TriggerLog>();
    Make<SphereCollider>("Outside", {3, 0, 0});
    host.RunFrames(60);  // 50 fixed steps
    // The exact count catches both a missed step and a pair reported twice in one step, which
    // would give 100.
    EXPECT_EQ(zoneLog->stays.size(), 50u);
    EXPECT_EQ(zoneLog->stays.front(), "Inside");
    EXPECT_EQ(insideLog->stays.size(), 50u);
    EXPECT_EQ(insideLog->stays.front(), "Zone");

    zoneLog->stays.clear();
    inside->GetNode().SetPosition({5, 0, 0});
    host.RunFrames(10);
    EXPECT_TRUE(zoneLog->stays.empty());
}

TEST_F(PhysicsWorldTest, BodiesAndPairsPastTheirLimitsAreLeftOutWithAnErrorNamingTheLimit) {
    LogCapture log;
    struct Case {
        const char* what;
        const char* setting;
        int limit, bodies;
        const char* said;  // empty: no error
    };
    // Bodies at one point all touch each other, so n of them make n(n - 1) / 2 pairs: 5 give 10,
    // exactly the limit, and 6 give 15, one over 14.
    const Case kCases[] = {
        {"bodies at the limit", "physics.maxObjects", 3, 3, ""},
        {"bodies one over the limit", "physics.maxObjects", 3, 4,
         "Physics: the scenes hold 4 bodies and colliders, more than the 3 the simulation takes (physics.maxObjects)"},
        {"pairs at the limit (5 bodies at one point)", "physics.maxPairs", 10, 5, ""},
        {"pairs one over the limit (6 bodies at one point)", "physics.maxPairs", 14, 6,
         "Physics: more than 14 pairs of objects touch (physics.maxPairs)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Application::SetSetting(c.setting, std::to_string(c.limit));
        log.Clear();
        std::vector<Node*> nodes;
        for (int i = 0; i < c.bodies; ++i) {
            auto* ball = Make<SphereCollider>("Ball" + std::to_string(i), {0, 0, 0});
            ball->GetNode().AddComponent<Rigidbody>()->useGravity = false;
            nodes.push_back(&ball->GetNode());
        }
        // More than one fixed step passes here, yet the error is expected once: it must not be
        // repeated at each step.
        host.RunFrames(3);
        Application::SetSetting(c.setting, "");
        if (*c.said) {
            EXPECT_EQ(log.Count(c.said), 1) << log.Text();
        } else {
            EXPECT_TRUE(log.Lines().empty()) << log.Text();
        }
        // Bodies left over would be counted in the next case: 3 from the first added to 4 in the
        // second would make the message say 7.
        for (Node* node : nodes)
            Object::Destroy(node);
        host.Frame();
    }
}

TEST_F(PhysicsWorldTest, BodiesOfOneColliderAndOfSeveralBothCollide) {
    auto* floor = Make<BoxCollider>("Floor", {0, -0.5f, 0});
    floor->size = {10, 1, 10};
    auto* single = Make<BoxCollider>("Single", {-2, 1, 0});
    single->size = {0.2f, 0.2f, 0.2f};
    single->GetNode().AddComponent<Rigidbody>();
    auto* twin = Make<BoxCollider>("Twin", {2, 1, 0});
    twin->size = {0.2f, 0.2f, 0.2f};
    // Relative to the node the upper box spans -0.1 to 0.1 and the lower one -0.3 to -0.1. The
    // body's lowest point is thus 0.3 below its node, which is the height expected at rest; if the
    // lower box were ignored it would settle at 0.1.
    auto* lower = twin->GetNode().AddComponent<BoxCollider>();
    lower->size = {0.2f, 0.2f, 0.2f};
    lower->center = {0, -0.2f, 0};
    twin->GetNode().AddComponent<Rigidbody>();
    host.RunFrames(240);
    EXPECT_NEAR(single->GetNode().GetPosition().y, 0.1f, 0.02f);
    EXPECT_NEAR(twin->GetNode().GetPosition().y, 0.3f, 0.03f) << "resting on its lower box";
    RaycastHit hit;
    // The box has fallen since it was made, so this also checks that a ray finds a simulated body
    // and names its collider.
    ASSERT_TRUE(Physics::Raycast(Ray({-2, 5, 0}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.collider, single);
}

}  // namespace
