// The automatic start of hidden-object rounds through the real project and
// HUD: the scenes of a game content are loaded together, and the HUD tries
// every registered round each frame, but a round plays, and tells the
// achievements so, only in the scene the player is in.
#include "GameContentTestSupport.h"

#include "core/engine/ProjectEventRecord.h"
#include "game/hiddenobject/HOInstance.h"

#include <string>
#include <vector>

namespace Orvex {
namespace HORoundStartTest_ {

using namespace GameContentTestSupport;

class HORoundStartTest : public GameContentFixture {
protected:
    void BuildGame() {
        Build({{"Menu", "CProject_Hierarchy", {{"Filename", "menu.map"}, {"Is Main Menu", "1"}}},
               {"Main", "CProject_GameContent", {}},
               {"Main/HUD", "CProject_HUD", {{"Filename", "hud.map"}}},
               {"Main/A", "CProject_Location", {{"Filename", "a.map"}}},
               {"Main/HO", "CProject_HOGame", {{"Filename", "ho.map"}}}},
              {{"menu.map", {{"Scene", "CBaseScene2D", {}}}},
               {"hud.map", {{"HUDScene", "CBaseScene2D", {}}, {"HUDScene/HUD", "CHUD", {}}}},
               {"a.map", {{"Scene", "CBaseScene2D", {}}}},
               {"ho.map", HiddenObjectSceneMap()}});
    }
    // Jumps to the entry and lets a second of frames pass there.
    void Stay(const std::string& entry) {
        m_project->JumpTo(EntryOf(entry));
        for (int i = 0; i < 60; ++i)
            m_project->Update(1.0 / 60);
        ASSERT_EQ(m_project->GetCurrentEntry(), EntryOf(entry));
    }
    // The hidden-object events posted so far, as "<event> <result>".
    std::vector<std::string> RoundEvents(const std::shared_ptr<CHOInstance>& round) const {
        std::vector<std::string> seen;
        for (const SProjectEventRecord& record : m_project->achievements->events)
            if (record.value1 == GAME_SUBJECT_HIDDEN_OBJECT) {
                EXPECT_EQ(record.target, round);
                seen.push_back(std::to_string(record.code) + " " + std::to_string(record.value2));
            }
        return seen;
    }
};

TEST_F(HORoundStartTest, TheRoundWaitsWhileThePlayerIsElsewhereAndPlaysOnlyInItsScene) {
    BuildGame();
    Stay("A");
    std::shared_ptr<CHierarchy> scene = m_project->GetHierarchyForEntry(EntryOf("HO"));
    ASSERT_NE(scene, nullptr) << "loaded with the content";
    auto round = std::dynamic_pointer_cast<CHOInstance>(scene->FindObject("Scene.Background.Round"));
    ASSERT_NE(round, nullptr);
    const std::string enter = std::to_string(GAME_EVENT_ENTER) + " 0";
    const std::string start = std::to_string(GAME_EVENT_START) + " 0";
    const std::string cancel = std::to_string(GAME_EVENT_FINISH) + " " + std::to_string(GAME_RESULT_CANCEL);
    const std::string leave = std::to_string(GAME_EVENT_LEAVE) + " 0";
    struct SStep {
        const char* entry;
        bool started;
        std::vector<std::string> events;
    };
    // Another location, the scene, another location again, the scene again.
    const SStep steps[] = {
        {"A", false, {}},
        {"HO", true, {enter, start}},
        {"A", false, {enter, start, cancel, leave}},
        {"HO", true, {enter, start, cancel, leave, enter, start}},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.entry);
        Stay(step.entry);
        EXPECT_EQ(round->IsStarted(), step.started);
        EXPECT_TRUE(round->IsInProgress()) << "running, or waiting for the player";
        EXPECT_EQ(RoundEvents(round), step.events);
    }
    EXPECT_FALSE(round->IsFirstTimeStarted());
}

} // namespace HORoundStartTest_
} // namespace Orvex
