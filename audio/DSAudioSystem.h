// The audio system over the platform layer's sound device: each loaded file
// becomes one device buffer that holds the whole decoded sound (a static
// buffer) or a 256 KB ring refilled in halves of 128 KB while it plays (a
// streaming buffer).
//
// A sound streams when streaming is asked or its PCM exceeds 5 MB, and only
// when it is longer than the ring. A streaming buffer's ring is filled from
// the decode position: when the play cursor enters the half filled last, the
// worker fills the other half from a fresh decoder sought there. Where the
// data end inside a half, a looped sound goes on from the start of its data
// in the same half; one that does not loop gets silence, and once the last
// half of the ring holds the end the device plays to the end of the ring
// and stops.
#pragma once

#include "audio/AudioSystem.h"

#include <cstdint>
#include <memory>

namespace Orvex {

namespace Shim {
class DirectSound;
class DirectSoundBuffer;
} // namespace Shim

// Hundredths of a decibel for the device: -10000 for 0 and for every volume
// too small to tell apart from silence; -1000 ln(1/v) otherwise.
int32_t VolumeToDirectSound(float volume);
// -10000 (left) .. 10000 (right): 1000 ln(1 / (1 - |p|)) with the sign of p.
int32_t PanToDirectSound(float pan);

// The ring of a streaming buffer and its halves.
inline constexpr uint32_t kStreamRingBytes = 0x40000;
inline constexpr uint32_t kStreamHalfBytes = 0x20000;
// Sounds of up to this many PCM bytes that were not asked to stream load whole.
inline constexpr uint32_t kStaticSoundLimit = 5242880;

class cDSSoundBuffer final : public cSoundBuffer {
public:
    cDSSoundBuffer() = default;
    ~cDSSoundBuffer() override;

    // Opens, decodes the start into a new device buffer; false when the
    // file does not open or no decoder takes it. A device buffer that cannot
    // be made leaves a silent sound that still loads.
    bool Load(const char* name, bool streaming, cAudioSystem* system);

    std::shared_ptr<cSoundBuffer> Clone(cAudioSystem* system) override;
    void Release() override;
    bool Refill() override;
    bool CreateBuffer(uint32_t size, cAudioSystem* system, const SPcmFormat& format) override;
    uint32_t FillFrom(uint32_t offset, const std::shared_ptr<IDecoder>& decoder) override;
    void SetDevicePosition(uint32_t offset) override;
    void ApplyPan() override;
    void ApplyVolume() override;
    void ApplyPitch() override;
    void DevicePlay(bool looping) override;
    void DeviceStop() override;
    bool HasDeviceBuffer() override { return m_deviceBuffer != nullptr; }
    bool IsDevicePlaying() override;
    uint32_t GetPlayCursor() override;
    uint32_t GetStreamPosition() override;

    // Null without a device buffer or past its end.
    uint8_t* Lock(uint32_t offset, uint32_t count);
    void Unlock(uint8_t* pointer, uint32_t count);

    const std::shared_ptr<Shim::DirectSoundBuffer>& GetDeviceBuffer() const { return m_deviceBuffer; }

private:
    std::shared_ptr<Shim::DirectSoundBuffer> m_deviceBuffer;
    uint8_t m_lastFilledHalf = 0;
    uint32_t m_halfStart[2] = {0, 0};
};

class cDSAudioSystem final : public cAudioSystem {
public:
    cDSAudioSystem() = default;
    ~cDSAudioSystem() override;

    bool Initialize(void* window) override;
    bool Shutdown() override;
    std::shared_ptr<ISoundControler> LoadSound(const char* name, bool streaming) override;
    bool IsRunning() override;
    void ApplyMasterVolume(float factor) override;

    const std::shared_ptr<Shim::DirectSound>& GetDevice() const { return m_device; }

private:
    std::shared_ptr<Shim::DirectSound> m_device;
};

} // namespace Orvex
