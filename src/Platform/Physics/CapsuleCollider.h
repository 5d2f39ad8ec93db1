#pragma once

#include "Platform/Physics/Collider.h"

/// A capsule along the node's axis `direction` (0 = x, 1 = y, 2 = z): `height` from end to end,
/// the hemispherical caps of `radius` included, centred at `center`.
class CapsuleCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    ColliderShape Shape() const override;
};
