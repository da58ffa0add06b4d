// The parts of the reference pixel rules (PixelRules.cpp) that the
// rasterizer's other rooms read: a colour's channels, the texture stages'
// operations and arguments (the state classification works out with them
// the alpha a draw gives every pixel, as ShadePixel would), and the switch
// that draws everything through the general loop. Only the rasterizer's own
// sources include this header.
#pragma once

#include "shim/d3d9/D3D9Device.h"
#include "shim/raster/SoftRaster.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace Orvex::D3D9::PixelRules {

inline uint32_t Channel(uint32_t c, int i) { return (c >> (8 * i)) & 0xFF; }

inline uint32_t StageOp(uint32_t op, uint32_t a, uint32_t b) {
    switch (op) {
    case TOP::SelectArg1:
        return a;
    case TOP::SelectArg2:
        return b;
    case TOP::Modulate:
        return Mul255(a, b);
    case TOP::Modulate2X:
        return std::min<uint32_t>(255, Mul255(a, b) << 1);
    case TOP::Modulate4X:
        return std::min<uint32_t>(255, Mul255(a, b) << 2);
    case TOP::Add:
        return std::min<uint32_t>(255, a + b);
    case TOP::AddSigned:
        return uint32_t(std::clamp(int(a + b) - 128, 0, 255));
    case TOP::AddSigned2X:
        return uint32_t(std::clamp((int(a + b) - 128) * 2, 0, 255));
    case TOP::Subtract:
        return a > b ? a - b : 0;
    case TOP::AddSmooth:
        return std::min<uint32_t>(255, a + b - Mul255(a, b));
    default:
        return a;
    }
}

// An argument's four channels (b, g, r, a).
inline void Argument(uint32_t arg, int stage, const DrawState& state, const uint32_t* diffuse, const uint32_t* current,
                     uint32_t texel, uint32_t* out) {
    uint32_t word = 0;
    const uint32_t* direct = nullptr;
    switch (arg & TA::SelectMask) {
    case TA::Diffuse:
        direct = diffuse;
        break;
    case TA::Current:
        direct = stage == 0 ? diffuse : current;
        break;
    case TA::Texture:
        word = texel;
        break;
    case TA::TFactor:
        word = state.textureFactor;
        break;
    case TA::Constant:
        word = state.stages[stage].constant;
        break;
    default:
        word = 0; // specular and temporaries are not kept
        break;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = direct ? direct[i] : Channel(word, i);
    if (arg & TA::AlphaReplicate)
        out[0] = out[1] = out[2] = out[3];
    if (arg & TA::Complement)
        for (int i = 0; i < 4; ++i)
            out[i] = 255 - out[i];
}

// SetRasterReferenceOnly: every triangle drawn by the general loop, and the
// queue takes no short cut.
extern std::atomic<bool> g_referenceOnly;
inline bool ReferenceOnly() { return g_referenceOnly.load(); }

} // namespace Orvex::D3D9::PixelRules
