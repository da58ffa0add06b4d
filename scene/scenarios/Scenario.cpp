/*
 * Runs a timeline over a list of child tracks. Play and its variants measure the duration, set the
 * start time and the playing bit, start the tracks and fire the start list; Update then moves the
 * time and, at the end, stops, loops or deletes the scenario. Direction, looping and the playing
 * state are bits of one flags word, which the registered fields also expose, while the pause is a
 * separate member. The playing bit guards the play methods, so code that restarts a scenario has
 * to clear it first.
 */
#include "scene/scenarios/Scenario.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Property.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Action.h"
#include "scene/scenarios/IFaderRegistry.h"
#include "scene/scenarios/Track.h"

namespace Orvex {

namespace ScenarioFile {
namespace {

// Filled by the registration of "Auto loop" and locked by FindExtraProperty to serve the old
// spelling.
FieldRef s_autoLoopField;

constexpr uint32_t kEventListFieldFlag = FIELDFLAG_READ_ONLY;
// The owning hierarchy's finishing reason that makes a gated scenario busy.
constexpr int32_t kGateBit = 0x1;

const char* const kOnPlay = "OnPlay";
const char* const kOnPlayBackward = "OnPlayBackward";
const char* const kOnEnd = "OnEnd";
const char* const kOnLoop = "OnLoop";

// Calls f with every live track of the scenario, in list order.
template <class F>
void ForEachTrack(const CScenario& scenario, F f) {
    // The count is asked anew on each round and the track is held by a shared pointer during the
    // call, so f may cause tracks to be removed without the loop running past the end of the list.
    for (unsigned i = 0; i < scenario.GetTrackCount(); ++i) {
        if (std::shared_ptr<CTrack> track = scenario.GetTrack(i))
            f(*track);
    }
}

} // namespace
} // namespace ScenarioFile

// The flag fields all map to single bits of m_customWord, so they must match the constants in the
// class. The field names are lookup keys too: SetForwardFlag finds "Forward direction" by its
// text.
ORVEX_REGISTER_CLASS(CScenario, 0) {
    using C = CScenario;
    b.Field("Time indicator", &C::m_timeIndicator)
        .Desc("Indicates time offset, at which new actions or keys will be added.");
    b.Field("Forced scenario time", &C::m_forcedTime)
        .Desc(
            "Set the Force Scenario Time flag to enable. This affects only the events and not the speed, but will cut "
            "the animation short if set to a lower value, than the actual duration.");
    b.Flag("Auto delete", &C::m_customWord, C::kAutoDeleteBit)
        .Desc("When selected, the scenario will be automatically deleted after the playback is finished.");
    b.Flag("Auto loop", &C::m_customWord, C::kAutoLoopBit)
        .Desc("When selected, the scenario will be played in a loop.")
        .Ref(ScenarioFile::s_autoLoopField);
    b.Flag("Force scenario time", &C::m_customWord, C::kForceTimeBit)
        .Desc("When selected, the Forced Scenario Time property is used instead of the actual duration. Forces the "
              "scenario to have a fixed duration regardless of the actual tracks duration.");
    b.Flag("Forward direction", &C::m_customWord, C::kForwardBit)
        .Desc("When selected, the scenario will be played from the beginning to the end. When deselected, the "
              "scenario will be played backwards.");
    b.Flag("Autostart", &C::m_customWord, C::kAutostartBit)
        .Desc("When selected, the scenario will be automatically started when the location is first entered.");
    b.Flag("Autostart Once", &C::m_customWord, C::kAutostartOnceBit)
        .Desc("Select to clear autostart flag after first invoke.");
    b.Flag("Playing", &C::m_customWord, C::kPlayingBit).Flags(FIELDFLAG_MARKED);
    b.Event("Events", ScenarioFile::kOnPlay).Flags(ScenarioFile::kEventListFieldFlag);
    b.Event("Events", ScenarioFile::kOnPlayBackward).Flags(ScenarioFile::kEventListFieldFlag);
    b.Event("Events", ScenarioFile::kOnEnd).Flags(ScenarioFile::kEventListFieldFlag);
    b.Event("Events", ScenarioFile::kOnLoop).Flags(ScenarioFile::kEventListFieldFlag);
    b.Method("Play", &C::Play);
    b.Method("PlayBackward", &C::PlayBackward);
    b.Method("PlayForward", &C::PlayForward);
    b.Method("ChangeDirection", &C::ChangeDirection);
    b.Method("Pause", &C::Pause);
    b.Method("Unpause", &C::Unpause);
    b.Method("Rewind", &C::Rewind);
    b.Method("Stop", &C::Stop);
    b.Method("Replay", &C::Replay);
    b.Trigger<void()>(ScenarioFile::kOnEnd);
    b.Trigger<void()>(ScenarioFile::kOnLoop);
}

ORVEX_REGISTER_CLASS(CScenarioEx, 0) {}

ORVEX_REGISTER_CLASS(CFaderScenario, 0) {
    b.Field("Direction", &CFaderScenario::m_direction);
    b.Field("Type", &CFaderScenario::m_type);
}

// A new scenario plays forwards, and an Autostart set on it later lasts for one entry only,
// because OnEnter clears it while the once bit is set.
CScenario::CScenario() { m_customWord = kAutostartOnceBit | kForwardBit; }

// --- tracks ------------------------------------------------------------------------------------------

unsigned CScenario::GetTrackCount() const { return static_cast<unsigned>(m_tracks.size()); }

std::shared_ptr<CTrack> CScenario::GetTrack(unsigned index) const {
    return index < m_tracks.size() ? m_tracks[index].lock() : nullptr;
}

void CScenario::AddChild(const std::shared_ptr<IHierarchyObject>& child) {
    // The track list is a weak side list of those children that are tracks; other children go to
    // the base class alone.
    if (std::shared_ptr<CTrack> track = SceneCast<CTrack>(child)) {
        // Scenarios mostly hold a few tracks: room for them at the first,
        // rather than a list grown one step at a time.
        constexpr size_t kFirstRoom = 4;
        if (m_tracks.capacity() == 0)
            m_tracks.reserve(kFirstRoom);
        m_tracks.push_back(track);
    }
    CHierarchyObject::AddChild(child);
}

void CScenario::RemoveChildAt(int index) {
    // The child has to be looked up before the base class removes it, since afterwards the index
    // would name another child or none.
    if (std::shared_ptr<CTrack> track = SceneCast<CTrack>(GetChild(index))) {
        for (auto it = m_tracks.begin(); it != m_tracks.end(); ++it) {
            if (it->lock() == track) {
                m_tracks.erase(it);
                // The erase has made the iterator invalid, so the loop must end here.
                break;
            }
        }
    }
    CHierarchyObject::RemoveChildAt(index);
}

void CScenario::DetachFromHierarchy() {
    m_tracks.clear();
    CHierarchyObject::DetachFromHierarchy();
}

// Tracks of lengths 2, 5 and 3 give 5; with no live track the result is 0. A forced time has no
// influence here, it is applied by EndTime.
float CScenario::UpdateDuration() {
    float duration = 0.0f;
    ScenarioFile::ForEachTrack(*this, [&duration](CTrack& track) {
        const float length = track.GetDuration();
        if (length > duration)
            duration = length;
    });
    m_duration = duration;
    return duration;
}

// With a duration of 8 and a forced time of 5 play ends at 5, while m_duration stays 8. Without
// forcing, the answer is only as fresh as the last UpdateDuration.
float CScenario::EndTime() const { return HasBit(kForceTimeBit) ? m_forcedTime : m_duration; }

void CScenario::ApplyAt(float time) {
    ScenarioFile::ForEachTrack(*this, [&](CTrack& track) { track.ApplyAt(time); });
}

void CScenario::ResetTrackActions() {
    ScenarioFile::ForEachTrack(*this, [&](CTrack& track) { track.ResetActions(); });
}

// --- flags --------------------------------------------------------------------------------------------

void CScenario::SetBit(uint32_t bit, bool on) { m_customWord = on ? (m_customWord | bit) : (m_customWord & ~bit); }

void CScenario::SetAutoDelete(bool on) { SetBit(kAutoDeleteBit, on); }

// Writes through the registered property instead of the bit, and does nothing when no property of
// that name is found.
void CScenario::SetForwardFlag(bool forward) {
    if (std::shared_ptr<IProperty> property = FindProperty("Forward direction", std::string()))
        property->SetBool(forward);
}

bool CScenario::SetLooping(bool loop) {
    const bool previous = IsLooping();
    SetBit(kAutoLoopBit, loop);
    return previous;
}

// --- play ---------------------------------------------------------------------------------------------

void CScenario::PlayOnEvent(const SEventCallInfo&) { Play(); }

// A paused scenario still has its playing bit, so this does not resume it; Unpause does.
void CScenario::Play() {
    if (IsPlaying())
        return;
    UpdateDuration();
    const bool forward = IsForward();
    m_time = forward ? 0.0f : m_duration;
    // The bit is set and the tracks are started before the event list runs. An action in that list
    // thus finds the scenario playing, and a nested Play returns at once.
    SetBit(kPlayingBit, true);
    m_paused = false;
    ScenarioFile::ForEachTrack(*this, [&](CTrack& track) { track.Start(m_time, forward); });
    FireEventActions(forward ? ScenarioFile::kOnPlay : ScenarioFile::kOnPlayBackward);
}

void CScenario::PlayBackward() {
    if (IsPlaying())
        return;
    // Has to come before EndTime, which reads the stored duration when no time is forced.
    UpdateDuration();
    SetBit(kForwardBit, false);
    m_time = EndTime();
    SetBit(kPlayingBit, true);
    m_paused = false;
    ScenarioFile::ForEachTrack(*this, [&](CTrack& track) { track.Start(m_time, false); });
    FireEventActions(ScenarioFile::kOnPlayBackward);
}

void CScenario::PlayForward() {
    if (IsPlaying())
        return;
    // Set after the playing test, so a scenario that is running backwards keeps its direction.
    SetBit(kForwardBit, true);
    Play();
}

void CScenario::Replay() {
    if (!IsPlaying())
        return;
    // Play refuses a scenario whose bit is set. Clearing it restarts the timeline from the start
    // of the current direction, and Play also lifts a pause.
    SetBit(kPlayingBit, false);
    Play();
}

// The time stays where it is: a scenario at 3 of 5 going forwards has 3 left after the turn.
// Running tracks are started again from that time, while paused or stopped ones just take the new
// direction.
void CScenario::ChangeDirection() {
    const bool forward = !IsForward();
    SetBit(kForwardBit, forward);
    const bool restart = IsPlaying() && !m_paused;
    ScenarioFile::ForEachTrack(*this, [&](CTrack& track) {
        if (restart)
            track.Start(m_time, forward);
        else
            track.SetForward(forward);
    });
}

void CScenario::SetForward(bool forward) {
    if (forward != IsForward())
        ChangeDirection();
}

// The tracks hear of a pause only when the state changes, so repeated calls do not reach them.
void CScenario::SetPaused(bool paused) {
    if (!IsPlaying())
        return;
    if (m_paused != paused) {
        ScenarioFile::ForEachTrack(*this, [&](CTrack& track) { track.SetPaused(paused); });
    }
    m_paused = paused;
}

// Fires no event and keeps m_time. The tracks are paused but m_paused is not set, so IsPaused does
// not tell a stopped scenario from a running one; IsPlaying does.
void CScenario::Stop() {
    SetBit(kPlayingBit, false);
    ScenarioFile::ForEachTrack(*this, [&](CTrack& track) { track.SetPaused(true); });
}

void CScenario::FireEvent(const std::string& name) {
    FireTrigger(name);
    FireEventActions(name);
}

bool CScenario::FireEventActions(const std::string& event) {
    CHierarchyObject::FireEventActions(event);
    return true;
}

void CScenario::FireStartAndEndEvents() { FireStartAndEndEventsFor(IsForward()); }

void CScenario::FireStartAndEndEventsFor(bool forward) {
    FireEventActions(forward ? ScenarioFile::kOnPlay : ScenarioFile::kOnPlayBackward);
    FireEventActions(IsLooping() ? ScenarioFile::kOnLoop : ScenarioFile::kOnEnd);
}

// Both callers make this their last step; keep it so, since the scenario may not survive the call.
// Without an owning hierarchy nothing happens.
void CScenario::DeleteSelf() {
    std::shared_ptr<CHierarchy> hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (hierarchy)
        hierarchy->DeleteObjectById(GetId());
}

void CScenario::Update(float timeStep) {
    CHierarchyObject::Update(timeStep);
    if (!IsPlaying() || m_paused)
        return;
    const bool forward = IsForward();
    m_time += forward ? timeStep : -timeStep;
    // With an end of 5, a step of 0.5 from 4.75 reaches 5.25 and ends the play; a looping scenario
    // then starts again at 0, not at 0.25.
    const bool ended = forward ? m_time > EndTime() : m_time <= 0.0f;
    if (!ended)
        return;
    const bool loop = IsLooping();
    // Must come before the Play of the loop branch, which would return at once if the playing bit
    // were still set.
    Stop();
    // Auto delete wins over looping: the scenario ends after one pass and fires "OnEnd", not
    // "OnLoop". The event goes out before the deletion, while the scenario is still in its
    // hierarchy.
    if (HasBit(kAutoDeleteBit)) {
        FireEvent(ScenarioFile::kOnEnd);
        DeleteSelf();
        return;
    }
    if (loop) {
        // Play fires the start list itself, so each loop runs "OnPlay" or "OnPlayBackward" first
        // and "OnLoop" after it.
        Play();
        FireEvent(ScenarioFile::kOnLoop);
        return;
    }
    FireEvent(ScenarioFile::kOnEnd);
}

void CScenario::SetTime(float time) {
    if (time < 0.0f)
        time = 0.0f;
    // The duration is measured afresh, as keys may have changed since the last play. Going
    // forwards with an end of 5, a seek to 7 finishes the tracks at 5, while a seek to 3 only
    // moves them.
    const float end = HasBit(kForceTimeBit) ? m_forcedTime : UpdateDuration();
    const bool atEnd = IsForward() ? time >= end : time <= 0.0f;
    if (!atEnd) {
        m_time = time;
        ScenarioFile::ForEachTrack(*this, [&](CTrack& track) { track.SetTime(time); });
        return;
    }
    m_time = IsForward() ? end : 0.0f;
    ScenarioFile::ForEachTrack(*this, [&](CTrack& track) { track.FinishAt(m_time); });
    // Cleared before the event, so that an action which calls Play really starts the scenario
    // again.
    SetBit(kPlayingBit, false);
    FireEvent(IsLooping() ? ScenarioFile::kOnLoop : ScenarioFile::kOnEnd);
}

// --- busy query and fast-forward ---------------------------------------------------------------------

bool CScenario::GetRemainingTime(float& remaining) {
    // Looping scenarios have no end to wait for. The out value is written only when the answer is
    // true.
    if (IsLooping())
        return false;
    // A gated scenario counts as busy only while its hierarchy's finish reason contains the gate
    // bit; without a hierarchy it never does.
    if (m_hierarchyGated) {
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
        if (!hierarchy || (hierarchy->GetFinishReason() & ScenarioFile::kGateBit) == 0)
            return false;
    }
    if (!IsPlaying())
        return false;
    const float end = HasBit(kForceTimeBit) ? m_forcedTime : UpdateDuration();
    // At time 2 with an end of 5, 3 is left going forwards and 2 going backwards.
    remaining = IsForward() ? end - m_time : m_time;
    return true;
}

// The guard alone holds nothing back: it takes effect only during the hierarchy's finishing pass,
// so Rewind still works on a guarded scenario at other times.
bool CScenario::IsHeldByFinishGuard() const {
    if (!m_finishGuard)
        return false;
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    return hierarchy && hierarchy->IsFinishingMotions();
}

bool CScenario::IsAnimating(float& remaining) {
    // When the guard holds or no time is left to report, the base class decides whether the object
    // is busy.
    if (!IsHeldByFinishGuard() && GetRemainingTime(remaining))
        return true;
    return CHierarchyObject::IsAnimating(remaining);
}

void CScenario::FinishMotion() {
    float remaining = 0.0f;
    // The remaining time itself is not used; the call serves as the test. Stopped, looping and
    // closed gated scenarios are therefore left alone, by Rewind as well.
    if (IsHeldByFinishGuard() || !GetRemainingTime(remaining))
        return;
    if (HasBit(kForceTimeBit)) {
        ScenarioFile::ForEachTrack(*this, [&](CTrack& track) { track.Finish(m_forcedTime, CTrack::FINISH_AT_TIME); });
    } else {
        UpdateDuration();
        // The direction picks the end state: the last key going forwards, the first key going
        // backwards.
        const int32_t mode = IsForward() ? CTrack::FINISH_LAST_KEY : CTrack::FINISH_FIRST_KEY;
        ScenarioFile::ForEachTrack(*this, [&](CTrack& track) { track.Finish(m_duration, mode); });
    }
    // The bit goes first, so an "OnEnd" action may start the scenario anew, and the deletion goes
    // last, after the event has run.
    SetBit(kPlayingBit, false);
    FireEvent(ScenarioFile::kOnEnd);
    if (HasBit(kAutoDeleteBit))
        DeleteSelf();
}

// --- editing -------------------------------------------------------------------------------------------

void CScenario::ScaleToDuration(float newDuration) {
    // A scenario without length has no key time to scale by.
    if (UpdateDuration() == 0.0f)
        return;
    // From a duration of 4 to a new one of 6 the ratio is 1.5, so a key at 2 moves to 3. It is
    // computed once, before any key moves.
    const float ratio = newDuration / m_duration;
    for (unsigned i = 0; i < GetTrackCount(); ++i) {
        std::shared_ptr<CTrack> track = GetTrack(i);
        if (!track)
            continue;
        // The key writes of a track stay between BeginEdit and EndEdit; do not leave the loop
        // early without closing the pair.
        track->BeginEdit();
        for (unsigned k = 0; k < track->GetKeyCount(); ++k) {
            float time = 0.0f;
            if (track->GetKeyTime(k, time))
                track->SetKeyTime(k, time * ratio);
        }
        track->EndEdit();
    }
    // Measured again from the moved keys, so that m_duration matches the tracks.
    UpdateDuration();
}

void CScenario::ShiftKeys(float fromTime, float delta) {
    // With a delta of -2 a key at 5 moves to 3 and one at 1.5 stops at 0, so several early keys
    // can end up at the same time.
    auto shifted = [delta](float time) { return time + delta < 0.0f ? 0.0f : time + delta; };
    for (unsigned i = 0; i < GetTrackCount(); ++i) {
        std::shared_ptr<CTrack> track = GetTrack(i);
        if (!track)
            continue;
        if (const unsigned count = track->GetKeyCount()) {
            track->BeginEdit();
            // Starts one past the index found for fromTime. The counter is signed so that an index
            // of -1 starts the loop at key 0; the action loop below works the same way.
            for (int32_t k = track->FindKeyIndex(fromTime) + 1; k < static_cast<int32_t>(count); ++k) {
                float time = 0.0f;
                if (track->GetKeyTime(static_cast<unsigned>(k), time))
                    track->SetKeyTime(static_cast<unsigned>(k), shifted(time));
            }
            track->EndEdit();
        }
        if (const unsigned count = track->GetActionCount()) {
            track->BeginEdit();
            for (int32_t a = track->FindActionIndex(fromTime) + 1; a < static_cast<int32_t>(count); ++a) {
                if (std::shared_ptr<CAction> action = track->GetAction(static_cast<unsigned>(a)))
                    action->SetTime(shifted(action->GetTime()));
            }
            track->EndEdit();
        }
    }
    UpdateDuration();
}

std::shared_ptr<CScenario> CScenario::CloneFor(const std::shared_ptr<IHierarchyObject>& parent,
                                               const std::shared_ptr<IHierarchyObject>& target) {
    std::shared_ptr<CHierarchy> hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (!hierarchy || !self || !parent)
        return nullptr;
    std::shared_ptr<CScenario> copy = SceneCast<CScenario>(hierarchy->CloneObjectBinary(self, parent));
    // Without a target the copy is returned as cloned, its tracks not aimed anew.
    if (!copy || !target)
        return copy;
    // Walks the direct children of the copy and changes those that are tracks; the original keeps
    // its own targets.
    for (int i = 0; i < copy->GetChildCount(); ++i) {
        if (std::shared_ptr<CTrack> track = SceneCast<CTrack>(copy->GetChild(i)))
            track->SetTargetByGuid(target->GetId());
    }
    return copy;
}

// --- life cycle ------------------------------------------------------------------------------------------

void CScenario::OnEnter() {
    CHierarchyObject::OnEnter();
    // Autostart is tested before the once bit clears it. With both set, the first entry plays and
    // the next does not; with the once bit off, each entry tries to play.
    if (HasBit(kAutostartBit))
        Play();
    if (HasBit(kAutostartOnceBit))
        SetBit(kAutostartBit, false);
}

void CScenario::OnLoaded() {
    CHierarchyObject::OnLoaded();
    if (!IsPlaying())
        return;
    // A scenario can arrive here with its playing bit already set, and Play would then refuse it.
    // Clearing the bit lets Play start the tracks and the time properly, from the beginning of its
    // direction.
    SetBit(kPlayingBit, false);
    Play();
}

std::shared_ptr<CClassField> CScenario::FindExtraProperty(const std::string& name, const std::string& group,
                                                          bool& flag) {
    if (group.empty() && name == "Auo loop")
        return ScenarioFile::s_autoLoopField.lock();
    return CHierarchyObject::FindExtraProperty(name, group, flag);
}

// --- CFaderScenario ---------------------------------------------------------------------------------------

void CFaderScenario::RegisterWithProject() {
    // Pairs out of range are dropped silently, so a fader with a type of 3 still works as a plain
    // scenario but is not registered.
    if (m_type < 0 || m_type >= 3 || (m_direction != 0 && m_direction != 1))
        return;
    std::shared_ptr<IFaderRegistry> registry = FindFaderRegistry(*this);
    std::shared_ptr<CFaderScenario> self = SceneCast<CFaderScenario>(GetSelfObject());
    if (registry && self)
        registry->RegisterFader(m_direction, m_type, self);
}

void CFaderScenario::OnLoaded() {
    CScenario::OnLoaded();
    RegisterWithProject();
}

void CFaderScenario::OnEnter() {
    CScenario::OnEnter();
    // Types 1 and 2 register again on each entry; type 0 is registered from OnLoaded only.
    if (m_type != 0)
        RegisterWithProject();
}

void CFaderScenario::DetachFromHierarchy() {
    // The registry is looked up before the base class detaches the object, while it still has its
    // place in the hierarchy.
    if (std::shared_ptr<IFaderRegistry> registry = FindFaderRegistry(*this))
        registry->UnregisterFader(m_direction, m_type, this);
    CScenario::DetachFromHierarchy();
}

} // namespace Orvex
