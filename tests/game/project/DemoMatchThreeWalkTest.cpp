// The demo's walk from the mini-game hall through the games room into the
// second games room and through its hidden-object switcher into the
// match-three round: the board waits hidden behind the scene, the launch
// button brings it in front (the shuffle button shows while it is idle and
// turns gems into one kind), groups of three or more gems are cleared (those
// touching a chest first), and the board fills again after each, also under
// a chest, until the chests have found the round's three things; the win
// takes the pieces, "Solved!" shows for a readable moment, and the
// inventory's way back leads to the second games room, which marks the
// round's door and whose switcher then takes no more clicks.
#include "DemoSolvedMoment.h"
#include "DemoWalkSupport.h"

#include "game/hiddenobject/HOInstance.h"
#include "game/project/Project.h"
#include "gui/widgets/BaseLabel.h"
#include "input/NewInput.h"
#include "minigames/match/MatchManyButtons.h"
#include "minigames/match/MatchManyMinigame.h"
#include "minigames/match/MatchThreePlayer.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvex {
namespace {

using namespace DemoWalk;

class DemoSwitchingMatchThreeTest : public DemoSwitchingTest {
protected:
    // Frames (at most the count) until every piece has stood still in two
    // frames running.
    bool Settle(const CMatchManyMinigame& game, int frames = 600) {
        for (int frame = 0, still = 0; frame < frames; ++frame) {
            RoadFrames(*m_project, 1);
            still = MatchThreePlayer::IsSettled(game) ? still + 1 : 0;
            if (still == 2)
                return true;
        }
        return false;
    }
    // Into the round with its board launched in front and settled; the game,
    // none when a step failed.
    std::shared_ptr<CMatchManyMinigame> LaunchTheBoard(std::shared_ptr<CNewInput>& input) {
        EnterTheHallGame<CHierarchyObject>({{"ToGamesRoom", "GamesRoom"}, {"ToGamesRoom2", "GamesRoom2"}},
                                           "MatchThreePuzzle", "MatchThreeHO");
        input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        const auto [round, game] = LoadTheRoundsBoard<CMatchManyMinigame>(*m_project);
        auto launch = SceneCast<CMMLaunchButton>(CurrentWidget("Scene.Inventory.Launch"));
        if (!input || !game || !launch)
            return nullptr;
        RoadFrames(*m_project, 2);
        RoadClick(*m_project, *input, MiddleOf(*launch));
        RoadFrames(*m_project, 30);
        if (game->IsInHoMode() || !game->IsBoardActive() || !Settle(*game))
            return nullptr;
        return game;
    }
    // Every tile holds its piece, and each piece stands at its tile's middle.
    static void ExpectEveryPieceInItsTile(const CMatchManyMinigame& game, const char* when) {
        for (const auto& row : game.GetGrid())
            for (const auto& tile : row) {
                ASSERT_NE(tile, nullptr);
                std::shared_ptr<CMMObject> piece = tile->GetCurrentGem();
                ASSERT_NE(piece, nullptr) << tile->GetName() << " " << when;
                EXPECT_EQ(piece->GetParent(), tile) << tile->GetName() << " " << when;
                EXPECT_TRUE(piece->IsVisibleInHierarchy()) << tile->GetName() << " " << when;
                const vec2 at = piece->GetPosition();
                EXPECT_NEAR(at.x, 0.0f, 0.5f) << tile->GetName() << " " << when;
                EXPECT_NEAR(at.y, 0.0f, 0.5f) << tile->GetName() << " " << when;
            }
    }
    // The walk, saved half-way when the case asks for it.
    void ClearTheGroups();
};

// The player drags a gem onto its neighbour, as in other match-three games:
// the pieces are not carried about, both gems stay in their cells, and the
// board plays on (a click on a group still clears it and the board refills).
TEST_F(DemoSwitchingMatchThreeTest, AGemDraggedOntoItsNeighbourLeavesBothGemsInTheirCells) {
    std::shared_ptr<CNewInput> input;
    std::shared_ptr<CMatchManyMinigame> game = LaunchTheBoard(input);
    ASSERT_NE(game, nullptr);
    const auto& grid = game->GetGrid();
    ASSERT_EQ(grid.size(), 6u);
    ExpectEveryPieceInItsTile(*game, "before the drags");
    // Sideways and downwards, one cell each, between two gems.
    const struct { int row, column, toRow, toColumn; } drags[] = {{2, 2, 2, 3}, {3, 4, 4, 4}, {1, 0, 1, 1}};
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.row * 10 + drag.column);
        std::shared_ptr<CMMObject> dragged = grid[drag.row][drag.column]->GetCurrentGem();
        std::shared_ptr<CMMObject> other = grid[drag.toRow][drag.toColumn]->GetCurrentGem();
        ASSERT_TRUE(dragged && other);
        RoadDrag(*m_project, *input, MiddleOf(*dragged), MiddleOf(*other), 12);
        RoadFrames(*m_project, 30);
        ASSERT_TRUE(Settle(*game));
        EXPECT_EQ(grid[drag.row][drag.column]->GetCurrentGem(), dragged);
        EXPECT_EQ(grid[drag.toRow][drag.toColumn]->GetCurrentGem(), other);
        ExpectEveryPieceInItsTile(*game, "after a drag");
    }
    // The board plays on: a group clears and the board fills up again.
    std::shared_ptr<CMMGem> gem = MatchThreePlayer::ChooseGem(*game);
    if (!gem) {
        game->PerformTransformation();
        ASSERT_TRUE(Settle(*game));
        gem = MatchThreePlayer::ChooseGem(*game);
    }
    ASSERT_NE(gem, nullptr);
    RoadClick(*m_project, *input, MiddleOf(*gem));
    EXPECT_NE(gem->GetState(), CMMObject::Idle) << "the clicked group goes";
    RoadFrames(*m_project, 60);
    ASSERT_TRUE(Settle(*game));
    ExpectEveryPieceInItsTile(*game, "after the clear");
}

TEST_F(DemoSwitchingMatchThreeTest, GroupsAreClearedUntilTheChestsHaveFoundTheRoundsThingsAndTheWayLeadsBack) {
    ClearTheGroups();
}

// The same with the game saved through the menu after a few clears and
// resumed: the board plays on to the round's end.
using DemoMatchThreeHalfWayTest = THalfWaySaved<DemoSwitchingMatchThreeTest>;

TEST_P(DemoMatchThreeHalfWayTest, TheGroupsSavedPartClearedAreResumedUntilTheRoundsThingsAreFound) { ClearTheGroups(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoMatchThreeHalfWayTest);

void DemoSwitchingMatchThreeTest::ClearTheGroups() {
    EnterTheHallGame<CHierarchyObject>({{"ToGamesRoom", "GamesRoom"}, {"ToGamesRoom2", "GamesRoom2"}},
                                       "MatchThreePuzzle", "MatchThreeHO");
    ASSERT_EQ(CurrentName(*m_project), "MatchThreeHO");
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    auto [round, game] = LoadTheRoundsBoard<CMatchManyMinigame>(*m_project);
    ASSERT_NE(round, nullptr);
    ASSERT_NE(game, nullptr) << "the round has loaded its board";
    auto board = CurrentWidget("Scene.Board");
    auto launch = SceneCast<CMMLaunchButton>(CurrentWidget("Scene.Inventory.Launch"));
    auto shuffle = SceneCast<CMMShuffleButton>(CurrentWidget("Scene.Inventory.Shuffle"));
    ASSERT_TRUE(board && launch && shuffle);
    RoadFrames(*m_project, 2);
    EXPECT_TRUE(game->IsInHoMode()) << "the scene is in front first";
    EXPECT_FALSE(board->IsVisibleInHierarchy());
    EXPECT_TRUE(launch->IsVisibleInHierarchy()) << "the round has its board to launch";
    EXPECT_FALSE(shuffle->IsVisibleInHierarchy());

    RoadClick(*m_project, *input, MiddleOf(*launch));
    RoadFrames(*m_project, 30);
    ASSERT_FALSE(game->IsInHoMode()) << "the launch button brings the board in front";
    EXPECT_TRUE(board->IsVisibleInHierarchy());
    ASSERT_TRUE(game->IsBoardActive());
    EXPECT_EQ(game->GetGrid().size(), 6u);
    EXPECT_TRUE(MatchThreePlayer::HasPickItem(*game)) << "a chest from the start";
    EXPECT_TRUE(shuffle->IsVisibleInHierarchy()) << "the idle board shows the shuffle button";
    // The rule stands beside the board: a click clears a group, no swaps.
    auto rule = SceneCast<CBaseLabel>(m_project->GetCurrentHierarchy()->FindObject("Scene.Board.Game.Help"));
    ASSERT_NE(rule, nullptr);
    EXPECT_TRUE(rule->IsVisibleInHierarchy());
    EXPECT_EQ(rule->GetCaption(), "DEMO_MATCH_THREE_HELP");

    // The shuffle button turns some gems into one kind.
    RoadClick(*m_project, *input, MiddleOf(*shuffle));
    ASSERT_TRUE(Settle(*game)) << "the transformation ends";

    int clears = 0;
    for (; clears < 200 && !round->AreAllItemsFound(); ++clears) {
        ASSERT_TRUE(Settle(*game)) << "turn " << clears;
        // No hole stays, also under a chest, which does not fall: gems
        // slide in under it from the sides.
        ExpectEveryPieceInItsTile(*game, ("after turn " + std::to_string(clears)).c_str());
        if (m_saveHalfWay && clears == 3) {
            game = HalfWay(game, "Scene.Board.Game");
            ASSERT_NE(game, nullptr);
            round = SceneCast<CHOInstance>(m_project->GetCurrentHierarchy()->FindObject("Scene.Background.Round"));
            ASSERT_NE(round, nullptr);
            shuffle = SceneCast<CMMShuffleButton>(CurrentWidget("Scene.Inventory.Shuffle"));
            ASSERT_NE(shuffle, nullptr);
            EXPECT_FALSE(game->IsInHoMode()) << "the board still in front";
            ASSERT_TRUE(game->IsBoardActive());
            ASSERT_TRUE(Settle(*game)) << "after the load";
            ExpectEveryPieceInItsTile(*game, "after the load");
        }
        std::shared_ptr<CMMGem> gem = MatchThreePlayer::ChooseGem(*game);
        if (!gem) {
            RoadClick(*m_project, *input, MiddleOf(*shuffle));
            continue;
        }
        RoadClick(*m_project, *input, MiddleOf(*gem));
        EXPECT_NE(gem->GetState(), CMMObject::Idle) << "the clicked group goes, turn " << clears;
        RoadFrames(*m_project, 20);
    }
    EXPECT_TRUE(round->AreAllItemsFound()) << "after " << clears << " clears";
    // The board's win plays and the round ends: "Solved!" shows under the
    // title, clear of what the scene still shows, as long as every game's
    // solved moment, before the way back leads to the second games room.
    game.reset();
    round.reset();
    DemoSolvedMoment::ExpectTheRoundsEndShown(*m_project, "MatchThreeHO");
    EXPECT_TRUE(BackInTheRoom("GamesRoom2"));
    auto door = CurrentWidget("Scene.MatchThreePuzzle");
    ASSERT_NE(door, nullptr);
    RoadFrames(*m_project, 2);
    EXPECT_TRUE(door->IsNoInput()) << "the round is done: the switcher takes no more clicks";
    auto mark = CurrentWidget("Scene.MatchThreePuzzleSolved");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->IsVisibleFlagSet()) << "the room marks the round's door";
}

} // namespace
} // namespace Orvex
