/*
 * Runs timed changes of a track's target property: Start binds the property from the parent track,
 * Update moves the playing time on, and the Apply override of the concrete class writes the value
 * for the fraction reached. The typed overrides ask TargetOfKind first, so a missing or
 * differently typed target is left alone. They capture the property's start value on the first
 * Apply that finds a fitting target, and most then mix from it towards the configured one. Run
 * state and captured values are registered as fields while the bound property is not, so OnLoaded
 * has to bind it again.
 */
#include "scene/scenarios/Action.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "scene/scenarios/ITrack.h"
#include "scene/scenarios/KeyBlending.h"

#include <cmath>

namespace Orvex {

namespace ActionFile {
namespace {

constexpr uint32_t kPlayingBit = 0x8;

// Property kinds the typed actions accept.
constexpr int kKindInt = 2;
constexpr int kKindFloat = 3;
constexpr int kKindBool = 5;
constexpr int kKindVec2 = 8;
constexpr int kKindVec3 = 9;
constexpr int kKindQuaternion = 10;
constexpr int kKindColor = 11;

// The quarter turn of the sine ease, as a float.
constexpr float kQuarterTurn = 1.5707964f;

// Captures the start value on the first call of a run's life.
template <class T>
void CaptureStart(const IProperty& property, bool& initialized, T& start) {
    // Start does not clear this flag, so a second run mixes from the value captured in the first
    // run and not from the property's present value.
    if (initialized)
        return;
    ReadKeyValue(property, start);
    initialized = true;
}

// Writes start (1 - t) + target t, after the capture.
template <class T>
void MixInto(IProperty* property, bool& initialized, T& start, const T& target, double fraction) {
    if (!property)
        return;
    CaptureStart(*property, initialized, start);
    // With start 10, target 20 and fraction 0.25 a float property gets 10 * 0.75 + 20 * 0.25 =
    // 12.5.
    WriteKeyValue(*property, MixValue(start, target, static_cast<float>(fraction)));
}

} // namespace
} // namespace ActionFile

// --- registration -------------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CAction, 0) {
    b.Field("Duration", &CAction::m_duration).Desc("Duration of the action.");
    b.Field("Time Offset", &CAction::m_timeOffset)
        .Desc("Delay of the action in relation to the start of the scenario.");
    b.Field("Playing Time", &CAction::m_playingTime).Flags(FIELDFLAG_MARKED);
    b.Flag("Playing", &CAction::m_customWord, ActionFile::kPlayingBit).Flags(FIELDFLAG_MARKED);
    b.Trigger<void()>("OnFinished");
}

ORVEX_REGISTER_CLASS(CActionColor, 0) {
    b.Field("Color", &CActionColor::m_color)
        .Desc("Target color value to be set by the action. Select the color value from the pallete or edit the "
              "primaries directly.");
    b.Field("Start Color", &CActionColor::m_startColor).Flags(FIELDFLAG_MARKED);
    b.Field("Initialized", &CActionColor::m_initialized).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CActionVec2, 0) {
    b.Field("Position", &CActionVec2::m_position).Desc("Target position to be set by the action.");
    b.Field("StartPosition", &CActionVec2::m_startPosition).Flags(FIELDFLAG_MARKED);
    b.Field("Relative Move", &CActionVec2::m_relativeMove).Desc("Relative translation to be set by the action.");
    b.Field("Initialized", &CActionVec2::m_initialized).Flags(FIELDFLAG_MARKED);
    b.Method("ResetInitState", &CActionVec2::ResetInitState);
}

ORVEX_REGISTER_CLASS(CActionVec2Sin, 0) {}

ORVEX_REGISTER_CLASS(CActionVec3, 0) {
    b.Field("Position", &CActionVec3::m_position).Desc("Target values to be set by the action.");
    b.Field("StartPosition", &CActionVec3::m_startPosition).Flags(FIELDFLAG_MARKED);
    b.Field("Initialized", &CActionVec3::m_initialized).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CActionFloat, 0) {
    b.Field("Position", &CActionFloat::m_position).Desc("Target value to be set by the action.");
    b.Field("StartPosition", &CActionFloat::m_startPosition).Flags(FIELDFLAG_MARKED);
    b.Field("Initialized", &CActionFloat::m_initialized).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CActionBool, 0) {
    b.Field("State", &CActionBool::m_state).Desc("Target state to be set by the action.");
    b.Field("StartPosition", &CActionBool::m_startPosition).Flags(FIELDFLAG_MARKED);
    b.Field("Initialized", &CActionBool::m_initialized).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CActionQuaternion, 0) {
    b.Field("Rotation", &CActionQuaternion::m_rotation).Desc("Target rotation in degrees to be set by the action.");
    b.Field("StartPosition", &CActionQuaternion::m_startPosition).Flags(FIELDFLAG_MARKED);
    b.Field("Initialized", &CActionQuaternion::m_initialized).Flags(FIELDFLAG_MARKED);
}

// --- CAction ------------------------------------------------------------------------------------

bool CAction::IsPlaying() const { return (m_customWord & ActionFile::kPlayingBit) != 0; }

void CAction::SetPlaying(bool playing) {
    m_customWord = playing ? (m_customWord | ActionFile::kPlayingBit) : (m_customWord & ~ActionFile::kPlayingBit);
}

void CAction::SetDuration(float duration) {
    if (std::shared_ptr<IProperty> property = FindProperty("Duration", std::string()))
        property->SetFloat(duration);
}

void CAction::SetTime(float time) {
    // OnPropertyChanged re-sorts the track on a "Time Offset" notice, which a plain write to
    // m_timeOffset would not raise. If the lookup finds no property, the offset stays as it was.
    if (std::shared_ptr<IProperty> property = FindProperty("Time Offset", std::string()))
        property->SetFloat(time);
}

std::shared_ptr<ITrack> CAction::GetTrack() const { return GetParentTrack(); }

// Replaces m_target on each call, with null when there is no track or the track has no property,
// so an earlier binding does not survive a failed one.
bool CAction::BindTarget() {
    std::shared_ptr<ITrack> track = GetTrack();
    m_target = track ? track->GetTargetProperty() : nullptr;
    return m_target != nullptr;
}

bool CAction::Start() {
    const bool bound = BindTarget();
    if (bound) {
        // A failed bind skips this block and leaves "Playing" and the playing time unchanged.
        SetPlaying(true);
        m_playingTime = 0.0f;
    }
    return bound;
}

// Resuming neither binds nor rewinds: the run goes on from the kept playing time. Start is the
// call that begins again from zero.
void CAction::SetPaused(bool paused) { SetPlaying(!paused); }

std::string CAction::GetTargetName() {
    // Binding again makes the answer follow the track's present property; the side effect is that
    // m_target is replaced.
    BindTarget();
    return m_target ? m_target->GetName() : std::string();
}

// Seeks without finishing the run: past the end it applies fraction 1 but leaves "Playing" set and
// fires no trigger. An action that is not playing just stores the time and writes nothing to the
// property.
void CAction::SetPlayingTime(float time) {
    m_playingTime = time;
    if (!IsPlaying())
        return;
    const float end = m_timeOffset + m_duration;
    // Testing the end first keeps a zero duration away from the division below: the end then
    // equals the offset, so any time from the offset on takes this branch.
    if (time >= end)
        Apply(-(static_cast<double>(time) - m_timeOffset - m_duration), 1.0);
    else if (time >= m_timeOffset)
        Apply(0.0, (static_cast<double>(time) - m_timeOffset) / m_duration);
}

void CAction::Update(float timeStep) {
    CActionKey::Update(timeStep);
    if (!IsPlaying())
        return;
    m_playingTime += timeStep;
    const float end = m_timeOffset + m_duration;
    if (m_playingTime >= end) {
        // Only the part of the step before the end is passed on. With offset 1, duration 2 and a
        // step of 0.2 that brings the playing time to 3.1, the overshoot is 0.1 and Apply gets
        // step 0.1. Fraction 1 lands the run on its target even when a long frame jumps past the
        // end.
        Apply(static_cast<double>(timeStep) - (static_cast<double>(m_playingTime) - m_timeOffset - m_duration), 1.0);
        // Cleared before the trigger fires, so that a handler which starts the action again does
        // not have its new run stopped by this line.
        SetPlaying(false);
        FireTrigger("OnFinished");
    } else if (m_playingTime >= m_timeOffset) {
        // With offset 1 and duration 2, a playing time of 1.5 gives fraction 0.25. Nothing is
        // applied during the delay, so the start value is the one the property has when the delay
        // is over, not when Start was called.
        Apply(timeStep, (static_cast<double>(m_playingTime) - m_timeOffset) / m_duration);
    }
}

void CAction::OnLoaded() {
    CActionKey::OnLoaded();
    if (IsPlaying() && !BindTarget())
        SetPlaying(false);
}

void CAction::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    if (!property || property->GetName() != "Time Offset")
        return;
    if (std::shared_ptr<ITrack> track = GetTrack())
        track->SortEntries();
}

IProperty* CAction::TargetOfKind(int kind) const {
    // The kind must match exactly, as nothing is converted here. The returned pointer is borrowed
    // from m_target and must not be kept across another bind.
    if (!m_target || m_target->GetKind() != kind)
        return nullptr;
    return m_target.get();
}

// --- typed actions ------------------------------------------------------------------------------

void CActionColor::Apply(double, double fraction) {
    ActionFile::MixInto(TargetOfKind(ActionFile::kKindColor), m_initialized, m_startColor, m_color, fraction);
}

IProperty* CActionVec2::Prepare() {
    IProperty* property = TargetOfKind(ActionFile::kKindVec2);
    if (!property)
        return nullptr;
    if (!m_initialized) {
        // A relative move is turned into an absolute target together with the capture: start x 100
        // and a stored x of 10 give 110. Outside this block the sum would be repeated on every
        // Apply and the target would run away.
        ActionFile::CaptureStart(*property, m_initialized, m_startPosition);
        // The stored target becomes absolute.
        if (m_relativeMove)
            m_position = vec2{m_position.x + m_startPosition.x, m_position.y + m_startPosition.y};
    }
    return property;
}

void CActionVec2::Apply(double, double fraction) {
    if (IProperty* property = Prepare())
        property->SetVec2(MixValue(m_startPosition, m_position, static_cast<float>(fraction)));
}

void CActionVec2Sin::Apply(double, double fraction) {
    IProperty* property = Prepare();
    if (!property)
        return;
    const float t = static_cast<float>(fraction);
    // Half way through the time, sin(0.5 * pi / 2) is about 0.707, so the object has already
    // covered some 71 percent of the distance.
    const float s = static_cast<float>(std::sin(static_cast<double>(t * ActionFile::kQuarterTurn)));
    property->SetVec2(MixValue(m_startPosition, m_position, s));
}

void CActionVec3::Apply(double, double fraction) {
    ActionFile::MixInto(TargetOfKind(ActionFile::kKindVec3), m_initialized, m_startPosition, m_position, fraction);
}

void CActionFloat::Apply(double, double fraction) {
    ActionFile::MixInto(TargetOfKind(ActionFile::kKindFloat), m_initialized, m_startPosition, m_position, fraction);
}

void CActionBool::Apply(double, double fraction) {
    // Integer properties take 0 and 1.
    IProperty* property = TargetOfKind(ActionFile::kKindBool);
    // A boolean property is tried first and an integer one second; asInt remembers which, because
    // reading and writing below need different calls.
    const bool asInt = !property;
    if (asInt)
        property = TargetOfKind(ActionFile::kKindInt);
    if (!property)
        return;
    // The capture comes before the half-way test, so it happens on the first Apply even though
    // nothing is written yet. Any non-zero integer counts as true.
    if (!m_initialized) {
        if (asInt)
            m_startPosition = property->GetIntValue() != 0;
        else
            ReadKeyValue(*property, m_startPosition);
        m_initialized = true;
    }
    if (fraction < 0.5)
        return;
    if (asInt)
        property->SetInt(m_state ? 1 : 0);
    else
        property->SetBool(m_state);
}

void CActionQuaternion::Apply(double, double fraction) {
    IProperty* property = TargetOfKind(ActionFile::kKindQuaternion);
    if (!property)
        return;
    // Rotations are interpolated with Slerp instead of MixValue, so this method does the capture
    // itself and does not go through MixInto.
    ActionFile::CaptureStart(*property, m_initialized, m_startPosition);
    property->SetQuaternion(Slerp(m_startPosition, m_rotation, static_cast<float>(fraction)));
}

} // namespace Orvex
