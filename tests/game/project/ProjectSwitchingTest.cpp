// Hierarchy switching through the real project, hierarchies and switchers:
// the demo played by clicks, then the switch's cases on a small project of
// a main menu, a game content with three locations, a cut-scene and a HUD
// whose faders travel with it.
#include "ChildProcess.h"
#include "DemoWalkSupport.h"
#include "GameContentTestSupport.h"
#include "ProjectTestSupport.h"
#include "core/files/IOManagerTestSupport.h"
#include "game/objects/PointerSourceStub.h"

#include "audio/SoundManager.h"
#include "audio/SoundScript.h"
#include "core/engine/ILocaleSystem.h"
#include "core/engine/JSONManager.h"
#include "core/files/IOManager.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Property.h"
#include "core/rtti/Trigger.h"
#include "game/conversations/GraphCharacter.h"
#include "game/conversations/WalkGraph.h"
#include "game/objects/Waver.h"
#include "game/project/Console.h"
#include "game/project/Profile.h"
#include "game/project/ProfileManager.h"
#include "game/project/Project.h"
#include "game/project/ProjectJobs.h"
#include "game/project/ProjectSaves.h"
#include "game/zoom/BackSwitcher.h"
#include "game/zoom/FullscreenZoomSwitcher.h"
#include "game/zoom/LocationSwitcher.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "gui/dialogs/Dialog.h"
#include "gui/dialogs/PageContainer.h"
#include "gui/dialogs/ProfileDialog.h"
#include "gui/widgets/BaseLabel.h"
#include "gui/widgets/EditBox.h"
#include "gui/widgets/Fader.h"
#include "gui/widgets/ProgressBar.h"
#include "gui/widgets/Widget.h"
#include "platform/windows/IOrvexApp.h"
#include "input/Cursor.h"
#include "input/LowLevelInput.h"
#include "input/QuietCursorImpl.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlideArea.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/objects/ActiveElement.h"
#include "game/inventory/ItemObject.h"
#include "game/inventory/ItemBox.h"
#include "game/hints/Diary.h"
#include "game/hints/DiaryButton.h"
#include "game/hints/DiaryMapObjective.h"
#include "game/hints/MapButton.h"
#include "game/hints/DiaryTab.h"
#include "game/hints/DiaryEntry.h"
#include "game/hints/DiaryObjective.h"
#include "game/hints/DiaryPage.h"
#include "game/hints/DiaryPageGenerator.h"
#include "gui/widgets/Panel.h"
#include "input/NewInput.h"
#include "game/objects/HUD.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/game/SequenceMinigame.h"
#include "minigames/game/SwapNeighboursMinigame.h"
#include "minigames/game/SwapSimilarMinigame.h"
#include "minigames/game/MagicRitualMinigame.h"
#include "minigames/game/MagicSquareMinigame.h"
#include "minigames/tiles/PortalMinigame.h"
#include "minigames/tiles/SwitchableMosaicMinigame.h"
#include "minigames/game/SwapObjectsMinigame.h"
#include "shim/win32/MessageBox.h"
#include "services/WindowsServices.h"
#include "core/engine/ObjectLibrary.h"
#include "platform/windows/IHost.h"
#include "game/hints/HintSystem.h"
#include "game/hints/HintCompass.h"
#include "scene/scenarios/Track.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/HierarchySwitcher.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/SplashScreen.h"
#include "game/project/ProjectAchievements.h"
#include "gui/widgets/Label.h"
#include "services/Achievement.h"
#include "services/AchievementContainer.h"
#include "services/AchievementItemPanel.h"
#include "minigames/tiles/BookCaseMinigame.h"
#include "minigames/tiles/LampsMinigame.h"
#include "minigames/tiles/PicrossMinigame.h"
#include "minigames/tiles/JigsawMinigame.h"
#include "minigames/tiles/PlaceAndToggleMinigame.h"
#include "minigames/tiles/PositionsMinigame.h"
#include "minigames/SlidingPlan.h"
#include "minigames/framework/MinigameObject.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <future>
#include <set>
#include <thread>
#include <tuple>

namespace Orvex {

// A project that records its saves.
class TSwProject : public CProject {
    ORVEX_CLASS(TSwProject, CProject)
public:
    std::vector<std::string> saved;
    int exits = 0;

    void ExitGame() override {
        ++exits;
        CProject::ExitGame();
    }

protected:
    void SaveGame(const std::shared_ptr<CProject_GameContent>& content, bool asyncFlag) override {
        saved.push_back(GetCurrentEntry() ? GetCurrentEntry()->GetName() : std::string());
        CProject::SaveGame(content, asyncFlag);
    }
};
ORVEX_REGISTER_CLASS(TSwProject, 0) {}

// A fader that records its plays and ends only when told.
class TSwFader : public CFaderScenario {
    ORVEX_CLASS(TSwFader, CFaderScenario)
public:
    void Play() override { ++plays; }
    float UpdateDuration() override { return 0.75f; }
    int plays = 0;
};
ORVEX_REGISTER_CLASS(TSwFader, 0) {}

// A back switcher, and a switcher that raises itself whenever its scene is
// entered.
class TSwBackSwitcher : public CHierarchySwitcher {
    ORVEX_CLASS(TSwBackSwitcher, CHierarchySwitcher)
public:
    TSwBackSwitcher() { SetKinds(false, false, true); }
};
ORVEX_REGISTER_CLASS(TSwBackSwitcher, 0) {}

class TSwExitSwitcher : public CHierarchySwitcher {
    ORVEX_CLASS(TSwExitSwitcher, CHierarchySwitcher)
public:
    TSwExitSwitcher() { SetKinds(true, false, false); }
};
ORVEX_REGISTER_CLASS(TSwExitSwitcher, 0) {}

class TSwLoopSwitcher : public CHierarchySwitcher {
    ORVEX_CLASS(TSwLoopSwitcher, CHierarchySwitcher)
public:
    void OnEnter() override {
        CHierarchySwitcher::OnEnter();
        FindProperty("Active", "")->SetBool(true);
    }
};
ORVEX_REGISTER_CLASS(TSwLoopSwitcher, 0) {}

// Counts the completions of the screens' jobs.
class TSwCounter : public CHierarchyObject {
    ORVEX_CLASS(TSwCounter, CHierarchyObject)
public:
    void Count() { ++count; }
    int count = 0;
};
ORVEX_REGISTER_CLASS(TSwCounter, 0) { b.Method("Count", &TSwCounter::Count); }

// An IO manager whose tasks run their job on a thread of their own once the
// gate opens, or that gives no task, or tasks that cannot start. A task that
// ends as it is asked is running at the first look after the gate opens and
// has ended by the next: the job finishes between the two.
class TGatedTask final : public IAsyncTask {
public:
    TGatedTask(bool startable, bool endsAsAsked, std::shared_future<void> gate)
        : m_startable(startable), m_endsAsAsked(endsAsAsked), m_gate(std::move(gate)) {}
    ~TGatedTask() override { Wait(); }
    void SetJob(AsyncTaskCallback job, bool) override { m_job = std::move(job); }
    void SetCompletion(AsyncTaskCallback) override {}
    bool Start(int32_t) override {
        if (!m_startable || m_thread.joinable())
            return false;
        m_running = true;
        m_thread = std::thread([this] {
            m_gate.wait();
            m_job(nullptr);
            m_running = false;
        });
        return true;
    }
    void RequestCancel() override {}
    bool IsRunning() const override {
        if (m_endsAsAsked && m_running && m_gate.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            m_thread.join();
            return true;
        }
        return m_running;
    }
    int32_t Wait() override {
        if (m_thread.joinable())
            m_thread.join();
        return 0;
    }
    bool IsCancellable() const override { return false; }
    bool IsCancelRequested() const override { return false; }
    int32_t GetValue() const override { return 0; }

private:
    bool m_startable;
    bool m_endsAsAsked;
    std::shared_future<void> m_gate;
    AsyncTaskCallback m_job;
    std::atomic<bool> m_running{false};
    mutable std::thread m_thread;
};

class TGatedIO final : public IOManagerTestSupport::TStubIOManager {
public:
    enum EMode { GATED, ENDS_AS_ASKED, NO_TASK, NOT_STARTABLE };
    explicit TGatedIO(EMode mode) : m_mode(mode), m_gate(m_open.get_future().share()) {}
    void Open() { m_open.set_value(); }

    std::shared_ptr<IAsyncTask> CreateAsyncTask() override {
        if (m_mode == NO_TASK)
            return nullptr;
        return std::make_shared<TGatedTask>(m_mode == GATED || m_mode == ENDS_AS_ASKED, m_mode == ENDS_AS_ASKED,
                                            m_gate);
    }

private:
    EMode m_mode;
    std::promise<void> m_open;
    std::shared_future<void> m_gate;
};

// An object that never stops moving.
class TSwBusy : public CHierarchyObject {
    ORVEX_CLASS(TSwBusy, CHierarchyObject)
public:
    bool IsAnimating(float& remaining) override {
        remaining = 1.0f;
        return true;
    }
    void FinishAnimations() override { ++finishes; }
    int finishes = 0;
};
ORVEX_REGISTER_CLASS(TSwBusy, 0) {}

namespace ProjectSwitchingTest_ {

using namespace DemoWalk;

TEST_F(DemoSwitchingTest, ClicksLeadFromTheMainMenuThroughBothLocationsBackAndResumeWhereTheGameWasLeft) {
    ASSERT_TRUE(StartDemo());
    EXPECT_TRUE(m_project->IsInMainMenu());
    const SStep walk[] = {
        {"Play", "Loading", "Harbour", true},
        {"ToLighthouse", nullptr, "Lighthouse", true},
        {"ToHarbour", nullptr, "Harbour", true},
        {"ToLighthouse", nullptr, "Lighthouse", true},
        {"ToMainMenu", "Saving", "MainMenu", false},
        // Entering the game again resumes in the location it was left in.
        {"Play", "Loading", "Lighthouse", true},
        {"ToMainMenu", "Saving", "MainMenu", false},
    };
    for (const SStep& step : walk)
        TakeStep(step);

    // Quit asks first; the question's Quit raises the exit-game switcher:
    // the menu fades out and the project ends the game (closing the window,
    // which the program test sees end with 0).
    std::shared_ptr<CDialog> question = AskToQuit();
    ASSERT_NE(question, nullptr);
    ClickWidgetThroughInput(*m_project, question->FindChild("OK"));
    m_project->Update(1.0 / 60);
    int fadingFrames = 0;
    for (int frame = 0; frame < 120; ++frame) {
        m_project->Update(1.0 / 60);
        fadingFrames += m_project->IsSwitchInProgress() ? 1 : 0;
    }
    EXPECT_GT(fadingFrames, 10);
    EXPECT_FALSE(m_project->IsSwitchInProgress());
    EXPECT_EQ(m_project->GetSwitchRequest().requester.lock(), nullptr);
    EXPECT_EQ(CurrentName(*m_project), "MainMenu") << "nothing is left or entered";
}

// The demo is a wide project painted at 1280 x 768. On a 4:3 display the
// picture is 1024 x 768 and each wide scene shows the middle of its painting;
// on a wide display it shows all of it. Either way a click lands on what is
// drawn under it.
TEST_F(DemoSwitchingTest, AWideSceneShowsItsMiddleOnA43DisplayAndAllOfItOnAWideOneWhereClicksLand) {
    struct SCase {
        int32_t screen[2];
        float picture;  // the picture's width
        float viewLeft; // the left edge of the painting's part shown
    };
    const SCase cases[] = {{{1280, 1024}, 1024.0f, 128.0f}, {{1920, 1080}, 1280.0f, 0.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen[0] << "x" << c.screen[1]);
        m_display.screen[0] = c.screen[0];
        m_display.screen[1] = c.screen[1];
        m_root.Services().host = &m_display;
        m_pointer->clientSize = vec2{c.picture, 768.0f};
        ASSERT_TRUE(StartDemo());
        CProject& project = *m_project;
        EXPECT_EQ(project.GetSetUpResolution().x, c.picture);
        EXPECT_EQ(project.GetBaseResolution().x, 1280.0f);

        for (const char* name : {"MainMenu", "the game"}) {
            SCOPED_TRACE(name);
            if (std::string(name) != "MainMenu") {
                // The way into the game is drawn at the middle of the
                // picture: a click there lands on it.
                CLorq* root = GetEngineRoot();
                auto input = std::dynamic_pointer_cast<CNewInput>(root->GetInput());
                const vec2 middle{c.picture / 2.0f, 480.0f};
                input->GetQueue()->OnMove(middle, 0);
                project.Update(1.0 / 60);
                input->GetQueue()->OnButtonDown(middle, 0, 0);
                input->GetQueue()->OnButtonUp(middle, 0, 0);
                // The first game starts in the Harbour; the next resumes
                // where the one before was left.
                const std::string first = &c == &cases[0] ? "Harbour" : "Lighthouse";
                FramesWhileAJobRuns(project, [&] { return CurrentName(project) != first; });
                ASSERT_EQ(CurrentName(project), first);
            }
            std::shared_ptr<CHierarchy> current = project.GetCurrentHierarchy();
            auto scene = SceneCast<CBaseScene2D>(current->GetRoot()->FindChild("Scene"));
            ASSERT_NE(scene, nullptr);
            EXPECT_EQ(scene->GetViewOffset().x, c.viewLeft);
            EXPECT_EQ(scene->GetViewOffset().y, 0.0f);
            EXPECT_EQ(scene->GetViewSize().x, c.picture);
            EXPECT_EQ(scene->GetViewSize().y, 768.0f);
            // The painting's middle is the picture's middle.
            EXPECT_EQ(scene->SceneToScreen(vec2{640.0f, 384.0f}).x, c.picture / 2.0f);
            EXPECT_EQ(scene->ScreenToScene(vec2{c.picture / 2.0f, 0.0f}).x, 640.0f);
        }
        // The HUD travels along and is centred the same way.
        auto hud = SceneCast<CBaseScene2D>(project.GetHUDScene());
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->GetViewOffset().x, c.viewLeft);
        // The way to the other location, at the right of the painting, lies
        // whole inside the picture, and a click on it takes the player there.
        const bool inHarbour = CurrentName(project) == "Harbour";
        const char* wayName = inHarbour ? "ToLighthouse" : "ToHarbour";
        auto way = FindSwitcher(project, wayName);
        ASSERT_NE(way, nullptr);
        const vec2 corner = way->GetWorldPosition();
        EXPECT_GE(corner.x, 0.0f);
        EXPECT_LE(corner.x + way->GetWidth(), c.picture);
        TakeStep({wayName, nullptr, inHarbour ? "Lighthouse" : "Harbour", true});

        m_project->Shutdown(true);
        m_project.reset();
    }
}

// A saved game names the project's entries by identifier: a save made before
// the demo was rebuilt still switches after it.
TEST_F(DemoSwitchingTest, AGameSavedBeforeTheDemoIsRebuiltStillSwitchesAfterIt) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    TakeStep({"ToMainMenu", "Saving", "MainMenu", false});
    m_project->Shutdown(true);
    m_project.reset();

    ASSERT_TRUE(OrvexTest::GenerateDemo(m_folder / "install"));
    Remount();
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    TakeStep({"ToLighthouse", nullptr, "Lighthouse", true});
}

TEST_F(DemoSwitchingTest, TheLogoShowsOncePerStartThenTheMenuAndTheConsoleFollowsEveryEntry) {
    // The game reads its variables from the program's folder.
    auto json = std::make_shared<CJSONManager>([] { return std::string("en"); });
    ASSERT_TRUE(json->LoadFile(m_folder / "install/game.json"));
    m_root.Services().jsonManager = json;
    CConsole::ReleaseInstance();
    ASSERT_TRUE(StartDemoAtTheLogo());
    CProject& project = *m_project;

    // The first hierarchy is the logo's own, over the whole screen.
    std::vector<std::shared_ptr<IHierarchyObject>> splashes =
        project.GetCurrentHierarchy()->CollectObjectsOfType(CSplashScreen::GetClassInfo());
    ASSERT_EQ(splashes.size(), 1u);
    auto splash = std::dynamic_pointer_cast<CSplashScreen>(splashes[0]);
    ASSERT_EQ(splash->GetEntries().size(), 1u);
    EXPECT_EQ(splash->GetEntries()[0].image, "logo.png");
    EXPECT_TRUE(splash->IsVisibleFlagSet());
    EXPECT_TRUE(splash->IsFadingIn());
    // Fade-in, hold and fade-out take 2.5 s; then the main menu follows.
    double time = 0.0;
    for (; time < 2.4; time += 1.0 / 60)
        project.Update(1.0 / 60);
    EXPECT_EQ(CurrentName(project), "Splash");
    for (; time < 3.0 && CurrentName(project) == "Splash"; time += 1.0 / 60)
        project.Update(1.0 / 60);
    EXPECT_EQ(CurrentName(project), "MainMenu");
    // The menu holds no logo of its own: a return to it shows none.
    EXPECT_TRUE(project.GetCurrentHierarchy()->CollectObjectsOfType(CSplashScreen::GetClassInfo()).empty());

    // The console stands at the root of each hierarchy the project enters.
    std::shared_ptr<CConsole> console = CConsole::GetInstance();
    console->SetVisible(true);
    for (char c : std::string("dir"))
        project.OnInputChar(static_cast<uint32_t>(c));
    project.OnInputChar('\t');
    project.OnInputChar(0x7F);
    project.Render();
    EXPECT_EQ(console->GetPrompt(), "MainMenu > dir");
    std::shared_ptr<CHierarchy> left = project.GetCurrentHierarchy();
    Click(project, "Play");
    for (int frame = 0; frame < 120 && project.GetCurrentHierarchy() == left; ++frame)
        project.Update(1.0 / 60);
    ASSERT_EQ(CurrentName(project), "Loading");
    project.Render();
    EXPECT_EQ(console->GetPrompt(), "LoadingScreen > dir");
    EXPECT_EQ(console->GetCurrentHierarchy(), project.GetCurrentHierarchy());
    CConsole::ReleaseInstance();
}

TEST_F(DemoSwitchingTest, TheInstallHoldsThePlayersProfileWithARightHashAndKeepsItWhenRebuilt) {
    const std::filesystem::path profile = std::filesystem::path(m_folder / "install") / "profile";
    CProfile player;
    ASSERT_TRUE(player.Load((profile / "Profile_01.prf").string()));
    EXPECT_EQ(player.GetName(), "Player");
    EXPECT_EQ(player.GetSaveSlot(), 1);
    EXPECT_FALSE(player.IsCorrupted());
    EXPECT_TRUE(std::filesystem::exists(profile / "GlobalProfile.prf"));

    // A rebuilt install keeps the profiles that playing wrote.
    std::ofstream(profile / "GlobalProfile.prf") << "<root><Profiles_count>5</Profiles_count></root>";
    ASSERT_TRUE(OrvexTest::GenerateDemo(m_folder / "install"));
    std::ifstream in(profile / "GlobalProfile.prf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<root><Profiles_count>5</Profiles_count></root>");
}

// --- the player's files ------------------------------------------------------------------------

// A saved game in the Lighthouse, and then a damaged, unreadable or
// unwritable file, or a write that fails half-way: after the game ran and
// quit, every byte of the player's earlier profiles and saves is still in
// the profile folder and the player was told of each failed occasion; the
// next run saves.
// Each damage is a case of its own: each plays its own first game.
enum class EPlayerFilesRun { IN_PROCESS, OTHER_USER, FILE_SIZE_LIMIT };

class PlayerFilesTest;

struct SPlayerFilesCase {
    // The case's name, as the test's name shows it.
    const char* name;
    const char* what;
    std::function<void(PlayerFilesTest&)> damage;
    EPlayerFilesRun run;
    // The steps of the run with the damage, and what is done in it before them.
    bool playsToTheMenu;
    std::function<void()> during;
    size_t messages;
    // The next run, with the folder as the player left it (readable and
    // writable again): where Play leads and the saved game it writes.
    const char* resumesIn;
    const char* laterSave;
    bool globalDamaged;
};

void PrintTo(const SPlayerFilesCase& c, std::ostream* out) { *out << c.what; }

class PlayerFilesTest : public DemoSwitchingTest, public ::testing::WithParamInterface<SPlayerFilesCase> {
public:
    static const std::vector<SPlayerFilesCase>& Cases();

protected:
    using Files = std::map<std::string, std::string>; // name: bytes

    static constexpr SStep kPlay{"Play", "Loading", "Lighthouse", true};
    static constexpr SStep kToMenu{"ToMainMenu", "Saving", "MainMenu", false};

    // One run of the game as a new process makes it: the profiles load, the
    // menu shows, the steps are taken and the game quits. Answers what the
    // player was shown.
    std::vector<std::string> Session(const std::vector<SStep>& steps, const std::function<void()>& during = {}) {
        m_root.Services().profileManager = std::make_shared<CProfileManager>();
        MessageHost host;
        // A run that only starts and quits leaves the start-up dialogs open.
        if (!StartDemo(!steps.empty())) {
            ADD_FAILURE() << "the demo did not start";
            return {};
        }
        m_project->SetHost(&host);
        for (int frame = 0; frame < 5; ++frame)
            m_project->Update(1.0 / 60);
        if (during)
            during();
        for (const SStep& step : steps)
            TakeStep(step);
        m_project->Shutdown(true);
        m_project.reset();
        return host.messages;
    }
    std::filesystem::path ProfileFolder() {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder / "data"))
            if (entry.path().filename() == "GlobalProfile.prf")
                return entry.path().parent_path();
        return {};
    }
    Files Snapshot(bool withGlobal) {
        Files files;
        for (const auto& entry : std::filesystem::directory_iterator(m_profiles)) {
            const std::string name = entry.path().filename().string();
            if (name.find("GlobalProfile") == 0 && !withGlobal)
                continue;
            files[name] = OrvexTest::ReadWholeFile(entry.path().string());
        }
        return files;
    }
    static std::string Value(const std::string& document, const std::string& element) {
        const size_t start = document.find("<" + element + ">");
        const size_t end = document.find("</" + element + ">");
        if (start == std::string::npos || end == std::string::npos || end < start)
            return "?";
        return document.substr(start + element.size() + 2, end - start - element.size() - 2);
    }
    // Every byte of the files before still lies in some file of the folder;
    // a profile file the game wrote again, for the same player and slot,
    // holds that player's newer record.
    void ExpectKept(const Files& before, const char* when) {
        const Files now = Snapshot(true);
        for (const auto& entry : before) {
            const auto& name = entry.first;
            const auto& bytes = entry.second;
            bool found = std::any_of(now.begin(), now.end(), [&](const auto& file) { return file.second == bytes; });
            if (!found && name.find("Profile_") == 0)
                found = std::any_of(now.begin(), now.end(), [&](const auto& file) {
                    return file.first.find("Profile_") == 0 && file.first.find(".prf") == file.first.size() - 4 &&
                           Value(file.second, "Player_name") == Value(bytes, "Player_name") &&
                           Value(file.second, "Save_data_index") == Value(bytes, "Save_data_index");
                });
            EXPECT_TRUE(found) << when << ": what " << name << " held is gone";
        }
    }
    void Overwrite(const std::string& name, const std::string& bytes) {
        OrvexTest::WriteWholeFile((m_profiles / name).string(), bytes);
    }
    // The file as the first game left it, with its middle byte changed.
    void FlipMiddle(const std::string& name) {
        std::string bytes = m_baseline.at(name);
        bytes[bytes.size() / 2] ^= 0x5A;
        Overwrite(name, bytes);
    }
    static std::string Garbage() { return "\x7F\x45garbage <root <<<" + std::string(300, '\xA5'); }

    std::filesystem::path m_profiles;
    // The profile folder after the first game.
    Files m_baseline;
};

const std::vector<SPlayerFilesCase>& PlayerFilesTest::Cases() {
    using P = PlayerFilesTest;
    using R = EPlayerFilesRun;
    static const std::vector<SPlayerFilesCase> cases = {
        {"GarbageProfile",
         "garbage profile",
         [](P& t) { t.Overwrite("Profile_01.prf", Garbage()); },
         R::IN_PROCESS,
         false,
         {},
         1,
         "Harbour",
         "Save_02",
         false},
        {"UnreadableProfile",
         "unreadable profile",
         [](P& t) { chmod((t.m_profiles / "Profile_01.prf").c_str(), 0); },
         R::OTHER_USER,
         false,
         {},
         1,
         "Lighthouse",
         "Save_01",
         false},
        {"GarbageGlobalProfile",
         "garbage global profile",
         [](P& t) { t.Overwrite("GlobalProfile.prf", Garbage()); },
         R::IN_PROCESS,
         false,
         {},
         1,
         "Lighthouse",
         "Save_01",
         true},
        {"ZeroLengthGlobalProfile",
         "zero-length global profile",
         [](P& t) { t.Overwrite("GlobalProfile.prf", ""); },
         R::IN_PROCESS,
         false,
         {},
         1,
         "Lighthouse",
         "Save_01",
         true},
        // The damaged player is set aside with its saved games at the start;
        // the next player takes the slot they left free.
        {"BothSavesDamaged",
         "both saves damaged",
         [](P& t) {
             t.FlipMiddle("Save_01.lrq");
             t.FlipMiddle("Save_01_bak.lrq");
         },
         R::IN_PROCESS,
         false,
         {},
         1,
         "Harbour",
         "Save_01",
         false},
        // Told at the start (the profile files cannot be written), on the
        // return to the menu (one box for its profile files and its saving
        // screen's job) and on quitting.
        {"ReadOnlyFolder",
         "read-only folder",
         [](P& t) { chmod(t.m_profiles.c_str(), 0555); },
         R::OTHER_USER,
         true,
         {},
         3,
         "Lighthouse",
         "Save_01",
         false},
        {"AWriteFailingHalfWay",
         "a write failing half-way",
         [](P&) {},
         R::FILE_SIZE_LIMIT,
         true,
         {},
         1,
         "Lighthouse",
         "Save_01",
         false},
        {"ANameOf1_5MB", "a name of 1.5 MB", [](P&) {}, R::IN_PROCESS, false,
         [] { EXPECT_EQ(GetProfileManager()->CreateProfile(std::string(1536 * 1024, 'x')), nullptr); }, 0, "Lighthouse",
         "Save_01", false},
    };
    return cases;
}

TEST_P(PlayerFilesTest, NoDamagedOrUnwritableFileCostsThePlayerASavedGameAndEveryFailureIsTold) {
    namespace fs = std::filesystem;
    const SPlayerFilesCase& c = GetParam();
    EXPECT_TRUE(Session({{"Play", "Loading", "Harbour", true}, {"ToLighthouse", nullptr, "Lighthouse", true}, kToMenu})
                    .empty());
    m_profiles = ProfileFolder();
    ASSERT_FALSE(m_profiles.empty());
    m_baseline = Snapshot(true);
    ASSERT_EQ(m_baseline.count("Profile_01.prf"), 1u);
    ASSERT_EQ(m_baseline.count("Save_01.lrq"), 1u);
    ASSERT_EQ(m_baseline.count("Save_01_bak.lrq"), 1u);
    // Half a saved game: the profile files fit below it.
    const rlim_t halfASave = m_baseline.at("Save_01.lrq").size() / 2;
    ASSERT_LT(m_baseline.at("Profile_01.prf").size() * 2, halfASave);

    if (c.run == EPlayerFilesRun::OTHER_USER)
        OrvexTest::OpenToEveryone(m_folder.Path());
    c.damage(*this);
    const Files before = Snapshot(c.globalDamaged);

    std::vector<SStep> steps;
    if (c.playsToTheMenu)
        steps = {kPlay, kToMenu};
    size_t told = 0;
    if (c.run == EPlayerFilesRun::IN_PROCESS) {
        told = Session(steps, c.during).size();
    } else if (c.run == EPlayerFilesRun::FILE_SIZE_LIMIT) {
        // In this process: the game runs its loader and writer threads as it
        // does for a player, which a forked child may not start under every
        // build.
        OrvexTest::ScopedFileSizeLimit limit(halfASave);
        ASSERT_TRUE(limit.Limited());
        told = Session(steps, c.during).size();
    } else {
        // In this process too, as another user.
        OrvexTest::ScopedOtherUser other;
        ASSERT_TRUE(other.Ok());
        told = Session(steps, c.during).size();
    }
    chmod(m_profiles.c_str(), 0755);
    chmod((m_profiles / "Profile_01.prf").c_str(), 0644);
    EXPECT_EQ(told, c.messages);
    ExpectKept(before, "after the quit");
    Files setAside;
    for (const auto& [name, bytes] : Snapshot(true))
        if (name.find(".corrupted") != std::string::npos)
            setAside[name] = bytes;

    // The next run plays on and saves, without a word.
    const fs::path saved = m_profiles / (std::string(c.laterSave) + ".lrq");
    std::error_code none;
    const fs::file_time_type previous = fs::last_write_time(saved, none);
    EXPECT_TRUE(Session({{"Play", "Loading", c.resumesIn, true}, kToMenu}).empty());
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_NE(fs::last_write_time(saved), previous);
    bool exists = false;
    EXPECT_TRUE(m_root.GetFileSystem()->CheckPackage((m_profiles / c.laterSave).string(), exists));
    ExpectKept(setAside, "after the next run");
}

INSTANTIATE_TEST_SUITE_P(, PlayerFilesTest, ::testing::ValuesIn(PlayerFilesTest::Cases()),
                         [](const ::testing::TestParamInfo<SPlayerFilesCase>& info) { return info.param.name; });

// The Lighthouse lamp: a click lights its glow, which then pulses by
// itself, and stirs the flag's waver into a stronger, faster sway.
TEST_F(DemoSwitchingTest, ClickingTheLighthouseLampLightsItsGlowAndStirsTheFlag) {
    std::shared_ptr<IHierarchyObject> scene = EnterTheLighthouse();
    ASSERT_NE(scene, nullptr);
    CProject& project = *m_project;
    auto lamp = SceneCast<CWidget>(scene->FindChild("Lamp"));
    auto glow = SceneCast<CFader>(scene->FindChild("Glow"));
    auto waver = SceneCast<CWaver>(scene->FindChild("FlagWaver"));
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(waver, nullptr);
    EXPECT_FALSE(glow->IsActive());
    EXPECT_FLOAT_EQ(glow->GetColor().a, 0.0f) << "unlit";
    EXPECT_TRUE(waver->IsActive());
    EXPECT_EQ(waver->GetElements().size(), 1u);
    const float calmAmplitude = waver->m_amplitude;

    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    const vec2 corner = lamp->GetWorldPosition();
    const vec2 at{corner.x + lamp->GetWidth() / 2, corner.y + lamp->GetHeight() / 2};
    input->GetQueue()->OnMove(at, 0);
    project.Update(1.0 / 60);
    input->GetQueue()->OnButtonDown(at, 0, 0);
    input->GetQueue()->OnButtonUp(at, 0, 0);
    project.Update(1.0 / 60);

    EXPECT_TRUE(glow->IsActive());
    ASSERT_EQ(waver->GetChanges().size(), 1u);
    const SWaverChange change = waver->GetChanges()[0];
    EXPECT_EQ(change.mask, IWaver::kChangeFrequency | IWaver::kChangeAmplitude);
    EXPECT_GT(change.targetAmplitude, calmAmplitude);

    // The glow pulses between its new bounds; the flag reaches its stronger
    // sway once the change has run.
    float dimmest = 1.0f;
    float brightest = 0.0f;
    for (int frame = 0; frame < 180; ++frame) {
        project.Update(1.0 / 60);
        dimmest = std::min(dimmest, glow->GetColor().a);
        brightest = std::max(brightest, glow->GetColor().a);
    }
    EXPECT_GT(brightest - dimmest, 0.2f);
    EXPECT_GE(dimmest, 0.15f - 0.01f);
    EXPECT_LE(brightest, 0.7f + 0.01f);
    EXPECT_TRUE(waver->GetChanges().empty());
    EXPECT_FLOAT_EQ(waver->m_amplitude, change.targetAmplitude);
}

TEST_F(DemoSwitchingTest, ClickingAWalkNodeOrTheSignWalksTheLighthouseVisitorThere) {
    std::shared_ptr<IHierarchyObject> scene = EnterTheLighthouse();
    ASSERT_NE(scene, nullptr);
    CProject& project = *m_project;
    auto visitor = SceneCast<CGraphCharacter>(scene->FindChild("Visitor"));
    auto door = SceneCast<CGraphNode>(scene->FindChild("WalkDoor"));
    auto path = SceneCast<CGraphNode>(scene->FindChild("WalkPath"));
    auto lookout = SceneCast<CGraphNode>(scene->FindChild("WalkLookout"));
    auto sign = SceneCast<CWidget>(scene->FindChild("Sign"));
    auto words = SceneCast<CWidget>(scene->FindChild("SignWords"));
    ASSERT_TRUE(visitor && door && path && lookout && sign && words);
    EXPECT_EQ(CGraphCharacter::GetCurrentCharacter(), visitor);
    // Entering the location placed the visitor on the door.
    EXPECT_TRUE(visitor->IsInNode(door));

    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    const auto click = [&](const vec2& at) {
        input->GetQueue()->OnMove(at, 0);
        project.Update(1.0 / 60);
        input->GetQueue()->OnButtonDown(at, 0, 0);
        input->GetQueue()->OnButtonUp(at, 0, 0);
        project.Update(1.0 / 60);
    };
    const auto walkUntilIn = [&](const std::shared_ptr<CGraphNode>& node) {
        for (int frame = 0; frame < 900 && !visitor->IsInNode(node); ++frame)
            project.Update(1.0 / 60);
        return visitor->IsInNode(node);
    };
    click(path->GetWorldPosition());
    EXPECT_FALSE(visitor->GetRoute().empty()) << "walking";
    EXPECT_TRUE(walkUntilIn(path));
    EXPECT_EQ(visitor->GetTextureName(), "visitor_idle.png");
    EXPECT_FLOAT_EQ(visitor->GetScale().x, path->GetCharacterScale());

    // The sign walks the visitor to the lookout and shows its words there.
    EXPECT_FALSE(words->IsVisibleFlagSet());
    const vec2 corner = sign->GetWorldPosition();
    click(vec2{corner.x + sign->GetWidth() / 2, corner.y + sign->GetHeight() / 2});
    EXPECT_FALSE(words->IsVisibleFlagSet()) << "not before the visitor arrives";
    EXPECT_TRUE(walkUntilIn(lookout));
    EXPECT_TRUE(words->IsVisibleFlagSet());
}

TEST_F(DemoSwitchingTest, ClickingTheLighthouseKeeperShowsHisRemarkInTheHUDsCommentPanel) {
    std::shared_ptr<IHierarchyObject> scene = EnterTheLighthouse();
    ASSERT_NE(scene, nullptr);
    CProject& project = *m_project;
    auto keeper = SceneCast<CWidget>(scene->FindChild("Keeper"));
    std::shared_ptr<IHierarchyObject> hud = project.GetHUDScene();
    ASSERT_TRUE(keeper && hud);
    auto panel = SceneCast<CWidget>(hud->FindChild("Comment"));
    ASSERT_NE(panel, nullptr);
    std::shared_ptr<IHierarchyObject> text = hud->FindChild("Comment")->FindChild("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(panel->IsVisibleFlagSet());

    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    const vec2 corner = keeper->GetWorldPosition();
    const vec2 at{corner.x + keeper->GetWidth() / 2, corner.y + keeper->GetHeight() / 2};
    input->GetQueue()->OnMove(at, 0);
    project.Update(1.0 / 60);
    input->GetQueue()->OnButtonDown(at, 0, 0);
    input->GetQueue()->OnButtonUp(at, 0, 0);
    project.Update(1.0 / 60);

    // The panel shows the remark.
    EXPECT_TRUE(panel->IsVisibleFlagSet());
    std::string caption;
    text->FindProperty("Caption", "")->GetString(caption);
    EXPECT_EQ(caption, "DEMO_KEEPER_REMARK");
    // It goes again after its seconds.
    for (int frame = 0; frame < 60 * 8; ++frame)
        project.Update(1.0 / 60);
    EXPECT_FALSE(panel->IsVisibleFlagSet());
}

// The Lighthouse's telescope: the close-up cursor over it, a click into its
// full-screen view, whose back switcher shows "Nav Back" and leads back.
TEST_F(DemoSwitchingTest, TheTelescopeLeadsIntoItsFullScreenViewWhoseBackSwitcherReturnsToTheLighthouse) {
    auto cursor =
        std::make_shared<CCursor>([](bool) { return std::make_shared<CursorTestSupport::QuietCursorImpl>(); });
    m_root.Services().cursor = cursor;
    ASSERT_NE(EnterTheLighthouse(), nullptr);
    CProject& project = *m_project;
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    // The pointer rests on the switcher; the cursor it shows there.
    const auto pointAt = [&](const char* name) {
        std::shared_ptr<CHierarchySwitcher> switcher = FindSwitcher(project, name);
        if (!switcher)
            return std::string("(no ") + name + ")";
        const vec2 corner = switcher->GetWorldPosition();
        input->GetQueue()->OnMove(vec2{corner.x + switcher->GetWidth() / 2, corner.y + switcher->GetHeight() / 2}, 0);
        project.Update(1.0 / 60);
        return cursor->GetLayerState(CHierarchySwitcher::kCursorLayer).name;
    };
    auto telescope = std::dynamic_pointer_cast<CFullscreenZoomSwitcher>(FindSwitcher(project, "Telescope"));
    ASSERT_NE(telescope, nullptr);
    EXPECT_TRUE(telescope->IsReady());
    EXPECT_FALSE(telescope->IsOnDiaryMap());
    EXPECT_EQ(pointAt("Telescope"), "Close Up");
    TakeStep({"Telescope", nullptr, "Telescope", true});

    auto back = std::dynamic_pointer_cast<CBackSwitcher>(FindSwitcher(project, "Back"));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetSwitchTarget(), nullptr);
    EXPECT_EQ(back->GetSwitchTarget()->GetName(), "Lighthouse");
    EXPECT_EQ(pointAt("Back"), "Nav Back");
    TakeStep({"Back", nullptr, "Lighthouse", true});
    m_root.Services().cursor.reset();
}

// Quit in the main menu darkens the screen and fades the question in over
// the menu; its Stay closes it and the menu goes on.
TEST_F(DemoSwitchingTest, QuitAsksFirstAndStayClosesTheQuestion) {
    ASSERT_TRUE(StartDemo());
    std::shared_ptr<CHierarchy> menu = m_project->GetCurrentHierarchy();
    std::shared_ptr<CDialog> question = AskToQuit();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetClassName(), "CQuestionQuitDialog");
    EXPECT_EQ(question->GetParent(), menu->FindObject("Scene")) << "shown in the menu's scene";
    EXPECT_FLOAT_EQ(question->GetColor().a, 1.0f);
    // It darkens the screen (no renderer here: the switch alone).
    EXPECT_TRUE(question->m_screenBackground);
    // The menu below takes no click while the question is open.
    EXPECT_EQ(menu->Pick(vec2{10.0f, 10.0f}, false), nullptr);

    ClickWidgetThroughInput(*m_project, question->FindChild("Cancel"));
    for (int frame = 0; frame < 20; ++frame)
        m_project->Update(1.0 / 60);
    EXPECT_EQ(menu->GetTopDialog(), nullptr);
    EXPECT_FALSE(question->IsVisibleFlagSet());
    EXPECT_EQ(question->GetHierarchy(), m_project->GetDialogHierarchy(0)) << "back home";
    EXPECT_FALSE(m_project->IsSwitchInProgress());
    EXPECT_EQ(CurrentName(*m_project), "MainMenu");
}

// The HUD's zoom scene shows the Harbour's close-up (a drawer) and pop-up (a
// note): entering the Harbour takes them in, the scene's scenarios open and
// close them, and leaving the Harbour sends them home again.
TEST_F(DemoSwitchingTest, TheHarboursCloseUpOpensInTheHUDsZoomSceneAndItsContentsGoHomeWhenTheHarbourIsLeft) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    std::shared_ptr<IHierarchyObject> harbour = m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
    ASSERT_NE(harbour, nullptr);
    std::shared_ptr<IHierarchyObject> hud = m_project->GetHUDScene();
    ASSERT_NE(hud, nullptr);
    auto zoom = std::dynamic_pointer_cast<CZoomScene>(hud->FindChild("Zoom"));
    ASSERT_NE(zoom, nullptr);
    std::shared_ptr<IHierarchyObject> contentNode = zoom->FindChild("ContentHolder")->FindChild("ContentNode");
    std::shared_ptr<IHierarchyObject> popUpNode = zoom->FindChild("PopUpHolder")->FindChild("PopUpNode");
    auto drawer = std::dynamic_pointer_cast<CZoomContent>(contentNode->FindChild("Drawer"));
    auto note = std::dynamic_pointer_cast<CZoomContent>(popUpNode->FindChild("Note"));
    ASSERT_NE(drawer, nullptr) << "the Harbour's close-up is in the zoom scene";
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(CZoomScene::IsZoomOpen());

    // The close-up opens; the show scenario's end calls "AfterShow".
    drawer->Open(nullptr);
    EXPECT_TRUE(zoom->IsVisibleFlagSet());
    EXPECT_TRUE(zoom->IsInTransition());
    for (int frame = 0; frame < 120 && zoom->IsInTransition(); ++frame)
        m_project->Update(1.0 / 60);
    EXPECT_FALSE(zoom->IsInTransition()) << "the show scenario ended";
    EXPECT_TRUE(zoom->IsEnabled());
    EXPECT_TRUE(CZoomScene::IsZoomOpen());
    EXPECT_EQ(IZoomScene::GetOpenContent(), drawer);

    // Its close (the frame's button calls the scene's "Hide") keeps it open
    // until the hide scenario's end calls "AfterHide".
    zoom->Hide();
    int openFrames = 0;
    for (int frame = 0; frame < 120 && zoom->IsInTransition(); ++frame) {
        openFrames += CZoomScene::IsZoomOpen() ? 1 : 0;
        m_project->Update(1.0 / 60);
    }
    EXPECT_GT(openFrames, 5);
    EXPECT_FALSE(CZoomScene::IsZoomOpen());
    EXPECT_FALSE(drawer->IsVisibleFlagSet());
    EXPECT_FALSE(zoom->IsVisibleFlagSet());

    // The note pops up; leaving the Harbour closes it and returns both home.
    note->Open(nullptr);
    for (int frame = 0; frame < 120 && zoom->IsInTransition(); ++frame)
        m_project->Update(1.0 / 60);
    EXPECT_EQ(IZoomScene::GetOpenContent(), note);
    // The open pop-up takes the clicks meant for the location: the way out
    // is taken as its button would.
    std::shared_ptr<CHierarchySwitcher> way = FindSwitcher(*m_project, "ToLighthouse");
    ASSERT_NE(way, nullptr);
    way->SwitchToTarget();
    for (int frame = 0; frame < 600 && CurrentName(*m_project) != "Lighthouse"; ++frame)
        m_project->Update(1.0 / 60);
    ASSERT_EQ(CurrentName(*m_project), "Lighthouse");
    EXPECT_FALSE(CZoomScene::IsZoomOpen());
    EXPECT_FALSE(note->IsVisibleFlagSet());
    EXPECT_EQ(drawer->GetParent(), harbour);
    EXPECT_EQ(note->GetParent(), harbour);
}

// The player opens the drawer with a click on its switcher and closes it
// with the frame's button.
TEST_F(DemoSwitchingTest, ClickingTheHarboursDrawerSwitcherOpensItsCloseUpAndTheFramesButtonClosesIt) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    auto zoom = std::dynamic_pointer_cast<CZoomScene>(m_project->GetHUDScene()->FindChild("Zoom"));
    ASSERT_NE(zoom, nullptr);
    // A click at the middle of the named widget, through the input queue.
    auto clickOn = [&](const std::string& name) {
        std::shared_ptr<CWidget> widget;
        for (CHierarchyObjectIterator it(m_project->GetCurrentHierarchy()->GetRoot());
             std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance())
            if (!widget && object->GetName() == name)
                widget = SceneCast<CWidget>(object);
        ASSERT_NE(widget, nullptr) << name;
        auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        ASSERT_NE(input, nullptr);
        const vec2 corner = widget->GetWorldPosition();
        const vec2 at{corner.x + widget->GetWidth() / 2, corner.y + widget->GetHeight() / 2};
        input->GetQueue()->OnMove(at, 0);
        m_project->Update(1.0 / 60);
        input->GetQueue()->OnButtonDown(at, 0, 0);
        input->GetQueue()->OnButtonUp(at, 0, 0);
        m_project->Update(1.0 / 60);
        for (int frame = 0; frame < 120 && zoom->IsInTransition(); ++frame)
            m_project->Update(1.0 / 60);
    };
    clickOn("DrawerSwitcher");
    EXPECT_TRUE(CZoomScene::IsZoomOpen());
    EXPECT_EQ(IZoomScene::GetOpenContent(), zoom->GetCurrentContent());
    EXPECT_EQ(zoom->GetCurrentContent()->GetName(), "Drawer");
    clickOn("Close");
    EXPECT_FALSE(CZoomScene::IsZoomOpen());
    EXPECT_FALSE(zoom->IsVisibleFlagSet());
}

// The Harbour's conversation: a click on the harbour master's portrait
// fades the chat panel in with the greeting and the answers it offers (not
// the Lighthouse question before the Lighthouse was visited); an answer
// leads to the next state, and the goodbye fades the panel out again.
TEST_F(DemoSwitchingTest, TheHarbourMastersPortraitStartsHisConversationWhoseGoodbyeClosesThePanel) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    std::shared_ptr<IHierarchyObject> scene = m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
    ASSERT_NE(scene, nullptr);
    auto portrait = SceneCast<CWidget>(scene->FindChild("MasterPortrait"));
    auto panel = SceneCast<CWidget>(scene->FindChild("ChatPanel"));
    ASSERT_TRUE(portrait && panel);
    const auto child = [&](const std::string& name) { return SceneCast<CWidget>(panel->FindChild(name)); };
    const auto caption = [](const std::shared_ptr<CWidget>& label) {
        std::string text;
        if (label)
            label->FindProperty("Caption", "")->GetString(text);
        return text;
    };
    // A click at the middle of the widget, then the second and a half a
    // state change takes.
    const auto click = [&](const std::shared_ptr<CWidget>& widget) {
        ClickWidgetThroughInput(*m_project, widget);
        for (int frame = 0; frame < 90; ++frame)
            m_project->Update(1.0 / 60);
    };
    EXPECT_FALSE(panel->IsVisibleFlagSet());
    click(portrait);
    EXPECT_TRUE(panel->IsVisibleFlagSet());
    EXPECT_EQ(caption(child("Header")), "DEMO_CHAT_GREETING");
    EXPECT_EQ(caption(child("Option1")), "DEMO_CHAT_ASK_HARBOUR");
    EXPECT_EQ(caption(child("Option2")), "DEMO_CHAT_GOODBYE");
    EXPECT_EQ(caption(child("Option3")), "");
    EXPECT_FALSE(child("Option3")->IsVisibleFlagSet());

    // An answer lights up under the pointer and goes back to its amber when
    // the pointer leaves it.
    const auto colour = [](const std::shared_ptr<CWidget>& label) {
        std::string text;
        label->FindProperty("Color", "")->GetString(text);
        return text;
    };
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    const std::string amber = colour(child("Option1"));
    EXPECT_EQ(amber, colour(child("Option2")));
    input->GetQueue()->OnMove(MiddleOf(*child("Option1")), 0);
    RoadFrames(*m_project, 20);
    EXPECT_EQ(colour(child("Option1")), "1:1:1:1");
    EXPECT_EQ(colour(child("Option2")), amber) << "only the answer under the pointer";
    input->GetQueue()->OnMove(vec2{640.0f, 700.0f}, 0);
    RoadFrames(*m_project, 20);
    EXPECT_EQ(colour(child("Option1")), amber);

    click(child("Option1"));
    EXPECT_EQ(caption(child("Header")), "DEMO_CHAT_HARBOUR");
    EXPECT_EQ(caption(child("Option1")), "DEMO_CHAT_ASK_ELSE");
    EXPECT_EQ(caption(child("Option2")), "DEMO_CHAT_GOODBYE");
    EXPECT_TRUE(panel->IsVisibleFlagSet());

    click(child("Option2"));
    EXPECT_FALSE(panel->IsVisibleFlagSet());
    EXPECT_EQ(caption(child("Header")), "");
    EXPECT_EQ(caption(child("Option1")), "");
}

// --- the cases ----------------------------------------------------------------------------------

struct SObject {
    std::string path; // from the map's root, joined by "/"
    std::string className;
    std::vector<std::pair<std::string, std::string>> set; // "@entry" names a project entry
};

class ProjectSwitchingTest : public GameContentTestSupport::ProfileFolderFixture {
protected:
    void TearDown() override {
        if (m_project)
            m_project->Shutdown(true);
        m_project.reset();
        ProfileFolderFixture::TearDown();
    }

    // Menu, and in the content: A, B, C (locations), Cut, Loop1/Loop2
    // (cut-scenes that lead to each other on entry), HO (a hidden-object
    // scene) and the HUD with the
    // faders of ordinary entries.
    void Build(const std::map<std::string, std::vector<SObject>>& extra = {},
               const std::vector<std::pair<std::string, std::string>>& entrySettings = {}) {
        std::shared_ptr<CHierarchy> h = Make();
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("game", "TSwProject", nullptr);
        std::shared_ptr<IHierarchyObject> content = h->CreateNamedObject("Content", "CProject_GameContent", root);
        struct SEntry {
            const char* name;
            const char* className;
            bool inContent;
        };
        // clang-format off
        const SEntry entries[] = {
            {"MainMenu", "CProject_Hierarchy", false}, {"HUD", "CProject_HUD", true},
            {"A", "CProject_Location", true},          {"B", "CProject_Location", true},
            {"C", "CProject_Location", true},          {"Cut", "CProject_CutScene", true},
            {"Loop1", "CProject_CutScene", true},      {"Loop2", "CProject_CutScene", true},
            {"HO", "CProject_HOGame", true},
            {"Loading", "CProject_CutSceneWorkingThread", false},
            {"Saving", "CProject_CutSceneWorkingThread", false},
        };
        // clang-format on
        for (const SEntry& entry : entries) {
            std::shared_ptr<IHierarchyObject> made =
                h->CreateNamedObject(entry.name, entry.className, entry.inContent ? content : root);
            made->FindProperty("Filename", "")->SetString(std::string(entry.name) + ".map");
            m_ids[entry.name] = GuidToString(made->GetId());
        }
        h->FindObject("MainMenu")->FindProperty("Is Main Menu", "")->SetString("1");
        m_ids["Content"] = GuidToString(content->GetId());
        // The screens: a load of the content and a save; their
        // "OnJobCompleted" actions count on the counter.
        std::shared_ptr<IHierarchyObject> counter = h->CreateNamedObject("Counter", "TSwCounter", root);
        for (const char* screen : {"Loading", "Saving"}) {
            std::shared_ptr<IHierarchyObject> entry = h->FindObject(screen);
            entry->FindProperty("Job Type", "")->SetString(screen == std::string("Loading") ? "0" : "1");
            std::shared_ptr<IHierarchyObject> action =
                h->CreateNamedObject("OnJobCompleted_Count", "CCallFunctionAction", entry);
            action->FindProperty("Object", "")->SetString(GuidToString(counter->GetId()));
            action->FindProperty("Function", "")->SetString("Count");
        }
        h->FindObject("Loading")->FindProperty("Content", "")->SetString(m_ids["Content"]);
        root->FindProperty("StartUp Hierarchy", "")->SetString(m_ids["MainMenu"]);
        for (const auto& [path, value] : entrySettings) {
            const size_t at = path.find(':');
            std::shared_ptr<IHierarchyObject> entry = FindEntry(h, path.substr(0, at));
            std::string text = value;
            if (!text.empty() && text[0] == '@')
                text = m_ids[text.substr(1)];
            entry->FindProperty(path.substr(at + 1), "")->SetString(text);
        }

        std::map<std::string, std::vector<SObject>> maps = {
            {"MainMenu",
             {{"Scene", "CHierarchyObject2D", {}}, {"Scene/ToA", "CHierarchySwitcher", {{"Target", "@A"}}}}},
            {"HUD",
             {{"HUDScene", "CHierarchyObject2D", {}},
              {"HUDScene/Faders", "CHierarchyObject2D", {}},
              {"HUDScene/Faders/Out", "TSwFader", {{"Direction", "1"}}},
              {"HUDScene/Faders/In", "TSwFader", {{"Direction", "0"}}}}},
            {"A",
             {{"Scene", "CHierarchyObject2D", {}},
              {"Scene/ToB", "CHierarchySwitcher", {{"Target", "@B"}}},
              {"Scene/ToMenu", "CHierarchySwitcher", {{"Target", "@MainMenu"}}},
              {"Scene/ToCut", "CHierarchySwitcher", {{"Target", "@Cut"}}},
              {"TopScene2D", "CHierarchyObject2D", {}},
              {"Over", "CHierarchyObject2D", {}}}},
            {"B",
             {{"Scene", "CHierarchyObject2D", {}},
              {"Scene/Back", "TSwBackSwitcher", {}},
              {"Scene/ToC", "CHierarchySwitcher", {{"Target", "@C"}}},
              {"Scene/ToMenu", "CHierarchySwitcher", {{"Target", "@MainMenu"}}}}},
            {"C", {{"Scene", "CHierarchyObject2D", {}}, {"Scene/Back", "TSwBackSwitcher", {}}}},
            {"Cut", {{"Scene", "CHierarchyObject2D", {}}, {"Scene/ToB", "CHierarchySwitcher", {{"Target", "@B"}}}}},
            {"Loop1", {{"Scene", "CHierarchyObject2D", {}}, {"Scene/Go", "TSwLoopSwitcher", {{"Target", "@Loop2"}}}}},
            {"Loop2", {{"Scene", "CHierarchyObject2D", {}}, {"Scene/Go", "TSwLoopSwitcher", {{"Target", "@Loop1"}}}}},
            {"HO", {{"Scene", "CHierarchyObject2D", {}}}},
            {"Loading",
             {{"Scene", "CHierarchyObject2D", {}},
              {"Scene/Bar", "CProgressBar", {}},
              {"Scene/Go", "CHierarchySwitcher", {{"Target", "@A"}}}}},
            {"Saving",
             {{"Scene", "CHierarchyObject2D", {}}, {"Scene/Go", "CHierarchySwitcher", {{"Target", "@MainMenu"}}}}},
        };
        for (const auto& [name, objects] : extra)
            maps[name].insert(maps[name].end(), objects.begin(), objects.end());
        for (const auto& [name, objects] : maps)
            WriteMap(name, objects);
        WriteFile("sw.lorqproject", DocumentOf(*h));
        h->Unload();
        Remount();
        m_project = std::dynamic_pointer_cast<TSwProject>(m_root.LoadProject("sw.lorqproject", 0, false));
        ASSERT_NE(m_project, nullptr);
        m_project->Start();
        m_project->EnterFirstHierarchy();
    }

    static std::shared_ptr<IHierarchyObject> FindEntry(const std::shared_ptr<CHierarchy>& h, const std::string& name) {
        std::shared_ptr<IHierarchyObject> root = h->GetRoot();
        std::shared_ptr<IHierarchyObject> found = root->FindChild(name);
        return found ? found : root->FindChild("Content")->FindChild(name);
    }

    void WriteMap(const std::string& name, const std::vector<SObject>& objects) {
        std::shared_ptr<CHierarchy> h = Make();
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject(name, "CHierarchyRoot", nullptr);
        for (const SObject& object : objects) {
            const size_t slash = object.path.rfind('/');
            std::shared_ptr<IHierarchyObject> parent = root;
            for (size_t from = 0; slash != std::string::npos && from < slash;) {
                const size_t next = std::min(object.path.find('/', from), slash);
                parent = parent->FindChild(object.path.substr(from, next - from));
                from = next + 1;
            }
            std::shared_ptr<IHierarchyObject> made = h->CreateNamedObject(
                slash == std::string::npos ? object.path : object.path.substr(slash + 1), object.className, parent);
            for (const auto& [property, value] : object.set)
                made->FindProperty(property, "")->SetString(value[0] == '@' ? m_ids[value.substr(1)] : value);
        }
        WriteFile(name + ".map", DocumentOf(*h));
        h->Unload();
    }

    // Runs frames until the current hierarchy changes (at most a few).
    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i)
            m_project->Update(1.0 / 60);
    }
    void Go(const std::string& switcher) {
        Click(*m_project, switcher);
        Frames();
        EndFadeOut();
        Frames();
    }
    std::shared_ptr<TSwFader> Fader(const char* name) {
        std::shared_ptr<IHierarchyObject> hud = m_project->GetHUDScene();
        return hud ? std::dynamic_pointer_cast<TSwFader>(hud->FindChild("Faders")->FindChild(name)) : nullptr;
    }
    void EndFadeOut() {
        if (std::shared_ptr<TSwFader> out = Fader("Out"); out && m_project->IsSwitchInProgress())
            out->FireTrigger("OnEnd");
    }

    std::shared_ptr<CProject_Hierarchy> Entry(const std::string& name) {
        std::shared_ptr<IHierarchyObject> found = m_project->FindChild(name);
        if (!found)
            found = m_project->FindChild("Content")->FindChild(name);
        return std::dynamic_pointer_cast<CProject_Hierarchy>(found);
    }
    // A developer jump carried out: after it the entry is entered and no
    // frame has polled a job yet.
    void SwitchTo(const std::string& name) {
        m_project->JumpTo(Entry(name));
        Frames();
        if (m_project->IsSwitchInProgress()) {
            EndFadeOut();
            Frames();
        }
    }
    // Frames, each leaving the job's worker a moment, until the screen's
    // job has completed (at most a minute).
    void FramesUntilCompleted() {
        FramesWhileAJobRuns(*m_project, [&] { return Completions() == 0; });
    }
    int Completions() { return std::dynamic_pointer_cast<TSwCounter>(m_project->FindChild("Counter"))->count; }
    bool JobConnected() {
        std::shared_ptr<CTrigger> trigger = m_project->FindTrigger("UpdateWorkingThread");
        return trigger && trigger->GetHandlerCount() > 0;
    }
    std::shared_ptr<CProject_GameContent> Content() {
        return std::dynamic_pointer_cast<CProject_GameContent>(m_project->FindChild("Content"));
    }

    std::map<std::string, std::string> m_ids;
    std::shared_ptr<TSwProject> m_project;
};

TEST_F(ProjectSwitchingTest, AFadeOutEndsBeforeTheSwitchAndTheFadeInFollowsTheEntry) {
    Build();
    Go("ToA");
    ASSERT_EQ(CurrentName(*m_project), "A");
    std::shared_ptr<TSwFader> out = Fader("Out");
    std::shared_ptr<TSwFader> in = Fader("In");
    ASSERT_NE(out, nullptr);
    // The content's faders registered; without one the duration is 0.5.
    EXPECT_EQ(m_project->FindFader(1, 0), out);
    EXPECT_FLOAT_EQ(m_project->GetTransitionDuration(1, 0), 0.75f);
    EXPECT_FLOAT_EQ(m_project->GetTransitionDuration(1, 1), 0.5f);
    EXPECT_EQ(in->plays, 1);

    Click(*m_project, "ToB");
    Frames(3);
    // Fading out: still in A, no second fade starts.
    EXPECT_EQ(CurrentName(*m_project), "A");
    EXPECT_TRUE(m_project->IsSwitchInProgress());
    EXPECT_EQ(out->plays, 1);
    out->FireTrigger("OnEnd");
    EXPECT_FALSE(m_project->IsSwitchInProgress());
    Frames();
    EXPECT_EQ(CurrentName(*m_project), "B");
    EXPECT_EQ(in->plays, 2);
    // The switch runs once per fade-out.
    Frames(2);
    EXPECT_EQ(CurrentName(*m_project), "B");
    EXPECT_EQ(m_project->GetBackEntry()->GetName(), "A");
    // The back switcher of B leads back to A.
    std::shared_ptr<CHierarchySwitcher> back = FindSwitcher(*m_project, "Back");
    ASSERT_NE(back->GetSwitchTarget(), nullptr);
    EXPECT_EQ(back->GetSwitchTarget()->GetName(), "A");
}

TEST_F(ProjectSwitchingTest, OfTwoActiveSwitchersTheFirstWinsAndTheOtherStaysRaisedUntilItsSceneIsEntered) {
    Build();
    Go("ToA");
    std::shared_ptr<CHierarchySwitcher> toB = FindSwitcher(*m_project, "ToB");
    std::shared_ptr<CHierarchySwitcher> toMenu = FindSwitcher(*m_project, "ToMenu");
    toMenu->FindProperty("Active", "")->SetBool(true);
    toB->FindProperty("Active", "")->SetBool(true);
    Frames();
    EndFadeOut();
    Frames();
    EXPECT_EQ(CurrentName(*m_project), "B");
    EXPECT_TRUE(IsActive(toMenu));
    // Entering A again clears it.
    m_project->JumpTo(std::dynamic_pointer_cast<CProject_Hierarchy>(m_project->GetBackEntry()));
    Frames();
    EndFadeOut();
    Frames();
    EXPECT_EQ(CurrentName(*m_project), "A");
    EXPECT_FALSE(IsActive(toMenu));
}

// The switchers are collected on entry and again when a dialog opens, each
// with its "Active" flag: one deleted since is passed over even when raised,
// and one added before the others is read through its own flag, not the one
// that stood in its place before.
TEST_F(ProjectSwitchingTest, SwitchersCollectedAgainAreEachReadThroughTheirOwnFlag) {
    Build();
    Go("ToA");
    std::shared_ptr<CHierarchy> a = m_project->GetCurrentHierarchy();
    ASSERT_NE(a, nullptr);
    std::shared_ptr<CHierarchySwitcher> toB = FindSwitcher(*m_project, "ToB");
    ASSERT_NE(toB, nullptr);
    toB->FindProperty("Active", "")->SetBool(true);
    a->DeleteObject(toB);
    toB.reset();
    Frames();
    EndFadeOut();
    Frames();
    EXPECT_EQ(CurrentName(*m_project), "A");

    std::shared_ptr<IHierarchyObject> scene = a->GetRoot()->FindChild("Scene");
    ASSERT_NE(scene, nullptr);
    std::shared_ptr<IHierarchyObject> toC = a->CreateNamedObject("ToC", "CHierarchySwitcher", scene);
    ASSERT_NE(toC, nullptr);
    toC->FindProperty("Target", "")->SetString(m_ids["C"]);
    while (toC->MoveUp()) {
    }
    m_project->OnDialogOpened(false);
    // The first flag read now is ToC's; ToMenu's stays down.
    toC->FindProperty("Active", "")->SetBool(true);
    Frames();
    EndFadeOut();
    Frames();
    EXPECT_EQ(CurrentName(*m_project), "C");
    EXPECT_FALSE(IsActive(toC));
}

TEST_F(ProjectSwitchingTest, ANoFadeSwitcherSwitchesInTheSameFrameWithoutFades) {
    Build();
    Go("ToA");
    std::shared_ptr<TSwFader> in = Fader("In");
    std::shared_ptr<TSwFader> out = Fader("Out");
    const int inPlays = in->plays;
    FindSwitcher(*m_project, "ToB")->FindProperty("NoFade", "")->SetBool(true);
    Click(*m_project, "ToB");
    Frames();
    EXPECT_EQ(CurrentName(*m_project), "B");
    EXPECT_EQ(out->plays, 0);
    EXPECT_EQ(in->plays, inPlays);
}

TEST_F(ProjectSwitchingTest, AReturnToTheMainMenuOrAJumpDuringAFadeOutReplacesTheTarget) {
    for (bool menu : {true, false}) {
        SCOPED_TRACE(menu);
        Build();
        Go("ToA");
        Click(*m_project, "ToB");
        Frames();
        ASSERT_TRUE(m_project->IsSwitchInProgress());
        if (menu)
            m_project->ReturnToMainMenu();
        else
            m_project->JumpTo(
                std::dynamic_pointer_cast<CProject_Hierarchy>(m_project->FindChild("Content")->FindChild("C")));
        Frames(2);
        EXPECT_EQ(Fader("Out")->plays, 1);
        EndFadeOut();
        Frames();
        EXPECT_EQ(CurrentName(*m_project), menu ? "MainMenu" : "C");
        EXPECT_FALSE(m_project->IsReturnToMainMenuRequested());
        // A return to the main menu closes the content without saving.
        EXPECT_EQ(m_project->IsContentOpen(), !menu);
        EXPECT_TRUE(m_project->saved.empty());
        m_project->Shutdown(true);
        m_project.reset();
    }
}

TEST_F(ProjectSwitchingTest, EnteringTheContentAgainResumesFromTheSaveOnlyWhenSavingIsOn) {
    for (int useSave : {1, 0}) {
        SCOPED_TRACE(useSave);
        m_config->SetInt("USE_SAVE", useSave);
        Build();
        Go("ToA");
        Go("ToB");
        Go("ToMenu");
        EXPECT_EQ(CurrentName(*m_project), "MainMenu");
        EXPECT_EQ(m_project->saved, useSave ? std::vector<std::string>{"B"} : std::vector<std::string>{});
        EXPECT_FALSE(m_project->IsContentOpen());
        Go("ToA");
        EXPECT_EQ(CurrentName(*m_project), useSave ? "B" : "A");
        m_project->Shutdown(true);
        m_project.reset();
    }
}

TEST_F(ProjectSwitchingTest, ForceNoBackKeepsTheBackEntry) {
    Build({}, {{"B:Force No Back", "1"}});
    Go("ToA");
    Go("ToB");
    EXPECT_EQ(m_project->GetBackEntry()->GetName(), "A");
    Go("ToC");
    EXPECT_EQ(CurrentName(*m_project), "C");
    EXPECT_EQ(m_project->GetBackEntry()->GetName(), "A");
    EXPECT_EQ(FindSwitcher(*m_project, "Back")->GetSwitchTarget()->GetName(), "A");
}

TEST_F(ProjectSwitchingTest, QuittingDuringACutSceneThatLeadsToALocationSavesThatLocation) {
    m_config->SetInt("USE_SAVE", 1);
    Build();
    Go("ToA");
    Go("ToCut");
    ASSERT_EQ(CurrentName(*m_project), "Cut");
    // The cut-scene ends and raises its switcher as the game quits.
    FindSwitcher(*m_project, "ToB")->FindProperty("Active", "")->SetBool(true);
    m_project->SaveOnExit();
    EXPECT_EQ(m_project->saved, std::vector<std::string>{"B"});
}

TEST_F(ProjectSwitchingTest, SavingStopsFollowingScenesThatSwitchToEachOtherOnEntry) {
    m_config->SetInt("USE_SAVE", 1);
    Build();
    Go("ToA");
    m_project->JumpTo(
        std::dynamic_pointer_cast<CProject_Hierarchy>(m_project->FindChild("Content")->FindChild("Loop1")));
    Frames();
    EndFadeOut();
    Frames();
    ASSERT_EQ(CurrentName(*m_project), "Loop1");
    m_project->SaveGameState(false, false);
    ASSERT_EQ(m_project->saved.size(), 1u);
    EXPECT_TRUE(m_project->saved[0] == "Loop1" || m_project->saved[0] == "Loop2");
}

TEST_F(ProjectSwitchingTest, TheHUDTravelsIntoLocationsButNotIntoCutScenesAndTopScene2DStaysLast) {
    Build();
    Go("ToA");
    std::shared_ptr<IHierarchyObject> hud = m_project->GetHUDScene();
    ASSERT_NE(hud, nullptr);
    std::shared_ptr<IHierarchyObject> root = m_project->GetCurrentHierarchy()->GetRoot();
    EXPECT_EQ(hud->GetParent(), root);
    EXPECT_EQ(root->GetChild(root->GetChildCount() - 1)->GetName(), "TopScene2D");
    // Moving it again where it already is keeps it in place; "TopScene2D"
    // still goes last.
    root->FindChild("TopScene2D")->MoveToParent(root, false);
    m_project->MoveHUDIntoCurrentHierarchy(false, false);
    EXPECT_EQ(hud->GetParent(), root);
    EXPECT_EQ(root->GetChild(root->GetChildCount() - 1)->GetName(), "TopScene2D");

    Go("ToCut");
    EXPECT_EQ(CurrentName(*m_project), "Cut");
    EXPECT_NE(hud->GetHierarchy(), m_project->GetCurrentHierarchy());
    // B has no "TopScene2D": the HUD still comes in.
    Go("ToB");
    EXPECT_EQ(hud->GetHierarchy(), m_project->GetCurrentHierarchy());
}

TEST_F(ProjectSwitchingTest, TheZoomSceneFallsBackFromTheEntryToTheProjectToTheHUD) {
    Build();
    Go("ToA");
    auto entryA = std::dynamic_pointer_cast<CProject_Hierarchy>(m_project->FindChild("Content")->FindChild("A"));
    std::shared_ptr<IHierarchyObject> custom = m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Over");
    std::shared_ptr<IHierarchyObject> common = m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
    // Without zoom scenes: none.
    EXPECT_EQ(m_project->GetZoomScene(entryA), nullptr);
    EXPECT_EQ(m_project->GetZoomScene(nullptr), nullptr);
    m_project->m_commonZoomScene = common;
    EXPECT_EQ(m_project->GetZoomScene(entryA), common);
    EXPECT_EQ(m_project->GetZoomScene(nullptr), common);
    entryA->m_customZoomScene = custom;
    EXPECT_EQ(m_project->GetZoomScene(entryA), custom);
    // A custom one that does not resolve falls back.
    entryA->m_customZoomScene = reference_ptr<IHierarchyObject>();
    EXPECT_EQ(m_project->GetZoomScene(entryA), common);
    m_project->m_commonZoomScene = reference_ptr<IHierarchyObject>();
}

TEST_F(ProjectSwitchingTest, AMissedTapHighlightsTheReadyLocationSwitchersOnlyInAGameOutsideHiddenObjectScenes) {
    const std::vector<SObject> switchers = {
        {"Scene/Loc1", "TCountingLocSwitcher", {{"Target", "@B"}}},
        {"Scene/Loc2", "TCountingLocSwitcher", {{"Target", "@C"}}},
        {"Scene/Off", "TCountingLocSwitcher", {{"Target", "@C"}, {"No Input", "1"}}},
    };
    Build({{"MainMenu", {{"Scene/Loc", "TCountingLocSwitcher", {{"Target", "@A"}}}}},
           {"A", switchers},
           {"HO", switchers}});
    auto counts = [this](const char* name) {
        auto found = std::dynamic_pointer_cast<TCountingLocSwitcher>(FindSwitcher(*m_project, name));
        return found ? std::make_pair(found->shown, found->removed) : std::make_pair(-1, -1);
    };
    // The main menu is outside the game.
    m_project->ShowSwitchersOnMissTap();
    EXPECT_EQ(counts("Loc").first, 0);

    Go("ToA");
    m_project->ShowSwitchersOnMissTap();
    EXPECT_EQ(counts("Loc1").first, 1);
    EXPECT_EQ(counts("Loc2").first, 1);
    EXPECT_EQ(counts("Off").first, 0) << "a switcher taking no input is not ready";

    // A tap on one switcher stops the highlights of the other ready ones.
    const auto before1 = counts("Loc1"), before2 = counts("Loc2"), beforeOff = counts("Off");
    m_project->StopOtherHighlights(FindSwitcher(*m_project, "Loc1"));
    EXPECT_EQ(counts("Loc1").second, before1.second);
    EXPECT_EQ(counts("Loc2").second, before2.second + 1);
    EXPECT_EQ(counts("Off").second, beforeOff.second);
    // A miss names none: every ready one stops.
    m_project->StopOtherHighlights(nullptr);
    EXPECT_EQ(counts("Loc1").second, before1.second + 1);
    EXPECT_EQ(counts("Loc2").second, before2.second + 2);

    m_project->JumpTo(std::dynamic_pointer_cast<CProject_Hierarchy>(m_project->FindChild("Content")->FindChild("HO")));
    Frames();
    EndFadeOut();
    Frames();
    ASSERT_EQ(CurrentName(*m_project), "HO");
    m_project->ShowSwitchersOnMissTap();
    EXPECT_EQ(counts("Loc1").first, 0) << "not in a hidden-object scene";
}

TEST_F(ProjectSwitchingTest, ALocationSwitcherIsOnTheDiaryMapAndShowsContextAndTouchEffectsByDefault) {
    std::shared_ptr<CHierarchy> h = Make();
    auto switcher =
        std::dynamic_pointer_cast<CLocationSwitcher>(h->CreateNamedObject("Door", "CLocationSwitcher", nullptr));
    ASSERT_NE(switcher, nullptr);
    EXPECT_TRUE(switcher->IsOnDiaryMap());
    EXPECT_TRUE(switcher->HasContextText());
    EXPECT_TRUE(switcher->HasTouchEffects());
    EXPECT_FALSE(switcher->IsBackSwitcher());
    switcher->FindProperty("Is On Diary Map", "")->SetBool(false);
    EXPECT_FALSE(switcher->IsOnDiaryMap());
    // Without touch input there is no touch effect to start.
    EXPECT_FALSE(switcher->StartHighlight());
    h->Unload();
}

TEST_F(ProjectSwitchingTest, TheZoomSceneUnderTheHUDClosesItsPopUpOnASwitchAndItsContentsFollowTheEntries) {
    Build({{"HUD", {{"HUDScene/Zoom", "CZoomScene", {}}, {"HUDScene/Zoom/Pop", "CPopUpContent", {{"Visible", "0"}}}}}});
    Go("ToA");
    auto entryA = std::dynamic_pointer_cast<CProject_Hierarchy>(m_project->FindChild("Content")->FindChild("A"));
    auto zoom = std::dynamic_pointer_cast<CZoomScene>(m_project->GetZoomScene(entryA));
    ASSERT_NE(zoom, nullptr) << "the first zoom scene under the HUD";
    // The pop-up lies in the scene itself: setting up A leaves it there.
    auto pop = std::dynamic_pointer_cast<CZoomContent>(zoom->FindChild("Pop"));
    ASSERT_NE(pop, nullptr);

    // The hide ends at once, as a hide scenario of no length calling
    // "AfterHide" would; the show's end is called here.
    ASSERT_TRUE(zoom->ConnectTrigger("OnHidePopUp", zoom, "AfterHide"));
    pop->Open(nullptr);
    zoom->AfterShow();
    ASSERT_TRUE(zoom->IsContentOpen());
    EXPECT_TRUE(zoom->WasVisible());
    Go("ToB");
    ASSERT_EQ(CurrentName(*m_project), "B");
    // The decision closes the pop-up (B has no zoom scene of its own); the
    // switch leaves the scene hidden and sets it up again in B, the pop-up
    // still in it.
    EXPECT_FALSE(pop->IsVisibleFlagSet());
    EXPECT_FALSE(zoom->IsVisibleFlagSet());
    EXPECT_EQ(zoom->GetCurrentContent(), nullptr);
    EXPECT_FALSE(zoom->WasVisible());
    EXPECT_EQ(pop->GetParent(), zoom);
    EXPECT_FALSE(zoom->ClosePopUpsOnSwitch(false)) << "nothing is left to close";

    // A scene that was showing a content is shown again, its contents kept.
    zoom->m_wasVisible = true;
    m_project->RestoreSharedObjects();
    EXPECT_TRUE(zoom->IsVisibleFlagSet());
    EXPECT_EQ(pop->GetParent(), zoom);
}

TEST_F(ProjectSwitchingTest, TheExitGameSwitcherFadesOutClosesTheWindowAndTheTeardownSavesWhereThePlayerWas) {
    m_config->SetInt("USE_SAVE", 1);
    Build({{"A", {{"Scene/Quit", "TSwExitSwitcher", {}}}}});
    Go("ToA");
    Click(*m_project, "Quit");
    Frames();
    EXPECT_TRUE(m_project->IsSwitchInProgress()) << "an exit switcher fades out like any other";
    EXPECT_EQ(m_project->exits, 0);
    EndFadeOut();
    Frames();
    EXPECT_EQ(m_project->exits, 1);
    EXPECT_EQ(CurrentName(*m_project), "A") << "nothing is left or entered";
    EXPECT_TRUE(m_project->GetCurrentHierarchy()->IsEntered());
    EXPECT_EQ(m_project->GetSwitchRequest().requester.lock(), nullptr);
    EXPECT_EQ(m_project->GetSwitchRequest().target, nullptr);
    // Later frames start nothing new.
    Frames(3);
    EXPECT_EQ(m_project->exits, 1);
    m_project->SaveOnExit();
    EXPECT_EQ(m_project->saved, std::vector<std::string>{"A"});
}

// --- loading and saving screens --------------------------------------------------------------

TEST_F(ProjectSwitchingTest, WithoutATaskThatStartsTheLoadingScreensJobCompletesWithinTheFirstPoll) {
    struct SCase {
        const char* name;
        bool hasIO;
        TGatedIO::EMode mode;
    };
    const SCase cases[] = {
        {"no IO manager", false, TGatedIO::NO_TASK},
        {"no task", true, TGatedIO::NO_TASK},
        {"a task that does not start", true, TGatedIO::NOT_STARTABLE},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        if (c.hasIO)
            m_root.Services().ioManager = std::make_shared<TGatedIO>(c.mode);
        SwitchTo("Loading");
        ASSERT_EQ(CurrentName(*m_project), "Loading");
        EXPECT_TRUE(JobConnected());
        EXPECT_EQ(Completions(), 0);
        EXPECT_FALSE(Content()->IsLoaded());
        Frames();
        EXPECT_EQ(Completions(), 1);
        EXPECT_TRUE(Content()->IsLoaded());
        EXPECT_FLOAT_EQ(Content()->GetProgress(), 1.0f);
        EXPECT_FALSE(JobConnected());
        EXPECT_EQ(Content()->GetLoadTask(), nullptr);
        Frames(2);
        EXPECT_EQ(Completions(), 1);
        m_project->Shutdown(true);
        m_project.reset();
        m_root.Services().ioManager.reset();
    }
}

TEST_F(ProjectSwitchingTest, WhileTheLoadRunsOnItsTaskNoSwitchIsTakenAndTheBarFollowsTheContent) {
    Build();
    auto io = std::make_shared<TGatedIO>(TGatedIO::GATED);
    m_root.Services().ioManager = io;
    SwitchTo("Loading");
    auto screen = std::dynamic_pointer_cast<CProject_CutSceneWorkingThread>(Entry("Loading"));
    auto bar = std::dynamic_pointer_cast<CBaseProgressBar>(
        m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene")->FindChild("Bar"));
    ASSERT_NE(bar, nullptr);
    screen->m_progressBar = bar;
    // The bar's "OnDone" actions count on a counter of the screen's own.
    std::shared_ptr<IHierarchy> shown = m_project->GetCurrentHierarchy();
    auto dones =
        std::dynamic_pointer_cast<TSwCounter>(shown->CreateNamedObject("DoneCounter", "TSwCounter", shown->GetRoot()));
    std::shared_ptr<IHierarchyObject> done = shown->CreateNamedObject("OnDone_Count", "CCallFunctionAction", bar);
    done->FindProperty("Object", "")->SetString(GuidToString(dones->GetId()));
    done->FindProperty("Function", "")->SetString("Count");
    Frames();
    ASSERT_NE(Content()->GetLoadTask(), nullptr);
    EXPECT_TRUE(Content()->GetLoadTask()->IsRunning());
    // The screen's switcher is raised, but nothing switches while the job runs.
    FindSwitcher(*m_project, "Go")->FindProperty("Active", "")->SetBool(true);
    Frames(5);
    EXPECT_EQ(CurrentName(*m_project), "Loading");
    EXPECT_EQ(Completions(), 0);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.0f);

    io->Open();
    FramesUntilCompleted();
    EXPECT_EQ(Completions(), 1);
    EXPECT_TRUE(Content()->IsLoaded());
    EXPECT_EQ(Content()->GetLoadTask(), nullptr);
    EXPECT_FLOAT_EQ(bar->GetValue(), 1.0f);
    EXPECT_EQ(dones->count, 1) << "the full bar runs its actions once";
    // Now the raised switcher leads into the loaded game.
    Frames();
    EndFadeOut();
    Frames();
    EXPECT_EQ(CurrentName(*m_project), "A");
    Frames(3);
    EXPECT_EQ(dones->count, 1) << "a bar that stays full does not run them again";
    EXPECT_TRUE(m_project->IsContentOpen());
    EXPECT_EQ(m_project->GetHUDScene()->GetHierarchy(), m_project->GetCurrentHierarchy());
}

TEST_F(ProjectSwitchingTest, TheSavingScreenSavesOnItsTaskThenReleasesTheContentAndTheSaveResumes) {
    m_config->SetInt("USE_SAVE", 1);
    Build();
    m_root.Services().ioManager = CreateIOManager();
    Go("ToA");
    Go("ToB");
    SwitchTo("Saving");
    ASSERT_EQ(CurrentName(*m_project), "Saving");
    // The switch stored the play time only; the content stays open for the job.
    EXPECT_EQ(m_project->saved, std::vector<std::string>{"B"});
    EXPECT_TRUE(m_project->IsContentOpen());
    EXPECT_TRUE(JobConnected());
    FramesUntilCompleted();
    EXPECT_EQ(Completions(), 1);
    EXPECT_FALSE(JobConnected());
    EXPECT_EQ(m_project->GetGameContent(), nullptr);
    EXPECT_FALSE(m_project->IsContentOpen());
    EXPECT_FALSE(Content()->IsLoaded());
    // The save the worker wrote brings the player back to B.
    SwitchTo("C");
    EXPECT_EQ(CurrentName(*m_project), "B");
}

TEST_F(ProjectSwitchingTest, AScreenWithoutAContentOrWithAnUnknownJobCompletesOnEntry) {
    struct SCase {
        const char* name;
        const char* screen;
        const char* setting;
        const char* value;
    };
    const SCase cases[] = {
        {"a load without a content", "Loading", "Content", ""},
        {"a load of a content that is not there", "Loading", "Content", "@MainMenu"},
        {"a save entered without a content", "Saving", "Job Type", "1"},
        {"an unknown job", "Loading", "Job Type", "5"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build({}, {{std::string(c.screen) + ":" + c.setting, c.value}});
        SwitchTo(c.screen);
        ASSERT_EQ(CurrentName(*m_project), c.screen);
        EXPECT_EQ(Completions(), 1);
        EXPECT_FALSE(JobConnected());
        EXPECT_FALSE(Content()->IsLoaded());
        Frames(2);
        EXPECT_EQ(Completions(), 1);
        m_project->Shutdown(true);
        m_project.reset();
    }
}

TEST_F(ProjectSwitchingTest, ASaveJobStoppedHalfWayLeavesThePreviousSaveToResumeFrom) {
    m_config->SetInt("USE_SAVE", 1);
    Build();
    m_root.Services().ioManager = CreateIOManager();
    Go("ToA");
    Go("ToB");
    Go("ToMenu");
    ASSERT_EQ(m_project->saved, std::vector<std::string>{"B"});
    Go("ToA");
    ASSERT_EQ(CurrentName(*m_project), "B");
    Go("ToC");
    // The worker's save stops after its first step, as if the program
    // were killed there.
    ProjectSaves::SetFailingStepForTesting(1);
    SwitchTo("Saving");
    FramesUntilCompleted();
    ProjectSaves::SetFailingStepForTesting(-1);
    ASSERT_EQ(Completions(), 1);
    SwitchTo("A");
    EXPECT_EQ(CurrentName(*m_project), "B");
}

// A load from the saved game checks the save's packages on the worker (the
// check reads them whole); the main thread then mounts the first sound one
// and the hierarchies load on a second task. A damaged main save is never
// mounted: the backup serves, or, without one, the authored files.
TEST_F(ProjectSwitchingTest, TheLoadingScreenChecksTheSaveOnItsTaskAndMountsOnlyASoundPackage) {
    struct SCase {
        const char* name;
        bool damageMain;
        bool keepBackup;
        bool mounted;
        TGatedIO::EMode mode = TGatedIO::GATED;
    };
    const SCase cases[] = {
        {"a sound save", false, true, true},
        {"a damaged save with its backup", true, true, true},
        {"a damaged save without a backup", true, false, false},
        // The poll must not take the check's end for the load's.
        {"a sound save whose check ends while the poll looks", false, true, true, TGatedIO::ENDS_AS_ASKED},
    };
    m_config->SetInt("USE_SAVE", 1);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder / "data", ignored);
        Build();
        Go("ToA");
        Go("ToB");
        Go("ToMenu");
        ASSERT_EQ(m_project->saved, std::vector<std::string>{"B"});
        std::filesystem::path main, backup;
        for (const auto& file : std::filesystem::recursive_directory_iterator(m_folder / "data")) {
            const std::string name = file.path().filename().string();
            if (name.rfind("Save_", 0) == 0 && name.find("_bak.lrq") != std::string::npos)
                backup = file.path();
            else if (name.rfind("Save_", 0) == 0 && name.size() > 4 && name.find(".lrq") == name.size() - 4)
                main = file.path();
        }
        ASSERT_FALSE(main.empty());
        ASSERT_FALSE(backup.empty());
        const std::string entry = main.stem().string() + "_B.map";
        if (c.damageMain) {
            std::fstream bytes(main, std::ios::in | std::ios::out | std::ios::binary);
            bytes.seekp(static_cast<std::streamoff>(std::filesystem::file_size(main) / 2));
            bytes.put('\x5a').put('\xa5');
        }
        if (!c.keepBackup)
            std::filesystem::remove(backup);
        auto io = std::make_shared<TGatedIO>(c.mode);
        m_root.Services().ioManager = io;
        SwitchTo("Loading");
        Frames(3);
        // The check waits at the gate: nothing is mounted or loaded yet.
        ASSERT_NE(Content()->GetLoadTask(), nullptr);
        EXPECT_FALSE(GetEngineRoot()->GetFileSystem()->FileExists(entry));
        EXPECT_FALSE(Content()->IsLoaded());
        io->Open();
        FramesUntilCompleted();
        EXPECT_EQ(Completions(), 1);
        EXPECT_TRUE(Content()->IsLoaded());
        EXPECT_FLOAT_EQ(Content()->GetProgress(), 1.0f);
        EXPECT_EQ(Content()->GetLoadTask(), nullptr);
        EXPECT_EQ(GetEngineRoot()->GetFileSystem()->FileExists(entry), c.mounted);
        m_project->Shutdown(true);
        m_project.reset();
        m_root.Services().ioManager.reset();
    }
}

TEST_F(ProjectSwitchingTest, FinishingMotionsStopsAfterItsRoundCap) {
    Build({{"A", {{"Busy", "TSwBusy", {}}}}});
    Go("ToA");
    auto busy = std::dynamic_pointer_cast<TSwBusy>(m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Busy"));
    ASSERT_NE(busy, nullptr);
    m_project->GetCurrentHierarchy()->FinishAllMotions(2);
    EXPECT_EQ(busy->finishes, 1000);
    // Leaving still works.
    Go("ToB");
    EXPECT_EQ(CurrentName(*m_project), "B");
}

// Back switchers follow the player; one with "Can back to HO" clear does not
// lead back into a hidden-object scene: coming out of one it keeps its
// target.
TEST_F(ProjectSwitchingTest, ABackSwitcherNotAllowedBackIntoAHiddenObjectSceneKeepsItsTargetComingOutOfOne) {
    Build({{"B", {{"Scene/NoHO", "CBackSwitcher", {{"Can back to HO", "0"}}}, {"Scene/AnyBack", "CBackSwitcher", {}}}},
           {"HO", {{"Scene/ToB", "CHierarchySwitcher", {{"Target", "@B"}}}}}});
    const auto targetOf = [this](const char* name) {
        std::shared_ptr<CHierarchySwitcher> switcher = FindSwitcher(*m_project, name);
        std::shared_ptr<IHierarchyObject> target = switcher ? switcher->GetSwitchTarget() : nullptr;
        return target ? target->GetName() : std::string("(none)");
    };
    Go("ToA");
    Go("ToB");
    ASSERT_EQ(CurrentName(*m_project), "B");
    for (const char* name : {"Back", "NoHO", "AnyBack"})
        EXPECT_EQ(targetOf(name), "A") << name;
    SwitchTo("HO");
    Go("ToB");
    ASSERT_EQ(CurrentName(*m_project), "B");
    EXPECT_EQ(targetOf("NoHO"), "A");
    EXPECT_EQ(targetOf("AnyBack"), "HO");
    EXPECT_EQ(targetOf("Back"), "HO");
}

// --- the player profiles ---------------------------------------------------------------------------

// At the first start the menu asks for a name; its Profiles button opens
// the list, in which players are created, chosen and deleted by clicks, and
// the profile folder holds the players' files.
TEST_F(DemoSwitchingTest, AtTheFirstStartANameIsAskedForAndTheListCreatesChoosesAndDeletesPlayers) {
    // The English texts, as the game reads them.
    std::shared_ptr<ILocaleSystem> texts = m_root.MakeLocaleSystem();
    ASSERT_NE(texts, nullptr);
    texts->LoadDictionaries("text.xml");
    m_root.Services().localeSystem = texts;
    ASSERT_EQ(GetDialogText("DEMO_DEFAULT_PLAYER"), "Player");
    ASSERT_TRUE(StartDemoAtTheLogo());
    for (int frame = 0; frame < 600 && CurrentName(*m_project) != "MainMenu"; ++frame)
        m_project->Update(1.0 / 60);
    ASSERT_EQ(CurrentName(*m_project), "MainMenu");
    std::shared_ptr<CHierarchy> menu = m_project->GetCurrentHierarchy();
    std::shared_ptr<CProfileManager> profiles = GetProfileManager();
    auto frames = [this](int count) {
        for (int frame = 0; frame < count; ++frame)
            m_project->Update(1.0 / 60);
    };
    auto top = [&]() { return std::dynamic_pointer_cast<CDialog>(menu->GetTopDialog()); };
    auto caption = [](const std::shared_ptr<IHierarchyObject>& label) {
        std::string text;
        if (label)
            label->FindProperty("Caption", "")->GetString(text);
        return text;
    };
    auto names = [&]() {
        std::vector<std::string> list;
        for (int32_t i = 0; i < profiles->GetProfileCount(); ++i)
            list.push_back(profiles->GetProfile(i)->GetName());
        return list;
    };
    auto click = [&](const std::string& name) {
        std::shared_ptr<CDialog> dialog = top();
        ASSERT_NE(dialog, nullptr) << name;
        ClickWidgetThroughInput(*m_project, dialog->FindChild(name));
        frames(20);
    };
    auto openList = [&]() {
        ClickWidgetThroughInput(*m_project, menu->FindObject("Scene.ProfilesButton"));
        frames(20);
        ASSERT_NE(top(), nullptr);
        ASSERT_EQ(top()->GetClassName(), "CProfileDialog");
    };

    // No player yet: the new-player dialog waits over the menu with a name.
    frames(20);
    ASSERT_NE(top(), nullptr);
    ASSERT_EQ(top()->GetClassName(), "CCreateNewProfileDialog");
    const std::string player = "Player";
    auto box = std::dynamic_pointer_cast<CEditBox>(top()->FindChild("Name"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), player);
    click("OK");
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(names(), std::vector<std::string>{player});

    // New proposes the next free name.
    openList();
    EXPECT_EQ(caption(top()->FindChild("Name1")), player);
    click("New");
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->GetClassName(), "CCreateNewProfileDialog");
    click("OK");
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{player + "1", player}));
    EXPECT_EQ(profiles->GetActiveProfile()->GetName(), player + "1");

    // A first click selects a name, a second plays as that player.
    openList();
    EXPECT_EQ(caption(top()->FindChild("Active")), player + "1");
    click("Name2");
    click("Name2");
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(profiles->GetActiveProfile()->GetName(), player);

    // Delete asks first; the list stays open without the player.
    openList();
    click("Name1");
    click("Delete");
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->GetClassName(), "CQuestionDeleteProfileDialog");
    click("OK");
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->GetClassName(), "CProfileDialog");
    EXPECT_EQ(caption(top()->FindChild("Name1")), player);
    EXPECT_EQ(caption(top()->FindChild("Name2")), "");
    click("Select");
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(names(), std::vector<std::string>{player});

    // The profile folder holds the one player left, with the achievements
    // of that player and of the time before there was any.
    std::filesystem::path folder;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder / "data"))
        if (entry.path().filename() == "GlobalProfile.prf")
            folder = entry.path().parent_path();
    ASSERT_FALSE(folder.empty());
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{
                         "GlobalProfile.prf", "Profile_01.prf", CProject_Achievements::AchievementsFileName(player),
                         CProject_Achievements::AchievementsFileName(CProject_Achievements::kDefaultUserId)}));
    CProfile kept;
    ASSERT_TRUE(kept.Load((folder / "Profile_01.prf").string()));
    EXPECT_EQ(kept.GetName(), player);
    EXPECT_FALSE(kept.IsCorrupted());
}

// The main menu's options open over it, and their Change button opens the
// difficulty choice over them; cancelling both leaves the player's profile
// as it was.
TEST_F(DemoSwitchingTest, TheMenusOptionsOpenTheDifficultyChoiceOverThemAndCancellingBothChangesNoSetting) {
    ASSERT_TRUE(StartDemo());
    std::shared_ptr<IProfile> profile = GetProfileManager()->CreateProfile("Tester");
    ASSERT_NE(profile, nullptr);
    GetProfileManager()->ActivateProfile(profile);
    profile->SetDifficulty(1);
    const auto settings = [&profile] {
        return std::make_tuple(profile->GetDifficulty(), profile->GetMusicVolume(), profile->GetSoundVolume(),
                               profile->IsCustomCursor(), profile->AreVoiceoversEnabled(), profile->IsTutorialEnabled(),
                               profile->IsLeftHandedMode());
    };
    const auto before = settings();
    std::shared_ptr<CHierarchy> menu = m_project->GetCurrentHierarchy();
    const auto frames = [this] {
        for (int frame = 0; frame < 20; ++frame)
            m_project->Update(1.0 / 60);
    };
    ClickWidgetThroughInput(*m_project, menu->FindObject("Scene.OptionsButton"));
    frames();
    std::shared_ptr<CWidget> options = menu->GetTopDialog();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetClassName(), "COptionsDialog");
    EXPECT_EQ(options->GetParent(), menu->FindObject("Scene")) << "shown in the menu's scene";

    ClickWidgetThroughInput(*m_project, options->FindChild("ChangeDifficulty"));
    frames();
    std::shared_ptr<CWidget> difficulty = menu->GetTopDialog();
    ASSERT_NE(difficulty, nullptr);
    EXPECT_EQ(difficulty->GetClassName(), "CDifficultyLevelDialog");
    // Another level is chosen, then the choice is cancelled.
    ClickWidgetThroughInput(*m_project, difficulty->FindChild(profile->GetDifficulty() == 0 ? "Expert" : "Casual"));
    frames();
    ClickWidgetThroughInput(*m_project, difficulty->FindChild("Cancel"));
    frames();
    EXPECT_EQ(menu->GetTopDialog(), options);
    ClickWidgetThroughInput(*m_project, options->FindChild("Cancel"));
    frames();
    EXPECT_EQ(menu->GetTopDialog(), nullptr);
    EXPECT_EQ(options->GetHierarchy(), m_project->GetDialogHierarchy(0)) << "back home";
    EXPECT_EQ(settings(), before);
}

// The HUD's inventory bar peeks above the bottom edge: the pointer over its
// slide area in the Harbour slides it fully open, and once the pointer has
// gone up into the scene it slides closed again.
TEST_F(DemoSwitchingTest, TheInventoryBarSlidesOpenUnderThePointerAndClosesWhenItLeaves) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    std::shared_ptr<IHierarchyObject> hud = m_project->GetHUDScene();
    ASSERT_NE(hud, nullptr);
    auto bar = std::dynamic_pointer_cast<CInventory>(hud->FindChild("Inventory"));
    ASSERT_NE(bar, nullptr);
    auto area = std::dynamic_pointer_cast<CInventorySlideArea>(bar->FindChild("SlideArea"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(bar->GetSlots().size(), CInventoryBase::kStripSlots) << "the authored slot became a strip";
    EXPECT_EQ(bar->GetBehaviourCount(), 2u);
    EXPECT_FLOAT_EQ(bar->GetOpenProgress(), 0.0f);

    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame)
            m_project->Update(1.0 / 60);
    };
    const vec2 corner = area->GetWorldPosition();
    input->GetQueue()->OnMove(vec2{corner.x + 640.0f, corner.y + 10.0f}, 0);
    frames(10);
    EXPECT_TRUE(area->IsAreaHovered());
    EXPECT_GT(bar->GetOpenProgress(), 0.0f);
    frames(30);
    EXPECT_GE(bar->GetOpenProgress(), 1.0f);
    EXPECT_TRUE(bar->IsOpen());
    input->GetQueue()->OnMove(vec2{640.0f, 300.0f}, 0);
    frames(40);
    EXPECT_FALSE(area->IsAreaHovered());
    EXPECT_LE(bar->GetOpenProgress(), 0.0f);
    EXPECT_FALSE(bar->IsOpen());
}

// The hidden-object scene: the Harbour's button leads into it, its round
// starts by itself and lists the three names; each click on an item flies
// it to its name, which turns to the found colour; the third ends the round
// with its words, and the back switcher below the inventory returns to the
// Harbour.
TEST_F(DemoSwitchingTest, TheHarboursHiddenObjectSceneListsThreeNamesStrikesEachFindAndReturnsAfterTheLast) {
    // The English texts, as the game reads them.
    std::shared_ptr<ILocaleSystem> texts = m_root.MakeLocaleSystem();
    ASSERT_NE(texts, nullptr);
    texts->LoadDictionaries("text.xml");
    m_root.Services().localeSystem = texts;
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    // The opened door shows the way (the door's own walk opens it by the key).
    auto way = SceneCast<CWidget>(
        m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene")->FindChild("ToHOSceneButton"));
    ASSERT_TRUE(way);
    EXPECT_FALSE(way->IsVisibleFlagSet());
    way->Show();
    TakeStep({"ToHOScene", nullptr, "HOScene", true});
    std::shared_ptr<IHierarchyObject> scene = m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
    ASSERT_NE(scene, nullptr);
    std::shared_ptr<IHierarchyObject> round = scene->FindChild("Background")->FindChild("Round");
    std::shared_ptr<IHierarchyObject> labels = scene->FindChild("Inventory")->FindChild("Labels");
    ASSERT_NE(round, nullptr);
    ASSERT_NE(labels, nullptr);
    const auto property = [](const std::shared_ptr<IHierarchyObject>& object, const char* name) {
        std::string text;
        object->FindProperty(name, "")->GetString(text);
        return text;
    };
    EXPECT_EQ(property(round, "FoundItems"), "0");
    // The names, in list order, each with its label's colour.
    const auto listed = [&]() {
        std::vector<std::pair<std::string, std::string>> names;
        for (int i = 0; i < labels->GetChildCount(); ++i)
            if (auto label = SceneCast<CBaseLabel>(labels->GetChild(i)))
                names.emplace_back(label->BuildShownText(), property(label, "Color"));
        return names;
    };
    const std::string white = "1:1:1:1";
    const std::string grey = "0.55:0.55:0.55:1";
    using Names = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(listed(), (Names{{"Note", white}, {"Photo", white}, {"Drawer", white}}));
    const std::vector<Names> afterEach = {
        {{"Note", grey}, {"Photo", white}, {"Drawer", white}},
        {{"Note", grey}, {"Photo", grey}, {"Drawer", white}},
    };
    const char* items[] = {"Note", "Photo", "Drawer"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(items[i]);
        ClickWidgetThroughInput(*m_project, round->FindChild(items[i]));
        for (int frame = 0; frame < 120 && property(round, "FoundItems") == std::to_string(i); ++frame)
            m_project->Update(1.0 / 60);
        EXPECT_EQ(property(round, "FoundItems"), std::to_string(i + 1)) << "the item reached its name";
        if (i < 2) {
            // The strike plays on the name for a moment.
            for (int frame = 0; frame < 30; ++frame)
                m_project->Update(1.0 / 60);
            EXPECT_EQ(listed(), afterEach[i]);
        }
    }
    // The last find ends the round: its words show in the shed, and then
    // the scene fades out to the Harbour.
    auto words = SceneCast<CBaseLabel>(scene->FindChild("Solved")->FindChild("Text"));
    ASSERT_TRUE(words);
    EXPECT_EQ(words->BuildShownText(), "All three found!") << "the round ends with a word";
    for (int frame = 0; frame < 240 && CurrentName(*m_project) != "Harbour"; ++frame)
        m_project->Update(1.0 / 60);
    words.reset();
    EXPECT_EQ(CurrentName(*m_project), "Harbour");
    EXPECT_EQ(property(round, "FoundItems"), "3");
    EXPECT_FALSE(way->IsVisibleFlagSet()) << "the finished round closed the way in";
    m_root.Services().localeSystem.reset();
}

// The demo's item road: a click on the Harbour's key flies it into the bar
// (object state 1); a click on its slot in the opened bar picks it (2); a
// click on the crate, which waits for another item, brings the HUD's
// bad-use remark and the key flies back into its slot (1).
TEST_F(DemoSwitchingTest, TheHarboursKeyFliesIntoTheBarAndTheCrateSendsItBack) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    SItemRoad road;
    ASSERT_TRUE(road.Find(*m_project)) << "the key object names the items hierarchy's key";
    auto& [hud, keyObject, crate, bar, comment, key, input] = road;
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SCENE);
    auto frames = [&](int count) { RoadFrames(*m_project, count); };
    auto clickAt = [&](const vec2& at) { RoadClick(*m_project, *road.input, at); };
    auto middle = [](CWidget& widget) { return MiddleOf(widget); };

    clickAt(middle(*keyObject));
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SLOT);
    EXPECT_TRUE(key->IsFlying()) << "it flies into the bar";
    for (int frame = 0; frame < 60 * 10 && key->IsFlying(); ++frame)
        frames(1);
    EXPECT_FALSE(key->IsFlying());
    std::shared_ptr<CInventorySlot> slot = key->GetInventorySlot();
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(keyObject->IsVisibleFlagSet()) << "the object faded out";

    // The bar opens under the pointer; a click on the slot picks the key.
    input->GetQueue()->OnMove(vec2{640.0f, 760.0f}, 0);
    frames(60);
    ASSERT_TRUE(bar->IsOpen());
    clickAt(middle(*slot));
    frames(30);
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_HELD);
    EXPECT_EQ(bar->GetHeldItem(), key);

    // On the crate it is the wrong item: the remark, then back to its slot.
    clickAt(middle(*crate));
    EXPECT_TRUE(comment->IsVisibleFlagSet());
    std::string caption;
    hud->FindChild("Comment")->FindChild("Text")->FindProperty("Caption", "")->GetString(caption);
    EXPECT_EQ(caption, "DEMO_WRONG_ITEM");
    EXPECT_FALSE(bar->GetHeldItem());
    frames(60 * 3);
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SLOT);
    EXPECT_FALSE(key->IsFlying());
}

// The same road by touch: a tap on the key collects it; a finger dragged
// from its slot onto the crate offers it there, and it goes back into its
// slot with a flight; a tap on the slot and one on the crate offer it too,
// and it is back at once.
TEST_F(DemoSwitchingTest, ByTouchTheKeyIsTappedUpAndDraggedOntoTheCrate) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    SItemRoad road;
    ASSERT_TRUE(road.Find(*m_project));
    auto& [hud, keyObject, crate, bar, comment, key, input] = road;
    input->SetTouchEmulationMode(0x22u);
    ASSERT_TRUE(input->IsTouchAvailable());
    auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame)
            m_project->Update(1.0 / 60);
    };
    auto middle = [](CWidget& widget) { return MiddleOf(widget); };

    const vec2 onKey = middle(*keyObject);
    input->GetQueue()->OnTouchBegin(1, onKey, true);
    frames(1);
    input->GetQueue()->OnTouchEnd(1, onKey, true);
    frames(30);
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SLOT) << "a tap picks it up";
    for (int frame = 0; frame < 60 * 10 && key->IsFlying(); ++frame)
        frames(1);
    std::shared_ptr<CInventorySlot> slot = key->GetInventorySlot();
    ASSERT_NE(slot, nullptr);
    bar->Open();
    frames(60);
    ASSERT_TRUE(bar->IsOpen());

    // Down on the slot, along to the crate, up over it.
    const vec2 from = middle(*slot);
    const vec2 to = middle(*crate);
    input->GetQueue()->OnTouchBegin(1, from, true);
    frames(2);
    for (int step = 1; step <= 10; ++step) {
        const float t = static_cast<float>(step) / 10.0f;
        input->GetQueue()->OnTouchMove(1, vec2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, true);
        frames(2);
        if (step == 5) {
            EXPECT_EQ(key->GetObjectState(), ITEMSTATE_HELD) << "the drag carries it";
            EXPECT_EQ(bar->GetInteractionState(), 2);
        }
    }
    input->GetQueue()->OnTouchEnd(1, to, true);
    frames(2);
    EXPECT_TRUE(comment->IsVisibleFlagSet()) << "the crate's bad-use remark";
    EXPECT_FALSE(bar->GetHeldItem());
    frames(60 * 3);
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SLOT);
    EXPECT_FALSE(key->IsFlying());

    // A tap on the slot grabs the key, a tap on the crate offers it, and it
    // is back in its slot at once, without a flight.
    frames(60 * 5);
    ASSERT_FALSE(comment->IsVisibleFlagSet()) << "the remark has gone";
    bar->Open();
    frames(60);
    auto tap = [&](const vec2& at) {
        road.input->GetQueue()->OnTouchBegin(1, at, true);
        frames(1);
        road.input->GetQueue()->OnTouchEnd(1, at, true);
        frames(30);
    };
    tap(middle(*slot));
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_HELD);
    EXPECT_EQ(bar->GetInteractionState(), 3);
    tap(to);
    EXPECT_TRUE(comment->IsVisibleFlagSet()) << "offered to the crate";
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SLOT);
    EXPECT_FALSE(key->IsFlying());
}

// --- the in-game menu ------------------------------------------------------------------------------

// Escape in the Lighthouse holds the scene still under the in-game menu; its
// help turns three pages, its options open over it, and its way back to the
// main menu asks, saves through the saving screen and returns to the menu,
// from where Play resumes in the Lighthouse.
TEST_F(DemoSwitchingTest, TheInGameMenuPausesTheGameAndItsWayToTheMainMenuSavesWhereThePlayerWas) {
    ASSERT_NE(EnterTheLighthouse(), nullptr);
    std::shared_ptr<CHierarchy> place = m_project->GetCurrentHierarchy();
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    const auto frames = [this] {
        for (int frame = 0; frame < 20; ++frame)
            m_project->Update(1.0 / 60);
    };
    const auto top = [&place] { return place->GetTopDialog(); };
    input->GetQueue()->OnKeyDown(23, 0);
    m_project->Update(1.0 / 60);
    input->GetQueue()->OnKeyUp(23, 0);
    frames();
    std::shared_ptr<CWidget> menu = top();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetClassName(), "CInGameMenuDialog");
    EXPECT_TRUE(m_project->IsPausedByDialog());
    EXPECT_FLOAT_EQ(place->GetLastStep(), 0.0f);
    EXPECT_FLOAT_EQ(menu->GetColor().a, 1.0f);

    // The help: three pages, the number follows them, the next-page button
    // goes at the last.
    ClickWidgetThroughInput(*m_project, menu->FindChild("Help"));
    frames();
    std::shared_ptr<CWidget> help = top();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->GetClassName(), "CHelpDialog");
    auto pages = std::dynamic_pointer_cast<CPageContainer>(help->FindChild("Pages"));
    auto number = std::dynamic_pointer_cast<CPageNumberLabel>(help->FindChild("Number"));
    ASSERT_TRUE(pages && number);
    EXPECT_EQ(pages->GetCurrentPage(), 1u);
    EXPECT_EQ(number->GetCaption(), "1");
    for (uint32_t page = 2; page <= 3; ++page) {
        ClickWidgetThroughInput(*m_project, help->FindChild("Next"));
        frames();
        EXPECT_EQ(pages->GetCurrentPage(), page);
        EXPECT_EQ(number->GetCaption(), std::to_string(page));
    }
    EXPECT_FALSE(SceneCast<CWidget>(help->FindChild("Next"))->IsVisibleFlagSet());
    ClickWidgetThroughInput(*m_project, help->FindChild("Prev"));
    frames();
    EXPECT_EQ(pages->GetCurrentPage(), 2u);
    ClickWidgetThroughInput(*m_project, help->FindChild("Close"));
    frames();
    EXPECT_EQ(top(), menu);

    // The options over the menu, faded in although the scene holds still.
    ClickWidgetThroughInput(*m_project, menu->FindChild("Options"));
    frames();
    std::shared_ptr<CWidget> options = top();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetClassName(), "COptionsDialog");
    EXPECT_FLOAT_EQ(options->GetColor().a, 1.0f);
    ClickWidgetThroughInput(*m_project, options->FindChild("Cancel"));
    frames();
    EXPECT_EQ(top(), menu);

    // Back to the main menu: asked, then through the saving screen.
    ClickWidgetThroughInput(*m_project, menu->FindChild("BackToMenu"));
    frames();
    std::shared_ptr<CWidget> question = top();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetClassName(), "CQuestionBackToMenuDialog");
    ClickWidgetThroughInput(*m_project, question->FindChild("OK"));
    bool saved = false;
    FramesWhileAJobRuns(*m_project, [&] {
        saved = saved || CurrentName(*m_project) == "Saving";
        return CurrentName(*m_project) != "MainMenu";
    });
    EXPECT_TRUE(saved);
    ASSERT_EQ(CurrentName(*m_project), "MainMenu");
    EXPECT_EQ(m_project->GetCurrentHierarchy()->GetTopDialog(), nullptr);
    EXPECT_EQ(menu->GetHierarchy(), m_project->GetDialogHierarchy(0)) << "back home";
    EXPECT_FALSE(m_project->IsPausedByDialog());
    frames();
    TakeStep({"Play", "Loading", "Lighthouse", true});
}

// The Harbour's door: the key taken from its slot onto the door is used up
// ("Object state" -1), leaves the bar and the door shows its "Open" state.
TEST_F(DemoSwitchingTest, TheHarboursKeyOpensTheDoorAndLeavesTheBar) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    SItemRoad road;
    ASSERT_TRUE(road.Find(*m_project));
    auto& [hud, keyObject, crate, bar, comment, key, input] = road;
    auto door = std::dynamic_pointer_cast<CActiveElement>(
        m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene")->FindChild("Door"));
    ASSERT_TRUE(door);
    EXPECT_EQ(door->GetCurrentState(), "Default");
    auto frames = [&](int count) { RoadFrames(*m_project, count); };
    auto clickAt = [&](const vec2& at) { RoadClick(*m_project, *road.input, at); };

    clickAt(MiddleOf(*keyObject));
    for (int frame = 0; frame < 60 * 10 && key->IsFlying(); ++frame)
        frames(1);
    std::shared_ptr<CInventorySlot> slot = key->GetInventorySlot();
    ASSERT_NE(slot, nullptr);
    input->GetQueue()->OnMove(vec2{640.0f, 760.0f}, 0);
    frames(60);
    ASSERT_TRUE(bar->IsOpen());
    clickAt(MiddleOf(*slot));
    frames(30);
    ASSERT_EQ(bar->GetHeldItem(), key);

    clickAt(MiddleOf(*door));
    EXPECT_EQ(door->GetCurrentState(), "Open");
    EXPECT_EQ(door->GetTextureName(), "door_open.png");
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_USED_UP);
    EXPECT_FALSE(bar->GetHeldItem());
    EXPECT_FALSE(key->GetInventorySlot()) << "it left the bar";
    EXPECT_FALSE(comment->IsVisibleFlagSet()) << "no bad-use remark";
    auto way = SceneCast<CWidget>(
        m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene")->FindChild("ToHOSceneButton"));
    ASSERT_TRUE(way);
    EXPECT_TRUE(way->IsVisibleFlagSet()) << "the way into the shed appears";
}

// Miss-click punishment in the demo's hidden-object scene: the first
// Harbour visit made the player Advanced; three clicks on the scene's
// picture within a second each show the red sheet and refuse finds for two
// seconds; then the sheet goes and a click finds again.
TEST_F(DemoSwitchingTest, ThreeQuickMissesInTheHiddenObjectScenePunishForTwoSeconds) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    std::shared_ptr<IProfile> profile = GetProfileManager()->GetActiveProfile();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->GetDifficulty(), 1) << "the Harbour's first enter";
    auto way = SceneCast<CWidget>(
        m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene")->FindChild("ToHOSceneButton"));
    ASSERT_TRUE(way);
    way->Show();
    TakeStep({"ToHOScene", nullptr, "HOScene", true});
    std::shared_ptr<IHierarchyObject> scene = m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
    ASSERT_NE(scene, nullptr);
    std::shared_ptr<IHierarchyObject> round = scene->FindChild("Background")->FindChild("Round");
    auto sheet = SceneCast<CWidget>(scene->FindChild("PunishSheet"));
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_TRUE(round && sheet && input);
    const auto found = [&]() {
        std::string text;
        round->FindProperty("FoundItems", "")->GetString(text);
        return text;
    };
    const auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame)
            m_project->Update(1.0 / 60);
    };
    EXPECT_FALSE(sheet->IsVisibleFlagSet());
    for (int i = 0; i < 3; ++i) {
        input->GetQueue()->OnButtonDown(vec2{60.0f, 200.0f}, 0, 0);
        input->GetQueue()->OnButtonUp(vec2{60.0f, 200.0f}, 0, 0);
        frames(12);
    }
    EXPECT_TRUE(sheet->IsVisibleFlagSet()) << "punished";
    ClickWidgetThroughInput(*m_project, round->FindChild("Note"));
    frames(30);
    EXPECT_EQ(found(), "0") << "no find while punished";
    frames(150);
    EXPECT_FALSE(sheet->IsVisibleFlagSet()) << "the punishment ran out";
    ClickWidgetThroughInput(*m_project, round->FindChild("Note"));
    for (int frame = 0; frame < 120 && found() == "0"; ++frame)
        frames(1);
    EXPECT_EQ(found(), "1");
}

// The Lighthouse's offering: the coin picked up flies into the bar; picked
// from its slot and dropped on the bowl it stays in the bowl, shown there,
// and the bowl's good-item event lights the offering light.
TEST_F(DemoSwitchingTest, TheLighthouseCoinDroppedOnTheBowlStaysThereAndLightsTheOffering) {
    std::shared_ptr<IHierarchyObject> scene = EnterTheLighthouse();
    ASSERT_NE(scene, nullptr);
    CProject& project = *m_project;
    auto coinObject = SceneCast<CItemObject>(scene->FindChild("Coin"));
    auto bowl = SceneCast<CItemBox>(scene->FindChild("Bowl"));
    auto light = SceneCast<CWidget>(scene->FindChild("OfferingLight"));
    std::shared_ptr<IHierarchyObject> hud = project.GetHUDScene();
    ASSERT_TRUE(coinObject && bowl && light && hud);
    auto bar = std::dynamic_pointer_cast<CInventory>(hud->FindChild("Inventory"));
    std::shared_ptr<CItem> coin = coinObject->GetLinkedItem();
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_TRUE(bar && coin && input);
    EXPECT_FALSE(light->IsVisibleFlagSet());

    RoadClick(project, *input, MiddleOf(*coinObject));
    for (int frame = 0; frame < 60 * 10 && coin->IsFlying(); ++frame)
        RoadFrames(project, 1);
    std::shared_ptr<CInventorySlot> slot = coin->GetInventorySlot();
    ASSERT_NE(slot, nullptr);
    input->GetQueue()->OnMove(vec2{640.0f, 760.0f}, 0);
    RoadFrames(project, 60);
    ASSERT_TRUE(bar->IsOpen());
    RoadClick(project, *input, MiddleOf(*slot));
    RoadFrames(project, 30);
    ASSERT_EQ(bar->GetHeldItem(), coin);

    RoadClick(project, *input, MiddleOf(*bowl));
    RoadFrames(project, 30);
    std::shared_ptr<IProperty> inserted = bowl->FindProperty("Inserted item", "");
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->GetGuidValue(), coin->GetId()) << "the bowl's \"Inserted item\"";
    EXPECT_FALSE(coin->IsCollectable());
    EXPECT_FALSE(coin->GetInventorySlot());
    EXPECT_FALSE(bar->GetHeldItem());
    EXPECT_TRUE(light->IsVisibleFlagSet()) << "the offering is lit";
}

// The diary in the HUD: picking up the Harbour's key writes its page and
// marks the diary's button; the button opens the diary on that page, and a
// click on the dark margin closes it.
TEST_F(DemoSwitchingTest, PickingUpTheKeyWritesTheDiaryWhoseButtonOpensItOnTheNewPage) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    SItemRoad road;
    ASSERT_TRUE(road.Find(*m_project));
    auto button = SceneCast<CDiaryButton>(road.hud->FindChild("DiaryButton"));
    auto diary = SceneCast<CDiary>(road.hud->FindChild("Diary"));
    ASSERT_TRUE(button && diary);
    auto tab = SceneCast<CDiaryTab>(diary->FindChild("Journal"));
    ASSERT_TRUE(tab);
    EXPECT_FALSE(diary->IsVisibleFlagSet()) << "hidden at its first load";
    EXPECT_TRUE(button->HasUnreadMark()) << "the Harbour's first visit sets a task in the objectives";
    ASSERT_EQ(tab->GetPageList().size(), 1u) << "the first page is there from the start";

    RoadClick(*m_project, *road.input, MiddleOf(*road.keyObject));
    RoadFrames(*m_project, 60);
    EXPECT_TRUE(diary->IsContentUnread());
    EXPECT_TRUE(button->HasUnreadMark());
    EXPECT_TRUE(button->HasNotification()) << "the button shows the new content";
    EXPECT_EQ(tab->GetPageList().size(), 2u);

    const size_t keptBefore = road.bar->GetKeepShownCount();
    RoadClick(*m_project, *road.input, MiddleOf(*button));
    RoadFrames(*m_project, 30);
    EXPECT_TRUE(diary->IsFullyShown());
    EXPECT_FALSE(diary->IsContentUnread());
    EXPECT_EQ(tab->GetCurrentPage(), 1);
    std::shared_ptr<IHierarchyObject> active = tab->FindChild("Active");
    ASSERT_TRUE(active && active->GetChildCount() == 1);
    EXPECT_EQ(active->GetChild(0)->GetName(), "Page2");
    EXPECT_EQ(road.bar->GetKeepShownCount(), keptBefore + 1) << "the open diary keeps the inventory bar";

    RoadClick(*m_project, *road.input, vec2{100.0f, 400.0f});
    RoadFrames(*m_project, 10);
    EXPECT_FALSE(diary->IsVisibleFlagSet()) << "a click on the margin closes it";
    EXPECT_EQ(road.bar->GetKeepShownCount(), keptBefore) << "and lets the bar go";
}

// The Lighthouse's door leads into the puzzle room, whose mini-game switcher
// enters the door puzzle: it starts on entry and holds the HUD's mini-game
// buttons with its help; the skip button wakes after the puzzle's 3 s, and
// skipping finishes the puzzle, whose finish returns to the puzzle room.
TEST_F(DemoSwitchingTest, TheLighthouseDoorLeadsToThePuzzleRoomWhoseDoorPuzzleIsSkippedBackFinished) {
    auto game = EnterThePuzzleGame<CBaseMinigame>("DoorPuzzle", "DoorPuzzle");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    std::shared_ptr<CHUD> hud = CHUD::GetInstance();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetHierarchy(), project.GetCurrentHierarchy());
    EXPECT_EQ(hud->GetCurrentMinigame(), std::dynamic_pointer_cast<IMinigame>(game));
    ASSERT_NE(hud->GetMgSkipParent(), nullptr);
    EXPECT_TRUE(hud->GetMgSkipParent()->IsVisibleFlagSet());
    auto help = SceneCast<CBaseLabel>(project.GetHUDScene()->FindChild("MgHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->GetCaption(), "DEMO_DOOR_PUZZLE_HELP");
    EXPECT_EQ(hud->GetSkipTime(), 3.0f);

    // The skip button wakes once the 3 s have run out since the start (a
    // second of them passed in the fade-in).
    std::shared_ptr<CWidget> skip = hud->GetMgSkipButton();
    ASSERT_NE(skip, nullptr);
    EXPECT_FALSE(skip->AcceptsInput());
    int frames = 0;
    for (; frames < 300 && !skip->AcceptsInput(); ++frames)
        project.Update(1.0 / 60);
    EXPECT_TRUE(skip->AcceptsInput());
    EXPECT_GT(frames, 60);
    EXPECT_LT(frames, 150);

    ClickWidgetThroughInput(project, skip);
    EXPECT_TRUE(BackInThePuzzleRoom());
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(game->IsActive());
    EXPECT_EQ(hud->GetCurrentMinigame(), nullptr);
    TakeStep({"ToLighthouse", nullptr, "Lighthouse", true});
}

// The door puzzle's symbols dragged home by the pointer: dropped on an
// occupied slot, the two symbols swap; once all three sit in their own
// slots the puzzle is finished and the way back is taken.
TEST_F(DemoSwitchingTest, TheDoorPuzzlesSymbolsDraggedHomeFinishIt) {
    ASSERT_TRUE(EnterThePuzzle("DoorPuzzle", "DoorPuzzle"));
    CProject& project = *m_project;
    std::shared_ptr<IHierarchyObject> root = project.GetCurrentHierarchy()->GetRoot();
    auto game = SceneCast<CZP3SwapObjectsMinigame>(project.GetCurrentHierarchy()->FindObject("Scene.Game"));
    ASSERT_NE(game, nullptr);
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    const auto piece = [&](const char* name) { return SceneCast<CWidget>(game->FindChild(name)); };
    const auto occupant = [&](const char* slot) {
        auto object = SceneCast<CZP3SwapObjectSlot>(game->FindChild(slot))->GetInsertedObject();
        return object ? object->GetName() : std::string("-");
    };
    ASSERT_TRUE(piece("Sun") && piece("Wave") && piece("Leaf"));
    EXPECT_EQ(occupant("SlotSun") + occupant("SlotWave") + occupant("SlotLeaf"), "WaveLeafSun");

    // Taken by its middle and let go over the middle of the slot: the sun
    // changes places with the wave, which flies to the sun's old slot.
    RoadDrag(project, *input, MiddleOf(*piece("Sun")), MiddleOf(*piece("SlotSun")));
    RoadFrames(project, 30);
    EXPECT_EQ(occupant("SlotSun") + occupant("SlotWave") + occupant("SlotLeaf"), "SunLeafWave");
    EXPECT_FALSE(game->IsFinished());

    // A drop beside the board finds nothing: the wave flies back.
    RoadDrag(project, *input, MiddleOf(*piece("Wave")), vec2{200.0f, 200.0f});
    RoadFrames(project, 30);
    EXPECT_EQ(occupant("SlotLeaf"), "Wave");

    RoadDrag(project, *input, MiddleOf(*piece("Wave")), MiddleOf(*piece("SlotWave")));
    for (int frame = 0; frame < 240 && CurrentName(project) != "PuzzleRoom"; ++frame)
        project.Update(1.0 / 60);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(CurrentName(project), "PuzzleRoom");
}

// The magic ritual by the pointer: a swap that would stand two red candles
// side by side is refused (the clashing candle plays its flash and the pair
// flies back), an accepted one is written into "Current sequence", and the
// swap that makes the colours read as wanted finishes the ritual.
TEST_F(DemoSwitchingTest, TheMagicRitualRefusesAClashAndFinishesInTheWantedColours) {
    auto game = EnterThePuzzleGame<CMagicRitualMinigame>("RitualPuzzle", "MagicRitual");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->IsActive());
    CProject& project = *m_project;
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    const auto candle = [&](int n) {
        return SceneCast<CMagicRitualMGElement>(game->FindChild("Candle" + std::to_string(n)));
    };
    const auto current = [&] {
        std::string text;
        for (const auto& entry : game->m_currentSequence)
            text += entry.lock() ? entry.lock()->GetName().substr(6) : std::string("-");
        return text;
    };
    const auto swap = [&](int a, int b) {
        RoadClick(project, *input, MiddleOf(*candle(a)));
        RoadClick(project, *input, MiddleOf(*candle(b)));
        for (int frame = 0; frame < 240 && game->IsSwapBusy(); ++frame)
            project.Update(1.0 / 60);
    };
    EXPECT_EQ(current(), "12345");

    // Blue 2 and red 3: red would stand beside red 1, which flashes.
    RoadClick(project, *input, MiddleOf(*candle(2)));
    RoadClick(project, *input, MiddleOf(*candle(3)));
    bool flashed = false;
    for (int frame = 0; frame < 240 && game->IsSwapBusy(); ++frame) {
        project.Update(1.0 / 60);
        flashed = flashed || candle(1)->GetColor().g < 0.5f;
    }
    EXPECT_TRUE(flashed) << "red 1 flashes";
    EXPECT_EQ(current(), "12345") << "refused";
    EXPECT_EQ(candle(2)->GetPosition(), (vec2{490.0f, 300.0f})) << "flown back";

    swap(4, 5);
    EXPECT_EQ(current(), "12354") << "green and blue change places";
    EXPECT_FALSE(game->IsFinished());

    swap(1, 4);
    EXPECT_EQ(current(), "42351");
    for (int frame = 0; frame < 240 && CurrentName(project) != "PuzzleRoom"; ++frame)
        project.Update(1.0 / 60);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(CurrentName(project), "PuzzleRoom");
}

// The HUD's hint button in the Harbour: the request points at the key
// lying in the scene (the pick-up hint), the button takes no clicks while
// the bar of its recharge fills from empty for the Advanced player's 2.5 s,
// and then it asks again.
TEST_F(DemoSwitchingTest, TheHintButtonInTheHarbourFindsTheKeyAndFillsItsRechargeBar) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    CProject& project = *m_project;
    SItemRoad road;
    ASSERT_TRUE(road.Find(project));
    std::shared_ptr<CHintSystem> hints = CHintSystem::GetInstance();
    ASSERT_NE(hints, nullptr) << "the HUD holds the hint system";
    auto button = SceneCast<CWidget>(road.hud->FindChild("HintButton"));
    auto bar = SceneCast<CWidget>(road.hud->FindChild("HintBar"));
    ASSERT_TRUE(button && bar);
    EXPECT_FALSE(button->IsNoInput());
    EXPECT_FLOAT_EQ(bar->GetWidth(), 160.0f) << "charged";

    RoadClick(project, *road.input, MiddleOf(*button));
    const CHintSystem::HintList& targets = hints->GetLastTargets();
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.back()->kind, HINT_KIND_PICK_UP_ITEM);
    EXPECT_EQ(targets.back()->queried, road.keyObject) << "the key is the request's target";
    EXPECT_EQ(road.key->GetObjectState(), ITEMSTATE_IN_SCENE) << "the search picked nothing up";
    EXPECT_TRUE(button->IsNoInput());
    RoadFrames(project, 60);
    EXPECT_GT(bar->GetWidth(), 30.0f);
    EXPECT_LT(bar->GetWidth(), 130.0f) << "filling";
    RoadClick(project, *road.input, MiddleOf(*button));
    EXPECT_TRUE(hints->IsRecharging()) << "no second request meanwhile";
    RoadFrames(project, 120);
    EXPECT_FALSE(button->IsNoInput());
    EXPECT_FLOAT_EQ(bar->GetWidth(), 160.0f);
    EXPECT_FALSE(hints->IsRecharging());
}

// --- the demo's sounds -------------------------------------------------------------------------

// The real sound manager on the root (no audio device: the scripts load and
// run their timing): "Play" clicks as it switches, the Harbour plays its
// waves while the player is there, and leaving it ends them.
TEST_F(DemoSwitchingTest, TheSwitchersClickAndTheHarbourPlaysItsWavesWhileThePlayerIsThere) {
    auto sounds = std::make_shared<CSoundManager>();
    m_root.Services().soundManager = sounds;
    const auto playing = [&](const std::string& name) {
        for (const std::shared_ptr<CSoundInstance>& instance : sounds->GetPlaying())
            if (instance->GetName() == name)
                return true;
        return false;
    };
    ASSERT_TRUE(StartDemo());
    EXPECT_EQ(sounds->Find("click.snd"), nullptr);
    TakeStep({"Play", "Loading", "Harbour", true});
    EXPECT_NE(sounds->Find("click.snd"), nullptr) << "the switch sound was played";
    EXPECT_TRUE(playing("waves.snd"));
    ASSERT_NE(sounds->Find("waves.snd"), nullptr);
    EXPECT_TRUE(sounds->Find("waves.snd")->IsAmbient());
    EXPECT_NEAR(sounds->GetAmbientVolumeTarget(), 0.8f, 1e-6f) << "the Harbour's ambient volume";

    // A loop of no location's: the switch force-ends every sound.
    std::weak_ptr<ISoundInstance> loop = sounds->PlayText("<S Looped=\"1\"><CSoundContainer/></S>");
    ASSERT_FALSE(loop.expired());
    TakeStep({"ToLighthouse", nullptr, "Lighthouse", true});
    for (int frame = 0; frame < 10; ++frame)
        m_project->Update(1.0 / 60);
    EXPECT_FALSE(playing("waves.snd")) << "the waves stay in the Harbour";
    EXPECT_TRUE(loop.expired()) << "force-ended by the switch";
    m_project->Shutdown(true);
    m_project.reset();
    m_root.Services().soundManager.reset();
}

// --- the sequence puzzle (appended) ----------------------------------------------------------

TEST_F(DemoSwitchingTest, ThePuzzleRoomsLampSequenceIsClickedBackInOrderAndFinishes) {
    auto game = EnterThePuzzleGame<CSequenceMinigame2>("SequencePuzzle", "Sequence");
    ASSERT_NE(game, nullptr);
    // The show starts a second after the start and lights the lamps in turn.
    RepeatTheShownSequence(*m_project, *game);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInThePuzzleRoom());
}

// The Lighthouse's first visit plays its cut-scene in the HUD's cut-scene
// layer under the black bars: a click goes on to its second step, the skip
// button ends it, and the invoker is back home, hidden, as the bars leave.
TEST_F(DemoSwitchingTest, TheLighthousesFirstVisitPlaysItsCutsceneUntilItsSkipButtonEndsIt) {
    m_watchCutscenes = true;
    std::shared_ptr<IHierarchyObject> scene = EnterTheLighthouse();
    ASSERT_NE(scene, nullptr);
    CProject& project = *m_project;
    std::shared_ptr<CCutsceneInvoker> invoker = PlayingCutscene();
    ASSERT_NE(invoker, nullptr);
    EXPECT_EQ(invoker->GetName(), "Intro");
    std::shared_ptr<IHierarchyObject> hud = project.GetHUDScene();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(invoker->GetParent(), hud->FindChild("Cutscenes"));
    EXPECT_TRUE(invoker->IsVisibleFlagSet());
    auto top = SceneCast<CHierarchyObject2D>(hud->FindChild("Blackbars")->FindChild("Top"));
    auto skip = SceneCast<CWidget>(hud->FindChild("CutsceneSkip"));
    ASSERT_TRUE(top && skip);
    EXPECT_FLOAT_EQ(top->GetPosition().y, 0.0f) << "the bars are in";
    EXPECT_TRUE(skip->IsVisibleFlagSet());
    EXPECT_EQ(invoker->GetCurrentStepIndex(), 0u);

    // A click on the picture goes on to the caption.
    ClickWidgetThroughInput(project, invoker);
    project.Update(1.0 / 60);
    EXPECT_EQ(invoker->GetCurrentStepIndex(), 1u);
    EXPECT_TRUE(invoker->IsPlaying());

    // The skip button, over the way to the Harbour, ends it; the way is
    // not taken.
    ClickWidgetThroughInput(project, skip);
    project.Update(1.0 / 60);
    EXPECT_FALSE(invoker->IsPlaying());
    EXPECT_TRUE(invoker->WasPlayed());
    EXPECT_EQ(invoker->GetParent(), scene);
    EXPECT_FALSE(invoker->IsVisibleFlagSet());
    EXPECT_FALSE(skip->IsVisibleFlagSet());
    for (int frame = 0; frame < 60; ++frame)
        project.Update(1.0 / 60);
    EXPECT_FLOAT_EQ(top->GetPosition().y, -96.0f) << "the bars are out";
    EXPECT_EQ(CurrentName(project), "Lighthouse");
}

// The Harbour's first visit adds the task of finding the key to the diary's
// objectives (its entry with the not-accomplished image, and the added
// label); picking the key up completes it and shows the accomplished image.
// In the open diary the objectives tab shows the entry, whose title turns
// the journal to the key's page; the saved game keeps the entry.
TEST_F(DemoSwitchingTest, TheHarbourSetsTheKeysTaskInTheObjectivesAndPickingTheKeyUpCompletesIt) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    SItemRoad road;
    ASSERT_TRUE(road.Find(*m_project));
    auto button = SceneCast<CDiaryButton>(road.hud->FindChild("DiaryButton"));
    auto diary = SceneCast<CDiary>(road.hud->FindChild("Diary"));
    ASSERT_TRUE(button && diary);
    auto journal = SceneCast<CDiaryTab>(diary->FindChild("Journal"));
    auto objectives = SceneCast<CDiaryTab>(diary->FindChild("Objectives"));
    ASSERT_TRUE(journal && objectives);
    auto generator = SceneCast<CDiaryPageGenerator>(objectives->FindChild("Generator"));
    ASSERT_TRUE(generator);
    auto objective = SceneCast<CDiaryObjective>(generator->FindChild("FindKey"));
    ASSERT_TRUE(objective);
    EXPECT_EQ(objective->GetState(), 1);
    ASSERT_EQ(generator->GetEntries().size(), 1u);
    const std::shared_ptr<CObjective> entry = generator->GetEntries()[0];
    EXPECT_EQ(entry->GetTitleText(), "DEMO_OBJECTIVE_KEY");
    std::shared_ptr<CPanel> image = entry->GetStateImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetTextureName(), "hook.png");
    auto added = SceneCast<CBaseLabel>(objectives->FindChild("Added"));
    ASSERT_TRUE(added);
    std::string prefix = "DEMO_OBJECTIVE_ADDED";
    std::string title = "DEMO_OBJECTIVE_KEY";
    if (std::shared_ptr<ILocaleSystem> locale = GetEngineRoot()->GetLocaleSystem()) {
        prefix = locale->TranslateText(prefix.c_str());
        title = locale->TranslateText(title.c_str());
    }
    EXPECT_EQ(added->GetCaption(), prefix + title) << "the prefix's and the title's texts joined";
    EXPECT_EQ(generator->GetCurrentPage(), 0);

    RoadClick(*m_project, *road.input, MiddleOf(*road.keyObject));
    RoadFrames(*m_project, 60);
    EXPECT_EQ(objective->GetState(), 2);
    EXPECT_EQ(image->GetTextureName(), "coin.png");

    // The diary opens on the key's page; the objectives tab shows the
    // entry, and its title leads back to the key's page.
    RoadClick(*m_project, *road.input, MiddleOf(*button));
    RoadFrames(*m_project, 30);
    ASSERT_TRUE(diary->IsFullyShown());
    auto toObjectives = SceneCast<CWidget>(journal->FindChild("ToObjectives"));
    ASSERT_TRUE(toObjectives);
    RoadClick(*m_project, *road.input, MiddleOf(*toObjectives));
    RoadFrames(*m_project, 10);
    EXPECT_TRUE(objectives->IsVisibleFlagSet());
    EXPECT_FALSE(journal->IsVisibleFlagSet());
    ASSERT_TRUE(entry->GetTitleLabel());
    EXPECT_TRUE(entry->GetTitleLabel()->IsVisibleInHierarchy());
    journal->ShowPage(SceneCast<CDiaryPage>(journal->FindChild("Pages")->FindChild("Page1")));
    // Without the fonts of a renderer the labels here are 0 high: the click
    // is handed to the title as the input manager would.
    entry->GetTitleLabel()->OnMouseClick(CLICK_LEFT, MiddleOf(*entry->GetTitleLabel()));
    RoadFrames(*m_project, 10);
    EXPECT_TRUE(journal->IsVisibleFlagSet()) << "the notes control's actions show the journal";
    EXPECT_EQ(journal->GetCurrentPage(), 1);

    // The saved game keeps the entry, completed, on its rebuilt page.
    RoadClick(*m_project, *road.input, vec2{100.0f, 400.0f});
    RoadFrames(*m_project, 10);
    TakeStep({"ToMainMenu", "Saving", "MainMenu", false});
    TakeStep({"Play", "Loading", "Harbour", true});
    SItemRoad again;
    ASSERT_TRUE(again.Find(*m_project));
    auto reloaded =
        SceneCast<CDiaryPageGenerator>(again.hud->FindChild("Diary")->FindChild("Objectives")->FindChild("Generator"));
    ASSERT_TRUE(reloaded);
    // The key's entry and the next task its pick-up set.
    ASSERT_EQ(reloaded->GetEntries().size(), 2u);
    EXPECT_EQ(reloaded->GetPageCount(), 1);
    EXPECT_EQ(reloaded->GetCurrentPage(), 0);
    const std::shared_ptr<CObjective> kept = reloaded->GetEntries()[0];
    ASSERT_TRUE(kept->GetObjective());
    EXPECT_EQ(kept->GetObjective()->GetState(), 2);
    ASSERT_TRUE(kept->GetStateImage());
    EXPECT_EQ(kept->GetStateImage()->GetTextureName(), "coin.png");
}

} // namespace ProjectSwitchingTest_
} // namespace Orvex

namespace Orvex {
namespace ProjectSwitchingTest_ {

// --- the diary's map ------------------------------------------------------------------------------

// The Journal's map button grows under the pointer and turns the diary to
// its map, where each location's marker shows exactly when the hint system
// finds something left to do there.
TEST_F(DemoSwitchingTest, TheDiarysMapButtonGrowsAndOpensTheMapWhoseMarkersFollowTheHintSystem) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    CProject& project = *m_project;
    SItemRoad road;
    ASSERT_TRUE(road.Find(project));
    auto button = SceneCast<CDiaryButton>(road.hud->FindChild("DiaryButton"));
    auto diary = SceneCast<CDiary>(road.hud->FindChild("Diary"));
    ASSERT_TRUE(button && diary);
    auto journal = SceneCast<CDiaryTab>(diary->FindChild("Journal"));
    auto map = SceneCast<CDiaryTab>(diary->FindChild("Map"));
    ASSERT_TRUE(journal && map);
    auto mapButton = SceneCast<CBrevantaMapButton>(journal->FindChild("MapButton"));
    std::shared_ptr<IHierarchyObject> chart = map->FindChild("Chart");
    ASSERT_TRUE(mapButton && chart);
    std::shared_ptr<CHintSystem> hints = CHintSystem::GetInstance();
    ASSERT_TRUE(hints);

    RoadClick(project, *road.input, MiddleOf(*button));
    RoadFrames(project, 30);
    ASSERT_TRUE(diary->IsFullyShown());
    EXPECT_FALSE(map->IsVisibleFlagSet()) << "the diary opens on the Journal";
    road.input->GetQueue()->OnMove(MiddleOf(*mapButton), 0);
    RoadFrames(project, 30);
    EXPECT_NEAR(mapButton->GetScale().x, 1.15f, 1e-4f) << "grown under the pointer";
    EXPECT_EQ(mapButton->GetHoverProgress(), 1.0f);

    RoadClick(project, *road.input, MiddleOf(*mapButton));
    RoadFrames(project, 10);
    EXPECT_TRUE(map->IsVisibleInHierarchy());
    EXPECT_FALSE(journal->IsVisibleFlagSet());
    std::shared_ptr<IHierarchyObject> content = project.FindChild("Game");
    ASSERT_TRUE(content);
    int shown = 0;
    for (const std::string location : {"Harbour", "Lighthouse"}) {
        auto marker = SceneCast<CDiaryMapObjective>(chart->FindChild(location + "Marker"));
        ASSERT_TRUE(marker) << location;
        std::shared_ptr<IHierarchy> scene = project.FindHierarchyEntry(content->FindChild(location));
        ASSERT_TRUE(scene) << location << " is loaded with the game";
        EXPECT_EQ(marker->IsVisibleFlagSet(), hints->HasHintTargetsIn(scene)) << location;
        shown += marker->IsVisibleFlagSet() ? 1 : 0;
    }
    EXPECT_GT(shown, 0) << "the Harbour's key is still to be picked up";
}

// The hint's glow and compass in the Harbour: the hint button sends a copy
// of the HUD's glow scenario under "HintTempObjectsParent" flying to the
// key, which goes at its end, and the compass turns towards the key; once
// the key is in the bar, the next hint's glow flies from its slot to the
// door.
TEST_F(DemoSwitchingTest, TheHintButtonsGlowFliesToTheKeyThenFromItsSlotToTheDoorAsTheCompassTurns) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    CProject& project = *m_project;
    SItemRoad road;
    ASSERT_TRUE(road.Find(project));
    auto button = SceneCast<CWidget>(road.hud->FindChild("HintButton"));
    auto compass = SceneCast<CHintCompass>(road.hud->FindChild("HintCompass"));
    auto door =
        SceneCast<CHierarchyObject2D>(project.GetCurrentHierarchy()->GetRoot()->FindChild("Scene")->FindChild("Door"));
    ASSERT_TRUE(button && compass && door);
    auto glowCopies = [&] {
        std::vector<std::shared_ptr<CScenario>> copies;
        if (std::shared_ptr<IHierarchyObject> parent = road.hud->FindChild("HintTempObjectsParent"))
            for (int i = 0; i < parent->GetChildCount(); ++i)
                if (auto copy = SceneCast<CScenario>(parent->GetChild(i)))
                    copies.push_back(copy);
        return copies;
    };
    auto flightEnd = [](const std::shared_ptr<CScenario>& copy) {
        vec2 end{-1.0f, -1.0f};
        if (std::shared_ptr<CTrack> track = copy->GetTrack(0))
            track->GetKeyVec2(1, end);
        return end;
    };
    // A world point in the space of the glow's keys (the wide scenes' view
    // lies between them).
    auto inKeySpace = [](const std::shared_ptr<CScenario>& copy, const vec2& world) {
        auto glow = SceneCast<CHierarchyObject2D>(copy->GetTrack(0)->GetTarget());
        return glow ? glow->WorldToParent(world, false) : vec2{-1.0f, -1.0f};
    };

    RoadClick(project, *road.input, MiddleOf(*button));
    auto copies = glowCopies();
    ASSERT_EQ(copies.size(), 1u) << "a copy of the glow flies";
    EXPECT_TRUE(copies[0]->IsPlaying());
    EXPECT_EQ(flightEnd(copies[0]), inKeySpace(copies[0], road.keyObject->GetWorldPosition()));
    EXPECT_TRUE(compass->IsTurning());
    std::weak_ptr<CScenario> first = copies[0];
    copies.clear();
    RoadFrames(project, 60 * 4);
    EXPECT_TRUE(first.expired()) << "gone after its end";
    EXPECT_TRUE(glowCopies().empty());

    RoadClick(project, *road.input, MiddleOf(*road.keyObject));
    for (int frame = 0; frame < 60 * 10 && road.key->IsFlying(); ++frame)
        RoadFrames(project, 1);
    std::shared_ptr<CInventorySlot> slot = road.key->GetInventorySlot();
    ASSERT_NE(slot, nullptr);
    for (int frame = 0; frame < 60 * 10 && button->IsNoInput(); ++frame)
        RoadFrames(project, 1);
    RoadClick(project, *road.input, MiddleOf(*button));
    ASSERT_FALSE(CHintSystem::GetInstance()->GetLastTargets().empty());
    EXPECT_EQ(CHintSystem::GetInstance()->GetLastTargets().back()->kind, HINT_KIND_USE_ITEM);
    copies = glowCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(flightEnd(copies[0]), inKeySpace(copies[0], door->GetWorldPosition())) << "to the door";
    vec2 start;
    ASSERT_TRUE(copies[0]->GetTrack(0)->GetKeyVec2(0, start));
    // The slot may move with the opening bar: the start key follows it a
    // frame behind.
    const vec2 slotAt = inKeySpace(copies[0], slot->GetWorldPosition());
    EXPECT_NEAR(start.x, slotAt.x, 30.0f) << "from the key's slot";
    EXPECT_NEAR(start.y, slotAt.y, 30.0f) << "from the key's slot";
    EXPECT_TRUE(compass->IsTurning());
}


// --- the swap-similar puzzle (appended) ------------------------------------------------------

// A left click through the input at the world point, a frame for each step.
void ClickThroughInputAt(CProject& project, const vec2& at) {
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    input->GetQueue()->OnMove(at, 0);
    project.Update(1.0 / 60);
    input->GetQueue()->OnButtonDown(at, 0, 0);
    project.Update(1.0 / 60);
    input->GetQueue()->OnButtonUp(at, 0, 0);
    project.Update(1.0 / 60);
}

// A left drag through the input from one world point to another in five
// moves, a frame for each step.
void DragThroughInput(CProject& project, const vec2& from, const vec2& to) {
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    input->GetQueue()->OnMove(from, 0);
    project.Update(1.0 / 60);
    input->GetQueue()->OnButtonDown(from, 0, 0);
    project.Update(1.0 / 60);
    for (int step = 1; step <= 5; ++step) {
        input->GetQueue()->OnMove(vec2{from.x + (to.x - from.x) * step / 5, from.y + (to.y - from.y) * step / 5}, 0);
        project.Update(1.0 / 60);
    }
    input->GetQueue()->OnButtonUp(to, 0, 0);
    project.Update(1.0 / 60);
}

// The puzzle room's similar tiles: entering shuffles the nine tiles; a click
// on a tile and then on a partner swaps them; the skip finishes the puzzle
// and puts every tile back on its correct location.
TEST_F(DemoSwitchingTest, ThePuzzleRoomsSimilarTilesSwapByClicksAndASkipPutsThemBack) {
    auto game = EnterThePuzzleGame<CZPSwapSimilarMinigame>("SwapSimilarPuzzle", "SwapSimilar");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    ASSERT_EQ(game->GetElements().size(), 9u);
    EXPECT_TRUE(game->m_randomized);
    EXPECT_FALSE(game->IsSolved());
    std::shared_ptr<CSwapSimilarPiece> first, second;
    for (const auto& a : game->GetElements())
        for (const auto& b : game->GetElements())
            if (!first && game->CanSwap(a, b)) {
                first = a;
                second = b;
            }
    ASSERT_NE(first, nullptr) << "some pair can swap";
    const vec2 firstCell = first->GetCellPosition();
    const vec2 secondCell = second->GetCellPosition();
    for (const auto& piece : {first, second})
        ClickThroughInputAt(project, piece->GetWorldPosition());
    for (int frame = 0; frame < 120 && (first->IsMoving() || second->IsMoving()); ++frame)
        project.Update(1.0 / 60);
    EXPECT_EQ(first->GetCellPosition(), secondCell);
    EXPECT_EQ(second->GetCellPosition(), firstCell);

    ExpectTheSkipPutsEveryPieceBack(*game);
}

// --- the swap-neighbours puzzle (appended) ---------------------------------------------------

// The puzzle room's sunset picture: entering shuffles its nine tiles; a drag
// of a tile onto its neighbour and two clicks on another pair exchange
// them; the skip finishes the puzzle with the picture whole.
TEST_F(DemoSwitchingTest, ThePuzzleRoomsSunsetPictureExchangesNeighboursAndASkipMakesItWhole) {
    auto game = EnterThePuzzleGame<CSwapNeighboursMinigame2>("SwapNeighboursPuzzle", "SwapNeighbours");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    ASSERT_EQ(game->GetElements().size(), 9u);
    auto settle = [&] { RoadFrames(project, 120); };
    // The tile on the top left cell and the one to its right, wherever the
    // shuffle put them.
    auto pieceAt = [&](float x, float y) { return game->FindElementAt(x, y); };
    std::shared_ptr<CSwapNeighboursPiece> a = pieceAt(0, 0), b = pieceAt(100, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // A drag of a onto b.
    DragThroughInput(project, a->GetWorldPosition(), b->GetWorldPosition());
    settle();
    EXPECT_EQ(a->GetCellPosition(), (vec2{100, 0}));
    EXPECT_EQ(b->GetCellPosition(), (vec2{0, 0}));
    // Clicks on the bottom middle tile and the one above it.
    std::shared_ptr<CSwapNeighboursPiece> c = pieceAt(100, 200), d = pieceAt(100, 100);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(d, nullptr);
    for (const auto& piece : {c, d})
        ClickThroughInputAt(project, piece->GetWorldPosition());
    settle();
    EXPECT_EQ(c->GetCellPosition(), (vec2{100, 100}));
    EXPECT_EQ(d->GetCellPosition(), (vec2{100, 200}));

    ExpectTheSkipPutsEveryPieceBack(*game);
}

// --- the magic square (appended) -------------------------------------------------------------

// The puzzle room's magic square: entering shuffles its eight numbers
// around the fixed 5; a drag of one tile onto another swaps their numbers,
// and the skip lays out the solution, every line correct, and finishes.
TEST_F(DemoSwitchingTest, ThePuzzleRoomsMagicSquareSwapsTwoTilesByADragAndASkipMakesEveryLineRight) {
    auto game = EnterThePuzzleGame<CMagicSquareMinigame>("MagicSquarePuzzle", "MagicSquare");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    EXPECT_TRUE(game->m_randomized);
    EXPECT_EQ(game->m_size, 3u);
    EXPECT_EQ(game->m_magicNumber, 15);
    ASSERT_EQ(game->m_currentState.size(), 9u);
    EXPECT_EQ(game->m_currentState[4], 5) << "the fixed middle";
    EXPECT_EQ(game->CollectTiles().size(), 8u);
    EXPECT_FALSE(game->AreAllLinesCorrect());

    // The tile of the top left cell dragged onto that of the bottom right.
    auto a = game->GetElementAt(0, 0), b = game->GetElementAt(2, 2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    DragThroughInput(project, a->GetWorldPosition(), b->GetWorldPosition());
    RoadFrames(project, 60);
    EXPECT_EQ(game->GetElementAt(0, 0), b);
    EXPECT_EQ(game->GetElementAt(2, 2), a);
    EXPECT_EQ(game->m_currentState[0], b->m_value);
    EXPECT_EQ(game->m_currentState[8], a->m_value);
    EXPECT_EQ(a->GetPosition(), game->GetCellCenter(8));

    if (!game->IsFinished())
        SkipThroughTheHud(project);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(game->AreAllLinesCorrect());
    for (uint32_t line = 0; line < game->GetLineCount(); ++line)
        EXPECT_EQ(game->LineSum(line), 15) << line;
    EXPECT_TRUE(BackInThePuzzleRoom());
}

// The magic square played by clicks on its board away from the screen's
// corner: a tile picked up rides under the pointer; put down on another
// tile, that tile is handed over and rides under the pointer in its turn
// (its middle within 2 pixels of the pointer at every frame), and a third
// click puts it down in the cell the first tile left.
TEST_F(DemoSwitchingTest, ThePuzzleRoomsMagicSquareTileHandedOverByAGrabRidesUnderThePointer) {
    auto game = EnterThePuzzleGame<CMagicSquareMinigame>("MagicSquarePuzzle", "MagicSquare");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    ASSERT_NE(game->GetWorldPosition(), vec2{}) << "the board lies away from the corner";
    auto a = game->GetElementAt(0, 0), b = game->GetElementAt(2, 2);
    ASSERT_TRUE(a && b);
    const vec2 home = MiddleOf(*a);
    // Carries the pointer in ten frames to the point; the tile's middle
    // stays on the pointer at each of them.
    auto carry = [&](CMagicSquareMGElement& tile, const vec2& from, const vec2& to) {
        for (int step = 1; step <= 10; ++step) {
            const vec2 at{from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10};
            input->GetQueue()->OnMove(at, 0);
            RoadFrames(project, 1);
            const vec2 middle = MiddleOf(tile);
            EXPECT_LE(std::hypot(middle.x - at.x, middle.y - at.y), 2.0f)
                << tile.GetName() << " at (" << middle.x << ", " << middle.y << "), the pointer at (" << at.x << ", "
                << at.y << ")";
        }
    };
    RoadClick(project, *input, home);
    ASSERT_TRUE(a->IsHeld());
    const vec2 onB = MiddleOf(*b);
    carry(*a, home, vec2{home.x + 40, home.y + 260});
    carry(*a, vec2{home.x + 40, home.y + 260}, onB);
    RoadClick(project, *input, onB);
    EXPECT_EQ(game->GetElementAt(2, 2), a) << "the first tile takes the second's cell";
    EXPECT_EQ(game->m_currentState[0], CMagicSquareMinigame::kEmptyCell) << "the first tile's cell waits";
    carry(*b, onB, vec2{onB.x + 300, onB.y - 30});
    carry(*b, vec2{onB.x + 300, onB.y - 30}, home);
    RoadClick(project, *input, home);
    RoadFrames(project, 60);
    EXPECT_EQ(game->GetElementAt(0, 0), b);
    EXPECT_EQ(game->m_currentState[0], b->m_value);
    EXPECT_EQ(game->m_currentState[8], a->m_value);
    EXPECT_EQ(b->GetPosition(), game->GetCellCenter(0));
    EXPECT_EQ(a->GetPosition(), game->GetCellCenter(8));
}


// --- the mini-game hall and its tiles room -------------------------------------------------------

// The demo's walk on from the puzzle room through the mini-game hall into
// the tiles room.
class DemoSwitchingTilesTest : public DemoSwitchingTest {
protected:
    // Through the tiles room's switcher into the mini-game; its "Scene.Game"
    // of the class.
    template <class TGame>
    std::shared_ptr<TGame> EnterTheTilesGame(const char* switcher, const char* hierarchy) {
        if (!EnterTheLighthouse())
            return nullptr;
        TakeStep({"Door", nullptr, "PuzzleRoom", true});
        TakeStep({"ToMinigameHall", nullptr, "MinigameHall", true});
        TakeStep({"ToTilesRoom", nullptr, "TilesRoom", true});
        TakeStep({switcher, nullptr, hierarchy, true});
        if (CurrentName(*m_project) != hierarchy)
            return nullptr;
        return SceneCast<TGame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
    }
    // Frames (at most four seconds) until the way back has led to the tiles
    // room; whether it did.
    bool BackInTheTilesRoom() {
        for (int frame = 0; frame < 240 && CurrentName(*m_project) != "TilesRoom"; ++frame)
            m_project->Update(1.0 / 60);
        return CurrentName(*m_project) == "TilesRoom";
    }
    // Whether the tiles room shows the named mark of a solved puzzle.
    bool SolvedMarkShown(const char* mark) {
        auto panel = SceneCast<CWidget>(m_project->GetCurrentHierarchy()->FindObject(std::string("Scene.") + mark));
        return panel && panel->IsVisibleFlagSet();
    }
    // The scene point in the middle of a piece.
    static vec2 MiddleOf(CShiftingPiece& piece) {
        return piece.LocalToWorld(vec2{piece.GetWidth() / 2, piece.GetHeight() / 2}, true);
    }
};

TEST_F(DemoSwitchingTilesTest, TheTilesRoomsMosaicIsPutRightByTwoDragsAndItsFinishLeadsBack) {
    auto game = EnterTheTilesGame<CSwitchableMosaicMinigame>("MosaicPuzzle", "Mosaic");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    EXPECT_TRUE(game->IsActive());
    EXPECT_EQ(game->GetBoardPieces().size(), 21u);
    EXPECT_EQ(game->GetGhosts().size(), 6u);
    EXPECT_FALSE(game->CheckRequiredPositions());

    // The middle column up a cell, then the middle row left a cell.
    const vec2 from = MiddleOf(*game->GetPiece(2, 2));
    DragThroughInput(project, from, vec2{from.x, from.y - 84.0f});
    RoadFrames(project, 60);
    EXPECT_FALSE(game->IsFinished());
    DragThroughInput(project, from, vec2{from.x - 84.0f, from.y});
    RoadFrames(project, 30);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(CurrentName(project), "Mosaic") << "the finished board stays in view a moment";
    EXPECT_TRUE(BackInTheTilesRoom());
    EXPECT_TRUE(SolvedMarkShown("MosaicPuzzleSolved"));
}

TEST_F(DemoSwitchingTilesTest, TheTilesRoomsPortalIsPutRightByItsArrowsAndItsFinishLeadsBack) {
    auto game = EnterTheTilesGame<CPortalMinigame>("PortalPuzzle", "Portal");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    EXPECT_TRUE(game->IsActive());
    EXPECT_EQ(game->GetBoardPieces().size(), 9u);
    auto scene = project.GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
    ASSERT_NE(scene, nullptr);

    // The middle column up: the line glides, and the tile leaving the top
    // comes in at the bottom.
    ClickWidgetThroughInput(project, scene->FindChild("ColumnUp"));
    RoadFrames(project, 5);
    EXPECT_TRUE(game->AnyBoardPieceMoving());
    RoadFrames(project, 60);
    EXPECT_EQ(game->GetPiece(1, 2)->GetTextureName(), "picture_1_2.png");
    EXPECT_FALSE(game->IsFinished());
    ClickWidgetThroughInput(project, scene->FindChild("RowLeft"));
    RoadFrames(project, 60);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(CurrentName(project), "Portal") << "the finished picture stays in view a moment";
    EXPECT_TRUE(BackInTheTilesRoom());
    EXPECT_TRUE(SolvedMarkShown("PortalPuzzleSolved"));
}

// The tiles room's picross: the cells the picture calls for clicked through
// the cover fill and lock their lines, and the whole picture finishes it.
TEST_F(DemoSwitchingTilesTest, TheTilesRoomsPicrossIsFilledByClicksOnItsCellsAndItsFinishLeadsBack) {
    auto game = EnterTheTilesGame<CPicrossMinigame>("PicrossPuzzle", "Picross");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    EXPECT_TRUE(game->IsActive());
    ASSERT_EQ(game->GetTiles().size(), 4u);
    for (size_t r = 0; r < 4; ++r)
        for (size_t c = 0; c < 4; ++c) {
            auto tile = game->GetTiles()[r][c];
            ASSERT_FALSE(tile->IsFilled());
            if (!tile->m_solution)
                continue;
            auto cell = tile->GetOwner();
            ClickThroughInputAt(project, cell->LocalToWorld(vec2{35.0f, 35.0f}, true));
            RoadFrames(project, 20);
            EXPECT_TRUE(tile->IsFilled() || game->IsFinished());
        }
    RoadFrames(project, 10);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheTilesRoom());
}

// The tiles room's lamps: the two lanterns dragged from their compartment
// onto the corners light the whole board around the wall.
TEST_F(DemoSwitchingTilesTest, TheTilesRoomsLampsAreLitByTwoDraggedLanternsAndTheirFinishLeadsBack) {
    auto game = EnterTheTilesGame<CLampsMinigame>("LampsPuzzle", "Lamps");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    EXPECT_TRUE(game->IsActive());
    ASSERT_EQ(game->GetLanterns().size(), 2u);
    ASSERT_EQ(game->GetPictures().size(), 2u);
    const vec2 firstCell = game->GetTile(0, 0)->LocalToWorld(vec2{45.0f, 45.0f}, true);
    const vec2 lastCell = game->GetTile(2, 2)->LocalToWorld(vec2{45.0f, 45.0f}, true);
    DragThroughInput(project, game->GetPictures()[0]->GetWorldPosition(), firstCell);
    RoadFrames(project, 5);
    EXPECT_TRUE(game->GetLanterns()[0]->m_onMap);
    EXPECT_TRUE(game->GetTile(0, 2)->IsVisibleFlagSet());
    EXPECT_FALSE(game->IsFinished());
    DragThroughInput(project, game->GetPictures()[1]->GetWorldPosition(), lastCell);
    RoadFrames(project, 5);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheTilesRoom());
}

// The tiles room's book case: the key book slides in at the start, and the
// shuffled books clicked into the free place one by one go back home.
TEST_F(DemoSwitchingTilesTest, TheTilesRoomsBookCaseSlidesItsKeyInAndIsSortedByClicksAndItsFinishLeadsBack) {
    auto game = EnterTheTilesGame<CBookCaseMinigame>("BookCasePuzzle", "BookCase");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    EXPECT_TRUE(game->IsActive());
    auto key = game->m_keyObject.lock();
    ASSERT_NE(key, nullptr);
    // On its way in from (770, 342) to (660, 330) over two seconds.
    EXPECT_GT(key->GetPosition().x, 661.0f);
    EXPECT_LT(key->GetPosition().x, 770.0f);
    RoadFrames(project, 130);
    EXPECT_NEAR(key->GetPosition().x, 660.0f, 0.01f);
    EXPECT_NEAR(key->GetPosition().y, 330.0f, 0.01f);
    // Each book a letter by its home, the free place '-'.
    auto arrangement = [&] {
        std::string text;
        for (const auto& row : game->GetGrid()) {
            if (!text.empty())
                text += "/";
            for (const auto& block : row)
                text += block->GetOwner() ? static_cast<char>('A' + block->m_homeRow * 3 + block->m_homeColumn) : '-';
        }
        return text;
    };
    const std::string plan = SlidingPlan::Plan(arrangement(), "ABC/DEF/GH-");
    ASSERT_NE(plan, "?");
    EXPECT_FALSE(plan.empty());
    for (char letter : plan) {
        std::shared_ptr<CMinigameObject> book;
        for (const auto& row : game->GetGrid())
            for (const auto& block : row)
                if (block->GetOwner() && 'A' + block->m_homeRow * 3 + block->m_homeColumn == letter)
                    book = block->GetOwner();
        ASSERT_NE(book, nullptr);
        ClickThroughInputAt(project, book->LocalToWorld(vec2{30.0f, 50.0f}, true));
        RoadFrames(project, 25);
    }
    EXPECT_EQ(arrangement(), "ABC/DEF/GH-");
    RoadFrames(project, 5);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheTilesRoom());
}

// The tiles room's jigsaw: each block clicked upright and dragged from the
// tray onto its place snaps in; the whole picture finishes it.
TEST_F(DemoSwitchingTilesTest, TheTilesRoomsJigsawIsTurnedByClicksAndLaidByDragsAndItsFinishLeadsBack) {
    auto game = EnterTheTilesGame<CJigsawMinigame>("JigsawPuzzle", "Jigsaw");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    EXPECT_TRUE(game->IsActive());
    const auto blocks = game->GetBlocks();
    ASSERT_EQ(blocks.size(), 4u);
    for (const auto& block : blocks) {
        for (int guard = 0; guard < 4; ++guard) {
            const long quarters = std::lround(block->GetRotation() / CJigsawMinigame::kQuarterTurn) % 4;
            if (quarters == 0)
                break;
            ClickThroughInputAt(project, block->GetWorldPosition());
            RoadFrames(project, 2);
        }
        const vec2 spot = block->ParentToWorld(block->GetSavedPosition(), false);
        DragThroughInput(project, block->GetWorldPosition(), vec2{spot.x + 4.0f, spot.y - 3.0f});
        RoadFrames(project, 2);
        EXPECT_TRUE(block->IsNoInput()) << block->GetName();
    }
    RoadFrames(project, 5);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheTilesRoom());
}

// The tiles room's place-and-toggle board: the three coins dragged onto
// the middle, then the top middle, then the top left field fill the L.
TEST_F(DemoSwitchingTilesTest, TheTilesRoomsLightFieldsAreFilledByThreeDraggedCoinsAndTheirFinishLeadsBack) {
    auto game = EnterTheTilesGame<CPlaceAndToggleMinigame>("PlaceTogglePuzzle", "PlaceToggle");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    EXPECT_TRUE(game->IsActive());
    std::vector<std::shared_ptr<CPlaceAndToggleMinigameElement>> coins;
    game->CollectPlaceElements(coins);
    ASSERT_EQ(coins.size(), 3u);
    const std::pair<int, int> fields[] = {{1, 1}, {1, 0}, {0, 0}};
    for (size_t i = 0; i < 3; ++i) {
        const vec2 to =
            game->LocalToWorld(vec2{80.0f * fields[i].first + 40.0f, 80.0f * fields[i].second + 40.0f}, true);
        DragThroughInput(project, coins[i]->GetWorldPosition(), to);
        RoadFrames(project, 2);
        EXPECT_EQ(game->GetCell(fields[i].first, fields[i].second), CPlaceAndToggleMinigame::kOccupied) << i;
    }
    RoadFrames(project, 5);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheTilesRoom());
}

// The tiles room's positions: each marker dragged ring by ring, as a
// player's pointer goes (a few pixels a move), to the end of its chain,
// back to its start and on to its right place, so that every step of
// every chain is taken both ways whatever places the start drew; then the
// check button finishes it.
TEST_F(DemoSwitchingTilesTest, TheTilesRoomsPositionsAreDraggedToTheirPlacesAndTheCheckButtonFinishesThem) {
    auto game = EnterTheTilesGame<CPositionsMinigame>("PositionsPuzzle", "Positions");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(game->IsActive());
    ASSERT_EQ(game->m_elements.size(), 3u);
    for (const auto& entry : game->m_elements) {
        auto marker = entry.lock();
        ASSERT_NE(marker, nullptr);
        SCOPED_TRACE(marker->GetName());
        const int32_t last = marker->GetSlotCount() - 1;
        ASSERT_GT(last, 0);
        for (const int32_t goal : {last, 0, marker->GetFinalSlot()}) {
            while (marker->GetCurrentSlot() != goal) {
                const int32_t from = marker->GetCurrentSlot();
                const int32_t to = from + (goal > from ? 1 : -1);
                // A marker stands with its corner on its place: the pointer
                // takes it just inside.
                const vec2 a = marker->ParentToWorld(marker->GetSlot(from), false);
                const vec2 b = marker->ParentToWorld(marker->GetSlot(to), false);
                RoadDragThrough(project, *input, {vec2{a.x + 1.0f, a.y + 1.0f}, vec2{b.x + 1.0f, b.y + 1.0f}});
                for (int frame = 0; frame < 150 && marker->IsMoving(); ++frame)
                    RoadFrames(project, 1);
                ASSERT_FALSE(marker->IsMoving());
                ASSERT_EQ(marker->GetCurrentSlot(), to) << "from place " << from;
            }
        }
    }
    auto scene = project.GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
    ASSERT_NE(scene, nullptr);
    ClickWidgetThroughInput(project, scene->FindChild("Check"));
    RoadFrames(project, 5);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheTilesRoom());
}

// --- the main menu's rate button ---------------------------------------------------------------

TEST_F(DemoSwitchingTest, TheMainMenusRateButtonRunsTheNativePromptWhoseAnswerIsKept) {
    // The feature pack of the game, made with its library for this root as
    // the host makes the libraries.
    std::shared_ptr<FeaturePackObjectsLibrary> library = GetFeaturePackLibrary();
    ASSERT_NE(library, nullptr);
    ASSERT_NE(m_root.GetFeaturePack(), nullptr);
    // The player answers "No, thanks" (the prompt's cancel button).
    const int32_t previous = Shim::SetScriptedDialogAnswer(Shim::IDCANCEL);
    ASSERT_TRUE(StartDemo());
    CProject& project = *m_project;
    std::string never;
    m_config->GetString(RateMyAppService::kNeverPromptAgainKey, never);
    EXPECT_NE(never, "1");

    std::shared_ptr<IHierarchyObject> rate =
        project.GetCurrentHierarchy()->GetRoot()->FindChild("Scene")->FindChild("RateButton");
    ASSERT_NE(rate, nullptr);
    ClickWidgetThroughInput(project, rate);
    project.Update(1.0 / 60);
    never.clear();
    m_config->GetString(RateMyAppService::kNeverPromptAgainKey, never);
    EXPECT_EQ(never, "1");
    EXPECT_EQ(CurrentName(project), "MainMenu");

    Shim::SetScriptedDialogAnswer(previous);
    m_project->Shutdown(true);
    m_project.reset();
    library.reset();
}

// Picking up the Harbour's key completes the demo's "item collected"
// achievement, which slides in over the Harbour with its title, text and
// icon; the main menu's achievements screen then shows it unlocked and the
// hint achievement still locked, each with its bar and count.
TEST_F(DemoSwitchingTest, TheKeyPresentsItsAchievementWhichTheMenusAchievementsScreenShowsUnlocked) {
    std::shared_ptr<CHierarchy> achievements = EnterTheHarbourForAchievements();
    ASSERT_NE(achievements, nullptr);
    CProject& project = *m_project;
    auto itemCollected = SceneCast<CAchievement>(achievements->FindObject("Container.ItemCollected"));
    auto hintAsked = SceneCast<CAchievement>(achievements->FindObject("Container.HintAsked"));
    ASSERT_TRUE(itemCollected && hintAsked);
    EXPECT_FALSE(itemCollected->IsCompleted());

    SItemRoad road;
    ASSERT_TRUE(road.Find(project));
    auto layer = SceneCast<CWidget>(road.hud->FindChild("AchievementLayer"));
    std::shared_ptr<IHierarchyObject> show = road.hud->FindChild("AchievementShow");
    ASSERT_TRUE(layer && show);
    auto templateTitle = SceneCast<CLabel>(show->FindChild("SlideIn")->FindChild("Panel")->FindChild("Title"));
    ASSERT_NE(templateTitle, nullptr);
    EXPECT_EQ(layer->GetChildCount(), 0);

    RoadClick(project, *road.input, MiddleOf(*road.keyObject));
    for (int frame = 0; frame < 60 * 10 && road.key->IsFlying(); ++frame)
        RoadFrames(project, 1);
    ASSERT_TRUE(road.key->IsInInventorySlot());
    RoadFrames(project, 2);
    EXPECT_TRUE(itemCollected->IsCompleted());
    EXPECT_FALSE(hintAsked->IsCompleted());

    // One copy of the slide-in plays under the HUD's layer with the
    // achievement's texts and icon; the template is empty again.
    ASSERT_EQ(layer->GetChildCount(), 1);
    auto copy = SceneCast<CScenario>(layer->GetChild(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsPlaying());
    std::shared_ptr<IHierarchyObject> panel = copy->FindChild("Panel");
    ASSERT_NE(panel, nullptr);
    auto title = SceneCast<CLabel>(panel->FindChild("Title"));
    auto text = SceneCast<CLabel>(panel->FindChild("Text"));
    auto icon = SceneCast<CPanel>(panel->FindChild("Icon"));
    ASSERT_TRUE(title && text && icon);
    EXPECT_EQ(title->GetCaption(), "DEMO_ACH_ITEM");
    EXPECT_EQ(text->GetCaption(), "DEMO_ACH_ITEM_DONE");
    EXPECT_EQ(icon->GetTextureName(), "ach_key.png");
    EXPECT_EQ(templateTitle->GetCaption(), "");
    // The copy's panel has slid into the screen while the template's waits
    // outside it; the copy goes when it has ended.
    RoadFrames(project, 30);
    EXPECT_GT(SceneCast<CWidget>(panel)->GetPosition().x, 0.0f);
    EXPECT_GT(SceneCast<CWidget>(panel)->GetPosition().y, 0.0f);
    auto waiting = SceneCast<CWidget>(templateTitle->GetParent());
    ASSERT_NE(waiting, nullptr);
    EXPECT_LT(waiting->GetPosition().x + waiting->GetWidth(), 0.0f);
    RoadFrames(project, 60 * 4);
    EXPECT_EQ(layer->GetChildCount(), 0);

    // Into the main menu and its achievements screen.
    TakeStep({"ToMainMenu", "Saving", "MainMenu", false});
    if (HasFatalFailure())
        return;
    std::shared_ptr<CHierarchy> menu = project.GetCurrentHierarchy();
    ClickWidgetThroughInput(project, menu->FindObject("Scene.AchievementsButton"));
    RoadFrames(project, 30);
    std::shared_ptr<CWidget> screen = menu->GetTopDialog();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetName(), "Achievements");

    struct SPanelRead {
        const char* name;
        bool unlocked;
        float bar;
        const char* count;
    };
    const SPanelRead reads[] = {{"ItemCollected", true, 1.0f, "1/1"}, {"HintAsked", false, 0.0f, "0/1"}};
    for (const SPanelRead& read : reads) {
        SCOPED_TRACE(read.name);
        auto item = SceneCast<CAchievementItemPanel>(screen->FindChild(read.name));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->IsVisibleInHierarchy());
        auto unlocked = SceneCast<CWidget>(item->FindChild("Unlocked"));
        auto locked = SceneCast<CWidget>(item->FindChild("Locked"));
        auto bar = SceneCast<CProgressBar>(item->FindChild("Bar"));
        auto count = SceneCast<CLabel>(item->FindChild("Count"));
        ASSERT_TRUE(unlocked && locked && bar && count);
        EXPECT_EQ(unlocked->IsVisibleFlagSet(), read.unlocked);
        EXPECT_EQ(locked->IsVisibleFlagSet(), !read.unlocked);
        EXPECT_FLOAT_EQ(bar->GetValue(), read.bar);
        EXPECT_EQ(count->GetCaption(), read.count);
    }
    // Back closes the screen over the menu.
    ClickWidgetThroughInput(project, screen->FindChild("Back"));
    RoadFrames(project, 30);
    EXPECT_NE(menu->GetTopDialog(), screen);
    EXPECT_EQ(CurrentName(project), "MainMenu");
}

} // namespace ProjectSwitchingTest_
} // namespace Orvex
