// The dialog stack of CHierarchy, picking through it, and the key and
// character broadcast to every widget.
#include "scene/hierarchy/Hierarchy.h"

#include "game/project/IProject.h"
#include "gui/dialogs/Dialog.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/HierarchyObject.h"

namespace Orvex {

namespace HierarchyDialogsCpp {
namespace {

// The project that hears of the stack's changes; empty without one.
std::shared_ptr<IProject> StackListener(const CHierarchy& hierarchy) {
    // The argument is whatever project the hierarchy currently has, possibly none, so both callers
    // test the result before notifying.
    return AsProjectInterface(hierarchy.GetProject());
}

} // namespace
} // namespace HierarchyDialogsCpp

void CHierarchy::OpenDialog(const std::shared_ptr<CWidget>& dialog, float fadeTime) {
    if (!dialog)
        return;
    // A dialog is on the stack at most once: opening one that is already there neither raises it
    // nor fires "OnOpen" again.
    for (const auto& entry : m_dialogs) {
        if (entry.lock() == dialog)
            return;
    }
    // Taken before the push and before any handler runs, so the project learns whether this dialog
    // started the stack even if "OnOpen" opens another one. Entries whose widget has died still
    // count here.
    const bool first = m_dialogs.empty();
    m_dialogs.push_back(dialog);
    if (fadeTime == 0.0f) {
        dialog->SetAlpha(1.0f);
        dialog->Show();
    } else {
        dialog->FadeIn(fadeTime);
    }
    // Fired with the dialog already pushed and shown, so a handler that asks for the top dialog
    // gets this one.
    dialog->FireEventActions("OnOpen");
    if (std::shared_ptr<IProject> project = HierarchyDialogsCpp::StackListener(*this))
        project->OnDialogOpened(first);
}

std::shared_ptr<CWidget> CHierarchy::GetTopDialog() const {
    // The stack holds weak pointers, so null means either an empty stack or a top widget that has
    // died; the entries below are not tried.
    return m_dialogs.empty() ? nullptr : m_dialogs.back().lock();
}

void CHierarchy::RemoveDialog(const std::shared_ptr<CWidget>& dialog) {
    if (!dialog)
        return;
    for (size_t i = m_dialogs.size(); i-- > 0;) {
        if (m_dialogs[i].lock() == dialog) {
            m_dialogs.erase(m_dialogs.begin() + static_cast<std::ptrdiff_t>(i));
            // Notified after the erase, so the flag tells whether the stack is now empty. A dialog
            // that was not on the stack causes no notice.
            if (std::shared_ptr<IProject> project = HierarchyDialogsCpp::StackListener(*this))
                project->OnDialogClosed(m_dialogs.empty());
            return;
        }
    }
}

// Closes from the top down to and including target. A null target, or one not on the stack, closes
// every dialog.
void CHierarchy::CloseDialogsDownTo(const std::shared_ptr<CWidget>& target, bool cancel, float fadeTime) {
    if (m_dialogs.empty())
        return;
    // The index is one-based so that the unsigned counter can stop at 0 without wrapping.
    for (size_t i = m_dialogs.size(); i >= 1; --i) {
        // Handlers may have opened or closed dialogs meanwhile.
        if (m_dialogs.size() < i)
            continue;
        // This handle keeps the widget alive while its own handlers run.
        std::shared_ptr<CWidget> dialog = m_dialogs[i - 1].lock();
        if (dialog && !dialog->IsFading()) {
            dialog->FadeOut(dialog == target ? fadeTime : 0.0f);
            const char* event = cancel ? "OnCancel" : "OnAccept";
            dialog->FireTrigger(event);
            if (auto asDialog = std::dynamic_pointer_cast<CDialog>(dialog)) {
                if (cancel)
                    asDialog->OnCancelled();
                else
                    asDialog->OnAccepted();
            }
            dialog->FireEventActions(event);
        }
        // The null test keeps a dead entry from matching a null target and ending the walk early.
        if (dialog && dialog == target)
            return;
        // Only a target that is topmost gets the fade: with A, B, C stacked, closing down to C
        // uses fadeTime, while closing down to B gives both C and B 0.
        fadeTime = 0.0f;
    }
}

void CHierarchy::FindInDialogStack(const std::string& className, std::vector<std::shared_ptr<CWidget>>& out) const {
    // Stays at the stack's size when no class name matches, so nothing is appended. With A, B, C
    // stacked, the name of B yields B, then C.
    size_t first = m_dialogs.size();
    for (size_t i = 0; i < m_dialogs.size(); ++i) {
        std::shared_ptr<CWidget> dialog = m_dialogs[i].lock();
        if (dialog && dialog->GetClassName() == className) {
            first = i;
            break;
        }
    }
    for (size_t i = first; i < m_dialogs.size(); ++i) {
        if (std::shared_ptr<CWidget> dialog = m_dialogs[i].lock())
            out.push_back(dialog);
    }
}

std::shared_ptr<IHierarchyObject> CHierarchy::Pick(const vec2& point, bool force) {
    if (!force && (point.x < 1.0f || point.y < 1.0f))
        return nullptr;
    std::shared_ptr<IHierarchyObject> target;
    if (!m_dialogs.empty()) {
        target = m_dialogs.back().lock();
        // An open dialog hides the scene from picking, and a dead top entry does too: there is no
        // fallback to the root.
        if (!target)
            return nullptr;
    } else {
        target = GetRoot();
    }
    auto scene = SceneCast<CHierarchyObject>(target);
    if (!scene)
        return nullptr;
    if (force || (scene->IsVisibleInHierarchy() && scene->IsEnabled())) {
        bool found = false;
        std::shared_ptr<CWidget> hit = scene->Pick(point, force, found);
        return hit;
    }
    // Reached only without force, when the target is hidden or disabled. A visible but disabled
    // one can still be hit itself, but its children are not searched.
    if (scene->IsVisibleInHierarchy() && scene->IsPickable(point)) {
        auto widget = std::dynamic_pointer_cast<CWidget>(target);
        if (widget && widget->AcceptsInput())
            return widget;
    }
    return nullptr;
}

void CHierarchy::ForEachWidgetToggle(const SKeyEventRecord& event, bool down) {
    if (!m_root)
        return;
    // The walk starts at the root and ignores the dialog stack, so widgets beneath an open dialog
    // receive the key too.
    for (CHierarchyObjectIterator it(m_root); auto object = it.Current(); it.Advance()) {
        if (auto widget = std::dynamic_pointer_cast<CWidget>(object)) {
            if (down)
                widget->OnKeyDown(event);
            else
                widget->OnKeyUp(event);
        }
    }
}

void CHierarchy::ForEachWidgetNotify(const SCharEventRecord& event) {
    if (!m_root)
        return;
    for (CHierarchyObjectIterator it(m_root); auto object = it.Current(); it.Advance()) {
        if (auto widget = std::dynamic_pointer_cast<CWidget>(object))
            widget->OnCharacter(event);
    }
}

} // namespace Orvex
