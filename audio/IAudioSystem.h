// The audio engine's system and the handles of loaded sounds.
//
// An audio system plays decoded files through the sound device: LoadSound
// and CloneSound hand out controllers, thin handles over one loaded buffer.
// One process-wide lock, the audio lock (AudioSystem.h), serialises every
// controller call, load, clone and volume call with the system's worker
// thread, which keeps streaming buffers filled.
#pragma once

#include <cstdint>
#include <memory>

namespace Orvex {

class IAudioFileSystem;
class IDecoder;

class ISoundControler {
public:
    virtual ~ISoundControler() = default;
    // From the position in seconds (rounded down to a whole sample frame);
    // false when the sound cannot play.
    virtual bool Play(float seconds) = 0;
    virtual bool PlayFromStart() = 0;
    virtual void Stop() = 0;
    // 0..1, 0.5..2 and -1..1; values outside are clamped.
    virtual void SetVolume(float volume) = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual void SetPan(float pan) = 0;
    virtual void SetLooped(bool looped) = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsLooped() = 0;
    // Seconds at the current pitch.
    virtual float GetLength() = 0;
    virtual float GetPosition() = 0;
    // Bytes of decoded PCM from the start.
    virtual uint32_t GetPositionBytes() = 0;
    virtual float GetPitch() = 0;
    virtual float GetPan() = 0;
    virtual float GetVolume() = 0;
    // Answers false.
    virtual bool ReservedQuery(uint32_t first, uint32_t second) = 0;
};

class IAudioSystem {
public:
    virtual ~IAudioSystem() = default;
    // The main window's handle (what the host hands out); true when the
    // system runs.
    virtual bool Initialize(void* window) = 0;
    virtual bool Shutdown() = 0;
    // Empty on failure.
    virtual std::shared_ptr<ISoundControler> LoadSound(const char* name, bool streaming) = 0;
    virtual std::shared_ptr<ISoundControler> CloneSound(const std::shared_ptr<ISoundControler>& sound) = 0;
    virtual void SetFileSystem(std::shared_ptr<IAudioFileSystem> fileSystem) = 0;
    virtual void AddDecoder(std::shared_ptr<IDecoder> decoder) = 0;
    // The master volume, 0..1.
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
    // Fades every sound out to silence or back in over the seconds (at once
    // for 0 or less); the master volume stays.
    virtual void FadeOut(float seconds) = 0;
    virtual void FadeIn(float seconds) = 0;
};

// A new system over the sound device (not yet initialised); empty when it
// cannot be made.
std::shared_ptr<IAudioSystem> CreateAudioSystem();
// The initialised system; empty when none runs.
std::shared_ptr<IAudioSystem> GetCurrentAudioSystem();

} // namespace Orvex
