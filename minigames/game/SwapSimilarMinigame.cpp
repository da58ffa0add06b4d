/*
 * Runs a board of picture pieces that trade places in pairs, and decides when a trade is legal and
 * when the board is solved. Clicks, drops, partner markers and the shuffle share one pair rule,
 * CanSwap. A piece's gesture handlers call TrySwap on the board; the win test follows at once for
 * an instant swap, or from OnArrived after a glide. Legality is judged on cells and the win on
 * drawn positions, so the two can differ during a glide or drag. The solution is taken from where
 * the pieces stand, so it is recorded before the first shuffle.
 */
#include "minigames/game/SwapSimilarMinigame.h"

#include "core/engine/ILorq.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Random.h"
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

namespace SwapSimilarFile {
namespace {

// The markers of a piece: the particle effects of its subtree named
// "IsSimilarFX".
std::vector<std::shared_ptr<CParticleEffect2D>> Markers(const std::shared_ptr<IHierarchyObject>& root) {
    std::vector<std::shared_ptr<CParticleEffect2D>> effects;
    CollectParticleEffects(root, effects);
    std::erase_if(effects, [](const std::shared_ptr<CParticleEffect2D>& effect) {
        return effect->GetName() != CSwapSimilarBoard::kMarkerName;
    });
    return effects;
}

int32_t FeatureAt(const std::vector<int32_t>& features, uint32_t slot) {
    return slot < features.size() ? features[slot] : -1;
}

} // namespace
} // namespace SwapSimilarFile

namespace SSF = SwapSimilarFile;

ORVEX_REGISTER_CLASS(CZPSwapSimilarMGElement, 0) { RegisterSwapSimilarPieceFields(b); }

ORVEX_REGISTER_CLASS(CZPSwapSimilarMinigame, 0) { RegisterSwapSimilarBoardFields(b); }

std::shared_ptr<CSwapSimilarPiece> CZPSwapSimilarMinigame::AsOwnPiece(
    const std::shared_ptr<IHierarchyObject>& object) const {
    return SceneCast<CZPSwapSimilarMGElement>(object);
}

// --- board: rules ----------------------------------------------------------------------------------

float CSwapSimilarBoard::TileDistance(const vec2& a, const vec2& b) const {
    // A cell under a pixel would divide by zero or blow the distance up; the fixed 10000 fails
    // CanSwap under every smaller limit.
    if (m_cellSize.x < 1.0f || m_cellSize.y < 1.0f)
        return kNoDistance;
    // Each axis is measured in its own cell size. With 80 x 60 cells, a piece one column over
    // gives dx = 1 and distance 1, legal under the default limit of 1; a diagonal neighbour gives
    // sqrt(1 + 1) = 1.41 and is refused.
    const float dx = (b.x - a.x) / m_cellSize.x;
    const float dy = (b.y - a.y) / m_cellSize.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool CSwapSimilarBoard::CanSwap(const std::shared_ptr<CSwapSimilarPiece>& a,
                                const std::shared_ptr<CSwapSimilarPiece>& b) const {
    // Null tests come first because the later ones dereference. Refusing moving pieces keeps a
    // pair in flight out of a second swap.
    if (!a || !b || a == b || a->IsMoving() || b->IsMoving())
        return false;
    // Written so that an unordered comparison (NaN) refuses too.
    if (!(TileDistance(a->GetCellPosition(), b->GetCellPosition()) <= m_maxNeighbourDistance))
        return false;
    // One equal slot is enough, but a slot is compared only with the same slot: {1, 2} and {3, 2}
    // match in slot 1, {1, 2} and {2, 1} do not match. With "Element features" at 0 no pair is
    // legal.
    const uint32_t slots = std::min(m_elementFeatures, kMaxFeatures);
    for (uint32_t slot = 0; slot < slots; ++slot)
        if (SSF::FeatureAt(a->m_features, slot) == SSF::FeatureAt(b->m_features, slot))
            return true;
    return false;
}

bool CSwapSimilarBoard::IsSolved() const {
    // No tolerance: one piece slightly off its place keeps the board unsolved. A board without
    // pieces counts as solved.
    return std::all_of(m_pieces.begin(), m_pieces.end(), [](const std::shared_ptr<CSwapSimilarPiece>& piece) {
        return !piece || piece->GetPosition() == piece->m_correctLocation;
    });
}

bool CSwapSimilarBoard::TrySwap(const std::shared_ptr<CSwapSimilarPiece>& a,
                                const std::shared_ptr<CSwapSimilarPiece>& b) {
    if (!CanSwap(a, b))
        return false;
    if (m_animateMove) {
        // Copied before a starts: b has to go to the cell a is leaving, even if StartMove changes
        // the cell a reports.
        const vec2 cellA = a->GetCellPosition();
        a->StartMove(b->GetCellPosition(), m_moveSpeed);
        b->StartMove(cellA, m_moveSpeed);
    } else {
        a->ExchangeCells(*b);
    }
    PlaySoundByName(m_swapSound);
    // An instant swap has no arrival to test the board: it is tested here,
    // or such a board could only be finished by a skip.
    if (!m_animateMove)
        FinishWhenSolved();
    return true;
}

void CSwapSimilarBoard::Shuffle() {
    uint32_t draws = m_shuffleSteps;
    if (draws > kMaxShuffleDraws) {
        LogWarning("%s: a shuffle of %u draws is cut to %u", GetName().c_str(), draws, kMaxShuffleDraws);
        draws = kMaxShuffleDraws;
    }
    if (m_pieces.empty())
        return;
    std::vector<std::shared_ptr<CSwapSimilarPiece>> partners;
    for (uint32_t draw = 0; draw < draws; ++draw) {
        // Two numbers per draw, as the free shuffle of the grid boards.
        const std::shared_ptr<CSwapSimilarPiece>& piece = m_pieces[static_cast<size_t>(OrvexRand()) % m_pieces.size()];
        // Drawn even when the piece turns out to have no partner, so a draw takes two random
        // numbers whatever the board looks like.
        const size_t pick = static_cast<size_t>(OrvexRand());
        partners.clear();
        for (const auto& other : m_pieces)
            if (CanSwap(piece, other))
                partners.push_back(other);
        // The pick wraps over the partner count: 7 with 3 partners takes index 1.
        if (!partners.empty())
            piece->ExchangeCells(*partners[pick % partners.size()]);
    }
}

void CSwapSimilarBoard::FinishWhenSolved() {
    if (IsSolved())
        Finish();
}

void CSwapSimilarBoard::ShowSimilarFX(const std::shared_ptr<CSwapSimilarPiece>& piece) {
    for (const auto& other : m_pieces) {
        if (!CanSwap(piece, other))
            continue;
        for (const auto& marker : SSF::Markers(other)) {
            marker->SetLayer(CGridPiece::kRaisedLayer);
            marker->ResumeEmitters();
        }
    }
}

void CSwapSimilarBoard::HideSimilarFX() {
    // Searches the whole board rather than one piece's partners, since cells may have changed
    // after the markers were started.
    for (const auto& marker : SSF::Markers(GetSelfObject()))
        marker->StopEmitters();
}

void CSwapSimilarBoard::PlaceAtCorrectLocations() {
    for (const auto& piece : m_pieces)
        if (piece)
            piece->SetPosition(piece->m_correctLocation);
}

std::shared_ptr<CSwapSimilarPiece> CSwapSimilarBoard::FindElementAt(const vec2& point) const {
    for (const auto& piece : m_pieces) {
        if (!piece || piece->IsMoving())
            continue;
        // The cell is the centre of the hit box and both tests are strict: a piece 80 wide at x =
        // 100 is hit at 139 but not at 140. A dragged piece still holds its old cell, so a drop
        // close to its start can find the piece itself, which CanSwap refuses.
        const vec2 cell = piece->GetCellPosition();
        if (std::fabs(cell.x - point.x) < piece->GetWidth() * 0.5f &&
            std::fabs(cell.y - point.y) < piece->GetHeight() * 0.5f)
            return piece;
    }
    return nullptr;
}

void CSwapSimilarBoard::AdjustAllFeatures() {
    for (const auto& piece : m_pieces)
        if (piece)
            piece->AdjustFeatures(m_elementFeatures);
}

// --- board: life ----------------------------------------------------------------------------------

void CSwapSimilarBoard::LinkPiece(const std::shared_ptr<CSwapSimilarPiece>& piece) {
    piece->SetMinigame(std::dynamic_pointer_cast<CSwapSimilarBoard>(GetSelfObject()));
    piece->AdjustFeatures(m_elementFeatures);
}

void CSwapSimilarBoard::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    TGridBoard::OnPropertyChanged(property);
    if (!property)
        return;
    // These names have to match the ones in RegisterSwapSimilarBoardFields; after a rename on one
    // side the board would no longer follow the edit.
    const std::string& name = property->GetName();
    if (name == "Element features")
        AdjustAllFeatures();
    else if (name == "Board Columns" || name == "Board Rows")
        BuildGrid();
    else if (name == "Element Tile Size")
        ResizeCells();
}

void CSwapSimilarBoard::SetUpGame() {
    TGridBoard::SetUpGame();
    if (m_prepare != EPrepare::AtFirstSetUp || IsHierarchyEdited() || m_randomized)
        return;
    RecordSolution();
    // Random swaps can cancel out, for example the same pair exchanged twice, so a solved result
    // is shuffled again. A board with no legal pair stays solved through all 100 tries and is then
    // accepted.
    for (int shuffles = 0; shuffles < kMaxSetUpShuffles; ++shuffles) {
        Shuffle();
        if (!IsSolved())
            break;
    }
    m_randomized = true;
}

void CSwapSimilarBoard::StartGame() {
    TGridBoard::StartGame();
    // Only the first start: a start after a stop, or of a saved game, keeps
    // the board.
    if (m_prepare != EPrepare::AtFirstStart || IsHierarchyEdited() || !IsFirstTimeStarted())
        return;
    RecordSolution();
    Shuffle();
}

void CSwapSimilarBoard::RecordSolution() {
    // Locked once for the whole loop. Without a template no markers are made, yet the locations
    // below are still recorded.
    std::shared_ptr<CParticleEffect2D> effect = m_similarEffect.lock();
    for (const auto& piece : m_pieces) {
        if (!effect)
            break;
        if (std::shared_ptr<CParticleEffect2D> marker = InstantiateParticleEffect(effect, piece)) {
            marker->SetPosition(vec2{});
            marker->SetName(kMarkerName);
        }
    }
    for (const auto& piece : m_pieces)
        piece->m_correctLocation = piece->GetPosition();
}

void CSwapSimilarBoard::Solve() {
    TGridBoard::Solve();
    PlaceAtCorrectLocations();
}

// --- pieces ---------------------------------------------------------------------------------------

std::shared_ptr<CSwapSimilarPiece> CSwapSimilarPiece::Self() const {
    return std::dynamic_pointer_cast<CSwapSimilarPiece>(GetSelfObject());
}

void CSwapSimilarPiece::SetMinigame(const std::shared_ptr<CSwapSimilarBoard>& board) {
    m_board = board;
    TakeCurrentCell();
}

void CSwapSimilarPiece::AdjustFeatures(uint32_t count) {
    // Shrinking drops the last values, growing adds zeros: {3, 5} at count 3 becomes {3, 5, 0}.
    // When the board's count grows, the new slot is 0 in all its pieces and makes them all similar
    // until it is filled in.
    m_features.resize(std::min(count, CSwapSimilarBoard::kMaxFeatures), 0);
}

void CSwapSimilarPiece::OnArrived() {
    // While the other piece of the pair is still short of its place the test fails; that piece's
    // own arrival repeats it.
    if (std::shared_ptr<CSwapSimilarBoard> board = GetMinigame(); board && board->IsSolved())
        board->Finish();
}

void CSwapSimilarPiece::RefreshGraphics() {
    CGridPiece::RefreshGraphics();
    std::shared_ptr<IGfxRenderer> renderer = GetEditorOverlayRenderer(*this);
    if (!renderer)
        return;
    const float w = GetWidth();
    const float h = GetHeight();
    const float in = kFeatureInset;
    const vec2 corners[] = {{in, in}, {w - in, in}, {in, h - in}, {w - in, h - in}};
    for (size_t i = 0; i < std::size(corners) && i < m_features.size(); ++i)
        renderer->DrawDebugItem(LocalToWorld(corners[i], true), std::to_string(m_features[i]), kFeatureColour);
    if (!m_showNeighbourDistance)
        return;
    std::shared_ptr<CSwapSimilarBoard> board = GetMinigame();
    const float factor = board ? board->m_maxNeighbourDistance : 1.0f;
    DrawPivotLoop(*renderer, *this, vec2{factor * w, factor * h}, kDistanceSegments, kDistanceColour);
}

void CSwapSimilarPiece::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CGridPiece::OnPropertyChanged(property);
    if (!property || property->GetName() != "Features")
        return;
    if (std::shared_ptr<CSwapSimilarBoard> board = GetMinigame())
        AdjustFeatures(board->m_elementFeatures);
}

void CSwapSimilarPiece::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    std::shared_ptr<CSwapSimilarBoard> board = GetMinigame();
    if (board && board->IsActive()) {
        kinds.insert(GESTURE_TAP);
        kinds.insert(GESTURE_DRAG);
    }
}

void CSwapSimilarPiece::OnMouseClick(int32_t kind, const vec2& position) {
    CGridPiece::OnMouseClick(kind, position);
    std::shared_ptr<CSwapSimilarBoard> board = GetMinigame();
    if (!PassesPieceClickGate(board.get(), kind))
        return;
    const std::shared_ptr<CSwapSimilarPiece> self = Self();
    const std::shared_ptr<CSwapSimilarPiece> selected = board->GetSelectedElement();
    board->HideSimilarFX();
    if (selected == self) {
        board->SelectElement(nullptr);
    } else if (selected && board->CanSwap(self, selected)) {
        board->TrySwap(self, selected);
        board->SelectElement(nullptr);
    } else {
        // Reached with nothing selected, or with a selection that is no legal partner: the click
        // then moves the selection to this piece.
        board->SelectElement(self);
        board->ShowSimilarFX(self);
    }
}

void CSwapSimilarPiece::DoDragStart(SDragGestureEventInfo& record) {
    m_cellPosition = GetPosition();
    if (m_moving)
        return;
    m_dragging = true;
    if (std::shared_ptr<CSwapSimilarBoard> board = GetMinigame()) {
        // Hiding comes first because it stops every marker on the board, including those
        // ShowSimilarFX is about to start. Dropping the click selection keeps a later click from
        // pairing with it.
        board->HideSimilarFX();
        board->SelectElement(nullptr);
        board->ShowSimilarFX(Self());
    }
}

void CSwapSimilarPiece::DoDragEnd(SDragGestureEventInfo& record) {
    CGridPiece::DoDragEnd(record);
    bool swapped = false;
    if (std::shared_ptr<CSwapSimilarBoard> board = GetMinigame()) {
        board->HideSimilarFX();
        // Cells are in the parent's space, so the pointer's world point is converted before the
        // search. A drop on empty space gives null, which TrySwap refuses.
        const vec2 drop = WorldToParent(record.position, false);
        swapped = board->TrySwap(Self(), board->FindElementAt(drop));
    }
    if (!m_dragging || !swapped)
        SetPosition(m_cellPosition);
    m_dragging = false;
}

void CSwapSimilarPiece::DoDragCancel(SDragGestureEventInfo& record) { DoDragEnd(record); }

} // namespace Orvex
