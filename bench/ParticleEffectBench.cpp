// A frame of one particle effect object holding 10,000 particles (four
// emitters of 2,500: 8 to 16 pixels, textured, turning, additive) at
// 1024 x 768: the object's update (the simulation and the hand-over of the
// particles to its drawables), then the drawing through the graphics layer
// onto the software back end; beside it SDL2's software renderer drawing
// the same quads with SDL_RenderGeometry from the same particle records.
//
// Paired rounds (PairedRounds.h): "ours" is a whole frame, "sdl2" SDL's
// drawing of the same particles, "handover" the object's update alone (its
// share of our frame).
//
// Start_Paired: a play start (Play and the first frame's update) of the
// densest effect the binary file admits (four emitters of 65,536 particles
// at 100,000 a second, a 60 s lead-in), read through the binary reader,
// once with "Offset Start" (the run fast-forwarded by the lead-in) and once
// without (a plain start); beside it the same with short-lived particles
// (a quarter to three quarters of a second), whose runs keep spawning,
// the lead-in's Play alone (the fast-forward without the first frame) and
// its first frame alone; and the same lead-in with every parameter that
// takes curves on curves (of a few points, and of 4,096), damping along the
// velocity, long- and short-lived; and a file at the reader's bounds: 256
// emitters sharing the run's bound of particles, each with a direction
// range of its own, starting at staggered offsets, long- and short-lived,
// every parameter on 4,096-point curves.
#include "FrameDevice.h"
#include "PairedRounds.h"

#include "core/engine/Curve.h"
#include "core/engine/CurveManager.h"
#include "core/engine/Lorq.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/Random.h"
#include "core/rtti/RttiSystem.h"
#include "effects/EffectInstance2D.h"
#include "effects/EffectManager.h"
#include "effects/ParticleEffect2D.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GfxScene.h"
#include "graphics/IGfxObject2D.h"
#include "scene/hierarchy/Hierarchy.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <memory>
#include <vector>

namespace ParticleEffectBench {

using namespace Orvex;

constexpr int kWidth = 1024, kHeight = 768, kTexture = 16;
constexpr int kEmitters = 4, kPerEmitter = 2500;
constexpr float kFrame = 1.0f / 60.0f;
const vec2 kEffectAt{512.0f, 384.0f};

// A soft round spark, straight alpha ARGB.
std::vector<uint32_t> SparkPixels() {
    std::vector<uint32_t> px(size_t(kTexture) * kTexture);
    for (int y = 0; y < kTexture; ++y)
        for (int x = 0; x < kTexture; ++x) {
            const float dx = (x + 0.5f) / kTexture * 2.0f - 1.0f, dy = (y + 0.5f) / kTexture * 2.0f - 1.0f;
            const float a = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            px[size_t(y) * kTexture + x] = uint32_t(a * 255.0f) << 24 | 0xFFE0B0u;
        }
    return px;
}

// Sparks over the whole screen at 100,000 a second, turning, living on.
SEmitterDesc SparkEmitter(int32_t maxParticles) {
    SEmitterDesc e;
    e.texture = "spark";
    e.alphaBlendMode = 2;
    e.shape = EMITTER_SHAPE_RECTANGLE;
    e.emitOnEdge = false;
    e.fieldSize = vec2{float(kWidth), float(kHeight)};
    e.maxParticles = maxParticles;
    e.particleFrequency = SEffectFileLimits::kMaxFrequency;
    e.duration = -1.0f;
    e.initialDirectionType = INITIAL_DIRECTION_FIXED;
    e.initialDirection = {0.0f, -3.14159f, 3.14159f, true, false};
    e.initialSpeed = {0.0f, 0.0f, 20.0f, true, false};
    e.lifeTime.value = 100000.0f;
    e.size = {vec2{8, 8}, vec2{8, 8}, vec2{16, 16}, false, true, true, {}};
    e.rotationSpeed = {0.0f, -2.0f, 2.0f, false, true, false, nullptr};
    e.particleColor.value = color{1.0f, 0.7f, 0.4f, 0.8f};
    return e;
}

// The engine root with the effect cache, the graphics renderer over the
// device back end (holding the spark image) and a hierarchy for the effect
// objects.
class EffectRoot {
public:
    EffectRoot() {
        FrameDevice::HookFrameDevice<kWidth, kHeight>();
        CompleteTypeRegistration();
        renderer = std::make_shared<CGfxRenderer>();
        renderer->SetResolution(kWidth, kHeight, kWidth, kHeight);
        ready = renderer->Init(renderer, &host, nullptr, 0) && renderer->GetLowLevelRenderer();
        if (!ready)
            return;
        const std::vector<uint32_t> spark = SparkPixels();
        renderer->CreateImage("spark", spark.data(), kTexture, kTexture);
        SLorqServices services;
        services.gfxRenderer = renderer;
        // The curve service reads the curve records of the effect files.
        services.curveManager = std::make_shared<CCurveManager>(nullptr);
        root = std::make_unique<CLorq>(std::move(services));
        root->SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        previous = SetEngineRoot(root.get());
        cache = CEffectManager::Create();
        hierarchy = std::dynamic_pointer_cast<CHierarchy>(root->CreateHierarchy(false));
        top = hierarchy->CreateNamedObject("Scene", "CHierarchyObject2D", nullptr);
    }
    ~EffectRoot() {
        Unload();
        cache.reset();
        CEffectManager::Release();
        SetEngineRoot(previous);
        if (renderer)
            renderer->Shutdown();
        GfxContext::SetShuttingDown(false);
        FrameDevice::UnhookFrameDevice();
    }
    void Unload() {
        if (hierarchy)
            hierarchy->Unload();
        hierarchy.reset();
        top.reset();
    }
    // A particle effect object playing the file, at the effect's place.
    std::shared_ptr<CParticleEffect2D> MakeEffect(const char* name, const char* file) {
        auto object =
            std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CreateNamedObject(name, "CParticleEffect2D", top));
        object->FindProperty("Effect File", "")->SetString(file);
        object->SetPosition(kEffectAt);
        return object;
    }

    bool ready = false;

protected:
    FrameDevice::FrameHost host{kWidth, kHeight};
    std::shared_ptr<CGfxRenderer> renderer;
    std::unique_ptr<CLorq> root;
    CLorq* previous = nullptr;
    std::shared_ptr<CEffectManager> cache;
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<IHierarchyObject> top;
};

// Our side: the effect object of 10,000 particles, drawn by the graphics
// renderer.
class OurFrame : public EffectRoot {
public:
    OurFrame() {
        if (!ready)
            return;
        std::shared_ptr<CEffectInstance2D> effect = cache->GetEffect("bench.orvexeffect", false);
        for (int i = 0; i < kEmitters; ++i)
            effect->GetEmitters().push_back(SparkEmitter(kPerEmitter));
        effect->RaiseVersion();

        object = MakeEffect("Effect", "bench.orvexeffect");
        object->Play();
        // Frames until every emitter is full.
        for (int i = 0; i < 5; ++i)
            object->Update(kFrame);
        scene = std::dynamic_pointer_cast<CGfxScene2D>(renderer->CreateScene2D());
        for (const auto& drawable : object->GetDrawables()) {
            drawable->Attach();
            scene->AddObject(drawable);
        }
        size_t count = 0;
        for (const SEmitterState& s : object->GetPlayState().emitterStates)
            count += s.renderInfos.size();
        ready = count == size_t(kEmitters * kPerEmitter) && object->GetDrawables().size() == size_t(kEmitters);
        if (!ready)
            std::fprintf(stderr, "the effect holds %zu particles in %zu drawables\n", count,
                         object->GetDrawables().size());
    }
    ~OurFrame() {
        Unload();
        object.reset();
        scene.reset();
    }

    void Update() { object->Update(kFrame); }
    void Draw() {
        renderer->AddScenePass(nullptr, nullptr, std::static_pointer_cast<IGfxScene2D>(scene));
        renderer->RenderFrame();
    }

    std::shared_ptr<CParticleEffect2D> object;

private:
    std::shared_ptr<CGfxScene2D> scene;
};

// SDL2's software renderer drawing the same particles as turned, tinted,
// additive textured quads.
class SdlFrame {
public:
    SdlFrame() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTexture, kTexture);
        const std::vector<uint32_t> spark = SparkPixels();
        SDL_UpdateTexture(texture, nullptr, spark.data(), kTexture * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
    }
    ~SdlFrame() {
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    void Draw(CParticleEffect2D& object) {
        vertices.clear();
        indices.clear();
        for (const SEmitterState& state : object.GetPlayState().emitterStates) {
            for (const SParticleRenderData& p : state.renderInfos) {
                const float hw = p.width * 0.5f, hh = p.height * 0.5f;
                const float co = std::cos(p.rotation), si = std::sin(p.rotation);
                const SDL_Color tint{uint8_t(p.red * 255.0f), uint8_t(p.green * 255.0f), uint8_t(p.blue * 255.0f),
                                     uint8_t(p.alpha * 255.0f)};
                const int base = int(vertices.size());
                const float corners[4][4] = {{-hw, -hh, 0, 0}, {hw, -hh, 1, 0}, {hw, hh, 1, 1}, {-hw, hh, 0, 1}};
                for (const auto& c : corners) {
                    SDL_Vertex v;
                    v.position.x = kEffectAt.x + p.x + c[0] * co - c[1] * si;
                    v.position.y = kEffectAt.y + p.y + c[0] * si + c[1] * co;
                    v.color = tint;
                    v.tex_coord.x = c[2];
                    v.tex_coord.y = c[3];
                    vertices.push_back(v);
                }
                for (int k : {0, 1, 2, 0, 2, 3})
                    indices.push_back(base + k);
            }
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()));
        SDL_RenderFlush(renderer);
    }

private:
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

void Frame_Paired(benchmark::State& state) {
    OurFrame ours;
    if (!ours.ready) {
        state.SkipWithError("the effect did not come up");
        return;
    }
    SdlFrame sdl;
    ours.Draw();
    sdl.Draw(*ours.object);
    PairedRounds::Run(state, {
                                 {"ours",
                                  [&] {
                                      ours.Update();
                                      ours.Draw();
                                  }},
                                 {"sdl2", [&] { sdl.Draw(*ours.object); }},
                                 {"handover", [&] { ours.Update(); }},
                             });
    std::printf("10,000 particles at 1024 x 768 (medians): ours %.3f ms, SDL2 %.3f ms (sdl2/ours %.2f), "
                "our update and hand-over %.3f ms (%.1f%% of our frame)\n",
                state.counters["ours_ms"].value, state.counters["sdl2_ms"].value, state.counters["sdl2/ours"].value,
                state.counters["handover_ms"].value, 100.0 * state.counters["handover/ours"].value);
}
BENCHMARK(Frame_Paired)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// One effect object per start kind, all playing effects read back from
// their binary form.
class StartFrame : public EffectRoot {
public:
    static constexpr int kDenseEmitters = 4;
    static constexpr float kLeadIn = SEffectFileLimits::kMaxStartOffset;

    StartFrame() {
        if (!ready)
            return;
        ready = Dense("dense.orvexeffect", {}) && Dense("churn.orvexeffect", {.shortLived = true}) &&
                Dense("curved.orvexeffect", {.curvePoints = kCurvePoints}) &&
                Dense("longcurves.orvexeffect", {.curvePoints = kLongCurve}) &&
                Dense("curvedchurn.orvexeffect", {.shortLived = true, .curvePoints = kCurvePoints}) &&
                Dense("longcurvedchurn.orvexeffect", {.shortLived = true, .curvePoints = kLongCurve}) &&
                Dense("hostile.orvexeffect", {.curvePoints = kLongCurve, .hostile = true});
        const auto make = [&](const char* name, const char* file, bool leadIn) {
            auto object = MakeEffect(name, file);
            object->FindProperty("Offset Start", "")->SetBool(leadIn);
            return object;
        };
        plain = make("Plain", "dense.orvexeffect", false);
        leadIn = make("LeadIn", "dense.orvexeffect", true);
        churn = make("Churn", "churn.orvexeffect", true);
        curved = make("Curved", "curved.orvexeffect", true);
        longCurves = make("LongCurves", "longcurves.orvexeffect", true);
        curvedChurn = make("CurvedChurn", "curvedchurn.orvexeffect", true);
        longCurvedChurn = make("LongCurvedChurn", "longcurvedchurn.orvexeffect", true);
        hostile = make("Hostile", "hostile.orvexeffect", true);
    }
    ~StartFrame() {
        Unload();
        plain.reset();
        leadIn.reset();
        churn.reset();
        curved.reset();
        longCurves.reset();
        curvedChurn.reset();
        longCurvedChurn.reset();
        hostile.reset();
    }

    // Play and the first frame.
    static void Start(CParticleEffect2D& object) {
        object.Play();
        object.Update(kFrame);
    }
    // A digest of every particle's records, bit by bit, to see that a change
    // to the simulation leaves its results as they were.
    static uint64_t Digest(CParticleEffect2D& object) {
        uint64_t h = 1469598103934665603ull;
        const auto add = [&](const void* data, size_t bytes) {
            const auto* p = static_cast<const unsigned char*>(data);
            for (size_t i = 0; i < bytes; ++i)
                h = (h ^ p[i]) * 1099511628211ull;
        };
        for (const SEmitterState& s : object.GetPlayState().emitterStates) {
            add(s.renderInfos.data(), s.renderInfos.size() * sizeof(s.renderInfos[0]));
            add(s.motions.data(), s.motions.size() * sizeof(s.motions[0]));
            add(&s.accumulator, sizeof(s.accumulator));
        }
        return h;
    }
    static size_t Living(CParticleEffect2D& object) {
        size_t count = 0;
        for (const SEmitterState& s : object.GetPlayState().emitterStates)
            count += s.renderInfos.size();
        return count;
    }

    std::shared_ptr<CParticleEffect2D> plain, leadIn, churn, curved, longCurves, curvedChurn, longCurvedChurn, hostile;

    // A fresh object of the lead-in, whose first play pays for its particle
    // lists afresh; and its removal.
    std::shared_ptr<CParticleEffect2D> FreshLeadIn() {
        auto object = MakeEffect("FreshLeadIn", "dense.orvexeffect");
        object->FindProperty("Offset Start", "")->SetBool(true);
        return object;
    }
    void Remove(const std::shared_ptr<CParticleEffect2D>& object) { hierarchy->DeleteObject(object); }

private:
    // Points of the curves of the curved shapes: a few, as an editor makes
    // them, and a long one, as a file may hold.
    static constexpr int kCurvePoints = 8, kLongCurve = 4096;

    // A curve over the particle's age from 1 down to about a half, with
    // ripples on the way.
    static std::shared_ptr<ICurve> AgeCurve(int points, float phase) {
        auto curve = std::make_shared<CCatmulRomSpline>("", "");
        for (int i = 0; i < points; ++i) {
            const float x = float(i) / float(points - 1);
            // In order already: no sort per point.
            curve->SetPoint(i, vec2{x, 1.0f - 0.5f * x + 0.1f * std::sin(12.0f * x + phase)}, false);
        }
        curve->SetPoint(points - 1, *curve->GetPoint(points - 1), true);
        return curve;
    }

    struct SDense {
        // Lives of a quarter to three quarters of a second, so the run keeps
        // spawning.
        bool shortLived = false;
        // With curves, every parameter that takes curves follows curves of
        // that many points, and damping acts along the velocity.
        int curvePoints = 0;
        // kMaxEmitters emitters: each with its own direction range, a start
        // offset of its own, every fourth long-lived.
        bool hostile = false;
    };

    // Emitters at the file's bounds, written and read back.
    bool Dense(const char* file, const SDense& shape) {
        CEffectInstance2D made;
        made.SetStartOffset(kLeadIn);
        const int emitters = shape.hostile ? SEffectFileLimits::kMaxEmitters : kDenseEmitters;
        // The curves of emitter i, phases shifted by i; the many emitters of
        // the file at the bounds share one set in the writer (the reader
        // makes a copy for each).
        std::vector<std::shared_ptr<ICurve>> curves;
        const auto curvesOf = [&](int i) {
            curves.clear();
            for (int k = 0; k < 11 && shape.curvePoints > 0; ++k)
                curves.push_back(AgeCurve(shape.curvePoints, float(i) + 0.7f * float(k + 1)));
        };
        if (shape.hostile)
            curvesOf(0);
        for (int i = 0; i < emitters; ++i) {
            if (!shape.hostile)
                curvesOf(i);
            SEmitterDesc e = SparkEmitter(SEffectFileLimits::kMaxParticles);
            const bool shortLived = shape.hostile ? i % 4 != 0 : shape.shortLived;
            if (shortLived)
                e.lifeTime = SEffectRangeParam{0.5f, 0.25f, 0.75f, true, false};
            if (shape.hostile) {
                e.initialDirection.minimum -= 0.001f * float(i);
                e.startOffset = float(i % 16) * 3.7f;
            }
            e.gravity.value = vec2{0.0f, 5.0f};
            e.dumpForce.value = vec2{1.0f, 1.0f};
            if (shape.curvePoints > 0) {
                size_t next = 0;
                e.particleColor.useCurve = e.size.useCurve = e.rotationSpeed.useCurve = e.gravity.useCurve =
                    e.dumpForce.useCurve = true;
                for (auto& c : e.particleColor.curves)
                    c = curves[next++];
                for (auto* v : {&e.size, &e.gravity, &e.dumpForce})
                    for (auto& c : v->curves)
                        c = curves[next++];
                e.rotationSpeed.curve = curves[next++];
                e.perAxis = false;
            }
            made.GetEmitters().push_back(e);
        }
        CMemoryStreamWriter writer;
        if (!made.WriteBinary(writer))
            return false;
        CMemoryStreamReader reader(writer.GetData().data(), uint32_t(writer.GetData().size()), file);
        std::shared_ptr<CEffectInstance2D> effect = cache->GetEffect(file, false);
        if (!effect->ReadBinary(reader) || effect->GetStartOffset() != kLeadIn)
            return false;
        // Every curve came through.
        for (const SEmitterDesc& e : effect->GetEmitters())
            for (const auto* c : {&e.particleColor.curves[0], &e.size.curves[1], &e.rotationSpeed.curve})
                if (shape.curvePoints > 0 && !(*c && (*c)->GetPointCount() == shape.curvePoints))
                    return false;
        return true;
    }
};

void Start_Paired(benchmark::State& state) {
    StartFrame frame;
    if (!frame.ready) {
        state.SkipWithError("the effects did not come up");
        return;
    }
    const auto contender = [](const char* name, const std::shared_ptr<CParticleEffect2D>& object, bool frame) {
        return PairedRounds::Contender{name,
                                       [object, frame] {
                                           if (frame)
                                               StartFrame::Start(*object);
                                           else
                                               object->Play();
                                       },
                                       nullptr, [object] { object->Stop(); }};
    };
    // The first frame after the lead-in alone, Play untimed before it.
    const PairedRounds::Contender firstFrame{"leadin_frame", [object = frame.leadIn] { object->Update(kFrame); },
                                             [object = frame.leadIn] { object->Play(); },
                                             [object = frame.leadIn] { object->Stop(); }};
    // The first play of a fresh object of the lead-in (made and removed
    // untimed).
    auto fresh = std::make_shared<std::shared_ptr<CParticleEffect2D>>();
    const PairedRounds::Contender firstPlay{"leadin_first", [fresh] { StartFrame::Start(**fresh); },
                                            [fresh, &frame] { *fresh = frame.FreshLeadIn(); },
                                            [fresh, &frame] {
                                                (*fresh)->Stop();
                                                frame.Remove(*fresh);
                                                fresh->reset();
                                            }};
    // The other shapes, each started from its lead-in; the churn first, the
    // curved ones after it.
    const std::pair<std::string, std::shared_ptr<CParticleEffect2D>> shapes[] = {
        {"churn", frame.churn},
        {"curved", frame.curved},
        {"longcurves", frame.longCurves},
        {"curvedchurn", frame.curvedChurn},
        {"longcurvedchurn", frame.longCurvedChurn},
        {"hostile", frame.hostile}};
    std::vector<PairedRounds::Contender> contenders = {
        contender("plain", frame.plain, true), contender("leadin", frame.leadIn, true),
        contender("leadin_play", frame.leadIn, false), firstFrame, firstPlay};
    for (const auto& [name, object] : shapes)
        contenders.push_back(contender(name.c_str(), object, true));
    // Their fast-forwards alone (Play).
    for (const auto& [name, object] : shapes)
        contenders.push_back(contender((name + "_play").c_str(), object, false));
    // ORVEX_EFFECT_STARTS="leadin,curved" times only those shapes after the
    // plain start (for profiling one of them).
    if (const char* only = std::getenv("ORVEX_EFFECT_STARTS")) {
        const std::string wanted = std::string(",") + only + ",";
        std::erase_if(contenders, [&](const PairedRounds::Contender& c) {
            return c.name != "plain" && wanted.find("," + c.name + ",") == std::string::npos;
        });
    }
    // The process's first play of the lead-in, before any other run has
    // grown particle lists.
    double firstPlayMs = 0.0;
    {
        const auto first = frame.FreshLeadIn();
        const auto start = std::chrono::steady_clock::now();
        StartFrame::Start(*first);
        firstPlayMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        first->Stop();
        frame.Remove(first);
    }
    PairedRounds::Run(state, contenders);
    std::printf("the process's first play of the lead-in: %.3f ms\n", firstPlayMs);
    // The particles a shape holds after its start, for those timed.
    const auto living = [&](const char* name, CParticleEffect2D& object) {
        if (!state.counters.count(std::string(name) + "_ms"))
            return size_t(0);
        // A fixed seed, so that the digest follows the simulation alone.
        OrvexSrand(20261219u);
        StartFrame::Start(object);
        std::printf("  %s: digest of the particles %016llx\n", name,
                    static_cast<unsigned long long>(StartFrame::Digest(object)));
        const size_t count = StartFrame::Living(object);
        object.Stop();
        return count;
    };
    const size_t leadInLiving = living("leadin", *frame.leadIn);
    const size_t churnLiving = living("churn", *frame.churn);
    std::printf("play start (Play and the first frame) with a %.0f s lead-in, 4 x 65,536 particles at 100,000 a "
                "second (medians): plain %.3f ms, lead-in %.3f ms (Play alone %.3f ms, the first frame alone %.3f ms, "
                "a fresh object's first play %.3f ms; %zu particles), short-lived lead-in %.3f ms (Play alone %.3f ms; "
                "%zu particles)\n",
                double(StartFrame::kLeadIn), state.counters["plain_ms"].value, state.counters["leadin_ms"].value,
                state.counters["leadin_play_ms"].value, state.counters["leadin_frame_ms"].value,
                state.counters["leadin_first_ms"].value, leadInLiving, state.counters["churn_ms"].value,
                state.counters["churn_play_ms"].value, churnLiving);
    for (const auto& [name, object] : std::span(shapes).subspan(1)) {
        const size_t count = living(name.c_str(), *object);
        if (count > 0)
            std::printf("  %s (every parameter on curves, damping along the velocity): %.3f ms (Play alone %.3f ms; "
                        "%zu particles)\n",
                        name.c_str(), state.counters[name + "_ms"].value, state.counters[name + "_play_ms"].value,
                        count);
    }
}
BENCHMARK(Start_Paired)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(PairedRounds::Rounds(15));

} // namespace ParticleEffectBench
