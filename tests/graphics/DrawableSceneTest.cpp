/*
 * Exercises the life of a drawable and the scenes that gather drawables for a frame. A drawable
 * must be attached and switched on to be visible; a scene collects the visible ones from itself
 * and its child scenes, and a separate sort then orders them by a key built from layer and order.
 * Scenes, parent links and the global registry do not keep their objects alive, so many tests drop
 * the last shared pointer and check that the entry stops counting. The registry is shared by the
 * whole process, which is why its counts are compared with a starting value.
 */
#include "graphics/GfxObject.h"
#include "graphics/GfxScene.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace DrawableSceneTest {
using namespace Orvex;

// A drawable that counts its hooks.
class CountingDrawable : public CGfxObject {
public:
    // The counters show how often a hook really ran, which the return values of DoAttach and
    // DoDetach alone would not prove.
    bool OnAttach() override {
        ++attaches;
        return true;
    }
    bool OnDetach() override {
        ++detaches;
        return true;
    }
    int attaches = 0;
    int detaches = 0;
};

// Returns a drawable that is ready to be collected. The caller has to keep the pointer, since
// adding the drawable to a scene does not hold it.
std::shared_ptr<CountingDrawable> Attached(uint32_t layer, uint32_t order) {
    auto drawable = std::make_shared<CountingDrawable>();
    drawable->SetLayer(static_cast<int32_t>(layer));
    drawable->SetOrder(order);
    drawable->Attach();
    return drawable;
}

TEST(Drawable, AttachAndDetachRunTheirHooksOnce) {
    CountingDrawable drawable;
    EXPECT_TRUE(drawable.GetVisible());
    EXPECT_FALSE(drawable.IsVisible());
    // Detaching something that was never attached is refused before the hook is reached, so the
    // counter stays at 0.
    EXPECT_FALSE(drawable.DoDetach());
    EXPECT_EQ(drawable.detaches, 0);
    EXPECT_TRUE(drawable.DoAttach());
    // A second attach returns false and leaves the hook count at 1.
    EXPECT_FALSE(drawable.DoAttach());
    EXPECT_EQ(drawable.attaches, 1);
    EXPECT_TRUE(drawable.IsVisible());
    // The visible switch and the attachment are separate conditions: here the drawable stays
    // attached and still stops being visible.
    drawable.SetVisible(false);
    EXPECT_FALSE(drawable.IsVisible());
    drawable.Detach();
    EXPECT_EQ(drawable.detaches, 1);
    EXPECT_FALSE(drawable.IsAttached());
    // A time source is refused once the drawable is detached.
    EXPECT_FALSE(drawable.SetTimeSource(std::make_shared<IGfxTimeSource>()));
}

TEST(Drawable, DrawKeyPacksLayerAndOrder) {
    CGfxObject drawable;
    // The layer fills the top four bits and the order the lower 28, so the default layer 7 with
    // order 0 reads 0x70000000.
    EXPECT_EQ(drawable.GetDrawKey(), 0x70000000u);
    EXPECT_EQ(drawable.GetLayer(), 7u);
    // Bit 28 would fall into the layer. It is masked off, which leaves order 5 and layer 7
    // untouched.
    drawable.SetOrder((1u << 28) + 5);
    EXPECT_EQ(drawable.GetOrder(), 5u);
    EXPECT_EQ(drawable.GetLayer(), 7u);
    // Only the low four bits of a layer are kept: 17 is binary 10001 and becomes 1.
    drawable.SetLayer(17);
    EXPECT_EQ(drawable.GetLayer(), 1u);
    EXPECT_EQ(drawable.GetOrder(), 5u);
    drawable.SetLayer(15);
    EXPECT_EQ(drawable.GetDrawKey(), 0xF0000005u);
}

TEST(Drawable, WorldTransformFollowsTheParentUnlessAbsolute) {
    const Matrix4 local = Matrix4::Translation(1, 2, 0);
    CGfxObject drawable;
    drawable.SetTransform(&local);
    // Without a parent the two getters return the same pointer, not merely equal matrices; the
    // comparison is of addresses.
    EXPECT_EQ(drawable.GetWorldTransform(), drawable.GetTransform());

    auto parent = std::make_shared<CHierarchyObject2D>();
    parent->SetPosition(vec2{10, 20});
    drawable.SetParent(parent);
    EXPECT_EQ(drawable.GetParent(), parent);
    // The translation sits in row 3, and the parent's position adds to the local one: 10 + 1 = 11
    // and 20 + 2 = 22.
    const Matrix4 world = *drawable.GetWorldTransform();
    EXPECT_FLOAT_EQ(world.m[3][0], 11.0f);
    EXPECT_FLOAT_EQ(world.m[3][1], 22.0f);

    // An absolute transform bypasses the parent that is still set, so x is 1 and not 11.
    drawable.SetAbsoluteTransform(&local);
    EXPECT_TRUE(drawable.IsAbsolute());
    EXPECT_FLOAT_EQ(drawable.GetWorldTransform()->m[3][0], 1.0f);

    // A parent that is not a 2D object stands at the identity.
    drawable.SetTransform(&local);
    auto plain = std::make_shared<CHierarchyObject>();
    drawable.SetParent(plain);
    EXPECT_FLOAT_EQ(drawable.GetWorldTransform()->m[3][0], 1.0f);

    // An expired parent counts as none.
    drawable.SetParent(parent);
    // This drops the last owner, as the drawable refers to its parent without owning it. The world
    // transform then falls back to the local matrix itself.
    parent.reset();
    EXPECT_EQ(drawable.GetWorldTransform(), drawable.GetTransform());
}

TEST(Drawable, RegistryListsLiveDrawablesOnly) {
    // Drawables that exist outside this test may be registered too, so the count is only compared
    // with this value.
    const size_t before = CGfxObject::GetDrawableCount();
    auto drawable = std::make_shared<CountingDrawable>();
    drawable->Attach();
    int visited = 0;
    CGfxObject::ForEachDrawable([&](CGfxObject& d) { visited += &d == drawable.get(); });
    EXPECT_EQ(visited, 1);
    // Kept as an address to compare with and not dereferenced after the reset.
    CGfxObject* gone = drawable.get();
    drawable.reset();
    EXPECT_EQ(CGfxObject::GetDrawableCount(), before);
    CGfxObject::ForEachDrawable([&](CGfxObject& d) { EXPECT_NE(&d, gone); });
}

// The registry keeps its list by moving the last entry into a removed
// one's place: after removals in the middle every live drawable is still
// visited exactly once, and a drawable that a visit destroys is not visited
// afterwards in the same walk.
TEST(Drawable, RegistryWalkAfterRemovalsAndDuringDestruction) {
    const size_t before = CGfxObject::GetDrawableCount();
    std::vector<std::shared_ptr<CountingDrawable>> drawables;
    for (int i = 0; i < 8; ++i)
        drawables.push_back(std::make_shared<CountingDrawable>());
    // With only these eight registered in order, removing 2 moves 7 into its place, removing 5
    // moves 6 there, and removing 0 moves 6 once more. The registry then holds 6, 1, 7, 3, 4, so
    // an entry that was moved twice must still be found.
    drawables[2].reset();
    drawables[5].reset();
    drawables[0].reset();
    EXPECT_EQ(CGfxObject::GetDrawableCount(), before + 5);
    // Counts visits per address, so a drawable skipped by the walk shows as 0 and one visited
    // twice as 2.
    std::map<const CGfxObject*, int> seen;
    CGfxObject::ForEachDrawable([&](CGfxObject& d) { ++seen[&d]; });
    for (const auto& drawable : drawables) {
        if (drawable) {
            EXPECT_EQ(seen[drawable.get()], 1);
        }
    }

    // Whichever of the two is reached first destroys the other.
    std::shared_ptr<CountingDrawable> a = drawables[3], b = drawables[6];
    const CGfxObject* rawA = a.get();
    const CGfxObject* rawB = b.get();
    // Clearing both slots leaves a and b as the sole owners, so a reset inside the walk destroys
    // the drawable at once.
    drawables[3].reset();
    drawables[6].reset();
    int reached = 0;
    CGfxObject::ForEachDrawable([&](CGfxObject& d) {
        if (&d == rawA || &d == rawB) {
            ++reached;
            (&d == rawA ? b : a).reset();
        }
    });
    // Five drawables were alive, and the walk destroyed one of this pair before reaching it, which
    // leaves four.
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(CGfxObject::GetDrawableCount(), before + 4);
    drawables.clear();
    a.reset();
    b.reset();
    EXPECT_EQ(CGfxObject::GetDrawableCount(), before);
}

TEST(GfxScene, CollectsVisibleDrawablesInDrawKeyOrderStably) {
    auto scene = std::make_shared<CGfxScene2D>();
    // a, b and e share the key 0x70000003, while c has 0xF0000000 and d has 0x00000009. Sorting
    // upwards puts d first and c last.
    auto a = Attached(7, 3), b = Attached(7, 3), c = Attached(15, 0), d = Attached(0, 9), e = Attached(7, 3);
    auto hidden = Attached(7, 1);
    hidden->SetVisible(false);
    auto detached = std::make_shared<CountingDrawable>();
    // The insertion order differs from the sorted one, with a, b and e added in that sequence; a
    // stable sort must keep it. The hidden and the detached drawable are dropped while collecting,
    // so seven entries give five.
    for (const auto& drawable : {c, a, hidden, b, detached, d, e})
        scene->AddObject(drawable);
    std::vector<std::shared_ptr<CGfxObject>> list;
    scene->CollectDrawables(list);
    ASSERT_EQ(list.size(), 5u);
    SortDrawList(list);
    const std::vector<std::shared_ptr<CGfxObject>> expected = {d, a, b, e, c};
    EXPECT_EQ(list, expected);
}

TEST(GfxScene, DuplicatesAreKeptAndRemovedOneAtATime) {
    CGfxScene2D scene;
    auto drawable = Attached(7, 0);
    scene.AddObject(drawable);
    scene.AddObject(drawable);
    std::vector<std::shared_ptr<CGfxObject>> list;
    scene.CollectOwnDrawables(list);
    EXPECT_EQ(list.size(), 2u);
    // One call removes one entry, so the drawable is still contained afterwards and a third
    // removal finds nothing.
    EXPECT_TRUE(scene.RemoveObject(drawable));
    EXPECT_EQ(scene.GetObjectCount(), 1u);
    EXPECT_TRUE(scene.Contains(drawable));
    EXPECT_TRUE(scene.RemoveObject(drawable));
    EXPECT_FALSE(scene.RemoveObject(drawable));
}

TEST(GfxScene, PrunesExpiredEntriesWhenTheListOutgrowsItsThreshold) {
    CGfxScene2D scene;
    auto kept = Attached(7, 0);
    // Apart from kept, the drawables expire as soon as AddObject returns. Their entries stay in
    // the list and still count, because reaching the threshold of 2048 does not prune; exceeding
    // it does.
    for (int i = 0; i < 2048; ++i) {
        if (i == 100)
            scene.AddObject(kept);
        else
            scene.AddObject(std::make_shared<CGfxObject>());
    }
    EXPECT_EQ(scene.GetObjectCount(), 2048u);
    EXPECT_EQ(scene.GetPruneThreshold(), 2048u);
    // The 2049th entry prunes; the new drawable is still alive then.
    scene.AddObject(std::make_shared<CGfxObject>());
    // The survivors are kept and the drawable just added, with kept still at the front. The
    // threshold rises to 3072, so the next additions do not prune again.
    EXPECT_EQ(scene.GetObjectCount(), 2u);
    EXPECT_EQ(scene.GetPruneThreshold(), 3072u);
    EXPECT_EQ(scene.GetObject(0), kept);
}

TEST(GfxScene, ChildScenesAreWalkedAndForgottenWhenGone) {
    auto root = std::make_shared<CGfxScene2D>();
    auto first = std::make_shared<CGfxScene2D>();
    auto second = std::make_shared<CGfxScene2D>();
    auto grandchild = std::make_shared<CGfxScene2D>();
    auto a = Attached(7, 1), b = Attached(7, 2), c = Attached(7, 3);
    first->AddObject(a);
    second->AddObject(b);
    grandchild->AddObject(c);
    EXPECT_TRUE(root->AddScene(std::static_pointer_cast<CGfxScene>(first)));
    // A scene that is already a child is refused, and so is a null one below.
    EXPECT_FALSE(root->AddScene(std::static_pointer_cast<CGfxScene>(first)));
    EXPECT_TRUE(root->AddScene(std::static_pointer_cast<CGfxScene>(second)));
    EXPECT_TRUE(first->AddScene(std::static_pointer_cast<CGfxScene>(grandchild)));
    EXPECT_FALSE(root->AddScene(nullptr));

    std::vector<std::shared_ptr<CGfxScene>> scenes;
    root->GetScenes(scenes);
    // A child's own children come before its next sibling, hence grandchild ahead of second.
    std::vector<std::shared_ptr<CGfxScene>> depthFirst = {first, grandchild, second};
    EXPECT_EQ(scenes, depthFirst);

    // Both vectors hold shared pointers to first. They must be emptied, or the reset below would
    // not destroy the scene.
    scenes.clear();
    depthFirst.clear();
    first.reset();
    std::vector<std::shared_ptr<CGfxObject>> list;
    root->CollectDrawables(list);
    // The grandchild is still alive through its local pointer, but it was reachable only through
    // first, so c is not collected. The walk also drops the dead entry, which leaves one child
    // scene.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], b);
    EXPECT_EQ(root->GetSceneCount(), 1u);
    EXPECT_TRUE(root->RemoveScene(std::static_pointer_cast<CGfxScene>(second)));
    EXPECT_FALSE(root->RemoveScene(std::static_pointer_cast<CGfxScene>(second)));
}

TEST(GfxViewport, DefaultsAndPixelRectangles) {
    CGfxViewport viewport;
    EXPECT_TRUE(viewport.GetClear());
    EXPECT_EQ(*viewport.GetClearColor(), (color{0, 0, 0, 1}));
    int32_t x, y, w, h;
    viewport.GetPixelRect(1024, 768, x, y, w, h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({0, 0, 1024, 768}));
    viewport.SetRect(0.3333f, 0.0f, 0.5f, 0.5f);
    viewport.GetPixelRect(1024, 768, x, y, w, h);
    // The rectangle is given as fractions of the target: 0.3333 of 1024 is about 341.3 and becomes
    // 341, and half of 1024 by 768 is 512 by 384.
    EXPECT_EQ(x, 341);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 384);
}

} // namespace DrawableSceneTest
