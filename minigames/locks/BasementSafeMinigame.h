// The basement safe: a code wheel ("Wheel") and a row of letter windows,
// the stepping cipher slide fields at and below "Cipher parent". Eight
// bound turns ("Rotate2Right" … "Rotate7Left") turn the wheel by 2, 3, 4 or
// 7 letter steps (2π / "Letter count" each, at "Wheel Speed" degrees a
// second, through the framework's RotateObject); once the wheel stops, the
// current window and every later one slide by as many symbols the turn's
// way, the current window fades in and the next becomes current. With
// every window set, "OnGoodCode" or "OnBadCode" runs and the entry starts
// again at window 0. The safe never finishes itself: "OnGoodCode"'s actions
// do. A turn while the wheel turns or a window slides is refused. Reset
// turns the wheel home the short way and slides the windows back; Solve
// slides them to their solutions. Without windows, or once finished, the
// code is never judged.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CCipherSlideField;
class CRotator;
class CWidget;

class CBasementSafeMinigame : public CBaseMinigame {
    ORVEX_CLASS(CBasementSafeMinigame, CBaseMinigame)
public:
    CBasementSafeMinigame();
    ~CBasementSafeMinigame() override;

    // A turn of the wheel by steps letters; false when it is refused.
    bool RotateBy(int32_t steps, bool right);
    void Rotate2Right() { RotateBy(2, true); }
    void Rotate2Left() { RotateBy(2, false); }
    void Rotate3Right() { RotateBy(3, true); }
    void Rotate3Left() { RotateBy(3, false); }
    void Rotate4Right() { RotateBy(4, true); }
    void Rotate4Left() { RotateBy(4, false); }
    void Rotate7Right() { RotateBy(7, true); }
    void Rotate7Left() { RotateBy(7, false); }
    // The wheel's turn by the angle in radians (a running one stops first).
    void RotateWheel(float radians);
    // The windows from the current one on slide by steps.
    void ApplyStep(int32_t steps, bool right);
    // The wheel turns or a window slides.
    bool IsBusy() const;
    bool IsCodeCorrect() const;
    void PlayRotateSound(int32_t steps);
    const std::vector<std::shared_ptr<CCipherSlideField>>& GetWindows() const { return m_letterFields; }

    // --- overrides -------------------------------------------------------------------------------
    void Update(float timeStep) override;
    void SetUpGame() override;
    void Solve() override;
    void Reset() override;
    void DetachFromHierarchy() override;

    reference_ptr<CWidget> m_wheel;
    uint32_t m_letterCount = 12;
    reference_ptr<CHierarchyObject> m_cipherParent;
    float m_wheelSpeed = 90.0f;
    uint32_t m_currentDigitIndex = 0;

private:
    std::vector<std::shared_ptr<CCipherSlideField>> m_letterFields;
    std::shared_ptr<CRotator> m_wheelTurn;
    int32_t m_pendingSteps = 0;
    bool m_pendingRight = true;
};

} // namespace Orvex
