// The host the application hands to the engine root: the game window and the
// client size chosen at start-up. The engine's operating-system layer uses
// the window handle (to post the close request, to minimise the window
// after opening a document, and to read the window's frame); the project
// asks the display metrics and whether the host is switching the window mode.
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
    // The primary display's size and the largest client a window of the main
    // window's frame can have inside the desktop work area (one pixel less
    // each way). False when the host leaves that to the operating-system
    // layer's own measurement.
    virtual bool GetDisplayMetrics(int32_t& screenWidth, int32_t& screenHeight, int32_t& usableWidth,
                                   int32_t& usableHeight) {
        return false;
    }
    // True while the host itself switches the window mode.
    virtual bool IsModeChangeInProgress() { return false; }
};

} // namespace Orvex
