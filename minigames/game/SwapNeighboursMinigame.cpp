/*
 * Runs a board on which two nearby pieces change places until each lies at the position it had
 * when the game first started. A click selects a piece and a second click, or a drag and drop,
 * names its partner; both routes end in TrySwap, which applies the one neighbour test and starts
 * both flights. A landing piece asks the board whether it is solved and finishes it. The board's
 * selected piece and the named effect copies under the pieces are shared by clicks and drags, so
 * effects are stopped before the selection changes.
 */
#include "minigames/game/SwapNeighboursMinigame.h"

#include "core/engine/ILorq.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "effects/ParticleEffect2D.h"
#include "graphics/IGfxRenderer.h"
#include "minigames/framework/MinigameEffects.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/framework/PieceMoves.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Orvex {

namespace SwapNeighboursFile {
namespace {

// The copies of that name raised and played again.
void PlayEffects(const std::vector<std::shared_ptr<CParticleEffect2D>>& effects) {
    for (const auto& effect : effects) {
        effect->SetLayer(CGridPiece::kRaisedLayer);
        effect->ResumeEmitters();
    }
}

// A copy of the template under the piece, at its pivot, under the name.
void CopyEffect(const std::shared_ptr<CParticleEffect2D>& effect, const std::shared_ptr<CSwapNeighboursPiece>& piece,
                const char* name) {
    if (!effect)
        return;
    if (std::shared_ptr<CParticleEffect2D> copy = InstantiateParticleEffect(effect, piece)) {
        copy->SetPosition(vec2{});
        // The name is the link to the copy: FindEffects and HideNeighbourhoodEffects look copies
        // up by it, so no pointer to them is kept.
        copy->SetName(name);
    }
}

} // namespace
} // namespace SwapNeighboursFile

namespace SNF = SwapNeighboursFile;

ORVEX_REGISTER_CLASS(CSwapNeighboursMGElement2, 0) { RegisterSwapNeighboursPieceFields(b); }

ORVEX_REGISTER_CLASS(CSwapNeighboursMinigame2, 0) { RegisterSwapNeighboursBoardFields(b); }

// Narrows an object to this board's own piece class; an object of another class gives an empty
// pointer.
std::shared_ptr<CSwapNeighboursPiece> CSwapNeighboursMinigame2::AsOwnPiece(
    const std::shared_ptr<IHierarchyObject>& object) const {
    return SceneCast<CSwapNeighboursMGElement2>(object);
}

// --- board: rules ----------------------------------------------------------------------------------

bool CSwapNeighboursBoard::CanSwapNeighbours(const std::shared_ptr<CSwapNeighboursPiece>& a,
                                             const std::shared_ptr<CSwapNeighboursPiece>& b) const {
    // The test is symmetric in a and b. It also refuses a piece paired with itself, so callers may
    // pass any two entries of the board, empty ones included.
    if (!a || !b || a == b || a->IsMoving() || b->IsMoving())
        return false;
    const float w = m_neighbourhoodFactor * m_cellSize.x;
    const float h = m_neighbourhoodFactor * m_cellSize.y;
    const float dx = std::fabs(a->GetCellPosition().x - b->GetCellPosition().x);
    const float dy = std::fabs(a->GetCellPosition().y - b->GetCellPosition().y);
    // Both offsets must lie within the box, and the strict distance test then removes its exact
    // corners. With a factor of 1 and cells of 100 x 100 the limit is 141.4: a side neighbour
    // (100, 0) passes at 100, while a diagonal one (100, 100) equals the limit and fails. A factor
    // of 1.5 raises the limit to 212.1 and lets the diagonal in. With a factor of 0 nothing
    // passes.
    return dx <= w && dy <= h && std::sqrt(dx * dx + dy * dy) < std::sqrt(w * w + h * h);
}

bool CSwapNeighboursBoard::TrySwap(const std::shared_ptr<CSwapNeighboursPiece>& a,
                                   const std::shared_ptr<CSwapNeighboursPiece>& b) {
    if (!CanSwapNeighbours(a, b))
        return false;
    // The cell of a is copied before its move starts, so the target of b does not depend on what
    // StartMove does to a.
    const vec2 cellA = a->GetCellPosition();
    a->StartMove(b->GetCellPosition(), m_moveSpeed);
    b->StartMove(cellA, m_moveSpeed);
    PlaySoundByName(m_swapSound);
    return true;
}

// Takes a point in the coordinates of the pieces' parent. The match is against the piece's cell,
// not where it is drawn, so a dragged piece is still found at the cell it left. Edges count as
// inside: a piece 100 wide with its cell at x = 200 covers 150 to 250. The first match in list
// order wins, and a gap gives an empty pointer.
std::shared_ptr<CSwapNeighboursPiece> CSwapNeighboursBoard::FindElementAt(float x, float y) const {
    for (const auto& piece : m_pieces) {
        if (!piece || piece->IsMoving())
            continue;
        const vec2 cell = piece->GetCellPosition();
        if (std::fabs(cell.x - x) <= piece->GetWidth() / 2 && std::fabs(cell.y - y) <= piece->GetHeight() / 2)
            return piece;
    }
    return nullptr;
}

// Empty entries are passed over, so a board without pieces counts as solved.
bool CSwapNeighboursBoard::IsSolved() const {
    return std::all_of(m_pieces.begin(), m_pieces.end(), [](const std::shared_ptr<CSwapNeighboursPiece>& piece) {
        return !piece || piece->GetCellPosition() == piece->m_correctLocation;
    });
}

// Uses the same test as the swap itself, so the pieces lit are those that would be accepted now.
// The piece passed in must be at rest, or none lights up.
void CSwapNeighboursBoard::ShowNeighbourhoodEffects(const std::shared_ptr<CSwapNeighboursPiece>& piece) {
    for (const auto& other : m_pieces)
        if (CanSwapNeighbours(piece, other))
            SNF::PlayEffects(other->FindEffects(kNeighbourEffectName));
}

// Searches from the board for the effects by name instead of remembering which pieces were lit, so
// it works after any selection or drag and does no harm when none is playing.
void CSwapNeighboursBoard::HideNeighbourhoodEffects() {
    std::vector<std::shared_ptr<CParticleEffect2D>> effects;
    CollectParticleEffects(GetSelfObject(), effects);
    for (const auto& effect : effects)
        if (effect->GetName() == kNeighbourEffectName)
            effect->StopEmitters();
}

void CSwapNeighboursBoard::ShowSelectedEffect(const std::shared_ptr<CSwapNeighboursPiece>& piece) {
    if (piece)
        SNF::PlayEffects(piece->FindEffects(kSelectedEffectName));
}

// Works from the current selection, so it has to run before SelectElement replaces or clears it;
// afterwards the old piece's effect could no longer be reached here.
void CSwapNeighboursBoard::HideSelectedEffect() {
    if (!m_selected)
        return;
    for (const auto& effect : m_selected->FindEffects(kSelectedEffectName))
        effect->StopEmitters();
}

// --- board: life ----------------------------------------------------------------------------------

void CSwapNeighboursBoard::LinkPiece(const std::shared_ptr<CSwapNeighboursPiece>& piece) {
    piece->SetMinigame(std::dynamic_pointer_cast<CSwapNeighboursBoard>(GetSelfObject()));
}

// Properties are told apart by name, so these strings must match the registered ones. A new column
// or row count rebuilds the grid, while a new element size only resizes the cells.
void CSwapNeighboursBoard::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    TGridBoard::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Board Columns" || name == "Board Rows")
        BuildGrid();
    else if (name == "Element Size")
        ResizeCells();
}

void CSwapNeighboursBoard::StartGame() {
    // Only the first start makes the solution and the copies: a start after
    // a stop keeps the board, as a saved game does.
    if (!IsFirstTimeStarted())
        return;
    std::shared_ptr<CParticleEffect2D> neighbour = m_neighbourEffect.lock();
    std::shared_ptr<CParticleEffect2D> selected = m_selectedEffect.lock();
    for (const auto& piece : m_pieces) {
        SNF::CopyEffect(neighbour, piece, kNeighbourEffectName);
        SNF::CopyEffect(selected, piece, kSelectedEffectName);
        // The arrangement before the shuffle is the solution, so this must be recorded for every
        // piece before Shuffle runs.
        piece->m_correctLocation = piece->GetPosition();
    }
    Shuffle();
}

void CSwapNeighboursBoard::Solve() {
    TGridBoard::Solve();
    for (const auto& piece : m_pieces)
        if (piece)
            piece->SetPosition(piece->m_correctLocation);
    // The pieces are placed at once and not flown, so the finish is called here and not left to a
    // piece's arrival.
    Finish();
}


// --- pieces ---------------------------------------------------------------------------------------

std::shared_ptr<CSwapNeighboursPiece> CSwapNeighboursPiece::Self() const {
    return std::dynamic_pointer_cast<CSwapNeighboursPiece>(GetSelfObject());
}

// Linking also takes the current cell anew, so the piece should already stand in its place when it
// is linked.
void CSwapNeighboursPiece::SetMinigame(const std::shared_ptr<CSwapNeighboursBoard>& board) {
    m_board = board;
    TakeCurrentCell();
}

// Looks at direct children only and returns every match, as several effects may bear the same
// name.
std::vector<std::shared_ptr<CParticleEffect2D>> CSwapNeighboursPiece::FindEffects(const std::string& name) const {
    std::vector<std::shared_ptr<CParticleEffect2D>> effects;
    for (int i = 0; i < GetChildCount(); ++i) {
        std::shared_ptr<CParticleEffect2D> effect = SceneCast<CParticleEffect2D>(GetChild(i));
        if (effect && effect->GetName() == name)
            effects.push_back(effect);
    }
    return effects;
}

// The solved test waits for a landing and is not made in TrySwap, so the puzzle does not finish
// the moment a swap is started.
void CSwapNeighboursPiece::OnArrived() {
    if (std::shared_ptr<CSwapNeighboursBoard> board = GetMinigame(); board && board->IsSolved())
        board->Finish();
}

void CSwapNeighboursPiece::RefreshGraphics() {
    CGridPiece::RefreshGraphics();
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    std::shared_ptr<CSwapNeighboursBoard> board = GetMinigame();
    if (!hierarchy || !hierarchy->IsEditorHierarchy() || !board || !m_showNeighbourhoodArea)
        return;
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
    if (!renderer)
        return;
    const float factor = board->GetNeighbourhoodFactor();
    // Half the swap distance goes to each side, so the areas of two pieces touch just when their
    // offset reaches the limit. With a factor of 1.5 and cells 100 wide each area reaches 75 from
    // its centre, and 75 + 75 is the 150 that CanSwapNeighbours allows.
    const vec2 half{factor * board->m_cellSize.x / 2, factor * board->m_cellSize.y / 2};
    DrawPivotLoop(*renderer, *this, half, 0, kAreaColour);
}

// Without a board, or while it is not ready, the piece adds no gestures of its own.
void CSwapNeighboursPiece::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    std::shared_ptr<CSwapNeighboursBoard> board = GetMinigame();
    if (board && board->IsReady()) {
        kinds.insert(GESTURE_TAP);
        kinds.insert(GESTURE_DRAG);
    }
}

void CSwapNeighboursPiece::OnMouseClick(int32_t kind, const vec2& position) {
    CGridPiece::OnMouseClick(kind, position);
    std::shared_ptr<CSwapNeighboursBoard> board = GetMinigame();
    if (!PassesPieceClickGate(board.get(), kind))
        return;
    const std::shared_ptr<CSwapNeighboursPiece> self = Self();
    const std::shared_ptr<CSwapNeighboursPiece> selected = board->GetSelectedElement();
    // A click on the selected piece takes the selection back.
    if (selected == self) {
        board->HideNeighbourhoodEffects();
        board->HideSelectedEffect();
        board->SelectElement(nullptr);
    } else if (selected && board->CanSwapNeighbours(self, selected)) {
        board->TrySwap(self, selected);
        // Both effects stop while the old selection is still set, since HideSelectedEffect reads
        // it.
        board->HideNeighbourhoodEffects();
        board->HideSelectedEffect();
        board->SelectElement(nullptr);
    } else {
        // With nothing selected, or a selected piece out of reach, the clicked piece becomes the
        // selection. The old effects stop first; hiding after the show calls would silence the new
        // ones.
        board->HideSelectedEffect();
        board->HideNeighbourhoodEffects();
        board->SelectElement(self);
        board->ShowNeighbourhoodEffects(self);
        board->ShowSelectedEffect(self);
    }
}

void CSwapNeighboursPiece::DoDragStart(SDragGestureEventInfo& record) {
    m_cellPosition = GetPosition();
    if (m_moving)
        return;
    CGridPiece::DoDragStart(record);
    m_dragging = true;
    if (std::shared_ptr<CSwapNeighboursBoard> board = GetMinigame()) {
        // A drag drops any selection made by a click, so the two ways of swapping do not mix, and
        // then lights the neighbours of the dragged piece.
        board->HideSelectedEffect();
        board->HideNeighbourhoodEffects();
        board->SelectElement(nullptr);
        board->ShowNeighbourhoodEffects(Self());
    }
}

void CSwapNeighboursPiece::DoDragEnd(SDragGestureEventInfo& record) {
    CGridPiece::DoDragEnd(record);
    bool swapped = false;
    if (std::shared_ptr<CSwapNeighboursBoard> board = GetMinigame()) {
        board->HideNeighbourhoodEffects();
        // Cells are held in the parent's coordinates, so the release point is converted before the
        // search.
        const vec2 drop = WorldToParent(record.position, false);
        std::shared_ptr<CSwapNeighboursPiece> target = board->FindElementAt(drop.x, drop.y);
        // A drag refused at its start because the piece was moving leaves m_dragging false and
        // cannot swap. A drop on the piece's own cell finds the piece itself, which TrySwap
        // refuses.
        if (m_dragging && target)
            swapped = board->TrySwap(Self(), target);
    }
    // Without a swap no flight moves the piece, so it is put back on its cell directly.
    if (!swapped)
        SetPosition(m_cellPosition);
    m_dragging = false;
}

void CSwapNeighboursPiece::DoDragCancel(SDragGestureEventInfo& record) {
    CGridPiece::DoDragCancel(record);
    DoDragEnd(record);
}

} // namespace Orvex
