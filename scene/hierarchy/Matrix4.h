// 4 x 4 float matrices of the 2-D scene and the graphics layer.
//
// Row-major and applied to row vectors: a point p maps to p x M, so the
// translation is the fourth row, and a product A x B applies A first, then B.
// A 2-D point is the row (x, y, 0, 1); a 2-D vector the row (x, y, 0, 0).
#pragma once

#include "core/rtti/RttiTypes.h"

namespace Orvex {

struct Matrix4 {
    float m[4][4] = {
        {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};

    // In-place builders; each writes all sixteen elements and answers *this.
    Matrix4& Identity();
    // The sixteen elements of source, in index order.
    Matrix4& Copy(const Matrix4& source);
    // The identity with t in the fourth row.
    Matrix4& Translation(const vec3& t);
    // Rotation about z by radians: rows (cos, sin), (-sin, cos), so the
    // point (x, y) goes to (x cos - y sin, x sin + y cos).
    Matrix4& Rotation(float radians);

    // Scratch builders: fill the next of the process-wide scratch matrices
    // (GetTempMatrix, core/files/OsLayer.h) and answer it. The reference
    // stays valid until eight further scratch matrices have been taken.
    static Matrix4& Translation(float x, float y, float z);
    // The diagonal (sx, sy, sz, 1), 0 elsewhere.
    static Matrix4& Scale(float sx, float sy, float sz);

    // x, y, z and 1 on the diagonal, 0 elsewhere.
    static Matrix4 FromScale(const vec3& scale);
    static Matrix4 RotationZ(float radians);

    // result = this x other, written element by element: result must be
    // neither operand. Answers result.
    Matrix4& Multiply(const Matrix4& other, Matrix4& result) const;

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
