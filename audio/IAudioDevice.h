// The audio device, as far as the movie panels ask it. The game has none
// yet (the engine root's device is empty).
#pragma once

namespace Orvex {

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    // True when the device's play position cannot serve as the clock of a
    // movie synchronised to music. No device of this program refuses.
    virtual bool RefusesClock() const { return false; }
    // Fades the master volume to 0 or back to 1 over the seconds (at once
    // for 0 or less).
    virtual void FadeOut(float seconds) {}
    virtual void FadeIn(float seconds) {}
};

} // namespace Orvex
