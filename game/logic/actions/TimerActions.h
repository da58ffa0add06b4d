// Actions that start, stop and pause a timer ("Target Timer"). None of
// them counts as an action that would run when the hint system probes.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"
#include "scene/scenarios/Timer.h"

namespace Orvex {

// Starts the timer: with "Force Reset Timer" (the default) from a fresh
// interval, firing its "OnStart"; without, it only resumes a paused timer
// and answers false for any other.
class CStartTimerAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CStartTimerAction, CActionLogic)
public:
    bool IsAvailable() override { return false; }
    bool DoAction() override;

    reference_ptr<CTimer> m_targetTimer;
    bool m_forceReset = true;
};

// Stops the timer (its "OnStop" fires); true once the target resolves.
class CStopTimerAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CStopTimerAction, CActionLogic)
public:
    bool IsAvailable() override { return false; }
    bool DoAction() override;

    reference_ptr<CTimer> m_targetTimer;
};

// Pauses a running timer, keeping its time left; false when the timer is
// not running. No event fires.
class CPauseTimerAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CPauseTimerAction, CActionLogic)
public:
    bool IsAvailable() override { return false; }
    bool DoAction() override;

    reference_ptr<CTimer> m_targetTimer;
};

} // namespace Orvex
