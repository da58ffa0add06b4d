// The game's message boxes and confirmation boxes. CInfoDialog has an OK
// widget; CQuestionDialog and CPlayingModeDialog an OK and a Cancel widget.
// OK closes the dialog accepted, Cancel (and the base's exit widget)
// cancelled, each after the dialog's click sound and with the default fade.
// Return accepts an information or question dialog; a playing-mode dialog
// answers only Escape. What an answer does is the dialog's authored
// "OnAccept" / "OnCancel" actions and trigger connections.
//
// Each purpose has a class of its own: the class name is how the rest of the
// game finds the one dialog of that purpose (CDialog::GetContentObject).
#pragma once

#include "gui/dialogs/Dialog.h"

namespace Orvex {

class CInfoDialog : public CDialog {
    ORVEX_CLASS(CInfoDialog, CDialog)
public:
    // The script method "OnOKClick": accepted.
    virtual void OnOKClick();

    void OnLoaded() override;
    bool AcceptsOnReturn() const override { return true; }

    reference_ptr<CWidget> m_okWidget;
};

class CQuestionDialog : public CDialog {
    ORVEX_CLASS(CQuestionDialog, CDialog)
public:
    // The script methods "OnCancelClick" (cancelled) and "OnOKClick"
    // (accepted).
    virtual void OnCancelClick();
    virtual void OnOKClick();

    void OnLoaded() override;
    bool AcceptsOnReturn() const override { return true; }

    reference_ptr<CWidget> m_okWidget;
    reference_ptr<CWidget> m_cancelWidget;
};

// A question-style dialog that Return does not accept.
class CPlayingModeDialog : public CDialog {
    ORVEX_CLASS(CPlayingModeDialog, CDialog)
public:
    virtual void OnCancelClick();
    virtual void OnOKClick();

    void OnLoaded() override;

    reference_ptr<CWidget> m_okWidget;
    reference_ptr<CWidget> m_cancelWidget;
};

// Information: the profile list is full; the new player's name is refused;
// no profile is selected; windowed mode is not possible; no sound device.
class CInfoListFullDialog : public CInfoDialog {
    ORVEX_CLASS(CInfoListFullDialog, CInfoDialog)
};
class CInfoBadProfileNameDialog : public CInfoDialog {
    ORVEX_CLASS(CInfoBadProfileNameDialog, CInfoDialog)
};
class CInfoNoProfileSelectedDialog : public CInfoDialog {
    ORVEX_CLASS(CInfoNoProfileSelectedDialog, CInfoDialog)
};
class CInfoBadScreenSizeDialog : public CInfoDialog {
    ORVEX_CLASS(CInfoBadScreenSizeDialog, CInfoDialog)
};
class CInfoNoSoundCardDialog : public CInfoDialog {
    ORVEX_CLASS(CInfoNoSoundCardDialog, CInfoDialog)
};

// Questions: quit the game; leave the game for the main menu; delete the
// selected profile.
class CQuestionQuitDialog : public CQuestionDialog {
    ORVEX_CLASS(CQuestionQuitDialog, CQuestionDialog)
};
class CQuestionBackToMenuDialog : public CQuestionDialog {
    ORVEX_CLASS(CQuestionBackToMenuDialog, CQuestionDialog)
};
class CQuestionDeleteProfileDialog : public CQuestionDialog {
    ORVEX_CLASS(CQuestionDeleteProfileDialog, CQuestionDialog)
public:
    // Asks the current profile dialog, if any, to delete its selected
    // profile over this dialog's hierarchy.
    void OnAccepted() override;
};

} // namespace Orvex
