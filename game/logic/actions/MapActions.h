// Actions that drive the game map (game/objects/GameMap.h): refresh it,
// show, hide or toggle it, lock or unlock its locations and connectors, and
// mark locations visited, and enable or disable map elements. They reach
// the map and its elements through IGameMap.h. Every body reports success,
// also when a reference does not resolve; in probe mode each counts as an
// action that would run.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/LogicReferences.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class IGameMap;

class CRefreshMapAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CRefreshMapAction, CActionLogic)
public:
    bool DoAction() override;

    // The map (a CGameMap).
    reference_ptr<CHierarchyObject> m_map;
};

// Shows (0), hides (1) or toggles (2, by the map's shown flag) the map that
// serves the action's hierarchy; other types do nothing.
class CControlMapAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CControlMapAction, CActionLogic)
public:
    static constexpr int32_t kShow = 0;
    static constexpr int32_t kHide = 1;
    static constexpr int32_t kToggle = 2;

    bool DoAction() override;

    int32_t m_controlType = kToggle;
    bool m_instant = false;

private:
    // The map found last time, looked up again once it is gone.
    std::weak_ptr<IGameMap> m_map;
};

// Sets the locked flag of each target that is a map location or connector.
class CLockMapElementsAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CLockMapElementsAction, CActionLogic)
public:
    bool DoAction() override;

    std::vector<reference_ptr<CHierarchyObject>> m_targets;
    bool m_lock = true;
    // Stored with the action; the body does not read it.
    reference_ptr<CHierarchyObject> m_gameMap;
};

// Marks each target that is a map location visited (and reachable,
// revealed, shown).
class CMarkAsVisitedAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CMarkAsVisitedAction, CActionLogic)
public:
    bool DoAction() override;

    std::vector<reference_ptr<CHierarchyObject>> m_targets;
};

// Hands "Map Reference", when it is a game map, the element "Map Objects
// Reference" names (possibly none) to enable or disable, and whether the
// changed map locations are also marked visited.
class CEnableMapElementsAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CEnableMapElementsAction, CActionLogic)
public:
    static constexpr uint32_t kEnableBit = 0x2;
    static constexpr uint32_t kMarkAsVisitedBit = 0x4;

    CEnableMapElementsAction();
    bool DoAction() override;

    bool GetEnable() const { return (GetCustomWord() & kEnableBit) != 0; }
    void SetEnable(bool on);
    bool GetMarkAsVisited() const { return (GetCustomWord() & kMarkAsVisitedBit) != 0; }
    void SetMarkAsVisited(bool on);

    reference_ptr<CHierarchyObject> m_mapObjects;
    reference_ptr<CHierarchyObject> m_map;

private:
    InterfaceCache<IGameMap> m_mapCache;
};

} // namespace Orvex
