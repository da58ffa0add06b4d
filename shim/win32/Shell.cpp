// Desktop services: xdg-open and the SDL window.
#include "shim/win32/Shell.h"

#include "shim/win32/Window.h"

#include <SDL.h>

#include <cerrno>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Orvex::Shim {

bool OpenWithDesktop(const std::string& target) {
    std::string program = "xdg-open";
    std::string argument = target;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return false;
    // xdg-open may stay until the program it starts ends; collect it on the
    // side so that the game neither waits nor leaves a zombie behind.
    try {
        std::thread([child] {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // No thread to spare: the child is reaped when the game ends.
    }
    return true;
}

void PostWindowClose(void* window) {
    if (!window)
        return;
    Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window));
    if (id == 0)
        return;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = id;
    SDL_PushEvent(&event);
}

void MinimizeWindow(void* window) {
    if (window)
        SDL_MinimizeWindow(static_cast<SDL_Window*>(window));
}

bool GetWindowFrameMetrics(void* window, WindowFrameMetrics& metrics) {
    metrics = WindowFrameMetrics{};
    SDL_DisplayMode mode{};
    SDL_Rect usable{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return false;
    metrics.screenWidth = mode.w;
    metrics.screenHeight = mode.h;
    metrics.usableRight = usable.x + usable.w;
    metrics.usableBottom = usable.y + usable.h;
    if (int32_t w = 0, h = 0; GetDisplaySizeOverride(w, h)) {
        metrics.screenWidth = metrics.usableRight = w;
        metrics.screenHeight = metrics.usableBottom = h;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window && SDL_GetWindowBordersSize(static_cast<SDL_Window*>(window), &top, &left, &bottom, &right) == 0) {
        metrics.frameWidth = left + right;
        metrics.frameHeight = top + bottom;
    }
    return true;
}

} // namespace Orvex::Shim
