#include "video/YuvConversion.h"

#include "MovieTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace Orvex;

struct SYuvCase {
    int y, cb, cr;
    int r, g, b;
};

// Bytes of a texel as (red, green, blue, alpha), from either routine.
std::vector<int> ConvertOne(int y, int cb, int cr, bool bgra) {
    const uint8_t ys[4] = {uint8_t(y), uint8_t(y), uint8_t(y), uint8_t(y)};
    const uint8_t cbs[1] = {uint8_t(cb)}, crs[1] = {uint8_t(cr)};
    uint32_t out[4] = {};
    (bgra ? YuvToRgb : YuvToRgba)(out, ys, cbs, crs, 2, 2, 2, 1, 8, YuvTables(), 1, false, false);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&out[3]);
    if (bgra)
        return {bytes[2], bytes[1], bytes[0], bytes[3]};
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

TEST(YuvConversion, GivesTheListedColoursWithBothByteOrders) {
    const SYuvCase cases[] = {
        {16, 128, 128, 0, 0, 0},
        {235, 128, 128, 255, 255, 255},
        {128, 128, 128, 130, 130, 130},
        {17, 128, 128, 1, 1, 1},
        {235, 128, 240, 255, 164, 255},
        {16, 16, 16, 0, 134, 0},
        // Chroma below the studio range: blue saturates or stays dark.
        {238, 0, 0, 54, 255, 0},
        {239, 3, 133, 255, 255, 7},
    };
    for (const SYuvCase& c : cases)
        for (bool bgra : {true, false})
            EXPECT_EQ(ConvertOne(c.y, c.cb, c.cr, bgra), (std::vector<int>{c.r, c.g, c.b, 255}))
                << c.y << " " << c.cb << " " << c.cr << (bgra ? " BGRA" : " RGBA");
}

TEST(YuvConversion, LumaAbove240ReadsAs240AndTheLegalRangeFollowsTheFormulas) {
    for (int cb = 0; cb < 256; cb += 5)
        for (int cr = 0; cr < 256; cr += 5)
            for (int y = 241; y < 256; y += 7)
                ASSERT_EQ(ConvertOne(y, cb, cr, true), ConvertOne(240, cb, cr, true)) << y << " " << cb << " " << cr;
    // Within the legal range every channel is within 3 units of the
    // formulas (three entries truncated on their own).
    for (int y = 16; y <= 235; y += 3)
        for (int cb = 16; cb <= 240; cb += 7)
            for (int cr = 16; cr <= 240; cr += 7) {
                const std::vector<int> got = ConvertOne(y, cb, cr, true);
                const std::vector<int> want = OrvexTest::FormulaRgb(y, cb, cr);
                for (int channel = 0; channel < 3; ++channel)
                    ASSERT_LE(std::abs(got[channel] - want[channel]), 3)
                        << y << " " << cb << " " << cr << " " << channel;
            }
    // Saturation at both ends instead of wrapping, even far outside.
    EXPECT_EQ(ConvertOne(0, 0, 0, true)[2], 0);
    EXPECT_EQ(ConvertOne(255, 255, 255, true)[2], 255);
    EXPECT_EQ(ConvertOne(0, 255, 0, true)[0], 0);
}

// Converts every (Y, Cb, Cr) of the lists with both routines and answers
// the largest difference of a channel from the formulas. Each frame holds
// one Cb: the Cr values across, the Y values four to a 2 x 2 block down.
int LargestDifferenceFromFormulas(const std::vector<int>& ys, const std::vector<int>& cbs,
                                  const std::vector<int>& crs) {
    const int width = int(crs.size()) * 2;
    const int blockRows = int(ys.size() + 3) / 4;
    const int height = blockRows * 2;
    std::vector<uint8_t> y(size_t(width) * height), cb(size_t(width / 2) * blockRows), cr(cb.size());
    std::vector<int> yAt(y.size());
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            const size_t slot = size_t(row / 2) * 4 + size_t(row % 2) * 2 + size_t(x % 2);
            yAt[size_t(row) * width + x] = ys[std::min(slot, ys.size() - 1)];
            y[size_t(row) * width + x] = uint8_t(yAt[size_t(row) * width + x]);
        }
    int largest = 0;
    std::vector<uint32_t> bgraOut(y.size()), rgbaOut(y.size());
    for (const int blue : cbs) {
        for (int row = 0; row < blockRows; ++row)
            for (int x = 0; x < width / 2; ++x) {
                cb[size_t(row) * (width / 2) + x] = uint8_t(blue);
                cr[size_t(row) * (width / 2) + x] = uint8_t(crs[size_t(x)]);
            }
        YuvToRgb(bgraOut.data(), y.data(), cb.data(), cr.data(), width, height, width, width / 2, width * 4,
                 YuvTables(), 1, false, false);
        YuvToRgba(rgbaOut.data(), y.data(), cb.data(), cr.data(), width, height, width, width / 2, width * 4,
                  YuvTables(), 1, false, false);
        for (size_t i = 0; i < y.size(); ++i) {
            const std::vector<int> want = OrvexTest::FormulaRgb(yAt[i], blue, crs[(i % size_t(width)) / 2]);
            const auto* b = reinterpret_cast<const uint8_t*>(&bgraOut[i]);
            const auto* r = reinterpret_cast<const uint8_t*>(&rgbaOut[i]);
            const int got[2][4] = {{b[2], b[1], b[0], b[3]}, {r[0], r[1], r[2], r[3]}};
            for (const auto& texel : got) {
                for (int channel = 0; channel < 3; ++channel)
                    largest = std::max(largest, std::abs(texel[channel] - want[size_t(channel)]));
                if (texel[3] != 255)
                    largest = 256;
            }
        }
    }
    return largest;
}

std::vector<int> Samples(int first, int last, int step) {
    std::vector<int> values;
    for (int v = first; v <= last; v += step)
        values.push_back(v);
    return values;
}

// Every sample value, in studio range or not, comes within 3 of the
// formulas saturated per channel; chroma far outside the studio range (Cb
// near 0 or 255) takes no shortcut that brightens or darkens blue.
TEST(YuvConversion, FollowsTheFormulasForEverySample) {
    const std::vector<int> everyThird = Samples(0, 255, 3);
    EXPECT_LE(LargestDifferenceFromFormulas(everyThird, everyThird, everyThird), 3);
    // Every Cb outside the studio range, with every Y.
    std::vector<int> farCb = Samples(0, 15, 1);
    for (int cb : Samples(241, 255, 1))
        farCb.push_back(cb);
    EXPECT_LE(LargestDifferenceFromFormulas(Samples(0, 255, 1), farCb, Samples(0, 255, 5)), 3);
}

// A frame whose chroma rows and columns all differ, into a texture with
// sentinel texels around it.
struct SFrameCase {
    int width, height;
    bool extendRight, extendDown;
};

class YuvFrame {
public:
    explicit YuvFrame(const SFrameCase& c) : m_case(c), chromaW((c.width + 1) / 2), chromaH((c.height + 1) / 2) {
        for (int row = 0; row < c.height; ++row)
            for (int x = 0; x < c.width; ++x)
                y.push_back(uint8_t(40 + row * 30 + x * 9));
        for (int row = 0; row < chromaH; ++row)
            for (int x = 0; x < chromaW; ++x) {
                cb.push_back(uint8_t(60 + row * 70 + x * 10));
                cr.push_back(uint8_t(200 - row * 60 - x * 20));
            }
        out.assign(size_t(kStride) * (c.height + 2), 0xDEADBEEF);
        YuvToRgb(out.data(), y.data(), cb.data(), cr.data(), c.width, c.height, c.width, chromaW, kStride * 4,
                 YuvTables(), 1, c.extendRight, c.extendDown);
    }
    uint32_t At(int x, int row) const { return out[size_t(row) * kStride + x]; }
    // What a pixel converts to on its own, with the chroma of (chromaX, chromaRow).
    uint32_t Expected(int x, int row, int chromaX, int chromaRow) const {
        const uint8_t ys[4] = {y[size_t(row) * m_case.width + x], 0, 0, 0};
        const uint8_t cbs[1] = {cb[size_t(chromaRow) * chromaW + chromaX]};
        const uint8_t crs[1] = {cr[size_t(chromaRow) * chromaW + chromaX]};
        uint32_t one[4];
        YuvToRgb(one, ys, cbs, crs, 1, 1, 2, 1, 8, YuvTables(), 1, false, false);
        return one[0];
    }
    static constexpr int kStride = 8;

    SFrameCase m_case;
    int chromaW, chromaH;
    std::vector<uint8_t> y, cb, cr;
    std::vector<uint32_t> out;
};

TEST(YuvConversion, PairsRowsSharesChromaAndExtendsOddEdges) {
    const SFrameCase cases[] = {
        {3, 3, false, false}, {3, 3, false, true}, {4, 4, false, true}, {5, 2, true, false}, {5, 3, true, true},
    };
    for (const SFrameCase& c : cases) {
        YuvFrame frame(c);
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                  (c.extendRight ? " right" : "") + (c.extendDown ? " down" : "");
        for (int row = 0; row < c.height; ++row)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(frame.At(x, row), frame.Expected(x, row, x / 2, row / 2))
                    << label << " at " << x << "," << row;
        // Column width: a copy of the last column, or untouched.
        for (int row = 0; row < c.height; ++row)
            EXPECT_EQ(frame.At(c.width, row), c.extendRight ? frame.At(c.width - 1, row) : 0xDEADBEEF) << label;
        // Row height: a copy of an odd height's last row, else untouched.
        const bool extraRow = c.extendDown && (c.height & 1);
        for (int x = 0; x < c.width + (c.extendRight ? 1 : 0); ++x)
            EXPECT_EQ(frame.At(x, c.height), extraRow ? frame.At(x, c.height - 1) : 0xDEADBEEF)
                << label << " col " << x;
        EXPECT_EQ(frame.At(c.width + 1, 0), 0xDEADBEEF) << label;
    }
}

TEST(YuvConversion, FollowsNegativeStrides) {
    // Planes stored bottom-up: the first row to use is the last in memory.
    const uint8_t y[4] = {200, 200, 30, 30};
    const uint8_t cb[1] = {128}, cr[1] = {128};
    uint32_t out[4];
    YuvToRgb(out, y + 2, cb, cr, 2, 2, -2, 0, 8, YuvTables(), 1, false, false);
    EXPECT_EQ(out[0] & 0xFF, ConvertOne(30, 128, 128, true)[2]);
    EXPECT_EQ(out[2] & 0xFF, ConvertOne(200, 128, 128, true)[2]);
}

} // namespace
