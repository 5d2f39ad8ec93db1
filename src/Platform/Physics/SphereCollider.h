#pragma once

#include "Platform/Physics/Collider.h"

/// A sphere of `radius` centred at `center` in the node's frame (scaled by the node's largest
/// scale axis).
class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

    ColliderShape Shape() const override;
};
