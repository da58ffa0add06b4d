// CLocation: the root object of a playable location. Entering it sets the
// sound and music volumes, starts the location's playlist (under its
// conditions) and its ambient sounds; leaving gives the volumes back and
// stops them. Without a sound or music manager those steps are skipped.
#pragma once

#include "core/rtti/Reference.h"
#include "game/objects/LogicObject.h"

#include <memory>
#include <vector>

namespace Orvex {

class CAmbientSound;
class CProject_MusicPlaylist;

class CLocation : public CLogicObject {
    ORVEX_CLASS(CLocation, CLogicObject)
public:
    static constexpr const char* kAmbientSoundsList = "Ambient Sounds";
    static constexpr const char* kPlaylistConditionList = "Playlist Condition";
    // Seconds over which the sound volume fades on enter and leave.
    static constexpr float kVolumeFadeSeconds = 1.0f;

    CLocation();
    ~CLocation() override;

    // The playlist when it resolves, a music manager exists and "Playlist
    // Condition" passes; then the ambients.
    virtual void StartMusicAndAmbients();
    // Stops the ambients and lets the music manager restore its playlist.
    virtual void StopMusicAndAmbients();
    // Stops every ambient; with remove, deletes them from the hierarchy
    // instead (which stops them).
    virtual void StopAmbients(bool remove);
    virtual void StartAmbients();
    // Makes the playlist the location's; plays it at once only when asked
    // and the location's hierarchy is the project's current one.
    virtual void SwapPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist, bool playNow,
                              bool replaceImmediately);
    // The CAmbientSound objects listed under "Ambient Sounds", in list
    // order; false when there are none.
    virtual bool GetAmbientSounds(std::vector<std::shared_ptr<CAmbientSound>>& sounds);

    void OnEnter() override;
    void OnLeave() override;
    // A plain CLocation takes no pointer input; subclasses keep theirs.
    void ApplyNewObjectDefaults() override;

    std::shared_ptr<CProject_MusicPlaylist> GetPlaylist() const;

    reference_ptr<CProject_MusicPlaylist> m_playlist;
    bool m_forceNewTrack = false;
    bool m_replaceImmediately = false;
    bool m_allConditions = false;
    float m_ambientSoundsVolume = 0.0f;
    float m_musicVolume = 0.0f;

private:
    // The managers' volumes taken at enter, given back at leave.
    float m_savedSoundVolume = 1.0f;
    float m_savedMusicVolume = 1.0f;
};

} // namespace Orvex
