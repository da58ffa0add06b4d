// CHOInstance: the least of a hidden-object instance that the actions and
// conditions use: its count of found items against the real number to
// find, and its reset; and what the hidden-object switchers ask: its place
// in the order of a scene's rounds ("Order Number"), whether it belongs to
// the extras content ("Extras Instance") and whether it is in progress
// (running, or "LaunchOnEnter": waiting to start on the next enter). The
// rounds, item lists and effects come with the hidden-object scenes
// themselves.
#pragma once

#include "game/hiddenobject/IHOInstance.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>
#include <limits>

namespace Orvex {

class CHOInstance : public CHierarchyObject, public IHOInstance {
    ORVEX_CLASS(CHOInstance, CHierarchyObject)
public:
    // The real number is not known until the instance sets it.
    static constexpr int32_t kUnsetItemCount = std::numeric_limits<int32_t>::max();

    bool IsPassed() const override { return m_foundItems >= m_realItemsToFind; }
    void Reset() override;
    std::shared_ptr<IHierarchy> GetInstanceHierarchy() const override { return GetHierarchy(); }
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;

    // Running, or waiting to start on the next enter.
    bool IsInProgress() const { return m_running || m_launchOnEnter; }
    int32_t GetOrderNumber() const { return m_orderNumber; }
    bool IsExtrasInstance() const { return m_extrasInstance; }

    bool IsRunning() const { return m_running; }
    void SetRunning(bool running) { m_running = running; }
    bool IsResetPending() const { return m_resetPending; }

    int32_t m_foundItems = 0;
    int32_t m_realItemsToFind = kUnsetItemCount;
    int32_t m_orderNumber = 1;
    bool m_extrasInstance = false;
    bool m_launchOnEnter = false;

private:
    bool m_running = false;
    bool m_resetPending = false;
};

} // namespace Orvex
