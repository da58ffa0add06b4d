// The developer layer of the running project: the access lock by profile
// name, the shortcuts, the console's keys and words and the cheat jumps,
// through the real project, input service, console and profile manager.
#include "GameContentTestSupport.h"

#include "audio/ISoundManager.h"
#include "game/project/Console.h"
#include "game/project/Profile.h"
#include "graphics/GfxChart2D.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GfxScene.h"
#include "graphics/IGfxRenderer.h"
#include "graphics/SlowNullRenderer.h"
#include "graphics/StubGfxRenderer.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Orvex {

// A scene object whose update takes at least 3 milliseconds.
class TSlowUpdate : public CHierarchyObject {
    ORVEX_CLASS(TSlowUpdate, CHierarchyObject)
public:
    void Update(float timeStep) override {
        CHierarchyObject::Update(timeStep);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
};
ORVEX_REGISTER_CLASS(TSlowUpdate, 0) {}

// A scene object whose graphics refresh takes at least 4 milliseconds.
class TSlowRefresh : public CHierarchyObject {
    ORVEX_CLASS(TSlowRefresh, CHierarchyObject)
public:
    void RefreshGraphics() override {
        CHierarchyObject::RefreshGraphics();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
};
ORVEX_REGISTER_CLASS(TSlowRefresh, 0) {}

namespace ProjectDeveloperTest_ {

using namespace GameContentTestSupport;

class CommandRenderer final : public TStubGfxRenderer {
public:
    bool HandleConsoleCommand(const std::string& line) override {
        commands.push_back(line);
        return false;
    }
    std::vector<std::string> commands;
};

class CommandSound final : public ISoundManager {
public:
    void SetEnabled(bool) override {}
    bool GetSampleFileNames(const std::string&, std::vector<std::string>&) override { return true; }
    void ExecuteCommand(const std::string& command) override { commands.push_back(command); }
    void ReloadAll() override { commands.push_back("reload"); }
    std::vector<std::string> commands;
};

class DeveloperTest : public GameContentFixture {
protected:
    void SetUp() override {
        GameContentFixture::SetUp();
        CConsole::ReleaseInstance();
        m_input = CNewInput::Create();
        ASSERT_NE(m_input, nullptr);
        m_root.Services().input = m_input;
        m_root.Services().gfxRenderer = m_renderer;
        m_root.Services().soundManager = m_sound;
        m_config->SetString("DEVELOPER_LOCK_NAME", "lockedplayer");
        Build({{"Menu", "CProject_Hierarchy", {{"Filename", "menu.map"}, {"Is Main Menu", "1"}, {"Cheat", "go"}}},
               {"SaveSpot", "CProject_Hierarchy", {{"Filename", "spot.map"}, {"Cheat", "save"}}},
               {"Main", "CProject_GameContent", {}},
               {"Main/A", "CProject_Location", {{"Filename", "a.map"}, {"Cheat", "go"}}},
               {"Main/B", "CProject_Location", {{"Filename", "b.map"}, {"Cheat", "gob"}}}},
              {{"menu.map", {{"Left", "CHierarchyObject", {}}, {"Right", "CHierarchyObject", {}}}},
               {"spot.map", {{"Spot", "CHierarchyObject", {}}}},
               {"a.map", {{"SceneA", "CHierarchyObject2D", {}}}},
               {"b.map", {{"SceneB", "CHierarchyObject2D", {}}}}});
        m_project->JumpTo(EntryOf("Menu"));
        Frames(2);
        ASSERT_EQ(m_project->GetCurrentEntry(), EntryOf("Menu"));
    }
    void TearDown() override {
        CConsole::ReleaseInstance();
        GameContentFixture::TearDown();
        m_root.Services().input.reset();
        m_root.Services().gfxRenderer.reset();
        m_root.Services().soundManager.reset();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            m_project->Update(1.0 / 60);
    }
    // The keys go down in one frame and up in the next.
    void Keys(const std::vector<int32_t>& keys) {
        for (int32_t key : keys)
            m_input->GetQueue()->OnKeyDown(key, 0);
        Frames(1);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            m_input->GetQueue()->OnKeyUp(*it, 0);
        Frames(1);
    }
    // A key released while Ctrl (and Alt) stay held.
    void Chord(const std::vector<int32_t>& held, int32_t key) {
        int32_t mask = 0;
        for (int32_t modifier : held)
            m_input->GetQueue()->OnKeyDown(modifier, mask |= modifier == 13 ? INPUT_MOD_CONTROL : INPUT_MOD_ALT);
        m_input->GetQueue()->OnKeyDown(key, mask);
        Frames(1);
        m_input->GetQueue()->OnKeyUp(key, mask);
        Frames(1);
        for (int32_t modifier : held)
            m_input->GetQueue()->OnKeyUp(modifier, mask &= ~(modifier == 13 ? INPUT_MOD_CONTROL : INPUT_MOD_ALT));
        Frames(1);
    }
    void Type(const std::string& text) {
        for (char c : text)
            m_input->GetQueue()->OnChar(static_cast<uint32_t>(c));
        Frames(1);
    }
    // Runs a console line as the frame does.
    void Run(const std::string& line) {
        CConsole::GetInstance()->SetText(line);
        m_project->RaiseConsoleCommand();
        Frames(1);
    }
    void Activate(const std::string& name) { Profiles()->ActivateProfile(std::make_shared<CProfile>(name)); }
    std::shared_ptr<IHierarchyObject> Target() { return m_project->GetPendingTarget(); }

    std::shared_ptr<CNewInput> m_input;
    std::shared_ptr<CommandRenderer> m_renderer = std::make_shared<CommandRenderer>();
    std::shared_ptr<CommandSound> m_sound = std::make_shared<CommandSound>();
};

TEST_F(DeveloperTest, TheLockedProfileGetsNeitherShortcutsNorWordsAndANameThatOnlyBeginsWithItDoes) {
    struct SCase {
        const char* profile;
        bool works;
    };
    for (const SCase& c : {SCase{"lockedplayer", false}, SCase{"lockedplayer2", true}, SCase{"locked", true}}) {
        SCOPED_TRACE(c.profile);
        m_project->JumpTo(EntryOf("A"));
        Frames(2);
        ASSERT_EQ(m_project->GetCurrentEntry(), EntryOf("A"));
        Activate(c.profile);
        EXPECT_EQ(m_project->IsDeveloperLocked(), !c.works);
        m_renderer->commands.clear();
        Run("renderer vsync enable");
        EXPECT_EQ(m_renderer->commands,
                  c.works ? std::vector<std::string>{" vsync enable"} : std::vector<std::string>{});
        // A locked profile leaves the line waiting.
        EXPECT_EQ(m_project->IsConsoleCommandPending(), !c.works);
        Chord({13}, 48); // Ctrl+M
        Frames(2);
        EXPECT_EQ(m_project->GetCurrentEntry(), c.works ? EntryOf("Menu") : EntryOf("A"));
        CConsole::GetInstance()->SetText(std::string());
    }
    // Another setting unlocks the name.
    m_config->SetString("DEVELOPER_LOCK_NAME", "someone");
    Activate("lockedplayer");
    EXPECT_FALSE(m_project->IsDeveloperLocked());
}

TEST_F(DeveloperTest, WordsRunInOrderAndCheatWordsJumpTableEntriesFirst) {
    m_project->JumpTo(EntryOf("B"));
    Frames(2);
    ASSERT_EQ(m_project->GetCurrentEntry(), EntryOf("B"));

    // "save" asks for a save, clears the jump and is then a cheat word.
    m_project->JumpTo(EntryOf("A"));
    m_project->RunDeveloperWords("save");
    EXPECT_TRUE(m_project->IsSaveRequested());
    EXPECT_EQ(Target(), EntryOf("SaveSpot"));

    struct SCase {
        const char* line;
        std::shared_ptr<IHierarchyObject> target;
        std::vector<std::string> renderer;
        std::vector<std::string> sound;
    };
    m_project->JumpTo(EntryOf("A"));
    const SCase cases[] = {
        // The table's entry wins over the content's entry of the same word.
        {"go", EntryOf("Menu"), {}, {}},
        // A word only the content knows.
        {"gob", EntryOf("B"), {}, {}},
        // Sound reloads keep the jump.
        {"rs", EntryOf("B"), {}, {"reload"}},
        {"reload_sounds", EntryOf("B"), {}, {"reload"}},
        // Other lines clear it; the renderer gets the rest of its line.
        {"renderer", nullptr, {""}, {}},
        {"rendererfpschart", nullptr, {"fpschart"}, {}},
        {"audio logwork", nullptr, {}, {"logwork"}},
        {"nothing", nullptr, {}, {}},
        {"GO", nullptr, {}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.line);
        if (std::string(c.line) == "rs")
            m_project->RunDeveloperWords("gob");
        m_renderer->commands.clear();
        m_sound->commands.clear();
        m_project->RunDeveloperWords(c.line);
        EXPECT_EQ(Target(), c.target);
        EXPECT_EQ(m_renderer->commands, c.renderer);
        EXPECT_EQ(m_sound->commands, c.sound);
    }
    // Outside the contents every content is asked.
    m_project->JumpTo(EntryOf("Menu"));
    Frames(2);
    m_project->RunDeveloperWords("gob");
    EXPECT_EQ(Target(), EntryOf("B"));
}

TEST_F(DeveloperTest, TheConsoleKeysShowItTakeTheLineAndListTheRoot) {
    std::shared_ptr<CConsole> console = CConsole::GetInstance();
    Type("dir");
    EXPECT_EQ(console->GetText(), "") << "hidden, the console takes no characters";
    Keys({107});
    ASSERT_TRUE(console->IsVisible());
    Type("dirx");
    Keys({10});
    EXPECT_EQ(console->GetText(), "dir");
    Keys({19});
    EXPECT_EQ(console->GetText(), "");
    std::vector<std::string> lines;
    for (const ConsoleLine& line : console->GetLines())
        lines.push_back(line.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"dir", "Left", "Right"}));
    // Up recalls the line, Down past the newest empties it.
    Keys({6});
    EXPECT_EQ(console->GetText(), "dir");
    Keys({7});
    EXPECT_EQ(console->GetText(), "");
    Keys({24});
    EXPECT_EQ(console->GetScrollOffset(), 1);
    Keys({25});
    EXPECT_EQ(console->GetScrollOffset(), 0);
    Keys({107});
    EXPECT_FALSE(console->IsVisible());
}

TEST_F(DeveloperTest, ShortcutsSwitchTouchSimulationAndRefreshThroughTheMenu) {
    constexpr int32_t kCtrl = 13, kAlt = 12, kB = 37, kI = 44;
    // Ctrl+Alt+I switches the touch simulation on (0x22) and off.
    ASSERT_EQ(m_input->GetTouchEmulationMode(), 0u);
    Chord({kCtrl, kAlt}, kI);
    EXPECT_EQ(m_input->GetTouchEmulationMode(), 0x22u);
    Chord({kCtrl, kAlt}, kI);
    EXPECT_EQ(m_input->GetTouchEmulationMode(), 0u);

    // The refresh runs two updates of its own inside the frame: Ctrl+Alt+B
    // and key 131; B alone or with Ctrl only does not.
    struct SCase {
        std::vector<int32_t> held;
        int32_t key;
        uint64_t frames;
    };
    for (const SCase& c : {SCase{{kCtrl, kAlt}, kB, 5}, SCase{{}, 131, 4}, SCase{{kCtrl}, kB, 3}, SCase{{}, kB, 2}}) {
        SCOPED_TRACE(c.key);
        const uint64_t before = m_project->GetFrameCount();
        if (c.held.empty())
            Keys({c.key});
        else
            Chord(c.held, c.key);
        EXPECT_EQ(m_project->GetFrameCount() - before, c.frames);
    }

    // A console line raised in the frame of a shortcut still runs in it.
    CConsole::GetInstance()->SetText("save");
    m_input->GetQueue()->OnKeyDown(kCtrl, INPUT_MOD_CONTROL);
    m_input->GetQueue()->OnKeyDown(kAlt, INPUT_MOD_CONTROL | INPUT_MOD_ALT);
    m_input->GetQueue()->OnKeyDown(kI, INPUT_MOD_CONTROL | INPUT_MOD_ALT);
    Frames(1);
    m_project->RaiseConsoleCommand();
    m_input->GetQueue()->OnKeyUp(kI, INPUT_MOD_CONTROL | INPUT_MOD_ALT);
    Frames(1);
    EXPECT_EQ(m_input->GetTouchEmulationMode(), 0x22u);
    EXPECT_FALSE(m_project->IsConsoleCommandPending());
    EXPECT_EQ(CConsole::GetInstance()->GetText(), "");
}

// The developer keys over the graphics renderer (a slow null back end): F6
// and the frame chart in the overlay scene.
class DeveloperChartTest : public DeveloperTest {
protected:
    void SetUp() override {
        DeveloperTest::SetUp();
        m_gfx = std::make_shared<CGfxRenderer>();
        ASSERT_TRUE(m_gfx->InitWith(m_gfx, nullptr, &m_root, -1, std::make_shared<OrvexTest::SlowNullRenderer>()));
        m_root.Services().gfxRenderer = m_gfx;
        m_overlay = std::dynamic_pointer_cast<CGfxScene>(m_gfx->GetOverlayScene());
        ASSERT_NE(m_overlay, nullptr);
    }
    void TearDown() override {
        SetCheatProfileActive(false);
        DeveloperTest::TearDown();
        m_overlay.reset();
        m_gfx->Shutdown();
        m_gfx.reset();
        GfxContext::SetShuttingDown(false);
    }
    bool InOverlay(const std::shared_ptr<IGfxObject2D>& item) const {
        for (size_t i = 0; i < m_overlay->GetObjectCount(); ++i)
            if (item && m_overlay->GetObject(i) == std::dynamic_pointer_cast<CGfxObject>(item))
                return true;
        return false;
    }

    std::shared_ptr<CGfxRenderer> m_gfx;
    std::shared_ptr<CGfxScene> m_overlay;
};

TEST_F(DeveloperChartTest, F6TogglesTheFrameChartWhileTheCheatProfileIsActiveAndTheFramesFeedIt) {
    constexpr int32_t kF6 = 87;
    SetCheatProfileActive(false);
    Keys({kF6});
    EXPECT_EQ(m_project->GetFrameChart(), nullptr) << "only with the cheat profile";

    SetCheatProfileActive(true);
    Keys({kF6});
    std::shared_ptr<IGfxObject2D> item = m_project->GetFrameChart();
    auto chart = std::dynamic_pointer_cast<CGfxChart2D>(item);
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(InOverlay(item));
    EXPECT_EQ(item->GetLayer(), 15u);
    EXPECT_EQ(item->GetOrder(), 168000u);
    EXPECT_TRUE(item->IsAttached());
    EXPECT_EQ(item->GetWorldTransform()->GetTranslation(), (vec2{30.0f, 30.0f}));
    EXPECT_EQ(chart->GetChartWidth(), 300.0f);
    EXPECT_EQ(chart->GetChartHeight(), 200.0f);
    EXPECT_EQ(chart->GetSeriesCount(), 5u);
    EXPECT_EQ(chart->GetHistoryLength(), 301u);
    EXPECT_NE(chart->IsStacked(), 0);
    EXPECT_EQ(chart->GetMinValue(), 0);
    EXPECT_EQ(chart->GetMaxValue(), 100);
    EXPECT_EQ(chart->GetGridBands(), 10u);
    const color colours[] = {{0.0f, 139.0f / 255.0f, 139.0f / 255.0f, 0.6f},
                             {107.0f / 255.0f, 142.0f / 255.0f, 35.0f / 255.0f, 0.6f},
                             {106.0f / 255.0f, 90.0f / 255.0f, 205.0f / 255.0f, 0.6f},
                             {1.0f, 69.0f / 255.0f, 0.0f, 0.6f},
                             {0.8f, 0.8f, 0.0f, 0.6f}};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(*chart->GetSeriesColor(i), colours[i]) << i;

    // Each frame starts by writing the previous frame's times and moving on
    // by one sample: a scene update of 3 ms or more shows in series 1; the
    // render time is split by what the hierarchy's render step reported: a
    // slow refresh shows in series 2, the frame's slow scene start in series
    // 3 and its slow present in series 4.
    std::shared_ptr<CHierarchy> hierarchy = m_project->GetCurrentHierarchy();
    ASSERT_NE(hierarchy, nullptr);
    hierarchy->CreateNamedObject("Slow", "TSlowUpdate", hierarchy->GetRoot());
    hierarchy->CreateNamedObject("SlowDraw", "TSlowRefresh", hierarchy->GetRoot());
    // The scene gives the window a pass, so each frame starts and presents.
    hierarchy->CreateNamedObject("Scene", "CBaseScene2D", hierarchy->GetRoot());
    Frames(1);
    m_project->Render();
    const int64_t update = m_project->GetUpdateTime();
    const int64_t scene = m_project->GetSceneUpdateTime();
    const int64_t render = m_project->GetRenderTime();
    const int64_t refresh = m_project->GetHierarchyRenderTime(0);
    const int64_t frame = m_project->GetHierarchyRenderTime(1);
    const int64_t present = m_project->GetHierarchyRenderTime(2);
    ASSERT_GE(scene, 3);
    ASSERT_GE(refresh, 4);
    ASSERT_GE(present, OrvexTest::SlowNullRenderer::kPresentMs);
    ASSERT_GE(frame - present, OrvexTest::SlowNullRenderer::kBeginMs);
    const uint32_t before = chart->GetCursor();
    Frames(1);
    EXPECT_EQ(chart->GetCursor(), (before + 1) % 301);
    EXPECT_EQ(chart->GetStoredValue(before, 0), update - scene);
    EXPECT_EQ(chart->GetStoredValue(before, 1), scene);
    EXPECT_EQ(chart->GetStoredValue(before, 2), render - frame);
    EXPECT_GE(chart->GetStoredValue(before, 2), refresh) << "the refresh is outside the renderer's frame";
    EXPECT_EQ(chart->GetStoredValue(before, 3), frame - present);
    EXPECT_GE(chart->GetStoredValue(before, 3), OrvexTest::SlowNullRenderer::kBeginMs);
    EXPECT_EQ(chart->GetStoredValue(before, 4), present);
    EXPECT_GE(chart->GetStoredValue(before, 4), OrvexTest::SlowNullRenderer::kPresentMs);
    Frames(300);
    EXPECT_EQ(chart->GetCursor(), (before + 301) % 301) << "the samples wrap around";

    // F6 works whatever the profile's name, the locked one included (the
    // activation set the cheat mode by the name: it is set again); the
    // second press removes the chart.
    Activate("lockedplayer");
    SetCheatProfileActive(true);
    ASSERT_TRUE(m_project->IsDeveloperLocked());
    Keys({kF6});
    EXPECT_EQ(m_project->GetFrameChart(), nullptr);
    EXPECT_FALSE(InOverlay(item));
    std::weak_ptr<IGfxObject2D> gone = item;
    item.reset();
    chart.reset();
    EXPECT_TRUE(gone.expired()) << "nothing keeps the chart once it is off";
}

TEST_F(DeveloperTest, TheStartUpIsChosenByCheatNameOrFullPath) {
    struct SCase {
        const char* word;
        const char* entry;
    };
    for (const SCase& c : {SCase{"gob", "B"}, SCase{"SaveSpot", "SaveSpot"}, SCase{"", "A"}, SCase{"go", "Menu"}}) {
        const std::string word = *c.word ? c.word : EntryOf(c.entry)->GetFullName();
        SCOPED_TRACE(word);
        EXPECT_TRUE(m_project->SelectStartupByWord(word));
        EXPECT_EQ(m_project->m_startupHierarchy.lock(), EntryOf(c.entry));
    }
    EXPECT_FALSE(m_project->SelectStartupByWord("nowhere"));
    EXPECT_EQ(m_project->m_startupHierarchy.lock(), EntryOf("Menu"));
}

} // namespace ProjectDeveloperTest_
} // namespace Orvex
