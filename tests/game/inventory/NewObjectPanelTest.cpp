// The new-object panel in a real hierarchy with the game inventory: items
// shown through the inventory's collect road, refusals, the request's
// picture, the drop into the inventory in the order shown, the restore of
// "Uncollected" at the first visit after a load, and the finish request.
#include "InventoryTestSupport.h"

#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/inventory/ItemFlight.h"
#include "game/inventory/NewObjectPanel.h"
#include "gui/widgets/Panel.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/WidgetsInputManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace InventoryTest {

namespace {

// Every test starts with an entered and open inventory whose m_itemPanel is the panel under test,
// and the panel in turn has a plain CPanel as its m_itemSlot. Tests read the picture and the width
// of the shown item from that slot.
class NewObjectPanelTest : public InventoryFixture {
public:
    void SetUp() override {
        InventoryFixture::SetUp();
        // SetCurrent hands back the sounds object that was current before; it is kept so that
        // TearDown can put it back and the recorder does not stay current for later tests.
        m_previousSounds = CProject_MechanicsSounds::SetCurrent(sounds);
        inventory = MakeGameInventory("Inventory");
        panel = Make<CNewObjectPanel>("CNewObjectPanel", "Found");
        slot = Make<CPanel>("CPanel", "ItemSlot", panel);
        slot->SetPosition(vec2{300.0f, 200.0f});
        panel->m_itemSlot = slot;
        inventory->m_itemPanel = panel;
        // The panel and its slot are linked before the inventory is entered and opened, so both
        // calls run with the wiring complete.
        inventory->OnEnter();
        inventory->Open();
    }
    void TearDown() override {
        // The instance is static state, so it is cleared here; otherwise the next test would begin
        // with this test's inventory still set.
        IInventory::SetInstance(nullptr);
        CProject_MechanicsSounds::SetCurrent(m_previousSounds);
        InventoryFixture::TearDown();
    }
    // The texture name follows from the item's name ("Coin" gives "Coin.png"), and the width can
    // differ per item, so the slot's picture and width tell which item it shows.
    std::shared_ptr<CItem> MakeItem(const std::string& name, float width = 64.0f) {
        auto item = Make<CItem>("CItem", name);
        item->SetWidth(width);
        item->SetHeight(32.0f);
        item->SetTexture(name + ".png");
        return item;
    }
    // The collect road that asks for the panel.
    static void CollectToPanel(const std::shared_ptr<CItem>& item, uint32_t flags = 0,
                               const std::string& texture = "") {
        SItemRef request;
        // The caller's flags are added to ITEMREF_SHOW_PANEL and cannot replace it, so the request
        // keeps asking for the panel.
        request.flags = ITEMREF_SHOW_PANEL | flags;
        request.texture = texture;
        item->Collect(request);
    }

    std::shared_ptr<TRecordingSounds> sounds = std::make_shared<TRecordingSounds>();
    std::shared_ptr<CInventory> inventory;
    std::shared_ptr<CNewObjectPanel> panel;
    std::shared_ptr<CPanel> slot;

private:
    std::shared_ptr<CProject_MechanicsSounds> m_previousSounds;
};

TEST_F(NewObjectPanelTest, TheSameItemTwiceIsShownOnce) {
    auto coin = MakeItem("Coin");
    CollectToPanel(coin);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_FALSE(panel->ShowItem(coin, SItemRef{})) << "already shown";
    EXPECT_EQ(panel->GetQueue().size(), 1u);
    // An item on show is held in both lists: the queue for this visit and m_uncollected, which is
    // the one that survives a save.
    EXPECT_EQ(panel->m_uncollected.size(), 1u);
    EXPECT_FALSE(coin->GetInventorySlot()) << "not in the inventory yet";
    EXPECT_EQ(slot->GetTextureName(), "Coin.png");
    EXPECT_EQ(slot->GetWidth(), 64.0f);
    // The refused second call must not play the opening sound again.
    EXPECT_EQ(std::count(sounds->played.begin(), sounds->played.end(), "Item_Finding_Window_Opening"), 1);

    auto stone = MakeItem("Stone");
    stone->m_collectable = false;
    EXPECT_FALSE(panel->ShowItem(stone, SItemRef{})) << "a static item";
    // The slot is taken away last because the checks above read it.
    panel->m_itemSlot.Reset();
    EXPECT_FALSE(panel->ShowItem(MakeItem("Ring"), SItemRef{})) << "no slot";
}

TEST_F(NewObjectPanelTest, ASecondItemWaitsOrIsRefusedAndAllGoInTheOrderShown) {
    for (const bool multiple : {false, true}) {
        SCOPED_TRACE(multiple);
        panel->m_allowMultiple = multiple;
        // Each round uses its own names, since the items of the first round are still in the
        // hierarchy during the second.
        auto first = MakeItem(multiple ? "CoinA" : "CoinB", 64.0f);
        auto second = MakeItem(multiple ? "RingA" : "RingB", 48.0f);
        CollectToPanel(first);
        EXPECT_EQ(panel->ShowItem(second, SItemRef{}), multiple);
        EXPECT_EQ(panel->GetQueue().size(), multiple ? 2u : 1u);
        // An accepted second item replaces the first one's picture (48 wide), while a refused one
        // leaves the slot as it was (64 wide).
        EXPECT_EQ(slot->GetWidth(), multiple ? 48.0f : 64.0f) << "the slot shows the last one";
        const vec2 where = slot->GetWorldPosition();
        EXPECT_FLOAT_EQ(where.x, 300.0f);

        panel->DropToInventory();
        EXPECT_FALSE(panel->IsShown());
        EXPECT_FALSE(panel->IsHoldingItems());
        EXPECT_TRUE(panel->m_uncollected.empty());
        EXPECT_EQ(slot->GetTextureName(), "");
        ASSERT_TRUE(first->GetInventorySlot());
        // A refused item is not delivered by the drop either: ShowItem only returns false and
        // leaves the item where it was.
        EXPECT_EQ(second->GetInventorySlot() != nullptr, multiple);
        if (multiple) {
            EXPECT_LT(first->GetInventorySlot()->GetPosition().x, second->GetInventorySlot()->GetPosition().x)
                << "in the order shown";
        }
        // Ends what the drop set in motion, because the next round uses the same panel and
        // inventory.
        inventory->FinishAnimations();
    }
}

TEST_F(NewObjectPanelTest, FlagSixteenShowsTheRequestsPicture) {
    auto coin = MakeItem("Coin");
    CollectToPanel(coin, ITEMREF_CUSTOM_TEXTURE, "shiny.png");
    // The item's own picture is "Coin.png"; with the flag set, the request's picture takes its
    // place.
    EXPECT_EQ(slot->GetTextureName(), "shiny.png");
    EXPECT_EQ(panel->GetQueue().front().request.texture, "shiny.png");
}

TEST_F(NewObjectPanelTest, TheFinishRequestDeliversAndLeavesThePanelHiddenAndTransparent) {
    auto coin = MakeItem("Coin");
    auto ring = MakeItem("Ring");
    CollectToPanel(coin);
    CollectToPanel(ring);
    float remaining = 0.0f;
    EXPECT_TRUE(panel->IsAnimating(remaining)) << "holding items";
    // No update runs between this call and the checks, so delivery, hiding and the alpha of 0 must
    // all happen inside the call and not through a fade.
    panel->FinishAnimations();
    EXPECT_FALSE(panel->IsHoldingItems());
    EXPECT_FALSE(panel->IsVisibleFlagSet());
    EXPECT_EQ(panel->GetColor().a, 0.0f);
    EXPECT_TRUE(coin->GetInventorySlot());
    EXPECT_TRUE(ring->GetInventorySlot());
}

TEST_F(NewObjectPanelTest, TwoUncollectedItemsReachTheInventoryAtTheFirstVisitAfterALoad) {
    auto coin = MakeItem("Coin");
    auto ring = MakeItem("Ring");
    // The list is filled directly, without ShowItem, so only the stored list can bring the items
    // back after the load.
    panel->m_uncollected.emplace_back(coin);
    panel->m_uncollected.emplace_back(ring);
    std::shared_ptr<CHierarchy> loaded = SaveAndReload(m_hierarchy);
    // The objects are looked up by name in the loaded hierarchy; the pointers made above still
    // refer to the old one.
    auto reloaded = SceneCast<CNewObjectPanel>(loaded->GetRoot()->FindChild("Found"));
    auto reloadedInventory = SceneCast<CInventory>(loaded->GetRoot()->FindChild("Inventory"));
    ASSERT_TRUE(reloaded);
    ASSERT_TRUE(reloadedInventory);
    EXPECT_EQ(reloaded->m_uncollected.size(), 2u);
    EXPECT_TRUE(reloaded->IsRestorePending());
    reloadedInventory->OnEnter();
    // The inventory has been entered before this point; the panel's own OnEnter then hands over
    // both items, empties the list and clears the pending mark.
    reloaded->OnEnter();
    EXPECT_FALSE(reloaded->IsRestorePending());
    EXPECT_TRUE(reloaded->m_uncollected.empty());
    for (const char* name : {"Coin", "Ring"}) {
        auto item = SceneCast<CItem>(loaded->GetRoot()->FindChild(name));
        ASSERT_TRUE(item) << name;
        EXPECT_TRUE(item->GetInventorySlot()) << name;
    }
}

TEST_F(NewObjectPanelTest, AWindDownAfterLeavingKeepsTheItemsForTheNextVisit) {
    // Bit 4 set and bit 1 clear: the pass after leaving; every other code
    // delivers the queued items to the inventory.
    const struct {
        // The bits are meant by value: 12 is 8 + 4, so 4 is set and 1 is clear and the items stay;
        // 13 adds 1 and delivers; 8 has no 4 and delivers.
        int32_t code;
        bool delivered;
    } cases[] = {{2, true}, {3, true}, {4, false}, {5, true}, {8, true}, {12, false}, {13, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto coin = MakeItem("Coin" + std::to_string(c.code));
        CollectToPanel(coin);
        ASSERT_TRUE(panel->IsShown());
        m_hierarchy->FinishAllMotions(c.code);
        EXPECT_EQ(coin->GetInventorySlot() != nullptr, c.delivered);
        EXPECT_EQ(panel->GetQueue().empty(), c.delivered);
        EXPECT_EQ(panel->IsHoldingItems(), !c.delivered) << "outside the pass the queue counts again";
        // Items that were kept are dropped by hand, or the next code would start with the previous
        // coin still in the queue.
        if (!c.delivered)
            panel->DropToInventory();
        inventory->FinishAnimations();
    }
}

// Entering the hierarchy with the window up (a visit after a save taken while
// it showed) keeps the slots from taking the pointer until the window goes.
TEST_F(NewObjectPanelTest, EnteredWhileShownTheInventorySlotsTakeNoInput) {
    std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager();
    ASSERT_TRUE(manager);
    // This slot is made on its own and is not one of the inventory's, so the filter has to judge
    // it by its type; the plain panel below stays allowed.
    auto inventorySlot = Make<CInventorySlot>("CInventorySlot", "SomeSlot");
    auto other = Make<CPanel>("CPanel", "Other");
    EXPECT_TRUE(manager->GetFilter().IsAllowed(inventorySlot));
    CollectToPanel(MakeItem("Coin"));
    panel->OnEnter();
    EXPECT_FALSE(manager->GetFilter().IsAllowed(inventorySlot));
    EXPECT_TRUE(manager->GetFilter().IsAllowed(other));
    // The manager belongs to the engine and not to the fixture, so the block has to be lifted
    // again before the test ends.
    panel->DropToInventory();
    EXPECT_TRUE(manager->GetFilter().IsAllowed(inventorySlot));
}

} // namespace

} // namespace InventoryTest
