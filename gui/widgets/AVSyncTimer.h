// CAVSyncTimer: the clock a movie panel hands its movie when the movie is to
// follow the music: the position of the current song plus a fixed offset in
// seconds (a negative offset holds the movie back), never below 0.
#pragma once

#include "audio/IAVSyncTimer.h"

namespace Orvex {

class CAVSyncTimer final : public IAVSyncTimer {
public:
    explicit CAVSyncTimer(float offset) : m_offset(offset) {}

    // The engine root's music manager's song position (0 while no song
    // plays) plus the offset, clamped at 0; 0 without a music manager.
    float GetTime() const override;
    // True while the engine root's audio device exists and is not
    // suspended (otherwise its play position cannot serve as a clock).
    bool IsValid() const override;

    float GetOffset() const { return m_offset; }

private:
    float m_offset;
};

} // namespace Orvex
