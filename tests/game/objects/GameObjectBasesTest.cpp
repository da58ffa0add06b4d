// The logic and game object bases in real hierarchies: the enter and leave
// bookkeeping with its saved flag, readiness and glimmering, the close-up
// test, use with and without an item, and hint cancelling.
#include "ObjectsTestSupport.h"

#include "core/files/MemoryStreams.h"
#include "game/hints/IHintSystem.h"
#include "game/inventory/IInventory.h"
#include "game/objects/GameObject.h"
#include "game/zoom/IZoomScene.h"
#include "game/zoom/ZoomContent.h"

namespace ObjectsTest {

// A logic object that counts the notices of "FirstEnterLeave".
class TNotedLogic : public CLogicObject {
    ORVEX_CLASS(TNotedLogic, CLogicObject)
public:
    // The base handler runs first so the object still reacts to the change itself. The counter
    // then rises only for a non-null property with the watched name, so other property changes
    // leave it alone.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override {
        CLogicObject::OnPropertyChanged(property);
        if (property && property->GetName() == "FirstEnterLeave")
            ++notices;
    }
    int notices = 0;
};
ORVEX_REGISTER_CLASS(TNotedLogic, 0) {}

// A game object that writes the items dropped on it.
class TDropTarget : public CGameObject {
    ORVEX_CLASS(TDropTarget, CGameObject)
public:
    // Replaces the base handling with a journal line, which lets a test tell an item drop from a
    // click. A null item would be written as "-".
    void UseOnObject(std::shared_ptr<CHierarchyObject> item) override {
        Journal().push_back("dropped " + (item ? item->GetName() : std::string("-")));
    }
};
ORVEX_REGISTER_CLASS(TDropTarget, 0) {}

namespace {

// Its selected item is always null. The use test needs only its presence as the current instance,
// since the item is passed to Use directly.
class TInventory final : public IInventory {
public:
    std::shared_ptr<IHierarchyObject> GetSelectedItem() const override { return nullptr; }
    int32_t GetInteractionState() const override { return 4; }
    void SetPlayerCanDropItem(bool) override {}
};

class TZoomScene final : public IZoomScene {
public:
    bool IsContentOpen() const override { return open.lock() != nullptr; }
    std::shared_ptr<IHierarchyObject> GetCurrentOpenContent() const override { return open.lock(); }
    // Held weakly, so the scene does not keep the content alive. Content that has been destroyed
    // counts as not open.
    std::weak_ptr<IHierarchyObject> open;
};

class THints final : public IHintSystem {
public:
    bool HasHintTargetsIn(const std::shared_ptr<IHierarchy>&) override { return false; }
    void PointAtTargets(const std::vector<std::shared_ptr<IHierarchyObject>>&) override {}
    void CancelHint() override { ++cancelled; }
    int cancelled = 0;
};

// The writer fills the local vector, so the returned bytes stay usable after the hierarchy is
// unloaded.
std::vector<uint8_t> ArchiveBytes(CHierarchy& hierarchy) {
    std::vector<uint8_t> bytes;
    hierarchy.SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes));
    return bytes;
}

using GameObjectBasesTest = ObjectsFixture;

TEST_F(GameObjectBasesTest, FirstEnterRepeatsUntilTheFirstLeaveWhichClearsTheFlagOnce) {
    auto logic = Make<TNotedLogic>("TNotedLogic", "Door");
    // One journaling action per event list, so the journal shows which lists ran and in what
    // order.
    for (const char* event : {"OnEnter", "OnFirstEnter", "OnLeave", "OnFirstLeave"})
        AddAction(logic, event);
    EXPECT_TRUE(GetBool(logic, "FirstEnterLeave"));

    m_hierarchy->Enter();
    EXPECT_TRUE(m_hierarchy->IsVisited());
    // The flag is still set because no leave has happened, so this direct call runs OnFirstEnter
    // and OnEnter again. That gives the second pair in the expected journal, before the single
    // leave adds OnFirstLeave and OnLeave.
    logic->OnEnter(); // entered again before it was ever left
    m_hierarchy->Leave();
    EXPECT_EQ(Journal(), (Strings{"OnFirstEnter", "OnEnter", "OnFirstEnter", "OnEnter", "OnFirstLeave", "OnLeave"}));
    EXPECT_FALSE(GetBool(logic, "FirstEnterLeave"));
    // The flag changed once, at the first leave. The second round below must not raise the count,
    // as the flag is already clear.
    EXPECT_EQ(logic->notices, 1);

    Journal().clear();
    m_hierarchy->Enter();
    m_hierarchy->Leave();
    EXPECT_EQ(Journal(), (Strings{"OnEnter", "OnLeave"}));
    EXPECT_EQ(logic->notices, 1);
}

TEST_F(GameObjectBasesTest, TheFlagIsSavedAndAReloadedObjectMarksItsHierarchyVisitedSilently) {
    // Covers both saved values: an object never left keeps the flag true, while one enter and
    // leave stores it as false.
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left once" : "never left");
        auto source = NewHierarchy();
        auto logic = MakeIn<CLogicObject>(*source, "CLogicObject", "Door");
        MakeIn(*source, "TJournalAction", "OnFirstEnter_Action", logic);
        MakeIn(*source, "TJournalAction", "OnEnter_Action", logic);
        if (left) {
            source->Enter();
            source->Leave();
        }
        const std::vector<uint8_t> bytes = ArchiveBytes(*source);
        // The source goes away and the journal is emptied before loading, so any entry found later
        // can only come from the load.
        source->Unload();
        Journal().clear();

        auto copy = NewHierarchy();
        copy->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
        auto loaded = std::dynamic_pointer_cast<CLogicObject>(copy->FindObject("Door"));
        ASSERT_TRUE(loaded);
        // The two checks mirror each other: with left true, the flag reads false and the copy is
        // already visited, although the copy itself was never entered.
        EXPECT_EQ(GetBool(loaded, "FirstEnterLeave"), !left);
        EXPECT_EQ(copy->IsVisited(), left);
        EXPECT_TRUE(Journal().empty());
        copy->Unload();
    }
}

TEST_F(GameObjectBasesTest, ReadinessAndGlimmerFollowVisibilityInputEnabledAndTheGlimmerFlag) {
    struct SCase {
        const char* name;
        bool parentHidden, hidden, noInput, disabled, noGlimmering;
        bool ready, glimmers;
    };
    // Each row after the first changes one input. All of them remove both results except "No
    // glimmering", which leaves the object ready and stops only the glimmer.
    const SCase cases[] = {
        {"plain", false, false, false, false, false, true, true},
        {"hidden", false, true, false, false, false, false, false},
        {"parent hidden", true, false, false, false, false, false, false},
        {"No Input", false, false, true, false, false, false, false},
        {"disabled", false, false, false, true, false, false, false},
        {"No glimmering", false, false, false, false, true, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = Make<CWidget>("CWidget", std::string("Parent ") + c.name);
        auto object = Make<CGameObject>("CGameObject", c.name, parent);
        // Hiding the parent leaves the object's own visible flag set, so that row shows readiness
        // depends on the ancestors too.
        parent->SetVisible(!c.parentHidden);
        object->SetVisible(!c.hidden);
        object->SetNoInput(c.noInput);
        object->SetEnabled(!c.disabled);
        ASSERT_TRUE(Property(object, "No glimmering")->SetBool(c.noGlimmering));
        EXPECT_EQ(object->IsReady(), c.ready);
        EXPECT_EQ(object->CanGlimmer(), c.glimmers);
    }

    auto object = Make<CGameObject>("CGameObject", "Switch");
    // SetShown(false) takes readiness away without clearing the visible flag, so the two states
    // must be kept apart.
    object->SetShown(false);
    EXPECT_TRUE(object->IsVisibleFlagSet());
    EXPECT_FALSE(object->IsReady());
    object->SetShown(true);
    EXPECT_TRUE(object->IsReady());
    // The setter is the inverse of the stored property: glimmering off means "No glimmering" is
    // true.
    object->SetGlimmering(false);
    EXPECT_TRUE(GetBool(object, "No glimmering"));
    object->SetGlimmering(true);
    EXPECT_FALSE(GetBool(object, "No glimmering"));
    EXPECT_FLOAT_EQ(object->GetFadeTime(), 0.35f);
}

TEST_F(GameObjectBasesTest, CurrentOfOwnerOnlyInsideTheOpenShownContent) {
    auto zoom = std::make_shared<TZoomScene>();
    IZoomScene::SetActive(zoom);
    auto content = Make<CZoomContent>("CZoomContent", "Content");
    auto other = Make<CZoomContent>("CZoomContent", "Other");
    // The object sits two levels below the content, inside a box, so the test must look past the
    // direct parent.
    auto inside = Make<CGameObject>("CGameObject", "Inside", Make<CWidget>("CWidget", "Box", content));
    auto outside = Make<CGameObject>("CGameObject", "Outside");

    zoom->open = content;
    EXPECT_TRUE(inside->IsCurrentOfOwner());
    // The open content counts as inside itself.
    EXPECT_TRUE(content->IsCurrentOfOwner());
    EXPECT_FALSE(outside->IsCurrentOfOwner());
    content->SetVisible(false);
    EXPECT_FALSE(inside->IsCurrentOfOwner()) << "open but hidden";
    content->SetVisible(true);
    zoom->open = other;
    EXPECT_FALSE(inside->IsCurrentOfOwner()) << "another content is open";
    // Also keeps this zoom scene from staying active for later tests.
    IZoomScene::SetActive(nullptr);
    EXPECT_FALSE(inside->IsCurrentOfOwner()) << "no zoom scene";
}

TEST_F(GameObjectBasesTest, UseDropsAnItemThroughTheInventoryOrClicksWithout) {
    auto target = Make<TDropTarget>("TDropTarget", "Lock");
    auto events = Make<TEventTarget>("TEventTarget", "Events");
    ASSERT_TRUE(target->ConnectTrigger("OnMouseLeftClick", events, "MouseLeftClick"));
    // Connected so that a right click would show up in the journal. The expected list has none, so
    // Use without an item acts as a left click only.
    ASSERT_TRUE(target->ConnectTrigger("OnMouseRightClick", events, "MouseRightClick"));
    AddAction(target, "OnClick");
    auto key = Make("CHierarchyObject", "Key");

    target->Use(key); // no inventory: nothing
    EXPECT_TRUE(Journal().empty());
    auto inventory = std::make_shared<TInventory>();
    IInventory::SetInstance(inventory);
    // With an inventory present the key goes to UseOnObject and no click follows. The null item in
    // the next call takes the click path instead: first the left-click trigger, then the OnClick
    // actions.
    target->Use(key);
    target->Use(nullptr);
    IInventory::SetInstance(nullptr);
    EXPECT_EQ(Journal(), (Strings{"dropped Key", "OnMouseLeftClick", "OnClick"}));
}

TEST_F(GameObjectBasesTest, CancelHintReachesTheCurrentHintSystemWhenThereIsOne) {
    auto object = Make<CGameObject>("CGameObject", "Vase");
    // No hint system is set yet, so this call must pass without effect. The final count of 1 comes
    // from the second call alone.
    object->CancelHint();
    auto hints = std::make_shared<THints>();
    IHintSystem::SetInstance(hints);
    object->CancelHint();
    IHintSystem::SetInstance(nullptr);
    EXPECT_EQ(hints->cancelled, 1);
    EXPECT_TRUE(object->GetHintText().empty());
    EXPECT_TRUE(object->GetSwitcherHintText().empty());
    EXPECT_TRUE(object->GetExtraHintText().empty());
}

} // namespace
} // namespace ObjectsTest
