/*
 * Runs a puzzle grid whose rows and columns shift by one cell, fed from a queue of commands.
 * Update drives it: while no board piece moves it tests for the solution, then takes one command,
 * which reaches ShiftLine through ShiftRow or ShiftColumn. TurnLine hands over the line in its new
 * order, and ShiftLine then places the pieces or starts their glides. Sizes come from CellSize
 * everywhere, and ShiftLine repeats the sum of CellCorner along its own axis, so the two must be
 * changed together.
 */
#include "minigames/tiles/PortalMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/PieceMoves.h"

#include <algorithm>

namespace Orvex {

ORVEX_REGISTER_CLASS(CPortalPiece, 0x8) { RegisterShiftingPieceFields(b); }

ORVEX_REGISTER_CLASS(CPortalMinigame, 0) {
    using C = CPortalMinigame;
    b.Field("Pieces Textures", &C::m_pieceTextures).Flags(FIELDFLAG_FILE_NAME).Filter(kShiftingImageFilter);
    b.Field("Required Positions", &C::m_requiredPositions);
    b.Field("Two sided pieces", &C::m_twoSidedPieces);
    b.Field("Relief Image", &C::m_reliefImage).Flags(FIELDFLAG_FILE_NAME).Filter(kShiftingImageFilter);
    b.Field("Horizontal Pieces", &C::m_horizontalPieces);
    b.Field("Vertical Pieces", &C::m_verticalPieces);
    b.Field("Space", &C::m_space);
    b.Field("Move Animation", &C::m_moveAnimation);
    b.Field("Auto Feedback", &C::m_autoFeedback);
    b.Field("Finished", &C::m_boardFinished).Flags(FIELDFLAG_MARKED);
    b.Field("Save String", &C::m_saveString).Flags(FIELDFLAG_MARKED);
    // The cast fixes the signature that is bound, so another overload of the name cannot be
    // picked.
    b.Method("ReceiveCustomValue",
             static_cast<void (C::*)(const SEventCallInfo&, const std::string&)>(&C::ReceiveCustomValue));
}

// --- pieces ----------------------------------------------------------------------------------------

void CPortalPiece::SetMoveTarget(const vec2& point) {
    if (GetPosition() == point) {
        SetMoving(false);
        return;
    }
    SetFace(0);
    GlideTo(point, kDefaultSpeed);
}

// --- geometry --------------------------------------------------------------------------------------

CShiftingBoard::Piece CPortalMinigame::AsOwnPiece(const std::shared_ptr<IHierarchyObject>& object) const {
    return SceneCast<CPortalPiece>(object);
}

size_t CPortalMinigame::BoardCellCount() const {
    // The factors are widened before the product, so it is not computed in int32_t. A result of 0
    // also makes LayoutPieces leave the pieces alone.
    if (!GridFits())
        return 0;
    return static_cast<size_t>(m_horizontalPieces) * static_cast<size_t>(m_verticalPieces);
}

vec2 CPortalMinigame::CellSize() const {
    // Guards the divisions below against a column or row count of 0.
    if (m_horizontalPieces < 1 || m_verticalPieces < 1)
        return vec2{};
    return vec2{GetWidth() / static_cast<float>(m_horizontalPieces),
                GetHeight() / static_cast<float>(m_verticalPieces)};
}

// Half the space lies before the piece and half after it. With Width 400, 4 columns and Space 2 a
// cell is 100 wide and a piece 98: column 0 covers 1 to 99 and column 1 starts at 101, which
// leaves 2 between neighbours and 1 at the board's edge.
vec2 CPortalMinigame::CellCorner(int32_t c, int32_t r) const {
    const vec2 cell = CellSize();
    const float half = static_cast<float>(m_space) / 2.0f;
    return vec2{half + cell.x * static_cast<float>(c), half + cell.y * static_cast<float>(r)};
}

CShiftingBoard::Piece CPortalMinigame::CreatePiece(int32_t c, int32_t r, int32_t type) {
    const vec2 cell = CellSize();
    const float space = static_cast<float>(m_space);
    return CreateBoardPiece("CPortalPiece", "PortalPiece", c, r, vec2{cell.x - space, cell.y - space}, type,
                            CellCorner(c, r));
}

// Derives size, texture and place again from the piece's type and grid indices, so those must be
// set beforehand. The sums must match CreatePiece and LayoutPieces.
void CPortalMinigame::RestPiece(CShiftingPiece& piece) {
    const vec2 cell = CellSize();
    const float space = static_cast<float>(m_space);
    piece.SetWidth(cell.x - space);
    piece.SetHeight(cell.y - space);
    piece.m_gridW = cell.x;
    piece.m_gridH = cell.y;
    piece.SetTexture(GetPieceTexture(piece.m_type));
    piece.PlaceAt(CellCorner(piece.m_gridX, piece.m_gridY));
}

// --- board -----------------------------------------------------------------------------------------

void CPortalMinigame::BuildBoard() {
    if (m_boardFinished || !m_pieces.empty() || !GridAccepted())
        return;
    const std::vector<int32_t> types = DealTypes(BoardCellCount());
    // The index advances even when no piece could be made, so types stay aligned with their cells:
    // with 4 columns, types[5] belongs to column 1 of row 1.
    size_t next = 0;
    for (int32_t r = 0; r < m_verticalPieces; ++r)
        for (int32_t c = 0; c < m_horizontalPieces; ++c)
            if (Piece piece = CreatePiece(c, r, types[next++]))
                m_pieces.push_back(piece);
    DealStart();
}

void CPortalMinigame::LayoutPieces() {
    if (m_pieces.empty() || BoardCellCount() == 0)
        return;
    for (const Piece& piece : m_pieces) {
        const vec2 cell = CellSize();
        const float space = static_cast<float>(m_space);
        piece->SetWidth(cell.x - space);
        piece->SetHeight(cell.y - space);
        piece->m_gridW = cell.x;
        piece->m_gridH = cell.y;
        piece->PlaceAt(CellCorner(piece->m_gridX, piece->m_gridY));
    }
}

CShiftingBoard::Piece CPortalMinigame::GetFreeGhost() {
    for (const Piece& ghost : m_ghosts)
        if (!ghost->IsMoving())
            return ghost;
    // The cell and the type given here are only placeholders, since ShiftLine gives the ghost its
    // texture, index and position before each use.
    Piece ghost = CreatePiece(0, 0, RandomPieceType());
    if (!ghost)
        return nullptr;
    ghost->m_fake = true;
    ghost->SetVisible(false);
    m_ghosts.push_back(ghost);
    return ghost;
}

// --- shifting --------------------------------------------------------------------------------------

void CPortalMinigame::ShiftRow(int32_t row, int32_t steps) { ShiftLine(row, steps, false); }

void CPortalMinigame::ShiftColumn(int32_t column, int32_t steps) { ShiftLine(column, steps, true); }

void CPortalMinigame::ShiftLine(int32_t index, int32_t steps, bool vertical) {
    // A row is limited by the rows, a column by the columns.
    const int32_t limit = vertical ? m_horizontalPieces : m_verticalPieces;
    // Only the direction survives: an amount of 3 shifts by one cell, just as 1 does.
    steps = std::clamp(steps, -1, 1);
    if (index < 0 || index >= limit || steps == 0)
        return;
    PieceList line = TurnLine(index, vertical, steps);
    if (line.empty())
        return;
    // Supplies the coordinate that the shift leaves unchanged: x for a column, y for a row. It is
    // read before any piece of the line is placed elsewhere.
    const vec2 first = line.front()->GetPosition();
    const vec2 cell = CellSize();
    const float half = static_cast<float>(m_space) / 2.0f;
    // The place of the i-th slot along the line (i may be -1 or past the
    // end: off the board).
    auto slot = [&](int32_t i) {
        return vertical ? vec2{first.x, half + cell.y * static_cast<float>(i)}
                        : vec2{half + cell.x * static_cast<float>(i), first.y};
    };
    auto setCell = [vertical](CShiftingPiece& piece, int32_t i) { (vertical ? piece.m_gridY : piece.m_gridX) = i; };
    if (!m_moveAnimation) {
        for (size_t i = 0; i < line.size(); ++i)
            line[i]->PlaceAt(slot(static_cast<int32_t>(i)));
        return;
    }
    Piece ghost = GetFreeGhost();
    if (!ghost)
        return;
    // The ghost leaves with the look of the piece that wrapped round.
    ghost->SetTexture(GetPieceTexture(steps > 0 ? line.front()->m_type : line.back()->m_type));
    // The ghost goes on the side where the line leaves the board, which makes the line one longer
    // than the board. Its texture had to be set first, while front and back were still board
    // pieces.
    if (steps > 0)
        line.push_back(ghost);
    else
        line.insert(line.begin(), ghost);
    for (size_t i = 0; i < line.size(); ++i) {
        // For 4 columns and a step of 1, piece 0 starts at slot -1 and glides to 0, while the
        // ghost, at index 4, glides from slot 3 to 4. For a step of -1 the indices drop by one:
        // the ghost glides from slot 0 to -1 and the last piece from 4 to 3.
        const int32_t at = static_cast<int32_t>(i) - (steps > 0 ? 0 : 1);
        setCell(*line[i], at);
        line[i]->PlaceAt(slot(at - steps));
        std::static_pointer_cast<CPortalPiece>(line[i])->SetMoveTarget(slot(at));
    }
}

void CPortalMinigame::ExecuteNextCommand() {
    if (m_commands.empty())
        return;
    const SShiftCommand command = m_commands.front();
    m_commands.pop_front();
    const int32_t steps = static_cast<int32_t>(command.amount);
    if (command.vertical)
        ShiftColumn(command.index, steps);
    else
        ShiftRow(command.index, steps);
}

// --- life cycle ------------------------------------------------------------------------------------

void CPortalMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (IsInEditor() || !IsActive())
        return;
    const bool busy = AnyBoardPieceMoving();
    // Ghosts are shown only while they glide, so one that has arrived beyond the edge vanishes on
    // the next update.
    m_busy = busy;
    for (const Piece& ghost : m_ghosts)
        ghost->SetVisible(ghost->IsMoving());
    // The solution waits until the queue is empty, so a correct board passed through between two
    // commands does not count. With animation, m_wasBusy limits the test to the first update after
    // a glide.
    if (!busy && m_commands.empty() && CheckRequiredPositions() && (!m_moveAnimation || m_wasBusy))
        Finish();
    m_wasBusy = busy;
    // Finish may have ended the game just above, so the state is asked again. At most one command
    // starts per update.
    if (!busy && IsActive())
        ExecuteNextCommand();
}

void CPortalMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CShiftingBoard::OnPropertyChanged(property);
    if (!property || !IsInEditor())
        return;
    const std::string& name = property->GetName();
    if (name == "Width" || name == "Height" || name == "Space")
        LayoutPieces();
    else if (name == "Horizontal Pieces" || name == "Vertical Pieces") {
        // BuildBoard returns at once while pieces exist, so the old ones have to go first.
        ClearBoard();
        BuildBoard();
    }
}

} // namespace Orvex
