// The achievement container in the achievements hierarchy of a real project,
// fed through the project's achievements part and its game-event queue:
// when tracking is off, the context stack, the completions (with their
// "Collect"/"Achievement" report and the save of the ".ach" file), the
// registered and tracked lists and the font texts.
#include "AchievementProjectFixture.h"

#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "game/project/ProjectAchievements.h"
#include "gui/widgets/Label.h"
#include "services/AchievementContainer.h"
#include "services/RecordingAchievement.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace Orvex {

ORVEX_REGISTER_CLASS(TGcAchievements, 0) {}
ORVEX_REGISTER_CLASS(TGcProject, 0) {}
ORVEX_REGISTER_CLASS(TRecordingAchievement, 0) { b.Field("Collected Items", &TRecordingAchievement::m_collected); }

namespace AchievementContainerTest_ {

using namespace GameContentTestSupport;
using namespace AchievementTestSupport;

class ContainerTest : public AchievementTestSupport::AchievementProjectFixture {};

TEST_F(ContainerTest, WhileTrackingIsOffNoAchievementChangesNothingIsQueuedAndTheContextsStay) {
    BuildGame();
    std::shared_ptr<TRecordingAchievement> recorder = Recorder();
    ASSERT_NE(recorder, nullptr);
    struct SCase {
        const char* what;
        const char* location;
        bool enabled, inExtras, releaseContent;
        bool tracked;
    };
    // (Without a game content last: the content is let go.)
    const SCase cases[] = {
        {"on in the main game", "A", true, false, false, true},
        {"\"Enabled\" false", "A", false, true, false, false},
        {"the extras with \"Enabled In Extras\" false", "X", true, false, false, false},
        {"the extras with \"Enabled In Extras\" true", "X", true, true, false, true},
        {"no game content", "A", true, true, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<CAchievementContainer> container = Container();
        container->m_enabled = true;
        container->m_enabledInExtras = true;
        Enter(c.location);
        // A scene object entered while tracking is on.
        std::shared_ptr<CHierarchyObject> object = Scene(c.location == std::string("A") ? "SceneA" : "SceneX");
        Post(GAME_EVENT_ENTER, GAME_SUBJECT_HIDDEN_OBJECT, GAME_RESULT_NONE, object);
        m_part->ProcessGameEvents();
        ASSERT_TRUE(InnermostHolds(object));

        container->FindProperty("Enabled", "")->SetString(c.enabled ? "1" : "0");
        container->FindProperty("Enabled In Extras", "Content")->SetString(c.inExtras ? "1" : "0");
        if (c.releaseContent)
            m_project->ReleaseGameContent();
        const auto stackBefore = Stack();
        const size_t seenBefore = recorder->seen_.size();
        const size_t presentedBefore = container->GetPresentationQueue().size();
        m_part->ProcessGameEvents();

        Post(GAME_EVENT_COLLECT, GAME_SUBJECT_ITEM);
        Post(GAME_EVENT_LEAVE, GAME_SUBJECT_HIDDEN_OBJECT, GAME_RESULT_NONE, object);
        m_part->ProcessGameEvents();
        const std::vector<SProjectEventRecord> reports = m_part->GetQueuedEvents();
        if (c.tracked) {
            EXPECT_EQ(recorder->seen_.size(), seenBefore + 2);
            EXPECT_EQ(container->GetPresentationQueue().size(), presentedBefore + 1);
            EXPECT_FALSE(InnermostHolds(object));
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].code, GAME_EVENT_COLLECT);
            EXPECT_EQ(reports[0].value1, GAME_SUBJECT_ACHIEVEMENT);
        } else {
            EXPECT_EQ(recorder->seen_.size(), seenBefore);
            EXPECT_EQ(container->GetPresentationQueue().size(), presentedBefore);
            EXPECT_EQ(Stack(), stackBefore);
            EXPECT_TRUE(reports.empty());
        }
        m_part->ProcessGameEvents();
    }
}

TEST_F(ContainerTest, EntersOfOneCategoryShareAFrameALeaveSearchesOnlyTheInnermostAndAchievementsSeeTheFrames) {
    BuildGame();
    Enter("A");
    // Loading the game entered the game content, the location switch the
    // level: a frame each.
    auto level = std::dynamic_pointer_cast<CHierarchyObject>(EntryOf("A"));
    auto content = std::dynamic_pointer_cast<CHierarchyObject>(Content("Main"));
    using Frame = std::vector<std::pair<int32_t, CHierarchyObject*>>;
    ASSERT_EQ(Stack(), (std::vector<Frame>{Frame{{GAME_SUBJECT_GAME, content.get()}},
                                           Frame{{GAME_SUBJECT_LEVEL, level.get()}}}));

    std::shared_ptr<TRecordingAchievement> recorder = Recorder();
    recorder->seen_.clear();
    std::shared_ptr<CHierarchyObject> scene = Scene("SceneA");
    std::shared_ptr<CHierarchyObject> round = Scene("OtherA");
    struct SStep {
        int32_t event, category;
        std::shared_ptr<CHierarchyObject> object;
        // The frame count and innermost objects the achievements see.
        size_t frames;
        std::vector<CHierarchyObject*> innermost;
    };
    const SStep steps[] = {
        // A second level without a "Leave" between: the same frame.
        {GAME_EVENT_ENTER, GAME_SUBJECT_LEVEL, scene, 2, {level.get(), scene.get()}},
        // Another category opens a frame, already there for the achievements.
        {GAME_EVENT_ENTER, GAME_SUBJECT_HIDDEN_OBJECT, round, 3, {round.get()}},
        // Not in the innermost frame: nothing changes (deeper frames are not
        // searched).
        {GAME_EVENT_LEAVE, GAME_SUBJECT_HIDDEN_OBJECT, scene, 3, {round.get()}},
        {GAME_EVENT_LEAVE, GAME_SUBJECT_LEVEL, scene, 3, {round.get()}},
        // The leaving object's frame is still there for the achievements,
        // then goes with its last entry.
        {GAME_EVENT_LEAVE, GAME_SUBJECT_HIDDEN_OBJECT, round, 3, {round.get()}},
        {GAME_EVENT_MOVE, GAME_SUBJECT_ACTION, nullptr, 2, {level.get(), scene.get()}},
        // The first matching entry leaves; the frame stays while one is left.
        {GAME_EVENT_LEAVE, GAME_SUBJECT_LEVEL, level, 2, {level.get(), scene.get()}},
        {GAME_EVENT_LEAVE, GAME_SUBJECT_LEVEL, scene, 2, {scene.get()}},
        // The level's frame is gone: a "Leave" of the level changes nothing.
        {GAME_EVENT_LEAVE, GAME_SUBJECT_LEVEL, scene, 1, {content.get()}},
        // With an empty stack a "Leave" changes nothing.
        {GAME_EVENT_LEAVE, GAME_SUBJECT_GAME, content, 1, {content.get()}},
        {GAME_EVENT_LEAVE, GAME_SUBJECT_GAME, content, 0, {}},
    };
    for (const SStep& step : steps)
        Post(step.event, step.category, GAME_RESULT_NONE, step.object);
    m_part->ProcessGameEvents();
    ASSERT_EQ(recorder->seen_.size(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const TRecordingAchievement::SSeen& seen = recorder->seen_[i];
        EXPECT_EQ(seen.event.code, steps[i].event);
        EXPECT_EQ(seen.frames, steps[i].frames);
        std::vector<CHierarchyObject*> innermost;
        for (const auto& object : seen.innermost)
            innermost.push_back(object.get());
        EXPECT_EQ(innermost, steps[i].innermost);
    }
    EXPECT_TRUE(Stack().empty());
    // Each event ends in a presentation call; with nothing queued it
    // forgets the "Enter" again.
    EXPECT_FALSE(Container()->HasSeenEnter());
}

TEST_F(ContainerTest, ACompletionIsQueuedOnceReportedThroughTheQueueAndSavedEvenOnTheFirstEvent) {
    BuildGame();
    Enter("A");
    m_part->ProcessGameEvents();
    std::shared_ptr<TRecordingAchievement> second = Recorder("Container.Group.Second");
    ASSERT_NE(second, nullptr);
    Recorder()->answer = second->answer;
    // Made now: the item is the first event it is shown, and completes it.
    std::shared_ptr<TRecordingAchievement> late = AddRecorder("Late");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(Container()->GetTrackedAchievements().back(), late);
    TRecordingAchievement* lateRaw = late.get();
    late->answer = [lateRaw](const SProjectEventRecord&) {
        lateRaw->SetProgress(1.0f);
        return CAchievementContainer::kStateCompleted;
    };
    const size_t secondSeen = second->seen_.size();

    Post(GAME_EVENT_COLLECT, GAME_SUBJECT_ITEM);
    m_part->ProcessGameEvents();
    int32_t state = 0;
    ASSERT_TRUE(Container()->GetLastState(late, state));
    EXPECT_EQ(state, CAchievementContainer::kStateCompleted);
    EXPECT_EQ(Presented(late), 1u);
    // The report waits in the queue, for the game content.
    const std::vector<SProjectEventRecord> reports = m_part->GetQueuedEvents();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, GAME_EVENT_COLLECT);
    EXPECT_EQ(reports[0].value1, GAME_SUBJECT_ACHIEVEMENT);
    EXPECT_EQ(reports[0].target, m_project->GetGameContent());
    ASSERT_EQ(second->seen_.size(), secondSeen + 1);
    // The dispatch answered true: the file holds the completion.
    std::shared_ptr<CHierarchy> stored = StoredAchievements();
    ASSERT_NE(stored, nullptr);
    auto storedLate = std::dynamic_pointer_cast<CAchievement>(stored->FindObject("Container.Late"));
    ASSERT_NE(storedLate, nullptr);
    EXPECT_FLOAT_EQ(storedLate->GetProgress(), 1.0f);

    // The next dispatch judges the report; the completed one is not asked.
    m_part->ProcessGameEvents();
    ASSERT_EQ(second->seen_.size(), secondSeen + 2);
    EXPECT_EQ(second->seen_.back().event.code, GAME_EVENT_COLLECT);
    EXPECT_EQ(second->seen_.back().event.value1, GAME_SUBJECT_ACHIEVEMENT);
    Post(GAME_EVENT_COLLECT, GAME_SUBJECT_ITEM);
    m_part->ProcessGameEvents();
    EXPECT_EQ(late->seen_.size(), 1u);
    EXPECT_EQ(Presented(late), 1u);

    // After a restart of the player's achievements it is still completed.
    Profiles()->ActivateProfile(Profiles()->CreateProfile("Bob"));
    Frames(1);
    Profiles()->ActivateProfile(Profiles()->FindProfileByName("Ann"));
    Frames(1);
    Silence();
    std::shared_ptr<TRecordingAchievement> reloaded = Recorder("Container.Late");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->IsCompleted());
    Post(GAME_EVENT_COLLECT, GAME_SUBJECT_ITEM);
    m_part->ProcessGameEvents();
    EXPECT_TRUE(reloaded->seen_.empty());
}

TEST_F(ContainerTest, ACompletionAnswersTrueOnlyWhenTheStateKnownBeforeWasNotOne) {
    BuildGame();
    Enter("A");
    m_part->ProcessGameEvents();
    std::shared_ptr<TRecordingAchievement> recorder = Recorder();
    int32_t answer = 0;
    recorder->answer = [&answer](const SProjectEventRecord&) { return answer; };
    std::shared_ptr<CAchievementContainer> container = Container();
    const SProjectEventRecord item(GAME_SUBJECT_ITEM, GAME_EVENT_COLLECT);
    struct SCase {
        int32_t answer;
        bool reported;
    };
    // The recorder has answered 1 to the location's events already. The
    // reports stay queued.
    const SCase cases[] = {{5, true}, {5, false}, {3, false}, {1, false}, {5, true}};
    size_t reports = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.answer);
        answer = c.answer;
        EXPECT_EQ(container->HandleEvent(item), c.reported);
        reports += c.reported ? 1 : 0;
        EXPECT_EQ(m_part->GetQueuedEvents().size(), reports);
    }
    // Each answer of 5 queues it for presentation.
    EXPECT_EQ(Presented(recorder), 3u);
}

TEST_F(ContainerTest, TheTrackedListHoldsOnlyAttachedAchievementsAndBothListsKeepTheirOrder) {
    BuildGame();
    std::shared_ptr<CAchievementContainer> container = Container();
    std::shared_ptr<TRecordingAchievement> recorder = Recorder();
    std::shared_ptr<TRecordingAchievement> second = Recorder("Container.Group.Second");
    ASSERT_EQ(container->GetAchievements(), (std::vector<std::shared_ptr<CAchievement>>{recorder, second}));
    EXPECT_EQ(container->GetTrackedAchievements(), container->GetAchievements());

    // Registered by hand while not attached: listed, never tracked.
    auto loose = std::make_shared<TRecordingAchievement>();
    container->AddAchievement(loose);
    EXPECT_EQ(container->GetAchievements().size(), 3u);
    EXPECT_EQ(container->GetTrackedAchievements().size(), 2u);
    container->PushProgressToServices();
    container->PullProgressFromServices();
    EXPECT_EQ(loose->pushes, 1);
    EXPECT_EQ(loose->pulls, 1);
    container->RemoveAchievement(recorder);
    container->RemoveAchievement(recorder);
    EXPECT_EQ(container->GetAchievements(), (std::vector<std::shared_ptr<CAchievement>>{second, loose}));
    EXPECT_EQ(container->GetTrackedAchievements(), (std::vector<std::shared_ptr<CAchievement>>{second}));

    // The container withdraws from the part when its hierarchy goes.
    EXPECT_EQ(m_part->GetContainer(), container);
    Achievements()->Clear();
    EXPECT_EQ(m_part->GetContainer(), nullptr);
}

TEST_F(ContainerTest, FontTextsPairEachAchievementsTextsWithTheFontsOfTheLabelsThatResolve) {
    BuildGame();
    std::shared_ptr<CAchievementContainer> container = Container();
    Recorder()->m_title = "T1";
    Recorder()->m_completedDescription = "C1";
    Recorder("Container.Group.Second")->m_title = "T2";
    std::shared_ptr<CHierarchy> h = Achievements();
    auto title = std::dynamic_pointer_cast<CLabel>(h->CreateNamedObject("TitleLabel", "CLabel", h->GetRoot()));
    auto done = std::dynamic_pointer_cast<CLabel>(h->CreateNamedObject("DoneLabel", "CLabel", h->GetRoot()));
    auto fontless = std::dynamic_pointer_cast<CLabel>(h->CreateNamedObject("Plain", "CLabel", h->GetRoot()));
    ASSERT_TRUE(title && done && fontless);
    fontless->FindProperty("Font Name", "")->SetString("");
    title->FindProperty("Font Name", "")->SetString("Big");
    done->FindProperty("Font Name", "")->SetString("Small");
    container->m_titleLabel = title;
    container->m_completedDescriptionLabel = done;
    container->m_descriptionLabel = fontless;

    std::vector<std::pair<std::string, std::string>> texts;
    container->CollectFontTexts(texts);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Big", "T1"}, {"Small", "C1"}, {"Big", "T2"}, {"Small", ""}};
    EXPECT_EQ(texts, expected);
}

} // namespace AchievementContainerTest_
} // namespace Orvex
