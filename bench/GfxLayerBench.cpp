// The reference 2D frame at 1024 x 768 drawn through the whole graphics
// layer (the graphics renderer, its image drawables and scene, the device
// back end and the software rasterizer) and, in the same process, through
// SDL2's software renderer over a surface. The frame: a full-screen
// background image, 200 alpha-blended 96 x 96 sprites, 20 rotated and scaled
// sprites and 1,000 additive 8 x 8 particles.
//
// "Frame/Interleaved" draws one frame each way in turn every round, then
// reports the median of each side's frame times and prints the ratio.
#include "graphics/GfxContext.h"
#include "graphics/GfxImage2D.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GfxScene.h"
#include "platform/shim/d3d9/D3D9Device.h"
#include "platform/windows/IHost.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace GfxLayerBench {

using namespace Orvex;
namespace D = Orvex::D3D9;

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kSprites = 200, kRotated = 20, kParticles = 1000;
constexpr int kSpriteSize = 96, kParticleSize = 8;

struct Placement {
    float x, y, angle, scale;
    uint32_t color;
};

// The same pictures and placements as the device-level rasterizer benchmark.
struct Scene {
    std::vector<uint32_t> background, sprite, particle; // straight alpha, ARGB words
    std::vector<Placement> sprites, rotated, particles;

    Scene()
    {
        std::mt19937 rng(7);
        background.resize(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                background[size_t(y) * kWidth + x] = 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 |
                                                     uint32_t((x ^ y) & 255);
        sprite.resize(size_t(kSpriteSize) * kSpriteSize);
        for (int y = 0; y < kSpriteSize; ++y)
            for (int x = 0; x < kSpriteSize; ++x) {
                float dx = float(x) - 47.5f, dy = float(y) - 47.5f, d = std::sqrt(dx * dx + dy * dy);
                uint32_t a = d > 46 ? 0 : (d > 30 ? uint32_t(255 * (46 - d) / 16) : 255);
                sprite[size_t(y) * kSpriteSize + x] = a << 24 | uint32_t(x * 2) << 16 | uint32_t(y * 2) << 8 | 0x40;
            }
        particle.resize(size_t(kParticleSize) * kParticleSize);
        for (int y = 0; y < kParticleSize; ++y)
            for (int x = 0; x < kParticleSize; ++x) {
                float dx = float(x) - 3.5f, dy = float(y) - 3.5f;
                uint32_t a = uint32_t(std::max(0.0f, 255.0f - (dx * dx + dy * dy) * 20.0f));
                particle[size_t(y) * kParticleSize + x] = a << 24 | 0xFFFFFF;
            }
        auto place = [&](int count, int size, bool turn, std::vector<Placement>& out) {
            for (int i = 0; i < count; ++i) {
                Placement p;
                p.x = float(rng() % uint32_t(kWidth - size));
                p.y = float(rng() % uint32_t(kHeight - size));
                p.angle = turn ? float(rng() % 628) / 100.0f : 0.0f;
                p.scale = turn ? 0.75f + float(rng() % 100) / 100.0f : 1.0f;
                p.color = 0xFF000000u | (rng() & 0xFFFFFF);
                out.push_back(p);
            }
        };
        place(kSprites, kSpriteSize, false, sprites);
        place(kRotated, kSpriteSize * 2, true, rotated);
        place(kParticles, kParticleSize, false, particles);
    }
};

const Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// Our graphics layer ---------------------------------------------------------

class FrameHost : public IHost {
public:
    void* GetWindowHandle() override { return reinterpret_cast<void*>(uintptr_t(0x1234)); }
    int32_t GetClientWidth() override { return kWidth; }
    int32_t GetClientHeight() override { return kHeight; }
};

class LayerFrame {
public:
    LayerFrame()
    {
        D::ResetMachine();
        D::SetPresentHook([](void*, const uint32_t*, int, int, int) { return true; });
        D::SetWindowHooks(D::WindowHooks{[](void*, int& w, int& h) {
                                             w = kWidth;
                                             h = kHeight;
                                             return true;
                                         },
                                         [](void*, int, int) { return true; }});
        renderer = std::make_shared<CGfxRenderer>();
        renderer->SetResolution(kWidth, kHeight, kWidth, kHeight);
        ready = renderer->Init(renderer, &host, nullptr, 0) && renderer->GetLowLevelRenderer() &&
                renderer->GetLowLevelRenderer()->GetRendererType() == 0;
        if (!ready) {
            std::fprintf(stderr, "the graphics renderer did not come up over the device back end\n");
            return;
        }
        const Scene& s = TheScene();
        renderer->CreateImage("background", s.background.data(), kWidth, kHeight);
        renderer->CreateImage("sprite", s.sprite.data(), kSpriteSize, kSpriteSize);
        renderer->CreateImage("particle", s.particle.data(), kParticleSize, kParticleSize);

        scene = std::dynamic_pointer_cast<CGfxScene2D>(renderer->CreateScene2D());
        auto add = [&](const char* name, float w, float h, const Matrix4& at, int32_t layer) {
            auto image = std::dynamic_pointer_cast<CGfxImage2D>(renderer->CreateImage2D());
            image->SetImage(name);
            image->SetSize(w, h);
            image->SetAbsoluteTransform(&at);
            image->SetLayer(layer);
            image->SetOrder(renderer->NextDrawOrder());
            image->Attach();
            scene->AddObject(image);
            images.push_back(image);
            return image;
        };
        add("background", kWidth, kHeight, Matrix4(), 0)->SetBlendMode(0);
        for (const Placement& p : s.sprites)
            add("sprite", kSpriteSize, kSpriteSize, Matrix4().Translation(vec3{p.x, p.y, 0.0f}), 1);
        for (const Placement& p : s.rotated) {
            // Turn about the sprite's centre, then place the centre.
            const float size = kSpriteSize * p.scale;
            const Matrix4 toCentre = Matrix4().Translation(vec3{-size / 2, -size / 2, 0.0f});
            const Matrix4 place = Matrix4().Translation(vec3{p.x + size / 2, p.y + size / 2, 0.0f});
            add("sprite", size, size, toCentre * Matrix4::RotationZ(p.angle) * place, 2);
        }
        for (const Placement& p : s.particles) {
            auto image = add("particle", kParticleSize, kParticleSize, Matrix4().Translation(vec3{p.x, p.y, 0.0f}), 3);
            image->SetBlendMode(2);
            image->SetColor(color{float((p.color >> 16) & 0xFF) / 255.0f, float((p.color >> 8) & 0xFF) / 255.0f,
                                  float(p.color & 0xFF) / 255.0f, 1.0f});
        }
    }
    ~LayerFrame()
    {
        images.clear();
        scene.reset();
        renderer->Shutdown();
        GfxContext::SetShuttingDown(false);
        D::SetPresentHook(nullptr);
        D::SetWindowHooks({});
        D::ResetMachine();
    }

    bool Ready() const { return ready; }

    // The passes are taken by each frame, so the scene is queued again.
    bool Draw()
    {
        renderer->AddScenePass(nullptr, nullptr, std::static_pointer_cast<IGfxScene2D>(scene));
        return renderer->RenderFrame();
    }

    std::vector<uint32_t> Pixels()
    {
        std::vector<uint32_t> out;
        D::SetPresentHook([&](void*, const uint32_t* px, int w, int h, int pitch) {
            for (int y = 0; y < h; ++y)
                out.insert(out.end(), px + size_t(y) * pitch, px + size_t(y) * pitch + w);
            return true;
        });
        Draw();
        D::SetPresentHook([](void*, const uint32_t*, int, int, int) { return true; });
        return out;
    }

private:
    FrameHost host;
    std::shared_ptr<CGfxRenderer> renderer;
    std::shared_ptr<CGfxScene2D> scene;
    std::vector<std::shared_ptr<CGfxImage2D>> images;
    bool ready = false;
};

// SDL2's software renderer ---------------------------------------------------

class SdlFrame {
public:
    SdlFrame()
    {
        const Scene& s = TheScene();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        background = Upload(kWidth, kHeight, s.background);
        sprite = Upload(kSpriteSize, kSpriteSize, s.sprite);
        particle = Upload(kParticleSize, kParticleSize, s.particle);
        SDL_SetTextureBlendMode(background, SDL_BLENDMODE_NONE);
        SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
        SDL_SetTextureBlendMode(particle, SDL_BLENDMODE_ADD);
    }
    ~SdlFrame()
    {
        SDL_DestroyTexture(background);
        SDL_DestroyTexture(sprite);
        SDL_DestroyTexture(particle);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void Draw()
    {
        const Scene& s = TheScene();
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        SDL_SetTextureScaleMode(sprite, SDL_ScaleModeNearest);
        for (const Placement& p : s.sprites) {
            SDL_Rect r{int(p.x), int(p.y), kSpriteSize, kSpriteSize};
            SDL_RenderCopy(renderer, sprite, nullptr, &r);
        }
        SDL_SetTextureScaleMode(sprite, SDL_ScaleModeLinear);
        for (const Placement& p : s.rotated) {
            int size = int(kSpriteSize * p.scale);
            SDL_Rect r{int(p.x), int(p.y), size, size};
            SDL_RenderCopyEx(renderer, sprite, nullptr, &r, double(p.angle) * 57.29578, nullptr, SDL_FLIP_NONE);
        }
        for (const Placement& p : s.particles) {
            SDL_SetTextureColorMod(particle, uint8_t(p.color >> 16), uint8_t(p.color >> 8), uint8_t(p.color));
            SDL_Rect r{int(p.x), int(p.y), kParticleSize, kParticleSize};
            SDL_RenderCopy(renderer, particle, nullptr, &r);
        }
        SDL_RenderFlush(renderer);
    }

    std::vector<uint32_t> Pixels()
    {
        Draw();
        std::vector<uint32_t> out(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(out.data() + size_t(y) * kWidth, static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch,
                        size_t(kWidth) * 4);
        return out;
    }

private:
    SDL_Texture* Upload(int w, int h, const std::vector<uint32_t>& px)
    {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        return t;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture *background = nullptr, *sprite = nullptr, *particle = nullptr;
};

// ORVEX_BENCH_DUMP=folder writes both frames as PPM files for a look.
void DumpFrame(const std::vector<uint32_t>& px, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || px.size() != size_t(kWidth) * kHeight) {
        if (f)
            std::fclose(f);
        return;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
    for (uint32_t p : px) {
        const unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

void DumpFrames(LayerFrame& ours, SdlFrame& sdl)
{
    const char* folder = std::getenv("ORVEX_BENCH_DUMP");
    if (!folder)
        return;
    DumpFrame(ours.Pixels(), std::string(folder) + "/layer.ppm");
    DumpFrame(sdl.Pixels(), std::string(folder) + "/layer_sdl2.ppm");
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Paired rounds: each side draws one frame in turn, the one going first
// alternating from round to round.
void Frame_Interleaved(benchmark::State& state)
{
    LayerFrame ours;
    SdlFrame sdl;
    if (!ours.Ready()) {
        state.SkipWithError("the graphics layer did not come up");
        return;
    }
    ours.Draw(); // first frame: textures reach the device
    sdl.Draw();
    DumpFrames(ours, sdl);
    using Clock = std::chrono::steady_clock;
    std::vector<double> tOurs, tSdl;
    bool oursFirst = true;
    for (auto _ : state) {
        auto timeOurs = [&] {
            auto t0 = Clock::now();
            ours.Draw();
            tOurs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        };
        auto timeSdl = [&] {
            auto t0 = Clock::now();
            sdl.Draw();
            tSdl.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        };
        if (oursFirst) {
            timeOurs();
            timeSdl();
        } else {
            timeSdl();
            timeOurs();
        }
        oursFirst = !oursFirst;
    }
    const double mOurs = Median(tOurs), mSdl = Median(tSdl);
    state.counters["ours_ms"] = mOurs;
    state.counters["sdl2_ms"] = mSdl;
    state.counters["sdl2_over_ours"] = mOurs > 0 ? mSdl / mOurs : 0.0;
    std::printf("graphics layer frame (median of %zu paired rounds): ours %.3f ms, SDL2 software %.3f ms, "
                "ratio SDL2/ours %.2f\n",
                tOurs.size(), mOurs, mSdl, mOurs > 0 ? mSdl / mOurs : 0.0);
}
BENCHMARK(Frame_Interleaved)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace GfxLayerBench
