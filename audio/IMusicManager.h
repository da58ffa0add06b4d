// The music manager, as far as the engine root, the movie panels, the
// locations, the actions and the project's music objects call it. Code that
// asks the engine root for one copes with its absence. The operations keep
// the manager's slot order.
#pragma once

#include <memory>
#include <string>

namespace Orvex {

class CProject_MusicPlaylist;
class CProject_Song;
class IHierarchyObject;

class IMusicManager {
public:
    virtual ~IMusicManager() = default;
    // Starts the playlist that was set.
    virtual void Play() {}
    // Fades the current song out and stops the music; the playlist
    // remembered from before a force becomes current again (not started)
    // and is forgotten. Nothing while no music plays.
    virtual void Stop() {}
    // Makes the playlist the one to play; the two switches say whether the
    // current track is cut at once and whether a new track is chosen.
    virtual void SetPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist, bool replaceImmediately,
                             bool forceNewTrack) {}
    // Plays the playlist over the current one: the current playlist is
    // remembered to return to (unless one is forced already), the current
    // song fades out and the forced playlist goes on, music starting when
    // none played. With stopOnLocationLeave leaving the location ends the
    // force. The playlist is a CProject_MusicPlaylist scene object; an empty
    // object or one of another class does nothing.
    virtual void ForcePlaylist(const std::shared_ptr<IHierarchyObject>& playlist, bool stopOnLocationLeave) {}
    // Fades the current song out and goes on with the song chosen to follow.
    virtual void NextSong() {}
    // Pauses (false) or resumes (true) the music with the application.
    virtual void SetActive(bool active) = 0;
    // True once music has been switched off for good (the console's
    // "disable"); pausing with the application does not count.
    virtual bool IsDisabled() const { return false; }

    // Fades the current song out; with handBack the playlist saved before a
    // force becomes current again (not started).
    virtual void StopSong(bool handBack) {}
    // Pauses the current song; the next Play restarts it plainly.
    virtual void Suspend() {}
    // Fades the current song out; it comes back from its beginning, with
    // the fade-in, after the seconds plus its own random delay. Nothing while
    // no music plays.
    virtual void StopForTime(float seconds) {}
    // Leaving a location: ends a force given "stop on location leave" and
    // puts back the playlist the manager remembers (when its state permits),
    // replacing the current one at once without forcing a new track.
    virtual void OnLocationLeave() {}
    // The frame step of the music (seconds).
    virtual void Update(float step) {}
    // The project's playlists enter themselves after loading.
    virtual void RegisterPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist) {}
    // Stops the music for good: later plays do nothing.
    virtual void Disable() {}
    virtual std::shared_ptr<CProject_MusicPlaylist> GetCurrentPlaylist() const { return nullptr; }
    // The music volume, 0 to 1 (the manager clamps).
    virtual void SetVolume(float volume) {}
    // Clamps to 0..1 and applies it to the current track at once.
    virtual void SetVolumeMultiplier(float multiplier) {}
    // The factor applied on top of the volume (1 by default).
    virtual float GetVolumeMultiplier() const { return 1.0f; }
    virtual float GetVolume() const { return 1.0f; }
    // The position in seconds of the song that plays; 0 while none does.
    virtual float GetPosition() const { return 0.0f; }
    // Every registered song drops its data (playing stops) and loads it again.
    virtual void UnloadSongs() {}
    virtual void ReloadSongs() {}
    // The developer console's music words.
    virtual void ExecuteCommand(const std::string& command) {}

    // Songs enter themselves after loading and leave again when they detach
    // from their hierarchy.
    virtual void RegisterSong(const std::shared_ptr<CProject_Song>& song) {}
    virtual void UnregisterSong(const CProject_Song* song) {}
};

} // namespace Orvex
