// CLocation: the root object of a playable location. Entering it sets the
// sound and music volumes, starts the location's playlist (under its
// conditions) and its ambient sounds; leaving gives the volumes back and
// stops them. Without a sound or music manager those steps are skipped.
#pragma once

#include "core/rtti/Reference.h"
#include "game/objects/ILocation.h"
#include "game/objects/LogicObject.h"

#include <memory>
#include <vector>

namespace Orvex {

class CAmbientSound;
class CProject_MusicPlaylist;

class CLocation : public CLogicObject, public ILocation {
    ORVEX_CLASS(CLocation, CLogicObject)
public:
    static constexpr const char* kAmbientSoundsList = "Ambient Sounds";
    static constexpr const char* kPlaylistConditionList = "Playlist Condition";
    // Seconds over which the ambient volume fades on enter and leave.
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
    void StopAmbients(bool remove) override;
    void StartAmbients() override;
    // Makes the playlist the location's (an object that is no playlist
    // clears it); plays it at once only when asked and the location's
    // hierarchy is the project's current one.
    void SwapPlaylist(const std::shared_ptr<IHierarchyObject>& playlist, bool playNow,
                      bool replaceImmediately) override;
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
    // The ambient volume (or its fade target) and the music multiplier taken
    // at enter, given back at leave.
    float m_savedSoundVolume = 1.0f;
    float m_savedMusicVolume = 1.0f;
};

} // namespace Orvex
