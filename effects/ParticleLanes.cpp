#include "effects/ParticleLanes.h"

#include <cstdlib>

namespace Orvex {

namespace {


// Wide lanes pass only between helpers that are always inlined (lambdas
// too): no call made passes them, so their calling convention, which
// differs between the SSE2 and the AVX2 build of EffectDampedBatch,
// never comes into play.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Particles moved side by side through their damped runs (two lanes each),
// in the widest registers the machine has: every lane's numbers are the
// same either way.
constexpr int kEffectDampedParticles = 4;

// The axes of those particles side by side, each one's x and y in a row:
// the same work on every lane, in as few registers as the machine allows.
// (Lanes of a fixed count: templates over the count would not compile
// everywhere.)
struct SEffectAxisLanes {
    static constexpr int N = 2 * kEffectDampedParticles;
    using Floats = float __attribute__((vector_size(4 * N)));
    using Ints = int32_t __attribute__((vector_size(4 * N)));
    using Doubles = double __attribute__((vector_size(8 * N)));
    using Longs = int64_t __attribute__((vector_size(8 * N)));

    static EFFECT_INLINE Floats CopySign(float magnitude, Floats sign) {
        const Floats size = Floats{} + magnitude;
        return (Floats)(((Ints)sign & INT32_MIN) | ((Ints)size & INT32_MAX));
    }
    static EFFECT_INLINE Floats Abs(Floats value) { return (Floats)((Ints)value & INT32_MAX); }
    static EFFECT_INLINE Doubles Widen(Floats value) { return __builtin_convertvector(value, Doubles); }
    static EFFECT_INLINE Longs Widen(Ints mask) { return __builtin_convertvector(mask, Longs); }
    // Each particle's x + y in both its lanes, added in that order (which
    // of two numbers that are NaN comes out follows the order).
    static EFFECT_INLINE Floats PairSums(Floats value) {
        static_assert(N == 8, "the shuffles name eight lanes");
        return __builtin_shufflevector(value, value, 0, 0, 2, 2, 4, 4, 6, 6) +
               __builtin_shufflevector(value, value, 1, 1, 3, 3, 5, 5, 7, 7);
    }
    // The square roots, four at a time as std::sqrt gives them.
    static EFFECT_INLINE Floats Sqrt(Floats value) {
        static_assert(N % 4 == 0, "whole registers of four");
        for (int at = 0; at < N; at += 4) {
            EffectFloats4 four;
            std::memcpy(&four, reinterpret_cast<float*>(&value) + at, sizeof four);
            four = EffectSqrt(four);
            std::memcpy(reinterpret_cast<float*>(&value) + at, &four, sizeof four);
        }
        return value;
    }
    // Truncated towards zero, as a conversion to a 64-bit integer and back
    // gives it; narrow: every number is below 2^31 or NaN, where one
    // to a 32-bit integer (packed, where the 64-bit one goes lane by lane)
    // gives the same (a number that is NaN comes back negative either
    // way).
    static EFFECT_INLINE Doubles Truncated(Doubles value, bool narrow) {
        if (narrow)
            return __builtin_convertvector(__builtin_convertvector(value, Ints), Doubles);
        return __builtin_convertvector(__builtin_convertvector(value, Longs), Doubles);
    }
};

// The axes of particles (lanes as SEffectAxisLanes) over count sub-steps of
// length step, each adding gain to the velocity and then taking up to damp
// off its size (never reversing it): the velocity and the position as the
// sub-steps one by one leave them, in closed form over the runs in which the
// velocity keeps its sign and changes by the same amount every sub-step.
//
// A velocity goes through at most three stages: a run while it keeps its
// sign (to the end when its speed never falls), the sub-step in which it
// stops or reverses, then a run at the pace gravity beyond damping gives (none
// when damping holds it at rest). All three are worked out for every
// lane, an empty stage changing nothing, with selects rather than
// branches: the signs of a spray of particles follow no pattern, and a
// mispredicted branch costs more than the stage. What rounding leaves
// outside that course goes on sub-step by sub-step.
EFFECT_INLINE void EffectDampedAxes(SEffectAxisLanes::Floats& velocity, SEffectAxisLanes::Floats& position,
                                    SEffectAxisLanes::Floats gain, SEffectAxisLanes::Floats damp, int64_t count,
                                    float step) {
    using A = SEffectAxisLanes;
    using Floats = A::Floats;
    using Ints = A::Ints;
    using Doubles = A::Doubles;
    using Longs = A::Longs;
    constexpr int N = A::N;
    if (count <= 0)
        return;
    const Floats zero{};
    const Doubles none{};
    // A run of n sub-steps in which the velocity changes by change each.
    const auto run = [&](Doubles n, Floats change) EFFECT_INLINE_LAMBDA {
        const Doubles c = A::Widen(change);
        position += __builtin_convertvector(double(step) * (n * A::Widen(velocity) + c * n * (n + 1.0) * 0.5), Floats);
        velocity += __builtin_convertvector(n * c, Floats);
    };
    // One sub-step's velocity; the sign of a zero does not matter, as
    // 0 - min(damp, 0) is 0.
    const auto stepped = [&](Floats v) EFFECT_INLINE_LAMBDA {
        const Floats w = v + gain;
        const Floats size = A::Abs(w);
        return w - A::CopySign(1.0f, w) * (size < damp ? size : damp);
    };
    const double all = double(count);
    // 1. The run while the velocity keeps its sign: to the end when the speed
    // never falls, else up to the sub-step in which it would stop or reverse,
    // ceil(q) - 1 sub-steps (q bounded so that it converts); none from rest.
    const Ints moving = velocity != zero;
    const Floats change = gain - A::CopySign(1.0f, velocity) * damp;
    const Ints keeps = moving & (A::CopySign(1.0f, velocity) * change >= zero);
    const Doubles ratio = A::Widen(A::Abs(velocity)) / A::Widen(A::Abs(change));
    const Doubles bound = none + (all + 1.0);
    Doubles q = bound < ratio ? bound : ratio;
    q = A::Widen(moving & ~keeps) ? q : none;
    const Doubles whole = A::Truncated(q, all < double(1 << 30));
    Doubles steady = whole == q ? whole - 1.0 : whole;
    steady = steady < all ? steady : none + all;
    steady = steady > 0.0 ? steady : none;
    const Doubles first = A::Widen(keeps) ? none + all : steady;
    run(first, change);
    Doubles left = all - first;
    // 2. The sub-step in which it stops or reverses, when there is one left.
    const Longs stopsWide = left > 0.0;
    const Ints stops = __builtin_convertvector(stopsWide, Ints);
    const Floats after = stepped(velocity);
    velocity = stops ? after : velocity;
    position += stops ? after * step : zero;
    left = stopsWide ? left - 1.0 : none;
    // 3. From there on it keeps the sign of gravity, gaining what damping
    // leaves each sub-step, or stays at rest.
    const Floats pace = A::Abs(gain) > damp ? gain - A::CopySign(1.0f, gain) * damp : zero;
    const Ints astray = stops & ~((velocity == zero) | (velocity * pace > zero));
    int32_t anyAstray = 0;
    for (int lane = 0; lane < N; ++lane)
        anyAstray |= astray[lane];
    if (anyAstray) {
        // Rounding left a lane elsewhere: that one goes on sub-step by
        // sub-step.
        for (int lane = 0; lane < N; ++lane) {
            if (!astray[lane])
                continue;
            for (auto k = static_cast<int64_t>(left[lane]); k > 0; --k) {
                velocity[lane] = stepped(velocity)[lane];
                position[lane] += velocity[lane] * step;
            }
            left[lane] = 0.0;
        }
    }
    run(left, pace);
}

EFFECT_INLINE void EffectDampedBatchLanes(const SEffectDampedBatch& batch) {
    using A = SEffectAxisLanes;
    using Floats = A::Floats;
    using Ints = A::Ints;
    SParticleRenderInfo* const renders = batch.renders;
    SParticleMotion* const motions = batch.motions;
    const Floats zero{};
    for (size_t at = 0; at < batch.n; at += kEffectDampedParticles) {
        const size_t m = std::min<size_t>(kEffectDampedParticles, batch.n - at);
        // Built whole from the records and the forces, lanes past the last
        // particle repeating the first (pieces stored and read back whole
        // would stall the read).
        Floats velocity, position, gravity, damping;
        for (int l = 0; l < kEffectDampedParticles; ++l) {
            const size_t i = at + (size_t(l) < m ? size_t(l) : 0);
            const float* forces = batch.forces + 4 * i;
            velocity[2 * l] = motions[i].velocityX;
            velocity[2 * l + 1] = motions[i].velocityY;
            position[2 * l] = renders[i].x;
            position[2 * l + 1] = renders[i].y;
            gravity[2 * l] = forces[0];
            gravity[2 * l + 1] = forces[1];
            damping[2 * l] = forces[2];
            damping[2 * l + 1] = forces[3];
        }
        const Floats gain = gravity * batch.step;
        // std::max(d, 0) as the library picks.
        const Floats damped = damping * batch.step;
        Floats damp = damped < zero ? zero : damped;
        if (!batch.perAxis) {
            // EffectUnit of the speeds the first sub-step gives times the
            // length of the damping.
            const Floats speed = A::Abs(velocity + gain);
            const Floats length = A::Sqrt(A::PairSums(speed * speed));
            const Ints none = length <= zero;
            const Floats unit = none ? zero : speed / length;
            damp = unit * A::Sqrt(A::PairSums(damp * damp));
        }
        EffectDampedAxes(velocity, position, gain, damp, batch.count, batch.step);
        for (size_t l = 0; l < m; ++l) {
            motions[at + l].velocityX = velocity[2 * l];
            motions[at + l].velocityY = velocity[2 * l + 1];
            renders[at + l].x = position[2 * l];
            renders[at + l].y = position[2 * l + 1];
        }
    }
}

} // namespace

#if defined(__x86_64__)
// No fused multiply-add here: the lanes round as the SSE2 build does.
__attribute__((target("avx2"))) void EffectDampedBatchAvx2(const SEffectDampedBatch& batch) {
    EffectDampedBatchLanes(batch);
}
bool EffectHasAvx2() { return __builtin_cpu_supports("avx2"); }
#else
void EffectDampedBatchAvx2(const SEffectDampedBatch& batch) { EffectDampedBatchLanes(batch); }
bool EffectHasAvx2() { return false; }
#endif
void EffectDampedBatchSse2(const SEffectDampedBatch& batch) { EffectDampedBatchLanes(batch); }

void EffectDampedBatch(const SEffectDampedBatch& batch) {
    // ORVEX_EFFECT_SSE2=1 keeps to the SSE2 build (to compare the two,
    // or on a machine that misreports what it has).
    static const bool wide = EffectHasAvx2() && !std::getenv("ORVEX_EFFECT_SSE2");
    if (wide)
        return EffectDampedBatchAvx2(batch);
    EffectDampedBatchSse2(batch);
}
#pragma GCC diagnostic pop

} // namespace Orvex
