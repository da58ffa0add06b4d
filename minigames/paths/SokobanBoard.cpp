/*
 * Turns a text into a grid of cells, indexes the cells by place and tracks which piece stands on
 * which cell. Pieces arrive through RegisterObject; the first Update then builds the cells, fits
 * them to the board's size and sets the pieces on them. Two pieces of shared state must stay in
 * step: the place tables, renewed whenever the grid changes size, and each cell's occupant,
 * vacated before a piece's coordinate changes. Resets and rebuilds return at once while
 * m_parseGuard or m_firstBuild is set, so cells created during a build do not each reset the
 * board.
 */
#include "minigames/paths/SokobanBoard.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "minigames/framework/PieceMoves.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <algorithm>
#include <utility>

namespace Orvex {

namespace SokobanBoardFile {
namespace {

// Bound to their fields by the Ref calls in the class registration; OnPropertyChanged compares
// against them to tell which property changed.
FieldRef s_layoutField;
FieldRef s_walkSpeedField;
FieldRef s_rotationSpeedField;

// Removes every entry for the piece, not just the first, so a piece registered twice leaves no
// handle behind in the list.
template <class T>
void EraseEvery(std::vector<std::shared_ptr<T>>& list, const CSokobanObject* piece) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [piece](const std::shared_ptr<T>& entry) {
                                  return static_cast<const CSokobanObject*>(entry.get()) == piece;
                              }),
               list.end());
}

} // namespace
} // namespace SokobanBoardFile

const char* const CSokobanBoard::kDefaultLayout =
    "; Example board.\\n\\n       ####\\n    ####$ ##\\n    #      #\\n    #      #\\n    #  @   ##\\n    ##      #\\n"
    "     ##     #\\n      #   ###\\n      #   #\\n      #####\\n\\n; Legend:\\n;\\n;   #       - Wall\\n"
    ";   .       - Block goal square\\n;   @       - Player goal square\\n"
    ";   $       - Final cell, player is moving there after solving the board.\\n;   (Space) - Floor\\n;\\n"
    "; Use ; at the beginning of the line for comments.\\n;\\n";

ORVEX_REGISTER_CLASS(CSokobanBoard, 0) {
    using C = CSokobanBoard;
    namespace F = SokobanBoardFile;
    b.Field("Board Layout", &C::m_boardLayout)
        .Desc("Walls, floor and goal cells of the grid: # wall, . block goal, @ player goal, $ final cell, "
              "space floor; ; starts a comment line.")
        .Ref(F::s_layoutField);
    b.Field("Walk Speed", &C::m_walkSpeed).Desc("Cells per second walked by the player.").Ref(F::s_walkSpeedField);
    b.Field("Rotation Speed", &C::m_rotationSpeed).Desc("Turns per second of the player.").Ref(F::s_rotationSpeedField);
    DeclareBoardEvents(b, {"OnReset", "OnSolved"});
    b.Method("Skip", &C::Skip);
    b.Method("Reset", &C::Reset);
}

CSokobanBoard::CSokobanBoard() : m_boardLayout(kDefaultLayout) {}

// Cells are shared and may outlive the board. Clearing their raw m_indexedBy pointers keeps them
// from reporting later moves to a destroyed board.
CSokobanBoard::~CSokobanBoard() { ForgetCellIndex(); }

// --- grid ----------------------------------------------------------------------------------------------

const CSokobanCell* CSokobanBoard::CellAt(int32_t column, int32_t row) const {
    // Must come before PlaceOf, whose casts to size_t would turn a negative coordinate into a huge
    // index.
    if (!m_grid.Contains(column, row))
        return nullptr;
    const size_t place = PlaceOf(SCellOffset{column, row});
    // The tables can be empty while the grid still has its rows and columns, as after
    // ForgetCellIndex, so the size is tested as well.
    return place < m_cellAt.size() ? m_cellAt[place] : nullptr;
}

// The returned handle shares ownership with the cell's own self handle but points at the cell, so
// no second reference count is started for the same object.
std::shared_ptr<CSokobanCell> CSokobanBoard::GetCell(int32_t column, int32_t row) const {
    const CSokobanCell* cell = CellAt(column, row);
    if (!cell)
        return nullptr;
    // The registry holds the cell: its own handle is alive.
    return std::shared_ptr<CSokobanCell>(cell->GetSelfObject(), const_cast<CSokobanCell*>(cell));
}

// --- the cells by place ----------------------------------------------------------------------------------

void CSokobanBoard::EnterPlace(CSokobanCell& cell) {
    const SCellOffset at = cell.GetCoordinate();
    if (!m_grid.Contains(at.x, at.y))
        return;
    const size_t place = PlaceOf(at);
    ++m_cellsAt[place];
    CSokobanCell*& first = m_cellAt[place];
    // The lowest registration number wins, whatever the order of arrival: if cells ranked 3 and 7
    // share a place, 3 is in front even when it moves in last.
    if (!first || first->m_registration > cell.m_registration)
        first = &cell;
}

// The old coordinate is passed in because after a move the cell already reports its new one. The
// list is searched only when the front cell leaves and the count says others remain there.
void CSokobanBoard::LeavePlace(CSokobanCell& cell, const SCellOffset& at) {
    if (!m_grid.Contains(at.x, at.y))
        return;
    const size_t place = PlaceOf(at);
    if (m_cellsAt[place] > 0)
        --m_cellsAt[place];
    CSokobanCell*& first = m_cellAt[place];
    if (first != &cell)
        return;
    first = nullptr;
    // Another cell stands there too: the first of them in registration
    // order takes the place.
    if (m_cellsAt[place] > 0)
        for (const std::shared_ptr<CSokobanCell>& other : m_cells)
            if (other.get() != &cell && other->m_indexedBy == this && other->GetCoordinate() == at) {
                first = other.get();
                break;
            }
}

void CSokobanBoard::IndexCell(CSokobanCell& cell) {
    // A cell already indexed here keeps its rank and is not counted a second time.
    if (cell.m_indexedBy == this)
        return;
    // A cell belongs to one board's index at a time, so the former board has to drop it before its
    // back pointer is overwritten.
    if (cell.m_indexedBy)
        cell.m_indexedBy->UnindexCell(cell);
    cell.m_indexedBy = this;
    cell.m_registration = ++m_registrations;
    EnterPlace(cell);
}

// Runs while the cell is still in m_cells; LeavePlace therefore excludes it by address when it
// looks for a successor.
void CSokobanBoard::UnindexCell(CSokobanCell& cell) {
    if (cell.m_indexedBy != this)
        return;
    cell.m_indexedBy = nullptr;
    LeavePlace(cell, cell.GetCoordinate());
}

// Called with the new coordinate already set on the cell. Either end may lie outside the grid, in
// which case that half does nothing.
void CSokobanBoard::CellMoved(CSokobanCell& cell, const SCellOffset& from) {
    LeavePlace(cell, from);
    EnterPlace(cell);
}

// A place number depends on the column count: column 1, row 1 is place 5 with 4 columns but 6 with
// 5. Any change of size therefore makes the old tables meaningless, and they are refilled from
// m_cells.
void CSokobanBoard::ReindexCells() {
    const size_t places = m_grid.rows > 0 && m_grid.columns > 0
                              ? static_cast<size_t>(m_grid.rows) * static_cast<size_t>(m_grid.columns)
                              : 0;
    m_cellAt.assign(places, nullptr);
    m_cellsAt.assign(places, 0);
    for (const std::shared_ptr<CSokobanCell>& cell : m_cells) {
        const SCellOffset at = cell->GetCoordinate();
        // A cell registered twice is kept once.
        if (cell->m_indexedBy != this || (m_grid.Contains(at.x, at.y) && m_cellAt[PlaceOf(at)] == cell.get()))
            continue;
        EnterPlace(*cell);
    }
}

void CSokobanBoard::ForgetCellIndex() {
    for (const std::shared_ptr<CSokobanCell>& cell : m_cells)
        if (cell->m_indexedBy == this)
            cell->m_indexedBy = nullptr;
    m_cellAt.clear();
    m_cellsAt.clear();
}

std::shared_ptr<CSokobanCell> CSokobanBoard::GetNeighbourCell(const CSokobanObject& piece,
                                                              const SCellOffset& offset) const {
    return GetCell(piece.GetCoordinate().x + offset.x, piece.GetCoordinate().y + offset.y);
}

template <class F>
void CSokobanBoard::ForEachCovered(const CSokobanObject& piece, F visit) const {
    // Parts of the shape that fall outside the grid, or where no cell stands, are skipped without
    // stopping the visit.
    for (const SCellOffset& offset : piece.GetOffsets())
        if (std::shared_ptr<CSokobanCell> cell = GetNeighbourCell(piece, offset))
            visit(cell);
}

// --- occupancy and moves ------------------------------------------------------------------------------

void CSokobanBoard::OccupyCells(const std::shared_ptr<CSokobanObject>& piece) {
    // Cells are pieces too and go through the same placing code. Without this test a cell would
    // become its own occupant and, holding a shared handle to itself, would never be freed.
    if (!piece || piece->GetKind() == kCell)
        return;
    ForEachCovered(*piece, [&](const std::shared_ptr<CSokobanCell>& cell) { cell->SetOccupant(piece); });
}

void CSokobanBoard::VacateCells(const std::shared_ptr<CSokobanObject>& piece) {
    if (!piece)
        return;
    ForEachCovered(*piece, [&](const std::shared_ptr<CSokobanCell>& cell) {
        // Another piece may have taken the cell in the meantime; its occupancy must survive.
        if (cell->GetOccupant() == piece)
            cell->SetOccupant(nullptr);
    });
}

void CSokobanBoard::MoveObjectToCell(const std::shared_ptr<CSokobanObject>& piece,
                                     const std::shared_ptr<CSokobanCell>& cell, bool quiet) {
    // Without a target cell the piece keeps its coordinate, position and occupancy.
    if (!piece || !cell)
        return;
    // The covered cells are worked out from the current coordinate, so this has to happen before
    // SetCoordinate; afterwards the old cells could no longer be found and would stay occupied.
    VacateCells(piece);
    piece->SetCoordinate(cell->GetCoordinate());
    piece->Place(cell->GetStoredPosition());
    if (piece == m_player)
        piece->SetStoredRotation(m_facingAngle);
    // An inactive piece still moves, but blocks no cell.
    if (piece->IsActiveOnBoard())
        OccupyCells(piece);
    if (!quiet)
        NotifyTrapsOfCell(cell);
}

void CSokobanBoard::MoveObjectToPosition(const std::shared_ptr<CSokobanObject>& piece, const vec2& point, bool quiet) {
    if (!piece)
        return;
    MoveObjectToCell(piece, GetCellAt(point), quiet);
    // Occupancy snaps to the cell under the point while the piece is drawn at the exact point.
    // Over no cell only the drawn position changes; coordinate and occupancy stay as they were.
    piece->Place(point);
}

void CSokobanBoard::MoveObjectToGrid(const std::shared_ptr<CSokobanObject>& piece, const SCellOffset& at, bool quiet) {
    MoveObjectToCell(piece, GetCell(at), quiet);
}

// Moves the piece onto the cell it already stands on: this vacates its cells, occupies them again
// only if it is now active, and lets the traps test the cell.
void CSokobanBoard::OnObjectActivityChanged(const std::shared_ptr<CSokobanObject>& piece) {
    if (piece)
        MoveObjectToCell(piece, GetCell(piece->GetCoordinate()), false);
}

void CSokobanBoard::NotifyTrapsOfCell(const std::shared_ptr<CSokobanCell>& cell) {
    if (!cell)
        return;
    // A trap's events may change the list.
    const std::vector<std::shared_ptr<CSokobanTrap>> traps = m_traps;
    for (const std::shared_ptr<CSokobanTrap>& trap : traps) {
        // Read again for each trap, since the events of the previous one may have moved or removed
        // the occupant.
        const std::shared_ptr<CSokobanObject>& occupant = cell->GetOccupant();
        // The player sets off a trap even with m_movable off; other pieces need it on.
        if (trap->IsActiveOnBoard() && trap->CanAttackCell(cell->GetCoordinate()) && occupant &&
            (occupant->m_movable || occupant->GetKind() == kPlayer))
            trap->TriggerBegin(cell);
    }
}

// --- registry ------------------------------------------------------------------------------------------

void CSokobanBoard::RegisterObject(const std::shared_ptr<CSokobanObject>& piece) {
    if (!piece)
        return;
    m_pieces.push_back(piece);
    switch (piece->GetKind()) {
    case kBlock:
        m_blocks.push_back(piece);
        break;
    case kTrap:
        m_traps.push_back(std::static_pointer_cast<CSokobanTrap>(piece));
        break;
    case kPlayer:
        // The first player registered stays the player; a later one is only listed among the
        // pieces.
        if (!m_player)
            m_player = piece;
        break;
    case kCell:
        m_cells.push_back(std::static_pointer_cast<CSokobanCell>(piece));
        IndexCell(static_cast<CSokobanCell&>(*piece));
        break;
    default:
        break;
    }
    // Each registration restarts the whole board, ending any walk or push, except before the first
    // build and during a parse, when the call returns at once.
    ResetObjects();
}

void CSokobanBoard::UnregisterObject(const std::shared_ptr<CSokobanObject>& piece) {
    using namespace SokobanBoardFile;
    if (!piece || m_deleting)
        return;
    // Done first, while the cells can still be looked up, so that no cell keeps a handle to the
    // departing piece.
    VacateCells(piece);
    switch (piece->GetKind()) {
    case kBlock:
        EraseEvery(m_blocks, piece.get());
        break;
    case kTrap:
        EraseEvery(m_traps, piece.get());
        break;
    case kCell:
        UnindexCell(static_cast<CSokobanCell&>(*piece));
        EraseEvery(m_cells, piece.get());
        break;
    case kPlayer:
        if (piece == m_player) {
            // The walk has to end while m_player is still set.
            EndWalk();
            m_player.reset();
        }
        break;
    default:
        break;
    }
    EraseEvery(m_pieces, piece.get());
    ResetObjects();
}

// --- building ------------------------------------------------------------------------------------------

std::shared_ptr<IHierarchyObject> CSokobanBoard::FindOrCreateCellsGroup() {
    if (std::shared_ptr<IHierarchyObject> group = FindChild(kCellsGroup))
        return group;
    return CreateGeneratedGroup(GetSelfObject(), "CGroup", kCellsGroup);
}

bool CSokobanBoard::ParseBoardLayout(const std::string& text) {
    const STextBoardLines kept = ReadTextBoardLines(text, ';', false, GetName());
    // Returns before the grid is touched, so a refused text leaves the present board standing.
    if (kept.refused)
        return false;
    if (kept.lines.empty()) {
        m_grid.rows = 0;
        m_grid.columns = 0;
        ReindexCells();
        return true;
    }
    size_t common = std::string::npos;
    std::vector<size_t> indents;
    for (const std::string& line : kept.lines) {
        // For a line of spaces only, the search returns npos; the minimum turns that into the
        // line's length.
        const size_t indent = std::min(line.find_first_not_of(' '), line.size());
        indents.push_back(indent);
        common = std::min(common, indent);
    }
    size_t width = 0;
    for (size_t i = 0; i < kept.lines.size(); ++i)
        width = std::max(width, kept.lines[i].size() - indents[i]);
    const size_t n = kept.lines.size();
    // The frame takes two lines and two columns: ten kept lines, the widest 9 characters past its
    // indent, give 8 rows and 7 columns.
    m_grid.rows = n > 2 ? static_cast<int32_t>(n - 2) : 0;
    m_grid.columns = width > 2 ? static_cast<int32_t>(width - 2) : 0;
    // Needed before the loop below, whose GetCell calls and knownAt both rely on tables of the new
    // size.
    ReindexCells();

    // Taken before new cells are made, so it holds only cells of the earlier grid. Those on a
    // recognised place are struck off afterwards and the remainder deleted.
    std::vector<std::shared_ptr<CSokobanCell>> erase = m_cells;
    // The places whose character the legend knows: the cells standing there
    // stay (no cell of the erase list moves while the grid is read).
    std::vector<char> knownAt(m_cellAt.size(), 0);
    std::shared_ptr<IHierarchyObject> group = FindOrCreateCellsGroup();
    for (int32_t r = 0; r < m_grid.rows; ++r) {
        const std::string& line = kept.lines[static_cast<size_t>(r) + 1];
        for (int32_t c = 0; c < m_grid.columns; ++c) {
            // Skips the common indent and the left frame column: with an indent of 4, column 0 is
            // read from index 5.
            const size_t index = common + 1 + static_cast<size_t>(c);
            // A line that ends early reads as floor for its remaining columns.
            const char ch = index < line.size() ? line[index] : ' ';
            std::shared_ptr<CSokobanCell> cell = GetCell(c, r);
            if (cell && !cell->GetHierarchy())
                cell.reset();
            if (!cell) {
                cell = SceneCast<CSokobanCell>(
                    CreateNamedChild(SceneCast<CHierarchyObject>(group), "CSokobanCell", "Cell"));
                if (!cell)
                    continue;
                cell->SetNoInput(true);
                // Resets return a piece to its initial coordinate, so a new cell takes its own
                // grid place as that.
                cell->m_initialX = c;
                cell->m_initialY = r;
            }
            cell->SetCoordinate(SCellOffset{c, r});
            cell->Place(m_grid.CellCentre(c, r));
            bool known = true;
            switch (ch) {
            case ' ':
                cell->SetFloor();
                break;
            case '#':
                break;
            case '.':
                cell->SetFloor();
                cell->m_blockTarget = true;
                break;
            case '@':
                cell->SetFloor();
                cell->m_playerTarget = true;
                break;
            case '$':
                cell->SetFloor();
                cell->m_final = true;
                break;
            default:
                known = false;
                break;
            }
            if (known)
                knownAt[PlaceOf(SCellOffset{c, r})] = 1;
        }
    }
    erase.erase(std::remove_if(erase.begin(), erase.end(),
                               [&](const std::shared_ptr<CSokobanCell>& entry) {
                                   // A cell beyond the edge of a shrunken grid fails Contains and
                                   // stays on the list for deletion.
                                   const SCellOffset at = entry->GetCoordinate();
                                   return m_grid.Contains(at.x, at.y) && knownAt[PlaceOf(at)];
                               }),
                erase.end());
    for (const std::shared_ptr<CSokobanCell>& cell : erase)
        DeleteGridPiece(cell);
    return true;
}

void CSokobanBoard::BuildNow() {
    // The positions a save drew the pieces at, read before the build places
    // anything.
    std::vector<std::pair<std::shared_ptr<CSokobanObject>, vec2>> saved;
    // The flag is used up here, so later rebuilds start from the initial cells. Cells are left out
    // because their places come from the text.
    if (std::exchange(m_resumeAtFirstBuild, false))
        for (const std::shared_ptr<CSokobanObject>& piece : m_pieces)
            if (piece->GetKind() != kCell)
                saved.emplace_back(piece, piece->GetPosition());
    // Each cell created registers itself and would otherwise reset every piece in the middle of
    // the parse.
    m_parseGuard = true;
    ParseBoardLayout(m_boardLayout);
    m_parseGuard = false;
    // Must precede PositionToGrid below, which needs the final cell size to tell which cell a
    // saved point lies in.
    UpdateCellGeometry();
    std::vector<std::pair<const CSokobanObject*, SCellOffset>> coordinates;
    for (const auto& [piece, point] : saved) {
        const SCellOffset at = PositionToGrid(point);
        if (m_grid.Contains(at.x, at.y))
            coordinates.emplace_back(piece.get(), at);
        else
            LogWarning("%s: the saved position (%g, %g) lies on no cell of the board; the piece starts on its "
                       "initial cell",
                       piece->GetName().c_str(), static_cast<double>(point.x), static_cast<double>(point.y));
    }
    ResetObjectsTo(coordinates);
}

void CSokobanBoard::RebuildBoard() {
    // Before the first build nothing is lost: the first Update reads whatever text is set by then.
    if (m_parseGuard || m_firstBuild)
        return;
    BuildNow();
}

void CSokobanBoard::UpdateCellGeometry() {
    // The fit is made on a copy, so the old and new cell sizes can be compared and the cells moved
    // only when something changed.
    STextBoardGrid fitted = m_grid;
    fitted.Fit(GetWidth(), GetHeight());
    if (m_grid.origin != vec2{} || fitted.cellWidth != m_grid.cellWidth || fitted.cellHeight != m_grid.cellHeight) {
        m_grid.origin = vec2{};
        m_grid.cellWidth = fitted.cellWidth;
        m_grid.cellHeight = fitted.cellHeight;
        // The moves are not quiet, so a trap's events may alter m_cells during the loop.
        const std::vector<std::shared_ptr<CSokobanCell>> cells = m_cells;
        for (const std::shared_ptr<CSokobanCell>& cell : cells)
            MoveObjectToPosition(cell, CellCentre(cell->GetCoordinate()), false);
    }
    PlaceObjects();
}

void CSokobanBoard::PlaceObjects() {
    const std::vector<std::shared_ptr<CSokobanObject>> pieces = m_pieces;
    for (const std::shared_ptr<CSokobanObject>& piece : pieces) {
        piece->SetWidth(m_grid.cellWidth);
        piece->SetHeight(m_grid.cellHeight);
        // Half the cell size, so that a piece turns about its centre: a 64 x 48 cell gives a pivot
        // of (32, 24).
        piece->SetPivot(vec2{m_grid.cellWidth / 2.0f, m_grid.cellHeight / 2.0f});
        piece->Place(CellCentre(piece->GetCoordinate()));
        if (piece->IsActiveOnBoard())
            OccupyCells(piece);
        else
            VacateCells(piece);
    }
}

void CSokobanBoard::ResetObjects() { ResetObjectsTo({}); }

void CSokobanBoard::ResetObjectsTo(const std::vector<std::pair<const CSokobanObject*, SCellOffset>>& coordinates) {
    if (m_parseGuard || m_firstBuild)
        return;
    m_facingAngle = 0.0f;
    // Row 0 is the top line of the text, so a step of -1 in y points up, matching the angle 0.
    m_facingDirection = SCellOffset{0, -1};
    // All cells are emptied before any piece is placed; clearing them piece by piece could wipe
    // out one already put back.
    for (const std::shared_ptr<CSokobanCell>& cell : m_cells)
        cell->SetOccupant(nullptr);
    const std::vector<std::shared_ptr<CSokobanObject>> pieces = m_pieces;
    for (const std::shared_ptr<CSokobanObject>& piece : pieces) {
        SCellOffset at = piece->GetInitialCoordinate();
        for (const auto& [given, coordinate] : coordinates)
            if (given == piece.get())
                at = coordinate;
        // Set before OccupyCells, which derives the covered cells from the coordinate.
        piece->SetCoordinate(at);
        piece->Place(CellCentre(piece->GetCoordinate()));
        piece->ResetActivity();
        if (piece == m_player)
            piece->SetStoredRotation(m_facingAngle);
        piece->SetWidth(m_grid.cellWidth);
        piece->SetHeight(m_grid.cellHeight);
        OccupyCells(piece);
    }
    // The loop above occupied cells for inactive pieces too; this pass vacates those and lets the
    // active ones claim their cells again.
    PlaceObjects();
    m_path.clear();
    // Emptied before the events fire, so a handler that resets the board again finds nothing
    // pushed and the end is not reported twice. m_walking is cleared ahead of its event for the
    // same reason.
    if (std::shared_ptr<CSokobanObject> pushed = std::move(m_pushed)) {
        FireBoardEvent(*pushed, "OnPushEnd");
        if (m_player)
            FireBoardEvent(*m_player, "OnPushEnd");
    }
    if (m_walking) {
        m_walking = false;
        if (m_player)
            FireBoardEvent(*m_player, "OnMoveEnd");
    }
    m_turning = false;
    m_dangerTestDone = false;
    m_solved = false;
}

// --- overrides -----------------------------------------------------------------------------------------

void CSokobanBoard::Update(float timeStep) {
    if (m_firstBuild) {
        // Cleared before BuildNow, because the reset at the end of the build does nothing while
        // the flag is set.
        m_firstBuild = false;
        if (!m_parseGuard)
            BuildNow();
    }
    CGameObject::Update(timeStep);
    UpdateWalk(timeStep);
    if (m_debugShapes)
        m_debugShapes->Draw(m_grid);
}

void CSokobanBoard::DetachFromHierarchy() {
    // Cells own handles to their occupants, so clearing the lists alone would keep those pieces
    // alive as long as the cells.
    for (const std::shared_ptr<CSokobanCell>& cell : m_cells)
        cell->SetOccupant(nullptr);
    // Has to run before m_cells is cleared, as it walks that list to reset the cells' back
    // pointers.
    ForgetCellIndex();
    m_cells.clear();
    m_traps.clear();
    m_blocks.clear();
    m_pieces.clear();
    m_player.reset();
    m_pushed.reset();
    CGameObject::DetachFromHierarchy();
}

void CSokobanBoard::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CGameObject::AttachToHierarchy(hierarchy);
    m_debugShapes = CDebugShapes::Create(SceneCast<CHierarchyObject2D>(GetSelfObject()));
}

void CSokobanBoard::OnLoaded() {
    CGameObject::OnLoaded();
    OnBoardReady();
}

void CSokobanBoard::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    using namespace SokobanBoardFile;
    CGameObject::OnPropertyChanged(property);
    if (!property)
        return;
    // A new size refits the cells, a new text rebuilds them. The speed tests are written as "not
    // greater than zero" so that NaN is caught along with zero and negatives: -3 becomes 1, while
    // 0.5 is kept.
    const std::shared_ptr<CClassField>& field = property->GetField();
    if (s_widthField.Matches(field) || s_heightField.Matches(field))
        UpdateCellGeometry();
    else if (s_layoutField.Matches(field))
        RebuildBoard();
    else if (s_walkSpeedField.Matches(field) && !(m_walkSpeed > 0.0f))
        m_walkSpeed = 1.0f;
    else if (s_rotationSpeedField.Matches(field) && !(m_rotationSpeed > 0.0f))
        m_rotationSpeed = 1.0f;
}

} // namespace Orvex
