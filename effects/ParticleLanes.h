// The many-particle paths of a particle effect: the loops that step a
// whole emitter's particles at once, and the closed form that moves many
// particles over many sub-steps.
// - EffectAgeParticle and EffectStepParticle step one particle as
//   EffectReferenceStep (ParticleRules.h) does, their curve factors read
//   from the ready tables (EffectCurves.h), given by the caller or sampled
//   in batches ahead; they give the same floats, bit for bit.
// - SEffectLanes steps four particles side by side (SSE2), and
//   EffectStepRuns steps a list a run at a time, damping along the velocity
//   four survivors at a time: the same operations in the same order, lane
//   by lane, so again the same floats as EffectReferenceStep.
// - EffectDampedBatch moves particles over a run of equal sub-steps under
//   constant gravity and damping in closed form (SSE2, or AVX2 where the
//   machine has it; both give the same floats). It works in doubles, so it
//   rounds differently from the sub-steps one by one: within 2e-5 of the
//   distance travelled (and of the speed reached) plus 0.01, the roundings
//   of a velocity that stops or reverses during the run included.
#pragma once

#include "effects/EffectCurves.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Orvex {

EFFECT_INLINE SEffectForces EffectForcesAt(const SEffectCurves& curves, const SParticleMotion& motion, float tau,
                                           SEffectBatchedSlot ahead = {}) {
    if (!curves.forceCurve)
        return EffectForces(motion, nullptr);
    const float* given = ahead.Find(tau, false);
    return EffectForces(motion, given ? given : curves.ForcesAt(tau));
}

// The first part of EffectStepParticle: ages the particle by dt, false
// when it dies; else draws its colour and size (with drawColourAndSize) and gives its forces at its
// new age.
template <bool Curves = true>
EFFECT_INLINE bool EffectAgeParticle(const SEffectCurves& curves, SParticleRenderInfo& render, SParticleMotion& motion,
                                     float dt, bool drawColourAndSize, const float* forceFactors,
                                     SEffectBatchedSlot ahead, SEffectForces& forces) {
    motion.age += dt;
    if (motion.lifeTime <= motion.age)
        return false;
    const float tau = Curves && curves.anyCurve ? motion.age / motion.lifeTime : 0.0f;
    if (forceFactors) {
        forces = EffectForces(motion, forceFactors);
    } else if (!Curves) {
        forces = EffectForces(motion, nullptr);
    } else if (drawColourAndSize && (curves.colourCurve || curves.sizeCurve)) {
        // One look-up serves the colour and size and the forces.
        const float* given = ahead.Find(tau, true);
        const float* f = given ? given : curves.AllAt(tau);
        EffectDrawColourAndSize(curves, render, motion, f);
        forces = EffectForces(motion, curves.forceCurve ? f + SEffectCurves::kColourAndSize : nullptr);
    } else {
        forces = EffectForcesAt(curves, motion, tau, ahead);
    }
    return true;
}

// Ages and moves one particle by dt; false when it dies. Without drawColourAndSize, its
// drawn colour and size stay as they are (a later step draws them afresh).
// Curves: some parameter of the emitter has "Use Curve" (without, the loops
// over particles leave the curves alone).
// forceFactors: the factors of the forces' curves at the particle's new
// age, when the caller has them (only without drawColourAndSize). ahead: where its
// look-up may have been sampled ahead in a batch.
template <bool Curves = true>
EFFECT_INLINE bool EffectStepParticle(const SEffectCurves& curves, bool perAxis, SParticleRenderInfo& render,
                                      SParticleMotion& motion, float dt, bool drawColourAndSize = true,
                                      const float* forceFactors = nullptr, SEffectBatchedSlot ahead = {}) {
    SEffectForces forces;
    if (!EffectAgeParticle<Curves>(curves, render, motion, dt, drawColourAndSize, forceFactors, ahead, forces))
        return false;
    EffectMoveParticle(perAxis, render, motion, forces, dt);
    return true;
}

// Samples ahead in a batch the look-ups of the step of dt of particles [0, n) of motions
// (EffectStepParticle with drawColourAndSize, or without it when drawColourAndSize is clear), their
// ages before it their own or, when given, ageBefore.
inline void EffectSampleBatchForStep(CEffectBatchedSamples& ahead, const SEffectCurves& curves,
                                     const SParticleMotion* motions, size_t n, float dt,
                                     const float* ageBefore = nullptr, bool drawColourAndSize = true) {
    const bool all = drawColourAndSize && (curves.colourCurve || curves.sizeCurve);
    if (!all && !curves.forceCurve) {
        ahead.Clear();
        return;
    }
    ahead.Fill(curves, n, all, [&](size_t k, float& tau) {
        const SParticleMotion& motion = motions[k];
        const float age = (ageBefore ? *ageBefore : motion.age) + dt;
        if (motion.lifeTime <= age)
            return false;
        tau = age / motion.lifeTime;
        return true;
    });
}

// Up to four particles side by side, one a lane, moved through sub-steps
// as EffectStepParticle moves each one alone without drawing its colour and size: the same
// operations in the same order, lane by lane, so that the chains of one
// particle's sub-steps (a square root and a division each, along the
// velocity) overlap with the others'.
EFFECT_INLINE EffectFloats4 EffectSqrt(EffectFloats4 value) {
#if defined(__SSE__)
    return _mm_sqrt_ps(value);
#else
    for (int l = 0; l < 4; ++l)
        value[l] = std::sqrt(value[l]);
    return value;
#endif
}

struct SEffectLanes {
    static constexpr int kLanes = 4;
    int count = 0;
    SParticleRenderInfo* renders[kLanes] = {};
    SParticleMotion* motions[kLanes] = {};
    EffectFloats4 age{}, life{}, vx{}, vy{}, rotation{}, x{}, y{};
    EffectFloats4 omega{}, gx{}, gy{}, dx{}, dy{};
    // -1 in the lanes whose particle lives.
    EffectInts4 alive{};

    // The particles in lanes 0 … count - 1 (the others repeat the first).
    void Load(SParticleRenderInfo* const* r, SParticleMotion* const* m, int n) {
        count = n;
        for (int l = 0; l < kLanes; ++l) {
            renders[l] = r[l < n ? l : 0];
            motions[l] = m[l < n ? l : 0];
        }
        // Built whole from the four records (a lane at a time through memory
        // would stall every later read of the whole).
        age = Gather(motions, &SParticleMotion::age);
        life = Gather(motions, &SParticleMotion::lifeTime);
        vx = Gather(motions, &SParticleMotion::velocityX);
        vy = Gather(motions, &SParticleMotion::velocityY);
        rotation = Gather(renders, &SParticleRenderInfo::rotation);
        x = Gather(renders, &SParticleRenderInfo::x);
        y = Gather(renders, &SParticleRenderInfo::y);
        omega = Gather(motions, &SParticleMotion::rotationSpeed);
        gx = Gather(motions, &SParticleMotion::gravityX);
        gy = Gather(motions, &SParticleMotion::gravityY);
        dx = Gather(motions, &SParticleMotion::dampingX);
        dy = Gather(motions, &SParticleMotion::dampingY);
        alive = EffectInts4{-1, n > 1 ? -1 : 0, n > 2 ? -1 : 0, n > 3 ? -1 : 0};
    }
    void Store() const {
        for (int l = 0; l < count; ++l) {
            SParticleRenderInfo& render = *renders[l];
            SParticleMotion& motion = *motions[l];
            motion.age = age[l];
            motion.velocityX = vx[l];
            motion.velocityY = vy[l];
            render.rotation = rotation[l];
            render.x = x[l];
            render.y = y[l];
        }
    }
    bool AnyAlive() const { return (alive[0] | alive[1] | alive[2] | alive[3]) != 0; }
    template <class Record>
    static EFFECT_INLINE EffectFloats4 Gather(Record* const (&records)[kLanes], float Record::*field) {
        return EffectFloats4{records[0]->*field, records[1]->*field, records[2]->*field, records[3]->*field};
    }
    // Component c of four rows of factors.
    static EFFECT_INLINE EffectFloats4 Gather(const float* const (&rows)[kLanes], size_t c) {
        return EffectFloats4{rows[0][c], rows[1][c], rows[2][c], rows[3][c]};
    }

    // Ages every lane by dt and takes those whose life it reaches out of
    // alive. Their ages go on (lane 0's ages serve the table of a fixed
    // life), and what later moves leave in a lane that died is never kept.
    EFFECT_INLINE void Age(float dt) {
        age += dt;
        alive &= ~(life <= age);
    }
    // Then the forces' factors of each lane (factors[l][0 … 4], or none:
    // the base forces) move the lanes by dt.
    EFFECT_INLINE void Move(bool perAxis, float dt, const float* const (&factors)[kLanes]) {
        static constexpr float kOnes[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        const EffectInts4 scaled{factors[0] ? -1 : 0, factors[1] ? -1 : 0, factors[2] ? -1 : 0, factors[3] ? -1 : 0};
        const float* rows[kLanes];
        for (int l = 0; l < kLanes; ++l)
            rows[l] = factors[l] ? factors[l] : kOnes;
        const EffectFloats4 kOmega = Gather(rows, 0);
        const EffectFloats4 kGx = Gather(rows, 1);
        const EffectFloats4 kGy = Gather(rows, 2);
        const EffectFloats4 kDx = Gather(rows, 3);
        const EffectFloats4 kDy = Gather(rows, 4);
        const EffectFloats4 fOmega = scaled ? omega * kOmega : omega;
        const EffectFloats4 fGx = scaled ? gx * kGx : gx;
        const EffectFloats4 fGy = scaled ? gy * kGy : gy;
        const EffectFloats4 fDx = scaled ? dx * kDx : dx;
        const EffectFloats4 fDy = scaled ? dy * kDy : dy;
        vx += fGx * dt;
        vy += fGy * dt;
        Damp(perAxis, vx, vy, fDx * dt, fDy * dt);
        rotation += fOmega * dt;
        x += vx * dt;
        y += vy * dt;
    }
    // The damping of four velocities by their dampings over a step (before
    // std::max(d, 0)), as EffectStepParticle damps each.
    static EFFECT_INLINE void Damp(bool perAxis, EffectFloats4& vx, EffectFloats4& vy, EffectFloats4 dampX0,
                                   EffectFloats4 dampY0) {
        const EffectFloats4 zero{};
        // std::max(d, 0) and std::min(a, b) as the library picks.
        const EffectFloats4 dampX = dampX0 < zero ? zero : dampX0;
        const EffectFloats4 dampY = dampY0 < zero ? zero : dampY0;
        const EffectFloats4 speedX = (EffectFloats4)((EffectInts4)vx & INT32_MAX);
        const EffectFloats4 speedY = (EffectFloats4)((EffectInts4)vy & INT32_MAX);
        EffectFloats4 reduceX, reduceY;
        if (perAxis) {
            reduceX = speedX < dampX ? speedX : dampX;
            reduceY = speedY < dampY ? speedY : dampY;
        } else {
            // EffectUnit of the speeds, lanes of length 0 (or less) giving 0.
            const EffectFloats4 length = EffectSqrt(speedX * speedX + speedY * speedY);
            const EffectInts4 none = length <= zero;
            const EffectFloats4 unitX = none ? zero : speedX / length;
            const EffectFloats4 unitY = none ? zero : speedY / length;
            const EffectFloats4 amount = EffectSqrt(dampX * dampX + dampY * dampY);
            const EffectFloats4 alongX = unitX * amount;
            const EffectFloats4 alongY = unitY * amount;
            reduceX = speedX < alongX ? speedX : alongX;
            reduceY = speedY < alongY ? speedY : alongY;
        }
        // std::copysign.
        vx -= (EffectFloats4)(((EffectInts4)vx & INT32_MIN) | ((EffectInts4)reduceX & INT32_MAX));
        vy -= (EffectFloats4)(((EffectInts4)vy & INT32_MIN) | ((EffectInts4)reduceY & INT32_MAX));
    }
};

// Runs step (index, render record, motion) on every particle of the state,
// in order, on the lists at its index; those it answers false for leave,
// the others move down over them after their step, order kept.
template <class Step>
void EffectKeepLiving(SEmitterState& state, Step&& step) {
    const size_t count = std::min(state.renderInfos.size(), state.motions.size());
    SParticleRenderInfo* renders = state.renderInfos.data();
    SParticleMotion* motions = state.motions.data();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!step(i, renders[i], motions[i]))
            continue;
        // A copy only for those that move down.
        if (kept != i) {
            renders[kept] = renders[i];
            motions[kept] = motions[i];
        }
        ++kept;
    }
    state.motions.resize(kept);
    state.renderInfos.resize(kept);
}

// Steps the particles of the state from index from on by dt, as
// EffectStepParticle steps each, a run of kRun at a time: before a run of n
// from index run, sample(run, n) (its look-ups sampled ahead in a batch); then age(index,
// k, render, motion, forces) ages particle k of the run (index: its place
// before the run), false when it leaves, as EffectAgeParticle does. Those
// that leave go, the others moving down over them, order kept: a particle
// that moves down is copied to its new place first and stepped there (a
// record copied after the step's writes to it would wait on them). Damped
// along the velocity, the survivors of a run are damped side by side, four
// at a time (a square root and a division each, where one after another
// they would wait on each other); damped per axis, each moves at once.
template <class Sample, class Age>
void EffectStepRuns(SEmitterState& state, size_t from, bool perAxis, float dt, Sample&& sample, Age&& age) {
    constexpr size_t kRun = CEffectBatchedSamples::kRun;
    const size_t count = std::min(state.renderInfos.size(), state.motions.size());
    SParticleRenderInfo* renders = state.renderInfos.data();
    SParticleMotion* motions = state.motions.data();
    // A run's survivors' velocities and dampings; the lanes past the last
    // stay 0.
    alignas(16) float vx[kRun + 4] = {}, vy[kRun + 4] = {}, dampX[kRun + 4] = {}, dampY[kRun + 4] = {};
    size_t kept = std::min(from, count);
    for (size_t run = kept; run < count; run += kRun) {
        const size_t n = std::min(kRun, count - run);
        sample(run, n);
        const size_t first = kept;
        size_t m = 0;
        for (size_t k = 0; k < n; ++k) {
            const size_t i = run + k;
            if (kept != i) {
                renders[kept] = renders[i];
                motions[kept] = motions[i];
            }
            SParticleRenderInfo& render = renders[kept];
            SParticleMotion& motion = motions[kept];
            SEffectForces forces;
            if (!age(i, k, render, motion, forces))
                continue;
            ++kept;
            if (perAxis) {
                EffectMoveParticle(true, render, motion, forces, dt);
                continue;
            }
            vx[m] = motion.velocityX + forces.gx * dt;
            vy[m] = motion.velocityY + forces.gy * dt;
            dampX[m] = forces.dx * dt;
            dampY[m] = forces.dy * dt;
            render.rotation += forces.omega * dt;
            ++m;
        }
        if (m == 0)
            continue;
        for (size_t j = m; j < m + 4; ++j)
            vx[j] = vy[j] = dampX[j] = dampY[j] = 0.0f;
        for (size_t j = 0; j < m; j += 4) {
            EffectFloats4 v[2], d[2];
            std::memcpy(&v[0], vx + j, sizeof(EffectFloats4));
            std::memcpy(&v[1], vy + j, sizeof(EffectFloats4));
            std::memcpy(&d[0], dampX + j, sizeof(EffectFloats4));
            std::memcpy(&d[1], dampY + j, sizeof(EffectFloats4));
            SEffectLanes::Damp(perAxis, v[0], v[1], d[0], d[1]);
            std::memcpy(vx + j, &v[0], sizeof(EffectFloats4));
            std::memcpy(vy + j, &v[1], sizeof(EffectFloats4));
        }
        for (size_t j = 0; j < m; ++j) {
            SParticleRenderInfo& render = renders[first + j];
            SParticleMotion& motion = motions[first + j];
            motion.velocityX = vx[j];
            motion.velocityY = vy[j];
            render.x += vx[j] * dt;
            render.y += vy[j] * dt;
        }
    }
    state.motions.resize(kept);
    state.renderInfos.resize(kept);
}


// The damped runs of a batch: particle i of the records moves over count
// sub-steps of length step with its gravity and damping (x, y) at forces[4i]
// … forces[4i + 3], its velocity and position taken from the records and
// put back. The damping takes off each axis its own share, or with perAxis
// clear a share of its length along the velocity the first sub-step gives.
struct SEffectDampedBatch {
    SParticleRenderInfo* renders = nullptr;
    SParticleMotion* motions = nullptr;
    size_t n = 0;
    const float* forces = nullptr;
    bool perAxis = true;
    int64_t count = 0;
    float step = 0.0f;
};

// Moves the batch: in the widest lanes the machine has (AVX2, unless
// ORVEX_EFFECT_SSE2=1 is set), else SSE2.
void EffectDampedBatch(const SEffectDampedBatch& batch);
// The SSE2 and the AVX2 builds alone (the latter only where
// EffectHasAvx2 answers true), for the tests that compare them.
void EffectDampedBatchSse2(const SEffectDampedBatch& batch);
void EffectDampedBatchAvx2(const SEffectDampedBatch& batch);
bool EffectHasAvx2();

} // namespace Orvex
