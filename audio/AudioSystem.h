// The platform-neutral core of the audio engine: the audio system with its
// decoder registry, buffer lists, master volume and fade, its worker thread;
// the loaded sound buffer and the controller that callers hold.
//
// Threads: the game thread calls the system and the controllers; the worker
// runs Update every 4 ms while a stream plays or a fade moves, every 100 ms
// while only sounds held whole play (to notice their end), and otherwise
// sleeps until a call gives it work (a sound started, a fade begun, a
// controller gone, the system shut down). Both meet only under the audio lock
// (GetAudioLock, re-entrant): every controller call, load, clone, volume and
// fade call, and every Update hold it for their whole duration. Buffers are
// touched only under it.
#pragma once

#include "audio/IAudioSystem.h"
#include "audio/IDecoder.h"
#include "core/files/CriticalSection.h"
#include "core/files/ThreadHandle.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

namespace Shim {
struct SCrashTrace;
}

class cAudioSystem;

// A volume, pitch or pan brought into its range; a value that is no number
// (which no range comparison catches) becomes the fallback.
inline float ClampSoundValue(float value, float low, float high, float fallback) {
    if (value != value)
        return fallback;
    return value < low ? low : (value > high ? high : value);
}

// The process-wide audio lock (created before start-up, never destroyed).
CriticalSection& GetAudioLock();

// The factor every buffer multiplies its volume by: master volume times the
// fade (1 at start). Read and written under the audio lock.
float GetGlobalVolumeFactor();
// Written by the system's ApplyMasterVolume only.
void SetGlobalVolumeFactor(float factor);

// Where the audio engine's messages go: nowhere unless a destination is
// attached (levels: 0 progress, 1 a file that cannot be played, 2 a failure
// of Initialize, 3 unused).
using AudioLogDestination = void (*)(int level, const char* message);
void SetAudioLogDestination(AudioLogDestination destination);

// One loaded sound: its decoder, its length and position in the decoded
// stream, its settings and its state bits. The device side (cDSSoundBuffer)
// implements the device operations.
class cSoundBuffer {
public:
    enum : uint8_t {
        FLAG_STREAMING = 1,
        FLAG_STREAM_LOOPING = 2, // the device loops because more data is coming
        FLAG_LOOPED = 4,         // the caller's looping
        FLAG_PLAYING = 8,        // the last state seen
        FLAG_ACTIVE = 16,        // in the system's active list
    };

    cSoundBuffer() = default;
    virtual ~cSoundBuffer();
    cSoundBuffer(const cSoundBuffer&) = delete;
    cSoundBuffer& operator=(const cSoundBuffer&) = delete;

    // A new buffer sharing the sample memory; empty when it cannot be made.
    virtual std::shared_ptr<cSoundBuffer> Clone(cAudioSystem* system) = 0;
    // Frees the device buffer, closes and drops the decoder, resets every field.
    virtual void Release();
    // Refills the half of a streaming ring that the play cursor left.
    virtual bool Refill() = 0;
    virtual bool ReservedQuery(uint32_t first, uint32_t second) { return false; }
    virtual bool CreateBuffer(uint32_t size, cAudioSystem* system, const SPcmFormat& format) = 0;
    // Fills the whole device buffer from the stream offset; the bytes of
    // decoded data placed.
    virtual uint32_t FillFrom(uint32_t offset, const std::shared_ptr<IDecoder>& decoder) = 0;
    // FillFrom with a fresh decoder at that offset.
    virtual uint32_t RefillFrom(uint32_t offset);
    virtual void SetDevicePosition(uint32_t offset) = 0;
    virtual void ApplyPan() = 0;
    virtual void ApplyVolume() = 0;
    virtual void ApplyPitch() = 0;
    virtual void DevicePlay(bool looping) = 0;
    virtual void DeviceStop() = 0;
    virtual bool HasDeviceBuffer() = 0;
    virtual bool IsDevicePlaying() = 0;
    virtual uint32_t GetPlayCursor() = 0;
    // The play cursor as a byte offset of the decoded stream.
    virtual uint32_t GetStreamPosition() = 0;

    bool Play();
    // Stops and rewinds; the decode position goes back to 0.
    void Stop();
    // Refreshes the playing bit from the device.
    bool IsPlaying();
    void SetLooped(bool looped);
    void SetStreamLooping(bool looping);
    uint32_t GetPlayPosition();
    // Moves to a byte offset of the stream; false past the length or
    // without a device buffer.
    bool SetPosition(uint32_t offset);
    void SetVolume(float volume);
    void SetPitch(float pitch);
    void SetPan(float pan);

    float GetVolume() const { return m_volume; }
    float GetPitch() const { return m_pitch; }
    float GetPan() const { return m_pan; }
    uint32_t GetLength() const { return m_length; }
    uint32_t GetAvgBytesPerSec() const { return m_avgBytesPerSec; }
    uint32_t GetBlockAlign() const { return m_blockAlign; }
    uint32_t GetBufferSize() const { return m_bufferSize; }
    uint32_t GetDecodePosition() const { return m_decodePosition; }
    uint8_t GetFlags() const { return m_flags; }
    bool IsStreaming() const { return (m_flags & FLAG_STREAMING) != 0; }
    bool IsLooped() const { return (m_flags & FLAG_LOOPED) != 0; }
    const std::string& GetName() const { return m_name; }

    bool IsInActiveList() const { return (m_flags & FLAG_ACTIVE) != 0; }
    void SetInActiveList(bool active);

protected:
    // The value of a silent byte: the middle for 8-bit (unsigned) samples.
    uint8_t SilenceByte() const { return m_bitsPerSample == 8 ? 0x80 : 0; }
    // A fresh decoder on the file, sought to the offset; empty on failure.
    std::shared_ptr<IDecoder> OpenDecoderAt(uint32_t offset);
    // Places count bytes of the stream from the decode position at the
    // destination, going on from the start of the data when the data end
    // and the sound loops, else with silence (ended then becomes true). The
    // decode position advances by the bytes the decoder delivered.
    bool FillPiece(IDecoder& decoder, uint8_t* destination, uint32_t count, bool& ended);
    // FillPiece with a fresh decoder at the decode position.
    bool FillFromDecoder(uint8_t* destination, uint32_t count, bool& ended);

    std::string m_name;
    std::shared_ptr<IDecoder> m_decoder;
    uint32_t m_length = 0;
    uint32_t m_decodePosition = 0;
    uint32_t m_bufferSize = 0;
    uint32_t m_avgBytesPerSec = 0;
    uint32_t m_sampleRate = 0;
    uint32_t m_blockAlign = 0;
    uint32_t m_bitsPerSample = 0;
    float m_pitch = 1.0f;
    float m_volume = 1.0f;
    float m_pan = 0.0f;
    uint8_t m_flags = 0;
};

// The handle callers hold: every call takes the audio lock.
class cSoundControler final : public ISoundControler {
public:
    explicit cSoundControler(std::shared_ptr<cSoundBuffer> buffer) : m_buffer(std::move(buffer)) {}
    ~cSoundControler() override;

    bool Play(float seconds) override;
    bool PlayFromStart() override;
    void Stop() override;
    void SetVolume(float volume) override;
    void SetPitch(float pitch) override;
    void SetPan(float pan) override;
    void SetLooped(bool looped) override;
    bool IsPlaying() override;
    bool IsLooped() override;
    float GetLength() override;
    float GetPosition() override;
    uint32_t GetPositionBytes() override;
    float GetPitch() override;
    float GetPan() override;
    float GetVolume() override;
    bool ReservedQuery(uint32_t first, uint32_t second) override;

    const std::shared_ptr<cSoundBuffer>& GetBuffer() const { return m_buffer; }

private:
    // Positions the buffer, plays it and lists it as active (lock held).
    bool StartAt(uint32_t offset);

    std::shared_ptr<cSoundBuffer> m_buffer;
};

// The worker's wait that only a wake-up ends (see GetWorkerWait).
inline constexpr uint32_t kWorkerWaitForWake = 0xFFFFFFFF;

class cAudioSystem : public IAudioSystem {
public:
    cAudioSystem() = default;
    ~cAudioSystem() override;
    cAudioSystem(const cAudioSystem&) = delete;
    cAudioSystem& operator=(const cAudioSystem&) = delete;

    std::shared_ptr<ISoundControler> CloneSound(const std::shared_ptr<ISoundControler>& sound) override;
    void SetFileSystem(std::shared_ptr<IAudioFileSystem> fileSystem) override;
    void AddDecoder(std::shared_ptr<IDecoder> decoder) override;
    void SetVolume(float volume) override;
    float GetVolume() override;
    void FadeOut(float seconds) override;
    void FadeIn(float seconds) override;

    // Keeps a weak copy when the pointer is this very system.
    void SetSelf(const std::shared_ptr<cAudioSystem>& self);
    // Formats the message (printf rules) and hands it to the destination.
    void Log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // One tick of the worker: active buffers, loaded buffers, fade.
    void Update();
    virtual bool IsRunning() = 0;
    virtual void ApplyMasterVolume(float factor) = 0;

    std::shared_ptr<IAudioFile> OpenFile(const char* name);
    // The registered prototype that accepts the file; empty when none.
    std::shared_ptr<IDecoder> FindDecoder(const std::shared_ptr<IAudioFile>& file);
    void AddActiveBuffer(const std::shared_ptr<cSoundBuffer>& buffer);
    // Starts the worker with a 64 KB stack; false when it cannot start.
    bool StartWorker();

    // How long the worker may wait after a pass (lock held): 4 ms while a
    // stream plays or the fade moves, 100 ms while only whole sounds play,
    // else no limit (kWorkerWaitForWake): only WakeAudioWorkers ends it.
    uint32_t GetWorkerWait();
    // Counted by the worker after each of its passes (lock held).
    void CountWorkerPass() { ++m_workerPasses; }

    // The state the worker moves, for checks.
    float GetFadeFactor();
    size_t GetLoadedBufferCount();
    size_t GetActiveBufferCount();
    uint64_t GetWorkerPassCount();

protected:
    void Fade(float seconds, float target);

    std::shared_ptr<IAudioFileSystem> m_fileSystem;
    std::weak_ptr<cAudioSystem> m_self;
    std::list<std::weak_ptr<cSoundBuffer>> m_activeBuffers;
    std::list<std::shared_ptr<cSoundBuffer>> m_loadedBuffers;
    std::vector<std::shared_ptr<IDecoder>> m_decoders;
    float m_fadeFactor = 1.0f;
    float m_fadeTarget = 1.0f;
    float m_fadeRate = 1.0f;
    float m_masterVolume = 1.0f;
    ThreadHandle m_worker;
    uint64_t m_workerPasses = 0;
};

// Ends the wait of every worker that sleeps for want of work, so that it
// looks at its system again; called after a change that gives a worker
// work or ends it (with or without the audio lock held).
void WakeAudioWorkers();

// The system that Initialize made current (empty when none).
std::shared_ptr<cAudioSystem> GetCurrentAudioSystemCore();
void SetCurrentAudioSystem(const std::shared_ptr<cAudioSystem>& system);

// The worker: its entry runs the loop under the crash guard; after a crash
// it writes the trace file and ends the process through the host's crash
// handling. The loop runs a pass, then sleeps as long as the system's
// GetWorkerWait allows, until its system is gone or no longer runs. The
// argument is a heap copy of the system's shared pointer.
uint32_t AudioWorkerEntry(void* argument, ThreadHandle* thread);
void AudioWorkerLoop(void* argument);
// Writes the trace to "./Out/AudioCrash%03d.txt" with the first free
// number: two empty lines, then one line per frame. False when no file
// could be written (no "Out" folder).
bool WriteAudioCrashReport(const Shim::SCrashTrace& trace);

} // namespace Orvex
