// Scenarios: keyframe timelines whose child tracks (Track.h) animate
// properties and fire action lists while the scenario plays.
//
// A scenario plays forwards or backwards, pauses, loops ("Auto loop"), can
// be cut to a fixed length ("Force scenario time" with "Forced scenario
// time"), starts on entering its location ("Autostart", once by default)
// and can delete itself when it ends ("Auto delete"). It announces its
// events as action lists ("OnPlay", "OnPlayBackward", "OnEnd", "OnLoop",
// group "Events") and, for "OnEnd" and "OnLoop", as triggers fired before
// the list of the same name.
//
// The end test is strict going forwards (time > end) and inclusive going
// backwards (time <= 0); the overshoot is not carried into a loop.
//
// CScenarioEx keeps its tracks' keys as objects (no compact stores);
// CFaderScenario registers itself with the project as the fader of its
// ("Direction", "Type") pair (IFaderRegistry.h).
#pragma once

#include "core/rtti/ObjectPool.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/scenarios/IScenarioTimeline.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CTrack;
struct SEventCallInfo;

class CScenario : public CHierarchyObject, public IScenarioTimeline {
    ORVEX_CLASS(CScenario, CHierarchyObject)
public:
    // Bits of the flags word.
    static constexpr uint32_t kAutostartOnceBit = 1u << 6;
    static constexpr uint32_t kAutoLoopBit = 1u << 7;
    static constexpr uint32_t kAutostartBit = 1u << 8;
    static constexpr uint32_t kPlayingBit = 1u << 14;
    static constexpr uint32_t kAutoDeleteBit = 1u << 19;
    static constexpr uint32_t kForceTimeBit = 1u << 20;
    static constexpr uint32_t kForwardBit = 1u << 21;

    CScenario();

    virtual void PlayOnEvent(const SEventCallInfo& info);
    virtual unsigned GetTrackCount() const;
    // Empty outside the list or when the track is gone.
    virtual std::shared_ptr<CTrack> GetTrack(unsigned index) const;
    virtual void Play();
    virtual void PlayBackward();
    virtual void PlayForward();
    virtual void ChangeDirection();
    virtual void SetForward(bool forward);
    virtual float GetTimeIndicator() const { return m_timeIndicator; }
    virtual void SetTimeIndicator(float time) { m_timeIndicator = time; }
    float GetTime() const override { return m_time; }
    // As last computed by UpdateDuration.
    float GetDuration() const override { return m_duration; }
    virtual void SetAutoDelete(bool on);
    // Every track shows its state at time; the play state stays.
    void ApplyAt(float time) override;
    virtual void Pause() { SetPaused(true); }
    // Only while playing.
    virtual void SetPaused(bool paused);
    virtual void Unpause() { SetPaused(false); }
    virtual void ResetTrackActions();
    // The start list of the direction, then "OnLoop" or "OnEnd" (lists only).
    virtual void FireStartAndEndEvents();
    // The longest track, 0 at least; stored and answered.
    float UpdateDuration() override;
    virtual void Rewind() { FinishMotion(); }
    // Seek: clamped at 0; at or past the end (at or below 0 backwards) the
    // tracks finish there, play stops and "OnLoop" or "OnEnd" fires.
    void SetTime(float time) override;
    virtual void Replay();
    virtual void Stop();
    virtual bool IsPlaying() const { return (GetCustomWord() & kPlayingBit) != 0; }
    virtual bool IsPaused() const { return m_paused; }
    virtual bool IsForward() const { return (GetCustomWord() & kForwardBit) != 0; }
    // Scales every key time by newDuration / duration; nothing for a
    // scenario of duration 0.
    virtual void ScaleToDuration(float newDuration);
    virtual void SetForwardFlag(bool forward);
    virtual bool IsLooping() const { return (GetCustomWord() & kAutoLoopBit) != 0; }
    // A copy with its children under parent, its tracks aimed at target
    // (when given); empty when the copy cannot be made.
    virtual std::shared_ptr<CScenario> CloneFor(const std::shared_ptr<IHierarchyObject>& parent,
                                                const std::shared_ptr<IHierarchyObject>& target);
    // Moves the keys and actions after fromTime by delta (floored at 0).
    virtual void ShiftKeys(float fromTime, float delta);
    virtual void SetHierarchyGated(bool gated) { m_hierarchyGated = gated; }
    virtual bool AllowsCompactKeys() const { return true; }

    // FireStartAndEndEvents as if the scenario played in that direction; the
    // scenario is not changed.
    void FireStartAndEndEventsFor(bool forward);
    // Sets or clears "Auto loop"; the previous value.
    bool SetLooping(bool loop);
    // The time left to the end of a playing, non-looping scenario.
    bool GetRemainingTime(float& remaining);
    // Completes the play at its end (fast-forward and Rewind).
    void FinishMotion();
    // The finish guard: while set, a finish-all-motions pass of the
    // hierarchy (CHierarchy::FinishAllMotions) neither counts the scenario
    // as busy nor jumps it to its end; it goes on playing in its own time.
    void SetFinishGuard(bool guard) { m_finishGuard = guard; }
    bool HasFinishGuard() const { return m_finishGuard; }

    // --- scene object -------------------------------------------------------
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override { FinishMotion(); }
    void RemoveChildAt(int index) override;
    // Runs the list; true whether or not an action ran.
    bool FireEventActions(const std::string& event) override;
    void Update(float timeStep) override;
    // "Auo loop", the old spelling, reads into "Auto loop".
    std::shared_ptr<CClassField> FindExtraProperty(const std::string& name, const std::string& group,
                                                   bool& flag) override;
    void OnEnter() override;
    void DetachFromHierarchy() override;
    void OnLoaded() override;
    void AddChild(const std::shared_ptr<IHierarchyObject>& child) override;

    float m_timeIndicator = 0.0f;
    float m_forcedTime = 10.0f;

protected:
    void SetBit(uint32_t bit, bool on);
    bool HasBit(uint32_t bit) const { return (GetCustomWord() & bit) != 0; }
    // The end point of play: the forced time when forced, else the duration.
    float EndTime() const;
    // The trigger, then the action list of that name.
    void FireEvent(const std::string& name);
    // Asks the owning hierarchy to delete this scenario.
    void DeleteSelf();
    // The finish guard is set and the hierarchy is finishing every motion.
    bool IsHeldByFinishGuard() const;

    // Its storage comes from the object pool.
    std::vector<std::weak_ptr<CTrack>, PooledAllocator<std::weak_ptr<CTrack>>> m_tracks;
    bool m_paused = false;
    bool m_hierarchyGated = false;
    bool m_finishGuard = false;
    float m_time = 0.0f;
    float m_duration = 0.0f;
};

// Its tracks keep their key objects.
class CScenarioEx : public CScenario {
    ORVEX_CLASS(CScenarioEx, CScenario)
public:
    bool AllowsCompactKeys() const override { return false; }
};

class CFaderScenario : public CScenario {
    ORVEX_CLASS(CFaderScenario, CScenario)
public:
    virtual int GetFaderType() const { return m_type; }
    virtual int GetFaderDirection() const { return m_direction; }
    // Stores the fader with the project for its pair (types 0 to 2,
    // directions 0 and 1); nothing without a project.
    void RegisterWithProject();

    void OnEnter() override;
    void DetachFromHierarchy() override;
    void OnLoaded() override;

    int m_direction = 0;
    int m_type = 0;
};

} // namespace Orvex
