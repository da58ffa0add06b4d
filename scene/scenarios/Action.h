// Timed property actions: children of a scenario track that drive the
// track's property from the value it has when the action first runs to a
// target value, over "Duration" seconds beginning "Time Offset" seconds
// after the track starts them.
//
// The run state ("Playing", "Playing Time") and the captured start value
// ("Initialized" and the start field) are reflected fields, so a hierarchy
// saved mid-run resumes where it was. The start value is captured once and
// outlives runs until ResetInitState.
#pragma once

#include "scene/scenarios/Key.h"

#include <memory>
#include <string>

namespace Orvex {

class IProperty;
class ITrack;

class CAction : public CActionKey {
    ORVEX_CLASS(CAction, CActionKey)
public:
    bool IsAction() const override { return true; }
    bool IsKey() const override { return false; }
    float GetDuration() const override { return m_duration; }
    float GetTime() const override { return m_timeOffset; }
    // Both write through the object's own property handles.
    void SetDuration(float duration) override;
    void SetTime(float time) override;

    // Sets the property at the fraction (0 to 1) of the run; step is the
    // part of the time step inside the action.
    virtual void Apply(double step, double fraction) {}
    // Takes the target property from the parent track; true when held.
    virtual bool BindTarget();
    // Binds, then (when bound) sets "Playing" and zeroes "Playing Time".
    virtual bool Start();
    virtual void SetPaused(bool paused);
    virtual std::string GetTargetName();
    virtual std::shared_ptr<ITrack> GetTrack() const;
    // Makes the next Apply capture the start value again (where it acts).
    virtual void ResetInitState() {}
    // Positions the action at a scenario time.
    virtual void SetPlayingTime(float time);

    void Update(float timeStep) override;
    // A run whose target is gone stops.
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    bool IsPlaying() const;
    void SetPlaying(bool playing);
    float GetPlayingTime() const { return m_playingTime; }
    // The bound target property (empty until bound).
    const std::shared_ptr<IProperty>& GetTargetProperty() const { return m_target; }

    float m_duration = 0.0f;
    float m_timeOffset = 0.0f;
    float m_playingTime = 0.0f;

protected:
    // The bound property when it is of that kind.
    IProperty* TargetOfKind(int kind) const;

    std::shared_ptr<IProperty> m_target;
};

class CActionColor : public CAction {
    ORVEX_CLASS(CActionColor, CAction)
public:
    void Apply(double step, double fraction) override;

    color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    color m_startColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_initialized = false;
};

class CActionVec2 : public CAction {
    ORVEX_CLASS(CActionVec2, CAction)
public:
    void Apply(double step, double fraction) override;
    void ResetInitState() override { m_initialized = false; }
    void SetTargetValue(const vec2& value) { m_position = value; }

    vec2 m_position;
    vec2 m_startPosition;
    bool m_relativeMove = false;
    bool m_initialized = false;

protected:
    // Captures the start when needed; the property to write, or null.
    IProperty* Prepare();
};

// Eases along a quarter sine: fast at first, at rest at the target.
class CActionVec2Sin : public CActionVec2 {
    ORVEX_CLASS(CActionVec2Sin, CActionVec2)
public:
    void Apply(double step, double fraction) override;
};

class CActionVec3 : public CAction {
    ORVEX_CLASS(CActionVec3, CAction)
public:
    void Apply(double step, double fraction) override;

    vec3 m_position;
    vec3 m_startPosition;
    bool m_initialized = false;
};

class CActionFloat : public CAction {
    ORVEX_CLASS(CActionFloat, CAction)
public:
    void Apply(double step, double fraction) override;
    void ResetInitState() override { m_initialized = false; }
    void SetTargetValue(float value) { m_position = value; }

    float m_position = 0.0f;
    float m_startPosition = 0.0f;
    bool m_initialized = false;
};

// Writes "State" from half way on, nothing before.
class CActionBool : public CAction {
    ORVEX_CLASS(CActionBool, CAction)
public:
    void Apply(double step, double fraction) override;

    bool m_state = false;
    bool m_startPosition = false;
    bool m_initialized = false;
};

class CActionQuaternion : public CAction {
    ORVEX_CLASS(CActionQuaternion, CAction)
public:
    void Apply(double step, double fraction) override;

    quaternion m_rotation{0.0f, 0.0f, 0.0f, 1.0f};
    quaternion m_startPosition{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_initialized = false;
};

} // namespace Orvex
