// The achievement kinds: how the game events judged by the achievement
// container move an achievement towards completion.
//
// CBasicAchievement counts the events of one type, attribute and category,
// optionally only from listed context objects, from listed event objects in
// list order, and within time limits; it is completed when the count
// reaches "Count". Its state ("Last State", "Repetition Count" and the two
// times) is saved with the achievements, so a count survives a restart.
//
// The two finish kinds count hidden-object scenes and mini-games finished
// within conditions (no more mistakes than allowed, no hints, no skip, no
// retry, as configured). An instance runs from the scene's "Start" to its
// "Finish" or "Leave" at the context depth where it started; a break resets
// the count of scenes done so far, a "Cancel" closes the instance and keeps
// it.
//
// CFinishGameAchievement is completed when the game is finished, optionally
// only in one difficulty mode of the active profile.
#pragma once

#include "core/rtti/ClassField.h"
#include "core/rtti/Reference.h"
#include "services/Achievement.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CBasicAchievement : public CAchievement {
    ORVEX_CLASS(CBasicAchievement, CAchievement)
public:
    // What Match answers: the event counts, an instance begins or goes on,
    // the instance is broken, the event is not relevant, the instance ends
    // without effect.
    static constexpr int32_t kMatchCounts = 0;
    static constexpr int32_t kMatchInstance = 1;
    static constexpr int32_t kMatchBroken = 2;
    static constexpr int32_t kMatchIrrelevant = 3;
    static constexpr int32_t kMatchEnds = 4;

    CBasicAchievement();
    ~CBasicAchievement() override;

    // Match, then the state table over "Last State".
    int32_t HandleEvent(const std::shared_ptr<CAchievementContainer>& container,
                        const SProjectEventRecord& event) override;
    // "Repetition Count" and both times back to 0.
    void ResetState() override;
    // A change of "Repetition Count" makes "Count" at least 1 and resets the
    // state.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    virtual int32_t GetLastState() const { return m_lastState; }
    // The plain kind: the event counts when its type, attribute and category
    // are the configured ones and its object is accepted; else irrelevant.
    virtual int32_t Match(const std::shared_ptr<CAchievementContainer>& container, const SProjectEventRecord& event);

    // Whether an event of this object is taken (see the context "Objects"
    // and "Strict").
    bool AcceptContext(const std::shared_ptr<CAchievementContainer>& container,
                       const std::shared_ptr<CHierarchyObject>& object) const;
    // Counts the event within the order and time limits: 5 when the count
    // is complete, else 3 (also after a reset).
    int32_t CountEvent(const std::shared_ptr<CAchievementContainer>& container, const SProjectEventRecord& event,
                       bool fromIdle);
    // Opens an instance at the event's time; answers 1.
    int32_t BeginInstance(const SProjectEventRecord& event);

    // The descriptors of "Type", "Attribute" and "Category", for the change
    // notices of the finish kinds' corrections.
    static FieldRef s_typeField;
    static FieldRef s_attributeField;
    static FieldRef s_categoryField;

    // Reflected.
    int32_t m_type = 0;
    int32_t m_attribute = 0;
    std::vector<reference_ptr<IHierarchyObject>> m_eventObjects;
    int32_t m_category = 0;
    std::vector<reference_ptr<IHierarchyObject>> m_contextObjects;
    bool m_strict = false;
    int32_t m_count = 1;
    bool m_inOrder = false;
    float m_overall = 0.0f;
    float m_instance = 0.0f;
    int32_t m_lastState = 3;
    int32_t m_repetitionCount = 0;
    float m_startTime = 0.0f;
    float m_instanceStartTime = 0.0f;

protected:
    // What MatchFinishSteps answers when none of its steps applies.
    static constexpr int32_t kNoFinishStep = -1;

    // Sets an event field back to the kind's fixed value, with a change
    // notice, when it was changed to another.
    void KeepFixed(const std::shared_ptr<IProperty>& property, const FieldRef& field, int32_t& member, int32_t value);
    // The finish kinds' event fields: "Finish", "None" and their category.
    void KeepFinishFields(const std::shared_ptr<IProperty>& property, int32_t category);
    // The steps both finish kinds take first: idle, the category's "Start"
    // opens an instance at the current depth (any other event is not
    // relevant); a state other than an open instance is a break; in an
    // instance a "Leave" at or above its depth ends it, and a "Finish" at
    // its depth counts ("None", or "Skip" / "Retry" when allowed), ends it
    // ("Cancel") or breaks it (anything else).
    int32_t MatchFinishSteps(const std::shared_ptr<CAchievementContainer>& container, const SProjectEventRecord& event,
                             int32_t category, int32_t depth, int32_t& contextDepth, bool allowSkip, bool allowRetry);
};

// Counts hidden-object scenes finished within the conditions.
class CFinishHiddenObjectAchievement : public CBasicAchievement {
    ORVEX_CLASS(CFinishHiddenObjectAchievement, CBasicAchievement)
public:
    CFinishHiddenObjectAchievement();
    ~CFinishHiddenObjectAchievement() override;

    void ResetState() override;
    // "Type", "Attribute" and "Category" stay "Finish", "None" and
    // "HiddenObject".
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    int32_t Match(const std::shared_ptr<CAchievementContainer>& container, const SProjectEventRecord& event) override;

    // Reflected.
    int32_t m_allowedMistakes = 0;
    bool m_allowHints = true;
    bool m_allowSkip = true;
    int32_t m_mistakeCount = 0;
    int32_t m_contextDepth = 0;
};

// Counts mini-games finished within the conditions.
class CFinishMiniGameAchievement : public CBasicAchievement {
    ORVEX_CLASS(CFinishMiniGameAchievement, CBasicAchievement)
public:
    CFinishMiniGameAchievement();
    ~CFinishMiniGameAchievement() override;

    // "Type", "Attribute" and "Category" stay "Finish", "None" and
    // "Minigame".
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    int32_t Match(const std::shared_ptr<CAchievementContainer>& container, const SProjectEventRecord& event) override;

    // Reflected.
    bool m_allowHints = true;
    bool m_allowWrongMoves = true;
    bool m_allowSkip = true;
    bool m_allowRetry = true;
    int32_t m_contextDepth = 0;
};

// Completed when the game is finished in the chosen mode.
class CFinishGameAchievement : public CAchievement {
    ORVEX_CLASS(CFinishGameAchievement, CAchievement)
public:
    CFinishGameAchievement();
    ~CFinishGameAchievement() override;

    int32_t HandleEvent(const std::shared_ptr<CAchievementContainer>& container,
                        const SProjectEventRecord& event) override;
    // The mode of the active profile's difficulty: 0 gives 1 (casual), 1
    // gives 2 (advanced), 2 and 3 give 3 (expert); without a profile 2; any
    // other difficulty 0 (which only "Game Mode" 0 takes).
    static int32_t CurrentGameMode();

    // Reflected: 0 any difficulty, 1 casual, 2 advanced, 3 expert.
    int32_t m_gameMode = 0;
};

} // namespace Orvex
