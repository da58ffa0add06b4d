// The demo's walk from the mini-game hall into the boards room, where each
// board puzzle is solved by synthetic input as a player would: the Sokoban's
// crates pushed home by clicks, the slider's blocks dragged home. Each
// finish leads back to the boards room.
#include "DemoWalkSupport.h"

#include "game/project/Project.h"
#include "input/NewInput.h"
#include "minigames/paths/SliderBoard.h"
#include "minigames/paths/SokobanMinigame.h"

#include <gtest/gtest.h>

namespace Orvex {

using namespace DemoWalk;

class DemoSwitchingBoardsTest : public DemoSwitchingTest {
protected:
    // Through the boards room's switcher into the mini-game; its "Scene.Game"
    // of the class.
    template <class TGame>
    std::shared_ptr<TGame> EnterTheBoardsGame(const char* switcher, const char* hierarchy)
    {
        if (!EnterTheLighthouse())
            return nullptr;
        TakeStep({"Door", nullptr, "PuzzleRoom", true});
        TakeStep({"ToMinigameHall", nullptr, "MinigameHall", true});
        TakeStep({"ToBoardsRoom", nullptr, "BoardsRoom", true});
        TakeStep({switcher, nullptr, hierarchy, true});
        if (CurrentName(*m_project) != hierarchy)
            return nullptr;
        m_input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        return SceneCast<TGame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
    }
    // Frames (at most four seconds) until the way back has led to the boards
    // room; whether it did.
    bool BackInTheBoardsRoom()
    {
        for (int frame = 0; frame < 240 && CurrentName(*m_project) != "BoardsRoom"; ++frame)
            m_project->Update(1.0 / 60);
        return CurrentName(*m_project) == "BoardsRoom";
    }
    std::shared_ptr<CNewInput> m_input;
};

TEST_F(DemoSwitchingBoardsTest, TheSokobanCratesArePushedHomeByClicksAndTheFinishLeadsBack)
{
    auto game = EnterTheBoardsGame<CSokobanMinigame>("SokobanPuzzle", "Sokoban");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    RoadFrames(*m_project, 2);
    std::shared_ptr<CSokobanBoard> board = game->GetBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->IsBuilt());
    EXPECT_EQ(board->GetBlocks().size(), 2u);
    auto click = [&](int32_t x, int32_t y) {
        RoadClick(*m_project, *m_input, board->LocalToWorld(board->CellCentre(SCellOffset{x, y}), true));
        for (int frame = 0; frame < 600 && board->IsWalking(); ++frame)
            RoadFrames(*m_project, 1);
        EXPECT_FALSE(board->IsWalking());
    };
    click(2, 4);
    click(2, 3);
    click(5, 4);
    click(5, 3);
    EXPECT_FALSE(game->IsFinished());
    click(3, 3);
    EXPECT_EQ(board->GetPlayer()->GetCoordinate(), (SCellOffset{4, 0}));
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheBoardsRoom());
}

TEST_F(DemoSwitchingBoardsTest, TheSliderBlocksAreDraggedHomeAndTheFinishLeadsBack)
{
    auto game = EnterTheBoardsGame<CSliderMinigame>("SliderPuzzle", "Slider");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    RoadFrames(*m_project, 2);
    std::shared_ptr<CSliderBoard> board = game->GetBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetBlocks().size(), 3u);
    const STextBoardGrid& grid = board->GetGrid();
    auto at = [&](int32_t x, int32_t y) { return board->LocalToWorld(grid.CellCentre(x, y), true); };
    RoadDrag(*m_project, *m_input, at(4, 0), at(4, 1));
    RoadDrag(*m_project, *m_input, at(0, 1), at(1, 1));
    EXPECT_FALSE(game->IsFinished());
    RoadDrag(*m_project, *m_input, at(0, 0), at(0, 2));
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheBoardsRoom());
}

} // namespace Orvex
