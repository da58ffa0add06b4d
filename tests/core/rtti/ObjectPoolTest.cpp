// Reflected objects live in pooled blocks: their lifetime, weak handles and
// counts behave as with one heap block per object, across threads too.
#include "RttiTestSupport.h"

#include "core/rtti/ObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace Orvex {
namespace ObjectPoolTest_ {

class TPooledThing : public CRttiClass {
    ORVEX_CLASS(TPooledThing, CRttiClass)
public:
    ~TPooledThing() override { ++s_destroyed; }
    void OnCreated(const std::string& name) override { m_name = name; }
    std::string m_name;
    std::vector<int> m_values = std::vector<int>(5, 7);
    static std::atomic<int> s_destroyed; // objects die on several threads at once
};
std::atomic<int> TPooledThing::s_destroyed{0};
ORVEX_REGISTER_CLASS(TPooledThing, 0) {}

// Members without initialisers: a new object must read them as zero, as
// value-initialisation gives them, even in a block a dirtied object left.
class TZeroedThing : public CRttiClass {
    ORVEX_CLASS(TZeroedThing, CRttiClass)
public:
    int m_plain;
    double m_values[24];
    unsigned char m_bytes[61];
    int m_set = 5;
};
ORVEX_REGISTER_CLASS(TZeroedThing, 0) {}

class ObjectPoolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RttiTest::EnsureRegistryComplete(); }
    static std::shared_ptr<CRttiClass> Make(const char* name) {
        return TPooledThing::GetStaticTypeInfo()->CreateInstance(CreateObjectId(), name);
    }
};

TEST_F(ObjectPoolTest, PooledObjectsLiveAndDieAsBefore) {
    const std::shared_ptr<CClassTypeInfo>& cls = TPooledThing::GetStaticTypeInfo();
    const int live = cls->GetLiveCount();
    const int destroyed = TPooledThing::s_destroyed.load();

    std::shared_ptr<CRttiClass> object = Make("first");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(RttiCast<TPooledThing>(object)->m_name, "first");
    EXPECT_EQ(RttiCast<TPooledThing>(object)->m_values, std::vector<int>(5, 7));
    EXPECT_EQ(object->GetSelf(), object);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(object.get()) % alignof(TPooledThing), 0u);
    EXPECT_EQ(cls->GetLiveCount(), live + 1);

    // The last strong handle destroys the object; a weak handle keeps only
    // the block, which no new object takes meanwhile.
    std::weak_ptr<CRttiClass> watch = object;
    const CRttiClass* address = object.get();
    object.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(watch.lock(), nullptr);
    EXPECT_EQ(TPooledThing::s_destroyed, destroyed + 1);
    EXPECT_EQ(cls->GetLiveCount(), live);
    std::shared_ptr<CRttiClass> other = Make("second");
    EXPECT_NE(other.get(), address);
    EXPECT_TRUE(watch.expired());

    // Once the weak handle goes too, the block is free for the next object.
    watch.reset();
    std::shared_ptr<CRttiClass> third = Make("third");
    EXPECT_EQ(third.get(), address);
    EXPECT_EQ(RttiCast<TPooledThing>(third)->m_name, "third");
    EXPECT_EQ(third->GetSelf(), third);
    other.reset();
    third.reset();
    EXPECT_EQ(cls->GetLiveCount(), live);
    EXPECT_EQ(TPooledThing::s_destroyed, destroyed + 3);
}

TEST_F(ObjectPoolTest, NewObjectsStartZeroedInReusedBlocks) {
    const std::shared_ptr<CClassTypeInfo>& cls = TZeroedThing::GetStaticTypeInfo();
    const void* address = nullptr;
    for (int round = 0; round < 3; ++round) {
        std::shared_ptr<CRttiClass> made = cls->CreateInstance(CreateObjectId(), "zeroed");
        std::shared_ptr<TZeroedThing> object = RttiCast<TZeroedThing>(made);
        ASSERT_NE(object, nullptr);
        if (round > 0) {
            EXPECT_EQ(object.get(), address) << "the freed block serves the next object";
        }
        address = object.get();
        EXPECT_EQ(object->m_plain, 0);
        for (double value : object->m_values)
            EXPECT_EQ(value, 0.0);
        for (unsigned char byte : object->m_bytes)
            EXPECT_EQ(byte, 0);
        EXPECT_EQ(object->m_set, 5);
        EXPECT_EQ(object->GetSelf(), made);
        // Dirty every member before the block goes back to the pool.
        object->m_plain = -1;
        std::memset(object->m_values, 0xA5, sizeof(object->m_values));
        std::memset(object->m_bytes, 0x5A, sizeof(object->m_bytes));
        object->m_set = 9;
    }
}

TEST_F(ObjectPoolTest, ObjectsMayDieOnAnotherThread) {
    const std::shared_ptr<CClassTypeInfo>& cls = TPooledThing::GetStaticTypeInfo();
    const int live = cls->GetLiveCount();
    const long long balance = GetPooledBlockBalance();

    // Made on a worker, destroyed here; then made here and destroyed there.
    std::vector<std::shared_ptr<CRttiClass>> made;
    std::thread maker([&made] {
        for (int i = 0; i < 300; ++i)
            made.push_back(Make("worker"));
    });
    maker.join();
    EXPECT_EQ(cls->GetLiveCount(), live + 300);
    made.clear();
    EXPECT_EQ(cls->GetLiveCount(), live);
    EXPECT_EQ(GetPooledBlockBalance(), balance - 300); // the blocks now serve this thread

    for (int i = 0; i < 300; ++i)
        made.push_back(Make("main"));
    EXPECT_EQ(GetPooledBlockBalance(), balance);
    std::thread destroyer([&made] { made.clear(); });
    destroyer.join();
    EXPECT_EQ(cls->GetLiveCount(), live);

    // Objects made on this thread now come from fresh blocks and old ones
    // alike, each distinct and intact.
    std::vector<std::shared_ptr<CRttiClass>> again;
    for (int i = 0; i < 400; ++i)
        again.push_back(Make(("again" + std::to_string(i)).c_str()));
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(RttiCast<TPooledThing>(again[i])->m_name, "again" + std::to_string(i));
}

TEST_F(ObjectPoolTest, BlocksFreedByOneThreadServeAnother) {
    // A worker makes the objects of each round, this thread destroys them:
    // the blocks come back to the worker's next round instead of new slabs.
    const auto round = [] {
        std::vector<std::shared_ptr<CRttiClass>> made;
        std::thread maker([&made] {
            for (int i = 0; i < 1000; ++i)
                made.push_back(Make("round"));
        });
        maker.join();
        made.clear();
    };
    round();
    const size_t slabs = GetPooledSlabCount();
    constexpr int kRounds = 10;
    for (int i = 0; i < kRounds; ++i)
        round();
    // A thousand objects of new blocks per round would take ten slabs or
    // more; and each worker, a new thread, hands back the rest of the slabs
    // it carved when it ends, so the next one takes no new slab either.
    EXPECT_LE(GetPooledSlabCount(), slabs + 2);
}

TEST_F(ObjectPoolTest, CountsStayExactWhileThreadsCreateAndDestroyAtOnce) {
    const std::shared_ptr<CClassTypeInfo>& cls = TPooledThing::GetStaticTypeInfo();
    const int created = cls->GetCreatedCount();
    const int live = cls->GetLiveCount();
    std::vector<std::thread> workers;
    std::vector<std::vector<std::shared_ptr<CRttiClass>>> kept(4);
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&kept, t] {
            for (int i = 0; i < 500; ++i) {
                std::shared_ptr<CRttiClass> object = Make("busy");
                if (i % 5 == 0)
                    kept[t].push_back(std::move(object));
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(cls->GetCreatedCount(), created + 2000);
    EXPECT_EQ(cls->GetLiveCount(), live + 400);
    kept.clear();
    EXPECT_EQ(cls->GetLiveCount(), live);
    EXPECT_EQ(cls->GetCreatedCount(), created + 2000);
}

TEST_F(ObjectPoolTest, BlocksOfEverySizeAreDistinctAndAligned) {
    const size_t sizes[] = {1, 8, 16, 17, 100, 250, 1000, kLargestPooledBlock, kLargestPooledBlock + 1, 10000};
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    for (int round = 0; round < 3; ++round) {
        for (size_t size : sizes) {
            for (int i = 0; i < 70; ++i) { // more than one slab of the size
                auto* block = static_cast<unsigned char*>(AllocatePooledBlock(size));
                ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
                std::memset(block, static_cast<int>(blocks.size() & 0xFF), size);
                blocks.emplace_back(block, size);
            }
        }
        for (size_t b = 0; b < blocks.size(); ++b) {
            for (size_t i = 0; i < blocks[b].second; ++i)
                ASSERT_EQ(blocks[b].first[i], static_cast<unsigned char>(b & 0xFF)) << "block " << b;
        }
        // Every other block goes back before the next round.
        std::vector<std::pair<unsigned char*, size_t>> kept;
        for (size_t b = 0; b < blocks.size(); ++b) {
            if (b % 2)
                FreePooledBlock(blocks[b].first, blocks[b].second);
            else
                kept.push_back(blocks[b]);
        }
        blocks.clear();
        for (size_t b = 0; b < kept.size(); ++b) {
            std::memset(kept[b].first, static_cast<int>(b & 0xFF), kept[b].second);
            blocks.push_back(kept[b]);
        }
    }
    for (auto& block : blocks)
        FreePooledBlock(block.first, block.second);
}

// New slabs are carved from shared large pages: threads carving at once get
// blocks that never overlap, and the blocks of a load's worth of objects lie
// on a few large pages instead of one ordinary page per few objects.
TEST_F(ObjectPoolTest, SlabsCarvedAtOnceByThreadsStayApartOnFewLargePages) {
    const size_t sizes[] = {48, 336, 624, 944, kLargestPooledBlock};
    constexpr int kThreads = 4;
    constexpr int kPerSize = 300; // several new slabs of each size per thread
    std::vector<std::vector<std::pair<unsigned char*, size_t>>> made(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&made, &sizes, t] {
            for (int i = 0; i < kPerSize; ++i) {
                for (size_t size : sizes) {
                    auto* block = static_cast<unsigned char*>(AllocatePooledBlock(size));
                    std::memset(block, t + 1, size);
                    made[t].emplace_back(block, size);
                }
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    std::vector<std::pair<uintptr_t, uintptr_t>> spans;
    std::vector<uintptr_t> pages;
    for (int t = 0; t < kThreads; ++t) {
        for (const auto& [block, size] : made[t]) {
            ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
            for (size_t i = 0; i < size; ++i)
                ASSERT_EQ(block[i], t + 1) << "a block of thread " << t << " was written by another";
            spans.emplace_back(reinterpret_cast<uintptr_t>(block), reinterpret_cast<uintptr_t>(block) + size);
            pages.push_back(reinterpret_cast<uintptr_t>(block) / (size_t(2) << 20));
        }
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        ASSERT_LE(spans[i - 1].second, spans[i].first) << "blocks overlap";
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    // About 4.8 MB of blocks (some of them reused blocks of earlier tests):
    // on 2 MB pages, a handful of them; one 4 KB page per few blocks would
    // be over a thousand.
    size_t bytes = 0;
    for (size_t size : sizes)
        bytes += size * kPerSize * kThreads;
    EXPECT_LE(pages.size(), bytes / (size_t(2) << 20) + 8);
    for (int t = 0; t < kThreads; ++t) {
        for (const auto& [block, size] : made[t])
            FreePooledBlock(block, size);
    }
}

} // namespace ObjectPoolTest_
} // namespace Orvex
