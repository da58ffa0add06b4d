// The rotating padlock: a dial (CPadlockObject, a panel whose rotation is
// animated) carries a ring of pieces (CPadlockPiece, each showing one of two
// pictures). Turn buttons (CPadlockButton) turn the dial by "Element count"
// pieces left or right; when a turn ends, the piece at the reading position
// ("Current piece", in "Piece number" order) flips its state. Every piece in
// state 1 opens the lock and finishes the mini-game (CPadlockMinigame).
//
// Angles are radians. The dial's rotation with piece 0 at the reading
// position is "Base rotation", taken once from the authored rotation; a
// piece step is a turn of 2π / "Pieces count", run linearly over "Piece
// rotation time" per step. A left turn raises the piece index and turns the
// dial back (the angle falls), a right turn lowers it; a turn never goes
// the other way round and never spans more than a whole turn. A press
// during a turn is dropped. A dial with fewer than one piece step, or whose
// "Current piece" lies beyond its pieces, refuses turns.
//
// Saved: the pieces' states (their "Initial state" is applied once), the
// dial's place and base rotation. The piece list is rebuilt at every start
// and load.
#pragma once

#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Reference.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CPadlockPiece : public CPanel {
    ORVEX_CLASS(CPadlockPiece, CPanel)
public:
    // State 1 − state (any state but 1 becomes 1), with its picture.
    void ToggleState();
    // State 1 with its picture.
    void Open();
    // "Initial state" applied once (then −1), and the picture of the state.
    void OnLoaded() override;

    int32_t m_pieceNumber = 0;
    std::string m_textureState0;
    std::string m_textureState1;
    int32_t m_initialState = 0;
    int32_t m_currentState = 0;

private:
    void ShowState();
};

class CPadlockButton : public CButton {
    ORVEX_CLASS(CPadlockButton, CButton)
public:
    bool m_leftRotation = false;
    int32_t m_elementCount = 1;
};

class CPadlockObject : public CPanel {
    ORVEX_CLASS(CPadlockObject, CPanel)
public:
    // Starts a turn by the steps (left raises the piece index); false when
    // it is refused: a turn runs, no pieces, the lock is open, or the dial
    // cannot turn ("Pieces count" below 1, "Current piece" beyond the list).
    bool Rotate(bool left, int32_t steps);
    // Every piece in state 1 (an empty list counts as open).
    bool IsOpen() const;
    bool IsTurning() const { return m_currentPiece != m_targetPiece; }
    void OpenAllPieces();
    // Every CPadlockPiece of the dial's hierarchy, in hierarchy order, then
    // sorted stably by "Piece number".
    void CollectPadlockPieces();
    const std::vector<std::shared_ptr<CPadlockPiece>>& GetPieces() const { return m_pieces; }

    // The panel's frame, then the running turn; its end wraps the place and
    // the rotation and flips the piece at the reading position.
    void Update(float timeStep) override;
    // "Base rotation" captured from the authored rotation, once.
    void OnLoaded() override;

    int32_t m_piecesCount = 0;
    int32_t m_currentPiece = 0;
    int32_t m_targetPiece = 0;
    float m_baseRotation = 0.0f;
    float m_pieceRotationTime = 0.2f;
    bool m_loaded = false;

private:
    void EndTurn();

    std::vector<std::shared_ptr<CPadlockPiece>> m_pieces;
    float m_startAngle = 0.0f;
    float m_endAngle = 0.0f;
    float m_elapsed = 0.0f;
};

class CPadlockMinigame : public CBaseMinigame {
    ORVEX_CLASS(CPadlockMinigame, CBaseMinigame)
public:
    // A turn button's click: its direction and steps turn the dial.
    void PadlockButtonPressed(const SEventCallInfo& info);

    // The first dial of the hierarchy into "Padlock", every button's
    // "OnClick" wired (once) to "PadlockButtonPressed", the pieces
    // collected.
    void StartGame() override;
    // The framework's frame; an open dial finishes.
    void Update(float timeStep) override;
    // Every piece opened, then the finish.
    void Solve() override;
    // The framework's step, then the dial's pieces collected.
    void OnLoaded() override;

    std::shared_ptr<CPadlockObject> GetPadlock() const { return m_padlock.lock(); }

    reference_ptr<CPadlockObject> m_padlock;
};

} // namespace Orvex
