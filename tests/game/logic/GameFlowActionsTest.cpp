// Game-flow actions through the real engine root, file system, profile
// manager and project: answers for missing references and services,
// fast-forwarding, tutorials, web addresses and wallpapers.
#include "AnimationTestSupport.h"
#include "GameTestSupport.h"

#include "core/engine/JSONManager.h"
#include "core/engine/XmlNode.h"
#include "core/rtti/StringUtils.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/logic/actions/GameFlowActions.h"
#include "game/objects/TutorialObject.h"
#include "game/project/ProjectParts.h"
#include "minigames/framework/StageMinigame.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace LogicTest {
namespace {

class GameFlowActionsTest : public GameFixture {
public:
    // Whether a probe of the action counts it.
    static bool Counts(CActionLogic& action) {
        CActionLogic::SetProbeMode(true);
        CActionLogic::ResetProbe();
        action.Fire();
        const bool found = CActionLogic::WasActionFound();
        CActionLogic::SetProbeMode(false);
        CActionLogic::ResetProbe();
        return found;
    }
};

TEST_F(GameFlowActionsTest, MinigameActionsAnswerByTheirReference) {
    auto game = Make<CBaseMinigame>("CBaseMinigame", "Game");
    auto start = Make<CStartMGAction>("CStartMGAction", "Start");
    EXPECT_FALSE(start->Fire()) << "empty";
    start->m_minigame = Make<CHierarchyObject>("CHOInstance", "NotAGame");
    EXPECT_FALSE(start->Fire()) << "another class";
    start->m_minigame = game;
    EXPECT_TRUE(start->Fire());
    EXPECT_TRUE(game->IsActive());

    auto finish = Make<CFinishMinigameAction>("CFinishMinigameAction", "Finish");
    EXPECT_FALSE(Counts(*finish)) << "empty target";
    EXPECT_TRUE(finish->Fire()) << "empty target answers true";
    finish->m_target = game;
    EXPECT_TRUE(Counts(*finish));
    EXPECT_TRUE(finish->Fire());
    EXPECT_TRUE(game->IsFinished());

    EXPECT_TRUE(start->Fire()) << "a start of a finished mini-game";
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(game->IsActive());

    // The reset finds its mini-game, or the one that owns it, and changes
    // nothing.
    auto reset = Make<CResetMGAction>("CResetMGAction", "Reset");
    EXPECT_FALSE(reset->Fire()) << "no reference and no mini-game owner";
    reset->m_minigame = game;
    EXPECT_TRUE(reset->Fire());
    EXPECT_TRUE(game->IsFinished());
    auto owned = Make<CResetMGAction>("CResetMGAction", "OwnedReset", game);
    EXPECT_TRUE(owned->Fire());
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(GameFlowActionsTest, StagesStartOneAfterTheOtherAndCountWhenTheReferenceResolves) {
    // Two real stages that wait for the action; the container runs (as a
    // saved running container does once entered) without having started one.
    auto staged = Make<CStageMinigame>("CStageMinigame", "Staged");
    auto first = Make<CBaseMinigame>("CBaseMinigame", "First");
    auto second = Make<CBaseMinigame>("CBaseMinigame", "Second");
    staged->m_minigames = {first, second};
    staged->m_autostartNextStage = false;
    staged->m_active = true;
    staged->EnsureSetUp();
    auto next = Make<CStartNextMgStageAction>("CStartNextMgStageAction", "Next");
    EXPECT_FALSE(Counts(*next));
    EXPECT_FALSE(next->Fire());
    next->m_stageMinigame = Make<CBaseMinigame>("CBaseMinigame", "Plain");
    EXPECT_FALSE(Counts(*next)) << "a mini-game without stages";
    next->m_stageMinigame = staged;
    EXPECT_TRUE(Counts(*next));
    EXPECT_TRUE(next->Fire());
    EXPECT_TRUE(first->IsActive());
    EXPECT_FALSE(next->Fire()) << "while the stage runs";
    first->Finish();
    EXPECT_FALSE(second->IsActive()) << "no autostart";
    EXPECT_TRUE(next->Fire());
    second->Finish();
    EXPECT_TRUE(staged->IsFinished());
    EXPECT_FALSE(next->Fire()) << "no stage left";
}

TEST_F(GameFlowActionsTest, HiddenObjectInstancesOfTheActionsHierarchyAreReset) {
    auto reset = Make<CResetHoInstancesAction>("CResetHoInstancesAction", "Reset");
    EXPECT_FALSE(reset->Fire()) << "no instances";

    auto first = Make<CHOInstance>("CHOInstance", "First");
    auto running = Make<CHOInstance>("CHOInstance", "Running");
    auto other = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
    auto elsewhere =
        std::dynamic_pointer_cast<CHOInstance>(other->CreateNamedObject("Elsewhere", "CHOInstance", other->GetRoot()));
    ASSERT_TRUE(elsewhere);
    for (const auto& instance : {first, running, elsewhere})
        instance->m_foundItems = 2;
    running->SetRunning(true);
    EXPECT_TRUE(reset->Fire());
    EXPECT_EQ(first->m_foundItems, 0);
    EXPECT_EQ(running->m_foundItems, 2) << "a running instance only notes the reset";
    EXPECT_TRUE(running->IsResetPending());
    EXPECT_EQ(elsewhere->m_foundItems, 2) << "another hierarchy's instance";
    other->Unload();
}

TEST_F(GameFlowActionsTest, ProgressAndDifficultyAnswersForMissingServices) {
    auto push = Make<CPushGameProgressAction>("CPushGameProgressAction", "Push");
    auto difficulty = Make<CSetDifficultyAction>("CSetDifficultyAction", "Difficulty");
    EXPECT_FALSE(push->Fire()) << "no project";
    AttachProject();
    EXPECT_FALSE(push->Fire()) << "no game content";

    struct SRow {
        int32_t type;
        int32_t main, ce; // counters after one push
    };
    for (const SRow& row : {SRow{2, 0, 0}, SRow{0, 1, 0}, SRow{1, 1, 1}}) {
        SCOPED_TRACE(row.type);
        auto content = std::make_shared<CProject_GameContent>();
        content->m_contentType = row.type;
        m_project->OpenGameContent(content);
        EXPECT_TRUE(push->Fire());
        EXPECT_EQ(m_profile->GetGameProgress(0), row.main);
        EXPECT_EQ(m_profile->GetGameProgress(1), row.ce);
    }

    difficulty->m_difficulty = 5;
    EXPECT_TRUE(difficulty->Fire());
    EXPECT_EQ(m_profile->GetDifficulty(), 5) << "stored unchanged";

    DropActiveProfile();
    EXPECT_TRUE(push->Fire()) << "without an active profile";
    EXPECT_FALSE(difficulty->Fire());
    DropProfileManager();
    EXPECT_TRUE(push->Fire()) << "without a profile manager";
    EXPECT_FALSE(difficulty->Fire());
    EXPECT_EQ(m_profile->GetGameProgress(0), 1);
    EXPECT_EQ(m_profile->GetGameProgress(1), 1);

    auto fastForward = Make<CFastForwardAction>("CFastForwardAction", "Forward");
    m_hierarchy->SetProject(nullptr);
    EXPECT_FALSE(fastForward->Fire()) << "no project";
}

TEST_F(GameFlowActionsTest, ANewTutorialActionHidesAndOneReadFromAFileKeepsShowing) {
    auto tutorial = Make<CTutorialObject>("CTutorialObject", "Step");
    tutorial->Hide();
    tutorial->m_compulsory = true; // shown without a player profile
    auto action = Make<CHideTutorialAction>("CHideTutorialAction", "Tutorial");
    EXPECT_FALSE(action->IsShow());
    EXPECT_TRUE(action->IsFinish());
    EXPECT_FALSE(action->Fire()) << "empty";

    // Written with "Show" at its default, read back: the file names no
    // "Show" and the action shows.
    action->SetShow(true);
    action->m_tutorial = tutorial;
    auto stream = std::make_shared<CMemoryStreamWriter>();
    m_hierarchy->SaveDocument(stream);
    const std::string text(stream->GetData().begin(), stream->GetData().end());
    auto copy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
    copy->LoadDocumentNode(ParseXML(text.data(), text.size()), true);
    auto read = std::dynamic_pointer_cast<CHideTutorialAction>(copy->GetRoot()->FindChild("Tutorial"));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->IsShow());
    copy->Unload();

    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(tutorial->IsVisibleInHierarchy());
    action->SetShow(false);
    action->SetFinish(false);
    EXPECT_TRUE(action->Fire());
    tutorial->FinishAnimations(); // the fade-out
    EXPECT_FALSE(tutorial->IsVisibleInHierarchy());
    EXPECT_FALSE(tutorial->IsFinished());
    action->SetFinish(true);
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(tutorial->IsFinished());
}

TEST_F(GameFlowActionsTest, OnlyWebAndMailAddressesReachTheDesktopOpener) {
    std::filesystem::create_directories(m_folder / "bin");
    const std::string record = m_folder / "record";
    OrvexTest::WriteFakeXdgOpen(m_folder / "bin", record);
    m_env.Set("PATH", m_folder / "bin");
    auto json = std::make_shared<CJSONManager>([] { return std::string(); });
    ASSERT_TRUE(json->LoadText(R"({"STORE_URL": "https://example.org/store", "BAD_URL": "file:///etc/passwd"})"));
    m_root.Services().jsonManager = json;

    auto action = Make<COpenURLAction>("COpenURLAction", "Open");
    EXPECT_FALSE(Counts(*action)) << "never counts in a probe";
    for (const char* url : {"", "file:///etc/passwd", "javascript:x", "/etc/passwd", "BAD_URL",
                            "https:", "https://example.org/a\nb", "-https://example.org", "STORE_URL",
                            "https://example.org", "MAILTO:ann@example.org", "HTTP://example.org/end"}) {
        SCOPED_TRACE(url);
        action->m_url = url;
        EXPECT_TRUE(action->Fire()) << "always true";
    }
    const std::string expected =
        "https://example.org/store\nhttps://example.org\nMAILTO:ann@example.org\nHTTP://example.org/end\n";
    std::string text;
    // Each open starts its own opener: wait for all four lines.
    for (int i = 0; i < 5000 && std::count(text.begin(), text.end(), '\n') < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        text = OrvexTest::ReadWholeFile(record);
    }
    // The openers run side by side: compare the lines in order of arrival.
    std::vector<std::string> lines, wanted;
    SplitString(text, "\n", lines, true);
    SplitString(expected, "\n", wanted, true);
    std::sort(lines.begin(), lines.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(lines, wanted) << text;
    m_root.Services().jsonManager.reset();
}

TEST_F(GameFlowActionsTest, AWallpaperIsCopiedWholeIntoTheDocumentsFolderUnderItsOwnName) {
    const std::string documents = m_folder / "docs";
    std::filesystem::create_directories(documents);
    std::filesystem::create_directories(m_folder / "config");
    m_env.Set("XDG_CONFIG_HOME", m_folder / "config");
    m_env.Set("XDG_DOCUMENTS_DIR", documents);
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    std::ofstream(m_folder / "Game/a.png", std::ios::binary) << bytes;
    std::ofstream(m_folder / "outside.png", std::ios::binary) << bytes;
    Remount();

    auto action = Make<CSaveWallpaperAction>("CSaveWallpaperAction", "Wallpaper");
    for (const std::string& name : {std::string("../x.png"), std::string("sub/../a.png"), m_folder / "outside.png",
                                    std::string("/tmp/x.png"), std::string("missing.png"), std::string()}) {
        SCOPED_TRACE(name);
        action->m_wallpaperFile = name;
        EXPECT_FALSE(action->Fire());
        EXPECT_TRUE(std::filesystem::is_empty(documents)) << "nothing written";
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder / "x.png"));

    action->m_wallpaperFile = "a.png";
    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(OrvexTest::ReadWholeFile(documents + "/a.png"), bytes);
}

// Fast-forwarding in a loaded project.
class FastForwardTest : public LoadedGameFixture {
public:
    void TearDown() override {
        IHUD::SetInstance(nullptr);
        m_hud.reset();
        LoadedGameFixture::TearDown();
    }
    std::shared_ptr<CFastForwardAction> MakeForward(const std::string& name, bool withResources) {
        std::shared_ptr<IHierarchyObject> root = m_game->GetCurrentHierarchy()->GetRoot();
        auto action = std::dynamic_pointer_cast<CFastForwardAction>(
            m_game->GetCurrentHierarchy()->CreateNamedObject(name, "CFastForwardAction", root));
        action->SetWithResources(withResources);
        return action;
    }
    // A stop condition under the action that holds as asked.
    std::shared_ptr<TRecordingCondition> AddStop(const std::shared_ptr<CFastForwardAction>& action, bool holds) {
        std::shared_ptr<CHierarchy> current = m_game->GetCurrentHierarchy();
        auto condition = std::dynamic_pointer_cast<TRecordingCondition>(
            current->CreateNamedObject("Stop Conditions_" + action->GetName(), "TRecordingCondition", action));
        condition->holds = holds;
        return condition;
    }
    void Frame() { m_game->Update(1.0 / 60); }
    void InstallHud() {
        m_hud = std::dynamic_pointer_cast<THud>(
            m_game->GetCurrentHierarchy()->CreateNamedObject("HUD", "THud", m_game->GetCurrentHierarchy()->GetRoot()));
        IHUD::SetInstance(m_hud);
    }
    std::shared_ptr<THud> m_hud;
};

TEST_F(FastForwardTest, FiringRequestsARunThatEndsAtItsFirstStepOutsideAGameContent) {
    Build();
    InstallHud();
    auto forward = MakeForward("Forward", true);
    EXPECT_TRUE(forward->Fire());
    EXPECT_TRUE(m_game->IsFastForwarding());
    EXPECT_TRUE(m_game->IsFastForwardingWithResources());
    EXPECT_EQ(m_game->GetFastForwardRequester(), forward);
    // The main menu is no game content: the first step ends the run before
    // any stop condition is asked.
    AddStop(forward, false);
    Journal().clear();
    Frame();
    EXPECT_FALSE(m_game->IsFastForwarding());
    EXPECT_TRUE(Journal().empty());
}

TEST_F(FastForwardTest, ASecondRequestReplacesTheRequesterAndItsResourcesSetting) {
    Build();
    auto first = MakeForward("First", true);
    auto second = MakeForward("Second", false);
    EXPECT_TRUE(first->Fire());
    EXPECT_TRUE(m_game->IsFastForwardingWithResources());
    EXPECT_TRUE(second->Fire());
    EXPECT_EQ(m_game->GetFastForwardRequester(), second);
    EXPECT_FALSE(m_game->IsFastForwardingWithResources());
    EXPECT_TRUE(m_game->IsFastForwarding());
}

} // namespace
} // namespace LogicTest
