// Every fast path of the particle simulation against the plain rules
// (SetEffectReferenceOnly): the frame update's lanes and curve tables bit
// for bit; the closed form of damped runs in both of its builds within its
// rounding; the fast-forward to a start offset exactly where it steps one by
// one, within the closed form's rounding where it moves at once, and within
// its stated drift where it moves in spans. The emitters are drawn at random
// from a seeded generator, so a failure names the case that repeats it.
#include "effects/EffectFastForward.h"
#include "effects/EffectInstance2D.h"
#include "effects/ParticleLanes.h"
#include "effects/ParticleRules.h"

#include "core/engine/Curve.h"
#include "core/rtti/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace EffectReferenceTest {

using namespace Orvex;

// Turns the reference on for a scope.
struct SReferenceOnly {
    SReferenceOnly() { SetEffectReferenceOnly(true); }
    ~SReferenceOnly() { SetEffectReferenceOnly(false); }
};

// The records of every particle of every emitter, and the accumulators, bit
// for bit.
std::vector<uint32_t> StateBits(const SEffectPlayState& state) {
    std::vector<uint32_t> bits;
    const auto add = [&](const void* data, size_t bytes) {
        if (bytes == 0)
            return;
        const size_t at = bits.size();
        bits.resize(at + bytes / sizeof(uint32_t));
        std::memcpy(bits.data() + at, data, bytes);
    };
    for (const SEmitterState& s : state.emitterStates) {
        add(&s.accumulator, sizeof s.accumulator);
        const uint32_t count = uint32_t(s.motions.size());
        add(&count, sizeof count);
        add(s.renderInfos.data(), s.renderInfos.size() * sizeof(SParticleRenderInfo));
        add(s.motions.data(), s.motions.size() * sizeof(SParticleMotion));
    }
    add(&state.time, sizeof state.time);
    return bits;
}

// Draws emitters at random: curves of a few points (some out of order, some
// missing), forces, damping per axis or along the velocity, shapes,
// directions, world space, windows and rates.
class CEmitterDraw {
public:
    explicit CEmitterDraw(uint32_t seed) : m_random(seed) {}

    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(m_random); }
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(m_random); }

    std::shared_ptr<ICurve> Curve() {
        if (Chance(0.1))
            return nullptr;
        auto curve = std::make_shared<CCatmulRomSpline>("random", "");
        const int points = Int(1, 9);
        const bool jumbled = Chance(0.15);
        for (int i = 0; i < points; ++i) {
            const float x = jumbled ? Uniform(0.0f, 1.0f) : (points == 1 ? 0.5f : float(i) / float(points - 1));
            curve->SetPoint(i, vec2{x, Uniform(-0.5f, 2.0f)}, false);
        }
        return curve;
    }
    template <class Param>
    void Curves(Param& param) {
        param.useCurve = Chance(0.5);
        for (auto& curve : param.curves)
            curve = param.useCurve ? Curve() : nullptr;
    }
    template <class Param>
    void Range(Param& param, float low, float high, bool random) {
        param.value = Uniform(low, high);
        param.minimum = Uniform(low, high);
        param.maximum = Uniform(low, high);
        param.useRandom = random && Chance(0.5);
    }
    void Vec2(SEffectVec2Param& param, float low, float high, bool random) {
        param.value = vec2{Uniform(low, high), Uniform(low, high)};
        param.minimum = vec2{Uniform(low, high), Uniform(low, high)};
        param.maximum = vec2{Uniform(low, high), Uniform(low, high)};
        param.useRandom = random && Chance(0.5);
        param.proportionalRandom = Chance(0.5);
        Curves(param);
    }

    // random: parameters other than the life time may draw numbers too (so
    // the fast-forward, which draws in another order, differs one by one).
    SEmitterDesc Emitter(bool random) {
        SEmitterDesc e;
        e.shape = random ? Int(0, 6) : EMITTER_SHAPE_POINT;
        e.emitOnEdge = Chance(0.5);
        e.fieldSize = vec2{Uniform(0.0f, 80.0f), Uniform(0.0f, 80.0f)};
        e.initialDirectionType = Int(0, 3);
        Range(e.initialSpeed, 0.0f, 80.0f, random);
        Range(e.initialDirection, -3.2f, 3.2f, random);
        Range(e.lifeTime, 0.05f, 3.0f, true);
        e.worldSpace = Chance(0.3);
        e.perAxis = Chance(0.5);
        e.maxParticles = Chance(0.2) ? Int(0, 20) : Int(50, 3000);
        e.particleFrequency = Uniform(1.0f, 600.0f);
        e.startOffset = Chance(0.5) ? 0.0f : Uniform(0.0f, 1.5f);
        e.duration = Chance(0.3) ? -1.0f : Uniform(0.1f, 3.0f);
        Vec2(e.size, 1.0f, 20.0f, random);
        Vec2(e.gravity, -60.0f, 60.0f, random);
        Vec2(e.dumpForce, -5.0f, 40.0f, random);
        Range(e.rotationSpeed, -3.0f, 3.0f, random);
        e.rotationSpeed.useCurve = Chance(0.5);
        e.rotationSpeed.curve = e.rotationSpeed.useCurve ? Curve() : nullptr;
        e.particleColor.value = color{Uniform(0, 1.5f), Uniform(0, 1), Uniform(0, 1), Uniform(0, 1)};
        e.particleColor.minimum = color{Uniform(0, 1), Uniform(0, 1), Uniform(0, 1), Uniform(0, 1)};
        e.particleColor.maximum = color{Uniform(0, 1), Uniform(0, 1), Uniform(0, 1.5f), Uniform(0, 1)};
        e.particleColor.useRandom = random && Chance(0.5);
        e.particleColor.proportionalRandom = Chance(0.5);
        Curves(e.particleColor);
        return e;
    }

    Matrix4 World() {
        Matrix4 world;
        const float angle = Uniform(-3.0f, 3.0f), scale = Uniform(0.5f, 2.0f);
        world.m[0][0] = scale * std::cos(angle);
        world.m[0][1] = scale * std::sin(angle);
        world.m[1][0] = -scale * std::sin(angle);
        world.m[1][1] = scale * std::cos(angle);
        world.m[3][0] = Uniform(-200.0f, 200.0f);
        world.m[3][1] = Uniform(-200.0f, 200.0f);
        return world;
    }

private:
    std::mt19937 m_random;
};

SEffectPlayState Started(const CEffectInstance2D& effect, const Matrix4& world) {
    SEffectPlayState state;
    effect.ResetPlayState(state, world);
    state.active = true;
    return state;
}

// Frames of random effects, the object moving between them: the update's
// runs, lanes and curve tables and the inline draws of spawning give the
// records the plain rules give, bit for bit, and leave the engine's
// generator where the plain rules leave it.
TEST(EffectReference, FramesOfRandomEffectsEqualThePlainRules) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        CEmitterDraw draw(seed);
        CEffectInstance2D effect;
        const int emitters = draw.Int(1, 3);
        for (int k = 0; k < emitters; ++k)
            effect.GetEmitters().push_back(draw.Emitter(true));
        const Matrix4 world = draw.World();
        const auto run = [&](bool reference) {
            std::unique_ptr<SReferenceOnly> on = reference ? std::make_unique<SReferenceOnly>() : nullptr;
            OrvexSrand(seed);
            Matrix4 at = world;
            SEffectPlayState state = Started(effect, at);
            std::vector<std::vector<uint32_t>> frames;
            for (int frame = 0; frame < 45; ++frame) {
                at.m[3][0] += 3.0f;
                at.m[3][1] -= 1.0f;
                // A long frame now and then runs several sub-steps.
                effect.Advance(state, at, frame % 15 == 14 ? 0.12f : 1.0f / 60.0f);
                frames.push_back(StateBits(state));
            }
            frames.push_back({uint32_t(OrvexRand())});
            return frames;
        };
        const auto fast = run(false);
        const auto plain = run(true);
        for (size_t frame = 0; frame < fast.size(); ++frame)
            ASSERT_TRUE(fast[frame] == plain[frame]) << "seed " << seed << ", frame " << frame;
    }
}

// One list of particles in every state a step meets (dying in it, at rest,
// moving against gravity, runs of batched samples whose last ones are fewer
// than four), on every path of the update: random lifetimes or a fixed one,
// curves or none, damping per axis or along the velocity.
TEST(EffectReference, AListOfParticlesStepsAsThePlainRulesStepIt) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        CEmitterDraw draw(seed);
        SEmitterDesc emitter = draw.Emitter(false);
        emitter.lifeTime.useRandom = seed % 2 == 0;
        if (seed % 4 == 1)
            emitter.particleColor.useCurve = emitter.size.useCurve = emitter.rotationSpeed.useCurve =
                emitter.gravity.useCurve = emitter.dumpForce.useCurve = false;
        SEmitterState many;
        const int count = draw.Int(1, 300);
        for (int i = 0; i < count; ++i) {
            SParticleMotion motion;
            motion.lifeTime = emitter.lifeTime.useRandom ? draw.Uniform(0.1f, 2.0f) : 1.0f;
            motion.age = motion.lifeTime * draw.Uniform(0.0f, 1.02f);
            motion.baseWidth = draw.Uniform(1.0f, 9.0f);
            motion.baseHeight = draw.Uniform(1.0f, 9.0f);
            motion.baseRed = motion.baseGreen = motion.baseBlue = motion.baseAlpha = draw.Uniform(0.0f, 1.2f);
            motion.rotationSpeed = draw.Uniform(-2.0f, 2.0f);
            motion.gravityX = draw.Uniform(-30.0f, 30.0f);
            motion.gravityY = draw.Uniform(-30.0f, 30.0f);
            motion.dampingX = draw.Uniform(-2.0f, 40.0f);
            motion.dampingY = draw.Uniform(-2.0f, 40.0f);
            motion.velocityX = draw.Chance(0.2) ? 0.0f : draw.Uniform(-40.0f, 40.0f);
            motion.velocityY = draw.Chance(0.2) ? 0.0f : draw.Uniform(-40.0f, 40.0f);
            many.motions.push_back(motion);
            many.renderInfos.emplace_back();
        }
        SEmitterState plain = many;
        CEffectInstance2D effect;
        effect.GetEmitters().push_back(emitter);
        const float dt = draw.Uniform(0.001f, 0.05f);
        effect.UpdateParticles(effect.GetEmitters()[0], many, dt);
        {
            SReferenceOnly on;
            effect.UpdateParticles(effect.GetEmitters()[0], plain, dt);
        }
        SEffectPlayState a, b;
        a.emitterStates = {many};
        b.emitterStates = {plain};
        ASSERT_TRUE(StateBits(a) == StateBits(b)) << "seed " << seed;
    }
}

// The most a damped run's closed form may stray from its sub-steps one by
// one: parts in a million of the distance travelled and of the speeds
// reached, plus a hundredth of a pixel (or of a pixel per second) for the
// roundings of the stop or turn.
constexpr double kClosedFormShare = 2e-5;
constexpr double kClosedFormSlack = 1e-2;

// The closed form of damped runs: its SSE2 and AVX2 builds give the same
// floats, and both stay within the closed form's rounding of the sub-steps
// one by one (EffectMoveParticle) over runs that keep their sign, stop, turn
// or stay at rest.
TEST(EffectLanes, DampedRunsInClosedFormFollowTheSubStepsInBothBuilds) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        CEmitterDraw draw(seed);
        const bool perAxis = seed % 2 == 0;
        const size_t n = size_t(draw.Int(1, 11));
        const int64_t count = draw.Int(1, 400);
        std::vector<SParticleRenderInfo> renders(n);
        std::vector<SParticleMotion> motions(n);
        std::vector<float> forces(4 * n);
        for (size_t i = 0; i < n; ++i) {
            renders[i].x = draw.Uniform(-50.0f, 50.0f);
            renders[i].y = draw.Uniform(-50.0f, 50.0f);
            motions[i].velocityX = draw.Chance(0.15) ? 0.0f : draw.Uniform(-80.0f, 80.0f);
            motions[i].velocityY = draw.Chance(0.15) ? 0.0f : draw.Uniform(-80.0f, 80.0f);
            for (int f = 0; f < 2; ++f)
                forces[4 * i + size_t(f)] = draw.Chance(0.2) ? 0.0f : draw.Uniform(-60.0f, 60.0f);
            for (int f = 2; f < 4; ++f)
                forces[4 * i + size_t(f)] = draw.Uniform(-5.0f, 70.0f);
        }
        // The sub-steps one by one, the damping along the velocity taken
        // where the closed form takes it: from the first sub-step's speeds.
        std::vector<SParticleRenderInfo> stepped = renders;
        std::vector<SParticleMotion> steppedMotions = motions;
        for (size_t i = 0; i < n; ++i) {
            const float* f = &forces[4 * i];
            SEffectForces given{0.0f, f[0], f[1], f[2], f[3]};
            if (!perAxis) {
                const float dx = std::max(f[2] * kEffectMaxSubStep, 0.0f);
                const float dy = std::max(f[3] * kEffectMaxSubStep, 0.0f);
                const vec2 unit = EffectUnit(std::fabs(motions[i].velocityX + f[0] * kEffectMaxSubStep),
                                             std::fabs(motions[i].velocityY + f[1] * kEffectMaxSubStep));
                const float amount = std::sqrt(dx * dx + dy * dy) / kEffectMaxSubStep;
                given.dx = unit.x * amount;
                given.dy = unit.y * amount;
            }
            for (int64_t k = 0; k < count; ++k)
                EffectMoveParticle(true, stepped[i], steppedMotions[i], given, kEffectMaxSubStep);
        }
        std::vector<SParticleRenderInfo> sse2 = renders, avx2 = renders;
        std::vector<SParticleMotion> sse2Motions = motions, avx2Motions = motions;
        EffectDampedBatchSse2({sse2.data(), sse2Motions.data(), n, forces.data(), perAxis, count, kEffectMaxSubStep});
        if (EffectHasAvx2()) {
            EffectDampedBatchAvx2(
                {avx2.data(), avx2Motions.data(), n, forces.data(), perAxis, count, kEffectMaxSubStep});
            ASSERT_EQ(std::memcmp(sse2.data(), avx2.data(), n * sizeof(SParticleRenderInfo)), 0) << seed;
            ASSERT_EQ(std::memcmp(sse2Motions.data(), avx2Motions.data(), n * sizeof(SParticleMotion)), 0) << seed;
        }
        for (size_t i = 0; i < n; ++i) {
            const double travelled =
                std::hypot(double(stepped[i].x - renders[i].x), double(stepped[i].y - renders[i].y));
            const double speed = std::hypot(double(steppedMotions[i].velocityX), double(steppedMotions[i].velocityY));
            const double placeBound = kClosedFormShare * (travelled + 1.0) + kClosedFormSlack;
            const double speedBound = kClosedFormShare * (speed + 1.0) + kClosedFormSlack;
            EXPECT_NEAR(sse2[i].x, stepped[i].x, placeBound) << "seed " << seed << ", particle " << i;
            EXPECT_NEAR(sse2[i].y, stepped[i].y, placeBound) << "seed " << seed << ", particle " << i;
            EXPECT_NEAR(sse2Motions[i].velocityX, steppedMotions[i].velocityX, speedBound) << seed << ", " << i;
            EXPECT_NEAR(sse2Motions[i].velocityY, steppedMotions[i].velocityY, speedBound) << seed << ", " << i;
        }
    }
}

struct SReached {
    SEffectPlayState plain, fast;
};
// The state at the offset, by plain stepping and by the fast-forward, from
// the same seed.
SReached Reach(const CEffectInstance2D& effect, uint32_t seed, const Matrix4& world) {
    SReached reached;
    {
        SReferenceOnly on;
        OrvexSrand(seed);
        reached.plain = Started(effect, world);
        effect.AdvanceToStartOffset(reached.plain, world);
    }
    OrvexSrand(seed);
    reached.fast = Started(effect, world);
    effect.AdvanceToStartOffset(reached.fast, world);
    return reached;
}

// The fast-forward on random effects that draw only their particles' life
// times (so both runs draw the same numbers), every particle within the
// fine-step budget: the schedule is the same (time, activity, accumulators,
// counts); particles of emitters with curves on the forces or damping along
// the velocity, which step one by one, are bit for bit plain stepping's;
// the others, moved in closed form, within its rounding.
TEST(EffectFastForward, RandomEffectsReachThePlainSteppingsState) {
    int fineEmitters = 0, closedEmitters = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        CEmitterDraw draw(seed);
        CEffectInstance2D effect;
        const int emitters = draw.Int(1, 3);
        float longest = 0.0f;
        for (int k = 0; k < emitters; ++k) {
            SEmitterDesc e = draw.Emitter(false);
            // Few enough particles for the budget of fine steps.
            e.particleFrequency = draw.Uniform(1.0f, 150.0f);
            e.maxParticles = std::min(e.maxParticles, 400);
            longest = std::max(longest, e.lifeTime.useRandom ? std::max(e.lifeTime.minimum, e.lifeTime.maximum)
                                                             : e.lifeTime.value);
            effect.GetEmitters().push_back(e);
        }
        // Random lifetimes of particles born before the longest life are
        // counted with their mean: the offset stays within it.
        effect.SetStartOffset(draw.Uniform(0.05f, longest));
        const Matrix4 world = draw.World();
        const SReached r = Reach(effect, seed, world);
        ASSERT_EQ(r.fast.time, r.plain.time) << seed;
        ASSERT_EQ(r.fast.active, r.plain.active) << seed;
        for (size_t e = 0; e < effect.GetEmitters().size(); ++e) {
            const SEmitterDesc& emitter = effect.GetEmitters()[e];
            const SEmitterState& want = r.plain.emitterStates[e];
            const SEmitterState& got = r.fast.emitterStates[e];
            ASSERT_EQ(got.accumulator, want.accumulator) << seed << ", emitter " << e;
            ASSERT_EQ(got.motions.size(), want.motions.size()) << seed << ", emitter " << e;
            const bool fine = emitter.rotationSpeed.useCurve || emitter.gravity.useCurve ||
                              emitter.dumpForce.useCurve || !emitter.perAxis;
            (fine ? fineEmitters : closedEmitters) += want.motions.empty() ? 0 : 1;
            for (size_t i = 0; i < got.motions.size(); ++i) {
                const SParticleRenderInfo& p = got.renderInfos[i];
                const SParticleRenderInfo& q = want.renderInfos[i];
                const SParticleMotion& m = got.motions[i];
                const SParticleMotion& w = want.motions[i];
                if (fine) {
                    ASSERT_EQ(std::memcmp(&p, &q, sizeof p), 0) << seed << ", emitter " << e << ", particle " << i;
                    ASSERT_EQ(std::memcmp(&m, &w, sizeof m), 0) << seed << ", emitter " << e << ", particle " << i;
                    continue;
                }
                // The closed form: the age, colour and size exactly; the
                // place, the speed and the turn (added over the whole run at
                // once) within its rounding over the particle's run.
                ASSERT_EQ(m.age, w.age) << seed << ", emitter " << e << ", particle " << i;
                ASSERT_NEAR(p.rotation, q.rotation,
                            kClosedFormShare * (std::fabs(double(m.rotationSpeed)) * double(w.age) + 1.0))
                    << seed << ", " << e << ", " << i;
                ASSERT_EQ(std::memcmp(&p.width, &q.width, 6 * sizeof(float)), 0) << seed << ", " << e << ", " << i;
                const double speed = std::hypot(double(w.velocityX), double(w.velocityY));
                const double travelled =
                    double(w.age) * (speed + std::hypot(double(m.gravityX), double(m.gravityY)) * double(w.age));
                const double placeBound = kClosedFormShare * (travelled + 1.0) + kClosedFormSlack;
                const double speedBound = kClosedFormShare * (speed + 1.0) + kClosedFormSlack;
                ASSERT_NEAR(p.x, q.x, placeBound) << seed << ", emitter " << e << ", particle " << i;
                ASSERT_NEAR(p.y, q.y, placeBound) << seed << ", emitter " << e << ", particle " << i;
                ASSERT_NEAR(m.velocityX, w.velocityX, speedBound) << seed << ", " << e << ", " << i;
                ASSERT_NEAR(m.velocityY, w.velocityY, speedBound) << seed << ", " << e << ", " << i;
            }
        }
    }
    // Both kinds of emitter were met.
    EXPECT_GT(fineEmitters, 10);
    EXPECT_GT(closedEmitters, 5);
}

// The most the particles moved in spans (beyond the fine-step budget) may
// drift from plain stepping: a share of the most they may have travelled,
// plus a pixel.
constexpr double kSpanDriftShare = 0.05;

// Past the budget of fine steps, the fast-forward moves particles in spans:
// the schedule stays exact, and each particle stays within its stated
// drift of plain stepping's.
TEST(EffectFastForward, ParticlesMovedInSpansStayWithinTheirDrift) {
    bool drifted = false;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        CEmitterDraw draw(seed);
        SEmitterDesc e = draw.Emitter(false);
        e.lifeTime.useRandom = false;
        e.lifeTime.value = 10.0f;
        e.startOffset = 0.0f;
        e.duration = -1.0f;
        e.maxParticles = 100000;
        // Over the budget: 4,000 particles of 80 sub-steps each on average,
        // curves on the forces so that none moves in closed form.
        e.particleFrequency = 500.0f;
        e.gravity.useCurve = true;
        e.gravity.curves[0] = e.gravity.curves[1] = nullptr;
        auto curve = std::make_shared<CCatmulRomSpline>("gravity", "");
        curve->SetPoint(0, vec2{0.0f, 1.0f}, false);
        const float endFactor = draw.Uniform(0.2f, 1.8f);
        const double gravityMost = std::max(1.0, double(endFactor));
        curve->SetPoint(1, vec2{1.0f, endFactor}, false);
        e.gravity.curves[1] = curve;
        CEffectInstance2D effect;
        effect.GetEmitters().push_back(e);
        effect.SetStartOffset(8.0f);
        const Matrix4 world;
        const SReached r = Reach(effect, seed, world);
        const SEmitterState& want = r.plain.emitterStates[0];
        const SEmitterState& got = r.fast.emitterStates[0];
        ASSERT_EQ(got.accumulator, want.accumulator) << seed;
        ASSERT_EQ(got.motions.size(), want.motions.size()) << seed;
        ASSERT_GT(int64_t(want.motions.size()) * 80, CEffectFastForward::kFineSteps) << seed;
        double worst = 0.0;
        for (size_t i = 0; i < got.motions.size(); ++i) {
            const SParticleRenderInfo& p = got.renderInfos[i];
            const SParticleRenderInfo& q = want.renderInfos[i];
            const SParticleMotion& w = want.motions[i];
            ASSERT_EQ(got.motions[i].age, w.age) << seed << ", particle " << i;
            // The most it may have travelled: its start speed over its age
            // and the strongest gravity its curve gives.
            const double age = double(w.age);
            const double travelled =
                double(std::fabs(e.initialSpeed.value)) * age +
                0.5 * double(std::hypot(e.gravity.value.x, e.gravity.value.y)) * gravityMost * age * age;
            const double off = std::hypot(double(p.x - q.x), double(p.y - q.y));
            worst = std::max(worst, off);
            ASSERT_LE(off, kSpanDriftShare * travelled + 1.0) << seed << ", particle " << i << " at age " << w.age;
        }
        // The spans drift, or the test no longer reaches them.
        drifted = drifted || worst > 0.0;
    }
    EXPECT_TRUE(drifted);
}

} // namespace EffectReferenceTest
