// The reference 2D frame at 1024 x 768 drawn several ways in one process:
// through our drawing device (software rasterizer) on the calling thread
// alone and with its default workers, through SDL2's software renderer over
// a surface, and through pixman; beside them a plain copy of the same bytes
// (the background and every sprite's rectangle copied into the target), the
// floor memory bandwidth puts under any of them. The frame: a full-screen
// background, 200 alpha-blended 96 x 96 sprites, 20 rotated and scaled
// sprites and 1,000 additive 8 x 8 particles.
//
// "Frame/Interleaved" draws them all in paired rounds (see PairedRounds.h)
// and reports each one's median in milliseconds, on the clock and in
// processor time of the calling thread, with the ratios to ours on one
// thread; "Span/..." reports the pixels per second of each span loop on one
// thread; the other benchmarks time each frame alone.
#include "shim/d3d9/D3D9Device.h"
#include "PairedRounds.h"
#include "ReferenceFrame.h"
#include "shim/raster/SoftRaster.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace Orvex::D3D9;
using namespace ReferenceFrame;

// Our device -----------------------------------------------------------------

struct Vertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// Pixel coordinates (y down) for vertices of position, colour and one
// texture-coordinate pair from vb, unlit, both faces drawn.
void UsePixelSpace(Device* device, VertexBuffer* vb) {
    Matrix proj = IdentityMatrix();
    proj.m[0][0] = 2.0f / kWidth;
    proj.m[1][1] = -2.0f / kHeight;
    proj.m[3][0] = -1.0f;
    proj.m[3][1] = 1.0f;
    device->SetTransform(TS::Projection, &proj);
    device->SetFVF(0x142);
    device->SetStreamSource(0, vb, 0, sizeof(Vertex));
    device->SetRenderState(RS::Lighting, 0);
    device->SetRenderState(RS::CullMode, Cull::None);
}

// A windowed device of the frame's size whose presents go nowhere.
void CreateFrameDevice(Direct3D*& d3d, Device*& device) {
    SetPresentHook([](void*, const uint32_t*, int, int, int) { return true; });
    d3d = CreateDirect3D(kSdkVersion);
    PresentParameters pp;
    pp.backBufferWidth = kWidth;
    pp.backBufferHeight = kHeight;
    pp.windowed = true;
    pp.deviceWindow = reinterpret_cast<void*>(uintptr_t(1));
    d3d->CreateDevice(0, DevType::Hal, pp.deviceWindow, Create::HardwareVertexProcessing, &pp, &device);
}

// How the frame changes from one Draw to the next, the way a game's frames
// reach the device (each begins with a clear of the target):
enum class Motion {
    None,       // the same draws, no clear: never compared with the last frame
    Everything, // cleared; every sprite and particle a pixel further each frame
    Still,      // cleared; nothing moves
    OneSpark,   // cleared; one particle a pixel further each frame
};

class DeviceFrame {
public:
    explicit DeviceFrame(Motion motion = Motion::None) : motion(motion) {
        const Scene& s = TheScene();
        CreateFrameDevice(d3d, device);
        background = Upload(kWidth, kHeight, s.background);
        sprite = Upload(kSpriteSize, kSpriteSize, s.sprite);
        particle = Upload(kParticleSize, kParticleSize, s.particle);
        // Two sets of vertices drawn in turn: the frame as placed, and as
        // the motion moves it.
        vb[0] = Vertices(0, 0);
        vb[1] = motion == Motion::Everything ? Vertices(1, 0) : (motion == Motion::OneSpark ? Vertices(0, 1) : nullptr);

        UsePixelSpace(device, vb[0]);
        device->SetTextureStageState(0, TSS::ColorOp, TOP::Modulate);
        device->SetTextureStageState(0, TSS::AlphaOp, TOP::Modulate);
        device->SetTextureStageState(0, TSS::ColorArg2, TA::Diffuse);
        device->SetTextureStageState(0, TSS::AlphaArg2, TA::Diffuse);
    }

private:
    // The frame's quads: the sprites and particles moved right by `moved`
    // pixels, the first particle by `sparkMoved` more.
    VertexBuffer* Vertices(int moved, int sparkMoved) {
        const Scene& s = TheScene();
        std::vector<Vertex> v;
        auto quad = [&](float x, float y, float w, float h, float angle, uint32_t color) {
            float cx = x + w / 2, cy = y + h / 2, c = std::cos(angle), sn = std::sin(angle);
            auto at = [&](float px, float py, float u, float vv) {
                px -= w / 2;
                py -= h / 2;
                return Vertex{cx + px * c - py * sn - 0.5f, cy + px * sn + py * c - 0.5f, 0, color, u, vv};
            };
            Vertex q[6] = {at(0, 0, 0, 0), at(w, 0, 1, 0), at(0, h, 0, 1),
                           at(w, 0, 1, 0), at(w, h, 1, 1), at(0, h, 0, 1)};
            v.insert(v.end(), q, q + 6);
        };
        const float d = float(moved);
        quad(0, 0, kWidth, kHeight, 0, 0xFFFFFFFF);
        for (const Placement& p : s.sprites)
            quad(p.x + d, p.y, kSpriteSize, kSpriteSize, 0, 0xFFFFFFFF);
        for (const Placement& p : s.rotated)
            quad(p.x + d, p.y, kSpriteSize * p.scale, kSpriteSize * p.scale, p.angle, 0xFFFFFFFF);
        for (const Placement& p : s.particles)
            quad(p.x + d + (&p == &s.particles[0] ? float(sparkMoved) : 0.0f), p.y, kParticleSize, kParticleSize, 0,
                 p.color);
        VertexBuffer* made = nullptr;
        device->CreateVertexBuffer(uint32_t(v.size() * sizeof(Vertex)), Usage::WriteOnly, 0x142, Pool::Managed, &made);
        void* data = nullptr;
        made->Lock(0, uint32_t(v.size() * sizeof(Vertex)), &data, 0);
        std::memcpy(data, v.data(), v.size() * sizeof(Vertex));
        made->Unlock();
        return made;
    }

public:
    ~DeviceFrame() {
        for (VertexBuffer* b : vb)
            if (b)
                b->Release();
        background->Release();
        sprite->Release();
        particle->Release();
        device->Release();
        d3d->Release();
        SetPresentHook(nullptr);
    }

    // One sprite per draw call, as a 2D layer sends them.
    void Draw() {
        device->BeginScene();
        if (vb[1])
            device->SetStreamSource(0, vb[++frames % 2], 0, sizeof(Vertex));
        if (motion != Motion::None)
            device->Clear(0, nullptr, ClearFlag::Target, 0xFF000000u, 1.0f, 0);
        uint32_t first = 0;
        device->SetRenderState(RS::AlphaBlendEnable, 0);
        device->SetSamplerState(0, Samp::MagFilter, TexFilter::Point);
        device->SetSamplerState(0, Samp::MinFilter, TexFilter::Point);
        device->SetTexture(0, background);
        device->DrawPrimitive(PT::TriangleList, first, 2);
        first += 6;
        device->SetRenderState(RS::AlphaBlendEnable, 1);
        device->SetRenderState(RS::SrcBlend, Blend::SrcAlpha);
        device->SetRenderState(RS::DestBlend, Blend::InvSrcAlpha);
        device->SetTexture(0, sprite);
        for (int i = 0; i < kSprites; ++i, first += 6)
            device->DrawPrimitive(PT::TriangleList, first, 2);
        device->SetSamplerState(0, Samp::MagFilter, TexFilter::Linear);
        device->SetSamplerState(0, Samp::MinFilter, TexFilter::Linear);
        for (int i = 0; i < kRotated; ++i, first += 6)
            device->DrawPrimitive(PT::TriangleList, first, 2);
        device->SetSamplerState(0, Samp::MagFilter, TexFilter::Point);
        device->SetSamplerState(0, Samp::MinFilter, TexFilter::Point);
        device->SetRenderState(RS::DestBlend, Blend::One);
        device->SetTexture(0, particle);
        for (int i = 0; i < kParticles; ++i, first += 6)
            device->DrawPrimitive(PT::TriangleList, first, 2);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }

    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> out;
        SetPresentHook([&](void*, const uint32_t* px, int w, int h, int pitch) {
            for (int y = 0; y < h; ++y)
                out.insert(out.end(), px + size_t(y) * pitch, px + size_t(y) * pitch + w);
            return true;
        });
        Draw();
        SetPresentHook([](void*, const uint32_t*, int, int, int) { return true; });
        return out;
    }

private:
    Texture* Upload(int w, int h, const std::vector<uint32_t>& px) {
        Texture* t = nullptr;
        device->CreateTexture(uint32_t(w), uint32_t(h), 1, 0, Format::A8R8G8B8, Pool::Managed, &t);
        LockedRect lr;
        t->LockRect(0, &lr, nullptr, 0);
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.bits) + size_t(y) * lr.pitch, px.data() + size_t(y) * w,
                        size_t(w) * 4);
        t->UnlockRect(0);
        return t;
    }

    Motion motion;
    uint64_t frames = 0;
    Direct3D* d3d = nullptr;
    Device* device = nullptr;
    VertexBuffer* vb[2] = {};
    Texture *background = nullptr, *sprite = nullptr, *particle = nullptr;
};

// pixman ---------------------------------------------------------------------

class PixmanFrame {
public:
    PixmanFrame() {
        const Scene& s = TheScene();
        target.resize(size_t(kWidth) * kHeight);
        dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, target.data(), kWidth * 4);
        background = Premultiplied(kWidth, kHeight, s.background, backgroundPx);
        sprite = Premultiplied(kSpriteSize, kSpriteSize, s.sprite, spritePx);
        rotatedSprite =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kSpriteSize, kSpriteSize, spritePx.data(), kSpriteSize * 4);
        pixman_image_set_filter(rotatedSprite, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        for (const Placement& p : s.particles) {
            std::vector<uint32_t> tinted(s.particle.size());
            for (size_t i = 0; i < tinted.size(); ++i) {
                uint32_t a = s.particle[i] >> 24, out = 0;
                // additive with source alpha: premultiply the tint by alpha
                for (int c = 0; c < 3; ++c)
                    out |= (((p.color >> (8 * c)) & 0xFF) * a / 255) << (8 * c);
                tinted[i] = out | a << 24;
            }
            particleColors.push_back(std::move(tinted));
        }
        for (auto& px : particleColors)
            particles.push_back(
                pixman_image_create_bits(PIXMAN_a8r8g8b8, kParticleSize, kParticleSize, px.data(), kParticleSize * 4));
    }
    ~PixmanFrame() {
        for (auto* p : particles)
            pixman_image_unref(p);
        pixman_image_unref(rotatedSprite);
        pixman_image_unref(sprite);
        pixman_image_unref(background);
        pixman_image_unref(dest);
    }
    void Draw() {
        const Scene& s = TheScene();
        pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, dest, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        for (const Placement& p : s.sprites)
            pixman_image_composite32(PIXMAN_OP_OVER, sprite, nullptr, dest, 0, 0, 0, 0, int(p.x), int(p.y), kSpriteSize,
                                     kSpriteSize);
        for (const Placement& p : s.rotated) {
            float size = kSpriteSize * p.scale;
            // destination -> source: translate to the centre, rotate back, scale down
            double c = std::cos(-p.angle), sn = std::sin(-p.angle), inv = 1.0 / p.scale;
            double half = size / 2.0, bound = size * 1.5;
            double ox = p.x + half, oy = p.y + half;
            int x0 = int(ox - bound / 2), y0 = int(oy - bound / 2);
            pixman_f_transform ft;
            pixman_f_transform_init_identity(&ft);
            // source = R * S * (dest - centre) + sprite centre, with dest origin at (x0, y0)
            ft.m[0][0] = c * inv;
            ft.m[0][1] = -sn * inv;
            ft.m[1][0] = sn * inv;
            ft.m[1][1] = c * inv;
            double tx = x0 - ox, ty = y0 - oy;
            ft.m[0][2] = (c * tx - sn * ty) * inv + kSpriteSize / 2.0;
            ft.m[1][2] = (sn * tx + c * ty) * inv + kSpriteSize / 2.0;
            pixman_transform t;
            pixman_transform_from_pixman_f_transform(&t, &ft);
            pixman_image_set_transform(rotatedSprite, &t);
            pixman_image_composite32(PIXMAN_OP_OVER, rotatedSprite, nullptr, dest, 0, 0, 0, 0, x0, y0, int(bound),
                                     int(bound));
        }
        for (size_t i = 0; i < s.particles.size(); ++i)
            pixman_image_composite32(PIXMAN_OP_ADD, particles[i], nullptr, dest, 0, 0, 0, 0, int(s.particles[i].x),
                                     int(s.particles[i].y), kParticleSize, kParticleSize);
    }

private:
    pixman_image_t* Premultiplied(int w, int h, const std::vector<uint32_t>& px, std::vector<uint32_t>& store) {
        store.resize(px.size());
        for (size_t i = 0; i < px.size(); ++i) {
            uint32_t a = px[i] >> 24, out = a << 24;
            for (int c = 0; c < 3; ++c)
                out |= (((px[i] >> (8 * c)) & 0xFF) * a / 255) << (8 * c);
            store[i] = out;
        }
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, store.data(), w * 4);
    }

    std::vector<uint32_t> target, backgroundPx, spritePx;
    std::vector<std::vector<uint32_t>> particleColors;
    pixman_image_t *dest = nullptr, *background = nullptr, *sprite = nullptr, *rotatedSprite = nullptr;
    std::vector<pixman_image_t*> particles;
};


const bool g_dumped = [] {
    const char* folder = std::getenv("ORVEX_BENCH_DUMP");
    if (folder) {
        DumpFrame(DeviceFrame().Pixels(), std::string(folder) + "/device.ppm");
        DumpFrame(SdlFrame().Pixels(), std::string(folder) + "/sdl2.ppm");
    }
    return true;
}();

void Frame_Device(benchmark::State& state) {
    DeviceFrame frame;
    for (auto _ : state)
        frame.Draw();
}
BENCHMARK(Frame_Device)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same on the calling thread alone.
void Frame_DeviceOneThread(benchmark::State& state) {
    SetRasterThreads(-1);
    DeviceFrame frame;
    for (auto _ : state)
        frame.Draw();
    SetRasterThreads(0);
}
BENCHMARK(Frame_DeviceOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// With a given number of workers besides the caller.
void Frame_DeviceWorkers(benchmark::State& state) {
    SetRasterThreads(int(state.range(0)));
    DeviceFrame frame;
    for (auto _ : state)
        frame.Draw();
    SetRasterThreads(0);
}
BENCHMARK(Frame_DeviceWorkers)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void Frame_Sdl2Software(benchmark::State& state) {
    SdlFrame frame;
    for (auto _ : state)
        frame.Draw();
}
BENCHMARK(Frame_Sdl2Software)->Unit(benchmark::kMillisecond)->UseRealTime();

void Frame_Pixman(benchmark::State& state) {
    PixmanFrame frame;
    for (auto _ : state)
        frame.Draw();
}
BENCHMARK(Frame_Pixman)->Unit(benchmark::kMillisecond)->UseRealTime();

// A plain copy of the frame's bytes: the background, then each sprite's
// (and each rotated sprite's bounding) rectangle and each particle's, read
// from a picture of that size and written where the frame draws them.
class CopyFrame {
public:
    CopyFrame() : target(size_t(kWidth) * kHeight), source(size_t(kWidth) * kHeight, 0x80402010u) {}
    void Draw() {
        const Scene& s = TheScene();
        std::memcpy(target.data(), s.background.data(), target.size() * 4);
        auto rect = [&](int x, int y, int w, int h) {
            x = std::max(x, 0);
            y = std::max(y, 0);
            w = std::min(w, kWidth - x);
            h = std::min(h, kHeight - y);
            for (int r = 0; r < h; ++r)
                std::memcpy(target.data() + size_t(y + r) * kWidth + x, source.data() + size_t(r) * w, size_t(w) * 4);
        };
        for (const Placement& p : s.sprites)
            rect(int(p.x), int(p.y), kSpriteSize, kSpriteSize);
        for (const Placement& p : s.rotated) {
            const int size = int(kSpriteSize * p.scale * 1.42f); // the rotated square's bound
            rect(int(p.x + kSpriteSize * p.scale / 2) - size / 2, int(p.y + kSpriteSize * p.scale / 2) - size / 2, size,
                 size);
        }
        for (const Placement& p : s.particles)
            rect(int(p.x), int(p.y), kParticleSize, kParticleSize);
        benchmark::DoNotOptimize(target.data());
    }

private:
    std::vector<uint32_t> target, source;
};

// Starts the workers outside the timed call (the pool starts them on first use).
void UseRasterThreads(int workers) {
    SetRasterThreads(workers);
    RunParallel(
        2, [](void*, int) {}, nullptr);
}

// Paired rounds: each draws one frame in turn, in shuffled order. "tracked"
// draws the frame as a game does, cleared first, everything in it a pixel
// further than in its last frame: the device compares it with its last
// frame (frame tracking on, as the game runs) and draws it whole.
void Frame_Interleaved(benchmark::State& state) {
    DeviceFrame ours;
    DeviceFrame tracked(Motion::Everything);
    SdlFrame sdl;
    PixmanFrame pixman;
    CopyFrame copy;
    PairedRounds::Run(state, {{"ours_1thread", [&] { ours.Draw(); }, [] { UseRasterThreads(-1); }, nullptr},
                              {"ours_workers", [&] { ours.Draw(); }, [] { UseRasterThreads(0); }, nullptr},
                              {"tracked_1thread", [&] { tracked.Draw(); }, [] { UseRasterThreads(-1); }, nullptr},
                              {"tracked_workers", [&] { tracked.Draw(); }, [] { UseRasterThreads(0); }, nullptr},
                              {"pixman", [&] { pixman.Draw(); }, nullptr, nullptr},
                              {"sdl2", [&] { sdl.Draw(); }, nullptr, nullptr},
                              {"copy", [&] { copy.Draw(); }, nullptr, nullptr}});
    // The peers against the frame as a game draws it (frame tracking on).
    auto& counters = state.counters;
    if (counters.count("tracked_1thread_cpu_ms") && double(counters["tracked_1thread_cpu_ms"]) > 0) {
        const double tracked = counters["tracked_1thread_cpu_ms"];
        counters["pixman/tracked_1thread_cpu"] = double(counters["pixman_cpu_ms"]) / tracked;
        counters["sdl2/tracked_1thread_cpu"] = double(counters["sdl2_cpu_ms"]) / tracked;
    }
    SetRasterThreads(0);
}
BENCHMARK(Frame_Interleaved)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The frame as a still location (nothing moves) and as a small animation
// (one spark moves) on one thread, frame tracking on: the frames drawn
// whole, in part and skipped, and the processor time per frame.
void Frame_Tracked(benchmark::State& state) {
    UseRasterThreads(-1);
    DeviceFrame frame(Motion(state.range(0)));
    frame.Draw(); // the first frame is drawn whole
    const FrameCounts before = GetFrameCounts();
    const double cpuStart = PairedRounds::ThreadCpuMs();
    uint64_t frames = 0;
    for (auto _ : state) {
        frame.Draw();
        ++frames;
    }
    const double cpu = PairedRounds::ThreadCpuMs() - cpuStart;
    const FrameCounts after = GetFrameCounts();
    state.counters["drawn"] = double(after.drawn - before.drawn);
    state.counters["partial"] = double(after.partial - before.partial);
    state.counters["skipped"] = double(after.skipped - before.skipped);
    state.counters["cpu_ms_per_frame"] = frames ? cpu / double(frames) : 0.0;
    SetRasterThreads(0);
}
BENCHMARK(Frame_Tracked)
    ->ArgName("motion")
    ->Arg(int(Motion::Still))
    ->Arg(int(Motion::OneSpark))
    ->Arg(int(Motion::Everything))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Span loops ------------------------------------------------------------------

// One large quad per iteration on one thread, drawn by one span loop; the
// counter is pixels per second.
class SpanQuad {
public:
    enum Kind { Copy, ModulateAlpha, Additive, Premultiplied, Untextured };
    SpanQuad(Kind kind, uint32_t filter, float scale, float angle)
        : kind(kind), filter(filter), scale(scale), angle(angle) {
        CreateFrameDevice(d3d, device);
        std::mt19937 rng(3);
        std::vector<uint32_t> texels(size_t(kTex) * kTex);
        for (uint32_t& t : texels) { // a sprite's mix: clear, solid and edge texels
            const uint32_t r = rng() % 8, a = r < 2 ? 0 : (r < 6 ? 255 : rng() & 0xFF);
            t = a << 24 | (rng() & 0xFFFFFF);
            if (kind == Premultiplied)
                t = a << 24 | (((t >> 16 & 0xFF) * a / 255) << 16) | (((t >> 8 & 0xFF) * a / 255) << 8) |
                    ((t & 0xFF) * a / 255);
        }
        device->CreateTexture(kTex, kTex, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture);
        LockedRect lr;
        texture->LockRect(0, &lr, nullptr, 0);
        for (int y = 0; y < kTex; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.bits) + size_t(y) * lr.pitch, texels.data() + size_t(y) * kTex,
                        size_t(kTex) * 4);
        texture->UnlockRect(0);

        const uint32_t color = kind == Copy ? 0xFFFFFFFFu : 0xC0C08040u;
        const float size = kTex * scale, cx = kWidth / 2.0f, cy = kHeight / 2.0f, c = std::cos(angle),
                    sn = std::sin(angle);
        auto at = [&](float px, float py, float u, float v) {
            px -= size / 2;
            py -= size / 2;
            return Vertex{cx + px * c - py * sn - 0.5f, cy + px * sn + py * c - 0.5f, 0, color, u, v};
        };
        const Vertex q[6] = {at(0, 0, 0, 0),    at(size, 0, 1, 0),    at(0, size, 0, 1),
                             at(size, 0, 1, 0), at(size, size, 1, 1), at(0, size, 0, 1)};
        device->CreateVertexBuffer(sizeof q, Usage::WriteOnly, 0x142, Pool::Managed, &vb);
        void* data = nullptr;
        vb->Lock(0, sizeof q, &data, 0);
        std::memcpy(data, q, sizeof q);
        vb->Unlock();
        pixels = double(size) * size;

        UsePixelSpace(device, vb);
        const uint32_t op = kind == Untextured ? TOP::SelectArg2 : (kind == Copy ? TOP::SelectArg1 : TOP::Modulate);
        for (uint32_t t : {TSS::ColorOp, TSS::AlphaOp})
            device->SetTextureStageState(0, t, op);
        for (uint32_t t : {TSS::ColorArg1, TSS::AlphaArg1})
            device->SetTextureStageState(0, t, TA::Texture);
        for (uint32_t t : {TSS::ColorArg2, TSS::AlphaArg2})
            device->SetTextureStageState(0, t, TA::Diffuse);
        device->SetSamplerState(0, Samp::MagFilter, filter);
        device->SetSamplerState(0, Samp::MinFilter, filter);
        device->SetTexture(0, kind == Untextured ? nullptr : texture);
        device->SetRenderState(RS::AlphaBlendEnable, kind == Copy ? 0 : 1);
        device->SetRenderState(RS::SrcBlend, kind == Premultiplied ? Blend::One : Blend::SrcAlpha);
        device->SetRenderState(RS::DestBlend, kind == Additive ? Blend::One : Blend::InvSrcAlpha);
    }
    ~SpanQuad() {
        vb->Release();
        texture->Release();
        device->Release();
        d3d->Release();
        SetPresentHook(nullptr);
    }
    void Draw() {
        device->BeginScene();
        device->DrawPrimitive(PT::TriangleList, 0, 2);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    double pixels = 0;

private:
    static constexpr int kTex = 384;
    Kind kind;
    uint32_t filter;
    float scale, angle;
    Direct3D* d3d = nullptr;
    Device* device = nullptr;
    VertexBuffer* vb = nullptr;
    Texture* texture = nullptr;
};

// range(0): kind, range(1): linear filter, range(2): 0 a 384 x 384 picture at 1:1, 1 scaled by 1.4,
// 2 also rotated
void Span(benchmark::State& state) {
    UseRasterThreads(-1);
    const int shape = int(state.range(2));
    SpanQuad quad(SpanQuad::Kind(state.range(0)), state.range(1) ? TexFilter::Linear : TexFilter::Point,
                  shape == 0 ? 1.0f : 1.4f, shape == 2 ? 0.5f : 0.0f);
    for (auto _ : state)
        quad.Draw();
    state.counters["px_per_s"] =
        benchmark::Counter(quad.pixels * double(state.iterations()), benchmark::Counter::kIsRate);
    SetRasterThreads(0);
}
BENCHMARK(Span)
    ->ArgNames({"kind", "linear", "shape"})
    ->Args({SpanQuad::Copy, 0, 0})
    ->Args({SpanQuad::ModulateAlpha, 0, 0})
    ->Args({SpanQuad::Additive, 0, 0})
    ->Args({SpanQuad::Premultiplied, 0, 0})
    ->Args({SpanQuad::Untextured, 0, 0})
    ->Args({SpanQuad::ModulateAlpha, 0, 1})
    ->Args({SpanQuad::ModulateAlpha, 1, 1})
    ->Args({SpanQuad::ModulateAlpha, 1, 2})
    ->Args({SpanQuad::Premultiplied, 1, 2})
    ->Args({SpanQuad::Additive, 1, 2})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
