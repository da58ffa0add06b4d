// The music manager, as far as the engine root calls it.
#pragma once

namespace Orvex {

class IMusicManager {
public:
    virtual ~IMusicManager() = default;
    // Pauses (false) or resumes (true) the music with the application.
    virtual void SetEnabled(bool enabled) = 0;
    // The frame step of the music (seconds).
    virtual void Update(float step) {}
    // The music volume, 0 to 1 (the manager clamps).
    virtual void SetVolume(float volume) {}
};

} // namespace Orvex
