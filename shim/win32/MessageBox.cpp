// Message boxes over SDL, or standard error.
#include "shim/win32/MessageBox.h"

#include "shim/win32/FileApi.h"
#include "shim/win32/Window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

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

Uint32 BoxKind(uint32_t flags)
{
    if ((flags & 0xF0) == MB_ICONERROR)
        return SDL_MESSAGEBOX_ERROR;
    if ((flags & 0xF0) == MB_ICONWARNING)
        return SDL_MESSAGEBOX_WARNING;
    return SDL_MESSAGEBOX_INFORMATION;
}

struct SDialogTemplates {
    std::mutex lock;
    std::map<int32_t, SDialogTemplate> byId;
    int32_t scriptedAnswer = 0;
};

SDialogTemplates& Templates()
{
    static SDialogTemplates templates;
    return templates;
}

// At most this many buttons make up a dialog.
constexpr size_t kMaxDialogButtons = 3;

} // namespace
} // namespace MessageBoxCpp

struct ShimDialog {
    SDialogTemplate shape;
    bool ended = false;
    intptr_t result = 0;
};

namespace MessageBoxCpp {
namespace {

// Shows the dialog's box and answers the chosen button's id; IDCANCEL for
// the Escape key and the close box.
int32_t AskOnScreen(ShimWindow* owner, const ShimDialog& dialog)
{
    const std::string title = Utf16ToUtf8(dialog.shape.caption);
    const std::string body = Utf16ToUtf8(dialog.shape.text);
    std::vector<std::string> labels;
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (const SDialogButton& button : dialog.shape.buttons) {
        if (buttons.size() == kMaxDialogButtons)
            break;
        labels.push_back(Utf16ToUtf8(button.text));
        buttons.push_back(SDL_MessageBoxButtonData{0, button.id, nullptr});
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        buttons[i].text = labels[i].c_str();
        if (i == 0)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (buttons[i].buttonid == IDCANCEL)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = static_cast<SDL_Window*>(GetNativeWindowHandle(owner));
    data.title = title.c_str();
    data.message = body.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        std::fprintf(stderr, "%s: %s (no box: %s)\n", title.c_str(), body.c_str(), SDL_GetError());
        return dialog.shape.unattendedAnswer;
    }
    return chosen < 0 ? IDCANCEL : chosen;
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
        HoldWindowsThroughSystemBox();
        SDL_ShowSimpleMessageBox(MessageBoxCpp::BoxKind(flags), title.c_str(), body.c_str(),
                                 static_cast<SDL_Window*>(GetNativeWindowHandle(owner)));
        RestoreWindowAfterSystemBox(owner);
    }
    return IDOK;
}

MessageBoxWatcher SetMessageBoxWatcher(MessageBoxWatcher watcher)
{
    std::swap(MessageBoxCpp::Watcher(), watcher);
    return watcher;
}

void RegisterDialogTemplate(int32_t resourceId, SDialogTemplate dialogTemplate)
{
    MessageBoxCpp::SDialogTemplates& templates = MessageBoxCpp::Templates();
    std::lock_guard<std::mutex> guard(templates.lock);
    templates.byId[resourceId] = std::move(dialogTemplate);
}

int32_t SetScriptedDialogAnswer(int32_t id)
{
    MessageBoxCpp::SDialogTemplates& templates = MessageBoxCpp::Templates();
    std::lock_guard<std::mutex> guard(templates.lock);
    std::swap(templates.scriptedAnswer, id);
    return id;
}

intptr_t DialogBoxParam(int32_t resourceId, ShimWindow* owner, DialogProc proc, int64_t param)
{
    ShimDialog dialog;
    int32_t scripted = 0;
    {
        MessageBoxCpp::SDialogTemplates& templates = MessageBoxCpp::Templates();
        std::lock_guard<std::mutex> guard(templates.lock);
        auto found = templates.byId.find(resourceId);
        if (found == templates.byId.end() || !proc) {
            std::fprintf(stderr, "No dialog template %d\n", static_cast<int>(resourceId));
            return -1;
        }
        dialog.shape = found->second;
        scripted = templates.scriptedAnswer;
    }
    proc(&dialog, WM_INITDIALOG, 0, param);
    while (!dialog.ended) {
        const MessageBoxWatcher& watcher = MessageBoxCpp::Watcher();
        const bool attended = !watcher && MessageBoxCpp::CanShowBox();
        int32_t answer = 0;
        if (attended) {
            HoldWindowsThroughSystemBox();
            answer = MessageBoxCpp::AskOnScreen(owner, dialog);
            RestoreWindowAfterSystemBox(owner);
        } else {
            const std::string body = Utf16ToUtf8(dialog.shape.text);
            const std::string title = Utf16ToUtf8(dialog.shape.caption);
            if (watcher)
                watcher(body, title, MB_ICONINFORMATION);
            else
                std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
            answer = scripted ? scripted : dialog.shape.unattendedAnswer;
        }
        proc(&dialog, WM_COMMAND, static_cast<uint16_t>(answer), 0);
        // An unattended answer the procedure ignores would be given forever.
        if (!dialog.ended && !attended)
            return -1;
    }
    return dialog.result;
}

bool EndDialog(ShimDialog* dialog, intptr_t result)
{
    if (!dialog)
        return false;
    dialog->ended = true;
    dialog->result = result;
    return true;
}

bool SetWindowText(ShimDialog* dialog, const std::u16string& text)
{
    if (!dialog)
        return false;
    dialog->shape.caption = text;
    return true;
}

bool SetDlgItemText(ShimDialog* dialog, int32_t id, const std::u16string& text)
{
    if (!dialog || id != dialog->shape.textId)
        return false;
    dialog->shape.text = text;
    return true;
}

} // namespace Orvex::Shim
