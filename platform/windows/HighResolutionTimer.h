// The frame timer over the high-resolution performance counter. It can be
// stopped and resumed: time spent stopped is left out of its total, and
// every tick while stopped has a step of 0.
#pragma once

#include <cstdint>

namespace Orvex {

class CHighResolutionTimer {
public:
    struct STick {
        double total = 0.0;    // seconds since Reset, less the stopped time
        double absolute = 0.0; // the counter in seconds
        double step = 0.0;     // seconds since the previous tick, never below 0
    };

    // Created stopped.
    CHighResolutionTimer();

    void Reset();
    // Only while running.
    void Stop();
    // Only while stopped.
    void Resume();
    STick Tick();

    bool IsStopped() const { return m_stoppedAt != 0; }

private:
    static int64_t Now();

    int64_t m_frequency = 0;
    int64_t m_start = 0;
    int64_t m_stoppedAt = 0;
    int64_t m_last = 0;
};

} // namespace Orvex
