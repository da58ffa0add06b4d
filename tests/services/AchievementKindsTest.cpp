// The achievement kinds under the container of a real project's
// achievements: the plain kind's counting, times, order and context; the
// hidden-object and mini-game finish kinds driven by the events their
// scenes post through the project's queue; the finished-game kind by the
// active profile's difficulty; the corrections of the finish kinds' event
// fields, and the state kept in the ".ach" file.
#include "AchievementProjectFixture.h"

#include "core/rtti/Property.h"
#include "game/project/Profile.h"
#include "services/AchievementKinds.h"

namespace Orvex {
namespace AchievementKindsTest_ {

using namespace GameContentTestSupport;
using namespace AchievementTestSupport;

// Gives the kind tests two ways to feed the container. Judge hands it one event directly, with a
// chosen play time, and returns the container's answer, which suits the time limits. Play sends a
// batch through the project's queue, as running scenes do, and the tests then read the kind's
// fields. The small static helpers build the records for both the simple and the scene-long
// sequences.
class KindsTest : public AchievementProjectFixture {
protected:
    // The project with no achievements but the container's, in the main
    // game's location.
    void BuildPlain() {
        BuildGame({});
        Enter("A");
        // Dispatches what entering the location has queued, so those events are judged before a
        // test adds its kinds and cannot be counted by them.
        m_part->ProcessGameEvents();
    }
    template <class T>
    std::shared_ptr<T> Add(const std::string& name, const std::string& className) {
        // Null when the class name yields an object that is not a T. The object is created under
        // the container, which is what makes it receive the judged events.
        return std::dynamic_pointer_cast<T>(Achievements()->CreateNamedObject(name, className, Container()));
    }
    // The event judged by the container at a play time of its own.
    bool Judge(int32_t event, int32_t category, int32_t result, float time,
               const std::shared_ptr<CHierarchyObject>& object = nullptr) {
        // The record takes category, result, event and object in that order, unlike this method's
        // parameters. The outer record is a copy of the inner one with the play time added.
        return Container()->HandleEvent(
            SProjectEventRecord(SProjectEventRecord(category, result, event, object), time));
    }
    // Events through the project's queue, judged by the next dispatch.
    void Play(const std::vector<SProjectEventRecord>& events) {
        // The whole batch is queued before the dispatch, so the kinds see the events in the order
        // of the vector and a test can look at their state only between calls of Play.
        for (const SProjectEventRecord& event : events)
            m_part->QueueGameEvent(event);
        m_part->ProcessGameEvents();
    }
    // Takes the event before the category and passes them on in the record's own order, so
    // swapping the two here would silently build another event.
    static SProjectEventRecord E(int32_t event, int32_t category, int32_t result = GAME_RESULT_NONE,
                                 const std::shared_ptr<CHierarchyObject>& object = nullptr) {
        return SProjectEventRecord(category, result, event, object);
    }
    // The events a hidden-object scene posts as the player enters and starts
    // it, and as it ends.
    static std::vector<SProjectEventRecord> HOStart(const std::shared_ptr<CHierarchyObject>& round) {
        return {E(GAME_EVENT_ENTER, GAME_SUBJECT_HIDDEN_OBJECT, GAME_RESULT_NONE, round),
                E(GAME_EVENT_START, GAME_SUBJECT_HIDDEN_OBJECT, GAME_RESULT_NONE, round)};
    }
    // The result belongs to the finish; the leave that follows carries none. Both are needed: the
    // finish is what gets counted, the leave takes the scene's frame off the context stack that
    // HOStart put there.
    static std::vector<SProjectEventRecord> HOEnd(const std::shared_ptr<CHierarchyObject>& round,
                                                  int32_t result = GAME_RESULT_NONE) {
        return {E(GAME_EVENT_FINISH, GAME_SUBJECT_HIDDEN_OBJECT, result, round),
                E(GAME_EVENT_LEAVE, GAME_SUBJECT_HIDDEN_OBJECT, GAME_RESULT_NONE, round)};
    }
    // A mistake as the hidden-object kind sees it: a move on an action, with a wrong result. The
    // tapped object is a different one from the scene being played.
    static SProjectEventRecord Wrong(const std::shared_ptr<CHierarchyObject>& tapped) {
        return E(GAME_EVENT_MOVE, GAME_SUBJECT_ACTION, GAME_RESULT_WRONG, tapped);
    }
};

TEST_F(KindsTest, ThePlainKindCountsMatchingEventsWithinItsTimesAndContext) {
    BuildPlain();
    std::shared_ptr<CHierarchyObject> listed = Scene("SceneA");
    std::shared_ptr<CHierarchyObject> other = Scene("OtherA");
    struct SEvent {
        int32_t result;
        float time;
        std::shared_ptr<CHierarchyObject> object;
        // After the event: the count, the progress, completed.
        int32_t count;
        // Progress is not taken back by a reset: in the "Instance" case the count falls from 2 to
        // 0 at 20.5 s, yet the progress remains 2 of 5, or 0.4.
        float progress;
        bool completes;
    };
    struct SCase {
        const char* what;
        int32_t count;
        // Zero means no limit. With an overall time of 5, the events at 0 and 6 still count, and
        // the one at 7, which would complete the three, resets instead, since 7 - 0 is more than
        // 5. Events at 1 and 6 are exactly 5 apart and complete.
        float overall, instance;
        // strict and listObject set up the kind, enterListed sets up the context stack. Together
        // they cover an event's object being refused, matched against the list, and matched
        // against the innermost frame.
        bool strict, listObject, enterListed;
        std::vector<SEvent> events;
    };
    const float third = 1.0f / 3.0f;
    // clang-format off
    const std::vector<SCase> cases = {
        {"three items; another attribute is ignored without a reset", 3, 0, 0, false, false, false,
         {{GAME_RESULT_NONE, 1, nullptr, 1, third, false},
          {GAME_RESULT_GOOD, 2, nullptr, 1, third, false},
          {GAME_RESULT_NONE, 3, nullptr, 2, 2 * third, false},
          {GAME_RESULT_NONE, 4, nullptr, 3, 1.0f, true}}},
        {"\"Instance\" 10: 10 s apart count, 10.5 s apart reset uncounted", 5, 0, 10, false, false, false,
         {{GAME_RESULT_NONE, 0, nullptr, 1, 0.2f, false},
          {GAME_RESULT_NONE, 10, nullptr, 2, 0.4f, false},
          {GAME_RESULT_NONE, 20.5f, nullptr, 0, 0.4f, false},
          {GAME_RESULT_NONE, 21, nullptr, 1, 0.4f, false}}},
        {"\"Overall\" 5 is tested only on the completing event", 3, 5, 0, false, false, false,
         {{GAME_RESULT_NONE, 0, nullptr, 1, third, false},
          {GAME_RESULT_NONE, 6, nullptr, 2, 2 * third, false},
          {GAME_RESULT_NONE, 7, nullptr, 0, 2 * third, false}}},
        {"\"Overall\" met exactly", 2, 5, 0, false, false, false,
         {{GAME_RESULT_NONE, 1, nullptr, 1, 0.5f, false}, {GAME_RESULT_NONE, 6, nullptr, 2, 1.0f, true}}},
        {"\"Strict\" without listed objects refuses events with one", 2, 0, 0, true, false, false,
         {{GAME_RESULT_NONE, 1, other, 0, 0, false}, {GAME_RESULT_NONE, 2, nullptr, 1, 0.5f, false}}},
        {"a listed object, not \"Strict\": only the listed one", 2, 0, 0, false, true, false,
         {{GAME_RESULT_NONE, 1, other, 0, 0, false}, {GAME_RESULT_NONE, 2, listed, 1, 0.5f, false}}},
        {"\"Strict\" with a listed object not entered", 2, 0, 0, true, true, false,
         {{GAME_RESULT_NONE, 1, listed, 0, 0, false}}},
        {"\"Strict\" with the listed object in the innermost frame", 2, 0, 0, true, true, true,
         {{GAME_RESULT_NONE, 1, listed, 1, 0.5f, false}, {GAME_RESULT_NONE, 2, other, 1, 0.5f, false}}},
    };
    // clang-format on
    int index = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The running index keeps the names of the kinds distinct within the container.
        auto kind = Add<CBasicAchievement>("Plain" + std::to_string(index++), "CBasicAchievement");
        ASSERT_NE(kind, nullptr);
        // The attribute is left at its initial value, which matches a result of none; that is why
        // the event with a good result in the first case changes nothing.
        kind->m_type = GAME_EVENT_COLLECT;
        kind->m_category = GAME_SUBJECT_ITEM;
        kind->m_count = c.count;
        kind->m_overall = c.overall;
        kind->m_instance = c.instance;
        kind->m_strict = c.strict;
        if (c.listObject)
            kind->m_contextObjects.emplace_back(listed);
        // Entering puts the listed object's frame on top of the stack, so the collect events that
        // follow happen inside it. Without this frame the same strict kind refuses the listed
        // object, as the case before shows.
        if (c.enterListed)
            Judge(GAME_EVENT_ENTER, GAME_SUBJECT_LEVEL, GAME_RESULT_NONE, 0, listed);
        for (size_t i = 0; i < c.events.size(); ++i) {
            SCOPED_TRACE(i);
            const SEvent& e = c.events[i];
            // The container's answer is true just on the event that completes the kind. It can be
            // read as this kind's answer because the other cases' kinds have been removed.
            EXPECT_EQ(Judge(GAME_EVENT_COLLECT, GAME_SUBJECT_ITEM, e.result, e.time, e.object), e.completes);
            // A completed kind holds its full count instead of starting over, so the target is
            // expected there.
            EXPECT_EQ(kind->m_repetitionCount, e.completes ? c.count : e.count);
            EXPECT_FLOAT_EQ(kind->GetProgress(), e.progress);
            EXPECT_EQ(kind->IsCompleted(), e.completes);
            // The plain kind goes back to idle after an event whether it was counted, ignored or
            // caused a reset; what it has gathered is held in the count and the times.
            EXPECT_EQ(kind->GetLastState(),
                      e.completes ? CAchievementContainer::kStateCompleted : CAchievementContainer::kStateIdle);
        }
        // Balances the enter above, so the listed frame does not stay on the stack.
        if (c.enterListed)
            Judge(GAME_EVENT_LEAVE, GAME_SUBJECT_LEVEL, GAME_RESULT_NONE, 0, listed);
        // Out of the way of the next case.
        Container()->RemoveAchievement(kind);
    }
}

TEST_F(KindsTest, InOrderTheKthEventComesFromTheKthListedObject) {
    BuildPlain();
    const std::shared_ptr<CHierarchyObject> a = Scene("SceneA"), b = Scene("OtherA"), c = Scene("ThirdA");
    struct SCase {
        const char* what;
        std::vector<std::shared_ptr<CHierarchyObject>> from;
        // The count after each event. In A, C, B the first counts, C comes where B is due and
        // resets to 0, and B then comes where A is due, so it stays at 0. In B, A, B the first is
        // refused and the next two count as 1 and 2.
        std::vector<int32_t> counts;
    };
    const SCase cases[] = {
        {"A, B, C completes", {a, b, c}, {1, 2, 3}},
        {"A, C, B resets at C", {a, c, b}, {1, 0, 0}},
        {"B first resets", {b, a, b}, {0, 1, 2}},
    };
    int index = 0;
    for (const SCase& s : cases) {
        SCOPED_TRACE(s.what);
        auto kind = Add<CBasicAchievement>("Ordered" + std::to_string(index++), "CBasicAchievement");
        kind->m_type = GAME_EVENT_USE;
        kind->m_category = GAME_SUBJECT_ITEM;
        // Has to equal the result passed to Judge below, or the events would be ignored and the
        // order would not be tested.
        kind->m_attribute = GAME_RESULT_GOOD;
        kind->m_count = 3;
        kind->m_inOrder = true;
        // The position in this list is the order: with a count of k so far, the next event has to
        // come from entry k, counted from 0. There are as many entries as the count asks for.
        kind->m_eventObjects = {reference_ptr<IHierarchyObject>(a), reference_ptr<IHierarchyObject>(b),
                                reference_ptr<IHierarchyObject>(c)};
        for (size_t i = 0; i < s.from.size(); ++i) {
            SCOPED_TRACE(i);
            Judge(GAME_EVENT_USE, GAME_SUBJECT_ITEM, GAME_RESULT_GOOD, float(i), s.from[i]);
            EXPECT_EQ(kind->m_repetitionCount, s.counts[i]);
        }
        // Completion needs an unbroken run through the list, so of the three cases just A, B, C
        // ends completed.
        EXPECT_EQ(kind->IsCompleted(), s.counts.back() == 3);
        Container()->RemoveAchievement(kind);
    }
}

TEST_F(KindsTest, TheHiddenObjectKindCountsScenesFinishedWithinItsConditions) {
    BuildPlain();
    const std::shared_ptr<CHierarchyObject> round = Scene("SceneA");
    const std::shared_ptr<CHierarchyObject> tapped = Scene("OtherA");
    // Takes its first argument by value and returns the longer copy, so calls can be nested to
    // build start, middle and end of a scene.
    auto join = [](std::vector<SProjectEventRecord> a, const std::vector<SProjectEventRecord>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };

    // "Allowed Mistakes" 2: two wrong taps keep the instance, the third
    // breaks it and clears the scenes counted.
    auto careful = Add<CFinishHiddenObjectAchievement>("Careful", "CFinishHiddenObjectAchievement");
    careful->m_count = 3;
    // The limit is inclusive: a scene with two mistakes still counts, and the third is the one
    // that breaks it.
    careful->m_allowedMistakes = 2;
    Play(join(join(HOStart(round), {Wrong(tapped), Wrong(tapped)}), HOEnd(round)));
    EXPECT_EQ(careful->m_repetitionCount, 1);
    EXPECT_EQ(careful->GetLastState(), CAchievementContainer::kStateIdle);
    Play(join(HOStart(round), {Wrong(tapped), Wrong(tapped)}));
    // Two and not four: the mistakes of the first scene were not carried into this one.
    EXPECT_EQ(careful->m_mistakeCount, 2);
    // The scene has started but not finished, so the instance is open. This is the state in which
    // a mistake or a hint can break it.
    EXPECT_EQ(careful->GetLastState(), CAchievementContainer::kStateInstance);
    // One more mistake makes three against a limit of two. It costs the scene already counted as
    // well, so the count falls from 1 to 0.
    Play({Wrong(tapped)});
    EXPECT_EQ(careful->m_repetitionCount, 0);
    EXPECT_EQ(careful->m_mistakeCount, 0);
    EXPECT_EQ(careful->GetLastState(), CAchievementContainer::kStateIdle);
    // The scene's finish comes after the break: nothing to count.
    Play(HOEnd(round));
    EXPECT_EQ(careful->m_repetitionCount, 0);
    Container()->RemoveAchievement(careful);

    // "Allow Hints" false: a hint between scenes does nothing, one in the
    // scene breaks the instance.
    auto unaided = Add<CFinishHiddenObjectAchievement>("Unaided", "CFinishHiddenObjectAchievement");
    unaided->m_count = 3;
    unaided->m_allowHints = false;
    Play(join(HOStart(round), HOEnd(round)));
    // Sent after the scene was left, when no instance is open, so the count of 1 has to survive
    // it.
    Play({E(GAME_EVENT_USE, GAME_SUBJECT_HINT)});
    EXPECT_EQ(unaided->m_repetitionCount, 1);
    // The same hint event, now between start and finish, clears the count that the first scene
    // earned.
    Play(join(HOStart(round), {E(GAME_EVENT_USE, GAME_SUBJECT_HINT)}));
    EXPECT_EQ(unaided->m_repetitionCount, 0);
    EXPECT_EQ(unaided->GetLastState(), CAchievementContainer::kStateIdle);
    // Counts nothing after the break, but it leaves the scene, so the next kind starts from a
    // balanced context stack.
    Play(HOEnd(round));
    Container()->RemoveAchievement(unaided);

    // A finish at another depth (a scene inside the scene) is not the
    // instance's; "Cancel" closes the instance and keeps the count.
    auto finisher = Add<CFinishHiddenObjectAchievement>("Finisher", "CFinishHiddenObjectAchievement");
    finisher->m_count = 2;
    const std::shared_ptr<CHierarchyObject> inner = Scene("ThirdA");
    // Entering the mini-game adds a frame on top of the scene's, so this finish arrives one level
    // deeper than the start did. It is passed over and the instance stays open.
    Play(join(HOStart(round), {E(GAME_EVENT_ENTER, GAME_SUBJECT_MINIGAME, GAME_RESULT_NONE, inner),
                               E(GAME_EVENT_FINISH, GAME_SUBJECT_HIDDEN_OBJECT, GAME_RESULT_NONE, round)}));
    EXPECT_EQ(finisher->m_repetitionCount, 0);
    EXPECT_EQ(finisher->GetLastState(), CAchievementContainer::kStateInstance);
    // Takes the inner frame away again. The depth is back at that of the start, so the finish sent
    // next is accepted and counts 1.
    Play({E(GAME_EVENT_LEAVE, GAME_SUBJECT_MINIGAME, GAME_RESULT_NONE, inner)});
    EXPECT_EQ(finisher->GetLastState(), CAchievementContainer::kStateInstance);
    Play(HOEnd(round));
    EXPECT_EQ(finisher->m_repetitionCount, 1);
    // A cancelled scene neither adds to the count nor clears it: it stays at 1 and the kind
    // returns to idle.
    Play(join(HOStart(round), HOEnd(round, GAME_RESULT_CANCEL)));
    EXPECT_EQ(finisher->m_repetitionCount, 1);
    EXPECT_EQ(finisher->GetLastState(), CAchievementContainer::kStateIdle);
    // The skip counts as a finish, taking the count from 1 to the 2 that complete the kind.
    Play(join(HOStart(round), HOEnd(round, GAME_RESULT_SKIP)));
    EXPECT_TRUE(finisher->IsCompleted()) << "skips are allowed by default";
    // Scenes were entered and left in pairs throughout, so what remains is what BuildPlain left on
    // the stack. A larger number would mean a leave that did not take its frame away.
    EXPECT_TRUE(Container()->GetContextStack().size() == 2u) << "the game's and the level's frames";
}

TEST_F(KindsTest, TheMiniGameKindTakesSkipsAndRetriesOnlyWhenAllowed) {
    BuildPlain();
    const std::shared_ptr<CHierarchyObject> game = Scene("SceneA");
    struct SCase {
        const char* what;
        int32_t result;
        bool allowSkip, allowRetry;
        // The count after two rounds: a plain finish, which brings it to 1, then one with the
        // case's result. An accepted result gives 2, a refused one clears it to 0, and a cancel
        // leaves it at 1.
        int32_t count;
    };
    const SCase cases[] = {
        {"a skip, not allowed", GAME_RESULT_SKIP, false, true, 0},
        {"a skip, allowed", GAME_RESULT_SKIP, true, true, 2},
        {"a retry, not allowed", GAME_RESULT_RETRY, true, false, 0},
        {"a retry, allowed", GAME_RESULT_RETRY, true, true, 2},
        {"a cancel keeps the count", GAME_RESULT_CANCEL, false, false, 1},
        {"a wrong finish breaks", GAME_RESULT_WRONG, true, true, 0},
    };
    int index = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto kind = Add<CFinishMiniGameAchievement>("Mini" + std::to_string(index++), "CFinishMiniGameAchievement");
        // One more than the two rounds can reach, so no case completes the kind and the count can
        // be read afterwards.
        kind->m_count = 3;
        kind->m_allowSkip = c.allowSkip;
        kind->m_allowRetry = c.allowRetry;
        // The cast gives both elements the type int32_t, since a braced list in a range loop needs
        // a single element type.
        for (int32_t result : {int32_t(GAME_RESULT_NONE), c.result}) {
            // Each round goes through the full sequence in one batch. The start opens the instance
            // that the finish is judged against, and the leave restores the stack for the next
            // round.
            Play({E(GAME_EVENT_ENTER, GAME_SUBJECT_MINIGAME, GAME_RESULT_NONE, game),
                  E(GAME_EVENT_START, GAME_SUBJECT_MINIGAME, GAME_RESULT_NONE, game),
                  E(GAME_EVENT_FINISH, GAME_SUBJECT_MINIGAME, result, game),
                  E(GAME_EVENT_LEAVE, GAME_SUBJECT_MINIGAME, GAME_RESULT_NONE, game)});
        }
        EXPECT_EQ(kind->m_repetitionCount, c.count);
        EXPECT_EQ(kind->GetLastState(), CAchievementContainer::kStateIdle);
        Container()->RemoveAchievement(kind);
    }
}

TEST_F(KindsTest, TheFinishKindsKeepTheirEventFieldsAndARepetitionCountChangeResetsTheState) {
    BuildPlain();
    auto hidden = Add<CFinishHiddenObjectAchievement>("Hidden", "CFinishHiddenObjectAchievement");
    auto mini = Add<CFinishMiniGameAchievement>("Mini", "CFinishMiniGameAchievement");
    auto plain = Add<CBasicAchievement>("Plain", "CBasicAchievement");
    ASSERT_TRUE(hidden && mini && plain);
    // A value written through a property and the value it should read back as. The finish kinds
    // put their own value back, such as 4 after a written 5; the plain kind has no such rule and
    // keeps the 9.
    struct SCase {
        std::shared_ptr<CBasicAchievement> kind;
        const char* group;
        const char* name;
        const char* written;
        const char* kept;
    };
    const SCase cases[] = {
        {hidden, "Event", "Type", "5", "4"},       {hidden, "Event", "Attribute", "512", "0"},
        {hidden, "Context", "Category", "9", "5"}, {mini, "Event", "Type", "1", "4"},
        {mini, "Context", "Category", "5", "9"},   {plain, "Context", "Category", "9", "9"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind->GetName()) + " " + c.name);
        // The group is part of the lookup, because one name can occur in more than one group.
        std::shared_ptr<IProperty> property = c.kind->FindProperty(c.name, c.group);
        ASSERT_NE(property, nullptr);
        property->SetString(c.written);
        std::string text;
        // Read back through the property rather than the field, so the test covers what a user of
        // the property sees after the correction.
        property->GetString(text);
        EXPECT_EQ(text, c.kept);
    }
    // The two "Objects" are told apart by their group.
    EXPECT_NE(plain->FindProperty("Objects", "Event"), nullptr);
    EXPECT_NE(plain->FindProperty("Objects", "Context"), nullptr);

    // These fields are assigned directly, which triggers no reset, so the kind holds a count of 2
    // and a start time of 4 until the property is written.
    plain->m_count = 0;
    plain->m_repetitionCount = 2;
    plain->m_startTime = 4.0f;
    // Writing through the property is what clears the gathered state: the count of 2 and the start
    // time of 4 both return to 0, while m_count ends at 1.
    plain->FindProperty("Repetition Count", "State")->SetString("1");
    EXPECT_EQ(plain->m_count, 1);
    EXPECT_EQ(plain->m_repetitionCount, 0);
    EXPECT_EQ(plain->m_startTime, 0.0f);
}

TEST_F(KindsTest, TheGameKindTakesTheActiveProfilesDifficultyAndItsStateSurvivesTheAchFile) {
    BuildPlain();
    std::shared_ptr<IProfile> ann = Profiles()->GetActiveProfile();
    ASSERT_NE(ann, nullptr);
    // Mode 3 refuses difficulties 0 and 1, accepts 2 and 3, and refuses when no profile is active;
    // mode 2 completes even then. Mode 0 accepts a difficulty of 7 that mode 1 refuses.
    struct SCase {
        int32_t gameMode;
        int32_t difficulty; // -1: no active profile
        bool completes;
    };
    const SCase cases[] = {
        {3, 0, false}, {3, 1, false}, {3, 2, true}, {3, 3, true},  {3, -1, false},
        {2, -1, true}, {1, 0, true},  {0, 7, true}, {1, 7, false},
    };
    int index = 0;
    // Holds the real manager while a case replaces it, so it can be put back and the profile is
    // not lost.
    std::shared_ptr<CProfileManager> kept = Profiles();
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.gameMode) + " at " + std::to_string(c.difficulty));
        auto kind = Add<CFinishGameAchievement>("Game" + std::to_string(index++), "CFinishGameAchievement");
        kind->m_gameMode = c.gameMode;
        // The difficulty stays on the profile from case to case. In the fifth case it is still 3,
        // which mode 3 would accept, so the refusal there comes from the empty manager having no
        // active profile.
        if (c.difficulty >= 0)
            std::dynamic_pointer_cast<CProfile>(ann)->SetDifficulty(c.difficulty);
        else
            m_root.Services().profileManager = std::make_shared<CProfileManager>();
        // Finishing a hidden-object scene is not finishing the game: the category has to match
        // too, so this event must leave the kind open for the next one.
        EXPECT_FALSE(Judge(GAME_EVENT_FINISH, GAME_SUBJECT_HIDDEN_OBJECT, GAME_RESULT_NONE, 1));
        EXPECT_EQ(Judge(GAME_EVENT_FINISH, GAME_SUBJECT_GAME, GAME_RESULT_NONE, 2), c.completes);
        EXPECT_EQ(kind->IsCompleted(), c.completes);
        // Restored before the next case, which may set the profile's difficulty again, and before
        // the profile switches further down.
        m_root.Services().profileManager = kept;
        Container()->RemoveAchievement(kind);
    }

    // The state travels in the player's file: a completed game kind and a
    // plain kind's count.
    auto finished = Add<CFinishGameAchievement>("Finished", "CFinishGameAchievement");
    auto counting = Add<CBasicAchievement>("Counting", "CBasicAchievement");
    counting->m_type = GAME_EVENT_COLLECT;
    counting->m_category = GAME_SUBJECT_ITEM;
    counting->m_count = 5;
    // The two collects at 3 and 4 leave the plain kind unfinished at 2 of 5, a state that a file
    // holding just completions would lose.
    Judge(GAME_EVENT_COLLECT, GAME_SUBJECT_ITEM, GAME_RESULT_NONE, 3);
    Judge(GAME_EVENT_COLLECT, GAME_SUBJECT_ITEM, GAME_RESULT_NONE, 4);
    // The kind keeps its initial game mode, and the profile still has the difficulty 7 of the last
    // case, which that mode accepts. The plain kind is waiting for collects and is not touched.
    EXPECT_TRUE(Judge(GAME_EVENT_FINISH, GAME_SUBJECT_GAME, GAME_RESULT_NONE, 5));
    // Saved while the first profile is still the active one, so the state belongs to that player.
    m_part->SaveAchievements();
    // Switching to a new player has to take the first one's achievements away. That makes the
    // later lookup a real reload and not a find of the objects created above.
    Profiles()->ActivateProfile(Profiles()->CreateProfile("Bob"));
    Frames(1);
    EXPECT_EQ(Recorder("Container.Finished"), nullptr);
    EXPECT_EQ(Achievements()->FindObject("Container.Finished"), nullptr);
    Profiles()->ActivateProfile(ann);
    Frames(1);
    // Looked up anew, because the pointer named finished still holds the old object, and its state
    // would say nothing about the file.
    auto reloaded = std::dynamic_pointer_cast<CFinishGameAchievement>(Achievements()->FindObject("Container.Finished"));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->IsCompleted());
    auto count = std::dynamic_pointer_cast<CBasicAchievement>(Achievements()->FindObject("Container.Counting"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->m_repetitionCount, 2);
    // The start time is that of the first counted event and the instance time that of the latest,
    // so both limits can go on being measured after a reload. The progress is 2 of 5.
    EXPECT_FLOAT_EQ(count->m_startTime, 3.0f);
    EXPECT_FLOAT_EQ(count->m_instanceStartTime, 4.0f);
    EXPECT_FLOAT_EQ(count->GetProgress(), 0.4f);
}

} // namespace AchievementKindsTest_
} // namespace Orvex
