// What the tests of a game drawn by the graphics renderer over the Direct3D 9
// back end on the software device share: a host of a fixed client size, a
// solid picture file, the presented pixels copied row by row, the window
// hooks of a fixed client and desktop, and the device of the back end.
#pragma once

#include "Source/LowLevel/DirectX9/D3D9BaseRenderer.h"
#include "core/files/PngTestWriter.h"
#include "graphics/GfxRenderer.h"
#include "platform/windows/IHost.h"
#include "shim/d3d9/D3D9Device.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace D3D9GameSupport {

class FixedHost : public Orvex::IHost {
public:
    FixedHost(int32_t width, int32_t height) : m_width(width), m_height(height) {}
    void* GetWindowHandle() override { return reinterpret_cast<void*>(uintptr_t(0x1234)); }
    int32_t GetClientWidth() override { return m_width; }
    int32_t GetClientHeight() override { return m_height; }

private:
    int32_t m_width;
    int32_t m_height;
};

// A 2 x 2 picture of one colour (0xRRGGBB), as a PNG file.
inline std::vector<uint8_t> SolidPng(uint32_t rgb) {
    PngTestWriter::Image image;
    image.width = 2;
    image.height = 2;
    image.colorType = 2;
    for (int i = 0; i < 4; ++i)
        for (int shift : {16, 8, 0})
            image.samples.push_back(uint16_t((rgb >> shift) & 0xFF));
    return PngTestWriter::EncodePng(image);
}

// The presented rows, without their pitch.
inline std::vector<uint32_t> CopyPresented(const uint32_t* pixels, int width, int height, int pitch) {
    std::vector<uint32_t> frame;
    frame.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        frame.insert(frame.end(), pixels + size_t(y) * pitch, pixels + size_t(y) * pitch + width);
    return frame;
}

// A window whose client keeps the size; the desktop's size is asked of the
// function (false: none known).
inline void SetFixedWindow(int width, int height, std::function<bool(int&, int&)> desktop) {
    namespace D = Orvex::D3D9;
    D::SetWindowHooks(D::WindowHooks{[width, height](void*, int& w, int& h) {
                                         w = width;
                                         h = height;
                                         return true;
                                     },
                                     [](void*, int, int) { return true; },
                                     [desktop](void*, int& w, int& h) { return desktop && desktop(w, h); }});
}

// The hooks taken off and the machine as at start.
inline void ResetBackEnd() {
    namespace D = Orvex::D3D9;
    D::SetPresentHook(nullptr);
    D::SetWindowHooks({});
    D::ResetMachine();
}

// The drawing device of the renderer's current back end; null without one.
inline Orvex::D3D9::Device* DeviceOf(Orvex::CGfxRenderer& renderer) {
    auto* d3d = dynamic_cast<Orvex::cD3D9BaseRenderer*>(renderer.GetLowLevelRenderer().get());
    return d3d ? d3d->GetDevice() : nullptr;
}

} // namespace D3D9GameSupport
