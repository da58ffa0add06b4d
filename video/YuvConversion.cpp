#include "video/YuvConversion.h"

#include <array>
#include <cstddef>

namespace Orvex {

namespace {

constexpr int kYuvBlueShift = 0;
constexpr int kYuvRedShift = 11;
constexpr int kYuvGreenShift = 22;
constexpr int64_t kYuvFieldBias = 512;

// One table word from the parts of blue, red and green (each may be
// negative: the sum of the three tables' words is what must be in range).
constexpr uint32_t PackYuvParts(int64_t blue, int64_t red, int64_t green)
{
    const int64_t word = (blue << kYuvBlueShift) + (red << kYuvRedShift) + (green << kYuvGreenShift);
    return static_cast<uint32_t>(static_cast<uint64_t>(word) & 0xFFFFFFFFu);
}

// Truncation toward zero, as the entries are defined.
constexpr int64_t TruncateYuvPart(double value) { return static_cast<int64_t>(value); }

constexpr std::array<uint32_t, 768> MakeYuvTables()
{
    std::array<uint32_t, 768> tables{};
    for (int v = 0; v < 256; ++v) {
        const int luma = v > 240 ? 240 : v;
        const int64_t y = TruncateYuvPart((luma - 16) * 255.0 / 219.0);
        // The bias of all three fields rides on the luma word.
        tables[static_cast<size_t>(v)] = PackYuvParts(y + kYuvFieldBias, y + kYuvFieldBias, y + kYuvFieldBias);

        const int c = v - 128;
        // Blue from Cb is kept within -238..251 so that luma (-18..260)
        // plus it stays inside the -256..511 the flag bit can tell; only Cb
        // below 10 or above 252, outside the legal 16..240, is touched.
        int64_t blue = TruncateYuvPart(2.018 * c);
        blue = blue > 251 ? 251 : (blue < -238 ? -238 : blue);
        tables[256 + static_cast<size_t>(v)] = PackYuvParts(blue, 0, TruncateYuvPart(-0.391 * c));
        tables[512 + static_cast<size_t>(v)] = PackYuvParts(0, TruncateYuvPart(1.596 * c), TruncateYuvPart(-0.813 * c));
    }
    return tables;
}

constexpr std::array<uint32_t, 768> kYuvTableData = MakeYuvTables();

// Saturates the flagged fields of a sum: 255 on overflow, 0 on underflow.
inline uint32_t SaturateYuvSum(uint32_t sum)
{
    const uint32_t flags = sum & kYuvOverflowMask;
    if (flags == 0)
        return sum;
    const uint32_t over = flags & (sum >> 1);
    const uint32_t under = flags & ~(sum >> 1);
    sum |= over - (over >> 8);
    sum &= ~(under - (under >> 8));
    return sum;
}

struct SYuvBgraStore {
    static uint32_t Texel(uint32_t sum)
    {
        sum = SaturateYuvSum(sum);
        const uint32_t b = (sum >> kYuvBlueShift) & 0xFF, r = (sum >> kYuvRedShift) & 0xFF, g = (sum >> kYuvGreenShift) & 0xFF;
        return 0xFF000000u | (r << 16) | (g << 8) | b;
    }
};

struct SYuvRgbaStore {
    static uint32_t Texel(uint32_t sum)
    {
        sum = SaturateYuvSum(sum);
        const uint32_t b = (sum >> kYuvBlueShift) & 0xFF, r = (sum >> kYuvRedShift) & 0xFF, g = (sum >> kYuvGreenShift) & 0xFF;
        return 0xFF000000u | (b << 16) | (g << 8) | r;
    }
};

template <typename Store>
void ConvertYuvRows(uint32_t* destination, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t width,
                    int32_t height, int32_t yStride, int32_t chromaStride, int32_t pitch, const uint32_t* tables,
                    bool extendRight, bool extendDown)
{
    if (!destination || !y || !cb || !cr || !tables || width <= 0 || height <= 0)
        return;
    const uint32_t* tableY = tables;
    const uint32_t* tableCb = tables + 256;
    const uint32_t* tableCr = tables + 512;
    auto* row = reinterpret_cast<uint8_t*>(destination);

    // rows: 1 or 2 luma rows sharing the chroma row.
    auto convert = [&](const uint8_t* y0, const uint8_t* y1, uint32_t* out0, uint32_t* out1) {
        int32_t x = 0;
        for (; x + 1 < width; x += 2) {
            const uint32_t chroma = tableCb[cb[x / 2]] + tableCr[cr[x / 2]];
            out0[x] = Store::Texel(tableY[y0[x]] + chroma);
            out0[x + 1] = Store::Texel(tableY[y0[x + 1]] + chroma);
            if (y1) {
                out1[x] = Store::Texel(tableY[y1[x]] + chroma);
                out1[x + 1] = Store::Texel(tableY[y1[x + 1]] + chroma);
            }
        }
        if (x < width) {
            const uint32_t chroma = tableCb[cb[x / 2]] + tableCr[cr[x / 2]];
            out0[x] = Store::Texel(tableY[y0[x]] + chroma);
            if (y1)
                out1[x] = Store::Texel(tableY[y1[x]] + chroma);
        }
        if (extendRight) {
            out0[width] = out0[width - 1];
            if (y1)
                out1[width] = out1[width - 1];
        }
    };

    int32_t line = 0;
    for (; line + 1 < height; line += 2) {
        convert(y, y + yStride, reinterpret_cast<uint32_t*>(row), reinterpret_cast<uint32_t*>(row + pitch));
        y += static_cast<ptrdiff_t>(yStride) * 2;
        cb += chromaStride;
        cr += chromaStride;
        row += static_cast<ptrdiff_t>(pitch) * 2;
    }
    if (line < height) {
        auto* last = reinterpret_cast<uint32_t*>(row);
        convert(y, nullptr, last, nullptr);
        if (extendDown) {
            auto* below = reinterpret_cast<uint32_t*>(row + pitch);
            for (int32_t x = 0; x < width + (extendRight ? 1 : 0); ++x)
                below[x] = last[x];
        }
    }
}

} // namespace

const uint32_t* YuvTables() { return kYuvTableData.data(); }

void YuvToRgb(uint32_t* destination, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t width,
              int32_t height, int32_t yStride, int32_t chromaStride, int32_t pitch, const uint32_t* tables,
              int32_t dither, bool extendRight, bool extendDown)
{
    ConvertYuvRows<SYuvBgraStore>(destination, y, cb, cr, width, height, yStride, chromaStride, pitch, tables,
                                  extendRight, extendDown);
}

void YuvToRgba(uint32_t* destination, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t width,
               int32_t height, int32_t yStride, int32_t chromaStride, int32_t pitch, const uint32_t* tables,
               int32_t dither, bool extendRight, bool extendDown)
{
    ConvertYuvRows<SYuvRgbaStore>(destination, y, cb, cr, width, height, yStride, chromaStride, pitch, tables,
                                  extendRight, extendDown);
}

} // namespace Orvex
