/*
 * Runs the desktop-open call against a fake xdg-open found through PATH, and the window close and
 * frame-size calls against an SDL window on the offscreen driver. Tests that change the
 * environment do so through an EnvGuard, whose destructor puts the old values back, so the guard
 * has to outlive the calls that read them. The ShimWindow fixture brings SDL up and down around
 * each of its tests, and OffscreenHost lends its window to the calls that expect an IHost.
 */
#include "shim/win32/Shell.h"

#include "core/files/OsLayer.h"
#include "shim/ShimTestSupport.h"
#include "platform/windows/IHost.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace ShellTest {
using OrvexTest::EnvGuard;
using OrvexTest::TempFolder;

// Another process writes the record, so it may be incomplete when the launching call returns.
// Polls up to 5000 times, a millisecond apart, and on timeout returns what is there, so that the
// caller's comparison shows it.
std::string WaitForRecord(const std::string& path, size_t lines) {
    for (int i = 0; i < 5000; ++i) {
        std::string text = OrvexTest::ReadWholeFile(path);
        if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines)
            return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return OrvexTest::ReadWholeFile(path);
}

TEST(ShimShell, OpenHandsTheTargetOverAsOneArgumentWithoutAShell) {
    TempFolder temp;
    const std::string record = temp / "record";
    OrvexTest::WriteFakeXdgOpen(temp.Path(), record);
    EnvGuard env;
    env.Set("PATH", temp.Path());

    // Read by a shell, this string would be split or run. The fake script writes one line per
    // argument, so an exact match proves that it arrived whole.
    const std::string target = "a b;touch '" + temp.Path() + "/pwned' $(id) `id` \"q\"";
    ASSERT_TRUE(Orvex::Shim::OpenWithDesktop(target));
    EXPECT_EQ(WaitForRecord(record, 1), target + "\n");
    EXPECT_FALSE(OrvexTest::Exists(temp / "pwned"));
}

TEST(ShimShell, OpenFailsWithoutXdgOpen) {
    TempFolder temp;
    EnvGuard env;
    env.Set("PATH", temp.Path());
    EXPECT_FALSE(Orvex::Shim::OpenWithDesktop("https://example.org/"));
    EXPECT_FALSE(Orvex::OpenDocument("https://example.org/"));
}

// A host over an SDL window on the offscreen driver.
class OffscreenHost : public Orvex::IHost {
public:
    explicit OffscreenHost(SDL_Window* window) : m_window(window) {}
    void* GetWindowHandle() override { return m_window; }
    int32_t GetClientWidth() override { return 320; }
    int32_t GetClientHeight() override { return 200; }

private:
    SDL_Window* m_window;
};

class ShimWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL_Init picks the video driver, so the variable has to be set before it.
        m_env.Set("SDL_VIDEODRIVER", "offscreen");
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no SDL video: " << SDL_GetError();
        m_window = SDL_CreateWindow("test", 0, 0, 320, 200, 0);
        if (!m_window)
            GTEST_SKIP() << "no SDL window: " << SDL_GetError();
    }
    // Also runs after a skip in SetUp, when there may be no window.
    void TearDown() override {
        if (m_window)
            SDL_DestroyWindow(m_window);
        SDL_Quit();
    }
    EnvGuard m_env;
    SDL_Window* m_window = nullptr;
};

TEST_F(ShimWindow, CloseRequestArrivesAsTheWindowsOwnClose) {
    SDL_Event event;
    // Discards what creating the window queued, so the loop below sees only later events.
    while (SDL_PollEvent(&event)) {
    }
    OffscreenHost host(m_window);
    Orvex::CloseMainWindow(&host);
    bool closed = false;
    while (SDL_PollEvent(&event))
        closed = closed || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
                            event.window.windowID == SDL_GetWindowID(m_window));
    EXPECT_TRUE(closed);
    Orvex::CloseMainWindow(nullptr); // no host: nothing to do
}

TEST_F(ShimWindow, FrameSizeComesFromTheDisplay) {
    OffscreenHost host(m_window);
    // Starting at -1 makes an output that was never written fail the checks.
    int32_t screenWidth = -1, screenHeight = -1, clientWidth = -1, clientHeight = -1;
    Orvex::GetWindowFrameSize(&host, screenWidth, screenHeight, clientWidth, clientHeight);
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    EXPECT_GT(screenWidth, 0);
    EXPECT_GT(screenHeight, 0);
    // The offscreen window has no frame: one pixel less than the usable area.
    EXPECT_EQ(clientWidth, usable.x + usable.w - 1);
    EXPECT_EQ(clientHeight, usable.y + usable.h - 1);
}

TEST(ShimWindowWithoutDisplay, FrameSizeIsZeroWhenNoDisplayIsKnown) {
    int32_t values[4] = {-1, -1, -1, -1};
    Orvex::GetWindowFrameSize(nullptr, values[0], values[1], values[2], values[3]);
    for (int32_t v : values)
        EXPECT_EQ(v, 0);
}

} // namespace ShellTest
