// CDialog: the base of the menu dialogs. Showing pushes the dialog on a
// hierarchy's dialog stack (its own, or the one it is shown over: a dialog
// kept in a dialogs hierarchy opens over the hierarchy being played),
// hiding takes it off that stack again, and closing closes every dialog
// above it and then the dialog itself.
//
// The keyboard shortcuts of the open dialog are the project's: Escape
// closes a dialog that accepts a cancel by key (every dialog unless its
// class says otherwise) with the result 1, Enter one that accepts a
// confirmation by key (none, unless its class says so) with the result 0.
//
// The game's own dialogs (the in-game menu, the quit question, the options
// dialog) are plain dialogs here; their pages and settings come with them.
#pragma once

#include "gui/dialogs/IDialog.h"
#include "gui/widgets/Panel.h"

#include <memory>

namespace Orvex {

class CHierarchy;
class IHierarchy;

class CDialog : public CPanel, public IDialog {
    ORVEX_CLASS(CDialog, CPanel)
public:
    // Results of Close.
    static constexpr int32_t kResultAccept = 0;
    static constexpr int32_t kResultCancel = 1;

    // Opens the dialog on its own hierarchy (fade time in seconds; 0 shows
    // at once).
    void ShowDialog(float fadeTime);
    // Opens the dialog over the hierarchy (its own when empty).
    void Show(const std::shared_ptr<IHierarchy>& over, float fadeTime);
    using CPanel::Show;
    // Hiding takes the dialog off the stack it was shown on.
    void Hide() override;
    // Closes down to this dialog (result 1 cancels, any other accepts), then
    // fires "OnDialogHide".
    void Close(int32_t result, float fadeTime);
    void CloseDialog(bool cancel, float fadeTime) { Close(cancel ? kResultCancel : kResultAccept, fadeTime); }
    // Whether Escape may close the dialog (true here) and whether Enter may
    // (false here).
    virtual bool AcceptsCancelByKey() const { return true; }
    virtual bool AcceptsConfirmByKey() const { return false; }
    // Called while closing, between the "OnCancel" / "OnAccept" trigger and
    // the action list of the same name.
    virtual void CancelHook() {}
    virtual void AcceptHook() {}
    // The hierarchy whose stack holds the dialog; empty while it is closed.
    std::shared_ptr<CHierarchy> GetShownIn() const;

private:
    std::shared_ptr<CHierarchy> StackHierarchy() const;

    std::weak_ptr<IHierarchy> m_shownIn;
};

// The game's dialogs, created by class name from the dialogs hierarchies.
class CInGameMenuDialog : public CDialog {
    ORVEX_CLASS(CInGameMenuDialog, CDialog)
};

class CQuestionQuitDialog : public CDialog {
    ORVEX_CLASS(CQuestionQuitDialog, CDialog)
};

class COptionsDialog : public CDialog {
    ORVEX_CLASS(COptionsDialog, CDialog)
};

} // namespace Orvex
