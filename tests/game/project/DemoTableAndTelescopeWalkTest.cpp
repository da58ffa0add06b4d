// The demo's telescope and tableware games walked by a player: from the
// games room through their switchers, the telescope panned by a click on
// the view and the pointer held towards the comet, the table laid from the
// piles by clicks (and the wrong fork turned), each finishing and leading
// back to the games room.
#include "DemoWalkSupport.h"

#include "minigames/match/TableWareMinigame.h"
#include "minigames/match/TelescopeMinigame.h"

#include <string>

namespace Orvex {
namespace DemoTableAndTelescopeWalkTest_ {

using namespace DemoWalk;

class DemoSwitchingTableAndTelescopeTest : public DemoSwitchingTest {
protected:
    // From the menu through the hall into the games room and on through the
    // switcher; the game "Scene.Game" of the class, none when a step failed.
    template <class TGame>
    std::shared_ptr<TGame> Enter(const char* switcher, const char* hierarchy) {
        if (!EnterTheLighthouse())
            return nullptr;
        for (const SStep& step :
             {SStep{"Door", nullptr, "PuzzleRoom", true}, SStep{"ToMinigameHall", nullptr, "MinigameHall", true},
              SStep{"ToGamesRoom", nullptr, "GamesRoom", true}, SStep{switcher, nullptr, hierarchy, true}})
            TakeStep(step);
        if (CurrentName(*m_project) != hierarchy)
            return nullptr;
        return SceneCast<TGame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
    }
    CNewInput& Input() { return *std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput()); }
    std::shared_ptr<CHierarchyObject2D> Object(const char* path) {
        return SceneCast<CHierarchyObject2D>(m_project->GetCurrentHierarchy()->FindObject(path));
    }
    // A click in the middle of the widget.
    void ClickOn(const char* path) {
        auto widget = SceneCast<CWidget>(Object(path));
        ASSERT_NE(widget, nullptr) << path;
        RoadClick(*m_project, Input(), MiddleOf(*widget));
    }
    // The table laid from the piles by clicks (and the wrong fork turned),
    // saved half-way when the case asks for it.
    void LayTheTable();
    bool BackInTheGamesRoom() {
        for (int frame = 0; frame < 300 && CurrentName(*m_project) != "GamesRoom"; ++frame)
            m_project->Update(1.0 / 60);
        return CurrentName(*m_project) == "GamesRoom";
    }
};

TEST_F(DemoSwitchingTableAndTelescopeTest, TheTelescopeIsPannedOntoTheComet) {
    auto game = Enter<CTelescopeMinigame>("TelescopePuzzle", "TelescopeGame");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    ClickOn("Scene.Game.Eye");
    EXPECT_TRUE(game->IsMoving());
    // Towards the comet: the view drifts the pointer's way (at full speed
    // from 230 units off the centre).
    const vec2 centre = Object("Scene.Game.Centre")->GetWorldPosition();
    Input().GetQueue()->OnMove(vec2{centre.x + 237.0f, centre.y - 88.0f}, 0);
    for (int frame = 0; frame < 300 && !game->IsFinished(); ++frame)
        m_project->Update(1.0 / 60);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheGamesRoom());
}

TEST_F(DemoSwitchingTableAndTelescopeTest, TheTableIsLaidFromThePiles) { LayTheTable(); }

// The same with the game saved through the menu after the first setting,
// a plate in hand, and resumed: the plate is back on its pile, each click
// on a place is taken once, and the table is laid to its finish.
using DemoTableHalfWayTest = THalfWaySaved<DemoSwitchingTableAndTelescopeTest>;

TEST_P(DemoTableHalfWayTest, TheTableSavedHalfLaidIsResumedAndLaid) { LayTheTable(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoTableHalfWayTest);

void DemoSwitchingTableAndTelescopeTest::LayTheTable() {
    auto game = Enter<CTableWareMinigame>("TablewarePuzzle", "Tableware");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    // The plate lands under the bowl's place, whose click then reaches it.
    for (const char* place : {"Scene.Game.Bowls.Bowl1", "Scene.Game.Bowls.Bowl2"}) {
        if (m_saveHalfWay && std::string(place) == "Scene.Game.Bowls.Bowl2") {
            ClickOn("Scene.Game.PlateButton");
            EXPECT_TRUE(game->IsCarryingPlate());
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            EXPECT_FALSE(game->IsCarryingPlate()) << "back on its pile";
        }
        ClickOn("Scene.Game.PlateButton");
        EXPECT_TRUE(game->IsCarryingPlate());
        ClickOn(place);
        EXPECT_FALSE(game->IsCarryingPlate());
        ClickOn("Scene.Game.BowlButton");
        EXPECT_TRUE(game->IsCarryingBowl());
        ClickOn(place);
        EXPECT_FALSE(game->IsCarryingBowl());
    }
    auto wrongFork = m_project->GetCurrentHierarchy()->FindObject("Scene.Game.Wrong.Fork1");
    ASSERT_NE(wrongFork, nullptr);
    if (SceneCast<CWidget>(wrongFork)->IsVisibleInHierarchy())
        ClickOn("Scene.Game.Wrong.Fork1");
    RoadFrames(*m_project, 10);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheGamesRoom());
}

} // namespace DemoTableAndTelescopeWalkTest_
} // namespace Orvex
