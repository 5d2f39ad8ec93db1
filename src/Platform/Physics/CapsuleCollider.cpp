/*
 * Describes a capsule to the physics world in unscaled local units.
 */
#include "Platform/Physics/CapsuleCollider.h"

#include "Platform/Serialization/TypeRegistry.h"

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.center = center;
    shape.radius = radius;
    shape.height = height;
    // A direction outside 0 to 2, such as 5, falls back to the y axis.
    shape.direction = direction < 0 || direction > 2 ? 1 : direction;
    return shape;
}

void RegisterCapsuleCollider(TypeRegistry& registry) {
    registry.Register<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Fields(VONTRA_FIELDS(center, radius, height, direction));
}
