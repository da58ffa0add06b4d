/*
 * Forwards editor notifications to a list of weakly held listeners. The notification methods wrap
 * their arguments in a lambda and hand it to FanOut, which walks the list by index and calls the
 * listeners that still exist. Expired entries are passed over during a fan-out and erased only
 * when a listener is added or removed. The mute flag is read in the notification methods and not
 * in FanOut, which is how OnMessage gets past it.
 */
#include "core/engine/EditorModeDispatcher.h"

#include <algorithm>

namespace Orvex {

void CEditorModeDispatcher::PruneExpired() {
    std::erase_if(m_listeners, [](const std::weak_ptr<IEditorModeListner>& entry) { return entry.expired(); });
}

void CEditorModeDispatcher::AddListener(const std::shared_ptr<IEditorModeListner>& listener) {
    PruneExpired();
    // The list is pruned even for an empty pointer. The return keeps empty entries out, as they
    // could never be notified.
    if (!listener)
        return;
    const bool known =
        std::any_of(m_listeners.begin(), m_listeners.end(),
                    [&](const std::weak_ptr<IEditorModeListner>& entry) { return entry.lock() == listener; });
    if (!known)
        m_listeners.push_back(listener);
}

void CEditorModeDispatcher::RemoveListener(const std::shared_ptr<IEditorModeListner>& listener) {
    PruneExpired();
    if (!listener)
        return;
    // An entry is compared through lock(), which gives an empty pointer once its listener is gone.
    // The check above matters here, since an empty argument would match such an entry.
    std::erase_if(m_listeners,
                  [&](const std::weak_ptr<IEditorModeListner>& entry) { return entry.lock() == listener; });
}

// The count is read again after every call: a listener may register or drop
// listeners while it is being notified. The strong reference keeps the
// listener alive for the length of its own call.
template <class Notify>
void CEditorModeDispatcher::FanOut(Notify notify) {
    // An index is used because an add during a call may reallocate the vector, which would
    // invalidate an iterator. With two live listeners, one added by the first makes the size 3 and
    // is itself called in this same pass.
    for (size_t i = 0; i < m_listeners.size(); ++i) {
        if (std::shared_ptr<IEditorModeListner> listener = m_listeners[i].lock())
            notify(*listener);
    }
}

// The mute flag is read once, before the fan-out, so a listener that mutes the dispatcher does not
// stop the pass under way. The by-value parameter keeps the object alive until the last listener
// returns.
void CEditorModeDispatcher::OnObjectDeleted(std::shared_ptr<CHierarchyObject> object) {
    if (m_muted)
        return;
    FanOut([&](IEditorModeListner& l) { l.OnObjectDeleted(object); });
}

void CEditorModeDispatcher::OnObjectCreated(std::shared_ptr<CHierarchyObject> object) {
    if (m_muted)
        return;
    FanOut([&](IEditorModeListner& l) { l.OnObjectCreated(object); });
}

void CEditorModeDispatcher::OnPropertyChanged(std::shared_ptr<CHierarchyObject> object,
                                              std::shared_ptr<IProperty> property) {
    if (m_muted)
        return;
    FanOut([&](IEditorModeListner& l) { l.OnPropertyChanged(object, property); });
}

void CEditorModeDispatcher::OnParentChanged(std::shared_ptr<CHierarchyObject> object,
                                            std::shared_ptr<CHierarchyObject> parent,
                                            std::shared_ptr<CHierarchy> hierarchy) {
    if (m_muted)
        return;
    FanOut([&](IEditorModeListner& l) { l.OnParentChanged(object, parent, hierarchy); });
}

void CEditorModeDispatcher::OnObjectMovedUp(std::shared_ptr<CHierarchyObject> object) {
    if (m_muted)
        return;
    FanOut([&](IEditorModeListner& l) { l.OnObjectMovedUp(object); });
}

void CEditorModeDispatcher::OnObjectMovedDown(std::shared_ptr<CHierarchyObject> object) {
    if (m_muted)
        return;
    FanOut([&](IEditorModeListner& l) { l.OnObjectMovedDown(object); });
}

void CEditorModeDispatcher::OnObjectRenamed(std::shared_ptr<CHierarchyObject> object) {
    if (m_muted)
        return;
    FanOut([&](IEditorModeListner& l) { l.OnObjectRenamed(object); });
}

// Warnings reach the listeners even while muted.
void CEditorModeDispatcher::OnMessage(int level, std::string title, std::string text) {
    // Each listener gets its own copy of the strings. Moving them would leave the later listeners
    // with emptied text.
    FanOut([&](IEditorModeListner& l) { l.OnMessage(level, title, text); });
}

} // namespace Orvex
