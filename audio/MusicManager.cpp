#include "audio/MusicManager.h"

#include "audio/ISfxBase.h"
#include "core/engine/Lorq.h"
#include "game/project/Project.h"
#include "game/project/ProjectMusic.h"

#include <algorithm>

namespace Orvex {

namespace MusicManagerCpp {

std::shared_ptr<CMusicManager>& Global() {
    static std::shared_ptr<CMusicManager> manager;
    return manager;
}

const char* const kMusicWordPattern = "[.A-Za-z0-9_-]+\\b";

// iOS, Android and Metro start a new song only once the old one is silent.
bool IsMobileDeviceClass() {
    CLorq* root = GetEngineRoot();
    const int32_t deviceClass = root ? root->GetDeviceClass() : -1;
    return deviceClass == 2 || deviceClass == 3 || deviceClass == 4;
}

} // namespace MusicManagerCpp

std::shared_ptr<CMusicManager> CMusicManager::GetInstance() { return MusicManagerCpp::Global(); }

std::shared_ptr<CMusicManager> CreateMusicManager() {
    std::shared_ptr<CMusicManager>& manager = MusicManagerCpp::Global();
    if (!manager)
        manager = std::make_shared<CMusicManager>();
    return manager;
}

void ShutdownMusicManager() {
    if (std::shared_ptr<CMusicManager> manager = MusicManagerCpp::Global())
        manager->Stop();
    MusicManagerCpp::Global().reset();
}

void UpdateMusicManager(float seconds) {
    if (std::shared_ptr<CMusicManager> manager = MusicManagerCpp::Global())
        manager->Update(seconds);
}

float CMusicManager::GetExtraDelay() const {
    return MusicManagerCpp::IsMobileDeviceClass() ? std::max(m_delayTime, m_fadeOutRemaining) : m_delayTime;
}

float CMusicManager::GetStartOffset() const {
    return MusicManagerCpp::IsMobileDeviceClass() ? std::max(m_fadeOutRemaining - m_delayTime, 0.0f) : 0.0f;
}

void CMusicManager::ApplyVolumeToCurrent() {
    if (std::shared_ptr<CProject_Song> song = m_currentSong.lock())
        song->SetManagerVolume(m_volumeMultiplier * m_volume);
}

void CMusicManager::FadeOutCurrent() {
    if (std::shared_ptr<CProject_Song> song = m_currentSong.lock()) {
        song->Stop(m_fadeOutTime);
        m_fadeOutRemaining = std::max(m_fadeOutRemaining, m_fadeOutTime);
    }
}

void CMusicManager::TakeTransitionTimes(const CProject_MusicPlaylist& playlist) {
    std::shared_ptr<CProject_MusicPlaylist> old = m_currentPlaylist.lock();
    m_fadeInTime = playlist.m_fadeInTime;
    m_delayTime = playlist.m_delayTime;
    m_fadeOutTime = old ? old->m_fadeOutTime : playlist.m_fadeOutTime;
}

void CMusicManager::MobileCutsceneStart(const CProject_MusicPlaylist& playlist) {
    if (!playlist.m_syncWithCutscene || !MusicManagerCpp::IsMobileDeviceClass())
        return;
    m_fadeOutTime = 0.0f;
    for (const std::weak_ptr<CProject_Song>& weak : m_songs)
        if (std::shared_ptr<CProject_Song> song = weak.lock(); song && song->IsActive())
            song->Stop(0.0f);
    m_currentSong.reset();
    m_fadeOutRemaining = 0.0f;
}

void CMusicManager::PlayCurrentFromPlaylist(CProject_MusicPlaylist& playlist) {
    m_currentSong = playlist.GetCurrentSong();
    m_nextSong = playlist.PickNextSong();
}

void CMusicManager::Play() {
    std::shared_ptr<CProject_MusicPlaylist> playlist = m_currentPlaylist.lock();
    if (m_disabled || m_playing || !playlist)
        return;
    std::shared_ptr<CProject_Song> song = m_currentSong.lock();
    if (!song) {
        PlayCurrentFromPlaylist(*playlist);
        song = m_currentSong.lock();
    }
    if (song) {
        song->SetManagerVolume(m_volumeMultiplier * m_volume);
        if (m_suspended)
            m_playing = song->Play(false, 0.0f, 0.0f, 0.0f);
        else
            m_playing = song->Play(true, m_fadeInTime, GetExtraDelay(), GetStartOffset());
        song->SetManagerVolume(m_volumeMultiplier * m_volume);
    }
    m_suspended = false;
}

void CMusicManager::SetPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist, bool replaceImmediately,
                                bool forceNewTrack) {
    if (!playlist)
        return;
    if (m_forced) {
        m_savedPlaylist = playlist;
        return;
    }
    m_savedPlaylist.reset();
    m_stopOnLocationLeave = false;
    std::shared_ptr<CProject_MusicPlaylist> old = m_currentPlaylist.lock();
    TakeTransitionTimes(*playlist);
    m_currentPlaylist = playlist;
    if (m_playing) {
        MobileCutsceneStart(*playlist);
        std::shared_ptr<CProject_Song> song = m_currentSong.lock();
        if (playlist == old && !forceNewTrack) {
            // the music continues
        } else if (forceNewTrack || (replaceImmediately && playlist->IndexOfSong(song) == -1)) {
            StopSong(false);
            PlayCurrentFromPlaylist(*playlist);
            Play();
        } else {
            m_nextSong = playlist->GetCurrentSong();
        }
    } else {
        PlayCurrentFromPlaylist(*playlist);
    }
    m_fadeOutTime = playlist->m_fadeOutTime;
}

void CMusicManager::ForcePlaylist(const std::shared_ptr<IHierarchyObject>& playlist, bool stopOnLocationLeave) {
    ForcePlaylist(std::dynamic_pointer_cast<CProject_MusicPlaylist>(playlist), stopOnLocationLeave);
}

void CMusicManager::ForcePlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist, bool stopOnLocationLeave) {
    if (!playlist)
        return;
    if (std::shared_ptr<CProject_MusicPlaylist> current = m_currentPlaylist.lock(); current && !m_forced)
        m_savedPlaylist = current;
    m_forced = true;
    m_stopOnLocationLeave = stopOnLocationLeave;
    TakeTransitionTimes(*playlist);
    m_currentPlaylist = playlist;
    playlist->SetCurrentIndex(0);
    if (m_playing) {
        MobileCutsceneStart(*playlist);
        StopSong(false);
        PlayCurrentFromPlaylist(*playlist);
        Play();
        std::shared_ptr<CProject_MusicPlaylist> saved = m_savedPlaylist.lock();
        if (!m_playing && m_forced && saved) {
            m_forced = false;
            SetPlaylist(saved, false, true);
        }
    } else {
        PlayCurrentFromPlaylist(*playlist);
    }
    m_fadeOutTime = playlist->m_fadeOutTime;
    if (!m_playing)
        Play();
}

void CMusicManager::NextSong() {
    if (!m_playing)
        return;
    FadeOutCurrent();
    m_currentSong = m_nextSong;
    std::shared_ptr<CProject_MusicPlaylist> playlist = m_currentPlaylist.lock();
    m_nextSong = playlist ? playlist->PickNextSong() : nullptr;
    std::shared_ptr<CProject_Song> song = m_currentSong.lock();
    if (!song) {
        if (m_nextSong.lock()) {
            NextSong();
            return;
        }
        m_forced = false;
        if (std::shared_ptr<CProject_MusicPlaylist> saved = m_savedPlaylist.lock())
            SetPlaylist(saved, false, false);
        else
            m_playing = false;
        return;
    }
    song->SetManagerVolume(m_volumeMultiplier * m_volume);
    song->Play(false, m_fadeInTime, GetExtraDelay(), GetStartOffset());
}

void CMusicManager::SetActive(bool active) {
    std::shared_ptr<CProject_Song> song = m_currentSong.lock();
    std::shared_ptr<IMusicLow> sound = song ? song->GetSound() : nullptr;
    if (!m_playing || !sound)
        return;
    if (active)
        sound->Resume();
    else
        sound->Pause();
    m_active = active;
}

void CMusicManager::StopSong(bool handBack) {
    if (!m_playing)
        return;
    FadeOutCurrent();
    m_playing = false;
    m_suspended = false;
    if (handBack) {
        if (std::shared_ptr<CProject_MusicPlaylist> saved = m_savedPlaylist.lock()) {
            m_forced = false;
            SetPlaylist(saved, false, false);
        }
        m_savedPlaylist.reset();
    }
}

void CMusicManager::Suspend() {
    if (!m_playing)
        return;
    if (std::shared_ptr<CProject_Song> song = m_currentSong.lock())
        if (std::shared_ptr<IMusicLow> sound = song->GetSound())
            sound->Pause();
    m_playing = false;
    m_suspended = true;
}

void CMusicManager::StopForTime(float seconds) {
    std::shared_ptr<CProject_Song> song = m_currentSong.lock();
    if (!m_playing || !song)
        return;
    FadeOutCurrent();
    song->Play(false, m_fadeInTime, seconds, 0.0f);
}

void CMusicManager::OnLocationLeave() {
    if (!m_playing || !m_stopOnLocationLeave || !m_forced)
        return;
    if (std::shared_ptr<CProject_MusicPlaylist> saved = m_savedPlaylist.lock()) {
        m_forced = false;
        SetPlaylist(saved, true, false);
    } else {
        Stop();
    }
}

void CMusicManager::Update(float step) {
    if (m_fadeOutRemaining >= 0.0f)
        m_fadeOutRemaining -= step;
    if (!m_playing)
        return;
    std::shared_ptr<CProject_MusicPlaylist> playlist = m_currentPlaylist.lock();
    std::shared_ptr<CProject_Song> song = m_currentSong.lock();
    if (playlist && playlist->m_syncWithCutscene && song && m_active) {
        std::shared_ptr<CProject> project = playlist->GetProject();
        const bool hold = project && project->IsPausedByDialog();
        std::shared_ptr<IMusicLow> sound = song->GetSound();
        if (hold && song->IsActive()) {
            if (sound)
                sound->Pause();
        } else if (!hold && !song->IsActive() && sound) {
            sound->Resume();
        }
    }
    if (!song || (song->GetRemainingTime() <= m_fadeOutTime && !song->IsFadingOut()))
        NextSong();
}

void CMusicManager::RegisterPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist) {
    if (playlist)
        m_playlists.push_back(playlist);
}

void CMusicManager::RegisterSong(const std::shared_ptr<CProject_Song>& song) {
    if (song)
        m_songs.push_back(song);
}

void CMusicManager::UnregisterSong(const CProject_Song* song) {
    for (auto it = m_songs.begin(); it != m_songs.end();) {
        std::shared_ptr<CProject_Song> entry = it->lock();
        if (!entry) {
            it = m_songs.erase(it);
            continue;
        }
        if (entry.get() == song) {
            m_songs.erase(it);
            return;
        }
        ++it;
    }
}

void CMusicManager::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolumeToCurrent();
}

void CMusicManager::SetVolumeMultiplier(float multiplier) {
    m_volumeMultiplier = std::clamp(multiplier, 0.0f, 1.0f);
    ApplyVolumeToCurrent();
}

float CMusicManager::GetPosition() const {
    std::shared_ptr<CProject_Song> song = m_currentSong.lock();
    std::shared_ptr<IMusicLow> sound = song ? song->GetSound() : nullptr;
    return sound && sound->IsPlaying() ? sound->GetPosition() : 0.0f;
}

void CMusicManager::UnloadSongs() {
    for (const std::weak_ptr<CProject_Song>& weak : m_songs)
        if (std::shared_ptr<CProject_Song> song = weak.lock())
            song->UnloadData();
    if (m_playing)
        Suspend();
}

void CMusicManager::ReloadSongs() {
    for (const std::weak_ptr<CProject_Song>& weak : m_songs)
        if (std::shared_ptr<CProject_Song> song = weak.lock())
            song->LoadData();
    if (m_suspended)
        Play();
}

void CMusicManager::ExecuteCommand(const std::string& command) {
    CLorq* root = GetEngineRoot();
    const std::vector<std::string> words =
        root ? root->FindAllMatches(MusicManagerCpp::kMusicWordPattern, command) : std::vector<std::string>();
    if (words.empty())
        return;
    const std::string& word = words.front();
    if (word == "unloaddata")
        UnloadSongs();
    else if (word == "loaddata")
        ReloadSongs();
    else if (word == "next")
        NextSong();
    else if (word == "disable")
        Disable();
}

} // namespace Orvex
