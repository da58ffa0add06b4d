// The jumping blocks puzzle on the play fixture: a board of 7 x 1 cells
// generated from its group lists (three first-group blocks on the left,
// three second-group blocks on the right, the empty cell between), played
// by clicks through the input queue until the groups have traded places.
// The generation, the moves as a table, skip, the reset comment, a saved
// game played on; and the ladder's nails.
#include "../MinigamePlay.h"

#include "gui/widgets/Panel.h"
#include "minigames/paths/JumpingBlocksMinigame.h"
#include "minigames/paths/LadderMinigame.h"

#include <algorithm>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

class JumpingBlocksTest : public MinigamePlay {
public:
    static constexpr float kBlock = 40.0f;
    static constexpr float kPadding = 10.0f;

    // A board under a mini-game, its groups and empty field given, generated.
    std::shared_ptr<CJumpingBlocksBoard> MakeBoard(const vec2& size, const std::vector<vec2>& first,
                                                   const std::vector<vec2>& second, const vec2& empty) {
        auto game = Make<CJumpingBlocksMinigame>("CJumpingBlocksMinigame", "Game");
        game->SetWidth(800.0f);
        game->SetHeight(600.0f);
        auto board = Make<CJumpingBlocksBoard>("CJumpingBlocksBoard", "Board", game);
        board->SetPosition(vec2{100.0f, 100.0f});
        board->m_boardSize = size;
        board->m_blockSize = kBlock;
        board->m_padding = kPadding;
        board->m_firstGroupFields = first;
        board->m_secondGroupFields = second;
        board->m_emptyField = empty;
        board->m_firstGroupTexture = "red.png";
        board->m_secondGroupTexture = "blue.png";
        EXPECT_TRUE(SetTextProperty(board, "Generate Board", "1"));
        return board;
    }
    // The 7 x 1 row: first group on 0 to 2, empty 3, second group 4 to 6.
    std::shared_ptr<CJumpingBlocksMinigame> Row() {
        MakeBoard(vec2{7, 1}, {{0, 0}, {1, 0}, {2, 0}}, {{4, 0}, {5, 0}, {6, 0}}, vec2{3, 0});
        return Enter(SaveAndLoad(m_hierarchy));
    }
    std::shared_ptr<CJumpingBlocksMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        Play(hierarchy);
        hierarchy->Enter();
        auto game = SceneCast<CJumpingBlocksMinigame>(hierarchy->GetRoot()->FindChild("Game"));
        if (!game)
            return nullptr;
        RecordList(game, "OnFinished");
        game->Start();
        return game;
    }
    static std::shared_ptr<CJumpingBlocksBoard> BoardOf(const CJumpingBlocksMinigame& game) {
        return SceneCast<CJumpingBlocksBoard>(game.FindChild("Board"));
    }
    // The row's block types by cell: "1", "2", "_" for the empty block.
    static std::string Layout(const CJumpingBlocksBoard& board) {
        std::string text;
        for (int32_t x = 0; x < board.Columns(); ++x) {
            auto block = board.At(x, 0);
            text += !block ? "." : block->m_blockType == 0 ? "_" : std::to_string(block->m_blockType);
        }
        return text;
    }
    // A click in the middle of the cell.
    void ClickCell(const CJumpingBlocksBoard& board, int32_t x, int32_t y) {
        auto block = board.At(x, y);
        ASSERT_TRUE(block) << x << "," << y;
        const vec2 at = block->GetWorldPosition();
        Click(vec2{at.x + kBlock / 2.0f, at.y + kBlock / 2.0f});
    }
};

TEST_F(JumpingBlocksTest, GenerationMakesNumberedBlocksOnTheListedCells) {
    auto board = MakeBoard(vec2{3.4f, 1.6f}, {{0, 0}, {5, 0}, {1, 1}}, {{2.49f, 0}, {1, 1}}, vec2{0, 1});
    // (5, 0) lies outside the 3 x 2 board; (1, 1) is listed in both groups;
    // 2.49 rounds to 2.
    std::vector<std::string> made;
    for (int i = 0; i < board->GetChildCount(); ++i) {
        auto block = SceneCast<CJumpingBlock>(board->GetChild(i));
        ASSERT_TRUE(block);
        made.push_back(block->GetName() + " " + std::to_string(block->m_blockType) + " " +
                       std::to_string(block->m_boardX) + "," + std::to_string(block->m_boardY) + " " +
                       block->GetTextureName() + (block->IsVisibleFlagSet() ? "" : " hidden"));
    }
    EXPECT_EQ(made, (std::vector<std::string>{"JumpingBlock0 1 0,0 red.png", "JumpingBlock1 1 1,1 red.png",
                                              "JumpingBlock2 2 2,0 blue.png", "JumpingBlock3 2 1,1 blue.png",
                                              "JumpingBlock4 0 0,1  hidden"}));
    auto third = SceneCast<CJumpingBlock>(board->GetChild(2));
    EXPECT_EQ(third->GetPosition(), (vec2{100.0f, 0.0f}));
    EXPECT_EQ(third->GetWidth(), kBlock);
    EXPECT_FALSE(board->m_generateBoard) << "the switch reads back false";
    EXPECT_EQ(board->At(1, 1)->GetName(), "JumpingBlock3") << "right after generation the later block holds the cell";
    board->RebuildGrid();
    EXPECT_EQ(board->At(1, 1)->GetName(), "JumpingBlock1") << "a rebuilt grid keeps the first in child order";
    // A second generation replaces the blocks; a board out of bounds holds
    // none.
    board->m_firstGroupFields = {{2, 1}};
    ASSERT_TRUE(SetTextProperty(board, "Generate Board", "1"));
    EXPECT_EQ(board->GetChildCount(), 4);
    board->m_boardSize = vec2{5000, 5000};
    ASSERT_TRUE(SetTextProperty(board, "Generate Board", "1"));
    EXPECT_EQ(board->GetChildCount(), 0);
    EXPECT_EQ(board->Columns(), 0);
}

TEST_F(JumpingBlocksTest, ABlockInLineOneOrTwoCellsAwayMovesIntoTheEmptyCell) {
    // A 6 x 3 board full of first-group blocks, the empty cell at (2, 0).
    std::vector<vec2> all;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            if (x != 2 || y != 0)
                all.push_back(vec2{static_cast<float>(x), static_cast<float>(y)});
    MakeBoard(vec2{6, 3}, all, {{5, 2}}, vec2{2, 0});
    const std::shared_ptr<CHierarchy> authored = m_hierarchy;
    const struct {
        int32_t x, y;
        bool moves;
    } cases[] = {{0, 0, true}, {1, 0, true},  {3, 0, true},  {4, 0, true}, {2, 1, true},
                 {2, 2, true}, {1, 1, false}, {5, 0, false}, {3, 1, false}};
    for (const auto& row : cases) {
        auto game = Enter(SaveAndLoad(authored));
        ASSERT_TRUE(game);
        auto board = BoardOf(*game);
        auto block = board->At(row.x, row.y);
        auto empty = board->GetEmptyBlock();
        ASSERT_TRUE(block && empty);
        const vec2 blockAt = block->GetPosition();
        const vec2 emptyAt = empty->GetPosition();
        ClickCell(*board, row.x, row.y);
        if (row.moves) {
            EXPECT_EQ(block->GetPosition(), emptyAt) << row.x << "," << row.y;
            EXPECT_EQ(empty->GetPosition(), blockAt) << row.x << "," << row.y;
            EXPECT_EQ(board->At(2, 0), block);
            EXPECT_EQ(board->At(row.x, row.y), empty);
            EXPECT_EQ(block->m_boardX * 10 + block->m_boardY, 20u);
        } else {
            EXPECT_EQ(block->GetPosition(), blockAt) << row.x << "," << row.y;
            EXPECT_EQ(board->At(2, 0), empty);
        }
    }
}

TEST_F(JumpingBlocksTest, TheGroupsTradePlacesByClicksAndTheSwapFinishes) {
    auto game = Row();
    ASSERT_TRUE(game);
    auto board = BoardOf(*game);
    ASSERT_EQ(Layout(*board), "111_222");
    // The classic fifteen moves, each naming the cell clicked.
    const int32_t moves[] = {2, 4, 5, 3, 1, 0, 2, 4, 6, 5, 3, 1, 2, 4, 3};
    TakeJournal();
    for (int32_t x : moves) {
        EXPECT_FALSE(game->IsFinished()) << Layout(*board);
        ClickCell(*board, x, 0);
    }
    EXPECT_EQ(Layout(*board), "222_111");
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    // Finished: clicks do nothing.
    ClickCell(*board, 2, 0);
    EXPECT_EQ(Layout(*board), "222_111");
}

TEST_F(JumpingBlocksTest, SkipShowsTheSwappedGroupsAndResetOnlyComments) {
    auto game = Row();
    ASSERT_TRUE(game);
    auto board = BoardOf(*game);
    ClickCell(*board, 2, 0);
    game->Reset();
    EXPECT_EQ(Layout(*board), "11_1222") << "the framework's comment; nothing moves";
    TakeJournal();
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    // Second-group blocks stand on the first group's cells, and the other
    // way round; their cell numbers stay as they were.
    for (int i = 0; i < board->GetChildCount(); ++i) {
        auto block = SceneCast<CJumpingBlock>(board->GetChild(i));
        if (block->m_blockType == 0)
            continue;
        const float x = block->GetPosition().x / (kBlock + kPadding);
        EXPECT_EQ(block->m_blockType == 2, x < 3.0f) << block->GetName() << " at " << x;
    }
    EXPECT_EQ(Layout(*board), "11_1222");
}

TEST_F(JumpingBlocksTest, ASavedGameComesBackMidPlayAndPlaysOnToTheFinish) {
    auto game = Row();
    ASSERT_TRUE(game);
    for (int32_t x : {2, 4, 5, 3, 1, 0, 2})
        ClickCell(*BoardOf(*game), x, 0);
    const std::string saved = Layout(*BoardOf(*game));
    auto again = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(again);
    auto board = BoardOf(*again);
    EXPECT_EQ(Layout(*board), saved);
    TakeJournal();
    for (int32_t x : {4, 6, 5, 3, 1, 2, 4, 3})
        ClickCell(*board, x, 0);
    EXPECT_EQ(Layout(*board), "222_111");
    EXPECT_TRUE(again->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(JumpingBlocksTest, TheLadderListsItsPanelsAtEachStartAndTheirPressesReachNothingOfIt) {
    auto ladder = Make<CLadderMinigame>("CLadderMinigame", "Ladder");
    ladder->SetWidth(400.0f);
    ladder->SetHeight(400.0f);
    auto nail = Piece<CPanel>("Nail", 10.0f, 10.0f, 50.0f, 50.0f, ladder, "CPanel");
    Piece<CPanel>("Other", 100.0f, 10.0f, 50.0f, 50.0f, nullptr, "CPanel");
    ladder->Start();
    // Every panel of the hierarchy, the ladder itself among them, each once.
    const size_t first = ladder->GetNails().size();
    ASSERT_GE(first, 3u);
    std::vector<std::shared_ptr<CPanel>> listed;
    for (const auto& entry : ladder->GetNails()) {
        listed.push_back(entry->panel.lock());
        EXPECT_EQ(entry->value, 1);
    }
    EXPECT_EQ(std::count(listed.begin(), listed.end(), ladder), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), nail), 1);
    EXPECT_NE(nail->FireTrigger("OnMouseLeftButtonDown"), 1) << "the connection to \"NailPushed\" was refused";
    ladder->Stop();
    ladder->Start();
    EXPECT_EQ(ladder->GetNails().size(), 2 * first) << "each start appends";
}

} // namespace
} // namespace MinigameTest
