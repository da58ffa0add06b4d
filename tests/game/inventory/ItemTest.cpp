// The inventory item in real hierarchies: its collect request through a
// recording inventory, the flight start and end with the slot, the owner
// and the dock particle, the type rules (counter, icons, presence,
// consumption), the cheat collection, loading, readiness, the inspection
// hierarchy's sounds and icon sizes, fonts and the creation defaults.
#include "InventoryTestSupport.h"

#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Function.h"
#include "core/rtti/TypeInfo.h"
#include "effects/ParticleEffect2D.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/inventory/ItemBox.h"
#include "game/objects/IHUD.h"
#include "game/objects/ProjectMechanicsSounds.h"
#include "game/project/Project.h"
#include "game/project/ProjectAchievements.h"
#include "graphics/GfxObject2D.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/StubGfxRenderer.h"
#include "input/LowLevelInput.h"

#include <algorithm>

namespace InventoryTest {

using Strings = std::vector<std::string>;

// One journal is shared by the journal actions and by the recording doubles below, so a single
// comparison checks the order of steps across inventory, slot, holder, sounds and project.
// Creating and wiring objects may write to it too, which is why tests clear it right before the
// call they examine.
Strings& ItemJournal() { return TJournalAction::Journal(); }

// The inventory's collecting and flight operations, recorded; AddItem
// answers "accepts" and, when it takes the item, books it as the game
// inventory does (into "slot", state 1, one instance arriving).
class TInventory : public CInventory {
    ORVEX_CLASS(TInventory, CInventory)
public:
    // Pushes its entry before looking at "accepts", so a refused request still leaves "AddItem" in
    // the journal, while owner, state and arriving count stay untouched.
    bool AddItem(const std::shared_ptr<CItem>& item) override {
        ItemJournal().push_back("AddItem");
        if (!accepts)
            return false;
        // With no slot set the item is still accepted, but it gets no owner and no new state; only
        // the arriving instance is booked.
        if (std::shared_ptr<CInventorySlot> target = slot.lock()) {
            item->SetOwner(target);
            item->SetObjectState(ITEMSTATE_IN_SLOT);
        }
        // The flight end turns an arriving instance into a collected one. Without this line an
        // instant collection would finish with 0 collected and 1 left.
        item->AddArrivingInstance();
        return true;
    }
    // Recorded only: no flight is started on the item. Requests that end here or in FlyItemToSlot
    // therefore show no OnFlightStart entry and no slot refresh in the journal.
    void FlyItemFromObject(const std::shared_ptr<CItem>& item, const SItemRef& request) override {
        ItemJournal().push_back("FlyItemFromObject");
        last = request;
    }
    void FlyItemToSlot(const std::shared_ptr<CItem>& item, const SItemRef& request) override {
        ItemJournal().push_back("FlyItemToSlot");
        last = request;
    }
    // Answering true tells the item that the panel took the request, so it goes on with the picked
    // steps and does not call AddItem.
    bool ShowItemInPanel(const std::shared_ptr<CItem>& item, const SItemRef& request) override {
        ItemJournal().push_back("ShowItem");
        last = request;
        return true;
    }
    bool accepts = true;
    std::weak_ptr<CInventorySlot> slot;
    // The request as last handed on, kept so a test can compare flags, source and texture with
    // what it passed to Collect.
    SItemRef last;
};

// A slot that records its refreshes with the item's counts at that moment,
// and the flight ends it hears of.
class TSlot : public CInventorySlot {
    ORVEX_CLASS(TSlot, CInventorySlot)
public:
    // The counts are read during the call, so an entry shows which steps came before the refresh.
    // "collected 1 left 0 arriving 0 flying 1 particles 1" means the arrival is booked and the
    // particle made, while the flight still counts as running.
    void RefreshDisplay() override {
        std::string entry = "refresh";
        // Tests that don't care for the counts leave the item unset and get the plain entry
        // "refresh".
        if (std::shared_ptr<CItem> shown = item.lock())
            entry += " collected " + std::to_string(shown->GetInstancesCollected()) + " left " +
                     std::to_string(shown->GetInstancesLeft()) + " arriving " +
                     std::to_string(shown->GetArrivingInstances()) + " flying " +
                     std::to_string(shown->GetFlightsInProgress()) + " particles " + std::to_string(ParticleCount());
        ItemJournal().push_back(entry);
    }
    // Not an override: the item reaches it by the name registered below. The slot offers no
    // "ItemReturnedToMap", so a return to the map leaves a single entry when a slot is the holder.
    void ItemFlightEnd(std::shared_ptr<CItem> arrived) { ItemJournal().push_back("slot ItemFlightEnd"); }
    // Looks at direct children and their names alone; the fixture's DockParticles also checks that
    // the child is a particle effect.
    int ParticleCount() const {
        int count = 0;
        for (int i = 0; i < GetChildCount(); ++i)
            count += GetChild(i)->GetName().starts_with(CItem::kDockParticlePrefix) ? 1 : 0;
        return count;
    }
    // Set by hand in a test and independent of the item's owner; it serves the refresh entry and
    // nothing else.
    std::weak_ptr<CItem> item;
};

// An item holder in the world (the item objects and boxes to come): it
// answers both holder functions, one of them with a result.
class THolder : public CHierarchyObject2D {
    ORVEX_CLASS(THolder, CHierarchyObject2D)
public:
    void ItemFlightEnd(std::shared_ptr<CItem> item) {
        ItemJournal().push_back("holder ItemFlightEnd " + item->GetName());
    }
    bool ItemReturnedToMap(std::shared_ptr<CItem> item) {
        ItemJournal().push_back("holder ItemReturnedToMap " + item->GetName());
        return true;
    }
    // Target of the item's "OnPickedFromLocation" trigger, connected in MakeItem. Hidden below is
    // the target of a source object's "OnHide", connected in the collect test.
    void Picked() { ItemJournal().push_back("trigger OnPickedFromLocation"); }
    void Hidden() { ItemJournal().push_back("source hidden"); }
};

// An item object as the item finds it: it lists itself and names its item
// in "Item reference".
class TItemObject : public CHierarchyObject2D {
    ORVEX_CLASS(TItemObject, CHierarchyObject2D)
public:
    // The flag is merely passed on, so the object lists itself both when a test creates it and
    // when a saved hierarchy is loaded. The loading test depends on the second case.
    void OnCreatedInHierarchy(bool loadedFromFile) override {
        CHierarchyObject2D::OnCreatedInHierarchy(loadedFromFile);
        CItem::RegisterItemObject(std::static_pointer_cast<CHierarchyObject2D>(GetSelfObject()));
    }
    reference_ptr<CItem> m_item;
};

// A gear of a mini-game: an item with its own return to the map.
class TGearItem : public CItem {
    ORVEX_CLASS(TGearItem, CItem)
public:
    // Leaves out the base version, so "gear returned" standing alone in the journal proves that
    // the call reached the subclass and nothing of CItem's own return ran.
    void OnReturnedToMap() override { ItemJournal().push_back("gear returned"); }
};

// Registration makes the class known by name, which is how the tests create these objects and how
// a reloaded hierarchy gets its TSlot back. An empty body adds no fields or methods to those of
// the base class.
ORVEX_REGISTER_CLASS(TInventory, 0) {}
ORVEX_REGISTER_CLASS(TSlot, 0) { b.Method("ItemFlightEnd", &TSlot::ItemFlightEnd); }
ORVEX_REGISTER_CLASS(THolder, 0) {
    b.Method("ItemFlightEnd", &THolder::ItemFlightEnd);
    b.Method("ItemReturnedToMap", &THolder::ItemReturnedToMap);
    b.Method("Picked", &THolder::Picked);
    b.Method("Hidden", &THolder::Hidden);
}
// The reference has to be a registered field: the loading test sets it through FindProperty, and
// it must survive the save to lead the loaded object to its item.
ORVEX_REGISTER_CLASS(TItemObject, 0) { b.Field("Item reference", &TItemObject::m_item); }
ORVEX_REGISTER_CLASS(TGearItem, 0) {}

namespace {

// The mechanics sounds, recorded.
class TSounds final : public CProject_MechanicsSounds {
public:
    bool PlaySound(const std::string& name) override {
        ItemJournal().push_back("sound " + name);
        return true;
    }
    void EnsureSound(const std::string& name) override { ItemJournal().push_back("declare " + name); }
};

// The project the items' hierarchy belongs to, with its achievements part;
// each post reaching the part is recorded.
class TProject final : public CProject {
public:
    // The entry is written when the part is asked for, so it marks the place of the post among the
    // other steps. What was posted is read separately from the part's queue, through Posted.
    std::shared_ptr<CProject_Achievements> GetAchievements() const override {
        ItemJournal().push_back("project event");
        return part;
    }
    // Kept for the whole test, so queued events add up across several collections; the collect
    // test compares with the size before each call.
    std::shared_ptr<CProject_Achievements> part = std::make_shared<CProject_Achievements>();
};

// An image of 64 x 32 for every name but "" and names with "missing".
class TImage final : public CGfxObject2D, public IGfxImage2D {
public:
    bool SetImage(const std::string& name) override {
        imageName = name;
        return HasContent();
    }
    float GetImageWidth() override { return HasContent() ? 64.0f : 0.0f; }
    float GetImageHeight() override { return HasContent() ? 32.0f : 0.0f; }
    const std::string& GetImageName() override { return imageName; }
    // Decides the size as well: "picture.png" measures 64 x 32, while "missing.png" and an empty
    // name measure 0 x 0.
    bool HasContent() override { return !imageName.empty() && imageName.find("missing") == std::string::npos; }
    std::string imageName;
};

// Lets icon measuring run without a real renderer. It takes effect only in a test that puts it
// into the root's services.
class TRenderer final : public TStubGfxRenderer {
public:
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return std::make_shared<TImage>(); }
};

class THud final : public IHUD {
public:
    std::shared_ptr<IHierarchyObject> GetHudObject() override { return nullptr; }
    void ShowHoverText(const std::string&, const color&, const std::string&) override {}
    void HideHoverText() override {}
    std::shared_ptr<CScenario> GetTouchSwitcherScenario() override { return nullptr; }
    // The one call here with a result: a single font, so each name of an item yields exactly one
    // pair of font and text.
    bool CollectLabelFont(std::vector<std::string>& fonts) override {
        fonts.push_back("HoverFont");
        return true;
    }
};

class ItemTest : public InventoryFixture {
public:
    // The base set-up comes first, because the steps after it work on the fixture's hierarchy. The
    // project is set before the inventory and any item is created in it.
    void SetUp() override {
        InventoryFixture::SetUp();
        // SetCurrent hands back the sounds that were current before; they are kept so that
        // TearDown can put them back for later tests.
        m_previousSounds = CProject_MechanicsSounds::SetCurrent(m_sounds);
        m_hierarchy->SetProject(m_project);
        BuildInventory(*m_hierarchy);
    }
    void TearDown() override {
        // The cheat profile, the current inventory, the HUD and the sounds are shared beyond this
        // fixture. The cheat test, for one, ends its table with the profile still on, so it has to
        // be switched off here.
        SetCheatProfileActive(false);
        IInventory::SetInstance(nullptr);
        IHUD::SetInstance(nullptr);
        CProject_MechanicsSounds::SetCurrent(m_previousSounds);
        // Runs before the base tear-down, while the list of hierarchies can still be walked, and
        // takes the project off every hierarchy in it.
        for (const auto& hierarchy : m_hierarchies)
            hierarchy->SetProject(nullptr);
        InventoryFixture::TearDown();
        m_root.Services().gfxRenderer.reset();
    }

    // The recording inventory (current) with one slot.
    void BuildInventory(CHierarchy& hierarchy) {
        // Works on any hierarchy, since the loading test needs the same set-up again for its
        // second round. The slot becomes a child of the inventory, and the inventory double is
        // told of it so that AddItem can book items into it.
        inventory = MakeIn<TInventory>(hierarchy, "TInventory", "Inventory");
        slot = MakeIn<TSlot>(hierarchy, "TSlot", "Slot", inventory);
        inventory->slot = slot;
    }
    // An item with a journal action in each of its event lists and its
    // "OnPickedFromLocation" trigger connected to the holder.
    std::shared_ptr<CItem> MakeItem(const std::string& name, const std::string& className = "CItem") {
        // The actions are named after their list, so a run of the flight end list appears as
        // "OnFlightEnd_list OnFlightEnd". "OnItemDrop" gets no action and would leave no entry.
        auto item = Make<CItem>(className, name);
        for (const char* event : {"OnPickedFromLocation", "OnReturnedToMap", "OnFlightStart", "OnFlightEnd",
                                  "OnItemCounterChange", "OnItemCounterFinished"})
            Make<TJournalAction>("TJournalAction", std::string(event) + "_list " + event, item);
        // One holder serves all items of a test. It is made on first use, so a test that changes
        // to a new hierarchy must reset it, or later items would be wired to an object of the old
        // one.
        if (!holder)
            holder = Make<THolder>("THolder", "Holder");
        EXPECT_TRUE(item->ConnectTrigger("OnPickedFromLocation", holder, "Picked"));
        return item;
    }
    // The project events queued so far.
    std::vector<SProjectEventRecord> Posted() const { return m_project->part->GetQueuedEvents(); }
    // An inventory with a particle template as "Flight end Particle".
    std::shared_ptr<CParticleEffect2D> AddDockTemplate() {
        // A child of the inventory, not of the slot, so counting the particles under a slot never
        // includes the template itself.
        auto effect = Make<CParticleEffect2D>("CParticleEffect2D", "DockTemplate", inventory);
        inventory->m_flightEndParticle = effect;
        return effect;
    }
    // Asks for both the type and the name prefix, so other children of a slot are passed over. The
    // result holds strong references, which lets a test look at a copy after it has left the slot.
    std::vector<std::shared_ptr<CParticleEffect2D>> DockParticles(const std::shared_ptr<CInventorySlot>& under) {
        std::vector<std::shared_ptr<CParticleEffect2D>> found;
        for (int i = 0; i < under->GetChildCount(); ++i) {
            auto effect = SceneCast<CParticleEffect2D>(under->GetChild(i));
            if (effect && effect->GetName().starts_with(CItem::kDockParticlePrefix))
                found.push_back(effect);
        }
        return found;
    }

    std::shared_ptr<TSounds> m_sounds = std::make_shared<TSounds>();
    std::shared_ptr<CProject_MechanicsSounds> m_previousSounds;
    std::shared_ptr<TProject> m_project = std::make_shared<TProject>();
    std::shared_ptr<TInventory> inventory;
    std::shared_ptr<TSlot> slot;
    std::shared_ptr<THolder> holder;
};

// --- registration ----------------------------------------------------------------------------------

TEST_F(ItemTest, RegistrationListsTheFieldsEventsMethodsAndTriggersInOrder) {
    const std::shared_ptr<CClassTypeInfo>& type = CItem::GetStaticTypeInfo();
    // The fields expected to carry FIELDFLAG_MARKED. The loop checks both directions: a listed
    // field without the flag fails, and so does an unlisted field that has it.
    const Strings state{"Icon Image Size",
                        "Group Icon Image Size",
                        "Completed Icon Image Size",
                        "Item Box Icon Image Size",
                        "Object state",
                        "Dock Particle Spawned",
                        "instances Collected",
                        "Item Counter",
                        "Owner Slot",
                        "Item Object"};
    const Strings images{"Icon Image", "Group Icon Image", "Completed Icon Image", "Item Box Icon Image"};
    Strings fields;
    Strings events;
    for (const std::shared_ptr<CClassField>& field : type->GetOwnFields()) {
        const std::string& name = field->GetName();
        // Event lists are own fields too, told apart by their "Events" prefix. They go into their
        // own list and skip the flag and group checks meant for data fields.
        if (field->GetPrefix() == "Events") {
            events.push_back(name);
            continue;
        }
        fields.push_back(name);
        const bool isState = std::find(state.begin(), state.end(), name) != state.end();
        const bool isImage = std::find(images.begin(), images.end(), name) != images.end();
        EXPECT_EQ((field->GetFlags() & FIELDFLAG_MARKED) != 0, isState) << name;
        EXPECT_EQ(field->GetGroup(), isImage ? "Graphics" : "") << name;
        EXPECT_EQ((field->GetFlags() & FIELDFLAG_FILE_NAME) != 0, isImage) << name;
        // The prefix matches both "Item name" and "Item name (multiple instances)", and no other
        // field of the expected list.
        EXPECT_EQ((field->GetFlags() & FIELDFLAG_TEXT_KEY) != 0, name.starts_with("Item name")) << name;
    }
    // clang-format off
    EXPECT_EQ(fields, (Strings{"Collectable", "Item name", "Item name (multiple instances)", "Icon Image",
                               "Group Icon Image", "Completed Icon Image", "Item Box Icon Image", "Icon Image Size",
                               "Group Icon Image Size", "Completed Icon Image Size", "Item Box Icon Image Size",
                               "Hotspot Offset", "Parts Needed", "Group Icon Count", "instances left",
                               "Skip fly animation", "Type", "Object state", "Dock Particle Spawned",
                               "instances Collected", "Item Counter", "Owner Slot", "Item Object"}));
    // clang-format on
    // clang-format off
    EXPECT_EQ(events, (Strings{"OnPickedFromLocation", "OnReturnedToMap", "OnFlightStart", "OnFlightEnd",
                               "OnItemCounterChange", "OnItemCounterFinished", "OnItemDrop"}));
    // clang-format on
    EXPECT_NE(type->FindField("Type", "")->GetFlags() & 0x40, 0u);
    // These names exist twice: as event lists among the fields and as methods that can be bound by
    // name. The second kind is checked here.
    for (const char* method : {"OnReturnedToMap", "OnFlightEnd", "OnFlightStart"})
        EXPECT_TRUE(type->FindFunction(method)) << method;
    for (const char* trigger : {"OnPickedFromLocation", "OnDroppedToInventory"})
        EXPECT_TRUE(type->FindTriggerDef(trigger)) << trigger;

    // Made without MakeItem, so no action or trigger connection is added and the values read below
    // are those a new item starts with: one instance left to find, none arriving and no flight.
    auto fresh = Make<CItem>("CItem", "Fresh");
    EXPECT_EQ(fresh->FindProperty("Item name", "")->GetStringValue(), "NO NAME");
    EXPECT_TRUE(fresh->IsCollectable());
    EXPECT_EQ(fresh->FindProperty("Group Icon Count", "")->GetIntValue(), 1);
    EXPECT_EQ(fresh->GetInstancesLeft(), 1);
    EXPECT_FLOAT_EQ(fresh->GetFadeTime(), 0.35f);
    EXPECT_FALSE(fresh->IsFlying());
    EXPECT_EQ(fresh->GetArrivingInstances(), 0);
}

// --- collecting ----------------------------------------------------------------------------------------

TEST_F(ItemTest, CollectFollowsTheRequestTheItemAndTheInventory) {
    // The trigger is fired before the event list runs, and both come after the hand-over to the
    // panel or the inventory.
    const Strings picked{"trigger OnPickedFromLocation", "OnPickedFromLocation_list OnPickedFromLocation"};
    // Takes the steps by value, so each call returns a new list and the shared parts "picked",
    // "found" and "staticFound" can be reused in the table.
    auto with = [&](Strings steps, const Strings& tail) {
        steps.insert(steps.end(), tail.begin(), tail.end());
        return steps;
    };
    // Collectable and static items differ here only in the finding sound. The project event is the
    // last step in both lists.
    const Strings found = with(picked, {"sound Item_Finding", "project event"});
    const Strings staticFound = with(picked, {"sound Item_Static_Finding", "project event"});
    struct Case {
        const char* name;
        uint32_t flags;
        bool collectable;
        bool panel;
        bool accepts;
        bool source;
        Strings expected;
    };
    // The rows fix the order of choice. A panel request is honoured for a collectable item only;
    // then the cursor wins, then instant, again for collectable items only, and otherwise the item
    // flies from its source. The project event is expected in every row, even when there is no
    // panel or the inventory refuses. In the instant row the whole flight, slot message included,
    // is over before the item is announced as picked.
    const Case cases[] = {
        {"panel shows a collectable item", ITEMREF_SHOW_PANEL, true, true, true, true,
         with({"ShowItem"}, with(picked, {"project event"}))},
        {"no item panel: nothing collected", ITEMREF_SHOW_PANEL, true, false, true, true, {"project event"}},
        {"panel request on a static item goes the normal way", ITEMREF_SHOW_PANEL, false, true, true, true,
         with({"AddItem", "source hidden", "FlyItemFromObject"}, staticFound)},
        {"from the cursor", ITEMREF_FROM_CURSOR, true, false, true, true, with({"AddItem", "FlyItemToSlot"}, found)},
        {"from the cursor wins over instant", ITEMREF_FROM_CURSOR | ITEMREF_INSTANT, true, false, true, true,
         with({"AddItem", "FlyItemToSlot"}, found)},
        {"instant", ITEMREF_INSTANT, true, false, true, true,
         with({"AddItem", "OnFlightStart_list OnFlightStart", "refresh", "OnFlightEnd_list OnFlightEnd",
               "slot ItemFlightEnd"},
              found)},
        {"instant on a static item flies from its hidden source", ITEMREF_INSTANT, false, false, true, true,
         with({"AddItem", "source hidden", "FlyItemFromObject"}, staticFound)},
        {"plain request keeps a collectable source shown", 0, true, false, true, true,
         with({"AddItem", "FlyItemFromObject"}, found)},
        {"static item without source", 0, false, false, true, false,
         with({"AddItem", "FlyItemFromObject"}, staticFound)},
        {"refused by the inventory", ITEMREF_INSTANT, true, true, false, true, {"AddItem", "project event"}},
    };
    // An ordinary object is enough: the item needs a panel to be set, and the recording inventory
    // answers for showing it.
    auto panel = Make<CHierarchyObject2D>("CHierarchyObject2D", "Panel");
    int count = 0;
    for (const Case& c : cases) {
        // A new item for each row, because collecting changes owner, state and counts. The
        // inventory is shared, so "accepts" and the panel are set again every time.
        auto item = MakeItem("Item" + std::to_string(++count));
        item->m_collectable = c.collectable;
        inventory->accepts = c.accepts;
        inventory->m_itemPanel =
            c.panel ? std::static_pointer_cast<CHierarchyObject>(panel) : std::shared_ptr<CHierarchyObject>();
        // Clears what the previous row left, so a request that was not handed on cannot pass by
        // matching old values.
        inventory->last = SItemRef{};
        auto source = Make<CHierarchyObject2D>("CHierarchyObject2D", "Source" + std::to_string(count));
        // Hiding the source thereby writes "source hidden", which shows that a static item's
        // source is hidden after AddItem and before the flight starts.
        ASSERT_TRUE(source->ConnectTrigger("OnHide", holder, "Hidden"));
        SItemRef request;
        // The texture flag is added in every row. It does not change the path taken, but it must
        // still be there when the request arrives at the panel or the flight.
        request.flags = c.flags | ITEMREF_CUSTOM_TEXTURE;
        request.source = c.source ? source : nullptr;
        request.texture = "flight.png";
        const size_t before = Posted().size();
        ItemJournal().clear();
        item->Collect(request);
        EXPECT_EQ(ItemJournal(), c.expected) << c.name;
        const std::vector<SProjectEventRecord> posted = Posted();
        // Exactly one new event per request, whatever became of it. The size before the call
        // matters because the queue keeps the events of earlier rows.
        ASSERT_EQ(posted.size(), before + 1) << c.name;
        EXPECT_EQ(posted.back().code, GAME_EVENT_COLLECT) << c.name;
        EXPECT_EQ(posted.back().value1, GAME_SUBJECT_ITEM) << c.name;
        EXPECT_EQ(posted.back().target, item) << c.name;
        // The request reaches the panel or the flight as it was made.
        const bool handedOn = std::any_of(c.expected.begin(), c.expected.end(), [](const std::string& step) {
            return step == "ShowItem" || step.starts_with("Fly");
        });
        // Rows that finish instantly, are refused or find no panel hand nothing on, so there is no
        // request to compare.
        if (handedOn) {
            EXPECT_EQ(inventory->last.flags, request.flags) << c.name;
            EXPECT_EQ(inventory->last.source, request.source) << c.name;
            EXPECT_EQ(inventory->last.texture, "flight.png") << c.name;
        }
        // The source disappears only if it was given, the item is static and the inventory took
        // it. With "static item without source" the object exists but was not passed, so it must
        // stay visible.
        EXPECT_EQ(source->IsVisibleFlagSet(), !(c.source && !c.collectable && c.accepts)) << c.name;
    }
}

TEST_F(ItemTest, CollectDoesNothingWithoutInventoryOrForAUsedUpItem) {
    auto item = MakeItem("Key");
    SItemRef request;
    request.flags = ITEMREF_INSTANT;
    // The inventory is still current here, so the state alone must stop the request. The second
    // half turns this round: a collectable state, but no current inventory.
    item->SetObjectState(ITEMSTATE_USED_UP);
    ItemJournal().clear();
    item->Collect(request);
    EXPECT_TRUE(ItemJournal().empty());

    item->SetObjectState(ITEMSTATE_IN_SCENE);
    IInventory::SetInstance(nullptr);
    item->Collect(request);
    EXPECT_TRUE(ItemJournal().empty());
    // Differs from a request the inventory refuses: that one still posts its project event, while
    // these two requests end before anything is posted.
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(item->GetInstancesCollected(), 0);
}

TEST_F(ItemTest, InstantCollectionArrivesInTheSlot) {
    auto item = MakeItem("Coin");
    slot->item = item;
    SItemRef request;
    request.flags = ITEMREF_INSTANT;
    // The recording AddItem books one arriving instance, and the instant flight start and end then
    // run inside this call. Arriving goes from 1 to 0, collected from 0 to 1 and left from 1 to 0,
    // so the checks below see a finished arrival.
    item->Collect(request);
    EXPECT_EQ(item->GetObjectState(), ITEMSTATE_IN_SLOT);
    EXPECT_EQ(item->GetInventorySlot(), slot);
    EXPECT_TRUE(item->IsInInventorySlot());
    EXPECT_EQ(item->GetInstancesCollected(), 1);
    EXPECT_EQ(item->GetInstancesLeft(), 0);
    EXPECT_EQ(item->GetArrivingInstances(), 0);
    EXPECT_FALSE(item->IsFlying());
    EXPECT_TRUE(item->IsComplete());
    EXPECT_TRUE(item->IsPresentInInventory());
}

// --- flights -------------------------------------------------------------------------------------------

TEST_F(ItemTest, FlightEndBooksTheArrivalThenDocksRefreshesCountsDownAndTellsTheOwner) {
    // Without a template no particle would be made, and the refresh entry could not show that
    // docking comes before the refresh.
    AddDockTemplate();
    auto item = MakeItem("Shell");
    slot->item = item;
    // The owner, state and arriving instance that the recording AddItem would give are set by
    // hand, so the test covers the two flight calls without the collect request around them.
    item->SetOwner(slot);
    item->SetObjectState(ITEMSTATE_IN_SLOT);
    item->AddArrivingInstance();
    item->OnFlightStart();
    EXPECT_TRUE(item->IsFlying());
    EXPECT_FALSE(item->IsPresentInInventory()) << "a single item shows once no flight runs";
    ItemJournal().clear();
    // Expected order: the arrival is counted, the particle made, the slot refreshed, the flight
    // taken off the count, and then the owner told. The refresh entry still reads "flying 1", so a
    // slot that asks during its refresh sees the flight as running.
    item->OnFlightEnd();
    // clang-format off
    EXPECT_EQ(ItemJournal(), (Strings{"refresh collected 1 left 0 arriving 0 flying 1 particles 1",
                                  "OnFlightEnd_list OnFlightEnd", "slot ItemFlightEnd"}));
    // clang-format on
    EXPECT_FALSE(item->IsFlying());
    EXPECT_TRUE(item->IsPresentInInventory());

    // No instance arriving: nothing more is counted.
    item->OnFlightStart();
    item->OnFlightEnd();
    EXPECT_EQ(item->GetInstancesCollected(), 1);
    EXPECT_EQ(item->GetInstancesLeft(), 0);

    // An end without a start does not make the next flight look finished.
    item->OnFlightEnd();
    // The count stops at zero. If it went down to -1, the next start would only bring it back to 0
    // and IsFlying would answer false during a real flight.
    EXPECT_EQ(item->GetFlightsInProgress(), 0);
    item->OnFlightStart();
    EXPECT_TRUE(item->IsFlying());
}

TEST_F(ItemTest, DockParticleIsMadeOncePerItemAcrossFlightsAndAReload) {
    std::shared_ptr<CParticleEffect2D> dockTemplate = AddDockTemplate();
    auto first = MakeItem("First");
    auto second = MakeItem("Second");
    auto otherSlot = Make<TSlot>("TSlot", "OtherSlot", inventory);

    // Not in a slot, or on the map: no particle.
    first->SpawnDockParticleOnce();
    EXPECT_FALSE(first->WasDockParticleSpawned());
    first->SetOwner(slot);
    first->OnFlightStart();
    first->OnFlightEnd();
    EXPECT_TRUE(DockParticles(slot).empty()) << "state 0 docks nothing";

    first->SetObjectState(ITEMSTATE_IN_SLOT);
    // No instance is arriving in these flights, so the particle depends on the owner slot and the
    // state, not on something being counted. The first flight makes it and the mark holds back the
    // other two.
    for (int flight = 0; flight < 3; ++flight) {
        first->OnFlightStart();
        first->OnFlightEnd();
    }
    std::vector<std::shared_ptr<CParticleEffect2D>> made = DockParticles(slot);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(first->WasDockParticleSpawned());
    EXPECT_TRUE(made[0]->IsPlaying());
    EXPECT_TRUE(made[0]->IsAutoDelete());
    EXPECT_EQ(made[0]->GetPosition(), (vec2{0.0f, 0.0f}));
    EXPECT_FALSE(dockTemplate->IsPlaying()) << "the template itself stays";
    const std::string firstName = made[0]->GetName();
    // The text after the prefix is the running number of the copy. It is read from the name
    // instead of assumed, since particles made earlier may already have moved the count.
    const int firstNumber = std::stoi(firstName.substr(std::string(CItem::kDockParticlePrefix).size()));

    second->SetOwner(otherSlot);
    // The held state docks as well as the slot state.
    second->SetObjectState(ITEMSTATE_HELD);
    second->OnFlightStart();
    second->OnFlightEnd();
    ASSERT_EQ(DockParticles(otherSlot).size(), 1u);
    // The number goes on across items and slots, so the copies get different names even under
    // different slots.
    EXPECT_EQ(DockParticles(otherSlot)[0]->GetName(), CItem::kDockParticlePrefix + std::to_string(firstNumber + 1));

    // Stopping a copy takes it out of the slot.
    made[0]->Stop();
    EXPECT_TRUE(DockParticles(slot).empty());
    EXPECT_TRUE(made[0]->IsDetached());

    // The mark is saved with the item.
    std::shared_ptr<CHierarchy> loaded = SaveAndReload(m_hierarchy);
    loaded->SetProject(m_project);
    auto item = std::dynamic_pointer_cast<CItem>(loaded->GetRoot()->FindChild("First"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->WasDockParticleSpawned());
    auto reloadedSlot = std::dynamic_pointer_cast<TSlot>(item->GetInventorySlot());
    ASSERT_TRUE(reloadedSlot);
    // Owner and state came back with the save, so the saved mark is what keeps this flight from
    // docking again. The item "Fresh" then proves that the reloaded inventory still has a usable
    // template.
    item->OnFlightStart();
    item->OnFlightEnd();
    EXPECT_TRUE(DockParticles(reloadedSlot).empty());

    // An item without the mark, after the reload, still docks once.
    auto fresh = MakeIn<CItem>(*loaded, "CItem", "Fresh");
    fresh->SetOwner(reloadedSlot);
    fresh->SetObjectState(ITEMSTATE_IN_SLOT);
    fresh->OnFlightStart();
    fresh->OnFlightEnd();
    EXPECT_EQ(DockParticles(reloadedSlot).size(), 1u);
}

TEST_F(ItemTest, DockParticleWithoutTemplateOrOfAnotherKindLeavesNothing) {
    auto item = MakeItem("Pearl");
    item->SetOwner(slot);
    item->SetObjectState(ITEMSTATE_IN_SLOT);
    // No template is set at this point. The child count is checked instead of the particles, so
    // that a leftover of any kind would show.
    item->SpawnDockParticleOnce();
    EXPECT_EQ(slot->GetChildCount(), 0);

    auto notAnEffect = Make<CHierarchyObject2D>("CHierarchyObject2D", "NotAnEffect", inventory);
    inventory->m_flightEndParticle = notAnEffect;
    // A second item is used, so that whatever the first call may have marked on "Pearl" cannot be
    // the reason for an empty slot here.
    auto other = MakeItem("Pebble");
    other->SetOwner(slot);
    other->SetObjectState(ITEMSTATE_IN_SLOT);
    other->SpawnDockParticleOnce();
    EXPECT_EQ(slot->GetChildCount(), 0);
}

TEST_F(ItemTest, ReturnToTheMapTellsTheHolderUnlessUsedUp) {
    auto item = MakeItem("Lamp");
    // With no owner set, the item object fills both places, so owner and holder are the same until
    // a slot becomes the owner further down.
    item->SetItemObject(holder);
    EXPECT_EQ(item->GetOwner(), holder) << "the item object becomes the owner while there is none";
    ItemJournal().clear();
    item->OnReturnedToMap();
    // clang-format off
    EXPECT_EQ(ItemJournal(), (Strings{"OnReturnedToMap_list OnReturnedToMap", "holder ItemFlightEnd Lamp",
                                  "holder ItemReturnedToMap Lamp"}));
    // clang-format on

    // A slot owner is the holder; it has no "ItemReturnedToMap".
    item->SetOwner(slot);
    // The owner comes before the item object when both are there; the item object is kept and
    // serves again once the owner is gone.
    EXPECT_EQ(item->GetHolder(), slot);
    EXPECT_EQ(item->GetItemObject(), holder);
    ItemJournal().clear();
    item->OnReturnedToMap();
    // clang-format off
    EXPECT_EQ(ItemJournal(), (Strings{"OnReturnedToMap_list OnReturnedToMap", "slot ItemFlightEnd"}));
    // clang-format on

    // A gone owner leaves the item object.
    std::shared_ptr<CHierarchy> other = NewHierarchy();
    // Built in a hierarchy of its own, so that it can be unloaded without touching the item. The
    // local pointer must be dropped too, or it would keep the owner alive.
    auto gone = MakeIn<TSlot>(*other, "TSlot", "Gone");
    item->SetOwner(gone);
    other->Unload();
    gone.reset();
    EXPECT_EQ(item->GetHolder(), holder);

    // For a used-up item even its own event list stays silent, not just the message to the holder.
    item->SetObjectState(ITEMSTATE_USED_UP);
    ItemJournal().clear();
    item->OnReturnedToMap();
    EXPECT_TRUE(ItemJournal().empty());

    // The bound method runs a subclass's own return.
    auto gear = MakeItem("Gear", "TGearItem");
    ItemJournal().clear();
    Function<void()> call;
    // Binding by name and calling through the Function is the way events reach the method, so a
    // direct C++ call would not show that the subclass's version is chosen.
    ASSERT_TRUE(gear->BindFunction("OnReturnedToMap", call));
    call(SEventCallInfo{});
    EXPECT_EQ(ItemJournal(), Strings{"gear returned"});
}

// --- the type rules ------------------------------------------------------------------------------------

TEST_F(ItemTest, PartsItemCountsAndShowsItsCompletedIcon) {
    auto item = MakeItem("Amulet");
    item->m_type = ITEMTYPE_PARTS;
    item->m_partsNeeded = 5;
    item->m_iconImage = "part.png";
    item->m_completedIconImage = "amulet.png";
    item->m_completedIconImageSize = vec2{40.0f, 50.0f};
    item->m_iconImageSize = vec2{20.0f, 30.0f};
    // 2 of 5 parts give the text "2/5" and an incomplete item, which shows the part icon. At 5 the
    // same getters change to the completed icon and its size.
    item->m_instancesCollected = 2;
    EXPECT_EQ(item->GetCounterText(), "2/5");
    EXPECT_FALSE(item->IsComplete());
    EXPECT_EQ(item->GetIconImage(), "part.png");
    EXPECT_EQ(item->GetIconImageSize(), (vec2{20.0f, 30.0f}));
    EXPECT_TRUE(item->ShowsCounter());

    item->m_instancesCollected = 5;
    EXPECT_EQ(item->GetCounterText(), "5/5");
    EXPECT_TRUE(item->IsComplete());
    for (const std::string& image : {item->GetIconImage(), item->GetItemBoxIconImage(), item->GetInventoryImage()})
        EXPECT_EQ(image, "amulet.png");
    EXPECT_EQ(item->GetInventoryImageSize(), (vec2{40.0f, 50.0f}));

    // Without a completed image the group image stands for the whole.
    item->m_completedIconImage.clear();
    item->m_groupIconImage = "group.png";
    // Only 5 parts are collected, far below 99, yet the group image is taken: for a complete parts
    // item the group count plays no role. The multi-instance test below shows the type that does
    // wait for it.
    item->m_groupIconCount = 99;
    EXPECT_EQ(item->GetIconImage(), "group.png");
    EXPECT_EQ(item->GetInventoryImage(), "group.png");
    // An item-box image comes first in item boxes.
    item->m_itemBoxIconImage = "box.png";
    item->m_itemBoxIconImageSize = vec2{8.0f, 9.0f};
    EXPECT_EQ(item->GetItemBoxIconImage(), "box.png");
    EXPECT_EQ(item->GetItemBoxIconImageSize(), (vec2{8.0f, 9.0f}));
    // The box image is for item boxes alone; the normal icon remains the group image.
    EXPECT_EQ(item->GetIconImage(), "group.png");
}

TEST_F(ItemTest, MultiInstanceItemTakesItsGroupIconOnlyInTheSlot) {
    auto item = MakeItem("Coins");
    item->m_type = ITEMTYPE_MULTI_INSTANCE;
    item->m_iconImage = "coin.png";
    item->m_groupIconImage = "coins.png";
    item->m_groupIconImageSize = vec2{70.0f, 70.0f};
    item->m_iconImageSize = vec2{30.0f, 30.0f};
    // The group icon needs the collected count to reach this number: 2 still gives "coin.png", 3
    // gives "coins.png". The inventory image and the item-box icon stay with the single icon and
    // its size even then.
    item->m_groupIconCount = 3;
    item->m_instancesCollected = 2;
    EXPECT_EQ(item->GetIconImage(), "coin.png");
    item->m_instancesCollected = 3;
    EXPECT_EQ(item->GetIconImage(), "coins.png");
    EXPECT_EQ(item->GetIconImageSize(), (vec2{70.0f, 70.0f}));
    EXPECT_EQ(item->GetInventoryImage(), "coin.png");
    EXPECT_EQ(item->GetInventoryImageSize(), (vec2{30.0f, 30.0f}));
    EXPECT_EQ(item->GetItemBoxIconImage(), "coin.png");
    // A plain number, since this type has no total to be set against, unlike "3/5" for parts.
    EXPECT_EQ(item->GetCounterText(), "3");

    // A single item never takes the group image.
    item->m_type = ITEMTYPE_SINGLE;
    EXPECT_EQ(item->GetIconImage(), "coin.png");

    // No images at all.
    auto bare = MakeItem("Bare");
    // With no icon set, the two icon getters answer the placeholder name and a zero size. The
    // inventory image falls back to the item's own texture with its width and height, here 12 x
    // 14.
    bare->SetTexture("bare.png");
    bare->SetWidth(12.0f);
    bare->SetHeight(14.0f);
    EXPECT_EQ(bare->GetIconImage(), "__NO_TEX__");
    EXPECT_EQ(bare->GetItemBoxIconImage(), "__NO_TEX__");
    EXPECT_EQ(bare->GetIconImageSize(), (vec2{0.0f, 0.0f}));
    EXPECT_EQ(bare->GetItemBoxIconImageSize(), (vec2{0.0f, 0.0f}));
    EXPECT_EQ(bare->GetInventoryImage(), "bare.png");
    EXPECT_EQ(bare->GetInventoryImageSize(), (vec2{12.0f, 14.0f}));
}

TEST_F(ItemTest, PresenceInTheInventoryFollowsTypeStateFlightsAndArrivals) {
    struct Case {
        int32_t type;
        int32_t state;
        int32_t collected;
        bool flying;
        bool arriving;
        bool present;
        bool counter;
    };
    // What the rows pin down: a held item shows only as a multi-instance item with more than the
    // one in hand. In the slot a single item shows once no flight runs. Parts need at least one
    // collected and, during a flight, an arriving instance. Several instances show with 2 or more
    // collected in any case, with 1 under the same flight rule as parts. The counter appears for
    // parts that are present and for several instances from 2 on.
    const Case cases[] = {
        {ITEMTYPE_MULTI_INSTANCE, ITEMSTATE_HELD, 2, false, false, true, true},
        {ITEMTYPE_MULTI_INSTANCE, ITEMSTATE_HELD, 1, false, false, false, false},
        {ITEMTYPE_SINGLE, ITEMSTATE_HELD, 1, false, false, false, false},
        {ITEMTYPE_SINGLE, ITEMSTATE_IN_SLOT, 1, false, false, true, false},
        {ITEMTYPE_SINGLE, ITEMSTATE_IN_SLOT, 1, true, true, false, false},
        {ITEMTYPE_PARTS, ITEMSTATE_IN_SLOT, 0, false, false, false, false},
        {ITEMTYPE_PARTS, ITEMSTATE_IN_SLOT, 2, true, false, false, false},
        {ITEMTYPE_PARTS, ITEMSTATE_IN_SLOT, 2, true, true, true, true},
        {ITEMTYPE_PARTS, ITEMSTATE_IN_SLOT, 2, false, false, true, true},
        {ITEMTYPE_MULTI_INSTANCE, ITEMSTATE_IN_SLOT, 1, true, false, false, false},
        {ITEMTYPE_MULTI_INSTANCE, ITEMSTATE_IN_SLOT, 1, true, true, true, false},
        {ITEMTYPE_MULTI_INSTANCE, ITEMSTATE_IN_SLOT, 2, true, false, true, true},
        {ITEMTYPE_MULTI_INSTANCE, ITEMSTATE_IN_SLOT, 0, false, false, false, false},
    };
    int count = 0;
    for (const Case& c : cases) {
        auto item = MakeItem("Item" + std::to_string(++count));
        item->m_type = c.type;
        item->SetObjectState(c.state);
        item->m_instancesCollected = c.collected;
        // Flight and arrival are set separately, because a flight without an arriving instance is
        // a case of its own. No owner is set: presence follows from type, state and counts.
        if (c.flying)
            item->OnFlightStart();
        if (c.arriving)
            item->AddArrivingInstance();
        EXPECT_EQ(item->IsPresentInInventory(), c.present) << count;
        EXPECT_EQ(item->ShowsCounter(), c.counter) << count;
    }
}

TEST_F(ItemTest, DisplayNameTakesTheMultipleNameOnlyWhenSet) {
    auto item = MakeItem("Gem");
    item->m_itemName = "GEM";
    // With no multiple name set, the single name is used for every count, 2 and 5 included. Once
    // it is set, the change comes at 2.
    for (int collected : {0, 1, 2, 5}) {
        item->m_instancesCollected = collected;
        EXPECT_EQ(item->GetDisplayName(), "GEM") << collected;
    }
    item->m_multipleName = "GEMS";
    item->m_instancesCollected = 1;
    EXPECT_EQ(item->GetDisplayName(), "GEM");
    item->m_instancesCollected = 2;
    EXPECT_EQ(item->GetDisplayName(), "GEMS");
    // The plain item name stays the same while the displayed one follows the count.
    EXPECT_EQ(item->GetItemName(), "GEM");
}

TEST_F(ItemTest, ConsumeInstanceUsesTheItemUpByType) {
    struct Case {
        const char* name;
        int32_t type;
        int32_t collected;
        int32_t left;
        bool arriving;
        int32_t result;
        int32_t state;
        bool keepsOwner;
        Strings journal;
    };
    // A single or parts item is used up at once: 3 collected parts drop to 0 even with 2 left to
    // find. Several instances lose one: from 3 to 2 the item goes back to the slot. From 1 to 0
    // the outcome depends on the rest: an arriving instance keeps it held and owned, instances
    // left send it back to the scene, and otherwise it is used up. A count of 0 does not go below
    // 0.
    const Case cases[] = {
        {"single", ITEMTYPE_SINGLE, 1, 0, false, 0, ITEMSTATE_USED_UP, false, {}},
        {"parts", ITEMTYPE_PARTS, 3, 2, false, 0, ITEMSTATE_USED_UP, false, {}},
        {"last of several, more to find", ITEMTYPE_MULTI_INSTANCE, 1, 2, false, 0, ITEMSTATE_IN_SCENE, false, {}},
        {"last of several, none to find", ITEMTYPE_MULTI_INSTANCE, 1, 0, false, 0, ITEMSTATE_USED_UP, false, {}},
        {"one of several", ITEMTYPE_MULTI_INSTANCE, 3, 0, false, 2, ITEMSTATE_IN_SLOT, true, {"refresh"}},
        {"last held while one arrives", ITEMTYPE_MULTI_INSTANCE, 1, 0, true, 0, ITEMSTATE_HELD, true, {"refresh"}},
        {"none held stays at none", ITEMTYPE_MULTI_INSTANCE, 0, 0, true, 0, ITEMSTATE_HELD, true, {"refresh"}},
    };
    int count = 0;
    for (const Case& c : cases) {
        auto item = MakeItem("Item" + std::to_string(++count));
        item->m_type = c.type;
        item->m_instancesCollected = c.collected;
        item->m_instancesLeft = c.left;
        // Every row starts as the player would use an item, held and owned by the slot, so a
        // changed state or a lost owner comes from the call itself.
        item->SetObjectState(ITEMSTATE_HELD);
        item->SetOwner(slot);
        if (c.arriving)
            item->AddArrivingInstance();
        ItemJournal().clear();
        EXPECT_EQ(item->ConsumeInstance(), c.result) << c.name;
        EXPECT_EQ(item->GetInstancesCollected(), c.result) << c.name;
        EXPECT_EQ(item->GetObjectState(), c.state) << c.name;
        // The owner is dropped whenever the item leaves the inventory, whether used up or back in
        // the scene. In those rows the slot gets no refresh either.
        EXPECT_EQ(item->GetOwner() == slot, c.keepsOwner) << c.name;
        EXPECT_EQ(ItemJournal(), c.journal) << c.name;
    }
}

TEST_F(ItemTest, DecrementCounterRunsItsEventsDownToZero) {
    auto item = MakeItem("Candle");
    struct Case {
        int32_t from;
        Strings journal;
    };
    // 3 to 2 runs the change list; 1 to 0 runs the finished list and not the change list as well.
    // From 0 or -4 the counter still goes down by one, but silently, so the finished event cannot
    // run twice.
    for (const Case& c : {Case{3, {"OnItemCounterChange_list OnItemCounterChange"}},
                          Case{1, {"OnItemCounterFinished_list OnItemCounterFinished"}}, Case{0, {}}, Case{-4, {}}}) {
        item->SetItemCounter(c.from);
        ItemJournal().clear();
        item->DecrementCounter();
        EXPECT_EQ(item->GetItemCounter(), c.from - 1) << c.from;
        EXPECT_EQ(ItemJournal(), c.journal) << c.from;
    }
}

// --- developer collection -------------------------------------------------------------------------------

TEST_F(ItemTest, CheatCollectOnlyWithTheCheatProfileAndWhileMoreCanBeCollected) {
    struct Case {
        const char* name;
        bool cheat;
        bool collectable;
        int32_t type;
        int32_t state;
        int32_t collected;
        int32_t left;
        bool collects;
        int32_t collectedAfter;
    };
    // A single item counts as done once it is held, even with 1 left. Several instances come one
    // per call: 1 becomes 2 although 2 were left. Parts come all at once: 2 collected with 3
    // missing gives 5 after one call. Parts already at 5 of 5 are refused in spite of 1 left.
    const Case cases[] = {
        {"no cheat profile", false, true, ITEMTYPE_SINGLE, 0, 0, 1, false, 0},
        {"static item", true, false, ITEMTYPE_SINGLE, 0, 0, 1, false, 0},
        {"single on the map", true, true, ITEMTYPE_SINGLE, 0, 0, 1, true, 1},
        {"single already held", true, true, ITEMTYPE_SINGLE, 1, 1, 1, false, 1},
        {"multi in the inventory, more to find", true, true, ITEMTYPE_MULTI_INSTANCE, 1, 1, 2, true, 2},
        {"multi in the inventory, none to find", true, true, ITEMTYPE_MULTI_INSTANCE, 1, 1, 0, false, 1},
        {"parts complete", true, true, ITEMTYPE_PARTS, 0, 5, 1, false, 5},
        {"parts missing three", true, true, ITEMTYPE_PARTS, 0, 2, 3, true, 5},
        {"parts missing one", true, true, ITEMTYPE_PARTS, 1, 4, 1, true, 5},
    };
    int count = 0;
    for (const Case& c : cases) {
        auto item = MakeItem("Item" + std::to_string(++count));
        item->m_collectable = c.collectable;
        item->m_type = c.type;
        item->m_partsNeeded = 5;
        item->SetObjectState(c.state);
        item->m_instancesCollected = c.collected;
        item->m_instancesLeft = c.left;
        // Set for every row, since the profile is global and the first row needs it off.
        SetCheatProfileActive(c.cheat);
        ItemJournal().clear();
        item->CheatCollect();
        // An empty journal means that the inventory was never asked, which is stronger than
        // finding the count unchanged.
        EXPECT_EQ(!ItemJournal().empty(), c.collects) << c.name;
        if (c.collects) {
            EXPECT_EQ(ItemJournal().front(), "AddItem") << c.name;
        }
        EXPECT_EQ(item->GetInstancesCollected(), c.collectedAfter) << c.name;
        EXPECT_FALSE(item->IsFlying()) << c.name << ": the collection is instant";
    }
}

// --- loading, readiness, editing ------------------------------------------------------------------------

TEST_F(ItemTest, LoadingMendsTheGroupCountAndFindsTheItemObject) {
    // A stand-in that lists itself, and the scene's own item object.
    for (const char* objectClass : {"TItemObject", "CItemObject"}) {
        SCOPED_TRACE(objectClass);
        auto item = MakeItem("Torch");
        // After loading, -1 must have become 1, while the valid 4 of "Kept" has to come through
        // unchanged.
        item->m_groupIconCount = -1;
        auto kept = MakeItem("Kept");
        kept->m_groupIconCount = 4;
        auto itemObject = Make<CHierarchyObject2D>(objectClass, "TorchObject");
        // Set by id through the property, as a saved scene holds it, so that the loaded object can
        // find the loaded item and not the old one.
        ASSERT_TRUE(itemObject->FindProperty("Item reference", "")->SetGuid(item->GetId()));
        auto owned = MakeItem("Owned");
        owned->SetOwner(slot);

        std::shared_ptr<CHierarchy> loaded = SaveAndReload(m_hierarchy);
        auto torch = std::dynamic_pointer_cast<CItem>(loaded->GetRoot()->FindChild("Torch"));
        auto reloadedObject =
            std::dynamic_pointer_cast<CHierarchyObject2D>(loaded->GetRoot()->FindChild("TorchObject"));
        ASSERT_TRUE(torch && reloadedObject);
        EXPECT_EQ(torch->FindProperty("Group Icon Count", "")->GetIntValue(), 1);
        EXPECT_EQ(torch->GetOwner(), reloadedObject);
        EXPECT_EQ(torch->GetItemObject(), reloadedObject);
        if (std::string(objectClass) == "CItemObject") {
            EXPECT_EQ(CItem::FindItemObjectOf(*torch), reloadedObject) << "the unloaded one has left the list";
        }

        auto reloadedKept = std::dynamic_pointer_cast<CItem>(loaded->GetRoot()->FindChild("Kept"));
        ASSERT_TRUE(reloadedKept);
        EXPECT_EQ(reloadedKept->FindProperty("Group Icon Count", "")->GetIntValue(), 4);
        // No item object names "Kept", so it must get neither an owner nor an item object; the
        // lookup may not pick whichever object is listed.
        EXPECT_FALSE(reloadedKept->GetOwner());
        EXPECT_FALSE(reloadedKept->GetItemObject());

        auto reloadedOwned = std::dynamic_pointer_cast<CItem>(loaded->GetRoot()->FindChild("Owned"));
        ASSERT_TRUE(reloadedOwned);
        EXPECT_TRUE(std::dynamic_pointer_cast<TSlot>(reloadedOwned->GetOwner())) << "a saved owner stays";

        // The next round starts from a fresh hierarchy with its inventory.
        m_hierarchy = NewHierarchy();
        m_hierarchy->SetProject(m_project);
        BuildInventory(*m_hierarchy);
        holder.reset();
    }
}

TEST_F(ItemTest, ReadinessByStateByBoxAndAsAGameObject) {
    auto item = MakeItem("Ring");
    auto box = Make<CItemBox>("CItemBox", "Box");
    // The scene state comes last on purpose: it is a ready one, so in the checks that follow the
    // input flag and the box alone decide.
    for (const auto& [state, ready] : {std::pair{ITEMSTATE_IN_SLOT, true},
                                       {ITEMSTATE_HELD, true},
                                       {ITEMSTATE_USED_UP, false},
                                       {ITEMSTATE_IN_SCENE, true}}) {
        item->SetObjectState(state);
        EXPECT_EQ(item->IsReady(), ready) << state;
    }
    item->SetNoInput(true);
    EXPECT_FALSE(item->IsReady()) << "a game object that takes no input";

    // A ready box holding it makes it ready; a box that is not ready does not.
    ASSERT_TRUE(box->FindProperty("Inserted item", "")->SetGuid(item->GetId()));
    // The box exists from the start but plays no part until it names the item and is registered.
    CItemBox::Register(box);
    // The item itself still takes no input, so this answer comes from the box. Either one is
    // enough: further down the item is ready again while the box is not.
    EXPECT_TRUE(item->IsReady());
    box->SetNoInput(true);
    EXPECT_FALSE(item->IsReady());
    EXPECT_FALSE(item->CanGlimmer());
    item->SetNoInput(false);
    EXPECT_TRUE(item->IsReady());
    EXPECT_FALSE(item->CanGlimmer()) << "items never glimmer";
}

TEST_F(ItemTest, InspectionHierarchyDeclaresTheSoundsAndMeasuresTheIcons) {
    m_root.Services().gfxRenderer = std::make_shared<TRenderer>();
    struct Case {
        bool inspected;
        Strings declared;
        vec2 size;
    };
    for (const Case& c : {Case{true, {"declare Item_Finding", "declare Item_Static_Finding"}, vec2{64.0f, 32.0f}},
                          Case{false, {}, vec2{0.0f, 0.0f}}}) {
        std::shared_ptr<CHierarchy> hierarchy = NewHierarchy(c.inspected);
        // Cleared right before the item is made, because the sounds are declared during creation.
        // In an ordinary hierarchy the list must stay empty.
        ItemJournal().clear();
        auto item = MakeIn<CItem>(*hierarchy, "CItem", "Item");
        EXPECT_EQ(ItemJournal(), c.declared) << c.inspected;
        for (const auto& [image, size] : {std::pair{"Icon Image", "Icon Image Size"},
                                          {"Group Icon Image", "Group Icon Image Size"},
                                          {"Completed Icon Image", "Completed Icon Image Size"},
                                          {"Item Box Icon Image", "Item Box Icon Image Size"}}) {
            // The image is set through its property, and the matching size is expected to follow
            // in the inspected hierarchy. In the other one the same change leaves the size at 0 x
            // 0.
            ASSERT_TRUE(item->FindProperty(image, "")->SetString("picture.png"));
            EXPECT_EQ(item->FindProperty(size, "")->GetVec2Value(), c.size) << image << " " << c.inspected;
        }
        // In the inspected hierarchy this takes a size already measured as 64 x 32 back to zero,
        // so an image without content does not keep the old measure. The zero is also the starting
        // point for the texture check after it.
        ASSERT_TRUE(item->FindProperty("Icon Image", "")->SetString("missing.png"));
        EXPECT_EQ(item->FindProperty("Icon Image Size", "")->GetVec2Value(), (vec2{0.0f, 0.0f}));
        // Other properties measure nothing.
        ASSERT_TRUE(item->FindProperty("Texture Name", "")->SetString("picture.png"));
        EXPECT_EQ(item->FindProperty("Icon Image Size", "")->GetVec2Value(), (vec2{0.0f, 0.0f}));
    }
}

TEST_F(ItemTest, NamesAreDrawnInTheCursorContextFont) {
    auto item = MakeItem("Key");
    item->m_itemName = "KEY";
    item->m_multipleName = "KEYS";
    struct Case {
        const char* property;
        int contentType;
        bool handled;
        Strings fonts;
    };
    // The content type picks the font and the two name properties are treated alike. A property
    // that is no name is not handled and leaves the font list empty.
    for (const Case& c :
         {Case{"Item name", 0, true, {"CursorContext_SE"}},
          Case{"Item name (multiple instances)", 1, true, {"CursorContext_CE"}},
          Case{"Item name", 2, true, {"CursorContext_Extras"}},
          Case{"Item name (multiple instances)", 4, true, {"CursorContext"}}, Case{"Collectable", 0, false, {}}}) {
        Strings fonts;
        EXPECT_EQ(item->CollectUsedFonts(c.property, c.contentType, fonts, ""), c.handled) << c.property;
        EXPECT_EQ(fonts, c.fonts) << c.property << " " << c.contentType;
    }
    std::vector<std::pair<std::string, std::string>> texts;
    item->CollectFontTexts(texts);
    EXPECT_TRUE(texts.empty()) << "no HUD, no pairs";
    // The current HUD is held weakly: the test keeps it alive.
    auto hud = std::make_shared<THud>();
    // The former HUD is put back straight after the one call that needs the test's own, before any
    // check can fail.
    const std::shared_ptr<IHUD> previous = IHUD::SetInstance(hud);
    item->CollectFontTexts(texts);
    IHUD::SetInstance(previous);
    EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{{"HoverFont", "KEY"}, {"HoverFont", "KEYS"}}));
}

TEST_F(ItemTest, CreationDefaultsTutorialProxyAndOwnerSetters) {
    auto item = MakeItem("Map");
    // Both flags are first set against the defaults, so the checks below can tell a real change
    // from a value that was already there.
    item->SetNoInput(false);
    item->SetPivotInCenter(false);
    item->ApplyNewObjectDefaults();
    EXPECT_TRUE(item->IsNoInput());
    EXPECT_TRUE(item->IsPivotInCenter());
    auto gear = MakeItem("Gear", "TGearItem");
    gear->SetNoInput(false);
    gear->SetPivotInCenter(false);
    gear->ApplyNewObjectDefaults();
    // The subclass starts from the same flags and keeps them, since the defaults go by the exact
    // class of the object.
    EXPECT_FALSE(gear->IsNoInput()) << "only the class itself takes the defaults";
    EXPECT_FALSE(gear->IsPivotInCenter());

    // Tutorials point at the holder of the item.
    EXPECT_TRUE(item->HasItem());
    // HasItem answers true even while nothing holds the item, so a caller must still expect a null
    // from GetItem.
    EXPECT_FALSE(item->GetItem());
    item->SetOwner(slot);
    EXPECT_EQ(item->GetItem(), slot);
    EXPECT_EQ(item->GetInventorySlot(), slot);

    // An item object set later does not take the owner's place.
    item->SetItemObject(holder);
    EXPECT_EQ(item->GetOwner(), slot);
    EXPECT_EQ(item->GetItemObject(), holder);
    // Clearing the owner does not move the item object into its place, as happens when the item
    // object is set while there is no owner. The holder is still found through the item object,
    // until that is cleared as well.
    item->SetOwner(nullptr);
    EXPECT_FALSE(item->GetOwner());
    EXPECT_FALSE(item->IsInInventorySlot());
    EXPECT_EQ(item->GetHolder(), holder);
    item->SetItemObject(nullptr);
    EXPECT_FALSE(item->GetHolder());
}

} // namespace
} // namespace InventoryTest
