// Progress conditions through the real engine root, file system and profile
// manager: every class with its object or profile present and missing,
// reversed or not; game progress, first run and saved games.
#include "GameTestSupport.h"

#include "game/conversations/CutsceneInvoker.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hints/DiaryObjective.h"
#include "game/logic/conditions/ProgressConditions.h"
#include "game/zoom/ZoomContent.h"
#include "minigames/framework/BaseMinigame.h"

#include <functional>

namespace LogicTest {
namespace {

// Adds nothing to GameFixture, so each test starts with one active profile and with no project
// attached to the hierarchy until it calls AttachProject.
class ProgressConditionsTest : public GameFixture {};

// Both answers are written out because the reversed one is not always the opposite: a condition
// whose object is missing answers false either way.
struct SCheckCase {
    const char* what;
    // Makes the condition (and what it names) in the fixture.
    std::function<std::shared_ptr<CCondition>(GameFixture&)> make;
    bool plain;
    bool reversed;
};

// Runs make only when its row is reached, so objects and files appear in table order and in the
// fixture's state of that moment. The same condition is checked twice, plain and then reversed,
// and the trace names the row in a failure. A make that returns null ends the whole table.
void RunCases(GameFixture& f, const std::vector<SCheckCase>& cases) {
    for (const SCheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<CCondition> condition = c.make(f);
        ASSERT_TRUE(condition);
        condition->SetReversed(false);
        EXPECT_EQ(condition->Check(), c.plain);
        condition->SetReversed(true);
        EXPECT_EQ(condition->Check(), c.reversed);
    }
}

// The counter is static for each C, so the names Condition1, Condition2 and so on differ among
// conditions made with the same C but can repeat between two of them.
template <class C>
std::shared_ptr<C> MakeCondition(GameFixture& f, const char* className) {
    static int count = 0;
    return f.Make<C>(className, "Condition" + std::to_string(++count));
}

// Each helper takes a row's values and returns a function that RunCases calls later, so the values
// are captured by copy. The rows fall into two groups: with an object the reversed answer is the
// opposite, and without a usable one both answers are false.
TEST_F(ProgressConditionsTest, ObjectConditionsAnswerTheirObjectAndCheckFalseWithoutOne) {
    auto minigame = [](bool finished) {
        return [finished](GameFixture& f) -> std::shared_ptr<CCondition> {
            auto game = f.Make<CBaseMinigame>("CBaseMinigame", "Game");
            game->Start();
            if (finished)
                game->Finish();
            auto c = MakeCondition<CMinigamePassedCondition>(f, "CMinigamePassedCondition");
            c->m_minigame = game;
            return c;
        };
    };
    auto instance = [](int32_t found, int32_t real) {
        return [found, real](GameFixture& f) -> std::shared_ptr<CCondition> {
            auto ho = f.Make<CHOInstance>("CHOInstance", "Instance");
            f.SetInt(ho, "FoundItems", found);
            // A negative count leaves the property at its default. Finding 0 items does not pass
            // such an instance, 3 of 3 passes, and 2 of 3 does not.
            if (real >= 0)
                f.SetInt(ho, "RealHoItemsToFound", real);
            auto c = MakeCondition<CHOPassedCondition>(f, "CHOPassedCondition");
            c->m_instance = ho;
            return c;
        };
    };
    auto cutscene = [](bool played) {
        return [played](GameFixture& f) -> std::shared_ptr<CCondition> {
            auto invoker = f.Make<CCutsceneInvoker>("CCutsceneInvoker", "Intro");
            if (played)
                invoker->Play();
            auto c = MakeCondition<CCutscenePlayedCondition>(f, "CCutscenePlayedCondition");
            c->m_cutscene = invoker;
            return c;
        };
    };
    auto zoomFinished = [](int32_t counter) {
        return [counter](GameFixture& f) -> std::shared_ptr<CCondition> {
            auto zoom = f.Make<CZoomContent>("CZoomContent", "Zoom");
            // Only a counter of exactly 0 means finished; the rows with 1 and -1 both expect
            // false.
            f.SetInt(zoom, "Expired Counter", counter);
            auto c = MakeCondition<CZoomFinishedCondition>(f, "CZoomFinishedCondition");
            c->m_zoom = zoom;
            return c;
        };
    };
    auto zoomShown = [](bool shown) {
        return [shown](GameFixture& f) -> std::shared_ptr<CCondition> {
            auto zoom = f.Make<CZoomContent>("CZoomContent", "Zoom");
            // Writes the state word directly and does not open the zoom; 0 clears the whole word,
            // the shown bit included.
            zoom->SetCustomWord(shown ? CZoomContent::kShownBit : 0);
            auto c = MakeCondition<CZoomShownCondition>(f, "CZoomShownCondition");
            c->m_zoom = zoom;
            return c;
        };
    };
    auto objective = [](int32_t state, int32_t wanted) {
        return [state, wanted](GameFixture& f) -> std::shared_ptr<CCondition> {
            auto target = f.Make<CDiaryObjective>("CDiaryObjective", "Objective");
            f.SetInt(target, "Stan zadania", state);
            auto c = MakeCondition<CObjectiveStateCondition>(f, "CObjectiveStateCondition");
            c->m_target = target;
            // The two states must be equal, and a later state does not stand in for an earlier
            // one: state 1 with 0 wanted gives false, state 2 with 2 wanted gives true.
            c->m_objectiveState = wanted;
            return c;
        };
    };
    // A reference to an object of another class, and to one that is gone.
    auto wrongClass = [](GameFixture& f) -> std::shared_ptr<CCondition> {
        auto c = MakeCondition<CMinigamePassedCondition>(f, "CMinigamePassedCondition");
        // The reference accepts an object of any hierarchy class, so the mismatch shows only in
        // the check, where it counts as a missing mini-game.
        c->m_minigame = f.Make<CHierarchyObject>("CHOInstance", "NotAGame");
        return c;
    };
    auto gone = [](GameFixture& f) -> std::shared_ptr<CCondition> {
        auto c = MakeCondition<CCutscenePlayedCondition>(f, "CCutscenePlayedCondition");
        auto invoker = f.Make<CCutsceneInvoker>("CCutsceneInvoker", "Gone");
        // Played before it is deleted: if the reference still resolved, the plain answer would be
        // true, so false shows that the deleted object is no longer seen.
        invoker->Play();
        c->m_cutscene = invoker;
        f.m_hierarchy->DeleteObjectById(invoker->GetId());
        return c;
    };
    // Made through the base class because the row gives only a class name. The condition's
    // reference is never set and stays empty.
    auto empty = [](const char* className) {
        return [className](GameFixture& f) -> std::shared_ptr<CCondition> {
            return MakeCondition<CCondition>(f, className);
        };
    };

    RunCases(*this, {
                        {"finished mini-game", minigame(true), true, false},
                        {"running mini-game", minigame(false), false, true},
                        {"mini-game reference to another class", wrongClass, false, false},
                        {"no mini-game", empty("CMinigamePassedCondition"), false, false},
                        {"instance without its real count, nothing found", instance(0, -1), false, true},
                        {"instance with all items found", instance(3, 3), true, false},
                        {"instance with items left", instance(2, 3), false, true},
                        {"no instance", empty("CHOPassedCondition"), false, false},
                        {"played cut-scene", cutscene(true), true, false},
                        {"unplayed cut-scene", cutscene(false), false, true},
                        {"cut-scene that is gone", gone, false, false},
                        {"no cut-scene", empty("CCutscenePlayedCondition"), false, false},
                        {"zoom counter at 0", zoomFinished(0), true, false},
                        {"zoom counter below 0", zoomFinished(-1), false, true},
                        {"zoom counter at 1", zoomFinished(1), false, true},
                        {"no zoom to be finished", empty("CZoomFinishedCondition"), false, false},
                        {"shown zoom", zoomShown(true), true, false},
                        {"hidden zoom", zoomShown(false), false, true},
                        {"no zoom to be shown", empty("CZoomShownCondition"), false, false},
                        {"new objective, state 0 wanted", objective(0, 0), true, false},
                        {"unlocked objective, state 0 wanted", objective(1, 0), false, true},
                        {"completed objective, state 2 wanted", objective(2, 2), true, false},
                        {"no objective", empty("CObjectiveStateCondition"), false, false},
                        {"no location", empty("CIsLocationVisitedCondition"), false, false},
                    });
}

// A location that has no project hierarchy cannot say whether it was visited, and this counts as a
// missing object: false both ways.
TEST_F(ProgressConditionsTest, ALocationWithoutAProjectHierarchyIsNeverVisitedNotEvenReversed) {
    // With the project attached, the false answers cannot be put down to a hierarchy without a
    // project.
    AttachProject();
    auto location = Make<CHierarchyObject>("CProject_Location", "Garden");
    auto condition = Make<CIsLocationVisitedCondition>("CIsLocationVisitedCondition", "Visited");
    condition->m_location = location;
    EXPECT_FALSE(condition->Check());
    condition->SetReversed(true);
    EXPECT_FALSE(condition->Check());
    // A reference to an object that is no location answers the same.
    condition->m_location = Make<CHierarchyObject>("CHierarchyObject", "Plain");
    // The condition is still reversed here, so false again means more than "not visited".
    EXPECT_FALSE(condition->Check());
}

// Runs the same conditions in three stages: with a profile, with a manager that has none, and with
// no manager. Unlike a missing object, a missing profile gives a plain false that the reversal
// turns into true.
TEST_F(ProgressConditionsTest, ProfileConditionsWithoutAManagerOrProfile) {
    auto progress = [](GameFixture& f) -> std::shared_ptr<CCondition> {
        auto c = MakeCondition<CGameProgressCondition>(f, "CGameProgressCondition");
        c->m_compareMethod = 1; // "0 <= 0" would hold with a profile
        return c;
    };
    auto firstRun = [](GameFixture& f) -> std::shared_ptr<CCondition> {
        return MakeCondition<CCondition>(f, "CFirstRunCondition");
    };
    auto save = [](GameFixture& f) -> std::shared_ptr<CCondition> {
        // Goes through the fixture's own m_profile and m_manager, which outlive the dropped
        // service. The intact file is thus written in each stage, and a false answer comes from
        // the missing profile and not from a missing save.
        f.m_profile->SetSaveSlot(1);
        f.MakeSave("Save_01", false);
        return MakeCondition<CCondition>(f, "CSaveExistsCondition");
    };
    const std::vector<SCheckCase> withProfile = {
        {"progress 0 <= 0", progress, true, false},
        {"first run", firstRun, true, false},
        {"save in slot 1", save, true, false},
    };
    RunCases(*this, withProfile);

    // The stages run one way only: the service is first replaced and then removed, so the table
    // that needs the profile has to come first.
    DropActiveProfile();
    RunCases(*this, {
                        {"progress without an active profile", progress, false, true},
                        {"first run of a manager that read nothing", firstRun, true, false},
                        {"save without an active profile", save, false, true},
                    });
    DropProfileManager();
    RunCases(*this, {
                        {"progress without a manager", progress, false, true},
                        {"first run without a manager", firstRun, true, false},
                        {"save without a manager", save, false, true},
                    });
}

TEST_F(ProgressConditionsTest, GameProgressComparesTheCounterOfItsContentType) {
    auto condition = Make<CGameProgressCondition>("CGameProgressCondition", "Progress");
    // Method 3 means at least: with a reference of 2, the counter values 0 and 1 fail, while 2 and
    // 3 hold.
    condition->m_compareMethod = 3;
    condition->m_referenceValue = 2;
    EXPECT_FALSE(condition->Check());
    m_profile->IncrementGameProgress(0);
    EXPECT_FALSE(condition->Check()) << "one step";
    m_profile->IncrementGameProgress(0);
    EXPECT_TRUE(condition->Check()) << "the second step";
    m_profile->IncrementGameProgress(0);
    EXPECT_TRUE(condition->Check());

    // Content type 1 has a counter of its own, still at 0 after the three steps of type 0, and 0
    // is not at least 2.
    condition->m_contentType = 1;
    EXPECT_FALSE(condition->Check()) << "the CE counter did not move";
    // Method 2 tests for equality. The main counter stands at 3, so the match with 0 shows that
    // type 2 does not read it.
    condition->m_contentType = 2;
    condition->m_compareMethod = 2;
    condition->m_referenceValue = 0;
    EXPECT_TRUE(condition->Check()) << "the extras always compare 0";

    struct SMethod {
        int32_t method;
        bool below, equal, above; // value 3 against references 4, 3, 2
    };
    condition->m_contentType = 0;
    // The counter is still 3. Methods 0 to 4 mean less, at most, equal, at least and greater:
    // method 1 gives true for 3 <= 4 and 3 <= 3 but false for 3 <= 2. The values 5 and -1 lie just
    // outside the range and answer false for each reference.
    for (const SMethod& m :
         {SMethod{0, true, false, false}, SMethod{1, true, true, false}, SMethod{2, false, true, false},
          SMethod{3, false, true, true}, SMethod{4, false, false, true}, SMethod{5, false, false, false},
          SMethod{-1, false, false, false}}) {
        SCOPED_TRACE(m.method);
        condition->m_compareMethod = m.method;
        condition->m_referenceValue = 4;
        EXPECT_EQ(condition->Check(), m.below);
        condition->m_referenceValue = 3;
        EXPECT_EQ(condition->Check(), m.equal);
        condition->m_referenceValue = 2;
        EXPECT_EQ(condition->Check(), m.above);
    }
    condition->m_compareMethod = 5;
    condition->SetReversed(true);
    EXPECT_TRUE(condition->Check()) << "an unknown method reversed holds";
}

// The answer comes from what the manager found when it last loaded, not from a look at the disk.
// Saving creates GlobalProfile.prf without changing it; only the next LoadProfiles, which finds
// the file, ends the first run.
TEST_F(ProgressConditionsTest, FirstRunHoldsAfterTheGlobalFileIsWrittenUntilItIsLoadedAgain) {
    auto condition = Make<CFirstRunCondition>("CFirstRunCondition", "First");
    EXPECT_TRUE(condition->Check());
    ASSERT_TRUE(m_manager->SaveProfiles());
    ASSERT_TRUE(std::filesystem::exists(ProfileDisk("GlobalProfile.prf")));
    EXPECT_TRUE(condition->Check()) << "writing the file leaves the value read before";
    ASSERT_TRUE(m_manager->LoadProfiles());
    EXPECT_FALSE(condition->Check());
    condition->SetReversed(true);
    EXPECT_TRUE(condition->Check());
}

// The file name is built from the content type and the slot in two digits: Save_, SaveCE_ and
// SaveExtras_ for types 0, 1 and 2, with "_bak" added for the backup. Type 1 in slot 3 therefore
// looks for SaveCE_03 and SaveCE_03_bak.
TEST_F(ProgressConditionsTest, ASaveCountsWhenItOrItsBackupIsIntact) {
    m_profile->SetSaveSlot(3);
    auto condition = Make<CSaveExistsCondition>("CSaveExistsCondition", "Save");
    condition->m_contentType = 1;
    EXPECT_FALSE(condition->Check()) << "both missing";
    condition->SetReversed(true);
    EXPECT_TRUE(condition->Check());
    condition->SetReversed(false);

    MakeSave("SaveCE_03_bak", false);
    EXPECT_TRUE(condition->Check()) << "the backup alone";
    // The damaged file exists under the right name, so the checks below tell a look at the content
    // from a mere look for the file.
    MakeSave("SaveCE_03", true);
    EXPECT_TRUE(condition->Check()) << "a damaged save with an intact backup";
    // Works on the disk name, so ".lrq" is written out here, while MakeSave adds it itself.
    std::filesystem::remove(ProfileDisk("SaveCE_03_bak.lrq"));
    EXPECT_FALSE(condition->Check()) << "a damaged save alone";
    MakeSave("SaveCE_03", false);
    EXPECT_TRUE(condition->Check());

    // SaveCE_03 is intact at this point, so false shows that the content type chooses the file.
    condition->m_contentType = 0;
    EXPECT_FALSE(condition->Check()) << "the main game's save is another file";
    MakeSave("Save_03", false);
    EXPECT_TRUE(condition->Check());
    // Save_03 and SaveCE_03 are both intact now, and neither counts for the extras.
    condition->m_contentType = 2;
    EXPECT_FALSE(condition->Check());
    MakeSave("SaveExtras_03", false);
    EXPECT_TRUE(condition->Check());

    // Slots of two digits, and a profile without a slot.
    m_profile->SetSaveSlot(12);
    condition->m_contentType = 0;
    // Save_03 is still there, so the answer depends on the slot and not on the profile having some
    // save.
    EXPECT_FALSE(condition->Check());
    MakeSave("Save_12", false);
    EXPECT_TRUE(condition->Check());
    // A slot of -1 means that none is chosen, and the condition answers false although several
    // intact saves lie in the folder.
    m_profile->SetSaveSlot(-1);
    EXPECT_FALSE(condition->Check());
}

} // namespace
} // namespace LogicTest
