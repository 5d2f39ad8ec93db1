/*
 * Turns a box's centre and size into the shape the physics world simulates, and a point hit on its
 * surface into a texture coordinate.
 */
#include "Platform/Physics/BoxCollider.h"

#include "Platform/Serialization/TypeRegistry.h"

#include <cmath>

ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.center = center;
    shape.halfExtents = size * 0.5f;
    return shape;
}

std::optional<Vector2> BoxCollider::TextureCoordAt(Vector3 localPoint, Vector3 localNormal) const {
    const Vector3 p = localPoint - center;
    // A side of zero length gives the middle, 0.5, instead of a division by zero. On a side of 2,
    // a value of 0.5 gives 0.5 / 2 + 0.5 = 0.75.
    auto along = [](float value, float extent) { return extent > 0.0f ? value / extent + 0.5f : 0.5f; };
    const float ax = std::fabs(localNormal.x), ay = std::fabs(localNormal.y), az = std::fabs(localNormal.z);
    if (ax >= ay && ax >= az)
        return Vector2(along(p.z, size.z), along(p.y, size.y));
    if (ay >= az)
        return Vector2(along(p.x, size.x), along(p.z, size.z));
    return Vector2(along(p.x, size.x), along(p.y, size.y));
}

void RegisterBoxCollider(TypeRegistry& registry) {
    registry.Register<BoxCollider>("BoxCollider")
        .Describe("A box of `size` centred at `center` in the node's frame.")
        .Base<Collider>().Fields(VONTRA_FIELDS(center, size));
}
