// Geometry reaching far beyond the target: triangles, lines and points with
// a vertex just inside and just beyond the rasterizer's 64-bit range, and
// hundreds of thousands to a billion pixels out on each side, must cover
// exactly the pixels an exact rasterizer gives, each once.
#include "shim/D3D9TestSupport.h"

#include <algorithm>
#include <string>

namespace OrvexTest {
namespace {

__extension__ typedef __int128 Exact;

struct P {
    double x, y;
};

// The exact reference, independent of the rasterizer: positions are 1/256
// pixel multiples here, so their snapped values are the positions
// themselves.
int64_t Fixed(double v) {
    const double f = v * 256.0;
    EXPECT_EQ(f, std::floor(f)) << "test positions must be multiples of 1/256";
    return int64_t(f);
}

// A pixel centre is covered when it lies inside all three edges, or on an
// edge that is a left edge (the inside lies to its right) or a top edge
// (horizontal, the inside below it).
std::vector<bool> TriangleCoverage(P a, P b, P c, int w, int h) {
    int64_t X[3] = {Fixed(a.x), Fixed(b.x), Fixed(c.x)}, Y[3] = {Fixed(a.y), Fixed(b.y), Fixed(c.y)};
    const Exact area = Exact(X[1] - X[0]) * (Y[2] - Y[0]) - Exact(X[2] - X[0]) * (Y[1] - Y[0]);
    std::vector<bool> out(size_t(w) * h, false);
    if (area == 0)
        return out;
    const int s = area > 0 ? 1 : -1; // orient so that the inside is positive
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            bool inside = true;
            for (int i = 0; i < 3 && inside; ++i) {
                const int j = (i + 1) % 3;
                const Exact ex = Exact(X[j] - X[i]), ey = Exact(Y[j] - Y[i]);
                const Exact e = (ex * (Exact(py) * 256 - Y[i]) - ey * (Exact(px) * 256 - X[i])) * s;
                // The inward direction (gradient of e): (-ey, ex) x s.
                const bool left = -ey * s > 0, top = ey == 0 && ex * s > 0;
                inside = e > 0 || (e == 0 && (left || top));
            }
            out[size_t(py) * w + px] = inside;
        }
    return out;
}

// A line covers, for every pixel column (or row, along the longer axis) from
// its start to its end, the end itself left out, the pixel whose centre is
// nearest the line there (halves round down the screen), the line's start
// standing in for columns before it.
std::vector<bool> LineCoverage(P a, P b, int w, int h) {
    std::vector<bool> out(size_t(w) * h, false);
    const int64_t ax = Fixed(a.x), ay = Fixed(a.y), bx = Fixed(b.x), by = Fixed(b.y);
    const bool xMajor = std::llabs(bx - ax) >= std::llabs(by - ay);
    const int64_t m0 = xMajor ? ax : ay, m1 = xMajor ? bx : by, n0 = xMajor ? ay : ax, n1 = xMajor ? by : bx;
    if (m0 == m1)
        return out;
    auto roundHalfUp = [](Exact num, Exact den) { // floor(num / den + 1/2), den > 0
        Exact t = 2 * num + den, d = 2 * den;
        Exact q = t / d;
        if (t % d != 0 && t < 0)
            --q;
        return q;
    };
    const Exact first = roundHalfUp(m0, 256), last = roundHalfUp(m1, 256);
    // Only the columns (rows) of the target matter.
    const Exact lo = std::max<Exact>(std::min(first, last + 1), 0);
    const Exact hi = std::min<Exact>(std::max(first + 1, last), xMajor ? w : h);
    for (Exact m = lo; m < hi; ++m) {
        if (m == last)
            continue;
        Exact M = std::clamp<Exact>(m * 256, std::min(m0, m1), std::max(m0, m1));
        // minor = n0 + (n1 - n0) (M - m0) / (m1 - m0), in 1/256 pixel
        Exact num = Exact(n0) * (m1 - m0) + Exact(n1 - n0) * (M - m0), den = Exact(m1 - m0) * 256;
        if (den < 0) {
            num = -num;
            den = -den;
        }
        const Exact n = roundHalfUp(num, den);
        const Exact px = xMajor ? m : n, py = xMajor ? n : m;
        if (px >= 0 && px < w && py >= 0 && py < h)
            out[size_t(py) * w + size_t(px)] = true;
    }
    return out;
}

class SoftRasterFarTest : public DeviceFixture {
protected:
    // Additive drawing of a dim colour: a pixel covered twice shows it.
    void Additive() {
        device->SetTextureStageState(0, TSS::ColorOp, TOP::SelectArg2);
        device->SetTextureStageState(0, TSS::ColorArg2, TA::Diffuse);
        device->SetTextureStageState(0, TSS::AlphaOp, TOP::SelectArg2);
        device->SetTextureStageState(0, TSS::AlphaArg2, TA::Diffuse);
        device->SetRenderState(RS::AlphaBlendEnable, 1);
        device->SetRenderState(RS::SrcBlend, Blend::One);
        device->SetRenderState(RS::DestBlend, Blend::One);
        device->Clear(0, nullptr, ClearFlag::Target, 0, 1, 0);
    }
    void Draw(uint32_t type, const std::vector<P>& points) {
        std::vector<QuadVertex> v;
        for (const P& p : points)
            v.push_back(QuadVertex{float(p.x), float(p.y), 0, kColor, 0, 0});
        for (size_t i = 0; i < v.size(); ++i) { // the positions must reach the device unrounded
            ASSERT_EQ(double(v[i].x), points[i].x);
            ASSERT_EQ(double(v[i].y), points[i].y);
        }
        void* data = nullptr;
        ASSERT_EQ(vb->Lock(0, uint32_t(sizeof(QuadVertex) * v.size()), &data, 0), kOk);
        std::memcpy(data, v.data(), sizeof(QuadVertex) * v.size());
        vb->Unlock();
        const uint32_t count = type == PT::TriangleList ? uint32_t(v.size() / 3)
                               : type == PT::LineList   ? uint32_t(v.size() / 2)
                                                        : uint32_t(v.size());
        ASSERT_EQ(device->DrawPrimitive(type, 0, count), kOk);
    }
    // Each pixel drawn once where expected, nowhere else.
    void Expect(const std::vector<bool>& expected, const std::string& label) {
        auto px = BackBuffer();
        int wrong = 0, covered = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const uint32_t want = expected[i] ? (0xFF000000u | kColor) : 0xFF000000u;
            covered += expected[i] ? 1 : 0;
            if (px[i] != want && wrong++ < 4)
                ADD_FAILURE() << label << ": pixel (" << i % width << ", " << i / width << ") is " << std::hex << px[i]
                              << ", expected " << want;
        }
        EXPECT_EQ(wrong, 0) << label << " (" << covered << " pixels expected)";
    }
    static constexpr uint32_t kColor = 0x00102030u;
};

// A vertex `far` pixels to the left, right, above or below the target
// (side 0 to 3), `along` pixels along that side.
P FarOut(int side, double far, double along) {
    switch (side) {
    case 0:
        return P{-far, along};
    case 1:
        return P{far, along};
    case 2:
        return P{along, -far};
    default:
        return P{along, far};
    }
}

// Far distances: both sides of the 64-bit range, and well beyond it.
const double kFar[] = {524287.0, 524289.0, 600000.0, 1e9};

TEST_F(SoftRasterFarTest, TrianglesReachingFarOutCoverTheExactPixels) {
    Additive();
    for (double far : kFar)
        for (int side = 0; side < 4; ++side) {
            // The far vertex to the left, right, above or below; two vertices in or near the target.
            auto out = [&](double along) { return FarOut(side, far, along); };
            const std::vector<std::vector<P>> shapes = {
                {out(20.25), {30.5, 3.75}, {45.125, 60.5}},
                {{40.0, 8.0}, out(8.0), {12.5, 50.25}},  // an edge along pixel centres
                {out(-far), {33.0, 31.0}, out(far)},     // two far vertices, the target between them
                {out(70.0), {-5.5, 70.0}, {70.0, -5.5}}, // crossing the target's corner region
            };
            for (size_t k = 0; k < shapes.size(); ++k) {
                const auto& s = shapes[k];
                device->Clear(0, nullptr, ClearFlag::Target, 0, 1, 0);
                Draw(PT::TriangleList, s);
                Expect(TriangleCoverage(s[0], s[1], s[2], int(width), int(height)),
                       "triangle " + std::to_string(k) + " side " + std::to_string(side) + " at " +
                           std::to_string(far));
            }
        }
}

// Edges from far away that pass exactly through pixel centres: the fill
// rule decides them as for a small triangle.
TEST_F(SoftRasterFarTest, FarEdgesThroughPixelCentresKeepTheFillRule) {
    Additive();
    for (double k : {16384.0, 32768.0, 16777216.0}) { // the far vertex 2^19, 2^20 and 2^29 pixels out
        const std::vector<std::vector<P>> shapes = {
            {{32.0 - 32.0 * k, 8.0 - k}, {32.0, 8.0}, {20.0, 60.0}},
            {{32.0, 8.0}, {32.0 - 32.0 * k, 8.0 - k}, {60.0, 50.0}},
            {{8.0 + k, 32.0 - 32.0 * k}, {8.0, 32.0}, {60.0, 40.0}},
        };
        for (size_t i = 0; i < shapes.size(); ++i) {
            const auto& s = shapes[i];
            device->Clear(0, nullptr, ClearFlag::Target, 0, 1, 0);
            Draw(PT::TriangleList, s);
            Expect(TriangleCoverage(s[0], s[1], s[2], int(width), int(height)),
                   "triangle " + std::to_string(i) + " at " + std::to_string(k));
        }
    }
}

// A quad (two triangles) whose corners lie far beyond the target covers every
// pixel once.
TEST_F(SoftRasterFarTest, FarQuadCoversTheWholeTargetOnce) {
    Additive();
    for (double far : kFar) {
        device->Clear(0, nullptr, ClearFlag::Target, 0, 1, 0);
        const P a{-far, -far}, b{far, -far}, c{-far, far}, d{far, far};
        Draw(PT::TriangleList, {a, b, c, b, d, c});
        Expect(std::vector<bool>(size_t(width) * height, true), "quad at " + std::to_string(far));
    }
}

TEST_F(SoftRasterFarTest, LinesReachingFarOutCoverTheExactPixels) {
    Additive();
    for (double far : kFar)
        for (int side = 0; side < 4; ++side) {
            auto out = [&](double along) { return FarOut(side, far, along); };
            auto opposite = [&](double along) {
                P p = out(along);
                return side < 2 ? P{-p.x, p.y} : P{p.x, -p.y};
            };
            const std::vector<std::pair<P, P>> lines = {
                {{30.25, 20.5}, out(40.0)},  // from inside out
                {out(-7.5), {30.25, 20.5}},  // from outside in: the inside end left out
                {out(12.0), opposite(50.0)}, // across the whole target
                {out(9.5), opposite(9.5)},   // along pixel centres' halves
                {out(far), {31.0, 31.0}},    // diagonal
            };
            for (size_t k = 0; k < lines.size(); ++k) {
                device->Clear(0, nullptr, ClearFlag::Target, 0, 1, 0);
                Draw(PT::LineList, {lines[k].first, lines[k].second});
                Expect(LineCoverage(lines[k].first, lines[k].second, int(width), int(height)),
                       "line " + std::to_string(k) + " side " + std::to_string(side) + " at " + std::to_string(far));
            }
        }
}

TEST_F(SoftRasterFarTest, FarPointsDrawNothingAndNearOnesDraw) {
    Additive();
    for (double far : kFar) {
        device->Clear(0, nullptr, ClearFlag::Target, 0, 1, 0);
        Draw(PT::PointList, {{-far, 5.0}, {far, 5.0}, {5.0, -far}, {5.0, far}, {far, far}, {12.25, 40.5}});
        std::vector<bool> expected(size_t(width) * height, false);
        expected[size_t(41) * width + 12] = true; // halves round up
        Expect(expected, "points at " + std::to_string(far));
    }
}

// Far wireframe and point fill of one triangle: its edges and corners.
TEST_F(SoftRasterFarTest, WireframeOfAFarTriangleDrawsItsEdges) {
    Additive();
    const P a{-1e9, 20.0}, b{30.5, 3.75}, c{45.125, 60.5};
    device->SetRenderState(RS::FillMode, Fill::Wireframe);
    Draw(PT::TriangleList, {a, b, c});
    device->SetRenderState(RS::FillMode, Fill::Solid);
    auto ab = LineCoverage(a, b, int(width), int(height)), bc = LineCoverage(b, c, int(width), int(height)),
         ca = LineCoverage(c, a, int(width), int(height));
    // The edges meet only at the corners, which each edge but the one ending there draws.
    auto px = BackBuffer();
    for (size_t i = 0; i < px.size(); ++i) {
        const int hits = int(ab[i]) + int(bc[i]) + int(ca[i]);
        uint32_t want = 0xFF000000u;
        for (int n = 0; n < hits; ++n)
            want += kColor;
        ASSERT_EQ(px[i], want) << "pixel (" << i % width << ", " << i / width << ")";
    }
}

} // namespace
} // namespace OrvexTest
