// The Sokoban board built from its text on the play fixture: the grid of
// cells, the pieces' and traps' shapes, the registry and reset of the
// pieces, the traps' zones, triggers and attacks, and what a save keeps.
#include "../MinigamePlay.h"

#include "core/rtti/Log.h"
#include "effects/ParticleEffect2D.h"
#include "minigames/paths/SokobanBoard.h"
#include "scene/hierarchy/DropDownList.h"

#include <algorithm>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

// A 5 x 3 interior: row 0 floor, row 1 a wall in the middle, row 2 goals.
const char* const kSmallBoard = "#######\\n#     #\\n#  #  #\\n#. @ $#\\n#######";

class SokobanBoardTest : public MinigamePlay {
public:
    // A board of 50 px cells over the text, built on its first frame.
    std::shared_ptr<CSokobanBoard> Board(const std::string& text, float cell = 50.0f, int32_t columns = 5,
                                         int32_t rows = 3) {
        auto board = Make<CSokobanBoard>("CSokobanBoard", "Board");
        board->m_boardLayout = text;
        board->SetWidth(cell * static_cast<float>(columns));
        board->SetHeight(cell * static_cast<float>(rows));
        return board;
    }
    template <class T>
    std::shared_ptr<T> Add(const std::shared_ptr<CSokobanBoard>& board, const std::string& className,
                           const std::string& name, int32_t x, int32_t y) {
        auto piece = Make<T>(className, name, board);
        piece->m_initialX = x;
        piece->m_initialY = y;
        piece->m_movable = true;
        SetTextProperty(piece, "Initial coordinate (X)", std::to_string(x));
        return piece;
    }
    // The grid as text: "#" wall, " " floor, "." "@" "$" goals, "?" none.
    static std::string Grid(const CSokobanBoard& board) {
        std::string text;
        for (int32_t r = 0; r < board.GetGrid().rows; ++r) {
            if (r > 0)
                text += "|";
            for (int32_t c = 0; c < board.GetGrid().columns; ++c) {
                auto cell = board.GetCell(c, r);
                text += !cell                  ? '?'
                        : !cell->IsFloor()     ? '#'
                        : cell->m_final        ? '$'
                        : cell->m_playerTarget ? '@'
                        : cell->m_blockTarget  ? '.'
                                               : ' ';
            }
        }
        return text;
    }
    static std::string At(const CSokobanObject& piece) {
        return std::to_string(piece.GetCoordinate().x) + "," + std::to_string(piece.GetCoordinate().y);
    }
};

TEST_F(SokobanBoardTest, BoardTextBuildsTheGrid) {
    struct Case {
        std::string text;
        int32_t columns;
        int32_t rows;
        std::string grid;
    };
    const std::string shifted = "  #######\\n  #     #\\n  #  #  #\\n  #. @ $#\\n  #######";
    const std::vector<Case> cases = {
        // The default text: row 0 ends in the final cell at column 3, row 3
        // holds the player goal, row 7's last column lies past its line.
        {CSokobanBoard::kDefaultLayout, 7, 8, "###$ ##|      #|      #|  @   #|#      |##     | #   ##| #   # "},
        {kSmallBoard, 5, 3, "     |  #  |. @ $"},
        // Two more spaces before every line, comments and blank lines between.
        {shifted + "\\n; end\\n \t \\n", 5, 3, "     |  #  |. @ $"},
        // A line of two spaces, a semicolon and a letter is a grid line.
        {"#####\\n  ;a\\n#   #\\n#####", 3, 2, " ##|   "},
        // Two lines, or lines no wider than two: no interior.
        {"#####\\n#####", 3, 0, ""},
        {"##\\n##\\n##", 0, 1, ""},
    };
    // Each text on a fresh board (a reused cell keeps the flags it had).
    for (const Case& row : cases) {
        auto board = Board(row.text);
        m_hierarchy->Update(0.05f);
        EXPECT_EQ(board->GetGrid().columns, row.columns) << row.text;
        EXPECT_EQ(board->GetGrid().rows, row.rows) << row.text;
        EXPECT_EQ(Grid(*board), row.grid) << row.text;
        EXPECT_EQ(board->GetCells().size(), static_cast<size_t>(row.columns * row.rows)) << row.text;
        EXPECT_EQ(board->FindChild("Cells")->GetChildCount(), row.columns * row.rows) << row.text;
        m_hierarchy->DeleteObject(board);
    }
    auto board = Board(kSmallBoard);
    m_hierarchy->Update(0.05f);
    // A goal stays on a reused cell; an unknown character makes a fresh cell.
    ASSERT_TRUE(SetTextProperty(board, "Board Layout", kSmallBoard));
    auto goal = board->GetCell(0, 2);
    auto odd = board->GetCell(0, 0);
    ASSERT_TRUE(SetTextProperty(board, "Board Layout", "#######\\n#x    #\\n#  #  #\\n#  @ $#\\n#######"));
    EXPECT_EQ(board->GetCell(0, 2), goal);
    EXPECT_TRUE(goal->m_blockTarget);
    ASSERT_TRUE(SetTextProperty(board, "Board Layout", kSmallBoard));
    EXPECT_NE(board->GetCell(0, 0), odd);
    EXPECT_FALSE(board->GetCell(0, 0)->m_movable);
    // A text larger than the board bound builds nothing.
    ScopedLogCapture log;
    std::string huge;
    for (int r = 0; r < 70; ++r)
        huge += std::string(70, '#') + "\\n";
    ASSERT_TRUE(SetTextProperty(board, "Board Layout", huge));
    EXPECT_EQ(log.Count(), 1) << log.Text();
    EXPECT_EQ(Grid(*board), "     |  #  |. @ $");
    // Speeds not above 0 become 1.
    ASSERT_TRUE(SetTextProperty(board, "Walk Speed", "0"));
    ASSERT_TRUE(SetTextProperty(board, "Rotation Speed", "-3"));
    EXPECT_EQ(board->m_walkSpeed, 1.0f);
    EXPECT_EQ(board->m_rotationSpeed, 1.0f);
}

// The cell at a coordinate is the first registered cell standing there, as
// the cells are added, stacked, moved, sent off the grid and deleted, and as
// the text changes the grid's size.
TEST_F(SokobanBoardTest, CellLookUpsAnswerTheFirstRegisteredCellStandingThere) {
    auto board = Board(kSmallBoard);
    m_hierarchy->Update(0.05f);
    const auto expectFirstRegistered = [&board](const char* step) {
        const STextBoardGrid& grid = board->GetGrid();
        for (int32_t r = -1; r <= grid.rows; ++r)
            for (int32_t c = -1; c <= grid.columns; ++c) {
                std::shared_ptr<CSokobanCell> first;
                if (grid.Contains(c, r))
                    for (const auto& cell : board->GetCells())
                        if (cell->GetCoordinate() == SCellOffset{c, r}) {
                            first = cell;
                            break;
                        }
                EXPECT_EQ(board->GetCell(c, r), first) << step << " at " << c << "," << r;
            }
    };
    expectFirstRegistered("built");
    auto original = board->GetCell(1, 0);
    auto extra = Add<CSokobanCell>(board, "CSokobanCell", "Extra", 1, 0);
    auto late = Add<CSokobanCell>(board, "CSokobanCell", "Late", 1, 0);
    EXPECT_EQ(board->GetCell(1, 0), original);
    expectFirstRegistered("stacked");
    m_hierarchy->DeleteObject(original);
    EXPECT_EQ(board->GetCell(1, 0), extra);
    expectFirstRegistered("first deleted");
    board->MoveObjectToGrid(extra, SCellOffset{4, 2}, true);
    EXPECT_EQ(board->GetCell(1, 0), late);
    EXPECT_NE(board->GetCell(4, 2), extra);
    expectFirstRegistered("moved");
    ASSERT_TRUE(SetTextProperty(late, "Initial coordinate (X)", "9"));
    expectFirstRegistered("sent off the grid");
    ASSERT_TRUE(SetTextProperty(late, "Initial coordinate (X)", "2"));
    expectFirstRegistered("back on the grid");
    // A wider text: the cells are reused and kept at their places.
    ASSERT_TRUE(SetTextProperty(board, "Board Layout", "########\\n#      #\\n#  #   #\\n#. @ $ #\\n########"));
    EXPECT_EQ(board->GetGrid().columns, 6);
    expectFirstRegistered("wider");
    ASSERT_TRUE(SetTextProperty(board, "Board Layout", "####\\n#  #\\n####"));
    expectFirstRegistered("smaller");
    m_hierarchy->DeleteObject(late);
    expectFirstRegistered("late deleted");
}

TEST_F(SokobanBoardTest, ShapeTextsGiveOffsetsFromThePivot) {
    using Offsets = std::vector<SCellOffset>;
    struct Case {
        std::string text;
        EShapeRows rows;
        bool ok;
        Offsets offsets;
    };
    const std::vector<Case> cases = {
        {CSokobanObject::kDefaultLayout, EShapeRows::kEveryLine, true, {{0, 0}}},
        {"OX", EShapeRows::kEveryLine, true, {{0, 0}, {1, 0}}},
        // Every line is a row, comments included.
        {"O\\n; a comment\\nX", EShapeRows::kEveryLine, true, {{0, 0}, {0, 2}}},
        {" X\\nO X", EShapeRows::kEveryLine, true, {{1, -1}, {0, 0}, {2, 0}}},
        {"O\\nO", EShapeRows::kEveryLine, false, {}},
        {"X", EShapeRows::kEveryLine, false, {}},
        {"Ob", EShapeRows::kEveryLine, false, {}},
        {CSokobanTrap::kDefaultTrapLayout, EShapeRows::kKeptLines, true, {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}}},
        // Only kept lines are rows: the empty line closes up.
        {"X\\n\\nO", EShapeRows::kKeptLines, true, {{0, -1}, {0, 0}}},
        {"X O", EShapeRows::kKeptLines, false, {}},
        {" O\\nXX", EShapeRows::kKeptLines, true, {{0, 0}, {-1, 1}, {0, 1}}},
        {"O\\nO", EShapeRows::kKeptLines, false, {}},
        {"OO", EShapeRows::kKeptLines, true, {{0, 0}, {1, 0}}},
    };
    for (const Case& row : cases) {
        Offsets offsets{{9, 9}};
        EXPECT_EQ(ParsePivotShape(row.text, ';', row.rows, offsets, "Shape"), row.ok) << row.text;
        if (row.ok) {
            EXPECT_EQ(offsets, row.offsets) << row.text;
        } else if (row.text != "X O") {
            EXPECT_EQ(offsets, (Offsets{{9, 9}})) << row.text;
        }
    }
    // A shape reaching too far is refused with a log line.
    ScopedLogCapture log;
    Offsets offsets{{9, 9}};
    EXPECT_FALSE(ParsePivotShape("O" + std::string(9000, ' ') + "X", ';', EShapeRows::kEveryLine, offsets, "S"));
    EXPECT_FALSE(ParsePivotShape(std::string(5000, 'X') + "O", ';', EShapeRows::kKeptLines, offsets, "S"));
    EXPECT_EQ(offsets, (Offsets{{9, 9}}));
    EXPECT_EQ(log.Count(), 2) << log.Text();
}

TEST_F(SokobanBoardTest, PiecesGoBackToTheirInitialCells) {
    auto board = Board(kSmallBoard);
    auto player = Add<CSokobanPlayer>(board, "CSokobanPlayer", "Player", 2, 0);
    auto block = Add<CSokobanBlock>(board, "CSokobanBlock", "Block", 1, 2);
    auto second = Add<CSokobanPlayer>(board, "CSokobanPlayer", "Second", 4, 0);
    // Nothing is placed before the first frame.
    EXPECT_FALSE(board->IsBuilt());
    EXPECT_TRUE(board->GetCells().empty());
    m_hierarchy->Update(0.05f);
    ASSERT_TRUE(board->IsBuilt());
    EXPECT_EQ(board->GetPlayer(), player);
    EXPECT_EQ(board->GetPieces().size(), 15u + 3u);
    EXPECT_EQ(player->GetPosition(), (vec2{125.0f, 25.0f}));
    EXPECT_EQ(player->GetWidth(), 50.0f);
    EXPECT_EQ(board->GetCell(2, 0)->GetOccupant(), player);
    EXPECT_EQ(board->GetCell(1, 2)->GetOccupant(), block);
    EXPECT_EQ(board->GetCellAt(vec2{149.0f, 99.0f}), board->GetCell(2, 1));
    EXPECT_FALSE(board->GetCellAt(vec2{-1.0f, 10.0f}));
    // Each edit puts every piece back.
    struct Edit {
        std::shared_ptr<IHierarchyObject> object;
        std::string property;
        std::string value;
    };
    const std::vector<Edit> edits = {
        {board, "Board Layout", std::string(kSmallBoard) + "\\n; the same grid"},
        {block, "Object Layout", "OX"},
        {second, "Initial coordinate (Y)", "1"},
    };
    for (const Edit& edit : edits) {
        board->MoveObjectToGrid(player, SCellOffset{0, 0}, true);
        board->MoveObjectToGrid(block, SCellOffset{3, 0}, true);
        ASSERT_EQ(At(*player), "0,0");
        ASSERT_TRUE(SetTextProperty(edit.object, edit.property, edit.value)) << edit.property;
        EXPECT_EQ(At(*player), "2,0") << edit.property;
        EXPECT_EQ(At(*block), "1,2") << edit.property;
        EXPECT_EQ(board->GetCell(1, 2)->GetOccupant(), block) << edit.property;
        EXPECT_FALSE(board->GetCell(3, 0)->GetOccupant()) << edit.property;
    }
    EXPECT_EQ(board->GetCell(2, 2)->GetOccupant(), block);
    EXPECT_EQ(At(*second), "4,1");
    // A new width places the pieces on their current cells at the new size.
    ASSERT_TRUE(SetTextProperty(board, "Width", "500"));
    EXPECT_EQ(player->GetPosition(), (vec2{250.0f, 25.0f}));
    EXPECT_EQ(player->GetWidth(), 100.0f);
    // Saved after a move and loaded back: on the initial cells again.
    board->MoveObjectToGrid(player, SCellOffset{0, 0}, true);
    const std::shared_ptr<CHierarchy> original = m_hierarchy;
    auto loaded = SaveAndLoad(m_hierarchy);
    Play(loaded);
    auto board2 = SceneCast<CSokobanBoard>(loaded->GetRoot()->FindChild("Board"));
    ASSERT_TRUE(board2);
    loaded->Update(0.05f);
    auto player2 = SceneCast<CSokobanObject>(board2->FindChild("Player"));
    ASSERT_TRUE(player2);
    EXPECT_EQ(board2->GetPlayer(), player2);
    EXPECT_EQ(At(*player2), "2,0");
    EXPECT_EQ(board2->GetCells().size(), 15u);
    EXPECT_TRUE(board2->GetCell(1, 2)->GetOccupant());
    EXPECT_FALSE(board2->GetCell(1, 2)->m_movable);
    // Moved out of the board, a piece leaves it; deleted, too.
    ASSERT_TRUE(player2->MoveToParent(loaded->GetRoot(), false));
    EXPECT_FALSE(board2->GetPlayer());
    original->DeleteObject(block);
    EXPECT_EQ(std::count(board->GetBlocks().begin(), board->GetBlocks().end(), block), 0);
    EXPECT_FALSE(board->GetCell(1, 2)->GetOccupant());
    // Outside the editor no debug-shapes record is made.
    EXPECT_FALSE(board->GetDebugShapes());
}

TEST_F(SokobanBoardTest, SokobanObjectIsLeftOutOfClassLists) {
    auto list = CreateDropDownList(VT_STRING);
    ASSERT_TRUE(list);
    PropertySelectionValueHelper(*list, "CGameObject");
    std::vector<std::string> names;
    for (int i = 0; i < list->GetItemCount(); ++i)
        names.push_back(list->GetItemName(i));
    auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_FALSE(has("CSokobanObject"));
    for (const char* name : {"CSokobanPlayer", "CSokobanBlock", "CSokobanCell", "CSokobanTrap", "CSokobanBoard"})
        EXPECT_TRUE(has(name)) << name;
}

TEST_F(SokobanBoardTest, EditorBoardKeepsADebugShapesRecord) {
    auto editor = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(true));
    m_hierarchies.push_back(editor);
    auto board = Make<CSokobanBoard>("CSokobanBoard", "Board", nullptr, editor);
    ASSERT_TRUE(board->GetDebugShapes());
    const std::vector<vec2> directions{{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}};
    EXPECT_EQ(board->GetDebugShapes()->GetDirections(), directions);
    EXPECT_EQ(board->GetDebugShapes()->GetOwner(), board);
}

class SokobanTrapTest : public SokobanBoardTest {
public:
    // A trap at (0, 0) of a 5 x 1 corridor whose zone reaches the row, a
    // block at (3, 0) and the player at (4, 0).
    void SetUp() override {
        SokobanBoardTest::SetUp();
        board = Board("#######\\n#     #\\n#######", 50.0f, 5, 1);
        trap = Add<CSokobanTrap>(board, "CSokobanTrap", "Trap", 0, 0);
        trap->m_trapLayout = "OXXXX";
        block = Add<CSokobanBlock>(board, "CSokobanBlock", "Block", 3, 0);
        player = Add<CSokobanPlayer>(board, "CSokobanPlayer", "Player", 4, 0);
        for (const char* event : {"OnTriggerBegin", "OnTriggerEnd", "OnAttackBegin", "OnAttackEnd"})
            RecordTrigger(trap, event);
        RecordTrigger(block, "OnAttacked");
        RecordTrigger(block, "OnDeactivate");
        trap->ReloadTrapLayout();
        m_hierarchy->Update(0.05f);
        TakeJournal();
    }
    std::shared_ptr<CSokobanBoard> board;
    std::shared_ptr<CSokobanTrap> trap;
    std::shared_ptr<CSokobanBlock> block;
    std::shared_ptr<CSokobanPlayer> player;
};

TEST_F(SokobanTrapTest, ZonesAreShieldedByBlockers) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int32_t column;
        int32_t row;
        bool attacked;
    };
    const std::vector<Case> cases = {
        {"own cell", [] {}, 0, 0, false},
        {"next to the trap", [] {}, 1, 0, true},
        {"behind the block", [] {}, 4, 0, false},
        {"block no blocker", [&] { block->m_blocker = false; }, 4, 0, true},
        {"off the zone", [] {}, 0, 1, false},
        {"off-line zone cell",
         [&] {
             trap->m_trapLayout = "OX\\n X";
             trap->ReloadTrapLayout();
         },
         1, 1, true},
    };
    // A piece is under attack when an active trap can reach its cell.
    EXPECT_TRUE(block->IsUnderAttack());
    trap->Deactivate();
    EXPECT_FALSE(block->IsUnderAttack());
    trap->Activate();
    for (const Case& row : cases) {
        row.arrange();
        EXPECT_EQ(trap->CanAttackCell(SCellOffset{row.column, row.row}), row.attacked) << row.name;
    }
}

TEST_F(SokobanTrapTest, EnteringTriggersAndTheWalkEndAttacks) {
    struct Case {
        const char* name;
        bool immune;
        bool withEffect;
        bool playerLeaves;
        Strings journal;
        bool blockActive;
    };
    const std::vector<Case> cases = {
        {"player enters and leaves", true, false, true, {"Trap OnTriggerBegin", "Trap OnTriggerEnd"}, true},
        {"immune block kept",
         true,
         false,
         false,
         {"Trap OnTriggerBegin", "Trap OnAttackBegin", "Block OnAttacked", "Trap OnAttackEnd", "Trap OnTriggerEnd"},
         true},
        {"block attacked",
         false,
         false,
         false,
         {"Trap OnTriggerBegin", "Trap OnAttackBegin", "Block OnAttacked", "Block OnDeactivate", "Trap OnAttackEnd",
          "Trap OnTriggerEnd"},
         false},
        {"block attacked by a flight",
         false,
         true,
         false,
         {"Trap OnTriggerBegin", "Trap OnAttackBegin", "Block OnAttacked", "Block OnDeactivate", "Trap OnAttackEnd",
          "Trap OnTriggerEnd"},
         false},
    };
    auto effect = Make<CParticleEffect2D>("CParticleEffect2D", "Spark");
    for (const Case& row : cases) {
        board->ResetObjects();
        block->SetActive(true);
        block->m_immune = row.immune;
        trap->m_attackEffect = row.withEffect ? effect : nullptr;
        TakeJournal();
        if (row.playerLeaves) {
            board->MoveObjectToGrid(player, SCellOffset{1, 0}, false);
            board->MoveObjectToGrid(player, SCellOffset{4, 0}, false);
        } else {
            board->MoveObjectToGrid(block, SCellOffset{2, 0}, false);
        }
        trap->Attack();
        if (row.withEffect) {
            EXPECT_TRUE(trap->IsAttacking()) << row.name;
            auto flying = SceneCast<CParticleEffect2D>(trap->FindChild("Spark"));
            ASSERT_TRUE(flying) << row.name;
            EXPECT_TRUE(flying->IsMotionRunning()) << row.name;
            for (int i = 0; i < 100 && trap->IsAttacking(); ++i)
                m_hierarchy->Update(0.05f);
            EXPECT_FALSE(trap->IsAttacking()) << row.name;
            EXPECT_TRUE(flying->IsAutoDelete()) << row.name;
        }
        EXPECT_EQ(TakeJournal(), row.journal) << row.name;
        EXPECT_EQ(block->IsActiveOnBoard(), row.blockActive) << row.name;
        EXPECT_EQ(board->GetCell(2, 0)->GetOccupant() == block, row.blockActive && !row.playerLeaves) << row.name;
        EXPECT_FALSE(trap->IsTriggered()) << row.name;
    }
}

TEST_F(SokobanTrapTest, ActivationFadesAndRunTimePiecesAreFixed) {
    // Hidden at once, or faded over half a second.
    block->m_hideWhileDeactivating = true;
    block->Deactivate();
    EXPECT_FALSE(block->IsVisibleFlagSet());
    block->Activate();
    block->Show();
    block->m_hideDuration = 0.5f;
    block->Deactivate();
    EXPECT_TRUE(block->IsFading());
    m_hierarchy->Update(0.6f);
    EXPECT_FALSE(block->IsVisibleFlagSet());
    // "Is Initially Active" takes effect at once, without events.
    block->Activate();
    TakeJournal();
    ASSERT_TRUE(SetTextProperty(block, "Is Initially Active", "0"));
    EXPECT_FALSE(block->IsActiveOnBoard());
    EXPECT_TRUE(TakeJournal().empty());
    // A block or cell made at run time cannot be pushed.
    auto made = Make<CSokobanBlock>("CSokobanBlock", "Made", board);
    EXPECT_FALSE(made->m_movable);
    EXPECT_FALSE(board->GetCell(0, 0)->m_movable);
    EXPECT_TRUE(Make<CSokobanPlayer>("CSokobanPlayer", "Walker", board)->m_movable);
}

} // namespace
} // namespace MinigameTest
