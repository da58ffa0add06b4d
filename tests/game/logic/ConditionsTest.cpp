// The item and object conditions, each with its object present and
// missing, reversed and not; the close-up override around the readiness
// query; the editor notification of the state-name condition.
#include "LogicTestSupport.h"

#include "core/engine/IEditorModeListner.h"
#include "game/logic/conditions/ItemConditions.h"
#include "game/logic/conditions/ObjectConditions.h"
#include "game/objects/ActiveElement.h"
#include "game/zoom/ZoomContent.h"

#include <functional>

namespace LogicTest {
namespace {

// The fixture builds one small scene that the tests and the condition table share: an inventory,
// two items, an item box, two active elements, and objects with and without a notion of being
// active. The members are public because the table's set-up functions lie outside the class and
// reach the scene through a reference. A test changes the scene first, points a condition at part
// of it and then asks Check, which looks the objects up at that moment.
class ConditionsTest : public LogicFixture {
public:
    void SetUp() override {
        LogicFixture::SetUp();
        // Creating the inventory also makes it the current one returned by
        // IInventory::GetInstance, so each SetUp supplies a new current inventory.
        inventory = Make<CInventory>("CInventory", "Inventory");
        key = Make<CItem>("CItem", "Keystone");
        coin = Make<CItem>("CItem", "Coin");
        box = Make<CItemBox>("CItemBox", "Box");
        door = Make<CActiveElement>("CActiveElement", "Door");
        lid = Make<CActiveElement>("CActiveElement", "Lid");
        stone = Make<CGameObject>("CGameObject", "Stone");
        zoom = Make<CZoomContent>("CZoomContent", "Zoom");
        // The lever is a child of the close-up, so closing the close-up affects its readiness,
        // while the stone stands outside it.
        lever = Make<CGameObject>("CGameObject", "Lever", zoom);
        logic = Make<TLogicOwner>("TLogicOwner", "Logic");
        button = Make<TPlainWidget>("TPlainWidget", "Button");
        plain = Make("CHierarchyObject", "Plain");
    }

    // Holding is recorded in two places, the item's own state and the inventory's selection, and
    // both are set so that they agree.
    void Hold(const std::shared_ptr<CItem>& item) {
        SetInt(item, "Object state", ITEMSTATE_HELD);
        inventory->SetSelectedItem(item);
    }
    void Insert(const std::shared_ptr<CItem>& item) {
        std::shared_ptr<IProperty> inserted = box->FindProperty("Inserted item", std::string());
        // In a helper, a failed assertion returns from the helper only; the calling test goes on
        // with the failure recorded.
        ASSERT_TRUE(inserted);
        // The box refers to its content by id, and passing no item writes the null id, which
        // stands for an empty box.
        inserted->SetGuid(item ? item->GetId() : GetNullObjectId());
    }

    // These pointers own their objects. A test that wants an object gone has to delete it from the
    // hierarchy and also reset the member here, or the object stays alive.
    std::shared_ptr<CInventory> inventory;
    std::shared_ptr<CItem> key, coin;
    std::shared_ptr<CItemBox> box;
    std::shared_ptr<CActiveElement> door, lid;
    std::shared_ptr<CGameObject> stone, lever;
    std::shared_ptr<CZoomContent> zoom;
    std::shared_ptr<TLogicOwner> logic;
    std::shared_ptr<TPlainWidget> button;
    std::shared_ptr<CHierarchyObject> plain;
};

// One row: the condition's class, how the scene and the condition are set
// up, and what Check answers plain and reversed.
struct SConditionCase {
    const char* name;
    const char* className;
    // May be null for a row that needs no set-up; the condition is then checked just as it was
    // created.
    std::function<void(ConditionsTest&, CCondition&)> setUp;
    // Two answers are stored because reversing is not always a plain negation: a condition with
    // its object missing is usually false both ways.
    bool plainAnswer;
    bool reversedAnswer;
};

template <class C>
std::function<void(ConditionsTest&, CCondition&)> With(std::function<void(ConditionsTest&, C&)> body) {
    // The cast is unchecked, so the class given to With must fit the row's class name. The body is
    // captured by copy because the returned function lives on in the table after With has
    // returned.
    return [body](ConditionsTest& t, CCondition& condition) { body(t, static_cast<C&>(condition)); };
}

using T = ConditionsTest;

// The table is built once, but its functions touch a scene only when a row is run, and each run
// gets a fresh one. Rows with the answers false and false are those where the condition has
// nothing it can judge.
const SConditionCase kCases[] = {
    // --- the player holds the item
    {"picked: held", "CItemPickedCondition", With<CItemPickedCondition>([](T& t, CItemPickedCondition& c) {
         t.Hold(t.key);
         c.m_item = t.key;
     }),
     true, false},
    {"picked: in a slot only", "CItemPickedCondition", With<CItemPickedCondition>([](T& t, CItemPickedCondition& c) {
         // Lying in an inventory slot is not enough for this condition; the item has to be the one
         // held.
         T::SetInt(t.key, "Object state", ITEMSTATE_IN_SLOT);
         c.m_item = t.key;
     }),
     false, true},
    {"picked: another item held", "CItemPickedCondition", With<CItemPickedCondition>([](T& t, CItemPickedCondition& c) {
         t.Hold(t.coin);
         c.m_item = t.key;
     }),
     false, true},
    {"picked: no item", "CItemPickedCondition",
     With<CItemPickedCondition>([](T& t, CItemPickedCondition& c) { t.Hold(t.key); }), false, false},
    {"picked: not an item", "CItemPickedCondition",
     With<CItemPickedCondition>([](T& t, CItemPickedCondition& c) { c.m_item = t.stone; }), false, false},
    {"picked: no inventory", "CItemPickedCondition", With<CItemPickedCondition>([](T& t, CItemPickedCondition& c) {
         t.Hold(t.key);
         c.m_item = t.key;
         // The item is held first and the current inventory is withdrawn afterwards, so the
         // missing inventory alone causes both answers to be false. The SetUp of the next round
         // puts a new one in place.
         IInventory::SetInstance(nullptr);
     }),
     false, false},
    // --- placement
    {"in inventory: slot", "CItemInInvCondition", With<CItemInInvCondition>([](T& t, CItemInInvCondition& c) {
         T::SetInt(t.key, "Object state", ITEMSTATE_IN_SLOT);
         c.m_item = t.key;
     }),
     true, false},
    {"in inventory: held", "CItemInInvCondition", With<CItemInInvCondition>([](T& t, CItemInInvCondition& c) {
         // A held item counts as being in the inventory just as one in a slot does.
         t.Hold(t.key);
         c.m_item = t.key;
     }),
     true, false},
    {"in inventory: in the scene", "CItemInInvCondition",
     With<CItemInInvCondition>([](T& t, CItemInInvCondition& c) { c.m_item = t.key; }), false, true},
    {"in inventory: no item", "CItemInInvCondition", nullptr, false, false},
    {"used up: used up", "CItemUsedUpCondition", With<CItemUsedUpCondition>([](T& t, CItemUsedUpCondition& c) {
         T::SetInt(t.key, "Object state", ITEMSTATE_USED_UP);
         c.m_item = t.key;
     }),
     true, false},
    {"used up: returned to the scene", "CItemUsedUpCondition",
     With<CItemUsedUpCondition>([](T& t, CItemUsedUpCondition& c) { c.m_item = t.key; }), false, true},
    {"used up: no item", "CItemUsedUpCondition", nullptr, false, false},
    {"on map: in the scene", "CItemOnMapCondition",
     With<CItemOnMapCondition>([](T& t, CItemOnMapCondition& c) { c.m_item = t.key; }), true, false},
    {"on map: in a slot", "CItemOnMapCondition", With<CItemOnMapCondition>([](T& t, CItemOnMapCondition& c) {
         T::SetInt(t.key, "Object state", ITEMSTATE_IN_SLOT);
         c.m_item = t.key;
     }),
     false, true},
    {"on map: no item", "CItemOnMapCondition", nullptr, false, false},
    // --- completeness
    {"completed: parts item with all parts", "CItemIsCompletedCondition",
     With<CItemIsCompletedCondition>([](T& t, CItemIsCompletedCondition& c) {
         // An item of type 1 is complete when the collected count reaches the parts needed: 3 of 3
         // passes here, and 2 of 3 fails in the next row.
         T::SetInt(t.key, "Type", 1);
         T::SetInt(t.key, "Parts Needed", 3);
         T::SetInt(t.key, "instances Collected", 3);
         c.m_target = t.key;
     }),
     true, false},
    {"completed: parts item one part short", "CItemIsCompletedCondition",
     With<CItemIsCompletedCondition>([](T& t, CItemIsCompletedCondition& c) {
         T::SetInt(t.key, "Type", 1);
         T::SetInt(t.key, "Parts Needed", 3);
         T::SetInt(t.key, "instances Collected", 2);
         c.m_target = t.key;
     }),
     false, true},
    {"completed: single item from the first instance", "CItemIsCompletedCondition",
     With<CItemIsCompletedCondition>([](T& t, CItemIsCompletedCondition& c) {
         // The type and the parts needed stay at their defaults, and a single collected instance
         // is enough.
         T::SetInt(t.key, "instances Collected", 1);
         c.m_target = t.key;
     }),
     true, false},
    {"completed: single item not collected", "CItemIsCompletedCondition",
     With<CItemIsCompletedCondition>([](T& t, CItemIsCompletedCondition& c) { c.m_target = t.key; }), false, true},
    {"completed: no target tests the held item", "CItemIsCompletedCondition",
     With<CItemIsCompletedCondition>([](T& t, CItemIsCompletedCondition& c) {
         // The condition has no target, so it judges the held coin instead. With nothing held
         // either, the next row is false both ways.
         T::SetInt(t.coin, "instances Collected", 1);
         t.Hold(t.coin);
     }),
     true, false},
    {"completed: no target and nothing held", "CItemIsCompletedCondition", nullptr, false, false},
    // --- item boxes
    {"in box: the very item", "CItemInBoxCondition", With<CItemInBoxCondition>([](T& t, CItemInBoxCondition& c) {
         // With an item set, the box must contain that very object; the name pattern plays no
         // part.
         t.Insert(t.key);
         c.m_itemBox = t.box;
         c.m_item = t.key;
     }),
     true, false},
    {"in box: another item", "CItemInBoxCondition", With<CItemInBoxCondition>([](T& t, CItemInBoxCondition& c) {
         t.Insert(t.coin);
         c.m_itemBox = t.box;
         c.m_item = t.key;
     }),
     false, true},
    {"in box: the item, empty box", "CItemInBoxCondition", With<CItemInBoxCondition>([](T& t, CItemInBoxCondition& c) {
         c.m_itemBox = t.box;
         c.m_item = t.key;
     }),
     false, true},
    {"in box: good item by its name's start", "CItemInBoxCondition",
     With<CItemInBoxCondition>([](T& t, CItemInBoxCondition& c) {
         // Without an item, the content's name is compared with the box's pattern: "Keystone"
         // begins with "Key", so it matches.
         T::SetString(t.box, "Good Item Pattern Name", "Key");
         t.Insert(t.key);
         c.m_itemBox = t.box;
     }),
     true, false},
    {"in box: good item named by the pattern's first letters", "CItemInBoxCondition",
     With<CItemInBoxCondition>([](T& t, CItemInBoxCondition& c) {
         T::SetString(t.box, "Good Item Pattern Name", "Key");
         // The name "Ke" is shorter than the pattern "Key" and still matches, so the comparison
         // ends with the shorter of the two texts, here after two letters.
         auto ke = t.Make<CItem>("CItem", "Ke");
         t.Insert(ke);
         c.m_itemBox = t.box;
     }),
     true, false},
    {"in box: good item, first letter differs", "CItemInBoxCondition",
     With<CItemInBoxCondition>([](T& t, CItemInBoxCondition& c) {
         T::SetString(t.box, "Good Item Pattern Name", "Ley");
         t.Insert(t.key);
         c.m_itemBox = t.box;
     }),
     false, true},
    {"in box: good item, empty pattern", "CItemInBoxCondition",
     With<CItemInBoxCondition>([](T& t, CItemInBoxCondition& c) {
         // An empty pattern matches no item. It needs this rule of its own, since comparing zero
         // letters would otherwise accept every name.
         t.Insert(t.key);
         c.m_itemBox = t.box;
     }),
     false, true},
    {"in box: good item, empty box", "CItemInBoxCondition", With<CItemInBoxCondition>([](T& t, CItemInBoxCondition& c) {
         T::SetString(t.box, "Good Item Pattern Name", "Key");
         c.m_itemBox = t.box;
     }),
     false, true},
    {"in box: no box holds when reversed", "CItemInBoxCondition",
     With<CItemInBoxCondition>([](T& t, CItemInBoxCondition& c) { c.m_item = t.key; }), false, true},
    // --- active element states
    {"in state: a fresh element is in Default", "CIsAEInStateCondition",
     With<CIsAEInStateCondition>([](T& t, CIsAEInStateCondition& c) { c.m_activeElement = t.door; }), true, false},
    {"in state: letter case matters", "CIsAEInStateCondition",
     With<CIsAEInStateCondition>([](T& t, CIsAEInStateCondition& c) {
         c.m_activeElement = t.door;
         c.m_stateName = "default";
     }),
     false, true},
    {"in state: a changed state", "CIsAEInStateCondition",
     With<CIsAEInStateCondition>([](T& t, CIsAEInStateCondition& c) {
         T::SetString(t.door, "m_CurState", "Open");
         c.m_activeElement = t.door;
         c.m_stateName = "Open";
     }),
     true, false},
    {"in state: no element", "CIsAEInStateCondition", nullptr, false, false},
    {"compare: both Default, equal wanted", "CCompareStatesCondition",
     With<CCompareStatesCondition>([](T& t, CCompareStatesCondition& c) {
         // Equality is what a new condition asks for, so this row does not set it.
         c.m_targetA = t.door;
         c.m_targetB = t.lid;
     }),
     true, false},
    {"compare: both Default, difference wanted", "CCompareStatesCondition",
     With<CCompareStatesCondition>([](T& t, CCompareStatesCondition& c) {
         c.m_targetA = t.door;
         c.m_targetB = t.lid;
         c.SetEqualWanted(false);
     }),
     false, true},
    {"compare: different states, difference wanted", "CCompareStatesCondition",
     With<CCompareStatesCondition>([](T& t, CCompareStatesCondition& c) {
         T::SetString(t.lid, "m_CurState", "Open");
         c.m_targetA = t.door;
         c.m_targetB = t.lid;
         // The elements are in "Default" and "Open", and since a difference is wanted, the
         // mismatch is what makes the condition true.
         c.SetEqualWanted(false);
     }),
     true, false},
    {"compare: one element missing", "CCompareStatesCondition",
     With<CCompareStatesCondition>([](T& t, CCompareStatesCondition& c) { c.m_targetA = t.door; }), false, false},
    // --- activity
    {"active: a visible game object", "CIsActiveCondition",
     With<CIsActiveCondition>([](T& t, CIsActiveCondition& c) { c.m_target = t.stone; }), true, false},
    {"active: a hidden game object", "CIsActiveCondition", With<CIsActiveCondition>([](T& t, CIsActiveCondition& c) {
         t.stone->Hide();
         c.m_target = t.stone;
     }),
     false, true},
    {"active: a game object in a closed close-up", "CIsActiveCondition",
     With<CIsActiveCondition>([](T& t, CIsActiveCondition& c) {
         // The lever counts as active although its close-up is closed, because the condition
         // overrides the close-up's state while it asks.
         t.zoom->SetVisible(false);
         c.m_target = t.lever;
     }),
     true, false},
    {"active: a hidden game object in a close-up", "CIsActiveCondition",
     With<CIsActiveCondition>([](T& t, CIsActiveCondition& c) {
         // The override covers the close-up only. The lever's own hidden state still makes it
         // inactive.
         t.lever->Hide();
         c.m_target = t.lever;
     }),
     false, true},
    {"active: a plain logic object is never ready", "CIsActiveCondition",
     With<CIsActiveCondition>([](T& t, CIsActiveCondition& c) { c.m_target = t.logic; }), false, true},
    {"active: a widget accepting input", "CIsActiveCondition",
     With<CIsActiveCondition>([](T& t, CIsActiveCondition& c) { c.m_target = t.button; }), true, false},
    {"active: a widget ignoring input", "CIsActiveCondition", With<CIsActiveCondition>([](T& t, CIsActiveCondition& c) {
         t.button->noInput = true;
         c.m_target = t.button;
     }),
     false, true},
    {"active: not a widget", "CIsActiveCondition", With<CIsActiveCondition>([](T& t, CIsActiveCondition& c) {
         // A bare hierarchy object cannot be asked whether it is ready, so the answer is false
         // both ways, as with no target.
         c.m_target = reference_ptr<CHierarchyObject>(t.plain);
     }),
     false, false},
    {"active: no target", "CIsActiveCondition", nullptr, false, false},
};

TEST_F(ConditionsTest, EachConditionWithItsObjectPresentAndMissing) {
    int round = 0;
    for (const SConditionCase& row : kCases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (reversed ? " (reversed)" : ""));
            // Each round gets a new scene, so that states set by one row cannot leak into the
            // next. Tearing down first keeps the calls paired with the SetUp before the test body
            // and the TearDown after it.
            TearDown();
            SetUp();
            auto condition = Make<CCondition>(row.className, "Cond" + std::to_string(round++));
            ASSERT_TRUE(condition);
            if (row.setUp)
                row.setUp(*this, *condition);
            // Reversing comes after the row's set-up, so the same set-up serves both rounds.
            condition->SetReversed(reversed);
            EXPECT_EQ(condition->Check(), reversed ? row.reversedAnswer : row.plainAnswer);
        }
    }
}

TEST_F(ConditionsTest, AConditionFollowsItsReferenceFromObjectToObject) {
    SetInt(key, "Object state", ITEMSTATE_IN_SLOT);
    auto condition = Make<CItemInInvCondition>("CItemInInvCondition", "InInv");
    condition->m_item = key;
    EXPECT_TRUE(condition->Check());
    // The stone is no item and the coin still lies in the scene, so both give false. Going back to
    // the key shows that the condition keeps no earlier result.
    condition->m_item = stone;
    EXPECT_FALSE(condition->Check());
    condition->m_item = coin;
    EXPECT_FALSE(condition->Check());
    condition->m_item = key;
    EXPECT_TRUE(condition->Check());
    m_hierarchy->DeleteObject(key);
    // The fixture's pointer would keep the deleted key alive. Once it is reset, the condition's
    // reference finds nothing and the answer turns false.
    key.reset();
    EXPECT_FALSE(condition->Check());
}

TEST_F(ConditionsTest, TheCloseUpOverrideIsPutBackAfterTheReadinessQuery) {
    zoom->SetVisible(false);
    auto condition = Make<CIsActiveCondition>("CIsActiveCondition", "Active");
    condition->m_target = lever;
    EXPECT_TRUE(condition->Check());
    EXPECT_FALSE(zoom->GetActiveOverride());
    // Asked directly, the lever is not ready in the closed close-up, so the true answer above came
    // from the override that was on during the check.
    EXPECT_FALSE(lever->IsReady());

    // With the override already on, it must stay on afterwards: the check restores the earlier
    // value and does not simply switch it off.
    zoom->SetActiveOverride(true);
    EXPECT_TRUE(condition->Check());
    EXPECT_TRUE(zoom->GetActiveOverride());
}

TEST_F(ConditionsTest, ANewInventoryBecomesTheCurrentOne) {
    EXPECT_EQ(IInventory::GetInstance(), std::static_pointer_cast<IInventory>(inventory));
    // The weak pointer shows that the inventory is really destroyed, so being the current one does
    // not keep it alive.
    std::weak_ptr<CInventory> gone = inventory;
    m_hierarchy->DeleteObject(inventory);
    inventory.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(IInventory::GetInstance());
}

// Records the property notifications the editor hears.
class TEditorListener : public IEditorModeListner {
public:
    void OnObjectDeleted(std::shared_ptr<CHierarchyObject>) override {}
    void OnObjectCreated(std::shared_ptr<CHierarchyObject>) override {}
    // Each notification is kept as object and property name joined by a dot, for example
    // "InState.State name", so one comparison covers both the content and the number of calls.
    void OnPropertyChanged(std::shared_ptr<CHierarchyObject> object, std::shared_ptr<IProperty> property) override {
        heard.push_back(object->GetName() + "." + property->GetName());
    }
    void OnParentChanged(std::shared_ptr<CHierarchyObject>, std::shared_ptr<CHierarchyObject>,
                         std::shared_ptr<CHierarchy>) override {}
    void OnObjectMovedUp(std::shared_ptr<CHierarchyObject>) override {}
    void OnObjectMovedDown(std::shared_ptr<CHierarchyObject>) override {}
    void OnObjectRenamed(std::shared_ptr<CHierarchyObject>) override {}
    void OnMessage(int, std::string, std::string) override {}
    Strings heard;
};

TEST_F(ConditionsTest, TheEditorHearsOfTheStateNameWhenTheElementChangesAndAfterLoading) {
    auto condition = Make<CIsAEInStateCondition>("CIsAEInStateCondition", "InState");
    auto listener = std::make_shared<TEditorListener>();
    m_root.AddEditorModeListener(listener);

    const Strings stateName{"InState.State name"};
    // The element is set through its property, and the single notification that follows names the
    // state name, not the element.
    condition->FindProperty("Active Element", std::string())->SetGuid(door->GetId());
    EXPECT_EQ(listener->heard, stateName);
    listener->heard.clear();
    // Changing the state name itself or the reverse flag is silent, so the list stays empty until
    // loading.
    condition->FindProperty("State name", std::string())->SetString("Open");
    condition->FindProperty("Reverse", std::string())->SetBool(true);
    EXPECT_TRUE(listener->heard.empty());
    condition->OnLoaded();
    EXPECT_EQ(listener->heard, stateName);
    // The notifications leave the value alone: "Open" survives the loading.
    EXPECT_EQ(condition->m_stateName, "Open");
    // The root was handed the listener, so it is taken out again before the scene is torn down.
    m_root.RemoveEditorModeListener(listener);
}

TEST_F(ConditionsTest, TheConditionClassesRegisterTheirFieldsInOrder) {
    struct SFields {
        const char* className;
        Strings fields;
    };
    const SFields classes[] = {
        {"CIsActiveCondition", {"Target"}},
        {"CItemInInvCondition", {"Item"}},
        {"CItemPickedCondition", {"Item", "Is bad Item condition"}},
        {"CItemUsedUpCondition", {"Item"}},
        {"CItemOnMapCondition", {"Item"}},
        {"CItemIsCompletedCondition", {"Target"}},
        {"CItemInBoxCondition", {"ItemBox", "Item"}},
        {"CIsAEInStateCondition", {"Active Element", "State name"}},
        {"CCompareStatesCondition", {"Equal", "Target A", "Target B"}},
    };
    for (const SFields& entry : classes) {
        SCOPED_TRACE(entry.className);
        auto cls = CRTTISystem::Get()->FindClass(entry.className);
        ASSERT_TRUE(cls);
        EXPECT_EQ(cls->GetClassFlags(), 0u);
        // "Reverse" is found on each class but is absent from the lists of own fields, so it is
        // inherited from a base class.
        EXPECT_TRUE(cls->FindField("Reverse", ""));
        Strings own;
        for (const auto& field : cls->GetOwnFields())
            own.push_back(field->GetName());
        // Comparing whole lists checks the order of the fields as well as their names.
        EXPECT_EQ(own, entry.fields);
    }
    auto stateName = CRTTISystem::Get()->FindClass("CIsAEInStateCondition")->FindField("State name", "");
    // Masking tests this one bit and leaves the other flags free to vary.
    EXPECT_EQ(stateName->GetFlags() & 0x40u, 0x40u);
    auto fresh = Make<CCompareStatesCondition>("CCompareStatesCondition", "Compare");
    // Starting from false means that the check passes only if GetBool really delivers true.
    bool equal = false;
    fresh->FindProperty("Equal", std::string())->GetBool(equal);
    EXPECT_TRUE(equal);
}

} // namespace
} // namespace LogicTest
