// Graphic items of 2-D objects (creation, attachment, graphics scenes, draw
// order, layer, visibility) and the straight flight.
#include "SceneTestSupport.h"

#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/Object2DFlight.h"

namespace SceneTest {

// Counts "OnFlightFinished" of the objects it is connected to.
class TSceneFlightWatcher : public CHierarchyObject {
    ORVEX_CLASS(TSceneFlightWatcher, CHierarchyObject)
public:
    // Writes to the journal besides counting, so the landing can be placed among other journal
    // entries.
    void Landed(const SEventCallInfo& info) {
        ++landings;
        Journal().push_back("landed");
    }
    int landings = 0;
};
// ConnectTrigger finds the method by this name, so the string must stay the same as the one used
// in Watch.
ORVEX_REGISTER_CLASS(TSceneFlightWatcher, 0) { b.Method("Landed", &TSceneFlightWatcher::Landed); }

namespace GraphicItemsTest_ {

using Strings = std::vector<std::string>;

// Starts a second flight from its end hook, once.
class TRelay2D : public CHierarchyObject2D {
public:
    // The flag is set before the new flight starts, so the end of the second flight only writes
    // "hook" and does not start a third.
    void OnFlightFinishedHook() override {
        Journal().push_back("hook");
        if (!relayed) {
            relayed = true;
            StartFlight(vec2{0, 0}, vec2{0, 10}, 1.0f, false, CObject2DFlight::MODE_DURATION);
        }
    }
    bool relayed = false;
};

// Creates an object and links it under the parent. The order of these calls matters for drawing,
// because children are walked in the order they were linked.
template <class T = CHierarchyObject2D>
std::shared_ptr<T> Child(const std::shared_ptr<CHierarchyObject>& parent, const std::string& name) {
    auto child = New<T>(name);
    Link(parent, child);
    return child;
}

class GraphicItemsTest : public SceneTest {
protected:
    // Must be called before the flight ends, or its landing is not counted. The check on the
    // connection makes a wrong name fail here and not later as a puzzling count of 0.
    std::shared_ptr<TSceneFlightWatcher> Watch(const std::shared_ptr<CHierarchyObject2D>& object) {
        auto watcher = objects.Add(New<TSceneFlightWatcher>("Watcher"));
        EXPECT_TRUE(object->ConnectTrigger("OnFlightFinished", watcher, "Landed"));
        return watcher;
    }
};

// --- drawables ----------------------------------------------------------------------------------

TEST_F(GraphicItemsTest, ItemsAreMadeByKindAndTakeTheirOwnerAndLayer) {
    auto object = New<CHierarchyObject2D>("A");
    // Set before any item exists, so the 3 found on the items must be handed over when they are
    // made.
    object->SetLayer(3);
    // The index is the kind number given to CreateGfxItem, so the order of the names matters.
    const char* kinds[] = {"image", "text", "custom", "particles"};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        std::shared_ptr<CGfxObject> item = object->CreateGfxItem(kind);
        ASSERT_NE(item, nullptr);
        auto& fake = dynamic_cast<FakeDrawable&>(*item);
        EXPECT_EQ(fake.kind, kinds[kind]);
        EXPECT_EQ(fake.GetParent(), object);
        EXPECT_EQ(fake.layer, 3);
    }
    // The first number past the known kinds gives null and leaves no trace: the list and the
    // renderer both stay at four.
    EXPECT_EQ(object->CreateGfxItem(4), nullptr);
    EXPECT_EQ(object->GetGfxItems().size(), 4u);
    EXPECT_EQ(renderer->made.size(), 4u);
    // These two come from calls of their own and bring the list to six items, which is why five
    // remain after the removal below.
    EXPECT_EQ(AsFake(object->CreateGfxWideImage()).kind, "wide");
    EXPECT_EQ(AsFake(object->CreateGfxAnimatedCustom()).kind, "animated");

    object->SetLayer(9);
    for (const auto& item : object->GetGfxItems())
        EXPECT_EQ(AsFake(item).layer, 9);
    EXPECT_EQ(object->GetLayer(), 9);

    // Removal drops the item from the list only.
    auto first = object->GetGfxItems().front();
    object->RemoveGfxItem(first);
    EXPECT_EQ(object->GetGfxItems().size(), 5u);
    EXPECT_EQ(object->GetGfxItems().front()->GetParent(), object);

    SetEngineRoot(nullptr);
    EXPECT_EQ(object->CreateGfxItem(0), nullptr) << "no renderer without an engine root";
    EXPECT_EQ(object->GetGfxItems().size(), 5u);
    // The root is shared with code beyond this test, so it has to be put back.
    SetEngineRoot(&Root());
}

TEST_F(GraphicItemsTest, ItemsAreAttachedWhileTheHierarchyIsActive) {
    auto root = MakeHierarchy("Loc");
    auto object = Child(root, "A");
    object->AttachToHierarchy(hierarchy);
    // Switched on after attaching and without the activation call, so items attached below owe it
    // to their creation and not to OnHierarchyActivated.
    hierarchy->active = true;

    auto image = object->CreateGfxImage();
    auto text = object->CreateGfxText();
    auto particles = object->CreateGfxParticleEmitter();
    auto custom = object->CreateGfxCustom();
    EXPECT_TRUE(AsFake(image).attached);
    EXPECT_TRUE(AsFake(text).attached);
    EXPECT_TRUE(AsFake(particles).attached);
    EXPECT_FALSE(AsFake(custom).attached) << "custom geometry waits for the next activation";

    object->OnHierarchyActivated();
    EXPECT_TRUE(AsFake(custom).attached);
    // Deactivation detaches the items but leaves them in the object's list, ready for the next
    // activation.
    object->OnHierarchyDeactivated();
    for (const auto& item : object->GetGfxItems())
        EXPECT_FALSE(AsFake(item).attached);
}

TEST_F(GraphicItemsTest, VisibilityAndColourArePushedToTheItems) {
    auto parent = New<CHierarchyObject2D>("Parent");
    auto child = Child(parent, "Child");
    auto item = child->CreateGfxImage();
    parent->Hide();
    EXPECT_FALSE(AsFake(item).visible) << "hiding the parent hides the child's items";
    parent->Show();
    EXPECT_TRUE(AsFake(item).visible);
    // Both flags are now off. Showing the parent again restores only its own, and an item is
    // visible only if its object and the parent are both shown.
    child->Hide();
    parent->Hide();
    parent->Show();
    EXPECT_FALSE(AsFake(item).visible) << "the child's own flag keeps its items hidden";

    child->SetColor(color{0.5f, 0.5f, 0.5f, 1.0f});
    // The update also hands its time step on to the items, which is where the 0.25 comes from.
    child->Update(0.25f);
    EXPECT_EQ(AsFake(item).tint, (color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(AsFake(item).updated, 0.25f);
}

TEST_F(GraphicItemsTest, ItemsLiveInTheGraphicsSceneOfTheEnclosing2DScene) {
    auto scene = New<CBaseScene2D>("Scene");
    auto object = Child(scene, "A");
    auto inner = Child(object, "B");
    // Neither object was given a scene, so both find it through their ancestors, the inner one
    // across two levels.
    EXPECT_EQ(object->GetCurrentGfxScene(), scene->GetGfxScene());
    EXPECT_EQ(inner->GetCurrentGfxScene(), scene->GetGfxScene());

    auto item = object->CreateGfxImage();
    auto innerItem = inner->CreateGfxImage();
    EXPECT_TRUE(scene->GetGfxScene()->Contains(item));
    EXPECT_TRUE(scene->GetGfxScene()->Contains(innerItem));

    // The scene the object already uses does not reach the children.
    auto elsewhere = std::make_shared<CGfxScene>();
    // Gives the inner object a scene different from its parent's, so that a later change reaching
    // it can be told from one that does not.
    inner->SetGfxScene(elsewhere, false);
    object->SetGfxScene(scene->GetGfxScene(), true);
    EXPECT_EQ(inner->GetCurrentGfxScene(), elsewhere);
    EXPECT_TRUE(elsewhere->Contains(innerItem));
    EXPECT_FALSE(scene->GetGfxScene()->Contains(innerItem));

    // Another scene takes the drawables of the whole subtree.
    auto other = std::make_shared<CGfxScene>();
    // The scene really changes this time, so the call goes down the tree and also replaces the one
    // set on the inner object.
    object->SetGfxScene(other, true);
    EXPECT_TRUE(other->Contains(item));
    EXPECT_TRUE(other->Contains(innerItem));
    EXPECT_FALSE(scene->GetGfxScene()->Contains(item));
    // Brings both items back into the first scene, so the release below has something to remove
    // and something to leave alone.
    object->SetGfxScene(scene->GetGfxScene(), true);

    // Releasing takes the object's drawables out of the scene.
    object->ReleaseGfxItems();
    EXPECT_TRUE(object->GetGfxItems().empty());
    EXPECT_FALSE(scene->GetGfxScene()->Contains(item));
    EXPECT_TRUE(scene->GetGfxScene()->Contains(innerItem));
}

TEST_F(GraphicItemsTest, DetachingDropsTheItemsAtOnceOnlyWhileTearingDown) {
    auto root = MakeHierarchy("Loc");
    auto scene = Child<CBaseScene2D>(root, "Scene");
    auto kept = Child(scene, "Kept");
    auto dropped = Child(scene, "Dropped");
    AttachSubtree(root, hierarchy);
    // The local pointers keep the items alive after the objects drop them, so the scene can still
    // be asked about them.
    auto keptItem = kept->CreateGfxImage();
    auto droppedItem = dropped->CreateGfxImage();
    EXPECT_EQ(keptItem->GetParent(), kept);
    EXPECT_EQ(droppedItem->GetParent(), dropped);

    dropped->DetachFromHierarchy();
    EXPECT_TRUE(dropped->GetGfxItems().empty());
    EXPECT_FALSE(scene->GetGfxScene()->Contains(droppedItem));

    // From here on removal of a single item does nothing, while detaching still empties the
    // object's list but skips the scene.
    hierarchy->tearingDown = true;
    kept->RemoveGfxItem(keptItem);
    EXPECT_EQ(kept->GetGfxItems().size(), 1u) << "nothing is removed one by one while tearing down";
    kept->DetachFromHierarchy();
    EXPECT_TRUE(kept->GetGfxItems().empty());
    EXPECT_TRUE(scene->GetGfxScene()->Contains(keptItem)) << "left in the scene, which goes with the hierarchy";
}

TEST_F(GraphicItemsTest, RefreshingOrdersTheItemsAsTheTreeIsWalked) {
    auto parent = New<CHierarchyObject2D>("Parent");
    auto first = Child(parent, "First");
    auto second = Child(parent, "Second");
    auto inner = Child(first, "Inner");
    // A braced list is evaluated from left to right, so the items are created in this order. It is
    // also the expected walk: an object's own items, then each child with its whole subtree before
    // the next child.
    std::vector<std::shared_ptr<IGfxObject2D>> walk = {parent->CreateGfxImage(), parent->CreateGfxText(),
                                                       first->CreateGfxImage(), inner->CreateGfxImage(),
                                                       second->CreateGfxImage()};
    uint32_t previousLast = 0;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        parent->RefreshGraphics();
        for (size_t i = 0; i < walk.size(); ++i) {
            const uint32_t order = AsFake(walk[i]).order;
            if (i == 0)
                EXPECT_GT(order, previousLast) << "each pass gives new, larger numbers";
            else
                EXPECT_GT(order, AsFake(walk[i - 1]).order) << i;
        }
        // The next pass must start above this number. If the first pass gave 1 to 5, the second
        // would have to begin at 6 or more.
        previousLast = AsFake(walk.back()).order;
    }

    // A new draw order restamps the items.
    const uint32_t before = AsFake(walk[2]).order;
    // No RefreshGraphics call follows, so the setter itself must bring the new number.
    first->SetDrawOrder(first->GetDrawOrder() + 100);
    EXPECT_GT(AsFake(walk[2]).order, before);
}

// --- flights ------------------------------------------------------------------------------------

TEST_F(GraphicItemsTest, AFlightAtASpeedIsHalfWayAfterHalfItsTimeAndLandsOnce) {
    auto object = New<CHierarchyObject2D>("A");
    auto watcher = Watch(object);
    // The way from (0, 0) to (300, 400) is 500 long, and at speed 100 that takes 5 seconds.
    ASSERT_TRUE(object->StartFlight(vec2{0, 0}, vec2{300, 400}, 100.0f, false, CObject2DFlight::MODE_SPEED));
    EXPECT_EQ(object->GetMotionDuration(), 5.0f);
    // A value no real remaining time would have, so that a write to it shows.
    float remaining = -1.0f;
    EXPECT_TRUE(object->IsAnimating(remaining));
    EXPECT_EQ(remaining, -1.0f) << "the remaining time is left untouched";

    // Five steps of 0.5 make 2.5 of 5 seconds, half the way.
    for (int i = 0; i < 5; ++i)
        object->Update(0.5f);
    EXPECT_TRUE(Near(object->GetPosition(), {150, 200}));
    EXPECT_EQ(watcher->landings, 0);

    // Four more steps reach 4.5 seconds, so the flight must still run. The tenth step ends it at
    // exactly 5.0, because sums of 0.5 carry no rounding error.
    for (int i = 0; i < 4; ++i)
        object->Update(0.5f);
    EXPECT_TRUE(object->IsMotionRunning());
    object->Update(0.5f);
    // Compared exactly, unlike the half-way point: the landing must put the object on the end
    // point itself.
    EXPECT_EQ(object->GetPosition(), (vec2{300, 400}));
    EXPECT_EQ(watcher->landings, 1);
    EXPECT_FALSE(object->IsMotionRunning());
    EXPECT_EQ(object->GetMotion(), nullptr);
    object->Update(0.5f);
    EXPECT_EQ(watcher->landings, 1);
}

TEST_F(GraphicItemsTest, FlightsThatCannotTakeTimeDoNotStart) {
    auto object = New<CHierarchyObject2D>("A");
    struct Case {
        const char* name;
        vec2 end;
        float value;
        int32_t mode;
    };
    // The value is a speed in mode 1 and a duration in mode 0. Equal start and end give a distance
    // of 0 and so a time of 0, even at a valid speed.
    const Case cases[] = {{"speed 0", {300, 400}, 0.0f, 1},
                          {"negative speed", {300, 400}, -5.0f, 1},
                          {"start equals end", {0, 0}, 100.0f, 1},
                          {"zero duration", {300, 400}, 0.0f, 0},
                          {"unknown mode", {300, 400}, 1.0f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(object->StartFlight(vec2{0, 0}, c.end, c.value, false, c.mode));
        EXPECT_EQ(object->GetMotion(), nullptr);
        EXPECT_EQ(object->GetMotionDuration(), 0.0f);
    }
}

TEST_F(GraphicItemsTest, FinishingOrReplacingAFlight) {
    auto object = New<CHierarchyObject2D>("A");
    auto watcher = Watch(object);
    ASSERT_TRUE(object->StartFlight(vec2{0, 0}, vec2{10, 0}, 2.0f, false, CObject2DFlight::MODE_DURATION));
    // 0.5 of 2 seconds is a quarter of the way to x = 10, so 2.5.
    object->Update(0.5f);
    EXPECT_TRUE(Near(object->GetPosition(), {2.5f, 0}));

    // A second flight replaces the first without its end event.
    ASSERT_TRUE(object->StartFlight(vec2{0, 0}, vec2{0, 50}, 1.0f, false, CObject2DFlight::MODE_DURATION));
    EXPECT_EQ(watcher->landings, 0);
    // Jumps to the end of the running flight and sends its end event. With no flight left, the
    // second call below does nothing.
    object->FinishAnimations();
    EXPECT_EQ(object->GetPosition(), (vec2{0, 50}));
    EXPECT_EQ(watcher->landings, 1);
    EXPECT_EQ(object->GetMotion(), nullptr);
    object->FinishAnimations();
    EXPECT_EQ(watcher->landings, 1);
}

TEST_F(GraphicItemsTest, WorldFlightsReachWorldPointsUnderATransformedParent) {
    auto parent = New<CHierarchyObject2D>("Parent");
    parent->SetPosition(vec2{100, 100});
    parent->SetScale(vec2{2, 2});
    auto object = Child(parent, "A");
    // World points are converted through the parent: (100, 100) is local (0, 0), and (300, 100) is
    // local (100, 0) because of the scale of 2. Half way is world (200, 100) and local (50, 0).
    ASSERT_TRUE(object->StartFlight(vec2{100, 100}, vec2{300, 100}, 1.0f, true, CObject2DFlight::MODE_DURATION));
    object->Update(0.5f);
    EXPECT_TRUE(Near(object->GetWorldPosition(), {200, 100}));
    EXPECT_TRUE(Near(object->GetPosition(), {50, 0}));
    object->Update(0.5f);
    EXPECT_TRUE(Near(object->GetWorldPosition(), {300, 100}));
}

TEST_F(GraphicItemsTest, AFlightStartedByTheEndOfTheLastOneKeepsRunning) {
    auto object = New<TRelay2D>("A");
    ASSERT_TRUE(object->StartFlight(vec2{0, 0}, vec2{10, 0}, 1.0f, false, CObject2DFlight::MODE_DURATION));
    // The hook runs inside this update and starts the next flight there. Ending the first flight
    // must therefore not clear the motion after the hook has run, or the new one would be lost.
    object->Update(1.0f);
    EXPECT_TRUE(object->IsMotionRunning()) << "the relayed flight runs";
    object->Update(0.5f);
    EXPECT_TRUE(Near(object->GetPosition(), {0, 5}));
    object->FinishAnimations();
    // One "hook" for each of the two flights. A third entry would mean that the relay had started
    // again.
    EXPECT_EQ(Journal(), (Strings{"hook", "hook"}));
    EXPECT_EQ(object->GetPosition(), (vec2{0, 10}));
}

} // namespace GraphicItemsTest_
} // namespace SceneTest
