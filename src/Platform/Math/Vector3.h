/*
 * A value type for 3D points, directions and scales, which the matrix and quaternion code builds
 * on. Most operations return a new vector; the compound assignments and Normalize change this one
 * in place. Equality allows a small distance, while the ordinary comparison of single components
 * stays exact. Scalar division does not check for zero, so callers must rule that out.
 */
#pragma once

#include <cmath>

/// A 3D vector of floats. World space is left-handed: x right, y up, z forward, in metres.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}
    // The two-value form places the vector in the plane z = 0.
    constexpr Vector3(float xValue, float yValue) : x(xValue), y(yValue), z(0.0f) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Avoids the square root, so it suits length comparisons, provided the limit is squared as
    // well.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    /// The unit vector of the same direction, or zero for a vector shorter than 1e-5.
    Vector3 normalized() const {
        float length = magnitude();
        // Callers can detect a direction that was too short by testing the result for zero, as
        // Quaternion::AngleAxis and LookRotation do.
        return length > 1e-5f ? Vector3(x / length, y / length, z / length) : zero();
    }
    void Normalize() { *this = normalized(); }

    // Index 0 is x and 1 is y; other values select z, with no range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Operand order matters, since swapping them negates the result. Cross(up, forward) is (1, 0,
    // 0), the right axis, which LookRotation depends on.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude(); }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Works on each component separately, so the result may equal neither input: (1, 5, 2) and (3,
    // 4, 2) give (1, 4, 2). With Max it yields the corners of a bounding box.
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    // A t outside [0, 1] extrapolates along the line: from x = 2 to x = 6, t = 1.5 gives 8.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        return LerpUnclamped(a, b, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
    }
    /// Unsigned angle in degrees between two directions; 0 when either is (nearly) zero.
    static float Angle(Vector3 from, Vector3 to);
    // The part of `vector` along `onNormal`: (3, 4, 0) onto (2, 0, 0) gives (3, 0, 0). A nearly
    // zero `onNormal` gives zero.
    static Vector3 Project(Vector3 vector, Vector3 onNormal);
    // What remains after removing the Project part, so a nearly zero normal returns `vector`
    // unchanged.
    static Vector3 ProjectOnPlane(Vector3 vector, Vector3 planeNormal);
    // Steps at most the given distance and lands exactly on `target`; a negative distance moves
    // away from it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    /// Equal within 1e-5 in distance, as the host engine compares vectors.
    bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    bool operator!=(Vector3 o) const { return !(*this == o); }
};

inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
