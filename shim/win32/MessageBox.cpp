// Message boxes over SDL, or standard error.
#include "shim/win32/MessageBox.h"

#include "shim/win32/EndRequest.h"
#include "shim/win32/FileApi.h"
#include "shim/win32/MessageBoxHelper.h"
#include "shim/win32/Window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace Orvex::Shim {
namespace MessageBoxCpp {
namespace {

MessageBoxWatcher& Watcher() {
    static MessageBoxWatcher watcher;
    return watcher;
}

// A box can be shown when video runs on a display, or, before video runs,
// when the environment names one.
bool CanShowBox() {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return !IsHeadless();
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy"))
        return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

Uint32 BoxKind(uint32_t flags) {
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

SDialogTemplates& Templates() {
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
// the Escape key and the close box; the unattended answer when no box
// could be shown or a request to end the program closed it.
int32_t AskOnScreen(const ShimDialog& dialog) {
    SBoxRequest request;
    request.kind = SDL_MESSAGEBOX_INFORMATION;
    request.title = Utf16ToUtf8(dialog.shape.caption);
    request.message = Utf16ToUtf8(dialog.shape.text);
    for (const SDialogButton& button : dialog.shape.buttons) {
        if (request.buttons.size() == kMaxDialogButtons)
            break;
        SBoxButton shown;
        shown.id = button.id;
        shown.text = Utf16ToUtf8(button.text);
        if (request.buttons.empty())
            shown.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (button.id == IDCANCEL)
            shown.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        request.buttons.push_back(std::move(shown));
    }
    const SBoxAnswer answer = ShowBoxInHelper(request);
    switch (answer.outcome) {
    case EBoxOutcome::ANSWERED:
        return answer.id;
    case EBoxOutcome::CLOSED:
        return IDCANCEL;
    default:
        return dialog.shape.unattendedAnswer;
    }
}

// Whether a box goes on the screen (or, in tests, to the stand-in).
bool ShowsBox() { return IsBoxStandInForTesting() || (CanShowBox() && !IsEndRequested()); }

} // namespace
} // namespace MessageBoxCpp

int32_t MessageBox(ShimWindow* owner, const std::u16string& text, const std::u16string& caption, uint32_t flags) {
    const std::string body = Utf16ToUtf8(text);
    const std::string title = Utf16ToUtf8(caption);
    if (MessageBoxWatcher& watcher = MessageBoxCpp::Watcher()) {
        watcher(body, title, flags);
        if (!IsBoxStandInForTesting())
            return IDOK;
    } else {
        // Always on standard error as well: the one trace a headless run,
        // or one ending at a request, leaves.
        std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
        std::fflush(stderr);
    }
    if (MessageBoxCpp::ShowsBox()) {
        SBoxRequest request;
        request.kind = MessageBoxCpp::BoxKind(flags);
        request.title = title;
        request.message = body;
        SBoxButton ok;
        ok.id = IDOK;
        ok.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        ok.text = "OK";
        request.buttons.push_back(std::move(ok));
        HoldWindowsThroughSystemBox();
        ShowBoxInHelper(request);
        RestoreWindowAfterSystemBox(owner);
    }
    // The box's only answer, also when a request to end closed it.
    return IDOK;
}

MessageBoxWatcher SetMessageBoxWatcher(MessageBoxWatcher watcher) {
    std::swap(MessageBoxCpp::Watcher(), watcher);
    return watcher;
}

void RegisterDialogTemplate(int32_t resourceId, SDialogTemplate dialogTemplate) {
    MessageBoxCpp::SDialogTemplates& templates = MessageBoxCpp::Templates();
    std::lock_guard<std::mutex> guard(templates.lock);
    templates.byId[resourceId] = std::move(dialogTemplate);
}

int32_t SetScriptedDialogAnswer(int32_t id) {
    MessageBoxCpp::SDialogTemplates& templates = MessageBoxCpp::Templates();
    std::lock_guard<std::mutex> guard(templates.lock);
    std::swap(templates.scriptedAnswer, id);
    return id;
}

intptr_t DialogBoxParam(int32_t resourceId, ShimWindow* owner, DialogProc proc, int64_t param) {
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
        // A request to end the program answers what no one sees.
        const bool attended = (!watcher || IsBoxStandInForTesting()) && MessageBoxCpp::ShowsBox();
        int32_t answer = 0;
        if (attended) {
            HoldWindowsThroughSystemBox();
            answer = MessageBoxCpp::AskOnScreen(dialog);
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
        // An unattended answer the procedure ignores would be given forever;
        // so would the answer of a box a request to end closed.
        if (!dialog.ended && (!attended || IsEndRequested()))
            return -1;
    }
    return dialog.result;
}

bool EndDialog(ShimDialog* dialog, intptr_t result) {
    if (!dialog)
        return false;
    dialog->ended = true;
    dialog->result = result;
    return true;
}

bool SetWindowText(ShimDialog* dialog, const std::u16string& text) {
    if (!dialog)
        return false;
    dialog->shape.caption = text;
    return true;
}

bool SetDlgItemText(ShimDialog* dialog, int32_t id, const std::u16string& text) {
    if (!dialog || id != dialog->shape.textId)
        return false;
    dialog->shape.text = text;
    return true;
}

} // namespace Orvex::Shim
