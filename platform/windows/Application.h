// The game's host: one Application makes the window, starts the engine
// root, hands it the object libraries and the input source, loads the
// start-up project, sizes and titles the window, refuses to run twice and
// then runs the message loop until the window is closed; its destructor
// takes the project, the input source and the root down in that order.
//
// The message handling is the host's own (HandleMessage): focus changes,
// minimising, moving and sizing pause the game through one nested pause
// count that also stops the frame timer; losing focus opens the in-game
// menu; Alt+Enter asks for a window-mode switch, applied at the next idle
// pass of the loop; Alt+F4 closes the window (neither combination's key
// reaches the input source); Print Screen takes a screenshot. Every
// frame's step reaches the project clamped to 0..0.1 s.
//
// A crash inside a frame or inside the message handling writes the stack
// trace, destroys the window and makes the program end with a non-zero code.
#pragma once

#include "shim/win32/WinUser.h"
#include "platform/windows/HighResolutionTimer.h"
#include "platform/windows/IHost.h"
#include "platform/windows/IOrvexApp.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CLorq;
class CProject;
class IDeviceTypeInfo;
class IHostInputSource;

namespace Shim {
struct InstanceLock;
}

class Application : public IOrvexApp, public IHost {
public:
    static constexpr uint32_t kWindowedStyle = 0x00CA0000;
    static constexpr uint32_t kFullScreenStyle = 0x80080000;
    // The exit code after a crash.
    static constexpr int32_t kCrashExitCode = 3;

    // A resolution entry as the window size is picked from it.
    struct SResolution {
        int32_t width = 0;
        int32_t height = 0;
        float factor = 0.0f;
    };

    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // --- IOrvexApp --------------------------------------------------------------------
    bool RequestWindowModeSwitch() override;
    void ReservedOperation1() override {}
    void ReservedOperation2() override {}
    // A warning box over the game window, under the window's title.
    void ShowMessage(const std::string& text) override;
    // Shows a minimised window again after a message box (see ShowMessage).
    void RestoreAfterMessage();

    // --- IHost -----------------------------------------------------------------------
    // The SDL window (what the engine's operating-system layer expects).
    void* GetWindowHandle() override;
    int32_t GetClientWidth() override { return m_clientWidth; }
    int32_t GetClientHeight() override { return m_clientHeight; }
    // True while ApplyWindowMode restyles the window and switches the mode.
    bool IsModeChangeInProgress() override { return m_modeChangeInProgress; }

    // --- start-up and the loop -------------------------------------------------------
    // True when the program may run.
    bool Init(std::shared_ptr<Application> self);
    // The message loop; answers the exit code.
    int32_t Run();
    void Tick();
    // What the loop does after a frame when the queue is empty: the window
    // brought back after a message box, then a requested mode switch, with
    // one pause around it.
    void RunIdleRequests();
    // Paused with no forced frame and no idle request waiting: a frame would
    // neither step nor draw, so the loop waits for the next message.
    bool HasNothingToRun() const;
    void Update(float step);
    void Render();
    int64_t HandleMessage(Shim::ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam);
    void SetPaused(bool pause);
    void OnActivate(bool active);
    void TrackMouseLeave();
    void AllowAccessibilityShortcutKeys(bool allow);
    // False when another copy runs: the message is shown, and once it is
    // gone that copy is asked to come forward.
    bool CheckSingleInstance();
    std::u16string BuildWindowTitle();
    // Another copy held the guard when this one started (the start-up then
    // stops, and the program ends normally).
    bool FoundAnotherCopy() const { return m_foundAnotherCopy; }
    // Restores the window when minimised and raises it (a later copy asked).
    void BringToFront();
    int GetRaiseCount() const { return m_raiseCount; }

    // --- window modes and size --------------------------------------------------------
    SResolution PickWindowSize(float aspect) const;
    void ResizeWindow(int32_t width, int32_t height, bool centre);
    void SetWindowStyle(bool fullScreen);
    void ApplyWindowMode();
    // The windowed placement to return to.
    void RecordWindowPlacement();

    // --- state, for the program entry and tests ----------------------------------------
    Shim::ShimWindow* GetWindow() const { return m_window; }
    CLorq* GetEngineRoot() const { return m_root; }
    const std::shared_ptr<CProject>& GetProject() const { return m_project; }
    bool IsSwitchRequested() const { return m_switchRequested; }
    bool IsAppActive() const { return m_appActive; }
    bool IsGameRunning() const { return m_gameRunning; }
    bool IsPaused() const { return m_paused; }
    int32_t GetPauseCount() const { return m_pauseCount; }
    double GetFrameStep() const { return m_frameStep; }
    bool IsShortcutKeysAllowed() const { return m_shortcutKeysAllowed; }
    const Shim::WinRect& GetWindowPlacement() const { return m_windowPlacement; }
    const std::shared_ptr<IHostInputSource>& GetInputSource() const { return m_inputSource; }
    CHighResolutionTimer& GetFrameTimer() { return m_frameTimer; }
    // Non-zero once a crash ended the loop.
    int32_t GetCrashExitCode() const { return m_crashExitCode; }

    // The window class name ("EXTAPP": this program carries no string table).
    static const char16_t* ClassName();
    // The title the window starts with.
    static const char16_t* DefaultTitle();

private:
    friend struct ApplicationAccess;

    bool IsFullScreen() const;
    // The game stops (input sink told, in-game menu, project inactive) and
    // starts again.
    void StopGame();
    void StartGame();
    void DestroyWindowAfterCrash();
    void CloseWindow();
    // Alt+Enter (the window-mode switch) and Alt+F4 (closing): true when the
    // message is the press of one, or the release of a key whose press was
    // one; the host then acts on the press.
    bool TakeHostKey(Shim::ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam);

    Shim::ShimWindow* m_window = nullptr;
    std::u16string m_title;
    std::u16string m_className;
    Shim::InstanceLock* m_instanceLock = nullptr;
    bool m_foundAnotherCopy = false;
    int m_raiseCount = 0;
    uint32_t m_windowedStyle = kWindowedStyle;
    uint32_t m_fullScreenStyle = kFullScreenStyle;
    bool m_switchRequested = false;
    // The virtual keys whose press the host took, until their release.
    std::bitset<256> m_hostKeys;
    bool m_modeChangeInProgress = false;
    bool m_appActive = false;
    bool m_gameRunning = false;
    bool m_minimised = false;
    bool m_fullScreenDeactivationPause = false;
    int32_t m_deactivationState = 0;
    bool m_inSizeMove = false;
    // A message box was shown: the loop's next idle pass brings a window the
    // box's focus minimised back.
    bool m_restoreAfterMessage = false;
    // Set while the loop applies a requested window-mode switch.
    bool m_switchingMode = false;
    bool m_forceFrame = false;
    // The system's accessibility hot keys: there are none to switch on this
    // platform, so only the host's wish is kept.
    bool m_shortcutKeysAllowed = true;
    CLorq* m_root = nullptr;
    std::shared_ptr<CProject> m_project;
    CHighResolutionTimer m_frameTimer;
    double m_frameStep = 0.0;
    bool m_paused = false;
    int32_t m_pauseCount = 0;
    std::shared_ptr<IDeviceTypeInfo> m_deviceProfile;
    int32_t m_clientWidth = 0;
    int32_t m_clientHeight = 0;
    float m_scaleFactor = 0.0f;
    Shim::WinRect m_windowPlacement;
    std::shared_ptr<IHostInputSource> m_inputSource;
    int32_t m_crashExitCode = 0;
    bool m_classRegistered = false;
    bool m_rootRequested = false;
};

// The program's body: makes the Application, starts it and runs the loop.
// -1 when the start-up fails; otherwise the loop's exit code.
int32_t WinMainBody();

} // namespace Orvex
