// The demo's walk from the mini-game hall through the games room into the
// second games room and through its hidden-object switcher into the
// match-three round: the board waits hidden behind the scene, the launch
// button brings it in front (the shuffle button shows while it is idle and
// turns gems into one kind), groups of three or more gems are cleared (those
// touching a chest first) until the chests have found the round's three
// things, the win takes the pieces, and the inventory's way back leads to
// the second games room, whose switcher then takes no more clicks.
#include "DemoWalkSupport.h"

#include "game/hiddenobject/HOInstance.h"
#include "game/project/Project.h"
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
    bool Settle(const CMatchManyMinigame& game, int frames = 600)
    {
        for (int frame = 0, still = 0; frame < frames; ++frame) {
            RoadFrames(*m_project, 1);
            still = MatchThreePlayer::IsSettled(game) ? still + 1 : 0;
            if (still == 2)
                return true;
        }
        return false;
    }
};

TEST_F(DemoSwitchingMatchThreeTest, GroupsAreClearedUntilTheChestsHaveFoundTheRoundsThingsAndTheWayLeadsBack)
{
    EnterTheHallGame<CHierarchyObject>({{"ToGamesRoom", "GamesRoom"}, {"ToGamesRoom2", "GamesRoom2"}},
                                       "MatchThreePuzzle", "MatchThreeHO");
    ASSERT_EQ(CurrentName(*m_project), "MatchThreeHO");
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    const auto [round, game] = LoadTheRoundsBoard<CMatchManyMinigame>(*m_project);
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

    // The shuffle button turns some gems into one kind.
    RoadClick(*m_project, *input, MiddleOf(*shuffle));
    ASSERT_TRUE(Settle(*game)) << "the transformation ends";

    int clears = 0;
    for (; clears < 200 && !round->AreAllItemsFound(); ++clears) {
        ASSERT_TRUE(Settle(*game)) << "turn " << clears;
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
    EXPECT_TRUE(BackInTheRoom("GamesRoom2"));
    auto door = CurrentWidget("Scene.MatchThreePuzzle");
    ASSERT_NE(door, nullptr);
    RoadFrames(*m_project, 2);
    EXPECT_TRUE(door->IsNoInput()) << "the round is done: the switcher takes no more clicks";
}

} // namespace
} // namespace Orvex
