// The fixed-point arithmetic the rasterizer's rooms share: positions
// snapped to 1/256 pixel, attribute planes with 24 fraction bits, exact
// floor and ceiling divisions, the per-row stepping of an edge's bound and
// the plane through three values.
//
// Everything here is exact integer arithmetic once a value is quantised, so
// that a pixel's colour and texture coordinates depend on its own position
// alone, never on where a span or a band began. Only the rasterizer's own
// sources include this header.
#pragma once

#include "shim/raster/SoftRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Orvex::D3D9::RasterMath {

constexpr int64_t kOne = int64_t(1) << kPlaneBits;
constexpr int64_t kHalf = kOne >> 1;
constexpr double kPlaneScale = double(kOne);
constexpr double kPlaneLimit = 1e11; // keeps a + px dx + py dy inside 64 bits
constexpr int kSubPixel = 256;
// Positions are snapped to 1/256 pixel. Within kNarrowLimit a triangle's edge
// arithmetic fits 64 bits; within kGuardBand it fits 128 bits and is exact;
// geometry reaching beyond the guard band is clipped to it first.
constexpr double kNarrowLimit = 1 << 19;
constexpr double kGuardBand = 4294967296.0; // 2^32

template <typename T>
T FloorDiv(T a, int64_t b) // b > 0
{
    T q = a / b;
    if ((a % b) != 0 && a < 0)
        --q;
    return q;
}
inline int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv<int64_t>(-a, b); }

inline int64_t Snap(double v) { return std::llround(v * kSubPixel); }

// The bound one edge puts on a row's span: E(px) = e0 + px ex >= 0 holds for
// px >= ceil(-e0 / ex) when ex > 0 and px <= floor(e0 / -ex) when ex < 0.
// Both are floor(m / a) for a suitable m and a > 0; moving down one row adds
// a fixed amount to m, so the quotient and remainder are stepped exactly.
template <typename T>
struct EdgeStep {
    enum Kind : uint8_t { Left, Right, Flat } kind = Flat;
    T q = 0;
    int64_t r = 0, a = 1, dq = 0, dr = 0;
    void Start(T e0, int64_t ex, int64_t ey) {
        T m;
        int64_t d;
        if (ex > 0) {
            kind = Left;
            a = ex;
            m = -e0 + a - 1;
            d = -ey;
        } else if (ex < 0) {
            kind = Right;
            a = -ex;
            m = e0;
            d = ey;
        } else {
            kind = Flat;
            q = e0; // the sign alone matters
            dq = ey;
            return;
        }
        q = FloorDiv<T>(m, a);
        r = int64_t(m - q * a);
        dq = FloorDiv<int64_t>(d, a);
        dr = d - dq * a;
    }
    // Without a branch on the remainder: a triangle's rows carry or not at
    // random. A flat edge keeps r = dr = 0 < a and never carries.
    void Next() {
        r += dr;
        const int64_t carry = r >= a;
        r -= carry * a;
        q += dq + carry;
    }
};

// floor(value x 2^24 + 0.5), without a library call.
inline int64_t Quantize(double value) {
    const double y = std::clamp(value, -kPlaneLimit, kPlaneLimit) * kPlaneScale + 0.5;
    const int64_t t = int64_t(y);
    return t - (double(t) > y ? 1 : 0);
}

inline uint32_t ColorAt(const Plane& p, int px, int py) {
    int64_t v = (p.At(px, py) + kHalf) >> kPlaneBits;
    return uint32_t(std::clamp<int64_t>(v, 0, 255));
}

// The plane through three values at three positions.
struct PlaneSolver {
    double x0, y0, e1x, e1y, e2x, e2y, inv;
    bool Init(const double* x, const double* y) {
        x0 = x[0];
        y0 = y[0];
        e1x = x[1] - x[0];
        e1y = y[1] - y[0];
        e2x = x[2] - x[0];
        e2y = y[2] - y[0];
        double det = e1x * e2y - e2x * e1y;
        if (det == 0)
            return false;
        inv = 1.0 / det;
        return true;
    }
    void Gradient(double a0, double a1, double a2, double& b, double& c) const {
        b = ((a1 - a0) * e2y - (a2 - a0) * e1y) * inv;
        c = ((a2 - a0) * e1x - (a1 - a0) * e2x) * inv;
    }
    Plane Make(double a0, double a1, double a2) const {
        double b, c;
        Gradient(a0, a1, a2, b, c);
        Plane p;
        p.dx = Quantize(b);
        p.dy = Quantize(c);
        p.a = Quantize(a0 - b * x0 - c * y0);
        return p;
    }
};

} // namespace Orvex::D3D9::RasterMath
