// The demo walked by a player: the demo installed by its generator into a
// profile folder, the project started through the splash and the start-up
// dialogs, clicks through the input service's queue and frames of 1/60 s.
// Shared by the switching walk and the play-through.
//
// Every walk reads the game's English texts and lays its labels out in the
// game's fonts (drawn through the null back end unless the case brings a
// renderer of its own), and fails when a text the walk showed has none.
#pragma once

#include "DemoInstall.h"
#include "GameContentTestSupport.h"
#include "ProjectTestSupport.h"
#include "game/objects/PointerSourceStub.h"

#include "core/engine/ILocaleSystem.h"
#include "core/engine/JSONManager.h"
#include "core/engine/ObjectLibrary.h"
#include "core/files/IOManager.h"
#include "core/rtti/Log.h"
#include "game/conversations/CutsceneInvoker.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/inventory/ItemObject.h"
#include "game/objects/HUD.h"
#include "game/project/Project.h"
#include "game/project/ProjectGameContent.h"
#include "game/project/ProjectJobs.h"
#include "game/project/ProjectSaves.h"
#include "game/zoom/LocationSwitcher.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxRenderer.h"
#include "gui/dialogs/Dialog.h"
#include "gui/widgets/Fader.h"
#include "gui/widgets/ProgressBar.h"
#include "gui/widgets/Widget.h"
#include "minigames/game/SequenceMinigame.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "platform/windows/IHost.h"
#include "platform/windows/IOrvexApp.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/HierarchySwitcher.h"
#include "scene/scenarios/Scenario.h"
#include "scene/hierarchy/SavedForms.h"
#include "Source/LowLevel/Null/NullRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Orvex {
namespace DemoWalk {

inline bool IsActive(const std::shared_ptr<IHierarchyObject>& object) {
    bool value = false;
    object->FindProperty("Active", "")->GetBool(value);
    return value;
}

inline std::shared_ptr<CHierarchySwitcher> FindSwitcher(CProject& project, const std::string& name) {
    std::shared_ptr<CHierarchy> current = project.GetCurrentHierarchy();
    if (!current)
        return nullptr;
    for (const auto& object : current->CollectObjectsOfType(IHierarchySwitcher::GetClassInfo()))
        if (object->GetName() == name)
            return std::dynamic_pointer_cast<CHierarchySwitcher>(object);
    return nullptr;
}

inline void Click(CProject& project, const std::string& switcher) {
    std::shared_ptr<CHierarchySwitcher> found = FindSwitcher(project, switcher);
    ASSERT_NE(found, nullptr) << switcher;
    found->OnMouseClick(CLICK_LEFT, vec2{});
}

// A mouse click at the middle of the switcher, as the player makes it: through
// the input service's queue, dispatched by the project's next frame.
inline void ClickThroughInput(CProject& project, const std::string& switcher) {
    std::shared_ptr<CHierarchySwitcher> found = FindSwitcher(project, switcher);
    ASSERT_NE(found, nullptr) << switcher;
    CLorq* root = GetEngineRoot();
    auto input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    ASSERT_NE(input, nullptr);
    const vec2 corner = found->GetWorldPosition();
    const vec2 at{corner.x + found->GetWidth() / 2, corner.y + found->GetHeight() / 2};
    input->GetQueue()->OnMove(at, 0);
    project.Update(1.0 / 60);
    input->GetQueue()->OnButtonDown(at, 0, 0);
    input->GetQueue()->OnButtonUp(at, 0, 0);
}

// The same for any widget of the current hierarchy.
inline void ClickWidgetThroughInput(CProject& project, const std::shared_ptr<IHierarchyObject>& object) {
    auto widget = SceneCast<CWidget>(object);
    ASSERT_NE(widget, nullptr);
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    const vec2 corner = widget->GetWorldPosition();
    const vec2 at{corner.x + widget->GetWidth() / 2, corner.y + widget->GetHeight() / 2};
    input->GetQueue()->OnMove(at, 0);
    project.Update(1.0 / 60);
    input->GetQueue()->OnButtonDown(at, 0, 0);
    input->GetQueue()->OnButtonUp(at, 0, 0);
}

// Escape pressed and let go through the input, and frames for what follows.
inline void PressEscape(CProject& project) {
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    input->GetQueue()->OnKeyDown(23, 0);
    project.Update(1.0 / 60);
    input->GetQueue()->OnKeyUp(23, 0);
    for (int frame = 0; frame < 20; ++frame)
        project.Update(1.0 / 60);
}

// Waits for the HUD's skip button to wake and clicks it; a frame passes.
inline void SkipThroughTheHud(CProject& project) {
    std::shared_ptr<CHUD> hud = CHUD::GetInstance();
    ASSERT_NE(hud, nullptr);
    std::shared_ptr<CWidget> skip = hud->GetMgSkipButton();
    ASSERT_NE(skip, nullptr);
    for (int frame = 0; frame < 300 && !skip->AcceptsInput(); ++frame)
        project.Update(1.0 / 60);
    ClickWidgetThroughInput(project, skip);
    project.Update(1.0 / 60);
}

inline std::string CurrentName(const CProject& project) {
    return project.GetCurrentEntry() ? project.GetCurrentEntry()->GetName() : std::string();
}

// Frames, each followed by a millisecond for the game's workers, while the
// walk waits on a job (a load, a save) that leads on when it ends. The job
// takes wall time, which a busy machine spreads over any number of frames:
// the wait ends when waiting() turns false or after a minute of wall time.
template <class TWaiting>
void FramesWhileAJobRuns(CProject& project, TWaiting waiting) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (waiting() && std::chrono::steady_clock::now() < deadline) {
        project.Update(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// --- the demo ----------------------------------------------------------------------------------

// A host that reports a display of a given size.
class TDisplayHost final : public IHost {
public:
    void* GetWindowHandle() override { return nullptr; }
    int32_t GetClientWidth() override { return 0; }
    int32_t GetClientHeight() override { return 0; }
    bool GetDisplayMetrics(int32_t& screenWidth, int32_t& screenHeight, int32_t& usableWidth,
                           int32_t& usableHeight) override {
        screenWidth = usableWidth = screen[0];
        screenHeight = usableHeight = screen[1];
        return true;
    }
    int32_t screen[2] = {1920, 1080};
};

// The walks' input clock: the demo project's own run time, so that a
// gesture's press and release lie as far apart as the frames between them
// say, however long those frames really take on a loaded machine.
inline std::weak_ptr<CProject>& WalkClockProject() {
    static std::weak_ptr<CProject> project;
    return project;
}

inline uint32_t WalkClock() {
    std::shared_ptr<CProject> project = WalkClockProject().lock();
    return 1000u + (project ? static_cast<uint32_t>(project->GetRunTime() * 1000.0) : 0u);
}

// What the game shows the player through its host.
class MessageHost final : public IOrvexApp {
public:
    bool RequestWindowModeSwitch() override { return false; }
    void ReservedOperation1() override {}
    void ReservedOperation2() override {}
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

// The log while it is installed: every line goes on where it went before
// (standard error unless a sink took it), and the lines that tell of a text
// key without a text are kept.
class TMissingTextWatch {
public:
    TMissingTextWatch() {
        m_previous = SetLogSink([this](ELogLevel level, const std::string& line) {
            if (m_previous) {
                m_previous(level, line);
            } else {
                const char* prefix = level == ELogLevel::Info ? "I: " : level == ELogLevel::Warning ? "W: " : "E: ";
                std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
            }
            if (line.find("No text for the key") != std::string::npos) {
                std::lock_guard<std::mutex> lock(m_lock);
                m_missing.push_back(line);
            }
        });
    }
    ~TMissingTextWatch() { SetLogSink(std::move(m_previous)); }
    TMissingTextWatch(const TMissingTextWatch&) = delete;
    TMissingTextWatch& operator=(const TMissingTextWatch&) = delete;

    std::vector<std::string> Missing() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_missing;
    }

private:
    LogSink m_previous;
    std::mutex m_lock;
    std::vector<std::string> m_missing;
};

class DemoSwitchingTest : public GameContentTestSupport::ProfileFolderFixture {
protected:
    void SetUp() override {
        ProfileFolderFixture::SetUp();
        m_textWatch = std::make_unique<TMissingTextWatch>();
        const std::filesystem::path install = m_folder / "install";
        ASSERT_TRUE(OrvexTest::InstallDemo(install));
        m_config->SetString("FileSystem.RootPaths", (install / "Game").string());
        m_config->SetString("FileSystem.NoPacks", "0");
        m_config->SetInt("USE_SAVE", 1);
        Remount();
        std::shared_ptr<CNewInput> input = CNewInput::Create();
        // The pointer is over the game's window, as when the player clicks.
        input->SetSource(m_pointer);
        m_root.Services().input = input;
        // The start-up loader and the screens' jobs run on workers, as in
        // the game.
        m_root.Services().ioManager = CreateIOManager();
        // The object libraries the host makes for its root.
        CreateAndRegisterObjectLibraries(&m_root);
        SetInputClock(&WalkClock);
        UseTheGameTexts();
    }
    void TearDown() override {
        SetInputClock(nullptr);
        ProjectSaves::SetDocumentFormForTesting(false);
        WalkClockProject().reset();
        if (m_project)
            m_project->Shutdown(true);
        m_project.reset();
        // Every text the walk showed is one of the game's.
        if (m_textWatch)
            EXPECT_EQ(m_textWatch->Missing(), std::vector<std::string>{});
        m_root.ReleaseObjectLibraries();
        if (m_nullRenderer) {
            m_root.Services().gfxRenderer.reset();
            m_nullRenderer->Shutdown();
            GfxContext::SetShuttingDown(false);
            m_nullRenderer.reset();
        }
        m_root.Services().localeSystem.reset();
        m_root.Services().ioManager.reset();
        m_root.Services().host = nullptr;
        ProfileFolderFixture::TearDown();
        m_textWatch.reset();
    }
    // Without a renderer of the case's own, the null back end's, and the
    // game's fonts: the labels lay their texts out as in the game, and so
    // read them through the game's texts.
    void DrawThroughTheNullRenderer() {
        if (m_root.Services().gfxRenderer)
            return;
        m_nullRenderer = std::make_shared<CGfxRenderer>();
        ASSERT_TRUE(m_nullRenderer->InitWith(m_nullRenderer, nullptr, &m_root, -1, std::make_shared<cNullRenderer>()));
        m_root.Services().gfxRenderer = m_nullRenderer;
        m_root.LoadFonts();
    }
    // Loads the demo's project, starts it and enters its first hierarchy,
    // the start-up logo.
    bool StartDemoAtTheLogo() {
        DrawThroughTheNullRenderer();
        m_project = std::dynamic_pointer_cast<CProject>(m_root.LoadProject("demo.lorqproject", 0, false));
        if (!m_project)
            return false;
        WalkClockProject() = m_project;
        m_project->Start();
        m_project->EnterFirstHierarchy();
        // The start-up job ends well within the seconds of the splash
        // screen in the game; the frames here take far less real time, and
        // no switch is taken while the job runs.
        m_project->WaitForLoadingTask();
        return CurrentName(*m_project) == "Splash";
    }
    // The same, then lets the logo play out into the main menu, where the
    // player answers the start-up dialogs unless told not to.
    bool StartDemo(bool answerStartUp = true) {
        if (!StartDemoAtTheLogo())
            return false;
        for (int frame = 0; frame < 600 && CurrentName(*m_project) != "MainMenu"; ++frame)
            m_project->Update(1.0 / 60);
        return CurrentName(*m_project) == "MainMenu" && (!answerStartUp || AnswerStartUpDialogs());
    }
    // The menu's start-up check: damaged players are listed and, without a
    // player, a name is asked for. The player reads the list and takes the
    // proposed name; false when a dialog is left open.
    bool AnswerStartUpDialogs() {
        std::shared_ptr<CHierarchy> menu = m_project->GetCurrentHierarchy();
        for (int round = 0; round < 4; ++round) {
            for (int frame = 0; frame < 20; ++frame)
                m_project->Update(1.0 / 60);
            std::shared_ptr<CWidget> top = menu->GetTopDialog();
            if (!top)
                return true;
            const std::string kind = top->GetClassName();
            if (kind != "CInfoCorruptedProfilesDialog" && kind != "CCreateNewProfileDialog")
                return false;
            ClickWidgetThroughInput(*m_project, top->FindChild("OK"));
        }
        return false;
    }
    struct SStep {
        const char* click;
        // The screen passed on the way, if any.
        const char* through;
        const char* entered;
        bool contentOpen;
    };
    // Clicks the step's object and follows the switch to its end.
    void TakeStep(const SStep& step) {
        SCOPED_TRACE(step.click);
        CProject& project = *m_project;
        auto loading = std::dynamic_pointer_cast<CProject_CutSceneWorkingThread>(project.FindChild("Loading"));
        ASSERT_NE(loading, nullptr);
        std::shared_ptr<CHierarchy> left = project.GetCurrentHierarchy();
        // The menu takes the click at once: the logo is not shown again.
        const int fadeOutIndex = project.IsInMainMenu() ? 2 : 0;
        ClickThroughInput(project, step.click);
        // A way to another location shows its hint in the HUD while the
        // pointer is on it.
        if (auto way = std::dynamic_pointer_cast<CLocationSwitcher>(FindSwitcher(project, step.click))) {
            std::shared_ptr<IHierarchyObject> hud = project.GetHUDScene();
            ASSERT_NE(hud, nullptr);
            std::shared_ptr<IHierarchyObject> label = hud->FindChild("CursorContext");
            ASSERT_NE(label, nullptr);
            std::string caption;
            label->FindProperty("Caption", "")->GetString(caption);
            EXPECT_EQ(caption, way->GetCursorContextText());
            EXPECT_FALSE(caption.empty());
            EXPECT_TRUE(SceneCast<CWidget>(label)->IsVisibleFlagSet());
        }
        // The screen fades out before the switch: the frames stay in the
        // hierarchy left while the fader plays.
        int fadingFrames = 0;
        for (int frame = 0; frame < 120 && project.GetCurrentHierarchy() == left; ++frame) {
            project.Update(1.0 / 60);
            fadingFrames += project.IsSwitchInProgress() ? 1 : 0;
        }
        EXPECT_GT(fadingFrames, 10);
        std::shared_ptr<CFaderScenario> fadeOut = project.FindFader(1, fadeOutIndex);
        ASSERT_NE(fadeOut, nullptr);
        EXPECT_FALSE(fadeOut->IsPlaying());
        if (step.through) {
            // The screen runs its job, holds a moment and goes on; a load
            // moves the bar up to 1.
            EXPECT_EQ(CurrentName(project), step.through);
            // The bar is held here: a job that outlasts the screen's hold
            // sets the bar and leads away in one frame, and the screen's
            // hierarchy may be gone before the frame's end.
            std::shared_ptr<CBaseProgressBar> shown = loading->m_progressBar.lock();
            // A load that ends within the screen's first frame leads away in
            // that frame, before the screen's reference to its bar is asked
            // again: the bar is taken from the screen's hierarchy at once.
            if (!shown)
                for (const auto& object :
                     project.GetCurrentHierarchy()->CollectObjectsOfType(CBaseProgressBar::GetStaticTypeInfo()))
                    if ((shown = SceneCast<CBaseProgressBar>(object)))
                        break;
            float bar = 0.0f;
            FramesWhileAJobRuns(project, [&] {
                if (!shown)
                    shown = loading->m_progressBar.lock();
                if (shown)
                    bar = std::max(bar, shown->GetValue());
                return CurrentName(project) == step.through;
            });
            shown.reset();
            if (std::string(step.through) == "Loading") {
                EXPECT_FLOAT_EQ(bar, 1.0f);
            }
        }
        EXPECT_EQ(CurrentName(project), step.entered);
        // The entered hierarchy fades in.
        std::shared_ptr<CFaderScenario> fadeIn = project.FindFader(0, project.IsInMainMenu() ? 2 : 0);
        ASSERT_NE(fadeIn, nullptr);
        EXPECT_EQ(fadeIn->GetHierarchy(), project.GetCurrentHierarchy());
        EXPECT_TRUE(fadeIn->IsPlaying());
        EXPECT_EQ(project.IsContentOpen(), step.contentOpen);
        ASSERT_NE(project.GetCurrentHierarchy(), nullptr);
        EXPECT_TRUE(project.GetCurrentHierarchy()->IsEntered());
        EXPECT_FALSE(left->IsEntered());
        // The game's HUD travels into every location.
        std::shared_ptr<IHierarchyObject> hud = project.GetHUDScene();
        if (step.contentOpen) {
            ASSERT_NE(hud, nullptr);
            EXPECT_EQ(hud->GetHierarchy(), project.GetCurrentHierarchy());
            // Only what lies in a 2D scene is drawn: the HUD is one of its
            // own, beside the location's.
            EXPECT_NE(SceneCast<CBaseScene2D>(hud), nullptr);
        } else {
            EXPECT_EQ(hud, nullptr);
        }
        // The fade-in ends with the screen clear again.
        for (int frame = 0; frame < 60; ++frame)
            project.Update(1.0 / 60);
        EXPECT_FALSE(fadeIn->IsPlaying());
        if (hud) {
            std::shared_ptr<IHierarchyObject> sheet = hud->FindChild("Fade");
            ASSERT_NE(sheet, nullptr);
            std::string colour;
            sheet->FindProperty("Color", "")->GetString(colour);
            EXPECT_EQ(colour, "0:0:0:0");
        }
        // A first visit's cut-scene is skipped, as its skip button would,
        // unless the case is about it.
        if (!m_watchCutscenes)
            if (std::shared_ptr<CCutsceneInvoker> cutscene = PlayingCutscene())
                cutscene->SkipCutscene();
    }
    // The game saved as the player saves it half-way: Escape opens the
    // in-game menu, its "Main menu" asks, OK leads through the saving screen
    // to the main menu, and Play loads the saved game into fresh hierarchies
    // and resumes where it was left.
    void SaveThroughTheMenuAndResume() {
        const std::string location = CurrentName(*m_project);
        PressEscape(*m_project);
        std::shared_ptr<CWidget> menu = m_project->GetCurrentHierarchy()->GetTopDialog();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetClassName(), "CInGameMenuDialog");
        ClickWidgetThroughInput(*m_project, menu->FindChild("BackToMenu"));
        for (int frame = 0; frame < 20; ++frame)
            m_project->Update(1.0 / 60);
        std::shared_ptr<CWidget> question = m_project->GetCurrentHierarchy()->GetTopDialog();
        ASSERT_NE(question, nullptr);
        ASSERT_EQ(question->GetClassName(), "CQuestionBackToMenuDialog");
        ClickWidgetThroughInput(*m_project, question->FindChild("OK"));
        FramesWhileAJobRuns(*m_project, [&] { return CurrentName(*m_project) != "MainMenu"; });
        ASSERT_EQ(CurrentName(*m_project), "MainMenu");
        for (int frame = 0; frame < 20; ++frame)
            m_project->Update(1.0 / 60);
        TakeStep({"Play", "Loading", location.c_str(), true});
    }
    // A walk's half-way point: when the case asks for it (m_saveHalfWay)
    // the game is saved in the case's form (m_saveForm) and resumed there,
    // and the resumed mini-game at the path (of the current hierarchy) of
    // the class is expected running, its location read from the save's
    // entry of that form and no handler of it connected twice; it is
    // handed back, the game given otherwise. None when the way failed.
    template <class TGame>
    std::shared_ptr<TGame> HalfWay(std::shared_ptr<TGame> game, const char* path = "Scene.Game") {
        if (!m_saveHalfWay)
            return game;
        game.reset();
        ProjectSaves::SetDocumentFormForTesting(m_saveForm == SavedForms::EForm::Document);
        SaveThroughTheMenuAndResume();
        ProjectSaves::SetDocumentFormForTesting(false);
        std::shared_ptr<CHierarchy> current = m_project->GetCurrentHierarchy();
        if (::testing::Test::HasFatalFailure() || !current)
            return nullptr;
        ExpectTheLocationReadFromItsSavedForm();
        EXPECT_EQ(SavedForms::DoubledHandlers(current->GetRoot()), std::vector<std::string>{});
        auto resumed = SceneCast<TGame>(current->FindObject(path));
        EXPECT_NE(resumed, nullptr) << path;
        if (resumed) {
            EXPECT_TRUE(resumed->IsActive());
        }
        return resumed;
    }
    // The save the current location was resumed from holds it in the
    // case's form: the document under the location's own name, or its
    // binary twin and no document.
    void ExpectTheLocationReadFromItsSavedForm() {
        std::shared_ptr<CProject_Hierarchy> entry = m_project->GetCurrentEntry();
        std::shared_ptr<CProject_GameContent> content = m_project->GetGameContent();
        std::shared_ptr<IFileSystem> files = m_root.GetFileSystem();
        ASSERT_TRUE(entry && content && files);
        const std::string saved =
            m_project->GetSaveFileName(content->GetContentType(), false) + "_" + entry->GetFilename();
        const std::string twin = CProject_GameContent::BinaryTwinName(saved);
        ASSERT_NE(twin, saved) << "the location's name tells its form";
        EXPECT_EQ(files->FileExists(saved), m_saveForm == SavedForms::EForm::Document) << saved;
        EXPECT_EQ(files->FileExists(twin), m_saveForm == SavedForms::EForm::Binary) << twin;
    }
    // The first cut-scene invoker of the current hierarchy that plays.
    std::shared_ptr<CCutsceneInvoker> PlayingCutscene() {
        std::shared_ptr<CHierarchy> current = m_project ? m_project->GetCurrentHierarchy() : nullptr;
        if (!current)
            return nullptr;
        for (const std::shared_ptr<IHierarchyObject>& object :
             current->CollectObjectsOfType(CCutsceneInvoker::GetStaticTypeInfo()))
            if (auto invoker = SceneCast<CCutsceneInvoker>(object); invoker && invoker->IsPlaying())
                return invoker;
        return nullptr;
    }
    // From the menu into the game, in the Harbour; the demo's achievements
    // hierarchy, none when the way failed.
    std::shared_ptr<CHierarchy> EnterTheHarbourForAchievements() {
        if (!StartDemo())
            return nullptr;
        TakeStep({"Play", "Loading", "Harbour", true});
        if (::testing::Test::HasFatalFailure() || !m_project->GetAchievements())
            return nullptr;
        return m_project->GetAchievements()->GetAchievementsHierarchy();
    }
    // From the menu into the game and on to the Lighthouse; its scene.
    std::shared_ptr<IHierarchyObject> EnterTheLighthouse() {
        if (!StartDemo())
            return nullptr;
        TakeStep({"Play", "Loading", "Harbour", true});
        TakeStep({"ToLighthouse", nullptr, "Lighthouse", true});
        return m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
    }
    // On from the Lighthouse through its door into the puzzle room and
    // through the named mini-game switcher; false when a step failed.
    bool EnterThePuzzle(const char* switcher, const char* hierarchy) {
        if (!EnterTheLighthouse())
            return false;
        TakeStep({"Door", nullptr, "PuzzleRoom", true});
        TakeStep({switcher, nullptr, hierarchy, true});
        return !::testing::Test::HasFatalFailure() && CurrentName(*m_project) == hierarchy;
    }
    // Frames (at most four seconds) until a finished puzzle's way back has
    // led to the puzzle room; whether it did.
    bool BackInThePuzzleRoom() {
        for (int frame = 0; frame < 240 && CurrentName(*m_project) != "PuzzleRoom"; ++frame)
            m_project->Update(1.0 / 60);
        return CurrentName(*m_project) == "PuzzleRoom";
    }
    // The puzzle entered as EnterThePuzzle does: its mini-game "Scene.Game"
    // of the class, expected running; none when the way in failed or the
    // game is of another class.
    template <class TGame>
    std::shared_ptr<TGame> EnterThePuzzleGame(const char* switcher, const char* hierarchy) {
        if (!EnterThePuzzle(switcher, hierarchy)) {
            ADD_FAILURE() << "the way into " << hierarchy << " failed";
            return nullptr;
        }
        auto game = SceneCast<TGame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
        EXPECT_NE(game, nullptr) << hierarchy;
        if (game) {
            EXPECT_TRUE(game->IsActive()) << hierarchy;
        }
        return game;
    }
    // A way on from one room of the mini-game hall to the next: the
    // switcher clicked and the room it leads to.
    struct SWay {
        const char* click;
        const char* room;
    };
    // From the menu through the Lighthouse and the puzzle room into the
    // mini-game hall, along the ways, and into the mini-game behind the
    // switcher: its "Scene.Game" of the class; none when a step failed.
    template <class TGame>
    std::shared_ptr<TGame> EnterTheHallGame(std::initializer_list<SWay> ways, const char* switcher,
                                            const char* hierarchy) {
        if (!EnterTheLighthouse())
            return nullptr;
        TakeStep({"Door", nullptr, "PuzzleRoom", true});
        TakeStep({"ToMinigameHall", nullptr, "MinigameHall", true});
        for (const SWay& way : ways) {
            TakeStep({way.click, nullptr, way.room, true});
            if (::testing::Test::HasFatalFailure() || CurrentName(*m_project) != way.room)
                return nullptr;
        }
        TakeStep({switcher, nullptr, hierarchy, true});
        if (CurrentName(*m_project) != hierarchy)
            return nullptr;
        return SceneCast<TGame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
    }
    // The same through the gears room, or on through it into the second
    // gears room; the input the walk clicks through is handed back too.
    template <class TGame>
    std::shared_ptr<TGame> EnterTheGearsRoomGame(const char* switcher, const char* hierarchy,
                                                 std::shared_ptr<CNewInput>& input, bool secondRoom = false) {
        auto game = secondRoom ? EnterTheHallGame<TGame>({{"ToGearsRoom", "GearsRoom"}, {"ToGearsRoom2", "GearsRoom2"}},
                                                         switcher, hierarchy)
                               : EnterTheHallGame<TGame>({{"ToGearsRoom", "GearsRoom"}}, switcher, hierarchy);
        input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        return game;
    }
    // The same through the games room.
    template <class TGame>
    std::shared_ptr<TGame> EnterTheGamesRoomGame(const char* switcher, const char* hierarchy) {
        return EnterTheHallGame<TGame>({{"ToGamesRoom", "GamesRoom"}}, switcher, hierarchy);
    }
    // The English texts, as the game reads them ("text.xml" of the demo).
    void UseTheGameTexts() {
        std::shared_ptr<ILocaleSystem> texts = m_root.MakeLocaleSystem();
        ASSERT_NE(texts, nullptr);
        texts->LoadDictionaries("text.xml");
        m_root.Services().localeSystem = texts;
    }
    // The widget at the path ("Scene.Go") of the current hierarchy.
    std::shared_ptr<CWidget> CurrentWidget(const char* path) {
        return SceneCast<CWidget>(m_project->GetCurrentHierarchy()->FindObject(path));
    }
    // The grid puzzle skipped through the HUD: it finishes with every piece
    // on its correct location, and its way back leads to the puzzle room.
    template <class TGame>
    void ExpectTheSkipPutsEveryPieceBack(TGame& game) {
        SkipThroughTheHud(*m_project);
        EXPECT_TRUE(game.IsFinished());
        for (const auto& piece : game.GetElements())
            EXPECT_EQ(piece->GetPosition(), piece->m_correctLocation) << piece->GetName();
        EXPECT_TRUE(BackInThePuzzleRoom());
    }
    // From the Lighthouse through the puzzle room into the mini-game hall,
    // through the hall's door into the room and through the room's
    // mini-game switcher; the mini-game "Scene.Game" of the class, none
    // when a step failed.
    template <class TGame>
    std::shared_ptr<TGame> EnterTheHallGame(const char* door, const char* room, const char* switcher,
                                            const char* hierarchy) {
        if (!EnterTheLighthouse())
            return nullptr;
        TakeStep({"Door", nullptr, "PuzzleRoom", true});
        TakeStep({"ToMinigameHall", nullptr, "MinigameHall", true});
        TakeStep({door, nullptr, room, true});
        TakeStep({switcher, nullptr, hierarchy, true});
        if (::testing::Test::HasFatalFailure() || CurrentName(*m_project) != hierarchy)
            return nullptr;
        return SceneCast<TGame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
    }
    // Frames (at most five seconds) until a finished game's way back has led
    // to the room; whether it did.
    bool BackInTheRoom(const char* room) {
        for (int frame = 0; frame < 300 && CurrentName(*m_project) != room; ++frame)
            m_project->Update(1.0 / 60);
        return CurrentName(*m_project) == room;
    }
    // Frames (at most the count) until the game has finished, then its way
    // back to the room.
    template <class TGame>
    void ExpectFinishedAndBackIn(TGame& game, const char* room, int frames) {
        for (int frame = 0; frame < frames && !game.IsFinished(); ++frame)
            m_project->Update(1.0 / 60);
        EXPECT_TRUE(game.IsFinished());
        EXPECT_TRUE(BackInTheRoom(room));
    }
    // Clicks the main menu's Quit and lets the question fade in; answers
    // the question, open on the menu's dialog stack.
    std::shared_ptr<CDialog> AskToQuit() {
        std::shared_ptr<CHierarchy> menu = m_project->GetCurrentHierarchy();
        if (!menu)
            return nullptr;
        ClickWidgetThroughInput(*m_project, menu->FindObject("Scene.QuitButton"));
        for (int frame = 0; frame < 20; ++frame)
            m_project->Update(1.0 / 60);
        return std::dynamic_pointer_cast<CDialog>(menu->GetTopDialog());
    }
    std::shared_ptr<CProject> m_project;
    std::unique_ptr<TMissingTextWatch> m_textWatch;
    std::shared_ptr<CGfxRenderer> m_nullRenderer;
    // Set by the cases that watch a cut-scene play.
    bool m_watchCutscenes = false;
    // Set by the cases whose walk saves the game half-way (HalfWay), in
    // the form given.
    bool m_saveHalfWay = false;
    SavedForms::EForm m_saveForm = SavedForms::EForm::Binary;
    std::shared_ptr<ObjectsTest::TPointerSource> m_pointer = std::make_shared<ObjectsTest::TPointerSource>();
    TDisplayHost m_display;
};

// A walk's fixture whose cases save the game half-way (HalfWay) in each
// saved form, the form the case's parameter; the cases are instantiated
// with ORVEX_HALF_WAY_IN_BOTH_FORMS(fixture).
template <class TWalk>
class THalfWaySaved : public TWalk, public ::testing::WithParamInterface<SavedForms::EForm> {
protected:
    void SetUp() override {
        TWalk::SetUp();
        this->m_saveHalfWay = true;
        this->m_saveForm = this->GetParam();
    }
};

inline std::string FormCaseName(const ::testing::TestParamInfo<SavedForms::EForm>& info) {
    return info.param == SavedForms::EForm::Document ? "Document" : "Binary";
}

#define ORVEX_HALF_WAY_IN_BOTH_FORMS(fixture)                                                                          \
    INSTANTIATE_TEST_SUITE_P(Forms, fixture,                                                                           \
                             ::testing::Values(SavedForms::EForm::Document, SavedForms::EForm::Binary),                \
                             DemoWalk::FormCaseName)

// The demo's item road in the Harbour: the key's object, the crate, the
// HUD's bar and comment panel, and the key itself.
struct SItemRoad {
    std::shared_ptr<IHierarchyObject> hud;
    std::shared_ptr<CItemObject> keyObject;
    std::shared_ptr<CWidget> crate;
    std::shared_ptr<CInventory> bar;
    std::shared_ptr<CWidget> comment;
    std::shared_ptr<CItem> key;
    std::shared_ptr<CNewInput> input;

    bool Find(CProject& project) {
        std::shared_ptr<IHierarchyObject> scene = project.GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
        hud = project.GetHUDScene();
        if (!scene || !hud)
            return false;
        keyObject = SceneCast<CItemObject>(scene->FindChild("Key"));
        crate = SceneCast<CWidget>(scene->FindChild("Crate"));
        bar = std::dynamic_pointer_cast<CInventory>(hud->FindChild("Inventory"));
        comment = SceneCast<CWidget>(hud->FindChild("Comment"));
        key = keyObject ? keyObject->GetLinkedItem() : nullptr;
        input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        return crate && bar && comment && key && input;
    }
};

// Frames of a sixtieth of a second, and a click (the pointer moves there
// for a frame first).
inline void RoadFrames(CProject& project, int count) {
    for (int frame = 0; frame < count; ++frame)
        project.Update(1.0 / 60);
}

inline void RoadClick(CProject& project, CNewInput& input, const vec2& at) {
    input.GetQueue()->OnMove(at, 0);
    RoadFrames(project, 1);
    input.GetQueue()->OnButtonDown(at, 0, 0);
    input.GetQueue()->OnButtonUp(at, 0, 0);
    RoadFrames(project, 1);
}

// A press at one point, the pointer carried to another in steps of a frame
// each, and the release there.
inline void RoadDrag(CProject& project, CNewInput& input, const vec2& from, const vec2& to, int steps = 10) {
    input.GetQueue()->OnMove(from, 0);
    RoadFrames(project, 1);
    input.GetQueue()->OnButtonDown(from, 0, 0);
    RoadFrames(project, 1);
    for (int step = 1; step <= steps; ++step) {
        const float t = static_cast<float>(step) / static_cast<float>(steps);
        input.GetQueue()->OnMove(vec2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, 0);
        RoadFrames(project, 1);
    }
    input.GetQueue()->OnButtonUp(to, 0, 0);
    RoadFrames(project, 1);
}

// A sequence puzzle played by the player: its show starts within two
// seconds and ends, then the drawn sequence's objects are clicked back in
// order through the input, a second apart.
inline void RepeatTheShownSequence(CProject& project, CSequenceBoard& game) {
    std::shared_ptr<CSequenceListBase> drawn = game.GetSelectedList();
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->m_sequence.size(), 3u);
    int frames = 0;
    for (; frames < 120 && !game.IsShowBusy(); ++frames)
        project.Update(1.0 / 60);
    EXPECT_TRUE(game.IsShowBusy());
    for (frames = 0; frames < 600 && game.IsShowBusy(); ++frames)
        project.Update(1.0 / 60);
    EXPECT_FALSE(game.IsShowBusy());
    for (const auto& entry : drawn->m_sequence) {
        ClickWidgetThroughInput(project, entry.lock());
        RoadFrames(project, 60);
    }
}

// A press at the first point, the pointer carried through the others in
// steps of at most 8 pixels, a frame each, and the release at the last.
inline void RoadDragThrough(CProject& project, CNewInput& input, const std::vector<vec2>& corners) {
    if (corners.empty())
        return;
    input.GetQueue()->OnMove(corners.front(), 0);
    RoadFrames(project, 1);
    input.GetQueue()->OnButtonDown(corners.front(), 0, 0);
    RoadFrames(project, 1);
    for (size_t i = 1; i < corners.size(); ++i) {
        const vec2 a = corners[i - 1], b = corners[i];
        const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 8.0f));
        for (int k = 1; k <= steps; ++k) {
            input.GetQueue()->OnMove(vec2::Lerp(a, b, static_cast<float>(k) / static_cast<float>(steps)), 0);
            RoadFrames(project, 1);
        }
    }
    input.GetQueue()->OnButtonUp(corners.back(), 0, 0);
    RoadFrames(project, 1);
}

// The middle of the widget's picture, wherever its pivot lies.
inline vec2 MiddleOf(CWidget& widget) {
    const vec2 corner = widget.GetWorldPosition();
    const vec2 pivot = widget.GetPivot();
    return vec2{corner.x - pivot.x + widget.GetWidth() / 2, corner.y - pivot.y + widget.GetHeight() / 2};
}

// The pointer at the screen's foot raises the item bar; a click on the
// item's slot takes the item into the hand.
inline void TakeItemFromTheBar(CProject& project, SItemRoad& road, const std::shared_ptr<CItem>& item) {
    ASSERT_NE(item, nullptr);
    std::shared_ptr<CInventorySlot> slot = item->GetInventorySlot();
    ASSERT_NE(slot, nullptr);
    road.input->GetQueue()->OnMove(vec2{640.0f, 760.0f}, 0);
    RoadFrames(project, 60);
    ASSERT_TRUE(road.bar->IsOpen());
    RoadClick(project, *road.input, MiddleOf(*slot));
    RoadFrames(project, 30);
    ASSERT_EQ(road.bar->GetHeldItem(), item);
}

// The bar's item of that name; empty when the bar holds none.
inline std::shared_ptr<CItem> ItemInTheBar(SItemRoad& road, const std::string& name) {
    for (const auto& slot : road.bar->GetSlots())
        if (auto held = std::dynamic_pointer_cast<CInventorySlot>(slot))
            if (std::shared_ptr<CItem> item = held->GetSlotItem(); item && item->GetName() == name)
                return item;
    return nullptr;
}

inline void TakeTheKeyFromTheBar(CProject& project, SItemRoad& road) { TakeItemFromTheBar(project, road, road.key); }

// A press at the angle round the centre (degrees, clockwise on screen from
// the right), the pointer carried round to the other angle in steps of 5
// degrees with a frame after each, and the release there unless told.
inline void RoadCircle(CProject& project, CNewInput& input, const vec2& centre, float radius, float fromDegrees,
                       float toDegrees, bool release = true) {
    const auto at = [&](float degrees) {
        const float r = degrees * 3.1415927f / 180.0f;
        return vec2{centre.x + radius * std::cos(r), centre.y + radius * std::sin(r)};
    };
    input.GetQueue()->OnMove(at(fromDegrees), 0);
    RoadFrames(project, 1);
    input.GetQueue()->OnButtonDown(at(fromDegrees), 0, 0);
    RoadFrames(project, 1);
    const float step = toDegrees >= fromDegrees ? 5.0f : -5.0f;
    for (float degrees = fromDegrees; std::fabs(toDegrees - degrees) > 0.001f;) {
        degrees = std::fabs(toDegrees - degrees) < 5.0f ? toDegrees : degrees + step;
        input.GetQueue()->OnMove(at(degrees), 0);
        RoadFrames(project, 1);
    }
    if (release) {
        input.GetQueue()->OnButtonUp(at(toDegrees), 0, 0);
        RoadFrames(project, 1);
    }
}

// The walk into the safe room's puzzles.
class DemoSafeRoomTest : public DemoSwitchingTest {
protected:
    // From the menu through the Lighthouse, the puzzle room and the hall
    // into the safe room and through the switcher into the mini-game; its
    // "Scene.Game" of the class, none when a step failed.
    template <class TGame>
    std::shared_ptr<TGame> EnterTheSafeRoomGame(const char* switcher, const char* hierarchy) {
        if (!EnterTheLighthouse())
            return nullptr;
        TakeStep({"Door", nullptr, "PuzzleRoom", true});
        TakeStep({"ToMinigameHall", nullptr, "MinigameHall", true});
        TakeStep({"ToSafeRoom", nullptr, "SafeRoom", true});
        if (::testing::Test::HasFatalFailure() || CurrentName(*m_project) != "SafeRoom")
            return nullptr;
        TakeStep({switcher, nullptr, hierarchy, true});
        if (CurrentName(*m_project) != hierarchy)
            return nullptr;
        return SceneCast<TGame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
    }
    // Frames (at most four seconds) until the way back has led to the safe
    // room; whether it did.
    bool BackInTheSafeRoom() {
        for (int frame = 0; frame < 240 && CurrentName(*m_project) != "SafeRoom"; ++frame)
            m_project->Update(1.0 / 60);
        return CurrentName(*m_project) == "SafeRoom";
    }
};

// A hidden-object round's scene as the walk finds it once switched in: its
// round ("Scene.Background.Round") and, after the frames (at most two
// seconds) the round takes to load its mini-game, the board's game
// ("Scene.Board.Game") of the class; none where one is missing.
template <class TGame>
struct SRoundBoard {
    std::shared_ptr<CHOInstance> round;
    std::shared_ptr<TGame> game;
};

template <class TGame>
SRoundBoard<TGame> LoadTheRoundsBoard(CProject& project) {
    SRoundBoard<TGame> found;
    std::shared_ptr<CHierarchy> scene = project.GetCurrentHierarchy();
    found.round = scene ? SceneCast<CHOInstance>(scene->FindObject("Scene.Background.Round")) : nullptr;
    if (!found.round)
        return found;
    for (int frame = 0; frame < 120 && !found.round->GetMinigame(); ++frame)
        RoadFrames(project, 1);
    found.game = SceneCast<TGame>(scene->FindObject("Scene.Board.Game"));
    return found;
}

} // namespace DemoWalk
} // namespace Orvex
