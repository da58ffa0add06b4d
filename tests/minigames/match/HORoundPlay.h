// The play fixture inside a hidden-object round: a hidden-object inventory
// and a started round of named items whose mini-game hierarchy (a custom
// map) goes below the node "Target", and a mini-game document delivered
// there the way the custom map brings it in. Shared by the hidden-object
// mini-game's tests and the match-three levels played inside a round.
#pragma once

#include "../MinigamePlay.h"

#include "core/rtti/Guid.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/HOItem.h"
#include "game/project/ProjectCustomMap.h"

#include <string>
#include <vector>

namespace MinigameTest {

class HORoundPlay : public MinigamePlay {
public:
    // The inventory, the round of the items (all of them required), its map
    // and target; the scene is entered and the round started.
    void MakeRound(const std::vector<std::string>& items) {
        m_project->contentType = 0;
        m_hoInventory = Make<CHOInventory>("CHOInventory", "HOInventory");
        m_round = Make<CHOInstance>("CHOInstance", "Round");
        Set(m_round, "HO Required Items count", std::to_string(items.size()));
        for (const std::string& name : items) {
            auto item = Make<CHOItem>("CHOItem", name, m_round);
            Set(item, "HO Item name", name);
            item->OnLoaded();
        }
        m_round->LinkItems();
        m_map = Make<CProject_CustomMap>("CProject_CustomMap", "PuzzleMap");
        m_target = Make<CWidget>("CWidget", "Target");
        Set(m_round, "Minigame hierarchy", GuidToString(m_map->GetId()));
        Set(m_round, "Minigame target node", GuidToString(m_target->GetId()));
        m_hierarchy->Enter();
        m_round->StartHoGame();
        ASSERT_EQ(CHOInventory::GetActive(), m_hoInventory);
    }
    // The document written out, read back (as a file comes in) and its top
    // objects moved below the target; the map reports its load.
    void DeliverBelowTarget(const std::shared_ptr<CHierarchy>& source) {
        std::vector<uint8_t> bytes;
        source->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
        source->Unload();
        std::erase(m_hierarchies, source);
        std::shared_ptr<CHierarchy> loaded = LoadText(std::string(bytes.begin(), bytes.end()));
        std::shared_ptr<IHierarchyObject> top = loaded->GetRoot();
        while (top->GetChildCount() > 0)
            ASSERT_TRUE(loaded->MoveToHierarchy(top->GetChild(0), m_target));
        m_map->FireTrigger("OnLoad");
    }

    std::shared_ptr<CHOInventory> m_hoInventory;
    std::shared_ptr<CHOInstance> m_round;
    std::shared_ptr<CProject_CustomMap> m_map;
    std::shared_ptr<CWidget> m_target;
};

} // namespace MinigameTest
