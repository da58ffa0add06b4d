// The slider puzzle on the play fixture: the board and block texts, the
// drag rules (axes, tracks, ranges, the snap), the mini-game's start, reset,
// skip and a saved game, and a solution by drags through the input layer.
#include "../MinigamePlay.h"

#include "core/rtti/Log.h"
#include "minigames/paths/SliderBoard.h"
#include "platform/windows/GestureEventInfo.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

constexpr float kSliderCell = 50.0f;

class SliderTest : public MinigamePlay {
public:
    // The default 5 x 3 board at (100, 100), 50 px cells.
    std::shared_ptr<CSliderBoard> Board(const std::shared_ptr<IHierarchyObject>& parent = nullptr,
                                        const std::string& name = "Board") {
        board = Make<CSliderBoard>("CSliderBoard", name, parent);
        board->SetPosition(vec2{100.0f, 100.0f});
        board->SetWidth(5 * kSliderCell);
        board->SetHeight(3 * kSliderCell);
        return board;
    }
    std::shared_ptr<CSliderBlock> Block(const std::string& name, const std::string& layout, int32_t x, int32_t y,
                                        int32_t type = 3) {
        auto block = Make<CSliderBlock>("CSliderBlock", name, board);
        block->SetNoInput(true);
        block->m_blockType = type;
        block->m_initialX = x;
        block->m_initialY = y;
        SetTextProperty(block, "Block Layout", layout);
        return block;
    }
    vec2 CellPoint(float x, float y) const {
        return board->LocalToWorld(vec2{(x + 0.5f) * kSliderCell, (y + 0.5f) * kSliderCell}, true);
    }
    // A drag handed to the board: pressed at the cell point, moved through
    // the offsets (in cells), released.
    void Drag(float x, float y, const std::vector<vec2>& moves) {
        SDragGestureEventInfo record;
        record.position = CellPoint(x, y);
        board->DoDragStart(record);
        EXPECT_EQ(record.inputMode, INPUT_MODE_DEFAULT);
        vec2 last = record.position;
        for (const vec2& move : moves) {
            record.position = CellPoint(x + move.x, y + move.y);
            record.change = vec2{record.position.x - last.x, record.position.y - last.y};
            last = record.position;
            board->DoDragUpdate(record);
        }
        board->DoDragEnd(record);
    }
    static std::string At(const CSliderBlock& block) {
        return std::to_string(block.GetStoredPosition().x) + "," + std::to_string(block.GetStoredPosition().y);
    }
    std::shared_ptr<CSliderBoard> board;
};

std::string SliderCentre(float x, float y) {
    return std::to_string((x + 0.5f) * kSliderCell) + "," + std::to_string((y + 0.5f) * kSliderCell);
}

TEST_F(SliderTest, LayoutTextsBuildTheGridAndTheBlocks) {
    struct Case {
        std::string text;
        int32_t columns;
        int32_t rows;
        std::string cells; // movement and target per cell
    };
    const std::vector<Case> cases = {
        // The default: fixed cells in the fourth column, the last column to
        // be covered.
        {CSliderBoard::kDefaultLayout, 5, 3, "30 30 30 30 30|30 30 30 00 32|30 30 30 00 32"},
        {"# only comments\\n#\\n", 0, 0, ""},
        {"   XXXX  \\n X-hH| \\n  XvVc X\\nXXXX", 0, 0, ""},
        {"XXXXXX\\n X-hH|X \\n  XvVcCX\\nXXXXXX", 4, 2, "10 12 11 20|22 21 32 31"},
        {"XXXX\\nX  X\\nXXX", 0, 0, ""},
        {"XXXX\\nX? X\\nXXXX", 0, 0, ""},
        {"X", 0, 0, ""},
    };
    Board();
    for (const Case& row : cases) {
        ASSERT_TRUE(SetTextProperty(board, "Board Layout", row.text + "\\n# " + std::to_string(&row - &cases[0])));
        EXPECT_EQ(board->GetGrid().columns, row.columns) << row.text;
        EXPECT_EQ(board->GetGrid().rows, row.rows) << row.text;
        std::string cells;
        for (int32_t y = 0; y < board->GetGrid().rows; ++y)
            for (int32_t x = 0; x < board->GetGrid().columns; ++x) {
                auto cell = board->GetCell(x, y);
                cells += (x == 0 ? (y == 0 ? "" : "|") : " ") + std::to_string(cell->movement) +
                         std::to_string(cell->target);
            }
        EXPECT_EQ(cells, row.cells) << row.text;
    }
    ScopedLogCapture log;
    std::string huge;
    for (int r = 0; r < 70; ++r)
        huge += std::string(70, 'X') + "\\n";
    ASSERT_TRUE(SetTextProperty(board, "Board Layout", huge));
    EXPECT_EQ(log.Count(), 1) << log.Text();
    EXPECT_EQ(board->GetGrid().rows, 0);

    using Pieces = std::vector<SCellOffset>;
    struct Shape {
        std::string text;
        bool ok;
        Pieces pieces;
    };
    const std::vector<Shape> shapes = {
        {"O", true, {{0, 0}}},
        {CSliderBlock::kDefaultLayout, true, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}},
        {" O\\nXX", true, {{0, 0}, {-1, 1}, {0, 1}}},
        {"X X\\nO", false, {}},
        {"O\\nO", false, {}},
    };
    auto block = Make<CSliderBlock>("CSliderBlock", "Shape", board);
    for (const Shape& shape : shapes) {
        Pieces pieces;
        EXPECT_EQ(block->ParseBlockLayout(shape.text, pieces), shape.ok) << shape.text;
        if (shape.ok) {
            EXPECT_EQ(pieces, shape.pieces) << shape.text;
        }
    }
    // A refused text at run time leaves the block without pieces.
    ASSERT_TRUE(SetTextProperty(block, "Block Layout", "X X\\nO"));
    EXPECT_TRUE(block->GetPieces().empty());
}

class SliderDragTest : public SliderTest {
public:
    void SetUp() override {
        SliderTest::SetUp();
        Board();
        RecordTrigger(board, "OnSlideBegin");
        RecordTrigger(board, "OnSlideEnd");
    }
};

TEST_F(SliderDragTest, DragsFollowTheTracksAndSnap) {
    struct Case {
        const char* name;
        std::string layout;
        int32_t x;
        int32_t y;
        int32_t type;
        std::vector<vec2> moves;
        std::string end;
        bool events;
    };
    const std::vector<Case> cases = {
        {"type 1 dragged vertically", "O", 0, 0, 1, {{0.0f, 0.2f}, {0.0f, 1.0f}}, SliderCentre(0, 0), true},
        {"type 0", "O", 0, 0, 0, {{0.2f, 0.0f}, {1.0f, 0.0f}}, SliderCentre(0, 0), true},
        {"a 45 degree drag", "O", 1, 0, 3, {{0.2f, 0.2f}, {1.0f, 1.0f}}, SliderCentre(1, 0), true},
        {"the axis kept", "O", 0, 0, 3, {{0.2f, 0.0f}, {1.0f, 0.0f}, {1.0f, 2.0f}}, SliderCentre(1, 0), true},
        {"away from the wall, not into it", "OX", 1, 1, 3, {{0.2f, 0.0f}, {1.0f, 0.0f}}, SliderCentre(1, 1), true},
        {"away from the wall", "OX", 1, 1, 3, {{-0.2f, 0.0f}, {-1.0f, 0.0f}}, SliderCentre(0, 1), true},
        {"stops at a block", "O", 0, 0, 3, {{0.2f, 0.0f}, {2.0f, 0.0f}, {4.0f, 0.0f}}, SliderCentre(2, 0), true},
        {"overshoot to the grid's end", "O", 2, 2, 3, {{-0.2f, 0.0f}, {-9.0f, 0.0f}}, SliderCentre(0, 2), true},
        {"the snap between cells", "O", 0, 2, 3, {{0.2f, 0.0f}, {1.3f, 0.0f}}, SliderCentre(1, 2), true},
        {"an empty cell", "O", 0, 0, 3, {}, SliderCentre(0, 0), false},
        {"partly off the grid", "OX", 4, 0, 3, {{-0.2f, 0.0f}, {-2.0f, 0.0f}}, SliderCentre(4, 0), true},
    };
    auto other = Block("Other", "O", 3, 0);
    for (const Case& row : cases) {
        auto block = Block(row.name, row.layout, row.x, row.y, row.type);
        TakeJournal();
        if (row.moves.empty())
            Drag(2.0f, 2.0f, {{0.2f, 0.0f}, {1.0f, 0.0f}});
        else
            Drag(static_cast<float>(row.x), static_cast<float>(row.y), row.moves);
        EXPECT_EQ(At(*block), row.end) << row.name;
        const Strings expected = row.events ? Strings{"Board OnSlideBegin", "Board OnSlideEnd"} : Strings{};
        EXPECT_EQ(TakeJournal(), expected) << row.name;
        m_hierarchy->DeleteObject(block);
    }
    // A locked or solved board takes no drag.
    auto block = Block("Free", "O", 0, 0);
    for (int state = 0; state < 2; ++state) {
        board->Reset();
        state == 0 ? board->Skip() : board->SetSolved(true);
        TakeJournal();
        Drag(0.0f, 0.0f, {{0.2f, 0.0f}, {1.0f, 0.0f}});
        EXPECT_EQ(At(*block), SliderCentre(0, 0));
        EXPECT_TRUE(TakeJournal().empty());
    }
    // Two blocks starting on one cell: the later one holds it.
    board->Reset();
    auto late = Block("Late", "O", 0, 0);
    EXPECT_EQ(board->GetCell(0, 0)->occupant, late);
    EXPECT_EQ(other->GetStoredPosition(), board->GetGrid().CellCentre(3, 0));
}

// The puzzle of the demo: block A (two pieces, vertical) must cover the
// last column's two cells, block C (two pieces, horizontal) is in the way of
// block B, whose target is (0, 2).
class SliderPlayTest : public SliderTest {
public:
    void Build() {
        auto game = Make<CSliderMinigame>("CSliderMinigame", "Game");
        Board(game);
        Block("A", "O\\nX", 4, 0, 2);
        auto b = Block("B", "O", 0, 0);
        b->m_targetX = 0;
        b->m_targetY = 2;
        Block("C", "OX", 0, 1, 1);
        EXPECT_TRUE(board->ConnectTrigger("OnSolved", game, "Finish"));
        Enter(SaveAndLoad(m_hierarchy));
    }
    void Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        Play(hierarchy);
        hierarchy->Enter();
        game = SceneCast<CSliderMinigame>(hierarchy->GetRoot()->FindChild("Game"));
        ASSERT_TRUE(game);
        board = SceneCast<CSliderBoard>(game->FindChild("Board"));
        ASSERT_TRUE(board);
        RecordList(game, "OnFinished");
        RecordTrigger(board, "OnSolved");
        RecordTrigger(board, "OnReset");
        game->Start();
        hierarchy->Update(0.05f);
    }
    std::shared_ptr<CSliderBlock> Piece(const std::string& name) {
        return SceneCast<CSliderBlock>(board->FindChild(name));
    }
    // A drag through the input layer from the cell by the cells.
    void DragCells(float x, float y, float dx, float dy) {
        std::vector<vec2> path;
        for (int k = 0; k <= 8; ++k)
            path.push_back(CellPoint(x + dx * static_cast<float>(k) / 8.0f, y + dy * static_cast<float>(k) / 8.0f));
        DragAlong(path);
    }
    std::shared_ptr<CSliderMinigame> game;
};

TEST_F(SliderPlayTest, DragsSolveItAndTheSolutionFinishesIt) {
    Build();
    Strings started = TakeJournal();
    EXPECT_EQ(std::count(started.begin(), started.end(), "Board OnReset"), 1);
    DragCells(4, 0, 0, 1);
    EXPECT_EQ(At(*Piece("A")), SliderCentre(4, 1));
    EXPECT_EQ(board->GetCell(4, 2)->occupant, Piece("A"));
    // B cannot pass C yet.
    DragCells(0, 0, 0, 2);
    EXPECT_EQ(At(*Piece("B")), SliderCentre(0, 0));
    DragCells(0, 1, 1, 0);
    EXPECT_EQ(At(*Piece("C")), SliderCentre(1, 1));
    EXPECT_FALSE(game->IsFinished());
    DragCells(0, 0, 0, 2);
    EXPECT_EQ(At(*Piece("B")), SliderCentre(0, 2));
    Strings journal = TakeJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Board OnSolved"), 1);
    EXPECT_EQ(OnFinishedCount(journal), 1);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(board->IsLocked());
}

// A running game saved after the first slide and read back (in each saved
// form) is set up again without a start: the blocks stand where the save
// drew them and the two slides left solve it; no "OnReset".
TEST_F(SliderPlayTest, ASaveAfterTheFirstSlideResumesTheSavedLayoutInBothSavedForms) {
    for (SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
        SCOPED_TRACE(SavedForms::NameOf(form));
        PlayFresh();
        Build();
        DragCells(4, 0, 0, 1);
        ASSERT_EQ(At(*Piece("A")), SliderCentre(4, 1));
        TakeJournal();
        Enter(SaveAndLoadAs(m_hierarchy, form));
        EXPECT_EQ(At(*Piece("A")), SliderCentre(4, 1));
        EXPECT_EQ(board->GetCell(4, 2)->occupant, Piece("A"));
        EXPECT_EQ(board->GetCell(4, 0)->occupant, nullptr);
        EXPECT_EQ(At(*Piece("B")), SliderCentre(0, 0));
        const Strings resumed = TakeJournal();
        EXPECT_EQ(std::count(resumed.begin(), resumed.end(), "Board OnReset"), 0);
        EXPECT_EQ(SavedForms::DoubledHandlers(game), Strings{});
        DragCells(0, 1, 1, 0);
        DragCells(0, 0, 0, 2);
        EXPECT_TRUE(game->IsFinished());
        EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    }
}

// A saved position that would put a block partly off the grid is not used:
// that block starts on its initial cell (with a log line).
TEST_F(SliderPlayTest, ASavedPositionPartlyOffTheBoardStartsThatBlockOnItsInitialCell) {
    Build();
    DragCells(4, 0, 0, 1);
    Piece("A")->SetPosition(vec2{4.5f * kSliderCell, 2.5f * kSliderCell});
    Enter(SaveAndLoad(m_hierarchy));
    EXPECT_EQ(At(*Piece("A")), SliderCentre(4, 0));
    EXPECT_EQ(board->GetCell(4, 1)->occupant, Piece("A"));
    EXPECT_EQ(board->GetCell(4, 2)->occupant, nullptr);
}

// A block whose start lies off the board (the highest int there is, or
// below it) starts on the first cell with a log line; the board plays on.
TEST_F(SliderPlayTest, ABlockStartOffTheBoardStartsOnTheFirstCellWithALogLine) {
    struct SCase {
        const char* field;
        int32_t x, y;
    } cases[] = {
        {"Initial grid position (Y)", 4, std::numeric_limits<int32_t>::max()},
        {"Initial grid position (X)", std::numeric_limits<int32_t>::min(), 0},
        {"Initial grid position (X)", 5, 0},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(std::to_string(test.x) + "," + std::to_string(test.y));
        PlayFresh();
        Build();
        Piece("A")->m_initialX = test.x;
        Piece("A")->m_initialY = test.y;
        ScopedLogCapture log;
        Enter(SaveAndLoad(m_hierarchy));
        EXPECT_NE(log.Text().find(std::string("\"") + test.field + "\""), std::string::npos) << log.Text();
        // The running game read back resumes the block where it stood; its
        // reset starts the blocks anew.
        EXPECT_EQ(At(*Piece("A")), SliderCentre(4, 0));
        game->Reset();
        EXPECT_EQ(At(*Piece("A")), SliderCentre(0, 0));
        DragCells(0, 0, 1, 0);
        DragCells(0, 1, 1, 0);
        DragCells(4, 0, 0, 1);
        EXPECT_FALSE(game->IsFinished());
    }
}

TEST_F(SliderPlayTest, SkipResetAndStart) {
    Build();
    DragCells(0, 1, 1, 0);
    game->Reset();
    EXPECT_EQ(At(*Piece("C")), SliderCentre(0, 1));
    EXPECT_FALSE(board->IsLocked());
    TakeJournal();
    // A skip finishes without moving a block and reports no solution.
    DragCells(0, 1, 1, 0);
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(At(*Piece("C")), SliderCentre(1, 1));
    EXPECT_EQ(At(*Piece("A")), SliderCentre(4, 0));
    Strings journal = TakeJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Board OnSolved"), 0);
    EXPECT_TRUE(board->IsLocked());
}

TEST_F(SliderPlayTest, AMinigameWithoutABoardRunsAndEnds) {
    auto game = Make<CSliderMinigame>("CSliderMinigame", "Lonely");
    game->Start();
    game->Reset();
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(game->GetBoard());
}

} // namespace
} // namespace MinigameTest
