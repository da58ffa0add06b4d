/*
 * Gives the message and question boxes their button handling: OnLoaded runs the base step, then
 * connects the widgets by method name outside the editor, and each handler closes the dialog as
 * accepted or cancelled. The purpose classes add no behaviour of their own, except the deletion
 * question, which passes its acceptance on to the current profile dialog.
 */
#include "gui/dialogs/MessageDialogs.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/dialogs/IProfileDialog.h"

namespace Orvex {

namespace MessageDialogsFile {
namespace {

// The question and the playing-mode dialog register the same members.
template <class C>
void RegisterTwoButtons(ClassBuilder<C>& b) {
    // Works for a class that has these four members under the same names; the two dialogs share no
    // base below CDialog, so a template stands in for one.
    b.Field("OK Widget", &C::m_okWidget);
    b.Field("Cancel Widget", &C::m_cancelWidget);
    b.Method("OnCancelClick", &C::OnCancelClick);
    b.Method("OnOKClick", &C::OnOKClick);
}

} // namespace
} // namespace MessageDialogsFile

ORVEX_REGISTER_CLASS(CInfoDialog, 0) {
    b.Field("OK Widget", &CInfoDialog::m_okWidget);
    b.Method("OnOKClick", &CInfoDialog::OnOKClick);
}
ORVEX_REGISTER_CLASS(CQuestionDialog, 0) { MessageDialogsFile::RegisterTwoButtons(b); }
ORVEX_REGISTER_CLASS(CPlayingModeDialog, 0) { MessageDialogsFile::RegisterTwoButtons(b); }

// The empty bodies add no members. The registration is there for the class name, by which the
// dialog is looked up.
ORVEX_REGISTER_CLASS(CInfoListFullDialog, 0) {}
ORVEX_REGISTER_CLASS(CInfoBadProfileNameDialog, 0) {}
ORVEX_REGISTER_CLASS(CInfoNoProfileSelectedDialog, 0) {}
ORVEX_REGISTER_CLASS(CInfoBadScreenSizeDialog, 0) {}
ORVEX_REGISTER_CLASS(CInfoNoSoundCardDialog, 0) {}
ORVEX_REGISTER_CLASS(CQuestionQuitDialog, 0) {}
ORVEX_REGISTER_CLASS(CQuestionBackToMenuDialog, 0) {}
ORVEX_REGISTER_CLASS(CQuestionDeleteProfileDialog, 0) {}

void CInfoDialog::OnOKClick() { CloseByClick(false); }

void CInfoDialog::OnLoaded() {
    CDialog::OnLoaded();
    if (!InEditorHierarchy())
        ConnectWidget(m_okWidget.lock(), "OnOKClick");
}

void CQuestionDialog::OnCancelClick() { CloseByClick(true); }
void CQuestionDialog::OnOKClick() { CloseByClick(false); }

void CQuestionDialog::OnLoaded() {
    CDialog::OnLoaded();
    // In the editor the buttons stay unconnected, so clicking one while editing a scene does not
    // close the dialog.
    if (InEditorHierarchy())
        return;
    ConnectWidget(m_okWidget.lock(), "OnOKClick");
    ConnectWidget(m_cancelWidget.lock(), "OnCancelClick");
}

void CPlayingModeDialog::OnCancelClick() { CloseByClick(true); }
void CPlayingModeDialog::OnOKClick() { CloseByClick(false); }

void CPlayingModeDialog::OnLoaded() {
    CDialog::OnLoaded();
    if (InEditorHierarchy())
        return;
    ConnectWidget(m_okWidget.lock(), "OnOKClick");
    ConnectWidget(m_cancelWidget.lock(), "OnCancelClick");
}

void CQuestionDeleteProfileDialog::OnAccepted() {
    // GetCurrent locks a weak pointer, and the local pointer keeps the profile dialog alive
    // through the call. With none attached the acceptance deletes nothing. The hierarchy passed on
    // is where the new-profile dialog opens if the last profile goes.
    if (std::shared_ptr<IProfileDialog> profiles = IProfileDialog::GetCurrent())
        profiles->DeleteSelectedProfile(GetHierarchy());
}

} // namespace Orvex
