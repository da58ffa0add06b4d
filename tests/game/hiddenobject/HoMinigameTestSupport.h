// Fixture of the hidden-object mini-game tests: a real round, inventory and
// project (HOInventoryFixture) with a custom map and a target node for the
// round's mini-game hierarchy, the load the custom map reports, and what the
// launch button does on a left click.
#pragma once

#include "HOInventoryTestSupport.h"
#include "core/rtti/Guid.h"
#include "game/hiddenobject/HoMinigameBackground.h"
#include "game/hiddenobject/HoMinigameBase.h"
#include "game/project/ProjectCustomMap.h"

#include <string>

namespace HOTest {

inline std::string Id(const std::shared_ptr<IHierarchyObject>& object) { return GuidToString(object->GetId()); }

class HoMinigameFixture : public HOInventoryFixture {
public:
    // The custom map and the target node the round loads its mini-game
    // hierarchy under; the round starts and asks the map to load. A board
    // (background) under the target, as the map delivers it.
    void BuildTarget() {
        m_map = Make<CProject_CustomMap>("CProject_CustomMap", "PuzzleMap");
        m_target = Make<CWidget>("CWidget", "Target");
        Set(m_round, "Minigame hierarchy", Id(m_map));
        Set(m_round, "Minigame target node", Id(m_target));
        m_round->StartHoGame();
        ASSERT_TRUE(m_round->IsMinigameLoadRequested());
        m_board = Make<CHoMinigameBackground>("CHoMinigameBackground", "Board", m_target);
    }
    // A scenario under the board that moves the board from one point to
    // another in a second.
    std::shared_ptr<CScenario> NewSlide(const std::string& name, const vec2& from, const vec2& to) {
        auto scenario = Make<CScenario>("CScenario", name, m_board);
        auto track = Make<CTrack>("CTrack", "Move", scenario);
        track->SetTargetByGuid(m_board->GetId());
        track->SetProperty("Position", "");
        for (const auto& [time, value] : {std::pair{0.0f, from}, std::pair{1.0f, to}}) {
            auto key = Make<CKeyVec2>("CKeyVec2", "K" + std::to_string(static_cast<int>(time)), track);
            key->SetTime(time);
            key->SetValue(value);
        }
        return scenario;
    }
    // The custom map reports its load and the round sets the puzzle up.
    // m_copy is the puzzle's board afterwards.
    void LoadFor(const std::shared_ptr<CHoMinigameBase>& puzzle) {
        m_map->FireTrigger("OnLoad");
        ASSERT_EQ(m_round->GetHoMinigame(), puzzle);
        m_copy = puzzle->GetBackground();
        ASSERT_TRUE(m_copy);
        TakeJournal();
    }
    // What the launch button does on a left click, for a round with an HO
    // mini-game.
    void Press() {
        std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActive();
        ASSERT_TRUE(inventory);
        auto round = std::dynamic_pointer_cast<CHOInstance>(inventory->GetCurrentInstance());
        ASSERT_TRUE(round && round->HasHoMinigame());
        if (round->IsHoMinigameRevealed()) {
            round->PauseHoMinigame();
            Journal().push_back("deactivated");
        } else {
            if (round->IsHoMinigameActive())
                round->ResumeHoMinigame();
            else
                round->StartHoMinigame();
            Journal().push_back("activated");
        }
    }

    std::shared_ptr<CProject_CustomMap> m_map;
    std::shared_ptr<CWidget> m_target;
    std::shared_ptr<CHoMinigameBackground> m_board;
    std::shared_ptr<CHoMinigameBackground> m_copy;
};

} // namespace HOTest
