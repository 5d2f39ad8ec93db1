/*
 * Turns the sphere's fields into a ColliderShape, passing center and radius on unscaled, and
 * registers the type with Collider as its base.
 */
#include "Platform/Physics/SphereCollider.h"

#include "Platform/Serialization/TypeRegistry.h"

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.center = center;
    shape.radius = radius;
    return shape;
}

void RegisterSphereCollider(TypeRegistry& registry) {
    registry.Register<SphereCollider>("SphereCollider").Base<Collider>().Fields(VONTRA_FIELDS(center, radius));
}
