// A combination dial turned with the mouse: the left button pressed on the
// dial grabs it, and while it is held the dial follows the pointer round
// its centre, one way only, stepping between ten positions 36 degrees apart
// (a "Step sound" for each). Letting the button go anywhere enters one
// symbol: "L" when the angle was turned down, "R" when up, and the number
// 10 − position (position 0 enters 0). The first symbol must go the
// "FirstRotation" way and the directions alternate after it. Five symbols
// make the code: each is shown on its label and judged against "Solution1"
// to "Solution5"; the first wrong one runs "OnSequenceCorrupted", five right
// ones "OnSequenceCompleted". "Reset" starts again at once. None of the
// dial's play is saved.
#pragma once

#include "minigames/framework/MinigameObject.h"
#include "minigames/locks/DialCode.h"

#include <array>
#include <cstdint>
#include <string>

namespace Orvex {

class CSafeLock : public CMinigameObject {
    ORVEX_CLASS(CSafeLock, CMinigameObject)
public:
    CSafeLock();
    ~CSafeLock() override;

    // Bound as "Reset": the code, the labels and the dial back to position
    // 0 at once; the first direction free again.
    void Reset();
    // Brings the angle into one turn and sets the dial on the nearest
    // position (a step sound when it changed).
    void StepDial();
    // Records one symbol of the number the way (2 "L", else "R").
    void EnterSymbol(int32_t number, int32_t direction);

    int32_t GetDialPosition() const { return m_position; }
    int32_t GetTurnDirection() const { return m_turnDirection; }
    int32_t GetEnteredCount() const { return m_enteredCount; }
    bool IsCorrupted() const { return m_corrupted; }
    bool IsGrabbed() const { return m_grabbed; }

    void Update(float timeStep) override;
    void OnLoaded() override;
    void OnMouseButtonDown(int32_t button, const vec2& position) override;

    DialCode::Labels m_labels;
    std::array<int32_t, DialCode::kSymbols> m_solutions{};
    std::string m_stepSound;
    int32_t m_firstRotation = DialCode::kRight;

private:
    // The pointer from the input service; none without one.
    static bool PointerPosition(vec2& position);
    static bool IsLeftButtonHeld();
    void TurnWithPointer();

    bool m_grabbed = false;
    vec2 m_lastPointer;
    int32_t m_positionCount = DialCode::kPositions;
    float m_dialAngle = 0.0f;
    int32_t m_position = 0;
    int32_t m_turnDirection = 0;
    int32_t m_enteredCount = 0;
    bool m_corrupted = false;
};

} // namespace Orvex
