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
    std::shared_ptr<TGame> EnterTheBoardsGame(const char* switcher, const char* hierarchy) {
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
    bool BackInTheBoardsRoom() {
        for (int frame = 0; frame < 240 && CurrentName(*m_project) != "BoardsRoom"; ++frame)
            m_project->Update(1.0 / 60);
        return CurrentName(*m_project) == "BoardsRoom";
    }
    // Two frames, then the running game's board, built, with its blocks
    // (the count given); whether all held.
    template <class TGame, class TBoard>
    bool TheBoard(const std::shared_ptr<TGame>& game, std::shared_ptr<TBoard>& board, size_t blocks) {
        if (!game)
            return false;
        EXPECT_TRUE(game->IsActive());
        RoadFrames(*m_project, 2);
        board = game->GetBoard();
        EXPECT_NE(board, nullptr);
        EXPECT_EQ(board ? board->GetBlocks().size() : 0u, blocks);
        return board && board->GetBlocks().size() == blocks;
    }
    // The game saved and resumed half-way when the case asks for it, and
    // its board as TheBoard takes it.
    template <class TGame, class TBoard>
    bool HalfWayBoard(std::shared_ptr<TGame>& game, std::shared_ptr<TBoard>& board, size_t blocks) {
        if (!m_saveHalfWay)
            return true;
        game = HalfWay(game);
        return TheBoard(game, board, blocks);
    }
    // The walks, saved half-way when the case asks for it.
    void PushTheCratesHome();
    void DragTheBlocksHome();
    std::shared_ptr<CNewInput> m_input;
};

TEST_F(DemoSwitchingBoardsTest, TheSokobanCratesArePushedHomeByClicksAndTheFinishLeadsBack) { PushTheCratesHome(); }

TEST_F(DemoSwitchingBoardsTest, TheSliderBlocksAreDraggedHomeAndTheFinishLeadsBack) { DragTheBlocksHome(); }

// The same with the game saved through the menu after the first moves and
// resumed: the rest of the moves finish it.
using DemoBoardsHalfWayTest = THalfWaySaved<DemoSwitchingBoardsTest>;

TEST_P(DemoBoardsHalfWayTest, TheSokobanSavedAfterTheFirstPushIsResumedAndFinished) { PushTheCratesHome(); }

TEST_P(DemoBoardsHalfWayTest, TheSliderSavedAfterTheFirstDragIsResumedAndFinished) { DragTheBlocksHome(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoBoardsHalfWayTest);

void DemoSwitchingBoardsTest::PushTheCratesHome() {
    auto game = EnterTheBoardsGame<CSokobanMinigame>("SokobanPuzzle", "Sokoban");
    std::shared_ptr<CSokobanBoard> board;
    ASSERT_TRUE(TheBoard(game, board, 2));
    ASSERT_TRUE(board->IsBuilt());
    auto click = [&](int32_t x, int32_t y) {
        RoadClick(*m_project, *m_input, board->LocalToWorld(board->CellCentre(SCellOffset{x, y}), true));
        for (int frame = 0; frame < 600 && board->IsWalking(); ++frame)
            RoadFrames(*m_project, 1);
        EXPECT_FALSE(board->IsWalking());
    };
    click(2, 4);
    click(2, 3);
    ASSERT_TRUE(HalfWayBoard(game, board, 2));
    ASSERT_TRUE(board->IsBuilt());
    EXPECT_EQ(board->GetPlayer()->GetCoordinate(), (SCellOffset{2, 3})) << "the player where the save drew it";
    click(5, 4);
    click(5, 3);
    EXPECT_FALSE(game->IsFinished());
    click(3, 3);
    EXPECT_EQ(board->GetPlayer()->GetCoordinate(), (SCellOffset{4, 0}));
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheBoardsRoom());
}

void DemoSwitchingBoardsTest::DragTheBlocksHome() {
    auto game = EnterTheBoardsGame<CSliderMinigame>("SliderPuzzle", "Slider");
    std::shared_ptr<CSliderBoard> board;
    ASSERT_TRUE(TheBoard(game, board, 3));
    auto at = [&](int32_t x, int32_t y) { return board->LocalToWorld(board->GetGrid().CellCentre(x, y), true); };
    RoadDrag(*m_project, *m_input, at(4, 0), at(4, 1));
    ASSERT_TRUE(HalfWayBoard(game, board, 3));
    RoadDrag(*m_project, *m_input, at(0, 1), at(1, 1));
    EXPECT_FALSE(game->IsFinished());
    RoadDrag(*m_project, *m_input, at(0, 0), at(0, 2));
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheBoardsRoom());
}

} // namespace Orvex
