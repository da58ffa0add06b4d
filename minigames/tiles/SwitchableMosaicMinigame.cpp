/*
 * Runs a mosaic on a cross-shaped board: a rectangular active area of big pieces with small pieces
 * beyond its sides, whose rows and columns turn like rings. Drags and queued commands both choose
 * a line with BeginShift and slide it with MoveLineBy, in that order, since an empty m_movingList
 * makes the latter do nothing. Whole cells turn the line and the fraction stays in m_accumulator,
 * while ghost pieces stand in where a piece wraps round or changes size. Update rests arrived
 * pieces and, with nothing moving, starts the next command or tests for a solution.
 */
#include "minigames/tiles/SwitchableMosaicMinigame.h"

#include "core/rtti/Log.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "minigames/framework/PieceMoves.h"
#include "platform/windows/GestureEventInfo.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Orvex {

namespace MosaicFile {
namespace {


int32_t Trunc(float value) { return TruncToInt32(value); }

} // namespace
} // namespace MosaicFile

namespace MF = MosaicFile;

ORVEX_REGISTER_CLASS(CMosaicMGPiece, 0x8) { RegisterShiftingPieceFields(b); }

ORVEX_REGISTER_CLASS(CSwitchableMosaicMinigame, 0) {
    using C = CSwitchableMosaicMinigame;
    b.Field("Size of big piece", &C::m_bigSize);
    b.Field("Size of small piece", &C::m_smallSize);
    b.Field("Piece Textures", &C::m_pieceTextures).Flags(FIELDFLAG_FILE_NAME).Filter(kShiftingImageFilter);
    b.Field("Small Piece Textures", &C::m_smallPieceTextures).Flags(FIELDFLAG_FILE_NAME).Filter(kShiftingImageFilter);
    b.Field("Required Positions", &C::m_requiredPositions);
    b.Field("One Type", &C::m_oneType);
    b.Field("Rows", &C::m_rows);
    b.Field("Columns", &C::m_columns);
    b.Field("Pieces in row", &C::m_piecesInRow);
    b.Field("Pieces in column", &C::m_piecesInColumn);
    b.Field("First active cell", &C::m_firstActiveCell);
    b.Field("Space", &C::m_space);
    b.Field("Margin Top", &C::m_marginTop);
    b.Field("Margin Left", &C::m_marginLeft);
    b.Field("Margin Bottom", &C::m_marginBottom);
    b.Field("Margin Right", &C::m_marginRight);
    b.Field("Finished", &C::m_boardFinished).Flags(FIELDFLAG_MARKED);
    b.Field("Save String", &C::m_saveString).Flags(FIELDFLAG_MARKED);
    b.Method("ReceiveCustomValue",
             static_cast<void (C::*)(const SEventCallInfo&, const std::string&)>(&C::ReceiveCustomValue));
}

// --- cells -----------------------------------------------------------------------------------------

CShiftingBoard::Piece CSwitchableMosaicMinigame::AsOwnPiece(const std::shared_ptr<IHierarchyObject>& object) const {
    return SceneCast<CMosaicMGPiece>(object);
}

// A cell is on the board when its column or its row runs through the active area, which leaves the
// corners empty. On a grid of 5 by 5 with first cell (1, 1) and 3 rows and columns, the four
// corner cells drop out and 21 remain.
bool CSwitchableMosaicMinigame::IsBoardCell(int32_t c, int32_t r) const {
    const float fx = m_firstActiveCell.x;
    const float fy = m_firstActiveCell.y;
    const float column = static_cast<float>(c);
    const float row = static_cast<float>(r);
    return (fx <= column && column < fx + static_cast<float>(m_columns)) ||
           (fy <= row && row < fy + static_cast<float>(m_rows));
}

bool CSwitchableMosaicMinigame::IsActiveCell(int32_t c, int32_t r) const {
    const float fx = m_firstActiveCell.x;
    const float fy = m_firstActiveCell.y;
    const float column = static_cast<float>(c);
    const float row = static_cast<float>(r);
    return fx <= column && column < fx + static_cast<float>(m_columns) && fy <= row &&
           row < fy + static_cast<float>(m_rows);
}

bool CSwitchableMosaicMinigame::CanShiftLine(int32_t index, bool vertical) const {
    const int32_t length = vertical ? m_piecesInRow : m_piecesInColumn;
    if (index < 0 || index >= length)
        return false;
    // The first active row or column stands for the whole area: a line crosses the area there or
    // nowhere.
    return vertical ? IsActiveCell(index, MF::Trunc(m_firstActiveCell.y))
                    : IsActiveCell(MF::Trunc(m_firstActiveCell.x), index);
}

// Counts with the same bounds and test as the loop in BuildBoard, which uses one dealt type per
// counted cell; the two have to change together.
size_t CSwitchableMosaicMinigame::BoardCellCount() const {
    if (!GridFits())
        return 0;
    size_t count = 0;
    for (int32_t r = 0; r < m_piecesInColumn; ++r)
        for (int32_t c = 0; c < m_piecesInRow; ++c)
            if (IsBoardCell(c, r))
                ++count;
    return count;
}

vec2 CSwitchableMosaicMinigame::GetCellPosition(int32_t c, int32_t r) const {
    const int32_t n = m_piecesInRow;
    const int32_t m = m_piecesInColumn;
    if (n <= 0 || m <= 0)
        return vec2{};
    // Takes an index one step off either end, as PlaceGhosts may ask for: with n = 5, column -1
    // becomes 4 and column 5 becomes 0.
    c = (c + n) % n;
    r = (r + m) % m;
    if (!IsBoardCell(c, r))
        return vec2{};
    const float fx = m_firstActiveCell.x;
    const float fy = m_firstActiveCell.y;
    const int32_t fxi = MF::Trunc(fx);
    const int32_t fyi = MF::Trunc(fy);
    const float space = static_cast<float>(m_space);
    const float cf = static_cast<float>(c);
    const float rf = static_cast<float>(r);
    // x is summed in three parts: small pitches before the active area, big ones inside it, small
    // ones after it. With small 20, big 50, space 4, both margins 10, first cell 1 and 3 columns,
    // column 0 lies at 0, column 1 at 24 - 4 + 10 = 30, column 3 at 30 + 2 * 54 = 138 and column 4
    // at 30 + 3 * 54 - 4 + 10 = 198.
    float x = (space + m_smallSize.x) * static_cast<float>(std::min(c, fxi));
    // A margin replaces the space between a small piece and its big neighbour, so one space is
    // taken off before the margin is added.
    if (c >= fxi)
        x = x - space + static_cast<float>(m_marginLeft) +
            (m_bigSize.x + space) * static_cast<float>(std::min(m_columns, MF::Trunc(cf - fx)));
    if (c >= MF::Trunc(fx + static_cast<float>(m_columns)))
        x = x - space + static_cast<float>(m_marginRight) +
            (cf - fx - static_cast<float>(m_columns)) * (space + m_smallSize.x);
    float y = (space + m_smallSize.y) * static_cast<float>(std::min(r, fyi));
    if (rf >= fy)
        y = y - space + static_cast<float>(m_marginTop) +
            (m_bigSize.y + space) * static_cast<float>(std::min(m_rows, MF::Trunc(rf - fy)));
    if (rf >= fy + static_cast<float>(m_rows))
        y = y - space + static_cast<float>(m_marginBottom) +
            (rf - fy - static_cast<float>(m_rows)) * (space + m_smallSize.y);
    // A small piece above or below the area is centred on its big column, one beside the area on
    // its big row. With the sizes above, column 2 starts at 84 and its small pieces at 84 + (50 -
    // 20) / 2 = 99.
    if (!IsActiveCell(c, r)) {
        if (fxi <= c && c < MF::Trunc(static_cast<float>(m_columns) + fx))
            x += (m_bigSize.x - m_smallSize.x) / 2.0f;
        if (fyi <= r && r < MF::Trunc(static_cast<float>(m_rows) + fy))
            y += (m_bigSize.y - m_smallSize.y) / 2.0f;
    }
    return vec2{x, y};
}

void CSwitchableMosaicMinigame::UpdateExtent() {
    if (m_piecesInRow <= 0 || m_piecesInColumn <= 0)
        return;
    const float space = static_cast<float>(m_space);
    // Height is measured in the first active column and width in the first active row, because for
    // a corner cell GetCellPosition returns zero.
    SetHeight(GetCellPosition(MF::Trunc(m_firstActiveCell.x), m_piecesInColumn - 1).y + space + m_smallSize.y);
    SetWidth(GetCellPosition(m_piecesInRow - 1, MF::Trunc(m_firstActiveCell.y)).x + space + m_smallSize.x);
}

// --- board -----------------------------------------------------------------------------------------

CShiftingBoard::Piece CSwitchableMosaicMinigame::CreatePiece(int32_t c, int32_t r, bool big, int32_t type) {
    return CreateBoardPiece("CMosaicMGPiece", "MosaicPiece", c, r, big ? m_bigSize : m_smallSize, type,
                            GetCellPosition(c, r));
}

void CSwitchableMosaicMinigame::BuildBoard() {
    // Existing pieces block a build, so a rebuild has to call ClearBoard first.
    if (m_boardFinished || !m_pieces.empty() || !GridAccepted())
        return;
    const std::vector<int32_t> types = DealTypes(BoardCellCount());
    size_t next = 0;
    // Types go to the board cells row by row. A cell whose piece could not be created still uses
    // up its type, so the cells after it keep theirs.
    for (int32_t r = 0; r < m_piecesInColumn; ++r)
        for (int32_t c = 0; c < m_piecesInRow; ++c)
            if (IsBoardCell(c, r) && next < types.size())
                if (Piece piece = CreatePiece(c, r, IsActiveCell(c, r), types[next++]))
                    m_pieces.push_back(piece);
    DealStart();
    CreateMissingGhosts();
}

void CSwitchableMosaicMinigame::ArrangeSolution() {
    CShiftingBoard::ArrangeSolution();
    if (!m_required.empty() || !m_oneType)
        return;
    auto active = [this](const Piece& piece) { return IsActiveCell(piece->m_gridX, piece->m_gridY); };
    auto first = std::find_if(m_pieces.begin(), m_pieces.end(), active);
    if (first == m_pieces.end())
        return;
    // The first active piece sets the type. An active piece of another type exchanges types with a
    // small piece that has the wanted one: with active types 1, 2, 1 and a small 1, the 2 becomes
    // 1 and the small piece 2. The count per type is kept while such a donor exists.
    const int32_t type = (*first)->m_type;
    for (const Piece& piece : m_pieces) {
        if (!active(piece) || piece->m_type == type)
            continue;
        auto donor = std::find_if(m_pieces.begin(), m_pieces.end(),
                                  [&](const Piece& other) { return other->m_type == type && !active(other); });
        if (donor != m_pieces.end())
            (*donor)->m_type = piece->m_type;
        piece->m_type = type;
    }
}

void CSwitchableMosaicMinigame::CreateMissingGhosts() {
    // The ghosts are kept over rebuilds: six at most.
    for (size_t i = m_ghosts.size(); i < kGhostCount; ++i) {
        // Ghosts 2 and 3 slide into the active area and are big, the others small. The type -1
        // lasts until PlaceGhosts copies one from a real piece.
        Piece ghost = CreatePiece(0, 0, i == 2 || i == 3, -1);
        if (!ghost)
            break;
        ghost->m_fake = true;
        ghost->SetVisible(false);
        m_ghosts.push_back(ghost);
    }
}

void CSwitchableMosaicMinigame::RestPiece(CShiftingPiece& piece) {
    // Size and image follow the cell, not the piece: one that crossed the edge of the active area
    // changes between big and small here. Its grid position has to be up to date before the call.
    const bool active = IsActiveCell(piece.m_gridX, piece.m_gridY);
    const vec2 size = active ? m_bigSize : m_smallSize;
    piece.SetWidth(size.x);
    piece.SetHeight(size.y);
    piece.SetTexture(GetPieceTexture(piece.m_type, active));
    piece.PlaceAt(GetCellPosition(piece.m_gridX, piece.m_gridY));
}

void CSwitchableMosaicMinigame::LayoutPieces() {
    if (m_pieces.empty() || m_piecesInRow <= 0 || m_piecesInColumn <= 0)
        return;
    for (const Piece& piece : m_pieces) {
        const vec2 size = IsActiveCell(piece->m_gridX, piece->m_gridY) ? m_bigSize : m_smallSize;
        piece->SetWidth(size.x);
        piece->SetHeight(size.y);
        piece->m_gridW = size.x;
        piece->m_gridH = size.y;
        piece->PlaceAt(GetCellPosition(piece->m_gridX, piece->m_gridY));
    }
}

bool CSwitchableMosaicMinigame::CheckOneType() const {
    if (!m_oneType || m_pieces.empty())
        return false;
    bool haveReference = false;
    int32_t reference = 0;
    for (const Piece& piece : m_pieces) {
        if (!IsActiveCell(piece->m_gridX, piece->m_gridY))
            continue;
        if (!haveReference) {
            reference = piece->m_type;
            haveReference = true;
        } else if (piece->m_type != reference) {
            return false;
        }
    }
    return true;
}

// --- shifting --------------------------------------------------------------------------------------

CShiftingBoard::Piece CSwitchableMosaicMinigame::PieceAtPoint(const vec2& point) const {
    for (const Piece& piece : m_pieces) {
        // Sliding pieces are passed over, so a drag cannot take hold of one that is between cells.
        if (piece->IsMoving())
            continue;
        const vec2 at = piece->GetPosition();
        const float dx = point.x - at.x;
        const float dy = point.y - at.y;
        if (dx >= 0.0f && dx <= piece->GetWidth() && dy >= 0.0f && dy <= piece->GetHeight())
            return piece;
    }
    return nullptr;
}

void CSwitchableMosaicMinigame::BeginShift(int32_t index, bool vertical) {
    // Cleared first, so that a line refused below leaves an empty list and the following
    // MoveLineBy does nothing.
    m_movingList.clear();
    PieceList line;
    if (!(vertical ? CollectPieces(index, -1, line) : CollectPieces(-1, index, line)))
        return;
    const int32_t d = vertical ? m_piecesInColumn : m_piecesInRow;
    // Only a line with a piece on every cell of its ring can turn.
    if (d <= 0 || line.size() != static_cast<size_t>(d))
        return;
    std::stable_sort(line.begin(), line.end(), [vertical](const Piece& a, const Piece& b) {
        return vertical ? a->m_gridY < b->m_gridY : a->m_gridX < b->m_gridX;
    });
    // The ring's places in a wider type: an authored first cell or area
    // size may reach the ends of an int.
    const int64_t t = vertical ? MF::Trunc(m_firstActiveCell.y) : MF::Trunc(m_firstActiveCell.x);
    const int64_t w = vertical ? m_rows : m_columns;
    // e is the first active place on the ring and f the first one after the area; the double
    // remainder keeps both within 0 to d - 1 for negative values too. With d = 5, t = 1 and w = 3,
    // e is 1, f is 4, lastActive 3 and beforeFirst 0.
    const auto e = static_cast<int32_t>(((t % d) + d) % d);
    const auto f = static_cast<int32_t>((((t + w) % d) + d) % d);
    const int32_t lastActive = (d + f - 1) % d;
    const int32_t beforeFirst = (d + e - 1) % d;
    m_vertical = vertical;
    m_movingList = line;
    // One source per ghost, in the order PlaceGhosts and ShowGhosts index them: 0 and 5 enter at
    // the ends of the line, 1 and 4 leave the active area as small copies, 2 and 3 enter it as big
    // ones.
    const PieceList sources{line.back(),
                            line[static_cast<size_t>(e)],
                            line[static_cast<size_t>(beforeFirst)],
                            line[static_cast<size_t>(f)],
                            line[static_cast<size_t>(lastActive)],
                            line.front()};
    if (m_ghosts.size() < kGhostCount)
        return;
    // The ghosts go behind the real pieces, so front() stays a real piece, from whose cell
    // MoveLineBy reads the line's index.
    for (size_t ghost : {5u, 4u, 1u, 0u, 3u, 2u})
        m_movingList.push_back(m_ghosts[ghost]);
    PlaceGhosts(sources, vertical);
}

void CSwitchableMosaicMinigame::PlaceGhosts(const PieceList& sources, bool vertical) {
    if (sources.size() != kGhostCount || m_ghosts.size() < kGhostCount)
        return;
    const float space = static_cast<float>(m_space);
    const float a = space + (vertical ? m_smallSize.y : m_smallSize.x);
    const float big = space + (vertical ? m_bigSize.y : m_bigSize.x);
    // The cell along the line and the move from it, per ghost.
    const int32_t alongDelta[kGhostCount] = {0, -1, 1, -1, 1, 0};
    // Each ghost starts one pitch from the cell it slides into, on the side it comes from. With
    // small 20, big 50 and space 4, ghost 2 starts 54 before the first active cell and ghost 0
    // starts 24 before cell 0.
    const float moves[kGhostCount] = {-a, a, -big, big, -a, a};
    for (size_t i = 0; i < kGhostCount; ++i) {
        const Piece& source = sources[i];
        const Piece& ghost = m_ghosts[i];
        ghost->m_type = source->m_type;
        ghost->SetTexture(GetPieceTexture(source->m_type, i == 2 || i == 3));
        int32_t c = source->m_gridX;
        int32_t r = source->m_gridY;
        int32_t& along = vertical ? r : c;
        if (i == 0)
            along = 0;
        else if (i == 5)
            along = (vertical ? m_piecesInColumn : m_piecesInRow) - 1;
        else
            along += alongDelta[i];
        vec2 start = GetCellPosition(c, r);
        (vertical ? start.y : start.x) += moves[i];
        ghost->PlaceAt(start);
    }
}

void CSwitchableMosaicMinigame::ShowGhosts(float direction) {
    if (m_ghosts.size() < kGhostCount)
        return;
    for (size_t i = 0; i < kGhostCount; ++i)
        m_ghosts[i]->SetVisible(false);
    const float fx = m_firstActiveCell.x;
    const float fy = m_firstActiveCell.y;
    // near and far tell whether small cells exist before and after the active area; without them
    // the small ghosts of that side stay hidden.
    const bool near = m_vertical ? fy != 0.0f : fx != 0.0f;
    const bool far = m_vertical ? static_cast<float>(m_piecesInColumn) > static_cast<float>(m_rows) + fy
                                : static_cast<float>(m_piecesInRow) > static_cast<float>(m_columns) + fx;
    if (direction > 0.0f) {
        m_ghosts[0]->SetVisible(near);
        m_ghosts[4]->SetVisible(far);
        m_ghosts[2]->SetVisible(true);
    } else if (direction < 0.0f) {
        m_ghosts[1]->SetVisible(near);
        m_ghosts[5]->SetVisible(far);
        m_ghosts[3]->SetVisible(true);
    }
}

void CSwitchableMosaicMinigame::SnapMovingPieces() {
    for (const Piece& piece : m_movingList)
        if (!piece->m_fake)
            RestPiece(*piece);
}

void CSwitchableMosaicMinigame::MoveRowBy(float cells) { MoveLineBy(cells, false); }

void CSwitchableMosaicMinigame::MoveColumnBy(float cells) { MoveLineBy(cells, true); }

void CSwitchableMosaicMinigame::MoveLineBy(float cells, bool vertical) {
    if (m_movingList.empty())
        return;
    const int32_t index = vertical ? m_movingList.front()->m_gridX : m_movingList.front()->m_gridY;
    m_accumulator += cells;
    int32_t step = 0;
    // Past the threshold the line counts as one cell further and the accumulator keeps the
    // difference: if 0.7 passes it, the step is 1 and -0.3 remains, so the pieces aim 0.3 short of
    // their new cells. A call makes one step at most.
    if (m_accumulator > kStepThreshold) {
        step = 1;
        m_accumulator -= 1.0f;
    } else if (m_accumulator < -kStepThreshold) {
        step = -1;
        m_accumulator += 1.0f;
    }
    // After a step the pieces start from rest in their new cells and need the whole remainder;
    // without one they are already displaced and get just the new travel.
    const float k = step != 0 ? m_accumulator : cells;
    // On the way home the accumulator reaches zero and its sign is lost. From 0.3, cells is -0.3
    // and direction becomes 0.3, so the ghosts that fit the displacement stay visible while the
    // line slides back.
    const float direction = m_accumulator == 0.0f ? -k : m_accumulator;
    if (step != 0) {
        if (TurnLine(index, vertical, step).empty())
            return;
        // The pieces are put to rest by their cells after the turn, then BeginShift picks the
        // ghosts' sources anew from the changed line.
        SnapMovingPieces();
        BeginShift(index, vertical);
    }
    ShowGhosts(direction);
    const float space = static_cast<float>(m_space);
    for (const Piece& piece : m_movingList) {
        const float length = vertical ? piece->GetHeight() : piece->GetWidth();
        // Travel scales with the piece's own length, so big and small pieces cover the same share
        // of a cell: for k = 0.5 and space 4, a piece of 50 moves 27 and one of 20 moves 12.
        const float offset = k * (length + space);
        piece->SetSpeed(step != 0 ? kStepSpeed : length / m_bigSize.y * kSpeedFactor);
        piece->SetFace(0);
        vec2 target = piece->GetTarget();
        (vertical ? target.y : target.x) += offset;
        piece->SetTarget(target);
        piece->SetMoving(true);
    }
}

void CSwitchableMosaicMinigame::ExecuteNextCommand() {
    if (m_commands.empty())
        return;
    // Copied, because pop_front destroys the element. The command is used up even when BeginShift
    // refuses its line, so it cannot block the queue.
    const SShiftCommand command = m_commands.front();
    m_commands.pop_front();
    BeginShift(command.index, command.vertical);
    if (command.vertical)
        MoveColumnBy(command.amount);
    else
        MoveRowBy(command.amount);
}

// --- drags -----------------------------------------------------------------------------------------

void CSwitchableMosaicMinigame::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    CShiftingBoard::RegisterGestureKinds(kinds);
    kinds.insert(GESTURE_DRAG);
}

void CSwitchableMosaicMinigame::DoDragStart(SDragGestureEventInfo& record) {
    if (!IsActive())
        return;
    const vec2 point = WorldToLocal(record.position, true);
    Piece piece = PieceAtPoint(point);
    if (!piece || !IsActiveCell(piece->m_gridX, piece->m_gridY))
        return;
    m_dragStart = point;
    m_dragging = true;
    m_directionChosen = false;
}

void CSwitchableMosaicMinigame::DoDragUpdate(SDragGestureEventInfo& record) {
    if (!IsActive() || !m_dragging)
        return;
    const vec2 point = WorldToLocal(record.position, true);
    const float dx = point.x - m_dragStart.x;
    const float dy = point.y - m_dragStart.y;
    if (!m_directionChosen) {
        // m_dragStart stays put until the direction is chosen, so slow movement adds up and the
        // first shift includes all of it.
        if (std::sqrt(dx * dx + dy * dy) < kDirectionDistance)
            return;
        // The larger part of the travel decides and a tie is vertical: 6 across and 6 down choose
        // a column.
        m_vertical = !(std::fabs(dx) > std::fabs(dy));
        m_directionChosen = true;
        Piece piece = PieceAtPoint(m_dragStart);
        if (!piece) {
            m_directionChosen = false;
            return;
        }
        BeginShift(m_vertical ? piece->m_gridX : piece->m_gridY, m_vertical);
    }
    // The pointer's travel in cells of the active area (a big piece and a
    // space), so the line stays under the pointer.
    const float space = static_cast<float>(m_space);
    const float pitch = m_vertical ? m_bigSize.y + space : m_bigSize.x + space;
    if (pitch > 0.0f) {
        if (m_vertical)
            MoveColumnBy(dy / pitch);
        else
            MoveRowBy(dx / pitch);
    }
    // Moving the start along makes the next dx and dy the travel since this update, as MoveLineBy
    // adds them up itself.
    m_dragStart = point;
}

void CSwitchableMosaicMinigame::DoDragEnd(SDragGestureEventInfo&) { EndDrag(); }

void CSwitchableMosaicMinigame::DoDragCancel(SDragGestureEventInfo&) { EndDrag(); }

void CSwitchableMosaicMinigame::EndDrag() {
    // Only a drag that began on the active area slides a line home.
    if (!IsActive() || !m_dragging)
        return;
    // The negated remainder brings m_accumulator to zero and sends the line back to its cells;
    // whole steps made during the drag stay. This has to run before m_movingList is cleared, or
    // nothing would move.
    if (m_vertical)
        MoveColumnBy(-m_accumulator);
    else
        MoveRowBy(-m_accumulator);
    m_movingList.clear();
    m_dragStart = vec2{};
    m_dragging = false;
    m_directionChosen = false;
}

// --- life cycle ------------------------------------------------------------------------------------

void CSwitchableMosaicMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (IsInEditor() || !IsActive() || m_dragging)
        return;
    bool busy = false;
    for (const Piece& piece : m_pieces) {
        busy = busy || piece->IsMoving();
        if (piece->HasArrived())
            RestPiece(*piece);
    }
    for (const Piece& ghost : m_ghosts)
        if (!ghost->IsMoving())
            ghost->SetVisible(false);
    // Tested with nothing sliding and nothing queued, so a board solved in passing does not finish
    // the game.
    if (!busy && m_commands.empty()) {
        // Both tests run: the required one turns its pieces.
        const bool required = CheckRequiredPositions();
        if (required || CheckOneType())
            Finish();
    }
    m_busy = busy;
    m_wasBusy = busy;
    if (busy || !IsActive())
        return;
    ExecuteNextCommand();
}

void CSwitchableMosaicMinigame::Reset() {
    m_dragging = false;
    m_directionChosen = false;
    m_movingList.clear();
    m_accumulator = 0.0f;
    CShiftingBoard::Reset();
}

void CSwitchableMosaicMinigame::OnLoaded() {
    // The active area lies within the grid: a larger one is cut to it.
    for (auto [size, grid, field] :
         {std::tuple{&m_rows, m_piecesInColumn, "Rows"}, std::tuple{&m_columns, m_piecesInRow, "Columns"}}) {
        // Rows of 7 on a grid of 5 become 5, and -1 becomes 0. The inner max keeps the upper bound
        // from falling below the lower one, for which std::clamp is undefined.
        const int32_t bounded = std::clamp(*size, 0, std::max(grid, 0));
        if (bounded == *size)
            continue;
        LogWarning("%s: \"%s\" %d does not fit the grid of %d; %d is used", GetName().c_str(), field, *size, grid,
                   bounded);
        *size = bounded;
    }
    CShiftingBoard::OnLoaded();
    // BuildBoard returns before it reaches the ghosts when the board is finished or already has
    // pieces, so they are made up here.
    CreateMissingGhosts();
}

void CSwitchableMosaicMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CShiftingBoard::OnPropertyChanged(property);
    if (!property || !IsInEditor())
        return;
    SetNoInput(false);
    UpdateExtent();
    const std::string& name = property->GetName();
    static const char* const kLayoutNames[] = {"Width",
                                               "Height",
                                               "Space",
                                               "Margin Top",
                                               "Margin Left",
                                               "Margin Bottom",
                                               "Margin Right",
                                               "Size of big piece",
                                               "Size of small piece"};
    static const char* const kRebuildNames[] = {
        "Pieces in row",  "Pieces in column",    "Rows", "Columns", "First active cell",
        "Piece Textures", "Small Piece Textures"};
    // Sizes and gaps just move the existing pieces, while changes to the grid or the images need
    // new ones.
    for (const char* layout : kLayoutNames)
        if (name == layout)
            LayoutPieces();
    for (const char* rebuild : kRebuildNames)
        if (name == rebuild) {
            ClearBoard();
            BuildBoard();
        }
}

void CSwitchableMosaicMinigame::DetachFromHierarchy() {
    m_movingList.clear();
    CShiftingBoard::DetachFromHierarchy();
}

} // namespace Orvex
