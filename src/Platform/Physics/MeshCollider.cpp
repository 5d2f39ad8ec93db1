/*
 * Gives the physics world a thin box in place of a flat mesh, and reads a hit's texture coordinate
 * off the two axes the mesh spans.
 */
#include "Platform/Physics/MeshCollider.h"

#include "Platform/Serialization/TypeRegistry.h"

namespace {

// Thin enough to be flat for rays and contacts, thick enough for the solver.
constexpr float kHalfThickness = 0.0005f;

}  // namespace

ColliderShape MeshCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.halfExtents = mesh == MeshShape::Quad ? Vector3(0.5f, 0.5f, kHalfThickness) : Vector3(5.0f, kHalfThickness, 5.0f);
    return shape;
}

std::optional<Vector2> MeshCollider::TextureCoordAt(Vector3 localPoint, Vector3) const {
    if (mesh == MeshShape::Quad)
        return Vector2(localPoint.x + 0.5f, localPoint.y + 0.5f);
    // The plane runs from -5 to 5, so x = 2.5 gives 2.5 / 10 + 0.5 = 0.75. The normal plays no
    // part, so both faces share the coordinates.
    return Vector2(localPoint.x / 10.0f + 0.5f, localPoint.z / 10.0f + 0.5f);
}

void RegisterMeshCollider(TypeRegistry& registry) {
    registry.Register<MeshCollider>("MeshCollider")
        .Describe("A collider with the shape of a flat mesh; both faces are solid and hit by rays.")
        .Base<Collider>().Fields(VONTRA_FIELDS(mesh));
}
