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
// The click kinds OnMouseClick acts on; any other kind reaches only the base class.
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
        // The offset is added before the conversion, so it counts in the pointer's units: a
        // pointer at (300, 200) with an offset of (0, -40) is converted as (300, 160).
        at = vec2{at.x + offset.x, at.y + offset.y};
    }
    return WorldToLocal(at, true);
}

std::shared_ptr<CHOReliefPiece> CHOReliefMinigame::FindPieceAt(int32_t column, int32_t row,
                                                               const std::shared_ptr<CHOReliefPiece>& excluded) const {
    return m_board.FindPieceAt(Settings(), column, row, excluded);
}

// --- starting and the update ----------------------------------------------------------------------------------------

bool CHOReliefMinigame::CanStart() {
    // With the flag off the pieces glide apart as the puzzle starts; with it on, OnLoaded has
    // already seen to their order. An active puzzle is not shuffled again.
    if (!m_active && !m_randomizeOnCreate)
        ShufflePieces();
    return true;
}

void CHOReliefMinigame::Update(float timeStep) {
    CHoMinigameBase::Update(timeStep);
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The base class has had its update by now; only the board stands still in the editor and
    // while the puzzle is inactive.
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || !m_active)
        return;
    if (std::shared_ptr<CLabel> label = GetReliefConfig()->m_debugLabel.lock()) {
        // Large enough for any count: "Tick ", at most 11 characters of number and the terminator
        // make 17.
        char text[32];
        std::snprintf(text, sizeof(text), "Tick %d", ++TickCounter());
        label->SetText(text);
    }
    m_board.Step(timeStep);
    // Tested after the step, so a piece that arrives in this frame can solve the puzzle in the
    // same frame.
    if (IsSolved())
        OnSolved();
}

bool CHOReliefMinigame::IsSolved() const { return m_board.IsSolved(); }

void CHOReliefMinigame::OnSolved() {
    // Set first, so CanPlay is false from here on and MovePiecesHome does nothing.
    m_solved = true;
    m_board.SettleHome(Settings());
    // Saved after the pieces are settled, so the string records the solved order, and before the
    // event, so its actions find the final state.
    SaveState();
    m_board.UntintSelected();
    FireEventActions("OnFinished");
    FinishBySolving();
}

void CHOReliefMinigame::MovePiecesHome() {
    // Only starts the moves; the finish follows from Update once the board tests as solved.
    if (!m_solved)
        m_board.MoveHome(Settings());
}

void CHOReliefMinigame::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    if (!CanPlay() || m_board.IsSolving())
        return;
    kinds.insert(GESTURE_DRAG);
    kinds.insert(GESTURE_TAP);
}

// --- clicks and drags ---------------------------------------------------------------------------------------------

void CHOReliefMinigame::OnMouseClick(int32_t kind, const vec2& position) {
    namespace F = HOReliefMinigamePlayCpp;
    CHoMinigameBase::OnMouseClick(kind, position);
    if (kind != F::kLeftClick && kind != F::kTouchTap)
        return;
    // A first click that merely selects a piece ends at the test below; a second one that swaps
    // goes on to save.
    const CReliefBoard::EPlay play = m_board.Click(Settings(), ToLocal(position, false), CanPlay());
    // A click that deselects saves nothing.
    if (!m_board.Announce(play, GetReliefConfig()->m_swapSound) || play != CReliefBoard::EPlay::Swapped)
        return;
    SaveState();
    if (m_active)
        PostProjectEvent3(GAME_EVENT_MOVE, GAME_RESULT_NONE, GAME_SUBJECT_MINIGAME, -1.0f);
}

void CHOReliefMinigame::DoDragStart(SDragGestureEventInfo& record) {
    record.inputMode = GetInputMode();
    // The piece is picked by the bare pointer, while DoDragUpdate and DoDragEnd add the device's
    // offset to the position.
    const CReliefBoard::EPlay play = m_board.DragStart(Settings(), ToLocal(record.position, false), CanPlay());
    m_board.Announce(play, GetReliefConfig()->m_swapSound);
}

void CHOReliefMinigame::DoDragUpdate(SDragGestureEventInfo& record) {
    m_board.DragUpdate(Settings(), ToLocal(record.position, true), CanPlay());
}

void CHOReliefMinigame::DoDragEnd(SDragGestureEventInfo& record) {
    const CReliefBoard::EPlay play = m_board.DragEnd(Settings(), ToLocal(record.position, true), CanPlay());
    // Unlike a click, a drop is saved whenever Announce returns true, not just after a swap. A
    // cancelled drag takes this path too.
    if (m_board.Announce(play, GetReliefConfig()->m_swapSound))
        SaveState();
}

} // namespace Orvex
