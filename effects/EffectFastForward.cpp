#include "effects/EffectFastForward.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Orvex {

namespace {

// The scaled number of each number the generator gives (0 … 0x7FFF), as
// RandUnitOf works it out.
const float* EffectUnitTable() {
    static const std::vector<float> units = [] {
        std::vector<float> table(0x8000);
        for (int32_t number = 0; number < 0x8000; ++number)
            table[size_t(number)] = RandUnitOf(number);
        return table;
    }();
    return units.data();
}

// The fast-forward's draws: inline, their scaled numbers looked up (a load
// where the remainder and two conversions are a dozen operations), and a
// random fixed direction's sine and cosine looked up among the
// kEffectUnitSteps the scaled numbers can give, when a table is at hand
// (they are the numbers EffectDirection gives). A type of its own, so that
// spawning in a frame and in the fast-forward are two loops.
struct SEffectForwardDraw : SEffectInlineDraw {
    const vec2* directions = nullptr;
    const float* units = EffectUnitTable();

    float Unit() { return units[Rand()]; }
};


vec2 EffectDirection(const SEffectRangeParam& direction, SEffectForwardDraw& draw) {
    if (draw.directions && direction.useRandom)
        return draw.directions[draw.Rand() % kEffectUnitSteps];
    return EffectDirection<SEffectForwardDraw>(direction, draw);
}

// A draw that only counts the numbers asked of it (all 0), and how many
// came before a random fixed direction's: how many numbers making a
// particle of an emitter takes, which its flags and shape alone decide.
struct SEffectCountingDraw {
    int32_t count = 0;
    int32_t beforeDirection = -1;
    int32_t Rand() {
        ++count;
        return 0;
    }
    float Unit() {
        Rand();
        return 0.0f;
    }
};

vec2 EffectDirection(const SEffectRangeParam& direction, SEffectCountingDraw& draw) {
    if (direction.useRandom)
        draw.beforeDirection = draw.count;
    return EffectDirection<SEffectCountingDraw>(direction, draw);
}

// The generator's state after a fixed number of steps, in one multiply and
// add: the steps' products and sums, worked out once.
struct SEffectJump {
    uint32_t multiplier = 1;
    uint32_t increment = 0;

    static SEffectJump Over(int32_t steps) {
        SEffectJump jump;
        for (int32_t i = 0; i < steps; ++i) {
            // One more step after the others: a·(m·s + c) + 12345.
            jump.multiplier = RandNextState(jump.multiplier) - RandNextState(0u);
            jump.increment = RandNextState(jump.increment);
        }
        return jump;
    }
    uint32_t operator()(uint32_t state) const { return state * multiplier + increment; }
};

// The mean life time a particle of the parameter gets.
float EffectMeanLife(const SEffectRangeParam& life) {
    return life.useRandom ? life.minimum + 0.5f * (life.maximum - life.minimum) : life.value;
}

// Where the fixed direction of a particle born kEffectDirectionPrefetchDistance births
// after the one being made finds its entry in the table of directions,
// when all of them live (those of a fixed life do): the jump from the
// generator's state at the start of a particle's making (its life drawn)
// to that particle's direction's number, over the numbers of the births
// before it. prefetches: the emitter's particles draw a direction.
constexpr int32_t kEffectDirectionPrefetchDistance = 4;
// The bytes of direction tables a core's cache keeps at hand.
constexpr size_t kEffectDirectionTablesCached = size_t(512) * 1024;
struct SEffectDirectionPrefetch {
    SEffectJump jump;
    bool prefetches = false;
};
// birth: draws one birth's numbers (its life and the particle) from the
// counting draw handed to it, make: the particle's alone.
template <class Birth, class Make>
SEffectDirectionPrefetch EffectDirectionPrefetchOf(Birth&& birth, Make&& make) {
    SEffectCountingDraw whole;
    birth(whole);
    SEffectCountingDraw particle;
    make(particle);
    SEffectDirectionPrefetch ahead;
    // A direction drawn (an angle at random) takes the number after those
    // before it.
    ahead.prefetches = particle.beforeDirection >= 0;
    if (ahead.prefetches)
        ahead.jump = SEffectJump::Over(kEffectDirectionPrefetchDistance * whole.count + particle.beforeDirection + 1);
    return ahead;
}

} // namespace

// The sub-steps of a fast-forward: their lengths (all kEffectMaxSubStep
// but the last), and the age a particle reaches over k whole sub-steps,
// added up as UpdateParticles adds it.
struct SEffectSubSteps {
    std::vector<float> lengths;
    std::vector<float> ages;

    size_t Count() const { return lengths.size(); }
    // The age at the end of a particle born in sub-step born.
    float AgeAtEnd(size_t born) const { return ages[Count() - 1 - born] + lengths.back(); }
    // The sub-step in which a particle born in sub-step born with that life
    // time dies (its age reaches the life time); Count() when it outlives
    // them all. A life time that is NaN never ends, as in
    // UpdateParticles.
    size_t DeathStep(size_t born, float life) const {
        if (std::isnan(life) || life > AgeAtEnd(born))
            return Count();
        // The whole sub-steps after which the age reaches the life time: the
        // first k of 1 … whole with ages[k] at or past it (whole + 1 for
        // none). The ages grow by about kEffectMaxSubStep a sub-step, so the
        // search starts where that puts the life and walks the step or two
        // rounding leaves (a bisection's branches would go astray for every
        // other particle); the ages only grow, so any start finds the same
        // k, and a truncated quotient (inline, where ceil is a call) serves.
        const size_t whole = Count() - 1 - born;
        const float guess = std::clamp(life / kEffectMaxSubStep, 0.0f, float(whole));
        size_t k = std::min(size_t(guess), whole) + 1;
        while (k > 1 && !(ages[k - 1] < life))
            --k;
        while (k <= whole && ages[k] < life)
            ++k;
        return born + k - 1;
    }
};

// Per emitter: its table of directions and how its particles move.
struct CEffectFastForward::SForward {
    // The table of its random fixed direction, made once the emitter is
    // to make a quarter as many particles as the table has entries in
    // a sub-step or has made as many, when it may make many (a table
    // costs about as much as working out its entries' count of
    // directions).
    const vec2* directions = nullptr;
    bool wantsDirectionTable = false;
    int64_t made = 0;
    // How many it may hold at the end (those alive and those it may
    // still make).
    int64_t room = 0;
    // Its curves, taken when it first moves a particle.
    SEffectCurves curves;
    bool curvesTaken = false;
    // The forces' factors of a fixed life's particles born in the
    // fast-forward at their ages through the sub-steps one by one
    // (kForceLanes an age), all of them reaching the same ages.
    float fineLife = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> fineFactors;
    // Without curves on the forces, and with damping per axis (or
    // none), the closed form is exact over all the sub-steps at once.
    bool exact = false;
};

// What the schedule asks of each emitter at every sub-step, side by side
// (a sub-step visits every emitter, whose descriptions and states lie
// far apart): its window, its rates for a whole sub-step and for the
// last one (all sub-steps but the last are as long as the first), and
// its accumulator (handed back when the run ends).
struct CEffectFastForward::SPace {
    SEffectWindow window;
    float rate = 0.0f;
    float lastRate = 0.0f;
    float accumulator = 0.0f;
    // The particles it has alive.
    int64_t alive = 0;
};

struct CEffectFastForward::SPrefetch {
    bool known = false;
    SEffectDirectionPrefetch ahead;
};

// Particles made before they are moved (a few tens of kilobytes).
constexpr int64_t kForwardBatch = 256;

CEffectFastForward::CEffectFastForward(const CEffectInstance2D& effect, SEffectPlayState& state, SEmitContext& context,
                                       float dt, bool drawColoursAndSizes)
    : m_effect(effect), m_emitters(effect.GetEmitters()), m_state(state), m_context(context),
      m_drawColoursAndSizes(drawColoursAndSizes), m_sub(std::make_unique<SEffectSubSteps>()) {
    if (m_state.emitterStates.size() < m_emitters.size())
        m_state.emitterStates.resize(m_emitters.size());
    PlanSubSteps(dt);
    PlanEmitters();
}

CEffectFastForward::~CEffectFastForward() = default;

void CEffectFastForward::Run() {
    CarryHeld();
    if (!RunSchedule())
        return;
    HandBack();
    // The colours and sizes left undrawn (see AdvanceToStartOffset).
    for (size_t e = 0; !m_drawColoursAndSizes && e < m_emitters.size(); ++e) {
        const SEmitterDesc& emitter = m_emitters[e];
        SEmitterState& emitterState = m_state.emitterStates[e];
        emitterState.coloursAndSizesDue =
            (emitter.particleColor.useCurve || emitter.size.useCurve) && !emitterState.renderInfos.empty();
    }
}

// The sub-steps Advance would run, the time at the start of each (one
// more: the end) and the ages they give; and the first sub-step whose
// newborns may live at the end.
void CEffectFastForward::PlanSubSteps(float dt) {
    SEffectSubSteps& sub = *m_sub;
    for (float rest = dt;;) {
        if (!(rest > kEffectMaxSubStep)) {
            sub.lengths.push_back(rest);
            break;
        }
        sub.lengths.push_back(kEffectMaxSubStep);
        const float next = rest - kEffectMaxSubStep;
        if (!(next < rest))
            break;
        rest = next;
    }
    const std::vector<float>& lengths = sub.lengths;
    m_steps = sub.Count();
    m_lastLength = lengths[m_steps - 1];
    m_times.assign(m_steps + 1, m_state.time);
    sub.ages.assign(m_steps, 0.0f);
    for (size_t i = 0; i < m_steps; ++i) {
        m_times[i + 1] = m_times[i] + lengths[i];
        if (i > 0)
            sub.ages[i] = sub.ages[i - 1] + kEffectMaxSubStep;
    }

    // Particles born from this sub-step on may live at the end.
    float longest = 0.0f;
    for (const SEmitterDesc& emitter : m_emitters)
        longest = std::max(longest, EffectLongestLife(emitter.lifeTime));
    m_tail = 0;
    while (m_tail < m_steps && !(m_times[m_steps] - m_times[m_tail] < longest + kEffectMaxSubStep))
        ++m_tail;
}

// The paces of the emitters, and the particles that may live at the end,
// so that the lists are sized once: those the state holds, and at most the
// emitter's bound of those it may spawn from the tail on (the burst and
// rounding aside).
void CEffectFastForward::PlanEmitters() {
    const std::vector<float>& lengths = m_sub->lengths;
    const size_t count = m_emitters.size();
    m_forward.resize(count);
    m_paces.resize(count);
    m_prefetches.resize(count);
    m_deaths.assign(m_steps * count, 0);
    m_mayLive = 0;
    for (size_t e = 0; e < count; ++e) {
        const SEmitterDesc& emitter = m_emitters[e];
        const SEmitterState& emitterState = m_state.emitterStates[e];
        SForward& f = m_forward[e];
        SPace& pace = m_paces[e];
        pace.window = EffectWindowOf(emitter);
        pace.rate = EffectEmitterRate(emitter, m_context, m_effect.GetGenMapSize(), lengths[0]);
        pace.lastRate = EffectEmitterRate(emitter, m_context, m_effect.GetGenMapSize(), m_lastLength);
        pace.accumulator = emitterState.accumulator;
        pace.alive = int64_t(std::min(emitterState.renderInfos.size(), emitterState.motions.size()));
        f.exact = !emitter.rotationSpeed.useCurve && !emitter.gravity.useCurve && !emitter.dumpForce.useCurve &&
                  emitter.perAxis;
        double births = 0.0;
        if (!m_state.stopEmitters) {
            births = double(std::max(emitterState.accumulator, 0.0f)) + 2.0;
            if (m_tail < m_steps)
                births += double(m_steps - 1 - m_tail) * double(pace.rate) + double(pace.lastRate);
        }
        f.room = pace.alive + int64_t(std::min(births, double(pace.window.most)));
        m_mayLive += f.room;
        f.wantsDirectionTable = EffectDirectionTableWanted(emitter, f.room - pace.alive);
    }
    // The lists of all emitters together never hold more than the run's
    // bound: where their rooms add up to more, each is given its share of
    // the bound (those that fill beyond it grow, see MakeRoom).
    for (size_t e = 0; e < count; ++e) {
        const SForward& f = m_forward[e];
        SEmitterState& emitterState = m_state.emitterStates[e];
        const int64_t bound = SEffectFileLimits::kMaxEffectParticles;
        const int64_t reserve = m_mayLive > bound ? f.room * bound / m_mayLive : f.room;
        // A first play takes the lists made where the effect was read.
        if (emitterState.renderInfos.empty() && emitterState.renderInfos.capacity() < size_t(reserve)) {
            SEmitterState ready = m_effect.m_curveCache->TakeFirstPlayLists(e);
            if (ready.renderInfos.capacity() > emitterState.renderInfos.capacity() &&
                ready.motions.capacity() > emitterState.motions.capacity()) {
                emitterState.renderInfos.swap(ready.renderInfos);
                emitterState.motions.swap(ready.motions);
            }
        }
        emitterState.renderInfos.reserve(size_t(std::max(reserve, m_paces[e].alive)));
        emitterState.motions.reserve(size_t(std::max(reserve, m_paces[e].alive)));
    }
    m_spans = std::clamp<int64_t>(m_mayLive > 0 ? kSpanWork / m_mayLive : 1, 1, kSpans);
    m_still = m_context.displacement.x == 0.0f && m_context.displacement.y == 0.0f;
    m_living = 0;
    for (const SPace& pace : m_paces)
        m_living += pace.alive;
}

int64_t& CEffectFastForward::DeathsAt(size_t step, size_t e) { return m_deaths[step * m_emitters.size() + e]; }

// Grows an emitter's lists ahead of a batch of n where they must: by four
// times (a copy of what they hold per growth, few growths), never past
// what the emitter and the run may hold.
void CEffectFastForward::MakeRoom(size_t e, int64_t n) {
    SEmitterState& emitterState = m_state.emitterStates[e];
    const SPace& pace = m_paces[e];
    const size_t need = emitterState.renderInfos.size() + size_t(n);
    if (need <= emitterState.renderInfos.capacity() && need <= emitterState.motions.capacity())
        return;
    const size_t most = size_t(std::min<int64_t>(pace.window.most, SEffectFileLimits::kMaxEffectParticles));
    const size_t grown = std::max(need, std::min(4 * emitterState.renderInfos.capacity(), most));
    emitterState.renderInfos.reserve(grown);
    emitterState.motions.reserve(grown);
}

// Emitters of the same directions share a table (kept for later runs).
const vec2* CEffectFastForward::DirectionTableOf(const SEffectRangeParam& direction) {
    std::shared_ptr<const std::vector<vec2>> table = m_effect.m_curveCache->DirectionTableOf(direction);
    if (std::find(m_tables.begin(), m_tables.end(), table) == m_tables.end())
        m_tables.push_back(table);
    return table->data();
}

void CEffectFastForward::TakeCurves(size_t e) {
    SForward& f = m_forward[e];
    if (!f.curvesTaken) {
        f.curves.Use(m_effect.m_curveCache->Ready(m_emitters, m_emitters[e]));
        f.curvesTaken = true;
    }
}

// The last sub-step (which may be shorter): the ageing (false when the
// particle dies in it) and the forces it ends with.
EFFECT_INLINE bool CEffectFastForward::AgeLast(const SEffectCurves& curves, SParticleRenderInfo& render,
                                               SParticleMotion& motion, SEffectForces& forces,
                                               SEffectBatchedSlot ahead) {
    return curves.anyCurve
               ? EffectAgeParticle(curves, render, motion, m_lastLength, m_drawColoursAndSizes, nullptr, ahead, forces)
               : EffectAgeParticle<false>(curves, render, motion, m_lastLength, false, nullptr, ahead, forces);
}

// The last sub-step, the move included.
EFFECT_INLINE bool CEffectFastForward::Finish(size_t e, SParticleRenderInfo& render, SParticleMotion& motion) {
    SEffectForces forces;
    if (!AgeLast(m_forward[e].curves, render, motion, forces, {}))
        return false;
    EffectMoveParticle(m_emitters[e].perAxis, render, motion, forces, m_lastLength);
    return true;
}

// Particles [from, to) of an emitter's lists, born in sub-step born, moved
// over the last left of their whole sub-steps: in closed form at once when
// that is exact, else in spans, each taking its forces' curves at mid-span
// (sampled ahead in a batch a run at a time when ahead is given); the damped runs of all
// of them side by side. m_spanLives[k] tells whether particle from + k
// still lives after them.
void CEffectFastForward::MoveSpans(size_t e, size_t born, size_t from, size_t to, int64_t left,
                                   CEffectBatchedSamples* ahead) {
    TakeCurves(e);
    const SEmitterDesc& emitter = m_emitters[e];
    SForward& f = m_forward[e];
    SEmitterState& emitterState = m_state.emitterStates[e];
    const SEffectCurves& curves = f.curves;
    const size_t n = to - from;
    SParticleRenderInfo* renders = emitterState.renderInfos.data() + from;
    SParticleMotion* motions = emitterState.motions.data() + from;
    const size_t whole = m_steps - born - 1;
    m_spanLives.assign(n, 1);
    m_spanNewborns.resize(n);
    for (size_t k = 0; k < n; ++k)
        m_spanNewborns[k] = motions[k].age == 0.0f;
    m_spanForces.resize(4 * n);
    // One span over the whole sub-steps: its look-ups sampled ahead in a batch.
    const bool batched = ahead && m_spans == 1 && left > 0 && int64_t(whole) == left && curves.forceCurve;
    for (int64_t parts = f.exact ? 1 : m_spans; left > 0; --parts) {
        const int64_t count = parts == 1 ? left : (left + parts - 1) / parts;
        const float span = float(count) * kEffectMaxSubStep;
        for (size_t k = 0; k < n; ++k) {
            if (!m_spanLives[k])
                continue;
            SParticleRenderInfo& render = renders[k];
            const SParticleMotion& motion = motions[k];
            // Sampled ahead in a batch: its forces' factors at the very age sampled.
            const float* given = nullptr;
            if (batched) {
                const size_t run = k % CEffectBatchedSamples::kRun;
                if (run == 0)
                    ahead->Fill(curves, std::min(CEffectBatchedSamples::kRun, n - k), false, [&](size_t j, float& tau) {
                        tau = (motions[k + j].age + 0.5f * span) / motions[k + j].lifeTime;
                        return true;
                    });
                given = ahead->Sampled(run, false);
            }
            const SEffectForces forces =
                given ? EffectForces(motion, given)
                      : EffectForcesAt(curves, motion,
                                       curves.anyCurve ? (motion.age + 0.5f * span) / motion.lifeTime : 0.0f);
            float* at = m_spanForces.data() + 4 * k;
            at[0] = forces.gx;
            at[1] = forces.gy;
            at[2] = forces.dx;
            at[3] = forces.dy;
            render.rotation += forces.omega * span;
        }
        // Those that died on the way move too; nothing of theirs is kept.
        EffectDampedBatch({renders, motions, n, m_spanForces.data(), emitter.perAxis, count, kEffectMaxSubStep});
        left -= count;
        for (size_t k = 0; k < n; ++k) {
            if (!m_spanLives[k])
                continue;
            SParticleMotion& motion = motions[k];
            // A particle born in the fast-forward ages exactly as a full
            // run ages it.
            motion.age = m_spanNewborns[k] ? m_sub->ages[whole - size_t(left)] : motion.age + span;
            m_spanLives[k] = !(motion.lifeTime <= motion.age);
        }
    }
}

// A particle the state holds (index in its emitter's lists), counted as
// born in sub-step born, moved to the end: through its whole sub-steps one
// by one while the fast-forward's budget for that lasts, else as MoveSpans
// moves it; then through the last sub-step. False when it dies on the way.
bool CEffectFastForward::Move(size_t e, size_t born, size_t index) {
    TakeCurves(e);
    const SEmitterDesc& emitter = m_emitters[e];
    SForward& f = m_forward[e];
    SEmitterState& emitterState = m_state.emitterStates[e];
    const std::vector<float>& lengths = m_sub->lengths;
    const SEffectCurves& curves = f.curves;
    SParticleRenderInfo& render = emitterState.renderInfos[index];
    SParticleMotion& motion = emitterState.motions[index];
    const size_t whole = m_steps - born - 1;
    const bool newborn = motion.age == 0.0f;
    int64_t left = int64_t(whole);
    if (!f.exact && left <= m_fineLeft) {
        m_fineLeft -= left;
        const bool tabled = curves.forceCurve && newborn && !emitter.lifeTime.useRandom;
        if (tabled && std::memcmp(&f.fineLife, &motion.lifeTime, sizeof(float)) != 0) {
            f.fineLife = motion.lifeTime;
            f.fineFactors.clear();
        }
        // The colour and size of the last sub-step is the one drawn.
        bool lives = true;
        for (size_t i = born, j = 0; i + 1 < m_steps && lives; ++i, ++j) {
            const float* factors = nullptr;
            if (tabled) {
                if (f.fineFactors.size() <= j * kForceLanes) {
                    // The age and its share of the life as the step works
                    // them out.
                    const float* at = curves.ForcesAt((motion.age + lengths[i]) / motion.lifeTime);
                    f.fineFactors.insert(f.fineFactors.end(), at, at + kForceLanes);
                }
                factors = f.fineFactors.data() + j * kForceLanes;
            }
            lives = EffectStepParticle(curves, emitter.perAxis, render, motion, lengths[i], false, factors);
        }
        return lives && Finish(e, render, motion);
    }
    MoveSpans(e, born, index, index + 1, left, nullptr);
    return m_spanLives[0] && Finish(e, render, motion);
}

// Particles [at, at + Groups * 4) up to fine, newborns of sub-step born,
// moved through their whole sub-steps four at a time, each lane a
// particle; m_fineDied[k - from] tells whether particle k died on the way.
// tabled: a fixed life, so all reach the same ages, whose forces' factors
// are kept in the emitter's fineFactors.
template <int Groups>
EFFECT_INLINE void CEffectFastForward::MoveLanes(size_t e, size_t born, size_t at, size_t from, size_t fine,
                                                 bool tabled) {
    constexpr size_t kLanes = SEffectLanes::kLanes;
    const SEmitterDesc& emitter = m_emitters[e];
    SForward& f = m_forward[e];
    SEmitterState& emitterState = m_state.emitterStates[e];
    const std::vector<float>& lengths = m_sub->lengths;
    const SEffectCurves& curves = f.curves;
    SEffectLanes lanes[Groups];
    for (int g = 0; g < Groups; ++g) {
        const size_t first = at + size_t(g) * kLanes;
        const int n = int(std::min(kLanes, fine - first));
        SParticleRenderInfo* renders[kLanes];
        SParticleMotion* motions[kLanes];
        for (int l = 0; l < n; ++l) {
            renders[l] = &emitterState.renderInfos[first + size_t(l)];
            motions[l] = &emitterState.motions[first + size_t(l)];
        }
        lanes[g].Load(renders, motions, n);
    }
    if (tabled && std::memcmp(&f.fineLife, &emitterState.motions[at].lifeTime, sizeof(float)) != 0) {
        f.fineLife = emitterState.motions[at].lifeTime;
        f.fineFactors.clear();
    }
    const auto anyAlive = [&] {
        bool any = false;
        for (const SEffectLanes& group : lanes)
            any = any || group.AnyAlive();
        return any;
    };
    for (size_t i = born, j = 0; i + 1 < m_steps && anyAlive(); ++i, ++j) {
        const float* factors[Groups][kLanes] = {};
        if (tabled) {
            if (f.fineFactors.size() <= j * kForceLanes) {
                // The age and its share of the life as the step works them
                // out.
                const float* row = curves.ForcesAt((lanes[0].age[0] + lengths[i]) / lanes[0].life[0]);
                f.fineFactors.insert(f.fineFactors.end(), row, row + kForceLanes);
            }
            for (auto& group : factors)
                for (const float*& lane : group)
                    lane = f.fineFactors.data() + j * kForceLanes;
        }
        alignas(16) float own[Groups][kLanes][kForceLanes];
        for (int g = 0; g < Groups; ++g) {
            SEffectLanes& group = lanes[g];
            group.Age(lengths[i]);
            if (!tabled && curves.forceCurve) {
                // All four looked up at once; a lane that died keeps none.
                curves.FactorsInto4(false, group.age / group.life, {own[g][0], own[g][1], own[g][2], own[g][3]});
                for (size_t l = 0; l < kLanes; ++l)
                    if (group.alive[l])
                        factors[g][l] = own[g][l];
            }
        }
        for (int g = 0; g < Groups; ++g)
            lanes[g].Move(emitter.perAxis, lengths[i], factors[g]);
    }
    for (int g = 0; g < Groups; ++g) {
        lanes[g].Store();
        for (int l = 0; l < lanes[g].count; ++l)
            m_fineDied[at + size_t(g) * kLanes + size_t(l) - from] = !lanes[g].alive[l];
    }
}

// The newborns of sub-step born from index from on in the lists, as many as
// the budget of sub-steps one by one takes in birth order, moved through
// their whole sub-steps as Move moves them, four at a time; answers the
// index after the last of them, m_fineDied telling for each whether it
// died on the way.
size_t CEffectFastForward::MoveFine(size_t e, size_t born, size_t from) {
    TakeCurves(e);
    const SEmitterDesc& emitter = m_emitters[e];
    const SForward& f = m_forward[e];
    const SEmitterState& emitterState = m_state.emitterStates[e];
    const SEffectCurves& curves = f.curves;
    const size_t end = std::min(emitterState.renderInfos.size(), emitterState.motions.size());
    const int64_t whole = int64_t(m_steps - born - 1);
    size_t fine = from;
    while (!f.exact && fine < end && whole <= m_fineLeft) {
        m_fineLeft -= whole;
        ++fine;
    }
    m_fineDied.assign(fine - from, 0);
    // Newborns of a fixed life all reach the same ages.
    const bool tabled = curves.forceCurve && !emitter.lifeTime.useRandom;
    // random lifetimes (ages that seldom come again) eight at a time, two
    // fours side by side, each sub-step's look-ups and moves of one four
    // overlapping with the other's.
    constexpr size_t kLanes = SEffectLanes::kLanes;
    size_t at = from;
    for (; !tabled && curves.forceCurve && at + 2 * kLanes <= fine; at += 2 * kLanes)
        MoveLanes<2>(e, born, at, from, fine, tabled);
    for (; at < fine; at += kLanes)
        MoveLanes<1>(e, born, at, from, fine, tabled);
    return fine;
}

// The particles the state holds count as born in the first sub-step.
void CEffectFastForward::CarryHeld() {
    for (size_t e = 0; e < m_emitters.size(); ++e) {
        EffectKeepLiving(m_state.emitterStates[e], [&](size_t index, SParticleRenderInfo&, SParticleMotion& motion) {
            const size_t dies = m_sub->DeathStep(0, motion.lifeTime - motion.age);
            if (dies < m_steps) {
                ++DeathsAt(dies, e);
                return false;
            }
            return Move(e, 0, index);
        });
    }
}

const CEffectFastForward::SPrefetch& CEffectFastForward::PrefetchOf(size_t e) {
    SPrefetch& prefetch = m_prefetches[e];
    if (!prefetch.known) {
        const SEmitterDesc& emitter = m_emitters[e];
        const auto make = [&](SEffectCountingDraw& counter) {
            SParticleRenderInfo render;
            SParticleMotion motion;
            const float life = 0.0f;
            EffectMakeParticle(emitter, m_context, 0.0f, &life, counter, render, motion);
        };
        prefetch.ahead = EffectDirectionPrefetchOf(
            [&](SEffectCountingDraw& counter) {
                EffectSample(emitter.lifeTime, counter);
                make(counter);
            },
            make);
        prefetch.known = true;
    }
    return prefetch;
}

void CEffectFastForward::HandBack() {
    for (size_t e = 0; e < m_emitters.size(); ++e)
        m_state.emitterStates[e].accumulator = m_paces[e].accumulator;
}

// The schedule, sub-step by sub-step, as Step runs it; a particle that
// lives at the end is made and moved to it at its birth.
bool CEffectFastForward::RunSchedule() {
    // The numbers are drawn by the hundred thousand here.
    ScopedLocalRandom localRandom;
    const std::vector<float>& lengths = m_sub->lengths;
    for (size_t i = 0; i < m_steps; ++i) {
        // All sub-steps but the last are as long as the first.
        const bool last = i + 1 == m_steps;
        int64_t died = 0;
        bool keepsRunning = false;
        // The deaths due in this sub-step, emitter by emitter.
        const int64_t* dying = &DeathsAt(i, 0);
        // At the run's bound nothing spawns in this sub-step (its deaths
        // come off after all emitters): only the paces and the deaths move.
        // A run at its bound for good (the file at the reader's limits:
        // 256 emitters over 1,200 sub-steps) spends its schedule so.
        // (Two loops: the one at the bound stays free of the spawning.)
        const bool full = m_living >= SEffectFileLimits::kMaxEffectParticles;
        // After an emitter's spawns: its deaths, and whether it keeps the
        // run going.
        const auto settle = [&](size_t e, bool notExpired) EFFECT_INLINE_LAMBDA {
            SPace& pace = m_paces[e];
            pace.alive -= dying[e];
            died += dying[e];
            if (pace.alive > 0 || (notExpired && !m_state.stopEmitters))
                keepsRunning = true;
        };
        const float next = m_times[i] + lengths[i];
        for (size_t e = 0; full && e < m_emitters.size(); ++e) {
            SPace& pace = m_paces[e];
            bool isActive = false;
            bool notExpired = false;
            EffectEmitterPace(pace.window, pace.accumulator, next, last ? pace.lastRate : pace.rate, isActive,
                              notExpired);
            settle(e, notExpired);
        }
        for (size_t e = 0; !full && e < m_emitters.size(); ++e) {
            SPace& pace = m_paces[e];
            bool notExpired = false;
            const int64_t count =
                EffectEmitterCount(pace.window, pace.accumulator, m_times[i], lengths[i],
                                   last ? pace.lastRate : pace.rate, pace.alive, m_living, notExpired);
            if (!m_state.stopEmitters && count > 0) {
                Spawn(e, i, count, localRandom);
                pace.alive += count;
                m_living += count;
            }
            settle(e, notExpired);
        }
        // The emitters of the next sub-step see those alive after this one.
        m_living -= died;
        m_state.time = m_times[i + 1];
        m_state.active = keepsRunning;
        if (!keepsRunning) {
            // Nothing lives or emits: the run ends here, as Advance's does.
            HandBack();
            for (SEmitterState& emitterState : m_state.emitterStates) {
                emitterState.renderInfos.clear();
                emitterState.motions.clear();
            }
            return false;
        }
    }
    return true;
}

// The count particles emitter e spawns in sub-step i: those that die before
// the end only counted, the others made in batches at the ends of the lists,
// then moved to the end in birth order, those dying on the way taken out
// (the moves of a batch overlap where one particle's making and moving,
// one after the other, would wait on each other).
void CEffectFastForward::Spawn(size_t e, size_t i, int64_t count, ScopedLocalRandom& localRandom) {
    SForward& f = m_forward[e];
    const SEmitterDesc& emitter = m_emitters[e];
    SEmitterState& emitterState = m_state.emitterStates[e];
    SEffectForwardDraw draw{{localRandom.State()}, f.directions};
    if (f.wantsDirectionTable && !f.directions && i >= m_tail &&
        (count >= kEffectUnitSteps / 4 || f.made >= kEffectUnitSteps))
        draw.directions = f.directions = DirectionTableOf(emitter.initialDirection);
    if (i < m_tail) {
        DeathsAt(m_sub->DeathStep(i, EffectMeanLife(emitter.lifeTime)), e) += count;
        localRandom.SetState(draw.state);
        return;
    }
    // A fixed life ends in the same sub-step for all of them.
    const bool fixedLife = !emitter.lifeTime.useRandom;
    const size_t fixedDies = m_sub->DeathStep(i, emitter.lifeTime.value);
    // The direction entry of a particle made a few births later is
    // prefetched once the tables of the run outgrow a core's cache (where
    // they fit, the prefetch costs more than it saves).
    const bool manyDirectionTables = m_tables.size() * kEffectUnitSteps * sizeof(vec2) > kEffectDirectionTablesCached;
    const SEffectDirectionPrefetch* ahead = draw.directions && manyDirectionTables ? &PrefetchOf(e).ahead : nullptr;
    const bool prefetchDirections = ahead && ahead->prefetches;
    const size_t whole = m_steps - i - 1;
    for (int64_t k = 0; k < count;) {
        const size_t batch = emitterState.renderInfos.size();
        const int64_t batchEnd = std::min(count, k + kForwardBatch);
        MakeRoom(e, batchEnd - k);
        for (; k < batchEnd; ++k) {
            const float life = EffectSample(emitter.lifeTime, draw);
            const size_t dies = fixedLife ? fixedDies : m_sub->DeathStep(i, life);
            if (dies < m_steps) {
                ++DeathsAt(dies, e);
                continue;
            }
            if (prefetchDirections) {
                const int32_t entry = RandOfState(ahead->jump(draw.state)) % kEffectUnitSteps;
                __builtin_prefetch(draw.directions + entry);
            }
            // Made aside and stored once, where records made in the lists
            // would be written twice.
            SParticleRenderInfo render;
            SParticleMotion motion;
            const float share = m_still ? 0.0f : float(k) / float(count);
            EffectMakeParticle(emitter, m_context, share, &life, draw, render, motion);
            emitterState.renderInfos.push_back(render);
            emitterState.motions.push_back(motion);
            ++f.made;
        }
        const size_t fine = f.exact ? batch : MoveFine(e, i, batch);
        const size_t end = emitterState.motions.size();
        // Random lifetimes: the particles' ages share no look-ups, which
        // are sampled ahead in a batch a run at a time.
        TakeCurves(e);
        const bool batched = f.curves.anyCurve && emitter.lifeTime.useRandom;
        MoveSpans(e, i, fine, end, int64_t(whole), batched ? &m_spanBatched : nullptr);
        EffectStepRuns(
            emitterState, batch, emitter.perAxis, m_lastLength,
            [&](size_t run, size_t n) {
                if (batched)
                    EffectSampleBatchForStep(m_stepBatched, f.curves, emitterState.motions.data() + run, n,
                                             m_lastLength, &m_sub->ages[whole], m_drawColoursAndSizes);
            },
            [&](size_t index, size_t k, SParticleRenderInfo& render, SParticleMotion& motion, SEffectForces& forces)
                EFFECT_INLINE_LAMBDA {
                    const bool lived = index < fine ? !m_fineDied[index - batch] : m_spanLives[index - fine];
                    return lived && AgeLast(f.curves, render, motion, forces, {batched ? &m_stepBatched : nullptr, k});
                });
    }
    localRandom.SetState(draw.state);
}

} // namespace Orvex
