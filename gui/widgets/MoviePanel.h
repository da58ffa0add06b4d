// CMoviePanel: a panel for movies with sound. With "AV Sync" on and music
// able to play (an audio device that can serve as a clock and a music
// manager that is not disabled), Play hands the movie a clock made of the
// current song's position plus "Time Offset" (CAVSyncTimer), so that the
// picture follows the music instead of the frame step. An optional
// scenario ("Fire Track Scenario") is moved along the same clock every
// frame until it reaches its end, so that its keyed actions happen at the
// right moment of the movie. Without music the movie plays on the frame
// step and the scenario is left to itself.
//
// The movie's drawables are attached only while the panel is visible in an
// active hierarchy: hiding the panel stops the movie's decoding and
// drawing, showing it again resumes them.
//
// Playing, stopping, looping, the events and the saved playback state are
// the panel's.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"

#include <memory>

namespace Orvex {

class CAVSyncTimer;
class IScenarioTimeline;

class CMoviePanel : public CPanel {
    ORVEX_CLASS(CMoviePanel, CPanel)
public:
    CMoviePanel();
    ~CMoviePanel() override;

    // With an image that does not play and "AV Sync" on: a new clock for
    // the movie when music can play, and the scenario's duration
    // recomputed; then the panel's Play.
    void Play() override;
    // The panel's update; then, while the movie plays with "AV Sync" on,
    // the scenario (below its duration) is set to the clock's time.
    void Update(float timeStep) override;
    // The 2D object's push; then, in an active hierarchy, every drawable is
    // attached while the panel is visible and detached while it is not.
    void UpdateGfxVisibility() override;
    // Attaches the drawables only while the panel is visible.
    void OnHierarchyActivated() override;
    // The panel's building, then the drawables follow the visibility.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    bool IsAVSync() const { return m_avSync; }
    float GetTimeOffset() const { return m_timeOffset; }
    // The clock the movie holds; empty when none was made or the movie
    // dropped it.
    std::shared_ptr<CAVSyncTimer> GetSyncTimer() const { return m_syncTimer.lock(); }
    // Whether a movie started now would follow the music.
    static bool CanSyncToMusic();

private:
    // "Fire Track Scenario" when it names a live scenario.
    IScenarioTimeline* ResolveScenario(std::shared_ptr<IHierarchyObject>& holder) const;
    // Attaches (visible) or detaches every drawable in an active hierarchy.
    void FollowVisibility();

    bool m_avSync = true;
    float m_timeOffset = 0.0f;
    reference_ptr<IHierarchyObject> m_fireTrackScenario;
    std::weak_ptr<CAVSyncTimer> m_syncTimer;
};

} // namespace Orvex
