// The demo's mouse cursors as the player meets them: with the player's
// "Game cursor" option on, the game's own arrow shows over nothing, the
// way cursor over a way and the pick-up cursor over an item, each made from
// the demo's picture on the game's window; switched off in the options, the
// system's arrow shows over all of them.
#include "DemoWalkSupport.h"

#include "game/project/IProfileManager.h"
#include "gui/widgets/Checkbox.h"
#include "input/Cursor.h"
#include "platform/windows/WindowsCursorImpl.h"
#include "shim/win32/WinCursor.h"
#include "shim/win32/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvex {
namespace DemoCursorWalkTest_ {

using namespace DemoWalk;

int64_t CursorWalkProc(Shim::ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam) {
    return Shim::DefWindowProc(window, message, wParam, lParam);
}

class DemoCursorWalkTest : public DemoSwitchingTest {
protected:
    void SetUp() override {
        DemoSwitchingTest::SetUp();
        if (HasFatalFailure())
            return;
        m_env.Set("SDL_VIDEODRIVER", "offscreen");
        ASSERT_TRUE(Shim::RegisterWindowClass(u"CURSORWALK", &CursorWalkProc, nullptr));
        m_window = Shim::CreateShimWindow(u"CURSORWALK", u"Cursor walk", Shim::WS_CAPTION, Shim::CW_USEDEFAULT,
                                          Shim::CW_USEDEFAULT, 320, 200, nullptr);
        if (!m_window)
            GTEST_SKIP() << "no offscreen window";
        // The engine's cursor service with the platform part of the game:
        // native cursors made from the preset's pictures on the window.
        Shim::ShimWindow* window = m_window;
        m_cursor = std::make_shared<CCursor>(
            [window](bool) -> std::shared_ptr<ICursorImpl> { return std::make_shared<WindowsCursorImpl>(window); });
        m_root.Services().cursor = m_cursor;
    }
    void TearDown() override {
        DemoSwitchingTest::TearDown();
        m_root.Services().cursor.reset();
        m_cursor.reset();
        if (m_window)
            Shim::DestroyShimWindow(m_window);
        Shim::UnregisterWindowClass(u"CURSORWALK");
        Shim::ShutdownWindowing();
    }
    // The pointer moved to the point, and frames for the hover to follow.
    void PointAt(const vec2& at) {
        auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        ASSERT_NE(input, nullptr);
        input->GetQueue()->OnMove(at, 0);
        RoadFrames(*m_project, 3);
    }
    // The cursor the window shows.
    Shim::SCursorImage Shown() {
        Shim::SCursorImage image;
        EXPECT_TRUE(Shim::GetCursorImage(Shim::GetClassCursor(m_window), image));
        return image;
    }
    // The service shows the game's picture of the cursor type as a native
    // cursor, with the preset's hot spot.
    void ExpectTheGamesCursor(const char* type, const char* picture, int32_t hotX, int32_t hotY) {
        SCOPED_TRACE(type);
        const SCursorState state = m_cursor->GetCurrentState();
        EXPECT_EQ(state.name, type);
        EXPECT_EQ(state.presetImage, picture);
        EXPECT_EQ(state.displayMode, 1) << "a native cursor";
        const Shim::SCursorImage shown = Shown();
        EXPECT_EQ(shown.systemShape, 0) << "not the system's";
        EXPECT_EQ(shown.width, 32);
        EXPECT_EQ(shown.height, 32);
        EXPECT_EQ(shown.hotX, hotX);
        EXPECT_EQ(shown.hotY, hotY);
    }
    void ExpectTheSystemArrow(const char* type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(m_cursor->GetCurrentState().name, type);
        EXPECT_EQ(m_cursor->GetCurrentState().displayMode, 0);
        EXPECT_EQ(Shown().systemShape, Shim::IDC_ARROW);
    }
    OrvexTest::EnvGuard m_env;
    Shim::ShimWindow* m_window = nullptr;
    std::shared_ptr<CCursor> m_cursor;
};

TEST_F(DemoCursorWalkTest, TheGameCursorOptionShowsTheGamesCursorsOverAWayAnItemAndNothing) {
    ASSERT_TRUE(StartDemo());
    std::shared_ptr<IProfile> profile = GetProfileManager()->GetActiveProfile();
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(profile->IsCustomCursor()) << "the option is on for a new player";
    EXPECT_EQ(m_cursor->GetPresetImageName("Default"), "cursor_arrow.png") << "the demo's preset is in use";
    ExpectTheGamesCursor("Default", "cursor_arrow.png", 1, 1);

    TakeStep({"Play", "Loading", "Harbour", true});
    ASSERT_EQ(CurrentName(*m_project), "Harbour");
    std::shared_ptr<CHierarchy> harbour = m_project->GetCurrentHierarchy();
    auto way = SceneCast<CWidget>(harbour->FindObject("Scene.ToLighthouseButton"));
    auto item = SceneCast<CWidget>(harbour->FindObject("Scene.Key"));
    ASSERT_TRUE(way && item);
    // Above the item bar and clear of the Harbour's objects.
    const vec2 nothing{700.0f, 120.0f};
    struct SPlace {
        const char* what;
        vec2 at;
        const char* type;
        const char* picture;
        int32_t hotX, hotY;
    };
    const SPlace places[] = {
        {"nothing", nothing, "Default", "cursor_arrow.png", 1, 1},
        {"a way", MiddleOf(*way), "Nav Forward", "cursor_way.png", 16, 16},
        {"an item", MiddleOf(*item), "Pick Up", "cursor_pick_up.png", 16, 16},
        {"nothing again", nothing, "Default", "cursor_arrow.png", 1, 1},
    };
    for (const SPlace& place : places) {
        SCOPED_TRACE(place.what);
        PointAt(place.at);
        ExpectTheGamesCursor(place.type, place.picture, place.hotX, place.hotY);
    }

    // The option switched off in the options, as the player does it from
    // the in-game menu.
    PressEscape(*m_project);
    std::shared_ptr<CWidget> menu = harbour->GetTopDialog();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetClassName(), "CInGameMenuDialog");
    ClickWidgetThroughInput(*m_project, menu->FindChild("Options"));
    RoadFrames(*m_project, 20);
    std::shared_ptr<CWidget> options = harbour->GetTopDialog();
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->GetClassName(), "COptionsDialog");
    auto box = std::dynamic_pointer_cast<CCheckbox>(options->FindChild("Cursor"));
    ASSERT_NE(box, nullptr);
    ClickWidgetThroughInput(*m_project, box);
    RoadFrames(*m_project, 20);
    EXPECT_FALSE(profile->IsCustomCursor());
    EXPECT_FALSE(m_cursor->IsCustomCursorEnabled());
    ExpectTheSystemArrow("Default");
    ClickWidgetThroughInput(*m_project, options->FindChild("OK"));
    RoadFrames(*m_project, 20);
    ClickWidgetThroughInput(*m_project, menu->FindChild("Continue"));
    RoadFrames(*m_project, 20);
    ASSERT_EQ(harbour->GetTopDialog(), nullptr);
    for (const SPlace& place : places) {
        SCOPED_TRACE(place.what);
        PointAt(place.at);
        ExpectTheSystemArrow(place.type);
    }
}

} // namespace DemoCursorWalkTest_
} // namespace Orvex
