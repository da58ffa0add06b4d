// Graphics resources and the graphics layer's published services used from
// two threads at once, as when a location loads on a worker while the
// frame draws: one resource's Load and Free never overlap and a user never
// gets a handle before the resource is loaded; the published caches and
// renderer are read whole while they are replaced (the thread sanitizer
// reports a torn read or write here).
#include "GraphicsTestSupport.h"

#include "graphics/GfxContext.h"
#include "graphics/GfxRenderer.h"
#include "graphics/resources/GfxFont.h"
#include "graphics/resources/GfxResource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace ResourceThreadsTest {
using namespace Orvex;

// A resource whose Load or Free may take its time: it notes every overlap
// of the two and whether the last one to end was a Load.
class TSlowResource final : public CGfxResource {
public:
    void Load() override { Run(true); }
    void Free() override { Run(false); }

    std::atomic<bool> slowLoad{false};
    std::atomic<bool> slowFree{false};
    // Set when a slow Load or Free has begun.
    std::atomic<bool> slowStarted{false};
    std::atomic<int> loads{0};
    std::atomic<int> frees{0};
    std::atomic<int> overlaps{0};
    std::atomic<bool> loaded{false};

private:
    void Run(bool loading) {
        if (m_running.fetch_add(1) != 0)
            ++overlaps;
        if (loading ? slowLoad.load() : slowFree.load()) {
            slowStarted = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        // Even a quick one takes a moment, wide enough for the other
        // thread to come in.
        for (int i = 0; i < 20; ++i)
            std::this_thread::yield();
        loaded = loading;
        ++(loading ? loads : frees);
        m_running.fetch_sub(1);
    }
    std::atomic<int> m_running{0};
};

void WaitFor(const std::atomic<bool>& flag) {
    while (!flag.load())
        std::this_thread::yield();
}

// One thread's slow Load or Free, and a user arriving on another thread
// meanwhile: the arrival waits for it, and the resource ends loaded (its
// one live handle held) after exactly the Loads and Frees it needs.
TEST(ResourceThreads, AUserArrivingDuringTheLastUsersFreeOrTheFirstUsersLoadWaitsForIt) {
    struct SCase {
        const char* what;
        bool slowFree; // else the first Load is slow
        int loads, frees;
    };
    const SCase cases[] = {
        {"the last user's Free", true, 2, 1},
        {"the first user's Load", false, 1, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* raw = new TSlowResource();
        std::shared_ptr<TSlowResource> owner = CGfxResource::MakeOwned(raw);
        std::shared_ptr<CGfxResource> first;
        if (c.slowFree) {
            first = owner->AcquireUsage();
            owner->slowFree = true;
        } else {
            owner->slowLoad = true;
        }
        std::thread other([&] {
            if (c.slowFree)
                first.reset();
            else
                first = owner->AcquireUsage();
        });
        WaitFor(owner->slowStarted);
        std::shared_ptr<CGfxResource> second = owner->AcquireUsage();
        const bool loadedOnArrival = owner->loaded && owner->loads == c.loads;
        other.join();

        EXPECT_TRUE(loadedOnArrival) << "the handle came before the resource was loaded";
        EXPECT_EQ(owner->overlaps, 0) << "Load and Free ran at once";
        EXPECT_EQ(owner->loads, c.loads);
        EXPECT_EQ(owner->frees, c.frees);
        EXPECT_TRUE(owner->loaded) << "a user holds the resource, freed";
        EXPECT_TRUE(owner->IsInUse());
        first.reset();
        second.reset();
        EXPECT_EQ(owner->frees, c.frees + 1);
        EXPECT_FALSE(owner->loaded);
    }
}

// Users coming and going on two threads: every Free is followed by a Load
// before anyone uses the resource again, and none of them overlap.
TEST(ResourceThreads, UsersComingAndGoingOnTwoThreadsLeaveLoadsAndFreesInTurn) {
    auto* raw = new TSlowResource();
    std::shared_ptr<TSlowResource> owner = CGfxResource::MakeOwned(raw);
    std::atomic<int> unloadedUses{0};
    auto churn = [&] {
        for (int i = 0; i < 2000; ++i) {
            std::shared_ptr<CGfxResource> handle = owner->AcquireUsage();
            if (!owner->loaded)
                ++unloadedUses;
        }
    };
    std::thread other(churn);
    churn();
    other.join();
    EXPECT_EQ(owner->overlaps, 0);
    EXPECT_EQ(unloadedUses, 0);
    EXPECT_EQ(owner->loads, owner->frees);
    EXPECT_FALSE(owner->IsInUse());
}

// Replaces a published service again and again on one thread while another
// reads it: every read gives one of the two, whole.
template <typename T>
void ReplaceWhileReading(const std::function<void(const std::shared_ptr<T>&)>& publish,
                         const std::function<std::shared_ptr<T>()>& read, const std::shared_ptr<T>& a,
                         const std::shared_ptr<T>& b) {
    publish(a);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i)
            publish(i % 2 ? a : b);
        done = true;
    });
    int torn = 0;
    while (!done) {
        std::shared_ptr<T> seen = read();
        torn += seen != a && seen != b;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    publish(nullptr);
}

TEST(ResourceThreads, PublishedServicesAreReadWholeWhileReplaced) {
    {
        SCOPED_TRACE("font cache");
        ReplaceWhileReading<CGfxFontManager>(GfxContext::SetFontManager, GfxContext::GetFontManager,
                                             std::make_shared<CGfxFontManager>(), std::make_shared<CGfxFontManager>());
    }
    {
        SCOPED_TRACE("image cache");
        ReplaceWhileReading<CGfxImageManager>(GfxContext::SetImageManager, GfxContext::GetImageManager,
                                              std::make_shared<CGfxImageManager>(),
                                              std::make_shared<CGfxImageManager>());
    }
    {
        SCOPED_TRACE("low-level renderer");
        ReplaceWhileReading<IRenderer>(GfxContext::SetLowLevelRenderer, GfxContext::GetLowLevelRenderer,
                                       std::make_shared<cNullRenderer>(), std::make_shared<cNullRenderer>());
    }
}

// The graphics renderer started and shut down on one thread while a
// loading job looks it up: the job sees it or nothing.
TEST(ResourceThreads, TheGraphicsRendererIsLookedUpWhileItStartsAndShutsDown) {
    std::atomic<bool> done{false};
    std::atomic<int> seen{0};
    std::thread job([&] {
        while (!done)
            seen += CGfxRenderer::GetInstance() != nullptr;
    });
    for (int round = 0; round < 200; ++round) {
        auto renderer = std::make_shared<CGfxRenderer>();
        ASSERT_TRUE(renderer->InitWith(renderer, nullptr, nullptr, -1, std::make_shared<cNullRenderer>()));
        EXPECT_EQ(CGfxRenderer::GetInstance(), renderer);
        renderer->Shutdown();
        GfxContext::SetShuttingDown(false);
        // The renderer is let go here, not by the job.
        while (renderer.use_count() > 1)
            std::this_thread::yield();
    }
    done = true;
    job.join();
    EXPECT_EQ(CGfxRenderer::GetInstance(), nullptr);
}

} // namespace ResourceThreadsTest
