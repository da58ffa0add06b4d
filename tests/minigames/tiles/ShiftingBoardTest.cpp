// The shifting boards' shared core: the two text formats, the ring
// rotation, the pick-and-move deal, and on a real portal board the piece
// look-ups, the required test with its faces, relinking and the start
// arrangement that Reset brings back.
#include "../MinigamePlay.h"

#include "minigames/framework/PickAndMove.h"
#include "minigames/framework/PieceMoves.h"
#include "minigames/tiles/PortalMinigame.h"

#include <algorithm>
#include <string>
#include <vector>

namespace MinigameTest {

ORVEX_REGISTER_ACTION(TPlayNoteAction) {}

namespace {

TEST(ShiftingText, RequiredCellsHaveExactlyThreeFields) {
    struct Case {
        const char* text;
        bool accepted;
        int32_t column, row, type;
    };
    // The count of fields decides acceptance, not what they hold. Hexadecimal is read, so "0x10"
    // gives 16, while text that is no number, an empty field or a number too large for 32 bits
    // gives 0.
    const Case cases[] = {
        {"4:3:2", true, 4, 3, 2},     {"-1:2:1", true, -1, 2, 1},
        {"0x10:x:7", true, 16, 0, 7}, {"a:b:c", true, 0, 0, 0},
        {"1:2:", true, 1, 2, 0},      {"::", true, 0, 0, 0},
        {"1:2", false, 0, 0, 0},      {"1:2:3:4", false, 0, 0, 0},
        {"", false, 0, 0, 0},         {"99999999999:1:1", true, 0, 1, 1},
    };
    for (const Case& c : cases) {
        // The cell starts at nines, so an expected 0 has to be written by the parser. For "::" a
        // field left untouched would still read 9 and fail.
        SRequiredCell cell{9, 9, 9};
        EXPECT_EQ(ParseRequiredCell(c.text, cell), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(cell.column, c.column) << c.text;
            EXPECT_EQ(cell.row, c.row) << c.text;
            EXPECT_EQ(cell.type, c.type) << c.text;
        }
    }
}

TEST(ShiftingText, CommandsNeedADirectionAnIndexAndAnAmount) {
    struct Case {
        const char* text;
        bool integer;
        bool accepted;
        SShiftCommand command;
    };
    // Unlike a required cell, a command may carry further parts, which are ignored. The first part
    // must be exactly "v" or "h", in lower case and without spaces. The integer flag changes only
    // the amount: "h:2:0.5" keeps 0.5 without it and becomes 0 with it.
    const Case cases[] = {
        {"v:4:1", false, true, {4, 1.0f, true}},
        {"h:2:-1", false, true, {2, -1.0f, false}},
        {"h:2:0.5", false, true, {2, 0.5f, false}},
        {"h:2:0.5", true, true, {2, 0.0f, false}},
        {"h:1:5", true, true, {1, 5.0f, false}},
        {"v:0x3:1:extra:parts", true, true, {3, 1.0f, true}},
        {"v::", false, true, {0, 0.0f, true}},
        {"V:1:1", false, false, {}},
        {"vh:1:1", false, false, {}},
        {" v:1:1", false, false, {}},
        {"v:1", false, false, {}},
        {"", false, false, {}},
    };
    for (const Case& c : cases) {
        SShiftCommand command;
        EXPECT_EQ(ParseShiftCommand(c.text, c.integer, command), c.accepted) << c.text;
        // For refused text only the return value counts; what the command then holds is left open.
        if (c.accepted) {
            EXPECT_EQ(command, c.command) << c.text;
        }
    }
}

TEST(PickAndMove, EveryEntryIsMovedOnceAndNothingIsLost) {
    // The same seed is set again before the loop by hand, so both shuffles see the same numbers.
    // An extra draw in either one would make the lists differ.
    OrvexSrand(77);
    std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7};
    PickAndMoveShuffle(list);
    // The same draws by hand: the pick among d entries goes to the end.
    OrvexSrand(77);
    std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7};
    // The first d entries are those not yet moved, the ones behind them are already placed. With
    // eight entries the first pick is among 8, the next among the 7 in front, down to a last draw
    // with d = 1. The final list is therefore in the order of the draws. The test d >= 1 ends the
    // loop before the unsigned counter could wrap.
    for (size_t d = expected.size(); d >= 1; --d) {
        const size_t pick = static_cast<size_t>(OrvexRand()) % d;
        const int taken = expected[pick];
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(pick));
        expected.push_back(taken);
    }
    EXPECT_EQ(list, expected);
    // Sorting a copy shows that no entry was lost or doubled, whatever the order is.
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    std::vector<int> empty;
    PickAndMoveShuffle(empty);
    EXPECT_TRUE(empty.empty());
}

class ShiftingCoreTest : public MinigamePlay {
public:
    // A 3 x 3 portal of 300 x 300 (Space 0: 100-pixel cells) with nine
    // textures; its pieces take the types 0 … 8 row by row.
    std::shared_ptr<CPortalMinigame> Board() {
        // Each call makes a new hierarchy, so a board from an earlier call is not shared with this
        // one.
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Make<CPortalMinigame>("CPortalMinigame", "Portal");
        game->SetWidth(300.0f);
        game->SetHeight(300.0f);
        game->m_horizontalPieces = 3;
        game->m_verticalPieces = 3;
        game->m_space = 0;
        for (int i = 0; i < 9; ++i)
            game->m_pieceTextures.push_back("t" + std::to_string(i) + ".png");
        // Size, grid and textures must be set before this call, because building also deals the
        // types.
        game->BuildBoard();
        // Back on the cells they were made on, in board order (the deal
        // moved them), so board order is row by row.
        int32_t next = 0;
        // Counting along the board order gives the cell: the piece with next = 5 goes to column 2,
        // row 1 and gets type 5. The increment comes last, so cell and type use the same number.
        for (const auto& piece : game->GetBoardPieces()) {
            piece->m_gridX = next % 3;
            piece->m_gridY = next / 3;
            piece->m_type = next++;
            piece->SetTexture(game->GetPieceTexture(piece->m_type));
        }
        // The cells were changed by hand, so the pieces have to be laid out again to stand where
        // their cells say.
        game->LayoutPieces();
        return game;
    }
    // The types row by row, as the board's cells hold them.
    static std::string Types(const CShiftingBoard& game) {
        std::string text;
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t c = 0; c < 3; ++c) {
                // An empty cell becomes "-", which keeps the text nine characters long, so a gap
                // cannot look like a shifted board.
                auto piece = game.GetPiece(c, r);
                text += piece ? std::to_string(piece->m_type) : std::string("-");
            }
        return text;
    }
};

TEST_F(ShiftingCoreTest, RotationMovesAlongTheRingEitherWay) {
    auto game = Board();
    CShiftingBoard::PieceList row;
    ASSERT_TRUE(game->CollectPieces(-1, 0, row));
    ASSERT_EQ(row.size(), 3u);
    auto names = [](const CShiftingBoard::PieceList& list) {
        std::string text;
        for (const auto& piece : list)
            text += std::to_string(piece->m_type);
        return text;
    };
    const struct {
        int32_t steps;
        const char* order;
    } cases[] = {{0, "012"}, {1, "201"}, {2, "120"}, {3, "012"}, {-1, "120"}, {-2, "201"}, {-4, "120"}};
    // One step takes the last piece to the front: "012" becomes "201". Steps count modulo the
    // length, also below zero: -4 on three pieces equals -1 and gives "120".
    for (const auto& c : cases) {
        // Every case turns its own copy of the row, so the steps don't add up from case to case.
        CShiftingBoard::PieceList list = row;
        CShiftingBoard::RotatePieceList(list, c.steps);
        EXPECT_EQ(names(list), c.order) << c.steps;
    }
    CShiftingBoard::PieceList empty;
    CShiftingBoard::RotatePieceList(empty, 1);
    EXPECT_TRUE(empty.empty());
    // Look-ups: -1 matches any column or row.
    CShiftingBoard::PieceList column;
    EXPECT_TRUE(game->CollectPieces(2, -1, column));
    EXPECT_EQ(names(column), "258");
    // When several pieces match, the first in board order is returned: row 2 holds 6, 7, 8 and
    // gives 6, column 1 holds 1, 4, 7 and gives 1.
    EXPECT_EQ(game->GetPiece(-1, 2)->m_type, 6);
    EXPECT_EQ(game->GetPiece(1, -1)->m_type, 1);
    EXPECT_EQ(game->GetPiece(5, 5), nullptr);
}

TEST_F(ShiftingCoreTest, TexturesAndTypesMapBothWays) {
    auto game = Board();
    EXPECT_EQ(game->GetPieceTexture(4), "t4.png");
    EXPECT_EQ(game->GetPieceTexture(9), "");
    EXPECT_EQ(game->GetPieceTexture(-1), "");
    EXPECT_EQ(game->TextureIndexOf("t7.png"), 7);
    // The name is compared with its case. A name not found gives 0, the same as the first texture,
    // so a caller can't tell the two apart by the index.
    EXPECT_EQ(game->TextureIndexOf("T7.png"), 0);
    EXPECT_EQ(game->TextureIndexOf("missing.png"), 0);
    game->m_pieceTextures.clear();
    EXPECT_EQ(game->RandomPieceType(), 0);
}

TEST_F(ShiftingCoreTest, TheDealHoldsEveryTypeOnceWhenTheBoardAllows) {
    auto game = Board();
    // Four types for nine cells: each must appear once at least, and the other five cells may
    // repeat types only from 0 to 3.
    game->m_pieceTextures.resize(4);
    std::vector<int32_t> types = game->DealTypes(9);
    ASSERT_EQ(types.size(), 9u);
    for (int32_t t = 0; t < 4; ++t)
        EXPECT_NE(std::find(types.begin(), types.end(), t), types.end()) << t;
    for (int32_t t : types)
        EXPECT_TRUE(t >= 0 && t < 4) << t;
}

TEST_F(ShiftingCoreTest, TheRequiredTestVisitsEveryEntryAndTurnsItsPiece) {
    auto game = Board();
    game->m_twoSidedPieces = true;
    // One entry of each kind: a match, one that doesn't parse, a mismatch (cell 2, 2 holds type 8,
    // not 5), a match in any column of row 1, and a cell outside the board.
    game->m_requiredPositions = {"0:0:0", "bad", "2:2:5", "-1:1:3", "7:7:1"};
    game->ParseRequiredPositions();
    EXPECT_FALSE(game->CheckRequiredPositions());
    // Found pieces turn to face 1 even after a mismatch; the rest stay.
    EXPECT_EQ(game->GetPiece(0, 0)->GetFace(), 1);
    EXPECT_EQ(game->GetPiece(2, 2)->GetFace(), 1);
    // This entry comes after the mismatch, so a check that stopped at the first failure would
    // leave its piece on face 0.
    EXPECT_EQ(game->GetPiece(0, 1)->GetFace(), 1);
    EXPECT_EQ(game->GetPiece(1, 1)->GetFace(), 0);
    // Face 1 shows the right half of a two-sided texture, so its rectangle starts at 0.5.
    EXPECT_FLOAT_EQ(game->GetPiece(2, 2)->GetTextureRect().left, 0.5f);

    const struct {
        std::vector<std::string> entries;
        bool holds;
    } cases[] = {
        {{}, false},
        {{"bad", "1:2:3:4"}, false},
        {{"0:0:0", "2:2:8", "-1:1:3"}, true},
        {{"0:0:0", "9:0:0"}, false},
        {{"-1:-1:0"}, true},
    };
    // Without a single usable entry the test does not hold, so an empty or unreadable list can't
    // count as solved. An entry whose cell has no piece fails the whole test. Parsing must replace
    // the former list, or the old "2:2:5" would still fail the third case.
    for (const auto& c : cases) {
        game->m_requiredPositions = c.entries;
        game->ParseRequiredPositions();
        EXPECT_EQ(game->CheckRequiredPositions(), c.holds) << c.entries.size();
    }
}

TEST_F(ShiftingCoreTest, RelinkingFindsPiecesAndGhostsAndTypesByTexture) {
    auto game = Board();
    // The types are read back from the textures. An unknown name gives type 0, so the middle of
    // the board changes from 4 to 0.
    game->GetPiece(1, 1)->SetTexture("unknown.png");
    auto ghost = game->GetFreeGhost();
    ghost->SetTexture("t6.png");
    game->m_twoSidedPieces = false;
    game->RelinkPieces();
    EXPECT_EQ(game->GetBoardPieces().size(), 9u);
    // The ghost gets its type from its texture too, but it is kept apart and does not count among
    // the nine pieces.
    ASSERT_EQ(game->GetGhosts().size(), 1u);
    EXPECT_EQ(game->GetGhosts()[0]->m_type, 6);
    EXPECT_EQ(Types(*game), "012305678");
    for (const auto& piece : game->GetBoardPieces())
        EXPECT_FALSE(piece->m_gfxChanges);
}

TEST_F(ShiftingCoreTest, ResetBringsBackTypesTexturesAndCells) {
    auto game = Board();
    game->m_autoFeedback = false;
    game->Start();
    ASSERT_TRUE(game->IsActive());
    const std::string start = Types(*game);
    // The moves cover rows and a column and both directions, and each one runs out before the next
    // is sent. Undoing just the last move would not restore the start.
    for (const char* command : {"h:0:1", "v:2:1", "h:1:-1"}) {
        ASSERT_TRUE(CallWithText(game, "ReceiveCustomValue", command));
        ASSERT_TRUE(StepUntilIdle(*game));
    }
    // Without this check Reset could do nothing and the test would still pass.
    ASSERT_NE(Types(*game), start);
    game->Reset();
    EXPECT_EQ(Types(*game), start);
    // The types alone are not enough: the picture must match the type and the position must match
    // the cell.
    for (const auto& piece : game->GetBoardPieces()) {
        EXPECT_EQ(piece->GetTextureName(), game->GetPieceTexture(piece->m_type));
        EXPECT_EQ(piece->GetPosition(), game->CellCorner(piece->m_gridX, piece->m_gridY));
    }
    // The board's own "Finished" keeps everything as it is.
    CallWithText(game, "ReceiveCustomValue", "h:0:1");
    StepUntilIdle(*game);
    const std::string moved = Types(*game);
    // The flag is set by hand on a moved board, so it alone, and not a solved arrangement, has to
    // hold Reset back.
    game->m_boardFinished = true;
    game->Reset();
    EXPECT_EQ(Types(*game), moved);
}

TEST_F(ShiftingCoreTest, AnIncompleteBoardRecordsNoStart) {
    auto game = Board();
    // Removing the middle piece leaves eight. The relinking that follows must come before Start,
    // so that the board knows about the gap when it starts.
    DeleteGridPiece(game->GetPiece(1, 1));
    game->RelinkPieces();
    game->Start();
    CallWithText(game, "ReceiveCustomValue", "h:0:1");
    StepUntilIdle(*game);
    const std::string moved = Types(*game);
    game->Reset();
    EXPECT_EQ(Types(*game), moved);
}

} // namespace
} // namespace MinigameTest
