// The demo played by a player, headless, with a recording achievement put
// under the demo's achievement container: what the player does, and the
// completions of the demo's own achievements, reach the achievements
// through the project's game-event queue, in order.
#include "DemoWalkSupport.h"

#include "core/engine/ProjectEventRecord.h"
#include "game/project/ProjectAchievements.h"
#include "services/AchievementContainer.h"
#include "services/RecordingAchievement.h"

#include <string>
#include <vector>

namespace Orvex {
namespace DemoAchievementEventsTest_ {

using namespace DemoWalk;

class DemoAchievementEventsTest : public DemoSwitchingTest {};

TEST_F(DemoAchievementEventsTest, PickingUpAskingForAHintAndSwitchingLocationsReachAnAchievementInOrder)
{
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    if (HasFatalFailure())
        return;
    CProject& project = *m_project;
    std::shared_ptr<CProject_Achievements> part = project.GetAchievements();
    ASSERT_NE(part, nullptr);
    std::shared_ptr<CHierarchy> achievements = part->GetAchievementsHierarchy();
    ASSERT_NE(achievements, nullptr);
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

} // namespace DemoAchievementEventsTest_
} // namespace Orvex
