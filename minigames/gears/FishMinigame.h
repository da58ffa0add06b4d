// The fish rings: four rings (outmost, outer, inner, inmost), any widgets
// the mini-game references, each turning in its own direction in a fixed
// number of equal steps. The bound methods "RotateOutmost" … "RotateInmost"
// turn one ring on to its next step boundary, smoothly at the common
// "Rotation speed" (full turns per second), through the framework's
// RotateObject. Every start sets the rings to random steps other than home;
// the puzzle is solved when every ring stands on a whole number of full
// turns, tested once after the longest running turn has ended.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Widget.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CFishMinigame : public CBaseMinigame {
    ORVEX_CLASS(CFishMinigame, CBaseMinigame)
public:
    // One ring's settings (a group of its own), as the methods read them.
    struct SRing {
        const reference_ptr<CWidget>& ring;
        bool clockwise;
        int32_t steps;
    };
    enum ERing : int32_t { kOutmost = 0, kOuter = 1, kInner = 2, kInmost = 3, kRingCount = 4 };

    CFishMinigame();
    ~CFishMinigame() override;

    // "Possible steps" at least 2 (a draw modulo n − 1 and a remainder by n).
    static int32_t StepsOf(const SRing& ring);
    // The ring's angle over one step, snapped where it lies a hair short of
    // a boundary.
    static float StepsTurned(float angle, int32_t steps);
    // Every ring home, outmost to inmost.
    virtual bool IsSolved();
    // Home when the ring does not resolve or stands on whole turns.
    virtual bool IsRingHome(const SRing& ring);
    // The ring turns its own way to the next full turn.
    virtual void SolveRing(const SRing& ring);
    // The ring turns on to its next step boundary.
    void TurnRingOneStep(const SRing& ring);

    SRing Ring(ERing which) const;
    void RotateOutmost() { TurnRingOneStep(Ring(kOutmost)); }
    void RotateOuter() { TurnRingOneStep(Ring(kOuter)); }
    void RotateInner() { TurnRingOneStep(Ring(kInner)); }
    void RotateInmost() { TurnRingOneStep(Ring(kInmost)); }

    float GetRemainingTurnTime() const { return m_remainingTime; }
    bool IsCheckPending() const { return m_checkPending; }

    // Busy while a turn runs, else the framework's answer.
    bool IsAnimating(float& remaining) override;
    // The framework's; a running turn ends at once and the rings finish,
    // home or not.
    void FinishAnimations() override;
    // The framework's; once the longest turn has ended, the test.
    void Update(float timeStep) override;
    // The framework's finish, then the rings take no input.
    void Finish() override;
    // New random ring angles at every start.
    void StartGame() override;
    // Every ring turns to its next full turn; the update then finishes.
    void Solve() override;

    reference_ptr<CWidget> m_outmostRing;
    bool m_outmostClockwise = true;
    int32_t m_outmostSteps = 8;
    reference_ptr<CWidget> m_outerRing;
    bool m_outerClockwise = false;
    int32_t m_outerSteps = 6;
    reference_ptr<CWidget> m_innerRing;
    bool m_innerClockwise = true;
    int32_t m_innerSteps = 6;
    reference_ptr<CWidget> m_inmostRing;
    bool m_inmostClockwise = false;
    int32_t m_inmostSteps = 4;
    float m_rotationSpeed = 0.2f;

private:
    // The turn of the ring by the angle at the common speed, recorded.
    void Turn(CWidget& ring, float angle);

    float m_remainingTime = 0.0f;
    bool m_checkPending = false;
    std::vector<std::shared_ptr<CRotator>> m_turns;
};

} // namespace Orvex
