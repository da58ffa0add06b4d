// A process-wide on/off setting of the drawing device (frame reuse, the
// frame comparison, presentation pacing): a call sets it; until one does,
// an environment variable decides, read at the switch's first use. Reading
// it is one atomic load once decided; a call made at any time wins over the
// environment.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Orvex::D3D9 {

class SettingSwitch {
public:
    // What the variable's value means; unset, the switch takes the other side.
    enum class Reading : uint8_t {
        SetTurnsOn,   // on when it holds anything but "" or "0"
        SetTurnsOff,  // off when it holds anything but "" or "0"
        ZeroTurnsOff, // off when it holds "0"
    };
    constexpr SettingSwitch(const char* variable, Reading reading) : m_variable(variable), m_reading(reading) {}

    void Set(bool on) { m_state = on ? 1 : 0; }
    bool On() {
        const int state = m_state.load();
        return state < 0 ? Decide() : state != 0;
    }

private:
    bool Decide() {
        const char* value = std::getenv(m_variable);
        const bool set = value && *value && std::strcmp(value, "0") != 0;
        const bool on = m_reading == Reading::SetTurnsOn    ? set
                        : m_reading == Reading::SetTurnsOff ? !set
                                                            : !(value && std::strcmp(value, "0") == 0);
        int expected = -1;
        m_state.compare_exchange_strong(expected, on ? 1 : 0);
        return m_state.load() != 0;
    }

    const char* m_variable;
    Reading m_reading;
    std::atomic<int> m_state{-1}; // -1: not decided yet
};

} // namespace Orvex::D3D9
