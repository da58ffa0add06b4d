// A render target that draws into a native window.
#pragma once

#include <cstdint>

namespace Orvex {

class IGfxRenderWindow {
public:
    virtual ~IGfxRenderWindow() = default;
    // Binds the target to a native window handle (0: the main window); false
    // when there is no low-level renderer to bind to.
    virtual bool SetWindow(int32_t window) = 0;
};

} // namespace Orvex
