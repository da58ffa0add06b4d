// The demo played by a player, headless, with a recording achievement put
// under the demo's achievement container: what the player does, and the
// completions of the demo's own achievements, reach the achievements
// through the project's game-event queue, in order.
#include "DemoWalkSupport.h"

#include "core/engine/ProjectEventRecord.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/project/ProjectAchievements.h"
#include "services/AchievementContainer.h"
#include "services/AchievementKinds.h"
#include "services/RecordingAchievement.h"

#include <string>
#include <vector>

namespace Orvex {
namespace DemoAchievementEventsTest_ {

using namespace DemoWalk;

class DemoAchievementEventsTest : public DemoSwitchingTest {};

TEST_F(DemoAchievementEventsTest, PickingUpAskingForAHintAndSwitchingLocationsReachAnAchievementInOrder) {
    std::shared_ptr<CHierarchy> achievements = EnterTheHarbourForAchievements();
    ASSERT_NE(achievements, nullptr);
    CProject& project = *m_project;
    std::shared_ptr<CProject_Achievements> part = project.GetAchievements();
    auto container = std::dynamic_pointer_cast<CAchievementContainer>(achievements->FindObject("Container"));
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(part->GetContainer(), container);
    auto recorder = std::dynamic_pointer_cast<TRecordingAchievement>(
        achievements->CreateNamedObject("Recorder", "TRecordingAchievement", container));
    ASSERT_NE(recorder, nullptr);
    recorder->answer = [](const SProjectEventRecord&) { return CAchievementContainer::kStateInstance; };

    // The key picked up, a hint asked for, the way to the Lighthouse taken.
    SItemRoad road;
    ASSERT_TRUE(road.Find(project));
    RoadClick(project, *road.input, MiddleOf(*road.keyObject));
    for (int frame = 0; frame < 60 * 10 && road.key->IsFlying(); ++frame)
        RoadFrames(project, 1);
    ASSERT_TRUE(road.key->IsInInventorySlot());
    road.input->GetQueue()->OnMove(vec2{640.0f, 300.0f}, 0);
    RoadFrames(project, 60);
    ClickWidgetThroughInput(project, road.hud->FindChild("HintButton"));
    RoadFrames(project, 2);
    std::shared_ptr<CProject_Hierarchy> harbour = project.GetCurrentEntry();
    TakeStep({"ToLighthouse", nullptr, "Lighthouse", true});
    if (HasFatalFailure())
        return;
    RoadFrames(project, 2);

    struct SExpected {
        int32_t event, category, result;
        std::shared_ptr<CHierarchyObject> object;
    };
    // The demo's own achievements complete on the key and on the hint: each
    // completion reaches the achievements as an event of the game content.
    std::shared_ptr<CHierarchyObject> content = project.GetGameContent();
    ASSERT_NE(content, nullptr);
    const SExpected expected[] = {
        {GAME_EVENT_COLLECT, GAME_SUBJECT_ITEM, GAME_RESULT_NONE, road.key},
        {GAME_EVENT_COLLECT, GAME_SUBJECT_ACHIEVEMENT, GAME_RESULT_NONE, content},
        {GAME_EVENT_USE, GAME_SUBJECT_HINT, GAME_RESULT_NONE, nullptr},
        {GAME_EVENT_COLLECT, GAME_SUBJECT_ACHIEVEMENT, GAME_RESULT_NONE, content},
        {GAME_EVENT_LEAVE, GAME_SUBJECT_LEVEL, GAME_RESULT_NONE, harbour},
        {GAME_EVENT_ENTER, GAME_SUBJECT_LEVEL, GAME_RESULT_NONE, project.GetCurrentEntry()},
    };
    const std::vector<SProjectEventRecord> events = recorder->Events();
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].code, expected[i].event);
        EXPECT_EQ(events[i].value1, expected[i].category);
        EXPECT_EQ(events[i].value2, expected[i].result);
        EXPECT_EQ(events[i].target, expected[i].object);
        EXPECT_EQ(events[i].hasDelay, 1);
    }
    // Played time only grows.
    for (size_t i = 1; i < events.size(); ++i)
        EXPECT_LE(events[i - 1].delay, events[i].delay);
    // The Lighthouse's level frame is the innermost one.
    const AchievementContextStack& stack = container->GetContextStack();
    ASSERT_FALSE(stack.empty());
    ASSERT_FALSE(stack.back().empty());
    EXPECT_EQ(stack.back().back().object, project.GetCurrentEntry());
}

// The shed's hidden-object round is loaded with the rest of the game but
// waits while the player is in the Harbour: nothing of it reaches the
// achievements until the player goes in. There it starts, and finding its
// three things completes a hidden-object achievement put beside the demo's
// own, since the round's start and finish arrive at one context depth.
TEST_F(DemoAchievementEventsTest, TheShedsRoundStartsOnlyWhenThePlayerGoesInAndItsFinishCompletesTheAchievement) {
    std::shared_ptr<CHierarchy> achievements = EnterTheHarbourForAchievements();
    ASSERT_NE(achievements, nullptr);
    CProject& project = *m_project;
    auto container = std::dynamic_pointer_cast<CAchievementContainer>(achievements->FindObject("Container"));
    ASSERT_NE(container, nullptr);
    auto shed = std::dynamic_pointer_cast<CFinishHiddenObjectAchievement>(
        achievements->CreateNamedObject("ShedSearched", "CFinishHiddenObjectAchievement", container));
    auto recorder = std::dynamic_pointer_cast<TRecordingAchievement>(
        achievements->CreateNamedObject("Recorder", "TRecordingAchievement", container));
    ASSERT_TRUE(shed && recorder);
    recorder->answer = [](const SProjectEventRecord&) { return CAchievementContainer::kStateInstance; };
    const auto hiddenObjectEvents = [&]() {
        std::vector<TRecordingAchievement::SSeen> seen;
        for (const TRecordingAchievement::SSeen& one : recorder->seen_)
            if (one.event.value1 == GAME_SUBJECT_HIDDEN_OBJECT)
                seen.push_back(one);
        return seen;
    };

    // The shed's scene is loaded while the player walks the Harbour; its
    // round waits for the player to go in.
    std::shared_ptr<CHierarchySwitcher> way = FindSwitcher(project, "ToHOScene");
    ASSERT_NE(way, nullptr);
    auto shedEntry = std::dynamic_pointer_cast<CProject_Hierarchy>(way->GetSwitchTarget());
    ASSERT_NE(shedEntry, nullptr);
    std::shared_ptr<CHierarchy> shedScene = project.GetHierarchyForEntry(shedEntry);
    ASSERT_NE(shedScene, nullptr) << "loaded with the game";
    auto round = std::dynamic_pointer_cast<CHOInstance>(shedScene->FindObject("Scene.Background.Round"));
    ASSERT_NE(round, nullptr);
    RoadFrames(project, 120);
    EXPECT_FALSE(round->IsStarted()) << "the player is in the Harbour";
    EXPECT_TRUE(round->IsInProgress()) << "it waits for the player";
    EXPECT_TRUE(hiddenObjectEvents().empty());

    // The way in opens (the door's own walk opens it by the key).
    auto button = SceneCast<CWidget>(project.GetCurrentHierarchy()->FindObject("Scene.ToHOSceneButton"));
    ASSERT_NE(button, nullptr);
    button->Show();
    TakeStep({"ToHOScene", nullptr, "HOScene", true});
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(round->IsStarted());
    const char* items[] = {"Note", "Photo", "Drawer"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(items[i]);
        ClickWidgetThroughInput(project, round->FindChild(items[i]));
        for (int frame = 0; frame < 120 && round->m_foundItems == i; ++frame)
            RoadFrames(project, 1);
        ASSERT_EQ(round->m_foundItems, i + 1);
        RoadFrames(project, 30);
    }
    for (int frame = 0; frame < 240 && CurrentName(project) != "Harbour"; ++frame)
        RoadFrames(project, 1);
    EXPECT_EQ(CurrentName(project), "Harbour");
    RoadFrames(project, 2);

    // The round's own events, at one depth, inside the shed's level frame.
    const std::vector<TRecordingAchievement::SSeen> seen = hiddenObjectEvents();
    const int32_t expected[][2] = {{GAME_EVENT_ENTER, GAME_RESULT_NONE},
                                   {GAME_EVENT_START, GAME_RESULT_NONE},
                                   {GAME_EVENT_FINISH, GAME_RESULT_NONE},
                                   {GAME_EVENT_LEAVE, GAME_RESULT_NONE}};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].event.code, expected[i][0]);
        EXPECT_EQ(seen[i].event.value2, expected[i][1]);
        EXPECT_EQ(seen[i].event.target, round);
    }
    // The last level event before the round's first is the shed's enter.
    std::shared_ptr<CHierarchyObject> levelBefore;
    for (const TRecordingAchievement::SSeen& one : recorder->seen_) {
        if (one.event.value1 == GAME_SUBJECT_HIDDEN_OBJECT)
            break;
        if (one.event.value1 == GAME_SUBJECT_LEVEL)
            levelBefore = one.event.code == GAME_EVENT_ENTER ? one.event.target : nullptr;
    }
    EXPECT_EQ(levelBefore, shedEntry) << "the round starts once the player is in the shed";
    EXPECT_EQ(seen[1].frames, seen[2].frames) << "started and finished at one depth";
    EXPECT_TRUE(shed->IsCompleted());
    EXPECT_FLOAT_EQ(shed->GetProgress(), 1.0f);
}

} // namespace DemoAchievementEventsTest_
} // namespace Orvex
