// Message boxes over SDL, or standard error.
#include "platform/shim/win32/MessageBox.h"

#include "platform/shim/win32/FileApi.h"
#include "platform/shim/win32/Window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace Orvex::Shim {
namespace MessageBoxCpp {
namespace {

MessageBoxWatcher& Watcher()
{
    static MessageBoxWatcher watcher;
    return watcher;
}

// A box can be shown when video runs on a display, or, before video runs,
// when the environment names one.
bool CanShowBox()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return !IsHeadless();
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy"))
        return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

} // namespace
} // namespace MessageBoxCpp

int32_t MessageBox(ShimWindow* owner, const std::u16string& text, const std::u16string& caption, uint32_t flags)
{
    const std::string body = Utf16ToUtf8(text);
    const std::string title = Utf16ToUtf8(caption);
    if (MessageBoxWatcher& watcher = MessageBoxCpp::Watcher()) {
        watcher(body, title, flags);
        return IDOK;
    }
    // Always on standard error as well: the one trace a headless run leaves.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    std::fflush(stderr);
    if (MessageBoxCpp::CanShowBox()) {
        Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
        if ((flags & 0xF0) == MB_ICONERROR)
            kind = SDL_MESSAGEBOX_ERROR;
        else if ((flags & 0xF0) == MB_ICONWARNING)
            kind = SDL_MESSAGEBOX_WARNING;
        SDL_ShowSimpleMessageBox(kind, title.c_str(), body.c_str(),
                                 static_cast<SDL_Window*>(GetNativeWindowHandle(owner)));
    }
    return IDOK;
}

MessageBoxWatcher SetMessageBoxWatcher(MessageBoxWatcher watcher)
{
    std::swap(MessageBoxCpp::Watcher(), watcher);
    return watcher;
}

} // namespace Orvex::Shim
