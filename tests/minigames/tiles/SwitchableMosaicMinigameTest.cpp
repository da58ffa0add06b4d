// The switchable mosaic on the play fixture: the cross's geometry, the
// ghosts by direction and preview part, the 0.6 step and the glide speeds,
// commands with their mirrors (lines outside the bands dropped), rows and
// columns dragged through the real input (a cancelled drag ends like a
// release), the finish, skip, Reset and a saved game coming back.
#include "../MinigamePlay.h"

#include "minigames/tiles/PortalMinigame.h"
#include "minigames/tiles/SwitchableMosaicMinigame.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

// The board's place in the scene. GetCellPosition answers places relative to the board while the
// input works in scene points, so At adds this origin and the position checks leave it out.
constexpr vec2 kOrigin{50.0f, 50.0f};

// Builds the board and turns it into short texts that the tests compare before and after a move.
// Line and Cells count to a fixed 9, so they fit the default grid; a test that changes the grid
// size compares counts and positions instead.
class MosaicTest : public MinigamePlay {
public:
    // The default board (9 x 9 grid, 3 x 3 active area at (3, 3)) at
    // (50, 50), dealt from the fixture's seed over five textures, taking
    // drags.
    std::shared_ptr<CSwitchableMosaicMinigame> Board(const std::function<void(CSwitchableMosaicMinigame&)>& edit = {}) {
        // Each call starts a new hierarchy in place of the last one, so a test can call Board
        // again for a second, untouched board, and a loop can have one per case.
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Make<CSwitchableMosaicMinigame>("CSwitchableMosaicMinigame", "Mosaic");
        game->SetPosition(kOrigin);
        game->SetNoInput(false);
        for (int i = 0; i < 5; ++i)
            game->m_pieceTextures.push_back("m" + std::to_string(i) + ".png");
        // The edit has to run before the extent and the pieces are made, or a changed grid or
        // space would miss them. What depends on the dealt types, such as the required positions,
        // can be set only after Board returns.
        if (edit)
            edit(*game);
        game->UpdateExtent();
        game->BuildBoard();
        RecordList(game, "OnFinished");
        return game;
    }
    // The scene point in the middle of the cell's piece.
    static vec2 At(const CSwitchableMosaicMinigame& game, int32_t c, int32_t r) {
        // Cell (4, 4) starts at (240, 240) and is 60 wide, so its middle is 50 + 240 + 30 = 320 on
        // both axes. A cell outside the active area takes half of the small size instead.
        const vec2 cell = game.GetCellPosition(c, r);
        const vec2 size = game.IsActiveCell(c, r) ? game.m_bigSize : game.m_smallSize;
        return vec2{kOrigin.x + cell.x + size.x / 2, kOrigin.y + cell.y + size.y / 2};
    }
    // The types along a row (vertical false) or column, "-" for no piece.
    static std::string Line(const CSwitchableMosaicMinigame& game, int32_t index, bool vertical) {
        // The types run from 0 to 4, one character each, so a character's index is also its cell's
        // index. That lets a turn of one cell forward be written as substr(8) + substr(0, 8): the
        // last type comes to the front and the others move up by one.
        std::string text;
        for (int32_t i = 0; i < 9; ++i) {
            auto piece = vertical ? game.GetPiece(index, i) : game.GetPiece(i, index);
            text += piece ? std::to_string(piece->m_type) : std::string("-");
        }
        return text;
    }
    // Every cell's type, row by row.
    static std::string Cells(const CSwitchableMosaicMinigame& game) {
        // Reads m_type alone. Neither a piece's drawn place nor its texture shows in this text,
        // which is why the tests check those apart from it.
        std::string text;
        for (int32_t r = 0; r < 9; ++r)
            text += Line(game, r, false) + "/";
        return text;
    }
    // A drag in steps of 10 pixels along the axis from the cell's middle.
    void DragBy(const CSwitchableMosaicMinigame& game, int32_t c, int32_t r, vec2 by) {
        // The longer axis sets the number of steps: (60, 0) gives 6 steps and 7 points, the start
        // included. A drag shorter than 10 pixels gives no steps, so the path is the start alone
        // and nothing is divided by zero.
        const vec2 from = At(game, c, r);
        std::vector<vec2> path{from};
        const int steps = static_cast<int>(std::max(std::fabs(by.x), std::fabs(by.y)) / 10.0f);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            path.push_back(vec2{from.x + by.x * t, from.y + by.y * t});
        }
        DragAlong(path);
    }
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves this helper alone:
    // the calling test goes on with its next line.
    void Settle(CSwitchableMosaicMinigame& game) {
        ASSERT_TRUE(StepUntilIdle(game));
        Step(0.1f);
    }
    // Compares positions exactly, so it holds only once the glides have ended; call Settle first.
    // Ghosts are not among the board pieces and are not looked at.
    static bool AllOnTheirCells(const CSwitchableMosaicMinigame& game) {
        for (const auto& piece : game.GetBoardPieces())
            if (piece->GetPosition() != game.GetCellPosition(piece->m_gridX, piece->m_gridY))
                return false;
        return true;
    }
};

// The cross is three full rows and three full columns less the area they share: 27 + 27 - 9 = 45
// pieces. Its width is six small cells, three big ones and a gap of 60 on either side of the
// active area: 240 + 180 + 120 = 540.
TEST_F(MosaicTest, TheCrossHasItsCellsMarginsAndExtent) {
    auto game = Board();
    EXPECT_EQ(game->GetBoardPieces().size(), 45u);
    EXPECT_EQ(game->GetGhosts().size(), 6u);
    EXPECT_FLOAT_EQ(game->GetWidth(), 540.0f);
    EXPECT_FLOAT_EQ(game->GetHeight(), 540.0f);
    // A small piece is centred across its band: row 3 starts at 180, and (60 - 40) / 2 puts the
    // piece at 190. An index of -1 wraps to the last cell, so (-1, 4) answers the place of (8, 4),
    // and a corner off the cross answers (0, 0).
    const struct {
        int32_t c, r;
        vec2 at;
        bool board, active;
    } cases[] = {
        {0, 3, {0.0f, 190.0f}, true, false},    {3, 3, {180.0f, 180.0f}, true, true},
        {5, 5, {300.0f, 300.0f}, true, true},   {6, 3, {420.0f, 190.0f}, true, false},
        {8, 4, {500.0f, 250.0f}, true, false},  {4, 0, {250.0f, 0.0f}, true, false},
        {4, 8, {250.0f, 500.0f}, true, false},  {-1, 4, {500.0f, 250.0f}, true, false},
        {4, -1, {250.0f, 500.0f}, true, false}, {0, 0, {0.0f, 0.0f}, false, false},
        {8, 8, {0.0f, 0.0f}, false, false},
    };
    // The wrapped indices are tested for their place alone; the board and active flags are asked
    // just for indices from 0 up.
    for (const auto& c : cases) {
        EXPECT_EQ(game->GetCellPosition(c.c, c.r), c.at) << c.c << "," << c.r;
        if (c.c >= 0 && c.r >= 0) {
            EXPECT_EQ(game->IsBoardCell(c.c, c.r), c.board) << c.c << "," << c.r;
            EXPECT_EQ(game->IsActiveCell(c.c, c.r), c.active) << c.c << "," << c.r;
        }
    }
    // Pieces stand on their cells at the size of their part, one-faced.
    auto big = game->GetPiece(4, 4);
    auto small = game->GetPiece(4, 0);
    EXPECT_FLOAT_EQ(big->GetWidth(), 60.0f);
    EXPECT_FLOAT_EQ(small->GetWidth(), 40.0f);
    EXPECT_EQ(small->GetPosition(), (vec2{250.0f, 0.0f}));
    EXPECT_FALSE(big->m_gfxChanges);
    // Every texture is dealt at least once.
    for (int32_t t = 0; t < 5; ++t)
        EXPECT_NE(Cells(*game).find(std::to_string(t)), std::string::npos);
}

// A ghost repeats a piece at the spot where the turning line carries it next, so that no part of
// the line shows a hole while it glides. This checks the moving list's order, then the ghosts'
// places, sizes and types for a row and for a column.
TEST_F(MosaicTest, AShiftPlacesTheSixGhostsAtTheirSources) {
    auto game = Board();
    game->Start();
    game->BeginShift(4, false);
    const auto& moving = game->GetMovingList();
    ASSERT_EQ(moving.size(), 15u);
    // The list holds the row's nine pieces in column order and then the six ghosts, 15 in all. The
    // ghosts follow in an order of their own, given by the table below: entry 9 is ghost 5, entry
    // 10 is ghost 4.
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(moving[static_cast<size_t>(i)]->m_gridX, i);
    const auto& ghosts = game->GetGhosts();
    const size_t order[] = {5, 4, 1, 0, 3, 2};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(moving[9 + i], ghosts[order[i]]) << i;
    // Even ghosts enter from the left and odd ones from the right. Ghost 0 repeats column 8 at
    // -40, one small piece before the board; ghost 2 repeats column 2 at 180 - 60 = 120, already
    // at the big size because it is about to enter the active area.
    const struct {
        int32_t sourceColumn;
        vec2 at;
        float width;
    } rowCases[] = {{8, {-40.0f, 250.0f}, 40.0f}, {3, {120.0f, 250.0f}, 40.0f}, {2, {120.0f, 240.0f}, 60.0f},
                    {6, {360.0f, 240.0f}, 60.0f}, {5, {380.0f, 250.0f}, 40.0f}, {0, {540.0f, 250.0f}, 40.0f}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(ghosts[i]->GetPosition(), rowCases[i].at) << "row ghost " << i;
        EXPECT_FLOAT_EQ(ghosts[i]->GetWidth(), rowCases[i].width) << i;
        EXPECT_EQ(ghosts[i]->m_type, game->GetPiece(rowCases[i].sourceColumn, 4)->m_type) << i;
        EXPECT_TRUE(ghosts[i]->m_fake);
    }
    // The second shift places the same six ghosts anew, so the reference taken above still serves.
    // The columns' values are the rows' with the axes exchanged.
    game->BeginShift(3, true);
    const struct {
        int32_t sourceRow;
        vec2 at;
    } columnCases[] = {{8, {190.0f, -40.0f}}, {3, {190.0f, 120.0f}}, {2, {180.0f, 120.0f}},
                       {6, {180.0f, 360.0f}}, {5, {190.0f, 380.0f}}, {0, {190.0f, 540.0f}}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(ghosts[i]->GetPosition(), columnCases[i].at) << "column ghost " << i;
        EXPECT_EQ(ghosts[i]->m_type, game->GetPiece(3, columnCases[i].sourceRow)->m_type) << i;
    }
}

TEST_F(MosaicTest, GhostsShowByDirectionAndThePreviewPartsThereAre) {
    // With the first active column at 0 there is no part on the left, so ghosts 0 and 1 stay
    // hidden; at 6 the active area ends the grid and ghosts 4 and 5 do. A direction of zero shows
    // none.
    const struct {
        float fx;
        int32_t n;
        float direction;
        const char* shown;
    } cases[] = {
        {3.0f, 9, 0.3f, "0 2 4"}, {3.0f, 9, -0.3f, "1 3 5"}, {3.0f, 9, 0.0f, ""},     {0.0f, 9, 0.3f, "2 4"},
        {0.0f, 9, -0.3f, "3 5"},  {6.0f, 9, 0.3f, "0 2"},    {6.0f, 9, -0.3f, "1 3"},
    };
    for (const auto& c : cases) {
        auto game = Board([&](CSwitchableMosaicMinigame& g) {
            g.m_firstActiveCell = vec2{c.fx, 3.0f};
            g.m_piecesInRow = c.n;
        });
        game->Start();
        game->BeginShift(4, false);
        game->ShowGhosts(c.direction);
        std::string shown;
        for (size_t i = 0; i < 6; ++i)
            if (game->GetGhosts()[i]->IsVisibleFlagSet())
                shown += (shown.empty() ? "" : " ") + std::to_string(i);
        EXPECT_EQ(shown, c.shown) << c.fx << " " << c.direction;
    }
}

// Drives the ring directly, without input or commands, so the accumulated offset can be read after
// every move.
TEST_F(MosaicTest, TheRingStepsPastSixTenthsOfACellAtTheirSpeeds) {
    auto game = Board();
    game->Start();
    const std::string row = Line(*game, 4, false);
    game->BeginShift(4, false);
    game->MoveRowBy(0.3f);
    // Gliding: big pieces at 200, small ones at 40 / 60 of it.
    EXPECT_FLOAT_EQ(game->GetPiece(4, 4)->GetSpeed(), 200.0f);
    EXPECT_NEAR(game->GetPiece(0, 4)->GetSpeed(), 133.333f, 0.01f);
    // The target is the cell's place plus the offset in pixels: 240 + 0.3 * 60 = 258. The line's
    // order has not changed yet.
    EXPECT_EQ(game->GetPiece(4, 4)->GetTarget(), (vec2{258.0f, 240.0f}));
    EXPECT_TRUE(game->GetPiece(4, 4)->IsMoving());
    // Twice 0.3f is exactly 0.6f, so this stands on the bound itself: reaching 0.6 makes no step,
    // passing it does.
    game->MoveRowBy(0.3f);
    EXPECT_EQ(Line(*game, 4, false), row);
    EXPECT_FLOAT_EQ(game->GetOffsetAccumulator(), 0.6f);
    game->MoveRowBy(0.1f);
    // One step: the last piece wraps to column 0; the rest of the offset
    // stays, the pieces re-based at once.
    EXPECT_EQ(Line(*game, 4, false), row.substr(8) + row.substr(0, 8));
    // A step takes one whole cell off the offset: 0.7 - 1 = -0.3. The line is now drawn a little
    // behind its new cells, which is where the pointer has brought it.
    EXPECT_NEAR(game->GetOffsetAccumulator(), -0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(game->GetPiece(4, 4)->GetSpeed(), 10000000.0f);
    // -0.3 - 1 = -1.3 passes the bound the other way. One step back leaves -0.3 again, within the
    // bound, so the row is as it began.
    game->MoveRowBy(-1.0f);
    EXPECT_EQ(Line(*game, 4, false), row);
    // A column the same way, downwards.
    const std::string column = Line(*game, 4, true);
    game->BeginShift(4, true);
    // The first term cancels whatever the accumulator still holds, so the column's total is
    // exactly one cell and makes exactly one step.
    game->MoveColumnBy(game->GetOffsetAccumulator() * -1.0f + 1.0f);
    EXPECT_EQ(Line(*game, 4, true), column.substr(8) + column.substr(0, 8));
}

// One text command queues two shifts, the row and then the column of the same index. The counts
// are read before Settle, which lets the queue run empty.
TEST_F(MosaicTest, CommandsShiftTheirLineAndThenItsMirror) {
    auto game = Board();
    game->m_oneType = false;
    game->Start();
    const std::string row = Line(*game, 4, false);
    ASSERT_TRUE(CallWithText(game, "ReceiveCustomValue", "h:4:1"));
    ASSERT_EQ(game->GetCommands().size(), 2u);
    EXPECT_EQ(game->GetCommands()[0], (SShiftCommand{4, 1.0f, false}));
    EXPECT_EQ(game->GetCommands()[1], (SShiftCommand{4, 1.0f, true}));
    Settle(*game);
    // Compares the first four cells alone: the mirror then turns column 4, which crosses this row
    // at (4, 4) and changes the type there.
    EXPECT_EQ(Line(*game, 4, false).substr(0, 4), row.substr(8) + row.substr(0, 3));
    EXPECT_TRUE(AllOnTheirCells(*game));
    EXPECT_FLOAT_EQ(game->GetOffsetAccumulator(), 0.0f);
    // Lines outside their band are dropped, each on its own.
    const struct {
        const char* command;
        size_t queued;
    } cases[] = {{"h:0:1", 0}, {"v:8:1", 0}, {"h:3:1", 2}, {"h:6:1", 0}, {"v:5:-1", 2}, {"h:-1:1", 0}};
    // The active area covers indices 3 to 5 on both axes, so a row index outside it drops its
    // mirror column too; the queue therefore holds two commands or none.
    for (const auto& c : cases) {
        CallWithText(game, "ReceiveCustomValue", c.command);
        EXPECT_EQ(game->GetCommands().size(), c.queued) << c.command;
        Settle(*game);
    }
    // Half a cell twice: the first glides and is put back, the second turns.
    const std::string before = Line(*game, 3, false);
    ASSERT_TRUE(game->GetCommands().empty());
    // Queued directly, the command comes without a mirror, so the whole row can be compared. 0.5
    // alone never passes 0.6; the second command turns the row because the first half is still
    // counted: 0.5 + 0.5 = 1.
    game->QueueCommand(SShiftCommand{3, 0.5f, false});
    Settle(*game);
    EXPECT_EQ(Line(*game, 3, false), before);
    EXPECT_TRUE(AllOnTheirCells(*game));
    game->QueueCommand(SShiftCommand{3, 0.5f, false});
    Settle(*game);
    EXPECT_EQ(Line(*game, 3, false), before.substr(8) + before.substr(0, 8));
}

TEST_F(MosaicTest, DraggingARowOrColumnTurnsItOnlyPastTheStep) {
    auto game = Board();
    game->m_oneType = false;
    game->Start();
    const std::string row = Line(*game, 4, false);
    DragBy(*game, 4, 4, vec2{30.0f, 0.0f});
    Settle(*game);
    EXPECT_EQ(Line(*game, 4, false), row);
    EXPECT_NEAR(game->GetOffsetAccumulator(), 0.0f, 1e-5f);
    EXPECT_TRUE(AllOnTheirCells(*game));
    DragBy(*game, 4, 4, vec2{50.0f, 0.0f});
    Settle(*game);
    EXPECT_EQ(Line(*game, 4, false), row.substr(8) + row.substr(0, 8));
    EXPECT_TRUE(AllOnTheirCells(*game));
    // Upwards on a column; a tie of the axes would count as vertical.
    const std::string column = Line(*game, 3, true);
    // 60 pixels up are one whole cell, so the type at the top wraps round to the bottom.
    DragBy(*game, 3, 5, vec2{0.0f, -60.0f});
    Settle(*game);
    EXPECT_EQ(Line(*game, 3, true), column.substr(1) + column.substr(0, 1));
    // A drag that begins outside the active area moves nothing.
    const std::string cells = Cells(*game);
    // Cell (4, 0) does hold a piece, and one of a column that can turn; the drag is refused for
    // where it begins.
    DragBy(*game, 4, 0, vec2{0.0f, 60.0f});
    Settle(*game);
    EXPECT_EQ(Cells(*game), cells);
}

TEST_F(MosaicTest, ADraggedLineStaysUnderThePointerWithSpacesBetweenCells) {
    // Cells of 60 plus a space of 10: the line follows the pointer pixel
    // for pixel, and turns only past 0.6 of a cell of 70.
    auto game = Board([](CSwitchableMosaicMinigame& board) {
        // The space has to be set through the edit, before the board is laid out. 40 pixels are
        // 0.57 of the 70 from cell to cell, but would be 0.67 of the bare 60 and make a step, so
        // this tells the two measures apart.
        board.m_space = 10;
        board.m_oneType = false;
    });
    game->Start();
    const std::string row = Line(*game, 4, false);
    // Keeps the piece itself, not its cell, because a step would put another piece at (4, 4).
    const auto piece = game->GetPiece(4, 4);
    const vec2 rest = piece->GetPosition();
    const vec2 from = At(*game, 4, 4);
    MoveTo(from);
    // The button is pressed and released by hand here, since DragBy lets go before the line can be
    // looked at in mid-drag.
    m_input->GetQueue()->OnButtonDown(from, 0, 0);
    Frame();
    for (int i = 1; i <= 4; ++i)
        MoveTo(vec2{from.x + 10.0f * static_cast<float>(i), from.y});
    ASSERT_TRUE(game->IsDragging());
    // Reads the target and not the position: the piece glides after the pointer and may still be
    // on its way.
    EXPECT_NEAR(piece->GetTarget().x - rest.x, 40.0f, 0.01f);
    EXPECT_EQ(Line(*game, 4, false), row) << "40 of 70 pixels is no step";
    m_input->GetQueue()->OnButtonUp(vec2{from.x + 40.0f, from.y}, 0, 0);
    Frame();
    Settle(*game);
    EXPECT_EQ(Line(*game, 4, false), row);
    EXPECT_TRUE(AllOnTheirCells(*game));
}

TEST_F(MosaicTest, ACancelledDragEndsLikeARelease) {
    auto game = Board();
    game->m_oneType = false;
    game->Start();
    const std::string row = Line(*game, 4, false);
    const vec2 from = At(*game, 4, 4);
    MoveTo(from);
    m_input->GetQueue()->OnButtonDown(from, 0, 0);
    Frame();
    MoveTo(vec2{from.x + 10.0f, from.y});
    MoveTo(vec2{from.x + 20.0f, from.y});
    ASSERT_TRUE(game->IsDragging());
    // Without a button release, the cancel has to end the drag on its own. The 20 pixels moved are
    // a third of a cell, so the row has not turned and the command below starts from the order it
    // had.
    CancelInput();
    EXPECT_FALSE(game->IsDragging());
    // The update runs again: the line glides home and commands execute.
    CallWithText(game, "ReceiveCustomValue", "h:4:1");
    Settle(*game);
    EXPECT_TRUE(game->GetCommands().empty());
    // Column 0 lies clear of the mirror column 4, so its type shows the row's turn alone: the one
    // from column 8 has wrapped to it.
    EXPECT_EQ(Line(*game, 4, false).substr(0, 1), row.substr(8, 1));
}

// The command turns row 4 right and then column 4 down. The two lines share a cell, so they have
// to be undone in reverse, the column first and then the row.
TEST_F(MosaicTest, SolvedByDragsFromAFewMovesAway) {
    auto game = Board();
    game->m_oneType = false;
    // The dealt active area is the solution.
    for (int32_t r = 3; r < 6; ++r)
        for (int32_t c = 3; c < 6; ++c)
            game->m_requiredPositions.push_back(std::to_string(c) + ":" + std::to_string(r) + ":" +
                                                std::to_string(game->GetPiece(c, r)->m_type));
    // Each entry is column, row and type, so "3:5:2" asks for type 2 at column 3, row 5. The list
    // is filled after the board was built, so it has to be parsed here before the start.
    game->ParseRequiredPositions();
    game->Start();
    const std::string start = Cells(*game);
    CallWithText(game, "ReceiveCustomValue", "h:4:1");
    Settle(*game);
    ASSERT_NE(Cells(*game), start);
    ASSERT_FALSE(game->IsFinished());
    // Empties the journal, so that the count at the end covers the finish brought about by the two
    // drags and nothing earlier.
    TakeJournal();
    DragBy(*game, 4, 4, vec2{0.0f, -60.0f});
    Settle(*game);
    EXPECT_FALSE(game->IsFinished());
    DragBy(*game, 4, 4, vec2{-60.0f, 0.0f});
    Settle(*game);
    EXPECT_EQ(Cells(*game), start);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

// The first half leaves m_oneType as the board sets it: equal types across the active area are
// enough to finish, without a move. With it off and no required positions, the second board stays
// open until Skip, which finishes it without moving a piece.
TEST_F(MosaicTest, OneTypeFinishesASolvedAreaAtOnceAndSkipFinishesAsItIs) {
    auto game = Board();
    for (const auto& piece : game->GetBoardPieces())
        if (game->IsActiveCell(piece->m_gridX, piece->m_gridY))
            piece->m_type = 2;
    game->Start();
    Step(0.1f);
    EXPECT_TRUE(game->IsFinished());

    game = Board();
    game->m_oneType = false;
    game->Start();
    Step(0.3f);
    EXPECT_FALSE(game->IsFinished());
    const std::string cells = Cells(*game);
    TakeJournal();
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(Cells(*game), cells);
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

// Mixes a drag with a command and its mirror, so that Reset has to undo turns of rows and columns
// alike.
TEST_F(MosaicTest, ResetBringsBackTheStartArrangement) {
    auto game = Board();
    game->m_oneType = false;
    game->Start();
    const std::string start = Cells(*game);
    DragBy(*game, 4, 4, vec2{60.0f, 0.0f});
    Settle(*game);
    CallWithText(game, "ReceiveCustomValue", "v:3:-1");
    Settle(*game);
    ASSERT_NE(Cells(*game), start);
    game->Reset();
    Step(0.1f);
    EXPECT_EQ(Cells(*game), start);
    EXPECT_TRUE(AllOnTheirCells(*game));
    // Cells shows types alone, so the textures are checked too: a piece given back its type but
    // not its picture would pass the comparison above.
    for (const auto& piece : game->GetBoardPieces())
        EXPECT_EQ(piece->GetTextureName(), game->GetPieceTexture(piece->m_type, true));
}

// A complete save is taken over piece by piece; one that lacks a piece is given up and the whole
// board is built again.
TEST_F(MosaicTest, ASavedGameComesBackAsItWasAndAnIncompleteOneIsRebuilt) {
    auto game = Board();
    game->m_oneType = false;
    game->Start();
    DragBy(*game, 4, 4, vec2{60.0f, 0.0f});
    Settle(*game);
    const std::string played = Cells(*game);
    auto loaded = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CSwitchableMosaicMinigame>(loaded->GetRoot()->FindChild("Mosaic"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetBoardPieces().size(), 45u);
    EXPECT_EQ(again->GetGhosts().size(), 6u);
    EXPECT_EQ(Cells(*again), played);
    // Played on, the restored row turns as any other.
    Play(loaded);
    again->Start();
    const std::string row = Line(*again, 4, false);
    DragBy(*again, 4, 4, vec2{60.0f, 0.0f});
    Settle(*again);
    EXPECT_EQ(Line(*again, 4, false), row.substr(8) + row.substr(0, 8));
    EXPECT_TRUE(AllOnTheirCells(*again));

    auto broken = SaveAndLoad(
        m_hierarchy, [](std::string& document) { EXPECT_TRUE(RemoveFirstObjectNamed(document, "MosaicPiece")); });
    auto rebuilt = SceneCast<CSwitchableMosaicMinigame>(broken->GetRoot()->FindChild("Mosaic"));
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->GetBoardPieces().size(), 45u);
    // Counts every piece below the board, ghosts included. Pieces left over from the broken save
    // beside the new ones would bring this above 45 + 6 = 51.
    std::vector<std::shared_ptr<CMosaicMGPiece>> all;
    CollectSubtreeOfClass<CMosaicMGPiece>(rebuilt, all);
    EXPECT_EQ(all.size(), 45u + 6u);
}

// Saved numbers off the grid, checked with a log line as the game loads: a
// piece's cell off the grid rebuilds the board, an active area larger than
// the grid is cut to it. Played on by a row and a column drag.
TEST_F(MosaicTest, SavedCellsAndAreasOffTheGridAreCheckedWithALogLine) {
    // The largest int32_t: adding even the first active cell's 3 to it overflows.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct SCase {
        const char* field;
        std::function<void(CSwitchableMosaicMinigame&)> damage;
    } cases[] = {
        {"Grid X", [](CSwitchableMosaicMinigame& game) { game.GetPiece(4, 4)->m_gridX = kMax; }},
        {"Grid Y", [](CSwitchableMosaicMinigame& game) { game.GetPiece(4, 4)->m_gridY = kMax; }},
        {"Rows", [](CSwitchableMosaicMinigame& game) { game.m_rows = kMax; }},
        {"Columns", [](CSwitchableMosaicMinigame& game) { game.m_columns = kMax; }},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.field);
        auto game = Board();
        game->m_oneType = false;
        // The damage is done to a finished board and then saved, so it is the loading that meets
        // the bad number.
        test.damage(*game);
        ScopedLogCapture log;
        auto loaded = SaveAndLoad(m_hierarchy);
        auto again = SceneCast<CSwitchableMosaicMinigame>(loaded->GetRoot()->FindChild("Mosaic"));
        ASSERT_TRUE(again);
        EXPECT_NE(log.Text().find(std::string("\"") + test.field + "\""), std::string::npos) << log.Text();
        // The cross of the default area, or of the area cut to the grid.
        EXPECT_EQ(again->GetBoardPieces().size(), again->m_rows == 3 && again->m_columns == 3 ? 45u : 63u);
        for (const auto& piece : again->GetBoardPieces()) {
            // The cast turns a negative index into a very large number, so one comparison checks
            // both ends of the range.
            EXPECT_LT(static_cast<uint32_t>(piece->m_gridX), 9u);
            EXPECT_LT(static_cast<uint32_t>(piece->m_gridY), 9u);
        }
        EXPECT_LE(again->m_rows, 9);
        EXPECT_LE(again->m_columns, 9);
        Play(loaded);
        again->Start();
        DragBy(*again, 4, 4, vec2{60.0f, 0.0f});
        Settle(*again);
        DragBy(*again, 3, 5, vec2{0.0f, -60.0f});
        Settle(*again);
        EXPECT_TRUE(AllOnTheirCells(*again));
    }
}

// Nothing here calls BuildBoard or UpdateExtent: setting a property has to bring the pieces and
// the size up to date by itself.
TEST_F(MosaicTest, TheEditorRebuildsOrLaysOutTheBoardAsItsPropertiesChange) {
    m_hierarchy = NewHierarchy(true);
    m_hierarchy->SetProject(m_project);
    auto game = Make<CSwitchableMosaicMinigame>("CSwitchableMosaicMinigame", "Mosaic");
    Set(game, "Piece Textures", "m0.png|m1.png");
    EXPECT_EQ(game->GetBoardPieces().size(), 45u);
    EXPECT_FALSE(game->IsNoInput());
    EXPECT_FLOAT_EQ(game->GetWidth(), 540.0f);
    // A narrower grid: 7 x 3 + 6 x 3 pieces, the same six ghosts.
    Set(game, "Pieces in row", "7");
    EXPECT_EQ(game->GetBoardPieces().size(), 39u);
    EXPECT_EQ(game->GetGhosts().size(), 6u);
    // Two small columns fewer take 2 * 40 from the width: 540 - 80 = 460.
    EXPECT_FLOAT_EQ(game->GetWidth(), 460.0f);
    Set(game, "Size of big piece", "80:80");
    auto big = game->GetPiece(4, 4);
    EXPECT_FLOAT_EQ(big->GetWidth(), 80.0f);
    EXPECT_EQ(big->GetPosition(), game->GetCellPosition(4, 4));
    // The gap beside the active area stays 60 when the big pieces grow: 3 * 40 + 60 + 80 = 260.
    EXPECT_EQ(game->GetCellPosition(4, 4), (vec2{260.0f, 260.0f}));
    // The editor runs no game: a command changes nothing.
    game->Start();
    EXPECT_FALSE(game->IsActive());
}

// Two rows make eight pieces, so there are four columns and a cell is 100 by 150. A space of 10
// takes 5 from each side of a piece: it becomes 90 by 140, and piece (1, 1) stands at 100 + 5 and
// 150 + 5.
TEST_F(MosaicTest, TheEditorRebuildsThePortalToo) {
    m_hierarchy = NewHierarchy(true);
    m_hierarchy->SetProject(m_project);
    auto game = Make<CPortalMinigame>("CPortalMinigame", "Portal");
    game->SetWidth(400.0f);
    game->SetHeight(300.0f);
    Set(game, "Pieces Textures", "a.png|b.png");
    Set(game, "Vertical Pieces", "2");
    EXPECT_EQ(game->GetBoardPieces().size(), 8u);
    Set(game, "Space", "10");
    EXPECT_FLOAT_EQ(game->GetPiece(1, 1)->GetWidth(), 90.0f);
    EXPECT_FLOAT_EQ(game->GetPiece(1, 1)->GetHeight(), 140.0f);
    EXPECT_EQ(game->GetPiece(1, 1)->GetPosition(), (vec2{105.0f, 155.0f}));
}

} // namespace
} // namespace MinigameTest
