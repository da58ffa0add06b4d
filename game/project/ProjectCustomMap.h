// CProject_CustomMap: an entry whose hierarchy is not entered as a scene but
// loaded in the background and poured into another hierarchy, below a given
// parent object (a hidden-object game brings in its scene this way). It
// fires "OnLoad" once the objects have arrived.
//
// Load asks for the load; Update (the project tree's frame) starts it on
// the IO manager's loader once the manager is idle, and when the manager is
// idle again moves the loaded objects over. A target that vanished
// meanwhile drops them without "OnLoad".
#pragma once

#include "game/project/ProjectParts.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CHierarchy;
class IHierarchy;

class CProject_CustomMap : public CProject_Hierarchy {
    ORVEX_CLASS(CProject_CustomMap, CProject_Hierarchy)
public:
    enum EState : int32_t {
        STATE_IDLE = 0,
        STATE_REQUESTED = 1,
        STATE_LOADING = 2,
    };

    CProject_CustomMap();
    ~CProject_CustomMap() override;

    // The objects go below parent in hierarchy (the parent's own when
    // empty); false, and nothing changes, when both are empty. A load
    // already running is retargeted.
    bool Load(const std::shared_ptr<IHierarchyObject>& parent, const std::shared_ptr<IHierarchy>& hierarchy);
    void Update(float timeStep) override;

    int32_t GetState() const { return m_state; }

private:
    // Moves the loaded objects below the parent (or the target's root) and
    // lets the loading hierarchy go.
    void DeliverObjects();

    std::shared_ptr<CHierarchy> m_loading;
    std::weak_ptr<IHierarchy> m_target;
    std::weak_ptr<IHierarchyObject> m_parent;
    int32_t m_state = STATE_IDLE;
};

} // namespace Orvex
