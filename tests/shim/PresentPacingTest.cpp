// Presentation pacing: a present with the interval one returns at the next
// refresh of the window's display, in a steady cadence, sleeping; the
// immediate interval and unpaced runs never wait.
#include "D3D9TestSupport.h"
#include "PresentClockSupport.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>

namespace OrvexTest {
namespace {

constexpr int64_t kSecond = 1000000000LL;

class PresentPacingTest : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        SetWindowHooks(WindowHooks{.refreshRate = [this](void*, int& hz) {
            hz = hertz;
            return hertz != 0;
        }});
    }
    void TearDown() override {
        SetWindowHooks({});
        DeviceFixture::TearDown();
    }

    // Resets the device to the interval and sets up drawing again.
    void UseInterval(uint32_t interval) {
        device->EndScene();
        PresentParameters pp = device->PresentParams();
        pp.presentationInterval = interval;
        ASSERT_EQ(device->Reset(&pp), kOk);
        EXPECT_EQ(device->PresentParams().presentationInterval, interval);
        device->SetFVF(0x142);
        device->SetStreamSource(0, vb, 0, sizeof(QuadVertex));
        Matrix proj = PixelProjection(float(width), float(height));
        device->SetTransform(TS::Projection, &proj);
        device->SetRenderState(RS::Lighting, 0);
        device->SetRenderState(RS::CullMode, Cull::None);
    }

    // One frame: a drawing that costs the time given, then the present.
    // Answers the time the present returned at.
    int64_t Frame(int64_t cost) {
        EXPECT_EQ(device->BeginScene(), kOk);
        Quad(0, 0, float(width), float(height), 0xFF808080u);
        device->EndScene();
        clock.Advance(cost);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), kOk);
        return clock.now;
    }

    int hertz = 50;
    ScriptedPresentClock clock;
};

TEST_F(PresentPacingTest, IntervalOneTakesOneRefreshPerPresentWhateverTheDrawingCostBelowAPeriod) {
    UseInterval(kPresentIntervalOne);
    struct SCase {
        int hertz;
        // Drawing costs in thousandths of a period, repeated over the frames.
        std::vector<int> costs;
    };
    const SCase cases[] = {
        {50, {0}},
        {50, {250}},
        {50, {990}},
        {60, {100, 900, 10, 600, 999}},
        // No rate from the display: 60 Hz.
        {0, {500, 50}},
        {144, {300, 800}},
    };
    for (const SCase& c : cases) {
        hertz = c.hertz;
        const int64_t period = kSecond / (c.hertz ? c.hertz : 60);
        SCOPED_TRACE(testing::Message() << c.hertz << " Hz, first cost " << c.costs[0]);
        // The first present of a new rate starts the cadence.
        Frame(0);
        clock.sleeps.clear();
        clock.reads = 0;
        const int64_t start = clock.now;
        for (int i = 0; i < 10; ++i) {
            const int64_t cost = period * c.costs[size_t(i) % c.costs.size()] / 1000;
            const int64_t at = Frame(cost);
            // Every present returns on a refresh of the cadence.
            EXPECT_EQ((at - start) % period, 0) << i;
        }
        const int64_t elapsed = clock.now - start;
        EXPECT_GE(elapsed, 9 * period);
        EXPECT_LE(elapsed, 11 * period);
        // It sleeps once per present: no polling of the clock.
        EXPECT_EQ(clock.sleeps.size(), 10u);
        EXPECT_LE(clock.reads, 10);
    }
}

TEST_F(PresentPacingTest, ALateFrameReturnsAtOnceAndTheNextOneMeetsTheCadenceAgain) {
    UseInterval(kPresentIntervalOne);
    const int64_t period = kSecond / hertz;
    const int64_t first = Frame(0);
    clock.sleeps.clear();
    // A frame of one and a half periods misses its refresh: no wait.
    const int64_t late = Frame(period * 3 / 2);
    EXPECT_EQ(late, first + period * 3 / 2);
    EXPECT_TRUE(clock.sleeps.empty());
    // The next returns at the first refresh after the late one, in phase
    // with the first frame; a stall of many periods is skipped the same way.
    EXPECT_EQ(Frame(period / 10), first + 2 * period);
    EXPECT_EQ(Frame(period * 7 + period / 3), first + 2 * period + period * 7 + period / 3);
    EXPECT_EQ(Frame(0), first + 10 * period);
    EXPECT_EQ(Frame(0), first + 11 * period);
}

TEST_F(PresentPacingTest, TheImmediateIntervalAndUnpacedRunsNeverWait) {
    const int64_t period = kSecond / hertz;
    struct SCase {
        const char* what;
        uint32_t interval;
        bool paced;
    };
    for (const SCase& c :
         {SCase{"immediate", kPresentIntervalImmediate, true}, SCase{"unpaced", kPresentIntervalOne, false}}) {
        SCOPED_TRACE(c.what);
        UseInterval(c.interval);
        SetPresentPacing(c.paced);
        clock.sleeps.clear();
        const int64_t start = clock.now;
        for (int i = 0; i < 10; ++i)
            Frame(period / 4);
        EXPECT_EQ(clock.now - start, 10 * (period / 4));
        EXPECT_TRUE(clock.sleeps.empty());
    }
    SetPresentPacing(true);
    // Back to one: the presents wait again.
    UseInterval(kPresentIntervalOne);
    clock.sleeps.clear();
    Frame(0);
    Frame(0);
    EXPECT_EQ(clock.sleeps.size(), 2u);
    EXPECT_EQ(presents, 22);
}

TEST_F(PresentPacingTest, TheRefreshRateComesFromTheWindowsDisplayOrIs60Hz) {
    void* window = reinterpret_cast<void*>(uintptr_t(0x1234));
    struct SCase {
        int answer;
        int64_t period;
    };
    for (const SCase& c :
         {SCase{50, kSecond / 50}, SCase{75, kSecond / 75}, SCase{144, kSecond / 144}, SCase{0, kSecond / 60},
          SCase{-30, kSecond / 60}, SCase{3, kSecond / 60}, SCase{100000, kSecond / 60}}) {
        hertz = c.answer;
        EXPECT_EQ(RefreshPeriodNs(window), c.period) << c.answer;
    }
    hertz = 75;
    EXPECT_EQ(RefreshPeriodNs(nullptr), kSecond / 60) << "no window";
}

// The real clock: ten presents take ten refreshes of the offscreen display,
// sleeping. A loaded machine wakes a sleeper late, which only ever lengthens
// a run: every run (a device of its own, timed from before the present that
// starts its cadence) takes at least its ten refreshes and sleeps, and of a
// few runs the quickest ends within two refreshes of its tenth.
TEST(PresentPacingRealClockTest, TenPresentsTakeTenRefreshesAndSleepMeanwhile) {
    OffscreenVideo video;
    if (!video.Ok())
        GTEST_SKIP() << "no video driver: " << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("pacing", 0, 0, 64, 32, 0);
    ASSERT_NE(window, nullptr);
    const int64_t period = RefreshPeriodNs(window);
    EXPECT_GE(period, kSecond / 1000);
    EXPECT_LE(period, kSecond / 20);

    const bool wasPaced = IsPresentPaced();
    SetPresentPacing(true);
    Direct3D* d3d = CreateDirect3D(kSdkVersion);
    ASSERT_NE(d3d, nullptr);
    PresentParameters pp;
    pp.backBufferWidth = 64;
    pp.backBufferHeight = 32;
    pp.windowed = true;
    pp.deviceWindow = window;
    pp.presentationInterval = kPresentIntervalOne;

    auto threadCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return int64_t(t.tv_sec) * kSecond + t.tv_nsec;
    };
    constexpr int kRuns = 5;
    int64_t quickest = INT64_MAX;
    for (int run = 0; run < kRuns && quickest > 12 * period; ++run) {
        SCOPED_TRACE(run);
        PresentParameters own = pp;
        Device* device = nullptr;
        ASSERT_EQ(d3d->CreateDevice(0, DevType::Hal, window, 0, &own, &device), kOk);
        const auto start = std::chrono::steady_clock::now();
        const int64_t cpuStart = threadCpu();
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), kOk);
        const int64_t wall =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
        const int64_t cpu = threadCpu() - cpuStart;
        device->Release();
        // Never faster than the display.
        EXPECT_GE(wall, 10 * period);
        EXPECT_LT(cpu, wall / 2) << "the wait spins";
        quickest = std::min(quickest, wall);
    }
    EXPECT_LE(quickest, 12 * period) << "no run of " << kRuns << " kept to the display's rate";

    d3d->Release();
    SetPresentPacing(wasPaced);
    SDL_DestroyWindow(window);
}

} // namespace
} // namespace OrvexTest
