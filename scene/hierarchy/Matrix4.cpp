/*
 * Implements 4 x 4 matrix arithmetic for row vectors: a point is multiplied from the left, the
 * translation sits in row 3, and in a * b the effect of a comes first. Some builders overwrite the
 * object they are called on and return it, others return a new value, and two hand out a reference
 * to a matrix from GetTempMatrix. Inversion and determinant share one adjugate routine.
 */
#include "scene/hierarchy/Matrix4.h"

#include "core/files/OsLayer.h"

#include <cmath>

namespace Orvex {

Matrix4& Matrix4::Identity() {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            m[row][col] = row == col ? 1.0f : 0.0f;
    return *this;
}

Matrix4& Matrix4::Copy(const Matrix4& source) {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            m[row][col] = source.m[row][col];
    return *this;
}

// Resets the whole matrix first, so an earlier rotation or scale is lost rather than combined.
Matrix4& Matrix4::Translation(const vec3& t) {
    Identity();
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
    return *this;
}

// Overwrites the matrix with a turn about the z axis. At a quarter turn c is 0 and s is 1, so
// TransformPoint takes (1, 0) to (0, 1).
Matrix4& Matrix4::Rotation(float radians) {
    Identity();
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    m[0][0] = c;
    m[0][1] = s;
    m[1][0] = -s;
    m[1][1] = c;
    return *this;
}

// Unlike the overload taking a vec3, this leaves the object itself alone and fills a matrix from
// GetTempMatrix. Copy the result if it has to last; Scale works the same way.
Matrix4& Matrix4::Translation(float x, float y, float z) { return GetTempMatrix().Translation(vec3{x, y, z}); }

Matrix4& Matrix4::Scale(float sx, float sy, float sz) {
    Matrix4& result = GetTempMatrix().Identity();
    result.m[0][0] = sx;
    result.m[1][1] = sy;
    result.m[2][2] = sz;
    return result;
}

// Returns by value, so the result belongs to the caller. Only three diagonal entries are written;
// the others are those of a default-constructed matrix.
Matrix4 Matrix4::FromScale(const vec3& scale) {
    Matrix4 result;
    result.m[0][0] = scale.x;
    result.m[1][1] = scale.y;
    result.m[2][2] = scale.z;
    return result;
}

Matrix4 Matrix4::RotationZ(float radians) {
    Matrix4 result;
    result.Rotation(radians);
    return result;
}

// The result must be neither this matrix nor other, because entries are written while both are
// still being read. Order matters: scaling by 2 and then moving by 10 takes x = 3 to 16, the
// reverse order to 26.
Matrix4& Matrix4::Multiply(const Matrix4& other, Matrix4& result) const {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            result.m[row][col] = m[row][0] * other.m[0][col] + m[row][1] * other.m[1][col] +
                                 m[row][2] * other.m[2][col] + m[row][3] * other.m[3][col];
    return result;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    // A separate local receives the product, so an assignment such as a = a * b is fine.
    Matrix4 result;
    a.Multiply(b, result);
    return result;
}

bool Matrix4::operator==(const Matrix4& other) const {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if (m[row][col] != other.m[row][col])
                return false;
    return true;
}

namespace Matrix4File {
namespace {

// Cofactors of the 4 x 4 matrix a, arranged as the adjugate (transposed).
void Adjugate(const float a[16], float inv[16]) {
    // Index i stands for row i / 4 and column i % 4, so a[5] is m[1][1]. The entries are not yet
    // divided by the determinant. For a diagonal of 2, 3, 4, 1, inv[0] is 3 * 4 * 1 = 12.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
}

} // namespace
} // namespace Matrix4File

float Matrix4::Determinant() const {
    const float* a = &m[0][0];
    float inv[16];
    Matrix4File::Adjugate(a, inv);
    // Expands along the first row: its cofactors stand in the first column of the adjugate, at 0,
    // 4, 8 and 12. For the diagonal 2, 3, 4, 1 this gives 2 * 12 = 24.
    return a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}

// Divides the adjugate by the determinant, which is computed here from the same entries to avoid
// building the adjugate twice. With the diagonal 2, 3, 4, 1, the first entry becomes 12 / 24 =
// 0.5.
Matrix4 Matrix4::Inverse() const {
    const float* a = &m[0][0];
    float inv[16];
    Matrix4File::Adjugate(a, inv);
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4 result;
    float* out = &result.m[0][0];
    // A singular matrix yields all zeros instead of a division by zero. Only an exact zero is
    // caught; a tiny determinant still goes through and gives very large entries.
    if (det == 0.0f) {
        for (int i = 0; i < 16; ++i)
            out[i] = 0.0f;
        return result;
    }
    const float scale = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        out[i] = inv[i] * scale;
    return result;
}

// Treats the point as having z = 0 and w = 1, and does not divide by a resulting w, so it suits
// affine matrices. A translation by (10, 5) takes (3, 4) to (13, 9).
vec2 Matrix4::TransformPoint(const vec2& point) const {
    return vec2{point.x * m[0][0] + point.y * m[1][0] + m[3][0], point.x * m[0][1] + point.y * m[1][1] + m[3][1]};
}

// Leaves out row 3, so directions and sizes are turned and scaled but not moved: under a
// translation by (10, 5), (3, 4) stays (3, 4).
vec2 Matrix4::TransformVector(const vec2& vector) const {
    return vec2{vector.x * m[0][0] + vector.y * m[1][0], vector.x * m[0][1] + vector.y * m[1][1]};
}

} // namespace Orvex
