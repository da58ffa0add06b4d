#include "audio/SampleFile.h"

#include "audio/IAudioDevice.h"
#include "audio/ISfxBase.h"
#include "audio/SoundDebugLog.h"
#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

namespace Orvex {

float ComposePan(float parentPan, float ownPan) {
    auto right = [](float p) { return 1.0f + std::min(0.0f, std::max(-1.0f, p)); };
    auto left = [](float p) { return 1.0f - std::min(1.0f, std::max(0.0f, p)); };
    return right(parentPan) * right(ownPan) - left(parentPan) * left(ownPan);
}

CSampleFile::CSampleFile() { CreateSound(); }

CSampleFile::CSampleFile(const CSampleFile& other, bool share)
    : m_length(other.m_length), m_pitch(other.m_pitch), m_pan(other.m_pan), m_volume(other.m_volume),
      m_parentPitch(other.m_parentPitch), m_parentPan(other.m_parentPan), m_parentVolume(other.m_parentVolume),
      m_masterVolume(other.m_masterVolume), m_looped(other.m_looped), m_fadeFrom(0.0f), m_fadeTo(0.0f),
      m_fadeInTime(other.m_fadeInTime), m_fadeOutTime(other.m_fadeOutTime), m_forcedEndTime(other.m_forcedEndTime),
      m_fadeInGiven(other.m_fadeInGiven), m_fadeOutGiven(other.m_fadeOutGiven),
      m_forcedEndGiven(other.m_forcedEndGiven), m_depth(other.m_depth), m_playId(other.m_playId) {
    SetFileName(other.m_fileName);
    if (share && other.m_sound)
        m_sound = other.m_sound->Clone();
}

CSampleFile::~CSampleFile() {
    if (m_sound)
        m_sound->Unload();
}

void CSampleFile::LogInfo(const char* format, ...) const {
    va_list args;
    va_start(args, format);
    GetSoundDebugLog().WriteNodeLineV("I:", m_playId, m_depth, format, args);
    va_end(args);
}

void CSampleFile::LogError(const char* format, ...) const {
    va_list args;
    va_start(args, format);
    GetSoundDebugLog().WriteNodeLineV("E:", m_playId, m_depth, format, args);
    va_end(args);
}

// --- values ------------------------------------------------------------------------------

void CSampleFile::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_sound)
        m_sound->SetVolume(m_volume * m_parentVolume * m_masterVolume);
}

void CSampleFile::SetPitch(float pitch) {
    m_pitch = std::clamp(pitch, 0.5f, 2.0f);
    if (m_sound)
        m_sound->SetPitch(std::clamp(m_pitch * m_parentPitch, 0.5f, 2.0f));
}

void CSampleFile::SetPan(float pan) {
    m_pan = std::clamp(pan, -1.0f, 1.0f);
    if (m_sound)
        m_sound->SetPan(ComposePan(m_parentPan, m_pan));
}

void CSampleFile::SetLooped(bool looped) {
    m_looped = looped;
    if (m_sound)
        m_sound->SetLooped(looped);
}

void CSampleFile::SetParentVolume(float volume) {
    m_parentVolume = std::clamp(volume, 0.0f, 1.0f);
    SetVolume(m_volume);
}

void CSampleFile::SetParentPitch(float pitch) {
    m_parentPitch = std::clamp(pitch, 0.5f, 2.0f);
    SetPitch(m_pitch);
}

void CSampleFile::SetParentPan(float pan) {
    m_parentPan = std::clamp(pan, -1.0f, 1.0f);
    SetPan(m_pan);
}

void CSampleFile::SetMasterVolume(float volume) {
    m_masterVolume = volume;
    // A running fade applies the new factor at its next step.
    if (m_sound && IsActive() && !m_fading)
        m_sound->SetVolume(m_parentVolume * m_volume * m_masterVolume);
}

void CSampleFile::SetFadeInTime(float seconds) {
    if (!m_fadeInGiven)
        m_fadeInTime = seconds;
}

void CSampleFile::SetFadeOutTime(float seconds) {
    if (!m_fadeOutGiven)
        m_fadeOutTime = seconds;
}

void CSampleFile::SetForcedEndTime(float seconds) {
    if (!m_forcedEndGiven)
        m_forcedEndTime = seconds;
}

void CSampleFile::SetGivenTimes(bool fadeIn, bool fadeOut, bool forcedEnd) {
    m_fadeInGiven = fadeIn;
    m_fadeOutGiven = fadeOut;
    m_forcedEndGiven = forcedEnd;
}

// --- the file and its data ---------------------------------------------------------------

namespace SampleFileCpp {
namespace {
// Whether the engine's file system holds a file of that name: only the
// data's own files are read, never a disk path the script names.
bool DataHoldsFile(const std::string& name) {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IFileSystem> files = root ? root->GetFileSystem() : nullptr;
    return files && files->FileExists(name);
}
} // namespace
} // namespace SampleFileCpp

void CSampleFile::SetFileName(const std::string& name) {
    m_fileName = name;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        const std::string candidate = name.substr(0, dot) + ".caf" + name.substr(std::min(dot + 4, name.size()));
        if (SampleFileCpp::DataHoldsFile(candidate))
            m_fileName = candidate;
    }
    if (!m_sound)
        CreateSound();
}

bool CSampleFile::CreateSound() {
    if (CLorq* root = GetEngineRoot())
        if (std::shared_ptr<IAudioDevice> device = root->GetAudioDevice())
            m_sound = device->CreateSound();
    return m_sound != nullptr;
}

void CSampleFile::LoadData() {
    if (!m_sound)
        CreateSound();
    if (m_sound && !(SampleFileCpp::DataHoldsFile(m_fileName) && m_sound->Load(m_fileName)))
        LogError("Can't load sample file '%s'", m_fileName.c_str());
    SetVolume(m_volume);
    SetPan(m_pan);
    SetPitch(m_pitch);
    SetLooped(m_looped);
    m_fading = false;
    if (m_sound)
        m_length = m_sound->GetLength();
}

void CSampleFile::UnloadData() {
    if (!m_sound)
        return;
    m_paused = false;
    m_fading = false;
    m_playing = false;
    m_sound->Unload();
}

void CSampleFile::CollectSounds(std::vector<std::shared_ptr<ISoundLow>>& sounds) {
    if (m_fileName.empty())
        return;
    if (!m_sound)
        LoadData();
    sounds.push_back(m_sound);
}

void CSampleFile::CollectFileNames(std::vector<std::string>& names) const {
    if (!m_fileName.empty())
        names.push_back(m_fileName);
}

// --- playing -----------------------------------------------------------------------------

void CSampleFile::StartFade(float from, float to, float seconds) {
    m_fading = true;
    m_fadeFrom = from;
    m_fadeTo = to;
    m_fadeTimeLeft = seconds;
    m_fadeDuration = seconds;
}

void CSampleFile::Play() {
    if (IsActive())
        return;
    if (!m_sound) {
        LogInfo("Can't play '%s' - there is no sample loaded", m_fileName.c_str());
        return;
    }
    float start = m_parentVolume * m_volume;
    if (m_fadeInTime != 0.0f) {
        StartFade(0.0f, start, m_fadeInTime);
        start = 0.0f;
    }
    LogInfo("CSampleFile::Play sample='%s' , vol=%f , pitch=%f , pan=%f", m_fileName.c_str(), m_volume, m_pitch, m_pan);
    m_sound->SetVolume(m_masterVolume * start);
    SetPan(m_pan);
    SetPitch(m_pitch);
    SetLooped(m_looped);
    m_sound->Resume();
    m_playing = true;
    m_paused = false;
    m_endFadeStarted = false;
}

void CSampleFile::Stop() {
    if (m_sound)
        m_sound->Stop();
    m_paused = false;
    m_fading = false;
    m_playing = false;
}

void CSampleFile::SetPaused(bool paused) {
    if (!IsActive() || paused == m_paused)
        return;
    m_paused = paused;
    if (!m_sound)
        return;
    if (paused)
        m_sound->Pause();
    else
        m_sound->Resume();
}

namespace SampleFileCpp {
namespace {
// How far a fade has come, 0..1 and more; a fade of no length, a negative
// one or an endless one (none of which would ever end) is complete.
float FadeProgress(float duration, float timeLeft) {
    return duration > 0.0f && std::isfinite(duration) ? (duration - timeLeft) / duration : 1.0f;
}
} // namespace
} // namespace SampleFileCpp

void CSampleFile::Update(float seconds) {
    if (!IsActive() || !m_sound)
        return;
    // The fade-out before the end runs once a play, and only while the sound
    // plays: a stopped sound's position (0) would start it again when the
    // fade-out is longer than the file.
    if (!m_looped && !m_fading && !m_endFadeStarted && m_fadeOutTime > 0.0f && m_sound->IsPlaying() &&
        m_sound->GetLength() - m_fadeOutTime < m_sound->GetPosition()) {
        m_endFadeStarted = true;
        StartFade(m_parentVolume * m_volume, 0.0f, m_fadeOutTime);
    }
    m_playing = m_fading || m_sound->IsPlaying();
    if (!m_fading)
        return;
    m_fadeTimeLeft -= seconds;
    const float t = SampleFileCpp::FadeProgress(m_fadeDuration, m_fadeTimeLeft);
    float volume = m_fadeTo;
    if (t >= 1.0f)
        m_fading = false;
    else
        volume = m_fadeFrom + (m_fadeTo - m_fadeFrom) * t;
    m_sound->SetVolume(m_masterVolume * volume);
    if (!m_fading && volume == 0.0f)
        m_sound->Stop();
}

void CSampleFile::ForceEnd() {
    if (IsActive() && (!m_sound || m_sound->IsPlaying())) {
        LogInfo("CSampleFile::ForceEnd()");
        SetLooped(false);
        float current = m_parentVolume * m_volume;
        if (m_fading) {
            // A fade-out that ends no later than the forced end would stays.
            if (m_fadeTo == 0.0f && m_forcedEndTime >= m_fadeTimeLeft)
                return;
            current =
                m_fadeFrom + SampleFileCpp::FadeProgress(m_fadeDuration, m_fadeTimeLeft) * (m_fadeTo - m_fadeFrom);
        }
        StartFade(current, 0.0f, m_forcedEndTime);
        return;
    }
    m_paused = false;
    m_playing = false;
    m_looped = false;
    if (m_sound)
        m_sound->Stop();
}

} // namespace Orvex
