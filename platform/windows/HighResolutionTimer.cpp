/*
 * Turns raw counter readings into seconds for each frame. m_stoppedAt doubles as the state: 0
 * means running, any other value is the reading at which time froze, and Stop, Resume and Tick
 * branch on it.
 */
#include "platform/windows/HighResolutionTimer.h"

#include "shim/win32/Timer.h"

namespace Orvex {

CHighResolutionTimer::CHighResolutionTimer() {
    Shim::QueryPerformanceFrequency(m_frequency);
    // Tick divides by this, so it must not be 0.
    if (m_frequency <= 0)
        m_frequency = 1;
    m_start = m_stoppedAt = m_last = Now();
}

int64_t CHighResolutionTimer::Now() {
    int64_t now = 0;
    Shim::QueryPerformanceCounter(now);
    return now;
}

void CHighResolutionTimer::Reset() {
    const int64_t now = Now();
    m_start = now;
    m_stoppedAt = 0;
    m_last = now;
}

void CHighResolutionTimer::Stop() {
    if (m_stoppedAt != 0)
        return;
    const int64_t now = Now();
    m_stoppedAt = now;
    m_last = now;
}

void CHighResolutionTimer::Resume() {
    if (m_stoppedAt == 0)
        return;
    const int64_t now = Now();
    // Moving the start forward by the pause drops it from the total: start 100, stopped at 300,
    // resumed at 500 gives start 300, so a tick at 600 totals 300 counts.
    m_start += now - m_stoppedAt;
    m_last = now;
    m_stoppedAt = 0;
}

CHighResolutionTimer::STick CHighResolutionTimer::Tick() {
    const int64_t now = m_stoppedAt != 0 ? m_stoppedAt : Now();
    STick tick;
    tick.step = static_cast<double>(now - m_last) / static_cast<double>(m_frequency);
    if (tick.step < 0.0)
        tick.step = 0.0;
    m_last = now;
    tick.total = static_cast<double>(now - m_start) / static_cast<double>(m_frequency);
    tick.absolute = static_cast<double>(now) / static_cast<double>(m_frequency);
    return tick;
}

} // namespace Orvex
