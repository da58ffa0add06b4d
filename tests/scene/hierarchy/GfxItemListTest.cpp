// The drawable list of 2-D objects: the first item kept in place, later ones
// in pooled blocks; order, ownership and the pool's balance through growth,
// erasing and clearing.
#include "SceneTestSupport.h"

#include "core/rtti/ObjectPool.h"
#include "scene/hierarchy/GfxItemList.h"

#include <algorithm>

namespace SceneTest {
namespace GfxItemListTest_ {

std::vector<std::string> Kinds(const CGfxItemList& list) {
    std::vector<std::string> kinds;
    for (const auto& item : list)
        kinds.push_back(AsFake(item).kind);
    return kinds;
}

std::vector<std::shared_ptr<IGfxObject2D>> MakeItems(int count) {
    std::vector<std::shared_ptr<IGfxObject2D>> items;
    for (int i = 0; i < count; ++i)
        items.push_back(std::make_shared<FakeDrawable>(std::to_string(i)));
    return items;
}

TEST(GfxItemListTest, KeepsOrderAndOwnershipWhileGrowingErasingAndClearing) {
    const long long balance = GetPooledBlockBalance();
    {
        auto items = MakeItems(9);
        CGfxItemList list;
        EXPECT_TRUE(list.empty());

        // The first item takes no block of its own.
        list.push_back(items[0]);
        EXPECT_EQ(GetPooledBlockBalance(), balance) << "the first item lives in the list";
        EXPECT_EQ(list.size(), 1u);
        EXPECT_EQ(list.front(), items[0]);
        EXPECT_EQ(items[0].use_count(), 2);

        // Growing moves the items, in order, without taking or dropping a
        // count.
        for (int i = 1; i < 9; ++i) {
            list.push_back(items[i]);
            ASSERT_EQ(list.size(), static_cast<size_t>(i + 1));
            for (int j = 0; j <= i; ++j)
                ASSERT_EQ(list[j], items[j]) << "after " << i << " at " << j;
        }
        for (const auto& item : items)
            EXPECT_EQ(item.use_count(), 2);
        EXPECT_EQ(list.capacity(), 16u);
        EXPECT_EQ(GetPooledBlockBalance(), balance + 1) << "one block held, the outgrown ones given back";

        // An item of the list appended to it again.
        list.push_back(list[3]);
        EXPECT_EQ(list.back(), items[3]);
        EXPECT_EQ(items[3].use_count(), 3);

        // Erasing from the front, the middle and the end.
        auto at = list.erase(list.begin());
        EXPECT_EQ(*at, items[1]);
        at = list.erase(std::find(list.begin(), list.end(), items[5]));
        EXPECT_EQ(*at, items[6]);
        list.erase(list.end() - 1);
        EXPECT_EQ(Kinds(list), (std::vector<std::string>{"1", "2", "3", "4", "6", "7", "8"}));
        EXPECT_EQ(items[0].use_count(), 1);
        EXPECT_EQ(items[3].use_count(), 2);
        EXPECT_EQ(items[5].use_count(), 1);

        // Clearing drops every count and keeps the storage.
        list.clear();
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(list.begin(), list.end());
        for (const auto& item : items)
            EXPECT_EQ(item.use_count(), 1);
        list.push_back(items[2]);
        EXPECT_EQ(Kinds(list), (std::vector<std::string>{"2"}));
        EXPECT_EQ(list.capacity(), 16u);
    }
    EXPECT_EQ(GetPooledBlockBalance(), balance) << "the block goes back with the list";
}

TEST(GfxItemListTest, TheInPlaceItemLeavesCleanlyByEveryWay) {
    const long long balance = GetPooledBlockBalance();
    auto items = MakeItems(2);
    {
        CGfxItemList list;
        list.push_back(items[0]);
        // Erased: the list is empty and in place again for the next item.
        list.erase(list.begin());
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(items[0].use_count(), 1);
        list.push_back(items[1]);
        EXPECT_EQ(list.front(), items[1]);
        EXPECT_EQ(list.capacity(), 1u);
    }
    EXPECT_EQ(items[1].use_count(), 1) << "the list's end drops the in-place item";
    {
        CGfxItemList list;
        list.push_back(items[0]);
        list.push_back(items[1]);
        EXPECT_EQ(Kinds(list), (std::vector<std::string>{"0", "1"}));
        EXPECT_EQ(list.capacity(), 2u);
    }
    EXPECT_EQ(items[0].use_count(), 1);
    EXPECT_EQ(items[1].use_count(), 1);
    EXPECT_EQ(GetPooledBlockBalance(), balance);
}

} // namespace GfxItemListTest_
} // namespace SceneTest
