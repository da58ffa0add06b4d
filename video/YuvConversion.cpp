#include "video/YuvConversion.h"

#include <array>
#include <cstddef>

namespace Orvex {

namespace {

constexpr int kYuvBlueShift = 0;
constexpr int kYuvRedShift = 11;
constexpr int kYuvGreenShift = 22;
constexpr int kYuvFieldBias = 512;
// The channel sums the flag bit tells from an in-range one: 512 + the sum
// must lie in 256..1023, where bit 8 is set exactly outside 512..767.
constexpr int kYuvFlaggedLow = -256;
constexpr int kYuvFlaggedHigh = 511;

// Every sample's part of each channel, truncated toward zero on its own.
struct SYuvParts {
    std::array<int, 256> luma{}; // of all three channels; Y from 240 up as 240
    std::array<int, 256> cbBlue{}, cbGreen{};
    std::array<int, 256> crRed{}, crGreen{};
};

constexpr int TruncateYuvPart(double value) { return static_cast<int>(value); }

constexpr SYuvParts MakeYuvParts() {
    SYuvParts parts;
    for (int v = 0; v < 256; ++v) {
        const int luma = v > 240 ? 240 : v;
        parts.luma[size_t(v)] = TruncateYuvPart((luma - 16) * 255.0 / 219.0);
        const int c = v - 128;
        parts.cbBlue[size_t(v)] = TruncateYuvPart(2.018 * c);
        parts.cbGreen[size_t(v)] = TruncateYuvPart(-0.391 * c);
        parts.crRed[size_t(v)] = TruncateYuvPart(1.596 * c);
        parts.crGreen[size_t(v)] = TruncateYuvPart(-0.813 * c);
    }
    return parts;
}

constexpr SYuvParts kYuvParts = MakeYuvParts();

constexpr int PartMin(const std::array<int, 256>& parts) {
    int low = parts[0];
    for (int part : parts)
        low = part < low ? part : low;
    return low;
}

constexpr int PartMax(const std::array<int, 256>& parts) {
    int high = parts[0];
    for (int part : parts)
        high = part > high ? part : high;
    return high;
}

constexpr int kLumaMin = PartMin(kYuvParts.luma);
constexpr int kLumaMax = PartMax(kYuvParts.luma);

// Red and green sums stay inside what the flag bit tells for every sample;
// blue does not: the full swing of Cb's part (about -258..256) on top of
// the luma's (-18..260) reaches past both ends.
static_assert(kLumaMin + PartMin(kYuvParts.crRed) >= kYuvFlaggedLow &&
              kLumaMax + PartMax(kYuvParts.crRed) <= kYuvFlaggedHigh);
static_assert(kLumaMin + PartMin(kYuvParts.cbGreen) + PartMin(kYuvParts.crGreen) >= kYuvFlaggedLow &&
              kLumaMax + PartMax(kYuvParts.cbGreen) + PartMax(kYuvParts.crGreen) <= kYuvFlaggedHigh);

// A Cb whose blue part keeps every blue sum inside what the flag bit
// tells. The part grows with Cb, so these form one run: 10..252, beyond
// the studio range 16..240 on both sides.
constexpr bool CbBlueIsFlaggable(int cb) {
    const int blue = kYuvParts.cbBlue[size_t(cb)];
    return kLumaMin + blue >= kYuvFlaggedLow && kLumaMax + blue <= kYuvFlaggedHigh;
}

constexpr int FirstFlaggableCb() {
    int cb = 0;
    while (!CbBlueIsFlaggable(cb))
        ++cb;
    return cb;
}

constexpr int LastFlaggableCb() {
    int cb = 255;
    while (!CbBlueIsFlaggable(cb))
        --cb;
    return cb;
}

constexpr int kFlaggableCbLow = FirstFlaggableCb();
constexpr int kFlaggableCbHigh = LastFlaggableCb();
static_assert(kFlaggableCbLow < 16 && kFlaggableCbHigh > 240);

// Blocks of a Cb outside the run leave the table path: they are computed
// from the parts (no studio-range movie has one, so the test costs one
// well-predicted branch per 2 x 2 block).
constexpr bool CbLeavesTables(uint8_t cb) {
    return static_cast<uint8_t>(cb - kFlaggableCbLow) > kFlaggableCbHigh - kFlaggableCbLow;
}

// One table word from the parts of blue, red and green (each may be
// negative: the sum of the three tables' words is what must be in range).
constexpr uint32_t PackYuvParts(int64_t blue, int64_t red, int64_t green) {
    const int64_t word = (blue << kYuvBlueShift) + (red << kYuvRedShift) + (green << kYuvGreenShift);
    return static_cast<uint32_t>(static_cast<uint64_t>(word) & 0xFFFFFFFFu);
}

constexpr std::array<uint32_t, 768> MakeYuvTables() {
    std::array<uint32_t, 768> tables{};
    for (int v = 0; v < 256; ++v) {
        const size_t i = size_t(v);
        const int y = kYuvParts.luma[i];
        // The bias of all three fields rides on the luma word.
        tables[i] = PackYuvParts(y + kYuvFieldBias, y + kYuvFieldBias, y + kYuvFieldBias);
        // The words of Cb outside the run are not read.
        tables[256 + i] = PackYuvParts(kYuvParts.cbBlue[i], 0, kYuvParts.cbGreen[i]);
        tables[512 + i] = PackYuvParts(0, kYuvParts.crRed[i], kYuvParts.crGreen[i]);
    }
    return tables;
}

constexpr std::array<uint32_t, 768> kYuvTableData = MakeYuvTables();

// Saturates the flagged fields of a sum: 255 on overflow, 0 on underflow.
inline uint32_t SaturateYuvSum(uint32_t sum, uint32_t flags) {
    const uint32_t over = flags & (sum >> 1);
    const uint32_t under = flags & ~(sum >> 1);
    sum |= over - (over >> 8);
    sum &= ~(under - (under >> 8));
    return sum;
}

constexpr uint32_t ClampYuvChannel(int value) { return value < 0 ? 0u : value > 255 ? 255u : uint32_t(value); }

// A pixel from the parts of its samples (kept out of the conversion loop).
template <typename Store>
[[gnu::noinline, gnu::cold]] uint32_t YuvTexelFromParts(uint8_t y, uint8_t cb, uint8_t cr) {
    const int luma = kYuvParts.luma[y];
    return Store::Pack(ClampYuvChannel(luma + kYuvParts.crRed[cr]),
                       ClampYuvChannel(luma + kYuvParts.cbGreen[cb] + kYuvParts.crGreen[cr]),
                       ClampYuvChannel(luma + kYuvParts.cbBlue[cb]));
}

// A pixel from the sum of its table words, flagged fields saturated.
template <typename Store>
inline uint32_t YuvTexel(uint32_t sum) {
    if (const uint32_t flags = sum & kYuvOverflowMask)
        sum = SaturateYuvSum(sum, flags);
    return Store::Pack((sum >> kYuvRedShift) & 0xFF, (sum >> kYuvGreenShift) & 0xFF, (sum >> kYuvBlueShift) & 0xFF);
}

struct SYuvBgraStore {
    static uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }
};

struct SYuvRgbaStore {
    static uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (b << 16) | (g << 8) | r; }
};

template <typename Store>
void ConvertYuvRows(uint32_t* destination, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t width,
                    int32_t height, int32_t yStride, int32_t chromaStride, int32_t pitch, const uint32_t* tables,
                    bool extendRight, bool extendDown) {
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
            const uint8_t b = cb[x / 2], r = cr[x / 2];
            if (CbLeavesTables(b)) [[unlikely]] {
                out0[x] = YuvTexelFromParts<Store>(y0[x], b, r);
                out0[x + 1] = YuvTexelFromParts<Store>(y0[x + 1], b, r);
                if (y1) {
                    out1[x] = YuvTexelFromParts<Store>(y1[x], b, r);
                    out1[x + 1] = YuvTexelFromParts<Store>(y1[x + 1], b, r);
                }
                continue;
            }
            const uint32_t chroma = tableCb[b] + tableCr[r];
            out0[x] = YuvTexel<Store>(tableY[y0[x]] + chroma);
            out0[x + 1] = YuvTexel<Store>(tableY[y0[x + 1]] + chroma);
            if (y1) {
                out1[x] = YuvTexel<Store>(tableY[y1[x]] + chroma);
                out1[x + 1] = YuvTexel<Store>(tableY[y1[x + 1]] + chroma);
            }
        }
        if (x < width) {
            const uint8_t b = cb[x / 2], r = cr[x / 2];
            if (CbLeavesTables(b)) {
                out0[x] = YuvTexelFromParts<Store>(y0[x], b, r);
                if (y1)
                    out1[x] = YuvTexelFromParts<Store>(y1[x], b, r);
            } else {
                const uint32_t chroma = tableCb[b] + tableCr[r];
                out0[x] = YuvTexel<Store>(tableY[y0[x]] + chroma);
                if (y1)
                    out1[x] = YuvTexel<Store>(tableY[y1[x]] + chroma);
            }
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
              int32_t dither, bool extendRight, bool extendDown) {
    ConvertYuvRows<SYuvBgraStore>(destination, y, cb, cr, width, height, yStride, chromaStride, pitch, tables,
                                  extendRight, extendDown);
}

void YuvToRgba(uint32_t* destination, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t width,
               int32_t height, int32_t yStride, int32_t chromaStride, int32_t pitch, const uint32_t* tables,
               int32_t dither, bool extendRight, bool extendDown) {
    ConvertYuvRows<SYuvRgbaStore>(destination, y, cb, cr, width, height, yStride, chromaStride, pitch, tables,
                                  extendRight, extendDown);
}

} // namespace Orvex
