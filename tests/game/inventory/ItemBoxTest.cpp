// Item boxes in a real hierarchy with the game inventory and a cursor
// service: the acceptance rule, the player's drop of a held item with its
// nested insertion, scripted insertion, clicks, the swap between boxes,
// "Auto Move On Top", the refusal of an item another box holds, the cursor
// layer and the display panel.
#include "InventoryTestSupport.h"

#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/inventory/ItemBox.h"
#include "game/inventory/NewObjectPanel.h"
#include "gui/widgets/Panel.h"
#include "input/Cursor.h"
#include "input/QuietCursorImpl.h"

#include <string>
#include <vector>

namespace InventoryTest {

namespace {

using Strings = std::vector<std::string>;

// Every event of a box, journaled under its own name.
const char* const kBoxEvents[] = {"Good Item Inserted", "Good Item Removed",  "OnCloseUp",    "Item Inserted",
                                  "Item Removed",       "Unfit Item Clicked", "Item Returned"};

// Adds a cursor service and an entered, open game inventory to the base fixture. Box events are
// checked through the shared journal, so tests clear it after their preparations and compare the
// exact order of what follows.
class ItemBoxTest : public InventoryFixture {
public:
    // The cursor service is published before the inventory is entered and before any box exists,
    // so both find it from the start.
    void SetUp() override {
        InventoryFixture::SetUp();
        // The cursor gets its platform part from this factory; the quiet one stands in for a real
        // system cursor.
        cursor = std::make_shared<CCursor>([](bool) { return std::make_shared<CursorTestSupport::QuietCursorImpl>(); });
        m_root.Services().cursor = cursor;
        inventory = MakeGameInventory("Inventory");
        // Entering grows the strip from its single slot, so there are slots for the items before
        // the bar opens.
        inventory->OnEnter();
        inventory->Open();
    }
    // The cursor service goes last: the base unloads the hierarchies first, and boxes leaving them
    // may still have a cursor layer to give up.
    void TearDown() override {
        IInventory::SetInstance(nullptr);
        InventoryFixture::TearDown();
        m_root.Services().cursor.reset();
    }

    // Items start at the top of the hierarchy, in no slot and no box. Tests turn collectable off
    // for an item that is to be held without coming from the strip.
    std::shared_ptr<CItem> MakeItem(const std::string& name, bool collectable = true) {
        auto item = Make<CItem>("CItem", name);
        item->m_collectable = collectable;
        item->SetWidth(64.0f);
        item->SetHeight(32.0f);
        return item;
    }
    // A loaded box whose events journal "<box>: <event>".
    std::shared_ptr<CItemBox> MakeBox(const std::string& name, const std::string& good, const std::string& pattern = "",
                                      const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto box = Make<CItemBox>("CItemBox", name, parent);
        box->m_goodItemPatternName = good;
        box->m_itemPatternName = pattern;
        box->SetWidth(100.0f);
        box->SetHeight(80.0f);
        // The name up to the underscore binds the action to its event, and the rest is what the
        // journal shows. The box's name in it keeps the entries of two boxes apart.
        for (const char* event : kBoxEvents)
            Make<TJournalAction>("TJournalAction", std::string(event) + "_" + name + ": " + event, box);
        // Called by hand because the box is not read from a document, and last, when names, size
        // and event actions are in place. Loading also lists the box, which an item's readiness
        // depends on.
        box->OnLoaded();
        return box;
    }
    // AddItem starts the item's flight to its slot. Ending the flight by hand makes the item
    // present at once, without stepping the hierarchy.
    void Collect(const std::shared_ptr<CItem>& item) {
        ASSERT_TRUE(inventory->AddItem(item));
        item->OnFlightEnd();
        ASSERT_TRUE(item->IsPresentInInventory());
    }
    // The item has to be present in the bar before it is picked, so the collecting comes first.
    void CollectAndHold(const std::shared_ptr<CItem>& item) {
        Collect(item);
        inventory->PickItem(item);
        ASSERT_EQ(inventory->GetHeldItem(), item);
    }
    // The journal without the event prefixes of the actions' names.
    Strings Events() const {
        Strings events;
        // "Item Inserted_Bowl: Item Inserted" becomes "Bowl: Item Inserted". A name without an
        // underscore stays whole, because npos + 1 wraps to 0.
        for (const std::string& entry : TJournalAction::Journal())
            events.push_back(entry.substr(entry.find('_') + 1));
        return events;
    }
    void ClearEvents() { TJournalAction::Journal().clear(); }
    // The cursor on layer 7; empty when the layer is gone.
    std::string Layer7() const {
        // A layer of -1 marks one that does not exist; its name is not looked at then.
        const SCursorState state = cursor->GetLayerState(CItemBox::kCursorLayer);
        return state.layer == -1 ? std::string() : state.name;
    }

    std::shared_ptr<CCursor> cursor;
    std::shared_ptr<CInventory> inventory;
};

TEST_F(ItemBoxTest, AcceptanceByPatternListAndGoodItem) {
    struct Case {
        const char* pattern;
        const char* good;
        const char* item;
        bool listed;
        bool accepted;
        bool isGood;
    };
    // clang-format off
    const Case cases[] = {
        {"Key", "", "Key", false, true, false},       {"Key", "", "Key_2", false, true, false},
        {"Key", "", "Ke", false, true, false},        {"Key", "", "key", false, false, false},
        {"Key", "", "Lock", false, false, false},     {"", "", "Key", false, false, false},
        {"", "", "Lock", true, true, false},          {"", "Gem", "Gem_red", false, true, true},
        {"Key", "Gem", "Ge", false, true, true},      {"Key", "Gem", "gem", false, false, false},
    };
    // clang-format on
    int count = 0;
    // Names match when one begins with the other, in either direction: "Key" takes both "Key_2"
    // and "Ke". Case counts, so "key" is refused. An empty pattern matches nothing, but an item on
    // the list goes in without any name match, and the good item's name is accepted even with no
    // pattern set.
    for (const Case& c : cases) {
        const std::string suffix = std::to_string(++count);
        auto box = MakeBox("Box" + suffix, c.good, c.pattern);
        // Item names are object names: unique per hierarchy, so each case
        // gets its own parent.
        auto parent = Make<CHierarchyObject2D>("CHierarchyObject2D", "Case" + suffix);
        auto item = Make<CItem>("CItem", c.item, parent);
        if (c.listed)
            box->m_insertableItems.emplace_back(item);
        EXPECT_EQ(box->AcceptsItem(item), c.accepted) << c.pattern << "/" << c.good << " " << c.item;
        EXPECT_EQ(box->IsGoodItem(item), c.isGood) << c.pattern << "/" << c.good << " " << c.item;
    }
    auto box = MakeBox("Empty", "Key", "Key");
    EXPECT_FALSE(box->AcceptsItem(nullptr));
    // An empty text is the beginning of any other, so empty names need their own refusal;
    // otherwise a box with no pattern would take everything.
    EXPECT_FALSE(CItemBox::NamesMatch("", ""));
}

TEST_F(ItemBoxTest, OneDropOfTheHeldGoodItemNestsAnInsertionAndLeavesItInTheBox) {
    auto coin = MakeItem("Coin");
    auto ring = MakeItem("Ring");
    auto box = MakeBox("Bowl", "Coin");
    Collect(ring);
    CollectAndHold(coin);
    // Confirms that the coin does sit in a slot before the drop, so that its missing slot
    // afterwards means something.
    std::shared_ptr<CInventorySlot> slot = coin->GetInventorySlot();
    ASSERT_TRUE(slot);
    // Drops whatever the preparations journaled, since the comparison below is for the whole
    // journal.
    ClearEvents();

    inventory->UseItemOnObject(coin, box);

    // The pair of insertion events comes twice with a return between them, because the drop runs a
    // second insertion inside the first. A handler of these events must cope with two calls for
    // one drop, although the box ends up with a single coin.
    EXPECT_EQ(Events(), (Strings{"Bowl: Good Item Inserted", "Bowl: Item Inserted", "Bowl: Item Returned",
                                 "Bowl: Good Item Inserted", "Bowl: Item Inserted"}));
    EXPECT_EQ(box->GetInsertedItem(), coin);
    EXPECT_TRUE(box->HoldsGoodItem());
    EXPECT_EQ(coin->GetObjectState(), ITEMSTATE_IN_SCENE);
    // An item in a box is no longer collectable, which keeps it from being treated as one still to
    // be picked up.
    EXPECT_FALSE(coin->IsCollectable());
    EXPECT_EQ(coin->GetOwner(), box);
    EXPECT_FALSE(inventory->GetSelectedItem());
    EXPECT_FALSE(coin->GetInventorySlot());
    // Two seconds in small steps give the remaining slots time to slide to their places; x 40 is
    // where the fixture puts the first slot.
    for (int i = 0; i < 20; ++i)
        m_hierarchy->Update(0.1f);
    ASSERT_TRUE(ring->GetInventorySlot());
    EXPECT_EQ(ring->GetInventorySlot()->GetPosition().x, 40.0f) << "the strip is re-packed";
    ASSERT_TRUE(box->GetDisplayPanel());
    EXPECT_TRUE(box->GetDisplayPanel()->IsVisibleFlagSet());
}

TEST_F(ItemBoxTest, AScriptedInsertionRunsEachEventOnceAndAnUnfitItemIsRefused) {
    auto coin = MakeItem("Coin");
    auto stone = MakeItem("Stone");
    auto box = MakeBox("Bowl", "Coin");
    ClearEvents();
    // "Stone" matches neither the good name nor a pattern. The refusal runs its event and leaves
    // the item as it was.
    EXPECT_FALSE(box->InsertItem(stone));
    EXPECT_EQ(Events(), (Strings{"Bowl: Unfit Item Clicked"}));
    EXPECT_TRUE(stone->IsCollectable());
    ClearEvents();
    // Without the player's drop there is no nested insertion, so the pair of events comes once.
    EXPECT_TRUE(box->InsertItem(coin));
    EXPECT_EQ(Events(), (Strings{"Bowl: Good Item Inserted", "Bowl: Item Inserted"}));
    EXPECT_FALSE(coin->IsCollectable());
    EXPECT_EQ(coin->GetOwner(), box);

    auto pin = MakeItem("Pin");
    pin->m_type = ITEMTYPE_MULTI_INSTANCE;
    // The pattern now fits the pin, so its name is no ground for the refusal, and the event for
    // unfit items stays silent.
    box->m_itemPatternName = "Pin";
    ClearEvents();
    EXPECT_FALSE(box->InsertItem(pin)) << "a multi-instance item";
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(pin->IsCollectable());
}

TEST_F(ItemBoxTest, AnItemHeldInAnotherBoxIsRefusedWithNothingChanged) {
    auto coin = MakeItem("Coin");
    auto first = MakeBox("First", "Coin");
    auto second = MakeBox("Second", "Coin");
    ASSERT_TRUE(first->InsertItem(coin));
    ClearEvents();
    // The second box would accept a coin by name, so the refusal comes from the first box holding
    // it. It has to come before any event or change of owner.
    EXPECT_FALSE(second->InsertItem(coin));
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(coin->GetOwner(), first) << "the first box stays its owner";
    EXPECT_EQ(first->GetInsertedItem(), coin);
    EXPECT_FALSE(second->GetInsertedItem());

    // A collectable item in a slot that a box also names stays collectable.
    auto key = MakeItem("Key");
    Collect(key);
    // Written straight into the field, so that the key lies in its slot and is named by a box at
    // the same time, a state that InsertItem itself would not leave.
    first->m_insertedItem = key;
    EXPECT_FALSE(second->InsertItem(key));
    EXPECT_TRUE(key->IsCollectable());
    EXPECT_TRUE(key->GetInventorySlot());
}

TEST_F(ItemBoxTest, ClicksTakeTheItemOutOrRunCloseUp) {
    auto coin = MakeItem("Coin");
    auto box = MakeBox("Bowl", "Coin");
    ClearEvents();
    // An empty box has nothing to give, so the click runs the close-up event instead.
    box->OnMouseClick(CLICK_LEFT, vec2{});
    EXPECT_EQ(Events(), (Strings{"Bowl: OnCloseUp"}));

    ASSERT_TRUE(box->InsertItem(coin));
    // The stone is not collectable and is put directly into the hand, so that the hand is full
    // without using the strip.
    auto stone = MakeItem("Stone", false);
    ASSERT_TRUE(inventory->HoldItem(stone));
    ClearEvents();
    box->OnMouseClick(CLICK_LEFT, vec2{});
    // The event for the good item runs on the click itself, before it is known whether the hand
    // can take the coin. "Item Removed" follows a real removal alone, so it is the one that tells
    // that the box is empty.
    EXPECT_EQ(Events(), (Strings{"Bowl: Good Item Removed"})) << "the hand is full";
    EXPECT_EQ(box->GetInsertedItem(), coin);

    ASSERT_TRUE(inventory->ReleaseHeldItem(stone));
    ClearEvents();
    // With the hand free the same click now runs both events, in this order, and the coin goes
    // from the box into the hand.
    box->OnMouseClick(CLICK_LEFT, vec2{});
    EXPECT_EQ(Events(), (Strings{"Bowl: Good Item Removed", "Bowl: Item Removed"}));
    EXPECT_FALSE(box->GetInsertedItem());
    EXPECT_EQ(inventory->GetHeldItem(), coin);
    EXPECT_EQ(coin->GetObjectState(), ITEMSTATE_HELD);
}

TEST_F(ItemBoxTest, OfferedItemsGoInSwapOrChangeNothing) {
    auto coin = MakeItem("Coin");
    auto medal = MakeItem("Medal");
    // The patterns cross over: "M" lets the medal into the left box and "C" lets the coin into the
    // right one, so each box accepts the other's good item.
    auto left = MakeBox("Left", "Coin", "M");
    auto right = MakeBox("Right", "Medal", "C");
    ASSERT_TRUE(left->InsertItem(coin));
    ASSERT_TRUE(right->InsertItem(medal));

    // A collectable item offered to an occupied box changes nothing.
    auto cent = MakeItem("Cent");
    // "Cent" also fits the right box's pattern "C", so it is the medal inside that stops it and
    // not its name.
    CollectAndHold(cent);
    right->UseOnObject(cent);
    EXPECT_EQ(right->GetInsertedItem(), medal);
    EXPECT_TRUE(cent->IsCollectable());
    // Frees the hand, which the click on the left box below needs.
    inventory->DropItem(true);

    // The coin taken out of the left box and offered to the right one: the
    // two swap, the medal is in the hand and has the coin's home; dropped,
    // it goes there.
    left->OnMouseClick(CLICK_LEFT, vec2{});
    ASSERT_EQ(inventory->GetHeldItem(), coin);
    right->UseOnObject(coin);
    EXPECT_EQ(right->GetInsertedItem(), coin);
    EXPECT_EQ(coin->GetOwner(), right);
    EXPECT_EQ(inventory->GetHeldItem(), medal);
    // The left box already owns the medal while it is still in the hand; this ownership is what
    // leads the drop below back to that box.
    EXPECT_EQ(medal->GetOwner(), left);
    EXPECT_FALSE(left->GetInsertedItem());
    inventory->DropItem(true);
    EXPECT_EQ(left->GetInsertedItem(), medal);
    EXPECT_FALSE(inventory->GetSelectedItem());
}

TEST_F(ItemBoxTest, AutoMoveOnTopMakesTheBoxItsParentsLastChild) {
    auto room = Make<CHierarchyObject2D>("CHierarchyObject2D", "Room");
    auto box = MakeBox("Bowl", "Coin", "", room);
    // Two later siblings make sure that the box is not the last child to begin with.
    Make<CPanel>("CPanel", "After1", room);
    Make<CPanel>("CPanel", "After2", room);
    box->m_autoMoveOnTop = true;
    // The insertion is what moves the box; setting the flag alone is not relied on here.
    ASSERT_TRUE(box->InsertItem(MakeItem("Coin")));
    EXPECT_EQ(room->GetChild(room->GetChildCount() - 1), box);
}

TEST_F(ItemBoxTest, TheCursorLayerShowsHandOrCloseUpWhileHovered) {
    auto box = MakeBox("Bowl", "Coin");
    // Called directly, so the hover does not depend on the pointer's place or the input service.
    box->OnMouseEnter(nullptr, vec2{});
    EXPECT_EQ(Layer7(), "Close Up");
    ASSERT_TRUE(box->InsertItem(MakeItem("Coin")));
    // Asks for the cursor again after the content has changed, with no new pointer event in
    // between.
    box->UpdateCursor();
    EXPECT_EQ(Layer7(), "Hand");
    // Leaving removes the box's layer, so the next hovered object does not inherit its cursor.
    box->OnMouseLeave(nullptr, vec2{});
    EXPECT_EQ(Layer7(), "");
}

TEST_F(ItemBoxTest, TheDisplayPanelIsMadeOnceAndTakesTheItemsPictureAndTint) {
    auto box = MakeBox("Bowl", "Coin");
    std::shared_ptr<CPanel> panel = box->GetDisplayPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->GetName(), "__Box_Display_Panel");
    EXPECT_EQ(panel->GetParent(), box);
    // The panel is centred on the box's origin: half of the box's width of 100 to the left gives
    // -50.
    EXPECT_EQ(panel->GetPosition().x, -50.0f);
    // The visible flag is checked after a step of the hierarchy, not directly after loading.
    m_hierarchy->Update(0.1f);
    EXPECT_FALSE(panel->IsVisibleFlagSet()) << "hidden while the box is empty";
    // Loading a second time must keep the panel and not add another child.
    box->OnLoaded();
    EXPECT_EQ(box->GetDisplayPanel(), panel) << "a panel the box names stays";

    auto coin = MakeItem("Coin");
    coin->m_itemBoxIconImage = "coin_box.png";
    // The panel takes the picture's size in place of the box's and is centred again: 20 x 10 puts
    // it at (-10, -5).
    coin->m_itemBoxIconImageSize = vec2{20.0f, 10.0f};
    coin->SetColor(color{1.0f, 0.5f, 1.0f, 1.0f});
    box->SetColor(color{0.5f, 1.0f, 1.0f, 0.5f});
    ASSERT_TRUE(box->InsertItem(coin));
    EXPECT_EQ(panel->GetTextureName(), "coin_box.png");
    EXPECT_EQ(panel->GetPosition().x, -10.0f);
    EXPECT_EQ(panel->GetPosition().y, -5.0f);
    // The tint is the product of item and box, channel by channel: red 1 x 0.5, green 0.5 x 1 and
    // alpha 1 x 0.5. Each factor of 0.5 comes from one side, so dropping either colour would fail
    // a check.
    const color tint = panel->GetColor();
    EXPECT_FLOAT_EQ(tint.r, 0.5f);
    EXPECT_FLOAT_EQ(tint.g, 0.5f);
    EXPECT_FLOAT_EQ(tint.a, 0.5f);
    EXPECT_TRUE(panel->IsVisibleFlagSet());
}

} // namespace

} // namespace InventoryTest

namespace InventoryTest {
namespace {

TEST_F(ItemBoxTest, OlderNamesOfTheListsAreReadIntoThem) {
    auto box = MakeBox("Bowl", "Coin");
    auto panel = Make<CNewObjectPanel>("CNewObjectPanel", "Found");
    // A null field marks a name that must not be recognized.
    struct Case {
        std::shared_ptr<CRttiClass> object;
        const char* name;
        const char* group;
        const char* field;
    };
    // clang-format off
    const Case cases[] = {
        {box, "Insertable Item 1", "", "Insertable Items"},   {box, "Insertable Item 8", "", "Insertable Items"},
        {box, "Insertable Item 0", "", nullptr},              {box, "Insertable Item 9", "", nullptr},
        {box, "Insertable Item 1", "Old", nullptr},           {box, "Insertable Item 10", "", nullptr},
        {panel, "Uncollected0", "", "Uncollected"},           {panel, "Uncollected7", "", "Uncollected"},
        {panel, "Uncollected8", "", nullptr},                 {panel, "Uncollected", "", nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Reset for each case, so that an answer left over from the one before cannot pass the
        // check.
        bool whole = false;
        std::shared_ptr<CClassField> field = c.object->FindExtraProperty(c.name, c.group, whole);
        if (c.field) {
            ASSERT_TRUE(field) << c.name;
            EXPECT_EQ(field->GetName(), c.field) << c.name;
            EXPECT_FALSE(whole) << "one element per property";
        } else {
            EXPECT_FALSE(field) << c.name << " in " << c.group;
        }
    }
}

TEST_F(ItemBoxTest, ALoadedBoxIsListedAndMakesTheItemItHoldsReady) {
    auto coin = MakeItem("Coin");
    // On its own an item that takes no input is not ready. Inside a listed box its readiness comes
    // from the box instead.
    coin->SetNoInput(true);
    EXPECT_FALSE(coin->IsReady());
    auto box = MakeBox("Bowl", "Coin");
    ASSERT_TRUE(box->InsertItem(coin));
    EXPECT_TRUE(coin->IsReady()) << "loading listed the box";
    // The coin has not changed since it was ready, so the box's own state is asked for anew and
    // not remembered from the insertion.
    box->SetNoInput(true);
    EXPECT_FALSE(coin->IsReady()) << "a box that is not ready";
}

} // namespace
} // namespace InventoryTest
