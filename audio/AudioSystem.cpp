// The audio system's core, its worker and the sound controller; see
// AudioSystem.h.
#include "audio/AudioSystem.h"

#include "audio/IAudioFile.h"
#include "shim/win32/CrashGuard.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Orvex {

namespace AudioSystemCpp {
namespace {

// Constant-initialised before any code runs; never destroyed.
constinit CriticalSection g_audioLock;
// Both under the audio lock.
float g_globalVolumeFactor = 1.0f;
std::weak_ptr<cAudioSystem> g_currentSystem;
std::atomic<AudioLogDestination> g_logDestination{nullptr};

constexpr uint32_t kWorkerStack = 0x10000;
constexpr uint32_t kWorkerTickMs = 4;
constexpr float kTickSeconds = 0.004f;
// While only sounds held whole play: they need the worker only to be
// noticed once they ended.
constexpr uint32_t kWholeSoundWatchMs = 100;

// The workers' wake-up: a count that every WakeAudioWorkers raises. A
// worker reads it under the audio lock with the state it decided on, so a
// change made after that (under the lock) raises it past what the worker
// read, and the worker does not sleep through it. Taken inside the audio
// lock, never around it.
struct SWorkerWake {
    std::mutex lock;
    std::condition_variable changed;
    uint64_t count = 0;
};

SWorkerWake& WorkerWake() {
    static SWorkerWake* wake = new SWorkerWake; // never destroyed: workers may outlive statics
    return *wake;
}

uint64_t WorkerWakeCount() {
    SWorkerWake& wake = WorkerWake();
    std::lock_guard<std::mutex> hold(wake.lock);
    return wake.count;
}

// Sleeps until the count moved past seen or the milliseconds passed
// (kWorkerWaitForWake: no limit).
void WaitForWorkerWake(uint64_t seen, uint32_t milliseconds) {
    SWorkerWake& wake = WorkerWake();
    std::unique_lock<std::mutex> hold(wake.lock);
    const auto woken = [&] { return wake.count != seen; };
    if (milliseconds == kWorkerWaitForWake)
        wake.changed.wait(hold, woken);
    else
        wake.changed.wait_for(hold, std::chrono::milliseconds(milliseconds), woken);
}

} // namespace
} // namespace AudioSystemCpp

CriticalSection& GetAudioLock() { return AudioSystemCpp::g_audioLock; }

float GetGlobalVolumeFactor() {
    ScopedLock hold(GetAudioLock());
    return AudioSystemCpp::g_globalVolumeFactor;
}

void SetGlobalVolumeFactor(float factor) {
    ScopedLock hold(GetAudioLock());
    AudioSystemCpp::g_globalVolumeFactor = factor;
}

void WakeAudioWorkers() {
    AudioSystemCpp::SWorkerWake& wake = AudioSystemCpp::WorkerWake();
    {
        std::lock_guard<std::mutex> hold(wake.lock);
        ++wake.count;
    }
    wake.changed.notify_all();
}

void SetAudioLogDestination(AudioLogDestination destination) { AudioSystemCpp::g_logDestination.store(destination); }

std::shared_ptr<cAudioSystem> GetCurrentAudioSystemCore() {
    ScopedLock hold(GetAudioLock());
    return AudioSystemCpp::g_currentSystem.lock();
}

void SetCurrentAudioSystem(const std::shared_ptr<cAudioSystem>& system) {
    ScopedLock hold(GetAudioLock());
    AudioSystemCpp::g_currentSystem = system;
}

std::shared_ptr<IAudioSystem> GetCurrentAudioSystem() { return GetCurrentAudioSystemCore(); }

// --- the sound buffer ----------------------------------------------------------------

cSoundBuffer::~cSoundBuffer() = default;

void cSoundBuffer::Release() {
    if (m_decoder)
        m_decoder->Close();
    m_decoder.reset();
    m_name.clear();
    m_length = 0;
    m_decodePosition = 0;
    m_bufferSize = 0;
    m_avgBytesPerSec = 0;
    m_sampleRate = 0;
    m_blockAlign = 0;
    m_bitsPerSample = 0;
    m_pitch = 1.0f;
    m_volume = 1.0f;
    m_pan = 0.0f;
    m_flags &= FLAG_ACTIVE;
}

uint32_t cSoundBuffer::RefillFrom(uint32_t offset) { return FillFrom(offset, OpenDecoderAt(offset)); }

void cSoundBuffer::SetInActiveList(bool active) {
    m_flags = active ? (m_flags | FLAG_ACTIVE) : (m_flags & ~FLAG_ACTIVE);
}

bool cSoundBuffer::Play() {
    if (!HasDeviceBuffer())
        return false;
    if (IsStreaming())
        m_flags |= FLAG_STREAM_LOOPING;
    DevicePlay((m_flags & (FLAG_STREAM_LOOPING | FLAG_LOOPED)) != 0);
    m_flags |= FLAG_PLAYING;
    return true;
}

void cSoundBuffer::Stop() {
    if (!HasDeviceBuffer())
        return;
    DeviceStop();
    m_flags &= ~FLAG_PLAYING;
    m_decodePosition = 0;
}

bool cSoundBuffer::IsPlaying() {
    const bool playing = IsDevicePlaying();
    m_flags = playing ? (m_flags | FLAG_PLAYING) : (m_flags & ~FLAG_PLAYING);
    return playing;
}

void cSoundBuffer::SetLooped(bool looped) {
    if (IsLooped() == looped)
        return;
    m_flags = looped ? (m_flags | FLAG_LOOPED) : (m_flags & ~FLAG_LOOPED);
    if ((m_flags & FLAG_PLAYING) && HasDeviceBuffer())
        Play();
}

void cSoundBuffer::SetStreamLooping(bool looping) {
    if (((m_flags & FLAG_STREAM_LOOPING) != 0) == looping)
        return;
    m_flags = looping ? (m_flags | FLAG_STREAM_LOOPING) : (m_flags & ~FLAG_STREAM_LOOPING);
    if ((m_flags & FLAG_PLAYING) && HasDeviceBuffer())
        DevicePlay((m_flags & (FLAG_STREAM_LOOPING | FLAG_LOOPED)) != 0);
}

uint32_t cSoundBuffer::GetPlayPosition() { return (m_flags & FLAG_PLAYING) ? GetStreamPosition() : 0; }

bool cSoundBuffer::SetPosition(uint32_t offset) {
    if (offset > m_length || !HasDeviceBuffer())
        return false;
    if (!IsStreaming()) {
        SetDevicePosition(offset);
        return true;
    }
    const bool wasPlaying = IsPlaying();
    DeviceStop();
    m_flags &= ~FLAG_PLAYING;
    m_decodePosition = 0;
    // The fill sets the decode position to where the data placed end.
    RefillFrom(offset);
    if (wasPlaying)
        Play();
    return true;
}

void cSoundBuffer::SetVolume(float volume) {
    m_volume = ClampSoundValue(volume, 0.0f, 1.0f, 0.0f);
    ApplyVolume();
}

void cSoundBuffer::SetPitch(float pitch) {
    m_pitch = ClampSoundValue(pitch, 0.5f, 2.0f, 1.0f);
    ApplyPitch();
}

void cSoundBuffer::SetPan(float pan) {
    m_pan = ClampSoundValue(pan, -1.0f, 1.0f, 0.0f);
    ApplyPan();
}

std::shared_ptr<IDecoder> cSoundBuffer::OpenDecoderAt(uint32_t offset) {
    if (!m_decoder)
        return nullptr;
    const std::shared_ptr<cAudioSystem> system = GetCurrentAudioSystemCore();
    if (!system)
        return nullptr;
    std::shared_ptr<IAudioFile> file = system->OpenFile(m_name.c_str());
    if (!file)
        return nullptr;
    std::shared_ptr<IDecoder> decoder = m_decoder->NewInstance();
    if (!decoder || !decoder->Open(file) || !decoder->Seek(offset))
        return nullptr;
    return decoder;
}

bool cSoundBuffer::FillPiece(IDecoder& decoder, uint8_t* destination, uint32_t count, bool& ended) {
    ended = false;
    const uint8_t silence = SilenceByte();
    const uint32_t wanted = m_decodePosition < m_length ? std::min(count, m_length - m_decodePosition) : 0;
    uint32_t placed = 0;
    if (wanted > 0) {
        uint32_t delivered = 0;
        decoder.Read(destination, wanted, delivered);
        placed = std::min(delivered, wanted);
    }
    m_decodePosition += placed;
    if (placed < count) {
        // The data end inside this piece.
        if (IsLooped() && m_length > 0 && decoder.Seek(0)) {
            const uint32_t rest = std::min(count - placed, m_length);
            uint32_t delivered = 0;
            decoder.Read(destination + placed, rest, delivered);
            delivered = std::min(delivered, rest);
            m_decodePosition = delivered;
            placed += delivered;
        } else if (!IsLooped()) {
            ended = true;
        }
        std::fill(destination + placed, destination + count, silence);
    }
    return true;
}

bool cSoundBuffer::FillFromDecoder(uint8_t* destination, uint32_t count, bool& ended) {
    ended = false;
    if (!destination)
        return false;
    if (m_decodePosition >= m_length && !IsLooped()) {
        // Nothing is left to decode: silence.
        std::fill(destination, destination + count, SilenceByte());
        ended = true;
        return true;
    }
    if (m_decodePosition >= m_length)
        m_decodePosition = 0;
    std::shared_ptr<IDecoder> decoder = OpenDecoderAt(m_decodePosition);
    if (!decoder)
        return false;
    return FillPiece(*decoder, destination, count, ended);
}

// --- the controller ------------------------------------------------------------------

cSoundControler::~cSoundControler() {
    ScopedLock hold(GetAudioLock());
    m_buffer.reset();
    // The buffer may now be free for the worker to release.
    WakeAudioWorkers();
}

bool cSoundControler::Play(float seconds) {
    ScopedLock hold(GetAudioLock());
    if (!m_buffer)
        return false;
    const double bytes = static_cast<double>(seconds) * m_buffer->GetAvgBytesPerSec() * m_buffer->GetPitch();
    uint32_t offset = bytes > 0.0 ? static_cast<uint32_t>(std::min(bytes, 4294967295.0)) : 0u;
    // A whole sample frame: an offset inside one would swap channels or bytes.
    if (const uint32_t align = m_buffer->GetBlockAlign())
        offset -= offset % align;
    return StartAt(offset);
}

bool cSoundControler::PlayFromStart() {
    ScopedLock hold(GetAudioLock());
    return m_buffer && StartAt(0);
}

bool cSoundControler::StartAt(uint32_t offset) {
    // A refused position leaves the buffer where it stands.
    m_buffer->SetPosition(offset);
    if (!m_buffer->Play())
        return false;
    if (std::shared_ptr<cAudioSystem> system = GetCurrentAudioSystemCore())
        system->AddActiveBuffer(m_buffer);
    return true;
}

void cSoundControler::Stop() {
    ScopedLock hold(GetAudioLock());
    if (m_buffer)
        m_buffer->Stop();
}

void cSoundControler::SetVolume(float volume) {
    ScopedLock hold(GetAudioLock());
    if (m_buffer)
        m_buffer->SetVolume(volume);
}

void cSoundControler::SetPitch(float pitch) {
    ScopedLock hold(GetAudioLock());
    if (m_buffer)
        m_buffer->SetPitch(pitch);
}

void cSoundControler::SetPan(float pan) {
    ScopedLock hold(GetAudioLock());
    if (m_buffer)
        m_buffer->SetPan(pan);
}

void cSoundControler::SetLooped(bool looped) {
    ScopedLock hold(GetAudioLock());
    if (m_buffer)
        m_buffer->SetLooped(looped);
}

bool cSoundControler::IsPlaying() {
    ScopedLock hold(GetAudioLock());
    return m_buffer && m_buffer->IsPlaying();
}

bool cSoundControler::IsLooped() {
    ScopedLock hold(GetAudioLock());
    return m_buffer && m_buffer->IsLooped();
}

namespace AudioSystemCpp {
namespace {
float BytesToSeconds(const cSoundBuffer& buffer, uint32_t bytes) {
    const float perSecond = static_cast<float>(buffer.GetAvgBytesPerSec()) * buffer.GetPitch();
    return perSecond > 0.0f ? static_cast<float>(bytes) / perSecond : 0.0f;
}
} // namespace
} // namespace AudioSystemCpp

float cSoundControler::GetLength() {
    ScopedLock hold(GetAudioLock());
    return m_buffer ? AudioSystemCpp::BytesToSeconds(*m_buffer, m_buffer->GetLength()) : 0.0f;
}

float cSoundControler::GetPosition() {
    ScopedLock hold(GetAudioLock());
    return m_buffer ? AudioSystemCpp::BytesToSeconds(*m_buffer, m_buffer->GetPlayPosition()) : 0.0f;
}

uint32_t cSoundControler::GetPositionBytes() {
    ScopedLock hold(GetAudioLock());
    return m_buffer ? m_buffer->GetPlayPosition() : 0;
}

float cSoundControler::GetPitch() {
    ScopedLock hold(GetAudioLock());
    return m_buffer ? m_buffer->GetPitch() : 1.0f;
}

float cSoundControler::GetPan() {
    ScopedLock hold(GetAudioLock());
    return m_buffer ? m_buffer->GetPan() : 0.0f;
}

float cSoundControler::GetVolume() {
    ScopedLock hold(GetAudioLock());
    return m_buffer ? m_buffer->GetVolume() : 1.0f;
}

bool cSoundControler::ReservedQuery(uint32_t first, uint32_t second) {
    ScopedLock hold(GetAudioLock());
    return m_buffer && m_buffer->ReservedQuery(first, second);
}

// --- the system ----------------------------------------------------------------------

// A worker waiting for work ends once it finds its system gone.
cAudioSystem::~cAudioSystem() { WakeAudioWorkers(); }

std::shared_ptr<ISoundControler> cAudioSystem::CloneSound(const std::shared_ptr<ISoundControler>& sound) {
    ScopedLock hold(GetAudioLock());
    auto* controler = dynamic_cast<cSoundControler*>(sound.get());
    if (!controler || !controler->GetBuffer())
        return nullptr;
    std::shared_ptr<cSoundBuffer> clone = controler->GetBuffer()->Clone(this);
    if (!clone)
        return nullptr;
    m_loadedBuffers.push_back(clone);
    return std::make_shared<cSoundControler>(std::move(clone));
}

void cAudioSystem::SetFileSystem(std::shared_ptr<IAudioFileSystem> fileSystem) {
    ScopedLock hold(GetAudioLock());
    m_fileSystem = std::move(fileSystem);
}

void cAudioSystem::AddDecoder(std::shared_ptr<IDecoder> decoder) {
    ScopedLock hold(GetAudioLock());
    if (decoder)
        m_decoders.push_back(std::move(decoder));
}

void cAudioSystem::SetVolume(float volume) {
    ScopedLock hold(GetAudioLock());
    m_masterVolume = ClampSoundValue(volume, 0.0f, 1.0f, m_masterVolume);
    ApplyMasterVolume(m_masterVolume * m_fadeFactor);
}

float cAudioSystem::GetVolume() {
    ScopedLock hold(GetAudioLock());
    return m_masterVolume;
}

void cAudioSystem::Fade(float seconds, float target) {
    ScopedLock hold(GetAudioLock());
    if (seconds <= 0.0f) {
        m_fadeFactor = target;
        m_fadeTarget = target;
        m_fadeRate = 1.0f;
        SetVolume(m_masterVolume);
        return;
    }
    m_fadeRate = 1.0f / seconds;
    m_fadeTarget = target;
    WakeAudioWorkers();
}

void cAudioSystem::FadeOut(float seconds) { Fade(seconds, 0.0f); }
void cAudioSystem::FadeIn(float seconds) { Fade(seconds, 1.0f); }

void cAudioSystem::SetSelf(const std::shared_ptr<cAudioSystem>& self) {
    if (self.get() == this)
        m_self = self;
}

void cAudioSystem::Log(int level, const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    if (AudioLogDestination destination = AudioSystemCpp::g_logDestination.load())
        destination(level, text);
}

std::shared_ptr<IAudioFile> cAudioSystem::OpenFile(const char* name) {
    ScopedLock hold(GetAudioLock());
    if (!name || !m_fileSystem)
        return nullptr;
    return m_fileSystem->Open(name);
}

std::shared_ptr<IDecoder> cAudioSystem::FindDecoder(const std::shared_ptr<IAudioFile>& file) {
    if (!file)
        return nullptr;
    ScopedLock hold(GetAudioLock());
    for (const std::shared_ptr<IDecoder>& prototype : m_decoders)
        if (prototype->Probe(file))
            return prototype;
    Log(1, "Can't find decoder for file '%s'", file->GetName().c_str());
    return nullptr;
}

void cAudioSystem::AddActiveBuffer(const std::shared_ptr<cSoundBuffer>& buffer) {
    ScopedLock hold(GetAudioLock());
    if (!buffer || buffer->IsInActiveList())
        return;
    m_activeBuffers.push_back(buffer);
    buffer->SetInActiveList(true);
    WakeAudioWorkers();
}

void cAudioSystem::Update() {
    ScopedLock hold(GetAudioLock());
    for (auto it = m_activeBuffers.begin(); it != m_activeBuffers.end();) {
        const std::shared_ptr<cSoundBuffer> buffer = it->lock();
        if (!buffer) {
            it = m_activeBuffers.erase(it);
            continue;
        }
        if (buffer->IsPlaying()) {
            if (buffer->IsStreaming())
                buffer->Refill();
            ++it;
            continue;
        }
        buffer->Stop();
        it = m_activeBuffers.erase(it);
        buffer->SetInActiveList(false);
    }
    for (auto it = m_loadedBuffers.begin(); it != m_loadedBuffers.end();) {
        if (it->use_count() == 1) {
            (*it)->Release();
            it = m_loadedBuffers.erase(it);
        } else {
            ++it;
        }
    }
    if (m_fadeFactor != m_fadeTarget && m_fadeRate != 0.0f) {
        const float step = m_fadeRate * AudioSystemCpp::kTickSeconds;
        if (m_fadeTarget > m_fadeFactor)
            m_fadeFactor = std::min(m_fadeFactor + step, m_fadeTarget);
        else
            m_fadeFactor = std::max(m_fadeFactor - step, m_fadeTarget);
        SetVolume(m_masterVolume);
    }
}

bool cAudioSystem::StartWorker() {
    std::shared_ptr<cAudioSystem> self = m_self.lock();
    if (!self)
        return false;
    // The worker's faults are caught by the crash guard, over these handlers.
    Shim::InstallCrashHandlers();
    auto* block = new std::shared_ptr<cAudioSystem>(std::move(self));
    if (StartThread(m_worker, &AudioWorkerEntry, AudioSystemCpp::kWorkerStack, block))
        return true;
    delete block;
    return false;
}

float cAudioSystem::GetFadeFactor() {
    ScopedLock hold(GetAudioLock());
    return m_fadeFactor;
}

size_t cAudioSystem::GetLoadedBufferCount() {
    ScopedLock hold(GetAudioLock());
    return m_loadedBuffers.size();
}

size_t cAudioSystem::GetActiveBufferCount() {
    ScopedLock hold(GetAudioLock());
    return m_activeBuffers.size();
}

uint64_t cAudioSystem::GetWorkerPassCount() {
    ScopedLock hold(GetAudioLock());
    return m_workerPasses;
}

uint32_t cAudioSystem::GetWorkerWait() {
    ScopedLock hold(GetAudioLock());
    if (m_fadeFactor != m_fadeTarget && m_fadeRate != 0.0f)
        return AudioSystemCpp::kWorkerTickMs;
    // Buffers no controller holds were released by the pass just run; the
    // last controller's going wakes the worker for the next.
    uint32_t wait = kWorkerWaitForWake;
    for (const std::weak_ptr<cSoundBuffer>& entry : m_activeBuffers) {
        const std::shared_ptr<cSoundBuffer> buffer = entry.lock();
        if (!buffer || buffer->IsStreaming())
            return AudioSystemCpp::kWorkerTickMs;
        wait = AudioSystemCpp::kWholeSoundWatchMs;
    }
    return wait;
}

// --- the worker ----------------------------------------------------------------------

void AudioWorkerLoop(void* argument) {
    std::weak_ptr<cAudioSystem> weak;
    {
        auto* block = static_cast<std::shared_ptr<cAudioSystem>*>(argument);
        weak = *block;
        delete block;
    }
    for (;;) {
        GetAudioLock().Enter();
        std::shared_ptr<cAudioSystem> system = weak.lock();
        if (!system || !system->IsRunning()) {
            system.reset();
            GetAudioLock().Leave();
            break;
        }
        system->Update();
        system->CountWorkerPass();
        const uint32_t wait = system->GetWorkerWait();
        const uint64_t seen = AudioSystemCpp::WorkerWakeCount();
        system.reset();
        GetAudioLock().Leave();
        if (wait == AudioSystemCpp::kWorkerTickMs)
            SleepMs(AudioSystemCpp::kWorkerTickMs);
        else
            AudioSystemCpp::WaitForWorkerWake(seen, wait);
    }
}

namespace AudioSystemCpp {
namespace {
void RunWorkerLoop(void* argument) { AudioWorkerLoop(argument); }
} // namespace
} // namespace AudioSystemCpp

uint32_t AudioWorkerEntry(void* argument, ThreadHandle* thread) {
    Shim::SCrashTrace trace;
    if (Shim::RunGuarded(&AudioSystemCpp::RunWorkerLoop, argument, &trace))
        return 0;
    WriteAudioCrashReport(trace);
    // Nothing catches this: the process ends through the host's crash handling.
    throw 0;
}

bool WriteAudioCrashReport(const Shim::SCrashTrace& trace) {
    char name[64];
    for (int number = 0;; ++number) {
        std::snprintf(name, sizeof(name), "./Out/AudioCrash%03d.txt", number);
        std::FILE* existing = std::fopen(name, "r");
        if (!existing)
            break;
        std::fclose(existing);
        if (number == 99999)
            return false;
    }
    std::FILE* file = std::fopen(name, "w");
    if (!file)
        return false;
    std::fputs("\n\n", file);
    Shim::WriteCrashTraceLines(trace, file);
    std::fclose(file);
    return true;
}

} // namespace Orvex
