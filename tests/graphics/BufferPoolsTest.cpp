/*
 * Tests how vertex and index space is handed out: first the bookkeeping of free {start, count}
 * ranges by itself, then the pooled buffers that reservations are cut from. A handle takes the
 * buffer number and start of its reservation, and later writes, lookups and releases find their
 * storage through it. The manager calls are static and work on the pools that a GfxLayer sets up,
 * so the last test, which makes none, sees its reservations refused.
 */
#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

namespace BufferPoolsTest {
using namespace Orvex;
using OrvexTest::GfxLayer;
using Ranges = std::vector<std::pair<int32_t, int32_t>>;

TEST(FreeRanges, BestFitTakesTheSmallestRangeThatHolds) {
    CGfxFreeRanges free;
    free.Set({{100, 50}, {300, 20}});
    // The 15 come from the front of the 20 at 300, since that range leaves less over than the 50
    // at 100. The rest, {315, 5}, is listed first because the list runs from the smallest range to
    // the largest.
    EXPECT_EQ(free.Allocate(15), 300);
    EXPECT_EQ(free.Ranges(), (Ranges{{315, 5}, {100, 50}}));
    EXPECT_EQ(free.Allocate(60), -1);
    EXPECT_EQ(free.Allocate(5), 315);
    EXPECT_EQ(free.Ranges(), (Ranges{{100, 50}}));
}

TEST(FreeRanges, ReleasedRangesMerge) {
    CGfxFreeRanges free;
    free.Set({{0, 10}, {20, 10}});
    // Units 10 to 19 touch both neighbours, so three pieces become one {0, 30}.
    free.Free(10, 10);
    EXPECT_EQ(free.Ranges(), (Ranges{{0, 30}}));
    free.Free(50, 5);
    EXPECT_EQ(free.Ranges(), (Ranges{{50, 5}, {0, 30}}));
    free.Free(45, 5);
    EXPECT_EQ(free.Ranges(), (Ranges{{45, 10}, {0, 30}}));
    // 30 + 15 = 45 closes the gap between {0, 30} and {45, 10}, giving {0, 55}.
    free.Free(30, 15);
    EXPECT_EQ(free.Ranges(), (Ranges{{0, 55}}));
    EXPECT_TRUE(free.IsWhollyFree(55));
}

TEST(BufferPools, ReservationsShareBuffersOfTheirKind) {
    GfxLayer layer;
    VertexRangeHandle a, b, big, other, unknown;
    ASSERT_TRUE(CGfxVertexBufferManager::Reserve(a, 21, 6));
    ASSERT_TRUE(CGfxVertexBufferManager::Reserve(b, 21, 6));
    EXPECT_EQ(a.start, 0);
    EXPECT_EQ(b.start, 6);
    EXPECT_EQ(a.buffer, b.buffer);
    EXPECT_TRUE(b.dirty);
    EXPECT_EQ(CGfxVertexBufferManager::GetRange(a)->GetVertexCount(), 32767);
    // A request above the usual 32767 vertices gets a buffer of exactly its own size.
    ASSERT_TRUE(CGfxVertexBufferManager::Reserve(big, 21, 40000));
    EXPECT_EQ(CGfxVertexBufferManager::GetRange(big)->GetVertexCount(), 40000);
    ASSERT_TRUE(CGfxVertexBufferManager::Reserve(other, 37, 6));
    EXPECT_NE(other.buffer, a.buffer);
    EXPECT_EQ(CGfxVertexBufferManager::GetVertexDef(other)->GetStride(), 32);
    ASSERT_TRUE(CGfxVertexBufferManager::Reserve(unknown, 5, 10));
    EXPECT_EQ(CGfxVertexBufferManager::GetRange(unknown)->GetVertexCount(), 4095);

    VertexRangeHandle narrow, wide;
    ASSERT_TRUE(CGfxIndexBufferManager::Reserve(narrow, 12, false));
    ASSERT_TRUE(CGfxIndexBufferManager::Reserve(wide, 12, true));
    EXPECT_NE(narrow.buffer, wide.buffer);
    EXPECT_EQ(CGfxIndexBufferManager::GetRange(narrow)->GetIndexCount(), 32767);
    const uint16_t indices[12] = {};
    EXPECT_TRUE(CGfxIndexBufferManager::WriteIndices(narrow, 0, 12, indices));
    // The wide range holds 32-bit indices, so 16-bit data is refused and not widened.
    EXPECT_FALSE(CGfxIndexBufferManager::WriteIndices(wide, 0, 12, indices));

    // Writes stay inside the handle's range.
    std::vector<uint8_t> bytes(24 * 7);
    EXPECT_TRUE(CGfxVertexBufferManager::WriteVertices(a, 0, 6, bytes.data()));
    // Six vertices from offset 1 would end at 7, and the seventh slot is the first vertex of b.
    EXPECT_FALSE(CGfxVertexBufferManager::WriteVertices(a, 1, 6, bytes.data()));
}

TEST(BufferPools, ReleaseGivesRangesBackAndTrimFreesWholeBuffers) {
    GfxLayer layer;
    VertexRangeHandle a, b, c;
    CGfxVertexBufferManager::Reserve(a, 21, 10);
    CGfxVertexBufferManager::Reserve(b, 21, 10);
    CGfxVertexBufferManager::Reserve(c, 21, 10);
    CGfxVertexBufferManager::Release(a);
    CGfxVertexBufferManager::Release(c);
    auto& free = layer.vertices->Entries()[0].free;
    // The 10 of c merge with the unused tail, 20 to 32767, while b still keeps them apart from the
    // 10 of a.
    EXPECT_EQ(free.Ranges(), (Ranges{{0, 10}, {20, 32747}}));
    CGfxVertexBufferManager::Release(b);
    EXPECT_EQ(free.Ranges(), (Ranges{{0, 32767}}));
    EXPECT_EQ(b.buffer, -1);
    EXPECT_FALSE(CGfxVertexBufferManager::IsRangeValid(b));
    // Releasing again changes nothing.
    CGfxVertexBufferManager::Release(b);
    EXPECT_EQ(free.Ranges(), (Ranges{{0, 32767}}));

    VertexRangeHandle other;
    CGfxVertexBufferManager::Reserve(other, 37, 4);
    layer.vertices->Trim();
    // Trim empties the entry but keeps its place in the list, so the buffer number 1 held by other
    // still fits.
    EXPECT_EQ(layer.vertices->Entries()[0].buffer, nullptr);
    EXPECT_NE(layer.vertices->Entries()[1].buffer, nullptr);
    // The next new buffer reuses the emptied entry.
    VertexRangeHandle again;
    ASSERT_TRUE(CGfxVertexBufferManager::Reserve(again, 5, 4));
    EXPECT_EQ(again.buffer, 0);

    layer.vertices->ReleaseBuffers();
    // The handle itself is not changed here: it is invalid while its buffer is gone and valid
    // again once the buffer is recreated.
    EXPECT_FALSE(CGfxVertexBufferManager::IsRangeValid(other));
    layer.vertices->RecreateBuffers();
    EXPECT_TRUE(CGfxVertexBufferManager::IsRangeValid(other));
    EXPECT_EQ(CGfxVertexBufferManager::GetRange(other)->GetVertexCount(), 4095);
}

TEST(BufferPools, WithoutAPoolNothingIsReserved) {
    VertexRangeHandle handle;
    EXPECT_FALSE(CGfxVertexBufferManager::Reserve(handle, 21, 6));
    EXPECT_FALSE(CGfxIndexBufferManager::Reserve(handle, 6, false));
    handle.buffer = 3;
    CGfxVertexBufferManager::Release(handle);
    EXPECT_EQ(handle.buffer, -1);
}

} // namespace BufferPoolsTest
