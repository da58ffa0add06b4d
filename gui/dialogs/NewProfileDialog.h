// CCreateNewProfileDialog: asks for a new player's name. Each show proposes
// the first free name made from the dictionary text of "Default Player
// Name" (the text, then the text followed by 1, 2, ...) and limits typing to
// the current profile dialog's name charset; OK (or Return in the edit box)
// hands the name to the current profile dialog's AddProfile and closes on
// success, or shows CInfoBadProfileNameDialog over it.
//
// While no profile is active the dialog cannot be left without creating
// one: the cancel control is disabled and tinted "Inactive Cancel Color",
// and neither cancel, Escape nor the back key closes it. A cancel with an
// active profile goes back to the profile list.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/dialogs/Dialog.h"

#include <string>

namespace Orvex {

class CEditBox;

class CCreateNewProfileDialog : public CDialog {
    ORVEX_CLASS(CCreateNewProfileDialog, CDialog)
public:
    CCreateNewProfileDialog();
    ~CCreateNewProfileDialog() override;

    void OnLoaded() override;
    void ShowDialog(const std::shared_ptr<IHierarchy>& target, float fadeTime) override;
    // Nothing while no profile is active; the edit box is cleared after a
    // close, and a cancel shows the profile list again.
    void CloseDialog(bool cancelled, float fadeTime) override;
    bool CancelsOnEscape() const override { return HasActiveProfile(); }

    // The script method "OnOKClick".
    void OnOKClick();

    // Whether the profile manager has an active profile.
    static bool HasActiveProfile();
    // The edit box's "Font Name"; empty without an edit box.
    std::string GetEditBoxFontName() const;
    // Set once an OK created a profile; never cleared.
    bool IsCreated() const { return m_created; }

    std::string m_defaultPlayerName;
    reference_ptr<CEditBox> m_editBox;
    reference_ptr<CWidget> m_okWidget;
    reference_ptr<CWidget> m_cancelWidget;
    color m_inactiveCancelColor{1.0f, 1.0f, 1.0f, 1.0f};

private:
    color m_normalCancelColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_created = false;
};

} // namespace Orvex
