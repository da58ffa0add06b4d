// The door lock: up to six sickle-shaped levers, each a pressable piece (a
// CMinigameObject under "Sickle MG objects") over a picture that turns
// (under "Sickle images", picture n belonging to lever n). The left button
// pressed on a lever takes it; moving the pointer round the picture's
// centre turns the picture with it, towards "Sickle Final Angle <n>"
// (degrees; the sign gives the direction) only. Past "Minimum Angle factor"
// of it the lever takes no more input and the picture glides the rest of
// the way over "Dock sickle time"; let go earlier (button up, or the
// pointer off the lever), the picture springs back to 0. Every picture at
// its final angle finishes the lock; a skip turns them home over 3 s. The
// lever rules are CLeverDrag's, as the trap door's are.
//
// Docked levers keep "No Input" and their pictures their "Rotation" in the
// saved game; the lever held is not saved.
#pragma once

#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/locks/LeverDrag.h"

#include <memory>
#include <vector>

namespace Orvex {

class CMinigameObject;

class CDoorLockMinigame : public CBaseMinigame {
    ORVEX_CLASS(CDoorLockMinigame, CBaseMinigame)
public:
    static constexpr float kDefaultFinalAngle = 120.0f;
    static constexpr float kSolveSeconds = 3.0f;

    CDoorLockMinigame();
    ~CDoorLockMinigame() override;

    // Bound as "SicklePressed": a lever pressed while none is held is taken.
    void SicklePressed(const SEventCallInfo& info);
    // Bound as "SickleLostFocus": the held lever let go (button up, or the
    // pointer left it).
    void SickleLostFocus(const SEventCallInfo& info);

    // The pointer's angle round the lever's picture, in [0, 2π); 0 without
    // a picture.
    float GetGrabAngle(const std::shared_ptr<CMinigameObject>& lever) const;
    std::shared_ptr<CMinigameObject> GetLeverImage(const std::shared_ptr<CMinigameObject>& lever) const;
    // The lever's place in the list; −1 when it is none.
    int IndexOfLever(const std::shared_ptr<IHierarchyObject>& lever) const;
    // Every picture at its final angle.
    bool IsSolved() const;
    const std::shared_ptr<CMinigameObject>& GetHeldLever() const { return m_held; }
    const std::vector<std::shared_ptr<CMinigameObject>>& GetLevers() const { return m_levers; }
    const std::vector<std::shared_ptr<CMinigameObject>>& GetLeverImages() const { return m_images; }

    void Update(float timeStep) override;
    void OnLeave() override { CBaseMinigame::OnLeave(); }
    void DetachFromHierarchy() override;
    // The held lever springs back and is let go.
    void DropHoldObject() override;
    // The lists rebuilt; the first time the levers wired to the handlers.
    void SetUpGame() override;
    // The hand cursor over the levers.
    void StartGame() override;
    // Every picture turned home over 3 s; the finish follows.
    void Solve() override;

    reference_ptr<CHierarchyObject> m_leverObjects;
    reference_ptr<CHierarchyObject> m_leverImages;
    CLeverDrag::FinalAngles m_finalAngles;
    float m_minimumAngleFactor = 0.8f;
    float m_dockTime = 0.5f;

private:
    void TurnHeldLever();

    std::vector<std::shared_ptr<CMinigameObject>> m_levers;
    std::vector<std::shared_ptr<CMinigameObject>> m_images;
    std::shared_ptr<CMinigameObject> m_held;
    CLeverDrag m_lever;
};

} // namespace Orvex
