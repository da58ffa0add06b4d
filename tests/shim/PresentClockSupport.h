// A scripted clock for the device's presentation pacing: time moves only when
// a test advances it or a present sleeps, and every reading and sleep is
// counted. Pacing is on while it is installed; everything is put back at the
// end.
#pragma once

#include "shim/d3d9/D3D9Device.h"

#include <cstdint>
#include <vector>

namespace OrvexTest {

class ScriptedPresentClock {
public:
    explicit ScriptedPresentClock(int64_t start = 1000000000LL)
        : now(start), m_wasPaced(Orvex::D3D9::IsPresentPaced()) {
        Orvex::D3D9::SetPresentClock({[this] {
                                          ++reads;
                                          return now;
                                      },
                                      [this](int64_t until) {
                                          sleeps.push_back(until - now);
                                          if (until > now)
                                              now = until;
                                      }});
        Orvex::D3D9::SetPresentPacing(true);
    }
    ~ScriptedPresentClock() {
        Orvex::D3D9::SetPresentClock({});
        Orvex::D3D9::SetPresentPacing(m_wasPaced);
    }
    ScriptedPresentClock(const ScriptedPresentClock&) = delete;
    ScriptedPresentClock& operator=(const ScriptedPresentClock&) = delete;

    void Advance(int64_t ns) { now += ns; }

    int64_t now;
    int reads = 0;
    // The length of each sleep asked for, in nanoseconds.
    std::vector<int64_t> sleeps;

private:
    bool m_wasPaced;
};

} // namespace OrvexTest
