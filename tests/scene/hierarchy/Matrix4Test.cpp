// The 4 x 4 matrices: in-place and scratch builders, products and the
// turn of the eight scratch matrices.
#include "core/files/OsLayer.h"
#include "scene/hierarchy/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Matrix4Test {

using namespace Orvex;

float At(const Matrix4& matrix, int index) { return matrix.m[index / 4][index % 4]; }

void Fill(Matrix4& matrix, float base) {
    for (int i = 0; i < 16; ++i)
        matrix.m[i / 4][i % 4] = base + float(i);
}

TEST(Matrix4Builders, WriteAllSixteenElements) {
    Matrix4 m;
    Fill(m, 100);
    m.Identity();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(At(m, i), i % 5 == 0 ? 1.0f : 0.0f) << i;

    Fill(m, 100);
    Matrix4& same = m.Translation(vec3{2, 3, 4});
    EXPECT_EQ(&same, &m);
    for (int i = 0; i < 16; ++i) {
        const float expected = i == 12 ? 2.0f : i == 13 ? 3.0f : i == 14 ? 4.0f : (i % 5 == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(At(m, i), expected) << i;
    }

    Matrix4 source;
    Fill(source, 7);
    Matrix4 copy;
    copy.Copy(source);
    EXPECT_EQ(copy, source);

    // Scratch matrices may hold anything from their last use.
    for (int i = 0; i < 8; ++i)
        Fill(GetTempMatrix(), -50);
    const Matrix4& scale = Matrix4::Scale(2, 3, 4);
    for (int i = 0; i < 16; ++i) {
        const float expected = i == 0 ? 2.0f : i == 5 ? 3.0f : i == 10 ? 4.0f : i == 15 ? 1.0f : 0.0f;
        EXPECT_EQ(At(scale, i), expected) << i;
    }
    for (int i = 0; i < 8; ++i)
        Fill(GetTempMatrix(), -50);
    Matrix4 expectedMove;
    expectedMove.Translation(vec3{5, 6, 7});
    EXPECT_EQ(Matrix4::Translation(5, 6, 7), expectedMove);
}

TEST(Matrix4Builders, RotationThenProductAppliesTheLeftOperandFirst) {
    Matrix4 rotation;
    Fill(rotation, 9);
    rotation.Rotation(std::numbers::pi_v<float> / 2);
    const vec2 turned = rotation.TransformPoint(vec2{1, 0});
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    EXPECT_EQ(At(rotation, 10), 1.0f);
    EXPECT_EQ(At(rotation, 15), 1.0f);
    EXPECT_EQ(At(rotation, 12), 0.0f);

    Matrix4 move;
    move.Translation(vec3{1, 0, 0});
    Matrix4 product;
    Fill(product, 3);
    Matrix4& result = move.Multiply(rotation, product);
    EXPECT_EQ(&result, &product);
    const vec2 origin = product.TransformPoint(vec2{0, 0});
    EXPECT_NEAR(origin.x, 0.0f, 1e-6f) << "moved to (1, 0), then turned";
    EXPECT_NEAR(origin.y, 1.0f, 1e-6f);
    EXPECT_EQ(product, move * rotation);

    // A general product, element by element.
    Matrix4 a, b, r;
    Fill(a, 1);
    Fill(b, -4);
    a.Multiply(b, r);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[row][k] * b.m[k][col];
            EXPECT_EQ(r.m[row][col], sum);
        }
}

TEST(Matrix4Builders, NinthScratchTranslationReusesTheFirst) {
    Matrix4* taken[9];
    for (int i = 0; i < 9; ++i)
        taken[i] = &Matrix4::Translation(float(i), 0, 0);
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j)
            EXPECT_NE(taken[i], taken[j]);
    EXPECT_EQ(taken[8], taken[0]);
    EXPECT_EQ(taken[0]->m[3][0], 8.0f) << "the ninth call refilled the first";
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(taken[i]->m[3][0], float(i)) << "the others stay untouched";
}

} // namespace Matrix4Test
