// The music manager, as far as the engine root, the movie panels, the
// locations, the actions and the project's music objects call it. Code that
// asks the engine root for one copes with its absence.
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
    // Pauses (false) or resumes (true) the music with the application.
    virtual void SetEnabled(bool enabled) = 0;
    // The frame step of the music (seconds).
    virtual void Update(float step) {}
    // True once music has been switched off for good (the console's
    // "disable"); pausing with the application does not count.
    virtual bool IsDisabled() const { return false; }
    // The position in seconds of the song that plays; 0 while none does.
    virtual float GetSongPosition() const { return 0.0f; }
    // The music volume, 0 to 1 (the manager clamps).
    virtual void SetVolume(float volume) {}
    virtual float GetVolume() const { return 1.0f; }
    // The factor applied on top of the volume (1 by default).
    virtual float GetVolumeMultiplier() const { return 1.0f; }
    // Clamps to 0..1 and applies it to the current track at once.
    virtual void SetVolumeMultiplier(float multiplier) {}
    // Makes the playlist the one to play; the two switches say whether the
    // current track is cut at once and whether a new track is chosen.
    virtual void SetPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist, bool replaceImmediately,
                             bool forceNewTrack) {}
    // Starts the playlist that was set.
    virtual void Play() {}
    // Plays the playlist over the current one: the current playlist is
    // remembered to return to (unless one is forced already), the current
    // song fades out and the forced playlist goes on, music starting when
    // none played. With stopOnLocationLeave leaving the location ends the
    // force. The playlist is a CProject_MusicPlaylist scene object; an empty
    // object or one of another class does nothing.
    virtual void ForcePlaylist(const std::shared_ptr<IHierarchyObject>& playlist, bool stopOnLocationLeave) {}
    // Fades the current song out and stops the music; the playlist
    // remembered from before a force becomes current again (not started)
    // and is forgotten. Nothing while no music plays.
    virtual void StopSong() {}
    // Fades the current song out; it comes back from its beginning, with
    // the fade-in, after the seconds plus its own random delay. Nothing while
    // no music plays.
    virtual void StopForTime(float seconds) {}
    // Puts back the playlist the manager remembers (when its state permits),
    // replacing the current one at once without forcing a new track.
    virtual void Restore() {}
    // The developer console's music words.
    virtual void HandleConsoleCommand(const std::string& command) {}
    // Stops the music for good: later plays do nothing.
    virtual void Disable() {}
    // The project's music objects enter themselves after loading; a song
    // leaves again when it detaches from its hierarchy.
    virtual void RegisterPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist) {}
    virtual void RegisterSong(const std::shared_ptr<CProject_Song>& song) {}
    virtual void UnregisterSong(const CProject_Song* song) {}
};

} // namespace Orvex
