// The item and inventory actions over the real inventory, items, item
// objects, item box and highlights: the collect requests the add-item action
// makes and where they lead, the use-item action's three outcomes and its
// probe, the swap of held static items, destroying, dropping, inserting into
// a box, blocking, freezing and the highlight actions.
#include "LogicTestSupport.h"

#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/inventory/ItemBox.h"
#include "game/inventory/ItemFlight.h"
#include "game/inventory/ItemObject.h"
#include "game/logic/actions/ItemActions.h"
#include "game/objects/ActiveElement.h"
#include "game/objects/HighLight.h"
#include "game/objects/HighLightEx.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Panel.h"

namespace LogicTest {
namespace {

// Gives each test an entered inventory with a single 64 by 64 slot on a 400 by 80 panel, and a
// door that serves as default parent of the actions. The tests wire an action to its target, fire
// it or probe it, and then compare the item's state with what the inventory holds.
class ItemActionsTest : public LogicFixture {
public:
    void SetUp() override {
        LogicFixture::SetUp();
        inventory = Make<CInventory>("CInventory", "Inventory");
        auto panel = Make<CPanel>("CPanel", "Slots", inventory);
        panel->SetWidth(400.0f);
        panel->SetHeight(80.0f);
        // The panel and its slot are in place before OnEnter, so the inventory enters with its
        // full layout.
        inventory->m_slotsPanel = panel;
        auto slot = Make<CInventorySlot>("CInventorySlot", "Slot", panel);
        slot->SetWidth(64.0f);
        slot->SetHeight(64.0f);
        inventory->OnEnter();
        // The tests never hand an inventory to an action; they expect it to work on this instance.
        // Setting the instance to null is how they play the case without an inventory.
        ASSERT_EQ(IInventory::GetInstance(), std::static_pointer_cast<IInventory>(inventory));
        door = Make<CActiveElement>("CActiveElement", "Door");
    }
    void TearDown() override {
        // The instance is static and outlasts a single test, so it is cleared before the hierarchy
        // that owns the inventory goes.
        IInventory::SetInstance(nullptr);
        LogicFixture::TearDown();
    }

    // An item whose "OnPickedFromLocation" list records itself.
    std::shared_ptr<CItem> MakeItem(const std::string& name, bool collectable = true) {
        auto item = Make<CItem>("CItem", name);
        item->m_collectable = collectable;
        // The name joins the event and the item: for "Key" the recorder is
        // OnPickedFromLocation_Key and the journal gets "do OnPickedFromLocation_Key".
        Make<TRecordingAction>("TRecordingAction", "OnPickedFromLocation_" + name, item);
        return item;
    }
    // T and className must name the same class. Without a parent the action goes under the door.
    template <class T>
    std::shared_ptr<T> MakeAction(const std::string& className, const std::string& name = "Action",
                                  const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        return Make<T>(className, name, parent ? parent : door);
    }
    // The assertions leave only this helper: a missing property marks the test as failed, but the
    // caller carries on with the value unset.
    static void SetBool(const std::shared_ptr<CRttiClass>& object, const std::string& name, bool value) {
        std::shared_ptr<IProperty> property = object->FindProperty(name, std::string());
        ASSERT_TRUE(property) << name;
        ASSERT_TRUE(property->SetBool(value)) << name;
    }
    // The item collected at once and picked from its slot.
    void CollectAndHold(const std::shared_ptr<CItem>& item) {
        // The instant flag takes the item past the flight and the new-object panel, so it is in
        // its slot when Collect returns and can be picked right away.
        SItemRef request;
        request.flags = ITEMREF_INSTANT;
        item->Collect(request);
        ASSERT_EQ(item->GetObjectState(), ITEMSTATE_IN_SLOT);
        inventory->PickItem(item);
        ASSERT_EQ(inventory->GetSelectedItem(), item);
    }
    // A running flight is a child of the inventory. The first one in child order is returned, or
    // null, so a test that starts several must delete each before it looks for the next.
    std::shared_ptr<CItemFlight> FirstFlight() const {
        for (int i = 0; i < inventory->GetChildCount(); ++i)
            if (auto flight = SceneCast<CItemFlight>(inventory->GetChild(i)))
                return flight;
        return nullptr;
    }
    // True only when Fire answers true and the probe also noted an action. The reset comes first
    // so that an earlier probe's finding does not count, and the mode, being static, is switched
    // off again so that later calls of Fire run for real.
    bool Probe(const std::shared_ptr<CActionLogic>& action) {
        CActionLogic::SetProbeMode(true);
        CActionLogic::ResetProbe();
        const bool answer = action->Fire();
        const bool found = CActionLogic::WasActionFound();
        CActionLogic::SetProbeMode(false);
        return answer && found;
    }

    std::shared_ptr<CInventory> inventory;
    std::shared_ptr<CActiveElement> door;
};

// --- add item ----------------------------------------------------------------------------------------

TEST_F(ItemActionsTest, AddItemSendsTheRequestItsSwitchesAskAndTheItemGoesWhereItLeads) {
    // Panel leaves the item in the scene while the new-object panel is up. SlotAtOnce and Flying
    // both end in ITEMSTATE_IN_SLOT and differ only in IsFlying.
    enum Where { Nowhere, Panel, SlotAtOnce, Flying };
    struct Case {
        const char* name;
        bool instant, cursor, collectable;
        const char* texture;
        uint32_t flags;
        bool answer;
        Where where;
    };
    // The flag bits are 2 for instant, 4 for cursor, 8 only when both are off, and 16 on top for a
    // custom picture. The fifth row has the cursor and a picture, so it expects 4 | 16 = 20; the
    // sixth has a picture alone, so 8 | 16 = 24.
    const Case cases[] = {
        {"instant and cursor: 2 and 4, not 8; it flies", true, true, true, "", 2 | 4, true, Flying},
        {"instant: at once into its slot", true, false, true, "", 2, true, SlotAtOnce},
        {"cursor: it flies", false, true, true, "", 4, true, Flying},
        {"neither: the new-object panel", false, false, true, "", 8, true, Panel},
        {"custom picture adds 16", false, true, true, "pick.png", 4 | 16, true, Flying},
        {"custom picture with the panel", false, false, true, "pick.png", 8 | 16, true, Panel},
        {"not collectable: refused", true, false, false, "", 2, false, Nowhere},
    };
    auto itemPanel = Make<CPanel>("CPanel", "ItemPanel");
    inventory->m_itemPanel = itemPanel;
    int count = 0;
    for (const Case& c : cases) {
        // Each row gets a new item and a new action, so neither the item's state nor a switch
        // carries over.
        const std::string name = "Item" + std::to_string(++count);
        auto item = MakeItem(name, c.collectable);
        auto action = MakeAction<CAddItemAction>("CAddItemAction", "Add" + name);
        action->m_target = item;
        SetBool(action, "Instant Collect", c.instant);
        SetBool(action, "Collect From Cursor Position", c.cursor);
        SetString(action, "Custom Pick Tetxure", c.texture);
        // Checked apart from Fire because the last row still yields 2 for an item that is not
        // collectable; the refusal shows only in the answer of Fire.
        EXPECT_EQ(action->RequestFlags(c.collectable), c.flags) << c.name;
        Journal().clear();
        EXPECT_EQ(action->Fire(), c.answer) << c.name;
        // The item's own pick event has to be the last entry. The empty test comes first because
        // back() on an empty vector is undefined.
        const bool picked = !Journal().empty() && Journal().back() == "do OnPickedFromLocation_" + name;
        EXPECT_EQ(picked, c.where != Nowhere) << c.name;
        // A flying item already counts as in its slot; the state does not wait for the flight to
        // land.
        EXPECT_EQ(item->GetObjectState(),
                  c.where == Nowhere || c.where == Panel ? ITEMSTATE_IN_SCENE : ITEMSTATE_IN_SLOT)
            << c.name;
        EXPECT_EQ(item->IsFlying(), c.where == Flying) << c.name;
        if (c.where == Flying) {
            std::shared_ptr<CItemFlight> flight = FirstFlight();
            ASSERT_TRUE(flight) << c.name;
            // An empty texture stands for no custom picture. Which texture the flight then uses is
            // left open, as long as it is not pick.png.
            if (*c.texture)
                EXPECT_EQ(flight->GetTextureName(), c.texture) << c.name;
            else
                EXPECT_NE(flight->GetTextureName(), "pick.png") << c.name;
            // Otherwise FirstFlight would find this flight again in a later row.
            m_hierarchy->DeleteObject(flight);
        }
        // Whatever was collected leaves the slot for the next case.
        if (item->GetObjectState() == ITEMSTATE_IN_SLOT)
            inventory->ReleaseSelectedItem(item);
    }
}

// The action reaches the item through the object's m_itemReference. A static item gives false,
// while a held item gives true without collecting, so the answer alone does not tell whether
// something was picked up; the item's state is checked each time.
TEST_F(ItemActionsTest, AddItemOnAnItemObjectPicksItUpUnlessStaticOrAnItemIsHeld) {
    auto stone = MakeItem("Stone", false);
    auto stoneObject = Make<CItemObject>("CItemObject", "StoneObject");
    stoneObject->m_itemReference = stone;
    auto add = MakeAction<CAddItemAction>("CAddItemAction");
    add->m_target = stoneObject;
    EXPECT_FALSE(add->Fire()) << "its item is not collectable";
    EXPECT_EQ(stone->GetObjectState(), ITEMSTATE_IN_SCENE);

    auto key = MakeItem("Key");
    auto keyObject = Make<CItemObject>("CItemObject", "KeyObject");
    keyObject->m_itemReference = key;
    auto coin = MakeItem("Coin");
    // The coin fills the hand, which is the only thing that keeps the collectable key in the scene
    // below.
    CollectAndHold(coin);
    add->m_target = keyObject;
    SetBool(add, "Instant Collect", true);
    EXPECT_TRUE(add->Fire()) << "an item is held: true, nothing collected";
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SCENE);

    // Empties the hand at once, without FinishAnimations. The same action with the same target
    // then collects the key, which shows that the held coin was what stopped it.
    inventory->DropItem(true);
    ASSERT_FALSE(inventory->GetSelectedItem());
    EXPECT_TRUE(add->Fire());
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SLOT);
    EXPECT_TRUE(keyObject->IsNoInput()) << "the object stops taking input";
}

// A probe asks whether the target is a game object and not whether collecting would succeed, so
// the static stone counts although a real Fire would refuse it.
TEST_F(ItemActionsTest, AddItemCountsInAProbeWheneverItsTargetIsALiveGameObject) {
    auto add = MakeAction<CAddItemAction>("CAddItemAction");
    EXPECT_FALSE(Probe(add)) << "no target";
    add->m_target = Make("CHierarchyObject", "Plain");
    EXPECT_FALSE(Probe(add)) << "not a game object";
    auto stone = MakeItem("Stone", false);
    add->m_target = stone;
    EXPECT_TRUE(Probe(add)) << "a static item counts all the same";
    EXPECT_EQ(stone->GetObjectState(), ITEMSTATE_IN_SCENE) << "nothing collected in a probe";
}

// Each pair is a font name and a text. The font comes from the label inside the inventory's item
// panel, so without a panel there is nothing to add.
TEST_F(ItemActionsTest, AddItemNamesTheItemInTheItemPanelLabelsFont) {
    auto key = MakeItem("Key");
    key->m_itemName = "ITEM_KEY";
    auto add = MakeAction<CAddItemAction>("CAddItemAction");
    add->m_target = key;
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    Pairs texts;
    add->CollectFontTexts(texts);
    EXPECT_TRUE(texts.empty()) << "no item panel";
    auto itemPanel = Make<CPanel>("CPanel", "ItemPanel");
    auto label = Make<CLabel>("CLabel", "Name", itemPanel);
    label->SetFontName("PanelFont");
    inventory->m_itemPanel = itemPanel;
    // texts is still empty from the first call, so the comparison also proves that exactly one
    // pair is added.
    add->CollectFontTexts(texts);
    EXPECT_EQ(texts, (Pairs{{"PanelFont", "ITEM_KEY"}}));
}

// --- use item ---------------------------------------------------------------------------------------------

TEST_F(ItemActionsTest, UseItemUsesUpPutsBackOrKeepsTheItemThenRunsItsActions) {
    struct Case {
        int action;
        int32_t state;
        bool held;
        bool deactivate;
    };
    // Action 0 uses the item up, 1 puts it back and 2 keeps it in hand. The middle row leaves
    // "Deactivate Owner" off, so the owner's input is checked both ways.
    const Case cases[] = {
        {0, ITEMSTATE_USED_UP, false, true},
        {1, ITEMSTATE_IN_SLOT, false, false},
        {2, ITEMSTATE_HELD, true, true},
    };
    int count = 0;
    for (const Case& c : cases) {
        const std::string name = "Key" + std::to_string(++count);
        // Each row needs its own owner: with a shared one, the first row's deactivation would
        // still show in the second, which expects input to be on.
        auto owner = Make<CActiveElement>("CActiveElement", "Owner" + name);
        auto key = MakeItem(name);
        CollectAndHold(key);
        auto use = MakeAction<CUseItemAction>("CUseItemAction", "OnUseItem_" + name, owner);
        use->m_target = key;
        SetInt(use, "Action", c.action);
        SetBool(use, "Deactivate Owner", c.deactivate);
        // The follow-up actions are not direct children of the use action; they sit under a child
        // named "Actions".
        auto actions = Make("CHierarchyObject", "Actions", use);
        Make<TRecordingAction>("TRecordingAction", "Open", actions);
        EXPECT_EQ(use->GetTarget(), key);
        // Probed while the key is held and before the journal is cleared. The real Fire below
        // still needs the key in hand, so this also shows that a probe does not use it up.
        EXPECT_TRUE(Probe(use)) << c.action;
        Journal().clear();
        EXPECT_TRUE(use->Fire()) << c.action;
        EXPECT_EQ(Journal(), Strings{"do Open"}) << c.action;
        // Putting back is animated, so the key is in its slot only after the animations are
        // finished. The other two outcomes are complete when Fire returns.
        if (c.action == 1)
            inventory->FinishAnimations();
        EXPECT_EQ(key->GetObjectState(), c.state) << c.action;
        EXPECT_EQ(inventory->GetSelectedItem() == key, c.held) << c.action;
        EXPECT_EQ(owner->IsNoInput(), c.deactivate) << c.action;
        // Empties the hand so that a following row could hold its own item.
        if (c.held)
            inventory->ReleaseSelectedItem(key);
    }
}

// The coin stays in hand throughout, and each refusal is tried with both Fire and Probe. The
// journal at the end shows that "Open" never ran.
TEST_F(ItemActionsTest, UseItemAnswersFalseForAnotherItemNoTargetOrNoInventory) {
    auto key = MakeItem("Key");
    auto coin = MakeItem("Coin");
    CollectAndHold(coin);
    auto use = MakeAction<CUseItemAction>("CUseItemAction");
    auto actions = Make("CHierarchyObject", "Actions", use);
    Make<TRecordingAction>("TRecordingAction", "Open", actions);
    // Collecting the coin recorded its pick event, which would spoil the check for an empty
    // journal at the end.
    Journal().clear();
    EXPECT_FALSE(use->Fire()) << "no target";
    EXPECT_FALSE(Probe(use));
    use->m_target = key;
    EXPECT_FALSE(use->Fire()) << "another item held";
    EXPECT_FALSE(Probe(use));
    // The target now matches the held item, so only the missing inventory can cause the refusals
    // that follow.
    use->m_target = coin;
    IInventory::SetInstance(nullptr);
    EXPECT_FALSE(use->IsAvailable()) << "no inventory";
    EXPECT_FALSE(Probe(use));
    EXPECT_FALSE(use->Fire());
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(coin->GetObjectState(), ITEMSTATE_HELD);
}

// --- swap static ---------------------------------------------------------------------------------------------

TEST_F(ItemActionsTest, SwapStaticHandsTheInventorysAnswerOnAndCountsWheneverItsTargetResolves) {
    // Both items are static because the swap is refused once the held item is collectable, as the
    // last step shows.
    auto rope = MakeItem("Rope", false);
    auto hook = MakeItem("Hook", false);
    auto hookObject = Make<CItemObject>("CItemObject", "HookObject");
    hookObject->m_itemReference = hook;
    auto swap = MakeAction<CSwapStaticAction>("CSwapStaticAction");
    // The door resolves but leads to no item, so Fire and Probe part ways: the probe looks only at
    // whether the target resolves.
    swap->m_target = door;
    EXPECT_FALSE(swap->Fire()) << "neither an item nor an item object";
    EXPECT_TRUE(Probe(swap)) << "yet it counts";
    swap->m_target = hookObject;
    EXPECT_FALSE(swap->Fire()) << "nothing held: the inventory refuses";
    // Puts the rope into the hand directly, without collecting it first.
    ASSERT_TRUE(inventory->HoldItem(rope));
    EXPECT_TRUE(swap->Fire());
    EXPECT_EQ(inventory->GetSelectedItem(), hook);
    // Only the held hook becomes collectable while the rope stays static, so the refusal comes
    // from the item in hand, and the hook stays there.
    hook->m_collectable = true;
    swap->m_target = rope;
    EXPECT_FALSE(swap->Fire()) << "the held item is collectable";
    EXPECT_EQ(inventory->GetSelectedItem(), hook);
}

// --- destroy, drop, insert -------------------------------------------------------------------------------------

TEST_F(ItemActionsTest, DestroyItemUsesUpTheHeldOrTheNamedItem) {
    // An empty target means the held item, so the answer depends on the hand. A named item is used
    // up even if it was never collected.
    auto destroy = MakeAction<CDestroyItemAction>("CDestroyItemAction");
    EXPECT_FALSE(destroy->Fire()) << "empty target, nothing held";
    auto key = MakeItem("Key");
    CollectAndHold(key);
    EXPECT_TRUE(destroy->Fire());
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_USED_UP);
    EXPECT_FALSE(inventory->GetSelectedItem());

    auto map = MakeItem("Map");
    destroy->m_target = map;
    EXPECT_TRUE(destroy->Fire()) << "a never-collected item";
    EXPECT_EQ(map->GetObjectState(), ITEMSTATE_USED_UP);
    // The reference is now set but leads nowhere. That is not treated like an empty target: the
    // answer is true although nothing is held.
    m_hierarchy->DeleteObject(map);
    EXPECT_TRUE(destroy->Fire()) << "a target that does not resolve: true, nothing done";
    IInventory::SetInstance(nullptr);
    EXPECT_FALSE(destroy->Fire()) << "no inventory";
}

// Here the target only narrows what may be dropped. A living target other than the held item
// refuses, whereas a deleted one no longer restricts anything and the key goes back.
TEST_F(ItemActionsTest, DropItemReturnsTheHeldItemUnlessItIsAnotherThanTheTarget) {
    auto key = MakeItem("Key");
    auto coin = MakeItem("Coin");
    auto drop = MakeAction<CDropItemAction>("CDropItemAction");
    EXPECT_FALSE(drop->Fire()) << "nothing held";
    CollectAndHold(key);
    drop->m_target = coin;
    EXPECT_FALSE(drop->Fire()) << "another item held";
    EXPECT_EQ(inventory->GetSelectedItem(), key);
    m_hierarchy->DeleteObject(coin);
    EXPECT_TRUE(drop->Fire()) << "a target that does not resolve returns whatever is held";
    // The way back to the slot is animated, so the hand and the state are checked only after it
    // has finished.
    inventory->FinishAnimations();
    EXPECT_FALSE(inventory->GetSelectedItem());
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SLOT);
}

TEST_F(ItemActionsTest, InsertItemToBoxAnswersTheBoxesAnswer) {
    auto key = MakeItem("Key");
    auto box = Make<CItemBox>("CItemBox", "Box");
    // The box takes items by name: "Key" fits the first item and "Coin" does not fit the second.
    box->m_itemPatternName = "Key";
    auto insert = MakeAction<CInsertItemToBox>("CInsertItemToBox");
    insert->m_item = key;
    EXPECT_FALSE(insert->Fire()) << "no box";
    insert->m_itemBox = box;
    EXPECT_TRUE(insert->Fire());
    EXPECT_EQ(box->GetInsertedItem(), key);
    EXPECT_FALSE(key->IsCollectable()) << "the box made it static";
    insert->m_item = MakeItem("Coin");
    EXPECT_FALSE(insert->Fire()) << "the box does not take a coin";
    EXPECT_EQ(box->GetInsertedItem(), key);
}

// --- block, freeze ---------------------------------------------------------------------------------------------

TEST_F(ItemActionsTest, AnotherBlockActionsUnblockKeepsTheFirstBlock) {
    // A block belongs to the action that set it. Firing it twice still counts 1, and the unblock
    // from another action answers true but removes nothing, since that action holds no block.
    auto block = MakeAction<CBlockInventoryAction>("CBlockInventoryAction", "Block");
    auto unblock = MakeAction<CBlockInventoryAction>("CBlockInventoryAction", "Unblock");
    SetBool(unblock, "Block", false);
    EXPECT_TRUE(block->Fire());
    EXPECT_TRUE(block->Fire());
    EXPECT_EQ(inventory->GetBlockerCount(), 1u) << "counted once";
    EXPECT_TRUE(unblock->Fire());
    EXPECT_TRUE(inventory->IsBusy()) << "the first block stays";
    // The same action lifts its own block once its switch is turned, which brings the count from 1
    // to 0.
    SetBool(block, "Block", false);
    EXPECT_TRUE(block->Fire());
    EXPECT_EQ(inventory->GetBlockerCount(), 0u);
    EXPECT_FALSE(inventory->IsBusy());
    IInventory::SetInstance(nullptr);
    EXPECT_FALSE(block->Fire());
}

// While the inventory is frozen, a further freeze answers true and does nothing, even one that
// asks for the slid-in position. The first freeze decides how the inventory stands.
TEST_F(ItemActionsTest, AFreezeRunTwiceChangesNothingTheSecondTime) {
    auto freeze = MakeAction<CFreezeInventoryAction>("CFreezeInventoryAction", "Freeze");
    SetBool(freeze, "Freeze", true);
    auto freezeOpen = MakeAction<CFreezeInventoryAction>("CFreezeInventoryAction", "FreezeOpen");
    SetBool(freezeOpen, "Freeze", true);
    SetBool(freezeOpen, "As Slided in", true);
    EXPECT_TRUE(freeze->Fire());
    EXPECT_TRUE(inventory->IsFrozen());
    EXPECT_FALSE(inventory->IsAnimatingOpen());
    // Kept for an exact comparison: a freeze that does nothing must leave the very same value, so
    // no tolerance is needed.
    const float progress = inventory->GetOpenProgress();
    EXPECT_TRUE(freeze->Fire());
    EXPECT_TRUE(freezeOpen->Fire()) << "already frozen: it does not open";
    EXPECT_TRUE(inventory->IsFrozen());
    EXPECT_FALSE(inventory->IsAnimatingOpen());
    EXPECT_EQ(inventory->GetOpenProgress(), progress);
    // Does not set "Freeze" and relies on its default, which is off and so releases the inventory.
    auto unfreeze = MakeAction<CFreezeInventoryAction>("CFreezeInventoryAction", "Unfreeze");
    EXPECT_TRUE(unfreeze->Fire());
    EXPECT_FALSE(inventory->IsFrozen());
}

// --- highlights --------------------------------------------------------------------------------------------------

TEST_F(ItemActionsTest, HighlightActionsShowAndCloseHighlightsAndLeaveOtherObjectsAlone) {
    auto invoke = MakeAction<CInvokeHLAction>("CInvokeHLAction", "Invoke");
    auto close = MakeAction<CCloseHLAction>("CCloseHLAction", "Close");
    EXPECT_FALSE(invoke->Fire()) << "no highlight";
    EXPECT_FALSE(close->Fire());
    // The door is not a highlight, so both actions answer true and leave it alone. Its input state
    // is compared with the value from before and not with a fixed one.
    invoke->m_highlight = door;
    close->m_highlight = door;
    const bool doorInput = door->IsNoInput();
    EXPECT_TRUE(invoke->Fire()) << "another class: true";
    EXPECT_TRUE(close->Fire());
    EXPECT_EQ(door->IsNoInput(), doorInput);

    auto highlight = Make<CHighLight>("CHighLight", "Highlight");
    invoke->m_highlight = highlight;
    close->m_highlight = highlight;
    // Closing comes before the first showing on purpose: the highlight must answer true and stay
    // inactive.
    EXPECT_TRUE(close->Fire()) << "not shown: nothing to finish";
    EXPECT_FALSE(highlight->IsActive());
    EXPECT_TRUE(invoke->Fire());
    EXPECT_TRUE(highlight->IsActive());

    // The actions handle this second highlight class too, so the same two references are simply
    // pointed at it.
    auto multi = Make<CHighLightEx>("CHighLightEx", "Multi");
    invoke->m_highlight = multi;
    close->m_highlight = multi;
    EXPECT_TRUE(invoke->Fire());
    EXPECT_TRUE(multi->IsActive());
    EXPECT_TRUE(close->Fire());
}

} // namespace
} // namespace LogicTest
