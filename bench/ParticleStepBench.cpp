// One 1/60 s frame of a particle effect holding 10,000 live particles, next
// to a plain loop doing the same arithmetic over flat arrays.
//
// The effect: 10 emitters of 1,000 particles each (1,000 a second living
// 1 s, so about a sixtieth die and are replaced every step), with gravity,
// per-axis damping, colour and size curves and rotation. The plain loop keeps
// the same particles in one flat array per value, evaluates the same curves,
// applies the same gravity, damping, rotation and motion, drops the dead in
// one order-keeping pass and appends as many new particles as died.
#include "core/engine/Curve.h"
#include "core/rtti/Random.h"
#include "effects/EffectInstance2D.h"

#include "PairedRounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Orvex;

constexpr int kBenchEmitters = 10;
// Serves as both the particle cap and the emission rate per second, so with a life of 1 s the two
// balance near 1,000 live particles per emitter.
constexpr int kBenchPerEmitter = 1000;
constexpr float kBenchFrame = 1.0f / 60.0f;

std::shared_ptr<ICurve> BenchCurve(float start, float middle, float end) {
    auto curve = std::make_shared<CCatmulRomSpline>("bench", "");
    curve->AddPoint(vec2{0.0f, start});
    curve->AddPoint(vec2{0.5f, middle});
    curve->AddPoint(vec2{1.0f, end});
    return curve;
}

// The effect and the plain loop evaluate these same curve objects, so a changed value here reaches
// both. The colour points are in channel order, and the fourth channel rises from 0 to 1 and falls
// back to 0.
struct SBenchCurves {
    std::shared_ptr<ICurve> colour[4] = {BenchCurve(1.0f, 0.8f, 0.5f), BenchCurve(1.0f, 0.6f, 0.2f),
                                         BenchCurve(0.5f, 0.7f, 1.0f), BenchCurve(0.0f, 1.0f, 0.0f)};
    std::shared_ptr<ICurve> size[2] = {BenchCurve(0.5f, 1.0f, 1.5f), BenchCurve(0.5f, 1.2f, 2.0f)};
};

// The values here are repeated as literals in SPlainParticles::Spawn and Frame, so a change on one
// side has to be made on the other or the two loads drift apart. The index shifts the direction
// range by 0.1: emitter 0 covers -0.5 to 0.5, emitter 9 covers 0.4 to 1.4.
SEmitterDesc BenchEmitter(const SBenchCurves& curves, int index) {
    SEmitterDesc emitter;
    emitter.shape = EMITTER_SHAPE_POINT;
    emitter.maxParticles = kBenchPerEmitter;
    emitter.particleFrequency = float(kBenchPerEmitter);
    emitter.duration = 0.0f;
    emitter.lifeTime.value = 1.0f;
    emitter.initialSpeed = SEffectRangeParam{0.0f, 40.0f, 80.0f, true, false};
    emitter.initialDirection =
        SEffectRangeParam{0.0f, -0.5f + 0.1f * float(index), 0.5f + 0.1f * float(index), true, false};
    emitter.gravity.value = vec2{0.0f, 120.0f};
    emitter.dumpForce.value = vec2{10.0f, 5.0f};
    emitter.perAxis = true;
    emitter.rotationSpeed = SEffectFloatParam{0.0f, -2.0f, 2.0f, false, true, false, nullptr};
    emitter.particleColor.useCurve = true;
    for (int i = 0; i < 4; ++i)
        emitter.particleColor.curves[i] = curves.colour[i];
    emitter.size.useCurve = true;
    emitter.size.curves[0] = curves.size[0];
    emitter.size.curves[1] = curves.size[1];
    return emitter;
}

// The effect as the engine runs it.
struct SBenchEffect {
    explicit SBenchEffect(const SBenchCurves& curves) {
        for (int i = 0; i < kBenchEmitters; ++i)
            effect.GetEmitters().push_back(BenchEmitter(curves, i));
        // The emitters are added before this reset, and active is set after it, so whatever the
        // reset leaves in that flag does not matter.
        effect.ResetPlayState(state, world);
        state.active = true;
        // Two seconds: every emitter at its steady thousand.
        for (int i = 0; i < 120; ++i)
            effect.Advance(state, world, kBenchFrame);
    }
    void Frame() { effect.Advance(state, world, kBenchFrame); }
    size_t Alive() const {
        size_t n = 0;
        for (const SEmitterState& s : state.emitterStates)
            n += s.renderInfos.size();
        return n;
    }

    CEffectInstance2D effect;
    SEffectPlayState state;
    Matrix4 world;
};

// The plain loop: one flat array per value.
struct SPlainParticles {
    // Runs the same 120 steps as the effect's warm-up. That is twice a particle's life, so the
    // first particles have died and the ages are spread out before timing.
    explicit SPlainParticles(const SBenchCurves& c) : curves(c) {
        for (int i = 0; i < 120; ++i)
            Frame();
    }

    // Appends one entry to every array, which must stay equally long because Frame takes its count
    // from x alone.
    void Spawn(int count, int emitter) {
        for (int k = 0; k < count; ++k) {
            const float speed = 40.0f + OrvexRandUnit() * 40.0f;
            const float lo = -0.5f + 0.1f * float(emitter);
            // Emitter 3 with a draw of 0.5 gives lo = -0.2 and theta = 0.3. An angle of 0 sends
            // the particle along +y, the way gravity pulls, and a positive one leans it towards
            // -x.
            const float theta = lo + OrvexRandUnit() * 1.0f;
            x.push_back(0.0f);
            y.push_back(0.0f);
            vx.push_back(-speed * std::sin(theta));
            vy.push_back(speed * std::cos(theta));
            rotation.push_back(0.0f);
            spin.push_back(-2.0f + OrvexRandUnit() * 4.0f);
            age.push_back(0.0f);
            life.push_back(1.0f);
            // Frame overwrites the size and colour of a new particle in the same step without
            // reading them, so these values just fill the slots.
            width.push_back(10.0f);
            height.push_back(10.0f);
            for (int i = 0; i < 4; ++i)
                rgba[i].push_back(1.0f);
            owner.push_back(emitter);
        }
    }

    // Emission comes before motion, so room is counted with the particles that die later in this
    // step, and new particles are already aged and moved by one step.
    void Frame() {
        const float dt = kBenchFrame;
        // Emission: the same rate, room and accumulator per emitter.
        int alive[kBenchEmitters] = {};
        for (int e : owner)
            ++alive[e];
        for (int e = 0; e < kBenchEmitters; ++e) {
            // Each step adds about 16.67. The first emits 16 and carries 0.67, and the second
            // reaches 17.33 and emits 17.
            accumulator[e] += float(kBenchPerEmitter) * dt;
            const float whole = std::trunc(accumulator[e]);
            accumulator[e] -= whole;
            // The whole part has already left the accumulator, so particles refused for lack of
            // room are dropped, not saved for a later step.
            const int n = std::min(int(whole), std::max(kBenchPerEmitter - alive[e], 0));
            Spawn(n, e);
        }
        // The write index never passes the read index i, so survivors slide down in order without
        // overwriting an entry still to be read.
        size_t kept = 0;
        const size_t count = x.size();
        for (size_t i = 0; i < count; ++i) {
            const float a = age[i] + dt;
            // A particle that reaches its life in this step is dropped before it moves, which also
            // keeps tau below 1.
            if (life[i] <= a)
                continue;
            const float tau = a / life[i];
            float colour[4];
            for (int c = 0; c < 4; ++c)
                colour[c] = std::clamp(curves.colour[c]->Evaluate(tau), 0.0f, 1.0f);
            const float w = curves.size[0]->Evaluate(tau) * 10.0f;
            const float h = curves.size[1]->Evaluate(tau) * 10.0f;
            float nvx = vx[i];
            float nvy = vy[i] + 120.0f * dt;
            // Damping is limited to the speed itself, so it can stop an axis but not reverse it.
            // The x step is 10/60, about 0.167, so a speed of 0.1 becomes 0.
            const float rx = std::min(10.0f * dt, std::fabs(nvx));
            const float ry = std::min(5.0f * dt, std::fabs(nvy));
            nvx -= (nvx > 0.0f ? 1.0f : (nvx < 0.0f ? -1.0f : 0.0f)) * rx;
            nvy -= (nvy > 0.0f ? 1.0f : (nvy < 0.0f ? -1.0f : 0.0f)) * ry;
            // Position moves by the velocity already changed by gravity and damping in this step.
            x[kept] = x[i] + nvx * dt;
            y[kept] = y[i] + nvy * dt;
            vx[kept] = nvx;
            vy[kept] = nvy;
            rotation[kept] = rotation[i] + spin[i] * dt;
            spin[kept] = spin[i];
            age[kept] = a;
            life[kept] = life[i];
            width[kept] = w;
            height[kept] = h;
            for (int c = 0; c < 4; ++c)
                rgba[c][kept] = colour[c];
            owner[kept] = owner[i];
            ++kept;
        }
        // Cuts off the stale tail left by the compaction. A new per-particle array has to be added
        // here, in Spawn and in the copying above.
        for (std::vector<float>* v :
             {&x, &y, &vx, &vy, &rotation, &spin, &age, &life, &width, &height, &rgba[0], &rgba[1], &rgba[2], &rgba[3]})
            v->resize(kept);
        owner.resize(kept);
    }

    // Held by reference, so the curves must outlive this object; BM_ParticleFrame declares them
    // first.
    const SBenchCurves& curves;
    std::vector<float> x, y, vx, vy, rotation, spin, age, life, width, height, rgba[4];
    std::vector<int> owner;
    float accumulator[kBenchEmitters] = {};
};

void BM_ParticleFrame(benchmark::State& state) {
    const SBenchCurves curves;
    SBenchEffect effect(curves);
    SPlainParticles plain(curves);
    // Both counts are taken after the warm-up and before the timed rounds, so the output shows
    // whether the two sides carry a similar load.
    state.counters["effect_particles"] = double(effect.Alive());
    state.counters["plain_particles"] = double(plain.x.size());
    PairedRounds::Run(state, {
                                 {"plain", [&] { plain.Frame(); }, nullptr, nullptr},
                                 {"effect", [&] { effect.Frame(); }, nullptr, nullptr},
                             });
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
