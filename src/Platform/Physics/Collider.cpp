/*
 * Enters a collider into the physics world when it is enabled, takes it out when it is disabled,
 * and answers tag and body queries through its node.
 */
#include "Platform/Physics/Collider.h"

#include "Platform/Core/Node.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Serialization/TypeRegistry.h"

Rigidbody* Collider::attachedRigidbody() const { return GetNode().GetComponentInParent<Rigidbody>(); }

bool Collider::CompareTag(std::string_view tag) const { return GetNode().CompareTag(tag); }

std::optional<Vector2> Collider::TextureCoordAt(Vector3, Vector3) const { return std::nullopt; }

void Collider::OnEnable() {
    // The world is remembered because the current one may change before `OnDisable`, and the
    // removal must reach the one that holds the pointer.
    _world = &PhysicsWorld::Current();
    _world->Add(*this);
}

void Collider::OnDisable() {
    if (_world)
        _world->Remove(*this);
    _world = nullptr;
}

void RegisterCollider(TypeRegistry& registry) {
    registry.Register<Collider>("Collider")
        .Describe("A shape on a node for the physics world: it stops rigid bodies and is hit by raycasts, or, as a trigger, only tells who is inside it (`OnTriggerStay` of the components of both nodes, at every physics step).")
        .Fields(VONTRA_FIELDS(isTrigger));
}
