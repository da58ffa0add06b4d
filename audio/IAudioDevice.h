// The audio device: the one way into the audio engine. The engine root makes
// one at start-up (CreateAudioDevice, AudioDevice.h) and hands it out
// (GetAudioSystem); the sound and music objects it creates play the files.
#pragma once

#include <memory>

namespace Orvex {

class IFileSystem;
class IMusicLow;
class ISoundLow;

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    // Starts the device over the engine's file system; false when it cannot.
    virtual bool Init(std::shared_ptr<IFileSystem> fileSystem) = 0;
    virtual bool Shutdown() = 0;
    // A new, unloaded sound object (held whole in memory unless large);
    // empty when the device cannot make one.
    virtual std::shared_ptr<ISoundLow> CreateSound() = 0;
    // The same as a music object (streamed when large).
    virtual std::shared_ptr<IMusicLow> CreateMusic() = 0;
    // The master volume.
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
    // Fades every sound to silence or back over the seconds (at once for 0
    // or less); the master volume stays.
    virtual void FadeOut(float seconds) = 0;
    virtual void FadeIn(float seconds) = 0;
    // No device of this program is ever suspended: its play position can
    // always serve as a clock.
    virtual bool IsSuspended() = 0;
};

} // namespace Orvex
