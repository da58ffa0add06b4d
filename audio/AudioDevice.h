// The two audio devices and their sound objects.
//
// CAudio2Device drives the audio system over the platform's sound device
// (DSAudioSystem.h): its sounds hold a controller of one loaded buffer and
// keep their own volume, pitch, pan and looping, which reach the controller
// on Play, Resume and every setter. CNullDevice answers every request with
// silent objects.
//
// One global device exists at a time: CreateAudioDevice makes it (type 2 the
// null device, any other type the sound device; nothing else is tried when
// it fails), GetAudioDeviceInstance hands it out, ReleaseAudioDevice shuts
// it down.
#pragma once

#include "audio/IAudioDevice.h"
#include "audio/ISfxBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class IAudioSystem;
class ILorq;
class ISoundControler;

class CAudio2Sound final : public ISoundLow, public IMusicLow {
public:
    explicit CAudio2Sound(std::weak_ptr<IAudioSystem> system) : m_system(std::move(system)) {}

    bool Load(const std::string& name) override;
    void Unload() override;
    bool Play(float start) override;
    bool Resume() override;
    void Stop() override;
    void Pause() override;
    void Reserved(uint32_t) override {}
    bool IsPlaying() override;
    bool IsPaused() override { return m_paused; }
    bool IsLoaded() override { return m_controller != nullptr; }
    bool IsLooped() override;
    float GetLength() override { return m_length; }
    float GetPosition() override;
    float GetPitch() override { return m_pitch; }
    float GetPan() override { return m_pan; }
    float GetVolume() override { return m_volume; }
    void SetVolume(float volume) override;
    void SetPitch(float pitch) override;
    void SetPan(float pan) override;
    void SetLooped(bool looped) override;
    std::shared_ptr<ISoundLow> Clone() override;
    // Used by the next Load.
    void SetStreaming(bool streaming) { m_streaming = streaming; }

    const std::shared_ptr<ISoundControler>& GetControler() const { return m_controller; }

private:
    // Volume, pitch (with the length measured at it) and pan to the
    // controller.
    void ApplySettings();

    std::shared_ptr<ISoundControler> m_controller;
    std::weak_ptr<IAudioSystem> m_system;
    float m_length = 0.0f;
    float m_volume = 1.0f;
    float m_pan = 0.0f;
    float m_pitch = 1.0f;
    bool m_paused = false;
    bool m_streaming = false;
    bool m_looped = false;
    float m_pausedPosition = 0.0f;
};

class CNullSound final : public ISoundLow, public IMusicLow {
public:
    bool Load(const std::string&) override { return true; }
    void Unload() override {}
    bool Play(float) override { return true; }
    bool Resume() override { return true; }
    void Stop() override {}
    void Pause() override {}
    void Reserved(uint32_t) override {}
    bool IsPlaying() override { return false; }
    bool IsPaused() override { return false; }
    bool IsLoaded() override { return true; }
    bool IsLooped() override { return false; }
    float GetLength() override { return 0.0f; }
    float GetPosition() override { return 0.0f; }
    float GetPitch() override { return 0.0f; }
    float GetPan() override { return 0.0f; }
    float GetVolume() override { return 1.0f; }
    void SetVolume(float) override {}
    void SetPitch(float) override {}
    void SetPan(float) override {}
    void SetLooped(bool) override {}
    std::shared_ptr<ISoundLow> Clone() override { return nullptr; }
};

class CAudio2Device final : public IAudioDevice {
public:
    // Needs the engine root recorded by CreateAudioDevice (its host gives
    // the window); false without a file system, a root, or when called a
    // second time or when the system does not start.
    bool Init(std::shared_ptr<IFileSystem> fileSystem) override;
    bool Shutdown() override;
    std::shared_ptr<ISoundLow> CreateSound() override;
    std::shared_ptr<IMusicLow> CreateMusic() override;
    void SetVolume(float volume) override;
    float GetVolume() override;
    void FadeOut(float seconds) override;
    void FadeIn(float seconds) override;
    bool IsSuspended() override { return false; }

    const std::shared_ptr<IAudioSystem>& GetSystem() const { return m_system; }

private:
    std::shared_ptr<CAudio2Sound> MakeSound(bool streaming);

    std::shared_ptr<IFileSystem> m_fileSystem;
    std::shared_ptr<IAudioSystem> m_system;
};

class CNullDevice final : public IAudioDevice {
public:
    bool Init(std::shared_ptr<IFileSystem>) override { return true; }
    bool Shutdown() override { return true; }
    std::shared_ptr<ISoundLow> CreateSound() override;
    std::shared_ptr<IMusicLow> CreateMusic() override;
    // Stored as given.
    void SetVolume(float volume) override { m_volume = volume; }
    float GetVolume() override { return m_volume; }
    void FadeOut(float) override {}
    void FadeIn(float) override {}
    bool IsSuspended() override { return false; }

private:
    float m_volume = 0.0f;
};

// Device types of CreateAudioDevice.
inline constexpr int32_t kAudioDeviceSound = 0;
inline constexpr int32_t kAudioDeviceNull = 2;

// Makes and starts the global device; false without a file system or root,
// when a device exists already, or when the new device does not start (no
// device is left then).
bool CreateAudioDevice(std::shared_ptr<IFileSystem> fileSystem, ILorq* root, int32_t type);
// The global device; empty when there is none.
std::shared_ptr<IAudioDevice> GetAudioDeviceInstance();
// Shuts the global device down and lets it go.
void ReleaseAudioDevice();

} // namespace Orvex
