// The fast-forward of a fresh run to its effect's start offset: a separate
// algorithm that reaches, with work bounded by the particles alive at the
// offset (not by those particles times the sub-steps), the state that plain
// stepping (Advance, sub-step by sub-step) reaches.
//
// What it promises, against plain stepping from the same state:
// - the schedule is the same: the time, whether the run is active, every
//   emitter's accumulator and the number of particles it holds, in order
//   of birth;
// - the random numbers are drawn in another order (a particle's life time
//   first), so where an emitter draws more than the life time the particles
//   differ one by one but not in kind;
// - where only the life time is drawn, each particle equals plain
//   stepping's:
//   - bit for bit when it moves sub-step by sub-step (emitters with curves
//     on the forces, or damping along the velocity), as long as the budget
//     for that lasts (kFineSteps sub-steps in all, handed out in birth
//     order);
//   - within the rounding of the closed form (EffectDampedBatch,
//     ParticleLanes.h) for emitters without curves on the forces and with
//     damping per axis, moved over all their sub-steps at once (their
//     rotations, added over the run at once, likewise);
//   - beyond the budget, in up to kSpans spans, each taking its curves and
//     the direction of its damping at its middle and start: an
//     approximation, whose particles stay within 5 per cent of the most
//     they may have travelled (their start speed over their age and their
//     strongest gravity), plus a pixel;
// - a particle that dies before the offset is only counted; one born
//   longer before the offset than any particle of the effect lives counts
//   with its emitter's mean life time.
#pragma once

#include "effects/EffectCurves.h"
#include "effects/ParticleLanes.h"

#include "core/rtti/LocalRandom.h"

#include <memory>
#include <vector>

namespace Orvex {

struct SEffectSubSteps;

class CEffectFastForward {
public:
    // The sub-steps, in all, that particles move one by one.
    static constexpr int64_t kFineSteps = 200000;
    // The work the spans may take in all: the particles times the spans.
    static constexpr int64_t kSpanWork = 300000;
    // The most spans a particle's run is cut into.
    static constexpr int32_t kSpans = 8;

    // A fast-forward of the state by dt, its spawn context that of the
    // advance (BeginAdvance). With drawColoursAndSizes clear, the drawn colours and
    // sizes are left due (see CEffectInstance2D::AdvanceToStartOffset).
    CEffectFastForward(const CEffectInstance2D& effect, SEffectPlayState& state, SEmitContext& context, float dt,
                       bool drawColoursAndSizes);
    ~CEffectFastForward();
    CEffectFastForward(const CEffectFastForward&) = delete;
    CEffectFastForward& operator=(const CEffectFastForward&) = delete;

    // Runs it; the state is left where plain stepping by dt leaves it.
    void Run();

private:
    struct SForward;
    struct SPace;
    struct SPrefetch;

    void PlanSubSteps(float dt);
    void PlanEmitters();
    void CarryHeld();
    // False when the run ended on the way.
    bool RunSchedule();
    void Spawn(size_t e, size_t i, int64_t count, ScopedLocalRandom& localRandom);
    void HandBack();

    int64_t& DeathsAt(size_t step, size_t e);
    void MakeRoom(size_t e, int64_t n);
    const vec2* DirectionTableOf(const SEffectRangeParam& direction);
    void TakeCurves(size_t e);
    const SPrefetch& PrefetchOf(size_t e);
    bool AgeLast(const SEffectCurves& curves, SParticleRenderInfo& render, SParticleMotion& motion,
                 SEffectForces& forces, SEffectBatchedSlot ahead);
    bool Finish(size_t e, SParticleRenderInfo& render, SParticleMotion& motion);
    bool Move(size_t e, size_t born, size_t index);
    void MoveSpans(size_t e, size_t born, size_t from, size_t to, int64_t left, CEffectBatchedSamples* ahead);
    size_t MoveFine(size_t e, size_t born, size_t from);
    template <int Groups>
    void MoveLanes(size_t e, size_t born, size_t at, size_t from, size_t fine, bool tabled);

    const CEffectInstance2D& m_effect;
    const std::vector<SEmitterDesc>& m_emitters;
    SEffectPlayState& m_state;
    SEmitContext& m_context;
    bool m_drawColoursAndSizes = true;

    std::unique_ptr<SEffectSubSteps> m_sub;
    size_t m_steps = 0;
    float m_lastLength = 0.0f;
    // The time at the start of each sub-step, and at the end.
    std::vector<float> m_times;
    // The first sub-step whose newborns may live at the end.
    size_t m_tail = 0;

    std::vector<SForward> m_forward;
    std::vector<SPace> m_paces;
    // The deaths due in each sub-step of each emitter, by sub-step (a
    // sub-step reads all of its row).
    std::vector<int64_t> m_deaths;
    // The direction tables this run uses.
    std::vector<std::shared_ptr<const std::vector<vec2>>> m_tables;
    int64_t m_mayLive = 0;
    int64_t m_fineLeft = kFineSteps;
    int64_t m_spans = 1;

    std::vector<uint8_t> m_spanLives;
    std::vector<uint8_t> m_spanNewborns;
    std::vector<float> m_spanForces;
    std::vector<uint8_t> m_fineDied;
    CEffectBatchedSamples m_spanBatched;
    CEffectBatchedSamples m_stepBatched;
    // Where each emitter's particles find their directions ahead, worked
    // out when it is first to ask.
    std::vector<SPrefetch> m_prefetches;
    // Without a displacement every share of it is a zero of its sign, which
    // a share of 0 gives too: no division per particle.
    bool m_still = false;
    int64_t m_living = 0;
};

} // namespace Orvex
