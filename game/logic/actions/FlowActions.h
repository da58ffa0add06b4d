// Actions that shape how other actions run: later (delay), one of several
// (random), several as one (group), one list or another (if-else); and the
// switch action, which makes a hierarchy switcher switch or a zoom switcher
// open its close-up.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"

#include <cstdint>

namespace Orvex {

// Runs its list "Actions" (looked up by its plain name) "Delay" seconds
// after firing, then, when "Looped", again after every interval of
// "Interval const" plus up to "Interval var" seconds: "Replay number" more
// times, or without end when that is 0 or less. The countdown runs in the
// hierarchy's update, at most one run per update; its state is reflected
// ("m_TimeLeftToFire", "m_Counting", "m_ReplaysLeft") and saved with the
// hierarchy.
class CDelayAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CDelayAction, CActionLogic)
public:
    static constexpr uint32_t kLoopedBit = 0x2;
    static constexpr uint32_t kCountingBit = 0x4;
    // A probe pass probes one delay's list at most this many times and one.
    static constexpr int32_t kMaxProbeVisits = 10;

    // Busy while counting; remaining is the time left.
    bool IsAnimating(float& remaining) override;
    // Finishes the countdown at once (runs the list as due, see the .cpp).
    void FinishAnimations() override;
    void Update(float timeStep) override;
    // Finishes a running countdown, then starts afresh; "Delay" 0 runs the
    // list at once. Answers true.
    bool DoAction() override;
    // Probes the list at once, bounded by the probe's visit table.
    bool Probe() override;

    // The countdown ran out: runs the list and starts the next countdown
    // when one is due.
    virtual void OnDelayElapsed();
    // Fires every action of "Actions" now; the answers are ignored.
    virtual void FireActions();

    bool IsLooped() const { return (GetCustomWord() & kLoopedBit) != 0; }
    void SetLooped(bool on);
    bool IsCounting() const { return (GetCustomWord() & kCountingBit) != 0; }

    float m_delay = 0.0f;
    float m_intervalConst = 0.0f;
    float m_intervalVar = 0.0f;
    int32_t m_replayNumber = 0;
    float m_timeLeftToFire = 0.0f;
    int32_t m_replaysLeft = 0;

private:
    void SetCounting(bool on);
    // OnDelayElapsed with the action marked as firing, so that its list
    // cannot fire it again from inside.
    void ElapseGuarded();
};

// Fires one action of its "Actions" event list, drawn at random.
class CRandomAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CRandomAction, CActionLogic)
public:
    bool DoAction() override;
};

// Fires its whole "Actions" event list and answers true; its probe
// descends into the list.
class CGroupAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CGroupAction, CActionLogic)
public:
    bool DoAction() override;
    bool Probe() override { return DoAction(); }
};

// Its "Conditions" choose between "On True Actions" and "On False Actions"
// instead of holding the action back.
class CIfElseAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CIfElseAction, CActionLogic)
public:
    bool CheckConditions() override { return true; }
    bool DoAction() override;
    bool Probe() override { return DoAction(); }
    // Counts when its conditions hold and the base rule holds.
    bool IsAvailable() override;

private:
    bool ConditionsHold();
};

// "Target": a hierarchy switcher switches (its script method
// "SwitchToTarget"), a zoom switcher opens its close-up ("OpenZoom");
// anything else answers false.
class CSwitchAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSwitchAction, CActionLogic)
public:
    bool DoAction() override;
    // Counts when "Target" resolves.
    bool IsAvailable() override;

    reference_ptr<IHierarchyObject> m_target;
};

} // namespace Orvex
