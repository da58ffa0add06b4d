// The weak cache of a piece's owner: the nearest mini-game above the piece,
// kept without keeping it alive, looked up again once it is deleted or out
// of its hierarchy.
#include "../MinigamePlay.h"

#include "minigames/framework/MinigameHelpers.h"

namespace MinigameTest {
namespace {

class AncestorCacheTest : public MinigamePlay {};

TEST_F(AncestorCacheTest, TheCachedOwnerServesUntilItIsGoneThenTheNextOneAboveIsFound) {
    auto outer = Make<CBaseMinigame>("TMgGame", "Outer");
    auto inner = Make<CBaseMinigame>("TMgGame", "Inner", outer);
    auto holder = Piece("Holder", 0, 0, 10, 10, inner);
    auto piece = Piece("Piece", 0, 0, 10, 10, holder);
    TAncestorCache<CBaseMinigame> cache;
    EXPECT_EQ(cache.Peek(), nullptr);
    EXPECT_EQ(cache.Get(*piece), inner);
    EXPECT_EQ(cache.Peek(), inner);

    // Moved under the outer game: the cache keeps the inner one until told.
    ASSERT_TRUE(holder->MoveToParent(outer, false));
    EXPECT_EQ(cache.Get(*piece), inner);
    cache.Reset();
    EXPECT_EQ(cache.Get(*piece), outer);

    // Back under the inner game, which is then deleted: taken out of the
    // hierarchy (still held here), it no longer serves; released, the cache
    // holds nothing.
    ASSERT_TRUE(holder->MoveToParent(inner, false));
    cache.Reset();
    EXPECT_EQ(cache.Get(*piece), inner);
    ASSERT_TRUE(holder->MoveToParent(outer, false));
    m_hierarchy->DeleteObject(inner);
    EXPECT_EQ(cache.Get(*piece), outer) << "a detached owner is looked up again";
    std::weak_ptr<CBaseMinigame> gone = inner;
    inner.reset();
    EXPECT_TRUE(gone.expired()) << "the cache keeps no owner alive";

    // A piece with no mini-game above it has no owner.
    auto loose = Piece("Loose", 0, 0, 10, 10);
    TAncestorCache<CBaseMinigame> none;
    EXPECT_EQ(none.Get(*loose), nullptr);
}

} // namespace
} // namespace MinigameTest
