// The particle simulation driven directly: emitter windows, rates and the
// start burst; sub-steps of a frame; spawning shapes and directions, GenMap
// hit maps through the process's hit-map cache; the particle update
// (curves, clamping, damping, world space) and edits made while a run plays.
#include "effects/EffectInstance2D.h"

#include "core/engine/Config.h"
#include "core/engine/Curve.h"
#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ByteOrder.h"
#include "core/rtti/LocalRandom.h"
#include "core/rtti/Random.h"
#include "shim/ShimTestSupport.h"
#include "scene/scenarios/HitMapCacheFixture.h"
#include "scene/scenarios/ResourceCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <thread>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace EffectInstance2DTest {

using namespace Orvex;

// An emitter that spawns at rest at its origin and whose particles live
// long, so counts show what was spawned.
SEmitterDesc QuietEmitter() {
    SEmitterDesc emitter;
    emitter.initialSpeed.value = 0.0f;
    emitter.lifeTime.value = 1000.0f;
    emitter.maxParticles = 100000;
    return emitter;
}

SEffectPlayState Started(const CEffectInstance2D& effect, const Matrix4& world = Matrix4{}) {
    SEffectPlayState state;
    effect.ResetPlayState(state, world);
    state.active = true;
    return state;
}

std::shared_ptr<ICurve> ConstantCurve(float y) {
    auto curve = std::make_shared<CCatmulRomSpline>("constant", "");
    curve->AddPoint(vec2{0.0f, y});
    curve->AddPoint(vec2{1.0f, y});
    return curve;
}

// Spawns count particles of the emitter with a fresh context.
SEmitterState Spawn(const CEffectInstance2D& effect, const SEmitterDesc& emitter, int32_t count,
                    SEmitContext context = SEmitContext{}) {
    SEmitterState state;
    effect.EmitParticles(emitter, state, count, context);
    return state;
}

// --- windows, rates and frames ------------------------------------------------------------

TEST(EffectEmitterWindows, SpawnsOnlyInsideTheWindowWithTheStartBurst) {
    struct Case {
        const char* what;
        float startOffset;
        float duration;
        int32_t maxParticles;
        float frequency;
        // Particles expected to be spawned by each of 16 steps of 0.25 s
        // (the step that ends at (i + 1) / 4 s).
        std::vector<int> spawned;
    };
    const std::vector<Case> cases = {
        {"Duration 2 from 1 s emits while 1 <= t < 3",
         1.0f,
         2.0f,
         100000,
         4.0f,
         {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
        {"Duration 0 emits for ever", 0.0f, 0.0f, 100000, 4.0f, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"Duration below 0 emits for ever",
         0.5f,
         -1.0f,
         100000,
         4.0f,
         {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"Max Particles 0: one particle when the emitter starts",
         0.0f,
         0.0f,
         0,
         10.0f,
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a slow emitter still bursts one when it starts",
         1.9f,
         0.0f,
         100000,
         0.5f,
         {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"room limits the rate", 0.0f, 0.0f, 3, 12.0f, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CEffectInstance2D effect;
        SEmitterDesc emitter = QuietEmitter();
        emitter.startOffset = c.startOffset;
        emitter.duration = c.duration;
        emitter.maxParticles = c.maxParticles;
        emitter.particleFrequency = c.frequency;
        effect.GetEmitters().push_back(emitter);
        SEffectPlayState state = Started(effect);
        std::vector<int> spawned;
        for (int i = 0; i < 16; ++i) {
            const size_t before = state.emitterStates[0].renderInfos.size();
            SEmitContext context;
            effect.Step(state, context, 0.25f);
            spawned.push_back(int(state.emitterStates[0].renderInfos.size() - before));
        }
        EXPECT_EQ(spawned, c.spawned) << c.what;
        EXPECT_FLOAT_EQ(state.time, 4.0f) << c.what;
    }
}

TEST(EffectEmitterWindows, ThreePerSecondAtSixtyStepsSpawnsEveryTwentySteps) {
    CEffectInstance2D effect;
    SEmitterDesc emitter = QuietEmitter();
    emitter.particleFrequency = 3.0f;
    emitter.duration = 0.0f;
    effect.GetEmitters().push_back(emitter);
    SEffectPlayState state = Started(effect);
    std::vector<int> spawnSteps;
    for (int i = 0; i < 600; ++i) {
        const size_t before = state.emitterStates[0].renderInfos.size();
        SEmitContext context;
        effect.Step(state, context, 1.0f / 60.0f);
        for (size_t n = before; n < state.emitterStates[0].renderInfos.size(); ++n)
            spawnSteps.push_back(i);
    }
    // The start burst, then 3 a second from the accumulator.
    ASSERT_GE(spawnSteps.size(), 30u);
    ASSERT_LE(spawnSteps.size(), 31u);
    EXPECT_EQ(spawnSteps[0], 0);
    for (size_t i = 2; i < spawnSteps.size(); ++i) {
        EXPECT_GE(spawnSteps[i] - spawnSteps[i - 1], 19) << i;
        EXPECT_LE(spawnSteps[i] - spawnSteps[i - 1], 21) << i;
    }
    const float average = float(spawnSteps.back() - spawnSteps[1]) / float(spawnSteps.size() - 2);
    EXPECT_NEAR(average, 20.0f, 0.1f);
}

TEST(EffectEmitterWindows, ALongFrameRunsSubStepsWithTheWholeDisplacement) {
    CEffectInstance2D effect;
    SEmitterDesc emitter = QuietEmitter();
    emitter.particleFrequency = 40.0f; // 2 in a step of 0.05 s, 0 in one of 0.02 s
    emitter.gravity.value = vec2{0.0f, 100.0f};
    effect.GetEmitters().push_back(emitter);
    SEffectPlayState state;
    effect.ResetPlayState(state, Matrix4{});
    state.active = true;

    Matrix4 moved;
    moved.Translation(vec3{30.0f, 0.0f, 0.0f});
    EXPECT_TRUE(effect.Advance(state, moved, 0.12f)) << "the first advance sizes the states";
    EXPECT_NEAR(state.time, 0.12f, 1e-6f);
    EXPECT_EQ(state.lastPosition, (vec2{30.0f, 0.0f}));

    const std::vector<SParticleRenderInfo>& particles = state.emitterStates[0].renderInfos;
    ASSERT_EQ(particles.size(), 4u) << "two steps of 0.05 s spawn two each, the 0.02 s step none";
    // Each step spreads its particles along the frame's whole displacement.
    const float xs[] = {0.0f, 15.0f, 0.0f, 15.0f};
    // Under gravity, positions show steps of 0.05, 0.05 and 0.02 s.
    const float first = 100.0f * (0.05f * 0.05f + 0.05f * 0.10f + 0.02f * 0.12f);
    const float second = 100.0f * (0.05f * 0.05f + 0.02f * 0.07f);
    const float ys[] = {first, first, second, second};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(particles[i].x, xs[i], 1e-4f) << i;
        EXPECT_NEAR(particles[i].y, ys[i], 1e-4f) << i;
    }
    EXPECT_FALSE(effect.Advance(state, moved, 0.0f)) << "same version: nothing re-sized";
}

TEST(EffectEmitterWindows, AResetStartsAFreshRunInTheRoomOfTheLastOne) {
    CEffectInstance2D effect;
    SEmitterDesc emitter = QuietEmitter();
    emitter.particleFrequency = 400.0f;
    effect.GetEmitters().assign(2, emitter);
    SEffectPlayState state = Started(effect);
    effect.Advance(state, Matrix4{}, 0.5f);
    ASSERT_FALSE(state.emitterStates[0].renderInfos.empty());
    state.emitterStates[0].accumulator = 0.75f;
    const SParticleRenderInfo* room = state.emitterStates[0].renderInfos.data();
    const size_t capacity = state.emitterStates[0].motions.capacity();

    Matrix4 moved;
    moved.Translation(vec3{3.0f, 4.0f, 0.0f});
    effect.ResetPlayState(state, moved);
    ASSERT_EQ(state.emitterStates.size(), 2u);
    for (const SEmitterState& emitterState : state.emitterStates) {
        EXPECT_TRUE(emitterState.renderInfos.empty());
        EXPECT_TRUE(emitterState.motions.empty());
        EXPECT_EQ(emitterState.accumulator, 0.0f);
    }
    EXPECT_EQ(state.time, 0.0f);
    EXPECT_EQ(state.version, 0);
    EXPECT_EQ(state.lastPosition, (vec2{3.0f, 4.0f}));
    // The lists keep their room for the next run.
    EXPECT_EQ(state.emitterStates[0].renderInfos.data(), room);
    EXPECT_EQ(state.emitterStates[0].motions.capacity(), capacity);

    // An effect of fewer emitters keeps as many states.
    effect.GetEmitters().pop_back();
    effect.ResetPlayState(state, Matrix4{});
    EXPECT_EQ(state.emitterStates.size(), 1u);
}

TEST(EffectEmitterWindows, TheRunEndsWhenNothingCanEmitAndNothingLives) {
    CEffectInstance2D empty;
    SEffectPlayState none = Started(empty);
    SEmitContext context;
    empty.Step(none, context, 0.1f);
    EXPECT_FALSE(none.active) << "an effect without emitters ends at once";

    CEffectInstance2D effect;
    SEmitterDesc emitter = QuietEmitter();
    emitter.lifeTime.value = 0.5f;
    emitter.duration = 1.0f;
    effect.GetEmitters().push_back(emitter);
    SEffectPlayState state = Started(effect);
    Matrix4 world;
    // The window closes at 1 s; the last particles die half a second later.
    effect.Advance(state, world, 1.2f);
    EXPECT_TRUE(state.active);
    EXPECT_FALSE(state.emitterStates[0].renderInfos.empty());
    effect.Advance(state, world, 0.4f);
    EXPECT_FALSE(state.active);
    EXPECT_TRUE(state.emitterStates[0].renderInfos.empty());
    const float ended = state.time;
    effect.Advance(state, world, 1.0f);
    EXPECT_EQ(state.time, ended) << "an ended run does not step";

    // Stopping the emitters: no new particles, the run ends when the last dies.
    SEmitterDesc forever = QuietEmitter();
    forever.lifeTime.value = 0.3f;
    forever.duration = 0.0f;
    CEffectInstance2D endless;
    endless.GetEmitters().push_back(forever);
    SEffectPlayState stopped = Started(endless);
    endless.Advance(stopped, world, 1.0f);
    stopped.stopEmitters = true;
    const size_t alive = stopped.emitterStates[0].renderInfos.size();
    ASSERT_GT(alive, 0u);
    endless.Advance(stopped, world, 0.05f);
    EXPECT_LE(stopped.emitterStates[0].renderInfos.size(), alive);
    EXPECT_TRUE(stopped.active);
    endless.Advance(stopped, world, 0.3f);
    EXPECT_TRUE(stopped.emitterStates[0].renderInfos.empty());
    EXPECT_FALSE(stopped.active);

    // A frame step that is NaN, or too large to count down, never hangs.
    SEffectPlayState huge = Started(endless);
    endless.Advance(huge, world, std::nanf(""));
    EXPECT_EQ(huge.time, 0.0f);
    endless.Advance(huge, world, 1e30f);
    EXPECT_TRUE(huge.active);
}

// Counts and rates that no file would pass (an edit or a hierarchy may
// still hold them) spawn within the bounds: never billions of particles.
TEST(EffectEmitterWindows, WildCountsAndRatesSpawnWithinTheBounds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        int emitters;
        int32_t maxParticles;
        float frequency;
        size_t expectedTotal;
    } cases[] = {
        {"a billion a second into room for two billion", 1, 2000000000, 1e9f, size_t(SEffectFileLimits::kMaxParticles)},
        {"the largest float", 1, 2000000000, std::numeric_limits<float>::max(),
         size_t(SEffectFileLimits::kMaxParticles)},
        {"eight such emitters share the run's bound", 8, 2000000000, 1e9f,
         size_t(SEffectFileLimits::kMaxEffectParticles)},
        {"a negative room spawns nothing but the start burst", 1, -5, 1e9f, 1},
        {"a rate that is not a number spawns only the start burst", 1, 1000, nan, 1},
        {"an infinite rate spawns only the start burst", 1, 1000, std::numeric_limits<float>::infinity(), 1},
        {"a negative rate spawns only the start burst", 1, 1000, -1e9f, 1},
    };
    for (const auto& c : cases) {
        CEffectInstance2D effect;
        SEmitterDesc emitter = QuietEmitter();
        emitter.maxParticles = c.maxParticles;
        emitter.particleFrequency = c.frequency;
        emitter.duration = 0.0f;
        for (int i = 0; i < c.emitters; ++i)
            effect.GetEmitters().push_back(emitter);
        SEffectPlayState state = Started(effect);
        SEmitContext context;
        for (int step = 0; step < 3; ++step)
            effect.Step(state, context, 0.05f);
        size_t total = 0;
        for (const SEmitterState& emitterState : state.emitterStates) {
            EXPECT_LE(emitterState.renderInfos.size(), size_t(SEffectFileLimits::kMaxParticles)) << c.what;
            EXPECT_EQ(emitterState.renderInfos.size(), emitterState.motions.size()) << c.what;
            total += emitterState.renderInfos.size();
        }
        EXPECT_EQ(total, c.expectedTotal) << c.what;
        for (const SEmitterState& emitterState : state.emitterStates)
            EXPECT_TRUE(std::isfinite(emitterState.accumulator)) << c.what;
    }
}

TEST(EffectEmitterWindows, AdvanceToStartOffsetFastForwardsAFreshRunOnly) {
    CEffectInstance2D effect;
    effect.SetStartOffset(0.3f);
    SEmitterDesc emitter = QuietEmitter();
    emitter.duration = 0.0f;
    effect.GetEmitters().push_back(emitter);
    SEffectPlayState state = Started(effect);
    EXPECT_TRUE(effect.AdvanceToStartOffset(state, Matrix4{}));
    EXPECT_NEAR(state.time, 0.3f, 1e-6f);
    EXPECT_EQ(state.emitterStates[0].renderInfos.size(), 4u) << "the burst, then 10 a second for 0.3 s";
    EXPECT_FALSE(effect.AdvanceToStartOffset(state, Matrix4{}));
    EXPECT_NEAR(state.time, 0.3f, 1e-6f);
}

// --- the fast-forward to the start offset ---------------------------------------------------

// Processor time of the calling thread: what a crowded machine disturbs
// least.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A particle as the tests compare it.
// The effect run in full to its start offset and fast-forwarded to it,
// both from the generator seeded with seed.
struct SFullAndFast {
    SEffectPlayState full, fast;
};
SFullAndFast FullAndFast(const CEffectInstance2D& effect, uint32_t seed, const Matrix4& world = Matrix4{}) {
    SFullAndFast runs;
    OrvexSrand(seed);
    // The full run by the plain rules.
    SetEffectReferenceOnly(true);
    runs.full = Started(effect, world);
    effect.Advance(runs.full, world, effect.GetStartOffset());
    SetEffectReferenceOnly(false);
    OrvexSrand(seed);
    runs.fast = Started(effect, world);
    effect.AdvanceToStartOffset(runs.fast, world);
    return runs;
}

struct SSeen {
    float age, x, y, vx, vy, rotation;
};

// The particles of the first emitter, oldest first.
std::vector<SSeen> Seen(const SEffectPlayState& state) {
    std::vector<SSeen> seen;
    const SEmitterState& s = state.emitterStates.at(0);
    for (size_t i = 0; i < s.motions.size(); ++i)
        seen.push_back({s.motions[i].age, s.renderInfos[i].x, s.renderInfos[i].y, s.motions[i].velocityX,
                        s.motions[i].velocityY, s.renderInfos[i].rotation});
    std::stable_sort(seen.begin(), seen.end(), [](const SSeen& a, const SSeen& b) { return a.age > b.age; });
    return seen;
}

// The fast-forward makes only the particles alive at the offset and moves
// them in closed form; the state it reaches is the one a full run reaches.
// Without random numbers every particle is the same as the full run's, as
// far as the floats go; with them, the counts and the spread agree.
TEST(EffectFastForward, ReachesTheStateOfAFullRun) {
    struct Case {
        const char* what;
        float offset;
        bool exact;
        std::function<void(SEmitterDesc&)> shape;
    };
    // Thousands of particles alive for hundreds of sub-steps each: more
    // work than the fast-forward does sub-step by sub-step.
    const auto fixed = [](SEmitterDesc& e) {
        e.initialSpeed.value = 30.0f;
        e.initialDirection.value = 2.0f;
        e.lifeTime.value = 8.0f;
        e.particleFrequency = 500.0f;
        e.maxParticles = 100000;
        e.duration = -1.0f;
        e.rotationSpeed.value = 0.5f;
    };
    const std::vector<Case> cases = {
        {"gravity and damping per axis", 12.0f, true,
         [&](SEmitterDesc& e) {
             fixed(e);
             e.gravity.value = vec2{3.0f, 40.0f};
             e.dumpForce.value = vec2{5.0f, 2.0f};
         }},
        {"damping above gravity stops the particles", 12.0f, true,
         [&](SEmitterDesc& e) {
             fixed(e);
             e.gravity.value = vec2{0.0f, 10.0f};
             e.dumpForce.value = vec2{20.0f, 20.0f};
         }},
        {"gravity above damping reverses them", 12.0f, true,
         [&](SEmitterDesc& e) {
             fixed(e);
             e.initialDirection.value = 3.14159265f;
             e.gravity.value = vec2{0.0f, 60.0f};
             e.dumpForce.value = vec2{0.0f, 10.0f};
         }},
        {"no room: the emitter refills as particles die", 12.0f, true,
         [&](SEmitterDesc& e) {
             fixed(e);
             e.particleFrequency = 2000.0f;
             e.maxParticles = 3000;
             e.lifeTime.value = 2.0f;
             e.gravity.value = vec2{0.0f, 40.0f};
         }},
        {"random lives, a gravity curve, damping along the velocity", 12.0f, false,
         [&](SEmitterDesc& e) {
             fixed(e);
             e.particleFrequency = 800.0f;
             e.shape = EMITTER_SHAPE_RECTANGLE;
             e.emitOnEdge = false;
             e.initialDirectionType = INITIAL_DIRECTION_OUTWARD;
             e.initialSpeed = {0.0f, 10.0f, 40.0f, true, false};
             e.lifeTime = {0.0f, 1.0f, 7.0f, true, false};
             e.gravity.value = vec2{0.0f, 30.0f};
             e.gravity.useCurve = true;
             e.gravity.curves[1] = ConstantCurve(0.5f);
             e.dumpForce.value = vec2{4.0f, 4.0f};
             e.perAxis = false;
         }},
    };
    for (const Case& c : cases) {
        CEffectInstance2D effect;
        SEmitterDesc emitter;
        c.shape(emitter);
        effect.GetEmitters().push_back(emitter);
        effect.SetStartOffset(c.offset);
        Matrix4 world;
        world.m[3][0] = 100.0f;
        world.m[3][1] = 50.0f;
        const auto [full, fast] = FullAndFast(effect, 5, world);
        EXPECT_EQ(fast.time, full.time) << c.what;
        EXPECT_EQ(fast.active, full.active) << c.what;
        EXPECT_EQ(fast.emitterStates[0].accumulator, full.emitterStates[0].accumulator) << c.what;
        const std::vector<SSeen> expected = Seen(full);
        const std::vector<SSeen> got = Seen(fast);
        if (c.exact) {
            ASSERT_EQ(got.size(), expected.size()) << c.what;
            for (size_t i = 0; i < got.size(); ++i) {
                const auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-3f * (1.0f + std::fabs(b)); };
                ASSERT_TRUE(near(got[i].age, expected[i].age) && near(got[i].x, expected[i].x) &&
                            near(got[i].y, expected[i].y) && near(got[i].vx, expected[i].vx) &&
                            near(got[i].vy, expected[i].vy) && near(got[i].rotation, expected[i].rotation))
                    << c.what << ": particle " << i << " at age " << got[i].age << ": (" << got[i].x << ", " << got[i].y
                    << ") moving (" << got[i].vx << ", " << got[i].vy << "), a full run (" << expected[i].x << ", "
                    << expected[i].y << ") moving (" << expected[i].vx << ", " << expected[i].vy << ")";
            }
            continue;
        }
        ASSERT_FALSE(expected.empty()) << c.what;
        EXPECT_NEAR(double(got.size()), double(expected.size()), 0.06 * double(expected.size())) << c.what;
        const auto mean = [](const std::vector<SSeen>& seen, float SSeen::*field) {
            double sum = 0.0;
            for (const SSeen& p : seen)
                sum += double(p.*field);
            return sum / double(std::max<size_t>(seen.size(), 1));
        };
        for (float SSeen::*field : {&SSeen::age, &SSeen::y, &SSeen::vy}) {
            const double want = mean(expected, field);
            EXPECT_NEAR(mean(got, field), want, 0.05 * std::fabs(want) + 0.5) << c.what;
        }
    }
}

// The whole run at its bound of particles, with deaths making room and an
// emitter whose window opens and closes meanwhile: the fast-forward hands
// back the accumulators, the counts and the particles a full run leaves
// (no random numbers, so the particles compare one by one).
TEST(EffectFastForward, AtTheRunsBoundKeepsThePacesOfAFullRun) {
    CEffectInstance2D effect;
    const auto emitter = [&](float life, float start, float duration, float frequency) {
        SEmitterDesc e;
        e.initialSpeed.value = 30.0f;
        e.initialDirection.value = 2.0f;
        e.lifeTime.value = life;
        e.particleFrequency = frequency;
        e.maxParticles = SEffectFileLimits::kMaxParticles;
        e.startOffset = start;
        e.duration = duration;
        e.gravity.value = vec2{0.0f, 40.0f};
        e.dumpForce.value = vec2{5.0f, 2.0f};
        effect.GetEmitters().push_back(e);
    };
    for (int i = 0; i < 4; ++i)
        emitter(100.0f, 0.0f, -1.0f, SEffectFileLimits::kMaxFrequency);
    // Short lives: room made at the bound, taken again by the next sub-step.
    emitter(0.2f, 0.0f, -1.0f, SEffectFileLimits::kMaxFrequency);
    // Opens and closes while the run is at its bound; an odd rate keeps
    // a fraction in its accumulator.
    emitter(100.0f, 0.55f, 0.2f, 777.7f);
    effect.SetStartOffset(1.0f);
    const auto [full, fast] = FullAndFast(effect, 5);
    EXPECT_EQ(fast.time, full.time);
    EXPECT_EQ(fast.active, full.active);
    size_t living = 0;
    for (size_t e = 0; e < effect.GetEmitters().size(); ++e) {
        const SEmitterState& a = fast.emitterStates.at(e);
        const SEmitterState& b = full.emitterStates.at(e);
        EXPECT_EQ(std::bit_cast<uint32_t>(a.accumulator), std::bit_cast<uint32_t>(b.accumulator)) << "emitter " << e;
        ASSERT_EQ(a.motions.size(), b.motions.size()) << "emitter " << e;
        living += a.motions.size();
        for (size_t i = 0; i < a.motions.size(); ++i) {
            const auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-3f * (1.0f + std::fabs(y)); };
            ASSERT_TRUE(near(a.motions[i].age, b.motions[i].age) && near(a.renderInfos[i].x, b.renderInfos[i].x) &&
                        near(a.renderInfos[i].y, b.renderInfos[i].y))
                << "emitter " << e << ", particle " << i;
        }
    }
    EXPECT_EQ(living, size_t(SEffectFileLimits::kMaxEffectParticles));
}

// A curve of n points over the age with ripples on the way.
std::shared_ptr<ICurve> RippleCurve(int n, float phase) {
    auto curve = std::make_shared<CCatmulRomSpline>("ripple", "");
    for (int i = 0; i < n; ++i) {
        const float x = float(i) / float(n - 1);
        curve->SetPoint(i, vec2{x, 1.0f - 0.5f * x + 0.2f * std::sin(9.0f * x + phase)}, false);
    }
    curve->SetPoint(n - 1, *curve->GetPoint(n - 1), true);
    return curve;
}

// Curves on every parameter, damping along the velocity or per axis: the
// fast-forward leaves every particle (place, rotation, speed, colour and size)
// where the sub-steps of a full run leave it, in the same order and number.
// Curves on every parameter of an emitter.
void CurvesOnEverything(SEmitterDesc& e, int points) {
    float phase = 0.0f;
    const auto next = [&] { return RippleCurve(points, phase += 0.7f); };
    e.particleColor.useCurve = e.size.useCurve = e.rotationSpeed.useCurve = e.gravity.useCurve = e.dumpForce.useCurve =
        true;
    for (auto& c : e.particleColor.curves)
        c = next();
    for (auto* v : {&e.size, &e.gravity, &e.dumpForce})
        for (auto& c : v->curves)
            c = next();
    e.rotationSpeed.curve = next();
}

// No random numbers, so the particles compare one by one.
TEST(EffectFastForward, CurvesAndDampingReachTheParticlesOfAFullRun) {
    struct Case {
        const char* what;
        std::function<void(SEmitterDesc&)> shape;
    };
    const auto curves = CurvesOnEverything;
    const std::vector<Case> cases = {
        {"curves of a few points, damping along the velocity",
         [&](SEmitterDesc& e) {
             curves(e, 8);
             e.perAxis = false;
         }},
        {"curves of a few points, damping per axis", [&](SEmitterDesc& e) { curves(e, 8); }},
        {"curves of 4096 points",
         [&](SEmitterDesc& e) {
             curves(e, 4096);
             e.perAxis = false;
         }},
        {"curves on the colour and size only",
         [&](SEmitterDesc& e) {
             curves(e, 5);
             e.rotationSpeed.useCurve = e.gravity.useCurve = e.dumpForce.useCurve = false;
         }},
        {"damping above gravity along the velocity, one curve missing",
         [&](SEmitterDesc& e) {
             curves(e, 6);
             e.perAxis = false;
             e.dumpForce.value = vec2{40.0f, 40.0f};
             e.gravity.curves[1].reset();
         }},
        {"a curve whose points are out of order",
         [&](SEmitterDesc& e) {
             curves(e, 6);
             auto jumbled = std::make_shared<CCatmulRomSpline>("jumbled", "");
             const float xs[] = {0.0f, 0.6f, 0.3f, 0.9f, 0.5f, 1.0f};
             for (int i = 0; i < 6; ++i)
                 jumbled->SetPoint(i, vec2{xs[i], 0.5f + 0.4f * float(i % 3)}, false);
             e.gravity.curves[1] = jumbled;
             e.particleColor.curves[0] = jumbled;
             e.perAxis = false;
         }},
    };
    for (const Case& c : cases) {
        CEffectInstance2D effect;
        for (int k = 0; k < 2; ++k) {
            SEmitterDesc emitter;
            emitter.initialDirectionType = INITIAL_DIRECTION_FIXED;
            emitter.initialSpeed.value = 25.0f + 10.0f * float(k);
            emitter.initialDirection.value = 2.0f - float(k);
            emitter.lifeTime.value = k == 0 ? 3.0f : 1.3f;
            emitter.particleFrequency = 120.0f;
            emitter.maxParticles = 100000;
            emitter.duration = k == 0 ? -1.0f : 4.0f;
            emitter.startOffset = k == 0 ? 0.0f : 1.5f;
            emitter.rotationSpeed.value = 0.5f;
            emitter.gravity.value = vec2{3.0f, 40.0f};
            emitter.dumpForce.value = vec2{5.0f, 2.0f};
            emitter.particleColor.value = color{0.9f, 0.7f, 0.5f, 1.0f};
            c.shape(emitter);
            effect.GetEmitters().push_back(emitter);
        }
        effect.SetStartOffset(5.0f);
        SetEffectReferenceOnly(true);
        SEffectPlayState full = Started(effect);
        effect.Advance(full, Matrix4{}, 5.0f);
        SetEffectReferenceOnly(false);
        SEffectPlayState fast = Started(effect);
        effect.AdvanceToStartOffset(fast, Matrix4{});
        EXPECT_EQ(fast.time, full.time) << c.what;
        EXPECT_EQ(fast.active, full.active) << c.what;
        for (size_t e = 0; e < 2; ++e) {
            const SEmitterState& want = full.emitterStates[e];
            const SEmitterState& got = fast.emitterStates[e];
            ASSERT_FALSE(want.renderInfos.empty()) << c.what;
            ASSERT_EQ(got.renderInfos.size(), want.renderInfos.size()) << c.what << ", emitter " << e;
            ASSERT_EQ(got.motions.size(), want.motions.size()) << c.what << ", emitter " << e;
            EXPECT_EQ(got.accumulator, want.accumulator) << c.what;
            const auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-4f * (1.0f + std::fabs(b)); };
            for (size_t i = 0; i < got.renderInfos.size(); ++i) {
                const SParticleRenderInfo& p = got.renderInfos[i];
                const SParticleRenderInfo& q = want.renderInfos[i];
                const SParticleMotion& m = got.motions[i];
                const SParticleMotion& n = want.motions[i];
                ASSERT_TRUE(near(p.x, q.x) && near(p.y, q.y) && near(p.rotation, q.rotation) &&
                            near(p.width, q.width) && near(p.height, q.height) && near(p.red, q.red) &&
                            near(p.green, q.green) && near(p.blue, q.blue) && near(p.alpha, q.alpha) &&
                            near(m.age, n.age) && near(m.velocityX, n.velocityX) && near(m.velocityY, n.velocityY))
                    << c.what << ", emitter " << e << ", particle " << i << " at age " << m.age << ": (" << p.x << ", "
                    << p.y << ") turned " << p.rotation << " sized " << p.width << " x " << p.height << " red " << p.red
                    << " moving (" << m.velocityX << ", " << m.velocityY << "); a full run (" << q.x << ", " << q.y
                    << ") turned " << q.rotation << " sized " << q.width << " x " << q.height << " red " << q.red
                    << " moving (" << n.velocityX << ", " << n.velocityY << ")";
            }
        }
    }
}

// The records of every particle, bit for bit.
std::vector<uint32_t> RecordBits(const SEmitterState& state) {
    std::vector<uint32_t> bits;
    const auto add = [&](const void* data, size_t bytes) {
        const size_t at = bits.size();
        bits.resize(at + bytes / sizeof(uint32_t));
        std::memcpy(bits.data() + at, data, bytes);
    };
    add(state.renderInfos.data(), state.renderInfos.size() * sizeof(SParticleRenderInfo));
    add(state.motions.data(), state.motions.size() * sizeof(SParticleMotion));
    return bits;
}

// random lifetimes (each particle at ages of its own), thousands of
// particles born in a sub-step: the fast-forward leaves every particle bit
// for bit where the sub-steps of a full run leave it. The life is the only
// random number a particle draws, so both draw the same ones.
TEST(EffectFastForward, RandomLifetimesReachTheParticlesOfAFullRun) {
    for (const bool perAxis : {false, true}) {
        CEffectInstance2D effect;
        SEmitterDesc emitter;
        emitter.initialDirectionType = INITIAL_DIRECTION_FIXED;
        emitter.initialSpeed.value = 30.0f;
        emitter.initialDirection.value = 0.5f;
        emitter.lifeTime = SEffectRangeParam{1.0f, 0.3f, 1.1f, true, false};
        emitter.particleFrequency = 4000.0f;
        emitter.maxParticles = 100000;
        emitter.duration = -1.0f;
        emitter.rotationSpeed.value = 0.5f;
        emitter.gravity.value = vec2{3.0f, 40.0f};
        emitter.dumpForce.value = vec2{5.0f, 2.0f};
        emitter.perAxis = perAxis;
        CurvesOnEverything(emitter, 8);
        effect.GetEmitters().push_back(emitter);
        // No longer than the longest life: every particle's life is drawn.
        effect.SetStartOffset(1.0f);
        const auto [full, fast] = FullAndFast(effect, 11);
        ASSERT_GT(full.emitterStates[0].renderInfos.size(), size_t(2000)) << perAxis;
        EXPECT_EQ(fast.emitterStates[0].accumulator, full.emitterStates[0].accumulator) << perAxis;
        EXPECT_TRUE(RecordBits(fast.emitterStates[0]) == RecordBits(full.emitterStates[0])) << perAxis;
    }
}

// A fast-forward that leaves the colours and sizes due: every particle where the one
// that draws them leaves it, its colour and size drawn by DrawColoursAndSizes or by
// the next step bit for bit as that one draws them; the emitters without
// curves on the colour and size have nothing due.
TEST(EffectFastForward, ColoursAndSizesLeftDueAreDrawnAsTheFastForwardDrawsThem) {
    const struct {
        const char* what;
        bool randomLifetimes;
        std::function<void(SEmitterDesc&)> shape;
    } cases[] = {
        {"curves on everything", false, [](SEmitterDesc& e) { CurvesOnEverything(e, 8); }},
        {"random lifetimes, damping along the velocity", true,
         [](SEmitterDesc& e) {
             CurvesOnEverything(e, 8);
             e.perAxis = false;
         }},
        {"curves on the colour only", true,
         [](SEmitterDesc& e) {
             CurvesOnEverything(e, 5);
             e.size.useCurve = e.rotationSpeed.useCurve = e.gravity.useCurve = e.dumpForce.useCurve = false;
         }},
        {"curves on the forces only", true,
         [](SEmitterDesc& e) {
             CurvesOnEverything(e, 6);
             e.particleColor.useCurve = e.size.useCurve = false;
         }},
    };
    for (const auto& c : cases) {
        CEffectInstance2D effect;
        for (int k = 0; k < 2; ++k) {
            SEmitterDesc emitter;
            emitter.initialDirectionType = INITIAL_DIRECTION_FIXED;
            emitter.initialSpeed.value = 30.0f;
            emitter.initialDirection.value = 0.5f;
            emitter.lifeTime =
                c.randomLifetimes ? SEffectRangeParam{1.0f, 0.3f, 1.1f, true, false} : SEffectRangeParam{};
            emitter.lifeTime.value = 1.0f;
            emitter.particleFrequency = 3000.0f;
            emitter.maxParticles = 100000;
            emitter.duration = -1.0f;
            emitter.gravity.value = vec2{3.0f, 40.0f};
            emitter.dumpForce.value = vec2{5.0f, 2.0f};
            emitter.particleColor.value = color{0.9f, 0.7f, 0.5f, 1.0f};
            // The second emitter without curves.
            if (k == 0)
                c.shape(emitter);
            effect.GetEmitters().push_back(emitter);
        }
        effect.SetStartOffset(2.0f);
        const auto fastForward = [&](bool drawColoursAndSizes) {
            OrvexSrand(17);
            SEffectPlayState state = Started(effect);
            effect.AdvanceToStartOffset(state, Matrix4{}, drawColoursAndSizes);
            return state;
        };
        const SEffectPlayState drawn = fastForward(true);
        SEffectPlayState due = fastForward(false);
        const bool lookCurves = effect.GetEmitters()[0].particleColor.useCurve || effect.GetEmitters()[0].size.useCurve;
        for (size_t e = 0; e < 2; ++e) {
            ASSERT_GT(drawn.emitterStates[e].motions.size(), size_t(1000)) << c.what;
            EXPECT_FALSE(drawn.emitterStates[e].coloursAndSizesDue) << c.what;
            EXPECT_EQ(due.emitterStates[e].coloursAndSizesDue, e == 0 && lookCurves) << c.what << ", emitter " << e;
            EXPECT_EQ(due.emitterStates[e].motions.size(), drawn.emitterStates[e].motions.size()) << c.what;
            EXPECT_EQ(std::memcmp(due.emitterStates[e].motions.data(), drawn.emitterStates[e].motions.data(),
                                  drawn.emitterStates[e].motions.size() * sizeof(SParticleMotion)),
                      0)
                << c.what << ", emitter " << e;
        }
        // Left undrawn: the colours and sizes at birth.
        EXPECT_EQ(RecordBits(due.emitterStates[0]) == RecordBits(drawn.emitterStates[0]), !lookCurves) << c.what;
        // The step after the fast-forward draws them as it draws them anyway.
        SEffectPlayState stepped = due;
        SEffectPlayState steppedDrawn = drawn;
        OrvexSrand(23);
        effect.Advance(stepped, Matrix4{}, 1.0f / 60.0f);
        OrvexSrand(23);
        effect.Advance(steppedDrawn, Matrix4{}, 1.0f / 60.0f);
        effect.DrawColoursAndSizes(due);
        for (size_t e = 0; e < 2; ++e) {
            EXPECT_FALSE(due.emitterStates[e].coloursAndSizesDue) << c.what;
            EXPECT_TRUE(RecordBits(due.emitterStates[e]) == RecordBits(drawn.emitterStates[e]))
                << c.what << ", emitter " << e;
            EXPECT_FALSE(stepped.emitterStates[e].coloursAndSizesDue) << c.what;
            EXPECT_TRUE(RecordBits(stepped.emitterStates[e]) == RecordBits(steppedDrawn.emitterStates[e]))
                << c.what << ", emitter " << e << " after a step";
        }
    }
}

// Particles in one list, more than a run of look-ups and dampings side by
// side, a run's last ones fewer than four: each is stepped as the plain
// rules step it, one after another with the curves asked as they are, on
// every path of the update.
TEST(EffectUpdating, ParticlesInAListStepAsThePlainRulesStepThem) {
    struct Case {
        const char* what;
        bool randomLifetimes;
        bool curves;
        bool perAxis;
    };
    const std::vector<Case> cases = {
        {"random lifetimes, curves, damping along the velocity", true, true, false},
        {"random lifetimes, curves, damping per axis", true, true, true},
        {"a fixed life, curves, damping along the velocity", false, true, false},
        {"no curves, damping along the velocity", false, false, false},
        {"no curves, damping per axis", false, false, true},
    };
    for (const Case& c : cases) {
        SEmitterDesc emitter;
        if (c.randomLifetimes)
            emitter.lifeTime = SEffectRangeParam{1.0f, 0.5f, 2.0f, true, false};
        emitter.perAxis = c.perAxis;
        if (c.curves)
            CurvesOnEverything(emitter, 6);
        SEmitterState many;
        for (int i = 0; i < 299; ++i) {
            SParticleMotion motion;
            motion.lifeTime = 0.5f + 0.005f * float(i);
            // Some die in the step.
            motion.age = motion.lifeTime * float((i * 37) % 101) / 100.0f;
            motion.baseWidth = motion.baseHeight = 8.0f;
            motion.baseRed = motion.baseGreen = motion.baseBlue = motion.baseAlpha = 0.8f;
            motion.rotationSpeed = 1.0f;
            motion.gravityY = 20.0f;
            motion.dampingX = motion.dampingY = 3.0f + float(i % 5);
            // Some at rest, some moving against gravity.
            motion.velocityX = float(i % 7) - 3.0f;
            motion.velocityY = i % 11 == 0 ? 0.0f : float(i % 9) - 4.0f;
            many.motions.push_back(motion);
            many.renderInfos.emplace_back();
        }
        const float dt = 0.02f;
        CEffectInstance2D effect;
        SEmitterState alone = many;
        SetEffectReferenceOnly(true);
        effect.UpdateParticles(emitter, alone, dt);
        SetEffectReferenceOnly(false);
        effect.UpdateParticles(emitter, many, dt);
        ASSERT_LT(alone.motions.size(), size_t(299)) << c.what;
        ASSERT_EQ(many.motions.size(), alone.motions.size()) << c.what;
        EXPECT_TRUE(RecordBits(many) == RecordBits(alone)) << c.what;
    }
}

// A run whose emitters close and whose particles die before the offset
// ends where a full run ends; one that held particles already carries them
// on.
TEST(EffectFastForward, EndsWhereAFullRunEndsAndCarriesWhatTheStateHeld) {
    CEffectInstance2D effect;
    SEmitterDesc emitter = QuietEmitter();
    emitter.startOffset = 0.5f;
    emitter.duration = 1.0f;
    emitter.lifeTime.value = 1.5f;
    effect.GetEmitters().push_back(emitter);
    effect.SetStartOffset(4.0f);
    SetEffectReferenceOnly(true);
    SEffectPlayState full = Started(effect);
    effect.Advance(full, Matrix4{}, 4.0f);
    SetEffectReferenceOnly(false);
    SEffectPlayState fast = Started(effect);
    effect.AdvanceToStartOffset(fast, Matrix4{});
    EXPECT_FALSE(fast.active);
    EXPECT_EQ(fast.time, full.time);
    EXPECT_TRUE(fast.emitterStates[0].renderInfos.empty());

    // Particles held at 1 s of a run fast-forwarded to 4 s: those of a
    // 1.5 s life are gone, the emitter's later ones live on.
    SEmitterDesc lasting = QuietEmitter();
    lasting.initialSpeed.value = 10.0f;
    lasting.duration = -1.0f;
    lasting.lifeTime.value = 3.5f;
    effect.GetEmitters() = {lasting};
    effect.RaiseVersion();
    OrvexSrand(9);
    full = Started(effect);
    effect.Advance(full, Matrix4{}, 1.0f);
    fast = full;
    SetEffectReferenceOnly(true);
    effect.Advance(full, Matrix4{}, 3.0f);
    SetEffectReferenceOnly(false);
    effect.AdvanceToStartOffset(fast, Matrix4{});
    const std::vector<SSeen> expected = Seen(full);
    const std::vector<SSeen> got = Seen(fast);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].age, expected[i].age, 1e-3f) << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-2f) << i;
    }
}

// The fast-forward draws its numbers inline from a thread's local copy of
// the generator: they are the engine's own, and the engine's generator goes
// on after them.
TEST(EffectFastForward, LocalDrawsAreTheEnginesNumbers) {
    OrvexSrand(77);
    std::vector<int32_t> numbers;
    std::vector<float> units;
    for (int i = 0; i < 50; ++i) {
        numbers.push_back(OrvexRand());
        units.push_back(OrvexRandUnit());
    }
    const int32_t after = OrvexRand();
    OrvexSrand(77);
    {
        ScopedLocalRandom local;
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(local.Rand(), numbers[size_t(i)]) << i;
            ASSERT_EQ(local.Unit(), units[size_t(i)]) << i;
        }
    }
    EXPECT_EQ(OrvexRand(), after);
}

// Many particles of a random fixed direction: each moves at its speed
// within the direction's range, as a full run's particles do.
TEST(EffectFastForward, ManyParticlesOfARandomDirectionKeepItsRange) {
    CEffectInstance2D effect;
    SEmitterDesc emitter;
    emitter.initialDirectionType = INITIAL_DIRECTION_FIXED;
    emitter.initialDirection = {0.0f, 0.5f, 2.0f, true, false};
    emitter.initialSpeed.value = 10.0f;
    emitter.particleFrequency = SEffectFileLimits::kMaxFrequency;
    emitter.maxParticles = 30000;
    emitter.duration = -1.0f;
    emitter.lifeTime.value = 100.0f;
    effect.GetEmitters().push_back(emitter);
    effect.SetStartOffset(1.0f);
    SEffectPlayState state = Started(effect);
    effect.AdvanceToStartOffset(state, Matrix4{});
    const SEmitterState& s = state.emitterStates.at(0);
    ASSERT_EQ(s.motions.size(), 30000u);
    float lowest = 10.0f;
    float highest = -10.0f;
    for (const SParticleMotion& m : s.motions) {
        ASSERT_NEAR(std::hypot(m.velocityX, m.velocityY), 10.0f, 1e-3f);
        const float theta = std::atan2(-m.velocityX, m.velocityY);
        lowest = std::min(lowest, theta);
        highest = std::max(highest, theta);
    }
    EXPECT_GE(lowest, 0.5f - 1e-4f);
    EXPECT_LT(lowest, 0.51f);
    EXPECT_LE(highest, 2.0f + 1e-4f);
    EXPECT_GT(highest, 1.99f);
}

// The fast-forward draws its particles' numbers its own way (inline, the
// scaled numbers and a random direction's sine and cosine read from tables,
// the entries of many emitters' tables prefetched): for every shape and outline, fixed and
// outward directions, with and without random (and proportional)
// parameters, with the directions' table and without, its particles get
// the numbers spawning them in a frame gives, and the generator goes on
// where it would.
TEST(EffectFastForward, MakesEachParticleFromTheNumbersOneByOneGives) {
    struct Case {
        int32_t shape;
        bool edge;
        bool random;
        bool proportional;
        float frequency;
    };
    std::vector<Case> cases;
    for (int32_t shape = EMITTER_SHAPE_POINT; shape <= EMITTER_SHAPE_GENMAP + 1; ++shape)
        for (const bool edge : {false, true})
            for (const auto& [random, proportional] : {std::pair{false, false}, {true, false}, {true, true}})
                cases.push_back({shape, edge, random, proportional, 2000.0f});
    // Enough particles of a random fixed direction for its table.
    cases.push_back({EMITTER_SHAPE_RECTANGLE, false, true, true, SEffectFileLimits::kMaxFrequency});
    cases.push_back({EMITTER_SHAPE_CIRCLE, true, true, false, SEffectFileLimits::kMaxFrequency});
    for (size_t c = 0; c < cases.size(); ++c) {
        const Case& k = cases[c];
        SEmitterDesc e;
        e.shape = k.shape;
        e.emitOnEdge = k.edge;
        e.fieldSize = vec2{40.0f, 30.0f};
        e.initialDirectionType = c % 2 == 0 ? INITIAL_DIRECTION_FIXED : INITIAL_DIRECTION_OUTWARD;
        e.initialDirection = {0.3f, -2.0f, 2.5f, k.random, false};
        e.initialSpeed = {5.0f, 10.0f, 40.0f, k.random, false};
        e.particleFrequency = k.frequency;
        e.maxParticles = SEffectFileLimits::kMaxParticles;
        e.duration = -1.0f;
        // One life for all, drawn by neither, so both draw the same numbers.
        e.lifeTime.value = 100.0f;
        e.size = {vec2{8, 8}, vec2{4, 6}, vec2{16, 20}, false, k.random, k.proportional, {}};
        e.particleColor = {color{1, 1, 1, 1},
                           color{0.1f, 0.2f, 0.3f, 0.4f},
                           color{0.9f, 0.8f, 0.7f, 0.6f},
                           false,
                           k.random,
                           k.proportional,
                           {}};
        e.rotationSpeed = {0.5f, -2.0f, 2.0f, false, k.random, false, nullptr};
        // Forces drawn at random within ranges of nothing: the velocities stay
        // as the particles were made.
        e.gravity = {vec2{}, vec2{}, vec2{}, false, k.random, k.proportional, {}};
        e.dumpForce = {vec2{}, vec2{}, vec2{}, false, k.random, false, {}};
        CEffectInstance2D effect;
        effect.GetEmitters().push_back(e);
        effect.SetStartOffset(0.5f);
        // A second start reads the directions' table the first one made (and
        // bitwise the same particles come out).
        for (int start = 0; start < 2; ++start) {
            OrvexSrand(91);
            SEffectPlayState fast = Started(effect);
            effect.AdvanceToStartOffset(fast, Matrix4{});
            const int32_t fastNext = OrvexRand();
            const std::vector<SParticleMotion>& made = fast.emitterStates.at(0).motions;
            ASSERT_GT(made.size(), 900u) << c;
            OrvexSrand(91);
            SEmitterState one;
            SEmitContext context;
            effect.EmitParticles(e, one, int32_t(made.size()), context);
            EXPECT_EQ(OrvexRand(), fastNext) << c;
            ASSERT_EQ(one.motions.size(), made.size()) << c;
            for (size_t i = 0; i < made.size(); ++i) {
                const SParticleMotion& a = made[i];
                const SParticleMotion& b = one.motions[i];
                const float got[] = {a.baseWidth, a.baseHeight,    a.baseRed,  a.baseGreen, a.baseBlue,
                                     a.baseAlpha, a.rotationSpeed, a.gravityX, a.gravityY,  a.dampingX,
                                     a.dampingY,  a.velocityX,     a.velocityY};
                const float want[] = {b.baseWidth, b.baseHeight,    b.baseRed,  b.baseGreen, b.baseBlue,
                                      b.baseAlpha, b.rotationSpeed, b.gravityX, b.gravityY,  b.dampingX,
                                      b.dampingY,  b.velocityX,     b.velocityY};
                for (size_t f = 0; f < std::size(got); ++f)
                    ASSERT_EQ(std::bit_cast<uint32_t>(got[f]), std::bit_cast<uint32_t>(want[f]))
                        << "case " << c << ", start " << start << ", particle " << i << ", field " << f;
            }
        }
    }
}

// The densest lead-in the binary file admits: four emitters of 65,536
// particles at 100,000 a second, 60 s ahead. A full run steps 262,144
// particles 1,200 times; the fast-forward makes them once.
TEST(EffectFastForward, TheDensestLeadInTakesAMomentNotSeconds) {
    const struct {
        const char* what;
        SEffectRangeParam life;
        size_t least, most;
    } cases[] = {
        {"particles living on", {100000.0f, 0.0f, 0.0f, false, false}, 4u * 65536u, 4u * 65536u},
        {"short lives, spawned all along", {0.0f, 0.25f, 0.75f, true, false}, 4u * 40000u, 4u * 52000u},
    };
    for (const auto& c : cases) {
        CEffectInstance2D effect;
        for (int i = 0; i < 4; ++i) {
            SEmitterDesc emitter;
            emitter.shape = EMITTER_SHAPE_RECTANGLE;
            emitter.fieldSize = vec2{1024.0f, 768.0f};
            emitter.maxParticles = SEffectFileLimits::kMaxParticles;
            emitter.particleFrequency = SEffectFileLimits::kMaxFrequency;
            emitter.duration = -1.0f;
            emitter.lifeTime = c.life;
            emitter.gravity.value = vec2{0.0f, 5.0f};
            emitter.dumpForce.value = vec2{1.0f, 1.0f};
            effect.GetEmitters().push_back(emitter);
        }
        effect.SetStartOffset(SEffectFileLimits::kMaxStartOffset);
        SEffectPlayState state = Started(effect);
        const double begun = ThreadSeconds();
        effect.AdvanceToStartOffset(state, Matrix4{});
        const double seconds = ThreadSeconds() - begun;
        size_t alive = 0;
        for (const SEmitterState& s : state.emitterStates)
            alive += s.renderInfos.size();
        EXPECT_NEAR(state.time, SEffectFileLimits::kMaxStartOffset, 1e-3f) << c.what;
        EXPECT_GE(alive, c.least) << c.what;
        EXPECT_LE(alive, c.most) << c.what;
        EXPECT_LT(seconds, 2.0) << c.what << " (a full run takes minutes here)";
    }
}

// An effect read with many particles at its start offset has the lists of
// its first play made at load. That play takes them and reaches, bit for
// bit, what a later play of the same object, a second object's play and
// the play of a copy that prepared nothing reach; a first play whose state
// held particles already (a frame stepped before the fast-forward) keeps
// them. Cases: lists each within its emitter's bound, and lists sharing
// the run's bound.
TEST(EffectFastForward, AFirstPlayOnListsMadeAtLoadEndsAsEveryLaterPlay) {
    const struct {
        const char* what;
        int emitters;
        int32_t most;
        float frequency, offset;
    } cases[] = {
        {"three emitters of 16,000", 3, 20000, 20000.0f, 0.8f},
        {"five emitters sharing the run's bound", 5, SEffectFileLimits::kMaxParticles, SEffectFileLimits::kMaxFrequency,
         0.7f},
    };
    // The state at the offset, bit for bit, and its particles; frameFirst:
    // a frame stepped before the fast-forward.
    const auto play = [](const CEffectInstance2D& effect, SEffectPlayState& state, bool frameFirst) {
        OrvexSrand(31u);
        effect.ResetPlayState(state, Matrix4{});
        state.active = true;
        if (frameFirst)
            effect.Advance(state, Matrix4{}, 1.0f / 60.0f);
        effect.AdvanceToStartOffset(state, Matrix4{});
        std::vector<uint32_t> bits;
        size_t living = 0;
        for (const SEmitterState& s : state.emitterStates) {
            const std::vector<uint32_t> records = RecordBits(s);
            bits.insert(bits.end(), records.begin(), records.end());
            bits.push_back(std::bit_cast<uint32_t>(s.accumulator));
            living += s.motions.size();
        }
        bits.push_back(uint32_t(living));
        return std::pair{bits, living};
    };
    for (const auto& c : cases) {
        CEffectInstance2D made;
        for (int i = 0; i < c.emitters; ++i) {
            SEmitterDesc e;
            e.shape = EMITTER_SHAPE_RECTANGLE;
            e.fieldSize = vec2{300.0f, 200.0f};
            e.maxParticles = c.most;
            e.particleFrequency = c.frequency;
            e.duration = -1.0f;
            e.initialDirection = {0.0f, -3.0f, 3.0f, true, false};
            e.initialSpeed = {0.0f, 5.0f, 40.0f, true, false};
            e.lifeTime.value = 100.0f;
            e.gravity.value = vec2{0.0f, 5.0f};
            e.dumpForce.value = vec2{1.0f, 1.0f};
            made.GetEmitters().push_back(e);
        }
        made.SetStartOffset(c.offset);
        CMemoryStreamWriter writer;
        ASSERT_TRUE(made.WriteBinary(writer)) << c.what;
        // Each read prepares the lists of a first play.
        const auto read = [&](CEffectInstance2D& effect) {
            CMemoryStreamReader reader(writer.GetData(), "dense.orvexeffect");
            return effect.ReadBinary(reader, nullptr);
        };
        CEffectInstance2D effect, heldFirst;
        ASSERT_TRUE(read(effect) && read(heldFirst)) << c.what;
        // A copy keeps none of what the reader prepared.
        const CEffectInstance2D unprepared = effect;

        SEffectPlayState firstObject, secondObject, copyObject, heldObject;
        const auto [first, living] = play(effect, firstObject, false);
        EXPECT_GE(living, size_t(16384)) << c.what;
        EXPECT_LE(living, size_t(SEffectFileLimits::kMaxEffectParticles)) << c.what;
        EXPECT_TRUE(first == play(effect, firstObject, false).first) << c.what << ": the same object played again";
        EXPECT_TRUE(first == play(effect, secondObject, false).first) << c.what << ": a second object";
        EXPECT_TRUE(first == play(unprepared, copyObject, false).first) << c.what << ": a copy that prepared nothing";
        EXPECT_TRUE(play(heldFirst, heldObject, true).first == play(unprepared, copyObject, true).first)
            << c.what << ": a frame stepped before the fast-forward";
    }
}

// --- spawning -----------------------------------------------------------------------------

TEST(EffectSpawning, ShapesPlaceParticlesInsideAndOnTheOutline) {
    OrvexSrand(1234);
    const float w = 40.0f;
    const float h = 20.0f;
    struct Case {
        const char* what;
        int32_t shape;
        bool onEdge;
        // True when the offset is allowed.
        bool (*fits)(float x, float y);
    };
    const std::vector<Case> cases = {
        {"point", EMITTER_SHAPE_POINT, true, [](float x, float y) { return x == 0.0f && y == 0.0f; }},
        {"unknown shape spawns at the origin", 9, false, [](float x, float y) { return x == 0.0f && y == 0.0f; }},
        {"line: the field's diagonal", EMITTER_SHAPE_LINE, false,
         [](float x, float y) { return std::fabs(x - 2.0f * y) < 1e-3f && std::fabs(x) <= 20.0f; }},
        {"circle inside", EMITTER_SHAPE_CIRCLE, false,
         [](float x, float y) { return std::hypot(x, y) <= std::sqrt(2000.0f) / 2.0f + 1e-3f; }},
        {"circle outline", EMITTER_SHAPE_CIRCLE, true,
         [](float x, float y) { return std::fabs(std::hypot(x, y) - std::sqrt(2000.0f) / 2.0f) < 1e-3f; }},
        {"ellipse inside", EMITTER_SHAPE_ELLIPSE, false,
         [](float x, float y) { return (x / 20.0f) * (x / 20.0f) + (y / 10.0f) * (y / 10.0f) <= 1.0f + 1e-4f; }},
        {"ellipse outline", EMITTER_SHAPE_ELLIPSE, true,
         [](float x, float y) {
             return std::fabs((x / 20.0f) * (x / 20.0f) + (y / 10.0f) * (y / 10.0f) - 1.0f) < 1e-4f;
         }},
        {"rectangle inside", EMITTER_SHAPE_RECTANGLE, false,
         [](float x, float y) { return std::fabs(x) <= 20.0f && std::fabs(y) <= 10.0f; }},
    };
    for (const Case& c : cases) {
        CEffectInstance2D effect;
        SEmitterDesc emitter;
        emitter.shape = c.shape;
        emitter.emitOnEdge = c.onEdge;
        emitter.fieldSize = vec2{w, h};
        const SEmitterState spawned = Spawn(effect, emitter, 2000);
        ASSERT_EQ(spawned.renderInfos.size(), 2000u) << c.what;
        ASSERT_EQ(spawned.motions.size(), 2000u) << c.what;
        for (const SParticleRenderInfo& p : spawned.renderInfos) {
            ASSERT_TRUE(c.fits(p.x, p.y)) << c.what << " at " << p.x << ", " << p.y;
            EXPECT_EQ(p.reserved, 0.0f);
            EXPECT_EQ(p.rotation, 0.0f);
            EXPECT_EQ(p.uLeft, 0.0f);
            EXPECT_EQ(p.vBottom, 1.0f);
        }
    }
}

TEST(EffectSpawning, RectangleOutlineChoosesSidesInProportionToTheirLengths) {
    OrvexSrand(99);
    CEffectInstance2D effect;
    SEmitterDesc emitter;
    emitter.shape = EMITTER_SHAPE_RECTANGLE;
    emitter.emitOnEdge = true;
    emitter.fieldSize = vec2{60.0f, 20.0f};
    const int total = 8000;
    const SEmitterState spawned = Spawn(effect, emitter, total);
    int horizontal = 0;
    int vertical = 0;
    int centre = 0;
    for (const SParticleRenderInfo& p : spawned.renderInfos) {
        const bool onTopOrBottom = std::fabs(std::fabs(p.y) - 10.0f) < 1e-4f && std::fabs(p.x) <= 30.0f + 1e-4f;
        const bool onLeftOrRight = std::fabs(std::fabs(p.x) - 30.0f) < 1e-4f && std::fabs(p.y) <= 10.0f + 1e-4f;
        // The second number exactly 0.5 lands on a centre line.
        const bool onCentreLine = p.x == 0.0f || p.y == 0.0f;
        ASSERT_TRUE(onTopOrBottom || onLeftOrRight || onCentreLine) << p.x << ", " << p.y;
        horizontal += onTopOrBottom ? 1 : 0;
        vertical += onLeftOrRight ? 1 : 0;
        centre += onTopOrBottom || onLeftOrRight ? 0 : 1;
    }
    EXPECT_LE(centre, 5);
    // Sides of 60 and 20: three quarters of the particles on the long ones.
    EXPECT_NEAR(double(horizontal) / total, 0.75, 0.03);
    EXPECT_NEAR(double(vertical) / total, 0.25, 0.03);
}

TEST(EffectSpawning, DirectionTypesAndParticlesAtRest) {
    OrvexSrand(5);
    struct Case {
        const char* what;
        int32_t shape;
        int32_t directionType;
        vec2 field;
        // Expected velocity as a multiple of the unit offset, or 0 for rest.
        float outward;
    };
    const std::vector<Case> cases = {
        {"ellipse outward", EMITTER_SHAPE_ELLIPSE, INITIAL_DIRECTION_OUTWARD, vec2{40.0f, 20.0f}, 5.0f},
        {"ellipse inward", EMITTER_SHAPE_ELLIPSE, INITIAL_DIRECTION_INWARD, vec2{40.0f, 20.0f}, -5.0f},
        {"born at the origin, outward: at rest", EMITTER_SHAPE_ELLIPSE, INITIAL_DIRECTION_OUTWARD, vec2{}, 0.0f},
        {"born at the origin, inward: at rest", EMITTER_SHAPE_ELLIPSE, INITIAL_DIRECTION_INWARD, vec2{}, 0.0f},
    };
    for (const Case& c : cases) {
        CEffectInstance2D effect;
        SEmitterDesc emitter;
        emitter.shape = c.shape;
        emitter.initialDirectionType = c.directionType;
        emitter.fieldSize = c.field;
        emitter.initialSpeed.value = 5.0f;
        const SEmitterState spawned = Spawn(effect, emitter, 50);
        for (size_t i = 0; i < 50; ++i) {
            const SParticleRenderInfo& p = spawned.renderInfos[i];
            const SParticleMotion& m = spawned.motions[i];
            const float length = std::hypot(p.x, p.y);
            const float ex = length > 0.0f ? c.outward * p.x / length : 0.0f;
            const float ey = length > 0.0f ? c.outward * p.y / length : 0.0f;
            EXPECT_NEAR(m.velocityX, ex, 1e-4f) << c.what;
            EXPECT_NEAR(m.velocityY, ey, 1e-4f) << c.what;
            EXPECT_EQ(m.velocityZ, 0.0f) << c.what;
        }
    }

    // The fixed angle rotates (0, speed); the point always uses it; an unknown
    // type of another shape goes straight along y.
    struct Fixed {
        const char* what;
        int32_t shape;
        int32_t directionType;
        float vx, vy;
    };
    const float theta = 0.5f;
    const std::vector<Fixed> fixed = {
        {"fixed angle", EMITTER_SHAPE_RECTANGLE, INITIAL_DIRECTION_FIXED, -5.0f * std::sin(theta),
         5.0f * std::cos(theta)},
        {"point ignores the type", EMITTER_SHAPE_POINT, INITIAL_DIRECTION_OUTWARD, -5.0f * std::sin(theta),
         5.0f * std::cos(theta)},
        {"unknown type", EMITTER_SHAPE_CIRCLE, 7, 0.0f, 5.0f},
    };
    for (const Fixed& f : fixed) {
        CEffectInstance2D effect;
        SEmitterDesc emitter;
        emitter.shape = f.shape;
        emitter.initialDirectionType = f.directionType;
        emitter.initialSpeed.value = 5.0f;
        emitter.initialDirection.value = theta;
        const SEmitterState spawned = Spawn(effect, emitter, 3);
        for (const SParticleMotion& m : spawned.motions) {
            EXPECT_NEAR(m.velocityX, f.vx, 1e-5f) << f.what;
            EXPECT_NEAR(m.velocityY, f.vy, 1e-5f) << f.what;
        }
    }
}

TEST(EffectSpawning, SamplesInTheirOrderAndSpreadsAlongTheDisplacement) {
    CEffectInstance2D effect;
    SEmitterDesc emitter;
    emitter.shape = EMITTER_SHAPE_RECTANGLE;
    emitter.emitOnEdge = false;
    emitter.initialDirectionType = INITIAL_DIRECTION_FIXED;
    emitter.initialSpeed = SEffectRangeParam{0.0f, 10.0f, 20.0f, true, false};
    emitter.initialDirection = SEffectRangeParam{0.0f, 0.0f, 1.0f, true, false};
    emitter.particleColor.useRandom = true;
    emitter.particleColor.minimum = color{0.0f, 0.0f, 0.0f, 0.0f};
    emitter.particleColor.maximum = color{1.0f, 2.0f, 3.0f, 4.0f};
    emitter.size.useRandom = true;
    emitter.size.proportionalRandom = true;
    emitter.size.minimum = vec2{1.0f, 2.0f};
    emitter.size.maximum = vec2{3.0f, 6.0f};
    emitter.rotationSpeed.useRandom = true;
    emitter.rotationSpeed.maximum = 2.0f;
    emitter.gravity.useRandom = true;
    emitter.gravity.maximum = vec2{10.0f, 20.0f};
    emitter.dumpForce.value = vec2{7.0f, 8.0f};
    emitter.lifeTime = SEffectRangeParam{0.0f, 1.0f, 3.0f, true, true};

    OrvexSrand(77);
    SEmitContext context;
    context.displacement = vec2{8.0f, -4.0f};
    const SEmitterState spawned = Spawn(effect, emitter, 4, context);

    // The same numbers drawn by hand in the documented order.
    OrvexSrand(77);
    for (int k = 0; k < 4; ++k) {
        const float r1 = OrvexRandUnit();
        const float r2 = OrvexRandUnit();
        const float speed = 10.0f + OrvexRandUnit() * 10.0f;
        const float angle = OrvexRandUnit();
        const float cr = OrvexRandUnit(), cg = OrvexRandUnit() * 2.0f, cb = OrvexRandUnit() * 3.0f,
                    ca = OrvexRandUnit() * 4.0f;
        const float rs = OrvexRandUnit();
        const vec2 size{1.0f + rs * 2.0f, 2.0f + rs * 4.0f};
        const float spin = OrvexRandUnit() * 2.0f;
        const float gx = OrvexRandUnit() * 10.0f, gy = OrvexRandUnit() * 20.0f;
        const float life = 1.0f + OrvexRandUnit() * 2.0f;

        const SParticleRenderInfo& p = spawned.renderInfos[size_t(k)];
        const SParticleMotion& m = spawned.motions[size_t(k)];
        EXPECT_NEAR(p.x, 20.0f * (r1 - 0.5f) + float(k) / 4.0f * 8.0f, 1e-4f) << k;
        EXPECT_NEAR(p.y, 20.0f * (r2 - 0.5f) - float(k) / 4.0f * 4.0f, 1e-4f) << k;
        EXPECT_NEAR(m.velocityX, -speed * std::sin(angle), 1e-4f) << k;
        EXPECT_NEAR(m.velocityY, speed * std::cos(angle), 1e-4f) << k;
        EXPECT_FLOAT_EQ(p.red, cr);
        EXPECT_FLOAT_EQ(p.green, cg);
        EXPECT_FLOAT_EQ(p.blue, cb);
        EXPECT_FLOAT_EQ(p.alpha, ca);
        EXPECT_FLOAT_EQ(m.baseGreen, cg);
        EXPECT_FLOAT_EQ(p.width, size.x);
        EXPECT_FLOAT_EQ(p.height, size.y);
        EXPECT_FLOAT_EQ(m.baseHeight, size.y);
        EXPECT_FLOAT_EQ(m.rotationSpeed, spin);
        EXPECT_FLOAT_EQ(m.gravityX, gx);
        EXPECT_FLOAT_EQ(m.gravityY, gy);
        EXPECT_FLOAT_EQ(m.dampingX, 7.0f);
        EXPECT_FLOAT_EQ(m.dampingY, 8.0f);
        EXPECT_FLOAT_EQ(m.lifeTime, life);
        EXPECT_EQ(m.age, 0.0f);
    }
}

// GenMap hit maps come from the process's cache, read through the engine's
// file system from a folder of the test's own.
class EffectGenMap : public OrvexTest::HitMapCacheFixture {
protected:
    void SetUp() override {
        HitMapCacheFixture::SetUp();
        // 8 x 2: set points at columns 2 and 6 of row 0, none in row 1.
        WriteHitMap("two_points.bmp", {0x22, 0x00});
        WriteHitMap("no_points.bmp", {0x00, 0x00});
        Mount();
    }
    // A top-down 1-bit bitmap 8 pixels wide, one byte per row.
    void WriteHitMap(const std::string& name, const std::vector<uint8_t>& rows) {
        std::vector<uint8_t> out;
        const auto put16 = [&](uint16_t v) {
            out.resize(out.size() + 2);
            StoreUInt16LE(out.data() + out.size() - 2, v);
        };
        const auto put32 = [&](uint32_t v) {
            out.resize(out.size() + 4);
            StoreUInt32LE(out.data() + out.size() - 4, v);
        };
        put16(0x4D42);
        put32(uint32_t(62 + 4 * rows.size()));
        put32(0);
        put32(62);
        put32(40);
        put32(8);
        put32(uint32_t(-int32_t(rows.size())));
        put16(1);
        put16(1);
        for (int i = 0; i < 6; ++i)
            put32(0);
        put32(0xFF000000u);
        put32(0xFFFFFFFFu);
        for (uint8_t row : rows) {
            out.push_back(row);
            out.insert(out.end(), 3, 0);
        }
        WriteFile(name, out);
    }
};

TEST_F(EffectGenMap, SpawnsOnSetPointsOrUniformlyOverTheSize) {
    OrvexSrand(3);
    struct Case {
        const char* what;
        std::string map;
        bool (*fits)(float x, float y);
    };
    // G = (80, 40); columns 2 and 6 of 8 give x = -20 and 20, row 0 of 2 gives y = -20.
    const std::vector<Case> cases = {
        {"on the set points only", "two_points.bmp",
         [](float x, float y) { return (x == -20.0f || x == 20.0f) && y == -20.0f; }},
        {"no map: uniform over the size", "",
         [](float x, float y) { return std::fabs(x) <= 40.0f && std::fabs(y) <= 20.0f; }},
        {"a missing map: uniform over the size", "absent.bmp",
         [](float x, float y) { return std::fabs(x) <= 40.0f && std::fabs(y) <= 20.0f; }},
        {"a map without set points: at the origin", "no_points.bmp",
         [](float x, float y) { return x == 0.0f && y == 0.0f; }},
    };
    for (const Case& c : cases) {
        CEffectInstance2D effect;
        SEmitterDesc emitter;
        emitter.shape = EMITTER_SHAPE_GENMAP;
        SEmitContext context;
        context.genMapName = c.map;
        context.genMapSize = vec2{80.0f, 40.0f};
        const SEmitterState spawned = Spawn(effect, emitter, 400, context);
        std::set<std::pair<float, float>> seen;
        for (const SParticleRenderInfo& p : spawned.renderInfos) {
            ASSERT_TRUE(c.fits(p.x, p.y)) << c.what << " at " << p.x << ", " << p.y;
            seen.insert({p.x, p.y});
        }
        if (c.map == "two_points.bmp") {
            EXPECT_EQ(seen.size(), 2u) << "both set points are used";
        }
        if (c.map.empty() || c.map == "absent.bmp") {
            EXPECT_GT(seen.size(), 300u) << c.what;
        }
    }
}

TEST_F(EffectGenMap, TheMapScalesTheRateAndTheObjectOverridesTheEffect) {
    struct Case {
        const char* what;
        std::string effectMap;
        std::string overrideMap;
        vec2 overrideSize;
        // Particles after 100 steps of 0.1 s at 40 a second (the burst included).
        size_t expected;
    };
    // two_points: 2 of 16 pixels set, an eighth of the rate.
    const std::vector<Case> cases = {
        {"unscaled without a map", "", "", vec2{}, 400},
        {"the set share of the map", "two_points.bmp", "", vec2{}, 50},
        {"the override's area against the effect's", "", "two_points.bmp", vec2{160.0f, 40.0f}, 100},
    };
    for (const Case& c : cases) {
        CEffectInstance2D effect;
        effect.SetGenMapName(c.effectMap);
        effect.SetGenMapSize(vec2{80.0f, 40.0f});
        SEmitterDesc emitter = QuietEmitter();
        emitter.shape = EMITTER_SHAPE_GENMAP;
        emitter.particleFrequency = 40.0f;
        emitter.duration = 0.0f;
        effect.GetEmitters().push_back(emitter);
        SEffectPlayState state = Started(effect);
        state.genMapNameOverride = c.overrideMap;
        state.genMapSizeOverride = c.overrideSize;
        for (int i = 0; i < 100; ++i)
            effect.Advance(state, Matrix4{}, 0.1f);
        const double count = double(state.emitterStates[0].renderInfos.size());
        EXPECT_NEAR(count, double(c.expected), 1.0) << c.what;
    }
}

// --- updating -----------------------------------------------------------------------------

// One particle with the given motion, updated by dt.
SEmitterState UpdatedOnce(const SEmitterDesc& emitter, const SParticleMotion& motion, const SParticleRenderInfo& render,
                          float dt) {
    CEffectInstance2D effect;
    SEmitterState state;
    state.motions.push_back(motion);
    state.renderInfos.push_back(render);
    effect.UpdateParticles(emitter, state, dt);
    return state;
}

TEST(EffectUpdating, CurvesByAgeColourClampAndMissingCurves) {
    SParticleMotion motion;
    motion.lifeTime = 2.0f;
    motion.baseRed = 0.8f;
    motion.baseGreen = 0.4f;
    motion.baseBlue = 0.5f;
    motion.baseAlpha = 0.9f;
    motion.baseWidth = 10.0f;
    motion.baseHeight = 6.0f;
    motion.rotationSpeed = 2.0f;
    SParticleRenderInfo render;
    render.red = 0.8f;
    render.green = 0.4f;
    render.blue = 0.5f;
    render.alpha = 0.9f;
    render.width = 10.0f;
    render.height = 6.0f;

    auto falling = std::make_shared<CCatmulRomSpline>("falling", "");
    falling->AddPoint(vec2{0.0f, 1.0f});
    falling->AddPoint(vec2{1.0f, 0.0f});

    {
        SEmitterDesc emitter;
        emitter.particleColor.useCurve = true;
        emitter.particleColor.curves[0] = ConstantCurve(2.0f);
        emitter.particleColor.curves[1] = ConstantCurve(2.0f);
        emitter.particleColor.curves[2] = ConstantCurve(-1.0f);
        // No alpha curve: the base alpha stays.
        const SParticleRenderInfo p = UpdatedOnce(emitter, motion, render, 0.5f).renderInfos.at(0);
        EXPECT_EQ(p.red, 1.0f) << "a curve above 1 is clamped";
        EXPECT_FLOAT_EQ(p.green, 0.8f);
        EXPECT_EQ(p.blue, 0.0f) << "and below 0";
        EXPECT_FLOAT_EQ(p.alpha, 0.9f) << "a missing curve keeps the base value";
    }
    {
        SEmitterDesc emitter;
        emitter.particleColor.value = color{1.5f, 2.0f, 1.0f, 3.0f};
        CEffectInstance2D effect;
        SEmitterState state = Spawn(effect, emitter, 1);
        effect.UpdateParticles(emitter, state, 0.1f);
        EXPECT_EQ(state.renderInfos.at(0).red, 1.5f) << "a sampled colour above 1 is drawn as sampled";
        EXPECT_EQ(state.renderInfos.at(0).alpha, 3.0f);
    }
    {
        SEmitterDesc emitter;
        emitter.size.useCurve = true;
        emitter.size.curves[0] = falling;
        // No y curve.
        emitter.rotationSpeed.useCurve = true;
        emitter.rotationSpeed.curve = ConstantCurve(3.0f);
        const SParticleRenderInfo p = UpdatedOnce(emitter, motion, render, 1.0f).renderInfos.at(0);
        EXPECT_FLOAT_EQ(p.width, 10.0f * falling->Evaluate(0.5f)) << "curves are read at the normalised age";
        EXPECT_FLOAT_EQ(p.height, 6.0f);
        EXPECT_FLOAT_EQ(p.rotation, 6.0f);
        EXPECT_FLOAT_EQ(p.red, 0.8f) << "no colour curve: the colour stays as spawned";
    }
    {
        SEmitterDesc emitter;
        emitter.rotationSpeed.useCurve = true; // no curve at all
        emitter.gravity.useCurve = true;
        SParticleMotion falling2 = motion;
        falling2.gravityY = 10.0f;
        const SEmitterState s = UpdatedOnce(emitter, falling2, render, 0.5f);
        EXPECT_FLOAT_EQ(s.renderInfos.at(0).rotation, 1.0f) << "a missing curve keeps the base value";
        EXPECT_FLOAT_EQ(s.motions.at(0).velocityY, 5.0f);
        EXPECT_FLOAT_EQ(s.renderInfos.at(0).y, 2.5f);
    }
}

// Many particles read their curves from copies of the points: every age
// gives the value the curve itself gives, whatever order or numbers its
// points hold.
// A curve without points, copied for many particles, gives zeros and is
// read within its copy: on a thread of its own, whose copies have never
// held a longer curve.
TEST(EffectUpdating, ACurveWithoutPointsReadOnAFreshThreadGivesZeros) {
    std::vector<float> widths;
    std::thread([&] {
        SEmitterDesc emitter;
        emitter.size.useCurve = true;
        emitter.size.curves[0] = std::make_shared<CCatmulRomSpline>("none", "");
        SEmitterState state;
        for (int i = 0; i < 32; ++i) {
            SParticleMotion motion;
            motion.lifeTime = 10.0f;
            motion.baseWidth = 4.0f;
            state.motions.push_back(motion);
            state.renderInfos.emplace_back();
            state.renderInfos.back().width = 1.0f;
        }
        CEffectInstance2D effect;
        effect.UpdateParticles(emitter, state, 0.01f);
        for (const SParticleRenderInfo& render : state.renderInfos)
            widths.push_back(render.width);
    }).join();
    EXPECT_EQ(widths, std::vector<float>(32, 0.0f));
}

TEST(EffectUpdating, ManyParticlesReadTheCurvesValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::vector<vec2> points;
    } cases[] = {
        {"in order", {{0.0f, 1.0f}, {0.25f, 0.2f}, {0.5f, 0.9f}, {0.8f, 0.4f}, {1.0f, 0.0f}}},
        {"out of order", {{0.0f, 1.0f}, {0.6f, 0.2f}, {0.3f, 0.9f}, {0.9f, 0.4f}, {0.5f, 0.7f}, {1.0f, 0.1f}}},
        {"the same x twice", {{0.0f, 1.0f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {1.0f, 0.3f}}},
        {"bunched up", {{0.0f, 1.0f}, {0.001f, 0.5f}, {0.002f, 0.7f}, {0.003f, 0.2f}, {0.9f, 0.4f}}},
        {"an x that is NaN", {{0.0f, 1.0f}, {nan, 5.0f}, {0.5f, 0.2f}, {1.0f, 0.6f}}},
        {"an infinite x", {{0.0f, 1.0f}, {0.4f, 0.3f}, {inf, 0.9f}, {1.0f, 0.2f}}},
        {"an infinite value", {{0.0f, 1.0f}, {0.4f, inf}, {1.0f, 0.2f}}},
        {"one point", {{0.3f, 0.7f}}},
        {"none", {}},
        {"past the ages", {{2.0f, 0.5f}, {3.0f, 0.9f}}},
    };
    const float dt = 0.01f;
    // random lifetimes (a random "Life Time") take the loop that samples
    // the curves at many particles' ages at once; among them some that die in the step.
    // With the curve on every parameter, one look-up serves all of them.
    for (const bool randomLifetimes : {false, true})
        for (const bool everyParameter : {false, true})
            for (const auto& c : cases) {
                auto curve = std::make_shared<CCatmulRomSpline>("points", "");
                for (size_t i = 0; i < c.points.size(); ++i)
                    curve->SetPoint(int32_t(i), c.points[i], false);
                SEmitterDesc emitter;
                emitter.lifeTime.useRandom = randomLifetimes;
                emitter.size.useCurve = true;
                emitter.size.curves[0] = curve;
                emitter.particleColor.useCurve = true;
                emitter.particleColor.curves[1] = curve;
                if (everyParameter) {
                    // The forces stay 0 whatever their factors.
                    emitter.particleColor.curves[0] = emitter.particleColor.curves[2] =
                        emitter.particleColor.curves[3] = emitter.size.curves[1] = curve;
                    emitter.rotationSpeed.useCurve = emitter.gravity.useCurve = emitter.dumpForce.useCurve = true;
                    emitter.rotationSpeed.curve = emitter.gravity.curves[0] = emitter.gravity.curves[1] =
                        emitter.dumpForce.curves[0] = emitter.dumpForce.curves[1] = curve;
                }
                SEmitterState state;
                // Ages from birth to just before the end (where the particles die),
                // the points' own x among them.
                std::vector<float> taus;
                for (int i = 0; i < 200; ++i)
                    taus.push_back(float(i) / 200.0f);
                for (const vec2& point : c.points)
                    if (point.x >= 0.0f && point.x < 1.0f)
                        taus.push_back(point.x);
                for (size_t i = 0; i < taus.size(); ++i) {
                    SParticleMotion motion;
                    if (randomLifetimes && i % 7 == 3) {
                        motion.lifeTime = 0.5f * dt;
                        state.motions.push_back(motion);
                        state.renderInfos.emplace_back();
                    }
                    motion.lifeTime = 1.0f + dt;
                    motion.age = taus[i] * motion.lifeTime - dt;
                    motion.baseWidth = 1.0f;
                    motion.baseGreen = 0.5f;
                    state.motions.push_back(motion);
                    state.renderInfos.emplace_back();
                }
                CEffectInstance2D effect;
                effect.UpdateParticles(emitter, state, dt);
                ASSERT_EQ(state.motions.size(), taus.size()) << c.what;
                for (size_t i = 0; i < state.motions.size(); ++i) {
                    const SParticleMotion& m = state.motions[i];
                    const float want = curve->Evaluate(m.age / m.lifeTime);
                    const float got = state.renderInfos[i].width;
                    if (std::isnan(want)) {
                        EXPECT_TRUE(std::isnan(got)) << c.what << " at " << m.age / m.lifeTime;
                        continue;
                    }
                    EXPECT_EQ(got, want) << c.what << " at " << m.age / m.lifeTime;
                    EXPECT_EQ(state.renderInfos[i].green, std::clamp(want * 0.5f, 0.0f, 1.0f)) << c.what;
                }
            }
}

// The effect keeps its emitters' curves ready between steps and runs (one
// set for emitters whose curves hold the same points): an edit of a
// curve, a curve put in another's place and a cleared "Use Curve" reach
// the next step, of that emitter only.
TEST(EffectUpdating, EditedCurvesReachTheNextStepOfTheirEmitterOnly) {
    CEffectInstance2D effect;
    const auto curveA = ConstantCurve(2.0f);
    const auto curveB = ConstantCurve(2.0f);
    for (const auto& curve : {curveA, curveB}) {
        SEmitterDesc emitter = QuietEmitter();
        emitter.particleFrequency = 1000.0f;
        emitter.size.useCurve = true;
        emitter.size.curves[0] = curve;
        effect.GetEmitters().push_back(emitter);
    }
    effect.PrepareTables();
    SEffectPlayState state = Started(effect);
    // The drawn widths of each emitter's particles after a step are those
    // (the splines' rounding aside).
    const auto expectWidths = [&](float first, float second, const char* what) {
        effect.Advance(state, Matrix4{}, 0.02f);
        const float want[] = {first, second};
        for (size_t e = 0; e < 2; ++e) {
            const SEmitterState& s = state.emitterStates[e];
            EXPECT_FALSE(s.renderInfos.empty()) << what;
            for (const SParticleRenderInfo& r : s.renderInfos)
                EXPECT_NEAR(r.width, want[e], 1e-4f) << what << ", emitter " << e;
        }
    };
    expectWidths(20.0f, 20.0f, "curves of the same points");

    curveB->SetPoint(0, vec2{0.0f, 3.0f}, true);
    curveB->SetPoint(1, vec2{1.0f, 3.0f}, true);
    expectWidths(20.0f, 30.0f, "an edited curve; the other emitter's stays");

    curveA->AddPoint(vec2{0.5f, 2.0f});
    curveA->RemovePoint(1);
    curveA->SetPoint(0, vec2{0.0f, 0.5f}, false);
    curveA->SetPoint(1, vec2{1.0f, 0.5f}, false);
    expectWidths(5.0f, 30.0f, "points changed without a sort");

    effect.GetEmitters()[1].size.curves[0] = ConstantCurve(4.0f);
    expectWidths(5.0f, 40.0f, "another curve in its place");

    effect.GetEmitters()[0].size.curves[0] = curveB;
    expectWidths(30.0f, 40.0f, "the other emitter's old curve");

    // Without "Use Curve" the drawn size stays as it was; the newborns
    // keep their base size.
    effect.GetEmitters()[1].size.useCurve = false;
    effect.Advance(state, Matrix4{}, 0.02f);
    const std::vector<SParticleRenderInfo>& last = state.emitterStates[1].renderInfos;
    EXPECT_NEAR(last.front().width, 40.0f, 1e-4f);
    EXPECT_EQ(last.back().width, 10.0f);
}

TEST(EffectUpdating, DampingNeverReverses) {
    struct Case {
        const char* what;
        bool perAxis;
        vec2 damping;
        vec2 velocity;
        vec2 expected;
    };
    const float n = std::sqrt(200.0f); // |(10, 10)|
    const std::vector<Case> cases = {
        {"per axis, partial", true, vec2{100.0f, 100.0f}, vec2{30.0f, -40.0f}, vec2{20.0f, -30.0f}},
        {"per axis, larger than the speed", true, vec2{1000.0f, 50.0f}, vec2{30.0f, -40.0f}, vec2{0.0f, -35.0f}},
        {"together, partial", false, vec2{100.0f, 100.0f}, vec2{30.0f, -40.0f},
         vec2{30.0f - 0.6f * n, -40.0f + 0.8f * n}},
        {"together, larger than the speed", false, vec2{5000.0f, 5000.0f}, vec2{30.0f, -40.0f}, vec2{0.0f, 0.0f}},
        {"together, at rest stays at rest", false, vec2{100.0f, 100.0f}, vec2{}, vec2{}},
        {"negative damping does nothing", true, vec2{-100.0f, -100.0f}, vec2{3.0f, 4.0f}, vec2{3.0f, 4.0f}},
    };
    for (const Case& c : cases) {
        SEmitterDesc emitter;
        emitter.perAxis = c.perAxis;
        SParticleMotion motion;
        motion.lifeTime = 10.0f;
        motion.dampingX = c.damping.x;
        motion.dampingY = c.damping.y;
        motion.velocityX = c.velocity.x;
        motion.velocityY = c.velocity.y;
        const SEmitterState s = UpdatedOnce(emitter, motion, SParticleRenderInfo{}, 0.1f);
        EXPECT_NEAR(s.motions.at(0).velocityX, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(s.motions.at(0).velocityY, c.expected.y, 1e-4f) << c.what;
        EXPECT_NEAR(s.renderInfos.at(0).x, c.expected.x * 0.1f, 1e-5f) << c.what;
    }
}

TEST(EffectUpdating, DeadParticlesLeaveInOrder) {
    SEmitterDesc emitter;
    SEmitterState state;
    const float lives[] = {0.05f, 1.0f, 0.1f, 2.0f, 0.01f, 3.0f};
    for (int i = 0; i < 6; ++i) {
        SParticleMotion m;
        m.lifeTime = lives[i];
        SParticleRenderInfo r;
        r.reserved = float(i); // a tag
        state.motions.push_back(m);
        state.renderInfos.push_back(r);
    }
    CEffectInstance2D effect;
    effect.UpdateParticles(emitter, state, 0.1f);
    ASSERT_EQ(state.renderInfos.size(), 3u);
    ASSERT_EQ(state.motions.size(), 3u);
    const float tags[] = {1.0f, 3.0f, 5.0f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(state.renderInfos[i].reserved, tags[i]);
        EXPECT_FLOAT_EQ(state.motions[i].age, 0.1f);
    }
}

TEST(EffectUpdating, WorldSpaceParticlesKeepTheirWorldPositions) {
    // Scaled by 2, turned a quarter, at (100, 50).
    Matrix4 turned = Matrix4::FromScale(vec3{2.0f, 2.0f, 1.0f}) * Matrix4::RotationZ(1.5707963f);
    Matrix4 world = turned;
    world.m[3][0] = 100.0f;
    world.m[3][1] = 50.0f;

    CEffectInstance2D effect;
    SEmitterDesc emitter = QuietEmitter();
    emitter.worldSpace = true;
    emitter.position = vec2{5.0f, 5.0f};
    emitter.rotation = 1.0f;
    emitter.maxParticles = 0; // the start burst only
    emitter.initialSpeed.value = 10.0f;
    emitter.dumpForce.value = vec2{3.0f, 0.0f};
    emitter.size.value = vec2{4.0f, 2.0f};
    effect.GetEmitters().push_back(emitter);
    SEffectPlayState state = Started(effect, world);

    effect.Advance(state, world, 0.05f);
    ASSERT_EQ(state.emitterStates[0].renderInfos.size(), 1u);
    const SParticleRenderInfo born = state.emitterStates[0].renderInfos[0];
    const SParticleMotion motion = state.emitterStates[0].motions[0];
    // Born at the object's origin (the emitter's position is not used),
    // then moved by one step of its velocity.
    EXPECT_NEAR(born.x, 100.0f - 1.0f, 1e-4f);
    EXPECT_NEAR(born.y, 50.0f, 1e-4f);
    // (0, 10) turned a quarter and doubled: (-20, 0); the emitter's rotation is not used.
    EXPECT_NEAR(motion.velocityX, -20.0f, 1e-3f);
    EXPECT_NEAR(motion.velocityY, 0.0f, 1e-3f);
    EXPECT_NEAR(born.width, 0.0f - 4.0f, 1e-3f) << "(4, 2) to (M00 4 + M10 2, M01 4 + M11 2)";
    EXPECT_NEAR(born.height, 8.0f, 1e-3f);
    EXPECT_NEAR(motion.dampingX, 0.0f, 1e-3f);
    EXPECT_NEAR(motion.dampingY, 6.0f, 1e-3f);

    // The object moves far away; the particle goes on from where it was in the world.
    Matrix4 moved = turned;
    moved.m[3][0] = 400.0f;
    moved.m[3][1] = -70.0f;
    effect.Advance(state, moved, 0.1f);
    ASSERT_EQ(state.emitterStates[0].renderInfos.size(), 1u);
    const SParticleRenderInfo after = state.emitterStates[0].renderInfos[0];
    EXPECT_NEAR(after.x, 100.0f - 3.0f, 1e-3f) << "moved only by its own velocity";
    EXPECT_NEAR(after.y, 50.0f, 1e-3f);
}

TEST(EffectUpdating, ARaisedVersionKeepsTheSurvivingEmitterStates) {
    CEffectInstance2D effect;
    SEmitterDesc emitter = QuietEmitter();
    emitter.duration = 0.0f;
    effect.GetEmitters().push_back(emitter);
    effect.GetEmitters().push_back(emitter);
    SEffectPlayState state = Started(effect);
    EXPECT_TRUE(effect.Advance(state, Matrix4{}, 0.5f));
    const size_t first = state.emitterStates[0].renderInfos.size();
    ASSERT_GT(first, 0u);

    // An emitter added while the run plays.
    effect.GetEmitters().push_back(emitter);
    effect.RaiseVersion();
    EXPECT_TRUE(effect.Advance(state, Matrix4{}, 0.0f));
    ASSERT_EQ(state.emitterStates.size(), 3u);
    EXPECT_EQ(state.version, effect.GetVersion());
    EXPECT_GE(state.emitterStates[0].renderInfos.size(), first) << "the first emitter's particles survive";
    // Its window began before this step: no start burst, and no time passed.
    EXPECT_TRUE(state.emitterStates[2].renderInfos.empty());

    // An emitter dropped from the end.
    effect.GetEmitters().pop_back();
    effect.GetEmitters().pop_back();
    effect.RaiseVersion();
    EXPECT_TRUE(effect.Advance(state, Matrix4{}, 0.0f));
    ASSERT_EQ(state.emitterStates.size(), 1u);
    EXPECT_GE(state.emitterStates[0].renderInfos.size(), first);
    EXPECT_FALSE(effect.Advance(state, Matrix4{}, 0.0f));

    // A reset empties the states and forgets the version.
    Matrix4 placed;
    placed.Translation(vec3{7.0f, 8.0f, 0.0f});
    effect.ResetPlayState(state, placed);
    EXPECT_EQ(state.version, 0);
    EXPECT_EQ(state.time, 0.0f);
    EXPECT_EQ(state.lastPosition, (vec2{7.0f, 8.0f}));
    ASSERT_EQ(state.emitterStates.size(), 1u);
    EXPECT_TRUE(state.emitterStates[0].renderInfos.empty());
    EXPECT_TRUE(state.emitterStates[0].motions.empty());
}

} // namespace EffectInstance2DTest
