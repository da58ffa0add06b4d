// The host the application hands to the engine root: the game window and the
// client size chosen at start-up. The engine's operating-system layer uses
// only the window handle (to post the close request, to minimise the window
// after opening a document, and to read the window's frame).
#pragma once

#include <cstdint>

namespace Orvex {

class IHost {
public:
    virtual ~IHost() = default;
    // The main window (the SDL window on Linux); null when there is none.
    virtual void* GetWindowHandle() = 0;
    virtual int32_t GetClientWidth() = 0;
    virtual int32_t GetClientHeight() = 0;
};

} // namespace Orvex
