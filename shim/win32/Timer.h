// Timers of the Linux platform layer: the high-resolution performance
// counter (the monotonic clock in nanoseconds) and the multimedia timer
// period, which Linux does not need.
#pragma once

#include <cstdint>

namespace Orvex::Shim {

bool QueryPerformanceCounter(int64_t& count);
bool QueryPerformanceFrequency(int64_t& frequency);
// Answers 0 (accepted); timers here are precise without it.
uint32_t TimeBeginPeriod(uint32_t milliseconds);

// Tests drive the counter: while a source is set, the counter answers it.
// Answers the source in place before.
using PerformanceCounterSource = int64_t (*)();
PerformanceCounterSource SetPerformanceCounterSource(PerformanceCounterSource source);

} // namespace Orvex::Shim
