// The plain rules of a particle effect, one particle and one emitter at a
// time: the random draws and the sampling of parameters, the pacing of an
// emitter over a sub-step (its window, its accumulator, its room and the
// start burst), the making of one particle, and the step that moves one
// particle under its forces.
//
// Everything faster is checked against these: the many-particle lanes
// (ParticleLanes.h) must give the same floats as EffectReferenceStep, and
// the fast-forward (EffectFastForward.h) must reach the state that plain
// stepping reaches, exactly or within the bounds it states. With
// SetEffectReferenceOnly on, the effect runs through these rules alone.
#pragma once

#include "effects/EffectInstance2D.h"

#include "core/engine/Curve.h"
#include "core/rtti/LocalRandom.h"
#include "core/rtti/Random.h"
#include "scene/scenarios/HitMap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Orvex {

// The helpers of the per-particle loops, inlined where the compiler alone
// would not: a call per particle and sub-step costs as much as the work.
#define EFFECT_INLINE __attribute__((always_inline)) inline
#define EFFECT_INLINE_LAMBDA __attribute__((always_inline))

// The longest sub-step of a frame or a fast-forward.
constexpr float kEffectMaxSubStep = 0.05f;
constexpr float kEffectTwoPi = 6.28318530717958647692f;
// The scaled numbers OrvexRandUnit gives: k / kEffectUnitSteps.
constexpr int32_t kEffectUnitSteps = 10000;

// --- random draws and sampling ------------------------------------------------------------


// The engine's generator, a number at a time; a ScopedLocalRandom draws
// the same numbers inline.
struct SEffectEngineDraw {
    int32_t Rand() { return OrvexRand(); }
    float Unit() { return OrvexRandUnit(); }
};

template <class Draw>
EFFECT_INLINE float EffectRandomRange(Draw& draw, float a, float b) {
    return a + draw.Unit() * (b - a);
}

// A parameter's value, or one drawn within its range with "Use Random".
template <class Param, class Draw>
EFFECT_INLINE float EffectSample(const Param& param, Draw& draw) {
    return param.useRandom ? EffectRandomRange(draw, param.minimum, param.maximum) : param.value;
}

// A parameter of several components ("Size", "Color"): its value, or one
// drawn within its range component by component, with "Proportional
// Random" by one number for all.
template <class Param, class Value, size_t N, class Draw>
EFFECT_INLINE Value EffectSampleComponents(const Param& param, float Value::*const (&fields)[N], Draw& draw) {
    Value sampled = param.value;
    if (!param.useRandom)
        return sampled;
    const float shared = param.proportionalRandom ? draw.Unit() : 0.0f;
    for (float Value::*field : fields) {
        const float low = param.minimum.*field;
        const float r = param.proportionalRandom ? shared : draw.Unit();
        sampled.*field = low + r * (param.maximum.*field - low);
    }
    return sampled;
}

template <class Draw>
EFFECT_INLINE vec2 EffectSample(const SEffectVec2Param& param, Draw& draw) {
    static constexpr float vec2::*kFields[] = {&vec2::x, &vec2::y};
    return EffectSampleComponents(param, kFields, draw);
}

template <class Draw>
EFFECT_INLINE color EffectSample(const SEffectColorParam& param, Draw& draw) {
    static constexpr float color::*kFields[] = {&color::r, &color::g, &color::b, &color::a};
    return EffectSampleComponents(param, kFields, draw);
}

// A parameter sampled with the engine's generator.
template <class Param>
auto EffectEngineSample(const Param& param) {
    SEffectEngineDraw draw;
    return EffectSample(param, draw);
}

// The sine and cosine of a particle's fixed initial direction, its angle
// sampled from the parameter.
template <class Draw>
EFFECT_INLINE vec2 EffectDirection(const SEffectRangeParam& direction, Draw& draw) {
    const float theta = EffectSample(direction, draw);
    return vec2{std::sin(theta), std::cos(theta)};
}

// A draw that always gives the scaled number k / kEffectUnitSteps.
struct SEffectFixedDraw {
    int32_t k = 0;
    int32_t Rand() { return k; }
    float Unit() { return static_cast<float>(k) / static_cast<float>(kEffectUnitSteps); }
};

// Draws inline from a state of their own, taken from the thread's local
// copy of the generator and handed back to it (kept in a register, where
// the copy's own state would go through memory at every draw): a frame's
// spawns draw so.
struct SEffectInlineDraw {
    uint32_t state = 0;

    int32_t Rand() { return RandOfState(state = RandNextState(state)); }
    float Unit() { return RandUnitOf(Rand()); }
};

// --- vectors ------------------------------------------------------------------------------

// The sign of value: 1, -1, or 0 for a zero.
EFFECT_INLINE float EffectSign(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

// The unit vector of (x, y); a zero vector stays zero.
EFFECT_INLINE vec2 EffectUnit(float x, float y) {
    const float length = std::sqrt(x * x + y * y);
    if (length <= 0.0f)
        return vec2{};
    return vec2{x / length, y / length};
}

// (x, y, 0, 0) times the matrix: the upper-left part only.
EFFECT_INLINE vec2 EffectTransformVector(const Matrix4& m, float x, float y) {
    return vec2{m.m[0][0] * x + m.m[1][0] * y, m.m[0][1] * x + m.m[1][1] * y};
}


// --- an emitter's pacing ------------------------------------------------------------------

// The particles per sub-step of an emitter asked for a sub-step of dt: its
// frequency, for a GenMap shape scaled by the hit map's set share and the
// object's GenMap area against the effect's; 0 for a rate that is no
// positive number.
inline float EffectEmitterRate(const SEmitterDesc& emitter, SEmitContext& context, const vec2& effectGenMapSize,
                               float dt) {
    float rate = emitter.particleFrequency * dt;
    if (emitter.shape == EMITTER_SHAPE_GENMAP) {
        if (const CHitMap* hitMap = context.GetHitMap()) {
            const float area = float(hitMap->GetWidth()) * float(hitMap->GetHeight());
            if (area != 0.0f)
                rate *= float(hitMap->GetSetPixelCount()) / area;
            const float effectArea = effectGenMapSize.x * effectGenMapSize.y;
            if (effectArea > 0.0f)
                rate *= context.genMapSize.x * context.genMapSize.y / effectArea;
        }
    }
    if (!(rate > 0.0f) || !std::isfinite(rate))
        rate = 0.0f;
    return rate;
}

// When an emitter emits (from its start offset to its end, the largest
// float without a duration) and the most particles it keeps alive: whatever
// the descriptions ask (an edit or a hierarchy file may hold any number),
// at most kMaxParticles.
struct SEffectWindow {
    float start = 0.0f;
    float end = 0.0f;
    int64_t most = 0;
};
inline SEffectWindow EffectWindowOf(const SEmitterDesc& emitter) {
    SEffectWindow window;
    window.start = emitter.startOffset;
    window.end = emitter.duration > 0.0f ? window.start + emitter.duration : std::numeric_limits<float>::max();
    window.most = std::clamp<int64_t>(emitter.maxParticles, 0, SEffectFileLimits::kMaxParticles);
    return window;
}

// std::trunc, inline where the SSE2 build calls it (the fast-forward
// asks it for every emitter at every sub-step): floats of 2^23 or more are
// whole, as are the infinities, and a number that is NaN stays one;
// below, the conversion to an integer truncates, the sign kept for zeros.
EFFECT_INLINE float EffectTrunc(float value) {
    if (!(std::fabs(value) < 8388608.0f))
        return value;
    return std::copysign(static_cast<float>(static_cast<int32_t>(value)), value);
}

// The pace of an emitter of that window over a sub-step that ends at next:
// active then, its accumulator takes the rate, and gives up the whole
// particles it holds (answered); notExpired: the emitter may still emit
// after the sub-step.
EFFECT_INLINE float EffectEmitterPace(const SEffectWindow& window, float& accumulator, float next, float rate,
                                      bool& isActive, bool& notExpired) {
    isActive = window.start <= next && next < window.end;
    notExpired = next < window.end;
    if (isActive)
        accumulator += rate;
    const float whole = EffectTrunc(accumulator);
    accumulator -= whole;
    return whole;
}

// The particles an emitter of that window spawns in the sub-step from t to
// t + dt at that rate, given the particles alive in it and in the whole run
// before it spawns; the accumulator keeps the fraction (see
// EffectEmitterPace). The whole run keeps at most kMaxEffectParticles alive.
EFFECT_INLINE int64_t EffectEmitterCount(const SEffectWindow& window, float& accumulator, float t, float dt, float rate,
                                         int64_t alive, int64_t living, bool& notExpired) {
    const bool wasActive = window.start < t && t <= window.end;
    bool isActive = false;
    const float whole = EffectEmitterPace(window, accumulator, t + dt, rate, isActive, notExpired);
    // Bounded before the conversion: a huge accumulator is never a valid int.
    int64_t count = static_cast<int64_t>(std::clamp(whole, 0.0f, 2147483647.0f));
    const int64_t room = std::max<int64_t>(window.most - alive, 0);
    count = std::min(count, room);
    if (!wasActive && isActive)
        count = std::max<int64_t>(count, 1);
    return std::min(count, std::max<int64_t>(SEffectFileLimits::kMaxEffectParticles - living, 0));
}

// The longest life time a particle of the parameter may get (a life time
// that is not finite counts as endless).
inline float EffectLongestLife(const SEffectRangeParam& life) {
    const float longest = life.useRandom ? std::max(life.minimum, life.maximum) : life.value;
    return std::isfinite(longest) ? longest : std::numeric_limits<float>::infinity();
}

// --- one particle -------------------------------------------------------------------------

// The drawn colour and size of a newborn particle: its base ones.
EFFECT_INLINE void EffectBirthColourAndSize(SParticleRenderInfo& render, const SParticleMotion& motion) {
    render.red = motion.baseRed;
    render.green = motion.baseGreen;
    render.blue = motion.baseBlue;
    render.alpha = motion.baseAlpha;
    render.width = motion.baseWidth;
    render.height = motion.baseHeight;
}

// A particle's rotation speed, gravity and damping at its normalised age tau.
struct SEffectForces {
    float omega, gx, gy, dx, dy;
};
// k: the factors of the forces' curves (none: no curves on them).
EFFECT_INLINE SEffectForces EffectForces(const SParticleMotion& motion, const float* k) {
    SEffectForces f{motion.rotationSpeed, motion.gravityX, motion.gravityY, motion.dampingX, motion.dampingY};
    if (k) {
        f.omega *= k[0];
        f.gx *= k[1];
        f.gy *= k[2];
        f.dx *= k[3];
        f.dy *= k[4];
    }
    return f;
}

// Moves a particle by dt under those forces: gravity into its velocity,
// then damping, which takes off each axis its share (with perAxis) or a
// share of its length along the velocity, never reversing a component's
// sign; then its rotation and its place at the new velocity.
EFFECT_INLINE void EffectMoveParticle(bool perAxis, SParticleRenderInfo& render, SParticleMotion& motion,
                                      const SEffectForces& forces, float dt) {
    motion.velocityX += forces.gx * dt;
    motion.velocityY += forces.gy * dt;

    const float dampX = std::max(forces.dx * dt, 0.0f);
    const float dampY = std::max(forces.dy * dt, 0.0f);
    const float speedX = std::fabs(motion.velocityX);
    const float speedY = std::fabs(motion.velocityY);
    float reduceX = 0.0f;
    float reduceY = 0.0f;
    if (perAxis) {
        reduceX = std::min(dampX, speedX);
        reduceY = std::min(dampY, speedY);
    } else {
        const vec2 unit = EffectUnit(speedX, speedY);
        const float amount = std::sqrt(dampX * dampX + dampY * dampY);
        reduceX = std::min(unit.x * amount, speedX);
        reduceY = std::min(unit.y * amount, speedY);
    }
    // Each reduction is at most the speed (0 at rest), so the sign of a zero
    // does not matter: no branch on the sign, which a spray of particles
    // would mispredict half the time.
    motion.velocityX -= std::copysign(reduceX, motion.velocityX);
    motion.velocityY -= std::copysign(reduceY, motion.velocityY);

    render.rotation += forces.omega * dt;
    render.x += motion.velocityX * dt;
    render.y += motion.velocityY * dt;
}

// Makes one particle of the emitter, share of the context's displacement
// along (k / count for the k-th of count made in a step), its random
// numbers drawn by draw (Rand and Unit as OrvexRand and OrvexRandUnit) in
// the order of the steps below; with a life time given, that one instead
// of a sampled one. Inlined, with the draws and samples it calls, where it
// is called: a frame's spawning calls it for every particle.
template <class Draw>
EFFECT_INLINE void EffectMakeParticle(const SEmitterDesc& emitter, SEmitContext& context, float share,
                                      const float* lifeTimeGiven, Draw& draw, SParticleRenderInfo& render,
                                      SParticleMotion& motion) {
    const float width = emitter.fieldSize.x;
    const float height = emitter.fieldSize.y;
    const Matrix4& world = context.worldMatrix;
    // 1. The offset from the emitter's origin.
    vec2 offset;
    switch (emitter.shape) {
    case EMITTER_SHAPE_LINE: {
        const float s = float(draw.Rand() % 10000) / 5000.0f - 1.0f;
        offset = vec2{s * width / 2.0f, s * height / 2.0f};
        break;
    }
    case EMITTER_SHAPE_CIRCLE: {
        const float angle = kEffectTwoPi * draw.Unit();
        const float diameter = std::sqrt(width * width + height * height);
        const float f = emitter.emitOnEdge ? 1.0f : std::sqrt(draw.Unit());
        offset = vec2{std::cos(angle) * f * diameter / 2.0f, std::sin(angle) * f * diameter / 2.0f};
        break;
    }
    case EMITTER_SHAPE_ELLIPSE: {
        const float angle = EffectRandomRange(draw, 0.0f, kEffectTwoPi);
        const float f = emitter.emitOnEdge ? 1.0f : std::sqrt(draw.Unit());
        offset = vec2{std::cos(angle) * f * width / 2.0f, std::sin(angle) * f * height / 2.0f};
        break;
    }
    case EMITTER_SHAPE_RECTANGLE: {
        if (emitter.emitOnEdge) {
            const float u = draw.Unit() * (2.0f * height + 2.0f * width) - 2.0f * width;
            const float s = EffectSign(2.0f * draw.Unit() - 1.0f);
            if (u < 0.0f)
                offset = vec2{(u + width) / 2.0f, s * height / 2.0f};
            else
                offset = vec2{s * width / 2.0f, (u - height) / 2.0f};
        } else {
            const float r1 = draw.Unit();
            const float r2 = draw.Unit();
            offset = vec2{width * (r1 - 0.5f), height * (r2 - 0.5f)};
        }
        break;
    }
    case EMITTER_SHAPE_GENMAP: {
        const vec2& g = context.genMapSize;
        if (const CHitMap* hitMap = context.GetHitMap()) {
            const int32_t points = hitMap->GetSetPixelCount();
            const auto index = static_cast<int32_t>(EffectRandomRange(draw, 0.0f, float(points)));
            int32_t column = 0;
            int32_t row = 0;
            if (hitMap->GetSetPixel(index, column, row) && hitMap->GetWidth() > 0 && hitMap->GetHeight() > 0)
                offset = vec2{(float(column) / float(hitMap->GetWidth()) - 0.5f) * g.x,
                              (float(row) / float(hitMap->GetHeight()) - 0.5f) * g.y};
        } else {
            const float x = EffectRandomRange(draw, -0.5f, 0.5f) * g.x;
            const float y = EffectRandomRange(draw, -0.5f, 0.5f) * g.y;
            offset = vec2{x, y};
        }
        break;
    }
    default:
        break;
    }

    // 2-3. Speed and velocity.
    const float speed = EffectSample(emitter.initialSpeed, draw);
    float vx = 0.0f;
    float vy = 0.0f;
    if (emitter.initialDirectionType == INITIAL_DIRECTION_FIXED || emitter.shape == EMITTER_SHAPE_POINT) {
        const vec2 direction = EffectDirection(emitter.initialDirection, draw);
        vx = -speed * direction.x;
        vy = speed * direction.y;
    } else if (emitter.initialDirectionType == INITIAL_DIRECTION_INWARD ||
               emitter.initialDirectionType == INITIAL_DIRECTION_OUTWARD) {
        const vec2 unit = EffectUnit(offset.x, offset.y);
        const float sign = emitter.initialDirectionType == INITIAL_DIRECTION_INWARD ? -1.0f : 1.0f;
        vx = sign * speed * unit.x;
        vy = sign * speed * unit.y;
    } else {
        vy = speed;
    }
    float vz = 0.0f;

    // 4. Spread along the displacement.
    vec2 position{offset.x + share * context.displacement.x, offset.y + share * context.displacement.y};

    // 5. The sampled properties, in this order.
    const color sampledColor = EffectSample(emitter.particleColor, draw);
    vec2 size = EffectSample(emitter.size, draw);
    const float rotationSpeed = EffectSample(emitter.rotationSpeed, draw);
    vec2 gravity = EffectSample(emitter.gravity, draw);
    vec2 damping = EffectSample(emitter.dumpForce, draw);
    const float lifeTime = lifeTimeGiven ? *lifeTimeGiven : EffectSample(emitter.lifeTime, draw);

    // 6. World space.
    if (emitter.worldSpace) {
        position = world.TransformPoint(position);
        size = EffectTransformVector(world, size.x, size.y);
        gravity = EffectTransformVector(world, gravity.x, gravity.y);
        damping = EffectTransformVector(world, damping.x, damping.y);
        const float wx = world.m[0][0] * vx + world.m[1][0] * vy;
        const float wy = world.m[0][1] * vx + world.m[1][1] * vy;
        vz = world.m[0][2] * vx + world.m[1][2] * vy;
        vx = wx;
        vy = wy;
    }

    // 7. The records; the drawn colour and size start as the base one.
    motion = SParticleMotion{lifeTime,
                             size.x,
                             size.y,
                             sampledColor.r,
                             sampledColor.g,
                             sampledColor.b,
                             sampledColor.a,
                             rotationSpeed,
                             gravity.x,
                             gravity.y,
                             damping.x,
                             damping.y,
                             0.0f,
                             vx,
                             vy,
                             vz};
    render = SParticleRenderInfo{};
    render.x = position.x;
    render.y = position.y;
    EffectBirthColourAndSize(render, motion);
}

// A parameter's curve factor at the normalised age tau: 1 without "Use
// Curve" or without a curve.
inline float EffectCurveFactor(bool useCurve, const std::shared_ptr<ICurve>& curve, float tau) {
    return useCurve && curve ? curve->Evaluate(tau) : 1.0f;
}

// One sub-step of one particle by the rules, its curves asked of the
// emitter's own curves: ages it by dt and answers false when its age
// reaches its life time; else draws its colour (clamped to 0 ... 1) and its
// size at its new share of its life where their parameters use curves,
// takes its rotation speed, gravity and damping at that age, and moves it.
inline bool EffectReferenceStep(const SEmitterDesc& emitter, SParticleRenderInfo& render, SParticleMotion& motion,
                                float dt) {
    motion.age += dt;
    if (motion.lifeTime <= motion.age)
        return false;
    const float tau = motion.age / motion.lifeTime;
    const auto factor = [tau](bool useCurve, const std::shared_ptr<ICurve>& curve) {
        return EffectCurveFactor(useCurve, curve, tau);
    };
    const SEffectColorParam& colour = emitter.particleColor;
    if (colour.useCurve) {
        render.red = std::clamp(factor(true, colour.curves[0]) * motion.baseRed, 0.0f, 1.0f);
        render.green = std::clamp(factor(true, colour.curves[1]) * motion.baseGreen, 0.0f, 1.0f);
        render.blue = std::clamp(factor(true, colour.curves[2]) * motion.baseBlue, 0.0f, 1.0f);
        render.alpha = std::clamp(factor(true, colour.curves[3]) * motion.baseAlpha, 0.0f, 1.0f);
    }
    if (emitter.size.useCurve) {
        render.width = factor(true, emitter.size.curves[0]) * motion.baseWidth;
        render.height = factor(true, emitter.size.curves[1]) * motion.baseHeight;
    }
    const SEffectForces forces{motion.rotationSpeed *
                                   factor(emitter.rotationSpeed.useCurve, emitter.rotationSpeed.curve),
                               motion.gravityX * factor(emitter.gravity.useCurve, emitter.gravity.curves[0]),
                               motion.gravityY * factor(emitter.gravity.useCurve, emitter.gravity.curves[1]),
                               motion.dampingX * factor(emitter.dumpForce.useCurve, emitter.dumpForce.curves[0]),
                               motion.dampingY * factor(emitter.dumpForce.useCurve, emitter.dumpForce.curves[1])};
    EffectMoveParticle(emitter.perAxis, render, motion, forces, dt);
    return true;
}

// Steps every particle of the state by dt through EffectReferenceStep, one
// after another; the dead leave, the others move down over them, order
// kept.
inline void EffectReferenceUpdate(const SEmitterDesc& emitter, SEmitterState& state, float dt) {
    const size_t count = std::min(state.renderInfos.size(), state.motions.size());
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        SParticleRenderInfo render = state.renderInfos[i];
        SParticleMotion motion = state.motions[i];
        if (!EffectReferenceStep(emitter, render, motion, dt))
            continue;
        state.renderInfos[kept] = render;
        state.motions[kept] = motion;
        ++kept;
    }
    state.renderInfos.resize(kept);
    state.motions.resize(kept);
}

} // namespace Orvex
