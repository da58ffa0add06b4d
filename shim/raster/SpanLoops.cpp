// The specialised span loops of the rasterizer: one stage (texture,
// texture x flat diffuse, or flat diffuse alone) with one of the common blend
// modes. Texels read one per pixel in order (unit steps) go through SSE2,
// four pixels at a time; other steps sample per pixel with the general
// sampler. Every loop gives exactly the pixels of the general loop
// (PixelRules.cpp); ChooseSpan picks one only for the draws it can draw so.
#include "shim/raster/SoftRaster.h"

#include "shim/d3d9/D3D9Device.h"

#include <algorithm>
#include <type_traits>
#include <emmintrin.h>
#include <immintrin.h>

namespace Orvex::D3D9 {
namespace SpanLoopsCpp {
namespace {

constexpr int64_t kHalfTexel = int64_t(1) << (kPlaneBits - 1);
// Spans of at most this many pixels sample through the gathering loop
// where the texture's addressing allows (longer ones keep the stepping
// loops, which read the texels inside the texture directly).
constexpr int kMostGathered = 32;

inline uint32_t Ch(uint32_t c, int i) { return (c >> (8 * i)) & 0xFF; }

// The alpha values an alpha test lets through, as one range (or all but one
// value): a pixel passes when (a - lo) <= span, unless inverted.
struct AlphaRange {
    uint32_t lo = 0, span = 255;
    bool invert = false;
    bool Passes(uint32_t a) const { return ((a - lo) <= span) != invert; }
};

inline AlphaRange AlphaRangeOf(const DrawState& st) {
    const uint32_t ref = st.alphaRef & 0xFF;
    const AlphaRange none{0, 255, true};
    switch (st.alphaFunc) {
    case Cmp::Never:
        return none;
    case Cmp::Less:
        return ref == 0 ? none : AlphaRange{0, ref - 1, false};
    case Cmp::Equal:
        return AlphaRange{ref, 0, false};
    case Cmp::LessEqual:
        return AlphaRange{0, ref, false};
    case Cmp::Greater:
        return ref == 255 ? none : AlphaRange{ref + 1, 254 - ref, false};
    case Cmp::NotEqual:
        return AlphaRange{ref, 0, true};
    case Cmp::GreaterEqual:
        return AlphaRange{ref, 255 - ref, false};
    default:
        return AlphaRange{};
    }
}

inline uint32_t ModulateWord(uint32_t t, uint32_t c) {
    return Mul255(Ch(t, 0), Ch(c, 0)) | Mul255(Ch(t, 1), Ch(c, 1)) << 8 | Mul255(Ch(t, 2), Ch(c, 2)) << 16 |
           Mul255(Ch(t, 3), Ch(c, 3)) << 24;
}

template <BlendMode BM>
inline uint32_t Combine(uint32_t s, uint32_t d, uint32_t alphaOr) {
    if constexpr (BM == BlendMode::Opaque) {
        return s | alphaOr;
    } else {
        d |= alphaOr;
        uint32_t sa = s >> 24, out = 0;
        for (int i = 0; i < 4; ++i) {
            uint32_t sc = Ch(s, i), dc = Ch(d, i), v;
            if constexpr (BM == BlendMode::Alpha)
                v = Mul255(sc, sa) + Mul255(dc, 255 - sa);
            else if constexpr (BM == BlendMode::Additive)
                v = Mul255(sc, sa) + dc;
            else if constexpr (BM == BlendMode::Premultiplied)
                v = sc + Mul255(dc, 255 - sa);
            else
                v = sc + dc;
            out |= std::min<uint32_t>(v, 255) << (8 * i);
        }
        return out | alphaOr;
    }
}

// Mul255 lane by lane: (t + (t >> 8)) >> 8 equals (t x 257) >> 16 for every
// 16-bit t (t = 256 h + l: both are h plus whether h + l reaches 256), one
// high multiply in place of two shifts and an add.
inline __m128i Mul255x(__m128i a, __m128i b) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

template <BlendMode BM>
inline __m128i Blend16(__m128i s, __m128i d) {
    const __m128i c255 = _mm_set1_epi16(255);
    if constexpr (BM == BlendMode::Opaque || BM == BlendMode::AddOne) {
        return BM == BlendMode::Opaque ? s : _mm_add_epi16(s, d);
    } else {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        if constexpr (BM == BlendMode::Alpha)
            return _mm_add_epi16(Mul255x(s, a), Mul255x(d, _mm_sub_epi16(c255, a)));
        else if constexpr (BM == BlendMode::Additive)
            return _mm_add_epi16(Mul255x(s, a), d);
        else
            return _mm_add_epi16(s, Mul255x(d, _mm_sub_epi16(c255, a)));
    }
}

// BilinearMix of the texel pairs at p and p + w, in 16-bit lanes (low half).
inline __m128i Bilinear16(const uint32_t* p, int64_t w, uint32_t fu, uint32_t fv) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wu = _mm_unpacklo_epi64(_mm_set1_epi16(int16_t(256 - fu)), _mm_set1_epi16(int16_t(fu)));
    __m128i r0 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    __m128i r1 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + w)), zero);
    r0 = _mm_mullo_epi16(r0, wu);
    r1 = _mm_mullo_epi16(r1, wu);
    const __m128i top = _mm_add_epi16(r0, _mm_srli_si128(r0, 8));    // low 4 lanes
    const __m128i bottom = _mm_add_epi16(r1, _mm_srli_si128(r1, 8)); // low 4 lanes
    const __m128i wTop = _mm_set1_epi16(int16_t(256 - fv)), wBottom = _mm_set1_epi16(int16_t(fv));
    __m128i a = _mm_unpacklo_epi16(_mm_mullo_epi16(top, wTop), _mm_mulhi_epu16(top, wTop));
    __m128i b = _mm_unpacklo_epi16(_mm_mullo_epi16(bottom, wBottom), _mm_mulhi_epu16(bottom, wBottom));
    __m128i sum = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(a, b), _mm_set1_epi32(32768)), 16);
    return _mm_packs_epi32(sum, zero);
}

// Two BilinearMix results at once: the pair at p for the first pixel (low
// half), at q for the second (high half).
inline __m128i Bilinear16x2(const uint32_t* p, const uint32_t* q, int64_t w, uint32_t fu0, uint32_t fv0, uint32_t fu1,
                            uint32_t fv1) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wu0 = _mm_unpacklo_epi64(_mm_set1_epi16(int16_t(256 - fu0)), _mm_set1_epi16(int16_t(fu0)));
    const __m128i wu1 = _mm_unpacklo_epi64(_mm_set1_epi16(int16_t(256 - fu1)), _mm_set1_epi16(int16_t(fu1)));
    auto load = [&](const uint32_t* at) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)), zero);
    };
    const __m128i a0 = _mm_mullo_epi16(load(p), wu0), a1 = _mm_mullo_epi16(load(q), wu1);
    const __m128i b0 = _mm_mullo_epi16(load(p + w), wu0), b1 = _mm_mullo_epi16(load(q + w), wu1);
    const __m128i top = _mm_add_epi16(_mm_unpacklo_epi64(a0, a1), _mm_unpackhi_epi64(a0, a1));
    const __m128i bottom = _mm_add_epi16(_mm_unpacklo_epi64(b0, b1), _mm_unpackhi_epi64(b0, b1));
    const __m128i wTop = _mm_unpacklo_epi64(_mm_set1_epi16(int16_t(256 - fv0)), _mm_set1_epi16(int16_t(256 - fv1)));
    const __m128i wBottom = _mm_unpacklo_epi64(_mm_set1_epi16(int16_t(fv0)), _mm_set1_epi16(int16_t(fv1)));
    const __m128i tl = _mm_mullo_epi16(top, wTop), th = _mm_mulhi_epu16(top, wTop);
    const __m128i bl = _mm_mullo_epi16(bottom, wBottom), bh = _mm_mulhi_epu16(bottom, wBottom);
    const __m128i round = _mm_set1_epi32(32768);
    __m128i first = _mm_add_epi32(_mm_unpacklo_epi16(tl, th), _mm_unpacklo_epi16(bl, bh));
    __m128i second = _mm_add_epi32(_mm_unpackhi_epi16(tl, th), _mm_unpackhi_epi16(bl, bh));
    first = _mm_srli_epi32(_mm_add_epi32(first, round), 16);
    second = _mm_srli_epi32(_mm_add_epi32(second, round), 16);
    return _mm_packs_epi32(first, second);
}

// n texels read in order from src, combined into dst.
template <TexMode TM, BlendMode BM>
void UnitRun(const uint32_t* src, uint32_t* dst, int n, uint32_t flat, uint32_t alphaOr) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i flat16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(flat)), zero);
    const __m128i orv = _mm_set1_epi32(int(alphaOr));
    int i = 0;
    if constexpr (BM == BlendMode::Opaque && TM == TexMode::TexOnly) { // a copy
        for (; i + 4 <= n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), orv));
    }
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if constexpr (BM == BlendMode::Alpha && TM == TexMode::TexOnly) {
            // Fully transparent texels leave the target as it is; opaque ones replace it.
            const __m128i alphas = _mm_srli_epi32(s, 24);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xFFFF)
                continue;
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_set1_epi32(255))) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(s, orv));
                continue;
            }
        }
        __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        if constexpr (TM == TexMode::Modulate) {
            slo = Mul255x(slo, flat16);
            shi = Mul255x(shi, flat16);
        }
        __m128i out;
        if constexpr (BM == BlendMode::Opaque) {
            out = _mm_packus_epi16(slo, shi);
        } else {
            __m128i d = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i)), orv);
            __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
            out = _mm_packus_epi16(Blend16<BM>(slo, dlo), Blend16<BM>(shi, dhi));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(out, orv));
    }
    for (; i < n; ++i) {
        uint32_t s = TM == TexMode::Modulate ? ModulateWord(src[i], flat) : src[i];
        dst[i] = Combine<BM>(s, dst[i], alphaOr);
    }
}

// The same loop eight pixels at a time where the processor has AVX2 (the
// 256-bit unpacks and packs work per 128-bit half, so pixel order holds).
#define ORVEX_AVX2 __attribute__((target("avx2")))

ORVEX_AVX2 inline __m256i Mul255y(__m256i a, __m256i b) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

template <BlendMode BM>
ORVEX_AVX2 inline __m256i Blend16y(__m256i s, __m256i d) {
    const __m256i c255 = _mm256_set1_epi16(255);
    if constexpr (BM == BlendMode::Opaque || BM == BlendMode::AddOne) {
        return BM == BlendMode::Opaque ? s : _mm256_add_epi16(s, d);
    } else {
        __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
        if constexpr (BM == BlendMode::Alpha)
            return _mm256_add_epi16(Mul255y(s, a), Mul255y(d, _mm256_sub_epi16(c255, a)));
        else if constexpr (BM == BlendMode::Additive)
            return _mm256_add_epi16(Mul255y(s, a), d);
        else
            return _mm256_add_epi16(s, Mul255y(d, _mm256_sub_epi16(c255, a)));
    }
}

template <TexMode TM, BlendMode BM>
ORVEX_AVX2 void UnitRunAvx2(const uint32_t* src, uint32_t* dst, int n, uint32_t flat, uint32_t alphaOr) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i flat16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(flat)), zero);
    const __m256i orv = _mm256_set1_epi32(int(alphaOr));
    int i = 0;
    if constexpr (BM == BlendMode::Opaque && TM == TexMode::TexOnly) { // a copy
        for (; i + 8 <= n; i += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                                _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), orv));
    }
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if constexpr (BM == BlendMode::Alpha && TM == TexMode::TexOnly) {
            const __m256i alphas = _mm256_srli_epi32(s, 24);
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, zero)) == -1)
                continue;
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, _mm256_set1_epi32(255))) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(s, orv));
                continue;
            }
        }
        __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
        if constexpr (TM == TexMode::Modulate) {
            slo = Mul255y(slo, flat16);
            shi = Mul255y(shi, flat16);
        }
        __m256i out;
        if constexpr (BM == BlendMode::Opaque) {
            out = _mm256_packus_epi16(slo, shi);
        } else {
            __m256i d = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i)), orv);
            out = _mm256_packus_epi16(Blend16y<BM>(slo, _mm256_unpacklo_epi8(d, zero)),
                                      Blend16y<BM>(shi, _mm256_unpackhi_epi8(d, zero)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(out, orv));
    }
    UnitRun<TM, BM>(src + i, dst + i, n - i, flat, alphaOr);
}

// Four source pixels in 16-bit lanes (pixels 0 and 1 in the low half, 2 and
// 3 in the high half) modulated, alpha-tested and blended onto dst.
template <TexMode TM, BlendMode BM, bool AT>
ORVEX_AVX2 inline void FinishFour(__m256i s16, uint32_t* dst, uint32_t flat, uint32_t alphaOr, AlphaRange test) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i orv = _mm256_set1_epi32(int(alphaOr));
    if constexpr (TM == TexMode::Modulate)
        s16 = Mul255y(s16, _mm256_unpacklo_epi8(_mm256_set1_epi32(int(flat)), zero));
    // The alpha test: pixel k's source alpha is lane 4k + 3.
    uint32_t passing = 0xF;
    if constexpr (AT) {
        passing = uint32_t(test.Passes(uint32_t(_mm256_extract_epi16(s16, 3)))) |
                  uint32_t(test.Passes(uint32_t(_mm256_extract_epi16(s16, 7)))) << 1 |
                  uint32_t(test.Passes(uint32_t(_mm256_extract_epi16(s16, 11)))) << 2 |
                  uint32_t(test.Passes(uint32_t(_mm256_extract_epi16(s16, 15)))) << 3;
        if (passing == 0)
            return;
    }
    __m256i out = s16;
    // Four opaque pixels blended by their alpha are themselves (a picture
    // drawn onto the back buffer): the target is not read.
    const bool opaque =
        BM == BlendMode::Alpha &&
        (uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi16(s16, _mm256_set1_epi16(255)))) & 0xC0C0C0C0u) == 0xC0C0C0C0u;
    if (BM != BlendMode::Opaque && !opaque) {
        const __m128i d =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst)), _mm256_castsi256_si128(orv));
        out = Blend16y<BM>(s16, _mm256_cvtepu8_epi16(d));
    }
    const __m256i packed = _mm256_or_si256(_mm256_packus_epi16(out, zero), orv);
    const __m128i four = _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08));
    if (passing == 0xF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), four);
    } else {
        alignas(16) uint32_t drawn[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(drawn), four);
        for (int k = 0; k < 4; ++k)
            if (passing & (1u << k))
                dst[k] = drawn[k];
    }
}

// a x wa + b x wb in 16-bit lanes (a texel pair's horizontal mix: at most
// 255 x 256).
ORVEX_AVX2 inline __m256i MixLanes(__m256i a, __m256i b, __m256i wa, __m256i wb) {
    return _mm256_add_epi16(_mm256_mullo_epi16(a, wa), _mm256_mullo_epi16(b, wb));
}

// (top x wTop + bottom x wBottom + 32768) >> 16 lane by lane, the products
// taken whole in 32 bits: BilinearMix's vertical step and rounding.
ORVEX_AVX2 inline __m256i MixRowsRounded(__m256i top, __m256i bottom, __m256i wTop, __m256i wBottom) {
    const __m256i round = _mm256_set1_epi32(32768);
    const __m256i tl = _mm256_mullo_epi16(top, wTop), th = _mm256_mulhi_epu16(top, wTop);
    const __m256i bl = _mm256_mullo_epi16(bottom, wBottom), bh = _mm256_mulhi_epu16(bottom, wBottom);
    __m256i first = _mm256_add_epi32(_mm256_unpacklo_epi16(tl, th), _mm256_unpacklo_epi16(bl, bh));
    __m256i second = _mm256_add_epi32(_mm256_unpackhi_epi16(tl, th), _mm256_unpackhi_epi16(bl, bh));
    first = _mm256_srli_epi32(_mm256_add_epi32(first, round), 16);
    second = _mm256_srli_epi32(_mm256_add_epi32(second, round), 16);
    return _mm256_packs_epi32(first, second);
}

// The texel pair at a (low half) and at b (high half) in 16-bit lanes.
ORVEX_AVX2 inline __m256i TexelPairs(const uint32_t* a, const uint32_t* b) {
    return _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b))));
}

// Bilinear rows four pixels at a time: Bilinear16x2's steps on 256-bit
// registers, pixels 0 and 1 in the low half, 2 and 3 in the high half. Every
// pixel's four texels lie inside the texture. Answers the pixels done.
template <TexMode TM, BlendMode BM, bool AT>
ORVEX_AVX2 int BilinearRunAvx2(const uint32_t* texels, int64_t w, uint32_t* row, int n, int64_t u, int64_t v,
                               int64_t du, int64_t dv, uint32_t flat, uint32_t alphaOr, AlphaRange test) {
    constexpr uint64_t kSpread = 0x0001000100010001ull; // a 16-bit value in four lanes
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint32_t* p[4];
        uint64_t fu[4], fv[4];
        for (int k = 0; k < 4; ++k) {
            const int64_t ul = u + k * du - kHalfTexel, vl = v + k * dv - kHalfTexel;
            p[k] = texels + (vl >> kPlaneBits) * w + (ul >> kPlaneBits);
            fu[k] = uint64_t(ul >> 16) & 0xFF;
            fv[k] = uint64_t(vl >> 16) & 0xFF;
        }
        u += 4 * du;
        v += 4 * dv;
        if constexpr (BM == BlendMode::Alpha || BM == BlendMode::Additive) {
            uint32_t any = 0;
            for (int k = 0; k < 4; ++k)
                any |= p[k][0] | p[k][1] | p[k][w] | p[k][w + 1];
            if ((any >> 24) == 0)
                continue; // transparent texels leave the target as it is
        }
        const __m256i wu02 = _mm256_setr_epi64x(int64_t((256 - fu[0]) * kSpread), int64_t(fu[0] * kSpread),
                                                int64_t((256 - fu[2]) * kSpread), int64_t(fu[2] * kSpread));
        const __m256i wu13 = _mm256_setr_epi64x(int64_t((256 - fu[1]) * kSpread), int64_t(fu[1] * kSpread),
                                                int64_t((256 - fu[3]) * kSpread), int64_t(fu[3] * kSpread));
        const __m256i a02 = _mm256_mullo_epi16(TexelPairs(p[0], p[2]), wu02);
        const __m256i a13 = _mm256_mullo_epi16(TexelPairs(p[1], p[3]), wu13);
        const __m256i b02 = _mm256_mullo_epi16(TexelPairs(p[0] + w, p[2] + w), wu02);
        const __m256i b13 = _mm256_mullo_epi16(TexelPairs(p[1] + w, p[3] + w), wu13);
        const __m256i top = _mm256_add_epi16(_mm256_unpacklo_epi64(a02, a13), _mm256_unpackhi_epi64(a02, a13));
        const __m256i bottom = _mm256_add_epi16(_mm256_unpacklo_epi64(b02, b13), _mm256_unpackhi_epi64(b02, b13));
        const __m256i wTop = _mm256_setr_epi64x(int64_t((256 - fv[0]) * kSpread), int64_t((256 - fv[1]) * kSpread),
                                                int64_t((256 - fv[2]) * kSpread), int64_t((256 - fv[3]) * kSpread));
        const __m256i wBottom = _mm256_setr_epi64x(int64_t(fv[0] * kSpread), int64_t(fv[1] * kSpread),
                                                   int64_t(fv[2] * kSpread), int64_t(fv[3] * kSpread));
        FinishFour<TM, BM, AT>(MixRowsRounded(top, bottom, wTop, wBottom), row + i, flat, alphaOr, test);
    }
    return i;
}

// Whether BilinearRun8Avx2 can address a texture: texel indices, and the
// coordinates less half a texel shifted down by 16 bits, in 31 bits.
inline bool Run8Addresses(int64_t w, int64_t h) {
    return w > 1 && h > 1 && w <= (int64_t(1) << 22) && h <= (int64_t(1) << 22) && w * h < (int64_t(1) << 30);
}

// start + k x step for k = 0 to 3 (first) and 4 to 7 (second) in 64-bit
// lanes, k x step made of the 32-bit halves of step, modulo 2^64.
ORVEX_AVX2 inline void Lanes64(int64_t start, int64_t step, __m256i& first, __m256i& second) {
    const __m256i k = _mm256_setr_epi64x(0, 1, 2, 3), s = _mm256_set1_epi64x(step);
    const __m256i lo = _mm256_mul_epu32(s, k);
    const __m256i hi = _mm256_slli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(s, 32), k), 32);
    first = _mm256_add_epi64(_mm256_set1_epi64x(start), _mm256_add_epi64(lo, hi));
    second = _mm256_add_epi64(first, _mm256_set1_epi64x(int64_t(uint64_t(step) * 4)));
}

// The low 32 bits of the eight 64-bit lanes of a and b, in order.
ORVEX_AVX2 inline __m256i Low32(__m256i a, __m256i b) {
    const __m256 mixed = _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0x88);
    return _mm256_permute4x64_epi64(_mm256_castps_si256(mixed), 0xD8);
}

// Lane a of x four times in the low half, lane b four times in the high half.
ORVEX_AVX2 inline __m256i Spread(__m256i x, int a, int b) {
    return _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(a, a, a, a, b, b, b, b));
}

// The horizontal mixes c0 x (256 - fu) + c1 x fu, 32 bits a channel, of four
// gathered texel pairs (a 64-bit word each): pixels 0 and 2 of them in
// first (weights wA), pixels 1 and 3 in second (weights wB), each weight
// (256 - fu) | fu << 16.
ORVEX_AVX2 inline void PairMixes(__m256i pairs, __m256i wA, __m256i wB, __m256i& first, __m256i& second) {
    // Within each 64-bit word, each channel's two texels side by side.
    const __m256i pairUp = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3,
                                            7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i p = _mm256_shuffle_epi8(pairs, pairUp);
    first = _mm256_madd_epi16(_mm256_unpacklo_epi8(p, zero), wA);
    second = _mm256_madd_epi16(_mm256_unpackhi_epi8(p, zero), wB);
}

// (top x (256 - fv) + bottom x fv + 32768) >> 16 in 32-bit lanes.
ORVEX_AVX2 inline __m256i VerticalMix(__m256i top, __m256i bottom, __m256i fv, __m256i iv) {
    const __m256i sum = _mm256_add_epi32(_mm256_mullo_epi32(top, iv), _mm256_mullo_epi32(bottom, fv));
    return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(32768)), 16);
}

// BilinearRunAvx2 eight pixels at a time with the coordinates stepped in
// vector lanes: each pixel's coordinates less half a texel (64-bit lanes,
// 24 fraction bits, never negative inside the texture) shifted down by 16
// give its texel (bits 8 and up) and its 8-bit weight (bits 0 to 7); its two
// texel pairs, above and below, are gathered as 64-bit words. The horizontal
// mixes come from one multiply-add of each channel's texel pair, the
// vertical one is kept whole in 32 bits and rounded once: BilinearMix's
// integers. Every pixel's four texels lie inside the texture (Run8Addresses
// holds). Answers the pixels done.
template <TexMode TM, BlendMode BM, bool AT>
ORVEX_AVX2 int BilinearRun8Avx2(const uint32_t* texels, int64_t w, uint32_t* row, int n, int64_t u, int64_t v,
                                int64_t du, int64_t dv, uint32_t flat, uint32_t alphaOr, AlphaRange test) {
    const long long* base = reinterpret_cast<const long long*>(texels);
    __m256i u0, u1, v0, v1;
    Lanes64(u - kHalfTexel, du, u0, u1);
    Lanes64(v - kHalfTexel, dv, v0, v1);
    const __m256i stepU = _mm256_set1_epi64x(int64_t(uint64_t(du) * 8));
    const __m256i stepV = _mm256_set1_epi64x(int64_t(uint64_t(dv) * 8));
    const __m256i c255 = _mm256_set1_epi32(255), c256 = _mm256_set1_epi32(256);
    const __m256i width = _mm256_set1_epi32(int32_t(w));
    const __m256i alphas = _mm256_set1_epi32(int32_t(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i us = Low32(_mm256_srli_epi64(u0, 16), _mm256_srli_epi64(u1, 16));
        const __m256i vs = Low32(_mm256_srli_epi64(v0, 16), _mm256_srli_epi64(v1, 16));
        u0 = _mm256_add_epi64(u0, stepU);
        u1 = _mm256_add_epi64(u1, stepU);
        v0 = _mm256_add_epi64(v0, stepV);
        v1 = _mm256_add_epi64(v1, stepV);
        const __m256i at =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(vs, 8), width), _mm256_srli_epi32(us, 8));
        const __m256i below = _mm256_add_epi32(at, width);
        // Pixels 0 to 3 and 4 to 7: texel pairs above (t) and below (b).
        const __m256i t03 = _mm256_i32gather_epi64(base, _mm256_castsi256_si128(at), 4);
        const __m256i t47 = _mm256_i32gather_epi64(base, _mm256_extracti128_si256(at, 1), 4);
        const __m256i b03 = _mm256_i32gather_epi64(base, _mm256_castsi256_si128(below), 4);
        const __m256i b47 = _mm256_i32gather_epi64(base, _mm256_extracti128_si256(below, 1), 4);
        if constexpr (BM == BlendMode::Alpha || BM == BlendMode::Additive) {
            const __m256i any = _mm256_or_si256(_mm256_or_si256(t03, t47), _mm256_or_si256(b03, b47));
            if (_mm256_testz_si256(any, alphas))
                continue; // transparent texels leave the target as it is
        }
        const __m256i fu = _mm256_and_si256(us, c255), fv = _mm256_and_si256(vs, c255);
        const __m256i wu = _mm256_or_si256(_mm256_sub_epi32(c256, fu), _mm256_slli_epi32(fu, 16));
        const __m256i iv = _mm256_sub_epi32(c256, fv);
        __m256i s16[2];
        for (int half = 0; half < 2; ++half) {
            const int q = 4 * half; // pixels q to q + 3
            const __m256i wA = Spread(wu, q, q + 2), wB = Spread(wu, q + 1, q + 3);
            __m256i top02, top13, bottom02, bottom13;
            PairMixes(half ? t47 : t03, wA, wB, top02, top13);
            PairMixes(half ? b47 : b03, wA, wB, bottom02, bottom13);
            const __m256i p02 = VerticalMix(top02, bottom02, Spread(fv, q, q + 2), Spread(iv, q, q + 2));
            const __m256i p13 = VerticalMix(top13, bottom13, Spread(fv, q + 1, q + 3), Spread(iv, q + 1, q + 3));
            // Pixels q and q + 1 in the low half, q + 2 and q + 3 in the high half.
            s16[half] = _mm256_packs_epi32(p02, p13);
        }
        FinishFour<TM, BM, AT>(s16[0], row + i, flat, alphaOr, test);
        FinishFour<TM, BM, AT>(s16[1], row + i + 4, flat, alphaOr, test);
    }
    return i;
}

// The addressing of one axis for the gathering loop: clamped, or wrapped
// on a power-of-two size (a mask). Other modes take the stepping loops.
struct GatherAxis {
    bool wrap;
    int32_t last; // size - 1
};

// Whether a coordinate (or its step) fits the gathering loop's 32-bit lanes.
inline bool FitsIn32(int64_t x) { return x >= INT32_MIN && x <= INT32_MAX; }

inline bool GathersAxis(uint32_t mode, int64_t size, GatherAxis& axis) {
    axis.last = int32_t(size - 1);
    axis.wrap = mode == TAddress::Wrap;
    return size > 0 && size <= (int64_t(1) << 15) &&
           (mode == TAddress::Clamp || (axis.wrap && (size & (size - 1)) == 0));
}

ORVEX_AVX2 inline __m256i AddressLanes(__m256i i, const GatherAxis& axis) {
    if (axis.wrap)
        return _mm256_and_si256(i, _mm256_set1_epi32(axis.last));
    return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), _mm256_set1_epi32(axis.last));
}

// The 16-bit weights (256 - f, f) of four pixels' 8-bit fractions (32-bit
// lanes) laid out as _mm256_unpacklo_epi8 / _hi_epi8 lay out their texels.
ORVEX_AVX2 inline void WeightLanes(__m256i f, __m256i& lo, __m256i& hi) {
    const __m256i twice = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
    lo = _mm256_unpacklo_epi32(twice, twice);
    hi = _mm256_unpackhi_epi32(twice, twice);
}

// A short bilinear span (a particle's rows) eight pixels at a time, each
// pixel's four texels gathered at addresses clamped or wrapped lane by lane,
// so the pixels whose texels reach past the texture's edges need no loop of
// their own. The arithmetic is Bilinear16's; ul and vl are the first pixel's
// coordinates less half a texel, and every coordinate of the span fits in 32
// bits.
template <TexMode TM, BlendMode BM, bool AT>
ORVEX_AVX2 inline __attribute__((always_inline)) void GatherBody(const Image& img, GatherAxis ax, GatherAxis ay,
                                                                 uint32_t* row, int n, int32_t ul, int32_t vl,
                                                                 int32_t du, int32_t dv, uint32_t flat,
                                                                 uint32_t alphaOr, AlphaRange test) {
    const int* texels = reinterpret_cast<const int*>(img.pixels.data());
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i stepU = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(du));
    const __m256i stepV = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(dv));
    const __m256i one = _mm256_set1_epi32(1), c255 = _mm256_set1_epi32(255), c256 = _mm256_set1_epi32(256);
    const __m256i width = _mm256_set1_epi32(ax.last + 1);
    const __m256i orv = _mm256_set1_epi32(int(alphaOr));
    const __m256i flat16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(flat)), zero);
    const __m256i testLo = _mm256_set1_epi32(int(test.lo)), testSpan = _mm256_set1_epi32(int(test.span));
    for (int i = 0; i < n; i += 8) {
        // Lanes past the span's end compute harmless addresses (they are
        // addressed like any other) and are neither read nor written.
        const __m256i valid = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lanes);
        const __m256i uu =
            _mm256_add_epi32(_mm256_set1_epi32(int32_t(uint32_t(ul) + uint32_t(i) * uint32_t(du))), stepU);
        const __m256i vv =
            _mm256_add_epi32(_mm256_set1_epi32(int32_t(uint32_t(vl) + uint32_t(i) * uint32_t(dv))), stepV);
        const __m256i tx = _mm256_srai_epi32(uu, kPlaneBits), ty = _mm256_srai_epi32(vv, kPlaneBits);
        const __m256i x0 = AddressLanes(tx, ax), x1 = AddressLanes(_mm256_add_epi32(tx, one), ax);
        const __m256i y0 = _mm256_mullo_epi32(AddressLanes(ty, ay), width);
        const __m256i y1 = _mm256_mullo_epi32(AddressLanes(_mm256_add_epi32(ty, one), ay), width);
        const __m256i c00 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(y0, x0), 4);
        const __m256i c10 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(y0, x1), 4);
        const __m256i c01 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(y1, x0), 4);
        const __m256i c11 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(y1, x1), 4);
        if constexpr (BM == BlendMode::Alpha || BM == BlendMode::Additive) {
            const __m256i any = _mm256_or_si256(_mm256_or_si256(c00, c10), _mm256_or_si256(c01, c11));
            if (_mm256_testz_si256(_mm256_srli_epi32(any, 24), valid))
                continue; // transparent texels leave the target as it is
        }
        const __m256i fu = _mm256_and_si256(_mm256_srli_epi32(uu, 16), c255);
        const __m256i fv = _mm256_and_si256(_mm256_srli_epi32(vv, 16), c255);
        __m256i fuLo, fuHi, iuLo, iuHi, fvLo, fvHi, ivLo, ivHi;
        WeightLanes(fu, fuLo, fuHi);
        WeightLanes(_mm256_sub_epi32(c256, fu), iuLo, iuHi);
        WeightLanes(fv, fvLo, fvHi);
        WeightLanes(_mm256_sub_epi32(c256, fv), ivLo, ivHi);
        const __m256i topLo = MixLanes(_mm256_unpacklo_epi8(c00, zero), _mm256_unpacklo_epi8(c10, zero), iuLo, fuLo);
        const __m256i botLo = MixLanes(_mm256_unpacklo_epi8(c01, zero), _mm256_unpacklo_epi8(c11, zero), iuLo, fuLo);
        const __m256i topHi = MixLanes(_mm256_unpackhi_epi8(c00, zero), _mm256_unpackhi_epi8(c10, zero), iuHi, fuHi);
        const __m256i botHi = MixLanes(_mm256_unpackhi_epi8(c01, zero), _mm256_unpackhi_epi8(c11, zero), iuHi, fuHi);
        __m256i sLo = MixRowsRounded(topLo, botLo, ivLo, fvLo), sHi = MixRowsRounded(topHi, botHi, ivHi, fvHi);
        if constexpr (TM == TexMode::Modulate) {
            sLo = Mul255y(sLo, flat16);
            sHi = Mul255y(sHi, flat16);
        }
        __m256i write = valid;
        if constexpr (AT) {
            const __m256i alpha = _mm256_srli_epi32(_mm256_packus_epi16(sLo, sHi), 24);
            const __m256i d = _mm256_sub_epi32(alpha, testLo);
            __m256i in = _mm256_cmpeq_epi32(_mm256_max_epu32(d, testSpan), testSpan);
            if (test.invert)
                in = _mm256_xor_si256(in, _mm256_set1_epi32(-1));
            write = _mm256_and_si256(write, in);
        }
        __m256i out;
        if constexpr (BM == BlendMode::Opaque) {
            out = _mm256_packus_epi16(sLo, sHi);
        } else {
            const __m256i d = _mm256_or_si256(_mm256_maskload_epi32(reinterpret_cast<const int*>(row + i), valid), orv);
            out = _mm256_packus_epi16(Blend16y<BM>(sLo, _mm256_unpacklo_epi8(d, zero)),
                                      Blend16y<BM>(sHi, _mm256_unpackhi_epi8(d, zero)));
        }
        _mm256_maskstore_epi32(reinterpret_cast<int*>(row + i), write, _mm256_or_si256(out, orv));
    }
}

// The gathering loop on its own, for SpanFast's short spans.
template <TexMode TM, BlendMode BM, bool AT>
ORVEX_AVX2 void BilinearGatherAvx2(const Image& img, GatherAxis ax, GatherAxis ay, uint32_t* row, int n, int32_t ul,
                                   int32_t vl, int32_t du, int32_t dv, uint32_t flat, uint32_t alphaOr,
                                   AlphaRange test) {
    GatherBody<TM, BM, AT>(img, ax, ay, row, n, ul, vl, du, dv, flat, alphaOr, test);
}

// A small triangle's spans through the gathering loop (ChooseSpan checked
// that its texture is gathered on both axes and that its coordinates fit in
// 32 bits over its box): what SpanFast draws for each, without its checks.
template <TexMode TM, BlendMode BM, bool AT>
ORVEX_AVX2 void GatherSpansAvx2(const Triangle& t, const RowSpan* spans, int count) {
    const StageSampling& smp = t.sampling[0];
    const StageState& st = t.state->stages[0];
    const Image& img = *smp.level;
    GatherAxis ax, ay;
    GathersAxis(st.addressU, img.width, ax);
    GathersAxis(st.addressV, img.height, ay);
    const AlphaRange test = AT ? AlphaRangeOf(*t.state) : AlphaRange{};
    const int32_t du = int32_t(smp.u.dx), dv = int32_t(smp.v.dx);
    for (int k = 0; k < count; ++k) {
        const RowSpan& s = spans[k];
        uint32_t* row = t.target.pixels + size_t(s.py) * t.target.pitch;
        GatherBody<TM, BM, AT>(img, ax, ay, row + s.x0, s.x1 - s.x0, int32_t(smp.u.At(s.x0, s.py) - kHalfTexel),
                               int32_t(smp.v.At(s.x0, s.py) - kHalfTexel), du, dv, t.flatColor, t.target.alphaOr, test);
    }
}

// Two pixels of a row mixed from the texels' vertical mixes (four 16-bit
// channels each, the first at texel first): at0's in the low half, at2's in
// the high half, as 32-bit lanes: left * 256 + (right - left) * fu, rounded.
ORVEX_AVX2 inline __m256i MixedPair(const uint16_t* mixed, int64_t first, int64_t at0, int64_t at2) {
    const __m256i p0 = _mm256_cvtepu16_epi32(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + 4 * ((at0 >> kPlaneBits) - first))));
    const __m256i p2 = _mm256_cvtepu16_epi32(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + 4 * ((at2 >> kPlaneBits) - first))));
    const __m256i left = _mm256_permute2x128_si256(p0, p2, 0x20);
    const __m256i right = _mm256_permute2x128_si256(p0, p2, 0x31);
    const int f0 = int(uint32_t(at0 >> 16) & 0xFF), f2 = int(uint32_t(at2 >> 16) & 0xFF);
    const __m256i fu = _mm256_setr_epi32(f0, f0, f0, f0, f2, f2, f2, f2);
    const __m256i sum =
        _mm256_add_epi32(_mm256_slli_epi32(left, 8), _mm256_mullo_epi32(_mm256_sub_epi32(right, left), fu));
    return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(32768)), 16);
}

// Bilinear rows four pixels at a time where v is the same along the row and
// the texels are read at most one per pixel (magnified or 1:1): the rows
// above and below are mixed once per texel, then each pixel mixes two of
// those (the same integers as mixing each pixel's four texels: the weights
// multiply out alike). Every pixel's four texels lie inside the texture.
// Answers the pixels done.
template <TexMode TM, BlendMode BM, bool AT>
ORVEX_AVX2 int BilinearRowAvx2(const uint32_t* texels, int64_t w, uint32_t* row, int n, int64_t u, int64_t v,
                               int64_t du, uint32_t flat, uint32_t alphaOr, AlphaRange test) {
    constexpr int kChunk = 256;
    const int64_t vl = v - kHalfTexel;
    const uint32_t fv = uint32_t(vl >> 16) & 0xFF;
    const uint32_t* above = texels + (vl >> kPlaneBits) * w;
    const uint32_t* below = above + w;
    const __m256i wAbove = _mm256_set1_epi16(int16_t(256 - fv)), wBelow = _mm256_set1_epi16(int16_t(fv));
    // The texels' vertical mixes, four 16-bit channels each.
    alignas(32) uint16_t mixed[4 * (kChunk + 8)];
    int i = 0;
    while (i + 4 <= n) {
        const int count = std::min(kChunk, (n - i) & ~3);
        const int64_t ul = u + i * du - kHalfTexel, ulLast = ul + (count - 1) * du;
        const int64_t first = std::min(ul, ulLast) >> kPlaneBits, last = (std::max(ul, ulLast) >> kPlaneBits) + 1;
        const int texelCount = int(last - first + 1);
        int j = 0;
        for (; j + 4 <= texelCount; j += 4) {
            const __m256i a =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(above + first + j)));
            const __m256i b =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(below + first + j)));
            _mm256_store_si256(reinterpret_cast<__m256i*>(mixed + 4 * j),
                               _mm256_add_epi16(_mm256_mullo_epi16(a, wAbove), _mm256_mullo_epi16(b, wBelow)));
        }
        for (; j < texelCount; ++j)
            for (int c = 0; c < 4; ++c)
                mixed[4 * j + c] = uint16_t(Ch(above[first + j], c) * (256 - fv) + Ch(below[first + j], c) * fv);
        for (int k = 0; k < count; k += 4) {
            const int64_t at = ul + k * du;
            const int64_t at1 = at + du, at2 = at + 2 * du, at3 = at + 3 * du;
            FinishFour<TM, BM, AT>(
                _mm256_packs_epi32(MixedPair(mixed, first, at, at2), MixedPair(mixed, first, at1, at3)), row + i + k,
                flat, alphaOr, test);
        }
        i += count;
    }
    return i;
}

// The horizontal mixes of one texture row for m columns (a multiple of
// four) reading texels at[k] and at[k] + 1 with BilinearRectAvx2's weights:
// four 16-bit channels a column, exact (at most 255 x 256).
ORVEX_AVX2 void MixTexelRow(const uint32_t* texRow, const int32_t* at, const uint16_t* weightsA,
                            const uint16_t* weightsB, int m, uint16_t* out) {
    auto pair = [texRow](int32_t i) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texRow + i)); };
    for (int g = 0; g < m; g += 4) {
        __m256i a = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(pair(at[g]), pair(at[g + 2])));
        __m256i b = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(pair(at[g + 1]), pair(at[g + 3])));
        a = _mm256_mullo_epi16(a, _mm256_load_si256(reinterpret_cast<const __m256i*>(weightsA + 4 * g)));
        b = _mm256_mullo_epi16(b, _mm256_load_si256(reinterpret_cast<const __m256i*>(weightsB + 4 * g)));
        a = _mm256_add_epi16(a, _mm256_shuffle_epi32(a, 0x4E));
        b = _mm256_add_epi16(b, _mm256_shuffle_epi32(b, 0x4E));
        _mm256_store_si256(reinterpret_cast<__m256i*>(out + 4 * g), _mm256_unpacklo_epi64(a, b));
    }
}

// An axis-aligned rectangle sampled bilinearly where u follows x alone and
// v follows y alone, rows y0 to y1 of columns x0 to x1. The horizontal mixes
// of a texture row are made once for the pixels' columns and shared by every
// pixel row that reads it; each pixel then mixes the rows above and below it.
// That is BilinearMix's order (horizontal mixes kept whole, one rounding at
// the end), so the pixels are the span loop's; the pixels whose texels reach
// past the texture's edges take the span loop.
template <TexMode TM, BlendMode BM>
ORVEX_AVX2 void BilinearRectAvx2(const Triangle& t, int x0, int x1, int y0, int y1) {
    constexpr int kChunk = 256; // columns mixed at a time
    constexpr int kFewest = 8;  // narrower inner runs take the span loop
    const StageSampling& smp = t.sampling[0];
    const Image& img = *smp.level;
    const uint32_t* texels = img.pixels.data();
    const int64_t w = img.width, h = img.height, du = smp.u.dx;
    const int64_t ul0 = smp.u.At(x0, y0) - kHalfTexel;
    const int n = x1 - x0;
    auto insideU = [&](int i) { return uint64_t((ul0 + i * du) >> kPlaneBits) < uint64_t(w - 1); };
    auto vlAt = [&](int py) { return smp.v.At(x0, py) - kHalfTexel; };
    auto insideV = [&](int64_t vl) { return uint64_t(vl >> kPlaneBits) < uint64_t(h - 1); };
    auto rowOf = [&](int py) { return t.target.pixels + size_t(py) * t.target.pitch; };
    int lo = 0, hi = n;
    for (; lo < hi && !insideU(lo); ++lo) {
    }
    for (; hi > lo && !insideU(hi - 1); --hi) {
    }
    const int inner = hi - lo;
    if (inner < kFewest) {
        for (int py = y0; py < y1; ++py)
            t.span(t, rowOf(py), x0, x1, py);
        return;
    }
    // The pixels left to the span loop: whole rows whose texels reach past
    // the top or bottom, else the columns before and after the inner run.
    for (int py = y0; py < y1; ++py) {
        if (!insideV(vlAt(py))) {
            t.span(t, rowOf(py), x0, x1, py);
            continue;
        }
        if (lo > 0)
            t.span(t, rowOf(py), x0, x0 + lo, py);
        if (hi < n)
            t.span(t, rowOf(py), x0 + hi, x1, py);
    }
    const uint32_t flat = t.flatColor, alphaOr = t.target.alphaOr;
    const __m256i flip = _mm256_set1_epi16(int16_t(0x8000));
    const __m256i round = _mm256_set1_epi32((1 << 23) + (1 << 15));  // the flip's 32768 * 256, then a half
    alignas(32) uint16_t weightsA[4 * kChunk], weightsB[4 * kChunk]; // per group of four: pixels 0, 2 and 1, 3
    alignas(32) uint16_t mixes[2][4 * kChunk];                       // a texture row's mixes, 4 channels a pixel
    int32_t at[kChunk];
    for (int c = lo; c < lo + inner; c += kChunk) {
        // m columns, in groups of four: a last group short of four repeats
        // its last column.
        const int m = std::min(kChunk, lo + inner - c), groups = (m + 3) & ~3;
        for (int k = 0; k < groups; ++k) {
            const int64_t ul = ul0 + (c + std::min(k, m - 1)) * du;
            const int f = int(uint32_t(ul >> 16) & 0xFF);
            at[k] = int32_t(ul >> kPlaneBits);
            // Pixel k of its group sits in half k / 2 of the pair k % 2.
            uint16_t* wt = (k % 2 ? weightsB : weightsA) + 16 * (k / 4) + 8 * ((k % 4) / 2);
            for (int ch = 0; ch < 4; ++ch) {
                wt[ch] = uint16_t(256 - f);
                wt[4 + ch] = uint16_t(f);
            }
        }
        int64_t held[2] = {-1, -1};
        // The mixes of texture row r, made in the slot that does not hold keep.
        auto rowMixes = [&](int64_t r, int64_t keep) -> const uint16_t* {
            for (int s = 0; s < 2; ++s)
                if (held[s] == r)
                    return mixes[s];
            const int s = held[0] == keep ? 1 : 0;
            MixTexelRow(texels + r * w, at, weightsA, weightsB, groups, mixes[s]);
            held[s] = r;
            return mixes[s];
        };
        for (int py = y0; py < y1; ++py) {
            const int64_t vl = vlAt(py);
            if (!insideV(vl))
                continue;
            const int64_t r = vl >> kPlaneBits;
            const uint16_t* above = rowMixes(r, r + 1);
            const uint16_t* below = rowMixes(r + 1, r);
            const int fv = int(uint32_t(vl >> 16) & 0xFF);
            const __m256i wv = _mm256_set1_epi32((fv << 16) | (256 - fv));
            uint32_t* dst = rowOf(py) + x0 + c;
            for (int g = 0; g < groups; g += 4) {
                const __m256i a =
                    _mm256_xor_si256(_mm256_load_si256(reinterpret_cast<const __m256i*>(above + 4 * g)), flip);
                const __m256i b =
                    _mm256_xor_si256(_mm256_load_si256(reinterpret_cast<const __m256i*>(below + 4 * g)), flip);
                const __m256i first = _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), wv);
                const __m256i second = _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), wv);
                const __m256i s16 = _mm256_packs_epi32(_mm256_srli_epi32(_mm256_add_epi32(first, round), 16),
                                                       _mm256_srli_epi32(_mm256_add_epi32(second, round), 16));
                if (g + 4 <= m) {
                    FinishFour<TM, BM, false>(s16, dst + g, flat, alphaOr, AlphaRange{});
                } else {
                    alignas(16) uint32_t four[4] = {};
                    std::copy(dst + g, dst + m, four);
                    FinishFour<TM, BM, false>(s16, four, flat, alphaOr, AlphaRange{});
                    std::copy(four, four + (m - g), dst + g);
                }
            }
        }
    }
}

// The loop make(blend mode as a type) gives for one of the specialised
// blend modes, null for the others.
template <class Make>
auto PickByBlend(BlendMode bm, Make make) -> decltype(make(std::integral_constant<BlendMode, BlendMode::Opaque>{})) {
    switch (bm) {
    case BlendMode::Opaque:
        return make(std::integral_constant<BlendMode, BlendMode::Opaque>{});
    case BlendMode::Alpha:
        return make(std::integral_constant<BlendMode, BlendMode::Alpha>{});
    case BlendMode::Additive:
        return make(std::integral_constant<BlendMode, BlendMode::Additive>{});
    case BlendMode::Premultiplied:
        return make(std::integral_constant<BlendMode, BlendMode::Premultiplied>{});
    case BlendMode::AddOne:
        return make(std::integral_constant<BlendMode, BlendMode::AddOne>{});
    default:
        return nullptr;
    }
}

template <TexMode TM>
RectFn PickRectBlend(BlendMode bm) {
    return PickByBlend(bm, [](auto b) -> RectFn { return &BilinearRectAvx2<TM, decltype(b)::value>; });
}

template <TexMode TM, bool AT>
SpansFn PickGatherSpans(BlendMode bm) {
    return PickByBlend(bm, [](auto b) -> SpansFn { return &GatherSpansAvx2<TM, decltype(b)::value, AT>; });
}


bool HasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

template <TexMode TM, BlendMode BM>
inline void RunUnit(const uint32_t* src, uint32_t* dst, int n, uint32_t flat, uint32_t alphaOr) {
    if (n >= 8 && HasAvx2())
        UnitRunAvx2<TM, BM>(src, dst, n, flat, alphaOr);
    else
        UnitRun<TM, BM>(src, dst, n, flat, alphaOr);
}

// ConstantRun's blend eight pixels at a time (the source's part of the
// blend, the same for every pixel, made once). Answers the pixels done.
template <BlendMode BM>
ORVEX_AVX2 int ConstantRunAvx2(uint32_t s, uint32_t* dst, int n, uint32_t alphaOr) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i s16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(s)), zero);
    const __m256i orv = _mm256_set1_epi32(int(alphaOr));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i d = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i)), orv);
        const __m256i lo = Blend16y<BM>(s16, _mm256_unpacklo_epi8(d, zero));
        const __m256i hi = Blend16y<BM>(s16, _mm256_unpackhi_epi8(d, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(_mm256_packus_epi16(lo, hi), orv));
    }
    return i;
}

template <TexMode TM, BlendMode BM>
void ConstantRun(uint32_t s, uint32_t* dst, int n, uint32_t alphaOr) {
    if constexpr (BM == BlendMode::Opaque) {
        std::fill_n(dst, n, s | alphaOr);
    } else {
        const __m128i zero = _mm_setzero_si128();
        const __m128i s16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(s)), zero);
        const __m128i orv = _mm_set1_epi32(int(alphaOr));
        int i = n >= 8 && HasAvx2() ? ConstantRunAvx2<BM>(s, dst, n, alphaOr) : 0;
        for (; i + 4 <= n; i += 4) {
            __m128i d = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i)), orv);
            __m128i lo = Blend16<BM>(s16, _mm_unpacklo_epi8(d, zero));
            __m128i hi = Blend16<BM>(s16, _mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_packus_epi16(lo, hi), orv));
        }
        for (; i < n; ++i)
            dst[i] = Combine<BM>(s, dst[i], alphaOr);
    }
}

inline int64_t Wrapped(int64_t i, int64_t n, uint32_t mode) {
    if (uint64_t(i) < uint64_t(n))
        return i;
    switch (mode) {
    case TAddress::Clamp:
        return i < 0 ? 0 : (i >= n ? n - 1 : i);
    case TAddress::Wrap:
        if ((n & (n - 1)) == 0)
            return i & (n - 1);
        return ((i % n) + n) % n;
    default:
        return (i >= 0 && i < n) ? i : -1; // mirror and border: in range only
    }
}

// AT: with the alpha test, which the pixels' source alpha must pass to be
// drawn (the unit loops are not used then).
template <TexMode TM, BlendMode BM, bool Unit, bool AT>
void SpanFast(const Triangle& t, uint32_t* row, int x0, int x1, int py) {
    static_assert(!(Unit && AT), "alpha-tested draws take the stepping loops");
    const uint32_t alphaOr = t.target.alphaOr;
    const AlphaRange test = AT ? AlphaRangeOf(*t.state) : AlphaRange{};
    if constexpr (TM == TexMode::DiffuseOnly) {
        if (!AT || test.Passes(t.srcColor >> 24))
            ConstantRun<TM, BM>(t.srcColor, row + x0, x1 - x0, alphaOr);
    } else {
        const StageSampling& smp = t.sampling[0];
        const StageState& st = t.state->stages[0];
        const Image& img = *smp.level;
        int64_t u = smp.u.At(x0, py), v = smp.v.At(x0, py);
        if constexpr (Unit && !AT) {
            int64_t tu = u, tv = v;
            bool direct = true;
            if (smp.filter == TexFilter::Linear) {
                tu -= kHalfTexel;
                tv -= kHalfTexel;
                direct = ((tu >> 16) & 0xFF) == 0 && ((tv >> 16) & 0xFF) == 0;
            }
            int64_t tx = tu >> kPlaneBits, n = x1 - x0;
            int64_t ty = Wrapped(tv >> kPlaneBits, img.height, st.addressV);
            if (direct && ty >= 0) {
                int64_t wx = Wrapped(tx, img.width, st.addressU);
                if (tx >= 0 && tx + n <= img.width) {
                    RunUnit<TM, BM>(img.pixels.data() + size_t(ty) * img.width + size_t(tx), row + x0, int(n),
                                    t.flatColor, alphaOr);
                    return;
                }
                if (st.addressU == TAddress::Wrap && wx >= 0) {
                    // Wrapping runs: each piece reads texels in order.
                    const uint32_t* texRow = img.pixels.data() + size_t(ty) * img.width;
                    int done = 0;
                    while (done < n) {
                        int piece = int(std::min<int64_t>(n - done, img.width - wx));
                        RunUnit<TM, BM>(texRow + wx, row + x0 + done, piece, t.flatColor, alphaOr);
                        done += piece;
                        wx = 0;
                    }
                    return;
                }
            }
        }
        const int64_t du = smp.u.dx, dv = smp.v.dx;
        const uint32_t* texels = img.pixels.data();
        const int64_t w = img.width, h = img.height;
        if (smp.filter == TexFilter::Linear) {
            // Inside the texture the four texels are read directly; near its
            // edges the general sampler applies the addressing mode.
            const __m128i zero = _mm_setzero_si128();
            const __m128i orv = _mm_set1_epi32(int(alphaOr));
            const __m128i flat16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(t.flatColor)), zero);
            // One pixel: its four texels read from the texture where they lie
            // inside it, else placed by the addressing mode (TexelQuad), and
            // mixed alike.
            auto single = [&](int px, int64_t u, int64_t v) {
                const int64_t ul = u - kHalfTexel, vl = v - kHalfTexel;
                const int64_t tx = ul >> kPlaneBits, ty = vl >> kPlaneBits;
                alignas(16) uint32_t quad[4];
                const uint32_t* p = quad;
                int64_t pw = 2;
                if (uint64_t(tx) < uint64_t(w - 1) && uint64_t(ty) < uint64_t(h - 1)) {
                    p = texels + ty * w + tx;
                    pw = w;
                } else {
                    TexelQuad(img, st.addressU, st.addressV, tx, ty, quad);
                }
                if constexpr (BM == BlendMode::Alpha || BM == BlendMode::Additive)
                    if (((p[0] | p[1] | p[pw] | p[pw + 1]) >> 24) == 0)
                        return; // four transparent texels mix to a transparent one
                __m128i s16 = Bilinear16(p, pw, uint32_t(ul >> 16) & 0xFF, uint32_t(vl >> 16) & 0xFF);
                if constexpr (BM == BlendMode::Alpha || BM == BlendMode::Additive)
                    if (_mm_extract_epi16(s16, 3) == 0)
                        return;
                if constexpr (TM == TexMode::Modulate)
                    s16 = Mul255x(s16, _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(t.flatColor)), zero));
                if constexpr (AT)
                    if (!test.Passes(uint32_t(_mm_extract_epi16(s16, 3))))
                        return;
                __m128i out = s16;
                if constexpr (BM != BlendMode::Opaque) {
                    __m128i d16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(row[px] | alphaOr)), zero);
                    out = Blend16<BM>(s16, d16);
                }
                row[px] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(out, zero))) | alphaOr;
            };
            // The pixels whose four texels lie inside the texture form one run
            // (the coordinates are linear along the row); the pixels before
            // and after it go through single.
            auto inside = [&](int64_t uu, int64_t vv) {
                return uint64_t((uu - kHalfTexel) >> kPlaneBits) < uint64_t(w - 1) &&
                       uint64_t((vv - kHalfTexel) >> kPlaneBits) < uint64_t(h - 1);
            };
            // A short span (a particle's row) whose texels are clamped or
            // wrapped goes through the gathering loop whole.
            if (GatherAxis ax, ay; x1 - x0 <= kMostGathered && GathersAxis(st.addressU, w, ax) &&
                                   GathersAxis(st.addressV, h, ay) && HasAvx2()) {
                const int64_t last = x1 - x0 - 1;
                const int64_t ul = u - kHalfTexel, vl = v - kHalfTexel;
                if (FitsIn32(ul) && FitsIn32(vl) && FitsIn32(du) && FitsIn32(dv) && FitsIn32(ul + last * du) &&
                    FitsIn32(vl + last * dv)) {
                    BilinearGatherAvx2<TM, BM, AT>(img, ax, ay, row + x0, x1 - x0, int32_t(ul), int32_t(vl),
                                                   int32_t(du), int32_t(dv), t.flatColor, alphaOr, test);
                    return;
                }
            }
            int lo = x0, hi = x1;
            for (; lo < hi && !inside(u, v); ++lo, u += du, v += dv)
                single(lo, u, v);
            for (; hi > lo && !inside(u + (hi - 1 - lo) * du, v + (hi - 1 - lo) * dv); --hi)
                single(hi - 1, u + (hi - 1 - lo) * du, v + (hi - 1 - lo) * dv);
            // Four pixels at a time inside the run where the processor has
            // AVX2, then two at a time.
            int px = lo;
            if (hi - lo >= 4 && HasAvx2()) {
                const bool rowWise = dv == 0 && du >= -(int64_t(1) << kPlaneBits) && du <= (int64_t(1) << kPlaneBits);
                int done = 0;
                if (rowWise) {
                    done =
                        BilinearRowAvx2<TM, BM, AT>(texels, w, row + lo, hi - lo, u, v, du, t.flatColor, alphaOr, test);
                } else {
                    if (hi - lo >= 8 && Run8Addresses(w, h))
                        done = BilinearRun8Avx2<TM, BM, AT>(texels, w, row + lo, hi - lo, u, v, du, dv, t.flatColor,
                                                            alphaOr, test);
                    done += BilinearRunAvx2<TM, BM, AT>(texels, w, row + lo + done, hi - lo - done, u + done * du,
                                                        v + done * dv, du, dv, t.flatColor, alphaOr, test);
                }
                px += done;
                u += done * du;
                v += done * dv;
            }
            for (; px + 2 <= hi; px += 2, u += 2 * du, v += 2 * dv) {
                const int64_t ul0 = u - kHalfTexel, vl0 = v - kHalfTexel;
                const int64_t ul1 = ul0 + du, vl1 = vl0 + dv;
                const uint32_t* p = texels + (vl0 >> kPlaneBits) * w + (ul0 >> kPlaneBits);
                const uint32_t* q = texels + (vl1 >> kPlaneBits) * w + (ul1 >> kPlaneBits);
                if constexpr (BM == BlendMode::Alpha || BM == BlendMode::Additive)
                    if (((p[0] | p[1] | p[w] | p[w + 1] | q[0] | q[1] | q[w] | q[w + 1]) >> 24) == 0)
                        continue; // transparent texels leave the target as it is
                __m128i s16 = Bilinear16x2(p, q, w, uint32_t(ul0 >> 16) & 0xFF, uint32_t(vl0 >> 16) & 0xFF,
                                           uint32_t(ul1 >> 16) & 0xFF, uint32_t(vl1 >> 16) & 0xFF);
                if constexpr (TM == TexMode::Modulate)
                    s16 = Mul255x(s16, flat16);
                bool first = true, second = true;
                if constexpr (AT) {
                    first = test.Passes(uint32_t(_mm_extract_epi16(s16, 3)));
                    second = test.Passes(uint32_t(_mm_extract_epi16(s16, 7)));
                }
                __m128i out = s16;
                if constexpr (BM != BlendMode::Opaque) {
                    __m128i d = _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + px)), orv);
                    out = Blend16<BM>(s16, _mm_unpacklo_epi8(d, zero));
                }
                const __m128i two = _mm_or_si128(_mm_packus_epi16(out, zero), orv);
                if (first && second) {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(row + px), two);
                } else {
                    if (first)
                        row[px] = uint32_t(_mm_cvtsi128_si32(two));
                    if (second)
                        row[px + 1] = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(two, 4)));
                }
            }
            if (px < hi)
                single(px, u, v);
        } else {
            for (int px = x0; px < x1; ++px, u += du, v += dv) {
                const int64_t tx = u >> kPlaneBits, ty = v >> kPlaneBits;
                uint32_t tex = (uint64_t(tx) < uint64_t(w) && uint64_t(ty) < uint64_t(h))
                                   ? texels[ty * w + tx]
                                   : SampleTexel(img, st.addressU, st.addressV, smp.filter, u, v);
                if constexpr (BM == BlendMode::Alpha || BM == BlendMode::Additive)
                    if ((tex >> 24) == 0)
                        continue;
                uint32_t s = TM == TexMode::Modulate ? ModulateWord(tex, t.flatColor) : tex;
                if constexpr (AT)
                    if (!test.Passes(s >> 24))
                        continue;
                row[px] = Combine<BM>(s, row[px], alphaOr);
            }
        }
    }
}

// A rectangle drawn 1:1 (u follows x alone, v follows y alone, both a texel
// a pixel): where its texels lie inside the texture, at texel centres when
// filtered (the weights are 0, so each sample is its texel), every row reads
// the next texture row from the same column and goes straight to the unit
// run, as SpanFast's unit path does it row by row; otherwise row by row.
template <TexMode TM, BlendMode BM>
void UnitRect(const Triangle& t, int x0, int x1, int y0, int y1) {
    constexpr int64_t kOne = int64_t(1) << kPlaneBits;
    const StageSampling& smp = t.sampling[0];
    const Image& img = *smp.level;
    int64_t tu = smp.u.At(x0, y0), tv = smp.v.At(x0, y0);
    bool direct = smp.u.dy == 0 && smp.v.dy == kOne;
    if (smp.filter == TexFilter::Linear) {
        tu -= kHalfTexel;
        tv -= kHalfTexel;
        direct = direct && ((tu >> 16) & 0xFF) == 0 && ((tv >> 16) & 0xFF) == 0;
    }
    const int64_t tx = tu >> kPlaneBits, ty = tv >> kPlaneBits;
    const int n = x1 - x0, rows = y1 - y0;
    const int64_t w = img.width, h = img.height;
    uint32_t* dst = t.target.pixels + size_t(y0) * t.target.pitch + x0;
    if (!direct || tx < 0 || tx + n > w || ty < 0 || ty + rows > h) {
        for (int py = y0; py < y1; ++py, dst += t.target.pitch)
            t.span(t, dst - x0, x0, x1, py);
        return;
    }
    const uint32_t* src = img.pixels.data() + size_t(ty) * size_t(w) + size_t(tx);
    for (int r = 0; r < rows; ++r, src += w, dst += t.target.pitch)
        RunUnit<TM, BM>(src, dst, n, t.flatColor, t.target.alphaOr);
}

template <TexMode TM>
RectFn PickUnitRect(BlendMode bm) {
    return PickByBlend(bm, [](auto b) -> RectFn { return &UnitRect<TM, decltype(b)::value>; });
}

template <TexMode TM, bool Unit, bool AT>
SpanFn PickBlendOf(BlendMode bm) {
    return PickByBlend(bm, [](auto b) -> SpanFn { return &SpanFast<TM, decltype(b)::value, Unit, AT>; });
}

// Alpha-tested draws step their texels (the unit loops have no test).
template <TexMode TM, bool Unit>
SpanFn PickBlend(BlendMode bm, bool alphaTest) {
    if (alphaTest)
        return PickBlendOf<TM, false, true>(bm);
    return PickBlendOf<TM, Unit, false>(bm);
}

// A small texture level of one texel repeated (a plain rectangle's white
// texture): whatever the filter, every sample inside it is that texel, and
// every address mode but the border keeps samples inside.
bool UniformTexel(const Triangle& tri, uint32_t& texel) {
    constexpr size_t kMostTexels = 256;
    const StageState& st = tri.state->stages[0];
    const Image& img = *tri.sampling[0].level;
    if (st.addressU == TAddress::Border || st.addressV == TAddress::Border || img.pixels.empty() ||
        img.pixels.size() > kMostTexels || img.pixels.size() != size_t(img.width) * size_t(img.height))
        return false;
    texel = img.pixels[0];
    for (uint32_t p : img.pixels)
        if (p != texel)
            return false;
    return true;
}

// Whether every span of a small triangle's box goes through the gathering
// loop: its texture clamped or wrapped on a power-of-two size on both axes,
// and its coordinates, less half a texel, and their steps in 32 bits.
bool GathersSmallTriangle(const Triangle& tri) {
    const StageSampling& smp = tri.sampling[0];
    const StageState& st = tri.state->stages[0];
    GatherAxis ax, ay;
    if (!GathersAxis(st.addressU, smp.level->width, ax) || !GathersAxis(st.addressV, smp.level->height, ay) ||
        !HasAvx2())
        return false;
    if (!FitsIn32(smp.u.dx) || !FitsIn32(smp.v.dx))
        return false;
    // The planes are linear: their extremes over the box lie at its corners.
    for (int x : {tri.box.x0, tri.box.x1 - 1})
        for (int y : {tri.box.y0, tri.box.y1 - 1})
            if (!FitsIn32(smp.u.At(x, y) - kHalfTexel) || !FitsIn32(smp.v.At(x, y) - kHalfTexel))
                return false;
    return true;
}

} // namespace
} // namespace SpanLoopsCpp

using namespace SpanLoopsCpp;

SpanFn ChooseSpan(Triangle& tri, bool referenceOnly) {
    const DrawState& st = *tri.state;
    tri.rows = nullptr;
    tri.spans = nullptr;
    if (referenceOnly || st.texMode == TexMode::General || st.blendMode == BlendMode::General || !tri.flat ||
        st.lighting)
        return GeneralSpan();
    TexMode tm = st.texMode;
    Triangle& mutableTri = tri;
    if (tm == TexMode::DiffuseOnly) {
        mutableTri.srcColor = tri.flatColor;
    } else if (!tri.sampling[0].level) {
        // No texture samples opaque white.
        mutableTri.srcColor = tm == TexMode::Modulate ? tri.flatColor : 0xFFFFFFFFu;
        tm = TexMode::DiffuseOnly;
    } else if (uint32_t texel = 0; UniformTexel(tri, texel)) {
        // Every sample is that texel: the draw is one colour.
        mutableTri.srcColor = tm == TexMode::Modulate ? ModulateWord(texel, tri.flatColor) : texel;
        tm = TexMode::DiffuseOnly;
    } else if (tm == TexMode::Modulate && tri.flatColor == 0xFFFFFFFFu) {
        tm = TexMode::TexOnly; // x 255 changes nothing
    }
    // An alpha test every alpha passes (greater or equal to 0) tests nothing.
    const AlphaRange range = AlphaRangeOf(st);
    const bool alphaTest = st.alphaTest && (range.invert || range.lo != 0 || range.span < 255);
    if (tm == TexMode::DiffuseOnly)
        return PickBlend<TexMode::DiffuseOnly, false>(st.blendMode, alphaTest);
    const StageSampling& smp = tri.sampling[0];
    bool unit = smp.u.dx == (int64_t(1) << kPlaneBits) && smp.v.dx == 0;
    if (!unit && smp.filter == TexFilter::Linear && tri.box.x1 - tri.box.x0 <= kMostGathered &&
        GathersSmallTriangle(tri)) {
        const bool modulate = tm == TexMode::Modulate;
        tri.spans = alphaTest ? (modulate ? PickGatherSpans<TexMode::Modulate, true>(st.blendMode)
                                          : PickGatherSpans<TexMode::TexOnly, true>(st.blendMode))
                              : (modulate ? PickGatherSpans<TexMode::Modulate, false>(st.blendMode)
                                          : PickGatherSpans<TexMode::TexOnly, false>(st.blendMode));
    }
    if (!unit && !alphaTest && smp.filter == TexFilter::Linear && smp.u.dy == 0 && smp.v.dx == 0 && HasAvx2())
        tri.rows = tm == TexMode::Modulate ? PickRectBlend<TexMode::Modulate>(st.blendMode)
                                           : PickRectBlend<TexMode::TexOnly>(st.blendMode);
    if (unit && !alphaTest)
        tri.rows = tm == TexMode::Modulate ? PickUnitRect<TexMode::Modulate>(st.blendMode)
                                           : PickUnitRect<TexMode::TexOnly>(st.blendMode);
    if (tm == TexMode::Modulate)
        return unit ? PickBlend<TexMode::Modulate, true>(st.blendMode, alphaTest)
                    : PickBlend<TexMode::Modulate, false>(st.blendMode, alphaTest);
    return unit ? PickBlend<TexMode::TexOnly, true>(st.blendMode, alphaTest)
                : PickBlend<TexMode::TexOnly, false>(st.blendMode, alphaTest);
}

} // namespace Orvex::D3D9

#undef ORVEX_AVX2
