// The sound objects of the audio device: one loaded file played, paused,
// resumed and stopped with its own volume, pitch, pan and looping.
//
// ISfxBase holds the operations both faces share; ISoundLow (what
// IAudioDevice::CreateSound hands out) adds Clone, IMusicLow
// (IAudioDevice::CreateMusic) adds nothing. Sound objects are used from the
// game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class ISfxBase {
public:
    virtual ~ISfxBase() = default;
    // Loads the file through the device's file system; false when it cannot
    // be opened or decoded. The stored settings are applied at the next
    // Play or Resume.
    virtual bool Load(const std::string& name) = 0;
    virtual void Unload() = 0;
    // From the start time in seconds (a time past the data leaves the
    // position where it stands); false while nothing is loaded.
    virtual bool Play(float start) = 0;
    // Continues where Pause left it, or starts from the beginning.
    virtual bool Resume() = 0;
    virtual void Stop() = 0;
    // Remembers the position and stops; nothing unless playing.
    virtual void Pause() = 0;
    // Does nothing.
    virtual void Reserved(uint32_t value) = 0;
    // False once a sound that does not loop has reached its end.
    virtual bool IsPlaying() = 0;
    virtual bool IsPaused() = 0;
    virtual bool IsLoaded() = 0;
    virtual bool IsLooped() = 0;
    // Seconds at the current pitch; the position is 0 while not playing.
    virtual float GetLength() = 0;
    virtual float GetPosition() = 0;
    virtual float GetPitch() = 0;
    virtual float GetPan() = 0;
    virtual float GetVolume() = 0;
    // 0..1, 0.5..2 and -1..1: values outside are clamped and stored; they
    // survive Unload and a new Load.
    virtual void SetVolume(float volume) = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual void SetPan(float pan) = 0;
    virtual void SetLooped(bool looped) = 0;
};

class ISoundLow : public ISfxBase {
public:
    // A second sound over the same loaded data, with default settings;
    // empty when nothing is loaded.
    virtual std::shared_ptr<ISoundLow> Clone() = 0;
};

class IMusicLow : public ISfxBase {};

} // namespace Orvex
