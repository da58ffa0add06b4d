// A hidden game window on SDL's offscreen video driver, for sound tests that
// need a cooperative-level window, with focus changes as the window layer
// receives them.
#pragma once

#include "shim/ShimTestSupport.h"
#include "shim/win32/Window.h"

#include <SDL.h>

namespace OrvexTest {

class SoundTestWindow {
public:
    SoundTestWindow() {
        m_env.Set("SDL_VIDEODRIVER", "offscreen");
        Orvex::Shim::RegisterWindowClass(u"SOUNDTESTWINDOW", &Procedure, nullptr);
        m_window =
            Orvex::Shim::CreateShimWindow(u"SOUNDTESTWINDOW", u"Sound", Orvex::Shim::WS_CAPTION, 0, 0, 64, 64, nullptr);
    }
    ~SoundTestWindow() {
        if (m_window)
            Orvex::Shim::DestroyShimWindow(m_window);
        Drain();
        Orvex::Shim::UnregisterWindowClass(u"SOUNDTESTWINDOW");
        Orvex::Shim::ShutdownWindowing();
    }
    SoundTestWindow(const SoundTestWindow&) = delete;
    SoundTestWindow& operator=(const SoundTestWindow&) = delete;

    Orvex::Shim::ShimWindow* Window() const { return m_window; }
    // What the host hands the audio device as the window handle.
    void* Handle() const { return m_window ? Orvex::Shim::GetNativeWindowHandle(m_window) : nullptr; }

    // The focus goes or comes back, as the window system reports it.
    void SetFocus(bool focused) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(Handle()));
        e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
        Drain();
    }

private:
    static int64_t Procedure(Orvex::Shim::ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam) {
        return Orvex::Shim::DefWindowProc(window, message, wParam, lParam);
    }
    static void Drain() {
        Orvex::Shim::SWinMessage m;
        while (Orvex::Shim::PeekMessage(m, true) && m.message != Orvex::Shim::WM_QUIT)
            Orvex::Shim::DispatchMessage(m);
    }

    EnvGuard m_env;
    Orvex::Shim::ShimWindow* m_window = nullptr;
};

} // namespace OrvexTest
