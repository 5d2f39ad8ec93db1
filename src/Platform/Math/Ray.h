#pragma once

#include "Platform/Math/Vector3.h"

/// A half-line in world space: an origin and a unit direction.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward();

    constexpr Ray() = default;
    Ray(Vector3 originValue, Vector3 directionValue) : origin(originValue), direction(directionValue.normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};
