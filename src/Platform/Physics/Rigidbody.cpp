/*
 * Joins a physics world while enabled and leaves it when disabled; position lives only on the
 * node, so a move reaches the simulation when the world next takes poses.
 */
#include "Platform/Physics/Rigidbody.h"

#include "Platform/Core/Node.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Serialization/TypeRegistry.h"

Vector3 Rigidbody::position() const { return GetNode().GetPosition(); }

void Rigidbody::SetPosition(Vector3 value) { GetNode().SetPosition(value); }

void Rigidbody::OnEnable() {
    // Kept so that disabling removes the body from the world it joined, even if the current one
    // has changed.
    _world = &PhysicsWorld::Current();
    _world->Add(*this);
}

void Rigidbody::OnDisable() {
    if (_world)
        _world->Remove(*this);
    _world = nullptr;
}

void RegisterRigidbody(TypeRegistry& registry) {
    registry.Register<Rigidbody>("Rigidbody")
        .Describe("Makes its node a body that the physics world moves: gravity, collisions with the colliders of other nodes, drag.")
        .Fields(VONTRA_FIELDS(mass, isKinematic, useGravity, drag, angularDrag))
        .Method("SetKinematic", &Rigidbody::SetKinematic)
        .Property("isKinematic", &Rigidbody::IsKinematic);
}
