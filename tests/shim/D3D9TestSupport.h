// A drawing device on a small back buffer for the device and rasterizer
// tests, with helpers to make textures and draw quads of position, colour
// and one texture-coordinate pair.
#pragma once

#include "ShimTestSupport.h"
#include "shim/d3d9/D3D9Device.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace OrvexTest {

using namespace Orvex::D3D9;

// Sets up a simulated machine, a device and one shared vertex buffer, and lets tests draw into the
// back buffer and read it back. Quad builds six vertices and DrawVertices writes them to the start
// of that buffer before drawing; BackBuffer and Pixel read results through ReadTarget's
// system-memory copy. Presented frames go to a hook that keeps them in the fixture, so no window
// is needed. Open leaves a scene begun, and Close undoes it all and may run more than once.
struct QuadVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
// The layout has to agree with the 0x142 vertex format and the stride given to the device; padding
// would shift every vertex after the first.
static_assert(sizeof(QuadVertex) == 24);

// Maps pixel coordinates (0..w, 0..h, y down) to the device's clip space.
inline Matrix PixelProjection(float w, float h) {
    Matrix m = IdentityMatrix();
    // Vectors are rows, so the offsets sit in the last row: x becomes 2x / w - 1 and y becomes 1 -
    // 2y / h. With w = 64, x = 0, 32 and 64 give -1, 0 and 1.
    m.m[0][0] = 2.0f / w;
    m.m[1][1] = -2.0f / h;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    return m;
}

// SDL's offscreen video driver for the length of a scope: windows with plain
// memory surfaces (no GL behind them); the environment is put back after.
class OffscreenVideo {
public:
    OffscreenVideo() {
        // The driver name has to be in the environment before SDL_Init reads it.
        m_env.Set("SDL_VIDEODRIVER", "offscreen");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        m_ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    // SDL is shut down only if it started. The body runs before m_env is destroyed, so the
    // environment is put back after SDL has quit.
    ~OffscreenVideo() {
        if (m_ok)
            SDL_Quit();
    }
    // A copy would shut SDL down a second time.
    OffscreenVideo(const OffscreenVideo&) = delete;
    OffscreenVideo& operator=(const OffscreenVideo&) = delete;
    bool Ok() const { return m_ok; }

private:
    EnvGuard m_env;
    bool m_ok = false;
};

class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override { Open(64, 64); }
    void TearDown() override { Close(); }

    void Open(uint32_t w, uint32_t h) {
        // Starts from the default machine, whatever an earlier test changed.
        ResetMachine();
        SetPresentHook([this](void*, const uint32_t* px, int width, int height, int pitch) {
            // The pitch counts pixels, not bytes, so the copy includes any padding at the row
            // ends.
            presented.assign(px, px + size_t(pitch) * height);
            presentedWidth = width;
            ++presents;
            return true;
        });
        d3d = CreateDirect3D(kSdkVersion);
        ASSERT_NE(d3d, nullptr);
        PresentParameters pp;
        pp.backBufferWidth = w;
        pp.backBufferHeight = h;
        pp.backBufferFormat = Format::X8R8G8B8;
        pp.windowed = true;
        pp.swapEffect = kSwapEffectDiscard;
        // A made-up handle with no window behind it; it serves only to be passed along and
        // compared.
        pp.deviceWindow = reinterpret_cast<void*>(uintptr_t(0x1234));
        ASSERT_EQ(d3d->CreateDevice(0, DevType::Hal, pp.deviceWindow, Create::HardwareVertexProcessing, &pp, &device),
                  kOk);
        width = w;
        height = h;
        // Room for 64 quads of six vertices, 384 in all, which is the most DrawVertices can take.
        device->CreateVertexBuffer(sizeof(QuadVertex) * 6 * 64, Usage::WriteOnly, 0x142, Pool::Managed, &vb);
        device->SetFVF(0x142);
        device->SetStreamSource(0, vb, 0, sizeof(QuadVertex));
        Matrix proj = PixelProjection(float(w), float(h));
        device->SetTransform(TS::Projection, &proj);
        // Without this the vertex colours would be replaced by lighting results.
        device->SetRenderState(RS::Lighting, 0);
        device->SetRenderState(RS::CullMode, Cull::None);
        device->BeginScene();
    }

    void Close() {
        // Resources go before the device and the device before d3d. Each pointer is cleared, so
        // tear-down can call this again after a test has closed or replaced the device.
        if (vb)
            vb->Release();
        vb = nullptr;
        if (device)
            device->Release();
        device = nullptr;
        if (d3d)
            d3d->Release();
        d3d = nullptr;
        // The hook refers to this fixture and must not outlive it.
        SetPresentHook(nullptr);
    }

    // The caller owns the texture and releases it. The pixels are w * h values without gaps, and
    // the format has to be one of four bytes a pixel.
    Texture* MakeTexture(int w, int h, const std::vector<uint32_t>& pixels, uint32_t format = Format::A8R8G8B8) {
        Texture* t = nullptr;
        EXPECT_EQ(device->CreateTexture(uint32_t(w), uint32_t(h), 1, 0, format, Pool::Managed, &t), kOk);
        LockedRect lr;
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), kOk);
        // Copied row by row because the locked pitch is in bytes and may be longer than w * 4.
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.bits) + size_t(y) * lr.pitch, pixels.data() + size_t(y) * w,
                        size_t(w) * 4);
        t->UnlockRect(0);
        return t;
    }

    // A quad of pixel corners (x0, y0)-(x1, y1) with texture corners
    // (u0, v0)-(u1, v1), shifted by half a pixel so texels meet pixels.
    void Quad(float x0, float y0, float x1, float y1, uint32_t color, float u0 = 0, float v0 = 0, float u1 = 1,
              float v1 = 1) {
        // Direct3D 9 puts pixel centres on whole coordinates: a quad from 0 to 2 becomes -0.5 to
        // 1.5 and covers exactly pixels 0 and 1.
        x0 -= 0.5f;
        x1 -= 0.5f;
        y0 -= 0.5f;
        y1 -= 0.5f;
        QuadVertex q[6] = {{x0, y0, 0, color, u0, v0}, {x1, y0, 0, color, u1, v0}, {x0, y1, 0, color, u0, v1},
                           {x1, y0, 0, color, u1, v0}, {x1, y1, 0, color, u1, v1}, {x0, y1, 0, color, u0, v1}};
        DrawVertices(q, 6);
    }

    // Overwrites the buffer from its start on each call. The count should be a multiple of three,
    // as count / 3 drops an incomplete triangle.
    void DrawVertices(const QuadVertex* q, int count) {
        void* data = nullptr;
        ASSERT_EQ(vb->Lock(0, uint32_t(sizeof(QuadVertex)) * count, &data, 0), kOk);
        std::memcpy(data, q, sizeof(QuadVertex) * count);
        vb->Unlock();
        ASSERT_EQ(device->DrawPrimitive(PT::TriangleList, 0, uint32_t(count / 3)), kOk);
    }

    // The pixels of a render-target surface, through a system-memory copy.
    std::vector<uint32_t> ReadTarget(Surface* target) {
        // The copy is made with the target's own size and format, which GetRenderTargetData
        // requires.
        SurfaceDesc desc;
        target->GetDesc(&desc);
        Surface* mem = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, Pool::SystemMem, &mem),
                  kOk);
        EXPECT_EQ(device->GetRenderTargetData(target, mem), kOk);
        LockedRect lr;
        EXPECT_EQ(mem->LockRect(&lr, nullptr, Lock::ReadOnly), kOk);
        // Packed without row padding, so pixel (x, y) is at y * width + x; this holds for formats
        // of four bytes a pixel.
        std::vector<uint32_t> out(size_t(desc.width) * desc.height);
        for (uint32_t y = 0; y < desc.height; ++y)
            std::memcpy(out.data() + size_t(y) * desc.width, static_cast<uint8_t*>(lr.bits) + size_t(y) * lr.pitch,
                        desc.width * 4);
        mem->UnlockRect();
        mem->Release();
        return out;
    }

    std::vector<uint32_t> BackBuffer() {
        Surface* bb = nullptr;
        SwapChain* chain = nullptr;
        device->GetSwapChain(0, &chain);
        chain->GetBackBuffer(0, 0, &bb);
        auto px = ReadTarget(bb);
        // Both references are given back, since a held swap chain or back buffer would make a
        // later Reset fail.
        bb->Release();
        chain->Release();
        return px;
    }

    // Copies the whole back buffer for one pixel; to check several, keep the result of BackBuffer
    // instead.
    uint32_t Pixel(int x, int y) { return BackBuffer()[size_t(y) * width + x]; }

    Direct3D* d3d = nullptr;
    Device* device = nullptr;
    VertexBuffer* vb = nullptr;
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> presented;
    int presentedWidth = 0;
    int presents = 0;
};

} // namespace OrvexTest
