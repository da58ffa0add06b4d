// CHOInstance: the least of a hidden-object instance that the actions and
// conditions use: its count of found items against the real number to
// find, and its reset. The rounds, item lists and effects come with the
// hidden-object scenes themselves.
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

    bool IsRunning() const { return m_running; }
    void SetRunning(bool running) { m_running = running; }
    bool IsResetPending() const { return m_resetPending; }

    int32_t m_foundItems = 0;
    int32_t m_realItemsToFind = kUnsetItemCount;

private:
    bool m_running = false;
    bool m_resetPending = false;
};

} // namespace Orvex
