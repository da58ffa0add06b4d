// The music manager, as far as the engine root and the movie panels call
// it. The game has none yet: code that asks for one copes with its absence.
#pragma once

namespace Orvex {

class IMusicManager {
public:
    virtual ~IMusicManager() = default;
    // Pauses (false) or resumes (true) the music with the application.
    virtual void SetEnabled(bool enabled) = 0;
    // The frame step of the music (seconds).
    virtual void Update(float step) {}
    // True once music has been switched off for good (the console's
    // "disable"); pausing with the application does not count.
    virtual bool IsDisabled() const { return false; }
    // The position in seconds of the song that plays; 0 while none does.
    virtual float GetSongPosition() const { return 0.0f; }
    // The music volume, 0 to 1 (the manager clamps).
    virtual void SetVolume(float volume) {}
    // The developer console's music words.
    virtual void HandleConsoleCommand(const std::string& command) {}
};

} // namespace Orvex
