// Windows and the message queue of the Linux platform layer, over SDL2.
//
// A window class names a window procedure; a window made from it receives
// every message through that procedure: WM_NCCREATE and WM_CREATE while it
// is created, WM_DESTROY and WM_NCDESTROY while it is destroyed, and all
// others through the queue (PeekMessage / GetMessage / DispatchMessage).
// The queue turns SDL events into the window messages the host handles:
// activation, minimise, size and move, paint, close (the window's close
// button, and SIGINT or SIGTERM: see EndRequest.h), keys with the repeat flag and the
// virtual-key codes, characters, mouse buttons and moves, the wheel, mouse
// leave, and the power resume notice after the machine slept. As the events
// arrive it keeps the keyboard, pointer and window-geometry state of
// WinUser.h current.
//
// Video comes from the display when there is one and from SDL's offscreen
// driver when there is none (or when SDL_VIDEODRIVER asks for it). Every
// call belongs to the main thread. Calls on a window that is gone (or was
// never made) do nothing and answer false.
#pragma once

#include "shim/win32/WinUser.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Orvex::Shim {

// Window styles.
enum : uint32_t {
    WS_POPUP = 0x80000000,
    WS_CAPTION = 0x00C00000,
    WS_SYSMENU = 0x00080000,
    WS_MINIMIZEBOX = 0x00020000,
};
// "Use the default" for a window's position and size.
inline constexpr int32_t CW_USEDEFAULT = static_cast<int32_t>(0x80000000);
// ShowWindow commands.
enum : int32_t { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOW = 5, SW_MINIMIZE = 6, SW_RESTORE = 9 };
// Error numbers answered by RegisterWindowClass.
enum : uint32_t { ERROR_SUCCESS = 0, ERROR_CLASS_ALREADY_EXISTS = 1410, ERROR_INVALID_PARAMETER = 87 };

using WindowProcedure = int64_t (*)(ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam);

// The record WM_NCCREATE and WM_CREATE carry in their second parameter.
struct SCreateStruct {
    void* createParam = nullptr;
};

// Starts SDL video and events when they are not running yet: the display
// first, the offscreen driver when no display can be opened. False when
// neither starts.
bool InitWindowing();
// True while video runs on a driver without a screen (offscreen or dummy).
bool IsHeadless();
// Switches a drawing-library window (SDL_Window) into full screen over its
// display or back into a window. Going full screen, the window is first laid
// over its display, so that it covers it even where no window manager
// answers the full-screen request (a bare X server). False when the library
// refuses.
bool SetSdlWindowFullScreen(void* sdlWindow, bool fullScreen);
// A system box (a message or a dialog over the windows) is about to take the
// focus: a full-screen window that loses it is not minimised for it, until
// one of the windows has the focus again; one that a window manager
// minimises meanwhile all the same is shown again.
void HoldWindowsThroughSystemBox();
// The box is gone: the owner, minimised while it showed, is shown again
// and raised.
void RestoreWindowAfterSystemBox(ShimWindow* owner);
// Whether a system box shows, or closed so short a time ago that the focus
// changes it caused may still be on their way: a window that loses the
// focus to the program's own box is not one the player left.
bool IsSystemBoxTakingFocus();
// Stops SDL video when no window is left.
void ShutdownWindowing();

// Registers a class; false with ERROR_CLASS_ALREADY_EXISTS when a class of
// that name exists, ERROR_INVALID_PARAMETER without a name or a procedure.
bool RegisterWindowClass(const std::u16string& className, WindowProcedure procedure, uint32_t* error);
bool UnregisterWindowClass(const std::u16string& className);

// Makes a hidden window of the class. CW_USEDEFAULT places it centred and
// sizes it 640 x 480. Null when the class is unknown, video cannot start or
// the procedure answers 0 to WM_NCCREATE (the window is then destroyed).
ShimWindow* CreateShimWindow(const std::u16string& className, const std::u16string& title, uint32_t style, int32_t x,
                             int32_t y, int32_t width, int32_t height, void* createParam);
// Sends WM_DESTROY and WM_NCDESTROY, then the window goes. Messages still
// queued for it are dropped.
bool DestroyShimWindow(ShimWindow* window);
bool IsWindow(ShimWindow* window);
// The SDL window behind it (what the engine's host hands out as the window
// handle); null when gone.
void* GetNativeWindowHandle(ShimWindow* window);
// The window whose SDL window that is; null when none.
ShimWindow* FindWindowByNativeHandle(void* handle);

// Whether the window is active: from its creation until it loses the focus,
// and again from when it gains the focus (the events that become
// WM_ACTIVATE); false once it is destroyed. Safe from any thread (the sound
// layer asks from its mixing thread); the pointer is only compared.
bool IsWindowActive(const ShimWindow* window);

bool SetWindowText(ShimWindow* window, const std::u16string& title);
// A BMP file as the window's icon; false when it cannot be read.
bool SetWindowIconFromFile(ShimWindow* window, const std::string& path);
bool ShowWindow(ShimWindow* window, int32_t command);
bool IsMinimized(ShimWindow* window);
// Raises the window and asks for the keyboard focus (nothing headless).
bool SetFocus(ShimWindow* window);

// --- placement -----------------------------------------------------------------
// The outer rectangle on the screen (client area plus the frame the window
// manager draws, as far as SDL knows it).
bool GetWindowRect(ShimWindow* window, WinRect& rect);
// Grows a client rectangle to the outer rectangle for the style: the
// window's frame for a captioned style, nothing for a pop-up.
bool AdjustWindowRect(ShimWindow* window, WinRect& rect, uint32_t style);
// Moves and sizes the window by its outer rectangle.
bool MoveWindow(ShimWindow* window, int32_t x, int32_t y, int32_t width, int32_t height);
// WS_POPUP: desktop full screen; anything else: a captioned window. Answers
// the previous style (0 when the window is gone).
uint32_t SetWindowStyle(ShimWindow* window, uint32_t style);
uint32_t GetWindowStyle(ShimWindow* window);
// The usable area of the display that holds the window (the screen less
// panels and docks); false when it cannot be told.
bool GetMonitorWorkArea(ShimWindow* window, WinRect& area);
// The primary display's size; false without video.
bool GetScreenSize(int32_t& width, int32_t& height);

// Asks for one WM_MOUSELEAVE when the pointer next leaves the window.
bool TrackMouseLeave(ShimWindow* window);

// --- the queue -------------------------------------------------------------------
// The next message without waiting; with remove it is taken off the queue.
// False when the queue is empty. WM_QUIT comes once the queue is empty.
bool PeekMessage(SWinMessage& message, bool remove);
// Waits for the next message and takes it; false when it is WM_QUIT.
bool GetMessage(SWinMessage& message);
// Posts WM_CHAR for the key-downs of Backspace, Tab, Enter and Escape (the
// characters the system gives those keys); other messages need nothing.
void TranslateMessage(const SWinMessage& message);
// Hands the message to its window's procedure (with its extra information
// as GetMessageExtraInfo); 0 for messages of windows that are gone.
int64_t DispatchMessage(const SWinMessage& message);
bool PostMessage(ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam);
// Calls the window's procedure at once.
int64_t SendMessage(ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam);
// WM_QUIT with the exit code, delivered once the queue is empty.
void PostQuitMessage(int32_t exitCode);
// The system's own handling: WM_NCCREATE 1; WM_CLOSE destroys the window;
// WM_SYSCOMMAND SC_CLOSE posts WM_CLOSE, SC_MINIMIZE minimises; WM_NCACTIVATE
// 1; everything else 0.
int64_t DefWindowProc(ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam);

// A hook the queue calls on the main thread whenever it finds itself empty
// (so also every so often while GetMessage waits); it may post messages.
// An empty hook removes it.
void SetIdleHook(std::function<void()> hook);

// Makes the primary display report this size (screen, work area and desktop
// mode) whatever the video driver says, as for a headless run that stands
// for a given screen; 0 x 0 goes back to the real display.
void SetDisplaySizeOverride(int32_t width, int32_t height);
bool GetDisplaySizeOverride(int32_t& width, int32_t& height);

// Milliseconds since the layer started (message times).
uint32_t GetMessageTime();

} // namespace Orvex::Shim
