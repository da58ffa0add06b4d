// Actions that drive sound and music: start a sound (at most one playing
// per group for the unique kind), stop the instances of a sound, force a
// music playlist, stop the music or silence it a while, fade the ambient
// volume, scale the music volume, stop or start a location's ambient sounds
// and swap a location's playlist.
//
// They call the engine root's sound and music managers (audio/) and reach
// locations through game/objects/ILocation.h; a playlist is any scene
// object of the class "CProject_MusicPlaylist". A missing manager makes a
// body answer false; so does a playlist or location that does not resolve,
// except for the playlist swap. None counts in a probe beyond the base
// rule, and none makes a sound there.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class ISoundInstance;

// Starts "Sound" with its volume, pitch and pan, and remembers the started
// instance weakly (an earlier one plays on). While the project fast-forwards
// or the hierarchy finishes its motions it stays silent and answers true; a
// sound that cannot be had answers true as well. Leaving the hierarchy or
// detaching from it ends the remembered instance softly.
class CPlaySoundAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CPlaySoundAction, CActionLogic)
public:
    bool DoAction() override;
    void OnLeave() override;
    void DetachFromHierarchy() override;
    // "Pan" is kept to -1..1, "Pitch" to 0.5..2 and "Volume" to 0..1.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    // The instance started last, while it lives.
    std::shared_ptr<ISoundInstance> GetLastSound() const { return m_lastSound.lock(); }

    std::string m_sound;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    float m_pan = 0.0f;

private:
    // Ends the remembered instance softly and forgets it.
    void EndLastSound();

    std::weak_ptr<ISoundInstance> m_lastSound;
};

// A sound of which at most one instance of its "Group ID" plays: starting
// one stops the group's previous instance at once, whichever action or
// hierarchy started it. The group table is process-wide.
class CPlayUniqueSoundAction : public CPlaySoundAction {
    ORVEX_LOGIC_CLASS(CPlayUniqueSoundAction, CPlaySoundAction)
public:
    bool DoAction() override;

    int32_t m_groupId = 0;
};

// Stops every playing instance of "Sound" (exact name), softly with "Use
// Fade".
class CStopSoundAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CStopSoundAction, CActionLogic)
public:
    bool DoAction() override;

    std::string m_sound;
    bool m_useFade = false;
};

// Forces "Playlist" over the current music and plays it.
class CForcePlaylistAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CForcePlaylistAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_playlist;
    bool m_stopOnLocationLeave = false;
};

// Stops the music.
class CStopSongAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CStopSongAction, CActionLogic)
public:
    bool DoAction() override;
};

// Silences the current song for "Silence time" seconds (and its own random
// delay), after which it comes back from its beginning.
class CStopSongForTimeAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CStopSongForTimeAction, CActionLogic)
public:
    bool DoAction() override;

    float m_silenceTime = 1.0f;
};

// Fades the ambient volume to "Volume" over "Fade Time" (at once for 0).
class CSetAmbientVolumeAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSetAmbientVolumeAction, CActionLogic)
public:
    bool DoAction() override;

    float m_volume = 1.0f;
    float m_fadeTime = 0.0f;
};

// Sets the music volume multiplier to "Volume" at once.
class CSetMusicVolumeMultiplerAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSetMusicVolumeMultiplerAction, CActionLogic)
public:
    bool DoAction() override;

    float m_volume = 1.0f;
};

// Stops the ambient sounds of the "Target" location; with "Destroy Sounds"
// deletes them.
class CStopLocationAmbientsAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CStopLocationAmbientsAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_target;
    bool m_destroySounds = false;
};

// Starts the ambient sounds of the "Target" location.
class CStartLocationAmbientsAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CStartLocationAmbientsAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_target;
};

// Gives a location "Playlist". No property names the location: code sets
// it (SetLocation); without one the body does nothing and answers true
// (false only without a music manager).
class CSwapLocationPlaylistAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSwapLocationPlaylistAction, CActionLogic)
public:
    bool DoAction() override;

    void SetLocation(const std::shared_ptr<IHierarchyObject>& location) { m_location = location; }

    reference_ptr<CHierarchyObject> m_playlist;
    bool m_forceNewTrack = false;
    bool m_replaceImmediately = false;

private:
    reference_ptr<IHierarchyObject> m_location;
};

} // namespace Orvex
