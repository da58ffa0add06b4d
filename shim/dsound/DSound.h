// The sound device of the Linux platform layer: DirectSound-like secondary
// buffers played by our own mixer into SDL2 audio.
//
// A device (DirectSound) mixes its buffers into one output of 44.1 kHz
// 16-bit stereo. Every playing buffer is read at its frequency with linear
// interpolation, scaled by its volume and pan gains, summed in float stereo
// and clipped to 16 bits; its play cursor advances by what was consumed; a
// buffer that does not loop stops at its end. Buffers without
// DSBCAPS_GLOBALFOCUS are silent (their cursors still move) while the
// device's cooperative window is not active.
//
// Outputs:
// - SOUND_OUTPUT_SDL: an SDL2 audio device whose callback pulls from the
//   mixer; when SDL audio cannot start, the device falls back to
// - SOUND_OUTPUT_SILENT: nothing is heard, and the cursors advance in real
//   time (caught up whenever a call looks at a buffer);
// - SOUND_OUTPUT_VIRTUAL: for tests; it moves only when AdvanceVirtualOutput
//   is called, and records every frame it mixed.
// The mixer guards its state with a short lock of its own and never calls
// out while holding it, so a caller may hold any lock of its own while it
// calls here, and the output never waits on one.
//
// Volumes are hundredths of a decibel on the scale the engine converts to
// (a gain of exp(volume / 1000): -693 halves the amplitude); -10000 is
// silence. A positive pan attenuates the left side by that much, a negative
// one the right side.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::Shim {

struct ShimWindow;

using HRESULT = int32_t;
inline constexpr HRESULT DS_OK = 0;
inline constexpr HRESULT DSERR_GENERIC = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032);
inline constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064);

// Buffer description flags.
inline constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x00000020;
inline constexpr uint32_t DSBCAPS_CTRLPAN = 0x00000040;
inline constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x00000080;
inline constexpr uint32_t DSBCAPS_GLOBALFOCUS = 0x00008000;
inline constexpr uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;
// Cooperative levels.
inline constexpr uint32_t DSSCL_NORMAL = 1;
inline constexpr uint32_t DSSCL_PRIORITY = 2;
inline constexpr uint32_t DSSCL_WRITEPRIMARY = 4;
inline constexpr uint32_t DSBPLAY_LOOPING = 1;
inline constexpr uint32_t DSBSTATUS_PLAYING = 1;
inline constexpr uint32_t DSBSTATUS_LOOPING = 4;
inline constexpr int32_t DSBVOLUME_MIN = -10000;
inline constexpr int32_t DSBVOLUME_MAX = 0;
inline constexpr int32_t DSBPAN_LEFT = -10000;
inline constexpr int32_t DSBPAN_RIGHT = 10000;
inline constexpr uint32_t DSBFREQUENCY_MIN = 100;
inline constexpr uint32_t DSBFREQUENCY_MAX = 200000;
inline constexpr uint16_t WAVE_FORMAT_PCM = 1;

// The rate and layout of every output.
inline constexpr uint32_t kSoundOutputRate = 44100;
inline constexpr uint32_t kSoundOutputChannels = 2;

struct WAVEFORMATEX {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
};

struct DSBUFFERDESC {
    uint32_t dwSize = 0; // must be kDescriptionSize
    uint32_t dwFlags = 0;
    uint32_t dwBufferBytes = 0;
    uint32_t dwReserved = 0;
    const WAVEFORMATEX* lpwfxFormat = nullptr;
    static constexpr uint32_t kDescriptionSize = 36;
};

enum ESoundOutput : int32_t { SOUND_OUTPUT_SDL = 0, SOUND_OUTPUT_SILENT = 1, SOUND_OUTPUT_VIRTUAL = 2 };

// The output devices created from now on use (SOUND_OUTPUT_SDL at start).
void SetSoundOutputKind(ESoundOutput kind);
ESoundOutput GetSoundOutputKind();

struct SoundMixer;
struct SoundSamples;

class DirectSoundBuffer {
public:
    ~DirectSoundBuffer();
    DirectSoundBuffer(const DirectSoundBuffer&) = delete;
    DirectSoundBuffer& operator=(const DirectSoundBuffer&) = delete;

    // One region only: the second pointer and size answer null and 0. The
    // region is offset..offset + bytes; refused past the end, with 0 bytes or
    // while a lock is held. What is written there reaches the buffer (and
    // its duplicates) at Unlock.
    HRESULT Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                 uint32_t* secondBytes, uint32_t flags);
    HRESULT Unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes);
    // From the play cursor; DSBPLAY_LOOPING loops. Playing again only
    // changes the looping.
    HRESULT Play(uint32_t reserved, uint32_t priority, uint32_t flags);
    // The cursor stays where it is.
    HRESULT Stop();
    HRESULT GetStatus(uint32_t* status);
    // Bytes from the start; the write cursor is a little ahead of the play
    // cursor. Either pointer may be null.
    HRESULT GetCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor);
    // To the frame holding the offset; refused at or past the end.
    HRESULT SetCurrentPosition(uint32_t offset);
    // -10000..0; other values are refused and the volume stays.
    HRESULT SetVolume(int32_t volume);
    HRESULT GetVolume(int32_t* volume);
    // -10000..10000.
    HRESULT SetPan(int32_t pan);
    HRESULT GetPan(int32_t* pan);
    // 100..200,000 Hz.
    HRESULT SetFrequency(uint32_t frequency);
    HRESULT GetFrequency(uint32_t* frequency);

    uint32_t GetSize() const;
    const WAVEFORMATEX& GetFormat() const;

private:
    friend class DirectSound;
    friend struct SoundMixer;
    DirectSoundBuffer() = default;
    struct SVoice;
    std::shared_ptr<SoundMixer> m_mixer;
    std::shared_ptr<SoundSamples> m_samples;
    std::unique_ptr<SVoice> m_voice;
};

class DirectSound {
public:
    ~DirectSound();
    DirectSound(const DirectSound&) = delete;
    DirectSound& operator=(const DirectSound&) = delete;

    // The window is the SDL window the host hands out; a handle the window
    // layer does not know is refused.
    HRESULT SetCooperativeLevel(void* window, uint32_t level);
    // Flags: the controls, DSBCAPS_GETCURRENTPOSITION2 and
    // DSBCAPS_GLOBALFOCUS; a PCM format of 8 or 16 bits, 1 or 2 channels and
    // 100..200,000 samples a second; at least one frame of bytes, at most
    // 256 MB. The samples start silent.
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, std::shared_ptr<DirectSoundBuffer>* buffer, void* outer);
    // A buffer of this device sharing the original's samples, with its own
    // cursor (at the start, stopped) and the original's settings.
    HRESULT DuplicateSoundBuffer(const std::shared_ptr<DirectSoundBuffer>& original,
                                 std::shared_ptr<DirectSoundBuffer>* duplicate);

    ESoundOutput GetOutputKind() const;

    // The virtual output only (false for the others): mixes that many frames,
    // moves the cursors and appends the frames to the recording.
    bool AdvanceVirtualOutput(uint32_t frames);
    // Takes what the virtual output recorded (interleaved left, right).
    std::vector<int16_t> TakeRecording();
    // Mixes that many frames into out (2 values a frame) without recording;
    // the virtual output only.
    bool PullVirtualOutput(int16_t* out, uint32_t frames);

private:
    friend HRESULT DirectSoundCreate(const void* device, std::shared_ptr<DirectSound>* out, void* outer);
    DirectSound() = default;
    struct SOutput;
    std::shared_ptr<SoundMixer> m_mixer;
    std::unique_ptr<SOutput> m_output;
};

// Makes a device on the output kind chosen now; the device may only be the
// default (null); outer must be null.
HRESULT DirectSoundCreate(const void* device, std::shared_ptr<DirectSound>* out, void* outer);
using DirectSoundCreateProc = HRESULT (*)(const void* device, std::shared_ptr<DirectSound>* out, void* outer);

// The layer's entry points by name ("DirectSoundCreate"); null for a name it
// does not have.
void* GetSoundProcAddress(const char* name);

} // namespace Orvex::Shim
