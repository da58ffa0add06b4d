// Desktop services of the Linux platform layer: opening a document or a web
// address with the user's preferred program, and the few operations on the
// game window that the engine's operating-system layer performs.
#pragma once

#include <cstdint>
#include <string>

namespace Orvex::Shim {

// Starts "xdg-open" with the target as its one argument (found through PATH,
// never through a shell, so the target's characters carry no meaning), and
// does not wait for it. True when the program was started.
bool OpenWithDesktop(const std::string& target);

// The game window is the SDL window the host made; null handles are ignored.
// Queues the window's close request, delivered like the user's own close.
void PostWindowClose(void* window);
void MinimizeWindow(void* window);

struct WindowFrameMetrics {
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t usableRight = 0;  // right edge of the primary display's usable area
    int32_t usableBottom = 0; // bottom edge of it
    int32_t frameWidth = 0;   // left plus right border of the window
    int32_t frameHeight = 0;  // top plus bottom border
};
// False (metrics left 0) when no display is known.
bool GetWindowFrameMetrics(void* window, WindowFrameMetrics& metrics);

} // namespace Orvex::Shim
