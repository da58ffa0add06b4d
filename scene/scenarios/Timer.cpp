/*
 * Counts a time down in Update and fires events by name, both as triggers and as action lists.
 * Start, StopTimer and the reaction to a written "Active" set up or end a run; Update alone
 * decides whether a finished interval is followed by another. Fast-forward goes through
 * IsAnimating and FinishAnimations, which share one test of what counts as busy. Event handlers
 * run in the middle of these methods, so the order of state changes and firing matters.
 */
#include "scene/scenarios/Timer.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "core/rtti/Random.h"

namespace Orvex {

namespace TimerFile {
namespace {

const char* const kOnStart = "OnStart";
const char* const kOnStop = "OnStop";
const char* const kOnTimer = "OnTimer";

} // namespace
} // namespace TimerFile

ORVEX_REGISTER_CLASS(CTimer, 0) {
    using C = CTimer;
    b.Field("Active", &C::m_active).Desc("When selected, the Timer is active and counting.");
    b.Field("Timer", &C::m_interval).Desc("Time in seconds until the Timer stops or loops.");
    b.Field("Interval Var", &C::m_intervalVar);
    b.Field("Repeat Count", &C::m_repeatCount);
    b.Field("Looped", &C::m_looped).Desc("When selected, the timer will re-activate itself automatically.");
    // The running state: saved with the hierarchy, so a timer goes on
    // where it was.
    b.Field("TimeLeft", &C::m_timeLeft).Flags(FIELDFLAG_MARKED);
    b.Field("Repeat Left", &C::m_repeatLeft).Flags(FIELDFLAG_MARKED);
    b.Field("TimerPaused", &C::m_paused).Flags(FIELDFLAG_MARKED);
    b.Field("Use Fast Forward", &C::m_useFastForward);
    b.Event("Events", TimerFile::kOnStart).Flags(FIELDFLAG_READ_ONLY);
    b.Event("Events", TimerFile::kOnStop).Flags(FIELDFLAG_READ_ONLY);
    b.Event("Events", TimerFile::kOnTimer).Flags(FIELDFLAG_READ_ONLY);
    b.Method("StartTimer", &C::StartTimerMethod);
    b.Method("StopTimer", &C::StopTimerMethod);
    // Each name is registered as an event and as a trigger, because FireEvent serves both under
    // the same name.
    b.Trigger<void()>(TimerFile::kOnStart);
    b.Trigger<void()>(TimerFile::kOnStop);
    b.Trigger<void()>(TimerFile::kOnTimer);
}

CTimer::CTimer() = default;
CTimer::~CTimer() = default;

// --- running -----------------------------------------------------------------------------------

void CTimer::FireEvent(const char* name) {
    FireTrigger(name);
    FireEventActions(name);
}

float CTimer::DrawInterval() const {
    const float low = m_interval;
    const float high = m_intervalVar + m_interval;
    // With "Timer" 10, "Interval Var" 4 and a draw of 0.25 this gives 10 + 0.25 x 4 = 11. With
    // "Interval Var" 0 it is exactly 10 whatever is drawn.
    return low + OrvexRandUnit() * (high - low);
}

bool CTimer::Start(bool reset) {
    if (!reset) {
        if (!m_paused)
            return false;
        m_active = true;
        m_paused = false;
        return true;
    }
    const float interval = DrawInterval();
    m_active = true;
    m_paused = false;
    m_repeatLeft = m_repeatCount;
    m_timeLeft = interval;
    // Fired last, so a handler sees the complete new run and can stop or pause it.
    FireEvent(TimerFile::kOnStart);
    return true;
}

bool CTimer::StartTimer() { return Start(true); }

bool CTimer::StopTimer() {
    // Cleared before the event, so a handler that starts the timer again is not undone.
    m_active = false;
    FireEvent(TimerFile::kOnStop);
    return true;
}

bool CTimer::Pause() {
    if (!m_active || m_paused)
        return false;
    m_paused = true;
    return true;
}

void CTimer::Update(float timeStep) {
    CHierarchyObject::Update(timeStep);
    if (!m_active || m_paused)
        return;
    m_timeLeft -= timeStep;
    if (m_timeLeft > 0.0f)
        return;
    FireEvent(TimerFile::kOnTimer);
    // Whatever the handlers did to "Active", the run decides alone.
    m_active = false;
    // With "Repeat Count" 2 the count left goes 2, 1, 0 over two re-arms, and the third firing
    // ends the run.
    if (m_looped) {
        if (m_repeatCount == 0) {
            m_active = true;
        } else if (m_repeatLeft != 0) {
            --m_repeatLeft;
            m_active = true;
        }
    }
    // Replaces any time left that a handler may have set.
    if (m_active)
        m_timeLeft = DrawInterval();
}

// --- fast-forward ----------------------------------------------------------------------------------

bool CTimer::IsBusy() const { return m_active && !m_paused && !m_looped && m_useFastForward; }

bool CTimer::IsAnimating(float& remaining) {
    // A looped timer does not count as busy: with no repeat limit it would never finish.
    if (IsBusy())
        return true;
    return CHierarchyObject::IsAnimating(remaining);
}

void CTimer::FinishAnimations() {
    CHierarchyObject::FinishAnimations();
    if (!IsBusy())
        return;
    FireEvent(TimerFile::kOnTimer);
    m_active = false;
    // With 3 repeats left, this call fires and sets the count to 0; a second call fires again and
    // then stops. The remaining repeats are not fired one by one.
    if (m_repeatCount != 0 && m_repeatLeft != 0) {
        m_repeatLeft = 0;
        m_active = true;
    }
}

// --- property reactions ------------------------------------------------------------------------------

void CTimer::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHierarchyObject::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string name = property->GetName();
    if (name == "Active") {
        if (m_active)
            Start(true);
        else
            StopTimer();
    } else if (name == "Timer") {
        // "Interval Var" plays no part here; it counts again at the next draw.
        m_timeLeft = m_interval;
    }
}

} // namespace Orvex
