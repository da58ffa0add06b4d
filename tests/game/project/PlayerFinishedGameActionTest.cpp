// The finished-game action fired inside a loaded game content, through the
// real project, achievements part, profile manager and saved games.
#include "GameContentTestSupport.h"

#include "core/engine/ProjectEventRecord.h"
#include "game/logic/ActionLogic.h"
#include "game/project/ProjectAchievements.h"
#include "services/RecordingAchievement.h"

#include <filesystem>

namespace Orvex {
namespace PlayerFinishedGameActionTest_ {

using namespace GameContentTestSupport;

// Fires the finished-game action inside a project built from in-memory maps and checks what it
// changes: the event queue, the active profile, the content's play time and the save files.
// BuildGame has to run first, because it fills m_part and m_profile, which the helpers and tests
// use. Enter moves the player, Action picks an action out of the scene that is then current, and
// ResumeFromSave makes sure real save files exist. Where a test reads an event back through
// LastQueued, it empties the queue before firing, so that a single event is left to look at.
class FinishedGameTest : public GameContentFixture {
protected:
    void BuildGame() {
        // This one sets neither field, while finishAll sets both, so the tests can tell the
        // unlocks apart from the rest of the action's work.
        const SMapObject finish = {"Finish", "CPlayerFinishedGameAction", {}};
        const SMapObject finishAll = {
            "FinishAll", "CPlayerFinishedGameAction", {{"Enable CE Content", "1"}, {"Enable Extras", "1"}}};
        // "Finish" stands only in a.map; the menu and the extras scene hold just "FinishAll".
        // Asking Action for "Finish" there would give null.
        Build({{"Menu", "CProject_Hierarchy", {{"Filename", "menu.map"}, {"Is Main Menu", "1"}}},
               {"Achievements", "CProject_Achievements", {{"Filename", "ach.map"}}},
               {"Main", "CProject_GameContent", {}},
               {"Main/A", "CProject_Location", {{"Filename", "a.map"}}},
               {"Extras", "CProject_GameContent", {{"Content Type", "2"}}},
               {"Extras/X", "CProject_Location", {{"Filename", "x.map"}}}},
              {{"menu.map", {{"Menu", "CHierarchyObject2D", {}}, finishAll}},
               {"ach.map",
                {{"Container", "CAchievementContainer", {}}, {"Container/Recorder", "TRecordingAchievement", {}}}},
               {"a.map", {{"SceneA", "CHierarchyObject2D", {}}, finish, finishAll}},
               {"x.map", {{"SceneX", "CHierarchyObject2D", {}}, finishAll}}});
        m_project->recordEvents = false;
        m_part = m_project->GetAchievements();
        ASSERT_NE(m_part, nullptr);
        // The first profile created becomes the active one and takes slot 1, which is why the save
        // names in the tests end in _01.
        m_profile = Profiles()->CreateProfile("Ann");
        ASSERT_NE(m_profile, nullptr);
    }
    // A failed ASSERT leaves this helper only, not the test that called it.
    void Enter(const std::string& entry) {
        m_project->JumpTo(EntryOf(entry));
        for (int i = 0; i < 3; ++i)
            m_project->Update(1.0 / 60);
        ASSERT_EQ(m_project->GetCurrentEntry(), EntryOf(entry));
    }
    // Searches under the root of the current hierarchy, so the player must already be in the right
    // scene. The result is null when the object is missing or is no action.
    std::shared_ptr<CActionLogic> Action(const std::string& name) {
        std::shared_ptr<IHierarchyObject> root = m_project->GetCurrentHierarchy()->GetRoot();
        return std::dynamic_pointer_cast<CActionLogic>(root->FindChild(name));
    }
    bool OnDisk(const std::string& file) { return std::filesystem::exists(SaveFolder() + file); }
    // The player resumes the content from its saved game, as after a return
    // to the main menu.
    void ResumeFromSave(const std::string& entry, const std::string& package) {
        Enter(entry);
        m_project->GetGameContent()->SaveGame(false);
        // Both files must exist now; otherwise the later checks that they are gone would pass
        // without the action deleting anything.
        ASSERT_TRUE(OnDisk(package + ".lrq"));
        ASSERT_TRUE(OnDisk(package + "_bak.lrq"));
        Enter("Menu");
        Enter(entry);
    }
    // The last queued game event, with the queue processed before the call.
    SProjectEventRecord LastQueued() {
        std::vector<SProjectEventRecord> queued = m_part->GetQueuedEvents();
        EXPECT_EQ(queued.size(), 1u);
        // An empty queue has already failed the check above. The blank record avoids calling
        // back() on an empty vector.
        return queued.empty() ? SProjectEventRecord(0, 0) : queued.back();
    }

    std::shared_ptr<CProject_Achievements> m_part;
    std::shared_ptr<IProfile> m_profile;
};

TEST_F(FinishedGameTest, WithBothFieldsFalseItPostsFinishResetsThePlayTimeDeletesTheSaveAndBlocksSaving) {
    BuildGame();
    ResumeFromSave("A", "Save_01");
    std::shared_ptr<CProject_GameContent> main = Content("Main");
    ASSERT_EQ(m_project->GetGameContent(), main);
    // A value other than 0, so that the reset done by the action can be seen.
    m_profile->SetPlayedTime(0, 777);
    // Clears what resuming the content queued, leaving the action's event as the only one.
    m_part->ProcessGameEvents();
    // 4000 here comes back as a delay of 4.0 in the event. Had the play time been reset before the
    // event was posted, the delay would be 0.
    main->SetPlayTime(4000);

    std::shared_ptr<CActionLogic> action = Action("Finish");
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->Fire());

    const SProjectEventRecord posted = LastQueued();
    EXPECT_EQ(posted.code, GAME_EVENT_FINISH);
    EXPECT_EQ(posted.value1, GAME_SUBJECT_GAME);
    EXPECT_EQ(posted.value2, GAME_RESULT_NONE);
    EXPECT_EQ(posted.target, action);
    EXPECT_EQ(posted.hasDelay, 1);
    EXPECT_FLOAT_EQ(posted.delay, 4.0f) << "stamped with the play time before the finish";

    EXPECT_EQ(main->GetPlayTime(), 0u);
    EXPECT_EQ(m_profile->GetPlayedTime(0), 0u);
    EXPECT_TRUE(main->IsFinished());
    EXPECT_FALSE(OnDisk("Save_01.lrq"));
    EXPECT_FALSE(OnDisk("Save_01_bak.lrq"));
    EXPECT_FALSE(m_profile->IsCEContentEnabled());
    EXPECT_FALSE(m_profile->IsExtrasEnabled());

    // Until the content is unloaded nothing is saved.
    main->SaveGame(false);
    // The file was already gone above, so finding it here would mean that this call wrote it.
    EXPECT_FALSE(OnDisk("Save_01.lrq"));
}

TEST_F(FinishedGameTest, InTheExtrasItDeletesTheExtrasSaveAndLeavesThePlayedTimesAlone) {
    BuildGame();
    ResumeFromSave("X", "SaveExtras_01");
    ASSERT_EQ(m_project->GetGameContentType(), 2);
    // Two different values other than 0, so that a reset or a mix-up of the two counters would
    // show.
    m_profile->SetPlayedTime(0, 555);
    m_profile->SetPlayedTime(1, 666);
    m_part->ProcessGameEvents();

    EXPECT_TRUE(Action("FinishAll")->Fire());
    EXPECT_TRUE(m_profile->IsCEContentEnabled());
    EXPECT_TRUE(m_profile->IsExtrasEnabled());
    EXPECT_FALSE(OnDisk("SaveExtras_01.lrq"));
    EXPECT_FALSE(OnDisk("SaveExtras_01_bak.lrq"));
    EXPECT_EQ(m_profile->GetPlayedTime(0), 555u);
    EXPECT_EQ(m_profile->GetPlayedTime(1), 666u);
    EXPECT_EQ(LastQueued().code, GAME_EVENT_FINISH);
}

TEST_F(FinishedGameTest, WithoutAContentTheStepsTakenStayAndWithoutAProfileNothingHappens) {
    BuildGame();
    Enter("Menu");
    m_part->ProcessGameEvents();
    std::shared_ptr<CActionLogic> action = Action("FinishAll");
    ASSERT_NE(action, nullptr);

    // No profile manager's active profile: nothing at all.
    std::shared_ptr<CProfileManager> kept = Profiles();
    // This manager has no profiles and so no active one. The real manager is kept aside and put
    // back before the next Fire, because m_profile belongs to it.
    m_root.Services().profileManager = std::make_shared<CProfileManager>();
    EXPECT_FALSE(action->Fire());
    EXPECT_TRUE(m_part->GetQueuedEvents().empty());
    m_root.Services().profileManager = kept;

    // No game content: the unlocks and the event stay, the answer is false.
    EXPECT_FALSE(action->Fire());
    // The flags are set although Fire answered false, so the unlocks do not wait for a game
    // content to be found.
    EXPECT_TRUE(m_profile->IsCEContentEnabled());
    EXPECT_TRUE(m_profile->IsExtrasEnabled());
    const SProjectEventRecord posted = LastQueued();
    EXPECT_EQ(posted.code, GAME_EVENT_FINISH);
    // With no content there is no play time to stamp, and the delay stays 0.
    EXPECT_FLOAT_EQ(posted.delay, 0.0f);
}

TEST_F(FinishedGameTest, TheAchievementsAreToldOfTheGameLoadedAndFinishedThroughTheProjectsQueue) {
    BuildGame();
    ResumeFromSave("A", "Save_01");
    std::shared_ptr<CProject_GameContent> main = Content("Main");
    std::shared_ptr<CActionLogic> action = Action("Finish");
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->Fire());
    // The queue is not processed by hand in this test: one project frame has to carry the events
    // to the achievements.
    m_project->Update(1.0 / 60);

    std::shared_ptr<CHierarchy> achievements = m_part->GetAchievementsHierarchy();
    auto recorder = std::dynamic_pointer_cast<TRecordingAchievement>(achievements->FindObject("Container.Recorder"));
    ASSERT_NE(recorder, nullptr);
    std::vector<SProjectEventRecord> game;
    for (const SProjectEventRecord& event : recorder->Events())
        if (event.value1 == GAME_SUBJECT_GAME)
            game.push_back(event);
    // The resumed save entered the content; the action finished it.
    ASSERT_GE(game.size(), 2u);
    // Entering the content twice may have left older events, so positions are counted from the
    // end: the finish is last and the enter stands just before it.
    const SProjectEventRecord& entered = game[game.size() - 2];
    EXPECT_EQ(entered.code, GAME_EVENT_ENTER);
    EXPECT_EQ(entered.target, main);
    EXPECT_EQ(game.back().code, GAME_EVENT_FINISH);
    EXPECT_EQ(game.back().value2, GAME_RESULT_NONE);
    EXPECT_EQ(game.back().target, action);
}

} // namespace PlayerFinishedGameActionTest_
} // namespace Orvex
