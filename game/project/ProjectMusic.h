// The music objects of the project tree: playlists, their song links and the
// songs. The music manager (audio/) plays them; locations and actions name a
// playlist by reference. They reach the sound device and the manager only
// through the audio interfaces.
#pragma once

#include "core/rtti/Reference.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IAudioDevice;
class IMusicLow;
class IProperty;

// One song: its music file, its volume and the random wait before it
// starts. It owns the streamed sound while loaded and runs its own start
// delay and fades frame by frame.
class CProject_Song : public CHierarchyObject {
    ORVEX_CLASS(CProject_Song, CHierarchyObject)
public:
    // Starts the song after "Min Delay".."Max Delay" plus the extra delay,
    // fading in over fadeIn seconds from start seconds into the file. During
    // a fade-out the start waits until the song is silent. False without a
    // sound and without a delay.
    bool Play(bool looped, float fadeIn, float extraDelay, float start);
    // Fades out over fadeOut seconds (0 stops at once); false without a sound.
    bool Stop(float fadeOut);
    // Waiting out a start delay, or the sound plays.
    bool IsActive() const;
    // Seconds until the song ends (the wait included).
    float GetRemainingTime() const;
    void Update(float timeStep) override;
    virtual void UpdateFade(float timeStep);
    // Loads the sound (resuming where UnloadData left a playing song), and
    // drops it remembering the playing position's share of the length.
    void LoadData();
    void UnloadData();
    std::shared_ptr<IMusicLow> GetSound() const { return m_sound; }
    static std::shared_ptr<IAudioDevice> GetAudioDevice();
    // "Filename" as the device plays it: on iOS a ".ogg" name plays its
    // ".caf" twin.
    std::string GetPlatformFileName() const;
    void OnLoaded() override;
    void DetachFromHierarchy() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void SetCEOnly(bool ceOnly) override { m_ceOnly = ceOnly; }
    bool IsCEOnly() const override { return m_ceOnly; }

    // The manager's music volume (its multiplier times its volume); applied
    // to the sound at once.
    void SetManagerVolume(float volume);
    bool IsFadingOut() const { return m_fading && m_fadeRate < 0.0f; }
    float GetFadeLevel() const { return m_fadeLevel; }

    std::string m_filename;
    float m_volume = 1.0f;
    float m_minDelay = 0.0f;
    float m_maxDelay = 0.0f;
    bool m_ceOnly = false;

private:
    void ApplyVolume();

    float m_delayRemaining = 0.0f;
    bool m_waiting = false;
    bool m_fading = false;
    float m_fadeRate = 0.25f;
    float m_fadeLevel = 1.0f;
    float m_managerVolume = 1.0f;
    float m_resumeFraction = 0.0f;
    std::shared_ptr<IMusicLow> m_sound;
    bool m_restartPending = false;
    float m_pendingFadeIn = 0.0f;
    float m_pendingExtraDelay = 0.0f;
    float m_startPosition = 0.0f;
};

// A playlist's entry that plays a song listed elsewhere, with its share in
// a random choice.
class CProject_SongLink : public CHierarchyObject {
    ORVEX_CLASS(CProject_SongLink, CHierarchyObject)
public:
    reference_ptr<CProject_Song> m_song;
    float m_weight = 1.0f;
};

// The songs the music manager plays one after another, in order or picked
// at random by weight.
class CProject_MusicPlaylist : public CHierarchyObject {
    ORVEX_CLASS(CProject_MusicPlaylist, CHierarchyObject)
public:
    static constexpr const char* kSongsList = "Songs";

    // Registers with the music manager and gathers the song links once.
    void OnLoaded() override;
    // The entry at the current index; empty past the end or when its song
    // is gone.
    std::shared_ptr<CProject_Song> GetCurrentSong() const;
    // Moves on (in order, or by weight when "Random") and answers the new
    // current song.
    std::shared_ptr<CProject_Song> PickNextSong();
    // The first entry of that song; -1 when none.
    virtual int32_t IndexOfSong(const std::shared_ptr<CProject_Song>& song) const;
    size_t GetEntryCount() const { return m_entries.size(); }
    void SetCurrentIndex(int32_t index) { m_currentIndex = index; }
    int32_t GetCurrentIndex() const { return m_currentIndex; }

    std::string m_playlistName;
    float m_fadeInTime = 4.0f;
    float m_fadeOutTime = 4.0f;
    float m_delayTime = 4.0f;
    bool m_random = false;
    bool m_looped = true;
    bool m_syncWithCutscene = false;

private:
    struct SEntry {
        std::weak_ptr<CProject_Song> song;
        float weight = 1.0f;
    };
    std::vector<SEntry> m_entries;
    int32_t m_currentIndex = 0;
};

} // namespace Orvex
