// The Sokoban mini-game on the play fixture (frames of 0.05 s): gestures
// through the input layer planned into walks and pushes, the walk with its
// turn, pushes, scares and the walk on to the final cell, the solution and
// the mini-game's start, reset, skip and a saved game.
#include "../MinigamePlay.h"

#include "minigames/paths/SokobanBoard.h"
#include "minigames/framework/Angles.h"
#include "minigames/paths/SokobanMinigame.h"

#include <algorithm>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

// Interior 7 x 5: a wall and the final cell in row 0, block goals at (2, 2)
// and (5, 2), the player goal at (3, 3).
const char* const kBoard = "#########\\n#   #$  #\\n#       #\\n#  .  . #\\n#   @   #\\n#       #\\n#########";
constexpr float kCell = 50.0f;
constexpr float kFrame = 0.05f;

class SokobanPlayTest : public MinigamePlay {
public:
    // The mini-game with its board at (100, 100): the player at (0, 4),
    // blocks at (2, 3) and (5, 3); saved and loaded back, entered and
    // started.
    void Build(const std::string& text = kBoard) {
        auto game = Make<CSokobanMinigame>("CSokobanMinigame", "Game");
        auto board = Make<CSokobanBoard>("CSokobanBoard", "Board", game);
        board->SetPosition(vec2{100.0f, 100.0f});
        board->SetWidth(7 * kCell);
        board->SetHeight(5 * kCell);
        board->m_boardLayout = text;
        Piece(board, "CSokobanPlayer", "Player", 0, 4);
        Piece(board, "CSokobanBlock", "BlockA", 2, 3);
        Piece(board, "CSokobanBlock", "BlockB", 5, 3);
        EXPECT_TRUE(board->ConnectTrigger("OnSolved", game, "Finish"));
        Enter(SaveAndLoad(m_hierarchy));
    }
    void Piece(const std::shared_ptr<CSokobanBoard>& board, const std::string& className, const std::string& name,
               int32_t x, int32_t y) {
        auto piece = Make<CSokobanObject>(className, name, board);
        piece->m_initialX = x;
        piece->m_initialY = y;
        piece->m_movable = true;
        piece->SetNoInput(true);
    }
    void Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        Play(hierarchy);
        hierarchy->Enter();
        game = SceneCast<CSokobanMinigame>(hierarchy->GetRoot()->FindChild("Game"));
        ASSERT_TRUE(game);
        board = SceneCast<CSokobanBoard>(game->FindChild("Board"));
        ASSERT_TRUE(board);
        player = SceneCast<CSokobanObject>(board->FindChild("Player"));
        blockA = SceneCast<CSokobanObject>(board->FindChild("BlockA"));
        blockB = SceneCast<CSokobanObject>(board->FindChild("BlockB"));
        RecordList(game, "OnFinished");
        for (const char* event : {"OnSolved", "OnReset"})
            RecordTrigger(board, event);
        for (const char* event : {"OnMoveBegin", "OnMoveEnd", "OnPushBegin", "OnPushEnd", "OnEscape"})
            RecordTrigger(player, event);
        game->Start();
        hierarchy->Update(kFrame);
    }
    // The scene point of a cell's centre.
    vec2 CellPoint(int32_t x, int32_t y) const {
        return board->LocalToWorld(board->CellCentre(SCellOffset{x, y}), true);
    }
    // Frames until the walk has ended (at most ten seconds).
    void Walk() {
        for (int i = 0; i < 200 && board->IsWalking(); ++i)
            Step(kFrame, kFrame);
        EXPECT_FALSE(board->IsWalking());
    }
    void ClickCell(int32_t x, int32_t y) {
        Click(CellPoint(x, y));
        Walk();
    }
    void DragCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        std::vector<vec2> path;
        const vec2 a = CellPoint(x0, y0);
        const vec2 b = CellPoint(x1, y1);
        for (int k = 0; k <= 6; ++k)
            path.push_back(vec2{a.x + (b.x - a.x) * static_cast<float>(k) / 6.0f,
                                a.y + (b.y - a.y) * static_cast<float>(k) / 6.0f});
        DragAlong(path);
        Walk();
    }
    static std::string At(const CSokobanObject& piece) {
        return std::to_string(piece.GetCoordinate().x) + "," + std::to_string(piece.GetCoordinate().y);
    }
    long Count(const Strings& lines, const std::string& line) { return std::count(lines.begin(), lines.end(), line); }

    std::shared_ptr<CSokobanMinigame> game;
    std::shared_ptr<CSokobanBoard> board;
    std::shared_ptr<CSokobanObject> player;
    std::shared_ptr<CSokobanObject> blockA;
    std::shared_ptr<CSokobanObject> blockB;
};

TEST_F(SokobanPlayTest, ClicksAndADragSolveItAndTheSolutionFinishesIt) {
    Build();
    ASSERT_TRUE(board->IsBuilt());
    EXPECT_EQ(At(*player), "0,4");
    EXPECT_EQ(Count(TakeJournal(), "Board OnReset"), 1);
    // A drag from block A up one cell: the player walks round behind it
    // (turning right first) and pushes it onto its goal.
    Click(CellPoint(3, 4));
    Step(kFrame, kFrame);
    EXPECT_TRUE(board->IsWalking());
    // The first frames turn the player (a quarter turn over 0.1 s).
    EXPECT_EQ(At(*player), "0,4");
    EXPECT_NEAR(board->GetFacingAngle(), 0.25f * Angles::kPi, 1e-4f);
    Walk();
    EXPECT_EQ(At(*player), "3,4");
    DragCells(2, 3, 2, 2);
    EXPECT_EQ(At(*blockA), "2,2");
    EXPECT_EQ(At(*player), "2,3");
    EXPECT_EQ(board->GetCell(2, 2)->GetOccupant(), blockA);
    Strings journal = TakeJournal();
    EXPECT_EQ(Count(journal, "Player OnPushBegin"), 1);
    EXPECT_EQ(Count(journal, "Player OnPushEnd"), 1);
    // Block B: the player walks to the cell below it, then a click on the
    // block pushes it up; a walk up by one cell ends on that cell.
    ClickCell(5, 4);
    EXPECT_EQ(At(*player), "5,4");
    ClickCell(5, 3);
    EXPECT_EQ(At(*blockB), "5,2");
    EXPECT_EQ(At(*player), "5,3");
    EXPECT_FALSE(board->IsSolved());
    EXPECT_FALSE(game->IsFinished());
    // On the player goal the board is solved: the player walks on to "$".
    Click(CellPoint(3, 3));
    Walk();
    EXPECT_EQ(At(*player), "4,0");
    journal = TakeJournal();
    EXPECT_EQ(Count(journal, "Board OnSolved"), 1);
    EXPECT_EQ(OnFinishedCount(journal), 1);
    EXPECT_TRUE(game->IsFinished());
    // The solved board takes no gestures.
    ClickCell(4, 1);
    EXPECT_EQ(At(*player), "4,0");
}

// A board deleted in the middle of a walk (with the location, or by a
// script) lets its pieces go as they stand: no piece is put back on its
// initial cell and no walk event fires while it goes.
TEST_F(SokobanPlayTest, ABoardDeletedMidWalkFiresNothingAndPutsNoPieceBack) {
    Build();
    Click(CellPoint(3, 4));
    for (int i = 0; i < 4; ++i)
        Step(kFrame, kFrame);
    ASSERT_TRUE(board->IsWalking());
    ASSERT_NE(At(*player), "0,4");
    TakeJournal();
    const std::string at = At(*player);
    m_hierarchy->DeleteObject(board);
    EXPECT_EQ(TakeJournal(), Strings{});
    EXPECT_EQ(At(*player), at);
    EXPECT_EQ(board->GetCells().size(), 0u);
    board.reset();
    m_hierarchy->Update(kFrame);
}

// A running game saved after a push and read back (in each saved form) is
// set up again without a start: the pieces stand where the save drew them
// and the rest of the moves solve it; no "OnReset".
TEST_F(SokobanPlayTest, ASaveAfterThePushResumesOnTheSavedCellsInBothSavedForms) {
    for (SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
        SCOPED_TRACE(SavedForms::NameOf(form));
        PlayFresh();
        Build();
        ClickCell(5, 4);
        ClickCell(5, 3);
        ASSERT_EQ(At(*blockB), "5,2");
        TakeJournal();
        Enter(SaveAndLoadAs(m_hierarchy, form));
        EXPECT_TRUE(board->IsBuilt());
        EXPECT_EQ(At(*blockB), "5,2");
        EXPECT_EQ(At(*blockA), "2,3");
        EXPECT_EQ(At(*player), "5,3");
        EXPECT_EQ(board->GetCell(5, 2)->GetOccupant(), blockB);
        EXPECT_EQ(board->GetCell(5, 3)->GetOccupant(), player);
        EXPECT_EQ(Count(TakeJournal(), "Board OnReset"), 0);
        EXPECT_EQ(SavedForms::DoubledHandlers(game), Strings{});
        ClickCell(2, 4);
        ClickCell(2, 3);
        ClickCell(3, 3);
        EXPECT_EQ(At(*player), "4,0");
        EXPECT_TRUE(game->IsFinished());
        EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    }
}

// A saved position on no cell of the board is not used: that piece starts
// on its initial cell (with a log line), the others where the save drew them.
TEST_F(SokobanPlayTest, ASavedPositionOffTheBoardStartsThatPieceOnItsInitialCell) {
    Build();
    ClickCell(5, 4);
    ClickCell(5, 3);
    player->SetPosition(vec2{-1.0e30f, 40.0f});
    Enter(SaveAndLoad(m_hierarchy));
    EXPECT_EQ(At(*player), "0,4");
    EXPECT_EQ(At(*blockB), "5,2");
    ClickCell(1, 4);
    EXPECT_EQ(At(*player), "1,4");
}

TEST_F(SokobanPlayTest, SkipResetAndRestart) {
    Build();
    ClickCell(5, 4);
    ClickCell(5, 3);
    // Reset puts every piece back and unlocks the board.
    game->Reset();
    EXPECT_EQ(At(*blockB), "5,3");
    EXPECT_EQ(At(*player), "0,4");
    board->Skip();
    ClickCell(1, 4);
    EXPECT_EQ(At(*player), "0,4");
    board->Reset();
    ClickCell(1, 4);
    EXPECT_EQ(At(*player), "1,4");
    TakeJournal();
    // A skip of the unsolved board still ends the mini-game, reporting no
    // solution.
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(board->IsSkipRequested());
    EXPECT_EQ(Count(TakeJournal(), "Board OnSolved"), 0);
}

TEST_F(SokobanPlayTest, RestartPutsThePiecesBack) {
    Build();
    ClickCell(1, 4);
    game->Stop();
    game->Start();
    EXPECT_EQ(At(*player), "0,4");
    EXPECT_FALSE(board->IsSkipRequested());
}

// Boards of their own for the planning cases, built on the first frame.
class SokobanPlanTest : public MinigamePlay {
public:
    std::shared_ptr<CSokobanBoard> Board(const std::string& text, int32_t columns, int32_t rows) {
        board = Make<CSokobanBoard>("CSokobanBoard", "Board");
        board->SetWidth(static_cast<float>(columns) * kCell);
        board->SetHeight(static_cast<float>(rows) * kCell);
        board->m_boardLayout = text;
        return board;
    }
    template <class T = CSokobanObject>
    std::shared_ptr<T> Add(const std::string& className, const std::string& name, int32_t x, int32_t y,
                           const std::string& trapLayout = "") {
        auto piece = Make<T>(className, name, board);
        piece->m_initialX = x;
        piece->m_initialY = y;
        piece->m_movable = true;
        if (auto trap = std::dynamic_pointer_cast<CSokobanTrap>(piece)) {
            trap->m_trapLayout = trapLayout;
            trap->ReloadTrapLayout();
            RecordTrigger(trap, "OnTriggerBegin");
            RecordTrigger(trap, "OnTriggerEnd");
            RecordTrigger(trap, "OnAttackBegin");
            RecordTrigger(trap, "OnScarePlayer");
        }
        return piece;
    }
    std::shared_ptr<CSokobanCell> Cell(int32_t x, int32_t y) const { return board->GetCell(x, y); }
    std::string Path() const {
        std::string text;
        for (const auto& cell : board->GetPath())
            text += (text.empty() ? "" : " ") + SokobanPlayTest::At(*cell);
        return text;
    }
    void Walk() {
        for (int i = 0; i < 400 && board->IsWalking(); ++i)
            m_hierarchy->Update(kFrame);
        EXPECT_FALSE(board->IsWalking());
    }
    std::shared_ptr<CSokobanBoard> board;
};

// Interior 6 x 4 with a wall at each end of row 2.
const char* const kPlanBoard = "########\\n#      #\\n#      #\\n##    ##\\n#      #\\n########";

TEST_F(SokobanPlanTest, GesturesPlanTheseMoves) {
    struct Case {
        const char* name;
        SCellOffset block;
        SCellOffset from;
        SCellOffset to;
        bool trap;
        bool planned;
        const char* path;
        SCellOffset blockAfter;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"adjacent push", {2, 2}, {2, 3}, {2, 2}, false, true, "2,3 2,2", {2, 1}},
        {"block two cells away", {2, 1}, {2, 3}, {2, 1}, false, false, "", {2, 1}},
        {"the player's own cell", {2, 1}, {2, 3}, {2, 3}, false, false, "", {2, 1}},
        {"three-cell drag push", {1, 1}, {1, 1}, {4, 1}, false, true, "2,3 2,2 2,1 2,0 1,0 0,0 0,1 1,1 2,1 3,1", {4, 1}},
        {"shortened under attack", {1, 1}, {1, 1}, {4, 1}, true, true, "2,3 2,2 2,1 2,0 1,0 0,0 0,1 1,1 2,1", {3, 1}},
    };
    // clang-format on
    for (const Case& row : cases) {
        if (board)
            m_hierarchy->DeleteObject(board);
        Board(kPlanBoard, 6, 4);
        auto player = Add("CSokobanPlayer", "Player", 2, 3);
        auto block = Add("CSokobanBlock", "Block", row.block.x, row.block.y);
        if (row.trap)
            Add<CSokobanTrap>("CSokobanTrap", "Trap", 3, 3, "X\\nX\\nO");
        m_hierarchy->Update(kFrame);
        ASSERT_EQ(board->PlanMove(Cell(row.from.x, row.from.y), Cell(row.to.x, row.to.y)), row.planned) << row.name;
        EXPECT_EQ(Path(), row.path) << row.name;
        board->BeginWalk();
        Walk();
        EXPECT_EQ(block->GetCoordinate(), row.blockAfter) << row.name;
    }
}

TEST_F(SokobanPlanTest, AWallToWallDragResetsWithoutOnReset) {
    Board(kPlanBoard, 6, 4);
    auto player = Add("CSokobanPlayer", "Player", 2, 3);
    RecordTrigger(board, "OnReset");
    m_hierarchy->Update(kFrame);
    board->MoveObjectToGrid(player, SCellOffset{4, 0}, true);
    auto at = [&](int32_t x, int32_t y) { return board->LocalToWorld(board->CellCentre(SCellOffset{x, y}), true); };
    DragAlong({at(0, 2), at(0, 2), at(0, 2)});
    EXPECT_EQ(player->GetCoordinate(), (SCellOffset{4, 0}));
    DragAlong({at(0, 2), at(2, 2), at(5, 2)});
    EXPECT_EQ(player->GetCoordinate(), (SCellOffset{2, 3}));
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(SokobanPlanTest, TheWalkCrossesTheFewestAttackedCells) {
    // Two equally long ways round the middle wall: two attacked cells above,
    // one below.
    Board("#######\\n#     #\\n# ### #\\n#     #\\n#######", 5, 3);
    Add("CSokobanPlayer", "Player", 0, 1);
    Add<CSokobanTrap>("CSokobanTrap", "Left", 1, 1, "X\\nO");
    Add<CSokobanTrap>("CSokobanTrap", "Right", 3, 1, "X\\nO\\nX");
    m_hierarchy->Update(kFrame);
    std::vector<std::shared_ptr<CSokobanCell>> path;
    ASSERT_TRUE(board->FindPath(Cell(0, 1), Cell(4, 1), path, true));
    std::string text;
    for (const auto& cell : path)
        text += (text.empty() ? "" : " ") + SokobanPlayTest::At(*cell);
    EXPECT_EQ(text, "0,1 0,2 1,2 2,2 3,2 4,2 4,1");
    // Without the start, appended after what the list held.
    path.assign(1, Cell(0, 0));
    ASSERT_TRUE(board->FindPath(Cell(0, 1), Cell(0, 0), path, false));
    EXPECT_EQ(path.size(), 2u);
    EXPECT_EQ(path[1], Cell(0, 0));
}

TEST_F(SokobanPlanTest, OneLongFrameWalksThreeAndAHalfCells) {
    Board("###\\n# #\\n# #\\n# #\\n# #\\n# #\\n###", 1, 5);
    auto player = Add("CSokobanPlayer", "Player", 0, 4);
    m_hierarchy->Update(kFrame);
    ASSERT_TRUE(board->PlanMove(Cell(0, 4), Cell(0, 0)));
    board->BeginWalk();
    m_hierarchy->Update(0.35f);
    EXPECT_TRUE(board->IsWalking());
    // Halfway from (0, 1) to (0, 0).
    EXPECT_EQ(player->GetStoredPosition(), (vec2{25.0f, 50.0f}));
    Walk();
    EXPECT_EQ(player->GetCoordinate(), (SCellOffset{0, 0}));
}

TEST_F(SokobanPlanTest, AnAttackedStepScaresThePlayerBack) {
    // The only way right passes the cell the trap in the wall attacks.
    Board("#####\\n#   #\\n##  #\\n#####", 3, 2);
    auto player = Add("CSokobanPlayer", "Player", 0, 0);
    RecordTrigger(player, "OnEscape");
    Add<CSokobanTrap>("CSokobanTrap", "Trap", 0, 1, " X\\nO");
    m_hierarchy->Update(kFrame);
    TakeJournal();
    ASSERT_TRUE(board->PlanMove(Cell(0, 0), Cell(2, 0)));
    board->BeginWalk();
    Walk();
    EXPECT_EQ(player->GetCoordinate(), (SCellOffset{0, 0}));
    EXPECT_EQ(TakeJournal(),
              (Strings{"Trap OnTriggerBegin", "Trap OnScarePlayer", "Player OnEscape", "Trap OnTriggerEnd"}));
}

} // namespace
} // namespace MinigameTest
