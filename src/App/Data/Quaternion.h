#pragma once

#include "Platform/Serialization/JsonRecord.h"

namespace Data {

/// A serialisable rotation; the identity when created.
class Quaternion {
public:
    Quaternion() = default;
    Quaternion(float x, float y, float z, float w) : qx(x), qy(y), qz(z), qw(w) {}

    friend bool operator==(const Quaternion&, const Quaternion&) = default;

    float qx = 0.0f;
    float qy = 0.0f;
    float qz = 0.0f;
    float qw = 1.0f;

    JSON_RECORD(Quaternion, qx, qy, qz, qw)
};

}  // namespace Data
