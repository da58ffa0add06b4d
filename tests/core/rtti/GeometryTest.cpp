// The shared value helpers: rectangles, distances, scalars, the random
// fraction, Catmull-Rom weights and the scope timer.
#include "core/rtti/Geometry.h"
#include "core/rtti/Random.h"
#include "core/rtti/StringUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace GeometryTest {

using namespace Orvex;

TEST(GeometryRect, CornersAndContainment) {
    EXPECT_EQ(RectFromCorners(10, 0, 0, 10), (SFloatRect{0, 0, 10, 10}));
    EXPECT_EQ(RectFromCorners(-1, 7, 3, -2), (SFloatRect{-1, -2, 3, 7}));

    struct Case {
        SFloatRect rect;
        vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5}, true},        {{0, 0, 10, 10}, {0, 0}, true}, // every edge counts as inside
        {{0, 0, 10, 10}, {10, 10}, true},      {{0, 0, 10, 10}, {10, 0}, true},
        {{0, 0, 10, 10}, {0, 10}, true},       {{0, 0, 10, 10}, {10.001f, 5}, false},
        {{0, 0, 10, 10}, {5, -0.001f}, false}, {{0, 0, 0, 10}, {0, 5}, false}, // zero width: not even its own edge
        {{0, 0, 10, 0}, {0, 0}, false},                                        // zero height: not even its corner
        {{10, 0, 0, 10}, {5, 5}, false},                                       // left beyond right holds nothing
        {{0, 10, 10, 0}, {5, 5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectContainsPoint(c.rect, c.point), c.inside)
            << "(" << c.rect.left << ", " << c.rect.top << ", " << c.rect.right << ", " << c.rect.bottom << ") at ("
            << c.point.x << ", " << c.point.y << ")";
}

TEST(GeometryRect, IntersectionApartTouchingNestedOverlappingAndEmpty) {
    const SFloatRect kept{9, 9, 9, 9};
    struct Row {
        SFloatRect a;
        SFloatRect b;
        bool overlap;
        SFloatRect result;
    } rows[] = {
        {{0, 0, 10, 10}, {20, 0, 30, 10}, false, {}},          // apart
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {}},          // touching edges
        {{0, 0, 10, 10}, {10, 10, 20, 20}, false, {}},         // touching corners
        {{0, 0, 10, 10}, {2, 3, 5, 6}, true, {2, 3, 5, 6}},    // nested
        {{0, 0, 10, 10}, {5, -5, 15, 5}, true, {5, 0, 10, 5}}, // overlapping
        {{0, 0, 10, 10}, {0, 0, 0, 10}, false, kept},          // an empty input
        {{5, 5, 0, 0}, {0, 0, 10, 10}, false, kept},           // an inverted one
    };
    for (const Row& row : rows) {
        SFloatRect out = kept;
        EXPECT_EQ(rect::Intersect(out, row.a, row.b), row.overlap) << row.b.left << "," << row.b.top;
        EXPECT_EQ(out, row.result) << row.b.left << "," << row.b.top;
    }
}

TEST(GeometryScalars, MaxSignClampDistanceAndVectors) {
    EXPECT_EQ(MaxOf(1, 2), 2.0f);
    EXPECT_EQ(MaxOf(2, 1), 2.0f);
    EXPECT_EQ(SignOf(-3), -1.0f);
    EXPECT_EQ(SignOf(0.25f), 1.0f);
    EXPECT_EQ(SignOf(0.0f), 0.0f);
    EXPECT_EQ(SignOf(-0.0f), 0.0f);
    EXPECT_EQ(ClampFloat(5, 3, 1), 3.0f) << "the lower bound wins when the bounds cross";
    EXPECT_EQ(ClampFloat(0.5f, 0, 1), 0.5f);
    EXPECT_EQ(ClampFloat(-2, 0, 1), 0.0f);
    EXPECT_EQ(ClampFloat(7, 0, 1), 1.0f);

    EXPECT_EQ(PointDistance(vec2{0, 0}, vec2{3, 4}), 5.0f);
    EXPECT_EQ(PointDistance(vec2{3, 4}, vec2{0, 0}), 5.0f);
    EXPECT_EQ(vec2::Lerp(vec2{0, 0}, vec2{1, 1}, 2.0f), (vec2{2, 2})) << "t is not clamped";
    EXPECT_EQ(vec2::Lerp(vec2{1, 3}, vec2{3, -1}, 0.5f), (vec2{2, 1}));
    EXPECT_EQ(vec2::Max(vec2{1, 5}, vec2{2, 4}), (vec2{2, 5}));
}

TEST(GeometryRandom, FractionStaysBelowOneOnTheTenThousandthGrid) {
    OrvexSrand(12345);
    float largest = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float r = Random01();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        const float scaled = r * 10000.0f;
        ASSERT_NEAR(scaled, std::round(scaled), 1e-2f);
        largest = std::max(largest, r);
    }
    EXPECT_EQ(largest, 0.9999f);
    OrvexSrand(77);
    const float first = Random01();
    OrvexSrand(77);
    EXPECT_EQ(OrvexRandUnit(), first) << "the engine's one generator";
}

TEST(GeometryCatmullRom, EndsHalfWayAndExtrapolation) {
    EXPECT_EQ(CatmullRomInterpolate(7, 2, 9, -4, 0.0f), 2.0f);
    EXPECT_EQ(CatmullRomInterpolate(7, 2, 9, -4, 1.0f), 9.0f);
    EXPECT_EQ(CatmullRomInterpolate(0, 0, 1, 1, 0.5f), 0.5f);
    // The single weights at t = 0.5.
    EXPECT_EQ(CatmullRomInterpolate(1, 0, 0, 0, 0.5f), -0.0625f);
    EXPECT_EQ(CatmullRomInterpolate(0, 1, 0, 0, 0.5f), 0.5625f);
    EXPECT_EQ(CatmullRomInterpolate(0, 0, 1, 0, 0.5f), 0.5625f);
    EXPECT_EQ(CatmullRomInterpolate(0, 0, 0, 1, 0.5f), -0.0625f);
    // The easing curve of (0, 0, 1, 1); t outside 0..1 extrapolates.
    for (float t : {0.1f, 0.3f, 0.7f, 0.9f, 1.5f, -0.5f})
        EXPECT_NEAR(CatmullRomInterpolate(0, 0, 1, 1, t), -t * t * t + 1.5f * t * t + 0.5f * t, 1e-6f) << t;
    // The weights sum to one.
    for (float t : {0.0f, 0.25f, 0.6f, 2.0f})
        EXPECT_NEAR(CatmullRomInterpolate(1, 1, 1, 1, t), 1.0f, 1e-5f) << t;
}

TEST(GeometryCatmullRom, NestedEvaluationInSinglePrecision) {
    // Each weight rounded to float in the nested form, then the sum once.
    const float t = 0.3f;
    const float w0 = t * (t * (2.0f - t) - 1.0f) * 0.5f;
    const float w1 = (t * (t * (3.0f * t - 5.0f)) + 2.0f) * 0.5f;
    const float w2 = t * (t * (4.0f - 3.0f * t) + 1.0f) * 0.5f;
    const float w3 = t * (t * (t - 1.0f)) * 0.5f;
    const float p[4] = {1.1f, -2.3f, 3.7f, 0.9f};
    const float expected = w0 * p[0] + w1 * p[1] + w2 * p[2] + w3 * p[3];
    EXPECT_EQ(CatmullRomInterpolate(p[0], p[1], p[2], p[3], t), expected);
}

TEST(GeometryTimer, LeavesWholeElapsedMillisecondsEvenOnThrow) {
    const int64_t counts = GetPerformanceFrequency() * 25 / 10000; // 2.5 ms
    int64_t slot = -1;
    int64_t begun = 0;
    {
        ScopedTimer timer(&slot);
        const int64_t now = GetPerformanceCounter();
        EXPECT_LE(slot, now) << "the slot holds the counter while the scope runs";
        EXPECT_GT(slot, now - GetPerformanceFrequency());
        slot -= counts; // as if the scope had begun 2.5 ms earlier
        begun = slot;
    }
    // The scope lasted 2.5 ms and whatever the machine took besides: at most
    // until now. On a machine that let it run at once that is under 3 ms,
    // and the 2.5 ms truncate to 2 (rounding would give 3).
    const int64_t most = (GetPerformanceCounter() - begun) * 1000 / GetPerformanceFrequency();
    EXPECT_GE(slot, 2);
    EXPECT_LE(slot, most) << "whole milliseconds, truncated";

    int64_t thrown = -1;
    try {
        ScopedTimer timer(&thrown);
        thrown -= counts * 4; // 10 ms
        throw std::runtime_error("scope left by an exception");
    } catch (const std::runtime_error&) {
    }
    // Unwinding itself may take a few milliseconds the first time.
    EXPECT_GE(thrown, 10);
    EXPECT_LT(thrown, 1000);
}

// Clamp tests its lower bound first (ClampFloat its upper one): they part
// only when the bounds are inverted.
TEST(GeometryValueHelpers, ClampTestsTheLowerBoundFirst) {
    const float nan = std::nanf("");
    const struct {
        float value, low, high, expected;
    } cases[] = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {-3, 4, 4, 4},        {4, 4, 4, 4},   {9, 4, 4, 4},
        {3, 5, 1, 5},  {7, 5, 1, 1},   {5, 5, 1, 1},    {0.5f, nan, 1, 0.5f}, {2, 0, nan, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.low << ".." << c.high);
        EXPECT_EQ(Clamp(c.value, c.low, c.high), c.expected);
    }
    EXPECT_TRUE(std::isnan(Clamp(nan, 0, 1))) << "a NaN value comes back unchanged";
    EXPECT_EQ(ClampFloat(7, 5, 1), 5.0f) << "the built clamp keeps its own order";
}

TEST(GeometryValueHelpers, LengthInequalityAndColourProduct) {
    EXPECT_EQ((vec2{3, 4}).Length(), 5.0f);
    EXPECT_EQ((vec2{0, 0}).Length(), 0.0f);
    EXPECT_EQ((vec2{-6, 8}).Length(), 10.0f);
    EXPECT_TRUE(std::isinf((vec2{2e19f, 0}).Length())) << "the square leaves the float range";
    // Every step in single precision: 0.1f squared rounds before the sum.
    const float x = 0.1f * 0.1f;
    const float sum = x + x;
    EXPECT_EQ((vec2{0.1f, 0.1f}).Length(), static_cast<float>(std::sqrt(static_cast<double>(sum))));

    const float nan = std::nanf("");
    EXPECT_TRUE((vec2{nan, 0}) != (vec2{nan, 0}));
    EXPECT_TRUE((vec2{0, nan}) != (vec2{0, nan}));
    EXPECT_FALSE((vec2{0, -0.0f}) != (vec2{0, 0}));
    EXPECT_TRUE((vec2{1, 2}) != (vec2{1, 3}));

    EXPECT_EQ((color{1, 0.5f, 0.25f, 1} * color{0.5f, 0.5f, 1, 0.5f}), (color{0.5f, 0.25f, 0.25f, 0.5f}));
    EXPECT_EQ((color{2, 1.5f, 3, 1} * color{1, 1, 1, 1}), (color{2, 1.5f, 3, 1})) << "nothing is clamped";
}

} // namespace GeometryTest
