#pragma once

#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Vector3.h"

#include <array>

/// A 4 × 4 matrix of floats, row-major: m[row][column]. Points are column vectors.
struct Matrix4x4 {
    std::array<std::array<float, 4>, 4> m{};

    static Matrix4x4 identity();
    /// Translation × rotation × scale.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    /// A perspective projection with the vertical field of view in degrees (clip z in [-1, 1]).
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    /// Full projective transform of a point (divides by w).
    Vector3 MultiplyPoint(Vector3 p) const;
    /// Affine transform of a point (ignores the projective row).
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    /// The inverse, or the zero matrix when the matrix is singular.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
};
