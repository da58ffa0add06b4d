// CDialog: the base of the menu dialogs. Showing pushes the dialog on its
// hierarchy's dialog stack, hiding takes it off, and closing closes every
// dialog above it and then the dialog itself.
#pragma once

#include "gui/dialogs/IDialog.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/Hierarchy.h"

#include <memory>

namespace Orvex {

class CDialog : public CPanel, public IDialog {
public:
    // Opens the dialog on its hierarchy (fade time in seconds; 0 shows at once).
    void ShowDialog(float fadeTime) {
        if (CHierarchy* hierarchy = OwningHierarchy())
            hierarchy->OpenDialog(std::static_pointer_cast<CWidget>(GetSelfObject()), fadeTime);
    }
    // Hiding takes the dialog off its hierarchy's stack.
    void Hide() override {
        CPanel::Hide();
        if (CHierarchy* hierarchy = OwningHierarchy())
            hierarchy->RemoveDialog(std::static_pointer_cast<CWidget>(GetSelfObject()));
    }
    // Closes down to this dialog, then fires "OnDialogHide".
    void CloseDialog(bool cancel, float fadeTime) {
        if (CHierarchy* hierarchy = OwningHierarchy())
            hierarchy->CloseDialogsDownTo(std::static_pointer_cast<CWidget>(GetSelfObject()), cancel, fadeTime);
        FireTrigger("OnDialogHide");
    }
    // Called while closing, between the "OnCancel" / "OnAccept" trigger and
    // the action list of the same name.
    virtual void CancelHook() {}
    virtual void AcceptHook() {}

private:
    CHierarchy* OwningHierarchy() const { return dynamic_cast<CHierarchy*>(GetHierarchy().get()); }
};

} // namespace Orvex
