/*
 * Chooses songs from playlists and runs each song's start delay, fades and volume. A playlist
 * gathers its song links when loaded, then moves an index through them while holding the songs
 * weakly. Play and Stop on a song set its wait and fade state, and Update carries that state on
 * frame by frame, so delays and fades stand still without updates. Both classes reach the music
 * manager through the engine root and do without it when it is absent.
 */
#include "game/project/ProjectMusic.h"

#include "audio/IAudioDevice.h"
#include "audio/IMusicManager.h"
#include "audio/ISfxBase.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"

#include <algorithm>
#include <cstdlib>

namespace Orvex {

namespace ProjectMusicFile {

// Empty when there is no engine root, so callers test the result before they register or
// unregister anything.
std::shared_ptr<IMusicManager> MusicManager() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetMusicManager() : nullptr;
}

// A fraction in 0..0.9999 from the C library generator.
float RandomFraction() { return static_cast<float>(std::rand() % 10000) / 10000.0f; }

constexpr int32_t kDeviceClassIos = 2;

} // namespace ProjectMusicFile

ORVEX_REGISTER_CLASS(CProject_MusicPlaylist, 0) {
    using C = CProject_MusicPlaylist;
    b.Field("Playlist Name", &C::m_playlistName).Desc("Name of the playlist.");
    // OnLoaded collects the links under this same list name, so both places use kSongsList.
    b.EditorEvent("", C::kSongsList).Flags(FIELDFLAG_READ_ONLY);
    b.Field("Fade In Time", &C::m_fadeInTime);
    b.Field("Fade Out Time", &C::m_fadeOutTime);
    b.Field("Delay Time", &C::m_delayTime);
    b.Field("Random", &C::m_random);
    b.Field("Looped", &C::m_looped);
    b.Field("Sync with Cutscene", &C::m_syncWithCutscene);
}

ORVEX_REGISTER_CLASS(CProject_Song, 0) {
    using C = CProject_Song;
    b.Field("Filename", &C::m_filename).Flags(FIELDFLAG_FILE_NAME).Desc("Music file to play.");
    b.Field("Volume", &C::m_volume);
    b.Field("Min Delay", &C::m_minDelay);
    b.Field("Max Delay", &C::m_maxDelay);
    b.Field("CE_Only", &C::m_ceOnly).Group("Editor Only");
}

ORVEX_REGISTER_CLASS(CProject_SongLink, 0) {
    b.Field("Song", &CProject_SongLink::m_song);
    b.Field("Weight", &CProject_SongLink::m_weight);
}

// ---- playlist ----

void CProject_MusicPlaylist::OnLoaded() {
    // Without a manager the links are not gathered either: on a first load the playlist stays
    // empty and has no current song.
    std::shared_ptr<IMusicManager> music = ProjectMusicFile::MusicManager();
    if (!music)
        return;
    auto self = std::static_pointer_cast<CProject_MusicPlaylist>(GetSelfObject());
    music->RegisterPlaylist(self);
    // Clearing first keeps a repeated load from doubling the entries.
    m_entries.clear();
    for (const std::shared_ptr<IHierarchyObject>& object : CollectNamedObjects(*this, kSongsList)) {
        auto link = std::dynamic_pointer_cast<CProject_SongLink>(object);
        if (!link)
            continue;
        // A link whose song cannot be locked at this moment gets no entry, and only another
        // OnLoaded would add it.
        if (std::shared_ptr<CProject_Song> song = link->m_song.lock())
            m_entries.push_back({song, link->m_weight});
    }
    // An in-order playlist starts on entry 0 as it stands, since PickNextSong would step on to
    // entry 1. A random one has to draw its first song.
    m_currentIndex = 0;
    if (m_random)
        PickNextSong();
}

std::shared_ptr<CProject_Song> CProject_MusicPlaylist::GetCurrentSong() const {
    // SetCurrentIndex stores its argument unchecked and an unlooped playlist ends at an index
    // equal to the entry count, so both bounds are tested here.
    if (m_currentIndex < 0 || m_currentIndex >= static_cast<int32_t>(m_entries.size()))
        return nullptr;
    return m_entries[static_cast<size_t>(m_currentIndex)].song.lock();
}

std::shared_ptr<CProject_Song> CProject_MusicPlaylist::PickNextSong() {
    if (m_entries.empty())
        return nullptr;
    const auto count = static_cast<int32_t>(m_entries.size());
    if (m_random) {
        // Each entry owns a stretch of the total as long as its weight. With live songs of weights
        // 1 and 3 the total is 4; a fraction of 0.5 gives threshold 2, the running sum goes 1,
        // then 4, and index 1 is chosen.
        float total = 0.0f;
        for (const SEntry& entry : m_entries)
            if (!entry.song.expired())
                total += entry.weight;
        const float threshold = ProjectMusicFile::RandomFraction() * total;
        m_currentIndex = count - 1;
        float running = 0.0f;
        for (int32_t i = 0; i < count; ++i) {
            if (!m_entries[static_cast<size_t>(i)].song.expired())
                running += m_entries[static_cast<size_t>(i)].weight;
            if (threshold <= running) {
                m_currentIndex = i;
                break;
            }
        }
    } else {
        ++m_currentIndex;
        // With three songs, index 2 goes on to 0 when looped and to 3 otherwise. Later calls hold
        // it at 3, where GetCurrentSong returns null, until SetCurrentIndex moves it.
        if (m_currentIndex >= count)
            m_currentIndex = m_looped ? 0 : count;
    }
    return GetCurrentSong();
}

int32_t CProject_MusicPlaylist::IndexOfSong(const std::shared_ptr<CProject_Song>& song) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].song.lock() == song)
            return static_cast<int32_t>(i);
    return -1;
}

// ---- song ----

bool CProject_Song::Play(bool looped, float fadeIn, float extraDelay, float start) {
    // A negative rate marks a fade-out. The request is only stored, a later one replacing it, and
    // UpdateFade carries it out once the level reaches 0.
    if (m_fading && m_fadeRate < 0.0f) {
        m_restartPending = true;
        m_pendingFadeIn = fadeIn;
        m_pendingExtraDelay = extraDelay;
        m_startPosition = start;
        return true;
    }
    if (!m_filename.empty() && !m_sound)
        LoadData();
    if (m_sound)
        m_sound->SetLooped(looped);
    // With delays 2 to 6, a fraction of 0.5 and an extra delay of 1, the wait is 0.5 * 4 + 2 + 1 =
    // 5 seconds.
    const float delay = ProjectMusicFile::RandomFraction() * (m_maxDelay - m_minDelay) + m_minDelay + extraDelay;
    // Only an immediate start needs the sound; with a delay the wait runs even when nothing could
    // be loaded, and the song counts as active meanwhile.
    if (!m_sound && delay <= 0.0f)
        return false;
    if (delay > 0.0f) {
        m_waiting = true;
        m_delayRemaining = delay;
        m_startPosition = start;
    } else {
        m_waiting = false;
        if (m_sound)
            m_sound->Play(start);
    }
    if (fadeIn > 0.0f) {
        m_fading = true;
        // The rate is level per second: a 4 second fade gives 0.25, so a step of 0.5 seconds adds
        // 0.125.
        m_fadeRate = 1.0f / fadeIn;
        m_fadeLevel = 0.0f;
    } else {
        m_fading = false;
        m_fadeRate = 1.0f;
        m_fadeLevel = 1.0f;
    }
    ApplyVolume();
    return true;
}

bool CProject_Song::Stop(float fadeOut) {
    // The wait is cancelled before the sound is tested, so a song without a sound stops waiting
    // even though the answer is false.
    m_waiting = false;
    if (!m_sound)
        return false;
    if (fadeOut > 0.0f) {
        m_fading = true;
        m_fadeRate = -1.0f / fadeOut;
        m_fadeLevel = 1.0f;
    } else {
        m_fading = false;
        m_fadeRate = 1.0f;
        m_fadeLevel = 0.0f;
        m_sound->Stop();
    }
    // Stopping also drops a start that was queued during a fade-out.
    m_restartPending = false;
    ApplyVolume();
    return true;
}

bool CProject_Song::IsActive() const { return m_waiting || (m_sound && m_sound->IsPlaying()); }

float CProject_Song::GetRemainingTime() const {
    if (!m_sound)
        return m_waiting ? m_delayRemaining : 0.0f;
    // A 120 second file started at 10 after a 5 second wait has 120 + 5 - 10 = 115 seconds left.
    if (m_waiting)
        return m_sound->GetLength() + m_delayRemaining - m_startPosition;
    if (!m_fading && !m_sound->IsPlaying() && !m_sound->IsPaused())
        return 0.0f;
    return m_sound->GetLength() - m_sound->GetPosition();
}

void CProject_Song::Update(float timeStep) {
    CHierarchyObject::Update(timeStep);
    if (m_waiting) {
        m_delayRemaining -= timeStep;
        // The early return keeps the fade from advancing during the wait, so a fade-in begins with
        // the sound and not before it.
        if (m_delayRemaining > 0.0f)
            return;
        m_delayRemaining = 0.0f;
        m_waiting = false;
        if (m_sound)
            m_sound->Play(m_startPosition);
    }
    UpdateFade(timeStep);
}

void CProject_Song::UpdateFade(float timeStep) {
    if (!m_fading || !m_sound)
        return;
    m_fadeLevel += timeStep * m_fadeRate;
    if (m_fadeRate >= 0.0f) {
        if (m_fadeLevel >= 1.0f) {
            m_fadeLevel = 1.0f;
            m_fading = false;
        }
    } else if (m_fadeLevel <= 0.0f) {
        m_fadeLevel = 0.0f;
        m_fading = false;
        // Copied first because Stop clears the flag. By the time Play runs the fade is over, so it
        // starts the song instead of queueing it again.
        const bool restart = m_restartPending;
        Stop(0.0f);
        if (restart)
            Play(false, m_pendingFadeIn, m_pendingExtraDelay, m_startPosition);
    }
    ApplyVolume();
}

void CProject_Song::LoadData() {
    std::shared_ptr<IAudioDevice> device = GetAudioDevice();
    if (m_filename.empty() || !device)
        return;
    m_sound = device->CreateMusic();
    if (!m_sound)
        return;
    if (!m_sound->Load(m_filename))
        m_sound.reset();
    // The fraction comes from UnloadData: 0.25 of a 120 second file resumes at 30 seconds. The
    // early returns above leave it in place for a later attempt, while a failed load clears it.
    if (m_sound && m_resumeFraction != 0.0f)
        m_sound->Play(m_sound->GetLength() * m_resumeFraction);
    m_resumeFraction = 0.0f;
}

void CProject_Song::UnloadData() {
    m_resumeFraction = 0.0f;
    // The position has to be read before the sound is stopped and released, and the length test
    // keeps the division from a zero divisor.
    if (m_sound && m_sound->IsPlaying() && m_sound->GetLength() > 0.0f)
        m_resumeFraction = m_sound->GetPosition() / m_sound->GetLength();
    if (m_sound)
        m_sound->Stop();
    m_sound.reset();
}

std::shared_ptr<IAudioDevice> CProject_Song::GetAudioDevice() { return GetAudioSystem(); }

std::string CProject_Song::GetPlatformFileName() const {
    CLorq* root = GetEngineRoot();
    std::string name = m_filename;
    // The last three characters are swapped, so "theme.ogg" becomes "theme.caf".
    if (root && root->GetDeviceClass() == ProjectMusicFile::kDeviceClassIos && name.find(".ogg") != std::string::npos &&
        name.size() >= 3)
        name.replace(name.size() - 3, 3, "caf");
    return name;
}

void CProject_Song::OnLoaded() {
    if (std::shared_ptr<IMusicManager> music = ProjectMusicFile::MusicManager())
        music->RegisterSong(std::static_pointer_cast<CProject_Song>(GetSelfObject()));
}

void CProject_Song::DetachFromHierarchy() {
    // The manager lets go of the song before the base class takes it out of the tree.
    if (std::shared_ptr<IMusicManager> music = ProjectMusicFile::MusicManager())
        music->UnregisterSong(this);
    CHierarchyObject::DetachFromHierarchy();
}

void CProject_Song::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    if (property && property->GetName() == "Volume")
        m_volume = std::clamp(m_volume, 0.0f, 1.0f);
}

void CProject_Song::SetManagerVolume(float volume) {
    m_managerVolume = volume;
    ApplyVolume();
}

void CProject_Song::ApplyVolume() {
    // The three factors multiply: volume 0.8, fade level 0.5 and manager volume 0.5 give 0.2.
    // Whoever changes the fade level or the manager volume calls this afterwards.
    if (m_sound)
        m_sound->SetVolume(m_volume * m_fadeLevel * m_managerVolume);
}

} // namespace Orvex
