#pragma once
#include "platform/core/Math.h"

namespace drift {

// 4x4 float matrix, column-major (m[col * 4 + row]) as OpenGL takes it.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 Identity() { return {}; }
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;     // with the perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;  // affine
    Vector3 MultiplyVector(Vector3 v) const;
    // Clip-space coordinates (x, y, z, w) of a point.
    void Transform4(Vector3 p, float out[4]) const;
    Matrix4x4 Inverse() const;

    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Scale(Vector3 s);
    // OpenGL-style projections (camera looks down -Z, depth to [-1, 1]).
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
};

} // namespace drift
