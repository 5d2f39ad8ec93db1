/*
 * Detects that a chosen body has come to rest inside the trigger volume, testing it on each
 * trigger-stay callback, while a skip places the body there and completes without that test.
 */
#include "Vontra/TaskRigidBodyIdleZone.h"

#include "Platform/Core/Node.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Serialization/TypeRegistry.h"

namespace Corvane::Vontra::Runtime {

void TaskRigidBodyIdleZone::OnTriggerStay(Collider& other) {
    Rigidbody* body = other.attachedRigidbody();
    // Comparing the attached body rather than the collider lets any collider of a compound body
    // count.
    if (!body || body != targetRigidbody.get())
        return;
    // Linear speed is compared squared: the default threshold of 0.001 means about 0.032 units per
    // second. Angular speed is compared unsquared.
    if (body->velocity().sqrMagnitude() < threshold && body->angularVelocity().magnitude() < 0.1f)
        OnDone();
}

void TaskRigidBodyIdleZone::OnSkip() {
    if (targetRigidbody)
        targetRigidbody->SetPosition(GetNode().GetPosition());
    OnDone();
}

void RegisterTaskRigidBodyIdleZone(TypeRegistry& registry) {
    registry.Register<TaskRigidBodyIdleZone>("TaskRigidBodyIdleZone", "Corvane.Vontra.Runtime.TaskRigidBodyIdleZone")
        .Describe("On a node with a trigger volume (the zone): completes at the first physics step at which `targetRigidbody` is inside the zone with a squared speed below `threshold` and an angular speed below 0.1 rad/s.")
        .Base<ATaskScenario>()
        .Fields(VONTRA_FIELDS(targetRigidbody, threshold));
}

}  // namespace Corvane::Vontra::Runtime
