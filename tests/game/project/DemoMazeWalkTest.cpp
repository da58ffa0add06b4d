// The demo's maze and catch-the-prey walked by a player: through the
// mini-game hall into the games room and on into each, played by clicks
// through the input service until it finishes and leads back to the room.
#include "DemoWalkSupport.h"

#include "minigames/paths/CatchPreyMinigame.h"
#include "minigames/paths/MazeMinigame.h"

namespace Orvex {
namespace DemoMazeWalkTest_ {

using namespace DemoWalk;

class DemoSwitchingMazeTest : public DemoSwitchingTest {
protected:
    // The walks, saved half-way when the case asks for it.
    void LeadTheWalker();
    void LockThePreyIn();
};

TEST_F(DemoSwitchingMazeTest, TwoArrowsLeadTheWalkerOverTheKeyToTheExit) { LeadTheWalker(); }

TEST_F(DemoSwitchingMazeTest, ThePreyIsLockedInByClicks) { LockThePreyIn(); }

// The same with the game saved through the menu part-way and resumed.
using DemoMazeHalfWayTest = THalfWaySaved<DemoSwitchingMazeTest>;

TEST_P(DemoMazeHalfWayTest, TheMazeSavedAfterTheFirstRunIsResumedAndTheArrowsLeadToTheExit) { LeadTheWalker(); }

TEST_P(DemoMazeHalfWayTest, ThePreySavedAfterTheFirstLockIsResumedAndLockedIn) { LockThePreyIn(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoMazeHalfWayTest);

void DemoSwitchingMazeTest::LeadTheWalker() {
    auto game = EnterTheGamesRoomGame<CMazeMinigame>("MazePuzzle", "Maze");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    CProject& project = *m_project;
    // Where a cell shows: three quarters into its grid square.
    auto cell = [&](int32_t column, int32_t row) {
        return game->LocalToWorld(game->GetCellPosition(column, row), true);
    };
    // GO alone: right along row 1 into the wall, and back.
    RoadClick(project, *input, MiddleOf(*CurrentWidget("Scene.Go")));
    EXPECT_EQ(game->GetRunState(), CMazeMinigame::kForward);
    RoadFrames(project, 120);
    EXPECT_EQ(game->GetRunState(), CMazeMinigame::kIdle);
    EXPECT_FALSE(game->IsFinished());
    if (m_saveHalfWay) {
        // Resumed idle, the figure on its start cell and no arrow placed.
        game = HalfWay(game);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetRunState(), CMazeMinigame::kIdle);
        EXPECT_FALSE(game->IsFinished());
        EXPECT_EQ(game->GetCurrentCell(), game->GetStartCell());
        EXPECT_FALSE(game->GetBlock(2, 1)->arrowObject.lock());
    }
    // Down at (2, 1); at (2, 3) down is walled, then left, up, right.
    RoadClick(project, *input, cell(2, 1));
    for (int turn = 0; turn < 3; ++turn)
        RoadClick(project, *input, cell(2, 3));
    ASSERT_TRUE(game->GetBlock(2, 1)->arrowObject.lock());
    EXPECT_EQ(game->GetBlock(2, 1)->arrowDirection, 1);
    EXPECT_EQ(game->GetBlock(2, 3)->arrowDirection, 0);
    RoadClick(project, *input, MiddleOf(*CurrentWidget("Scene.Go")));
    RoadFrames(project, 300);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(game->GetKeysPicked(), 1);
    EXPECT_TRUE(BackInTheRoom("GamesRoom"));
}

void DemoSwitchingMazeTest::LockThePreyIn() {
    auto game = EnterTheGamesRoomGame<CCatchPreyMinigame>("CatchPreyPuzzle", "CatchPrey");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    ASSERT_NE(game->GetPrey(), nullptr);
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    CProject& project = *m_project;
    // The ring round the prey's pocket has one gap, left in its row: locked
    // first, it keeps the prey in; then each turn locks a free neighbour.
    RoadClick(project, *input, game->GetBlock(1, 3)->GetWorldPosition());
    RoadFrames(project, 60);
    EXPECT_EQ(game->GetBlock(1, 3)->m_blockType, CCatchPreyMinigame::kLocked);
    if (m_saveHalfWay) {
        game = HalfWay(game);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetBlock(1, 3)->m_blockType, CCatchPreyMinigame::kLocked);
        ASSERT_NE(game->GetPrey(), nullptr);
    }
    for (int turn = 0; turn < 8 && !game->IsFinished(); ++turn) {
        auto prey = game->GetPrey();
        ASSERT_NE(prey, nullptr);
        EXPECT_FALSE(game->IsOnEdge(prey));
        std::shared_ptr<CCatchPreyBlock> free;
        for (uint32_t d = 0; d < 6 && !free; ++d)
            if (auto next = game->GetNeighbour(prey, d); next && next->m_blockType == CCatchPreyMinigame::kFree)
                free = next;
        ASSERT_NE(free, nullptr);
        RoadClick(project, *input, free->GetWorldPosition());
        RoadFrames(project, 60);
    }
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheRoom("GamesRoom"));
}

} // namespace DemoMazeWalkTest_
} // namespace Orvex
