// The audio system over the platform layer's sound device; see
// DSAudioSystem.h.
#include "audio/DSAudioSystem.h"

#include "audio/AudioFiles.h"
#include "audio/CaffDecoder.h"
#include "audio/VorbisDecoder.h"
#include "audio/WaveDecoder.h"
#include "shim/dsound/DSound.h"
#include "shim/win32/Window.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvex {

// Expects a linear factor, with 1 as full volume. NaN fails the comparison below just as 0 and
// negative numbers do.
int32_t VolumeToDirectSound(float volume) {
    // Not above 0 (no number included): silence.
    if (!(volume > 0.0f))
        return Shim::DSBVOLUME_MIN;
    // A volume of 0.5 gives -1000 * ln 2 = -693.1, cut to -693; 1 gives 0. The floor of -10000 is
    // reached at about 0.000045.
    const double value = -1000.0 * std::log(1.0 / static_cast<double>(volume));
    // Below the device's least volume: silence, not a refused value that
    // would keep the louder one.
    if (value <= Shim::DSBVOLUME_MIN)
        return Shim::DSBVOLUME_MIN;
    return static_cast<int32_t>(value);
}

int32_t PanToDirectSound(float pan) {
    // Only NaN differs from itself. It is centred here because converting it to an integer further
    // down would be undefined.
    if (pan != pan)
        return 0;
    // The left side mirrors the right: -0.5 becomes -(1000 * ln 2), that is -693. The negated
    // value is positive, so the recursion is one level deep.
    if (pan < 0.0f)
        return -PanToDirectSound(-pan);
    const double rest = 1.0 - static_cast<double>(pan);
    // A pan of exactly 1 would divide by zero below and cast infinity to an integer.
    if (rest == 0.0)
        return Shim::DSBPAN_RIGHT;
    return static_cast<int32_t>(1000.0 * std::log(1.0 / rest));
}

// --- buffers -------------------------------------------------------------------------

cDSSoundBuffer::~cDSSoundBuffer() {
    m_deviceBuffer.reset();
    cSoundBuffer::Release();
}

bool cDSSoundBuffer::Load(const char* name, bool streaming, cAudioSystem* system) {
    if (m_deviceBuffer || !name || !system)
        return false;
    std::shared_ptr<IAudioFile> file = system->OpenFile(name);
    if (!file)
        return false;
    std::shared_ptr<IDecoder> prototype = system->FindDecoder(file);
    if (!prototype)
        return false;
    // The prototype in the system's list is left unopened. Each loaded sound reads through an
    // instance of its own, as a decoder is opened once on one file.
    std::shared_ptr<IDecoder> decoder = prototype->NewInstance();
    if (!decoder || !decoder->Open(file) || !decoder->GetFormat())
        return false;
    const SPcmFormat format = *decoder->GetFormat();
    const uint32_t length = decoder->GetLength();
    // 6,000,000 bytes stream even when not asked to, being over the static limit. 200,000 bytes
    // load whole even when streaming is asked, because they fit in the 262,144 byte ring.
    const bool streams = (streaming || length > kStaticSoundLimit) && length > kStreamRingBytes;

    // These fields come before the fill: FillFrom picks its path by the streaming state and bounds
    // a static read by m_length.
    m_name = name;
    m_decoder = decoder;
    m_length = length;
    m_avgBytesPerSec = format.avgBytesPerSec;
    m_sampleRate = format.samplesPerSec;
    m_blockAlign = format.blockAlign;
    m_bitsPerSample = format.bitsPerSample;
    m_flags = streams ? FLAG_STREAMING : 0;
    // The result is deliberately not needed: without a device buffer Lock returns null, FillFrom
    // returns 0 and the device calls are skipped.
    CreateBuffer(streams ? kStreamRingBytes : length, system, format);
    FillFrom(0, decoder);
    // The ring must loop on the device to go round at all, although the sound itself starts
    // unlooped. Refill switches this off when the data run out.
    SetStreamLooping(streams);
    SetLooped(false);
    return true;
}

std::shared_ptr<cSoundBuffer> cDSSoundBuffer::Clone(cAudioSystem* system) {
    auto* dsSystem = dynamic_cast<cDSAudioSystem*>(system);
    if (!m_deviceBuffer || !dsSystem || !dsSystem->GetDevice())
        return nullptr;
    auto clone = std::make_shared<cDSSoundBuffer>();
    if (dsSystem->GetDevice()->DuplicateSoundBuffer(m_deviceBuffer, &clone->m_deviceBuffer) != Shim::DS_OK)
        return nullptr;
    clone->m_length = m_length;
    clone->m_decodePosition = m_decodePosition;
    clone->m_name = m_name;
    // Only the streaming bit is carried over; other state bits stay with the original.
    clone->m_flags = m_flags & FLAG_STREAMING;
    clone->m_decoder = m_decoder;
    clone->m_avgBytesPerSec = m_avgBytesPerSec;
    clone->m_sampleRate = m_sampleRate;
    clone->m_blockAlign = m_blockAlign;
    clone->m_bitsPerSample = m_bitsPerSample;
    return clone;
}

// Load refuses an object that still has a device buffer, so this must run before the object can
// load again.
void cDSSoundBuffer::Release() {
    m_deviceBuffer.reset();
    m_lastFilledHalf = 0;
    m_halfStart[0] = m_halfStart[1] = 0;
    cSoundBuffer::Release();
}

bool cDSSoundBuffer::CreateBuffer(uint32_t size, cAudioSystem* system, const SPcmFormat& format) {
    auto* dsSystem = dynamic_cast<cDSAudioSystem*>(system);
    if (!dsSystem || !dsSystem->GetDevice() || m_deviceBuffer)
        return false;
    // A sound of 1001 bytes gets a buffer of 1002. FillFrom reads no more than m_length and
    // silences the extra byte.
    if (size % 2 != 0)
        ++size;
    Shim::WAVEFORMATEX wave;
    wave.wFormatTag = format.formatTag;
    wave.nChannels = format.channels;
    wave.nSamplesPerSec = format.samplesPerSec;
    wave.nAvgBytesPerSec = format.avgBytesPerSec;
    wave.nBlockAlign = format.blockAlign;
    wave.wBitsPerSample = format.bitsPerSample;
    wave.cbSize = format.extraSize;
    Shim::DSBUFFERDESC description;
    description.dwSize = Shim::DSBUFFERDESC::kDescriptionSize;
    // Without the three control flags DirectSound refuses the SetVolume, SetPan and SetFrequency
    // calls made by the Apply methods.
    description.dwFlags = Shim::DSBCAPS_GETCURRENTPOSITION2 | Shim::DSBCAPS_CTRLVOLUME | Shim::DSBCAPS_CTRLPAN |
                          Shim::DSBCAPS_CTRLFREQUENCY;
    description.dwBufferBytes = size;
    description.lpwfxFormat = &wave;
    m_pitch = 1.0f;
    m_volume = 1.0f;
    m_pan = 0.0f;
    if (dsSystem->GetDevice()->CreateSoundBuffer(&description, &m_deviceBuffer, nullptr) != Shim::DS_OK) {
        m_deviceBuffer.reset();
        return false;
    }
    // This is the rounded size, not the sound's length. Lock checks its ranges against it and
    // Refill derives the playing half from it.
    m_bufferSize = size;
    return true;
}

// The decoder must already stand at offset: nothing here seeks it, and the value only sets the
// bookkeeping. Returns how far the decode position moved, or 0 when the buffer cannot be locked.
uint32_t cDSSoundBuffer::FillFrom(uint32_t offset, const std::shared_ptr<IDecoder>& decoder) {
    uint8_t* data = Lock(0, m_bufferSize);
    if (!data)
        return 0;
    m_decodePosition = offset;
    bool ended = false;
    if (!decoder) {
        // No decoder stands there (a stream moved to its very end): the ring
        // is silenced rather than left with what it played before.
        std::fill(data, data + m_bufferSize, SilenceByte());
        m_halfStart[0] = offset;
        m_halfStart[1] = offset;
    } else if (IsStreaming()) {
        const uint32_t half = m_bufferSize / 2;
        m_halfStart[0] = offset;
        FillPiece(*decoder, data, half, ended);
        // Taken after the first piece has moved the decode position. From offset 300,000 the
        // second half starts at 300,000 + 131,072 = 431,072, if the data reach that far.
        m_halfStart[1] = m_decodePosition;
        FillPiece(*decoder, data + half, m_bufferSize - half, ended);
    } else {
        // The whole sound; a static buffer never loops through its decoder.
        const uint32_t wanted = offset < m_length ? std::min(m_bufferSize, m_length - offset) : 0;
        uint32_t delivered = 0;
        if (wanted > 0)
            decoder->Read(data, wanted, delivered);
        // Keeps the silence fill inside the buffer whatever count the decoder reports. After a
        // short read the rest of the buffer becomes silence.
        delivered = std::min(delivered, wanted);
        m_decodePosition = offset + delivered;
        std::fill(data + delivered, data + m_bufferSize, SilenceByte());
        m_halfStart[0] = 0;
        m_halfStart[1] = m_bufferSize / 2;
    }
    Unlock(data, m_bufferSize);
    // Both halves are fresh and the second was written last, so Refill waits until the cursor
    // enters half 1 and then renews half 0.
    m_lastFilledHalf = 1;
    return m_decodePosition - offset;
}

bool cDSSoundBuffer::Refill() {
    if (!IsStreaming() || !m_decoder || !m_deviceBuffer || m_bufferSize == 0)
        return false;
    // In a ring of 262,144 bytes cursor 200,000 gives 400,000 / 262,144 = 1, the second half. The
    // 64-bit product cannot overflow, and the remainder turns a cursor at the very end into half
    // 0.
    const uint32_t half = static_cast<uint32_t>(static_cast<uint64_t>(GetPlayCursor()) * 2 / m_bufferSize) % 2;
    // The cursor has not yet reached the newest half, so the other one is still being played and
    // must not be overwritten.
    if (half != m_lastFilledHalf)
        return false;
    const uint32_t next = 1 - half;
    uint8_t* data = Lock(next * kStreamHalfBytes, kStreamHalfBytes);
    if (!data)
        return false;
    // Recorded before decoding moves the position. A looped sound standing at its end starts this
    // half from byte 0; an unlooped one keeps the end position.
    m_halfStart[next] = m_decodePosition < m_length || !IsLooped() ? m_decodePosition : 0;
    bool ended = false;
    const bool filled = FillFromDecoder(data, kStreamHalfBytes, ended);
    Unlock(data, kStreamHalfBytes);
    // m_lastFilledHalf stays unchanged, so the next call tries the same half again while the
    // cursor remains where it is.
    if (!filled)
        return false;
    // Once the last half of the ring holds the end, the device plays to the
    // end of the ring and stops. An end in the first half waits for the
    // next refill, which silences the last half, so that nothing is cut off
    // and nothing stale is heard.
    if (ended && !IsLooped() && next == 1)
        SetStreamLooping(false);
    m_lastFilledHalf = static_cast<uint8_t>(next);
    return true;
}

uint8_t* cDSSoundBuffer::Lock(uint32_t offset, uint32_t count) {
    // Testing count first keeps the subtraction from wrapping, and comparing offset with the
    // difference avoids an overflowing offset + count.
    if (!m_deviceBuffer || count > m_bufferSize || offset > m_bufferSize - count)
        return nullptr;
    void* first = nullptr;
    uint32_t firstBytes = 0;
    // The range never runs past the buffer's end, so the lock does not wrap and the second region
    // can be null.
    if (m_deviceBuffer->Lock(offset, count, &first, &firstBytes, nullptr, nullptr, 0) != Shim::DS_OK)
        return nullptr;
    return static_cast<uint8_t*>(first);
}

void cDSSoundBuffer::Unlock(uint8_t* pointer, uint32_t count) {
    if (m_deviceBuffer && pointer)
        m_deviceBuffer->Unlock(pointer, count, nullptr, 0);
}

void cDSSoundBuffer::SetDevicePosition(uint32_t offset) {
    if (m_deviceBuffer)
        m_deviceBuffer->SetCurrentPosition(offset);
}

void cDSSoundBuffer::ApplyPan() {
    if (m_deviceBuffer)
        m_deviceBuffer->SetPan(PanToDirectSound(m_pan));
}

void cDSSoundBuffer::ApplyVolume() {
    // The factors multiply before the conversion: 0.5 * 0.5 = 0.25 gives -1386. m_volume keeps the
    // sound's own setting, free of the global factor.
    if (m_deviceBuffer)
        m_deviceBuffer->SetVolume(VolumeToDirectSound(GetGlobalVolumeFactor() * m_volume));
}

void cDSSoundBuffer::ApplyPitch() {
    // Pitch scales the playback rate: 1.5 at 44,100 samples per second gives 66,150.
    if (m_deviceBuffer)
        m_deviceBuffer->SetFrequency(static_cast<uint32_t>(m_pitch * static_cast<float>(m_sampleRate)));
}

void cDSSoundBuffer::DevicePlay(bool looping) {
    if (m_deviceBuffer)
        m_deviceBuffer->Play(0, 0, looping ? Shim::DSBPLAY_LOOPING : 0u);
}

void cDSSoundBuffer::DeviceStop() {
    if (!m_deviceBuffer)
        return;
    m_deviceBuffer->Stop();
    // Stopping a DirectSound buffer leaves its cursor in place, so it is rewound here for the next
    // play.
    m_deviceBuffer->SetCurrentPosition(0);
}

bool cDSSoundBuffer::IsDevicePlaying() {
    uint32_t status = 0;
    return m_deviceBuffer && m_deviceBuffer->GetStatus(&status) == Shim::DS_OK &&
           (status & Shim::DSBSTATUS_PLAYING) != 0;
}

uint32_t cDSSoundBuffer::GetPlayCursor() {
    uint32_t play = 0;
    // A failed query also reads as 0, which callers cannot tell from the start of the buffer.
    if (!m_deviceBuffer || m_deviceBuffer->GetCurrentPosition(&play, nullptr) != Shim::DS_OK)
        return 0;
    return play;
}

uint32_t cDSSoundBuffer::GetStreamPosition() {
    const uint32_t cursor = GetPlayCursor();
    if (!IsStreaming() || m_bufferSize == 0)
        return cursor;
    const uint32_t half = m_bufferSize / 2;
    // With m_halfStart[1] at 431,072, cursor 131,172 is 100 bytes into the second half and gives
    // 431,172.
    return cursor < half ? m_halfStart[0] + cursor : m_halfStart[1] + cursor - half;
}

// --- the system ----------------------------------------------------------------------

cDSAudioSystem::~cDSAudioSystem() { Shutdown(); }

bool cDSAudioSystem::Initialize(void* window) {
    ScopedLock hold(GetAudioLock());
    std::shared_ptr<cAudioSystem> self = m_self.lock();
    // Needs SetSelf to have run, as CreateAudioSystem does, and refuses while any system is
    // current or this one already has a device.
    if (GetCurrentAudioSystemCore() || !self || m_device)
        return false;
    auto create = reinterpret_cast<Shim::DirectSoundCreateProc>(Shim::GetSoundProcAddress("DirectSoundCreate"));
    if (!create) {
        Log(2, "Can't load direct sound dll");
        return false;
    }
    if (!Shim::FindWindowByNativeHandle(window)) {
        Log(2, "Invalid handle passed to 'Initialize' function");
        return false;
    }
    Log(0, "Initialize of Direct Sound audio system ...");
    if (create(nullptr, &m_device, nullptr) != Shim::DS_OK || !m_device) {
        m_device.reset();
        Log(2, "Can't create Direct Sound object");
        return false;
    }
    Log(0, "Direct Sound object created ... OK");
    if (m_device->SetCooperativeLevel(window, Shim::DSSCL_PRIORITY) != Shim::DS_OK) {
        Log(2, "Can't set cooperative level");
        m_device.reset();
        return false;
    }
    Log(0, "Cooperative level set ... OK");
    SetFileSystem(std::make_shared<cAudioFileSystem>());
    AddDecoder(std::make_shared<cWaveDecoder>());
    AddDecoder(std::make_shared<cVorbisDecoder>());
    AddDecoder(std::make_shared<cCaffDecoder>());
    if (!StartWorker()) {
        Log(2, "Can't create working thread");
        // Shutdown takes the audio lock again while it is held here, so that lock must be
        // re-entrant.
        Shutdown();
        return false;
    }
    Log(0, "Working thread created ... OK");
    // Published last, so a start that fails never becomes the current system.
    SetCurrentAudioSystem(self);
    return true;
}

bool cDSAudioSystem::Shutdown() {
    ScopedLock hold(GetAudioLock());
    for (const std::shared_ptr<IDecoder>& decoder : m_decoders)
        decoder->Close();
    m_decoders.clear();
    m_activeBuffers.clear();
    // Controllers may still hold these buffers, so clearing the list alone would not free them.
    // Release drops their device buffers before the device goes.
    for (const std::shared_ptr<cSoundBuffer>& buffer : m_loadedBuffers)
        buffer->Release();
    m_loadedBuffers.clear();
    m_device.reset();
    // Only this system's own entry: another system may be the current one.
    const std::shared_ptr<cAudioSystem> current = GetCurrentAudioSystemCore();
    if (!current || current.get() == this)
        SetCurrentAudioSystem(nullptr);
    Log(0, "Deinitialize of Direct Sound audio system ... OK");
    // A worker waiting for work ends at once.
    WakeAudioWorkers();
    return true;
}

bool cDSAudioSystem::IsRunning() {
    ScopedLock hold(GetAudioLock());
    // The device pointer doubles as the running flag: failed starts and Shutdown both reset it.
    return m_device != nullptr;
}

void cDSAudioSystem::ApplyMasterVolume(float factor) {
    ScopedLock hold(GetAudioLock());
    // The factor must be set before the loop, which sets each sound's unchanged volume again so
    // that the new factor takes effect.
    SetGlobalVolumeFactor(factor);
    for (const std::shared_ptr<cSoundBuffer>& buffer : m_loadedBuffers)
        buffer->SetVolume(buffer->GetVolume());
}

std::shared_ptr<ISoundControler> cDSAudioSystem::LoadSound(const char* name, bool streaming) {
    ScopedLock hold(GetAudioLock());
    if (!name || !m_fileSystem || !m_device)
        return nullptr;
    auto buffer = std::make_shared<cDSSoundBuffer>();
    if (!buffer->Load(name, streaming, this)) {
        Log(1, "Can't load audio file '%s'", name);
        return nullptr;
    }
    // The list's own reference lets Shutdown and ApplyMasterVolume reach the sound, and keeps it
    // alive apart from its controller.
    m_loadedBuffers.push_back(buffer);
    return std::make_shared<cSoundControler>(std::move(buffer));
}

std::shared_ptr<IAudioSystem> CreateAudioSystem() {
    auto system = std::make_shared<cDSAudioSystem>();
    // The system holds itself only weakly, so this does not keep it alive.
    system->SetSelf(system);
    return system;
}

} // namespace Orvex
