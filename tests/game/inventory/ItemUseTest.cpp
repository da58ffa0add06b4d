// Using an item on a scene object, in a real hierarchy with the game
// inventory, a HUD with its bad-use action, an active element (the crate),
// an item object (the key's) and the item logic settings: the three input
// sequences (mouse grab, touch drag, touch tap) fed through the sources'
// gesture handlers, the cases of the offer, the click use, the probe and
// its events, the hint search; and the item objects themselves.
#include "InventoryTestSupport.h"

#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/inventory/ItemFlight.h"
#include "game/inventory/ItemLogicSettings.h"
#include "game/inventory/ItemObject.h"
#include "game/logic/actions/SignalActions.h"
#include "game/logic/conditions/ItemConditions.h"
#include "game/objects/ActiveElement.h"
#include "game/objects/HUD.h"
#include "game/project/Project.h"
#include "game/project/ProjectAchievements.h"
#include "game/zoom/ZoomSwitcher.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/HierarchyCompaction.h"
#include "input/Cursor.h"
#include "input/QuietCursorImpl.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/GestureEventInfo.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace InventoryTest {

namespace {

using Strings = std::vector<std::string>;

// The project of the hierarchy, with its achievements part.
class TUseProject final : public CProject {
public:
    // Hands out one and the same part for the whole test, so the events that the game code queues
    // through the project can be read back from `part`.
    std::shared_ptr<CProject_Achievements> GetAchievements() const override { return part; }
    std::shared_ptr<CProject_Achievements> part = std::make_shared<CProject_Achievements>();
};

// Fixture whose starting state is a refusal: the crate's one item action depends on a condition
// naming the crowbar, while most tests offer the key. A test that wants the use accepted points
// `condition->m_item` at the key first. Neither item is in the strip after `SetUp`; a test calls
// `Collect` for those it needs there.
class ItemUseTest : public InventoryFixture {
public:
    void SetUp() override {
        InventoryFixture::SetUp();
        // `SetCurrent` returns the object it replaces. The sounds and the HUD are process-wide, so
        // the former ones are kept here and put back by `TearDown`; otherwise later tests would
        // run against this fixture's objects.
        m_previousSounds = CProject_MechanicsSounds::SetCurrent(sounds);
        m_previousHud = IHUD::GetInstance();
        cursor = std::make_shared<CCursor>([](bool) { return std::make_shared<CursorTestSupport::QuietCursorImpl>(); });
        m_root.Services().cursor = cursor;
        m_hierarchy->SetProject(project);

        hud = Make<CHUD>("CHUD", "HUD");
        IHUD::SetInstance(hud);
        badUse = Make<CCustomAction>("CCustomAction", "BadUse");
        // A journal action writes its full object name when it runs. The part before the
        // underscore is the event of the parent that triggers it, and the rest is free text that
        // tells the entries apart.
        Make<TJournalAction>("TJournalAction", "OnTrigger_bad use", badUse);
        // The HUD refers to its action by id and not by pointer, so the action has to exist before
        // this line. From here on a wrong use leaves "OnTrigger_bad use" in the journal.
        hud->FindProperty("Bad Use Item Action", std::string())->SetGuid(badUse->GetId());
        settings = Make<CItemLogicSettings>("CItemLogicSettings", "Settings");

        inventory = MakeGameInventory("Inventory");
        inventory->OnEnter();
        inventory->Open();
        Make<TJournalAction>("TJournalAction", "OnItemPickFromInv_picked", inventory);

        key = MakeItem("Key");
        crowbar = MakeItem("Crowbar");
        crate = Make<CActiveElement>("CActiveElement", "Crate");
        // With the size below, the crate reaches from (600, 300) to (700, 380). The tests point at
        // (650, 340), its middle, or at (640, 330), so moving or shrinking it means checking those
        // positions as well.
        crate->SetPosition(vec2{600.0f, 300.0f});
        crate->SetWidth(100.0f);
        crate->SetHeight(80.0f);
        Make<TJournalAction>("TJournalAction", "OnClick_crate clicked", crate);
        open = Make<TJournalAction>("TJournalAction", "OnUseItem_crate opens", crate);
        // The condition is a child of the action and not of the crate, so it gates
        // "OnUseItem_crate opens" alone; the crate's "OnClick" runs whether or not the item fits.
        condition = Make<CItemPickedCondition>("CItemPickedCondition", "Conditions_crowbar", open);
        condition->m_item = crowbar;
    }
    void TearDown() override {
        // Goes through all hierarchies of the base fixture, not just the main one, and detaches
        // the project while they still exist. The base tear-down follows, and the cursor service
        // is released after it.
        for (const auto& hierarchy : m_hierarchies)
            hierarchy->SetProject(nullptr);
        IHUD::SetInstance(m_previousHud);
        CProject_MechanicsSounds::SetCurrent(m_previousSounds);
        InventoryFixture::TearDown();
        m_root.Services().cursor.reset();
    }

    // Makes an item that lies in the scene, not in the strip. With `collectable` false it is a
    // static item, which registers other gestures and can go straight from the scene into the
    // hand.
    std::shared_ptr<CItem> MakeItem(const std::string& name, bool collectable = true) {
        auto item = Make<CItem>("CItem", name);
        item->m_collectable = collectable;
        item->SetWidth(64.0f);
        item->SetHeight(32.0f);
        return item;
    }
    // The item collected into the strip, its flight landed.
    void Collect(const std::shared_ptr<CItem>& item) {
        // A failed assertion in this helper returns from the helper alone. The calling test
        // carries on, so the first failure reported is the one to look at.
        ASSERT_TRUE(inventory->AddItem(item));
        // Ends the flight by hand, so the item is settled in its slot without running frames and
        // no flight of its own is left to disturb later counts.
        item->OnFlightEnd();
        ASSERT_TRUE(item->IsPresentInInventory());
    }
    std::shared_ptr<CInventorySlot> SlotOf(const std::shared_ptr<CItem>& item) const {
        return item->GetInventorySlot();
    }
    // With the default step, 10 frames advance the scene by about 1.0 and 30 frames by about 3.0,
    // the spans the tests use for the fade and for a flight back.
    void Frames(int count, float step = 0.1f) {
        for (int i = 0; i < count; ++i)
            m_hierarchy->Update(step);
    }
    // Counts flights among the direct children of the HUD and of the inventory, the two parents
    // looked at here. The casts give both pointers one type, which the braced list needs.
    int Flights() const {
        int count = 0;
        for (const auto& parent :
             {std::static_pointer_cast<IHierarchyObject>(hud), std::static_pointer_cast<IHierarchyObject>(inventory)})
            for (int i = 0; i < parent->GetChildCount(); ++i)
                count += SceneCast<CItemFlight>(parent->GetChild(i)) ? 1 : 0;
        return count;
    }
    // Later use events only.
    void MarkEvents() { m_eventMark = project->part->GetQueuedEvents().size(); }
    // The use events posted since the mark, as "Good" / "Wrong".
    Strings UseEvents() const {
        Strings results;
        // Works on a vector of its own, read from the mark onwards. Reading does not empty the
        // queue, so repeated calls without a new mark return the earlier results again.
        const std::vector<SProjectEventRecord> queued = project->part->GetQueuedEvents();
        for (size_t i = m_eventMark; i < queued.size(); ++i) {
            const SProjectEventRecord& record = queued[i];
            if (record.code != GAME_EVENT_USE)
                continue;
            EXPECT_EQ(record.value1, GAME_SUBJECT_ITEM);
            // A result that is neither good nor wrong becomes "?", so it shows up as a mismatch in
            // the comparison and is not silently dropped.
            results.push_back(record.value2 == GAME_RESULT_GOOD    ? "Good"
                              : record.value2 == GAME_RESULT_WRONG ? "Wrong"
                                                                   : "?");
        }
        return results;
    }
    long Played(const std::string& sound) const {
        return std::count(sounds->played.begin(), sounds->played.end(), sound);
    }
    // One journal is shared by all the journal actions. Tests clear it just before the step they
    // examine, and where they clear it decides whether the entry of the pick is part of the
    // expected list.
    Strings& Journal() { return TJournalAction::Journal(); }

    // Builds the record for the start or the end of a grab. The handlers also write into it, for
    // example `offset` and `keepRaised`, so callers keep it in a named variable and read the
    // answer from there.
    static SGrabGestureEventInfo Grab(int32_t source, int32_t button, const std::shared_ptr<CWidget>& target = nullptr,
                                      const vec2& position = vec2{}) {
        SGrabGestureEventInfo record;
        record.source = source;
        record.button = button;
        record.dropTarget = target;
        record.position = position;
        return record;
    }
    static SDragGestureEventInfo Drag(const std::shared_ptr<CWidget>& target = nullptr, const vec2& position = vec2{}) {
        SDragGestureEventInfo record;
        record.source = GESTURESOURCE_TOUCH;
        record.dropTarget = target;
        record.position = position;
        return record;
    }

    // Starts at 0, so a test that never calls `MarkEvents` sees the use events since its project
    // was created. Each test gets a new fixture object and with it a new project.
    size_t m_eventMark = 0;
    std::shared_ptr<TRecordingSounds> sounds = std::make_shared<TRecordingSounds>();
    std::shared_ptr<CProject_MechanicsSounds> m_previousSounds;
    std::shared_ptr<IHUD> m_previousHud;
    std::shared_ptr<CCursor> cursor;
    std::shared_ptr<TUseProject> project = std::make_shared<TUseProject>();
    std::shared_ptr<CHUD> hud;
    std::shared_ptr<CCustomAction> badUse;
    std::shared_ptr<CItemLogicSettings> settings;
    std::shared_ptr<CInventory> inventory;
    std::shared_ptr<CItem> key;
    std::shared_ptr<CItem> crowbar;
    std::shared_ptr<CActiveElement> crate;
    std::shared_ptr<TJournalAction> open;
    std::shared_ptr<CItemPickedCondition> condition;
};

// --- the three sequences -----------------------------------------------------------------------------------

TEST_F(ItemUseTest, MouseClickToPickAndClickToUse) {
    Collect(key);
    // Makes a refused item go back to its slot. Without it, a mouse offer that fails leaves the
    // item on the cursor, as the "all conditions fail" row of the offer table shows.
    settings->m_dropItemOnWrongMove = true;
    std::shared_ptr<CInventorySlot> slot = SlotOf(key);
    Journal().clear();
    SGrabGestureEventInfo pick = Grab(GESTURESOURCE_MOUSE, CLICK_LEFT, nullptr, vec2{72.0f, 40.0f});
    slot->DoGrabStart(pick);
    // The state tells how the item was picked: 1 for a mouse grab, 2 for a touch drag, 3 for a
    // touch tap. Where no item has been picked the tests see 4.
    EXPECT_EQ(inventory->GetInteractionState(), 1);
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_HELD);
    EXPECT_EQ(cursor->GetLayerState(12).name, key->GetInventoryImage()) << "the item is the cursor's picture";
    EXPECT_EQ(pick.offset, vec2{}) << "the drop target is the widget under the pointer";
    EXPECT_EQ(Played(CInventory::kPickSound), 1);

    SGrabGestureEventInfo use = Grab(GESTURESOURCE_MOUSE, CLICK_LEFT, crate, vec2{650.0f, 340.0f});
    // The end of the gesture goes to the slot where it began, not to the crate. The slot learns
    // what it was released over from `dropTarget` in the record.
    slot->DoGrabEnd(use);
    EXPECT_EQ(Journal(), (Strings{"OnItemPickFromInv_picked", "OnTrigger_bad use", "OnClick_crate clicked"}))
        << "the pick, the wrong-use response, then the crate's \"OnClick\"";
    EXPECT_EQ(UseEvents(), (Strings{"Wrong"}));
    // The sound list is not cleared in this test, so the counts cover everything since `SetUp`,
    // including the collecting.
    EXPECT_EQ(Played("Item_Wrong_Use"), 1);
    EXPECT_FALSE(use.keepRaised);
    EXPECT_FALSE(inventory->GetHeldItem()) << "\"Drop Item On Wrong Move\" returns it";
    // A layer of -1 marks an empty entry: the item's picture has left cursor layer 12 although the
    // item itself is still flying back.
    EXPECT_EQ(cursor->GetLayerState(12).layer, -1);
    EXPECT_EQ(Flights(), 1);
    // The item needs time to land, so its state and the put sound are checked after about 3.0 of
    // scene time.
    Frames(30);
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SLOT);
    EXPECT_EQ(Played(CInventory::kPutSound), 1);
    EXPECT_EQ(inventory->GetInteractionState(), 1) << "kept after the gesture";
}

TEST_F(ItemUseTest, TouchDragCarriesTheItemUnderTheFingerAndBack) {
    SetTouch(true);
    Collect(key);
    std::shared_ptr<CInventorySlot> slot = SlotOf(key);
    SDragGestureEventInfo start = Drag();
    // A value the handler has to overwrite. Had the offset been left at its default of zero, the
    // check for zero below would pass even if the handler did nothing.
    start.offset = vec2{-5.0f, -5.0f};
    slot->DoDragStart(start);
    EXPECT_EQ(inventory->GetInteractionState(), 2);
    EXPECT_EQ(start.offset, vec2{}) << "\"DragOffset\" of the device (none here)";
    // Fetched after the drag has begun; where no drag took place, as in the hint search test, the
    // inventory has no drag panel to return.
    std::shared_ptr<CPanel> panel = inventory->GetDragPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->IsVisibleFlagSet());
    SDragGestureEventInfo move = Drag(nullptr, vec2{500.0f, 200.0f});
    slot->DoDragUpdate(move);
    EXPECT_EQ(panel->GetWorldPosition(), (vec2{500.0f, 200.0f}));
    // Clearing here, after the pick, keeps "OnItemPickFromInv_picked" out of the list, so the
    // entries compared below come from the release alone.
    Journal().clear();
    SDragGestureEventInfo end = Drag(crate, vec2{640.0f, 330.0f});
    slot->DoDragEnd(end);
    EXPECT_EQ(Journal(), (Strings{"OnTrigger_bad use", "OnClick_crate clicked"}));
    EXPECT_EQ(UseEvents(), (Strings{"Wrong"}));
    EXPECT_FALSE(inventory->GetHeldItem()) << "whatever stays held goes back";
    EXPECT_FALSE(panel->IsVisibleFlagSet());
    EXPECT_EQ(Flights(), 1);
    Frames(30);
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SLOT);
}

// Differs from the mouse sequence in the return: the setting for wrong moves is not touched, yet
// the refused item is back in its slot with no frames run and no flight under way.
TEST_F(ItemUseTest, TouchTapToPickAndTapToUseReturnsTheItemAtOnce) {
    SetTouch(true);
    Collect(key);
    std::shared_ptr<CInventorySlot> slot = SlotOf(key);
    SGrabGestureEventInfo pick = Grab(GESTURESOURCE_TOUCH, CLICK_TOUCH);
    slot->DoGrabStart(pick);
    EXPECT_EQ(inventory->GetInteractionState(), 3);
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_HELD);
    Journal().clear();
    SGrabGestureEventInfo use = Grab(GESTURESOURCE_TOUCH, CLICK_TOUCH, crate);
    slot->DoGrabEnd(use);
    EXPECT_EQ(Journal(), (Strings{"OnTrigger_bad use", "OnClick_crate clicked"}));
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SLOT) << "at once";
    EXPECT_EQ(Flights(), 0) << "without a flight";
}

// --- the cases of the offer ----------------------------------------------------------------------------------

TEST_F(ItemUseTest, TheOfferCases) {
    auto plain = Make<CPanel>("CPanel", "Plain");
    auto switcher = Make<CZoomSwitcher>("CZoomSwitcher", "Switcher");
    // One row is one pick followed by one offer. `button` belongs to the offer, as the pick uses
    // the left button or a touch, and the last four fields are what must hold right after it.
    struct Case {
        const char* name;
        bool touch;
        int32_t button;
        // 0 nothing, 1 an object without "UseOnObject", 2 the own slot, 3
        // the crate, 4 a zoom switcher.
        int target;
        bool dropOnWrongMove;
        bool matching;
        bool held;
        int32_t state;
        Strings events;
        Strings journal;
    };
    // clang-format off
    const Case cases[] = {
        {"empty space, drop on wrong move", false, CLICK_LEFT, 0, true, false, false, ITEMSTATE_IN_SLOT, {}, {}},
        {"empty space, kept on the cursor", false, CLICK_LEFT, 0, false, false, true, ITEMSTATE_HELD, {}, {}},
        {"no \"UseOnObject\": its click only", false, CLICK_LEFT, 1, false, false, true, ITEMSTATE_HELD, {}, {}},
        {"the own slot returns it", false, CLICK_LEFT, 2, false, false, false, ITEMSTATE_IN_SLOT, {}, {}},
        {"a right click returns it", false, CLICK_RIGHT, 3, false, false, false, ITEMSTATE_IN_SLOT, {}, {}},
        {"all conditions fail", false, CLICK_LEFT, 3, false, false, true, ITEMSTATE_HELD, {"Wrong"},
         {"OnTrigger_bad use", "OnClick_crate clicked"}},
        {"a matching action", false, CLICK_LEFT, 3, false, true, true, ITEMSTATE_HELD, {"Good"},
         {"OnUseItem_crate opens", "OnClick_crate clicked"}},
        {"a touch tap on a zoom switcher", true, CLICK_TOUCH, 4, false, false, false, ITEMSTATE_IN_SLOT, {}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTouch(c.touch);
        settings->m_dropItemOnWrongMove = c.dropOnWrongMove;
        // Chooses the outcome for the crate rows. With `matching` false the condition wants the
        // crowbar, so the offered key is "Wrong"; with true it wants the key, so the crate's
        // action runs and the result is "Good".
        condition->m_item = c.matching ? key : crowbar;
        // The rows share one fixture, so the key is collected just when it has no slot yet.
        // Collecting it again while it sits in the strip would not be a fresh start.
        if (!key->GetInventorySlot())
            Collect(key);
        std::shared_ptr<CInventorySlot> slot = SlotOf(key);
        const int32_t source = c.touch ? GESTURESOURCE_TOUCH : GESTURESOURCE_MOUSE;
        SGrabGestureEventInfo pick = Grab(source, c.touch ? CLICK_TOUCH : CLICK_LEFT);
        slot->DoGrabStart(pick);
        ASSERT_EQ(key->GetObjectState(), ITEMSTATE_HELD);
        // The journal and the event mark are set after the pick, so that each row's lists describe
        // the offer only.
        Journal().clear();
        MarkEvents();
        std::shared_ptr<CWidget> target;
        switch (c.target) {
        case 1:
            target = plain;
            break;
        case 2:
            target = slot;
            break;
        case 3:
            target = crate;
            break;
        case 4:
            target = switcher;
            break;
        default:
            break;
        }
        // The pointer lies outside the slot.
        SGrabGestureEventInfo use = Grab(source, c.button, target, vec2{900.0f, 100.0f});
        // An accepted item stays held just like a refused one that is kept: nothing in the offer
        // itself uses it up. The two differ in the event and in the action that ran.
        slot->DoGrabEnd(use);
        EXPECT_EQ(UseEvents(), c.events);
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(inventory->GetHeldItem() != nullptr, c.held);
        EXPECT_EQ(use.keepRaised, c.held) << "an item left held stays on the pointer";
        EXPECT_EQ(key->GetObjectState(), c.state);
        if (inventory->GetHeldItem())
            inventory->DropItem(true);
        // Lets a flight started by this row finish, so that the next row can pick the key from its
        // slot.
        Frames(30);
    }
}

TEST_F(ItemUseTest, ARightButtonGrabPicksNothing) {
    Collect(key);
    SGrabGestureEventInfo pick = Grab(GESTURESOURCE_MOUSE, CLICK_RIGHT);
    SlotOf(key)->DoGrabStart(pick);
    EXPECT_FALSE(inventory->GetHeldItem());
    EXPECT_EQ(inventory->GetInteractionState(), 4);
    SGrabGestureEventInfo left = Grab(GESTURESOURCE_MOUSE, CLICK_LEFT);
    // The same slot accepts a left grab straight afterwards, which shows that the ignored right
    // grab left nothing behind that blocks it.
    SlotOf(key)->DoGrabStart(left);
    EXPECT_EQ(inventory->GetHeldItem(), key);
}

// With no target there is nothing to judge the offer, so it counts as neither good nor wrong: no
// event, no response from the HUD and no click, just the way back.
TEST_F(ItemUseTest, ADragWithoutTargetOnlyGoesBack) {
    SetTouch(true);
    Collect(key);
    SDragGestureEventInfo start = Drag();
    SlotOf(key)->DoDragStart(start);
    Journal().clear();
    SDragGestureEventInfo end = Drag();
    SlotOf(key)->DoDragEnd(end);
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(UseEvents().empty());
    EXPECT_FALSE(inventory->GetHeldItem());
    EXPECT_EQ(Flights(), 1) << "DropItem (false): back with a flight";
}

// Through the real input service, with the bar moved to (100, 100): the
// slot's item picked by a click or handed over by a programmatic grab is
// put down on, and offered to, the crate under the pointer.
TEST_F(ItemUseTest, ASlotInAMovedOrScaledBarOffersItsItemToWhatLiesUnderThePointer) {
    std::shared_ptr<CWidgetsInputManager> manager = m_input->GetWidgetsInputManager();
    ASSERT_NE(manager, nullptr);
    const vec2 onCrate{650.0f, 340.0f};
    auto frame = [&] { m_input->Update(m_hierarchy); };
    // The move gets an update of its own, so the button events arrive when the pointer is already
    // at the spot. Press and release then share the second update.
    auto click = [&](const vec2& at) {
        m_input->GetQueue()->OnMove(at, 0);
        frame();
        m_input->GetQueue()->OnButtonDown(at, 0, 0);
        m_input->GetQueue()->OnButtonUp(at, 0, 0);
        frame();
    };
    // Moving the bar makes local and world coordinates of the slot differ. If the two were mixed
    // up, the pick or the drop would miss by 100 in both directions.
    inventory->SetPosition(vec2{100.0f, 100.0f});
    for (bool handOver : {false, true}) {
        SCOPED_TRACE(handOver ? "hand-over" : "click");
        if (!key->GetInventorySlot())
            Collect(key);
        // A returned item closes the bar.
        inventory->Open();
        // Gives the bar about 1.0 to open. The slot's world position is read after that, since a
        // position taken during the movement would be out of date by the time of the click.
        Frames(10);
        std::shared_ptr<CInventorySlot> slot = SlotOf(key);
        manager->Reset();
        frame();
        const vec2 corner = slot->GetWorldPosition();
        // Half the size is converted as a vector, so a scale of the bar counts but its position is
        // not added twice. For example, an unscaled slot of 80 by 60 with its corner at (100, 100)
        // is clicked at (140, 130).
        const vec2 half = slot->LocalToWorldVector(vec2{slot->GetWidth() / 2, slot->GetHeight() / 2});
        Journal().clear();
        if (handOver) {
            // Starts the grab without queueing any pointer event, so the item is picked although
            // nothing was clicked on the slot.
            ASSERT_TRUE(manager->GrabWithMouse(slot));
            frame();
        } else {
            click(vec2{corner.x + half.x, corner.y + half.y});
        }
        ASSERT_EQ(inventory->GetHeldItem(), key);
        EXPECT_EQ(inventory->GetInteractionState(), 1);
        // No drop target is passed in here, unlike in the tests that call the handlers: the input
        // service has to find the crate under the pointer by itself.
        click(onCrate);
        EXPECT_EQ(Journal(), (Strings{"OnItemPickFromInv_picked", "OnTrigger_bad use", "OnClick_crate clicked"}))
            << "offered to the crate under the pointer";
        if (inventory->GetHeldItem())
            inventory->DropItem(true);
        Frames(30);
    }
}

TEST_F(ItemUseTest, AHintSearchChangesOnlyTheHeldItemReference) {
    Collect(key);
    Collect(crowbar);
    // Exactly one of the two items fits, so the search below has to answer no for the crowbar and
    // yes for the key.
    condition->m_item = key;
    Journal().clear();
    sounds->played.clear();
    MarkEvents();
    // The hint system's probe pass: each item in turn is the held item
    // while the target's item-use test and probe run answer.
    std::shared_ptr<IHierarchyObject> before = inventory->GetSelectedItem();
    // Probe mode is a static switch, not a property of the crate. It has to be turned off again
    // after the loop, or later uses would still run as probes.
    CActionLogic::SetProbeMode(true);
    bool found = false;
    for (const auto& item : {crowbar, key}) {
        inventory->SetSelectedItem(item);
        // Resets the answer before each item, so that `WasActionFound` speaks for the item just
        // selected and not for one tried earlier.
        CActionLogic::ResetProbe();
        crate->ProbeUseSelectedItem();
        const bool fits = CActionLogic::WasActionFound();
        EXPECT_EQ(fits, item == key) << item->GetName();
        found = found || fits;
    }
    CActionLogic::SetProbeMode(false);
    // The selection is emptied first and then given back its former value. Nothing was selected
    // before the search, so here both calls pass null and the final state must match an idle
    // inventory.
    inventory->SetSelectedItem(nullptr);
    inventory->SetSelectedItem(before);
    EXPECT_TRUE(found) << "the key fits the crate";
    EXPECT_FALSE(inventory->GetSelectedItem());
    // These checks go through the traces a real pick or use would leave: the state, the cursor
    // layer, the drag panel, the journal, the events and the sounds.
    EXPECT_EQ(inventory->GetInteractionState(), 4);
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SLOT);
    EXPECT_EQ(cursor->GetLayerState(12).layer, -1);
    EXPECT_FALSE(inventory->GetDragPanel());
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(UseEvents().empty());
    EXPECT_TRUE(sounds->played.empty());

    // The hint shows the item's slot and opens the bar.
    Make<TJournalAction>("TJournalAction", "OnHint_hint", inventory);
    inventory->PresentItemHint(key);
    EXPECT_EQ(Journal(), (Strings{"OnHint_hint"}));
    EXPECT_FLOAT_EQ(inventory->GetKeepOpenTime(), 3.0f) << "open for \"Inv Up Time After Hint\"";
}

TEST_F(ItemUseTest, TheClickUsePicksProbesAndOffers) {
    Collect(key);
    settings->m_dropItemOnWrongMove = true;
    Journal().clear();
    // Through the game object's Use, as scripts and mini-games use items.
    crate->Use(key);
    // The pick entry shows that `Use` takes the item in hand by itself before testing it; no
    // gesture has gone before.
    EXPECT_EQ(Journal(), (Strings{"OnItemPickFromInv_picked", "OnTrigger_bad use"}))
        << "no \"OnClick\" for a click use";
    EXPECT_EQ(UseEvents(), (Strings{"Wrong"}));
    EXPECT_FALSE(inventory->GetHeldItem()) << "refused and dropped";

    condition->m_item = key;
    Journal().clear();
    crate->Use(key);
    EXPECT_EQ(Journal(), (Strings{"OnItemPickFromInv_picked", "OnUseItem_crate opens"}));
    // No mark is set between the two uses, so the "Wrong" of the first one is still in front of
    // the new "Good".
    EXPECT_EQ(UseEvents(), (Strings{"Wrong", "Good"}));
    EXPECT_EQ(inventory->GetHeldItem(), key) << "accepted: the action decides";

    // A target that is no game object refuses without an event.
    EXPECT_FALSE(inventory->ProbeItemUse(SlotOf(key), key));
    // The condition still names the key, so both refusals come from the target and not from the
    // item. The event count staying at 2 shows that they are not reported as wrong uses.
    EXPECT_FALSE(inventory->ProbeItemUse(nullptr, key));
    EXPECT_EQ(UseEvents().size(), 2u);
}

// --- item objects ----------------------------------------------------------------------------------------------

class ItemObjectTest : public ItemUseTest {
public:
    // The base set-up runs first because the object links to its key. The link is set before
    // `OnLoaded`, so the load step already finds a linked object.
    void SetUp() override {
        ItemUseTest::SetUp();
        object = Make<CItemObject>("CItemObject", "KeyObject");
        object->SetWidth(64.0f);
        object->SetHeight(32.0f);
        object->SetPosition(vec2{300.0f, 500.0f});
        object->m_itemReference = key;
        object->OnLoaded();
        Make<TJournalAction>("TJournalAction", "OnPickup_picked up", object);
    }
    // Looks up one fixed child name under the HUD, where a flight from a pick-up is placed.
    // Returns null when there is no such child.
    std::shared_ptr<CItemFlight> Flight() const {
        return SceneCast<CItemFlight>(hud->FindChild("____ITEM__FLIGHT__0__"));
    }
    std::shared_ptr<CItemObject> object;
};

TEST_F(ItemObjectTest, ALeftClickPicksUpFromTheStartRotation) {
    object->m_startRotation = 30.0f;
    auto fresh = Make<CItemObject>("CItemObject", "Fresh");
    fresh->ApplyNewObjectDefaults();
    EXPECT_TRUE(fresh->IsPivotInCenter()) << "a new item object's pivot is its centre";
    // The right click comes first because it needs an item still in the scene; after the left
    // click its state could no longer show that the right one was ignored.
    object->OnMouseClick(CLICK_RIGHT, vec2{});
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SCENE) << "a right click does not pick up";
    object->OnMouseClick(CLICK_LEFT, vec2{});
    // The item counts as being in its slot as soon as it is picked up, while its flight is still
    // on the way.
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SLOT);
    EXPECT_EQ(key->GetItemObject(), object);
    std::shared_ptr<CItemFlight> flight = Flight();
    ASSERT_TRUE(flight);
    // The start rotation is set in degrees but the world rotation is in radians: 30 degrees come
    // out as about 0.5236.
    EXPECT_NEAR(flight->GetWorldRotation(), 30.0f * 3.14159265f / 180.0f, 1e-5f) << "the flight starts at 30 degrees";
    EXPECT_FLOAT_EQ(object->GetWorldRotation(), 0.0f) << "the object keeps its own";
    EXPECT_EQ(Journal(), (Strings{"OnPickup_picked up"}));
    // Input is off from the moment of the pick-up, while the picture is still fading, so the
    // object takes no second click during that time.
    EXPECT_TRUE(object->IsNoInput());
    Frames(10);
    EXPECT_FALSE(object->IsVisibleFlagSet()) << "faded out";

    // Back into the world: the object shows and takes input again.
    object->ItemFlightEnd(key);
    EXPECT_TRUE(object->IsVisibleFlagSet());
    EXPECT_FALSE(object->IsNoInput());
    // The fade has taken the picture away, so becoming visible is not enough: the alpha has to be
    // back at 1 as well.
    EXPECT_FLOAT_EQ(object->GetColor().a, 1.0f);
}

TEST_F(ItemObjectTest, NothingHappensWhileAnItemIsCarriedOrWithoutItem) {
    Collect(crowbar);
    // The crowbar in hand is what blocks the click here; the object and its key are otherwise
    // ready to be picked up.
    inventory->PickItem(crowbar);
    Journal().clear();
    object->OnMouseClick(CLICK_LEFT, vec2{});
    EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SCENE);
    EXPECT_TRUE(Journal().empty());
    // Empties the hand, so that in the second half the missing item is the one reason left for
    // nothing to happen.
    inventory->DropItem(true);
    object->m_itemReference = std::shared_ptr<CItem>();
    // Calls the pick-up directly, past the checks of the mouse click, so the missing item has to
    // be handled in `PickUp` itself.
    object->PickUp(false);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(object->GetDisplayName(), "No Item Related");
}

TEST_F(ItemObjectTest, GesturesInsertionAndTheItemsLookUps) {
    std::set<int32_t> kinds;
    object->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{GESTURE_TAP})) << "a collectable item is tapped";
    auto stone = MakeItem("Stone", false);
    auto still = Make<CItemObject>("CItemObject", "StoneObject");
    still->m_itemReference = stone;
    // The set is emptied before each call, so that every expectation covers the kinds from one
    // registration only.
    kinds.clear();
    still->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{GESTURE_GRAB})) << "a static item is grabbed";
    SetTouch(true);
    kinds.clear();
    still->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{GESTURE_DRAG, GESTURE_GRAB})) << "and dragged on touch";

    // A grab on the static item's object picks it up and holds it.
    SGrabGestureEventInfo grab = Grab(GESTURESOURCE_TOUCH, CLICK_TOUCH);
    // The stone was never collected: one grab takes it from the scene straight into the hand.
    still->DoGrabStart(grab);
    EXPECT_EQ(inventory->GetHeldItem(), stone);
    EXPECT_EQ(stone->GetObjectState(), ITEMSTATE_HELD);
    inventory->DropItem(true);

    // "InsertItem" of the linked item changes nothing.
    object->SetTexture("quay.png");
    // The texture is set to a name that belongs to neither item, so any refresh of the picture
    // would show. Inserting the item already linked reports success but leaves "quay.png" in
    // place.
    EXPECT_TRUE(object->InsertItem(key));
    EXPECT_EQ(object->GetTextureName(), "quay.png");
    EXPECT_TRUE(object->InsertItem(nullptr));
    crowbar->m_itemBoxIconImage = "crowbar_box.png";
    // A different item replaces the link and also brings its item-box picture, which is why the
    // crowbar needs an icon name before this call.
    EXPECT_TRUE(object->InsertItem(crowbar));
    EXPECT_EQ(object->GetLinkedItem(), crowbar);
    EXPECT_EQ(object->GetTextureName(), "crowbar_box.png");
    // "UseOnObject" on an item object has no effect.
    object->UseOnObject(key);
    EXPECT_EQ(object->GetLinkedItem(), crowbar);

    // The item finds the live item object that names it, until it detaches.
    EXPECT_EQ(CItem::FindItemObjectOf(*crowbar), object);
    // The test's own pointer keeps the object alive after this line, so the look-up that follows
    // must go by the object's place in the scene and not by whether it still exists.
    m_hierarchy->DeleteObject(object);
    EXPECT_FALSE(CItem::FindItemObjectOf(*crowbar));
}

TEST_F(ItemObjectTest, TheHoveredObjectShowsThePickUpCursor) {
    object->OnMouseEnter(nullptr, vec2{});
    EXPECT_EQ(cursor->GetLayerState(CItemObject::kCursorLayer).name, "Pick Up");
    // Clears the layer before the second half, so that the -1 at the end shows that entering while
    // input is off sets no cursor.
    object->OnMouseLeave(nullptr, vec2{});
    EXPECT_EQ(cursor->GetLayerState(CItemObject::kCursorLayer).layer, -1) << "the layer is cleared";
    object->SetNoInput(true);
    object->OnMouseEnter(nullptr, vec2{});
    EXPECT_EQ(cursor->GetLayerState(CItemObject::kCursorLayer).layer, -1) << "not while it is not ready";
}

TEST_F(ItemObjectTest, HintsTextsAndResizing) {
    object->m_pickUpHint = "HINT_KEY";
    object->m_switcherHint = "HINT_SWITCH";
    EXPECT_EQ(object->GetPickUpHint(), "HINT_KEY");
    EXPECT_EQ(object->GetSwitcherHintText(), "HINT_SWITCH");
    EXPECT_TRUE(object->IsHintTarget());
    std::vector<std::shared_ptr<IHierarchyObject>> targets;
    object->CollectHintTargets(targets);
    // The target handed to the hint system is the linked item, not the object that shows it.
    EXPECT_EQ(targets, (std::vector<std::shared_ptr<IHierarchyObject>>{key}));
    std::vector<std::string> fonts;
    EXPECT_TRUE(object->CollectUsedFonts("Pick Up Hint", 0, fonts, std::string()));
    // The expected name is put together with the edition's own suffix function, so the check does
    // not depend on what that suffix is.
    EXPECT_EQ(fonts, (Strings{"BlackBar" + GetEditionSuffix(0)}));

    // "Resize On Flight End" only for the item-box picture.
    object->m_resizeOnFlightEnd = true;
    key->m_itemBoxIconImage = "key_box.png";
    key->m_itemBoxIconImageSize = vec2{20.0f, 10.0f};
    object->SetTexture("other.png");
    // The object shows "other.png", which is not the key's item-box picture, so its width stays at
    // 64 although resizing is on. With "key_box.png" the same call takes the size from the item,
    // 20 by 10.
    object->ItemFlightEnd(key);
    EXPECT_FLOAT_EQ(object->GetWidth(), 64.0f);
    object->SetTexture("key_box.png");
    object->ItemFlightEnd(key);
    EXPECT_FLOAT_EQ(object->GetWidth(), 20.0f);
    EXPECT_FLOAT_EQ(object->GetHeight(), 10.0f);
}

} // namespace
} // namespace InventoryTest
