// The performance counter over the monotonic clock.
#include "shim/win32/Timer.h"

#include <ctime>
#include <utility>

namespace Orvex::Shim {
namespace TimerCpp {
namespace {

PerformanceCounterSource g_source = nullptr;

} // namespace
} // namespace TimerCpp

bool QueryPerformanceCounter(int64_t& count) {
    if (TimerCpp::g_source) {
        count = TimerCpp::g_source();
        return true;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying, so the product is 64-bit: 2 s and 5 ns give 2000000005.
    count = static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    return true;
}

bool QueryPerformanceFrequency(int64_t& frequency) {
    // Stays at nanoseconds even while a source is set, so a source's values are read in that unit.
    frequency = 1000000000LL;
    return true;
}

uint32_t TimeBeginPeriod(uint32_t) { return 0; }

PerformanceCounterSource SetPerformanceCounterSource(PerformanceCounterSource source) {
    // After the swap the parameter holds the former source; passing null returns to the clock.
    std::swap(TimerCpp::g_source, source);
    return source;
}

} // namespace Orvex::Shim
