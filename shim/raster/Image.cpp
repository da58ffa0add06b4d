// The pixel storage of surfaces and texture levels (Image): the 32-bit copy
// the rasterizer reads, decoded from A8 and DXT1, DXT3 and DXT5 blocks once
// when a lock of such a level ends (never per sample); whether every pixel is
// opaque, worked out once per version of the contents; and the version
// numbers themselves, unique over the process.
#include "shim/d3d9/D3D9Device.h"
#include "shim/raster/SoftRaster.h"

#include <algorithm>
#include <atomic>

namespace Orvex::D3D9 {
namespace ImageCpp {
namespace {

std::atomic<uint64_t> g_version{0};

uint32_t Expand565(uint32_t c) {
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return b | g << 8 | r << 16;
}

uint32_t Mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb, uint32_t div) {
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        uint32_t ca = (a >> (8 * i)) & 0xFF, cb = (b >> (8 * i)) & 0xFF;
        out |= ((ca * wa + cb * wb) / div) << (8 * i);
    }
    return out;
}

// The sixteen colours (alpha 255, or 0 for the transparent DXT1 entry) of a colour block.
void ColorBlock(const uint8_t* p, bool dxt1, uint32_t* out) {
    uint32_t c0 = p[0] | p[1] << 8, c1 = p[2] | p[3] << 8;
    uint32_t pal[4];
    pal[0] = Expand565(c0) | 0xFF000000u;
    pal[1] = Expand565(c1) | 0xFF000000u;
    if (!dxt1 || c0 > c1) {
        pal[2] = Mix(pal[0], pal[1], 2, 1, 3) | 0xFF000000u;
        pal[3] = Mix(pal[0], pal[1], 1, 2, 3) | 0xFF000000u;
    } else {
        pal[2] = Mix(pal[0], pal[1], 1, 1, 2) | 0xFF000000u;
        pal[3] = 0;
    }
    uint32_t bits = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
    for (int i = 0; i < 16; ++i)
        out[i] = pal[(bits >> (2 * i)) & 3];
}

void AlphaBlock5(const uint8_t* p, uint32_t* alpha) {
    uint32_t a0 = p[0], a1 = p[1], pal[8];
    pal[0] = a0;
    pal[1] = a1;
    if (a0 > a1) {
        for (uint32_t i = 1; i <= 6; ++i)
            pal[1 + i] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (uint32_t i = 1; i <= 4; ++i)
            pal[1 + i] = ((5 - i) * a0 + i * a1) / 5;
        pal[6] = 0;
        pal[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(p[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        alpha[i] = pal[(bits >> (3 * i)) & 7];
}

} // namespace
} // namespace ImageCpp

using namespace ImageCpp;

void DecodeDxt(uint32_t format, const uint8_t* blocks, int blockPitch, int width, int height, uint32_t* out) {
    const bool dxt1 = format == Format::Dxt1;
    const int blockSize = dxt1 ? 8 : 16;
    const int across = (width + 3) / 4, down = (height + 3) / 4;
    for (int by = 0; by < down; ++by) {
        for (int bx = 0; bx < across; ++bx) {
            const uint8_t* p = blocks + size_t(by) * blockPitch + size_t(bx) * blockSize;
            uint32_t colors[16], alpha[16];
            if (dxt1) {
                ColorBlock(p, true, colors);
                for (int i = 0; i < 16; ++i)
                    alpha[i] = colors[i] >> 24;
            } else {
                ColorBlock(p + 8, false, colors);
                if (format == Format::Dxt3) {
                    for (int i = 0; i < 16; ++i) {
                        uint32_t nibble = (p[i / 2] >> ((i & 1) * 4)) & 0xF;
                        alpha[i] = nibble | nibble << 4;
                    }
                } else {
                    AlphaBlock5(p, alpha);
                }
            }
            for (int i = 0; i < 16; ++i) {
                int x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                if (x < width && y < height)
                    out[size_t(y) * width + x] = (colors[i] & 0x00FFFFFFu) | alpha[i] << 24;
            }
        }
    }
}

uint64_t NextImageVersion() { return g_version.fetch_add(1, std::memory_order_relaxed) + 1; }

bool Image::IsRaw() const {
    return format == Format::A8 || format == Format::Dxt1 || format == Format::Dxt3 || format == Format::Dxt5;
}

void Image::Decode() {
    if (format == Format::A8) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[size_t(y) * width + x] = uint32_t(raw[size_t(y) * rawPitch + x]) << 24;
    } else if (IsRaw()) {
        DecodeDxt(format, raw.data(), rawPitch, width, height, pixels.data());
    }
}

bool Image::AllOpaque() const {
    if (locked)
        return false;
    if (opaqueAlpha)
        return true;
    // A render target's pixels change with every drawing into it.
    if (usage & Usage::RenderTarget)
        return false;
    if (m_opaqueVersion != version) {
        m_opaque = std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p >= 0xFF000000u; });
        m_opaqueVersion = version;
    }
    return m_opaque;
}

} // namespace Orvex::D3D9
