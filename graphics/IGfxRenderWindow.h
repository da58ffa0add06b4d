// A render target that draws into a native window.
#pragma once

#include "graphics/IGfxRenderTarget.h"

#include <cstdint>

namespace Orvex {

class IGfxRenderWindow : public virtual IGfxRenderTarget {
public:
    virtual int32_t GetWindow() = 0;
    // Binds the target to a native window handle (0: the main window); false
    // when there is no low-level renderer to bind to.
    virtual bool SetWindow(int32_t window) = 0;
    virtual bool Resize(uint16_t width, uint16_t height) = 0;
};

} // namespace Orvex
