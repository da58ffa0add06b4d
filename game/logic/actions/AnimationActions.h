// Actions that drive running things: play and stop a scenario or a panel's
// animation, put either at a time, start and stop a particle effect, move
// an object among its siblings, and start a cut-scene.
//
// None of them waits: what follows the end of a scenario, an effect or a
// cut-scene is authored in that object's own end events.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"

#include <cstdint>

namespace Orvex {

class CPanel;
class CScenario;

// "Target": a scenario plays, with "Set direction" ("Backward") and
// "Set time" ("Time", its new length) applied first; a panel plays its
// animation or movie. Anything else answers false.
//
// The probe changes nothing: for a scenario it fires the start list of the
// direction the body would play in, then the end list (only reported in
// probe mode), and answers true; a resolvable target of any class counts.
class CPlayAnimationAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CPlayAnimationAction, CActionLogic)
public:
    static constexpr uint32_t kSetDirectionBit = 0x2;
    static constexpr uint32_t kBackwardBit = 0x4;
    static constexpr uint32_t kSetTimeBit = 0x8;

    bool DoAction() override;
    bool Probe() override;
    // A new "Target" or "Set time" writes the scenario's length into "Time";
    // not while a load puts in the references it read (the authored "Time"
    // stays).
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;

    bool GetSetDirection() const { return (GetCustomWord() & kSetDirectionBit) != 0; }
    bool GetBackward() const { return (GetCustomWord() & kBackwardBit) != 0; }
    bool GetSetTime() const { return (GetCustomWord() & kSetTimeBit) != 0; }

    reference_ptr<IHierarchyObject> m_target;
    float m_time = 0.0f;

private:
    // Read from a file and not yet finished loading.
    bool m_loading = false;
};

// "Scenario": a scenario stops, a panel's animation stops. With
// "Jump To End" a scenario first finishes at its end (firing "OnEnd", also
// when it loops), a panel shows its last frame and runs its end handling.
class CStopAnimAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CStopAnimAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<IHierarchyObject> m_scenario;
    bool m_jumpToEnd = false;
};

// Shows the panel's animation at "Time to set"; playing or not stays.
class CJumpToAnimationTimeAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CJumpToAnimationTimeAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CPanel> m_target;
    float m_timeToSet = 0.0f;
};

// Puts the scenario at "Time" (below 0 counts as 0); playing or not stays.
class CSetScenarioTimeAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSetScenarioTimeAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CScenario> m_target;
    float m_time = 0.0f;
};

// Plays the particle effect "Particle", its emitters emitting again.
class CPlayFXAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CPlayFXAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<IHierarchyObject> m_particle;
};

// Stops the particle effect "Particle", or with "Stop only emitters" only
// its emitters (the live particles run out).
class CStopFXAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CStopFXAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<IHierarchyObject> m_particle;
    bool m_stopOnlyEmitters = false;
};

// Moves "Target" "Moves Count" places among its parent's children (towards
// the end when positive), as far as it can go; true once it resolves.
class CMoveObjectAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CMoveObjectAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<IHierarchyObject> m_target;
    int32_t m_movesCount = 1;
};

// Starts a cut-scene by "Target": a scenario plays under the HUD's black
// bars (they leave on the scenario's "OnEnd"); a hierarchy switcher
// switches; a cut-scene invoker plays and the panel "Movie" (else a
// panel target) plays, the action then answering false. A cut-scene
// invoker's steps are such actions: it reads their scenario and movie.
class CInvokeCutsceneAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CInvokeCutsceneAction, CActionLogic)
public:
    bool DoAction() override;
    // Counts when "Target" resolves.
    bool IsAvailable() override;
    // "Target" when it is a scenario; else empty.
    std::shared_ptr<CScenario> GetTargetScenario() const;
    // "Movie", else "Target" when it is a panel; else empty.
    std::shared_ptr<CPanel> GetMovie() const;

    reference_ptr<IHierarchyObject> m_target;
    reference_ptr<CPanel> m_movie;
};

} // namespace Orvex
