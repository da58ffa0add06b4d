#include "minigames/game/SwapSimilarMinigame.h"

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

namespace SwapSimilarFile {
namespace {

const char* const kPieceNamePrefix = "SwapSimilarElement_";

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

std::shared_ptr<CSwapSimilarPiece>
CZPSwapSimilarMinigame::AsOwnPiece(const std::shared_ptr<IHierarchyObject>& object) const {
    return SceneCast<CZPSwapSimilarMGElement>(object);
}

// --- board: rules ----------------------------------------------------------------------------------

float CSwapSimilarBoard::TileDistance(const vec2& a, const vec2& b) const {
    if (m_tileSize.x < 1.0f || m_tileSize.y < 1.0f)
        return kNoDistance;
    const float dx = (b.x - a.x) / m_tileSize.x;
    const float dy = (b.y - a.y) / m_tileSize.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool CSwapSimilarBoard::CanSwap(const std::shared_ptr<CSwapSimilarPiece>& a,
                                const std::shared_ptr<CSwapSimilarPiece>& b) const {
    if (!a || !b || a == b || a->IsMoving() || b->IsMoving())
        return false;
    // Written so that an unordered comparison (NaN) refuses too.
    if (!(TileDistance(a->GetCellPosition(), b->GetCellPosition()) <= m_maxNeighbourDistance))
        return false;
    for (uint32_t slot = 0; slot < m_elementFeatures; ++slot)
        if (SSF::FeatureAt(a->m_features, slot) == SSF::FeatureAt(b->m_features, slot))
            return true;
    return false;
}

bool CSwapSimilarBoard::IsSolved() const {
    return std::all_of(m_pieces.begin(), m_pieces.end(), [](const std::shared_ptr<CSwapSimilarPiece>& piece) {
        return !piece || piece->GetPosition() == piece->m_correctLocation;
    });
}

void CSwapSimilarBoard::SelectElement(const std::shared_ptr<CSwapSimilarPiece>& piece) {
    m_selected = piece;
    if (piece)
        PlaySoundByName(m_selectSound);
}

bool CSwapSimilarBoard::TrySwap(const std::shared_ptr<CSwapSimilarPiece>& a,
                                const std::shared_ptr<CSwapSimilarPiece>& b) {
    if (!CanSwap(a, b))
        return false;
    if (m_animateMove) {
        const vec2 cellA = a->GetCellPosition();
        a->StartMove(b->GetCellPosition(), m_moveSpeed);
        b->StartMove(cellA, m_moveSpeed);
    } else {
        ExchangeNow(a, b);
    }
    PlaySoundByName(m_swapSound);
    // An instant swap has no arrival to test the board: it is tested here,
    // or such a board could only be finished by a skip.
    if (!m_animateMove)
        FinishWhenSolved();
    return true;
}

void CSwapSimilarBoard::FinishWhenSolved() {
    if (IsSolved())
        Finish();
}

void CSwapSimilarBoard::ExchangeNow(const std::shared_ptr<CSwapSimilarPiece>& a,
                                    const std::shared_ptr<CSwapSimilarPiece>& b) {
    const vec2 cellA = a->GetCellPosition();
    a->PlaceAt(b->GetCellPosition());
    b->PlaceAt(cellA);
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
    for (const auto& marker : SSF::Markers(GetSelfObject()))
        marker->StopEmitters();
}

void CSwapSimilarBoard::PlaceAtCorrectLocations() {
    for (const auto& piece : m_pieces)
        if (piece)
            piece->SetPosition(piece->m_correctLocation);
}

void CSwapSimilarBoard::CollectElements(Pieces& list) const {
    Pieces found;
    CollectSubtreeOfClass<CSwapSimilarPiece>(GetSelfObject(), found);
    for (const auto& piece : found)
        if (AsOwnPiece(piece))
            list.push_back(piece);
}

std::shared_ptr<CSwapSimilarPiece> CSwapSimilarBoard::FindElementAt(const vec2& point) const {
    for (const auto& piece : m_pieces) {
        if (!piece || piece->IsMoving())
            continue;
        const vec2 cell = piece->GetCellPosition();
        if (std::fabs(cell.x - point.x) < piece->GetWidth() * 0.5f &&
            std::fabs(cell.y - point.y) < piece->GetHeight() * 0.5f)
            return piece;
    }
    return nullptr;
}

void CSwapSimilarBoard::Shuffle() {
    ShuffleByPairDraws(m_pieces.size(), m_shuffleSteps, [this](size_t i, size_t j) {
        if (m_pieces[i] && m_pieces[j])
            ExchangeNow(m_pieces[i], m_pieces[j]);
    });
}

void CSwapSimilarBoard::AdjustAllFeatures() {
    for (const auto& piece : m_pieces)
        if (piece)
            piece->AdjustFeatures(m_elementFeatures);
}

// --- board: building ------------------------------------------------------------------------------

std::shared_ptr<CSwapSimilarPiece> CSwapSimilarBoard::MakePiece(uint32_t column, uint32_t row) {
    std::shared_ptr<CSwapSimilarPiece> piece =
        AsOwnPiece(CreateGridPiece(GetSelfObject(), PieceClassName(), SSF::kPieceNamePrefix, column, row, m_tileSize));
    if (piece) {
        piece->AdjustFeatures(m_elementFeatures);
        piece->SetMinigame(std::dynamic_pointer_cast<CSwapSimilarBoard>(GetSelfObject()));
    }
    return piece;
}

void CSwapSimilarBoard::RemovePiece(const std::shared_ptr<CSwapSimilarPiece>& piece) {
    if (piece == m_selected)
        m_selected.reset();
    DeleteGridPiece(piece);
}

void CSwapSimilarBoard::BuildBoard() {
    if (static_cast<uint64_t>(m_boardRows) * m_boardColumns > kMaxCells) {
        LogWarning("%s: a board of %u x %u pieces is refused", GetName().c_str(), m_boardColumns, m_boardRows);
        return;
    }
    Pieces dropped;
    m_pieces = ReshapeGrid(m_pieces, m_builtRows, m_builtColumns, m_boardRows, m_boardColumns, dropped);
    m_builtRows = m_boardRows;
    m_builtColumns = m_boardColumns;
    for (const auto& piece : dropped)
        RemovePiece(piece);
    for (uint32_t row = 0; row < m_builtRows; ++row)
        for (uint32_t column = 0; column < m_builtColumns; ++column) {
            std::shared_ptr<CSwapSimilarPiece>& cell = m_pieces[static_cast<size_t>(row) * m_builtColumns + column];
            if (!cell)
                cell = MakePiece(column, row);
        }
}

void CSwapSimilarBoard::ResizeTiles() {
    for (const auto& piece : m_pieces)
        if (piece)
            ResizeKeepingGridCell(*piece, m_tileSize);
}

// --- board: life ----------------------------------------------------------------------------------

void CSwapSimilarBoard::OnCreatedInHierarchy(bool loadedFromFile) {
    CBaseMinigame::OnCreatedInHierarchy(loadedFromFile);
    if (!loadedFromFile)
        BuildBoard();
}

void CSwapSimilarBoard::OnLoaded() {
    CBaseMinigame::OnLoaded();
    if (IsHierarchyEdited())
        SetUpGame();
}

void CSwapSimilarBoard::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseMinigame::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Element features")
        AdjustAllFeatures();
    else if (name == "Board Columns" || name == "Board Rows")
        BuildBoard();
    else if (name == "Element Tile Size")
        ResizeTiles();
}

void CSwapSimilarBoard::DetachFromHierarchy() {
    m_pieces.clear();
    m_selected.reset();
    CBaseMinigame::DetachFromHierarchy();
}

void CSwapSimilarBoard::SetUpGame() {
    CBaseMinigame::SetUpGame();
    m_pieces.clear();
    m_selected.reset();
    CollectElements(m_pieces);
    const auto self = std::dynamic_pointer_cast<CSwapSimilarBoard>(GetSelfObject());
    for (const auto& piece : m_pieces) {
        piece->SetMinigame(self);
        piece->AdjustFeatures(m_elementFeatures);
    }
    m_builtRows = m_boardRows;
    m_builtColumns = m_boardColumns;
    if (IsHierarchyEdited() || m_randomized)
        return;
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
    for (int shuffles = 0; shuffles < kMaxSetUpShuffles; ++shuffles) {
        Shuffle();
        if (!IsSolved())
            break;
    }
    m_randomized = true;
}

void CSwapSimilarBoard::Solve() {
    CBaseMinigame::Solve();
    PlaceAtCorrectLocations();
}

void CSwapSimilarBoard::Reset() { Shuffle(); }

// --- pieces ---------------------------------------------------------------------------------------

std::shared_ptr<CSwapSimilarPiece> CSwapSimilarPiece::Self() const {
    return std::dynamic_pointer_cast<CSwapSimilarPiece>(GetSelfObject());
}

void CSwapSimilarPiece::SetMinigame(const std::shared_ptr<CSwapSimilarBoard>& board) {
    m_board = board;
    TakeCurrentCell();
}

void CSwapSimilarPiece::AdjustFeatures(uint32_t count) { m_features.resize(count, 0); }

void CSwapSimilarPiece::OnArrived() {
    if (std::shared_ptr<CSwapSimilarBoard> board = GetMinigame(); board && board->IsSolved())
        board->Finish();
}

void CSwapSimilarPiece::RefreshGraphics() {
    CGridPiece::RefreshGraphics();
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return;
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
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
        const vec2 drop = WorldToParent(record.position, false);
        swapped = board->TrySwap(Self(), board->FindElementAt(drop));
    }
    if (!m_dragging || !swapped)
        SetPosition(m_cellPosition);
    m_dragging = false;
}

void CSwapSimilarPiece::DoDragCancel(SDragGestureEventInfo& record) { DoDragEnd(record); }

} // namespace Orvex
