#pragma once

#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Vector3.h"

/// A position and a rotation. forward = rotation × (0, 0, 1), up = rotation × (0, 1, 0).
struct Pose {
    Vector3 position;
    Quaternion rotation;

    constexpr Pose() = default;
    constexpr Pose(Vector3 p, Quaternion r) : position(p), rotation(r) {}

    static constexpr Pose identity() { return {}; }

    Vector3 forward() const { return rotation * Vector3::forward(); }
    Vector3 up() const { return rotation * Vector3::up(); }
    Vector3 right() const { return rotation * Vector3::right(); }
    /// This pose expressed in the frame of `parent` (applied after it).
    Pose GetTransformedBy(const Pose& parent) const {
        return {parent.position + parent.rotation * position, parent.rotation * rotation};
    }
    bool operator==(const Pose& o) const { return position == o.position && rotation == o.rotation; }
};
