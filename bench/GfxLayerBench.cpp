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
#include "shim/d3d9/D3D9Device.h"
#include "platform/windows/IHost.h"
#include "FrameDevice.h"
#include "ReferenceFrame.h"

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
using namespace ReferenceFrame;

// Our graphics layer ---------------------------------------------------------

class LayerFrame {
public:
    LayerFrame() {
        FrameDevice::HookFrameDevice<kWidth, kHeight>();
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
    ~LayerFrame() {
        images.clear();
        scene.reset();
        renderer->Shutdown();
        GfxContext::SetShuttingDown(false);
        FrameDevice::UnhookFrameDevice();
    }

    bool Ready() const { return ready; }

    // The passes are taken by each frame, so the scene is queued again.
    bool Draw() {
        renderer->AddScenePass(nullptr, nullptr, std::static_pointer_cast<IGfxScene2D>(scene));
        return renderer->RenderFrame();
    }

    std::vector<uint32_t> Pixels() {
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
    FrameDevice::FrameHost host{kWidth, kHeight};
    std::shared_ptr<CGfxRenderer> renderer;
    std::shared_ptr<CGfxScene2D> scene;
    std::vector<std::shared_ptr<CGfxImage2D>> images;
    bool ready = false;
};


void DumpFrames(LayerFrame& ours, SdlFrame& sdl) {
    const char* folder = std::getenv("ORVEX_BENCH_DUMP");
    if (!folder)
        return;
    DumpFrame(ours.Pixels(), std::string(folder) + "/layer.ppm");
    DumpFrame(sdl.Pixels(), std::string(folder) + "/layer_sdl2.ppm");
}

double Median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Paired rounds: each side draws one frame in turn, the one going first
// alternating from round to round.
void Frame_Interleaved(benchmark::State& state) {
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
