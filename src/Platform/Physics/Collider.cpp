/*
 * Registers a collider with the physics world while it is enabled and supplies the defaults its
 * shapes share.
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
    // The world is remembered so that OnDisable removes the collider from the one it joined, even
    // if another has become current since.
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
        .Fields(VONTRA_FIELDS(isTrigger));
}
