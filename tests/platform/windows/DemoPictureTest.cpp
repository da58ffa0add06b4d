// The demo as a player sees it: the real host, engine, project and renderer
// over the demo's install, on SDL's offscreen driver standing for a 4:3 and a
// wide screen. The pointer and the clicks come as SDL events, as from the
// display. The pictures the program presents are compared with small golden
// images (tests/data/golden/, a quarter of the size); ORVEX_UPDATE_GOLDENS=1
// writes them anew, and ORVEX_PICTURE_DIR, when set, receives the presented
// pictures at full size for a look.
#include "game/project/DemoInstall.h"
#include "platform/windows/Application.h"
#include "audio/MusicManager.h"
#include "game/project/ProjectMusic.h"

#include "core/engine/EngineStartup.h"
#include "core/engine/IConfig.h"
#include "core/engine/Lorq.h"
#include "effects/IParticleEffect2D.h"
#include "effects/SimpleCloth.h"
#include "effects/VertexImage.h"
#include "game/conversations/CutsceneInvoker.h"
#include "game/conversations/GraphCharacter.h"
#include "game/conversations/WalkGraph.h"
#include "game/hints/HintCompass.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/inventory/ItemObject.h"
#include "game/project/Project.h"
#include "graphics/GfxCustom2D.h"
#include "graphics/GfxImage2D.h"
#include "gui/widgets/Panel.h"
#include "video/GfxMoviePanel.h"
#include "shim/ShimTestSupport.h"
#include "shim/d3d9/D3D9Device.h"
#include "shim/win32/MessageBox.h"
#include "shim/win32/Timer.h"
#include "shim/win32/WinCursor.h"
#include "shim/win32/Window.h"
#include "platform/windows/HostInputSource.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <gtest/gtest.h>

#include <SDL.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Orvex {
namespace DemoPictureTest_ {

using OrvexTest::EnvGuard;
using OrvexTest::TempFolder;

// Every reading of the frame counter moves it on by a frame of 60 Hz: the
// game's time runs at the frame rate, however long a frame takes here.
int64_t g_now = 1000000000;
int64_t FrameCounter() {
    g_now += 1000000000 / 60;
    return g_now;
}

// An RGB picture.
struct SPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// A quarter of the size each way, each pixel the mean of its 4 x 4 block.
SPicture Reduce(const SPicture& full) {
    SPicture small;
    small.width = full.width / 4;
    small.height = full.height / 4;
    small.rgb.resize(size_t(small.width) * small.height * 3);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx)
                        sum += full.rgb[(size_t(y * 4 + dy) * full.width + x * 4 + dx) * 3 + c];
                small.rgb[(size_t(y) * small.width + x) * 3 + c] = static_cast<uint8_t>((sum + 8) / 16);
            }
    return small;
}

bool WritePng(const std::string& path, const SPicture& picture) {
    return stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(), picture.width * 3) != 0;
}

bool ReadPng(const std::string& path, SPicture& picture) {
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (!data)
        return false;
    picture.rgb.assign(data, data + size_t(picture.width) * picture.height * 3);
    stbi_image_free(data);
    return true;
}

class DemoPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_env.Set("SDL_VIDEODRIVER", "offscreen");
        m_env.Set("SDL_FRAMEBUFFER_ACCELERATION", "0");
        m_env.Set("XDG_RUNTIME_DIR", m_runtime.Path());
        m_env.Set("XDG_DATA_HOME", m_data.Path());
        m_env.Set("HOME", m_data.Path());
        ASSERT_TRUE(OrvexTest::InstallDemo(m_install.Path()));

        // Every drawing is drawn whole as well and compared, also where the
        // environment leaves the comparison off.
        m_compareWasOn = D3D9::IsFrameCompareOn();
        D3D9::SetFrameCompare(true);
        m_mismatches = D3D9::FrameCompareMismatches();
        m_previousCounter = Shim::SetPerformanceCounterSource(&FrameCounter);
        m_previousWatcher = Shim::SetMessageBoxWatcher([](const std::string&, const std::string&, uint32_t) {});
        m_previousFactory = SetHostInputSourceFactory(GetDefaultHostInputSourceFactory());
        // Every frame presented is kept as it is; only a checked one is
        // turned into a picture.
        D3D9::SetPresentHook([this](void*, const uint32_t* pixels, int width, int height, int pitch) {
            m_presentedWidth = width;
            m_presentedHeight = height;
            m_presented.resize(size_t(width) * height);
            for (int y = 0; y < height; ++y)
                std::memcpy(m_presented.data() + size_t(y) * width, pixels + size_t(y) * pitch,
                            size_t(width) * sizeof(uint32_t));
            return true;
        });
        // The demo's own configuration, as its orvex.lorq gives it, but the
        // profiles in the temporary data folder.
        const std::string root = m_install / "Game";
        SEngineServiceCreators creators = GetDefaultEngineServiceCreators();
        auto make = creators.createFileSystem;
        creators.createFileSystem = [this, root, make](CLorq& engine) {
            std::shared_ptr<IConfig> config = engine.GetConfig();
            config->SetString("FileSystem.RootPaths", root);
            config->SetString("STARTUP_PROJECT", "demo.lorqproject");
            config->SetInt("USE_SAVE", 1);
            config->SetInt("DISABLE_FULLSCREEN", m_fullScreenAllowed ? 0 : 1);
            return make(engine);
        };
        m_previousCreators = SetEngineServiceCreators(std::move(creators));
    }

    void TearDown() override {
        app.reset();
        EXPECT_EQ(D3D9::FrameCompareMismatches(), m_mismatches) << "frames reused with other pixels than drawn whole";
        D3D9::SetFrameCompare(m_compareWasOn);
        SetEngineServiceCreators(std::move(m_previousCreators));
        D3D9::SetPresentHook(nullptr);
        SetHostInputSourceFactory(std::move(m_previousFactory));
        Shim::SetMessageBoxWatcher(std::move(m_previousWatcher));
        Shim::SetPerformanceCounterSource(m_previousCounter);
        Shim::SetDisplaySizeOverride(0, 0);
        Shim::SWinMessage m;
        while (Shim::PeekMessage(m, true)) {
        }
        Shim::ShutdownWindowing();
        Shim::ClearKeyStates();
    }

    // One pass of the program's loop: the messages, then a frame. Frames
    // that nobody looks at are not drawn (drawing is most of a frame's time).
    void Frame(bool draw) {
        Shim::SWinMessage m;
        while (Shim::PeekMessage(m, true) && m.message != Shim::WM_QUIT) {
            Shim::TranslateMessage(m);
            Shim::DispatchMessage(m);
        }
        if (draw)
            app->Tick();
        else
            app->Update(1.0f / 60.0f);
        app->RunIdleRequests();
    }
    void Frames(int count, bool draw = false) {
        for (int i = 0; i < count; ++i)
            Frame(draw);
    }
    std::string Current() const {
        std::shared_ptr<CProject> project = app->GetProject();
        return project && project->GetCurrentEntry() ? project->GetCurrentEntry()->GetName() : std::string();
    }
    // Frames until the named entry is entered and its fade-in is over; the
    // background jobs get their time (a minute at most, however loaded the
    // machine is).
    bool WaitFor(const std::string& entry) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Current() != entry && std::chrono::steady_clock::now() < limit) {
            Frame(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frames(30);
        EXPECT_EQ(Current(), entry) << "active " << app->IsAppActive() << ", running " << app->IsGameRunning()
                                    << ", timer stopped " << app->GetFrameTimer().IsStopped();
        return Current() == entry;
    }

    // Where a 2D object's middle is in the window: the picture the project
    // set up is shown scaled to fit the client area, centred.
    Shim::WinPoint WindowPointOf(const std::string& name) {
        std::shared_ptr<CProject> project = app->GetProject();
        std::shared_ptr<IHierarchyObject> found;
        for (const auto& object :
             project->GetCurrentHierarchy()->CollectObjectsOfType(CHierarchyObject2D::GetStaticTypeInfo()))
            if (object->GetName() == name)
                found = object;
        auto object = std::dynamic_pointer_cast<CHierarchyObject2D>(found);
        EXPECT_NE(object, nullptr) << name;
        if (!object)
            return {};
        const vec2 corner = object->GetWorldPosition();
        return WindowPointAt(vec2{corner.x + object->GetWidth() / 2, corner.y + object->GetHeight() / 2});
    }
    // Where a point of the game's picture is in the window.
    Shim::WinPoint WindowPointAt(const vec2& middle) {
        std::shared_ptr<CProject> project = app->GetProject();
        const vec2 picture = project->GetSetUpResolution();
        Shim::WinRect client;
        EXPECT_TRUE(Shim::GetClientRect(app->GetWindow(), client));
        const float cw = static_cast<float>(client.right - client.left);
        const float ch = static_cast<float>(client.bottom - client.top);
        const float scale = std::min(cw / picture.x, ch / picture.y);
        return {static_cast<int32_t>(std::lround((cw - picture.x * scale) / 2 + middle.x * scale)),
                static_cast<int32_t>(std::lround((ch - picture.y * scale) / 2 + middle.y * scale))};
    }
    void PushWindowEvent(uint8_t what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = WindowId();
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    uint32_t WindowId() { return SDL_GetWindowID(static_cast<SDL_Window*>(app->GetWindowHandle())); }
    void PointAt(const Shim::WinPoint& at) {
        PushWindowEvent(SDL_WINDOWEVENT_ENTER);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = WindowId();
        e.motion.x = at.x;
        e.motion.y = at.y;
        SDL_PushEvent(&e);
        Frames(2);
    }
    void PushButton(uint32_t type, const Shim::WinPoint& at) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = WindowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = at.x;
        e.button.y = at.y;
        SDL_PushEvent(&e);
    }
    void PushKey(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    // Alt+Enter as the player presses it; the loop switches at its next
    // idle pass.
    void PressAltEnter() {
        PushKey(SDLK_LALT, true);
        PushKey(SDLK_RETURN, true);
        PushKey(SDLK_RETURN, false);
        PushKey(SDLK_LALT, false);
        Frames(2);
    }
    // The middle of a 2D object's picture, wherever its pivot lies.
    static vec2 MiddleOf(CHierarchyObject2D& object) {
        const vec2 corner = object.GetWorldPosition();
        const vec2 pivot = object.GetPivot();
        return vec2{corner.x - pivot.x + object.GetWidth() / 2, corner.y - pivot.y + object.GetHeight() / 2};
    }
    template <class T>
    std::shared_ptr<T> Find(const std::string& path) {
        return std::dynamic_pointer_cast<T>(app->GetProject()->GetCurrentHierarchy()->FindObject(path));
    }
    // The Lighthouse entered for the first time: its cut-scene (which plays
    // in the HUD's layer) plays out.
    void WaitOutTheLighthouseIntro() {
        const auto playing = [this] {
            for (const auto& object :
                 app->GetProject()->GetCurrentHierarchy()->CollectObjectsOfType(CCutsceneInvoker::GetStaticTypeInfo()))
                if (auto invoker = std::dynamic_pointer_cast<CCutsceneInvoker>(object); invoker && invoker->IsPlaying())
                    return true;
            return false;
        };
        for (int frame = 0; frame < 900 && playing(); ++frame)
            Frames(1);
        EXPECT_FALSE(playing());
        Frames(30);
    }
    void Click(const Shim::WinPoint& at) {
        PointAt(at);
        for (uint32_t type : {uint32_t(SDL_MOUSEBUTTONDOWN), uint32_t(SDL_MOUSEBUTTONUP)}) {
            PushButton(type, at);
            Frames(2);
        }
    }

    // The program started on a screen of that size, at the main menu with
    // the first player's name taken as proposed.
    void StartAtTheMenu(int32_t width, int32_t height) {
        Shim::SetDisplaySizeOverride(width, height);
        app = std::make_shared<Application>();
        ASSERT_TRUE(app->Init(app));
        ASSERT_NE(app->GetProject(), nullptr);
        // As the program's loop begins.
        Shim::ShowWindow(app->GetWindow(), Shim::SW_SHOWNORMAL);
        app->GetFrameTimer().Reset();
        ASSERT_TRUE(WaitFor("MainMenu"));
        // At the first start the menu asks for the player's name; the
        // proposed one is taken.
        Frames(20);
        Click(WindowPointOf("OK"));
        Frames(30);
    }

    // The presented picture against its golden image.
    void CheckPicture(const std::string& name) {
        SCOPED_TRACE(name);
        Frames(3, true);
        const SPicture shown = Shown();
        ASSERT_GT(shown.width, 0);
        if (const char* folder = std::getenv("ORVEX_PICTURE_DIR"))
            WritePng(std::string(folder) + "/" + name + ".png", shown);
        const SPicture small = Reduce(shown);
        const std::string data = OrvexTest::TestDataFolder();
        const std::string golden = data + "/golden/" + name + ".png";
        if (const char* update = std::getenv("ORVEX_UPDATE_GOLDENS"); update && std::string(update) == "1") {
            std::filesystem::create_directories(data + "/golden");
            ASSERT_TRUE(WritePng(golden, small));
            return;
        }
        SPicture expected;
        ASSERT_TRUE(ReadPng(golden, expected)) << golden;
        ASSERT_EQ(expected.width, small.width);
        ASSERT_EQ(expected.height, small.height);
        // A small tolerance for rounding in the drawing; a moved or missing
        // element changes far more.
        size_t differing = 0;
        double total = 0.0;
        for (size_t i = 0; i < small.rgb.size(); i += 3) {
            int worst = 0;
            for (size_t c = 0; c < 3; ++c) {
                const int d = std::abs(int(small.rgb[i + c]) - int(expected.rgb[i + c]));
                worst = std::max(worst, d);
                total += d;
            }
            differing += worst > 24 ? 1 : 0;
        }
        const size_t pixels = small.rgb.size() / 3;
        EXPECT_LE(differing, pixels / 500) << "pixels that differ clearly";
        EXPECT_LE(total / double(small.rgb.size()), 1.5) << "mean difference";
    }

    EnvGuard m_env;
    TempFolder m_runtime;
    TempFolder m_install;
    TempFolder m_data;
    Shim::PerformanceCounterSource m_previousCounter = nullptr;
    Shim::MessageBoxWatcher m_previousWatcher;
    HostInputSourceFactory m_previousFactory;
    SEngineServiceCreators m_previousCreators;
    // The last frame presented, as the back buffer held it.
    SPicture Shown() const {
        SPicture shown;
        shown.width = m_presentedWidth;
        shown.height = m_presentedHeight;
        shown.rgb.resize(m_presented.size() * 3);
        for (size_t i = 0; i < m_presented.size(); ++i) {
            const uint32_t p = m_presented[i];
            shown.rgb[i * 3] = static_cast<uint8_t>(p >> 16);
            shown.rgb[i * 3 + 1] = static_cast<uint8_t>(p >> 8);
            shown.rgb[i * 3 + 2] = static_cast<uint8_t>(p);
        }
        return shown;
    }

    std::vector<uint32_t> m_presented;
    int m_presentedWidth = 0;
    int m_presentedHeight = 0;
    uint64_t m_mismatches = 0;
    bool m_compareWasOn = false;
    // The game may go full screen, as a first run on the player's desktop
    // does; otherwise it keeps its window.
    bool m_fullScreenAllowed = false;
    std::shared_ptr<Application> app;
};

// On each screen: the main menu, then the harbour with the hint of the way
// to the lighthouse showing; then back to the menu and Quit, whose question
// answered Quit ends the program with 0 and the game saved.
TEST_F(DemoPictureTest, TheMenuAndTheHarbourAsShownOnA43AndAWideScreenAndQuitEndsWithTheGameSaved) {
    struct SCase {
        const char* name;
        int32_t screen[2];
        float picture; // the width of the picture the game draws
    };
    const SCase cases[] = {{"4x3", {1280, 1024}, 1024.0f}, {"wide", {1920, 1080}, 1280.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartAtTheMenu(c.screen[0], c.screen[1]));
        std::shared_ptr<CProject> project = app->GetProject();
        EXPECT_EQ(project->GetSetUpResolution().x, c.picture);
        // The pointer rests outside the buttons.
        PointAt(Shim::WinPoint{4, 4});
        Frames(2);
        CheckPicture(std::string("menu-") + c.name);

        Click(WindowPointOf("PlayButton"));
        ASSERT_TRUE(WaitFor("Harbour"));
        PointAt(WindowPointOf("ToLighthouseButton"));
        Frames(4);
        CheckPicture(std::string("harbour-hint-") + c.name);

        Click(WindowPointOf("ToMainMenuButton"));
        ASSERT_TRUE(WaitFor("MainMenu"));
        const std::string save = project->GetSaveFileName(0, false);
        ASSERT_FALSE(save.empty());
        // Quit asks first; its own Quit button ends the game.
        Click(WindowPointOf("QuitButton"));
        Frames(30);
        Click(WindowPointOf("OK"));
        // The program's own loop runs on until the window has closed.
        EXPECT_EQ(app->Run(), 0);
        EXPECT_EQ(app->GetWindow(), nullptr);
        // The player's data folder holds the saved game.
        uintmax_t saved = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_data.Path()))
            if (entry.is_regular_file() && entry.path().stem() == save)
                saved = entry.file_size();
        EXPECT_GT(saved, 0u) << save;
        project.reset();
        app.reset();
        std::filesystem::remove_all(m_data.Path());
        std::filesystem::create_directories(m_data.Path());
    }
}

// Frame after frame of the menu and the Harbour: most frames change in small
// places or not at all, and those are drawn only there or not again, with
// the pixels of a whole drawing (the fixture compares each).
TEST_F(DemoPictureTest, FramesDrawnInPartOrSkippedHaveThePixelsOfWholeDrawings) {
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu(1280, 1024));
    PointAt(Shim::WinPoint{4, 4});
    const D3D9::FrameCounts before = D3D9::GetFrameCounts();
    Frames(40, true);
    Click(WindowPointOf("PlayButton"));
    ASSERT_TRUE(WaitFor("Harbour"));
    Frames(40, true);
    PointAt(WindowPointOf("ToLighthouseButton"));
    Frames(20, true);
    const D3D9::FrameCounts after = D3D9::GetFrameCounts();
    EXPECT_GT(after.partial - before.partial + after.skipped - before.skipped, 20u)
        << "drawn whole " << after.drawn - before.drawn;
    EXPECT_EQ(D3D9::FrameCompareMismatches(), m_mismatches);
}

// The main menu on a 4:3 screen once its sparks rise: the sparks, the waving
// banner and the looping movie change every frame, each in small places
// (the sparks' box spans most of the screen, the sparks themselves little
// of it), so no frame is drawn whole, with the pixels of whole drawings.
TEST_F(DemoPictureTest, TheMenuWithItsSparksBannerAndMovieIsDrawnInPart) {
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu(1024, 768));
    PointAt(Shim::WinPoint{4, 4});
    auto sparks = std::dynamic_pointer_cast<IParticleEffect2D>(
        app->GetProject()->GetCurrentHierarchy()->FindObject("Scene.Sparks"));
    ASSERT_NE(sparks, nullptr);
    // They begin a few seconds after the menu shows and rise for a few more,
    // over most of the screen's width and half its height.
    Frames(540);
    ASSERT_TRUE(sparks->IsPlaying());
    Frames(3, true);
    const D3D9::FrameCounts before = D3D9::GetFrameCounts();
    Frames(40, true);
    const D3D9::FrameCounts after = D3D9::GetFrameCounts();
    EXPECT_LE(after.drawn - before.drawn, 2u) << "in part " << after.partial - before.partial;
    EXPECT_GE(after.partial - before.partial, 30u);
    EXPECT_EQ(D3D9::FrameCompareMismatches(), m_mismatches);
    app.reset();
}

// The Harbour left alone: everything rests but the HUD's hint compass, whose
// arrow trembles a little every frame (drawn again only where it stands).
// With its tremble set to none nothing changes any more, the hanging sign
// included, and every frame is skipped.
TEST_F(DemoPictureTest, TheHarbourLeftAloneSkipsItsFramesOnceTheCompassStopsTrembling) {
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu(1280, 1024));
    PointAt(Shim::WinPoint{4, 4});
    Click(WindowPointOf("PlayButton"));
    ASSERT_TRUE(WaitFor("Harbour"));
    PointAt(Shim::WinPoint{4, 4});
    Frames(10, true);
    const auto counted = [&](int frames) {
        const D3D9::FrameCounts before = D3D9::GetFrameCounts();
        Frames(frames, true);
        const D3D9::FrameCounts after = D3D9::GetFrameCounts();
        return D3D9::FrameCounts{after.drawn - before.drawn, after.partial - before.partial,
                                 after.skipped - before.skipped};
    };
    const D3D9::FrameCounts trembling = counted(20);
    EXPECT_EQ(trembling.drawn, 0u);
    EXPECT_GT(trembling.partial, 15u) << "the compass's arrow trembles";

    auto compass = std::dynamic_pointer_cast<CHintCompass>(app->GetProject()->GetHUDScene()->FindChild("HintCompass"));
    ASSERT_NE(compass, nullptr);
    compass->m_clockwiseTremble = 0.0f;
    compass->m_counterclockwiseTremble = 0.0f;
    Frames(2, true);
    const D3D9::FrameCounts still = counted(60);
    EXPECT_EQ(still.skipped, 60u) << "drawn whole " << still.drawn << ", in part " << still.partial;
    app.reset();
}

// The pointer shows the held item's picture while the item is held, and
// the game's cursors again once it is used: the key on the Harbour's door,
// the coin in the Lighthouse's bowl, the game's arrow wherever the pointer
// goes afterwards.
TEST_F(DemoPictureTest, ThePointerIsTheArrowAgainOnceTheKeyAndTheCoinAreUsed) {
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu(1920, 1080));
    Click(WindowPointOf("PlayButton"));
    ASSERT_TRUE(WaitFor("Harbour"));
    const auto pointer = [&] { return Shim::GetClassCursor(app->GetWindow()); };
    PointAt(WindowPointAt(vec2{640.0f, 300.0f}));
    Frames(30);
    // The game's own arrow, made from its picture, not the system's.
    const Shim::HCURSOR arrow = pointer();
    Shim::SCursorImage picture;
    ASSERT_TRUE(Shim::GetCursorImage(arrow, picture));
    EXPECT_EQ(picture.systemShape, 0);
    EXPECT_EQ(picture.hotX, 1);
    EXPECT_EQ(picture.hotY, 1);
    std::shared_ptr<CProject> project = app->GetProject();
    auto bar = std::dynamic_pointer_cast<CInventory>(project->GetHUDScene()->FindChild("Inventory"));
    ASSERT_NE(bar, nullptr);
    const auto gameCursorShown = [] {
        return GetEngineRoot()->GetCursor()->GetCurrentState().presetImage.rfind("cursor_", 0) == 0;
    };

    // Picked up from the scene, taken from its slot, given to the target.
    const auto useOn = [&](const char* itemObject, const char* target) {
        SCOPED_TRACE(itemObject);
        auto object = Find<CItemObject>(itemObject);
        auto on = Find<CHierarchyObject2D>(target);
        ASSERT_TRUE(object && on);
        std::shared_ptr<CItem> item = object->GetLinkedItem();
        ASSERT_NE(item, nullptr);
        Click(WindowPointAt(MiddleOf(*object)));
        for (int frame = 0; frame < 600 && (item->IsFlying() || !item->GetInventorySlot()); ++frame)
            Frames(1);
        std::shared_ptr<CInventorySlot> slot = item->GetInventorySlot();
        ASSERT_NE(slot, nullptr);
        // The bar opens under the pointer.
        PointAt(WindowPointAt(vec2{640.0f, 760.0f}));
        Frames(60);
        Click(WindowPointAt(MiddleOf(*slot)));
        Frames(30);
        ASSERT_EQ(bar->GetHeldItem(), item);
        const Shim::HCURSOR held = pointer();
        EXPECT_NE(held, arrow) << "the held item's picture";
        EXPECT_FALSE(gameCursorShown());
        Click(WindowPointAt(MiddleOf(*on)));
        Frames(60);
        EXPECT_EQ(bar->GetHeldItem(), nullptr);
        EXPECT_NE(item->GetObjectState(), ITEMSTATE_HELD);
        EXPECT_NE(pointer(), held) << "the pointer after the use";
        EXPECT_TRUE(gameCursorShown()) << "the game's cursor of what lies under the pointer";
        PointAt(WindowPointAt(vec2{640.0f, 300.0f}));
        Frames(30);
        EXPECT_EQ(pointer(), arrow) << "the pointer elsewhere in the scene";
    };
    useOn("Scene.Key", "Scene.Door");
    Click(WindowPointOf("ToLighthouseButton"));
    ASSERT_TRUE(WaitFor("Lighthouse"));
    ASSERT_NO_FATAL_FAILURE(WaitOutTheLighthouseIntro());
    EXPECT_TRUE(gameCursorShown()) << "the pointer in the next location";
    useOn("Scene.Coin", "Scene.Bowl");
    app.reset();
}

// A first run on a 1920 x 1080 desktop plays full screen. The picture keeps
// its shape; the Lighthouse's walk spots take the clicks made where the
// picture shows them; Alt+Enter switches to the window and back without
// pausing the game.
TEST_F(DemoPictureTest, AtFullScreenTheShapeIsKeptTheWalkSpotsTakeClicksAndAltEnterDoesNotPause) {
    m_fullScreenAllowed = true;
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu(1920, 1080));
    std::shared_ptr<CProject> project = app->GetProject();
    ASSERT_TRUE(project->IsFullscreen());
    EXPECT_TRUE(project->IsAspectCorrectionOn());
    // The window covers the display (here the offscreen driver's only mode,
    // 4:3), the wide picture letterboxed in it.
    Shim::WinRect client;
    ASSERT_TRUE(Shim::GetClientRect(app->GetWindow(), client));
    EXPECT_NE(client.right - client.left, 1280);
    Click(WindowPointOf("PlayButton"));
    ASSERT_TRUE(WaitFor("Harbour"));
    Click(WindowPointOf("ToLighthouseButton"));
    ASSERT_TRUE(WaitFor("Lighthouse"));
    ASSERT_NO_FATAL_FAILURE(WaitOutTheLighthouseIntro());

    auto visitor = Find<CGraphCharacter>("Scene.Visitor");
    ASSERT_NE(visitor, nullptr);
    for (const char* spot : {"Scene.WalkPath", "Scene.WalkDoor"}) {
        SCOPED_TRACE(spot);
        auto node = Find<CGraphNode>(spot);
        ASSERT_NE(node, nullptr);
        Click(WindowPointAt(node->GetWorldPosition()));
        for (int frame = 0; frame < 600 && visitor->GetCurrentNode() != node; ++frame)
            Frames(1);
        EXPECT_EQ(visitor->GetCurrentNode(), node) << "the visitor walked there";
    }

    // To the window and back: no menu opens, the game runs on.
    for (const bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen);
        PressAltEnter();
        Frames(30);
        EXPECT_EQ(project->IsFullscreen(), fullScreen);
        EXPECT_EQ(project->GetCurrentHierarchy()->GetTopDialog(), nullptr) << "a menu opened";
        EXPECT_TRUE(app->IsGameRunning());
        EXPECT_EQ(app->GetPauseCount(), 0);
    }
    app.reset();
}

// The Harbour's hanging sign: dragged away by the pointer and let go, its
// springs bring it back to where it hung within a few seconds.
TEST_F(DemoPictureTest, TheHarbourSignDraggedAndLetGoSwingsBackToWhereItHung) {
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu(1920, 1080));
    Click(WindowPointOf("PlayButton"));
    ASSERT_TRUE(WaitFor("Harbour"));

    std::shared_ptr<IHierarchyObject> found = app->GetProject()->GetCurrentHierarchy()->FindObject("Scene.Sign");
    auto sign = std::dynamic_pointer_cast<CHierarchyObject2D>(found);
    ASSERT_NE(sign, nullptr);
    Frames(30);
    const vec2 rest = sign->GetWorldPosition();
    const auto away = [&] {
        const vec2 now = sign->GetWorldPosition();
        return std::hypot(now.x - rest.x, now.y - rest.y);
    };

    // Taken by its middle and pulled in small moves: down to the left, and
    // up above its hooks, behind the HUD's Hint button, where two springs
    // alone would hold it as well as below them.
    struct SPull {
        const char* where;
        vec2 step;
    };
    const SPull pulls[] = {
        {"down to the left", vec2{-10.0f, 5.0f}},
        {"up over the hooks", vec2{0.0f, -15.0f}},
    };
    for (const SPull& pull : pulls) {
        SCOPED_TRACE(pull.where);
        const vec2 grip{rest.x, rest.y + sign->GetHeight() / 2};
        PointAt(WindowPointAt(grip));
        PushButton(SDL_MOUSEBUTTONDOWN, WindowPointAt(grip));
        Frames(2);
        Shim::WinPoint at{};
        for (int step = 1; step <= 12; ++step) {
            at = WindowPointAt(vec2{grip.x + pull.step.x * step, grip.y + pull.step.y * step});
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = WindowId();
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = at.x;
            e.motion.y = at.y;
            SDL_PushEvent(&e);
            Frames(2);
        }
        EXPECT_GT(away(), 60.0f) << "the sign follows the pointer";
        PushButton(SDL_MOUSEBUTTONUP, at);
        Frames(1);
        const float released = away();
        EXPECT_GT(released, 60.0f);
        Frames(20);
        EXPECT_LT(away(), released) << "on its way back";
        Frames(4 * 60);
        EXPECT_LT(away(), 2.0f) << "back where it hung";
        PointAt(WindowPointAt(vec2{640.0f, 400.0f}));
        Frames(2);
    }
    app.reset();
}

// The main menu's banner waves: a vertex of its grid's inner column line
// stands elsewhere a second later, in the grid and in the drawable.
TEST_F(DemoPictureTest, TheMenuBannerWaves) {
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu(1920, 1080));
    auto banner =
        std::dynamic_pointer_cast<CSimpleCloth>(app->GetProject()->GetCurrentHierarchy()->FindObject("Scene.Banner"));
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->GetVertexImage(), nullptr);
    auto drawable = std::dynamic_pointer_cast<CGfxAnimatedCustom2D>(banner->GetDrawable());
    ASSERT_NE(drawable, nullptr);
    ASSERT_EQ(banner->GetVertexImage()->GetRows().size(), 3u);
    ASSERT_EQ(drawable->GetPositions().size(), 4u * 2u * 4u);
    const auto inner = [&] { return banner->GetVertexImage()->GetRows()[1][1]; };
    Frames(1, true);
    const SGridVertex before = inner();
    // Cell 0's third vertex is the grid's vertex (1, 1).
    const vec2 drawnBefore = drawable->GetPositions()[2];
    Frames(60, true);
    const SGridVertex after = inner();
    EXPECT_NE(before.x, after.x);
    EXPECT_NE(before.y, after.y);
    EXPECT_EQ(before.u, after.u);
    EXPECT_NE(drawable->GetPositions()[2].x, drawnBefore.x);
    EXPECT_EQ(drawable->GetPositions()[2], (vec2{after.x, after.y}));
    app.reset();
}

// The main menu's movie plays from the install and loops: its position
// moves on from frame to frame and comes back round within its two seconds.
TEST_F(DemoPictureTest, TheMenuMoviePlaysAndLoops) {
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu(1280, 800));
    auto movie = std::dynamic_pointer_cast<CPanel>(
        app->GetProject()->GetCurrentHierarchy()->FindObject("Scene.Background.Movie"));
    ASSERT_NE(movie, nullptr);
    std::shared_ptr<IGfxImage2D> image = movie->GetImage();
    ASSERT_NE(image, nullptr);
    auto element = std::dynamic_pointer_cast<CGfxImage2D>(image);
    ASSERT_NE(element, nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<CGfxMoviePanel>(element->GetAnimatedElement()), nullptr);
    EXPECT_TRUE(image->IsAnimationPlaying());
    EXPECT_TRUE(image->IsAnimationLooped());
    Frames(1, true);
    const int32_t start = image->GetAnimationFrame();
    Frames(20, true);
    EXPECT_GT(image->GetAnimationFrame(), start) << "the position advances";
    bool wrapped = false;
    for (int frame = 0; frame < 150 && !wrapped; ++frame) {
        Frame(false);
        wrapped = image->HasAnimationWrapped();
    }
    EXPECT_TRUE(wrapped);
    EXPECT_TRUE(image->IsAnimationPlaying());
    app.reset();
}


// The main menu plays its looped "Menu" playlist from the install: the music
// manager's position moves on while the menu runs.
TEST_F(DemoPictureTest, TheMenuPlaysItsPlaylist) {
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu(1280, 800));
    std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance();
    ASSERT_NE(music, nullptr);
    std::shared_ptr<CProject_MusicPlaylist> playlist = music->GetCurrentPlaylist();
    ASSERT_NE(playlist, nullptr);
    EXPECT_EQ(playlist->m_playlistName, "Menu");
    EXPECT_TRUE(music->IsPlaying());
    float first = 0.0f;
    for (int frame = 0; frame < 600 && first <= 0.0f; ++frame) {
        Frame(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        first = music->GetPosition();
    }
    EXPECT_GT(first, 0.0f);
    float later = first;
    for (int frame = 0; frame < 200 && later <= first; ++frame) {
        Frame(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        later = music->GetPosition();
    }
    EXPECT_GT(later, first);
    app.reset();
}

} // namespace DemoPictureTest_
} // namespace Orvex
