// The inventory bar in a real hierarchy: an authored slot completed to a
// strip, slides and their queue, the slide back over an empty last slot,
// the open state machine with its sounds, the drag of the bar, full hide,
// freezing and blockers, and the behaviours collected on load.
#include "InventoryTestSupport.h"

#include "game/inventory/InvOpenBehavior.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "gui/widgets/Panel.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/scenarios/Scenario.h"

#include <string>
#include <vector>

namespace InventoryTest {
namespace {

using Strings = std::vector<std::string>;

// Sets up a closed bar with one authored 64 by 64 slot at (40, 8) in a 400 by 80 panel, and
// recording sounds in place of the current ones. Creating the objects does not build the strip: a
// test calls OnEnter for that, and calls OnLoaded again after adding behaviours. Time moves only
// through Frames, so a check straight after a call sees the state before any update.
class InventoryBarTest : public InventoryFixture {
public:
    void SetUp() override {
        InventoryFixture::SetUp();
        // The recorder is made current before the inventory exists, so whatever the bar declares
        // or plays from its creation on is caught. The previous object is kept for TearDown.
        m_previousSounds = CProject_MechanicsSounds::SetCurrent(sounds);
        inventory = Make<CInventory>("CInventory", "Inventory");
        panel = Make<CPanel>("CPanel", "Slots", inventory);
        panel->SetWidth(400.0f);
        panel->SetHeight(80.0f);
        inventory->m_slotsPanel = panel;
        auto slot = Make<CInventorySlot>("CInventorySlot", "Slot", panel);
        slot->SetWidth(64.0f);
        slot->SetHeight(64.0f);
        slot->SetPosition(vec2{40.0f, 8.0f});
    }
    void TearDown() override {
        // The current inventory and the current sounds are global state that would leak into the
        // next test. Both are put back before the base fixture takes its own setup down.
        IInventory::SetInstance(nullptr);
        CProject_MechanicsSounds::SetCurrent(m_previousSounds);
        InventoryFixture::TearDown();
    }

    // Each pass is a separate update of the fixture's own hierarchy. Ten steps of 0.1 s are
    // therefore not the same as one step of 1 s for code that acts once per frame.
    void Frames(int count, float step = 0.1f) {
        for (int i = 0; i < count; ++i)
            m_hierarchy->Update(step);
    }
    std::shared_ptr<CInventorySlot> Slot(size_t index) const {
        // An index past the strip throws from at(), and a slot of another class comes back as
        // null.
        return std::dynamic_pointer_cast<CInventorySlot>(inventory->GetSlots().at(index));
    }
    // Slots 0 .. count - 1 get an item each.
    void Fill(size_t count) {
        // A failed ASSERT leaves this helper, not the test that called it.
        for (size_t i = 0; i < count; ++i)
            ASSERT_TRUE(Slot(i)->PutItem(Make<CItem>("CItem", "Item" + std::to_string(i))));
    }
    std::vector<float> Xs() const {
        std::vector<float> xs;
        for (const auto& slot : inventory->GetSlots())
            xs.push_back(slot->GetPosition().x);
        return xs;
    }
    // A move behaviour (linear, 700 closed to 600 open over 0.5 s) and a
    // grab widget at the inventory's origin.
    std::shared_ptr<CWidget> AddMoveAndGrabber() {
        auto move = Make<CInvOpenBehaviorMove>("CInvOpenBehaviorMove", "Open Behavior_Move", inventory);
        move->m_start = vec2{0.0f, 700.0f};
        move->m_end = vec2{0.0f, 600.0f};
        move->m_linear = true;
        move->m_time = 0.5f;
        // Behaviours are collected on load, so one added afterwards is unknown to the bar until
        // this runs again. The 0.5 s duration then gives an opening speed of 1 / 0.5 = 2 per
        // second.
        inventory->OnLoaded();
        return Make<CWidget>("CWidget", "Grab", inventory);
    }

    std::shared_ptr<TRecordingSounds> sounds = std::make_shared<TRecordingSounds>();
    std::shared_ptr<CProject_MechanicsSounds> m_previousSounds;
    std::shared_ptr<CInventory> inventory;
    std::shared_ptr<CPanel> panel;
};

TEST_F(InventoryBarTest, OneAuthoredSlotBecomesAStripOfTwentyAndATemplate) {
    inventory->OnEnter();
    ASSERT_EQ(inventory->GetSlots().size(), CInventoryBase::kStripSlots);
    for (size_t i = 0; i < CInventoryBase::kStripSlots; ++i) {
        // With a single authored slot the step is its own width, so slot 1 stands at 104 and slot
        // 19 at 1256, far beyond the 400 wide panel.
        EXPECT_FLOAT_EQ(Slot(i)->GetPosition().x, 40.0f + 64.0f * static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(Slot(i)->GetPosition().y, 8.0f) << i;
        // The authored slot stays first under its own name; the generated names start at index 1.
        EXPECT_EQ(Slot(i)->GetName(), i == 0 ? "Slot" : "__INV_SLOT_" + std::to_string(i) + "_");
    }
    EXPECT_EQ(inventory->m_slotsOffset, (vec2{64.0f, 0.0f}));
    std::shared_ptr<CSlotBase> reference = inventory->GetRefSlot();
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->GetName(), CInventoryBase::kRefSlotName);
    // The template is a real child of the panel, parked far from the strip and left out of
    // GetSlots.
    EXPECT_EQ(reference->GetPosition(), (vec2{10000.0f, 10000.0f}));
    EXPECT_EQ(std::dynamic_pointer_cast<CSlotBase>(panel->GetChild(0)), reference)
        << "the template goes first among its siblings";
    for (const auto& slot : inventory->GetSlots())
        EXPECT_NE(slot, reference);

    // A second enter finds the template and adds nothing.
    inventory->OnEnter();
    EXPECT_EQ(inventory->GetSlots().size(), CInventoryBase::kStripSlots);
}

// A bar whose authored slot already holds an item when the strip is built
// (its slot entered first and shows the picture): the copies start empty,
// the first slot keeps its item and picture, and the next item goes into
// the second slot.
TEST_F(InventoryBarTest, AStripBuiltFromAFilledSlotStartsWithEmptyCopies) {
    std::shared_ptr<CInventorySlot> authored = Slot(0);
    // The slot is entered by hand before the inventory, so its display panel already exists and
    // shows the item when the strip is copied from it.
    authored->OnEnter();
    auto key = Make<CItem>("CItem", "Key");
    key->m_iconImage = "key.png";
    ASSERT_TRUE(authored->PutItem(key));
    ASSERT_TRUE(authored->GetDisplayPanel());
    ASSERT_TRUE(authored->GetDisplayPanel()->IsVisibleFlagSet());

    inventory->OnEnter();
    ASSERT_EQ(inventory->GetSlots().size(), CInventoryBase::kStripSlots);
    auto reference = std::dynamic_pointer_cast<CInventorySlot>(inventory->GetRefSlot());
    ASSERT_TRUE(reference);
    EXPECT_FALSE(reference->HasItem()) << "the template holds nothing";
    // One update lets the slots refresh their pictures, so a picture carried over into a copy
    // would show up in the checks below.
    Frames(1);
    EXPECT_EQ(Slot(0), authored);
    EXPECT_EQ(authored->GetSlotItem(), key);
    EXPECT_EQ(key->GetOwner(), authored) << "the item stays where it was";
    ASSERT_TRUE(authored->GetDisplayPanel());
    EXPECT_EQ(authored->GetDisplayPanel()->GetTextureName(), "key.png");
    for (size_t i = 1; i < CInventoryBase::kStripSlots; ++i) {
        SCOPED_TRACE(i);
        std::shared_ptr<CInventorySlot> copy = Slot(i);
        EXPECT_FALSE(copy->HasItem());
        std::shared_ptr<CPanel> display = copy->GetDisplayPanel();
        // A copy may have no display panel yet. If it has one, it must be its own, empty and
        // hidden.
        if (display) {
            EXPECT_NE(display, authored->GetDisplayPanel()) << "each copy shows through a panel of its own";
            EXPECT_TRUE(display->GetTextureName().empty());
            EXPECT_FALSE(display->IsVisibleFlagSet());
        }
    }
    // The search for the last filled slot must not be misled by the copies or the template.
    EXPECT_EQ(inventory->GetLastFilledSlot(), authored);
    auto coin = Make<CItem>("CItem", "Coin");
    // Putting an item into a copy must leave the authored slot's item alone.
    ASSERT_TRUE(Slot(1)->PutItem(coin));
    EXPECT_EQ(authored->GetSlotItem(), key);
}

TEST_F(InventoryBarTest, TwoAuthoredSlotsGiveTheStepBetweenThem) {
    auto second = Make<CInventorySlot>("CInventorySlot", "Second", panel);
    second->SetWidth(64.0f);
    second->SetPosition(vec2{120.0f, 10.0f});
    inventory->OnEnter();
    // The step is the difference between the two positions on both axes: (120 - 40, 10 - 8) = (80,
    // 2). The third slot then continues from the second at (200, 12), whatever the slot width is.
    EXPECT_EQ(inventory->m_slotsOffset, (vec2{80.0f, 2.0f}));
    EXPECT_EQ(Slot(2)->GetPosition(), (vec2{200.0f, 12.0f}));
}

TEST_F(InventoryBarTest, ASlideMovesEverySlotOneDistanceInItsTimeAndQueuesTenRequests) {
    inventory->OnEnter();
    Fill(7); // the seventh item sits across the panel's right edge
    const std::vector<float> before = Xs();
    ASSERT_TRUE(inventory->CanSlideForward());
    inventory->SlideForward();
    EXPECT_TRUE(inventory->IsAnySlotMoving());
    // The first call above is already running, so these eleven all go to the queue, which holds
    // ten.
    for (int i = 0; i < 11; ++i)
        inventory->SlideForward();
    EXPECT_EQ(inventory->GetPendingSlideCount(), CInventoryBase::kMaxPendingSlides) << "the eleventh is dropped";

    Frames(7);
    EXPECT_TRUE(inventory->IsAnySlotMoving()) << "0.7 s into a 0.8 s slide";
    Frames(1);
    const std::vector<float> after = Xs();
    ASSERT_EQ(after.size(), before.size());
    // A slide covers 80 units, not the 64 unit step between slots, and each slot of the strip
    // moves by the same amount, including those outside the panel.
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(after[i], before[i] - 80.0f, 1e-3f) << i;
    // The slots reach their places in the eighth frame; the moving state is checked one frame
    // later.
    Frames(1);
    EXPECT_FALSE(inventory->IsAnySlotMoving());

    // The queued requests test their condition again (the last item is now
    // inside) and go one per idle frame.
    const size_t waiting = inventory->GetPendingSlideCount();
    // The count is read at this point and compared only with itself, so the test does not depend
    // on how many requests the frames above have used up.
    Frames(1);
    EXPECT_EQ(inventory->GetPendingSlideCount(), waiting - 1);
    Frames(3);
    EXPECT_EQ(inventory->GetPendingSlideCount(), waiting - 4);
    EXPECT_FALSE(inventory->IsAnySlotMoving());
    // Slot 0 went from 40 to -40, which is one slide. The requests taken from the queue since then
    // failed their condition and moved nothing.
    EXPECT_NEAR(Slot(0)->GetPosition().x, -40.0f, 1e-3f);
}

TEST_F(InventoryBarTest, AnEmptyLastVisibleSlotSlidesTheStripBackStepByStep) {
    inventory->OnEnter();
    Fill(2);
    // Moves the strip as two finished slides would have done: slot 0 goes to -120 and the second
    // item to -56, which leaves only empty slots in view.
    for (const auto& slot : inventory->GetSlots())
        slot->SetPosition(vec2{slot->GetPosition().x - 160.0f, 8.0f});
    EXPECT_FALSE(inventory->CanSlideForward());
    EXPECT_TRUE(inventory->CanSlideBackward());
    // Nothing asks for a slide here; the bar starts the slide back by itself during its update.
    Frames(1);
    EXPECT_TRUE(inventory->IsAnySlotMoving()) << "the last whole slot is empty";
    // Two slides of 80 units are needed, from -120 over -40 to 40, at 0.8 s each. The 21 frames in
    // all give 2.1 s, enough for both and for coming to rest.
    Frames(20);
    EXPECT_FALSE(inventory->IsAnySlotMoving());
    EXPECT_NEAR(Slot(0)->GetPosition().x, 40.0f, 1e-3f) << "back until the first slot is whole again";
    EXPECT_TRUE(Slot(0)->IsVisibleFlagSet());
    EXPECT_FALSE(Slot(6)->IsVisibleFlagSet()) << "at rest only whole slots show";
}

TEST_F(InventoryBarTest, ShowSlotBringsASlotIntoViewAndKeepsTheBarOpen) {
    inventory->m_slotsDistance = 64.0f;
    inventory->OnEnter();
    Fill(10);
    // Slot 9 starts at 40 + 64 * 9 = 616 and has to end at 296, so it travels 320 units, five slot
    // steps.
    inventory->ShowSlot(Slot(9), 3.0f);
    EXPECT_FLOAT_EQ(inventory->GetKeepOpenTime(), 3.0f);
    EXPECT_TRUE(inventory->IsAutoOpened());
    // 3.1 s of updates outlast the 3 s for which the bar was asked to stay open, so the remaining
    // time has run down to 0 by the checks.
    Frames(31);
    EXPECT_TRUE(inventory->IsSlotInsidePanel(Slot(9), true));
    EXPECT_NEAR(Slot(9)->GetPosition().x, 40.0f + 64.0f * 4.0f, 1e-3f) << "where the last whole slot was";
    EXPECT_FLOAT_EQ(inventory->GetKeepOpenTime(), 0.0f);
}

TEST_F(InventoryBarTest, OpenStates) {
    // A row names an action on a fresh bar and the state expected right after it. The sign of the
    // speed gives the direction and is positive on a bar that has not moved; counter is the flag
    // of the countdown to closing. A plain function pointer takes no captures, so the fixture is
    // passed in as an argument.
    struct Case {
        const char* name;
        void (*act)(CInventory& bar, InventoryBarTest& test);
        float progress;
        bool animating;
        float speedSign;
        bool counter;
        Strings sounds;
    };
    const Case cases[] = {
        {"Open at exactly 1 does nothing",
         [](CInventory& bar, InventoryBarTest& t) {
             bar.SetOpenProgress(1.0f);
             // Clears what the jump to 1 may have played, so that only the sounds of Open itself
             // are compared.
             t.sounds->played.clear();
             bar.Open();
         },
         1.0f,
         false,
         1.0f,
         false,
         {}},
        {"SetOpenProgress 2 on a closed bar opens it at once",
         [](CInventory& bar, InventoryBarTest&) { bar.SetOpenProgress(2.0f); },
         1.0f,
         false,
         1.0f,
         false,
         {}},
        {"SetOpenProgress below zero plays the opening sound",
         [](CInventory& bar, InventoryBarTest& t) {
             // With no behaviours the speed is 1 per second and the animation does not clamp its
             // last step: three frames of 0.4 s end at 1.2, and three of 0.5 s back down end at
             // -0.3. From below zero the jump to open plays the sound, while the row above shows
             // that it is silent from exactly 0.
             bar.Open();
             t.Frames(3, 0.4f); // overshoots 1
             bar.Close();
             t.Frames(3, 0.5f); // overshoots 0
             EXPECT_LT(bar.GetOpenProgress(), 0.0f);
             t.sounds->played.clear();
             bar.SetOpenProgress(2.0f);
         },
         1.0f,
         false,
         1.0f,
         false,
         {"Inventory_up"}},
        {"Open animates up",
         [](CInventory& bar, InventoryBarTest&) { bar.Open(); },
         0.0f,
         true,
         1.0f,
         false,
         {"Inventory_up"}},
        {"TimedOpen arms the countdown",
         [](CInventory& bar, InventoryBarTest&) { bar.TimedOpen(); },
         0.0f,
         true,
         1.0f,
         true,
         {"Inventory_up"}},
        {"Close while hovered is deferred",
         [](CInventory& bar, InventoryBarTest&) {
             // Under the pointer, Close only arms the countdown: the bar stays at 1, does not
             // animate and plays nothing.
             bar.SetOpenProgress(1.0f);
             bar.NotifyOnMouseEnter();
             bar.Close();
         },
         1.0f,
         false,
         1.0f,
         true,
         {}},
        {"a blocker closes at once",
         [](CInventory& bar, InventoryBarTest& t) {
             bar.SetOpenProgress(1.0f);
             // The pointer counts as being over the bar, which would normally defer the closing.
             // With a blocker present the bar closes regardless.
             bar.m_mouseOver = true;
             bar.AddBlocker(t.panel);
             bar.Close();
         },
         1.0f,
         true,
         -1.0f,
         false,
         {"Inventory_down"}},
        {"a blocked bar does not open",
         [](CInventory& bar, InventoryBarTest& t) {
             // The same blocker added twice counts once. While it is there, Open, TimedOpen and
             // SetOpenProgress all leave the bar shut and silent.
             bar.AddBlocker(t.panel);
             bar.AddBlocker(t.panel);
             EXPECT_EQ(bar.GetBlockerCount(), 1u);
             bar.Open();
             bar.TimedOpen();
             bar.SetOpenProgress(1.0f);
         },
         0.0f,
         false,
         1.0f,
         false,
         {}},
        {"FullHide without its scenario only closes",
         [](CInventory& bar, InventoryBarTest&) {
             bar.SetOpenProgress(1.0f);
             bar.FullHide();
             // With no scenario assigned the bar must not count as hidden or busy, because nothing
             // would play to bring it back.
             EXPECT_FALSE(bar.IsInventoryHidden());
             EXPECT_FALSE(bar.IsBusy());
         },
         1.0f,
         true,
         -1.0f,
         false,
         {"Inventory_down"}},
        {"a frozen bar neither opens nor jumps",
         [](CInventory& bar, InventoryBarTest&) {
             // Freezing without the open request stops both the animated opening and the direct
             // jump.
             bar.SetFrozen(true, false);
             EXPECT_TRUE(bar.IsFrozen());
             bar.Open();
             bar.SetOpenProgress(1.0f);
         },
         0.0f,
         false,
         1.0f,
         false,
         {}},
        {"freezing open opens for a while",
         [](CInventory& bar, InventoryBarTest&) {
             // Freezing with the open request starts the opening and arms the countdown. The Close
             // that follows is ignored, so the speed stays positive and no closing sound is
             // played.
             bar.SetFrozen(true, true);
             bar.Close();
         },
         0.0f,
         true,
         1.0f,
         true,
         {"Inventory_up"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = Make<CInventory>("CInventory", c.name);
        // The recorder is shared by all rows, so it is emptied after the new bar is made and
        // before the action runs.
        sounds->played.clear();
        c.act(*bar, *this);
        EXPECT_FLOAT_EQ(bar->GetOpenProgress(), c.progress);
        EXPECT_EQ(bar->IsAnimatingOpen(), c.animating);
        EXPECT_EQ(bar->GetCurrentSpeed() > 0.0f, c.speedSign > 0.0f);
        EXPECT_EQ(bar->m_counter, c.counter);
        EXPECT_EQ(sounds->played, c.sounds);
        // The panel outlives this row and serves as the blocker in others. The call is also made
        // on bars that never had it.
        bar->RemoveBlocker(panel);
    }
}

TEST_F(InventoryBarTest, ADeferredCloseWaitsForThePointerAndThenTheDelay) {
    inventory->SetOpenProgress(1.0f);
    inventory->NotifyOnMouseEnter();
    inventory->Close();
    // Two seconds pass, twice the delay, and the time left must still be the full 1 s.
    Frames(20);
    EXPECT_FLOAT_EQ(inventory->m_timeToHide, 1.0f) << "no countdown while the pointer is over the bar";
    inventory->m_mouseOver = false;
    // 0.9 s of the 1 s delay: the bar has to stay fully open. The next two frames bring it to 1.1
    // s and start the closing.
    Frames(9);
    EXPECT_FALSE(inventory->IsAnimatingOpen());
    EXPECT_FLOAT_EQ(inventory->GetOpenProgress(), 1.0f);
    Frames(2);
    EXPECT_TRUE(inventory->IsAnimatingOpen());
    EXPECT_LT(inventory->GetCurrentSpeed(), 0.0f);
    // At speed 1 the way down takes about 1 s, so 1.5 s is enough to pass 0 and clear the open
    // flag.
    Frames(15);
    EXPECT_LE(inventory->GetOpenProgress(), 0.0f);
    EXPECT_FALSE(inventory->IsOpen());
}

TEST_F(InventoryBarTest, ADragSettlesOpenOnlyPastHalfWay) {
    std::shared_ptr<CWidget> grabber = AddMoveAndGrabber();
    EXPECT_FLOAT_EQ(inventory->GetOpenSpeed(), 2.0f);
    // The bar settles open only when progress is strictly above 0.5: y 650 is exactly 0.5 and
    // closes, while 649 is 0.51 and opens. Each drag starts again at y 700, progress 0, so the
    // rows do not depend on one another.
    for (const auto& [y, open] : {std::pair{650.0f, false}, {649.0f, true}, {620.0f, true}, {690.0f, false}}) {
        SDragGestureEventInfo record;
        record.position = vec2{0.0f, 700.0f};
        inventory->OnGrabberDragStart(record, grabber);
        EXPECT_FLOAT_EQ(inventory->GetOpenProgress(), 0.0f);
        record.position = vec2{0.0f, y};
        inventory->OnGrabberDragUpdate(record, grabber);
        EXPECT_NEAR(inventory->GetPosition().y, y, 1e-3f) << "the bar follows the pointer";
        // Letting go leaves the progress where the pointer put it and only picks the direction.
        // Settling open also counts as an automatic opening with the countdown armed at 1 s;
        // settling closed clears both.
        inventory->OnGrabberDragEnd(record, grabber);
        EXPECT_NEAR(inventory->GetOpenProgress(), (700.0f - y) / 100.0f, 1e-4f);
        EXPECT_TRUE(inventory->IsAnimatingOpen()) << y;
        EXPECT_EQ(inventory->GetCurrentSpeed() > 0.0f, open) << y;
        EXPECT_EQ(inventory->IsAutoOpened(), open) << y;
        EXPECT_EQ(inventory->m_counter, open) << y;
        EXPECT_FLOAT_EQ(inventory->m_timeToHide, open ? 1.0f : 0.0f) << y;
    }

    // A blocked bar cannot be dragged.
    inventory->AddBlocker(panel);
    SDragGestureEventInfo record;
    record.position = vec2{0.0f, 600.0f};
    inventory->OnGrabberDragUpdate(record, grabber);
    // The last row left the bar at y 690, progress 0.1. An accepted drag to 600 would have made it
    // 1.
    EXPECT_NEAR(inventory->GetOpenProgress(), 0.1f, 1e-4f);
}

TEST_F(InventoryBarTest, BehavioursAreCollectedOnLoadAndToldEveryProgress) {
    // No active behaviour: the speed stays 1 and nothing moves the bar.
    auto idle = Make<CInvOpenBehaviorMove>("CInvOpenBehaviorMove", "Open Behavior_Idle", inventory);
    // The name fits the collected ones, but an inactive behaviour is skipped, so neither its
    // duration nor its target position of (5, 5) has any effect.
    idle->m_active = false;
    idle->m_start = vec2{5.0f, 5.0f};
    idle->m_end = vec2{5.0f, 5.0f};
    inventory->OnLoaded();
    EXPECT_EQ(inventory->GetBehaviourCount(), 0u);
    EXPECT_FLOAT_EQ(inventory->GetOpenSpeed(), 1.0f);
    inventory->SetOpenProgress(1.0f);
    EXPECT_EQ(inventory->GetPosition(), (vec2{0.0f, 0.0f}));
    EXPECT_TRUE(inventory->IsOpen());

    // Behaviours under "Open Behavior" and beside it; the longest sets the
    // speed, and the items block decides the open flag.
    auto list = Make<CHierarchyObject>("CHierarchyObject", "Open Behavior", inventory);
    // A child of the "Open Behavior" object is collected whatever its name. A direct child of the
    // inventory, like the fade below, is found by the start of its name.
    auto block = Make<CInvOpenBehaviorItemsBlock>("CInvOpenBehaviorItemsBlock", "Block", list);
    block->m_time = 0.25f;
    block->m_blockThreshold = 0.5f;
    auto fade = Make<CInvOpenBehaviorColor>("CInvOpenBehaviorColor", "Open Behavior_Fade", inventory);
    fade->m_time = 2.0f;
    fade->m_start = color{1.0f, 1.0f, 1.0f, 0.0f};
    inventory->OnLoaded();
    EXPECT_EQ(inventory->GetBehaviourCount(), 2u);
    // The longest duration wins: 1 / 2.0 = 0.5 per second, and the 0.25 s of the items block is
    // ignored. Loading also returns the progress from 1 to 0.
    EXPECT_FLOAT_EQ(inventory->GetOpenSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(inventory->GetOpenProgress(), 0.0f);
    EXPECT_FLOAT_EQ(inventory->GetColor().a, 0.0f) << "progress 0 told on load";
    inventory->Open();
    // Two frames of 0.5 s at speed 0.5 give a progress of 0.5, which equals the block's threshold
    // and so does not pass it. The next frame reaches 0.75 and opens the inventory while the bar
    // is still on its way.
    Frames(2, 0.5f);
    EXPECT_FLOAT_EQ(inventory->GetOpenProgress(), 0.5f);
    EXPECT_FLOAT_EQ(inventory->GetColor().a, 0.5f);
    EXPECT_FALSE(inventory->IsOpen()) << "the items block's threshold is not passed";
    Frames(1, 0.5f);
    EXPECT_TRUE(inventory->IsOpen());
}

TEST_F(InventoryBarTest, FullHideWithItsScenarioHidesUntilReverted) {
    auto hide = Make<CScenario>("CScenario", "Hide", inventory);
    auto reveal = Make<CScenario>("CScenario", "Reveal", inventory);
    inventory->m_fullHideEffect = hide;
    inventory->m_revertFullHideEffect = reveal;
    // The hidden and busy states are set by the call itself, before any update has run.
    inventory->FullHide();
    EXPECT_TRUE(inventory->IsInventoryHidden());
    EXPECT_TRUE(inventory->IsBusy());
    // A hidden bar ignores Open. RevertFullHide lifts the hidden state at once, and the same call
    // then starts the opening.
    inventory->Open();
    EXPECT_FALSE(inventory->IsAnimatingOpen());
    inventory->RevertFullHide();
    EXPECT_FALSE(inventory->IsInventoryHidden());
    inventory->Open();
    EXPECT_TRUE(inventory->IsAnimatingOpen());
}

TEST_F(InventoryBarTest, AnInspectionLoadOnlyDeclaresItsSounds) {
    std::shared_ptr<CHierarchy> editor = NewHierarchy(true);
    auto bar = MakeIn<CInventoryBase>(*editor, "CInventoryBase", "Bar");
    // The list must match exactly, so the fixture's own inventory, made in an ordinary hierarchy
    // with the same recorder, has declared nothing.
    EXPECT_EQ(sounds->declared, (Strings{"Inventory_up", "Inventory_down"}));
    auto slot = MakeIn<CInventorySlot>(*editor, "CInventorySlot", "Slot", bar);
    // Both objects are entered as in a running game, yet in an editor hierarchy this adds neither
    // slots nor a display panel to the authored scene.
    bar->OnEnter();
    slot->OnEnter();
    EXPECT_EQ(bar->GetSlots().size(), 1u) << "no strip is built";
    EXPECT_FALSE(slot->GetDisplayPanel());
}

} // namespace
} // namespace InventoryTest
