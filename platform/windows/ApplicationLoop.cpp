// The host's message loop, frame, message handling, pause and focus.
#include "platform/windows/Application.h"

#include "game/project/Project.h"
#include "shim/win32/CrashGuard.h"
#include "shim/win32/Window.h"
#include "platform/windows/HostInputSource.h"

namespace Orvex {
namespace ApplicationLoopCpp {
namespace {

constexpr float kMaxStep = 0.1f;

void TickGuarded(void* context) { static_cast<Application*>(context)->Tick(); }

bool ControlDown() { return Shim::IsKeyDown(Shim::VK_LCONTROL) || Shim::IsKeyDown(Shim::VK_RCONTROL); }

bool AltFlag(int64_t lParam) { return (static_cast<uint64_t>(lParam) >> Shim::KEY_CONTEXT_BIT) & 1u; }

} // namespace
} // namespace ApplicationLoopCpp

int32_t Application::Run() {
    Shim::ShowWindow(m_window, Shim::SW_SHOWNORMAL);
    m_frameTimer.Reset();
    Shim::SWinMessage message;
    Shim::PeekMessage(message, false);
    while (message.message != Shim::WM_QUIT) {
        bool taken = false;
        if ((m_appActive && !HasNothingToRun()) || (m_project && m_project->IsFastForwarding()))
            taken = Shim::PeekMessage(message, true);
        else
            taken = Shim::GetMessage(message);
        if (taken) {
            Shim::TranslateMessage(message);
            Shim::DispatchMessage(message);
            continue;
        }
        // No frame runs once the quit message came: the window is gone.
        if (message.message == Shim::WM_QUIT)
            break;
        if (!Shim::RunGuarded(&ApplicationLoopCpp::TickGuarded, this)) {
            DestroyWindowAfterCrash();
            continue;
        }
        RunIdleRequests();
    }
    if (m_crashExitCode != 0)
        return m_crashExitCode;
    return static_cast<int32_t>(static_cast<uint32_t>(message.wParam));
}

bool Application::HasNothingToRun() const {
    // A paused game runs no frame (its timer stands, nothing is drawn) until
    // a message changes that: the loop waits for one instead of spinning.
    return m_pauseCount > 0 && !m_forceFrame && !m_restoreAfterMessage && !m_switchRequested;
}

void Application::RunIdleRequests() {
    if (m_restoreAfterMessage)
        RestoreAfterMessage();
    if (m_switchRequested) {
        m_switchRequested = false;
        m_switchingMode = true;
        SetPaused(true);
        ApplyWindowMode();
        SetPaused(false);
        m_switchingMode = false;
    }
}

void Application::Tick() {
    const bool fastForward = m_project && m_project->IsFastForwarding();
    m_frameStep = m_frameTimer.Tick().step;
    if (m_frameStep > 0.0 || m_forceFrame || fastForward)
        Update(static_cast<float>(m_frameStep));
    if (m_pauseCount <= 0 || m_forceFrame || fastForward) {
        Render();
        m_forceFrame = false;
    }
}

void Application::Update(float step) {
    if (!m_project)
        return;
    if (step < 0.0f)
        step = 0.0f;
    else if (step > ApplicationLoopCpp::kMaxStep)
        step = ApplicationLoopCpp::kMaxStep;
    m_project->Update(static_cast<double>(step));
}

void Application::Render() {
    if (m_project)
        m_project->Render();
}

void Application::StopGame() {
    m_gameRunning = false;
    m_forceFrame = true;
    if (m_root && m_inputSource)
        m_inputSource->OnDeactivate();
    if (m_project) {
        // Moving or sizing the window opens no menu, nor does a switch of
        // the window mode: the player did not leave the game.
        if (!m_inSizeMove && !m_switchingMode)
            m_project->ShowInGameMenu(true);
        m_project->SetActive(false);
    }
}

void Application::StartGame() {
    m_gameRunning = true;
    if (m_inputSource)
        m_inputSource->OnActivate();
    if (m_project)
        m_project->SetActive(true);
}

void Application::SetPaused(bool pause) {
    const bool wasPaused = m_paused;
    m_pauseCount += pause ? 1 : -1;
    if (m_pauseCount < 0)
        m_pauseCount = 0;
    if (m_pauseCount > 0)
        m_frameTimer.Stop();
    else
        m_frameTimer.Resume();

    if (!wasPaused && m_pauseCount > 0 && m_gameRunning)
        StopGame();
    if (wasPaused && m_pauseCount == 0 && !m_gameRunning)
        StartGame();
    m_paused = m_pauseCount > 0;
}

void Application::OnActivate(bool active) {
    if (active) {
        if (m_appActive)
            return;
        m_appActive = true;
        if (!m_gameRunning)
            StartGame();
        return;
    }
    if (!m_appActive)
        return;
    m_appActive = false;
    if (m_gameRunning)
        StopGame();
    // A full-screen game the player leaves goes out of the way; one that
    // lost the focus to its own message box stays, under the box.
    if (m_project && m_project->IsFullscreen() && !Shim::IsSystemBoxTakingFocus())
        Shim::ShowWindow(m_window, Shim::SW_MINIMIZE);
}

bool Application::TakeHostKey(Shim::ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam) {
    using namespace Shim;
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    if ((!down && !up) || wParam >= m_hostKeys.size())
        return false;
    const auto key = static_cast<size_t>(wParam);
    if (up) {
        // The release of a key whose press the host took, Alt held or not
        // by now.
        if (!m_hostKeys.test(key))
            return false;
        m_hostKeys.reset(key);
        return true;
    }
    const bool repeat = ((static_cast<uint64_t>(lParam) >> KEY_PREVIOUS_STATE_BIT) & 1u) != 0;
    const bool combination = ApplicationLoopCpp::AltFlag(lParam) && !ApplicationLoopCpp::ControlDown();
    const bool modeSwitch = combination && message == WM_SYSKEYDOWN && key == VK_RETURN;
    const bool close = combination && key == VK_F4;
    if (!modeSwitch && !close) {
        // The repeats of a press the host took stay its own, Alt let go or
        // not; a new press is the input's (a release the host never saw
        // holds it no longer).
        if (repeat && m_hostKeys.test(key))
            return true;
        m_hostKeys.reset(key);
        return false;
    }
    // A first press is the host's to its release; a repeat of a key whose
    // press the input already had leaves its release to the input.
    if (!repeat)
        m_hostKeys.set(key);
    if (modeSwitch) {
        if (!IsFullScreen() || !m_project || m_project->IsWindowedModeAvailable())
            RequestWindowModeSwitch();
    } else {
        DestroyShimWindow(window);
    }
    return true;
}

int64_t Application::HandleMessage(Shim::ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam) {
    using namespace Shim;
    // The host's own key combinations never reach the input source: a
    // widget would take their key as a plain press (Enter accepting the
    // open dialog).
    if (TakeHostKey(window, message, wParam, lParam))
        return 0;
    const bool consumed = m_inputSource && m_inputSource->HandleMessage(window, message, wParam, lParam);
    auto byDefault = [&]() -> int64_t { return consumed ? 0 : DefWindowProc(window, message, wParam, lParam); };

    switch (message) {
    case WM_NCCREATE:
        if (!m_window)
            m_window = window;
        return byDefault();
    case WM_NCDESTROY:
        if (m_window == window)
            m_window = nullptr;
        return byDefault();
    case WM_CREATE:
        TrackMouseLeave();
        OnActivate(true);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) {
            // One pause per minimising, however often the system says so.
            if (!m_minimised) {
                SetPaused(true);
                m_minimised = true;
            }
            return 0;
        } else {
            WinRect client;
            if (!GetClientRect(window, client))
                return 0;
            if (client.right != 0 && client.bottom != 0 && m_inputSource)
                m_inputSource->SetClientSize(client.right, client.bottom);
            if ((client.top != 0 || client.bottom != 0) && wParam == SIZE_RESTORED) {
                if (m_minimised) {
                    SetPaused(false);
                    m_minimised = false;
                }
                if (m_deactivationState == 1)
                    m_deactivationState = 2;
            }
            return 0;
        }
    case WM_PAINT:
        if (m_project) {
            m_project->RepaintFullscreen();
            if (!m_appActive)
                m_project->Render();
        }
        return byDefault();
    case WM_CLOSE:
        CloseWindow();
        return 0;
    case WM_ACTIVATEAPP:
        if (wParam == 1) {
            if (!m_appActive) {
                OnActivate(true);
                SetPaused(false);
                if (m_fullScreenDeactivationPause) {
                    SetPaused(false);
                    m_fullScreenDeactivationPause = false;
                }
                AllowAccessibilityShortcutKeys(!IsFullScreen());
                m_deactivationState = 0;
            }
        } else if (wParam == 0) {
            if (m_appActive) {
                OnActivate(false);
                SetPaused(true);
                if (IsFullScreen()) {
                    SetPaused(true);
                    m_fullScreenDeactivationPause = true;
                }
                AllowAccessibilityShortcutKeys(true);
            }
        }
        return 0;
    case WM_NCACTIVATE:
        if (wParam == 0) {
            if (m_deactivationState == 0) {
                m_deactivationState = 1;
            } else if (m_deactivationState == 2) {
                m_deactivationState = 0;
                return 0;
            }
        }
        return byDefault();
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        const int32_t key = static_cast<int32_t>(wParam);
        if (message == WM_KEYUP && key == VK_SNAPSHOT && m_project) {
            m_project->TakeScreenshot();
            return 0;
        }
        return byDefault();
    }
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_KEYMENU:
            return 0;
        case SC_SIZE:
        case SC_MOVE:
        case SC_MAXIMIZE:
            if (IsFullScreen())
                return 0;
            return byDefault();
        default:
            return byDefault();
        }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        SetFocus(window);
        return 0;
    case WM_POWERBROADCAST:
        if (wParam == PBT_APMQUERYSUSPEND)
            return 1;
        if (wParam == PBT_APMRESUMESUSPEND) {
            m_frameTimer.Reset();
            return 1;
        }
        return byDefault();
    case WM_ENTERSIZEMOVE:
        m_inSizeMove = true;
        SetPaused(true);
        return 0;
    case WM_EXITSIZEMOVE:
        m_inSizeMove = false;
        SetPaused(false);
        return 0;
    case WM_MOUSELEAVE:
        return 0;
    default:
        return byDefault();
    }
}

} // namespace Orvex
