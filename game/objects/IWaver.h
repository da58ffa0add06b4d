// What code below the game objects asks of a waver: switch its motion on or
// off and change its frequency and amplitude over time. Both wavers
// implement it; callers reach it by cross-casting a scene object.
#pragma once

#include <cstdint>

namespace Orvex {

class IWaver {
public:
    // Mask bits of a queued change.
    static constexpr int32_t kChangeFrequency = 1;
    static constexpr int32_t kChangeAmplitude = 2;

    virtual ~IWaver() = default;

    // Sets or clears "Active"; a waver that is not active does not move its
    // objects.
    virtual void SetActive(bool active) = 0;
    // Appends a change: after delay seconds, "Frequency" (mask bit 1) and
    // "Amplitude" (mask bit 2) move linearly from their values at that
    // moment to the new ones over duration seconds. Values whose mask bit
    // is clear are ignored; several changes run side by side.
    virtual void QueueChange(float duration, float frequency, float amplitude, int32_t mask, float delay) = 0;
    // Drops every change still pending.
    virtual void ClearChanges() = 0;
};

} // namespace Orvex
