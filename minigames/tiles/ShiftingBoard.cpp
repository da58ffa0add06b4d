/*
 * Keeps the pieces of a grid puzzle whose rows and columns turn like rings. The state of play is
 * held in each piece's m_gridX, m_gridY and m_type; the order of the piece list carries no
 * meaning, so lines are collected and sorted when needed. Shift commands arrive as text and wait
 * in a queue, while a new deal applies its moves at once, starting from a solved arrangement.
 * StartGame records the types cell by cell for Reset. After loading, the pieces are found again in
 * the hierarchy, and the board is rebuilt if they do not fill the grid.
 */
#include "minigames/tiles/ShiftingBoard.h"

#include "core/rtti/Log.h"
#include "core/rtti/Random.h"
#include "core/rtti/StringUtils.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/framework/PickAndMove.h"
#include "minigames/framework/PieceMoves.h"
#include "scene/hierarchy/Hierarchy.h"

#include <algorithm>

namespace Orvex {

namespace ShiftingBoardFile {
namespace {

// A field as a whole number; text that is no number, and a number out of
// range, read 0.
int32_t IntField(const std::string& text) {
    int32_t value = 0;
    if (!ParseInt(text, value))
        return 0;
    return value;
}

float FloatField(const std::string& text) {
    float value = 0.0f;
    if (!ParseFloat(text, value))
        return 0.0f;
    return value;
}

// A wanted value of -1 fits everything, which lets one lookup serve cells and whole lines: column
// 2 with row -1 matches all of column 2.
bool Matches(int32_t wanted, int32_t value) { return wanted == -1 || wanted == value; }

} // namespace
} // namespace ShiftingBoardFile

namespace SBF = ShiftingBoardFile;

bool ParseRequiredCell(const std::string& text, SRequiredCell& cell) {
    std::vector<std::string> fields;
    SplitString(text, ":", fields, false);
    // Only the number of fields can reject an entry; a field that is no number counts as 0 and the
    // entry is still accepted.
    if (fields.size() != 3)
        return false;
    cell = SRequiredCell{SBF::IntField(fields[0]), SBF::IntField(fields[1]), SBF::IntField(fields[2])};
    return true;
}

bool ParseShiftCommand(const std::string& text, bool integerAmount, SShiftCommand& command) {
    std::vector<std::string> fields;
    SplitString(text, ":", fields, false);
    // "v:2:1" is a shift of column 2 by 1, and "h" stands for a row. Fields after the third are
    // ignored. On failure the caller's command is left as it was.
    if (fields.size() < 3 || (fields[0] != "v" && fields[0] != "h"))
        return false;
    command.vertical = fields[0] == "v";
    command.index = SBF::IntField(fields[1]);
    command.amount = integerAmount ? static_cast<float>(SBF::IntField(fields[2])) : SBF::FloatField(fields[2]);
    return true;
}

// --- text and solution ---------------------------------------------------------------------------

void CShiftingBoard::ReceiveCustomValue(const SEventCallInfo&, const std::string& text) {
    // Commands that arrive while the board is busy or the game is not active are dropped, not kept
    // for later.
    if (!IsActive() || m_busy)
        return;
    SShiftCommand command;
    if (!ParseShiftCommand(text, IntegerAmounts(), command))
        return;
    if (CanShiftLine(command.index, command.vertical))
        m_commands.push_back(command);
    if (!MirrorsCommands())
        return;
    // The mirrored command has the same index and amount on the crossing line, so "h:1:1" queues
    // row 1 and then column 1. Each of the two is tested by itself, so one may be queued without
    // the other.
    command.vertical = !command.vertical;
    if (CanShiftLine(command.index, command.vertical))
        m_commands.push_back(command);
}

void CShiftingBoard::ParseRequiredPositions() {
    // This runs for a new deal and again after loading, so the list is emptied first. Entries that
    // do not parse are left out.
    m_required.clear();
    for (const std::string& entry : m_requiredPositions) {
        SRequiredCell cell;
        if (ParseRequiredCell(entry, cell))
            m_required.push_back(cell);
    }
}

bool CShiftingBoard::CheckRequiredPositions() {
    // Faces are turned by position alone, before any type is compared. The start and the load call
    // this for the faces and ignore the result.
    for (const SRequiredCell& cell : m_required)
        if (Piece piece = GetPiece(cell.column, cell.row))
            piece->SetFace(1);
    return RequiredCellsHold();
}

bool CShiftingBoard::RequiredCellsHold() const {
    // all_of is true for an empty list, so without this test a board with no required cells would
    // count as solved from the start.
    if (m_required.empty())
        return false;
    return std::all_of(m_required.begin(), m_required.end(), [this](const SRequiredCell& cell) {
        Piece piece = GetPiece(cell.column, cell.row);
        return piece && piece->m_type == cell.type;
    });
}

// --- pieces ----------------------------------------------------------------------------------------

CShiftingBoard::Piece CShiftingBoard::GetPiece(int32_t column, int32_t row) const {
    // With a wildcard the first fitting piece in list order is returned, which need not be the one
    // with the lowest index.
    for (const Piece& piece : m_pieces)
        if (SBF::Matches(column, piece->m_gridX) && SBF::Matches(row, piece->m_gridY))
            return piece;
    return nullptr;
}

bool CShiftingBoard::CollectPieces(int32_t column, int32_t row, PieceList& list) const {
    // Pieces are appended and the result speaks for the whole list, so a caller has to pass an
    // empty list to learn whether anything matched.
    for (const Piece& piece : m_pieces)
        if (SBF::Matches(column, piece->m_gridX) && SBF::Matches(row, piece->m_gridY))
            list.push_back(piece);
    return !list.empty();
}

void CShiftingBoard::RotatePieceList(PieceList& list, int32_t steps) {
    if (list.empty())
        return;
    const int64_t length = static_cast<int64_t>(list.size());
    // Brings any step count into 0 to length - 1, where % alone would leave negative counts
    // negative. For 4 pieces, -1 becomes 3, and three steps one way equal one step the other. The
    // 64-bit type keeps the sum from overflowing.
    const int64_t turns = ((static_cast<int64_t>(steps) % length) + length) % length;
    // One turn moves the last piece to the front: A B C D becomes D A B C.
    std::rotate(list.begin(), list.end() - turns, list.end());
}

int32_t CShiftingBoard::TextureIndexOf(const std::string& name) const {
    const std::vector<std::string>& textures = PieceTextures();
    for (size_t i = 0; i < textures.size(); ++i)
        if (textures[i] == name)
            return static_cast<int32_t>(i);
    // An unknown name gives the same answer as the first texture, and a name listed twice gives
    // its first place.
    return 0;
}

int32_t CShiftingBoard::RandomPieceType() const {
    const size_t count = PieceTextures().size();
    // With no textures the type is 0, which also avoids a modulo by zero.
    return count == 0 ? 0 : static_cast<int32_t>(static_cast<size_t>(OrvexRand()) % count);
}

std::string CShiftingBoard::GetPieceTexture(int32_t type) const {
    const std::vector<std::string>& textures = PieceTextures();
    return type >= 0 && static_cast<size_t>(type) < textures.size() ? textures[static_cast<size_t>(type)]
                                                                    : std::string();
}

std::vector<int32_t> CShiftingBoard::DealTypes(size_t count) const {
    std::vector<int32_t> types;
    types.reserve(count);
    // The first pieces take each type once and the rest are random: 3 textures and 5 cells give 0,
    // 1, 2 and two random types. The shuffle then removes the order.
    for (size_t i = 0; i < count; ++i)
        types.push_back(i < PieceTextures().size() ? static_cast<int32_t>(i) : RandomPieceType());
    PickAndMoveShuffle(types);
    return types;
}

void CShiftingBoard::ArrangeSolution() {
    const int32_t types = static_cast<int32_t>(PieceTextures().size());
    std::vector<Piece> placed;
    auto isPlaced = [&placed](const Piece& piece) {
        return std::find(placed.begin(), placed.end(), piece) != placed.end();
    };
    for (const SRequiredCell& cell : m_required) {
        Piece piece = GetPiece(cell.column, cell.row);
        // A type without a texture would read back as another one.
        if (!piece || cell.type < 0 || cell.type >= types || isPlaced(piece))
            continue;
        if (piece->m_type != cell.type) {
            // The types are exchanged so that the mix on the board stays the same: if the cell
            // wants 2 and its piece has 0, some other piece with 2 becomes 0. Pieces already
            // settled are no donors, or an earlier cell would be spoilt. If no donor is found, the
            // type is simply overwritten.
            auto donor = std::find_if(m_pieces.begin(), m_pieces.end(), [&](const Piece& other) {
                return other->m_type == cell.type && !isPlaced(other);
            });
            if (donor != m_pieces.end())
                (*donor)->m_type = piece->m_type;
            piece->m_type = cell.type;
        }
        // Pieces that had the right type from the start are entered too, so that later cells
        // cannot take it from them.
        placed.push_back(piece);
    }
}

void CShiftingBoard::DealStart() {
    ParseRequiredPositions();
    ArrangeSolution();
    struct SLine {
        int32_t index;
        bool vertical;
    };
    std::vector<SLine> lines;
    for (bool vertical : {false, true}) {
        // A board of 4 columns and 3 rows has 3 rows of 4 pieces and 4 columns of 3. Only lines
        // that may shift and have all their pieces are kept for the moves below.
        const int32_t count = vertical ? GridColumns() : GridRows();
        const int32_t ring = vertical ? GridRows() : GridColumns();
        for (int32_t index = 0; index < count; ++index) {
            PieceList line;
            if (CanShiftLine(index, vertical) &&
                (vertical ? CollectPieces(index, -1, line) : CollectPieces(-1, index, line)) &&
                line.size() == static_cast<size_t>(ring))
                lines.push_back(SLine{index, vertical});
        }
    }
    // Moves of the player only: undone in reverse, they lead back to the
    // arrangement above.
    for (int32_t move = 0; !lines.empty() && (move < kDealMoves || (move < 2 * kDealMoves && IsSolvedArrangement()));
         ++move) {
        // After kDealMoves the loop goes on only while the board still stands solved, and it ends
        // at twice that number in any case, since some boards might come back to the solution
        // again and again.
        const SLine& line = lines[static_cast<size_t>(OrvexRand()) % lines.size()];
        ApplyMoveAtOnce(line.index, line.vertical, OrvexRand() % 2 == 0 ? 1 : -1);
    }
    for (const Piece& piece : m_pieces)
        RestPiece(*piece);
}

CShiftingBoard::PieceList CShiftingBoard::TurnLine(int32_t index, bool vertical, int32_t steps) {
    PieceList line;
    const int32_t ring = vertical ? GridRows() : GridColumns();
    // A line with missing pieces is left untouched and an empty list returned, because the
    // renumbering below is right only for a full ring.
    if (!(vertical ? CollectPieces(index, -1, line) : CollectPieces(-1, index, line)) ||
        line.size() != static_cast<size_t>(ring))
        return {};
    // Pieces are collected in list order, so they must be put in grid order before the rotation
    // means anything.
    std::stable_sort(line.begin(), line.end(), [vertical](const Piece& a, const Piece& b) {
        return vertical ? a->m_gridY < b->m_gridY : a->m_gridX < b->m_gridX;
    });
    RotatePieceList(line, steps);
    // The place in the rotated list becomes the new index: after one step the former last piece
    // has index 0 and the former first has 1. Only the index changes here, not the position on
    // screen.
    for (size_t i = 0; i < line.size(); ++i)
        (vertical ? line[i]->m_gridY : line[i]->m_gridX) = static_cast<int32_t>(i);
    return line;
}

void CShiftingBoard::ApplyMoveAtOnce(int32_t index, bool vertical, int32_t steps) {
    // The crossing line is collected after this turn, so it already contains the piece that the
    // first turn brought into the crossing cell. Swapping the two turns would give another
    // arrangement.
    TurnLine(index, vertical, steps);
    if (PlayerMovesMirror() && CanShiftLine(index, !vertical))
        TurnLine(index, !vertical, steps);
}

void CShiftingBoard::RelinkPieces() {
    // Both lists are refilled from the hierarchy, so they are emptied first; otherwise a second
    // call would enter pieces twice.
    m_ghosts.clear();
    m_pieces.clear();
    std::vector<std::shared_ptr<CHierarchyObject>> subtree;
    CollectSubtreeOfClass<CHierarchyObject>(GetSelfObject(), subtree);
    for (const auto& object : subtree) {
        Piece piece = AsOwnPiece(object);
        if (!piece)
            continue;
        // The type is worked out from the texture name, which is why ArrangeSolution passes over
        // types that have no texture.
        piece->m_type = TextureIndexOf(piece->GetTextureName());
        // A piece read from a file rests where it stands.
        piece->PlaceAt(piece->GetPosition());
        (piece->m_fake ? m_ghosts : m_pieces).push_back(piece);
        piece->m_gfxChanges = TwoFacedPieces();
    }
}

void CShiftingBoard::ClearBoard() {
    for (const Piece& piece : m_pieces)
        DeleteGridPiece(piece);
    m_pieces.clear();
}

void CShiftingBoard::LandMovingPieces() {
    for (const Piece& piece : m_pieces)
        if (piece->IsMoving())
            piece->Land();
}

bool CShiftingBoard::AnyBoardPieceMoving() const {
    return std::any_of(m_pieces.begin(), m_pieces.end(), [](const Piece& piece) { return piece->IsMoving(); });
}

void CShiftingBoard::ResetFaces() {
    for (const Piece& piece : m_pieces)
        piece->SetFace(0);
}

CShiftingBoard::Piece CShiftingBoard::CreateBoardPiece(const char* className, const char* name, int32_t c, int32_t r,
                                                       const vec2& size, int32_t type, const vec2& at) {
    Piece piece = AsOwnPiece(CreateNamedChild(GetSelfObject(), className, name));
    if (!piece)
        return nullptr;
    // The piece is set up but not entered in m_pieces here; that is left to the caller.
    piece->m_gridX = c;
    piece->m_gridY = r;
    piece->m_gfxChanges = TwoFacedPieces();
    piece->SetWidth(size.x);
    piece->SetHeight(size.y);
    piece->m_type = type;
    piece->SetTexture(GetPieceTexture(type));
    piece->SetNoInput(true);
    piece->SetColor(GetWorldColor());
    piece->SetVisible(IsVisibleFlagSet());
    piece->PlaceAt(at);
    return piece;
}

// --- finishing and the start arrangement -----------------------------------------------------------

void CShiftingBoard::TryFinish() {
    if (!m_boardFinished)
        Finish();
}

void CShiftingBoard::CompleteGame() {
    // The flag goes up before Finish, so anything Finish calls already sees the board as finished.
    // From then on TryFinish and Reset do nothing.
    m_boardFinished = true;
    Finish();
}

void CShiftingBoard::TakeStartSnapshot() {
    m_snapshot.clear();
    // A board that is not full leaves the snapshot empty, and Reset takes that as nothing to
    // restore.
    if (m_pieces.size() != BoardCellCount())
        return;
    for (const Piece& piece : m_pieces)
        m_snapshot.push_back(SRecordedCell{piece->m_gridX, piece->m_gridY, piece->m_type});
}

void CShiftingBoard::Reset() {
    if (m_boardFinished || m_snapshot.empty())
        return;
    // Nothing may carry on from the arrangement being replaced.
    m_commands.clear();
    LandMovingPieces();
    // Types are restored by cell and not by piece: whichever piece now stands at (0, 0) takes the
    // type recorded for (0, 0). The pieces keep their present cells.
    for (const Piece& piece : m_pieces)
        for (const SRecordedCell& cell : m_snapshot)
            if (cell.column == piece->m_gridX && cell.row == piece->m_gridY) {
                piece->m_type = cell.type;
                RestPiece(*piece);
                break;
            }
}

void CShiftingBoard::StartGame() {
    // Old faces are cleared first, because CheckRequiredPositions only turns faces to 1 and does
    // not turn any back.
    ResetFaces();
    CheckRequiredPositions();
    TakeStartSnapshot();
}

void CShiftingBoard::OnLoaded() {
    CBaseMinigame::OnLoaded();
    RestoreAfterLoad();
}

// --- overrides -------------------------------------------------------------------------------------

bool CShiftingBoard::IsAnimating(float& remaining) {
    // Queued or running shifts count as animation. How long they will take is not worked out, so
    // the remaining time is given as 0.
    if (HasPendingWork()) {
        remaining = 0.0f;
        return true;
    }
    return CBaseMinigame::IsAnimating(remaining);
}

void CShiftingBoard::FinishAnimations() {
    CBaseMinigame::FinishAnimations();
    // Each round lands what is moving and then carries out one command, which may set pieces
    // moving again. The break ends the loop once the queue is empty, even if HasPendingWork should
    // still be true.
    while (HasPendingWork()) {
        LandMovingPieces();
        if (m_commands.empty())
            break;
        ExecuteNextCommand();
    }
}

void CShiftingBoard::DetachFromHierarchy() {
    m_ghosts.clear();
    m_pieces.clear();
    CBaseMinigame::DetachFromHierarchy();
}

bool CShiftingBoard::GridAccepted() const {
    // Sizes below 1 are refused without a message; a grid that does not fit is also logged.
    if (GridColumns() < 1 || GridRows() < 1)
        return false;
    if (!GridFits()) {
        LogWarning("%s: a board of %d x %d pieces is refused", GetName().c_str(), GridColumns(), GridRows());
        return false;
    }
    return true;
}

bool CShiftingBoard::IsInEditor() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

void CShiftingBoard::RestoreAfterLoad() {
    m_boardFinished = false;
    // The required cells must be read and the pieces relinked before the checks below, which use
    // both.
    ParseRequiredPositions();
    RelinkPieces();
    // A saved piece off the grid cannot be played: the board is built anew.
    bool onGrid = true;
    for (const Piece& piece : m_pieces)
        onGrid = onGrid && SavedIndexWithin(piece->m_gridX, GridColumns(), piece->GetName(), "Grid X") &&
                 SavedIndexWithin(piece->m_gridY, GridRows(), piece->GetName(), "Grid Y");
    // The count matters as well as the indices, since a board with a missing piece cannot turn its
    // lines. The old pieces are removed before building, so the two sets do not mix.
    if (!onGrid || m_pieces.size() != BoardCellCount()) {
        ClearBoard();
        BuildBoard();
    }
    // Faces are worked out afresh from where the pieces now stand, whether they were loaded or
    // just built.
    ResetFaces();
    CheckRequiredPositions();
}

} // namespace Orvex
