// Message boxes of the Linux platform layer: SDL's message box on a display,
// shown by a helper process (MessageBoxHelper.h), standard error when there
// is none (headless runs never block on a box). A request to end the
// program (SIGTERM, SIGINT: EndRequest.h) closes a box that shows, as its
// default answer would, and from then on no box is shown.
//
// Modal dialogs come from dialog templates that a module registers under
// their resource numbers: a caption, one text control and up to three
// buttons. The dialog runs as an SDL message box with those buttons (the
// Escape key and the close box send IDCANCEL); its procedure sees
// WM_INITDIALOG and one WM_COMMAND per answer, as a native dialog's would.
// Headless, and while a message-box watcher is set, no box is shown: the
// watcher is told, and the dialog is answered by the scripted answer, or
// else by the template's unattended answer (also the answer of a dialog
// that a request to end closed).
//
// Tests may have the boxes shown to the helper's stand-in (a box no one
// answers, MessageBoxHelper.h): message boxes go there even with a watcher
// set (the watcher still hears them).
#pragma once

#include "shim/win32/WinUser.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Orvex::Shim {

enum : uint32_t { MB_OK = 0x0, MB_ICONERROR = 0x10, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40 };
enum : int32_t { IDOK = 1, IDCANCEL = 2 };
enum : uint32_t { WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111 };

// Shows the text with the caption; the owner may be null. Answers IDOK.
int32_t MessageBox(ShimWindow* owner, const std::u16string& text, const std::u16string& caption, uint32_t flags);

// Tests watch the boxes instead: while a watcher is set, it receives each
// box (UTF-8) and nothing is shown. Answers the watcher in place before.
using MessageBoxWatcher = std::function<void(const std::string& text, const std::string& caption, uint32_t flags)>;
MessageBoxWatcher SetMessageBoxWatcher(MessageBoxWatcher watcher);

// A running dialog (opaque outside this layer).
struct ShimDialog;
// Answers TRUE (1) for a message it handled, FALSE (0) otherwise.
using DialogProc = intptr_t (*)(ShimDialog* dialog, uint32_t message, uint64_t wParam, int64_t lParam);

struct SDialogButton {
    int32_t id = 0;
    std::u16string text;
};

struct SDialogTemplate {
    std::u16string caption;
    // The text control: its id and its text until the procedure sets it.
    int32_t textId = 0;
    std::u16string text;
    // Left to right; the first is the Return key's. At most three are used.
    std::vector<SDialogButton> buttons;
    // The answer of a run no one can see.
    int32_t unattendedAnswer = IDCANCEL;
};

// Registers the template under its resource number (replacing one before).
void RegisterDialogTemplate(int32_t resourceId, SDialogTemplate dialogTemplate);
// Runs the dialog of that template modally, owned by the window (may be
// null): WM_INITDIALOG with the parameter, then a WM_COMMAND per answer
// until the procedure calls EndDialog. Answers the result given to
// EndDialog; -1 for an unknown template, and when an unattended answer
// leaves the dialog running.
intptr_t DialogBoxParam(int32_t resourceId, ShimWindow* owner, DialogProc proc, int64_t param);
bool EndDialog(ShimDialog* dialog, intptr_t result);
// The caption and the text control's text (other ids are refused).
bool SetWindowText(ShimDialog* dialog, const std::u16string& text);
bool SetDlgItemText(ShimDialog* dialog, int32_t id, const std::u16string& text);
// The answer unattended dialogs give from now on (0: each template's own).
// Answers the one before.
int32_t SetScriptedDialogAnswer(int32_t id);

} // namespace Orvex::Shim
