/*
 * Hands the capsule's fields to the physics world as a shape and enters them in the type registry.
 */
#include "Platform/Physics/CapsuleCollider.h"

#include "Platform/Serialization/TypeRegistry.h"

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.center = center;
    shape.radius = radius;
    shape.height = height;
    // `MakeShape` would scale a stray value such as 3 as the z axis but build the capsule along y,
    // so anything outside 0 to 2 becomes y here.
    shape.direction = direction < 0 || direction > 2 ? 1 : direction;
    return shape;
}

void RegisterCapsuleCollider(TypeRegistry& registry) {
    registry.Register<CapsuleCollider>("CapsuleCollider")
        .Describe("A capsule along the node's axis `direction` (0 = x, 1 = y, 2 = z): `height` from end to end, the hemispherical caps of `radius` included, centred at `center`.")
        .Base<Collider>()
        .Fields(VONTRA_FIELDS(center, radius, height, direction));
}
