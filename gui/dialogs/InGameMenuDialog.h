// The in-game menu: the pause menu of a running game, a dialog with four
// buttons. Continue closes it accepted; Options and Help open the options
// dialog and the help dialog (found by class name) over the menu, which
// stays open beneath them; Back to menu opens the back-to-menu question
// above it, whose acceptance closes the menu accepted as well. What going
// back to the main menu does is the question's and the menu's authored
// "OnAccept" actions.
//
// The project opens the menu when the game window loses focus and on
// Escape during play; scripts open it with CShowInGameMenuAction.
//
// CMoreInfoDialog, CHelpDialog and CExtrasDialog are plain dialogs: their
// class names let the game find the one dialog of that purpose.
#pragma once

#include "gui/dialogs/Dialog.h"

namespace Orvex {

struct SEventCallInfo;

class CInGameMenuDialog : public CDialog {
    ORVEX_CLASS(CInGameMenuDialog, CDialog)
public:
    // The script methods of the four buttons.
    void OnContinueClick();
    void OnOptionsClick();
    void OnHelpClick();
    void OnQuitClick();
    // Connected to a child dialog's "OnDialogHide": drops that connection
    // and shows the menu over the child's hierarchy.
    void OnChildHide(const SEventCallInfo& info);
    // Connected to the back-to-menu question's "OnAccept" by OnQuitClick:
    // drops that connection and closes the menu accepted.
    void OnQuitToMenu(const SEventCallInfo& info);

    // The dialog's step, then (outside the editor) each button's "OnClick"
    // and "OnMouseEnter".
    void OnLoaded() override;

    reference_ptr<CWidget> m_continueWidget;
    reference_ptr<CWidget> m_optionsWidget;
    reference_ptr<CWidget> m_helpWidget;
    reference_ptr<CWidget> m_backToMenuWidget;

private:
    // The click sound, then the dialog of the class, when there is one,
    // shown over the menu's hierarchy.
    void OpenAbove(const char* className);
};

class CMoreInfoDialog : public CDialog {
    ORVEX_CLASS(CMoreInfoDialog, CDialog)
};
class CHelpDialog : public CDialog {
    ORVEX_CLASS(CHelpDialog, CDialog)
};
class CExtrasDialog : public CDialog {
    ORVEX_CLASS(CExtrasDialog, CDialog)
};

} // namespace Orvex
