#pragma once

#include "Platform/Physics/Collider.h"
#include "Platform/Serialization/EnumNames.h"

/// The flat meshes a mesh collider stands for:
/// - `Quad`: 1 × 1 in the node's x–y plane, centred on the node, facing −z;
/// - `Plane`: 10 × 10 in the node's x–z plane, centred on the node, facing +y.
enum class MeshShape { Quad, Plane };
VONTRA_ENUM_NAMES(MeshShape, Quad, Plane)

/// A collider with the shape of a flat mesh; both faces are solid and hit by rays. Texture
/// coordinates: on a quad u runs along x and v along y; on a plane u along x and v along z; both
/// from 0 at the lower edge to 1 at the upper.
class MeshCollider : public Collider {
public:
    MeshShape mesh = MeshShape::Quad;

    ColliderShape Shape() const override;
    std::optional<Vector2> TextureCoordAt(Vector3 localPoint, Vector3 localNormal) const override;
};
