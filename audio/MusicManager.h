// CMusicManager: plays the project's playlists one at a time. It keeps a
// current song and the one chosen to follow, starts songs with the
// playlist's fade-in after its delay, fades the current song out when its
// end comes within the fade-out time and moves on, and switches playlists
// without cutting the music off. A forced playlist plays over the location's
// and hands back to it when it runs out. Game thread only.
#pragma once

#include "audio/IMusicManager.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CProject_MusicPlaylist;
class CProject_Song;

class CMusicManager final : public IMusicManager {
public:
    // IMusicManager, in slot order
    void Play() override;
    void Stop() override { StopSong(true); }
    void SetPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist, bool replaceImmediately,
                     bool forceNewTrack) override;
    // The scene object must be a CProject_MusicPlaylist; others do nothing.
    void ForcePlaylist(const std::shared_ptr<IHierarchyObject>& playlist, bool stopOnLocationLeave) override;
    void NextSong() override;
    // Pauses (false) or resumes (true) the current song with the application.
    void SetActive(bool active) override;
    bool IsDisabled() const override { return m_disabled; }
    void StopSong(bool handBack) override;
    void Suspend() override;
    void StopForTime(float seconds) override;
    void OnLocationLeave() override;
    void Update(float step) override;
    void RegisterPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist) override;
    void Disable() override { m_disabled = true; }
    std::shared_ptr<CProject_MusicPlaylist> GetCurrentPlaylist() const override { return m_currentPlaylist.lock(); }
    void SetVolume(float volume) override;
    void SetVolumeMultiplier(float multiplier) override;
    float GetVolumeMultiplier() const override { return m_volumeMultiplier; }
    float GetVolume() const override { return m_volume; }
    // The current song's playing position; 0 while it does not play.
    float GetPosition() const override;
    void UnloadSongs() override;
    void ReloadSongs() override;
    // The console's "music" words: "unloaddata", "loaddata", "next", "disable".
    void ExecuteCommand(const std::string& command) override;
    void RegisterSong(const std::shared_ptr<CProject_Song>& song) override;
    void UnregisterSong(const CProject_Song* song) override;

    void ForcePlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist, bool stopOnLocationLeave);

    // State for checks.
    bool IsPlaying() const { return m_playing; }
    bool IsForced() const { return m_forced; }
    std::shared_ptr<CProject_Song> GetCurrentSong() const { return m_currentSong.lock(); }
    std::shared_ptr<CProject_Song> GetNextSong() const { return m_nextSong.lock(); }
    float GetFadeOutRemaining() const { return m_fadeOutRemaining; }

    // The one manager: made by CreateMusicManager, emptied by
    // ShutdownMusicManager.
    static std::shared_ptr<CMusicManager> GetInstance();

private:
    void TakeTransitionTimes(const CProject_MusicPlaylist& playlist);
    void MobileCutsceneStart(const CProject_MusicPlaylist& playlist);
    void PlayCurrentFromPlaylist(CProject_MusicPlaylist& playlist);
    void FadeOutCurrent();
    void ApplyVolumeToCurrent();
    float GetExtraDelay() const;
    float GetStartOffset() const;

    std::vector<std::weak_ptr<CProject_MusicPlaylist>> m_playlists;
    std::weak_ptr<CProject_MusicPlaylist> m_currentPlaylist;
    std::weak_ptr<CProject_MusicPlaylist> m_savedPlaylist;
    std::weak_ptr<CProject_Song> m_currentSong;
    std::weak_ptr<CProject_Song> m_nextSong;
    bool m_playing = false;
    bool m_suspended = false;
    bool m_stopOnLocationLeave = false;
    bool m_disabled = false;
    bool m_forced = false;
    float m_fadeInTime = 0.0f;
    float m_fadeOutTime = 0.0f;
    float m_delayTime = 0.0f;
    float m_volume = 0.7f;
    float m_volumeMultiplier = 1.0f;
    float m_fadeOutRemaining = 0.0f;
    std::vector<std::weak_ptr<CProject_Song>> m_songs;
    bool m_active = true;
};

// Makes the one manager when there is none and answers it.
std::shared_ptr<CMusicManager> CreateMusicManager();
// Stops the music and drops the one manager.
void ShutdownMusicManager();
// Update on the one manager, when there is one.
void UpdateMusicManager(float seconds);

} // namespace Orvex
