// What the rendering benchmarks that draw through the graphics layer share:
// a host of the reference frame's size and the device back end's hooks that
// let it present frames without a window.
#pragma once

#include "shim/d3d9/D3D9Device.h"
#include "platform/windows/IHost.h"

#include <cstdint>

namespace FrameDevice {

class FrameHost : public Orvex::IHost {
public:
    FrameHost(int width, int height) : m_width(width), m_height(height) {}
    void* GetWindowHandle() override { return reinterpret_cast<void*>(uintptr_t(0x1234)); }
    int32_t GetClientWidth() override { return m_width; }
    int32_t GetClientHeight() override { return m_height; }

private:
    int m_width;
    int m_height;
};

// A fresh device machine whose window is width x height and whose frames
// are presented nowhere.
template <int Width, int Height>
void HookFrameDevice() {
    namespace D = Orvex::D3D9;
    D::ResetMachine();
    D::SetPresentHook([](void*, const uint32_t*, int, int, int) { return true; });
    D::SetWindowHooks(D::WindowHooks{[](void*, int& w, int& h) {
                                         w = Width;
                                         h = Height;
                                         return true;
                                     },
                                     [](void*, int, int) { return true; }});
}

inline void UnhookFrameDevice() {
    namespace D = Orvex::D3D9;
    D::SetPresentHook(nullptr);
    D::SetWindowHooks({});
    D::ResetMachine();
}

} // namespace FrameDevice
