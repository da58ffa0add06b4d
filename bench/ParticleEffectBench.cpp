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
#include "FrameDevice.h"
#include "PairedRounds.h"

#include "core/engine/Lorq.h"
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

#include <cmath>
#include <cstdio>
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

// Our side: the engine root, the effect cache, a hierarchy with the effect
// object, the graphics renderer over the device back end.
class OurFrame {
public:
    OurFrame() {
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
        root = std::make_unique<CLorq>(std::move(services));
        root->SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        previous = SetEngineRoot(root.get());
        cache = CEffectManager::Create();

        std::shared_ptr<CEffectInstance2D> effect = cache->GetEffect("bench.orvexeffect", false);
        for (int i = 0; i < kEmitters; ++i) {
            SEmitterDesc e;
            e.texture = "spark";
            e.alphaBlendMode = 2;
            e.shape = EMITTER_SHAPE_RECTANGLE;
            e.emitOnEdge = false;
            e.fieldSize = vec2{float(kWidth), float(kHeight)};
            e.maxParticles = kPerEmitter;
            e.particleFrequency = 100000.0f;
            e.duration = -1.0f;
            e.initialDirectionType = INITIAL_DIRECTION_FIXED;
            e.initialDirection = {0.0f, -3.14159f, 3.14159f, true, false};
            e.initialSpeed = {0.0f, 0.0f, 20.0f, true, false};
            e.lifeTime.value = 100000.0f;
            e.size = {vec2{8, 8}, vec2{8, 8}, vec2{16, 16}, false, true, true, {}};
            e.rotationSpeed = {0.0f, -2.0f, 2.0f, false, true, false, nullptr};
            e.particleColor.value = color{1.0f, 0.7f, 0.4f, 0.8f};
            effect->GetEmitters().push_back(e);
        }
        effect->RaiseVersion();

        hierarchy = std::dynamic_pointer_cast<CHierarchy>(root->CreateHierarchy(false));
        auto top = hierarchy->CreateNamedObject("Scene", "CHierarchyObject2D", nullptr);
        object = std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CreateNamedObject("Effect", "CParticleEffect2D", top));
        object->FindProperty("Effect File", "")->SetString("bench.orvexeffect");
        object->SetPosition(kEffectAt);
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
            std::fprintf(stderr, "the effect holds %zu particles in %zu drawables\n", count, object->GetDrawables().size());
    }
    ~OurFrame() {
        if (hierarchy)
            hierarchy->Unload();
        object.reset();
        scene.reset();
        cache.reset();
        CEffectManager::Release();
        SetEngineRoot(previous);
        if (renderer)
            renderer->Shutdown();
        GfxContext::SetShuttingDown(false);
        FrameDevice::UnhookFrameDevice();
    }

    void Update() { object->Update(kFrame); }
    void Draw() {
        renderer->AddScenePass(nullptr, nullptr, std::static_pointer_cast<IGfxScene2D>(scene));
        renderer->RenderFrame();
    }

    bool ready = false;
    std::shared_ptr<CParticleEffect2D> object;

private:
    FrameDevice::FrameHost host{kWidth, kHeight};
    std::shared_ptr<CGfxRenderer> renderer;
    std::unique_ptr<CLorq> root;
    CLorq* previous = nullptr;
    std::shared_ptr<CEffectManager> cache;
    std::shared_ptr<CHierarchy> hierarchy;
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

    void Draw(const CParticleEffect2D& object) {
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
        SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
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
                                 {"ours", [&] {
                                      ours.Update();
                                      ours.Draw();
                                  }},
                                 {"sdl2", [&] { sdl.Draw(*ours.object); }},
                                 {"handover", [&] { ours.Update(); }},
                             });
    std::printf("10,000 particles at 1024 x 768 (medians): ours %.3f ms, SDL2 %.3f ms (sdl2/ours %.2f), "
                "our update and hand-over %.3f ms (%.1f%% of our frame)\n",
                state.counters["ours_ms"].value, state.counters["sdl2_ms"].value,
                state.counters["sdl2/ours"].value, state.counters["handover_ms"].value,
                100.0 * state.counters["handover/ours"].value);
}
BENCHMARK(Frame_Paired)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace ParticleEffectBench
