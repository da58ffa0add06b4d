// The decode-block pool the decoders share, and the stored form of the PCM
// format record.
#include "audio/DecoderBase.h"
#include "audio/WaveDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace DecodeBlockPoolTest {

using namespace Orvex;


// Starts from an empty pool with one decoder alive (the pool lives only
// while a decoder does).
class DecodeBlockPool : public ::testing::Test {
protected:
    void SetUp() override {
        // A decoder left alive by an earlier test would keep its pooled blocks counted and spoil
        // the byte counts the tests compare, so setup stops here.
        ASSERT_EQ(GetLivingDecoderCount(), 0u);
        m_decoder = std::make_unique<cWaveDecoder>();
        FlushDecodeBlocks();
    }
    void TearDown() override {
        // Resetting twice does no harm, so a test may already have released the decoder itself;
        // either way the pool must be empty afterwards.
        m_decoder.reset();
        EXPECT_EQ(GetPooledDecodeBytes(), 0u);
    }

    // A block filled whole, so the sanitizer sees any short allocation.
    static void* Filled(uint32_t size) {
        void* block = AllocDecodeBlock(size);
        // A refused request comes back as null and is handed on unfilled, for the test to assert
        // on.
        if (block)
            std::memset(block, 0x5a, size);
        return block;
    }

    std::unique_ptr<cWaveDecoder> m_decoder;
};

TEST_F(DecodeBlockPool, FreedBlocksServeLaterRequestsTheyCanHold) {
    struct Step {
        const char* what;
        uint32_t first;  // allocated, then freed
        uint32_t second; // allocated after it
        // Bytes expected in the pool once the first block is freed, counted by the size asked for,
        // without the block's header.
        uint32_t pooledBetween;
        bool reused;
    };
    // The limit is 0x80000 = 524,288 bytes, so a block of just that size stays and one of 600,000
    // does not.
    const Step steps[] = {
        {"40,000 serves 30,000", 40000, 30000, 40000, true},
        {"40,000 serves 40,000", 40000, 40000, 40000, true},
        {"30,000 cannot serve 40,000", 30000, 40000, 30000, false},
        {"exactly the limit is kept", 0x80000, 100, 0x80000, true},
        {"600,000 goes back to the heap at once", 600000, 100, 0, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        FlushDecodeBlocks();
        void* first = Filled(s.first);
        ASSERT_TRUE(first);
        FreeDecodeBlock(first);
        EXPECT_EQ(GetPooledDecodeBytes(), s.pooledBetween);
        void* second = Filled(s.second);
        ASSERT_TRUE(second);
        // Where the 30,000 block is too small it still sits in the pool, so its address cannot be
        // handed out a second time.
        EXPECT_EQ(second == first, s.reused);
        // A block taken again leaves the count by the size it was made for.
        EXPECT_EQ(GetPooledDecodeBytes(), s.reused ? 0u : s.pooledBetween);
        FreeDecodeBlock(second);
    }
}

TEST_F(DecodeBlockPool, KeepsAtMostHalfAMegabyteAndEmptiesWhenTheLastDecoderDies) {
    void* a = Filled(300000);
    void* b = Filled(300000);
    void* c = Filled(200000);
    FreeDecodeBlock(a);
    FreeDecodeBlock(b); // 600,000 would pass the limit: freed
    // 300,000 + 200,000 = 500,000 is under 524,288, so c is still taken after b was turned away.
    FreeDecodeBlock(c);
    EXPECT_EQ(GetPooledDecodeBytes(), 500000u);
    EXPECT_EQ(GetPooledDecodeBlockCount(), 2u);
    // The first block that fits, newest first.
    EXPECT_EQ(AllocDecodeBlock(100), c);
    // With c handed out, a is the one block left, and its 300,000 bytes can hold 250,000.
    EXPECT_EQ(AllocDecodeBlock(250000), a);
    EXPECT_EQ(GetPooledDecodeBlockCount(), 0u);
    FreeDecodeBlock(a);
    FreeDecodeBlock(c);
    FreeDecodeBlock(nullptr);
    EXPECT_EQ(GetPooledDecodeBytes(), 500000u);

    {
        // The count goes from 2 back to 1 when this one dies, which must not empty the pool.
        cWaveDecoder another;
        EXPECT_EQ(GetLivingDecoderCount(), 2u);
    }
    EXPECT_EQ(GetPooledDecodeBytes(), 500000u) << "a decoder still lives";
    m_decoder.reset();
    EXPECT_EQ(GetLivingDecoderCount(), 0u);
    EXPECT_EQ(GetPooledDecodeBytes(), 0u);
    EXPECT_EQ(GetPooledDecodeBlockCount(), 0u);
}

TEST_F(DecodeBlockPool, SizesPastThirtyTwoBitsAreRefused) {
    EXPECT_EQ(AllocDecodeBlock(UINT32_MAX), nullptr);
    // The smallest size that fails: with the header added it makes exactly 2^32, which would wrap
    // to 0 in 32 bits.
    EXPECT_EQ(AllocDecodeBlock(UINT32_MAX - kDecodeBlockHeader + 1), nullptr);
    // A request for nothing still yields a real block, which has to be freed like the others.
    void* empty = AllocDecodeBlock(0);
    EXPECT_NE(empty, nullptr);
    FreeDecodeBlock(empty);
}

TEST_F(DecodeBlockPool, ThreadsShareThePoolSafely) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // Sizes run from 1,000 to 60,999 and differ by thread. Each block is written whole, so
            // two threads given the same block would write over each other.
            for (int i = 0; i < 500; ++i) {
                const uint32_t size = 1000u + static_cast<uint32_t>((i * 7919 + t * 104729) % 60000);
                void* block = Filled(size);
                FreeDecodeBlock(block);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // What is left pooled depends on how the threads interleaved, so only the upper bound can be
    // checked.
    EXPECT_LE(GetPooledDecodeBytes(), kDecodeBlockPoolLimit);
}

TEST(PcmFormat, StoredFieldByFieldLittleEndianInTheDeviceOrder) {
    const SPcmFormat format{1, 2, 44100, 176400, 4, 16, 20};
    uint8_t bytes[SPcmFormat::kStoredSize];
    WritePcmFormat(format, bytes);
    // 44100 is 0xAC44, stored as 44 ac 00 00, and 176400 is 0x2B110, stored as 10 b1 02 00; the
    // 2-byte and 4-byte fields add up to 18 bytes without padding.
    const uint8_t expected[] = {1, 0, 2, 0, 0x44, 0xac, 0, 0, 0x10, 0xb1, 2, 0, 4, 0, 16, 0, 20, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
    SPcmFormat read;
    ReadPcmFormat(bytes, SPcmFormat::kStoredSize, read);
    EXPECT_EQ(read, format);
    SPcmFormat base;
    // A marker value: reading only the base size must leave it as it was.
    base.extraSize = 7;
    ReadPcmFormat(bytes, SPcmFormat::kBaseSize, base);
    EXPECT_EQ(base.extraSize, 7) << "the base form has no extra size";
    EXPECT_EQ(base.samplesPerSec, 44100u);
}

} // namespace DecodeBlockPoolTest
