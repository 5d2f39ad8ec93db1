/*
 * Forwards queries and settings to the physics world that is current at the time of each call, so
 * nothing here has to change when another world takes over.
 */
#include "Platform/Physics/Physics.h"

#include "Platform/Core/Node.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/RaycastHit.h"

namespace Physics {

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, bool hitTriggers) {
    return PhysicsWorld::Current().Raycast(ray, hit, maxDistance, layerMask, hitTriggers);
}

// Leaves `hitTriggers` at its default, so this form passes through triggers.
bool Raycast(const Ray& ray, float maxDistance, int layerMask) {
    RaycastHit ignored;
    return Raycast(ray, ignored, maxDistance, layerMask);
}

Vector3 gravity() { return PhysicsWorld::Current().gravity; }

void SetGravity(Vector3 value) { PhysicsWorld::Current().gravity = value; }

}  // namespace Physics

// A hit without a collider, as in a fresh RaycastHit, gives null.
Node* RaycastHit::node() const { return collider ? &collider->GetNode() : nullptr; }

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
