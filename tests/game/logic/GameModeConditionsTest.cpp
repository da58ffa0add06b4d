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
    tutorial->ShowStep();
    EXPECT_EQ(Answers(active), (Pair{true, false}));
    parent->Hide();
    EXPECT_EQ(Answers(active), (Pair{false, true})) << "visible under a hidden parent";
    parent->Show();

    EXPECT_EQ(Answers(finished), (Pair{false, true}));
    tutorial->HideStep(false);
    EXPECT_EQ(Answers(finished), (Pair{false, true})) << "hidden without finishing";
    tutorial->HideStep(true);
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

// A loaded project: a main menu, a location and a diary entry marked as
// main menu, each map holding the conditions.
class ProjectConditionsTest : public GameFixture {
public:
    void TearDown() override {
        if (m_game)
            m_game->Shutdown(true);
        m_game.reset();
        for (auto& h : m_made)
            h->Unload();
        m_made.clear();
        GameFixture::TearDown();
    }
    std::shared_ptr<CHierarchy> NewHierarchy() {
        auto h = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        m_made.push_back(h);
        return h;
    }
    void WriteGameFile(const std::string& name, CHierarchy& h) {
        auto stream = std::make_shared<CMemoryStreamWriter>();
        h.SaveDocument(stream);
        std::ofstream(m_folder / ("Game/" + name), std::ios::binary)
            .write(reinterpret_cast<const char*>(stream->GetData().data()),
                   static_cast<std::streamsize>(stream->GetData().size()));
    }
    void WriteMap(const std::string& name) {
        std::shared_ptr<CHierarchy> h = NewHierarchy();
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject(name, "CHierarchyRoot", nullptr);
        h->CreateNamedObject("InMenu", "CIsInMainMenuCondition", root);
        h->CreateNamedObject("FromMenu", "CIsOpenedFromMainMenuCondition", root);
        std::shared_ptr<IHierarchyObject> visited =
            h->CreateNamedObject("Visited", "CIsLocationVisitedCondition", root);
        visited->FindProperty("Location", "")->SetString(m_locationId);
        WriteGameFile(name + ".map", *h);
    }
    void Build() {
        std::shared_ptr<CHierarchy> h = NewHierarchy();
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("game", "CProject", nullptr);
        std::string menuId;
        for (const auto& [name, className] : {std::pair<const char*, const char*>{"MainMenu", "CProject_Hierarchy"},
                                              {"Loc", "CProject_Location"},
                                              {"Diary", "CProject_Diary"}}) {
            std::shared_ptr<IHierarchyObject> entry = h->CreateNamedObject(name, className, root);
            entry->FindProperty("Filename", "")->SetString(std::string(name) + ".map");
            entry->FindProperty("Is Main Menu", "")->SetString(std::string(name) == "Loc" ? "0" : "1");
            if (std::string(name) == "Loc")
                m_locationId = GuidToString(entry->GetId());
            if (std::string(name) == "MainMenu")
                menuId = GuidToString(entry->GetId());
        }
        root->FindProperty("StartUp Hierarchy", "")->SetString(menuId);
        for (const char* name : {"MainMenu", "Loc", "Diary"})
            WriteMap(name);
        WriteGameFile("game.lorqproject", *h);
        h->Unload();
        Remount();
        m_game = std::dynamic_pointer_cast<CProject>(m_root.LoadProject("game.lorqproject", 0, false));
        ASSERT_TRUE(m_game);
        m_game->Start();
        m_game->WaitForLoadingTask();
        m_game->EnterFirstHierarchy();
    }
    std::shared_ptr<CProject_Hierarchy> Entry(const char* name) {
        return std::dynamic_pointer_cast<CProject_Hierarchy>(m_game->FindChild(name));
    }
    std::shared_ptr<CCondition> Current(const char* name) {
        return std::dynamic_pointer_cast<CCondition>(m_game->GetCurrentHierarchy()->GetRoot()->FindChild(name));
    }
    void GoTo(const char* name) {
        m_game->JumpTo(Entry(name));
        for (int i = 0; i < 4 && m_game->GetCurrentEntry() != Entry(name); ++i)
            m_game->Update(1.0 / 60);
        ASSERT_EQ(m_game->GetCurrentEntry(), Entry(name));
    }

    std::vector<std::shared_ptr<CHierarchy>> m_made;
    std::shared_ptr<CProject> m_game;
    std::string m_locationId;
};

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
