// The demo's walk from the mini-game hall into the games room and through
// its hidden-object switcher into the mahjong round: the button brings the
// board in front, free matching pairs are clicked until the round's three
// things are found (the purple pairs and the locked key pair find them),
// "Solved!" shows over the board for a readable moment, clear of its
// tiles, and the inventory's way back leads to the games room, which marks
// the round's door and whose switcher then takes no more clicks.
#include "DemoSolvedMoment.h"
#include "DemoWalkSupport.h"

#include "game/hiddenobject/HOInstance.h"
#include "game/project/Project.h"
#include "input/NewInput.h"
#include "minigames/match/MahjongMinigame.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvex {
namespace {

using namespace DemoWalk;

class DemoSwitchingMahjongTest : public DemoSwitchingTest {
protected:
    // The walk, saved half-way when the case asks for it.
    void ClearThePairs();
    // Whether the scene's inventory still holds the round.
    bool RoundGoesOn() {
        auto inventory = SceneCast<CHOInventory>(CurrentWidget("Scene.Inventory"));
        return inventory && inventory->GetCurrentRound();
    }
};

TEST_F(DemoSwitchingMahjongTest, ThePairsAreClearedUntilTheRoundsThingsAreFoundAndTheWayLeadsBack) { ClearThePairs(); }

// The same with the game saved through the menu after a few pairs and
// resumed: the round's board plays on to the round's end.
using DemoMahjongHalfWayTest = THalfWaySaved<DemoSwitchingMahjongTest>;

TEST_P(DemoMahjongHalfWayTest, ThePairsSavedPartClearedAreResumedUntilTheRoundsThingsAreFound) { ClearThePairs(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoMahjongHalfWayTest);

void DemoSwitchingMahjongTest::ClearThePairs() {
    EnterTheGamesRoomGame<CHierarchyObject>("MahjongPuzzle", "MahjongHO");
    ASSERT_EQ(CurrentName(*m_project), "MahjongHO");
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    auto [round, game] = LoadTheRoundsBoard<CMahjongMinigame>(*m_project);
    ASSERT_NE(round, nullptr);
    ASSERT_NE(game, nullptr) << "the round has loaded its board";
    EXPECT_EQ(game->CountRemainingPieces(), 32);
    EXPECT_TRUE(game->IsInHoMode()) << "the scene is in front first";

    auto front = CurrentWidget("Scene.PlayBoard");
    ASSERT_NE(front, nullptr);
    RoadClick(*m_project, *input, MiddleOf(*front));
    RoadFrames(*m_project, 30);
    ASSERT_FALSE(game->IsInHoMode()) << "the button brings the board in front";

    for (int turn = 0; turn < 40 && !round->AreAllItemsFound(); ++turn) {
        if (m_saveHalfWay && turn == 3) {
            game = HalfWay(game, "Scene.Board.Game");
            ASSERT_NE(game, nullptr);
            round = SceneCast<CHOInstance>(m_project->GetCurrentHierarchy()->FindObject("Scene.Background.Round"));
            ASSERT_NE(round, nullptr);
            EXPECT_FALSE(game->IsInHoMode()) << "the board still in front";
        }
        const auto [a, b] = game->FindFreePair();
        ASSERT_TRUE(a && b) << "a free pair at every turn, turn " << turn;
        RoadClick(*m_project, *input, a->GetWorldPosition());
        EXPECT_EQ(game->m_selected.lock(), a) << a->GetName();
        RoadClick(*m_project, *input, b->GetWorldPosition());
        EXPECT_TRUE(b->IsCollected() || round->AreAllItemsFound()) << b->GetName();
        // The pair's flight, ended early by the round's end, whose moment
        // is measured below.
        for (int frame = 0; frame < 75 && RoundGoesOn(); ++frame)
            RoadFrames(*m_project, 1);
    }
    EXPECT_TRUE(round->AreAllItemsFound());
    // The round ends: "Solved!" shows under the title, over the board in
    // front and clear of its tiles, as long as every game's solved moment.
    game.reset();
    round.reset();
    DemoSolvedMoment::ExpectTheRoundsEndShown(*m_project, "MahjongHO");
    EXPECT_TRUE(BackInTheRoom("GamesRoom"));
    auto door = CurrentWidget("Scene.MahjongPuzzle");
    ASSERT_NE(door, nullptr);
    RoadFrames(*m_project, 2);
    EXPECT_TRUE(door->IsNoInput()) << "the round is done: the switcher takes no more clicks";
    auto mark = CurrentWidget("Scene.MahjongPuzzleSolved");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->IsVisibleFlagSet()) << "the room marks the round's door";
}

} // namespace
} // namespace Orvex
