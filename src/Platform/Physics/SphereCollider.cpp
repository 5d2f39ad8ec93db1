/*
 * Describes the sphere in the node's own frame, with no scale applied: a radius of 0.5 is passed
 * on as 0.5 whatever the node's scale.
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
    registry.Register<SphereCollider>("SphereCollider")
        .Describe("A sphere of `radius` centred at `center` in the node's frame (scaled by the node's largest scale axis).")
        .Base<Collider>().Fields(VONTRA_FIELDS(center, radius));
}
