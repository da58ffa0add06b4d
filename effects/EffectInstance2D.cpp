#include "effects/EffectInstance2D.h"

#include "effects/EffectCurves.h"
#include "effects/EffectFastForward.h"
#include "effects/ParticleLanes.h"
#include "effects/ParticleRules.h"

#include "core/rtti/LocalRandom.h"
#include "core/rtti/Log.h"
#include "scene/scenarios/HitMap.h"
#include "scene/scenarios/IHitMapCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace Orvex {

namespace {

std::atomic<bool> g_referenceOnly{false};

} // namespace

namespace EffectInstance2DCpp {
namespace {

// Appends count particles of the emitter, their numbers drawn by draw.
template <class Draw>
void AppendParticles(const SEmitterDesc& emitter, SEmitterState& state, int32_t count, SEmitContext& context,
                     Draw& draw) {
    for (int32_t k = 0; k < count; ++k) {
        SParticleRenderInfo render;
        SParticleMotion motion;
        EffectMakeParticle(emitter, context, float(k) / float(count), nullptr, draw, render, motion);
        state.renderInfos.push_back(render);
        state.motions.push_back(motion);
    }
}

// The reference's spawning, from the engine's generator; a function of its
// own, so that the frame's spawning loop keeps its code to itself.
[[gnu::noinline]] void AppendReferenceParticles(const SEmitterDesc& emitter, SEmitterState& state, int32_t count,
                                                SEmitContext& context) {
    SEffectEngineDraw draw;
    AppendParticles(emitter, state, count, context, draw);
}

} // namespace
} // namespace EffectInstance2DCpp

void SetEffectReferenceOnly(bool on) { g_referenceOnly.store(on, std::memory_order_relaxed); }
bool IsEffectReferenceOnly() { return g_referenceOnly.load(std::memory_order_relaxed); }

// --- parameters ---------------------------------------------------------------------------

float SEffectRangeParam::Sample() const { return EffectEngineSample(*this); }
float SEffectFloatParam::Sample() const { return EffectEngineSample(*this); }
vec2 SEffectVec2Param::Sample() const { return EffectEngineSample(*this); }
color SEffectColorParam::Sample() const { return EffectEngineSample(*this); }

SEmitterDesc::SEmitterDesc() {
    initialSpeed.value = initialSpeed.minimum = initialSpeed.maximum = 1.0f;
    lifeTime.value = lifeTime.minimum = lifeTime.maximum = 1.0f;
    size.value = size.minimum = size.maximum = vec2{10.0f, 10.0f};
}

// --- the spawn context --------------------------------------------------------------------

const CHitMap* SEmitContext::GetHitMap() {
    if (!m_hitMapAsked) {
        m_hitMapAsked = true;
        if (!genMapName.empty()) {
            m_hitMap = std::dynamic_pointer_cast<CHitMap>(GetHitMapCache().GetHitMap(genMapName));
            if (m_hitMap && !m_hitMap->IsValid())
                m_hitMap.reset();
        }
    }
    return m_hitMap.get();
}

// --- the start offset ---------------------------------------------------------------------

float SEffectFileLimits::BoundStartOffset(float seconds) {
    if (std::isnan(seconds))
        return 0.0f;
    if (seconds > kMaxStartOffset)
        return kMaxStartOffset;
    return std::isfinite(seconds) ? seconds : 0.0f;
}

void CEffectInstance2D::SetStartOffset(float seconds) {
    const float bounded = SEffectFileLimits::BoundStartOffset(seconds);
    if (!(bounded == seconds))
        LogWarning("Effect \"%s\": a start offset of %g s is out of bounds; %g s is used", m_key.c_str(),
                   double(seconds), double(bounded));
    m_startOffset = bounded;
}

// --- running ------------------------------------------------------------------------------

void CEffectInstance2D::ResetPlayState(SEffectPlayState& state, const Matrix4& world) const {
    // Fresh states, whose lists keep the room of the last run: a dense
    // effect's start would otherwise take tens of megabytes from the
    // system afresh each time (and touch every page of them anew).
    std::vector<SEmitterState> last = std::move(state.emitterStates);
    state.emitterStates.clear();
    state.emitterStates.resize(m_emitters.size());
    for (size_t i = 0; i < std::min(last.size(), state.emitterStates.size()); ++i) {
        last[i].renderInfos.clear();
        last[i].motions.clear();
        state.emitterStates[i].renderInfos.swap(last[i].renderInfos);
        state.emitterStates[i].motions.swap(last[i].motions);
    }
    state.version = 0;
    state.time = 0.0f;
    state.lastPosition = world.GetTranslation();
}

bool CEffectInstance2D::AdvanceToStartOffset(SEffectPlayState& state, const Matrix4& world,
                                             bool drawColoursAndSizes) const {
    if (!(m_startOffset > state.time))
        return false;
    // The offset is bounded on every road in; a state whose time lies far
    // before 0 is still fast-forwarded by at most the bound.
    if (IsEffectReferenceOnly())
        return Advance(state, world, std::min(m_startOffset - state.time, SEffectFileLimits::kMaxStartOffset));
    return FastForward(state, world, std::min(m_startOffset - state.time, SEffectFileLimits::kMaxStartOffset),
                       drawColoursAndSizes);
}

void CEffectInstance2D::DrawColoursAndSizes(SEffectPlayState& state) const {
    for (size_t e = 0; e < state.emitterStates.size(); ++e)
        DrawColoursAndSizes(state, e);
}

void CEffectInstance2D::DrawColoursAndSizes(SEffectPlayState& state, size_t emitter) const {
    if (emitter >= std::min(state.emitterStates.size(), m_emitters.size()))
        return;
    SEmitterState& emitterState = state.emitterStates[emitter];
    if (!emitterState.coloursAndSizesDue)
        return;
    emitterState.coloursAndSizesDue = false;
    SEffectCurves curves;
    curves.Use(m_curveCache->Ready(m_emitters, m_emitters[emitter]));
    if (!curves.colourCurve && !curves.sizeCurve)
        return;
    // The colour and size the last step of the fast-forward draws: at the age it
    // reached, over the life.
    const size_t count = std::min(emitterState.renderInfos.size(), emitterState.motions.size());
    for (size_t i = 0; i < count; ++i) {
        const SParticleMotion& motion = emitterState.motions[i];
        EffectDrawColourAndSize(curves, emitterState.renderInfos[i], motion,
                                curves.AllAt(motion.age / motion.lifeTime));
    }
}

SEmitContext CEffectInstance2D::BeginAdvance(SEffectPlayState& state, const Matrix4& world, bool& resized) const {
    resized = false;
    if (state.version != m_version) {
        state.emitterStates.resize(m_emitters.size());
        state.version = m_version;
        resized = true;
    }

    const vec2 position = world.GetTranslation();
    SEmitContext context;
    context.displacement = vec2{position.x - state.lastPosition.x, position.y - state.lastPosition.y};
    state.lastPosition = position;
    context.worldMatrix = world;
    if (!state.genMapNameOverride.empty()) {
        context.genMapName = state.genMapNameOverride;
        context.genMapSize = state.genMapSizeOverride;
    } else {
        context.genMapName = m_genMapName;
        context.genMapSize = m_genMapSize;
    }
    return context;
}

bool CEffectInstance2D::Advance(SEffectPlayState& state, const Matrix4& world, float dt) const {
    bool resized = false;
    const SEmitContext context = BeginAdvance(state, world, resized);

    // Each sub-step gets a fresh copy, so it asks the hit map afresh (at
    // most once).
    const auto runStep = [&](float stepDt) {
        SEmitContext stepContext = context;
        Step(state, stepContext, stepDt);
    };
    // A frame step that is NaN runs no step. The loop ends early once
    // the run has ended (later steps would do nothing) or when subtracting no
    // longer shrinks the rest (a step so large it would never finish).
    if (!std::isfinite(dt))
        return resized;
    while (dt > kEffectMaxSubStep && state.active) {
        runStep(kEffectMaxSubStep);
        const float rest = dt - kEffectMaxSubStep;
        if (!(rest < dt))
            return resized;
        dt = rest;
    }
    runStep(dt);
    return resized;
}

void CEffectInstance2D::Step(SEffectPlayState& state, SEmitContext& context, float dt) const {
    if (!state.active)
        return;
    // A state never advanced since a reset may still be short of emitters.
    if (state.emitterStates.size() < m_emitters.size())
        state.emitterStates.resize(m_emitters.size());

    const float t = state.time;
    bool keepsRunning = false;
    int64_t living = 0;
    for (const SEmitterState& emitterState : state.emitterStates)
        living += int64_t(emitterState.renderInfos.size());
    for (size_t i = 0; i < m_emitters.size(); ++i) {
        const SEmitterDesc& emitter = m_emitters[i];
        SEmitterState& emitterState = state.emitterStates[i];
        bool notExpired = false;
        const int64_t count = EffectEmitterCount(EffectWindowOf(emitter), emitterState.accumulator, t, dt,
                                                 EffectEmitterRate(emitter, context, m_genMapSize, dt),
                                                 int64_t(emitterState.renderInfos.size()), living, notExpired);
        if (!state.stopEmitters && count > 0) {
            EmitParticles(emitter, emitterState, static_cast<int32_t>(count), context);
            living += count;
        }
        UpdateParticles(emitter, emitterState, dt);

        if (!emitterState.renderInfos.empty() || (notExpired && !state.stopEmitters))
            keepsRunning = true;
    }
    state.time = t + dt;
    state.active = keepsRunning;
}

bool CEffectInstance2D::FastForward(SEffectPlayState& state, const Matrix4& world, float dt,
                                    bool drawColoursAndSizes) const {
    bool resized = false;
    SEmitContext context = BeginAdvance(state, world, resized);
    if (!std::isfinite(dt) || !state.active)
        return resized;
    CEffectFastForward(*this, state, context, dt, drawColoursAndSizes).Run();
    return resized;
}

void CEffectInstance2D::EmitParticles(const SEmitterDesc& emitter, SEmitterState& state, int32_t count,
                                      SEmitContext& context) const {
    if (count <= 0)
        return;
    state.renderInfos.reserve(state.renderInfos.size() + size_t(count));
    state.motions.reserve(state.motions.size() + size_t(count));
    if (IsEffectReferenceOnly()) {
        EffectInstance2DCpp::AppendReferenceParticles(emitter, state, count, context);
        return;
    }
    // The engine's numbers, drawn inline from the thread's copy of the
    // generator (a frame may spawn thousands).
    ScopedLocalRandom localRandom;
    SEffectInlineDraw draw{localRandom.State()};
    EffectInstance2DCpp::AppendParticles(emitter, state, count, context, draw);
    localRandom.SetState(draw.state);
}

void CEffectInstance2D::UpdateParticles(const SEmitterDesc& emitter, SEmitterState& state, float dt) const {
    // Every particle that lives on is drawn afresh at its new age.
    state.coloursAndSizesDue = false;
    if (IsEffectReferenceOnly()) {
        EffectReferenceUpdate(emitter, state, dt);
        return;
    }
    // Sampling the look-ups in a batch pays from a few particles on.
    constexpr size_t kBatchedSamplesFrom = 16;
    SEffectCurves curves;
    curves.Use(m_curveCache->Ready(m_emitters, emitter));
    const bool perAxis = emitter.perAxis;
    // Survivors move down over the dead in one pass, order kept.
    if (curves.anyCurve && emitter.lifeTime.useRandom && state.motions.size() >= kBatchedSamplesFrom) {
        // Random lifetimes: the particles' ages share no look-ups, which
        // are sampled ahead in a batch a run at a time.
        thread_local CEffectBatchedSamples ahead;
        EffectStepRuns(
            state, 0, perAxis, dt,
            [&](size_t run, size_t n) { EffectSampleBatchForStep(ahead, curves, state.motions.data() + run, n, dt); },
            [&](size_t, size_t k, SParticleRenderInfo& render, SParticleMotion& motion, SEffectForces& forces) {
                // Sampled as the step ages and divides: at the step's own age.
                return EffectAgeParticle(curves, render, motion, dt, true, nullptr, {&ahead, k, true}, forces);
            });
    } else if (curves.anyCurve) {
        EffectStepRuns(
            state, 0, perAxis, dt, [](size_t, size_t) {},
            [&](size_t, size_t, SParticleRenderInfo& render, SParticleMotion& motion, SEffectForces& forces) {
                return EffectAgeParticle(curves, render, motion, dt, true, nullptr, {}, forces);
            });
    } else {
        EffectStepRuns(
            state, 0, perAxis, dt, [](size_t, size_t) {},
            [&](size_t, size_t, SParticleRenderInfo& render, SParticleMotion& motion, SEffectForces& forces) {
                return EffectAgeParticle<false>(curves, render, motion, dt, true, nullptr, {}, forces);
            });
    }
}

} // namespace Orvex
