// A playing instance of a sound script: its volume, pitch and pan, whether it
// still plays, and, as the lip-sync widget follows it, the play positions of
// the instance's sound controllers that are playing.
#pragma once

#include <vector>

namespace Orvex {

class ISoundInstance {
public:
    virtual ~ISoundInstance() = default;
    // Appends the play position, in seconds, of each playing controller
    // (each position read under the audio lock).
    virtual void GetPlayingPositions(std::vector<float>& positions) = 0;
    virtual void SetVolume(float volume) {}
    virtual void SetPitch(float pitch) {}
    virtual void SetPan(float pan) {}
    virtual bool IsPlaying() const { return false; }
    virtual void Stop() {}
};

} // namespace Orvex
