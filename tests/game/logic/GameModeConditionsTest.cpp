// Game-mode and edition conditions through the real engine root, profile
// manager and project: difficulty, tutorials, the main menu, the edition and
// the unlocked contents, each with its object present and missing.
#include "GameTestSupport.h"

#include "game/logic/conditions/GameModeConditions.h"
#include "game/objects/ExtrasCondition.h"
#include "game/objects/TutorialObject.h"
#include "game/project/ProjectParts.h"

namespace LogicTest {
namespace {

class GameModeConditionsTest : public GameFixture {
public:
    // Plain and reversed answers of the condition.
    std::pair<bool, bool> Answers(const std::shared_ptr<CCondition>& condition) {
        condition->SetReversed(false);
        const bool plain = condition->Check();
        condition->SetReversed(true);
        const bool reversed = condition->Check();
        condition->SetReversed(false);
        return {plain, reversed};
    }
    using Pair = std::pair<bool, bool>;
};

TEST_F(GameModeConditionsTest, DifficultyConditionsAreStrictAndExpertIsTwoOrThree) {
    auto expert = Make<CIsExpertModeOn>("CIsExpertModeOn", "Expert");
    auto above = Make<CIsDifficultyAboveCondition>("CIsDifficultyAboveCondition", "Above");
    auto below = Make<CIsDifficultyBelowCondition>("CIsDifficultyBelowCondition", "Below");
    below->m_difficultyLevel = 3;
    struct SRow {
        int32_t difficulty;
        bool expert, above0, below3;
    };
    for (const SRow& row : {SRow{0, false, false, true}, SRow{1, false, true, true}, SRow{2, true, true, true},
                            SRow{3, true, true, false}, SRow{4, false, true, false}, SRow{-1, false, false, true}}) {
        SCOPED_TRACE(row.difficulty);
        m_profile->SetDifficulty(row.difficulty);
        EXPECT_EQ(expert->Check(), row.expert);
        EXPECT_EQ(above->Check(), row.above0);
        EXPECT_EQ(below->Check(), row.below3);
    }
    m_profile->SetDifficulty(1);
    above->m_difficultyLevel = 1;
    below->m_difficultyLevel = 1;
    EXPECT_FALSE(above->Check()) << "equality fails";
    EXPECT_FALSE(below->Check()) << "equality fails";

    DropActiveProfile();
    EXPECT_EQ(Answers(expert), (Pair{false, false}));
    EXPECT_EQ(Answers(above), (Pair{false, true}));
    EXPECT_EQ(Answers(below), (Pair{false, true}));
    DropProfileManager();
    EXPECT_EQ(Answers(expert), (Pair{false, false}));
    EXPECT_EQ(Answers(above), (Pair{false, true}));
}

TEST_F(GameModeConditionsTest, UnlockedContentsFollowTheProfileAndTheEditionTheProject) {
    auto ce = Make<CCEContentEnabledCondition>("CCEContentEnabledCondition", "CEContent");
    auto extras = Make<CExtrasEnabledCondition>("CExtrasEnabledCondition", "ExtrasOn");
    auto edition = Make<CIsCECondition>("CIsCECondition", "CE");
    EXPECT_EQ(Answers(ce), (Pair{false, true}));
    EXPECT_EQ(Answers(extras), (Pair{false, true}));
    m_profile->EnableCEContent();
    EXPECT_EQ(Answers(ce), (Pair{true, false}));
    EXPECT_EQ(Answers(extras), (Pair{false, true}));
    m_profile->EnableExtras();
    EXPECT_EQ(Answers(extras), (Pair{true, false}));

    EXPECT_EQ(Answers(edition), (Pair{false, true})) << "no project";
    AttachProject();
    m_project->m_isCE = true;
    EXPECT_EQ(Answers(edition), (Pair{true, false}));
    m_project->m_isCE = false;
    EXPECT_EQ(Answers(edition), (Pair{false, true}));
    EXPECT_EQ(Answers(ce), (Pair{true, false})) << "the unlock does not depend on the edition";

    DropActiveProfile();
    EXPECT_EQ(Answers(ce), (Pair{false, true}));
    EXPECT_EQ(Answers(extras), (Pair{false, true}));
    m_project->m_isCE = true;
    EXPECT_EQ(Answers(edition), (Pair{true, false})) << "the edition does not depend on a profile";
}

TEST_F(GameModeConditionsTest, TheExtrasConditionAsksForTheCurrentGameContent) {
    auto condition = Make<CIsExtrasCondition>("CIsExtrasCondition", "Extras");
    EXPECT_EQ(Answers(condition), (Pair{false, true})) << "no project";
    AttachProject();
    EXPECT_EQ(Answers(condition), (Pair{false, true})) << "no game content (type 4)";
    for (int32_t type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        auto content = std::make_shared<CProject_GameContent>();
        content->m_contentType = type;
        m_project->OpenGameContent(content);
        EXPECT_EQ(m_project->GetGameContentType(), type);
        EXPECT_EQ(Answers(condition), (Pair{type == 2, type != 2}));
    }
}

TEST_F(GameModeConditionsTest, TutorialsAreActiveWhenVisibleInTheirHierarchy) {
    auto parent = Make<CHierarchyObject2D>("CHierarchyObject2D", "Layer");
    auto tutorial = Make<CTutorialObject>("CTutorialObject", "Step", parent);
    auto active = Make<CIsTutorialActiveCondition>("CIsTutorialActiveCondition", "Active");
    auto finished = Make<CIsTutorialFinishedCondition>("CIsTutorialFinishedCondition", "Finished");
    EXPECT_EQ(Answers(active), (Pair{false, true})) << "no tutorial";
    EXPECT_EQ(Answers(finished), (Pair{false, true})) << "no tutorial";
    active->m_tutorial = tutorial;
    finished->m_tutorial = tutorial;

    tutorial->Hide();
    EXPECT_EQ(Answers(active), (Pair{false, true})) << "hidden";
    tutorial->m_compulsory = true; // shown without a player profile
    tutorial->ShowTutorial();
    EXPECT_EQ(Answers(active), (Pair{true, false}));
    parent->Hide();
    EXPECT_EQ(Answers(active), (Pair{false, true})) << "visible under a hidden parent";
    parent->Show();

    EXPECT_EQ(Answers(finished), (Pair{false, true}));
    tutorial->HideTutorial(false);
    EXPECT_EQ(Answers(finished), (Pair{false, true})) << "hidden without finishing";
    tutorial->HideTutorial(true);
    EXPECT_EQ(Answers(finished), (Pair{true, false}));

    active->m_tutorial = Make<CHierarchyObject2D>("CHierarchyObject2D", "NoTutorial");
    EXPECT_EQ(Answers(active), (Pair{false, true})) << "an object of another class";
}

TEST_F(GameModeConditionsTest, WithoutAProjectTheMainMenuConditionsCheckFalse) {
    auto inMenu = Make<CIsInMainMenuCondition>("CIsInMainMenuCondition", "InMenu");
    auto fromMenu = Make<CIsOpenedFromMainMenuCondition>("CIsOpenedFromMainMenuCondition", "FromMenu");
    EXPECT_EQ(Answers(inMenu), (Pair{false, false}));
    EXPECT_EQ(Answers(fromMenu), (Pair{false, false}));
    AttachProject();
    EXPECT_EQ(Answers(inMenu), (Pair{false, true})) << "a project that entered nothing";
    EXPECT_EQ(Answers(fromMenu), (Pair{false, true}));
}

class ProjectConditionsTest : public LoadedGameFixture {};

TEST_F(ProjectConditionsTest, TheMainMenuIsAPlainEntryMarkedAsMainMenu) {
    Build();
    ASSERT_TRUE(m_game->GetCurrentHierarchy());
    EXPECT_EQ(m_game->GetCurrentHierarchyKind(), 6);
    auto pair = [](const std::shared_ptr<CCondition>& c) {
        c->SetReversed(false);
        const bool plain = c->Check();
        c->SetReversed(true);
        const bool reversed = c->Check();
        c->SetReversed(false);
        return std::pair<bool, bool>{plain, reversed};
    };
    EXPECT_EQ(pair(Current("InMenu")), (std::pair<bool, bool>{true, false}));
    EXPECT_EQ(pair(Current("FromMenu")), (std::pair<bool, bool>{true, false}));

    GoTo("Loc");
    EXPECT_EQ(pair(Current("InMenu")), (std::pair<bool, bool>{false, true}));
    EXPECT_EQ(pair(Current("FromMenu")), (std::pair<bool, bool>{false, true}));

    // The diary entry is marked as main menu, yet is no main menu; it was
    // opened as one.
    GoTo("Diary");
    EXPECT_EQ(m_game->GetCurrentHierarchyKind(), 4);
    EXPECT_EQ(pair(Current("InMenu")), (std::pair<bool, bool>{false, true}));
    EXPECT_EQ(pair(Current("FromMenu")), (std::pair<bool, bool>{true, false}));
}

TEST_F(ProjectConditionsTest, ALocationIsVisitedWhenItsHierarchyIsMarked) {
    Build();
    std::shared_ptr<CCondition> visited = Current("Visited");
    ASSERT_TRUE(visited);
    EXPECT_FALSE(visited->Check());
    visited->SetReversed(true);
    EXPECT_TRUE(visited->Check());
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_game->FindHierarchyEntry(Entry("Loc")));
    ASSERT_TRUE(hierarchy);
    hierarchy->MarkVisited();
    EXPECT_FALSE(visited->Check());
    visited->SetReversed(false);
    EXPECT_TRUE(visited->Check());
}

} // namespace
} // namespace LogicTest
