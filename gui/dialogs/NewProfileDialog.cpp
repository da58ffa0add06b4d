/*
 * Runs the new-player dialog around one condition, whether the profile manager has an active
 * profile. ShowDialog fills the edit box and sets the cancel control by it, OnOKClick hands the
 * typed name to the current profile dialog, and CloseDialog refuses to close while it is false.
 * OnLoaded must run before the first show, because it records the cancel control's normal colour.
 */
#include "gui/dialogs/NewProfileDialog.h"

#include "core/rtti/ClassRegistration.h"
#include "game/project/IProfileManager.h"
#include "gui/dialogs/ProfileDialog.h"
#include "gui/widgets/EditBox.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CCreateNewProfileDialog, 0) {
    using C = CCreateNewProfileDialog;
    // Holds a dictionary key; ShowDialog turns it into text before asking the manager for a free
    // name.
    b.Field("Default Player Name", &C::m_defaultPlayerName).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Edit Box", &C::m_editBox).Desc("Edit Box ktory ma byc czyszczony");
    b.Field("OK Widget", &C::m_okWidget);
    b.Field("Cancel Widget", &C::m_cancelWidget);
    b.Field("Inactive Cancel Color", &C::m_inactiveCancelColor);
    b.Method("OnOKClick", &C::OnOKClick);
    // The script name differs from the method: cancel runs the handler inherited from the base
    // dialog.
    b.Method("OnCancelClick", &C::OnExitClick);
}

// Defined here, where EditBox.h is included, because the header only forward-declares CEditBox.
CCreateNewProfileDialog::CCreateNewProfileDialog() = default;
CCreateNewProfileDialog::~CCreateNewProfileDialog() = default;

bool CCreateNewProfileDialog::HasActiveProfile() {
    std::shared_ptr<IProfileManager> profiles = GetDialogProfileManager();
    // A missing manager counts as no active profile, so the dialog then stays open as well.
    return profiles && profiles->GetActiveProfile();
}

std::string CCreateNewProfileDialog::GetEditBoxFontName() const {
    std::shared_ptr<CEditBox> box = m_editBox.lock();
    return box ? box->GetFontName() : std::string();
}

void CCreateNewProfileDialog::OnLoaded() {
    CDialog::OnLoaded();
    const bool editor = InEditorHierarchy();
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (!editor)
        ConnectWidget(m_okWidget.lock(), "OnOKClick");
    if (std::shared_ptr<CWidget> cancel = m_cancelWidget.lock()) {
        // Taken at load, before ShowDialog can tint the control. Read later, it could pick up the
        // inactive colour and keep it as the normal one.
        m_normalCancelColor = cancel->GetColor();
        if (!editor)
            ConnectWidget(cancel, "OnCancelClick");
    }
    if (std::shared_ptr<CEditBox> box = m_editBox.lock(); box && !editor)
        box->ConnectTriggerOnce("OnAccept", self, "OnOKClick");
}

void CCreateNewProfileDialog::ShowDialog(const std::shared_ptr<IHierarchy>& target, float fadeTime) {
    CDialog::ShowDialog(target, fadeTime);
    if (std::shared_ptr<CEditBox> box = m_editBox.lock()) {
        // The charset belongs to the profile dialog; without a current one the box keeps the
        // charset it had.
        if (std::shared_ptr<CProfileDialog> profiles = CProfileDialog::GetCurrentProfileDialog())
            box->SetValidCharset(profiles->m_nameCharset);
        std::shared_ptr<IProfileManager> manager = GetDialogProfileManager();
        // A proposal needs both a key and a manager; lacking either, the box is emptied of what an
        // earlier show left.
        if (!m_defaultPlayerName.empty() && manager) {
            box->SetTextAndCaret(manager->FreeProfileName(GetDialogText(m_defaultPlayerName)));
            box->SetActive(true);
        } else {
            box->SetText(std::string());
        }
    }
    if (std::shared_ptr<CWidget> cancel = m_cancelWidget.lock()) {
        const bool active = HasActiveProfile();
        cancel->SetColor(active ? m_normalCancelColor : m_inactiveCancelColor);
        cancel->SetEnabled(active);
    }
}

void CCreateNewProfileDialog::OnOKClick() {
    PlayClickSound();
    bool created = false;
    if (std::shared_ptr<CProfileDialog> profiles = CProfileDialog::GetCurrentProfileDialog()) {
        std::shared_ptr<CEditBox> box = m_editBox.lock();
        // Without an edit box an empty name is passed. Without a current profile dialog nothing is
        // created, and the refusal box is shown.
        created = profiles->AddProfile(GetHierarchy(), box ? box->GetText() : std::string());
    }
    if (created) {
        m_created = true;
        // Goes through the override below, so it closes only if a profile is active by now.
        CloseDialog(false, kDefaultFade);
        return;
    }
    if (auto refusal = std::dynamic_pointer_cast<CDialog>(GetContentObject("CInfoBadProfileNameDialog")))
        refusal->ShowDialog(GetHierarchy(), kDefaultFade);
}

void CCreateNewProfileDialog::CloseDialog(bool cancelled, float fadeTime) {
    // Guards every close that comes through here, accepted or cancelled, whatever button or key
    // asked for it.
    if (!HasActiveProfile())
        return;
    // Read before the base closes the dialog, so the profile list opens in the hierarchy the
    // dialog was shown in.
    const std::shared_ptr<IHierarchy> over = GetHierarchy();
    CDialog::CloseDialog(cancelled, fadeTime);
    if (cancelled) {
        if (auto list = std::dynamic_pointer_cast<CDialog>(GetContentObject("CProfileDialog")))
            list->ShowDialog(over, fadeTime);
    }
    if (std::shared_ptr<CEditBox> box = m_editBox.lock())
        box->Clear();
}

} // namespace Orvex
