// The engine root's fan-out of editor notifications: it holds the editor's
// listeners weakly, in registration order, and forwards every notification to
// each listener still alive. While muted it drops every notification except
// OnMessage. Main thread only; a listener may add or remove listeners from
// inside a notification.
#pragma once

#include "core/engine/IEditorModeListner.h"

#include <memory>
#include <vector>

namespace Orvex {

class CEditorModeDispatcher : public IEditorModeListner {
public:
    CEditorModeDispatcher() = default;
    CEditorModeDispatcher(const CEditorModeDispatcher&) = delete;
    CEditorModeDispatcher& operator=(const CEditorModeDispatcher&) = delete;
    ~CEditorModeDispatcher() override = default;

    // Drops expired listeners, then registers the listener unless it already
    // is (a listener added twice is registered once). An empty pointer is
    // ignored.
    void AddListener(const std::shared_ptr<IEditorModeListner>& listener);
    // Drops expired listeners and every registration of this listener.
    void RemoveListener(const std::shared_ptr<IEditorModeListner>& listener);

    void SetMuted(bool muted) { m_muted = muted; }
    bool IsMuted() const { return m_muted; }

    // Number of registrations, expired ones included (they go at the next
    // add or remove).
    size_t GetListenerCount() const { return m_listeners.size(); }

    void OnObjectDeleted(std::shared_ptr<CHierarchyObject> object) override;
    void OnObjectCreated(std::shared_ptr<CHierarchyObject> object) override;
    void OnPropertyChanged(std::shared_ptr<CHierarchyObject> object, std::shared_ptr<IProperty> property) override;
    void OnParentChanged(std::shared_ptr<CHierarchyObject> object, std::shared_ptr<CHierarchyObject> parent,
                         std::shared_ptr<CHierarchy> hierarchy) override;
    void OnObjectMovedUp(std::shared_ptr<CHierarchyObject> object) override;
    void OnObjectMovedDown(std::shared_ptr<CHierarchyObject> object) override;
    void OnObjectRenamed(std::shared_ptr<CHierarchyObject> object) override;
    void OnMessage(int level, std::string title, std::string text) override;

private:
    void PruneExpired();
    template <class Notify>
    void FanOut(Notify notify);

    std::vector<std::weak_ptr<IEditorModeListner>> m_listeners;
    bool m_muted = false;
};

} // namespace Orvex
