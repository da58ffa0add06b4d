// Presentation pacing: the wait for the display's next refresh, its clock and
// the switch for unpaced runs.
#include "shim/d3d9/D3D9Device.h"
#include "shim/d3d9/SettingSwitch.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace Orvex::D3D9 {
namespace PresentPacerCpp {
namespace {

// Rates outside this range are taken for a display that does not know its own.
constexpr int kLowestRefreshRate = 20;
constexpr int kHighestRefreshRate = 1000;
constexpr int64_t kNsPerSecond = 1000000000LL;

int64_t MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

void SleepUntilMonotonic(int64_t until) {
    timespec at{};
    at.tv_sec = time_t(until / kNsPerSecond);
    at.tv_nsec = long(until % kNsPerSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

PresentClock& Clock() {
    static PresentClock clock;
    return clock;
}

int64_t Now() {
    const PresentClock& clock = Clock();
    return clock.now ? clock.now() : MonotonicNow();
}

void SleepUntil(int64_t until) {
    const PresentClock& clock = Clock();
    if (clock.sleepUntil)
        clock.sleepUntil(until);
    else
        SleepUntilMonotonic(until);
}

// -1: not decided yet (the environment decides at the first question).
SettingSwitch g_paced{"ORVEX_UNPACED", SettingSwitch::Reading::SetTurnsOff};

} // namespace
} // namespace PresentPacerCpp

void SetPresentClock(PresentClock clock) {
    if (!clock.now || !clock.sleepUntil)
        clock = PresentClock{};
    PresentPacerCpp::Clock() = std::move(clock);
}

void SetPresentPacing(bool paced) { PresentPacerCpp::g_paced.Set(paced); }
bool IsPresentPaced() { return PresentPacerCpp::g_paced.On(); }

int64_t RefreshPeriodNs(void* window) {
    int hertz = 0;
    if (!window || !GetWindowRefreshRate(window, hertz) || hertz < PresentPacerCpp::kLowestRefreshRate ||
        hertz > PresentPacerCpp::kHighestRefreshRate)
        hertz = kDefaultRefreshRate;
    return PresentPacerCpp::kNsPerSecond / hertz;
}

void PresentPacer::WaitForRefresh(int64_t periodNs) {
    if (periodNs <= 0)
        return;
    const int64_t now = PresentPacerCpp::Now();
    // The first present, or a display of another rate: the cadence starts
    // over from here.
    if (m_period != periodNs) {
        m_period = periodNs;
        m_next = now + periodNs;
    }
    if (now < m_next) {
        PresentPacerCpp::SleepUntil(m_next);
        m_next += periodNs;
        return;
    }
    // Late: no wait, and the refreshes missed are skipped.
    m_next += periodNs * ((now - m_next) / periodNs + 1);
}

} // namespace Orvex::D3D9
