/*
 * Turns two small texts, one for a board and one for a block, into cells and piece offsets, and
 * lets drags slide the blocks over those cells. Blocks add themselves to their board, which then
 * puts every block back on its start cell and marks the cells under its pieces with it. During a
 * drag the reach of the block is worked out from these marks and the tracks, the block is clamped
 * to it, and the marks move along with the pivot's cell. The end of a drag centres the block and
 * runs the solution test. Cells, block positions and marks must therefore change together; placing
 * a block without updating the marks would let others slide through it.
 */
#include "minigames/paths/SliderBoard.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "minigames/framework/PieceMoves.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Orvex {

namespace SliderBoardFile {
namespace {

// Bound by the Ref calls in the registrations below and compared in the OnPropertyChanged methods;
// a field without one could not be told apart there.
FieldRef s_boardLayoutField;
FieldRef s_blockLayoutField;
FieldRef s_initialXField;
FieldRef s_initialYField;
FieldRef s_targetXField;
FieldRef s_targetYField;
FieldRef s_blockTypeField;

// Both tables share one index, 0 left, 1 right, 2 up, 3 down, and ComputeSlideRange indexes its
// reach array the same way, so a change of order must be made in all three places. Rows count
// downwards, hence up is y - 1.
const SCellOffset kSteps[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
const int32_t kBits[4] = {CSliderBoard::kLeft, CSliderBoard::kRight, CSliderBoard::kUp, CSliderBoard::kDown};

// Movement and target state of a board character; false outside the legend.
bool Legend(char c, int32_t& movement, int32_t& target) {
    // clang-format off
    switch (c) {
    // Movement is a bit mask, 1 horizontal and 2 vertical, so 3 is both and the 0 of "X" fails
    // each track test. For the target, a lower-case letter means covered (2) and its upper-case
    // form empty (1).
    case 'X': movement = 0; target = 0; return true;
    case '-': movement = 1; target = 0; return true;
    case 'h': movement = 1; target = 2; return true;
    case 'H': movement = 1; target = 1; return true;
    case '|': movement = 2; target = 0; return true;
    case 'v': movement = 2; target = 2; return true;
    case 'V': movement = 2; target = 1; return true;
    case ' ': movement = 3; target = 0; return true;
    case 'c': movement = 3; target = 2; return true;
    case 'C': movement = 3; target = 1; return true;
    default: return false;
    }
    // clang-format on
}

} // namespace
} // namespace SliderBoardFile

// The doubled backslashes put the two characters backslash and n into the text, not a line feed.
const char* const CSliderBoard::kDefaultLayout =
    "# Example 5 x 3 board.\\n\\n    XXXXXXX\\n    X     X\\n    X   XcX\\n    X   XcX\\n    XXXXXXX\\n\\n# Legend:\\n#\\n"
    "#   X - border/fixed block (restricted area)\\n#   - - horizontal movement only\\n"
    "#   h - horizontal movement only and must be covered\\n#   H - horizontal movement only and must be empty\\n"
    "#   | - vertical movement only\\n#   v - vertical movement only and must be covered\\n"
    "#   V - vertical movement only and must be empty\\n#   c - must be covered\\n#   C - must be empty\\n#\\n"
    "# Use # at the beginning of the line for comments.\\n#\\n# By default every block is a cross, which mean\\n"
    "# block can be moved horizontally or vertically\\n# trough them.\\n#\\n"
    "# Board must be enclosed with border build from\\n# from 'X' symbol.\\n#\\n"
    "# Each block may declare it's target state:\\n# 'covered', 'empty', 'whatever'. See legend for\\n"
    "# symbol description.\\n#\\n# Each block may limit movement possibilities to\\n"
    "# horizontal, vertical or none. By default allow\\n# to all possible movements.\\n#\\n";

const char* const CSliderBlock::kDefaultLayout =
    "# Example L block:\\n\\n  O\\n  X\\n  XX\\n\\n# Legend:\\n#   O - Block pivot\\n#   X - Block piece\\n#\\n"
    "# Use # at the beginning of the line for comments.\\n#\\n# Pivot piece is used to express position of whole "
    "block.\\n#\\n";

ORVEX_REGISTER_CLASS(CSliderBoard, 0) {
    using C = CSliderBoard;
    b.Field("Board Layout", &C::m_boardLayout)
        .Desc("Cells and tracks inside a frame of X; see the legend of the default text.")
        .Ref(SliderBoardFile::s_boardLayoutField);
    // These names must match the strings given to FireBoardEvent further down.
    DeclareBoardEvents(b, {"OnSlideBegin", "OnSlideEnd", "OnReset", "OnSolved"});
    b.Method("Skip", &C::Skip);
    b.Method("Reset", &C::Reset);
}

ORVEX_REGISTER_CLASS(CSliderBlock, 0) {
    using C = CSliderBlock;
    namespace F = SliderBoardFile;
    b.Field("Block Layout", &C::m_blockLayout)
        .Desc("The block's pieces: O its pivot, X further pieces.")
        .Ref(F::s_blockLayoutField);
    b.Field("Initial grid position (X)", &C::m_initialX).Ref(F::s_initialXField);
    b.Field("Initial grid position (Y)", &C::m_initialY).Ref(F::s_initialYField);
    b.Field("Target grid position (X)", &C::m_targetX)
        .Desc("Column the pivot must reach; -1 for none.")
        .Ref(F::s_targetXField);
    b.Field("Target grid position (Y)", &C::m_targetY)
        .Desc("Row the pivot must reach; -1 for none.")
        .Ref(F::s_targetYField);
    b.Field("Block Type", &C::m_blockType)
        .Desc("Axes the block may move on: 1 horizontal, 2 vertical, 3 both, 0 none.")
        .Ref(F::s_blockTypeField);
    DeclareBoardEvents(b, {"OnSlideBegin", "OnSlideEnd"});
}

ORVEX_REGISTER_CLASS(CSliderMinigame, 0) { RegisterBoardMinigameFields(b); }

// --- the board -----------------------------------------------------------------------------------------

CSliderBoard::CSliderBoard() : m_boardLayout(kDefaultLayout) {}

CSliderBoard::~CSliderBoard() = default;

// Checks the frame first, then reads the inside cell by cell. On false the outputs may already be
// partly written, so a caller has to pass locals, as RebuildBoard does, and take them over only on
// true.
bool CSliderBoard::ParseBoardLayout(const std::string& text, int32_t& rows, int32_t& columns,
                                    std::vector<std::shared_ptr<Cell>>& cells) const {
    const STextBoardLines kept = ReadTextBoardLines(text, '#', true, GetName());
    if (kept.refused)
        return false;
    // A text with nothing but comments is valid and gives a board of no cells, not a failure.
    if (kept.lines.empty()) {
        rows = 0;
        columns = 0;
        cells.clear();
        return true;
    }
    const std::vector<std::string>& lines = kept.lines;
    // A frame needs two lines of two characters at least.
    if (lines.size() < 2 || lines.front().size() < 2)
        return false;
    // The frame is not part of the grid: the default text, 5 lines of 7 characters, gives 3 rows
    // and 5 columns. The smallest frame, two lines of "XX", gives 0 by 0 and is accepted.
    rows = static_cast<int32_t>(lines.size()) - 2;
    columns = static_cast<int32_t>(lines.front().size()) - 2;
    const size_t width = static_cast<size_t>(columns) + 2;
    // Every line must have the first line's width and an X at both ends, and the first and last
    // line must be all X. The cell loop relies on this when it indexes the lines without a check
    // of its own.
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.size() != width || line.front() != 'X' || line.back() != 'X')
            return false;
        if ((i == 0 || i + 1 == lines.size()) && line.find_first_not_of('X') != std::string::npos)
            return false;
    }
    cells.clear();
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < columns; ++x) {
            auto cell = std::make_shared<Cell>();
            // The + 1 on both indices skips the frame, so cell (0, 0) is the second character of
            // the second line.
            if (!SliderBoardFile::Legend(lines[static_cast<size_t>(y) + 1][static_cast<size_t>(x) + 1], cell->movement,
                                         cell->target))
                return false;
            cell->column = x;
            cell->row = y;
            // m_grid still has its former size here, so these centres are provisional until
            // UpdateCellGeometry computes them again.
            const vec2 centre = m_grid.CellCentre(x, y);
            cell->centreX = centre.x;
            cell->centreY = centre.y;
            // Cells are stored row by row; GetCell depends on this order.
            cells.push_back(cell);
        }
    return true;
}

// The new cells replace the old ones only after the whole text has parsed. A refused text leaves a
// board of no cells, on which no drag finds a block and CheckSolved does nothing; the blocks stay
// registered for the next valid text.
void CSliderBoard::RebuildBoard() {
    int32_t rows = 0;
    int32_t columns = 0;
    std::vector<std::shared_ptr<Cell>> cells;
    if (ParseBoardLayout(m_boardLayout, rows, columns, cells)) {
        m_grid.rows = rows;
        m_grid.columns = columns;
        m_cells = std::move(cells);
        // The cells must be in place first, as this marks them with the blocks. The call after it
        // then fits the grid to the widget and places the blocks once more with the final cell
        // size.
        ResetPlacement();
        UpdateCellGeometry();
        return;
    }
    m_grid.rows = 0;
    m_grid.columns = 0;
    m_cells.clear();
    m_slideBegun = false;
}

void CSliderBoard::UpdateCellGeometry() {
    if (m_grid.Fit(GetWidth(), GetHeight()))
        for (const std::shared_ptr<Cell>& cell : m_cells) {
            const vec2 centre = m_grid.CellCentre(cell->column, cell->row);
            cell->centreX = centre.x;
            cell->centreY = centre.y;
        }
    PlaceBlocks();
}

// The board's slides and solution test read the stored copy, so a move that bypasses this method
// would go unnoticed by them.
void CSliderBlock::Place(const vec2& position) {
    m_storedPosition = position;
    SetPosition(position);
    SetRotation(0.0f);
    SetScale(vec2{1.0f, 1.0f});
}

void CSliderBoard::PlaceBlocks() {
    for (const std::shared_ptr<CSliderBlock>& block : m_blocks) {
        // Both corners start at the pivot's own cell, so the box includes it whatever the pieces
        // are. Pieces at (0,0), (0,1), (0,2) and (1,2) give a size of 2 by 3 cells; a block
        // without pieces gets one cell.
        SCellOffset low{0, 0};
        SCellOffset high{0, 0};
        for (const SCellOffset& piece : block->GetPieces()) {
            low = SCellOffset{std::min(low.x, piece.x), std::min(low.y, piece.y)};
            high = SCellOffset{std::max(high.x, piece.x), std::max(high.y, piece.y)};
        }
        block->SetWidth(static_cast<float>(high.x - low.x + 1) * m_grid.cellWidth);
        block->SetHeight(static_cast<float>(high.y - low.y + 1) * m_grid.cellHeight);
        block->SetPivot(vec2{m_grid.cellWidth / 2.0f, m_grid.cellHeight / 2.0f});
        block->Place(m_grid.CellCentre(block->GetGridPosition().x, block->GetGridPosition().y));
    }
}

// Pieces off the board are skipped silently, so a caller that needs the whole block on the board
// has to test that itself, as ResumeSavedPlacement does.
template <class F>
void CSliderBoard::ForEachPieceCell(const CSliderBlock& block, const SCellOffset& at, F visit) const {
    for (const SCellOffset& piece : block.GetPieces())
        if (std::shared_ptr<Cell> cell = GetCell(at.x + piece.x, at.y + piece.y))
            visit(*cell);
}

// Rebuilds the whole placement from the initial positions: all marks are cleared before the first
// block is set, so none survives from an earlier place. It also takes back the solved state but
// fires no event; Reset adds that.
void CSliderBoard::ResetPlacement() {
    for (const std::shared_ptr<Cell>& cell : m_cells)
        cell->occupant.reset();
    for (const std::shared_ptr<CSliderBlock>& block : m_blocks) {
        // A start off the board is no cell to add the block's pieces to: the
        // block starts on the first cell.
        SCellOffset start = block->GetInitialGridPosition();
        // With no cells there is no range to test against, so the start is kept as it is;
        // RebuildBoard comes back here once there are cells. If either coordinate is out of range
        // both are dropped: on a 5 by 3 board a start of (2, 9) becomes (0, 0), not (2, 0).
        const bool onBoard =
            m_cells.empty() ||
            (SavedIndexWithin(start.x, m_grid.columns, block->GetName(), "Initial grid position (X)") &&
             SavedIndexWithin(start.y, m_grid.rows, block->GetName(), "Initial grid position (Y)"));
        if (!onBoard)
            start = SCellOffset{};
        block->SetGridPosition(start);
        block->Place(m_grid.CellCentre(block->GetGridPosition().x, block->GetGridPosition().y));
        ForEachPieceCell(*block, block->GetGridPosition(), [&](Cell& cell) { cell.occupant = block; });
    }
    PlaceBlocks();
    m_solved = false;
}

// Expects the blocks to have been through ResetPlacement and the grid to have its cell size, since
// the saved points are turned into cells with it. A point anywhere inside a cell counts as that
// cell, and PlaceBlocks then centres the block there.
void CSliderBoard::ResumeSavedPlacement() {
    for (const std::shared_ptr<Cell>& cell : m_cells)
        cell->occupant.reset();
    for (const std::shared_ptr<CSliderBlock>& block : m_blocks) {
        const vec2 point = block->GetLoadedPosition();
        const SCellOffset at = PositionToGrid(point);
        bool onGrid = m_grid.Contains(at.x, at.y);
        // The pivot being on the grid is not enough; one piece outside refuses the saved place for
        // the whole block.
        for (const SCellOffset& piece : block->GetPieces())
            onGrid = onGrid && GetCell(at.x + piece.x, at.y + piece.y);
        if (onGrid)
            block->SetGridPosition(at);
        else
            LogWarning(
                "%s: the saved position (%g, %g) does not lie on the board; the block starts on its initial cell",
                block->GetName().c_str(), static_cast<double>(point.x), static_cast<double>(point.y));
        ForEachPieceCell(*block, block->GetGridPosition(), [&](Cell& cell) { cell.occupant = block; });
    }
    PlaceBlocks();
    m_solved = false;
}

std::shared_ptr<CSliderBoard::Cell> CSliderBoard::GetCell(int32_t column, int32_t row) const {
    // The column has to be checked by itself, because the index is flat: on a board 5 wide, column
    // 5 of row 0 would otherwise read as column 0 of row 1. Callers count on the null for anything
    // outside.
    if (column < 0 || row < 0 || column >= m_grid.columns || row >= m_grid.rows)
        return nullptr;
    const size_t index = static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(m_grid.columns);
    return index < m_cells.size() ? m_cells[index] : nullptr;
}

// Goes by the marks on the cells, not by the block's rectangle, so a press in the empty corner of
// an L-shaped block does not take hold of it.
std::shared_ptr<CSliderBlock> CSliderBoard::GetBlockAt(const vec2& point) const {
    std::shared_ptr<Cell> cell = GetCellAt(point);
    return cell ? cell->occupant : nullptr;
}

// Puts all blocks back on their start cells, not only the new one, because the placement is
// rebuilt as a whole.
void CSliderBoard::AddBlock(const std::shared_ptr<CSliderBlock>& block) {
    if (!block)
        return;
    m_blocks.push_back(block);
    ResetPlacement();
}

void CSliderBoard::RemoveBlock(const std::shared_ptr<CSliderBlock>& block) {
    if (!block)
        return;
    m_blocks.erase(std::remove(m_blocks.begin(), m_blocks.end(), block), m_blocks.end());
    // Letting go here makes the remaining updates and the end of a running drag do nothing for the
    // removed block.
    if (m_dragged == block)
        m_dragged.reset();
    ResetPlacement();
}

// Tests the covered and empty cells first, then the blocks' own targets. Without blocks or without
// cells it returns at once and leaves the solved state as it was.
void CSliderBoard::CheckSolved() {
    if (m_blocks.empty() || m_cells.empty())
        return;
    bool ok = true;
    for (const std::shared_ptr<Cell>& cell : m_cells) {
        if ((cell->target == 2 && !cell->occupant) || (cell->target == 1 && cell->occupant)) {
            ok = false;
            break;
        }
    }
    for (size_t i = 0; ok && i < m_blocks.size(); ++i) {
        const CSliderBlock& block = *m_blocks[i];
        // The present cell comes from the stored position, since a drag does not change the
        // block's grid position. A target that is no cell is ignored, so (-1, -1) asks for
        // nothing, and neither does (2, -1): both coordinates are needed.
        const SCellOffset at = PositionToGrid(block.GetStoredPosition());
        if ((at.x != block.m_targetX || at.y != block.m_targetY) && GetCell(block.m_targetX, block.m_targetY))
            ok = false;
    }
    // The event fires only on the change from unsolved to solved. The flag is set before it, so a
    // handler already sees the board solved, and the early return keeps whatever a handler sets,
    // such as the cleared flag after a Reset.
    if (!m_solved && ok) {
        m_solved = true;
        FireBoardEvent(*this, "OnSolved");
        return;
    }
    m_solved = ok;
}

// Moves no block: "OnSolved" follows only if the blocks already stand right.
void CSliderBoard::Skip() {
    m_locked = true;
    CheckSolved();
}

void CSliderBoard::Reset() {
    m_locked = false;
    m_solved = false;
    ResetPlacement();
    // Fired last, so that handlers find the board unlocked and the blocks in place.
    FireBoardEvent(*this, "OnReset");
}

// --- moves ---------------------------------------------------------------------------------------------

int32_t CSliderBoard::GetFreeDirections(int32_t column, int32_t row, const CSliderBlock& block) const {
    std::shared_ptr<Cell> cell = GetCell(column, row);
    // A piece off the grid allows no step.
    if (!cell)
        return 0;
    int32_t bits = 0;
    // A step needs the track on the next cell too, so a "-" cell leads sideways into " " but not
    // into "|". The block's own cells count as free; otherwise the left half of a block two cells
    // wide could never step right into the cell of its right half.
    auto open = [&](const SCellOffset& step, int32_t track) {
        std::shared_ptr<Cell> next = GetNeighbourCell(*cell, step);
        return next && (next->movement & track) != 0 && (!next->occupant || next->occupant.get() == &block);
    };
    if ((cell->movement & 1) != 0) {
        bits |= open(SCellOffset{-1, 0}, 1) ? kLeft : 0;
        bits |= open(SCellOffset{1, 0}, 1) ? kRight : 0;
    }
    if ((cell->movement & 2) != 0) {
        bits |= open(SCellOffset{0, -1}, 2) ? kUp : 0;
        bits |= open(SCellOffset{0, 1}, 2) ? kDown : 0;
    }
    // The block's type can only take directions away from what the cells allow.
    if ((block.m_blockType & 1) == 0)
        bits &= ~kHorizontal;
    if ((block.m_blockType & 2) == 0)
        bits &= ~kVertical;
    return bits;
}

bool CSliderBoard::CanStep(const Cell& cell, int32_t direction, const CSliderBlock& block) const {
    return (GetFreeDirections(cell.column, cell.row, block) & direction) != 0;
}

// Walks each piece in each direction until it can go no further and takes the shortest walk as the
// block's reach. Pieces that could go 3 and 1 cells right give a reach of 1. The walk ends at the
// board's edge at the latest, where there is no next cell.
CSliderBoard::SSlideRange CSliderBoard::ComputeSlideRange(const CSliderBlock& block) const {
    using namespace SliderBoardFile;
    SSlideRange range;
    const SCellOffset g = PositionToGrid(block.GetStoredPosition());
    int32_t reach[4] = {0, 0, 0, 0};
    for (int d = 0; d < 4; ++d) {
        int32_t n = INT32_MAX;
        for (const SCellOffset& piece : block.GetPieces()) {
            int32_t i = 0;
            std::shared_ptr<Cell> cell = GetCell(g.x + piece.x, g.y + piece.y);
            while (cell && CanStep(*cell, kBits[d], block)) {
                ++i;
                cell = GetNeighbourCell(*cell, kSteps[d]);
            }
            n = std::min(n, i);
            // Set as soon as one piece can move, even if another holds the block back; the reach
            // of 0 then keeps the block in place.
            if (i > 0)
                range.directions |= kBits[d];
        }
        // A block without pieces stays where it is.
        reach[d] = n == INT32_MAX ? 0 : n;
    }
    // Reach turned into pivot cells: from column 2 with 1 free step left and 2 right, the pivot
    // may lie between the centres of columns 1 and 4. The two axes are measured separately, so the
    // resulting rectangle holds only for moves along one axis at a time, which DoDragUpdate
    // ensures.
    const SCellOffset low{-reach[0], -reach[2]};
    const SCellOffset high{reach[1], reach[3]};
    if (high.x >= low.x && high.y >= low.y) {
        range.min = m_grid.CellCentre(g.x + low.x, g.y + low.y);
        range.max = m_grid.CellCentre(g.x + high.x, g.y + high.y);
    } else {
        range.min = range.max = block.GetStoredPosition();
    }
    return range;
}

void CSliderBoard::RegisterGestureKinds(std::set<int32_t>& kinds) const { kinds.insert(GESTURE_DRAG); }

void CSliderBoard::DoDragStart(SDragGestureEventInfo& record) {
    record.inputMode = INPUT_MODE_DEFAULT;
    // Dropped before the test, so that on a locked or solved board the updates and the end of this
    // drag find no block and return.
    m_dragged.reset();
    if (m_locked || m_solved)
        return;
    const vec2 p = WorldToLocal(record.position, true);
    m_dragged = GetBlockAt(p);
    m_axis = 0;
    // Where inside the block it was taken, relative to its position. Subtracting it in each update
    // keeps the block from jumping with its pivot under the pointer.
    m_grab = m_dragged ? vec2{p.x - m_dragged->GetStoredPosition().x, p.y - m_dragged->GetStoredPosition().y} : vec2{};
    m_slideBegun = false;
}

// Works out the wanted move, reduces it to one axis, clamps it to the reach and moves the marks if
// the pivot enters another cell. The reach is computed anew each time from the block's present
// place.
void CSliderBoard::DoDragUpdate(SDragGestureEventInfo& record) {
    if (!m_dragged)
        return;
    // A reference of its own keeps the block alive to the end of the method, even if an event
    // handler removes it from the board.
    const std::shared_ptr<CSliderBlock> block = m_dragged;
    const vec2 p = WorldToLocal(record.position, true);
    const vec2 v = WorldToLocalVector(record.change);
    const SSlideRange range = ComputeSlideRange(*block);
    std::shared_ptr<Cell> c = GetCellAt(block->GetStoredPosition());
    const vec2 at = block->GetStoredPosition();
    vec2 d{p.x - at.x - m_grab.x, p.y - at.y - m_grab.y};
    // A block standing on no cell (authored partly off the grid) stays.
    if (c && m_axis == 0 && m_grid.cellWidth > 0.0f && m_grid.cellHeight > 0.0f) {
        const float dx = (at.x - c->centreX) / m_grid.cellWidth;
        const float dy = (at.y - c->centreY) / m_grid.cellHeight;
        if (std::sqrt(dx * dx + dy * dy) < kAxisWindow && (v.x != 0.0f || v.y != 0.0f)) {
            // One axis must clearly lead: a pull of (10, 6) is horizontal, as 10 exceeds 1.272 x 6
            // = 7.6, while (10, 9) chooses none and the block waits.
            int32_t axis = 0;
            if (std::fabs(d.x) > kAxisRatio * std::fabs(d.y))
                axis = kHorizontal;
            else if (std::fabs(d.y) > kAxisRatio * std::fabs(d.x))
                axis = kVertical;
            // Masked with the possible directions, so a block that can only go right gets 2, which
            // still counts as horizontal. With the axis blocked both ways the result is 0 and the
            // choice stays open for the next update.
            m_axis = axis & range.directions;
        }
    }
    if (!c)
        d = vec2{};
    else if ((m_axis & kHorizontal) != 0)
        d.y = 0.0f;
    else if ((m_axis & kVertical) != 0)
        d.x = 0.0f;
    else
        d = vec2{};
    // The upper bound is raised to the lower one if need be, because std::clamp is undefined for a
    // reversed range.
    vec2 n{std::clamp(at.x + d.x, range.min.x, std::max(range.min.x, range.max.x)),
           std::clamp(at.y + d.y, range.min.y, std::max(range.min.y, range.max.y))};
    // Holds the block on the centre line of its track, whatever small offset it had across it.
    if (c && (m_axis & kHorizontal) != 0)
        n.y = c->centreY;
    else if (c && (m_axis & kVertical) != 0)
        n.x = c->centreX;
    std::shared_ptr<Cell> target = GetCellAt(n);
    if (c && target && target != c) {
        const SCellOffset from{c->column, c->row};
        const SCellOffset to{target->column, target->row};
        // Old marks must go before the new ones are set. A block two cells wide moving one to the
        // right keeps one cell in common, and clearing afterwards would leave that cell free under
        // the block.
        ForEachPieceCell(*block, from, [&](Cell& cell) { cell.occupant.reset(); });
        ForEachPieceCell(*block, to, [&](Cell& cell) { cell.occupant = block; });
    }
    if (c)
        block->Place(n);
    // Comes with the first update of a drag rather than with the press, and only once per drag.
    if (!m_slideBegun) {
        FireBoardEvent(*this, "OnSlideBegin");
        FireBoardEvent(*block, "OnSlideBegin");
        m_slideBegun = true;
    }
}

void CSliderBoard::DoDragEnd(SDragGestureEventInfo&) {
    if (!m_dragged)
        return;
    // The move empties m_dragged before any event fires, so a handler that calls back into the
    // board finds no drag running.
    const std::shared_ptr<CSliderBlock> block = std::move(m_dragged);
    // Only the position is centred; the marks already belong to this cell, as each update moved
    // them when the pivot crossed into it.
    if (std::shared_ptr<Cell> cell = GetCellAt(block->GetStoredPosition()))
        block->Place(vec2{cell->centreX, cell->centreY});
    m_slideBegun = false;
    FireBoardEvent(*block, "OnSlideEnd");
    FireBoardEvent(*this, "OnSlideEnd");
    // Last, so that "OnSolved" follows both "OnSlideEnd" events.
    CheckSolved();
}

// A cancelled drag counts as a drop: the block stays on the cell it has reached and may solve the
// board there.
void CSliderBoard::DoDragCancel(SDragGestureEventInfo& record) { DoDragEnd(record); }

// --- life cycle ----------------------------------------------------------------------------------------

void CSliderBoard::DetachFromHierarchy() {
    // The board holds its blocks through the list, the drag and the cell marks; all three must be
    // released for it to let them go.
    m_blocks.clear();
    m_dragged.reset();
    for (const std::shared_ptr<Cell>& cell : m_cells)
        cell->occupant.reset();
    CGameObject::DetachFromHierarchy();
}

void CSliderBoard::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CGameObject::AttachToHierarchy(hierarchy);
    m_debugShapes = CDebugShapes::Create(SceneCast<CHierarchyObject2D>(GetSelfObject()));
}

void CSliderBoard::OnCreatedInHierarchy(bool loadedFromFile) {
    CGameObject::OnCreatedInHierarchy(loadedFromFile);
    // A board read from a file is built in OnLoaded instead.
    if (!loadedFromFile)
        RebuildBoard();
}

void CSliderBoard::OnLoaded() {
    CGameObject::OnLoaded();
    RebuildBoard();
}

void CSliderBoard::Update(float timeStep) {
    CGameObject::Update(timeStep);
    if (m_debugShapes)
        m_debugShapes->Draw(m_grid);
}

void CSliderBoard::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CGameObject::OnPropertyChanged(property);
    if (!property)
        return;
    const std::shared_ptr<CClassField> field = property->GetField();
    // A new size keeps the cells and their marks and only refits them, while a new text starts the
    // board over.
    if (s_widthField.Matches(field) || s_heightField.Matches(field))
        UpdateCellGeometry();
    else if (SliderBoardFile::s_boardLayoutField.Matches(field))
        RebuildBoard();
}

// --- the block -----------------------------------------------------------------------------------------

CSliderBlock::CSliderBlock() : m_blockLayout(kDefaultLayout) {}

CSliderBlock::~CSliderBlock() = default;

bool CSliderBlock::ParseBlockLayout(const std::string& text, std::vector<SCellOffset>& pieces) const {
    return ParsePivotShape(text, '#', EShapeRows::kKeptLines, pieces, GetName());
}

// The order matters: registering makes the board place the block, which overwrites its position,
// so the loaded one is saved first. The pieces must be known by then too, since the board marks
// cells for them at once.
void CSliderBlock::Join() {
    MarkJoined();
    m_loadedPosition = GetPosition();
    ParseBlockLayout(m_blockLayout, m_pieces);
    RegisterWithBoard();
}

// After a refused text the block has no pieces: it covers no cell, cannot be picked up and has a
// reach of 0.
void CSliderBlock::ReloadLayout() {
    if (!ParseBlockLayout(m_blockLayout, m_pieces))
        m_pieces.clear();
}

void CSliderBlock::RegisterWithBoard() {
    if (std::shared_ptr<CSliderBoard> board = FindBoard())
        board->AddBlock(SceneCast<CSliderBlock>(GetSelfObject()));
}

void CSliderBlock::UnregisterFromBoard() {
    if (std::shared_ptr<CSliderBoard> board = FindBoard())
        board->RemoveBlock(SceneCast<CSliderBlock>(GetSelfObject()));
}

// Sends all blocks of the board back to their start cells, not just this one, and takes back the
// solved state.
void CSliderBlock::NotifyBoard() {
    if (std::shared_ptr<CSliderBoard> board = FindBoard())
        board->ResetPlacement();
}

void CSliderBlock::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    using namespace SliderBoardFile;
    TBoardPiece<CSliderBoard>::OnPropertyChanged(property);
    if (!property)
        return;
    // A changed target or type goes the same way as a changed start, so play begins afresh under
    // the new conditions.
    const std::shared_ptr<CClassField> field = property->GetField();
    if (s_blockLayoutField.Matches(field)) {
        ReloadLayout();
        NotifyBoard();
    } else if (s_initialXField.Matches(field) || s_initialYField.Matches(field) || s_targetXField.Matches(field) ||
               s_targetYField.Matches(field) || s_blockTypeField.Matches(field)) {
        NotifyBoard();
    }
}

// --- the mini-game -------------------------------------------------------------------------------------

CSliderMinigame::CSliderMinigame() = default;

CSliderMinigame::~CSliderMinigame() = default;

} // namespace Orvex
