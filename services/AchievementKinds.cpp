/*
 * Decides, one game event at a time, whether an achievement's condition is met.
 * CBasicAchievement::HandleEvent asks Match what the event means, then moves m_lastState between
 * idle, open instance and completed, while CountEvent applies the order and time limits and counts
 * repetitions. The hidden-object and mini-game kinds supply their own Match, built on
 * MatchFinishSteps, so that a start opens an instance and a fitting finish counts. The whole-game
 * kind skips this machinery and answers from a single event. The container passed in serves for
 * its context stack, whose depth ties a finish to its start.
 */
#include "services/AchievementKinds.h"

#include "core/engine/ILorq.h"
#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "game/project/IProfileManager.h"
#include "services/AchievementContainer.h"

#include <algorithm>

namespace Orvex {
namespace AchievementKindsCpp {
namespace {

// The editor's integer-list flag of the code fields.
constexpr uint32_t kCodeListFlag = 0x40;

bool IsEvent(const SProjectEventRecord& event, int32_t code, int32_t category, int32_t result) {
    return event.code == code && event.value1 == category && event.value2 == result;
}

// The context-stack frame count.
int32_t FrameCount(const std::shared_ptr<CAchievementContainer>& container) {
    return container ? static_cast<int32_t>(container->GetContextStack().size()) : 0;
}

} // namespace
} // namespace AchievementKindsCpp

// Filled by the registration below through Ref; KeepFixed takes the field names from them to tell
// which property changed.
FieldRef CBasicAchievement::s_typeField;
FieldRef CBasicAchievement::s_attributeField;
FieldRef CBasicAchievement::s_categoryField;

ORVEX_REGISTER_CLASS(CBasicAchievement, 0) {
    using C = CBasicAchievement;
    using AchievementKindsCpp::kCodeListFlag;
    b.Field("Event", "Type", &C::m_type)
        .Desc("The type of the events counted.")
        .Extra(0)
        .Flags(kCodeListFlag)
        .Ref(C::s_typeField);
    b.Field("Event", "Attribute", &C::m_attribute)
        .Desc("The attribute the counted events carry.")
        .Extra(0)
        .Flags(kCodeListFlag)
        .Ref(C::s_attributeField);
    b.Field("Event", "Objects", &C::m_eventObjects).Desc("The objects the events must come from, in order.");
    b.Field("Context", "Category", &C::m_category)
        .Desc("The category of the events counted.")
        .Extra(0)
        .Flags(kCodeListFlag)
        .Ref(C::s_categoryField);
    b.Field("Context", "Objects", &C::m_contextObjects).Desc("The objects events are accepted from (none: any).");
    b.Field("Context", "Strict", &C::m_strict).Desc("When checked, only events from listed objects will be accepted.");
    b.Field("Repetition", "Count", &C::m_count).Desc("The number of counted events that completes the achievement.");
    b.Field("Repetition", "In Order", &C::m_inOrder).Desc("The counted events come from the event objects in order.");
    b.Field("Time Constrain", "Overall", &C::m_overall)
        .Desc("When above 0: the longest time from the first to the last counted event.");
    b.Field("Time Constrain", "Instance", &C::m_instance)
        .Desc("When above 0: the longest time from one counted event to the next.");
    b.Field("State", "Last State", &C::m_lastState).Flags(FIELDFLAG_MARKED);
    b.Field("State", "Repetition Count", &C::m_repetitionCount).Flags(FIELDFLAG_MARKED);
    b.Field("State", "Start Time", &C::m_startTime).Flags(FIELDFLAG_MARKED);
    b.Field("State", "Instance Start Time", &C::m_instanceStartTime).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CFinishHiddenObjectAchievement, 0) {
    using C = CFinishHiddenObjectAchievement;
    b.Field("Condition", "Allowed Mistakes", &C::m_allowedMistakes)
        .Desc("Set to number greater than zero, to limit number of allowed mistakes or to zero to ignore them.");
    b.Field("Condition", "Allow Hints", &C::m_allowHints).Desc("If checked, achievement will accept hints.");
    b.Field("Condition", "Allow Skip", &C::m_allowSkip).Desc("If checked, achievement will accept skips.");
    b.Field("State", "Mistake Count", &C::m_mistakeCount).Flags(FIELDFLAG_MARKED);
    // The number of context frames at the start event; a finish counts only at the same depth.
    b.Field("State", "Context Depth", &C::m_contextDepth).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CFinishMiniGameAchievement, 0) {
    using C = CFinishMiniGameAchievement;
    b.Field("Condition", "Allow Hints", &C::m_allowHints).Desc("Hints do not break the instance.");
    b.Field("Condition", "Allow Wrong Moves", &C::m_allowWrongMoves).Desc("Wrong moves do not break the instance.");
    b.Field("Condition", "Allow Skip", &C::m_allowSkip).Desc("A skipped finish counts.");
    b.Field("Condition", "Allow Retry", &C::m_allowRetry).Desc("A finish with a retry counts.");
    b.Field("State", "Context Depth", &C::m_contextDepth).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CFinishGameAchievement, 0) {
    b.Field("Game Mode", &CFinishGameAchievement::m_gameMode)
        .Desc("0 any difficulty, 1 casual, 2 advanced, 3 expert.")
        .Extra(0)
        .Flags(AchievementKindsCpp::kCodeListFlag);
}

// --- the plain kind ----------------------------------------------------------------------------

CBasicAchievement::CBasicAchievement() = default;
CBasicAchievement::~CBasicAchievement() = default;

// Match runs before the state changes, because the finish kinds read m_lastState in it to know
// whether an instance is open. An irrelevant event is ignored when idle but resets the run inside
// an instance, so a Match that opens instances must answer kMatchInstance for events it does not
// care about.
int32_t CBasicAchievement::HandleEvent(const std::shared_ptr<CAchievementContainer>& container,
                                       const SProjectEventRecord& event) {
    const int32_t match = Match(container, event);
    if (m_lastState == CAchievementContainer::kStateIdle) {
        switch (match) {
        case kMatchCounts:
            m_lastState = CountEvent(container, event, true);
            return m_lastState;
        case kMatchInstance:
            m_lastState = BeginInstance(event);
            return m_lastState;
        case kMatchIrrelevant:
            return m_lastState;
        default:
            break;
        }
    } else if (m_lastState == CAchievementContainer::kStateInstance) {
        switch (match) {
        case kMatchCounts:
            m_lastState = CountEvent(container, event, false);
            return m_lastState;
        case kMatchInstance:
            return m_lastState;
        case kMatchEnds:
            // The count stays.
            m_lastState = CAchievementContainer::kStateIdle;
            return m_lastState;
        default:
            break;
        }
    }
    // Reached by a break, by an irrelevant event inside an instance and by the first event after a
    // completion. The reset uses that event up: from idle with a count of 1 and no limits, three
    // matching events of the plain kind answer 5, 3 and 5.
    ResetState();
    m_lastState = CAchievementContainer::kStateIdle;
    return m_lastState;
}

// The plain kind knows no instances: an event counts or is irrelevant, so other events between two
// counted ones do not disturb the run.
int32_t CBasicAchievement::Match(const std::shared_ptr<CAchievementContainer>& container,
                                 const SProjectEventRecord& event) {
    if (event.code == m_type && event.value2 == m_attribute && event.value1 == m_category &&
        AcceptContext(container, event.target))
        return kMatchCounts;
    return kMatchIrrelevant;
}

// With an empty list, a strict achievement takes only events without an object and any other takes
// everything. With a list the object must be in it, and strict also requires it among the entries
// of the innermost frame.
bool CBasicAchievement::AcceptContext(const std::shared_ptr<CAchievementContainer>& container,
                                      const std::shared_ptr<CHierarchyObject>& object) const {
    if (m_contextObjects.empty())
        return !object || !m_strict;
    if (m_strict) {
        const AchievementContextStack* stack = container ? &container->GetContextStack() : nullptr;
        if (!stack || stack->empty())
            return false;
        const AchievementContextFrame& innermost = stack->back();
        if (std::none_of(innermost.begin(), innermost.end(),
                         [&object](const SAchievementContextEntry& entry) { return entry.object == object; }))
            return false;
    }
    // (An object that cannot be resolved matches nothing.)
    return object && std::any_of(m_contextObjects.begin(), m_contextObjects.end(),
                                 [&object](const reference_ptr<IHierarchyObject>& listed) {
                                     std::shared_ptr<IHierarchyObject> resolved = listed.lock();
                                     return resolved && resolved.get() == static_cast<IHierarchyObject*>(object.get());
                                 });
}

// Counts one event or drops the whole run. The checks come before m_repetitionCount is written,
// and an event that fails one is not taken as the first of a new run.
int32_t CBasicAchievement::CountEvent(const std::shared_ptr<CAchievementContainer>&, const SProjectEventRecord& event,
                                      bool fromIdle) {
    const float time = event.delay;
    // Inside an instance BeginInstance has already set both times at the start event, so they are
    // left alone here.
    if (fromIdle && m_repetitionCount == 0) {
        m_startTime = time;
        m_instanceStartTime = time;
    }
    const int32_t k = m_repetitionCount + 1;
    if (m_inOrder) {
        // The k-th counted event comes from the k-th listed object.
        if (k > static_cast<int32_t>(m_eventObjects.size())) {
            // More repetitions than listed objects cannot be in order: with 2 objects and a count
            // of 3, the third event resets the run.
            ResetState();
            return CAchievementContainer::kStateIdle;
        }
        std::shared_ptr<IHierarchyObject> expected = m_eventObjects[static_cast<size_t>(k - 1)].lock();
        // An entry that does not resolve ends the run too; without that test it would match an
        // event without a target.
        if (!expected || expected.get() != static_cast<IHierarchyObject*>(event.target.get())) {
            ResetState();
            return CAchievementContainer::kStateIdle;
        }
    }
    // Measures from the last counted event, or from the start event inside an instance. With a
    // limit of 5, plain events at 10, 14 and 20 have gaps of 4 and 6, so the third resets the run;
    // a gap of exactly 5 passes.
    if (m_instance > 0.0f && time - m_instanceStartTime > m_instance) {
        ResetState();
        return CAchievementContainer::kStateIdle;
    }
    // Tested only at the event that would complete: with a count of 3 and a limit of 10, events at
    // 2, 7 and 13 span 11 and the run is dropped.
    if (k == m_count && m_overall > 0.0f && time - m_startTime > m_overall) {
        ResetState();
        return CAchievementContainer::kStateIdle;
    }
    m_repetitionCount = k;
    if (m_count > 0)
        SetProgress(static_cast<float>(k) / static_cast<float>(m_count));
    m_instanceStartTime = time;
    // Idle also closes an open instance, so each further repetition of a finish kind needs its own
    // start event.
    return k == m_count ? CAchievementContainer::kStateCompleted : CAchievementContainer::kStateIdle;
}

// Once a repetition has counted, the start time is kept, so the overall limit spans all instances
// while the instance limit begins anew with each.
int32_t CBasicAchievement::BeginInstance(const SProjectEventRecord& event) {
    if (m_repetitionCount == 0)
        m_startTime = event.delay;
    m_instanceStartTime = event.delay;
    return CAchievementContainer::kStateInstance;
}

void CBasicAchievement::ResetState() {
    m_repetitionCount = 0;
    m_startTime = 0.0f;
    m_instanceStartTime = 0.0f;
}

void CBasicAchievement::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    if (property && property->GetName() == "Repetition Count") {
        // CountEvent's k starts at 1, so a lower count could never be reached. The reset drops a
        // run counted towards the old number.
        if (m_count <= 0)
            m_count = 1;
        ResetState();
    }
    CAchievement::OnPropertyChanged(property);
}

void CBasicAchievement::KeepFixed(const std::shared_ptr<IProperty>& property, const FieldRef& field, int32_t& member,
                                  int32_t value) {
    std::shared_ptr<CClassField> descriptor = field.lock();
    // The member is written before the notification, so if that leads back here, the equality test
    // ends the round.
    if (!property || !descriptor || property->GetName() != descriptor->GetName() || member == value)
        return;
    member = value;
    NotifyPropertyChanged(field);
}

// Undoes edits of the three codes. MatchFinishSteps compares with constants and does not read
// these members, so another value would show a condition that is not applied.
void CBasicAchievement::KeepFinishFields(const std::shared_ptr<IProperty>& property, int32_t category) {
    KeepFixed(property, s_typeField, m_type, GAME_EVENT_FINISH);
    KeepFixed(property, s_attributeField, m_attribute, GAME_RESULT_NONE);
    KeepFixed(property, s_categoryField, m_category, category);
}

// Judges the steps both finish kinds share. For anything else it answers kNoFinishStep, which the
// caller must replace with a real match code, as HandleEvent has no case for it. contextDepth is
// the caller's own member, written at the start event and compared afterwards.
int32_t CBasicAchievement::MatchFinishSteps(const std::shared_ptr<CAchievementContainer>& container,
                                            const SProjectEventRecord& event, int32_t category, int32_t depth,
                                            int32_t& contextDepth, bool allowSkip, bool allowRetry) {
    if (m_lastState == CAchievementContainer::kStateIdle) {
        if (event.code == GAME_EVENT_START && event.value1 == category && AcceptContext(container, event.target)) {
            contextDepth = depth;
            return kMatchInstance;
        }
        return kMatchIrrelevant;
    }
    if (m_lastState != CAchievementContainer::kStateInstance)
        return kMatchBroken;
    // Leaving the start's frame or one further out ends the instance: after a start at depth 2, a
    // leave judged at depth 3 does not end it, one at depth 2 does.
    if (event.code == GAME_EVENT_LEAVE && contextDepth >= depth && AcceptContext(container, event.target))
        return kMatchEnds;
    if (event.code == GAME_EVENT_FINISH && depth == contextDepth && AcceptContext(container, event.target)) {
        if (event.value2 == GAME_RESULT_NONE || (event.value2 == GAME_RESULT_SKIP && allowSkip) ||
            (event.value2 == GAME_RESULT_RETRY && allowRetry))
            return kMatchCounts;
        // A cancelled finish closes the instance but keeps earlier repetitions; a skip or retry
        // that is not allowed loses them.
        return event.value2 == GAME_RESULT_CANCEL ? kMatchEnds : kMatchBroken;
    }
    return kNoFinishStep;
}

// --- the hidden-object finish kind ------------------------------------------------------------------

CFinishHiddenObjectAchievement::CFinishHiddenObjectAchievement() {
    m_type = GAME_EVENT_FINISH;
    m_attribute = GAME_RESULT_NONE;
    m_category = GAME_SUBJECT_HIDDEN_OBJECT;
}

CFinishHiddenObjectAchievement::~CFinishHiddenObjectAchievement() = default;

void CFinishHiddenObjectAchievement::ResetState() {
    CBasicAchievement::ResetState();
    m_mistakeCount = 0;
}

void CFinishHiddenObjectAchievement::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    // Runs first, so that the base handles the property with the fixed value already in place.
    KeepFinishFields(property, GAME_SUBJECT_HIDDEN_OBJECT);
    CBasicAchievement::OnPropertyChanged(property);
}

int32_t CFinishHiddenObjectAchievement::Match(const std::shared_ptr<CAchievementContainer>& container,
                                              const SProjectEventRecord& event) {
    const int32_t depth = AchievementKindsCpp::FrameCount(container);
    // The last argument refuses retries: this kind has no option for them, so a retried finish
    // breaks the run.
    const int32_t step =
        MatchFinishSteps(container, event, GAME_SUBJECT_HIDDEN_OBJECT, depth, m_contextDepth, m_allowSkip, false);
    // A break clears the mistakes, and so does a scene's start: the mistakes
    // are those of this scene, a scene finished before does not lend it its
    // own.
    if (step == kMatchBroken || step == kMatchInstance)
        m_mistakeCount = 0;
    if (step != kNoFinishStep)
        return step;
    // When strict, mistakes and hints at another depth are passed over; otherwise they matter at
    // any depth.
    if (depth == m_contextDepth || !m_strict) {
        // The order of the tests matters: the counter moves only for a wrong move under a limit
        // above 0. With 2 allowed mistakes, the third makes 3 > 2 and breaks the instance.
        if (m_allowedMistakes > 0 &&
            AchievementKindsCpp::IsEvent(event, GAME_EVENT_MOVE, GAME_SUBJECT_ACTION, GAME_RESULT_WRONG) &&
            ++m_mistakeCount > m_allowedMistakes) {
            m_mistakeCount = 0;
            return kMatchBroken;
        }
        if (!m_allowHints && event.value1 == GAME_SUBJECT_HINT) {
            m_mistakeCount = 0;
            return kMatchBroken;
        }
    }
    // Keeps the instance open; kMatchIrrelevant here would make HandleEvent reset the run.
    return kMatchInstance;
}

// --- the mini-game finish kind -----------------------------------------------------------------------

CFinishMiniGameAchievement::CFinishMiniGameAchievement() {
    m_type = GAME_EVENT_FINISH;
    m_attribute = GAME_RESULT_NONE;
    m_category = GAME_SUBJECT_MINIGAME;
}

CFinishMiniGameAchievement::~CFinishMiniGameAchievement() = default;

void CFinishMiniGameAchievement::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    KeepFinishFields(property, GAME_SUBJECT_MINIGAME);
    CBasicAchievement::OnPropertyChanged(property);
}

int32_t CFinishMiniGameAchievement::Match(const std::shared_ptr<CAchievementContainer>& container,
                                          const SProjectEventRecord& event) {
    const int32_t depth = AchievementKindsCpp::FrameCount(container);
    const int32_t step =
        MatchFinishSteps(container, event, GAME_SUBJECT_MINIGAME, depth, m_contextDepth, m_allowSkip, m_allowRetry);
    if (step != kNoFinishStep)
        return step;
    // A strict achievement ignores moves and hints from other depths, yet must still report the
    // instance as open.
    if (depth != m_contextDepth && m_strict)
        return kMatchInstance;
    // No counter here: a single wrong move is enough to break the instance.
    if (!m_allowWrongMoves &&
        AchievementKindsCpp::IsEvent(event, GAME_EVENT_MOVE, GAME_SUBJECT_ACTION, GAME_RESULT_WRONG))
        return kMatchBroken;
    if (!m_allowHints && event.value1 == GAME_SUBJECT_HINT)
        return kMatchBroken;
    return kMatchInstance;
}

// --- the game finish kind ----------------------------------------------------------------------------

CFinishGameAchievement::CFinishGameAchievement() = default;
CFinishGameAchievement::~CFinishGameAchievement() = default;

int32_t CFinishGameAchievement::CurrentGameMode() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IProfileManager> profiles = root ? root->GetProfileManager() : nullptr;
    std::shared_ptr<IProfile> profile = profiles ? profiles->GetActiveProfile() : nullptr;
    // Without an engine, a profile manager or an active profile the mode counts as advanced, so a
    // Game Mode of 2 still accepts the finish.
    if (!profile)
        return 2;
    switch (profile->GetDifficulty()) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
    case 3:
        return 3;
    default:
        // 0 equals none of the modes 1 to 3, so under any other difficulty value only an
        // achievement for any mode completes.
        return 0;
    }
}

// One event decides: no instance, count or context is consulted and m_lastState is not written, so
// the outcome is passed on through the progress and the return value.
int32_t CFinishGameAchievement::HandleEvent(const std::shared_ptr<CAchievementContainer>&,
                                            const SProjectEventRecord& event) {
    if (event.code != GAME_EVENT_FINISH || event.value1 != GAME_SUBJECT_GAME)
        return CAchievementContainer::kStateIdle;
    if (m_gameMode != 0 && m_gameMode != CurrentGameMode())
        return CAchievementContainer::kStateIdle;
    SetProgress(1.0f);
    return CAchievementContainer::kStateCompleted;
}

} // namespace Orvex
