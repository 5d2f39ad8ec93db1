#pragma once

#include "Platform/Math/Vector3.h"

/// A rotation as a unit quaternion (x, y, z, w). Composition `a * b` applies `b` first.
/// Euler angles are in degrees, applied z, then x, then y (the host engine's order).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    /// Rotation of `z` degrees about z, then `x` about x, then `y` about y.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    /// Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;

    static Quaternion AngleAxis(float degrees, Vector3 axis);
    /// Angle in degrees and unit axis; the axis is (1, 0, 0) for the identity.
    void ToAngleAxis(float& degrees, Vector3& axis) const;
    /// The rotation whose forward (z) axis is `forward` and whose up axis lies in the plane of
    /// `forward` and `upwards`; identity for a zero `forward`. When `upwards` is parallel to
    /// `forward`, the shortest rotation from z to `forward` is returned.
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up());
    /// The rotation from the axes `right`, `up`, `forward` (columns of a rotation matrix).
    static Quaternion FromAxes(Vector3 right, Vector3 up, Vector3 forward);
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    /// Angle in degrees between two rotations, in [0, 180].
    static float Angle(Quaternion a, Quaternion b);
    static Quaternion Inverse(Quaternion q);
    static Quaternion Normalize(Quaternion q);
    Quaternion normalized() const { return Normalize(*this); }
    /// Spherical interpolation along the shorter arc; `t` is clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Normalised linear interpolation along the shorter arc; `t` is clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    constexpr Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x,
                w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const;
    /// Equal when the rotations are the same within float precision (q and -q included).
    bool operator==(Quaternion o) const { return Dot(*this, o) > 0.999999f || Dot(*this, o) < -0.999999f; }
    bool operator!=(Quaternion o) const { return !(*this == o); }
};
