// CPAHintLogic: the hint target search. Given a scene root (a location's
// root object or an open zoom content) it finds the next useful thing to do
// without running any scripted action: the action system's probe mode is on
// for the whole search, so action lists only report whether some action
// would run, and the held item is put back as it was (also when it was
// empty).
//
// Search runs, in order: the scene search of the root (SearchScene), the
// breadth-first switcher walk (FindSwitcherTarget), closing the open zoom
// (FindCloseZoomTarget, never in probe-only mode) and opening the game map
// (kind 9, when the map offers another location). The scene search tries
// the hidden-object round first, then, over the scene's ready candidates,
// a mini-game, an item use, a click and a pick-up, in that order; the first
// step that finds something appends one record and ends it.
//
// The candidates of a scene are its game objects and its mini-games (scene
// objects answering IMinigame, whose classes rank above the hints), in tree
// order; they are collected once per scene and search (the scene cache).
// With the shuffle flag set the item list, the candidates and the appended
// part of a scene's switcher list are shuffled through HintRandom (seeded
// when the caller switched the seeded mode on).
//
// Without a current inventory the search neither saves nor restores a held
// item, adds no inventory items and proposes no item use.
//
// Main thread only; a search must not be started from an action it probes.
#pragma once

#include "game/hints/HintData.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Orvex {

class CHierarchyObject;
class CLogicObject;
class IMinigame;

// A scene's game object or mini-game, with what the steps ask it as
// (empty where it is not one); the pointers live as long as object.
struct SHintCandidate {
    std::shared_ptr<CLogicObject> object;
    CGameObject* gameObject = nullptr;
    IMinigame* minigame = nullptr;
    CZoomSwitcher* zoomSwitcher = nullptr;
    CHierarchySwitcher* hierarchySwitcher = nullptr;
};

class CPAHintLogic {
public:
    using HintList = std::vector<std::shared_ptr<SHintData>>;
    using SwitcherList = std::vector<std::shared_ptr<CSwitcherHolder>>;

    // The whole search from root. present: the hint is for the player (the
    // switcher walk then also follows switchers shown on the diary map).
    // When something is found the caller's list is replaced by the result
    // list, whose last record is the one that matters; otherwise the
    // caller's list is left alone.
    bool Search(const std::shared_ptr<CHierarchyObject>& root, bool present, HintList& targets, bool shuffle);
    // The kind search of one scene (also the switcher walk's test).
    bool SearchScene(const std::shared_ptr<CHierarchyObject>& root);

    // The steps; each appends at most one record.
    bool FindHiddenObjectTarget(const std::shared_ptr<CHierarchyObject>& root);
    bool FindMinigameTarget();
    bool FindItemUseTarget();
    bool FindClickTarget();
    bool FindQueryTarget();
    bool FindSwitcherTarget(const std::shared_ptr<CHierarchyObject>& root, bool skipDiaryMap);
    bool FindCloseZoomTarget();

    // The ready candidates of the scene and the items offered for use.
    void CollectCandidates(const std::shared_ptr<CHierarchyObject>& root);
    // The ready switchers of the scene: zoom and hidden-object switchers in
    // front (in reverse order of discovery), the others after them; with
    // skipDiaryMap, hierarchy switchers shown on the diary map are left out.
    void CollectSwitchers(const std::shared_ptr<CHierarchyObject>& root, SwitcherList& list, bool skipDiaryMap);
    // The scene's game objects and mini-games, from the scene cache.
    const std::vector<SHintCandidate>& GetGameObjects(const std::shared_ptr<CHierarchyObject>& root);

    // Set for HasHintTargetsIn's search: no kind 8.
    void SetProbeOnly(bool probeOnly) { m_probeOnly = probeOnly; }
    bool IsProbeOnly() const { return m_probeOnly; }

    const HintList& GetResults() const { return m_results; }
    const std::vector<SHintCandidate>& GetReadyObjects() const { return m_readyObjects; }
    const std::vector<std::shared_ptr<CItem>>& GetItems() const { return m_items; }

private:
    std::shared_ptr<SHintData> Append(int32_t kind);
    void Clear();

    std::unordered_map<const CHierarchyObject*, std::vector<SHintCandidate>> m_sceneCache;
    bool m_probeOnly = false;
    bool m_shuffle = true;
    std::vector<SHintCandidate> m_readyObjects;
    std::vector<std::shared_ptr<CItem>> m_items;
    HintList m_results;
};

} // namespace Orvex
