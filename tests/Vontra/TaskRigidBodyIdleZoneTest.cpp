/*
 * Checks that the zone task completes only for its own target body, inside the trigger and nearly
 * still. Each test places the bodies, starts the task and lets 30 frames run, since completion is
 * decided while the host is running and not by a direct call. Skipping is the exception: it
 * completes the task at once and moves the body.
 */
#include "Vontra/TaskRigidBodyIdleZone.h"

#include "Platform/Physics/Rigidbody.h"
#include "Vontra/TaskFixture.h"

namespace {

using namespace VontraTesting;

class TaskRigidBodyIdleZoneTest : public TaskFixture {
protected:
    // Without gravity and drag the bodies keep the velocities a test gives them. The tray is 4
    // wide around the origin, so it spans x from -2 to 2, and the cup at x = 10 starts well
    // outside.
    TaskRigidBodyIdleZoneTest() {
        Load(R"([
          {"name": "Ball", "position": [0, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.05},
              {"type": "Rigidbody", "useGravity": false, "drag": 0, "angularDrag": 0}]},
          {"name": "Cup", "position": [10, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.05},
              {"type": "Rigidbody", "useGravity": false, "drag": 0, "angularDrag": 0}]},
          {"name": "Tray", "position": [0, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 1, 1]},
              {"type": "TaskRigidBodyIdleZone", "targetRigidbody": "/Ball#Rigidbody"}]}])");
        zone = &Task<TaskRigidBodyIdleZone>("Tray");
        body = host.ActiveScene()->Find("Ball")->GetComponent<Rigidbody>();
    }

    TaskRigidBodyIdleZone* zone = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(TaskRigidBodyIdleZoneTest, ABodyCompletesOnlyWhenAtRestInsideTheZone) {
    struct Case {
        const char* name;
        Vector3 velocity, angularVelocity;
        bool completes;
    };
    // The cases pin the speed bound between 0.03 and 0.05 units per second, and show that turning
    // alone, at 0.2 rad/s, also keeps a body from counting as at rest.
    const Case cases[] = {
        {"moving at 0.05 units per second", {0.05f, 0, 0}, {}, false},
        {"turning at 0.2 rad/s", {}, {0, 0.2f, 0}, false},
        {"just under the speed bound", {0.03f, 0, 0}, {}, true},
        {"at rest", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have let the body drift, so each one starts again from the centre.
        body->SetPosition({0, 0, 0});
        body->SetVelocity(c.velocity);
        body->SetAngularVelocity(c.angularVelocity);
        zone->OnInit();
        host.RunFrames(30);
        EXPECT_EQ(zone->IsComplete(), c.completes);
        // Ends the run for the cases that didn't complete, so the next OnInit doesn't start a task
        // that is still running.
        zone->OnDone();
    }
}

TEST_F(TaskRigidBodyIdleZoneTest, ABodyOutsideTheZoneOrAnotherBodyDoesNotCount) {
    // At x = 5 the ball is beyond the tray's edge at x = 2, while the cup is put inside at x =
    // 0.5.
    body->SetPosition({5, 0, 0});
    host.ActiveScene()->Find("Cup")->GetComponent<Rigidbody>()->SetPosition({0.5f, 0, 0});
    zone->OnInit();
    host.RunFrames(30);
    EXPECT_FALSE(zone->IsComplete()) << "another body at rest in the zone is not the one awaited";
    zone->OnSkip();
    EXPECT_TRUE(zone->IsComplete());
    EXPECT_EQ(body->position(), Vector3(0, 0, 0)) << "skipping puts the body into the zone";
}

}  // namespace
