// The relief puzzle's play: selecting, swapping and dragging pieces, the
// update that moves them and tests the board, and the finish.
#include "game/hiddenobject/HOReliefMinigame.h"

#include "core/engine/ILorq.h"
#include "core/engine/IPortingManager.h"
#include "core/engine/ProjectEventRecord.h"
#include "core/engine/SoundByName.h"
#include "core/files/OsLayer.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/Label.h"
#include "platform/windows/GestureEvent.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>
#include <cstdio>

namespace Orvex {

namespace HOReliefMinigamePlayCpp {
const color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const int32_t kLeftClick = 0;
const int32_t kTouchTap = 3;

// The current device's "DragOffset".
vec2 DragOffset() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IPortingManager> porting = root ? root->GetPortingManager() : nullptr;
    return porting ? porting->GetDragOffset() : vec2{};
}

} // namespace HOReliefMinigamePlayCpp

// --- helpers ------------------------------------------------------------------------------------------------------

vec2 CHOReliefMinigame::ToLocal(const vec2& point, bool withDragOffset) {
    vec2 at = point;
    if (withDragOffset) {
        const vec2 offset = HOReliefMinigamePlayCpp::DragOffset();
        at = vec2{at.x + offset.x, at.y + offset.y};
    }
    return WorldToLocal(at, true);
}

void CHOReliefMinigame::SetPieceColor(const std::shared_ptr<CHOReliefPiece>& piece, const color& value) {
    if (piece && piece->image)
        piece->image->SetColor(value);
}

void CHOReliefMinigame::HideSelectionImage() {
    if (m_selectionImage)
        m_selectionImage->SetTransform(&ZeroTransform());
}

void CHOReliefMinigame::ShowSelectionImageAt(float x, float y) {
    if (m_selectionImage)
        m_selectionImage->SetTransform(&Matrix4::Translation(x, y, 0.0f));
}

void CHOReliefMinigame::DropSelection() {
    SetPieceColor(m_selected, HOReliefMinigamePlayCpp::kWhite);
    m_selected.reset();
    HideSelectionImage();
}

void CHOReliefMinigame::PlaySwapSound() {
    const std::string& sound = GetReliefConfig()->m_swapSound;
    if (!sound.empty())
        PlaySoundByName(sound);
}

std::shared_ptr<CHOReliefPiece> CHOReliefMinigame::FindPieceAt(int32_t column, int32_t row,
                                                               const std::shared_ptr<CHOReliefPiece>& excluded) const {
    const float width = CellWidth();
    const float height = CellHeight();
    if (width <= 0.0f || height <= 0.0f)
        return nullptr;
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces) {
        if (piece->moving || piece == excluded)
            continue;
        if (CellIndex(piece->position.x, width) == column &&
            CellIndex(piece->position.y, height) == row)
            return piece;
    }
    return nullptr;
}

// --- starting and the update ----------------------------------------------------------------------------------------

bool CHOReliefMinigame::CanStart() {
    if (!m_active && !m_randomizeOnCreate)
        ShufflePieces();
    return true;
}

void CHOReliefMinigame::Update(float timeStep) {
    CHoMinigameBase::Update(timeStep);
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || !m_active)
        return;
    if (std::shared_ptr<CLabel> label = GetReliefConfig()->m_debugLabel.lock()) {
        char text[32];
        std::snprintf(text, sizeof(text), "Tick %d", ++TickCounter());
        label->SetText(text);
    }
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        piece->Update(timeStep);
    if (IsSolved())
        OnSolved();
}

bool CHOReliefMinigame::IsSolved() const {
    return std::all_of(m_pieces.begin(), m_pieces.end(), [](const std::shared_ptr<CHOReliefPiece>& piece) {
        if (piece->cellWidth <= 0.0f || piece->cellHeight <= 0.0f)
            return piece->column == 0 && piece->row == 0;
        return CellIndex(piece->position.x, piece->cellWidth) == piece->column &&
               CellIndex(piece->position.y, piece->cellHeight) == piece->row;
    });
}

void CHOReliefMinigame::OnSolved() {
    m_solved = true;
    SaveState();
    SetPieceColor(m_selected, HOReliefMinigamePlayCpp::kWhite);
    FireEventActions("OnFinished");
    FinishBySolving();
}

void CHOReliefMinigame::MovePiecesHome() {
    if (m_solved)
        return;
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces) {
        const vec2 home = HomeOf(*piece);
        piece->MoveTo(home.x, home.y);
    }
    SetPieceColor(m_selected, HOReliefMinigamePlayCpp::kWhite);
    m_solving = true;
}

void CHOReliefMinigame::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    if (!CanPlay() || m_solving)
        return;
    kinds.insert(GESTURE_DRAG);
    kinds.insert(GESTURE_TAP);
}

// --- clicks -------------------------------------------------------------------------------------------------------

void CHOReliefMinigame::OnMouseClick(int32_t kind, const vec2& position) {
    namespace F = HOReliefMinigamePlayCpp;
    CHoMinigameBase::OnMouseClick(kind, position);
    if (!CanPlay() || (kind != F::kLeftClick && kind != F::kTouchTap) || m_solving)
        return;
    int32_t column = 0;
    int32_t row = 0;
    if (!CellOf(ToLocal(position, false), column, row))
        return;
    std::shared_ptr<CHOReliefPiece> piece = GetPieceAt(column, row);
    if (!piece)
        return;
    if (piece == m_selected) {
        HideSelectionImage();
        SetPieceColor(piece, F::kWhite);
        m_selected.reset();
        FireEventActions("OnDeselect");
        return;
    }
    if (!m_selected) {
        m_selected = piece;
        if (m_selectionImage) {
            ShowSelectionImageAt(piece->position.x, piece->position.y);
            RemoveFromDrawList(m_selectionImage);
            auto at = std::find(m_drawList.begin(), m_drawList.end(), piece->image);
            m_drawList.insert(at == m_drawList.end() ? at : at + 1, m_selectionImage);
        }
        SetPieceColor(piece, GetReliefConfig()->m_selectColor);
        FireEventActions("OnSelect");
        return;
    }
    std::shared_ptr<CHOReliefPiece> selected = m_selected;
    piece->SwapWith(selected);
    PlaySwapSound();
    RemoveFromDrawList(piece->image);
    RemoveFromDrawList(selected->image);
    AppendToDrawList(selected->image);
    AppendToDrawList(piece->image);
    SetPieceColor(selected, F::kWhite);
    m_selected.reset();
    HideSelectionImage();
    FireEventActions("OnSwap");
    SaveState();
    if (m_active)
        PostProjectEvent3(GAME_EVENT_MOVE, GAME_RESULT_NONE, GAME_SUBJECT_MINIGAME, -1.0f);
}

// --- dragging ------------------------------------------------------------------------------------------------------

void CHOReliefMinigame::DoDragStart(SDragGestureEventInfo& record) {
    record.inputMode = GetInputMode();
    DropSelection();
    if (!CanPlay())
        return;
    int32_t column = 0;
    int32_t row = 0;
    if (!CellOf(ToLocal(record.position, false), column, row))
        return;
    std::shared_ptr<CHOReliefPiece> piece = GetPieceAt(column, row);
    if (!piece)
        return;
    m_dragOrigin = piece->position;
    m_selected = piece;
    RemoveFromDrawList(piece->image);
    RemoveFromDrawList(m_selectionImage);
    AppendToDrawList(m_selectionImage);
    AppendToDrawList(piece->image);
    SetPieceColor(piece, GetReliefConfig()->m_selectColor);
    FireEventActions("OnSelect");
}

void CHOReliefMinigame::DoDragUpdate(SDragGestureEventInfo& record) {
    if (!CanPlay() || !m_selected)
        return;
    const float width = CellWidth();
    const float height = CellHeight();
    if (width <= 0.0f || height <= 0.0f)
        return;
    const vec2 point = ToLocal(record.position, true);
    const int32_t column = std::clamp(CellIndex(point.x, width), 0, m_columns);
    const int32_t row = std::clamp(CellIndex(point.y, height), 0, m_rows);
    const float columns = static_cast<float>(m_columns);
    const float rows = static_cast<float>(m_rows);
    const float x = std::clamp(point.x, width * 0.5f, width * (columns - 0.5f));
    const float y = std::clamp(point.y, height * 0.5f, height * (rows - 0.5f));
    m_selected->PlaceAt(x - width / 2.0f, y - height / 2.0f);
    if (column < m_columns && row < m_rows)
        ShowSelectionImageAt(static_cast<float>(column) * width, static_cast<float>(row) * height);
    else
        HideSelectionImage();
}

void CHOReliefMinigame::DoDragEnd(SDragGestureEventInfo& record) {
    if (!CanPlay() || !m_selected)
        return;
    std::shared_ptr<CHOReliefPiece> dragged = m_selected;
    std::shared_ptr<CHOReliefPiece> other;
    int32_t column = 0;
    int32_t row = 0;
    if (CellOf(ToLocal(record.position, true), column, row))
        other = FindPieceAt(column, row, dragged);
    if (other) {
        dragged->SwapWith(other);
        if (!other->StandsAt(m_dragOrigin))
            other->MoveTo(m_dragOrigin.x, m_dragOrigin.y);
        PlaySwapSound();
    } else if (!dragged->StandsAt(m_dragOrigin)) {
        dragged->MoveTo(m_dragOrigin.x, m_dragOrigin.y);
    }
    if (other)
        RemoveFromDrawList(other->image);
    RemoveFromDrawList(dragged->image);
    AppendToDrawList(dragged->image);
    if (other)
        AppendToDrawList(other->image);
    DropSelection();
    FireEventActions(other ? "OnSwap" : "OnDeselect");
    SaveState();
}

} // namespace Orvex
