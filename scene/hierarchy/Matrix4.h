// 4 x 4 float matrices of the 2-D scene and the graphics layer.
//
// Row-major and applied to row vectors: a point p maps to p x M, so the
// translation is the fourth row, and a product A x B applies A first, then B.
// A 2-D point is the row (x, y, 0, 1); a 2-D vector the row (x, y, 0, 0).
#pragma once

#include "core/rtti/RttiTypes.h"

namespace Orvex {

struct Matrix4 {
    float m[4][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
                     {0.0f, 0.0f, 0.0f, 1.0f}};

    static Matrix4 Identity() { return Matrix4(); }
    // x, y, z and 1 on the diagonal, 0 elsewhere.
    static Matrix4 FromScale(const vec3& scale);
    static Matrix4 Translation(float x, float y, float z);
    // Rotation about z by radians: rows (cos, sin), (-sin, cos).
    static Matrix4 RotationZ(float radians);

    // The general inverse by cofactors; a determinant of exactly 0 gives the
    // all-zero matrix.
    Matrix4 Inverse() const;
    float Determinant() const;

    // (x, y, 0, 1) x M.
    vec2 TransformPoint(const vec2& point) const;
    // (x, y, 0, 0) x M: the upper-left part only, no translation.
    vec2 TransformVector(const vec2& vector) const;
    // The fourth row's x and y.
    vec2 GetTranslation() const { return vec2{m[3][0], m[3][1]}; }

    bool operator==(const Matrix4& other) const;
};

Matrix4 operator*(const Matrix4& a, const Matrix4& b);

} // namespace Orvex
