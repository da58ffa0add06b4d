// The host over a real engine root and a temporary install, on SDL's
// offscreen driver; the messages are synthetic.
#include "platform/windows/Application.h"

#include "audio/IMusicManager.h"
#include "core/engine/EngineStartup.h"
#include "core/engine/IConfig.h"
#include "core/engine/Lorq.h"
#include "core/files/MemoryStreams.h"
#include "core/files/PackageWriter.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/engine/PortingManager.h"
#include "game/project/Console.h"
#include "game/project/Project.h"
#include "graphics/GfxContext.h"
#include "graphics/IGfxRenderer.h"
#include "gui/dialogs/OptionsDialog.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/ScrollBar.h"
#include "input/NewInput.h"
#include "game/project/ProfileManager.h"
#include "game/project/ProjectSaves.h"
#include "shim/BoxStandInSupport.h"
#include "shim/PresentClockSupport.h"
#include "shim/ShimTestSupport.h"
#include "Source/LowLevel/IRenderer.h"
#include "shim/win32/MessageBox.h"
#include "shim/win32/SingleInstance.h"
#include "shim/win32/Timer.h"
#include "shim/win32/Window.h"
#include "platform/windows/HostInputSource.h"
#include "platform/windows/Win32LowLevelInputSource.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {
namespace ApplicationTest_ {

using OrvexTest::EnvGuard;
using OrvexTest::TempFolder;
using namespace Shim;

// A project that records what the host asks of it.
class CHostTestProject : public CProject {
    ORVEX_CLASS(CHostTestProject, CProject)
public:
    void Update(double step) override {
        steps.push_back(step);
        windowAliveAtUpdate = windowAliveAtUpdate && host && host->GetWindow() != nullptr;
        CProject::Update(step);
        if (onUpdate)
            onUpdate(*this);
    }
    void Render() override { ++renders; }
    void SetActive(bool active) override {
        actives.push_back(active);
        CProject::SetActive(active);
    }
    void ShowInGameMenu(bool instant) override { ++menuRequests; }
    bool TakeScreenshot() override {
        ++screenshots;
        return true;
    }
    bool IsFullscreen() const override { return fullScreen; }
    bool IsWindowedModeAvailable() override { return windowedAvailable; }
    bool SwitchDisplayMode() override {
        ++switches;
        switchedDuringModeChange = host && host->IsModeChangeInProgress();
        return switchAccepted;
    }
    void RepaintFullscreen() override { ++repaints; }
    void OnWindowModeChanged(bool switched) override {
        if (switched)
            fullScreen = !fullScreen;
    }
    float GetPreferredAspect() override { return aspect; }
    // The offscreen display holds no window of the game's size: the stored
    // choices would start the game in full screen. These tests drive the
    // window mode themselves.
    void ApplyStoredDisplayChoices() override {}

    Application* host = nullptr;
    std::vector<double> steps;
    std::vector<bool> actives;
    bool windowAliveAtUpdate = true;
    int renders = 0;
    int menuRequests = 0;
    int screenshots = 0;
    int switches = 0;
    bool switchedDuringModeChange = false;
    int repaints = 0;
    bool fullScreen = false;
    bool windowedAvailable = true;
    bool switchAccepted = true;
    float aspect = 16.0f / 9.0f;
    std::function<void(CHostTestProject&)> onUpdate;
};

ORVEX_REGISTER_CLASS(CHostTestProject, 0) {}

// The real project's display operations; only the stored choices stay off,
// so that the game starts windowed on the small offscreen display.
class CWindowedHostProject : public CProject {
    ORVEX_CLASS(CWindowedHostProject, CProject)
public:
    void ApplyStoredDisplayChoices() override {}
};

ORVEX_REGISTER_CLASS(CWindowedHostProject, 0) {}

// An input source that records what the host tells it.
class RecordingInputSource final : public IHostInputSource {
public:
    bool HandleMessage(ShimWindow*, uint32_t message, uint64_t wParam, int64_t) override {
        messages.push_back(message);
        if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP)
            keys.emplace_back(message, wParam);
        return false;
    }
    void SetClientSize(int32_t width, int32_t height) override { sizes.emplace_back(width, height); }
    void OnActivate() override { notices.push_back("activate"); }
    void OnDeactivate() override { notices.push_back("deactivate"); }

    std::vector<uint32_t> messages;
    // The key messages, with their keys.
    std::vector<std::pair<uint32_t, uint64_t>> keys;
    std::vector<std::pair<int32_t, int32_t>> sizes;
    std::vector<std::string> notices;
};

// The performance counter, driven by the tests.
int64_t g_now = 1000000000;
// While the loop runs, every reading moves the counter on by a millisecond.
bool g_running = false;
int64_t TestNow() {
    if (g_running)
        g_now += 1000000;
    return g_now;
}
void Advance(double seconds) { g_now += static_cast<int64_t>(seconds * 1e9); }

const char* const kProject = R"(<HIERARCHY>
  <OBJECT CLASSNAME="CHostTestProject" GUID="11:1:1:1:1:1:1:1:1:1:1" NAME="test">
    <SCHEMA>
      <PROPERTY NAME="StartUp Hierarchy">11:1:1:1:1:1:1:1:1:1:2</PROPERTY>
      <PROPERTY NAME="is_ce">0</PROPERTY>
      <PROPERTY NAME="Game name">host test</PROPERTY>
    </SCHEMA>
    <OBJECT CLASSNAME="CProject_Hierarchy" GUID="11:1:1:1:1:1:1:1:1:1:2" NAME="Menu">
      <SCHEMA><PROPERTY NAME="Filename">Menu.lorqmap</PROPERTY></SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

const char* const kMenu = R"(<HIERARCHY>
  <OBJECT CLASSNAME="CHierarchyRoot" GUID="12:1:1:1:1:1:1:1:1:1:1" NAME="Menu"/>
</HIERARCHY>
)";

// A menu with a scene: every frame draws the window and presents, and
// dialogs have a scene to show in.
const char* const kSceneMenu = R"(<HIERARCHY>
  <OBJECT CLASSNAME="CHierarchyRoot" GUID="12:1:1:1:1:1:1:1:1:1:1" NAME="Menu">
    <OBJECT CLASSNAME="CWideScene2D" GUID="12:1:1:1:1:1:1:1:1:1:2" NAME="Scene"/>
  </OBJECT>
</HIERARCHY>
)";

std::string TextSheet(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string text = "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                       "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n<Worksheet ss:Name=\"T\"><Table>\n";
    for (const auto& [key, value] : rows)
        text += "<Row><Cell><Data ss:Type=\"String\">" + key + "</Data></Cell><Cell><Data ss:Type=\"String\">" + value +
                "</Data></Cell></Row>\n";
    return text + "</Table></Worksheet>\n</Workbook>\n";
}

struct SBox {
    std::string text;
    std::string caption;
    uint32_t flags;
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_env.Set("SDL_VIDEODRIVER", "offscreen");
        // Window surfaces in plain memory: no GL behind the offscreen driver.
        m_env.Set("SDL_FRAMEBUFFER_ACCELERATION", "0");
        m_env.Set("XDG_RUNTIME_DIR", m_runtime.Path());
        // The game writes its profiles under the user's data folder.
        m_env.Set("XDG_DATA_HOME", m_runtime / "data");
        m_previousCounter = SetPerformanceCounterSource(&TestNow);
        m_previousWatcher =
            SetMessageBoxWatcher([this](const std::string& text, const std::string& caption, uint32_t flags) {
                boxes.push_back({text, caption, flags});
            });
        m_previousFactory = SetHostInputSourceFactory([this](ShimWindow*, CLorq&) {
            input = std::make_shared<RecordingInputSource>();
            return input;
        });
        const std::string roots = m_install / "Data" + ";" + m_install / "Game";
        SEngineServiceCreators creators = GetDefaultEngineServiceCreators();
        auto make = creators.createFileSystem;
        creators.createFileSystem = [roots, make](CLorq& root) {
            root.GetConfig()->SetString("FileSystem.RootPaths", roots);
            return make(root);
        };
        m_previousCreators = SetEngineServiceCreators(std::move(creators));
    }

    void TearDown() override {
        app.reset();
        SetEngineServiceCreators(std::move(m_previousCreators));
        SetHostInputSourceFactory(std::move(m_previousFactory));
        SetMessageBoxWatcher(std::move(m_previousWatcher));
        SetPerformanceCounterSource(m_previousCounter);
        SWinMessage m;
        while (PeekMessage(m, true)) {
        }
        ShutdownWindowing();
        ClearKeyStates();
    }

    void WritePackage(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
        CPackageCreator creator(m_install / name, "", DEVICE_CLASS_WINDOWS);
        for (const auto& [file, bytes] : entries) {
            auto stream =
                std::make_shared<CMemoryStreamReader>(bytes.data(), static_cast<uint32_t>(bytes.size()), file.c_str());
            ASSERT_TRUE(creator.AddFile(stream));
        }
        ASSERT_TRUE(creator.Finish());
    }

    void WriteInstall(const std::vector<std::pair<std::string, std::string>>& texts = {
                          {"GAME_TITLE_SE", "Host Game"}}) {
        WritePackage("Game", {{"test.lorqproject", kProject}, {"Menu.lorqmap", kMenu}});
        WritePackage("Game_en", {{"text.xml", TextSheet(texts)}});
    }

    // Starts the host over the install; the project is then at hand.
    bool Start() {
        app = std::make_shared<Application>();
        if (!app->Init(app))
            return false;
        project = std::dynamic_pointer_cast<CHostTestProject>(app->GetProject());
        if (project)
            project->host = app.get();
        return project != nullptr;
    }

    int32_t RunLoop() {
        g_running = true;
        const int32_t code = app->Run();
        g_running = false;
        return code;
    }

    int64_t Send(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
        return app->HandleMessage(app->GetWindow(), message, wParam, lParam);
    }

    static int64_t AltKey() { return int64_t(1) << KEY_CONTEXT_BIT; }

    EnvGuard m_env;
    TempFolder m_runtime;
    TempFolder m_install;
    PerformanceCounterSource m_previousCounter = nullptr;
    MessageBoxWatcher m_previousWatcher;
    HostInputSourceFactory m_previousFactory;
    SEngineServiceCreators m_previousCreators;

    std::shared_ptr<Application> app;
    std::shared_ptr<CHostTestProject> project;
    std::shared_ptr<RecordingInputSource> input;
    std::vector<SBox> boxes;
};

TEST_F(HostTest, StartUpSizesAndTitlesTheWindowWritesTheDefaultsAndEntersTheFirstHierarchy) {
    WriteInstall();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(boxes.empty());
    // The Windows profile's entries for 16/9: 1366 x 768.
    EXPECT_EQ(app->GetClientWidth(), 1366);
    EXPECT_EQ(app->GetClientHeight(), 768);
    WinRect client;
    ASSERT_TRUE(GetClientRect(app->GetWindow(), client));
    EXPECT_EQ(client.right, 1366);
    EXPECT_EQ(client.bottom, 768);
    // The project draws at the display's size until the renderer reports another.
    EXPECT_EQ(project->GetWindowWidth(), project->GetDisplayWidth());
    EXPECT_NE(app->GetWindowHandle(), nullptr);
    EXPECT_EQ(app->GetEngineRoot()->GetHost(), app.get());

    EXPECT_EQ(app->BuildWindowTitle(), u"Host Game");
    std::shared_ptr<IConfig> config = app->GetEngineRoot()->GetConfig();
    bool ddls = true;
    EXPECT_TRUE(config->GetBool("USE_DDLS", ddls));
    EXPECT_FALSE(ddls);
    std::string startup;
    EXPECT_TRUE(config->GetString("STARTUP_PROJECT", startup));
    EXPECT_EQ(startup, "test.lorqproject");

    EXPECT_TRUE(project->IsStarted());
    ASSERT_NE(project->GetCurrentHierarchy(), nullptr);
    EXPECT_EQ(project->GetCurrentHierarchy()->GetRoot()->GetName(), "Menu");
    EXPECT_EQ(project->GetHost(), static_cast<IOrvexApp*>(app.get()));
    // The window's creation made the application active and the game run.
    EXPECT_TRUE(app->IsAppActive());
    EXPECT_TRUE(app->IsGameRunning());
    EXPECT_EQ(app->GetPauseCount(), 0);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(app->GetInputSource(), input);
}

TEST_F(HostTest, TheWindowsInputSourceIsBoundToTheInputService) {
    WriteInstall();
    SetHostInputSourceFactory(GetDefaultHostInputSourceFactory());
    ASSERT_TRUE(Start());
    ASSERT_NE(app->GetInputSource(), nullptr);
    auto service = std::dynamic_pointer_cast<CNewInput>(app->GetEngineRoot()->GetInput());
    ASSERT_NE(service, nullptr);
    auto source = std::dynamic_pointer_cast<Win32LowLevelInputSource>(service->GetSource());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetWindow(), app->GetWindow());
    // Size messages reach it.
    Send(WM_SIZE, SIZE_RESTORED, MakePointParam(app->GetClientWidth(), app->GetClientHeight()));
    const vec2 size = source->GetClientSize();
    EXPECT_EQ(size.x, static_cast<float>(app->GetClientWidth()));
    EXPECT_EQ(size.y, static_cast<float>(app->GetClientHeight()));
}

TEST_F(HostTest, TheWindowSizeFollowsTheNearestAspectEarlierEntriesWinningTies) {
    WriteInstall();
    ASSERT_TRUE(Start());
    struct Case {
        float aspect;
        int32_t width;
    };
    const Case cases[] = {{4.0f / 3.0f, 1024}, {16.0f / 10.0f, 1280}, {16.0f / 9.0f, 1366}, {1.0f, 1024}, {3.0f, 1366}};
    for (const Case& c : cases) {
        const Application::SResolution picked = app->PickWindowSize(c.aspect);
        EXPECT_EQ(picked.width, c.width) << c.aspect;
        EXPECT_EQ(picked.height, 768);
        EXPECT_EQ(picked.factor, 1.0f);
    }
}

TEST_F(HostTest, WithoutTheTitleTextTheProjectNameIsTheTitle) {
    WriteInstall({});
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->BuildWindowTitle(), u"Host test");
}

TEST_F(HostTest, ASecondInstanceShowsTheAlreadyRunningMessageAndStops) {
    WriteInstall({{"GAME_TITLE_SE", "Host Game"}});
    bool running = false;
    InstanceLock* other = ClaimInstanceLock(u"ORVEX|Host Game", running);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(Start());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Another instance of application is running!");
    EXPECT_EQ(boxes[0].caption, "Host Game");
    EXPECT_EQ(boxes[0].flags, static_cast<uint32_t>(MB_ICONINFORMATION));
    // The copy asked the running one forward, and ends as a program that
    // did what it should.
    EXPECT_TRUE(app->FoundAnotherCopy());
    EXPECT_TRUE(TakeRaiseRequest(other));
    // The failed start-up is torn down like a complete one.
    app.reset();
    EXPECT_EQ(GetEngineRoot(), nullptr);

    // With the text in the dictionary, that text.
    boxes.clear();
    WriteInstall({{"GAME_TITLE_SE", "Host Game"}, {"GAME_ALREADY_RUN", "Already playing."}});
    EXPECT_FALSE(Start());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Already playing.");
    app.reset();
    ReleaseInstanceLock(other);

    boxes.clear();
    EXPECT_TRUE(Start());
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(app->FoundAnotherCopy());
    // Now this copy holds the guard: a later one brings it forward, also
    // while it waits for messages.
    EXPECT_TRUE(NotifyInstanceHolder(u"ORVEX|Host Game"));
    SWinMessage m;
    while (PeekMessage(m, true)) {
    }
    EXPECT_EQ(app->GetRaiseCount(), 1);
    while (PeekMessage(m, true)) {
    }
    EXPECT_EQ(app->GetRaiseCount(), 1);
}

TEST_F(HostTest, ADamagedOrMissingPackageStopsTheStartUpWithoutACrash) {
    WriteInstall();
    const std::string path = m_install / "Game.lrq";
    const std::string good = OrvexTest::ReadWholeFile(path);
    std::string claimsTooMuch = good;
    for (size_t i = 0; i < 64 && i < claimsTooMuch.size(); ++i)
        claimsTooMuch[i] = static_cast<char>(0xA5 ^ i);
    struct Case {
        const char* what;
        std::string bytes;
        bool corrupted; // the mount refuses the package: the message shows
    };
    const Case cases[] = {
        {"shorter than its header", good.substr(0, 100), true},
        {"a garbled header", claimsTooMuch, true},
        {"empty", std::string(), true},
        // Cut inside its data: the package names bytes it does not hold.
        {"cut in the middle", good.substr(0, good.size() / 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrvexTest::WriteWholeFile(path, c.bytes);
        boxes.clear();
        {
            ScopedLogCapture log;
            EXPECT_FALSE(Start());
        }
        app.reset();
        EXPECT_EQ(GetEngineRoot(), nullptr);
        if (!c.corrupted) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        // The box names the package at fault, as the log does.
        EXPECT_EQ(boxes[0].text, "Data corrupted. Please reinstall the application.\n\n" + path + " is damaged.");
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(boxes[0].flags, static_cast<uint32_t>(MB_ICONERROR));
    }

    // Without the package at all, and the program's body answers -1.
    std::filesystem::remove(path);
    boxes.clear();
    {
        ScopedLogCapture log;
        EXPECT_EQ(WinMainBody(), -1);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Data corrupted. Please reinstall the application.\n\n" + path + " is missing.");
}

// A data or language package cut at every tenth of its length is refused
// with the box: the game never runs on part of its data or texts. Whole, it
// starts as before.
TEST_F(HostTest, APackageCutAtEveryTenthOfItsLengthIsRefusedWithTheBox) {
    WriteInstall();
    for (const char* package : {"Game.lrq", "Game_en.lrq"}) {
        const std::string path = m_install / package;
        const std::string whole = OrvexTest::ReadWholeFile(path);
        for (int tenths = 1; tenths <= 10; ++tenths) {
            SCOPED_TRACE(std::string(package) + " cut to " + std::to_string(tenths) + " tenths");
            OrvexTest::WriteWholeFile(path, whole.substr(0, whole.size() * tenths / 10));
            boxes.clear();
            bool started = false;
            {
                ScopedLogCapture log;
                started = Start();
            }
            app.reset();
            if (tenths == 10) {
                EXPECT_TRUE(started);
                EXPECT_TRUE(boxes.empty());
                continue;
            }
            EXPECT_FALSE(started);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Data corrupted. Please reinstall the application.\n\n" + path + " is damaged.");
        }
    }
    // The program's body answers a code other than 0.
    OrvexTest::WriteWholeFile(m_install / "Game_en.lrq", "lrq");
    boxes.clear();
    {
        ScopedLogCapture log;
        EXPECT_NE(WinMainBody(), 0);
    }
    EXPECT_EQ(boxes.size(), 1u);
}

// A data or language package changed anywhere, though its index still
// holds together, fails its checksum at the start: the box names it and the
// start-up ends cleanly. A loose folder beside the packages is not checked.
// A request to end (SIGTERM at a logout, SIGINT from a terminal) while a
// box waits for a player who never answers: the box closes as its OK would,
// and the game ends as on a close of its window, within a second; neither
// the box's helper nor the process drawing it outlives the game. The full
// save's box comes up in a frame of the loop; the "already running" box
// before the loop.
TEST_F(HostTest, AnEndRequestWhileABoxWaitsClosesItAndTheGameEndsWithinASecond) {
    using namespace std::chrono_literals;
    WriteInstall();
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        OrvexTest::ScopedBoxStandIn standIn;
        boxes.clear();
        ASSERT_TRUE(Start());
        GetProfileManager()->TellSaveFailed(ProjectSaves::AwaitedOccasion());
        OrvexTest::SignalWhenABoxShows sender(signal);
        EXPECT_EQ(RunLoop(), 0);
        const auto endedAt = std::chrono::steady_clock::now();
        sender.Join();
        ASSERT_TRUE(sender.Sent()) << "no box showed";
        EXPECT_LT(endedAt - sender.SentAt(), 1s);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, ProfileNotices::kNotSaved);
        EXPECT_EQ(app->GetWindow(), nullptr) << "closed as by its close button";
        const SBoxProcesses shown = GetLastBoxProcessesForTesting();
        EXPECT_TRUE(OrvexTest::HasProcessEnded(shown.helper));
        EXPECT_TRUE(OrvexTest::HasProcessEnded(shown.box));
        app.reset();
        EXPECT_EQ(GetEngineRoot(), nullptr);
    }

    bool running = false;
    InstanceLock* other = ClaimInstanceLock(u"ORVEX|Host Game", running);
    ASSERT_NE(other, nullptr);
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        OrvexTest::ScopedBoxStandIn standIn;
        boxes.clear();
        OrvexTest::SignalWhenABoxShows sender(signal);
        EXPECT_FALSE(Start());
        const auto endedAt = std::chrono::steady_clock::now();
        sender.Join();
        ASSERT_TRUE(sender.Sent()) << "no box showed";
        EXPECT_LT(endedAt - sender.SentAt(), 1s);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Another instance of application is running!");
        EXPECT_TRUE(app->FoundAnotherCopy());
        const SBoxProcesses shown = GetLastBoxProcessesForTesting();
        EXPECT_TRUE(OrvexTest::HasProcessEnded(shown.helper));
        EXPECT_TRUE(OrvexTest::HasProcessEnded(shown.box));
        app.reset();
    }
    ReleaseInstanceLock(other);
}

TEST_F(HostTest, APackageChangedAnywhereIsRefusedAtTheStartWithTheBox) {
    // Entries of some size, as a game's have: 64 KB of data in the game's
    // package, 16 KB in the language package.
    std::string filler(64 * 1024, '\0');
    for (size_t i = 0; i < filler.size(); ++i)
        filler[i] = static_cast<char>((i * 2654435761u) >> 13);
    WritePackage("Game", {{"test.lorqproject", kProject}, {"Menu.lorqmap", kMenu}, {"filler.bin", filler}});
    WritePackage("Game_en", {{"text.xml", TextSheet({{"GAME_TITLE_SE", "Host Game"}})},
                             {"texts.bin", filler.substr(0, 16 * 1024)}});
    const std::string gamePath = m_install / "Game.lrq";
    const std::string languagePath = m_install / "Game_en.lrq";
    const std::string game = OrvexTest::ReadWholeFile(gamePath);
    const std::string language = OrvexTest::ReadWholeFile(languagePath);
    auto zeroed = [](std::string bytes, size_t at, size_t count) {
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  bytes.begin() + static_cast<std::ptrdiff_t>(at + count), '\0');
        return bytes;
    };
    struct Case {
        const char* what;
        std::string path;
        std::string bytes;
    };
    const Case cases[] = {
        {"4 KB zeroed in the middle", gamePath, zeroed(game, game.size() / 2 - 2048, 4096)},
        {"64 bytes changed near the start", gamePath, zeroed(game, 16, 64)},
        {"cut short by one byte", gamePath, game.substr(0, game.size() - 1)},
        {"the language package with 8 KB zeroed", languagePath, zeroed(language, language.size() / 2 - 4096, 8192)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrvexTest::WriteWholeFile(gamePath, game);
        OrvexTest::WriteWholeFile(languagePath, language);
        OrvexTest::WriteWholeFile(c.path, c.bytes);
        boxes.clear();
        {
            ScopedLogCapture log;
            EXPECT_FALSE(Start());
            EXPECT_NE(log.Text().find("failed its integrity check"), std::string::npos);
        }
        app.reset();
        EXPECT_EQ(GetEngineRoot(), nullptr);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Data corrupted. Please reinstall the application.\n\n" + c.path + " is damaged.");
        EXPECT_EQ(boxes[0].caption, "Error");
    }

    // Whole again, with a loose folder of the game's beside its package:
    // the game starts, and the folder's file (no checksum of its own) is read.
    OrvexTest::WriteWholeFile(gamePath, game);
    OrvexTest::WriteWholeFile(languagePath, language);
    std::filesystem::create_directories(m_install / "Game");
    OrvexTest::WriteWholeFile(m_install / "Game/loose.txt", std::string("\0\0\0", 3));
    boxes.clear();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(app->GetEngineRoot()->GetFileSystem()->FileExists("loose.txt"));
}

TEST_F(HostTest, LosingFocusPausesOpensTheInGameMenuAndRegainingItResumes) {
    WriteInstall();
    ASSERT_TRUE(Start());
    Send(WM_ACTIVATEAPP, 0);
    EXPECT_FALSE(app->IsAppActive());
    EXPECT_FALSE(app->IsGameRunning());
    EXPECT_EQ(app->GetPauseCount(), 1);
    EXPECT_TRUE(app->IsPaused());
    EXPECT_TRUE(app->GetFrameTimer().IsStopped());
    EXPECT_EQ(project->menuRequests, 1);
    EXPECT_EQ(project->actives, std::vector<bool>{false});
    EXPECT_EQ(input->notices, std::vector<std::string>{"deactivate"});

    // Time away does not reach the game.
    Advance(30.0);
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_TRUE(app->IsAppActive());
    EXPECT_EQ(app->GetPauseCount(), 0);
    EXPECT_FALSE(app->GetFrameTimer().IsStopped());
    EXPECT_EQ(project->actives, (std::vector<bool>{false, true}));
    EXPECT_EQ(input->notices, (std::vector<std::string>{"deactivate", "activate"}));
    Advance(0.01);
    app->Tick();
    ASSERT_FALSE(project->steps.empty());
    EXPECT_NEAR(project->steps.back(), 0.01, 1e-6);

    // Moving the window pauses without the menu.
    Send(WM_ENTERSIZEMOVE);
    EXPECT_EQ(app->GetPauseCount(), 1);
    EXPECT_EQ(project->menuRequests, 1);
    Send(WM_EXITSIZEMOVE);
    EXPECT_EQ(app->GetPauseCount(), 0);
}

TEST_F(HostTest, AltTabFromFullScreenLeavesThreePausesAndTheReturnClearsThem) {
    WriteInstall();
    ASSERT_TRUE(Start());
    project->fullScreen = true;
    Send(WM_ACTIVATEAPP, 0);
    EXPECT_EQ(app->GetPauseCount(), 2);
    EXPECT_TRUE(app->IsShortcutKeysAllowed());
    // The system minimises the full-screen window that lost the focus.
    Send(WM_SIZE, SIZE_MINIMIZED);
    EXPECT_EQ(app->GetPauseCount(), 3);
    EXPECT_EQ(project->menuRequests, 1);

    Send(WM_ACTIVATEAPP, 1);
    EXPECT_EQ(app->GetPauseCount(), 1);
    Send(WM_SIZE, SIZE_RESTORED, MakePointParam(app->GetClientWidth(), app->GetClientHeight()));
    EXPECT_EQ(app->GetPauseCount(), 0);
    EXPECT_TRUE(app->IsGameRunning());
    EXPECT_FALSE(input->sizes.empty());
}

TEST_F(HostTest, TheStepIsClampedToATenthOfASecondAndNeverNegative) {
    WriteInstall();
    ASSERT_TRUE(Start());
    app->GetFrameTimer().Reset();
    struct Case {
        double advance;
        bool updates;
        double step;
    };
    const Case cases[] = {
        {0.016, true, 0.016}, {5.0, true, 0.1},   {0.1, true, 0.1},
        {0.25, true, 0.1},    {-1.0, false, 0.0}, // the counter going backwards: no update of its own
        {0.0, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.advance);
        project->steps.clear();
        Advance(c.advance);
        app->Tick();
        ASSERT_EQ(project->steps.size(), c.updates ? 1u : 0u);
        if (c.updates) {
            EXPECT_NEAR(project->steps[0], c.step, 1e-6);
            EXPECT_LE(project->steps[0], static_cast<double>(0.1f));
        }
    }

    // Paused, the timer stands: a forced frame updates with a step of 0.
    Send(WM_ACTIVATEAPP, 0);
    project->steps.clear();
    Advance(3.0);
    app->Tick();
    ASSERT_EQ(project->steps.size(), 1u);
    EXPECT_EQ(project->steps[0], 0.0);
    const int renders = project->renders;
    app->Tick();
    EXPECT_EQ(project->steps.size(), 1u);
    EXPECT_EQ(project->renders, renders); // no render while paused

    // A resume from suspend restarts the timer.
    Send(WM_ACTIVATEAPP, 1);
    Advance(0.05);
    EXPECT_EQ(Send(WM_POWERBROADCAST, PBT_APMRESUMESUSPEND), 1);
    Advance(0.001);
    project->steps.clear();
    app->Tick();
    ASSERT_EQ(project->steps.size(), 1u);
    EXPECT_NEAR(project->steps[0], 0.001, 1e-6);
}

TEST_F(HostTest, AltEnterRequestsOneSwitchAppliedAtTheNextIdlePass) {
    WriteInstall();
    ASSERT_TRUE(Start());
    EXPECT_EQ(Send(WM_SYSKEYDOWN, VK_RETURN, AltKey()), 0);
    EXPECT_EQ(Send(WM_SYSKEYDOWN, VK_RETURN, AltKey()), 0);
    EXPECT_TRUE(app->IsSwitchRequested());
    EXPECT_EQ(project->switches, 0); // not yet

    // The loop applies it once, then the test closes the window.
    project->onUpdate = [](CHostTestProject& p) {
        if (p.GetFrameCount() == 3)
            PostMessage(p.host->GetWindow(), WM_CLOSE, 0, 0);
    };
    Advance(0.01);
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(project->switches, 1);
    EXPECT_TRUE(project->fullScreen);
    // A mode switch pauses the frame timer but is no loss of focus: no
    // in-game menu opens.
    EXPECT_EQ(project->menuRequests, 0);
    // The host reports its own mode change while it asks the project.
    EXPECT_TRUE(project->switchedDuringModeChange);
    EXPECT_FALSE(app->IsModeChangeInProgress());
    EXPECT_FALSE(app->IsSwitchRequested());
    EXPECT_EQ(app->GetPauseCount(), 0);
    EXPECT_EQ(app->GetWindow(), nullptr);
    EXPECT_TRUE(project->windowAliveAtUpdate); // no frame after the window went
}

TEST_F(HostTest, AltEnterFromFullScreenNeedsRoomForTheWindowAndARefusedSwitchRestoresThePlacement) {
    WriteInstall();
    ASSERT_TRUE(Start());
    project->fullScreen = true;
    project->windowedAvailable = false;
    Send(WM_SYSKEYDOWN, VK_RETURN, AltKey());
    EXPECT_FALSE(app->IsSwitchRequested());
    // With Control held it is no switch either.
    project->windowedAvailable = true;
    SetKeyDown(VK_LCONTROL, true);
    Send(WM_SYSKEYDOWN, VK_RETURN, AltKey());
    EXPECT_FALSE(app->IsSwitchRequested());
    SetKeyDown(VK_LCONTROL, false);

    // Windowed: a refused switch puts the window back where it was.
    project->fullScreen = false;
    project->switchAccepted = false;
    WinRect before;
    ASSERT_TRUE(GetWindowRect(app->GetWindow(), before));
    app->ApplyWindowMode();
    EXPECT_EQ(project->switches, 1);
    EXPECT_FALSE(project->fullScreen);
    WinRect after;
    ASSERT_TRUE(GetWindowRect(app->GetWindow(), after));
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(GetWindowStyle(app->GetWindow()), Application::kWindowedStyle);
}

TEST_F(HostTest, FullScreenAndBackReturnsTheWindowToItsPlace) {
    WriteInstall();
    ASSERT_TRUE(Start());
    WinRect before;
    ASSERT_TRUE(GetWindowRect(app->GetWindow(), before));
    app->ApplyWindowMode();
    EXPECT_TRUE(project->fullScreen);
    EXPECT_EQ(GetWindowStyle(app->GetWindow()), Application::kFullScreenStyle);
    app->ApplyWindowMode();
    EXPECT_FALSE(project->fullScreen);
    EXPECT_EQ(GetWindowStyle(app->GetWindow()), Application::kWindowedStyle);
    WinRect after;
    ASSERT_TRUE(GetWindowRect(app->GetWindow(), after));
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(project->switches, 2);
}

TEST_F(HostTest, AResizedWindowAndFullScreenMapThePointerIntoScenePixels) {
    std::string projectText = kProject;
    projectText.replace(projectText.find("CHostTestProject"), 16, "CWindowedHostProject");
    WritePackage("Game", {{"test.lorqproject", projectText}, {"Menu.lorqmap", kMenu}});
    WritePackage("Game_en", {{"text.xml", TextSheet({{"GAME_TITLE_SE", "Host Game"}})}});
    SetHostInputSourceFactory(GetDefaultHostInputSourceFactory());
    app = std::make_shared<Application>();
    ASSERT_TRUE(app->Init(app));
    std::shared_ptr<CProject> game = app->GetProject();
    auto service = std::dynamic_pointer_cast<CNewInput>(app->GetEngineRoot()->GetInput());
    ASSERT_NE(service, nullptr);
    ASSERT_FALSE(game->IsFullscreen());
    const vec2 base = game->GetSetUpResolution();
    auto pump = [] {
        SWinMessage m;
        while (PeekMessage(m, true) && m.message != WM_QUIT)
            DispatchMessage(m);
    };
    auto pointerAt = [&](int32_t x, int32_t y) {
        Send(WM_MOUSEMOVE, 0, MakePointParam(x, y));
        game->Update(0.01);
        return service->GetPointerPosition();
    };

    // The user makes the window twice as wide and one and a half times as
    // tall: the picture is scaled by 1.5 and centred, and the next render
    // step maps the pointer into it.
    WinRect frame;
    ASSERT_TRUE(GetWindowRect(app->GetWindow(), frame));
    WinRect client;
    ASSERT_TRUE(GetClientRect(app->GetWindow(), client));
    const int32_t width = static_cast<int32_t>(base.x) * 2, height = static_cast<int32_t>(base.y * 1.5f);
    MoveWindow(app->GetWindow(), frame.left, frame.top, frame.right - frame.left - client.right + width,
               frame.bottom - frame.top - client.bottom + height);
    pump();
    ASSERT_TRUE(GetClientRect(app->GetWindow(), client));
    ASSERT_EQ(client.right, width);
    game->Render();
    const float pad = (static_cast<float>(width) - base.x * 1.5f) * 0.5f;
    vec2 p = pointerAt(width / 2, height / 2);
    EXPECT_NEAR(p.x, base.x * 0.5f, 0.01f);
    EXPECT_NEAR(p.y, base.y * 0.5f, 0.01f);
    p = pointerAt(static_cast<int32_t>(pad) + 150, 300);
    EXPECT_NEAR(p.x, 100.0f, 0.01f);
    EXPECT_NEAR(p.y, 200.0f, 0.01f);
    EXPECT_TRUE(service->GetPositionsTransformer().WasLastInside());
    pointerAt(static_cast<int32_t>(pad) - 30, 300);
    EXPECT_FALSE(service->GetPositionsTransformer().WasLastInside());

    // Alt+Enter: full screen through the renderer, the pointer mapped into
    // the picture as the renderer shows it.
    app->ApplyWindowMode();
    pump();
    ASSERT_TRUE(game->IsFullscreen());
    EXPECT_EQ(GetWindowStyle(app->GetWindow()), Application::kFullScreenStyle);
    game->Render();
    const float w = static_cast<float>(game->GetWindowWidth());
    const float h = static_cast<float>(game->GetWindowHeight());
    p = pointerAt(static_cast<int32_t>(w / 2), static_cast<int32_t>(h / 2));
    EXPECT_NEAR(p.x, base.x * 0.5f, 1.0f);
    EXPECT_NEAR(p.y, base.y * 0.5f, 1.0f);
    app->ApplyWindowMode();
    pump();
    EXPECT_FALSE(game->IsFullscreen());
}

TEST_F(HostTest, AnInactiveApplicationWaitsForMessagesAndRunsNoFrames) {
    WriteInstall();
    ASSERT_TRUE(Start());
    Send(WM_ACTIVATEAPP, 0);
    PostMessage(app->GetWindow(), WM_PAINT, 0, 0);
    PostMessage(app->GetWindow(), WM_CLOSE, 0, 0);
    const int renders = project->renders;
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(project->GetFrameCount(), 0u);
    // The paint message renders the inactive window's picture, nothing else
    // does, and asks the project for its full-screen repaint.
    EXPECT_EQ(project->renders, renders + 1);
    EXPECT_EQ(project->repaints, 1);
}

// A paused game that still has the focus (its window minimised, moved or
// sized) runs no frame, so its loop waits for messages instead of asking
// for them over and over; the frame the pause forces is still drawn, and a
// message still reaches the window.
TEST_F(HostTest, APausedApplicationWaitsForMessagesAndDrawsOnlyTheForcedFrame) {
    for (const uint32_t pause : {WM_SIZE, WM_ENTERSIZEMOVE}) {
        SCOPED_TRACE(pause);
        WriteInstall();
        ASSERT_TRUE(Start());
        // The queue is asked for messages at every pass of the running loop:
        // at the first the window is minimised (or taken to be moved); a
        // close comes a fifth of a second of real time later.
        int asked = 0, renders = 0;
        size_t frames = 0;
        bool paused = false;
        std::chrono::steady_clock::time_point start;
        SetIdleHook([&] {
            if (!paused) {
                paused = true;
                Send(pause, pause == WM_SIZE ? uint64_t(SIZE_MINIMIZED) : 0);
                renders = project->renders;
                frames = project->GetFrameCount();
                start = std::chrono::steady_clock::now();
                return;
            }
            ++asked;
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(200) && app->GetWindow())
                PostMessage(app->GetWindow(), WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(RunLoop(), 0);
        SetIdleHook({});
        EXPECT_TRUE(paused);
        EXPECT_EQ(app->GetPauseCount(), 1);
        EXPECT_LT(asked, 200) << "the loop spins";
        EXPECT_EQ(project->renders, renders + 1) << "the frame the pause forced";
        EXPECT_EQ(project->GetFrameCount(), frames + 1);
        app.reset();
        project.reset();
    }
}

TEST_F(HostTest, KeysTheHostHandlesItself) {
    WriteInstall();
    ASSERT_TRUE(Start());
    // Print Screen on its key-up; not as a system key.
    EXPECT_EQ(Send(WM_KEYUP, VK_SNAPSHOT), 0);
    Send(WM_SYSKEYUP, VK_SNAPSHOT, AltKey());
    EXPECT_EQ(project->screenshots, 1);
    // Alt alone opens no menu.
    EXPECT_EQ(Send(WM_SYSCOMMAND, SC_KEYMENU), 0);
    // Alt+Enter switches the mode, and neither its press nor its release
    // reaches the input source; plain Enter does.
    input->keys.clear();
    Send(WM_SYSKEYDOWN, VK_RETURN, AltKey());
    Send(WM_SYSKEYUP, VK_RETURN, AltKey());
    EXPECT_TRUE(app->IsSwitchRequested());
    Send(WM_KEYDOWN, VK_RETURN);
    Send(WM_KEYUP, VK_RETURN);
    using Keys = std::vector<std::pair<uint32_t, uint64_t>>;
    EXPECT_EQ(input->keys, (Keys{{WM_KEYDOWN, VK_RETURN}, {WM_KEYUP, VK_RETURN}}));
    // Alt+F4 closes, and its F4 reaches no input source either.
    input->keys.clear();
    Send(WM_SYSKEYDOWN, VK_F4, AltKey());
    EXPECT_EQ(app->GetWindow(), nullptr);
    EXPECT_EQ(input->keys, Keys{});
    SWinMessage m;
    ASSERT_TRUE(PeekMessage(m, true));
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_QUIT));
    EXPECT_EQ(m.wParam, 0u);
}

// The test project with a dialogs hierarchy beside its menu; the dialogs
// hold the options dialog with its music bar and its Cancel widget.
std::string DialogsProject() {
    std::string text = kProject;
    text.insert(text.rfind("  </OBJECT>"),
                R"(    <OBJECT CLASSNAME="CProject_Dialogs" GUID="11:1:1:1:1:1:1:1:1:1:3" NAME="Dialogs">
      <SCHEMA><PROPERTY NAME="Filename">Dialogs.lorqmap</PROPERTY></SCHEMA>
    </OBJECT>
)");
    return text;
}

const char* const kOptionsDialogs = R"(<HIERARCHY>
  <OBJECT CLASSNAME="CHierarchyRoot" GUID="13:1:1:1:1:1:1:1:1:1:1" NAME="Dialogs">
    <OBJECT CLASSNAME="COptionsDialog" GUID="13:1:1:1:1:1:1:1:1:1:2" NAME="Options">
      <SCHEMA>
        <PROPERTY NAME="Visible">0</PROPERTY>
        <PROPERTY NAME="Music volume scrollbar">13:1:1:1:1:1:1:1:1:1:3</PROPERTY>
        <PROPERTY NAME="Cancel Widget">13:1:1:1:1:1:1:1:1:1:4</PROPERTY>
      </SCHEMA>
      <OBJECT CLASSNAME="CScrollBar" GUID="13:1:1:1:1:1:1:1:1:1:3" NAME="Music"/>
      <OBJECT CLASSNAME="CButton" GUID="13:1:1:1:1:1:1:1:1:1:4" NAME="Cancel"/>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

TEST_F(HostTest, AltEnterOverTheOptionsDialogOnlySwitchesTheModeWhilePlainEnterAcceptsIt) {
    WritePackage(
        "Game",
        {{"test.lorqproject", DialogsProject()}, {"Menu.lorqmap", kSceneMenu}, {"Dialogs.lorqmap", kOptionsDialogs}});
    WritePackage("Game_en", {{"text.xml", TextSheet({{"GAME_TITLE_SE", "Host Game"}})}});
    // The real input source, bound to the root's input service.
    SetHostInputSourceFactory(GetDefaultHostInputSourceFactory());
    ASSERT_TRUE(Start());
    // The dialogs hierarchy loads in the start-up's background job.
    project->WaitForLoadingTask();
    auto keys = std::dynamic_pointer_cast<CNewInput>(app->GetEngineRoot()->GetInput());
    std::shared_ptr<IMusicManager> music = app->GetEngineRoot()->GetMusicManager();
    auto options = std::dynamic_pointer_cast<COptionsDialog>(project->GetDialogByClass("COptionsDialog"));
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(music, nullptr);
    ASSERT_NE(options, nullptr);
    auto bar = std::dynamic_pointer_cast<CScrollBar>(options->FindChild("Music"));
    auto cancel = std::dynamic_pointer_cast<CButton>(options->FindChild("Cancel"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(cancel, nullptr);
    // Frames as the loop runs them, noting whether the input service saw
    // Enter go down or up in one of them.
    constexpr int32_t kEnter = 19;
    bool enterPressed = false;
    bool enterReleased = false;
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            app->Update(1.0f / 60);
            enterPressed = enterPressed || keys->WasPressed(kEnter);
            enterReleased = enterReleased || keys->WasReleased(kEnter);
        }
    };
    auto top = [&]() { return project->GetCurrentHierarchy()->GetTopDialog(); };
    frames(2);

    struct SKey {
        uint32_t message;
        uint32_t key;
        bool repeat = false; // the key was down already
    };
    struct SCase {
        const char* name;
        std::vector<SKey> keys;
        bool accepted;
    };
    const SKey altDown{WM_SYSKEYDOWN, VK_MENU};
    const SKey altUp{WM_SYSKEYUP, VK_MENU};
    const SKey altEnter{WM_SYSKEYDOWN, VK_RETURN};
    const SKey enterDown{WM_KEYDOWN, VK_RETURN};
    const SKey enterUp{WM_KEYUP, VK_RETURN};
    const SCase cases[] = {
        {"Alt+Enter, Enter let go first", {altDown, altEnter, {WM_SYSKEYUP, VK_RETURN}, altUp}, false},
        {"Alt+Enter, Alt let go first while Enter repeats",
         {altDown, altEnter, altUp, {WM_KEYDOWN, VK_RETURN, true}, enterUp},
         false},
        {"Enter", {enterDown, enterUp}, true},
        {"Enter after an Alt+Enter whose release never came", {altDown, altEnter, altUp, enterDown, enterUp}, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        music->SetVolume(0.8f);
        options->ShowDialog(project->GetCurrentHierarchy(), 0.0f);
        frames(1);
        ASSERT_EQ(top(), options);
        bar->SetValue(0.3f);
        ASSERT_FLOAT_EQ(music->GetVolume(), 0.3f);

        enterPressed = enterReleased = false;
        for (const SKey& key : c.keys) {
            // The key state as the window layer keeps it: Alt marks the
            // messages sent while it is held.
            if (key.key == VK_MENU) {
                const bool down = key.message == WM_SYSKEYDOWN;
                SetKeyDown(VK_LMENU, down);
                SetKeyDown(VK_MENU, down);
            }
            const bool altHeld = IsKeyDown(VK_MENU) || key.key == VK_MENU;
            Send(key.message, key.key,
                 (altHeld ? AltKey() : 0) | (key.repeat ? int64_t(1) << KEY_PREVIOUS_STATE_BIT : 0));
            frames(1);
        }
        frames(20);
        if (c.accepted) {
            // The input had the whole press, and the dialog took it.
            EXPECT_TRUE(enterPressed);
            EXPECT_TRUE(enterReleased);
            EXPECT_EQ(top(), nullptr);
            EXPECT_FLOAT_EQ(music->GetVolume(), 0.3f);
            continue;
        }
        // The host took the whole press: the mode switch waits for the loop,
        // and the dialog stays open with the player's choice still undone by
        // its Cancel.
        EXPECT_FALSE(enterPressed);
        EXPECT_FALSE(enterReleased);
        EXPECT_TRUE(app->IsSwitchRequested());
        ASSERT_EQ(top(), options);
        EXPECT_FALSE(options->IsFading());
        cancel->OnMouseClick(0, vec2{1.0f, 1.0f});
        frames(20);
        EXPECT_EQ(top(), nullptr);
        EXPECT_FLOAT_EQ(music->GetVolume(), 0.8f);
    }
}

TEST_F(HostTest, CloseEndsTheLoopWithZeroAndTheInputSourceSeesMessagesFirst) {
    WriteInstall();
    ASSERT_TRUE(Start());
    project->onUpdate = [](CHostTestProject& p) {
        if (p.GetFrameCount() == 2)
            PostMessage(p.host->GetWindow(), WM_CLOSE, 0, 0);
    };
    Advance(0.02);
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(app->GetWindow(), nullptr);
    EXPECT_FALSE(input->messages.empty());
    EXPECT_EQ(project->GetFrameCount(), 2u);
    EXPECT_TRUE(project->windowAliveAtUpdate);
}

TEST_F(HostTest, ACrashInAFrameEndsTheProgramWithANonZeroCode) {
    WriteInstall();
    ASSERT_TRUE(Start());
    project->onUpdate = [](CHostTestProject&) { throw std::runtime_error("broken frame"); };
    Advance(0.02);
    testing::internal::CaptureStderr();
    const int32_t code = RunLoop();
    const std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, Application::kCrashExitCode);
    EXPECT_NE(trace.find("Stack trace:"), std::string::npos);
    EXPECT_EQ(app->GetWindow(), nullptr);
    EXPECT_EQ(project->GetFrameCount(), 1u);
}

TEST_F(HostTest, TheConsoleWordVsyncTurnsTheRunningGamesWaitForTheDisplayOffAndOn) {
    std::string projectText = kProject;
    projectText.replace(projectText.find("CHostTestProject"), 16, "CWindowedHostProject");
    WritePackage("Game", {{"test.lorqproject", projectText}, {"Menu.lorqmap", kSceneMenu}});
    WritePackage("Game_en", {{"text.xml", TextSheet({{"GAME_TITLE_SE", "Host Game"}})}});
    SetHostInputSourceFactory(GetDefaultHostInputSourceFactory());
    OrvexTest::ScriptedPresentClock display;
    app = std::make_shared<Application>();
    ASSERT_TRUE(app->Init(app));
    std::shared_ptr<IGfxRenderer> renderer = app->GetEngineRoot()->GetGfxRenderer();
    std::shared_ptr<IRenderer> backEnd = GfxContext::GetLowLevelRenderer();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(backEnd, nullptr);

    // Frames as the loop runs them: the game updates, then renders.
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            app->Update(1.0f / 60);
            app->Render();
        }
    };
    // The console's key, the line's characters, Enter.
    auto press = [&](uint32_t key) {
        Send(WM_KEYDOWN, key);
        frames(1);
        Send(WM_KEYUP, key);
        frames(1);
    };
    auto consoleLine = [&](const std::string& line) {
        press(VK_OEM_3);
        ASSERT_TRUE(CConsole::GetInstance()->IsVisible());
        for (char c : line)
            Send(WM_CHAR, static_cast<uint8_t>(c));
        frames(1);
        EXPECT_EQ(CConsole::GetInstance()->GetText(), line);
        press(VK_RETURN);
        press(VK_OEM_3);
        ASSERT_FALSE(CConsole::GetInstance()->IsVisible());
    };
    // Every frame presents, and a paced present sleeps to the refresh.
    auto sleepsOver = [&](int count) {
        display.sleeps.clear();
        const int64_t before = display.now;
        frames(count);
        EXPECT_GE(display.now - before, (count - 1) * (1000000000LL / 60));
        return display.sleeps.size();
    };

    frames(2);
    EXPECT_TRUE(backEnd->IsVSyncEnabled());
    EXPECT_EQ(sleepsOver(5), 5u);

    consoleLine("renderer vsync");
    EXPECT_FALSE(backEnd->IsVSyncEnabled());
    EXPECT_TRUE(renderer->IsVSyncEnabled()) << "the word switches the back end, not the renderer's own setting";
    display.sleeps.clear();
    const int64_t before = display.now;
    frames(5);
    EXPECT_TRUE(display.sleeps.empty());
    EXPECT_EQ(display.now, before);

    consoleLine("renderer vsync");
    EXPECT_TRUE(backEnd->IsVSyncEnabled());
    EXPECT_EQ(sleepsOver(5), 5u);
}

} // namespace ApplicationTest_
} // namespace Orvex
