/*
 * Builds, combines, applies and inverts 4 × 4 transforms. Points multiply from the right as
 * columns, so translation sits in column 3 and the bottom row decides the projective w. TRS and
 * Perspective build matrices, the product chains them, and the Multiply methods apply them to
 * points or directions. Each operation returns a new value and leaves its operands unchanged.
 */
#include "Platform/Math/Matrix4x4.h"

#include "Platform/Math/Mathf.h"

#include <cmath>

Matrix4x4 Matrix4x4::identity() {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    // Scale goes in before the rotation, so it acts along the object's own axes. A zero scale
    // component makes a zero column, and inverse() then returns the zero matrix.
    Vector3 xAxis = rotation * Vector3(scale.x, 0, 0);
    Vector3 yAxis = rotation * Vector3(0, scale.y, 0);
    Vector3 zAxis = rotation * Vector3(0, 0, scale.z);
    Matrix4x4 r;
    r.m[0] = {xAxis.x, yAxis.x, zAxis.x, position.x};
    r.m[1] = {xAxis.y, yAxis.y, zAxis.y, position.y};
    r.m[2] = {xAxis.z, yAxis.z, zAxis.z, position.z};
    r.m[3] = {0, 0, 0, 1};
    return r;
}

// The view looks down negative z, since w becomes -z. With zNear 1 and zFar 3 the third row is -2z
// - 3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1. Neither aspect nor zFar - zNear may
// be zero.
Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r.m[0][0] = f / aspect;
    r.m[1][1] = f;
    r.m[2][2] = -(zFar + zNear) / (zFar - zNear);
    r.m[2][3] = -2.0f * zFar * zNear / (zFar - zNear);
    r.m[3][2] = -1.0f;
    return r;
}

// The product applies `o` to a point first, then this matrix.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += m[i][k] * o.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    float x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3];
    float y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3];
    float z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3];
    float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
    // A point with w of zero has no finite image, so its undivided coordinates come back.
    return w != 0.0f ? Vector3(x / w, y / w, z / w) : Vector3(x, y, z);
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out column 3, so translation does not affect a direction; scale still changes its length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[j][i];
    return r;
}

Matrix4x4 Matrix4x4::inverse() const {
    // Gauss-Jordan elimination with partial pivoting, in double precision.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col]))
                pivot = row;
        if (std::fabs(a[pivot][col]) < 1e-12)
            return Matrix4x4{};
        if (pivot != col)
            for (int j = 0; j < 8; ++j)
                std::swap(a[pivot][j], a[col][j]);
        double inv = 1.0 / a[col][col];
        for (int j = 0; j < 8; ++j)
            a[col][j] *= inv;
        for (int row = 0; row < 4; ++row) {
            if (row == col)
                continue;
            // Read before the loop, because the pass at j == col turns this entry into zero.
            double factor = a[row][col];
            for (int j = 0; j < 8; ++j)
                a[row][j] -= factor * a[col][j];
        }
    }
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = static_cast<float>(a[i][j + 4]);
    return r;
}
