/*
 * Connects the pause menu's four buttons by method name and answers their clicks. Options, Help
 * and Back to menu each look up another dialog by class name and show it over the menu's own
 * hierarchy, so the menu stays open beneath. OnQuitClick leaves a connection on the question, and
 * OnQuitToMenu removes it when the question is accepted.
 */
#include "gui/dialogs/InGameMenuDialog.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/RttiClass.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CInGameMenuDialog, 0) {
    using C = CInGameMenuDialog;
    b.Field("Continue Widget", &C::m_continueWidget);
    b.Field("Options Widget", &C::m_optionsWidget);
    b.Field("Help Widget", &C::m_helpWidget);
    // Spelt so in the stored files.
    b.Field("Back To Menu Widget Widget", &C::m_backToMenuWidget);
    // These strings are the names that ConnectWidget and ConnectTriggerOnce are given below, so a
    // renamed method must change in both places.
    b.Method("OnContinueClick", &C::OnContinueClick);
    b.Method("OnOptionsClick", &C::OnOptionsClick);
    b.Method("OnHelpClick", &C::OnHelpClick);
    b.Method("OnQuitClick", &C::OnQuitClick);
    b.Method("OnChildHide", &C::OnChildHide);
    b.Method("OnQuitToMenu", &C::OnQuitToMenu);
}

ORVEX_REGISTER_CLASS(CMoreInfoDialog, 0) {}
ORVEX_REGISTER_CLASS(CHelpDialog, 0) {}
ORVEX_REGISTER_CLASS(CExtrasDialog, 0) {}

void CInGameMenuDialog::OnLoaded() {
    CDialog::OnLoaded();
    if (InEditorHierarchy())
        return;
    ConnectWidget(m_continueWidget.lock(), "OnContinueClick");
    ConnectWidget(m_optionsWidget.lock(), "OnOptionsClick");
    ConnectWidget(m_helpWidget.lock(), "OnHelpClick");
    ConnectWidget(m_backToMenuWidget.lock(), "OnQuitClick");
}

void CInGameMenuDialog::OpenAbove(const char* className) {
    PlayClickSound();
    // The cast gives null both when no object of the class is found and when it is not a dialog;
    // then only the click sound is heard.
    if (auto dialog = std::dynamic_pointer_cast<CDialog>(GetContentObject(className)))
        dialog->ShowDialog(GetHierarchy(), kDefaultFade);
}

void CInGameMenuDialog::OnContinueClick() { CloseByClick(false); }

void CInGameMenuDialog::OnOptionsClick() { OpenAbove("COptionsDialog"); }

void CInGameMenuDialog::OnHelpClick() { OpenAbove("CHelpDialog"); }

void CInGameMenuDialog::OnQuitClick() {
    PlayClickSound();
    auto question = std::dynamic_pointer_cast<CDialog>(GetContentObject("CQuestionBackToMenuDialog"));
    if (!question)
        return;
    // Once: a question cancelled earlier kept its connection.
    question->ConnectTriggerOnce("OnAccept", GetSelfObject(), "OnQuitToMenu");
    question->ShowDialog(GetHierarchy(), kDefaultFade);
}

void CInGameMenuDialog::OnQuitToMenu(const SEventCallInfo& info) {
    // The disconnect names the same event, target and method as the connect in OnQuitClick. A
    // connection left on the question would reach this menu again at a later acceptance.
    if (info.sender)
        info.sender->DisconnectTrigger("OnAccept", GetSelfObject(), "OnQuitToMenu");
    CloseDialog(false, kDefaultFade);
}

void CInGameMenuDialog::OnChildHide(const SEventCallInfo& info) {
    auto child = std::dynamic_pointer_cast<IHierarchyObject>(info.sender);
    if (info.sender)
        info.sender->DisconnectTrigger("OnDialogHide", GetSelfObject(), "OnChildHide");
    // Needs the sender as a hierarchy object, since the menu reopens where the child was; the
    // disconnect above needs only a sender.
    if (child)
        ShowDialog(child->GetHierarchy(), kDefaultFade);
}

} // namespace Orvex
