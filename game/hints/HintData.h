// The records of the hint target search (PAHintLogic.h): one found target
// (SHintData), one usable switcher of a scene (CSwitcherHolder) and one
// node of the breadth-first switcher walk (SRootInfo).
//
// SHintData carries a kind from 0 to 9 and nine object slots, all empty in
// a new record; which slots a kind fills is listed at EHintKind. A search's
// result list ends with the record that matters (for a switcher, the record
// of the farther scene's target comes first and the switcher's last).
#pragma once

#include <cstdint>
#include <memory>

namespace Orvex {

class CGameMap;
class CGameObject;
class CHierarchyObject;
class CHierarchySwitcher;
class CHOInstance;
class CHOItemBase;
class CItem;
class CZoomSwitcher;

// The kinds of SHintData, with the slots each fills.
enum EHintKind : int32_t {
    HINT_KIND_PICK_UP_ITEM = 0,            // object (slot 1)
    HINT_KIND_CLICK_OBJECT = 1,            // target (slot 2)
    HINT_KIND_USE_ITEM = 2,                // item (slot 0) on target (slot 2)
    HINT_KIND_PLAY_MINIGAME = 3,           // mini-game (slot 3)
    HINT_KIND_FIND_HIDDEN_OBJECT = 4,      // round (slot 4), item to find or none (slot 5)
    HINT_KIND_TAKE_HIERARCHY_SWITCHER = 5, // hierarchy switcher (slot 8)
    HINT_KIND_TAKE_ZOOM_SWITCHER = 6,      // zoom switcher (slot 7)
    HINT_KIND_TAKE_MINIGAME_SWITCHER = 7,  // mini-game switcher (slot 8)
    HINT_KIND_CLOSE_ZOOM = 8,              // no slot
    HINT_KIND_OPEN_MAP = 9,                // game map (slot 6)
};

struct SHintData {
    explicit SHintData(int32_t hintKind) : kind(hintKind) {}

    int32_t kind = 0;
    std::shared_ptr<CItem> item;          // slot 0
    std::shared_ptr<CGameObject> queried; // slot 1
    std::shared_ptr<CGameObject> target;  // slot 2
    // Slot 3: the mini-game, a scene object that answers IMinigame (the
    // mini-game classes rank above the hints).
    std::shared_ptr<CHierarchyObject> minigame;
    std::shared_ptr<CHOInstance> round;                    // slot 4
    std::shared_ptr<CHOItemBase> hiddenItem;               // slot 5
    std::shared_ptr<CGameMap> map;                         // slot 6
    std::shared_ptr<CZoomSwitcher> zoomSwitcher;           // slot 7
    std::shared_ptr<CHierarchySwitcher> hierarchySwitcher; // slot 8
};

// One usable switcher of a scene: exactly one of the two is set.
class CSwitcherHolder {
public:
    explicit CSwitcherHolder(std::shared_ptr<CHierarchySwitcher> switcher) : m_hierarchySwitcher(std::move(switcher)) {}
    explicit CSwitcherHolder(std::shared_ptr<CZoomSwitcher> switcher) : m_zoomSwitcher(std::move(switcher)) {}

    // The scene root the switcher leads to: the zoom content a zoom
    // switcher opens, the root object of a hierarchy switcher's target
    // hierarchy; empty when that does not resolve.
    std::shared_ptr<CHierarchyObject> GetTargetRoot() const;

    const std::shared_ptr<CHierarchySwitcher>& GetHierarchySwitcher() const { return m_hierarchySwitcher; }
    const std::shared_ptr<CZoomSwitcher>& GetZoomSwitcher() const { return m_zoomSwitcher; }

private:
    std::shared_ptr<CHierarchySwitcher> m_hierarchySwitcher;
    std::shared_ptr<CZoomSwitcher> m_zoomSwitcher;
};

// A scene reached by the switcher walk and the first switcher of the path
// that reached it (empty for the scene the walk starts from).
struct SRootInfo {
    std::shared_ptr<CHierarchyObject> root;
    std::shared_ptr<CSwitcherHolder> firstSwitcher;
};

} // namespace Orvex
