#include "gui/dialogs/Dialog.h"

#include "core/rtti/ClassRegistration.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CDialog, 0) {
    b.Trigger<void()>("OnDialogHide");
    b.Trigger<void()>("OnCancel");
    b.Trigger<void()>("OnAccept");
    b.Event("Events", "OnOpen");
    b.Event("Events", "OnCancel");
    b.Event("Events", "OnAccept");
}

ORVEX_REGISTER_CLASS(CInGameMenuDialog, 0) {}
ORVEX_REGISTER_CLASS(CQuestionQuitDialog, 0) {}
ORVEX_REGISTER_CLASS(COptionsDialog, 0) {}

std::shared_ptr<CHierarchy> CDialog::GetShownIn() const
{
    return std::dynamic_pointer_cast<CHierarchy>(m_shownIn.lock());
}

std::shared_ptr<CHierarchy> CDialog::StackHierarchy() const
{
    if (std::shared_ptr<CHierarchy> shown = GetShownIn())
        return shown;
    return std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
}

void CDialog::ShowDialog(float fadeTime) { Show(nullptr, fadeTime); }

void CDialog::Show(const std::shared_ptr<IHierarchy>& over, float fadeTime)
{
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(over ? over : GetHierarchy());
    if (!hierarchy)
        return;
    // A dialog open on another stack leaves it first.
    std::shared_ptr<CHierarchy> previous = GetShownIn();
    if (previous && previous != hierarchy)
        previous->RemoveDialog(std::static_pointer_cast<CWidget>(GetSelfObject()));
    m_shownIn = hierarchy;
    // A closed dialog fades in from transparent.
    if (fadeTime > 0.0f && !previous)
        SetAlpha(0.0f);
    hierarchy->OpenDialog(std::static_pointer_cast<CWidget>(GetSelfObject()), fadeTime);
}

void CDialog::Hide()
{
    CPanel::Hide();
    std::shared_ptr<CHierarchy> hierarchy = StackHierarchy();
    m_shownIn.reset();
    if (hierarchy)
        hierarchy->RemoveDialog(std::static_pointer_cast<CWidget>(GetSelfObject()));
}

void CDialog::Close(int32_t result, float fadeTime)
{
    if (std::shared_ptr<CHierarchy> hierarchy = StackHierarchy())
        hierarchy->CloseDialogsDownTo(std::static_pointer_cast<CWidget>(GetSelfObject()), result == kResultCancel,
                                      fadeTime);
    FireTrigger("OnDialogHide");
}

} // namespace Orvex
