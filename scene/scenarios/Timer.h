// CTimer: an invisible scene object that fires "OnTimer" after a time:
// once, a number of times, or for ever.
//
// While "Active" and not "TimerPaused" it counts "TimeLeft" down in the
// hierarchy's update (its children first) and, when the time runs out,
// fires "OnTimer" (trigger connections first, then the action list). Then
// it stops, unless "Looped" re-arms it: for ever with "Repeat Count" 0,
// else while "Repeat Left" allows (N repeats: N + 1 firings per start). At
// most one firing happens per update; a re-armed timer draws a fresh
// interval "Timer" + r x "Interval Var" and drops the overshoot. The
// natural end fires no "OnStop".
//
// Started with reset ("StartTimer", "Active" written true, the start
// action's default) it draws a fresh interval, copies "Repeat Count" into
// "Repeat Left" and fires "OnStart". Started without reset it only resumes
// a paused timer, keeping the time left. "StopTimer" (also "Active" written
// false) clears "Active" and fires "OnStop", even on an idle timer.
//
// Fast-forward: a running one-shot timer with "Use Fast Forward" reports
// itself busy and fires at once when finished.
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>

namespace Orvex {

class CTimer : public CHierarchyObject {
    ORVEX_CLASS(CTimer, CHierarchyObject)
public:
    CTimer();
    ~CTimer() override;

    // Running, not paused, one-shot and taking part in fast-forward; the
    // remaining time is left untouched.
    bool IsAnimating(float& remaining) override;
    // Fires a busy timer at once; with repeats left it stays busy once more.
    void FinishAnimations() override;
    void Update(float timeStep) override;
    // "Active" written: stop (false) or start with reset (true); "Timer"
    // written: the time left becomes the whole new interval.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    // Start with reset.
    virtual bool StartTimer();
    // Clears "Active" and fires "OnStop"; always true.
    virtual bool StopTimer();

    // With reset: a fresh run (true). Without: resumes a paused timer
    // (true), else changes nothing (false).
    bool Start(bool reset);
    // Suspends a running timer (true); false when it is not running.
    bool Pause();

    bool IsActive() const { return m_active; }
    bool IsPaused() const { return m_paused; }
    bool IsLooped() const { return m_looped; }
    float GetTimeLeft() const { return m_timeLeft; }
    int32_t GetRepeatLeft() const { return m_repeatLeft; }

    // Declared order of the stored members.
    float m_intervalVar = 0.0f;
    float m_interval = 10.0f;
    int32_t m_repeatCount = 0;
    int32_t m_repeatLeft = 0;
    float m_timeLeft = 0.0f;
    bool m_active = false;
    bool m_looped = false;
    bool m_paused = false;
    bool m_useFastForward = true;

private:
    // The registered method forms (no answer).
    void StartTimerMethod() { StartTimer(); }
    void StopTimerMethod() { StopTimer(); }
    // The trigger of that name, then its action list.
    void FireEvent(const char* name);
    // "Timer" + r x "Interval Var" for a fresh r.
    float DrawInterval() const;
    bool IsBusy() const;
};

} // namespace Orvex
