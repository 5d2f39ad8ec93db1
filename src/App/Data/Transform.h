#pragma once

#include "App/Data/Quaternion.h"
#include "App/Data/Vector3.h"

#include <optional>

namespace Data {

/// A serialisable pose and scale; each part is absent until set (null in JSON).
class Transform {
public:
    std::optional<Vector3> Position;
    std::optional<Quaternion> Rotation;
    std::optional<Vector3> Scale;

    JSON_RECORD(Transform, Position, Rotation, Scale)
};

}  // namespace Data
