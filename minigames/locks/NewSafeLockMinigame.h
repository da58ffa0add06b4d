// The dial of a combination safe turned freely: a drag round its centre or
// a two-finger rotation turns it while the gesture lasts; at the end it
// snaps at half a turn a second to the nearest of ten positions 36 degrees
// apart, its position moves on by the positions passed, and the turn enters
// one symbol: "L" and the new position when the dial was turned down, "R"
// when up. Each symbol is shown on its label ("Left Texts"/"Right Texts"
// may name a text of their own per position) and judged: its step count
// against the one "Solution1" to "Solution5" imply ("OnCorrectSymbolSet" or
// "OnIncorrectSymbolSet"), the symbol itself against the solution (the
// first differing one runs "OnSequenceCorrupted"). After five the dial is
// locked: "OnSequenceCompleted" or "OnWrongSequenceCompleted", and clicks
// run "OnClickWhenAllSet". "Reset" spins it back to 0 (not after an intact
// code); "ForceSolve" enters the solution without turning.
//
// A piece of a mini-game, not a mini-game: the actions of the mini-game
// around it react to its events. The entered code and the dial's position
// are saved.
#pragma once

#include "minigames/framework/MinigameObject.h"
#include "minigames/locks/DialCode.h"

#include <array>
#include <cstdint>
#include <string>

namespace Orvex {

class CNewSafeLockMinigame : public CMinigameObject {
    ORVEX_CLASS(CNewSafeLockMinigame, CMinigameObject)
public:
    // 36 degrees.
    static constexpr float kPositionAngle = 0.62831855f;
    // The snap and the reset spin turn half a turn a second.
    static constexpr float kTurnSpeed = 3.1415927f;
    // Seconds between two step sounds while turning.
    static constexpr float kSoundCooldown = 0.1f;

    CNewSafeLockMinigame();
    ~CNewSafeLockMinigame() override;

    // Bound as "Reset": the code cleared and the dial spun back to 0.
    void Reset();
    // Bound as "ForceSolve": the five expected symbols entered.
    virtual void ForceSolve();
    virtual bool IsSnapping() const { return m_snapping; }
    // The dial turned by the angle (radians) in a gesture; a jump of half a
    // turn or more is ignored.
    void ApplyTurn(float change);
    // The finished turn made a symbol.
    void CommitTurn();
    // One symbol of the position the way (2 "L", else "R").
    void EnterSymbol(int32_t position, int32_t direction);
    // The step counts the solutions imply, from position 0.
    void DeriveStepCounts();

    bool IsResetting() const { return m_resetting; }
    bool IsOpened() const { return m_opened; }
    bool IsTurning() const { return m_dragging || m_rotating; }

    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    void Update(float timeStep) override;
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;
    void OnLoaded() override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override { DoDragEnd(record); }
    void DoRotateStart(SRotateGestureEventInfo& record) override;
    void DoRotateUpdate(SRotateGestureEventInfo& record) override;
    void DoRotateEnd(SRotateGestureEventInfo& record) override;
    void DoRotateCancel(SRotateGestureEventInfo& record) override { DoRotateEnd(record); }
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    DialCode::Labels m_labels;
    std::array<std::string, DialCode::kSymbols> m_solutions;
    std::array<std::string, DialCode::kPositions> m_leftTexts;
    std::array<std::string, DialCode::kPositions> m_rightTexts;
    std::string m_stepSound;
    std::string m_resetSound;
    bool m_locked = false;
    std::array<int32_t, DialCode::kSymbols> m_stepCounts{};
    int32_t m_lastSymbol = 0;
    int32_t m_enteredLength = 0;
    bool m_corrupted = false;
    int32_t m_currentStep = 0;

private:
    bool TakesTurns() const { return !m_resetting && !m_locked && !m_snapping; }
    void BeginTurn();
    void StartSnap();
    void RunResetSpin(float timeStep);
    void RunSnap(float timeStep);
    void EndResetSpin();
    void PlayStep() const;

    bool m_dragging = false;
    bool m_rotating = false;
    bool m_snapping = false;
    bool m_opened = false;
    bool m_resetting = false;
    bool m_atZero = true;
    vec2 m_lastPointer;
    int32_t m_turnDirection = 0;
    float m_snapRemaining = 0.0f;
    float m_turnStartRotation = 0.0f;
    float m_turnTotal = 0.0f;
    float m_soundMark = 0.0f;
    float m_soundStepDegrees = 36.0f;
    float m_resetRemaining = 0.0f;
    float m_snapFirstDelta = 0.0f;
    float m_soundCooldown = 0.0f;
};

} // namespace Orvex
