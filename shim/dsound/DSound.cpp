// The sound device over our own mixer; see DSound.h.
#include "shim/dsound/DSound.h"

#include "shim/win32/Window.h"

#include "core/rtti/Log.h"

#include <SDL.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORVEX_DSOUND_WIDE_VECTORS 1
#endif

namespace Orvex::Shim {

// The sample memory a buffer and its duplicates share.
struct SoundSamples {
    std::vector<uint8_t> bytes;
    WAVEFORMATEX format;
    uint32_t frames = 0;
};

struct DirectSoundBuffer::SVoice {
    uint32_t flags = 0;
    uint64_t position = 0; // frames, 32.32 fixed point
    uint32_t frequency = 0;
    int32_t volume = 0;
    int32_t pan = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    bool playing = false;
    bool looping = false;
    // The region handed out by Lock, written back at Unlock.
    std::vector<uint8_t> staging;
    uint32_t lockOffset = 0;
    bool locked = false;
};

namespace DSoundCpp {
namespace {

std::atomic<int32_t> g_outputKind{SOUND_OUTPUT_SDL};

// The sound library SDL talks to on Linux writes every failed probe of a
// device to standard error, a dozen lines on a machine without sound. Its
// messages go to a handler that drops them: whether a device opened is
// told once, by the output's own line. The library stays loaded, as SDL
// loads it again and shares the same copy.
void AlsaErrorsDropped(const char*, int, const char*, int, const char*, ...) {}

void QuietSoundLibrary() {
    static const bool quieted = [] {
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!library)
            return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
        return set && set(&AlsaErrorsDropped) == 0;
    }();
    (void)quieted;
}

// A volume in hundredths of a decibel as a gain (-10000 is silence).
float VolumeGain(int32_t volume) {
    if (volume <= DSBVOLUME_MIN)
        return 0.0f;
    return std::exp(static_cast<float>(volume) / 1000.0f);
}

constexpr uint32_t kAllowedFlags =
    DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
constexpr uint32_t kMaxBufferBytes = 0x10000000;
// The silent output catches up at most this many frames in one step.
constexpr uint64_t kCatchUpChunk = 1u << 24;

// The mixer sums this many output frames at a time for all its voices, so
// the sums stay in the first-level cache.
constexpr uint32_t kMixChunkFrames = 1024;
// How far ahead of the samples they read the wide paths ask for samples.
constexpr size_t kPrefetchSamples = 640;

// The fraction of a 32.32 position as a float; the low bit is dropped so the
// vector paths, which convert signed 32-bit lanes, give the same value.
inline float PositionFraction(uint64_t position) {
    return static_cast<float>(static_cast<uint32_t>(position) >> 1) * (1.0f / 2147483648.0f);
}

#if defined(ORVEX_DSOUND_WIDE_VECTORS)
// The wider vector sets this processor offers, looked up once.
struct SVectorSets {
    bool avx2 = false;
    bool avx512 = false;
    bool avx512bw = false;
};

const SVectorSets& VectorSets() {
    static const SVectorSets sets = [] {
        __builtin_cpu_init();
        SVectorSets found;
        found.avx2 = __builtin_cpu_supports("avx2") != 0;
        found.avx512 = __builtin_cpu_supports("avx512f") != 0;
        found.avx512bw = found.avx512 && __builtin_cpu_supports("avx512bw") != 0;
        return found;
    }();
    return sets;
}
#endif

// Rounded to the nearest (halves to even, as the vector path does).
int16_t ClipSample(float value) {
    value = std::min(32767.0f, std::max(-32768.0f, value));
    return static_cast<int16_t>(std::lrint(value));
}

void ClipAll(const float* in, int16_t* out, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 low = _mm_set1_ps(-32768.0f);
    const __m128 high = _mm_set1_ps(32767.0f);
    for (; i + 8 <= count; i += 8) {
        const __m128i a = _mm_cvtps_epi32(_mm_min_ps(high, _mm_max_ps(low, _mm_loadu_ps(in + i))));
        const __m128i b = _mm_cvtps_epi32(_mm_min_ps(high, _mm_max_ps(low, _mm_loadu_ps(in + i + 4))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(a, b));
    }
#endif
    for (; i < count; ++i)
        out[i] = ClipSample(in[i]);
}

} // namespace
} // namespace DSoundCpp

struct SoundMixer {
    using SVoice = DirectSoundBuffer::SVoice;

    std::mutex lock;
    std::vector<DirectSoundBuffer*> buffers;
    const ShimWindow* window = nullptr;
    // The silent output: the time up to which the cursors have moved.
    bool realTimeClock = false;
    std::chrono::steady_clock::time_point clock;
    double pendingFrames = 0.0;
    std::vector<float> accumulator;
    std::vector<DirectSoundBuffer*> heard; // the voices of one mix
    std::vector<int16_t> recording;

    static void UpdateGains(SVoice& voice) {
        const float gain = DSoundCpp::VolumeGain(voice.volume);
        voice.gainLeft = gain * (voice.pan > 0 ? DSoundCpp::VolumeGain(-voice.pan) : 1.0f);
        voice.gainRight = gain * (voice.pan < 0 ? DSoundCpp::VolumeGain(voice.pan) : 1.0f);
    }

    // One frame as left and right values on the 16-bit scale.
    template <int Bits, int Channels>
    static void ReadFrame(const uint8_t* data, uint32_t index, float& left, float& right) {
        if constexpr (Bits == 16) {
            const int16_t* s = reinterpret_cast<const int16_t*>(data) + static_cast<size_t>(index) * Channels;
            left = s[0];
            right = Channels == 2 ? s[1] : s[0];
        } else {
            const uint8_t* s = data + static_cast<size_t>(index) * Channels;
            left = (static_cast<float>(s[0]) - 128.0f) * 256.0f;
            right = Channels == 2 ? (static_cast<float>(s[1]) - 128.0f) * 256.0f : left;
        }
    }

    // Moves a voice that is not heard by frames output frames.
    static void Skip(const SoundSamples& samples, SVoice& voice, uint64_t frames) {
        const uint64_t end = static_cast<uint64_t>(samples.frames) << 32;
        const uint64_t step = (static_cast<uint64_t>(voice.frequency) << 32) / kSoundOutputRate;
        const uint64_t advance = step * frames;
        if (voice.looping) {
            voice.position = (voice.position + advance) % end;
        } else if (voice.position + advance >= end) {
            voice.playing = false;
            voice.position = 0;
        } else {
            voice.position += advance;
        }
    }

#if defined(__SSE2__)
    // Two output frames of 16-bit samples at a time: frames i and i + 1 of
    // each come in one load, are converted and blended in one vector. Every
    // frame's successor must lie inside the buffer. Answers the position
    // after the frames.
    template <int Channels>
    static uint64_t MixPairs16(const uint8_t* data, uint64_t pos, uint64_t step, float* out, uint32_t pairs,
                               __m128 gains) {
        const int16_t* s = reinterpret_cast<const int16_t*>(data);
        const __m128 halfFraction = _mm_set1_ps(1.0f / 2147483648.0f);
        // The fractions' 32 bits for the lanes a, a, b, b; they wrap as the
        // positions pass whole frames.
        const uint32_t lowA = static_cast<uint32_t>(pos);
        const uint32_t lowB = static_cast<uint32_t>(pos + step);
        __m128i lows = _mm_set_epi32(static_cast<int32_t>(lowB), static_cast<int32_t>(lowB), static_cast<int32_t>(lowA),
                                     static_cast<int32_t>(lowA));
        const __m128i lowStep = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(2 * step)));
        for (uint32_t p = 0; p < pairs; ++p) {
            const uint64_t pb = pos + step;
            const size_t ia = static_cast<size_t>(pos >> 32);
            const size_t ib = static_cast<size_t>(pb >> 32);
            const __m128 f = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(lows, 1)), halfFraction);
            lows = _mm_add_epi32(lows, lowStep);
            __m128 first, second;
            if constexpr (Channels == 2) {
                const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + 2 * ia));
                const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + 2 * ib));
                const __m128i both = _mm_unpacklo_epi64(a, b);
                const __m128 lo = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(both, both), 16));
                const __m128 hi = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(both, both), 16));
                first = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(1, 0, 1, 0));
                second = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 2, 3, 2));
            } else {
                int32_t a, b;
                std::memcpy(&a, s + ia, 4);
                std::memcpy(&b, s + ib, 4);
                const __m128i both = _mm_unpacklo_epi32(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b));
                const __m128 v = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(both, both), 16));
                first = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 0, 0));
                second = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 1, 1));
            }
            const __m128 blended = _mm_add_ps(first, _mm_mul_ps(_mm_sub_ps(second, first), f));
            float* o = out + 4 * static_cast<size_t>(p);
            _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_mul_ps(blended, gains)));
            pos = pb + step;
        }
        return pos;
    }
#endif

#if defined(ORVEX_DSOUND_WIDE_VECTORS)
    // Four output frames of 16-bit samples at a time, for steps below two
    // frames: the eight source frames from the first one's frame on come in
    // one load, and a lane permute picks each output frame's pair of frames
    // from them. The eight frames from every group's first frame must lie
    // inside the buffer. The arithmetic is the two-frame path's, so both give
    // the same values. Answers the position after the frames.
    // Periodic: four steps make whole frames, so every group has the same
    // fractions and offsets from its first frame, worked out once.
    template <int Channels, bool Periodic>
    __attribute__((target("avx2"))) static uint64_t MixQuads16(const uint8_t* data, uint64_t pos, uint64_t step,
                                                               float* out, uint32_t quads, float gainLeft,
                                                               float gainRight) {
        const int16_t* s = reinterpret_cast<const int16_t*>(data);
        const __m256 gains =
            _mm256_setr_ps(gainLeft, gainRight, gainLeft, gainRight, gainLeft, gainRight, gainLeft, gainRight);
        const __m256 halfFraction = _mm256_set1_ps(1.0f / 2147483648.0f);
        const __m256i laneSteps = _mm256_setr_epi64x(0, static_cast<int64_t>(step), static_cast<int64_t>(2 * step),
                                                     static_cast<int64_t>(3 * step));
        const __m256i fractionMask = _mm256_set1_epi64x(0xFFFFFFFF);
        const uint64_t quadStep = 4 * step;
        __m256i rel = _mm256_setzero_si256();
        __m256 f = _mm256_setzero_ps();
        for (uint32_t q = 0; q < quads; ++q) {
            const size_t base = static_cast<size_t>(pos >> 32);
            if (!Periodic || q == 0) {
                // Each lane's position from the group's first frame: whole
                // frames in the high half, the fraction in the low half.
                rel = _mm256_add_epi64(_mm256_and_si256(_mm256_set1_epi64x(static_cast<int64_t>(pos)), fractionMask),
                                       laneSteps);
                const __m256i fractions = _mm256_shuffle_epi32(rel, _MM_SHUFFLE(2, 2, 0, 0));
                f = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(fractions, 1)), halfFraction);
            }
            __m256 first, second;
            if constexpr (Channels == 2) {
                // A frame is one 32-bit lane: frames o0..o3 then o0+1..o3+1.
                const __m256i offsets =
                    _mm256_add_epi32(_mm256_permutevar8x32_epi32(rel, _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7)),
                                     _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1));
                const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * base));
                const __m256i picked = _mm256_permutevar8x32_epi32(window, offsets);
                first = _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm256_castsi256_si128(picked)));
                second = _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm256_extracti128_si256(picked, 1)));
            } else {
                // Each frame's offset twice, for its left and right lanes.
                const __m256i offsets = _mm256_shuffle_epi32(rel, _MM_SHUFFLE(3, 3, 1, 1));
                const __m256 window = _mm256_cvtepi32_ps(
                    _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + base))));
                first = _mm256_permutevar8x32_ps(window, offsets);
                second = _mm256_permutevar8x32_ps(window, _mm256_add_epi32(offsets, _mm256_set1_epi32(1)));
            }
            const __m256 blended = _mm256_add_ps(first, _mm256_mul_ps(_mm256_sub_ps(second, first), f));
            float* o = out + 8 * static_cast<size_t>(q);
            _mm256_storeu_ps(o, _mm256_add_ps(_mm256_loadu_ps(o), _mm256_mul_ps(blended, gains)));
            pos += quadStep;
        }
        return pos;
    }

    // GCC 12's AVX-512 intrinsics start their results from an undefined
    // vector that its flow analysis takes for uninitialized.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    // The left and right gains over the 16 lanes of interleaved frames.
    __attribute__((target("avx512f"))) static __m512 StereoGains512(float gainLeft, float gainRight) {
        return _mm512_setr_ps(gainLeft, gainRight, gainLeft, gainRight, gainLeft, gainRight, gainLeft, gainRight,
                              gainLeft, gainRight, gainLeft, gainRight, gainLeft, gainRight, gainLeft, gainRight);
    }

    // The distances of eight frames from frame first of a group on, in
    // 32.32 fixed point: first * step, (first + 1) * step ...
    __attribute__((target("avx512f"))) static __m512i LaneSteps512(uint64_t step, uint64_t first) {
        const auto q = [step, first](uint64_t k) { return static_cast<int64_t>((first + k) * step); };
        return _mm512_setr_epi64(q(0), q(1), q(2), q(3), q(4), q(5), q(6), q(7));
    }

    // MixQuads16 with eight output frames at a time from sixteen source
    // frames; the sixteen frames from every group's first frame must lie
    // inside the buffer.
    template <int Channels>
    __attribute__((target("avx512f"))) static uint64_t MixOcts16(const uint8_t* data, uint64_t pos, uint64_t step,
                                                                 float* out, uint32_t octs, float gainLeft,
                                                                 float gainRight) {
        const int16_t* s = reinterpret_cast<const int16_t*>(data);
        const __m512 gains = StereoGains512(gainLeft, gainRight);
        const __m512 halfFraction = _mm512_set1_ps(1.0f / 2147483648.0f);
        const __m512i laneSteps = LaneSteps512(step, 0);
        const __m512i fractionMask = _mm512_set1_epi64(0xFFFFFFFF);
        const uint64_t octStep = 8 * step;
        for (uint32_t g = 0; g < octs; ++g) {
            const size_t base = static_cast<size_t>(pos >> 32);
            const __m512i rel = _mm512_add_epi64(
                _mm512_and_si512(_mm512_set1_epi64(static_cast<int64_t>(pos)), fractionMask), laneSteps);
            const __m512i fractions = _mm512_shuffle_epi32(rel, _MM_PERM_CCAA);
            const __m512 f = _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_srli_epi32(fractions, 1)), halfFraction);
            __m512 first, second;
            if constexpr (Channels == 2) {
                const __m512i offsets =
                    _mm512_add_epi32(_mm512_permutexvar_epi32(
                                         _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 1, 3, 5, 7, 9, 11, 13, 15), rel),
                                     _mm512_setr_epi32(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1));
                const __m512i window = _mm512_loadu_si512(s + 2 * base);
                const __m512i picked = _mm512_permutexvar_epi32(offsets, window);
                first = _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(_mm512_castsi512_si256(picked)));
                second = _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(_mm512_extracti64x4_epi64(picked, 1)));
            } else {
                const __m512i offsets = _mm512_shuffle_epi32(rel, _MM_PERM_DDBB);
                const __m512 window = _mm512_cvtepi32_ps(
                    _mm512_cvtepi16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + base))));
                first = _mm512_permutexvar_ps(offsets, window);
                second = _mm512_permutexvar_ps(_mm512_add_epi32(offsets, _mm512_set1_epi32(1)), window);
            }
            const __m512 blended = _mm512_add_ps(first, _mm512_mul_ps(_mm512_sub_ps(second, first), f));
            float* o = out + 16 * static_cast<size_t>(g);
            _mm512_storeu_ps(o, _mm512_add_ps(_mm512_loadu_ps(o), _mm512_mul_ps(blended, gains)));
            pos += octStep;
        }
        return pos;
    }

    // MixOcts16 with sixteen output frames at a time from the 32 source
    // frames from the group's first frame on, which must lie inside the
    // buffer. Each of the sixteen frames is blended once in its own lane
    // (left and right apart for stereo), and only the blends are spread to
    // the interleaved sums; every lane's arithmetic is MixOcts16's, so both
    // give the same values.
    //
    // Periodic: sixteen steps make whole frames (steps of 1, 1/2, 3/4 ...
    // frames, as for buffers at the output's rate or half of it), so every
    // group has the same fractions and the same offsets from its first
    // frame, worked out once.
    template <int Channels, bool Periodic>
    __attribute__((target("avx512f,avx512bw"))) static uint64_t MixSixteens16(const uint8_t* data, uint64_t pos,
                                                                              uint64_t step, float* out,
                                                                              uint32_t groups, float gainLeft,
                                                                              float gainRight) {
        const int16_t* s = reinterpret_cast<const int16_t*>(data);
        const __m512 gains = StereoGains512(gainLeft, gainRight);
        const __m512 halfFraction = _mm512_set1_ps(1.0f / 2147483648.0f);
        const __m512i lowSteps = LaneSteps512(step, 0);
        const __m512i highSteps = LaneSteps512(step, 8);
        const __m512i fractionMask = _mm512_set1_epi64(0xFFFFFFFF);
        // The whole frames and the fractions of the sixteen positions, from
        // the 32-bit halves of the two vectors of 64-bit positions.
        const __m512i wholePick = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
        const __m512i fractionPick = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        // Frames 0..7 and 8..15 of the group as left, right pairs.
        const __m512i spreadLow = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
        const __m512i spreadHigh = _mm512_setr_epi32(8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
        // The low 16 bits of a 32-bit lane, sign extended, as the sum of
        // products with 1 and 0.
        const __m512i lowWord = _mm512_set1_epi32(1);
        const __m512i one = _mm512_set1_epi32(1);
        const uint64_t groupStep = 16 * step;
        __m512i offsets = _mm512_setzero_si512();
        __m512i nextOffsets = offsets;
        __m512 f = _mm512_setzero_ps();
        for (uint32_t g = 0; g < groups; ++g) {
            const size_t base = static_cast<size_t>(pos >> 32);
            // The samples a few groups on, into the first-level cache.
            __builtin_prefetch(s + Channels * base + DSoundCpp::kPrefetchSamples, 0, 3);
            if (!Periodic || g == 0) {
                const __m512i from = _mm512_and_si512(_mm512_set1_epi64(static_cast<int64_t>(pos)), fractionMask);
                const __m512i relLow = _mm512_add_epi64(from, lowSteps);
                const __m512i relHigh = _mm512_add_epi64(from, highSteps);
                offsets = _mm512_permutex2var_epi32(relLow, wholePick, relHigh);
                const __m512i fractions = _mm512_permutex2var_epi32(relLow, fractionPick, relHigh);
                f = _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_srli_epi32(fractions, 1)), halfFraction);
                nextOffsets = _mm512_add_epi32(offsets, one);
            }
            __m512 blendedLeft, blendedRight;
            if constexpr (Channels == 2) {
                // A frame is one 32-bit lane: left in the low half.
                const __m512i near = _mm512_loadu_si512(s + 2 * base);
                const __m512i far = _mm512_loadu_si512(s + 2 * base + 32);
                const __m512i firsts = _mm512_permutex2var_epi32(near, offsets, far);
                const __m512i seconds = _mm512_permutex2var_epi32(near, nextOffsets, far);
                const __m512 firstLeft = _mm512_cvtepi32_ps(_mm512_madd_epi16(firsts, lowWord));
                const __m512 secondLeft = _mm512_cvtepi32_ps(_mm512_madd_epi16(seconds, lowWord));
                const __m512 firstRight = _mm512_cvtepi32_ps(_mm512_srai_epi32(firsts, 16));
                const __m512 secondRight = _mm512_cvtepi32_ps(_mm512_srai_epi32(seconds, 16));
                blendedLeft = _mm512_add_ps(firstLeft, _mm512_mul_ps(_mm512_sub_ps(secondLeft, firstLeft), f));
                blendedRight = _mm512_add_ps(firstRight, _mm512_mul_ps(_mm512_sub_ps(secondRight, firstRight), f));
            } else {
                // A word permute puts each frame's sample in the low half
                // of its lane.
                const __m512i window = _mm512_loadu_si512(s + base);
                const __m512 first =
                    _mm512_cvtepi32_ps(_mm512_madd_epi16(_mm512_permutexvar_epi16(offsets, window), lowWord));
                const __m512 second =
                    _mm512_cvtepi32_ps(_mm512_madd_epi16(_mm512_permutexvar_epi16(nextOffsets, window), lowWord));
                blendedLeft = _mm512_add_ps(first, _mm512_mul_ps(_mm512_sub_ps(second, first), f));
                blendedRight = blendedLeft;
            }
            float* o = out + 32 * static_cast<size_t>(g);
            const __m512 low = _mm512_permutex2var_ps(blendedLeft, spreadLow, blendedRight);
            const __m512 high = _mm512_permutex2var_ps(blendedLeft, spreadHigh, blendedRight);
            _mm512_storeu_ps(o, _mm512_add_ps(_mm512_loadu_ps(o), _mm512_mul_ps(low, gains)));
            _mm512_storeu_ps(o + 16, _mm512_add_ps(_mm512_loadu_ps(o + 16), _mm512_mul_ps(high, gains)));
            pos += groupStep;
        }
        return pos;
    }
#pragma GCC diagnostic pop
#endif

#if defined(ORVEX_DSOUND_WIDE_VECTORS)
    // How many groups of width frames, at most frames in all, start from pos
    // with the 2 * width frames from each group's first frame inside a
    // buffer of count frames.
    static uint32_t GroupsInside(uint64_t pos, uint64_t step, uint32_t count, uint32_t width, uint32_t frames) {
        const uint32_t window = 2 * width;
        if (count < window)
            return 0;
        const uint64_t safe = static_cast<uint64_t>(count - window + 1) << 32;
        if (pos >= safe)
            return 0;
        const uint64_t groupStep = width * step;
        return static_cast<uint32_t>(std::min<uint64_t>(frames / width, (safe - pos + groupStep - 1) / groupStep));
    }
#endif

    template <int Bits, int Channels>
    static void MixVoice(const SoundSamples& samples, SVoice& voice, float* out, uint32_t frames) {
        const uint8_t* data = samples.bytes.data();
        const uint32_t count = samples.frames;
        const uint64_t end = static_cast<uint64_t>(count) << 32;
        // Frames before this one have their successor inside the buffer.
        const uint64_t inner = static_cast<uint64_t>(count - 1) << 32;
        const uint64_t step = (static_cast<uint64_t>(voice.frequency) << 32) / kSoundOutputRate;
        const float gainLeft = voice.gainLeft;
        const float gainRight = voice.gainRight;
        uint64_t pos = voice.position;
        uint32_t j = 0;
        while (j < frames) {
            if (pos >= end) {
                if (!voice.looping) {
                    voice.playing = false;
                    pos = 0;
                    break;
                }
                pos %= end;
            }
            if (pos < inner) {
                const uint32_t run =
                    static_cast<uint32_t>(std::min<uint64_t>(frames - j, (inner - pos + step - 1) / step));
                float* o = out + 2 * static_cast<size_t>(j);
                uint32_t k = 0;
                if constexpr (Bits == 16) {
#if defined(ORVEX_DSOUND_WIDE_VECTORS)
                    // The wide paths read a window of twice their width
                    // from each group's first frame, enough for steps below
                    // two frames.
                    const bool wideStep = step < (uint64_t{2} << 32);
                    if (wideStep && DSoundCpp::VectorSets().avx512bw) {
                        const uint32_t groups = GroupsInside(pos, step, count, 16, run - k);
                        float* at = o + 2 * static_cast<size_t>(k);
                        pos = static_cast<uint32_t>(16 * step) == 0
                                  ? MixSixteens16<Channels, true>(data, pos, step, at, groups, gainLeft, gainRight)
                                  : MixSixteens16<Channels, false>(data, pos, step, at, groups, gainLeft, gainRight);
                        k += 16 * groups;
                    }
                    if (wideStep && DSoundCpp::VectorSets().avx512) {
                        const uint32_t octs = GroupsInside(pos, step, count, 8, run - k);
                        pos = MixOcts16<Channels>(data, pos, step, o + 2 * static_cast<size_t>(k), octs, gainLeft,
                                                  gainRight);
                        k += 8 * octs;
                    }
                    if (wideStep && DSoundCpp::VectorSets().avx2) {
                        const uint32_t quads = GroupsInside(pos, step, count, 4, run - k);
                        float* at = o + 2 * static_cast<size_t>(k);
                        pos = static_cast<uint32_t>(4 * step) == 0
                                  ? MixQuads16<Channels, true>(data, pos, step, at, quads, gainLeft, gainRight)
                                  : MixQuads16<Channels, false>(data, pos, step, at, quads, gainLeft, gainRight);
                        k += 4 * quads;
                    }
#endif
#if defined(__SSE2__)
                    const __m128 gains = _mm_set_ps(gainRight, gainLeft, gainRight, gainLeft);
                    const uint32_t pairs = (run - k) / 2;
                    pos = MixPairs16<Channels>(data, pos, step, o + 2 * static_cast<size_t>(k), pairs, gains);
                    k += 2 * pairs;
#endif
                }
                for (; k < run; ++k) {
                    const uint32_t i = static_cast<uint32_t>(pos >> 32);
                    const float f = DSoundCpp::PositionFraction(pos);
                    float l0, r0, l1, r1;
                    ReadFrame<Bits, Channels>(data, i, l0, r0);
                    ReadFrame<Bits, Channels>(data, i + 1, l1, r1);
                    o[2 * k] += (l0 + (l1 - l0) * f) * gainLeft;
                    o[2 * k + 1] += (r0 + (r1 - r0) * f) * gainRight;
                    pos += step;
                }
                j += run;
                continue;
            }
            // The last frame: it leads to the first one when looping and is
            // held otherwise.
            const uint32_t i = static_cast<uint32_t>(pos >> 32);
            const float f = DSoundCpp::PositionFraction(pos);
            float l0, r0, l1, r1;
            ReadFrame<Bits, Channels>(data, i, l0, r0);
            ReadFrame<Bits, Channels>(data, voice.looping ? 0 : i, l1, r1);
            out[2 * j] += (l0 + (l1 - l0) * f) * gainLeft;
            out[2 * j + 1] += (r0 + (r1 - r0) * f) * gainRight;
            pos += step;
            ++j;
        }
        if (voice.playing && pos >= end) {
            if (voice.looping) {
                pos %= end;
            } else {
                voice.playing = false;
                pos = 0;
            }
        }
        voice.position = pos;
        if (voice.playing)
            PrefetchNext(samples, pos, step, frames);
    }

    // Asks for the samples the next as many frames will read, so they are
    // near when the mixer comes back to this voice after the others.
    static void PrefetchNext(const SoundSamples& samples, uint64_t pos, uint64_t step, uint32_t frames) {
        const size_t align = samples.format.nBlockAlign;
        const size_t from = static_cast<size_t>(pos >> 32) * align;
        const size_t span = static_cast<size_t>(((step * frames) >> 32) + 2) * align;
        const size_t to = std::min(samples.bytes.size(), from + span);
        const uint8_t* data = samples.bytes.data();
        for (size_t at = from & ~size_t{63}; at < to; at += 64)
            __builtin_prefetch(data + at, 0, 2);
    }

    // Mixes frames output frames into out (null: only the cursors move).
    void MixLocked(int16_t* out, uint32_t frames) {
        const bool windowActive = !window || IsWindowActive(window);
        heard.clear();
        for (DirectSoundBuffer* buffer : buffers) {
            SVoice& voice = *buffer->m_voice;
            if (!voice.playing)
                continue;
            if (out && (windowActive || (voice.flags & DSBCAPS_GLOBALFOCUS)))
                heard.push_back(buffer);
            else
                Skip(*buffer->m_samples, voice, frames);
        }
        if (!out)
            return;
        // A chunk of output at a time for every voice heard, in the order of
        // the buffers, so every frame sums its voices in the same order.
        // Aligned to a cache line, so no vector of sums straddles two.
        accumulator.resize(static_cast<size_t>(DSoundCpp::kMixChunkFrames) * 2 + 16);
        float* acc = accumulator.data();
        acc += (64 - reinterpret_cast<uintptr_t>(acc) % 64) % 64 / sizeof(float);
        for (uint32_t done = 0; done < frames;) {
            const uint32_t chunk = std::min(frames - done, DSoundCpp::kMixChunkFrames);
            std::fill(acc, acc + static_cast<size_t>(chunk) * 2, 0.0f);
            for (DirectSoundBuffer* buffer : heard) {
                SVoice& voice = *buffer->m_voice;
                if (!voice.playing)
                    continue;
                const SoundSamples& samples = *buffer->m_samples;
                const bool stereo = samples.format.nChannels == 2;
                if (samples.format.wBitsPerSample == 16)
                    stereo ? MixVoice<16, 2>(samples, voice, acc, chunk) : MixVoice<16, 1>(samples, voice, acc, chunk);
                else
                    stereo ? MixVoice<8, 2>(samples, voice, acc, chunk) : MixVoice<8, 1>(samples, voice, acc, chunk);
            }
            DSoundCpp::ClipAll(acc, out + static_cast<size_t>(done) * 2, static_cast<size_t>(chunk) * 2);
            done += chunk;
        }
    }

    // The silent output: moves the cursors up to now.
    void CatchUpLocked() {
        if (!realTimeClock)
            return;
        const auto now = std::chrono::steady_clock::now();
        pendingFrames += std::chrono::duration<double>(now - clock).count() * kSoundOutputRate;
        clock = now;
        while (pendingFrames >= 1.0) {
            const uint64_t frames = std::min<uint64_t>(static_cast<uint64_t>(pendingFrames), DSoundCpp::kCatchUpChunk);
            for (DirectSoundBuffer* buffer : buffers)
                if (buffer->m_voice->playing)
                    Skip(*buffer->m_samples, *buffer->m_voice, frames);
            pendingFrames -= static_cast<double>(frames);
        }
    }

    static void SdlCallback(void* user, Uint8* stream, int bytes) {
        auto* mixer = static_cast<SoundMixer*>(user);
        std::lock_guard<std::mutex> hold(mixer->lock);
        mixer->MixLocked(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(bytes) / 4);
    }
};

struct DirectSound::SOutput {
    ESoundOutput kind = SOUND_OUTPUT_SILENT;
    SDL_AudioDeviceID device = 0;
};

void SetSoundOutputKind(ESoundOutput kind) { DSoundCpp::g_outputKind.store(kind); }
ESoundOutput GetSoundOutputKind() { return static_cast<ESoundOutput>(DSoundCpp::g_outputKind.load()); }

// --- buffers -----------------------------------------------------------------------

DirectSoundBuffer::~DirectSoundBuffer() {
    if (!m_mixer)
        return;
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    auto& all = m_mixer->buffers;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

uint32_t DirectSoundBuffer::GetSize() const { return static_cast<uint32_t>(m_samples->bytes.size()); }
const WAVEFORMATEX& DirectSoundBuffer::GetFormat() const { return m_samples->format; }

HRESULT DirectSoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                                uint32_t* secondBytes, uint32_t flags) {
    if (!first || !firstBytes || flags != 0)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    const uint32_t size = GetSize();
    if (bytes == 0 || offset > size || bytes > size - offset || m_voice->locked)
        return DSERR_INVALIDPARAM;
    const auto begin = m_samples->bytes.begin() + offset;
    m_voice->staging.assign(begin, begin + bytes);
    m_voice->lockOffset = offset;
    m_voice->locked = true;
    *first = m_voice->staging.data();
    *firstBytes = bytes;
    if (second)
        *second = nullptr;
    if (secondBytes)
        *secondBytes = 0;
    return DS_OK;
}

HRESULT DirectSoundBuffer::Unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes) {
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    SVoice& voice = *m_voice;
    if (!voice.locked || first != voice.staging.data() || firstBytes > voice.staging.size() || second || secondBytes)
        return DSERR_INVALIDPARAM;
    std::memcpy(m_samples->bytes.data() + voice.lockOffset, voice.staging.data(), firstBytes);
    voice.locked = false;
    return DS_OK;
}

HRESULT DirectSoundBuffer::Play(uint32_t reserved, uint32_t priority, uint32_t flags) {
    if (reserved != 0 || (flags & ~DSBPLAY_LOOPING))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    m_mixer->CatchUpLocked();
    m_voice->playing = true;
    m_voice->looping = (flags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
}

HRESULT DirectSoundBuffer::Stop() {
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    m_mixer->CatchUpLocked();
    m_voice->playing = false;
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetStatus(uint32_t* status) {
    if (!status)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    m_mixer->CatchUpLocked();
    *status = m_voice->playing ? (DSBSTATUS_PLAYING | (m_voice->looping ? DSBSTATUS_LOOPING : 0u)) : 0u;
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) {
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    m_mixer->CatchUpLocked();
    const uint32_t align = m_samples->format.nBlockAlign;
    const uint32_t frame = static_cast<uint32_t>(m_voice->position >> 32) % m_samples->frames;
    const uint32_t play = frame * align;
    if (playCursor)
        *playCursor = play;
    if (writeCursor) {
        // About 10 ms ahead, where data may still be written safely.
        const uint32_t ahead = (m_voice->frequency / 100 + 1) * align;
        *writeCursor = static_cast<uint32_t>((static_cast<uint64_t>(play) + ahead) % (m_samples->frames * align));
    }
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetCurrentPosition(uint32_t offset) {
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    if (offset >= GetSize())
        return DSERR_INVALIDPARAM;
    m_mixer->CatchUpLocked();
    const uint32_t frame = std::min(offset / m_samples->format.nBlockAlign, m_samples->frames - 1);
    m_voice->position = static_cast<uint64_t>(frame) << 32;
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetVolume(int32_t volume) {
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    m_mixer->CatchUpLocked();
    m_voice->volume = volume;
    SoundMixer::UpdateGains(*m_voice);
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetVolume(int32_t* volume) {
    if (!volume)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    *volume = m_voice->volume;
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetPan(int32_t pan) {
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    m_mixer->CatchUpLocked();
    m_voice->pan = pan;
    SoundMixer::UpdateGains(*m_voice);
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetPan(int32_t* pan) {
    if (!pan)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    *pan = m_voice->pan;
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetFrequency(uint32_t frequency) {
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    m_mixer->CatchUpLocked();
    m_voice->frequency = frequency;
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetFrequency(uint32_t* frequency) {
    if (!frequency)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    *frequency = m_voice->frequency;
    return DS_OK;
}

// --- the device --------------------------------------------------------------------

HRESULT DirectSoundCreate(const void* device, std::shared_ptr<DirectSound>* out, void* outer) {
    if (!out || device || outer)
        return DSERR_INVALIDPARAM;
    std::shared_ptr<DirectSound> made(new DirectSound);
    made->m_mixer = std::make_shared<SoundMixer>();
    made->m_output = std::make_unique<DirectSound::SOutput>();
    ESoundOutput kind = GetSoundOutputKind();
    if (kind == SOUND_OUTPUT_SDL) {
        kind = SOUND_OUTPUT_SILENT;
        DSoundCpp::QuietSoundLibrary();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec want{};
            want.freq = static_cast<int>(kSoundOutputRate);
            want.format = AUDIO_S16SYS;
            want.channels = static_cast<Uint8>(kSoundOutputChannels);
            want.samples = 1024;
            want.callback = &SoundMixer::SdlCallback;
            want.userdata = made->m_mixer.get();
            SDL_AudioSpec have{};
            const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (id != 0) {
                made->m_output->device = id;
                kind = SOUND_OUTPUT_SDL;
                SDL_PauseAudioDevice(id, 0);
            } else {
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
        if (kind == SOUND_OUTPUT_SILENT)
            LogInfo("No sound device (%s): the game runs without sound", SDL_GetError());
    }
    made->m_output->kind = kind;
    if (kind == SOUND_OUTPUT_SILENT) {
        made->m_mixer->realTimeClock = true;
        made->m_mixer->clock = std::chrono::steady_clock::now();
    }
    *out = std::move(made);
    return DS_OK;
}

DirectSound::~DirectSound() {
    if (m_output && m_output->device != 0) {
        // Waits for a callback that runs; none comes after.
        SDL_CloseAudioDevice(m_output->device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

ESoundOutput DirectSound::GetOutputKind() const { return m_output->kind; }

HRESULT DirectSound::SetCooperativeLevel(void* window, uint32_t level) {
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
        return DSERR_INVALIDPARAM;
    ShimWindow* found = FindWindowByNativeHandle(window);
    if (!found)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    m_mixer->window = found;
    return DS_OK;
}

HRESULT DirectSound::CreateSoundBuffer(const DSBUFFERDESC* description, std::shared_ptr<DirectSoundBuffer>* buffer,
                                       void* outer) {
    if (!description || !buffer || outer || description->dwSize != DSBUFFERDESC::kDescriptionSize)
        return DSERR_INVALIDPARAM;
    if (description->dwFlags & ~DSoundCpp::kAllowedFlags)
        return DSERR_INVALIDPARAM;
    const WAVEFORMATEX* format = description->lpwfxFormat;
    if (!format)
        return DSERR_INVALIDPARAM;
    if (format->wFormatTag != WAVE_FORMAT_PCM || format->nChannels < 1 || format->nChannels > 2 ||
        (format->wBitsPerSample != 8 && format->wBitsPerSample != 16) || format->nSamplesPerSec < DSBFREQUENCY_MIN ||
        format->nSamplesPerSec > DSBFREQUENCY_MAX ||
        format->nBlockAlign != format->nChannels * format->wBitsPerSample / 8)
        return DSERR_BADFORMAT;
    const uint32_t bytes = description->dwBufferBytes;
    if (bytes < format->nBlockAlign || bytes > DSoundCpp::kMaxBufferBytes)
        return DSERR_INVALIDPARAM;

    auto samples = std::make_shared<SoundSamples>();
    samples->format = *format;
    samples->format.nAvgBytesPerSec = format->nSamplesPerSec * format->nBlockAlign;
    samples->format.cbSize = 0;
    samples->frames = bytes / format->nBlockAlign;
    // Silence: 0 for 16 bits, the mid value for unsigned 8 bits.
    samples->bytes.assign(bytes, format->wBitsPerSample == 8 ? 0x80 : 0);

    std::shared_ptr<DirectSoundBuffer> made(new DirectSoundBuffer);
    made->m_mixer = m_mixer;
    made->m_samples = std::move(samples);
    made->m_voice = std::make_unique<DirectSoundBuffer::SVoice>();
    made->m_voice->flags = description->dwFlags;
    made->m_voice->frequency = format->nSamplesPerSec;
    SoundMixer::UpdateGains(*made->m_voice);
    {
        std::lock_guard<std::mutex> hold(m_mixer->lock);
        m_mixer->buffers.push_back(made.get());
    }
    *buffer = std::move(made);
    return DS_OK;
}

HRESULT DirectSound::DuplicateSoundBuffer(const std::shared_ptr<DirectSoundBuffer>& original,
                                          std::shared_ptr<DirectSoundBuffer>* duplicate) {
    if (!original || !duplicate || original->m_mixer != m_mixer)
        return DSERR_INVALIDPARAM;
    std::shared_ptr<DirectSoundBuffer> made(new DirectSoundBuffer);
    made->m_mixer = m_mixer;
    made->m_samples = original->m_samples;
    made->m_voice = std::make_unique<DirectSoundBuffer::SVoice>();
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    const DirectSoundBuffer::SVoice& from = *original->m_voice;
    DirectSoundBuffer::SVoice& voice = *made->m_voice;
    voice.flags = from.flags;
    voice.frequency = from.frequency;
    voice.volume = from.volume;
    voice.pan = from.pan;
    SoundMixer::UpdateGains(voice);
    m_mixer->buffers.push_back(made.get());
    *duplicate = std::move(made);
    return DS_OK;
}

bool DirectSound::AdvanceVirtualOutput(uint32_t frames) {
    if (m_output->kind != SOUND_OUTPUT_VIRTUAL)
        return false;
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    auto& recording = m_mixer->recording;
    const size_t start = recording.size();
    recording.resize(start + static_cast<size_t>(frames) * 2);
    m_mixer->MixLocked(recording.data() + start, frames);
    return true;
}

std::vector<int16_t> DirectSound::TakeRecording() {
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    return std::exchange(m_mixer->recording, {});
}

bool DirectSound::PullVirtualOutput(int16_t* out, uint32_t frames) {
    if (m_output->kind != SOUND_OUTPUT_VIRTUAL || !out)
        return false;
    std::lock_guard<std::mutex> hold(m_mixer->lock);
    m_mixer->MixLocked(out, frames);
    return true;
}

void* GetSoundProcAddress(const char* name) {
    if (name && std::strcmp(name, "DirectSoundCreate") == 0)
        return reinterpret_cast<void*>(&DirectSoundCreate);
    return nullptr;
}

} // namespace Orvex::Shim
