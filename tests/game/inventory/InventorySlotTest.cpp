// Inventory slots in a real hierarchy: putting, taking and swapping items,
// the counter text's placement and its old property name, slides re-aimed
// by a second move, the display panel, the gesture kinds by the bar's open
// flag, and the drop of a held item on a slot.
#include "InventoryTestSupport.h"

#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/inventory/ObjectFlightAction.h"
#include "gui/widgets/Panel.h"
#include "platform/windows/GestureEvent.h"

#include <set>
#include <string>

namespace InventoryTest {
namespace {

// One slot sits below the bar, while the two items start at the top of the hierarchy with no
// owner, so each test decides itself what lies where.
class InventorySlotTest : public InventoryFixture {
public:
    void SetUp() override {
        InventoryFixture::SetUp();
        inventory = Make<CInventory>("CInventory", "Inventory");
        slot = MakeSlot("Slot");
        a = Make<CItem>("CItem", "A");
        b = Make<CItem>("CItem", "B");
    }
    // The static inventory instance is cleared while the hierarchy still exists, before the base
    // unloads it.
    void TearDown() override {
        IInventory::SetInstance(nullptr);
        InventoryFixture::TearDown();
    }
    // Makes the slot a child of the bar, which is what puts it in the strip. The size of 64 x 64
    // is the one behind the pivot of (32, 32) in the display test.
    std::shared_ptr<CInventorySlot> MakeSlot(const std::string& name) {
        auto made = Make<CInventorySlot>("CInventorySlot", name, inventory);
        made->SetWidth(64.0f);
        made->SetHeight(64.0f);
        return made;
    }
    // A fresh set per call keeps the kinds of an earlier question out of the answer.
    std::set<int32_t> Kinds(const CInventorySlot& of) const {
        std::set<int32_t> kinds;
        of.RegisterGestureKinds(kinds);
        return kinds;
    }

    std::shared_ptr<CInventory> inventory;
    std::shared_ptr<CInventorySlot> slot;
    std::shared_ptr<CItem> a;
    std::shared_ptr<CItem> b;
};

TEST_F(InventorySlotTest, ASlotJoinsTheStripOfTheInventoryAboveIt) {
    EXPECT_EQ(inventory->GetSlots().size(), 1u);
    EXPECT_EQ(slot->GetOwnerInventory(), inventory);
    auto elsewhere = Make<CHierarchyObject2D>("CHierarchyObject2D", "Elsewhere");
    // Changing the parent is enough to leave the strip: the slot drops both the entry in the bar
    // and its own link to it.
    ASSERT_TRUE(slot->MoveToParent(elsewhere, false));
    EXPECT_TRUE(inventory->GetSlots().empty());
    EXPECT_FALSE(slot->GetOwnerInventory());
    // The panel stands between slot and bar, so the slot has to look further up than its direct
    // parent.
    auto frame = Make<CPanel>("CPanel", "Frame", inventory);
    ASSERT_TRUE(slot->MoveToParent(frame, false));
    EXPECT_EQ(inventory->GetSlots().size(), 1u) << "any ancestor counts";
}

TEST_F(InventorySlotTest, PutTakeAndSwap) {
    EXPECT_TRUE(slot->PutItem(a));
    EXPECT_EQ(slot->GetSlotItem(), a);
    EXPECT_EQ(a->GetOwner(), slot);
    EXPECT_EQ(a->GetObjectState(), ITEMSTATE_IN_SLOT);
    // The state is changed by hand so that a repeated insertion would be noticed: it would put the
    // state back to ITEMSTATE_IN_SLOT.
    a->SetObjectState(ITEMSTATE_HELD);
    EXPECT_TRUE(slot->PutItem(a)) << "the item already here";
    EXPECT_EQ(a->GetObjectState(), ITEMSTATE_HELD) << "and nothing changes";
    EXPECT_FALSE(slot->PutItem(b)) << "another item into a full slot";
    EXPECT_EQ(slot->GetSlotItem(), a);
    EXPECT_FALSE(b->GetOwner());

    auto other = MakeSlot("Other");
    ASSERT_TRUE(other->PutItem(b));
    // A swap moves the items and their owners together, so each item must name its new slot
    // afterwards.
    EXPECT_TRUE(slot->SwapContents(other));
    EXPECT_EQ(slot->GetSlotItem(), b);
    EXPECT_EQ(other->GetSlotItem(), a);
    EXPECT_EQ(a->GetOwner(), other);
    // A missing partner fails, while a swap with itself succeeds and must not lose the item on the
    // way.
    EXPECT_FALSE(slot->SwapContents(nullptr));
    EXPECT_TRUE(slot->SwapContents(slot));
    EXPECT_EQ(slot->GetSlotItem(), b);

    EXPECT_EQ(slot->TakeItem(false), b);
    EXPECT_FALSE(b->GetOwner());
    EXPECT_FALSE(slot->HasItem());
    // Taking from an empty slot gives null rather than an error, and a swap of two empty slots
    // below still counts as done.
    EXPECT_FALSE(slot->TakeItem(false));
    EXPECT_TRUE(slot->SwapContents(MakeSlot("Empty")));
}

TEST_F(InventorySlotTest, TheDisplayPanelShowsTheItemsIcon) {
    slot->OnEnter();
    std::shared_ptr<CPanel> display = slot->GetDisplayPanel();
    ASSERT_TRUE(display);
    EXPECT_EQ(display->GetName(), CSlotBase::kDisplayPanelName);
    EXPECT_EQ(display->GetParent(), slot);
    EXPECT_TRUE(display->IsNoInput());
    EXPECT_EQ(display->GetBlendMode(), 1);
    EXPECT_EQ(display->GetPivot(), (vec2{32.0f, 32.0f}));
    // Entering again must find the existing panel, otherwise the slot would collect a new child
    // with every entry.
    slot->OnEnter();
    EXPECT_EQ(slot->GetDisplayPanel(), display) << "made once";

    a->m_iconImage = "icon_a.png";
    // The pivot is half the picture's size, so 48 x 40 gives (24, 20) and the icon is centred
    // whatever its size.
    a->m_iconImageSize = vec2{48.0f, 40.0f};
    ASSERT_TRUE(slot->PutItem(a));
    EXPECT_EQ(display->GetTextureName(), "icon_a.png");
    EXPECT_EQ(display->GetPivot(), (vec2{24.0f, 20.0f}));
    EXPECT_TRUE(display->IsVisibleFlagSet());
    // Taking the item out clears the texture as well as the visible flag, so no old icon is left
    // for the next item.
    slot->TakeItem(false);
    EXPECT_EQ(display->GetTextureName(), "");
    EXPECT_FALSE(display->IsVisibleFlagSet());
}

TEST_F(InventorySlotTest, TheCounterSitsItsOffsetInsideTheLowerRightCorner) {
    // Slot size less text size less offset: 64 - 20 - 4 = 40 across and 64 - 12 - 2 = 50 down.
    EXPECT_EQ(CInventorySlot::CounterTextOrigin(vec2{64.0f, 64.0f}, vec2{20.0f, 12.0f}, vec2{4.0f, 2.0f}),
              (vec2{40.0f, 50.0f}));

    // Data written with the old single margin reads as an x inset.
    slot->m_counterOffset = vec2{9.0f, 9.0f};
    std::shared_ptr<IXMLNode> node = CreateXMLNode();
    m_hierarchy->WriteHierarchyDocument(node);
    std::string text;
    node->Save(text);
    // Turns the saved text into old data by exchanging the property's name and its value. The
    // assertion stops the test when a piece is not found, since an unedited document would prove
    // nothing about the old name.
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"\"Counter Offset\"", "\"Counter margin\""}, {">9:9<", ">6<"}}) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    // The original goes first, so its identifiers are free for the hierarchy read from the text.
    m_hierarchy->Unload();
    std::shared_ptr<CHierarchy> loaded = LoadDocument(text);
    std::shared_ptr<IHierarchyObject> owner = loaded->FindObject("Inventory");
    ASSERT_TRUE(owner);
    auto read = std::dynamic_pointer_cast<CInventorySlot>(owner->FindChild("Slot"));
    ASSERT_TRUE(read);
    // The single old number 6 becomes x, and y is 0 instead of keeping a default or repeating the
    // 6.
    EXPECT_EQ(read->m_counterOffset, (vec2{6.0f, 0.0f}));
}

TEST_F(InventorySlotTest, ASecondMoveReaimsTheRunningSlide) {
    slot->SetPosition(vec2{200.0f, 10.0f});
    // The move is relative: 200 - 80 makes 120 the first target. The weak pointer does not keep
    // the action alive, so its expiry later proves that the action is gone.
    std::weak_ptr<CObjectFlightAction> first = slot->MoveTo(vec2{-80.0f, 0.0f}, 100.0f, true);
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(first.lock()->GetName(), CSlotBase::kFlightName);
    EXPECT_TRUE(slot->IsSlotFlying());
    m_hierarchy->Update(0.3f);
    // The second move counts from the first target and not from where the slot is by now: 120 - 80
    // = 40. Starting from the position in flight would end somewhere right of that.
    EXPECT_EQ(slot->MoveTo(vec2{-80.0f, 0.0f}, 100.0f, true), first.lock()) << "the same action";
    EXPECT_EQ(slot->GetTargetPosition(), (vec2{40.0f, 10.0f}));
    // The 40 steps allow 4 seconds, far more than the 160 pixels need at speed 100, and keep a
    // slide that never ends from hanging the test.
    for (int i = 0; i < 40 && slot->IsSlotFlying(); ++i)
        m_hierarchy->Update(0.1f);
    EXPECT_FALSE(slot->IsSlotFlying()) << "the action destroys itself at the end";
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(slot->GetPosition(), (vec2{40.0f, 10.0f})) << "160 pixels left";
    EXPECT_EQ(slot->GetTargetPosition(), slot->GetPosition());
    EXPECT_FALSE(slot->FindChild(CSlotBase::kFlightName));
}

TEST_F(InventorySlotTest, GestureKindsFollowTheOpenBarAndTheItem) {
    ASSERT_TRUE(slot->PutItem(a));
    const std::set<int32_t> grab{GESTURE_GRAB};
    inventory->SetOpenFlag(false);
    EXPECT_TRUE(Kinds(*slot).empty()) << "a closed bar offers nothing";
    inventory->SetOpenFlag(true);
    EXPECT_EQ(Kinds(*slot), grab);
    // Touch adds the drag to the grab and does not replace it. It is switched off again below so
    // that the later checks see the mouse's kinds.
    SetTouch(true);
    EXPECT_EQ(Kinds(*slot), (std::set<int32_t>{GESTURE_DRAG, GESTURE_GRAB}));
    SetTouch(false);
    // The slot still holds its item here, so the running slide alone takes the grab away and
    // leaves the tap.
    slot->MoveTo(vec2{10.0f, 0.0f}, 100.0f, true);
    EXPECT_EQ(Kinds(*slot), (std::set<int32_t>{GESTURE_TAP})) << "a sliding slot cannot be grabbed";
    EXPECT_EQ(Kinds(*MakeSlot("Empty")), (std::set<int32_t>{GESTURE_TAP}));
    a->OnFlightStart();
    EXPECT_EQ(Kinds(*MakeSlot("Flying")), (std::set<int32_t>{GESTURE_TAP}));
}

TEST_F(InventorySlotTest, UsingAndDroppingOnASlot) {
    ASSERT_TRUE(slot->PutItem(a));
    slot->UseObject(false);
    EXPECT_EQ(inventory->GetHeldItem(), a) << "a use of the slot picks its item";
    // A second use while the item is in the hand neither drops it nor picks anything else.
    slot->UseObject(false);
    EXPECT_EQ(inventory->GetHeldItem(), a);

    // The held item dropped on its own slot goes back.
    slot->UseOnObject(a);
    EXPECT_FALSE(inventory->GetHeldItem());

    // On another item's slot: exchanged only after a mouse grab.
    auto other = MakeSlot("Other");
    ASSERT_TRUE(other->PutItem(b));
    inventory->PickItem(a);
    // With interaction state 0 the full slot leaves the hand as it was. With state 1 the same call
    // puts A into the slot and B into the hand.
    inventory->SetInteractionState(0);
    other->UseOnObject(a);
    EXPECT_EQ(inventory->GetHeldItem(), a);
    inventory->SetInteractionState(1);
    other->UseOnObject(a);
    EXPECT_EQ(inventory->GetHeldItem(), b);

    // A slot whose item does not show refuses another item.
    b->OnFlightStart();
    // A started flight is enough to make the item count as not present, with no time passing.
    ASSERT_FALSE(b->IsPresentInInventory());
    inventory->PickItem(a);
    other->UseOnObject(a);
    EXPECT_EQ(inventory->GetHeldItem(), a);
    // A null item is accepted quietly and must not empty the hand.
    other->UseOnObject(nullptr);
    EXPECT_EQ(inventory->GetHeldItem(), a);
}

} // namespace
} // namespace InventoryTest
