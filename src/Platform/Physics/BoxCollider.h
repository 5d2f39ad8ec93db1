#pragma once

#include "Platform/Physics/Collider.h"

/// A box of `size` centred at `center` in the node's frame. Its faces carry texture coordinates:
/// on the faces across x, u runs along z and v along y; across y, u along x and v along z; across
/// z, u along x and v along y; each from 0 at the lower end to 1 at the upper.
class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size = Vector3::one();

    ColliderShape Shape() const override;
    std::optional<Vector2> TextureCoordAt(Vector3 localPoint, Vector3 localNormal) const override;
};
