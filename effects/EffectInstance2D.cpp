#include "effects/EffectInstance2D.h"

#include "core/engine/Curve.h"
#include "core/rtti/Random.h"
#include "scene/scenarios/HitMap.h"
#include "scene/scenarios/IHitMapCache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Orvex {

namespace {

constexpr float kEffectMaxSubStep = 0.05f;
constexpr float kEffectTwoPi = 6.28318530717958647692f;

float EffectRandomRange(float a, float b) { return a + OrvexRandUnit() * (b - a); }

float EffectSign(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

// The unit vector of (x, y); a zero vector stays zero.
vec2 EffectUnit(float x, float y) {
    const float length = std::sqrt(x * x + y * y);
    if (length <= 0.0f)
        return vec2{};
    return vec2{x / length, y / length};
}

// The curve's value at tau when "Use Curve" is set and the curve exists,
// else 1 so that the base value stays.
float EffectCurveFactor(bool useCurve, const std::shared_ptr<ICurve>& curve, float tau) {
    return useCurve && curve ? curve->Evaluate(tau) : 1.0f;
}

// (x, y, 0, 0) times the matrix: the upper-left part only.
vec2 EffectTurnVector(const Matrix4& m, float x, float y) {
    return vec2{m.m[0][0] * x + m.m[1][0] * y, m.m[0][1] * x + m.m[1][1] * y};
}

} // namespace

// --- parameters ---------------------------------------------------------------------------

float SEffectRangeParam::Sample() const { return useRandom ? EffectRandomRange(minimum, maximum) : value; }

float SEffectFloatParam::Sample() const { return useRandom ? EffectRandomRange(minimum, maximum) : value; }

vec2 SEffectVec2Param::Sample() const {
    if (!useRandom)
        return value;
    if (proportionalRandom) {
        const float r = OrvexRandUnit();
        return vec2{minimum.x + r * (maximum.x - minimum.x), minimum.y + r * (maximum.y - minimum.y)};
    }
    const float x = EffectRandomRange(minimum.x, maximum.x);
    const float y = EffectRandomRange(minimum.y, maximum.y);
    return vec2{x, y};
}

color SEffectColorParam::Sample() const {
    if (!useRandom)
        return value;
    if (proportionalRandom) {
        const float r = OrvexRandUnit();
        return color{minimum.r + r * (maximum.r - minimum.r), minimum.g + r * (maximum.g - minimum.g),
                     minimum.b + r * (maximum.b - minimum.b), minimum.a + r * (maximum.a - minimum.a)};
    }
    color sampled;
    sampled.r = EffectRandomRange(minimum.r, maximum.r);
    sampled.g = EffectRandomRange(minimum.g, maximum.g);
    sampled.b = EffectRandomRange(minimum.b, maximum.b);
    sampled.a = EffectRandomRange(minimum.a, maximum.a);
    return sampled;
}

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

// --- running ------------------------------------------------------------------------------

void CEffectInstance2D::ResetPlayState(SEffectPlayState& state, const Matrix4& world) const {
    state.emitterStates.clear();
    state.emitterStates.resize(m_emitters.size());
    state.version = 0;
    state.time = 0.0f;
    state.lastPosition = world.GetTranslation();
}

bool CEffectInstance2D::AdvanceToStartOffset(SEffectPlayState& state, const Matrix4& world) const {
    if (m_startOffset > state.time)
        return Advance(state, world, m_startOffset - state.time);
    return false;
}

bool CEffectInstance2D::Advance(SEffectPlayState& state, const Matrix4& world, float dt) const {
    bool resized = false;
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

    // Each sub-step gets a fresh copy, so it asks the hit map afresh (at
    // most once).
    const auto runStep = [&](float stepDt) {
        SEmitContext stepContext = context;
        Step(state, stepContext, stepDt);
    };
    // A frame step that is no number runs no step. The loop ends early once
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
    const float next = t + dt;
    bool keepsRunning = false;
    // Whatever the descriptions ask (an edit or a hierarchy file may hold
    // any number), an emitter keeps at most kMaxParticles alive and the
    // whole run at most kMaxEffectParticles.
    int64_t living = 0;
    for (const SEmitterState& emitterState : state.emitterStates)
        living += int64_t(emitterState.renderInfos.size());
    for (size_t i = 0; i < m_emitters.size(); ++i) {
        const SEmitterDesc& emitter = m_emitters[i];
        SEmitterState& emitterState = state.emitterStates[i];

        const float start = emitter.startOffset;
        const float end = emitter.duration > 0.0f ? start + emitter.duration : std::numeric_limits<float>::max();
        const bool wasActive = start < t && t <= end;
        const bool isActive = start <= next && next < end;
        const bool notExpired = next < end;

        float rate = emitter.particleFrequency * dt;
        if (emitter.shape == EMITTER_SHAPE_GENMAP) {
            if (const CHitMap* hitMap = context.GetHitMap()) {
                const float area = float(hitMap->GetWidth()) * float(hitMap->GetHeight());
                if (area != 0.0f)
                    rate *= float(hitMap->GetSetPixelCount()) / area;
                const float effectArea = m_genMapSize.x * m_genMapSize.y;
                if (effectArea > 0.0f)
                    rate *= context.genMapSize.x * context.genMapSize.y / effectArea;
            }
        }

        if (!(rate > 0.0f) || !std::isfinite(rate))
            rate = 0.0f;
        if (isActive)
            emitterState.accumulator += rate;
        const float whole = std::trunc(emitterState.accumulator);
        emitterState.accumulator -= whole;
        // Bounded before the conversion: a huge accumulator is never a valid int.
        int64_t count = static_cast<int64_t>(std::clamp(whole, 0.0f, 2147483647.0f));
        const int64_t most = std::clamp<int64_t>(emitter.maxParticles, 0, SEffectFileLimits::kMaxParticles);
        const int64_t room = std::max<int64_t>(most - int64_t(emitterState.renderInfos.size()), 0);
        count = std::min(count, room);
        if (!wasActive && isActive)
            count = std::max<int64_t>(count, 1);
        count = std::min(count, std::max<int64_t>(SEffectFileLimits::kMaxEffectParticles - living, 0));

        if (!state.stopEmitters && count > 0) {
            EmitParticles(emitter, emitterState, static_cast<int32_t>(count), context);
            living += count;
        }
        UpdateParticles(emitter, emitterState, dt);

        if (!emitterState.renderInfos.empty() || (notExpired && !state.stopEmitters))
            keepsRunning = true;
    }
    state.time = next;
    state.active = keepsRunning;
}

void CEffectInstance2D::EmitParticles(const SEmitterDesc& emitter, SEmitterState& state, int32_t count,
                                      SEmitContext& context) const {
    if (count <= 0)
        return;
    const float width = emitter.fieldSize.x;
    const float height = emitter.fieldSize.y;
    const Matrix4& world = context.worldMatrix;
    state.renderInfos.reserve(state.renderInfos.size() + size_t(count));
    state.motions.reserve(state.motions.size() + size_t(count));

    for (int32_t k = 0; k < count; ++k) {
        // 1. The offset from the emitter's origin.
        vec2 offset;
        switch (emitter.shape) {
        case EMITTER_SHAPE_LINE: {
            const float s = float(OrvexRand() % 10000) / 5000.0f - 1.0f;
            offset = vec2{s * width / 2.0f, s * height / 2.0f};
            break;
        }
        case EMITTER_SHAPE_CIRCLE: {
            const float angle = kEffectTwoPi * OrvexRandUnit();
            const float diameter = std::sqrt(width * width + height * height);
            const float f = emitter.emitOnEdge ? 1.0f : std::sqrt(OrvexRandUnit());
            offset = vec2{std::cos(angle) * f * diameter / 2.0f, std::sin(angle) * f * diameter / 2.0f};
            break;
        }
        case EMITTER_SHAPE_ELLIPSE: {
            const float angle = EffectRandomRange(0.0f, kEffectTwoPi);
            const float f = emitter.emitOnEdge ? 1.0f : std::sqrt(OrvexRandUnit());
            offset = vec2{std::cos(angle) * f * width / 2.0f, std::sin(angle) * f * height / 2.0f};
            break;
        }
        case EMITTER_SHAPE_RECTANGLE: {
            if (emitter.emitOnEdge) {
                const float u = OrvexRandUnit() * (2.0f * height + 2.0f * width) - 2.0f * width;
                const float s = EffectSign(2.0f * OrvexRandUnit() - 1.0f);
                if (u < 0.0f)
                    offset = vec2{(u + width) / 2.0f, s * height / 2.0f};
                else
                    offset = vec2{s * width / 2.0f, (u - height) / 2.0f};
            } else {
                const float r1 = OrvexRandUnit();
                const float r2 = OrvexRandUnit();
                offset = vec2{width * (r1 - 0.5f), height * (r2 - 0.5f)};
            }
            break;
        }
        case EMITTER_SHAPE_GENMAP: {
            const vec2& g = context.genMapSize;
            if (const CHitMap* hitMap = context.GetHitMap()) {
                const int32_t points = hitMap->GetSetPixelCount();
                const auto index = static_cast<int32_t>(EffectRandomRange(0.0f, float(points)));
                int32_t column = 0;
                int32_t row = 0;
                if (hitMap->GetSetPixel(index, column, row) && hitMap->GetWidth() > 0 && hitMap->GetHeight() > 0)
                    offset = vec2{(float(column) / float(hitMap->GetWidth()) - 0.5f) * g.x,
                                  (float(row) / float(hitMap->GetHeight()) - 0.5f) * g.y};
            } else {
                const float x = EffectRandomRange(-0.5f, 0.5f) * g.x;
                const float y = EffectRandomRange(-0.5f, 0.5f) * g.y;
                offset = vec2{x, y};
            }
            break;
        }
        default:
            break;
        }

        // 2-3. Speed and velocity.
        const float speed = emitter.initialSpeed.Sample();
        float vx = 0.0f;
        float vy = 0.0f;
        if (emitter.initialDirectionType == INITIAL_DIRECTION_FIXED || emitter.shape == EMITTER_SHAPE_POINT) {
            const float theta = emitter.initialDirection.Sample();
            vx = -speed * std::sin(theta);
            vy = speed * std::cos(theta);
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
        const float share = float(k) / float(count);
        vec2 position{offset.x + share * context.displacement.x, offset.y + share * context.displacement.y};

        // 5. The sampled properties, in this order.
        const color sampledColor = emitter.particleColor.Sample();
        vec2 size = emitter.size.Sample();
        const float rotationSpeed = emitter.rotationSpeed.Sample();
        vec2 gravity = emitter.gravity.Sample();
        vec2 damping = emitter.dumpForce.Sample();
        const float lifeTime = emitter.lifeTime.Sample();

        // 6. World space.
        if (emitter.worldSpace) {
            position = world.TransformPoint(position);
            size = EffectTurnVector(world, size.x, size.y);
            gravity = EffectTurnVector(world, gravity.x, gravity.y);
            damping = EffectTurnVector(world, damping.x, damping.y);
            const float wx = world.m[0][0] * vx + world.m[1][0] * vy;
            const float wy = world.m[0][1] * vx + world.m[1][1] * vy;
            vz = world.m[0][2] * vx + world.m[1][2] * vy;
            vx = wx;
            vy = wy;
        }

        // 7. Append.
        SParticleRenderInfo render;
        render.x = position.x;
        render.y = position.y;
        render.reserved = 0.0f;
        render.rotation = 0.0f;
        render.width = size.x;
        render.height = size.y;
        render.red = sampledColor.r;
        render.green = sampledColor.g;
        render.blue = sampledColor.b;
        render.alpha = sampledColor.a;
        state.renderInfos.push_back(render);

        SParticleMotion motion;
        motion.lifeTime = lifeTime;
        motion.baseWidth = size.x;
        motion.baseHeight = size.y;
        motion.baseRed = sampledColor.r;
        motion.baseGreen = sampledColor.g;
        motion.baseBlue = sampledColor.b;
        motion.baseAlpha = sampledColor.a;
        motion.rotationSpeed = rotationSpeed;
        motion.gravityX = gravity.x;
        motion.gravityY = gravity.y;
        motion.dampingX = damping.x;
        motion.dampingY = damping.y;
        motion.age = 0.0f;
        motion.velocityX = vx;
        motion.velocityY = vy;
        motion.velocityZ = vz;
        state.motions.push_back(motion);
    }
}

void CEffectInstance2D::UpdateParticles(const SEmitterDesc& emitter, SEmitterState& state, float dt) const {
    const size_t count = std::min(state.renderInfos.size(), state.motions.size());
    const SEffectColorParam& colorParam = emitter.particleColor;
    const SEffectVec2Param& sizeParam = emitter.size;
    const bool anyCurve = colorParam.useCurve || sizeParam.useCurve || emitter.rotationSpeed.useCurve ||
                          emitter.gravity.useCurve || emitter.dumpForce.useCurve;

    // Survivors move down over the dead in one pass, order kept.
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        SParticleMotion motion = state.motions[i];
        SParticleRenderInfo render = state.renderInfos[i];
        motion.age += dt;
        if (motion.lifeTime <= motion.age)
            continue;

        float omega = motion.rotationSpeed;
        float gx = motion.gravityX;
        float gy = motion.gravityY;
        float dx = motion.dampingX;
        float dy = motion.dampingY;
        if (anyCurve) {
            const float tau = motion.age / motion.lifeTime;
            if (colorParam.useCurve) {
                render.red = std::clamp(EffectCurveFactor(true, colorParam.curves[0], tau) * motion.baseRed, 0.0f, 1.0f);
                render.green =
                    std::clamp(EffectCurveFactor(true, colorParam.curves[1], tau) * motion.baseGreen, 0.0f, 1.0f);
                render.blue = std::clamp(EffectCurveFactor(true, colorParam.curves[2], tau) * motion.baseBlue, 0.0f, 1.0f);
                render.alpha =
                    std::clamp(EffectCurveFactor(true, colorParam.curves[3], tau) * motion.baseAlpha, 0.0f, 1.0f);
            }
            if (sizeParam.useCurve) {
                render.width = EffectCurveFactor(true, sizeParam.curves[0], tau) * motion.baseWidth;
                render.height = EffectCurveFactor(true, sizeParam.curves[1], tau) * motion.baseHeight;
            }
            omega *= EffectCurveFactor(emitter.rotationSpeed.useCurve, emitter.rotationSpeed.curve, tau);
            gx *= EffectCurveFactor(emitter.gravity.useCurve, emitter.gravity.curves[0], tau);
            gy *= EffectCurveFactor(emitter.gravity.useCurve, emitter.gravity.curves[1], tau);
            dx *= EffectCurveFactor(emitter.dumpForce.useCurve, emitter.dumpForce.curves[0], tau);
            dy *= EffectCurveFactor(emitter.dumpForce.useCurve, emitter.dumpForce.curves[1], tau);
        }

        motion.velocityX += gx * dt;
        motion.velocityY += gy * dt;

        const float dampX = std::max(dx * dt, 0.0f);
        const float dampY = std::max(dy * dt, 0.0f);
        const float speedX = std::fabs(motion.velocityX);
        const float speedY = std::fabs(motion.velocityY);
        float reduceX = 0.0f;
        float reduceY = 0.0f;
        if (emitter.perAxis) {
            reduceX = std::min(dampX, speedX);
            reduceY = std::min(dampY, speedY);
        } else {
            const vec2 unit = EffectUnit(speedX, speedY);
            const float amount = std::sqrt(dampX * dampX + dampY * dampY);
            reduceX = std::min(unit.x * amount, speedX);
            reduceY = std::min(unit.y * amount, speedY);
        }
        motion.velocityX -= EffectSign(motion.velocityX) * reduceX;
        motion.velocityY -= EffectSign(motion.velocityY) * reduceY;

        render.rotation += omega * dt;
        render.x += motion.velocityX * dt;
        render.y += motion.velocityY * dt;

        state.motions[kept] = motion;
        state.renderInfos[kept] = render;
        ++kept;
    }
    state.motions.resize(kept);
    state.renderInfos.resize(kept);
}

} // namespace Orvex
