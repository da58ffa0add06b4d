// The game inventory in a real hierarchy with a strip of twenty slots:
// collecting (a further instance, a non-collectable item, a full strip),
// picking and exchanging, dropping with and without a flight, returning a
// non-collectable item, using the last instance up, the held item restored
// on entry, the current instance, and the developer's collect shortcut.
#include "InventoryTestSupport.h"

#include "core/rtti/ClassRegistration.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/logic/actions/ItemActions.h"
#include "game/logic/conditions/ItemConditions.h"
#include "gui/widgets/Panel.h"
#include "input/LowLevelInput.h"

#include <algorithm>
#include <string>
#include <vector>

namespace InventoryTest {

// A scene object that takes an item back through "InsertItem".
class TItemHome : public CHierarchyObject2D {
    ORVEX_CLASS(TItemHome, CHierarchyObject2D)
public:
    void InsertItem(std::shared_ptr<CItem> item) {
        // The item is not stored; the journal line alone proves the call and its place among the
        // other events.
        TJournalAction::Journal().push_back("InsertItem " + item->GetName());
    }
};

// The method is registered so that it can be found by name; its name in the registry is what links
// an item's return to this object.
ORVEX_REGISTER_CLASS(TItemHome, 0) { b.Method("InsertItem", &TItemHome::InsertItem); }

namespace {

using Strings = std::vector<std::string>;

// Runs one inventory with recorded sounds, and actions that write their names into a shared
// journal when their event runs. The tests compare the whole journal, so a missing, extra or
// misplaced event fails them.
class GameInventoryTest : public InventoryFixture {
public:
    void SetUp() override {
        InventoryFixture::SetUp();
        // The sounds object is global, so the former one is kept and put back in TearDown.
        m_previousSounds = CProject_MechanicsSounds::SetCurrent(sounds);
        inventory = MakeInventory("Inventory");
        // The inventory is made with a single slot; entering fills the strip up to kStripSlots,
        // and the tests rely on those slots.
        inventory->OnEnter();
        ASSERT_EQ(inventory->GetSlots().size(), CInventoryBase::kStripSlots);
    }
    void TearDown() override {
        SetCheatProfileActive(false);
        CProject_MechanicsSounds::SetCurrent(m_previousSounds);
        InventoryFixture::TearDown();
    }

    // An inventory with a slots panel 400 wide holding one slot 64 wide at
    // x 40, and a journal action in its pick event.
    std::shared_ptr<CInventory> MakeInventory(const std::string& name) {
        auto made = MakeGameInventory(name);
        // The part of an action's name before the underscore is the event that runs it, and the
        // full name is what lands in the journal.
        Make<TJournalAction>("TJournalAction", "OnItemPickFromInv_picked", made);
        Make<TJournalAction>("TJournalAction", "OnItemDropToInv_dropped", made);
        return made;
    }
    std::shared_ptr<CItem> MakeItem(const std::string& name, bool collectable = true) {
        auto item = Make<CItem>("CItem", name);
        item->m_collectable = collectable;
        // Each item gets its own actions with its name at the end, so the journal tells which item
        // an event belongs to.
        for (const char* event : {"OnFlightStart", "OnFlightEnd", "OnReturnedToMap", "OnItemDrop"})
            Make<TJournalAction>("TJournalAction", std::string(event) + "_" + name, item);
        return item;
    }
    std::shared_ptr<CInventorySlot> Slot(size_t index) const {
        // An index past the strip throws instead of reading beyond the slots.
        return std::dynamic_pointer_cast<CInventorySlot>(inventory->GetSlots().at(index));
    }
    void Frames(int count, float step = 0.1f) {
        for (int i = 0; i < count; ++i)
            m_hierarchy->Update(step);
    }
    Strings& Journal() { return TJournalAction::Journal(); }

    std::shared_ptr<TRecordingSounds> sounds = std::make_shared<TRecordingSounds>();
    std::shared_ptr<CProject_MechanicsSounds> m_previousSounds;
    std::shared_ptr<CInventory> inventory;
};

TEST_F(GameInventoryTest, CollectingIntoTheStrip) {
    EXPECT_EQ(inventory->GetInteractionState(), 4);
    EXPECT_EQ(CInventory::GetInstance(), inventory);
    auto a = MakeItem("A");
    // No frame runs in this test, so the item has its slot and state at once, while its arrival is
    // still counted as pending.
    ASSERT_TRUE(inventory->AddItem(a));
    EXPECT_EQ(a->GetInventorySlot(), Slot(0));
    EXPECT_EQ(a->GetObjectState(), ITEMSTATE_IN_SLOT);
    EXPECT_EQ(a->GetArrivingInstances(), 1);
    EXPECT_TRUE(inventory->IsAutoOpened());
    EXPECT_FALSE(inventory->AddItem(nullptr));

    // A further instance of an item in the inventory: no new slot.
    a->m_type = ITEMTYPE_MULTI_INSTANCE;
    // The same object is added again: only the number of arriving instances rises, and the second
    // slot stays empty.
    ASSERT_TRUE(inventory->AddItem(a));
    EXPECT_EQ(a->GetArrivingInstances(), 2);
    EXPECT_FALSE(Slot(1)->HasItem());
    EXPECT_FLOAT_EQ(inventory->GetKeepOpenTime(), 3.0f) << "its slot is shown for \"Inv Up Time After Hint\"";

    // A non-collectable item is held at once, and only while nothing is.
    auto key = MakeItem("Key", false);
    auto rope = MakeItem("Rope", false);
    ASSERT_TRUE(inventory->AddItem(key));
    EXPECT_EQ(inventory->GetHeldItem(), key);
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_HELD);
    // A held non-collectable item takes no slot, so nothing in the strip points to it.
    EXPECT_FALSE(key->GetInventorySlot());
    // The refusal must leave the rope as it was, still in the scene.
    EXPECT_FALSE(inventory->AddItem(rope));
    EXPECT_EQ(rope->GetObjectState(), ITEMSTATE_IN_SCENE);
    // Taking the item hands it back and empties the hand; as it has no slot to return to, it
    // counts as being in the scene again.
    EXPECT_EQ(inventory->TakeHeldItem(), key);
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SCENE);
    EXPECT_FALSE(inventory->GetHeldItem());
}

TEST_F(GameInventoryTest, AFullStripGrowsAndSlidesTheNewSlotIntoView) {
    for (size_t i = 0; i < CInventoryBase::kStripSlots; ++i) {
        ASSERT_TRUE(inventory->AddItem(MakeItem("I" + std::to_string(i))));
        // 2 s between the items let each one settle before the next is added.
        Frames(20);
    }
    auto extra = MakeItem("Extra");
    ASSERT_TRUE(inventory->AddItem(extra));
    ASSERT_EQ(inventory->GetSlots().size(), CInventoryBase::kStripSlots + 1);
    EXPECT_EQ(extra->GetInventorySlot(), inventory->GetSlots().back());
    // Slot names count from 0, so the twenty-first slot carries the number 20.
    EXPECT_EQ(extra->GetInventorySlot()->GetName(), "__INV_SLOT_20_");
    EXPECT_TRUE(inventory->IsAnySlotMoving());
    Frames(20);
    EXPECT_FALSE(inventory->IsAnySlotMoving());
    // At x 40 and 64 a slot, slot 20 would start at 40 + 1280 = 1320, far outside the panel's 400,
    // so it can be inside only after the strip has slid.
    EXPECT_TRUE(inventory->IsSlotInsidePanel(extra->GetInventorySlot(), true));
}

TEST_F(GameInventoryTest, PickingHoldsTheItemAndPickingAnotherExchangesThem) {
    auto a = MakeItem("A");
    auto b = MakeItem("B");
    ASSERT_TRUE(inventory->AddItem(a));
    ASSERT_TRUE(inventory->AddItem(b));
    // Adding items plays sounds too; clearing them leaves only those of the pick.
    sounds->played.clear();
    inventory->PickItem(a);
    EXPECT_EQ(inventory->GetHeldItem(), a);
    EXPECT_EQ(inventory->GetPickedSlot(), Slot(0));
    EXPECT_EQ(a->GetObjectState(), ITEMSTATE_HELD);
    EXPECT_EQ(sounds->played, (Strings{"Item_Pick_from_Inventory"}));
    EXPECT_EQ(Journal(), (Strings{"OnItemPickFromInv_picked"}));

    // Picking B while A is held swaps their slots: B moves to slot 0, where the picked slot stays,
    // and A goes back into B's former slot 1.
    inventory->PickItem(b);
    EXPECT_EQ(inventory->GetHeldItem(), b);
    EXPECT_EQ(inventory->GetPickedSlot(), Slot(0)) << "the held item stays with the first slot";
    EXPECT_EQ(b->GetInventorySlot(), Slot(0));
    EXPECT_EQ(a->GetInventorySlot(), Slot(1));
    EXPECT_EQ(a->GetObjectState(), ITEMSTATE_IN_SLOT);
    EXPECT_EQ(b->GetObjectState(), ITEMSTATE_HELD);
    EXPECT_EQ(inventory->GetInteractionState(), 4) << "picking leaves the interaction state";
}

TEST_F(GameInventoryTest, NothingIsPickedWhileBusyOrWhileANonCollectableItemIsHeld) {
    auto a = MakeItem("A");
    ASSERT_TRUE(inventory->AddItem(a));
    sounds->played.clear();
    auto blocker = Make<CHierarchyObject>("CHierarchyObject", "Blocker");
    inventory->AddBlocker(blocker);
    inventory->PickItem(a);
    // Each obstacle is lifted before the next is set up, so each of the three picks is refused for
    // one reason alone.
    inventory->RemoveBlocker(blocker);
    inventory->m_inventoryHidden = true;
    inventory->PickItem(a);
    inventory->m_inventoryHidden = false;
    ASSERT_TRUE(inventory->HoldItem(MakeItem("Key", false)));
    inventory->PickItem(a);
    EXPECT_EQ(a->GetObjectState(), ITEMSTATE_IN_SLOT);
    EXPECT_TRUE(sounds->played.empty());
    EXPECT_TRUE(Journal().empty());
}

TEST_F(GameInventoryTest, DroppingPutsTheItemBackWithOrWithoutItsFlight) {
    auto a = MakeItem("A");
    ASSERT_TRUE(inventory->AddItem(a));
    // The second round picks the same item again, so it also shows that the immediate drop left
    // the item ready to be picked.
    for (bool immediate : {true, false}) {
        SCOPED_TRACE(immediate);
        inventory->PickItem(a);
        // Sounds and journal are cleared after the pick, so that only the drop's own entries are
        // compared.
        sounds->played.clear();
        Journal().clear();
        inventory->DropItem(immediate);
        Frames(30);
        EXPECT_FALSE(inventory->GetHeldItem());
        EXPECT_FALSE(inventory->GetPickedSlot());
        EXPECT_EQ(a->GetInventorySlot(), Slot(0));
        EXPECT_EQ(a->GetObjectState(), ITEMSTATE_IN_SLOT);
        const Strings flight = immediate ? Strings{} : Strings{"OnFlightStart_A", "OnFlightEnd_A"};
        // The drop events run first in both rounds; the flight's start and end follow them only
        // when the drop is not immediate.
        Strings expected{"OnItemDrop_A", "OnItemDropToInv_dropped"};
        expected.insert(expected.end(), flight.begin(), flight.end());
        EXPECT_EQ(Journal(), expected);
        EXPECT_EQ(std::count(sounds->played.begin(), sounds->played.end(), CInventory::kPutSound), immediate ? 0 : 1)
            << "the flight's end plays it";
    }
}

TEST_F(GameInventoryTest, ANonCollectableItemGoesHomeInFlightOrder) {
    auto home = Make<TItemHome>("TItemHome", "Home");
    // Both settings must give the same journal, so skipping the animation may not leave out an
    // event or change the order.
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip);
        auto key = MakeItem(skip ? "Skip" : "Fly", false);
        key->m_skipFlyAnimation = skip;
        key->SetItemObject(home);
        ASSERT_TRUE(inventory->HoldItem(key));
        Journal().clear();
        inventory->DropItem(false);
        Frames(30);
        const std::string n = key->GetName();
        // The home gets the item before the flight starts, and the return to the map is reported
        // only after the flight has ended.
        EXPECT_EQ(Journal(), (Strings{"OnItemDrop_" + n, "InsertItem " + n, "OnFlightStart_" + n, "OnFlightEnd_" + n,
                                      "OnReturnedToMap_" + n}));
        EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SCENE);
        EXPECT_FALSE(inventory->GetHeldItem());
    }
}

TEST_F(GameInventoryTest, UsingUpTheLastInstanceRepacksTheStrip) {
    std::vector<std::shared_ptr<CItem>> items;
    for (const char* name : {"A", "B", "C"}) {
        items.push_back(MakeItem(name));
        ASSERT_TRUE(inventory->AddItem(items.back()));
    }
    // The slot object is kept because repacking reorders the strip, and Slot(0) will then answer a
    // different slot.
    const std::shared_ptr<CInventorySlot> first = Slot(0);
    inventory->PickItem(items[0]);
    inventory->ReleaseSelectedItem(items[0]);
    EXPECT_EQ(items[0]->GetObjectState(), ITEMSTATE_USED_UP);
    EXPECT_FALSE(inventory->GetHeldItem());
    EXPECT_FALSE(inventory->GetPickedSlot());
    EXPECT_FALSE(first->HasItem()) << "the slot is emptied";
    EXPECT_TRUE(inventory->IsAnySlotMoving());
    Frames(30);
    EXPECT_FALSE(inventory->IsAnySlotMoving());
    // The remaining items close the gap and keep their order: B moves from slot 1 to slot 0 and C
    // from slot 2 to slot 1.
    EXPECT_EQ(Slot(0)->GetSlotItem(), items[1]);
    EXPECT_EQ(Slot(1)->GetSlotItem(), items[2]);
    // All slots must stand on the grid again, the emptied one included: slot 1 at 40 + 64 = 104
    // and slot 19 at 1256.
    for (size_t i = 0; i < inventory->GetSlots().size(); ++i)
        EXPECT_NEAR(Slot(i)->GetPosition().x, 40.0f + 64.0f * static_cast<float>(i), 1e-3f) << i;
}

TEST_F(GameInventoryTest, AHeldItemIsHeldAgainOnEntry) {
    auto a = MakeItem("A");
    ASSERT_TRUE(inventory->AddItem(a));
    // The state is set directly, as a loaded game would have it: marked as held while the
    // inventory holds nothing yet.
    a->SetObjectState(ITEMSTATE_HELD);
    sounds->played.clear();
    inventory->OnEnter();
    EXPECT_EQ(inventory->GetHeldItem(), a);
    EXPECT_EQ(inventory->GetPickedSlot(), Slot(0));
    // Taking the item up again on entry is not a pick by the player, so it makes no sound.
    EXPECT_TRUE(sounds->played.empty());

    // Not in a hierarchy loaded for inspection.
    std::shared_ptr<CHierarchy> editor = NewHierarchy(true);
    auto inspected = MakeIn<CInventory>(*editor, "CInventory", "Inspected");
    auto slot = MakeIn<CInventorySlot>(*editor, "CInventorySlot", "Slot", inspected);
    auto b = MakeIn<CItem>(*editor, "CItem", "B");
    // The item is put straight into a slot here; with its state set to held, only the kind of
    // hierarchy differs from the case above.
    ASSERT_TRUE(slot->PutItem(b));
    b->SetObjectState(ITEMSTATE_HELD);
    inspected->OnEnter();
    EXPECT_FALSE(inspected->GetHeldItem());
}

TEST_F(GameInventoryTest, TheFirstAttachedInventoryStaysCurrentUntilItGoes) {
    auto second = MakeInventory("Second");
    // A later inventory does not replace the current one, and it does not move up when the first
    // is deleted either; only one attached after that becomes current.
    EXPECT_EQ(CInventory::GetInstance(), inventory);
    EXPECT_EQ(IInventory::GetInstance(), std::static_pointer_cast<IInventory>(inventory));
    m_hierarchy->DeleteObject(inventory);
    EXPECT_FALSE(CInventory::GetInstance()) << "none until another attaches";
    auto third = MakeInventory("Third");
    EXPECT_EQ(CInventory::GetInstance(), third);
}

TEST_F(GameInventoryTest, TheCheatKeyCollectsTheItemsOfItemPickedConditionsAndUseItemActions) {
    auto wanted = MakeItem("Wanted");
    auto bad = MakeItem("Bad");
    auto condition = Make<CItemPickedCondition>("CItemPickedCondition", "Picked");
    condition->m_item = wanted;
    auto badCondition = Make<CItemPickedCondition>("CItemPickedCondition", "BadPicked");
    badCondition->m_item = bad;
    // A condition marked as bad must keep its item from being collected, although it is of the
    // same class as the wanted one.
    badCondition->SetBadItemCondition(true);
    auto door = Make("CHierarchyObject", "Door");
    auto used = MakeItem("Used");
    auto use = Make<CUseItemAction>("CUseItemAction", "OnUseItem_Open", door);
    use->m_target = used;
    Frames(1);
    // The key is pressed first without the cheat profile, so the same press below differs only in
    // that switch.
    PressAndRelease(CInventory::kCheatCollectKey);
    Frames(1);
    EXPECT_EQ(wanted->GetObjectState(), ITEMSTATE_IN_SCENE) << "only with the cheat profile";
    SetCheatProfileActive(true);
    PressAndRelease(CInventory::kCheatCollectKey);
    Frames(1);
    EXPECT_EQ(wanted->GetObjectState(), ITEMSTATE_IN_SLOT);
    EXPECT_EQ(used->GetObjectState(), ITEMSTATE_IN_SLOT) << "the use-item action's target";
    EXPECT_EQ(bad->GetObjectState(), ITEMSTATE_IN_SCENE);
}

} // namespace
} // namespace InventoryTest
