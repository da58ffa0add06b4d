// The particle effect object playing effects read from binary effect files
// (written by our writer into the effect cache): its drawables, its play
// states and events, scenarios waiting for it, and its pick area.
#include "core/engine/Curve.h"
#include "core/engine/Lorq.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "effects/EffectInstance2D.h"
#include "effects/EffectManager.h"
#include "effects/ParticleEffect2D.h"
#include "graphics/DrawableTestSupport.h"
#include "graphics/GfxParticleEmitter2D.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvex {
namespace ParticleEffectTest {

// Records the effect's events (connected to its triggers).
class CEffectEventSink : public CHierarchyObject {
    ORVEX_CLASS(CEffectEventSink, CHierarchyObject)
public:
    void Played() { events.push_back("OnPlay"); }
    void Stopped() { events.push_back("OnStop"); }
    void Looped() { events.push_back("OnLoop"); }
    std::vector<std::string> events;
};

// The string is the class name CreateNamedObject looks up, and the method names are what
// ConnectTrigger takes. SetUp and NewEffect repeat these spellings, so a renamed entry must change
// there too.
ORVEX_REGISTER_CLASS_AS(CEffectEventSink, "CEffectEventSinkForTest", 0) {
    b.Method("Played", &CEffectEventSink::Played);
    b.Method("Stopped", &CEffectEventSink::Stopped);
    b.Method("Looped", &CEffectEventSink::Looped);
}

// The engine-facing renderer the scene objects see: particle emitters come
// from the graphics layer, the rest from the graphics renderer.
class EmitterFactory final : public IGfxRenderer {
public:
    // Shares ownership of the renderer the test draws with, so images, textures and draw orders
    // requested here come from the same renderer as the test's own draws.
    explicit EmitterFactory(std::shared_ptr<CGfxRenderer> renderer) : m_renderer(std::move(renderer)) {}
    std::shared_ptr<IGfxRenderWindow> CreateRenderWindow() override { return nullptr; }
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return m_renderer->CreateImage2D(); }
    bool FlushCaches(bool) override { return true; }
    bool Shutdown() override { return true; }
    std::shared_ptr<ITexture> FindTexture(const std::string& name) override { return m_renderer->FindTexture(name); }
    // Hands out the real graphics-layer emitter as the general drawable interface. The Drawable
    // helper casts it back to check blend mode, transform and particles.
    std::shared_ptr<IGfxObject2D> CreateParticleEmitter2D() override {
        return std::make_shared<CGfxParticleEmitter2D>();
    }
    uint32_t NextDrawOrder() override { return m_renderer->NextDrawOrder(); }

private:
    std::shared_ptr<CGfxRenderer> m_renderer;
};

// An emitter of texture that emits freq particles a second for duration
// seconds, each living life seconds.
SEmitterDesc TestEmitter(const std::string& texture, float duration, float freq = 20.0f, float life = 0.5f) {
    SEmitterDesc emitter;
    emitter.texture = texture;
    // A negative duration makes an emitter that never ends by itself; the tests pass -1 when a run
    // must last until something stops it.
    emitter.duration = duration;
    emitter.particleFrequency = freq;
    // Far above what these tests reach: 40 particles a second living at most 2 s is about 80
    // alive, so the cap does not affect the expected counts.
    emitter.maxParticles = 1000;
    emitter.lifeTime.value = life;
    emitter.initialSpeed.value = 0.0f;
    return emitter;
}

// Builds a small engine root around the test renderer, with one scene object that parents the
// effects and one sink that logs their events. The sink is shared by the effects of a test, so a
// test with several effects clears its list before checking a sequence.
class ParticleEffect : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        SLorqServices services;
        // The renderer has to be in the services before the root is built, because the root takes
        // the whole set in its constructor.
        services.gfxRenderer = std::make_shared<EmitterFactory>(r.renderer);
        m_root = std::make_unique<CLorq>(std::move(services));
        m_root->SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        // The root that was current is kept so that TearDown can put it back.
        m_previous = SetEngineRoot(m_root.get());
        // A cache left over from an earlier test would bring its effects along, so the fixture
        // insists on starting without one.
        ASSERT_EQ(CEffectManager::GetInstance(), nullptr);
        m_cache = CEffectManager::Create();
        h = std::dynamic_pointer_cast<CHierarchy>(m_root->CreateHierarchy(false));
        h->SetName("scene");
        scene = h->CreateNamedObject("Scene", "CHierarchyObject2D", nullptr);
        sink =
            std::dynamic_pointer_cast<CEffectEventSink>(h->CreateNamedObject("Sink", "CEffectEventSinkForTest", scene));
    }
    void TearDown() override {
        // The order matters: the scene objects are unloaded while the cache and root still exist,
        // then the fixture's own reference to the cache goes before its release. The global root
        // is switched back last, before m_root is destroyed with the fixture, so it does not point
        // at a dead object.
        h->Unload();
        m_cache.reset();
        CEffectManager::Release();
        SetEngineRoot(m_previous);
    }

    // The effect file name as our writer writes it, read into the cache
    // the way the cache reads a file.
    void InstallEffect(const std::string& file, const std::vector<SEmitterDesc>& emitters, float startOffset = 0.0f) {
        // Goes through a full write and read in memory, so the tests play what survives the binary
        // format and not the descriptions they filled in.
        CEffectInstance2D source;
        source.SetStartOffset(startOffset);
        source.GetEmitters() = emitters;
        CMemoryStreamWriter writer;
        ASSERT_TRUE(source.WriteBinary(writer));
        // The reader is given a pointer into the writer's buffer, so the writer has to stay alive
        // until the read is done.
        CMemoryStreamReader reader(writer.GetData().data(), uint32_t(writer.GetData().size()), file.c_str());
        // GetEffect supplies the cache entry under this name and ReadBinary fills it in place. An
        // effect object given the same file name afterwards finds the filled entry, which is why
        // tests install before they call NewEffect.
        ASSERT_TRUE(m_cache->GetEffect(file, false)->ReadBinary(reader, nullptr));
    }

    // A new effect object of that file, its events connected to the sink.
    std::shared_ptr<CParticleEffect2D> NewEffect(const std::string& file, const std::string& name = "Effect") {
        auto effect =
            std::dynamic_pointer_cast<CParticleEffect2D>(h->CreateNamedObject(name, "CParticleEffect2D", scene));
        EXPECT_NE(effect, nullptr);
        // The file is set through the property, as loaded or edited data would set it, so the
        // property's own handling is tested as well.
        effect->FindProperty("Effect File", "")->SetString(file);
        EXPECT_TRUE(effect->ConnectTrigger("OnPlay", sink, "Played"));
        EXPECT_TRUE(effect->ConnectTrigger("OnStop", sink, "Stopped"));
        EXPECT_TRUE(effect->ConnectTrigger("OnLoop", sink, "Looped"));
        return effect;
    }

    static void SetFlag(CParticleEffect2D& effect, const char* name, bool on) {
        effect.FindProperty(name, "")->SetBool(on);
    }

    static std::shared_ptr<CGfxParticleEmitter2D> Drawable(CParticleEffect2D& effect, size_t i) {
        // Null stands for both an index past the end and a drawable of another type, so callers
        // check the result before they use it.
        return i < effect.GetDrawables().size()
                   ? std::dynamic_pointer_cast<CGfxParticleEmitter2D>(effect.GetDrawables()[i])
                   : nullptr;
    }

    OrvexTest::DrawableRenderer r;
    std::shared_ptr<CHierarchy> h;
    std::shared_ptr<IHierarchyObject> scene;
    std::shared_ptr<CEffectEventSink> sink;

private:
    std::unique_ptr<CLorq> m_root;
    CLorq* m_previous = nullptr;
    std::shared_ptr<CEffectManager> m_cache;
};

TEST_F(ParticleEffect, RegistrationDefaultsAndFlagBits) {
    InstallEffect("fire.orvexeffect", {TestEmitter("a.png", 1.0f)});
    auto effect = NewEffect("fire.orvexeffect");
    EXPECT_EQ(effect->GetWidth(), 50.0f);
    EXPECT_EQ(effect->GetHeight(), 50.0f);
    EXPECT_EQ(effect->GetTimeMultiplier(), 1.0f);
    EXPECT_NE(effect->GetEffect(), nullptr);
    // Pins each flag to its bit in the custom word: Looped is bit 7, so switching it on must add
    // 0x80.
    const struct {
        const char* name;
        uint32_t bit;
    } bits[] = {{"Autostart Once", 6}, {"Looped", 7},        {"Autostart", 8}, {"Playing", 14},
                {"Auto Delete", 19},   {"Offset Start", 28}, {"On Top", 29}};
    EXPECT_NE(effect->GetCustomWord() & (1u << 6), 0u) << "Autostart Once is on by default";
    for (const auto& b : bits) {
        const uint32_t before = effect->GetCustomWord();
        SetFlag(*effect, b.name, true);
        // Comparing the whole word shows that setting one flag leaves the others alone. Autostart
        // Once is already on, so for it the word must stay as it was.
        EXPECT_EQ(effect->GetCustomWord(), before | (1u << b.bit)) << b.name;
        SetFlag(*effect, b.name, false);
        EXPECT_EQ(effect->GetCustomWord() & (1u << b.bit), 0u) << b.name;
    }
    for (const char* event : {"OnPlay", "OnStop", "OnLoop"})
        EXPECT_TRUE(effect->GetTypeInfo()->FindField(event, "Events")) << event;
    for (const char* method : {"Play", "Stop", "StopEmitters"})
        EXPECT_TRUE(effect->FindFunction(method)) << method;
}

TEST_F(ParticleEffect, EachEmitterGetsADrawableSetUpAsItAsksAndFedAfterEveryUpdate) {
    SEmitterDesc smoke = TestEmitter("smoke.png", 1.0f);
    smoke.alphaBlendMode = 2;
    smoke.position = vec2{5.0f, 7.0f};
    // A quarter turn, chosen because its sine is 1 and its cosine 0: the transform then has 1 in
    // m[0][1] and -1 in m[1][0], while the position lands in row 3.
    smoke.rotation = 1.5707964f;
    SEmitterDesc sparks = TestEmitter("sparks.png", 1.0f);
    sparks.alphaBlendMode = 0;
    sparks.worldSpace = true;
    InstallEffect("fire.orvexeffect", {smoke, sparks});
    auto effect = NewEffect("fire.orvexeffect");
    effect->Play();
    // The drawables are made by the first update, not by Play, so they can be counted only after
    // this call.
    effect->Update(0.1f);
    ASSERT_EQ(effect->GetDrawables().size(), 2u);

    auto first = Drawable(*effect, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetImageName(), "smoke.png");
    EXPECT_EQ(first->GetBlendMode(), 2);
    EXPECT_FALSE(first->IsAbsolute());
    EXPECT_EQ(first->GetTransform()->m[3][0], 5.0f);
    EXPECT_EQ(first->GetTransform()->m[3][1], 7.0f);
    EXPECT_NEAR(first->GetTransform()->m[0][1], 1.0f, 1e-6f) << "turned by the emitter's rotation";
    EXPECT_NEAR(first->GetTransform()->m[1][0], -1.0f, 1e-6f);
    EXPECT_EQ(first->GetParent(), effect);
    auto second = Drawable(*effect, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetBlendMode(), 0);
    EXPECT_TRUE(second->IsAbsolute()) << "world-space particles";

    for (size_t i = 0; i < 2; ++i) {
        const std::vector<SParticleRenderData>& particles = effect->GetPlayState().emitterStates[i].renderInfos;
        // Needed for the address check below: two empty vectors may both report a null data
        // pointer and would then compare equal without sharing anything.
        EXPECT_FALSE(particles.empty());
        // The drawable reads the play state's own particles when drawn.
        EXPECT_EQ(Drawable(*effect, i)->GetParticles().data(), particles.data());
        EXPECT_EQ(Drawable(*effect, i)->GetParticles().size(), particles.size());
    }
    ASSERT_TRUE(r.Draw(*first));
    ASSERT_EQ(r.backEnd->stageDraws.size(), 1u);
    const size_t before = effect->GetPlayState().emitterStates[0].renderInfos.size();
    // Each particle is a quad of two triangles, so 2 particles must give 4 primitives.
    EXPECT_EQ(size_t(r.backEnd->stageDraws[0].primitiveCount), 2 * before);
    // Every update tells the drawables: the next frame draws afresh.
    EXPECT_FALSE(first->GetVertexRange().dirty);
    effect->Update(0.1f);
    EXPECT_TRUE(first->GetVertexRange().dirty);
    // The back end appends every draw to this list, so it is emptied before a draw whose count is
    // checked.
    r.backEnd->stageDraws.clear();
    ASSERT_TRUE(r.Draw(*first));
    ASSERT_EQ(r.backEnd->stageDraws.size(), 1u);
    EXPECT_EQ(size_t(r.backEnd->stageDraws[0].primitiveCount),
              2 * effect->GetPlayState().emitterStates[0].renderInfos.size());
    effect->Stop();
    EXPECT_TRUE(first->GetParticles().empty()) << "a stopped effect draws nothing";

    // A drawable held on past its effect reads nothing of it.
    effect->Play();
    effect->Update(0.1f);
    ASSERT_FALSE(first->GetParticles().empty());
    // The drawable is still held here and names the effect as its parent. Once the hierarchy and
    // the test let go, the effect must expire, which shows that the drawable does not keep it
    // alive.
    const std::weak_ptr<CParticleEffect2D> gone = effect;
    h->DeleteObject(effect);
    effect.reset();
    ASSERT_TRUE(gone.expired());
    EXPECT_TRUE(first->GetParticles().empty());
    r.backEnd->stageDraws.clear();
    // Drawing without an effect still succeeds; it just sends nothing to the back end.
    EXPECT_TRUE(r.Draw(*first));
    EXPECT_TRUE(r.backEnd->stageDraws.empty());
}

TEST_F(ParticleEffect, AutostartOnceStartsOnTheFirstEntryOnly) {
    // An endless emitter, so that the effect cannot finish by itself and blur what each entry did.
    InstallEffect("loop.orvexeffect", {TestEmitter("a.png", -1.0f)});
    for (bool once : {true, false}) {
        auto effect = NewEffect("loop.orvexeffect", once ? "Once" : "Always");
        SetFlag(*effect, "Autostart", true);
        SetFlag(*effect, "Autostart Once", once);
        std::vector<bool> playing;
        for (int entry = 0; entry < 3; ++entry) {
            h->Enter();
            playing.push_back(effect->IsPlaying());
            // Stopping before leaving means that a playing effect at the next entry was started by
            // that entry and not carried over.
            effect->Stop();
            h->Leave();
        }
        EXPECT_EQ(playing, (once ? std::vector<bool>{true, false, false} : std::vector<bool>{true, true, true}))
            << (once ? "with" : "without") << " Autostart Once";
        // Removes this round's effect so that it takes no part in the entries of the next round.
        h->DeleteObject(effect);
    }
}

TEST_F(ParticleEffect, PlayAndStopFireOnlyWhenTheyChangeTheState) {
    InstallEffect("fire.orvexeffect", {TestEmitter("a.png", -1.0f)});
    auto effect = NewEffect("fire.orvexeffect");
    // Six calls, two events: a stop before any play, the repeated play and stop, and resuming
    // emitters that already run must all stay silent.
    effect->Stop();
    effect->Play();
    effect->Play();
    effect->ResumeEmitters();
    effect->Stop();
    effect->Stop();
    EXPECT_EQ(sink->events, (std::vector<std::string>{"OnPlay", "OnStop"}));

    // Without an effect the state and the events still switch.
    auto empty = NewEffect("", "Empty");
    sink->events.clear();
    empty->Play();
    empty->Update(0.1f);
    EXPECT_TRUE(empty->IsPlaying());
    empty->Stop();
    EXPECT_EQ(sink->events, (std::vector<std::string>{"OnPlay", "OnStop"}));
}

TEST_F(ParticleEffect, AScenarioWaitsForAnUnloopedFiniteEffectOnly) {
    InstallEffect("short.orvexeffect", {TestEmitter("a.png", 0.2f), TestEmitter("b.png", 0.3f)});
    InstallEffect("endless.orvexeffect", {TestEmitter("a.png", 0.2f), TestEmitter("b.png", -1.0f)});
    // One endless emitter is enough to make the whole effect endless: the second file has a 0.2 s
    // emitter beside its endless one and must not be waited for.
    const struct {
        const char* file;
        bool looped;
        bool waits;
    } cases[] = {
        {"short.orvexeffect", false, true},
        {"short.orvexeffect", true, false},
        {"endless.orvexeffect", false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto effect = NewEffect(c.file, "Effect" + std::to_string(n++));
        effect->SetLooped(c.looped);
        float remaining = 0.0f;
        EXPECT_FALSE(effect->IsAnimating(remaining)) << c.file << " stopped";
        effect->Play();
        EXPECT_EQ(effect->IsAnimating(remaining), c.waits) << c.file << " looped " << c.looped;
    }

    // The finite one ends by itself once its last particle dies.
    auto effect = NewEffect("short.orvexeffect", "Ending");
    sink->events.clear();
    effect->Play();
    float remaining = 0.0f;
    int frames = 0;
    // The limit of 100 frames turns an effect that never ends into a failed check instead of a
    // hanging test.
    while (effect->IsAnimating(remaining) && frames < 100) {
        effect->Update(0.05f);
        ++frames;
    }
    EXPECT_FALSE(effect->IsPlaying());
    // The last particles are born in the frame ending at 0.25 s (the window
    // ends before 0.3 s) and live 0.5 s, ageing from their first frame.
    EXPECT_EQ(frames, 14);
    EXPECT_EQ(sink->events, (std::vector<std::string>{"OnPlay", "OnStop"}));

    // Finishing the motion stops it at once.
    effect->Play();
    // Covers a scenario that is skipped: the effect must stop without waiting for its live
    // particles to die.
    effect->FinishAnimations();
    EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(ParticleEffect, LoopedRunsRestartWithOnLoop) {
    // Emission and life together take at most about 0.2 s, so ten updates of 0.05 s leave room for
    // the two restarts that three events require.
    InstallEffect("blink.orvexeffect", {TestEmitter("a.png", 0.1f, 20.0f, 0.1f)});
    auto effect = NewEffect("blink.orvexeffect");
    effect->SetLooped(true);
    effect->Play();
    for (int i = 0; i < 10; ++i)
        effect->Update(0.05f);
    EXPECT_TRUE(effect->IsPlaying());
    ASSERT_GE(sink->events.size(), 3u);
    EXPECT_EQ(sink->events[0], "OnPlay");
    EXPECT_EQ(sink->events[1], "OnLoop");

    // Stopped emitters end the loop.
    effect->StopEmitters();
    EXPECT_FALSE(effect->IsEmitting());
    for (int i = 0; i < 10; ++i)
        effect->Update(0.05f);
    EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(ParticleEffect, TheTimeMultiplierScalesOrPausesTheRun) {
    InstallEffect("fire.orvexeffect", {TestEmitter("a.png", -1.0f)});
    const struct {
        float multiplier;
        float frame;
        float time;
    } cases[] = {{1.0f, 0.4f, 0.4f}, {2.0f, 0.2f, 0.4f}, {0.5f, 0.8f, 0.4f}, {0.0f, 0.4f, 0.0f}, {-1.0f, 0.4f, 0.0f}};
    int n = 0;
    for (const auto& c : cases) {
        auto effect = NewEffect("fire.orvexeffect", "Effect" + std::to_string(n++));
        effect->FindProperty("Time Multiplier", "")->SetFloat(c.multiplier);
        effect->Play();
        effect->Update(c.frame);
        EXPECT_NEAR(effect->GetPlayState().time, c.time, 1e-5f) << c.multiplier;
    }
}

TEST_F(ParticleEffect, OnTopTakesEffectAtTheNextPlay) {
    InstallEffect("fire.orvexeffect", {TestEmitter("a.png", -1.0f)});
    auto effect = NewEffect("fire.orvexeffect");
    effect->Play();
    EXPECT_EQ(effect->GetLayer(), 7);
    SetFlag(*effect, "On Top", true);
    // The layer is chosen when play begins, so a running effect stays on layer 7 and moves to 15
    // only after the stop and new play.
    EXPECT_EQ(effect->GetLayer(), 7);
    effect->Stop();
    effect->Play();
    EXPECT_EQ(effect->GetLayer(), 15);
}

TEST_F(ParticleEffect, AnAutoDeleteCopyRemovesItselfWhenItStops) {
    InstallEffect("puff.orvexeffect", {TestEmitter("a.png", 0.1f, 20.0f, 0.1f)});
    auto effect = NewEffect("puff.orvexeffect", "Puff");
    effect->SetAutoDelete(true);
    effect->Play();
    std::weak_ptr<CParticleEffect2D> watch = effect;
    // Drops the test's own reference, so that the effect's removal from the hierarchy can really
    // destroy it.
    effect.reset();
    // The pointer from lock lives until Update returns, so the effect outlasts the call in which
    // it removes itself; the loop condition then sees it gone.
    for (int i = 0; i < 20 && !watch.expired(); ++i)
        watch.lock()->Update(0.05f);
    EXPECT_EQ(scene->FindChild("Puff"), nullptr);
    EXPECT_TRUE(watch.expired());
}

TEST_F(ParticleEffect, TheOffsetStartFastForwardsAndTheEffectFileCanChange) {
    InstallEffect("late.orvexeffect", {TestEmitter("a.png", -1.0f)}, 0.5f);
    InstallEffect("other.orvexeffect", {TestEmitter("a.png", -1.0f), TestEmitter("b.png", -1.0f)});
    auto effect = NewEffect("late.orvexeffect");
    SetFlag(*effect, "Offset Start", true);
    effect->Play();
    // Checked before any update: Play itself has moved the time to the file's start offset of 0.5
    // s.
    EXPECT_NEAR(effect->GetPlayState().time, 0.5f, 1e-5f);
    effect->FindProperty("Effect File", "")->SetString("other.orvexeffect");
    // Offset Start is still on, but the new file was installed with offset 0, so the time is just
    // this update's 0.1 s. A state carried over from the old file would show 0.6 s.
    effect->Update(0.1f);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(effect->GetDrawables().size(), 2u);
    EXPECT_NEAR(effect->GetPlayState().time, 0.1f, 1e-5f) << "a reset state";
}

// A start from the offset shows the colours and sizes of its particles'
// ages whoever reads them first: the drawable of a run played before, the
// play state, or the first frame's update.
TEST_F(ParticleEffect, AnOffsetStartShowsTheColoursAndSizesOfItsParticlesAges) {
    // The size growing and the red fading with the age.
    const auto line = [](float from, float to) {
        auto curve = std::make_shared<CCatmulRomSpline>("", "");
        curve->SetPoint(0, vec2{0.0f, from}, false);
        curve->SetPoint(1, vec2{1.0f, to}, true);
        return curve;
    };
    const auto grow = line(1.0f, 3.0f);
    const auto fade = line(1.0f, 0.2f);
    SEmitterDesc grows = TestEmitter("a.png", -1.0f, 40.0f, 2.0f);
    grows.lifeTime = SEffectRangeParam{1.5f, 1.0f, 2.0f, true, false};
    grows.particleColor.value = color{0.8f, 0.6f, 0.4f, 1.0f};
    grows.size.value = vec2{4.0f, 6.0f};
    grows.size.useCurve = grows.particleColor.useCurve = true;
    InstallEffect("grows.orvexeffect", {grows}, 0.5f);
    auto effect = NewEffect("grows.orvexeffect");
    // The curves put into the cached effect (the file is read without a
    // curve service here).
    SEmitterDesc& cached = effect->GetEffect()->GetEmitters()[0];
    // Width and height share one curve, and of the colour only red gets one. Green is therefore
    // expected at its plain base value below. The curves must be in place before the first play.
    cached.size.curves[0] = cached.size.curves[1] = grow;
    cached.particleColor.curves[0] = fade;
    SetFlag(*effect, "Offset Start", true);
    const auto drawnAtTheirAges = [&](const std::vector<SParticleRenderData>& particles,
                                      const std::vector<SParticleMotion>& motions) {
        // An empty list would pass the loop without a single comparison, so it counts as a
        // failure.
        if (particles.empty() || particles.size() != motions.size())
            return false;
        for (size_t i = 0; i < particles.size(); ++i) {
            const SParticleMotion& m = motions[i];
            const float tau = m.age / m.lifeTime;
            // The comparison is exact, so the curve must be read at precisely this age. For a base
            // width of 4 the width runs from 4 at birth to 12 at the end of life.
            if (particles[i].width != grow->Evaluate(tau) * m.baseWidth ||
                particles[i].height != grow->Evaluate(tau) * m.baseHeight ||
                particles[i].red != std::clamp(fade->Evaluate(tau) * m.baseRed, 0.0f, 1.0f) ||
                particles[i].green != m.baseGreen)
                return false;
        }
        return true;
    };
    // The first play makes the drawables with its first update.
    effect->Play();
    effect->Update(0.1f);
    ASSERT_EQ(effect->GetDrawables().size(), 1u);
    auto drawable = Drawable(*effect, 0);
    ASSERT_NE(drawable, nullptr);
    // Looks the state up anew at each use, so that no reference is held across a Stop and Play.
    const auto first = [&]() -> const SEmitterState& { return effect->GetPlayState().emitterStates[0]; };
    EXPECT_TRUE(drawnAtTheirAges(first().renderInfos, first().motions));

    for (const bool drawableFirst : {true, false}) {
        effect->Stop();
        effect->Play();
        // No update comes between Play and this read, and each round asks just one of the two
        // sources first. Reading both would let the first bring the values up to date and hide a
        // stale second one. The particles are copied before the motions are looked at.
        const std::vector<SParticleRenderData> particles =
            drawableFirst ? drawable->GetParticles() : first().renderInfos;
        EXPECT_TRUE(drawnAtTheirAges(particles, first().motions))
            << (drawableFirst ? "the drawable" : "the play state");
    }
    effect->Stop();
    effect->Play();
    effect->Update(1.0f / 60.0f);
    EXPECT_TRUE(drawnAtTheirAges(first().renderInfos, first().motions)) << "after the first update";
}

TEST_F(ParticleEffect, ThePickAreaIsTheSizeCentredOnTheOrigin) {
    auto effect = NewEffect("");
    effect->SetPosition(vec2{100.0f, 100.0f});
    const struct {
        vec2 point;
        bool inside;
    } cases[] = {{{100, 100}, true}, {{124, 124}, true}, {{125, 100}, false}, {{76, 76}, true}, {{75, 100}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(effect->IsPickable(c.point), c.inside) << c.point.x << "," << c.point.y;
        EXPECT_EQ(effect->GetEditHitCode(c.point), c.inside ? 10 : 12);
    }
    // A pivot becomes a move.
    effect->SetPivot(vec2{10.0f, 20.0f});
    EXPECT_EQ(effect->GetPivot().x, 0.0f);
    EXPECT_EQ(effect->GetPosition().x, 110.0f);
    EXPECT_EQ(effect->GetPosition().y, 120.0f);
}

} // namespace ParticleEffectTest
} // namespace Orvex
