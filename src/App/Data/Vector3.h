/*
 * Holds three floats that start at zero, with addition by component and exact equality, and names
 * them once for reading and writing as JSON.
 */
#pragma once

#include "Platform/Serialization/JsonRecord.h"

namespace Data {

/// A serialisable point or size.
class Vector3 {
public:
    Vector3() = default;
    Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    friend Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend bool operator==(const Vector3&, const Vector3&) = default;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    JSON_RECORD(Vector3, x, y, z)
};

}  // namespace Data
