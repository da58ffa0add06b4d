// Tutorial objects through the real engine root: the input service with its
// widgets input manager and filter, a real profile manager and project, and
// hierarchies whose objects are created by class name. Clicks and gestures
// go through the input queue and the manager as the player's would.
#include "ObjectsTestSupport.h"
#include "PointerSourceStub.h"

#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Function.h"
#include "core/rtti/Property.h"
#include "game/hiddenobject/IHOInstance.h"
#include "game/hiddenobject/IHOInventory.h"
#include "game/objects/GestureTutorialObject.h"
#include "game/objects/LocationSwitcherTutorialObject.h"
#include "game/objects/TutorialObject.h"
#include "game/project/ProfileManager.h"
#include "game/project/Project.h"
#include "gui/widgets/Checkbox.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/ZoomingRectangle.h"

#include <algorithm>
#include <set>

namespace ObjectsTest {

// An inventory item's stand-in: it stands for the widget it displays.
class TStandIn : public CWidget {
    ORVEX_CLASS(TStandIn, CWidget)
public:
    // Stays true even after the displayed widget is gone. GetItem then returns null, because the
    // weak pointer no longer locks.
    bool HasItem() const override { return true; }
    std::shared_ptr<CWidget> GetItem() override { return displayed.lock(); }
    std::weak_ptr<CWidget> displayed;
};
ORVEX_REGISTER_CLASS(TStandIn, 0) {}

} // namespace ObjectsTest

namespace Orvex {
namespace TutorialObjectTestFile {
namespace {

using namespace ObjectsTest;

// A hidden-object instance whose one item label is a widget of the test.
class TLabelInstance final : public IHOInstance {
public:
    bool AreAllItemsFound() const override { return false; }
    void Reset() override {}
    std::shared_ptr<IHierarchy> GetInstanceHierarchy() const override { return nullptr; }
    // Puts the label into the widgets filter under whichever category the caller passes, so the
    // label is admitted together with the caller's own entries. Nothing happens when the engine
    // has no widgets input manager.
    void AllowItemLabels(int32_t category) override {
        if (std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager())
            manager->GetFilter().AddAllowedObject(label.lock(), category);
    }
    std::weak_ptr<CWidget> label;
};

// Reports itself active at all times and hands out whatever instance the test set, so in the label
// test only the tutorial's own flag decides whether labels take input.
class THOInventory final : public IHOInventory {
public:
    std::shared_ptr<IHOInstance> GetCurrentInstance() const override { return instance; }
    bool IsActive() const override { return true; }
    std::shared_ptr<IHOInstance> instance;
};

// Swapping with an empty list returns the journal and clears it in one step. Each expectation
// therefore covers just the events since the previous call, and forgetting a call makes old
// entries show up in the next comparison.
Strings TakeJournal() {
    Strings taken;
    taken.swap(Journal());
    return taken;
}

// Holds the input service, profile and project that a tutorial consults, plus helpers that build
// widgets and drive frames, clicks and gestures. GoogleTest builds a new fixture object for each
// test, so the members start fresh, but the running tutorial is static and has to be cleared by
// hand.
class TutorialTest : public ObjectsFixture {
public:
    // The base set-up runs first because the root and the hierarchy used below belong to it. A
    // failed assertion here keeps the test body from running.
    void SetUp() override {
        ObjectsFixture::SetUp();
        m_input->SetSource(m_source);
        m_root.Services().input = m_input;
        m_root.Services().profileManager = m_profiles;
        // The tutorials-enabled flag is kept in the profile, so a player has to exist and be
        // active before a tutorial asks whether it may show.
        m_player = m_profiles->CreateProfile("Player");
        ASSERT_TRUE(m_player);
        m_profiles->ActivateProfile(m_player);
        // The project lives in a hierarchy of its own, so tests can add a second project beside it
        // and switch m_hierarchy between the two without touching the tested objects.
        m_projectHierarchy = NewHierarchy();
        m_project = MakeIn<CProject>(*m_projectHierarchy, "CProject", "Project");
        m_hierarchy->SetProject(m_project);
    }
    void TearDown() override {
        // The running tutorial is reached through static calls and would otherwise carry over into
        // the next test, where it would keep other tutorials from showing.
        ITutorialObject::SetRunning(nullptr);
        // The input gets a last update with no hierarchy while the services are still installed.
        // Only then are the services and the project released, and the base fixture goes last.
        m_input->Update(nullptr);
        m_root.Services().input.reset();
        m_root.Services().profileManager.reset();
        m_project.reset();
        ObjectsFixture::TearDown();
    }

    // A hidden tutorial of the class, with a journal action in each of its
    // events.
    template <class T = CTutorialObject>
    std::shared_ptr<T> MakeTutorial(const std::string& className = "CTutorialObject",
                                    const std::string& name = "Tutorial") {
        // The object starts hidden, so a visible flag seen later can only come from the tutorial
        // showing itself. Each of the four events writes its own name to the journal, which is why
        // tests expect entries such as "OnShow".
        auto tutorial = Make<T>(className, name);
        tutorial->SetVisible(false);
        for (const char* event : {"OnShow", "OnHide", "OnCommit", "OnRollBack"})
            AddAction(tutorial, event);
        return tutorial;
    }
    // Makes a 40 by 40 widget whose click is journalled as its name plus " clicked". With x = 100
    // it covers 100 to 140 across and 100 to 140 down.
    std::shared_ptr<CWidget> Place(const std::string& name, float x, const std::string& className = "CWidget") {
        auto widget = Make<CWidget>(className, name);
        widget->SetPosition(vec2{x, 100.0f});
        widget->SetWidth(40.0f);
        widget->SetHeight(40.0f);
        AddAction(widget, "OnClick", name + " clicked");
        return widget;
    }
    // Gives the middle of a 40 by 40 widget: position (100, 100) yields (120, 120). The size is
    // assumed, not read, and the position is taken as it stands, so widgets used here need that
    // size and a parent that adds no offset.
    static vec2 On(const std::shared_ptr<CWidget>& widget) {
        const vec2 at = widget->GetPosition();
        return vec2{at.x + 20.0f, at.y + 20.0f};
    }

    // Advances the hierarchy only, not the input. The default step of one second is long enough to
    // end a fade, so tests use one frame to start showing and a second to finish the fade-in.
    void Frame(float step = 1.0f) { m_hierarchy->Update(step); }
    // Press and release are both queued before the update, so one call delivers the whole click
    // and the journal can be read right after it.
    void Click(const vec2& point) {
        m_input->GetQueue()->OnButtonDown(point, 0, 0);
        m_input->GetQueue()->OnButtonUp(point, 0, 0);
        m_input->Update(m_hierarchy);
    }
    CWidgetsInputManager& Manager() { return *m_input->GetWidgetsInputManager(); }
    // A touch gesture record routed through the manager as a contact at the
    // point would be.
    void Touch(const vec2& point, SGestureEvent& record) {
        // The input is updated with the hierarchy first, so the manager works on the current
        // widgets before the contact begins.
        m_input->Update(m_hierarchy);
        // The returned number ties the gesture to its contact, so it must be passed to the event
        // call and then to EndSequence.
        const int32_t sequence = Manager().BeginSequence(point, false);
        // The record's state picks the manager's entry point, just one per touch. An unlisted
        // state sends no gesture, yet the sequence is still opened and closed.
        switch (record.state) {
        case GESTURESTATE_FIRED:
            Manager().OnGestureEvent(sequence, record);
            break;
        case GESTURESTATE_BEGAN:
            Manager().OnGestureBegan(sequence, record);
            break;
        case GESTURESTATE_ENDED:
            Manager().OnGestureEnded(sequence, record);
            break;
        case GESTURESTATE_CANCELLED:
            Manager().OnGestureCancelled(sequence, record);
            break;
        default:
            break;
        }
        Manager().EndSequence(sequence);
    }
    // A tap goes through OnGesture with a bare point instead of an event record, between the same
    // begin and end of a sequence as in Touch.
    void Tap(const vec2& point) {
        m_input->Update(m_hierarchy);
        const int32_t sequence = Manager().BeginSequence(point, false);
        Manager().OnGesture(sequence, point);
        Manager().EndSequence(sequence);
    }

    std::shared_ptr<TPointerSource> m_source = std::make_shared<TPointerSource>();
    std::shared_ptr<CNewInput> m_input = CNewInput::Create();
    std::shared_ptr<CProfileManager> m_profiles = std::make_shared<CProfileManager>();
    std::shared_ptr<IProfile> m_player;
    std::shared_ptr<CHierarchy> m_projectHierarchy;
    std::shared_ptr<CProject> m_project;
};

// --- class -----------------------------------------------------------------------------------------

TEST_F(TutorialTest, RegistersTheClickEventsFirstAndTheTargetAliasesWithoutAGroup) {
    auto type = CTutorialObject::GetStaticTypeInfo();
    std::vector<std::string> names;
    // Own fields leave out the inherited ones. The comparison below is exact, so adding, renaming
    // or reordering a registered field of the class fails this test.
    for (const std::shared_ptr<CClassField>& field : type->GetOwnFields())
        names.push_back(field->GetFullName());
    // clang-format off
    const std::vector<std::string> expected = {"Events.OnClickTarget1",
                                               "Events.OnClickTarget2",
                                               "Events.OnClickTarget3",
                                               "Events.OnClickTarget4",
                                               "Events.OnClickTarget5",
                                               "Events.OnClickTarget6",
                                               "Events.OnClickTarget7",
                                               "Events.OnClickTarget8",
                                               "Targets",
                                               "Compulsory",
                                               "Skip button",
                                               "All conditions must be true",
                                               "Fade Time",
                                               "HO labels are targets",
                                               "ZoomingRectangle for tutorial",
                                               "Tutorial finished",
                                               "Events.OnShow",
                                               "Events.OnHide",
                                               "Events.OnCommit",
                                               "Events.OnRollBack",
                                               "Activate Conditions"};
    // clang-format on
    EXPECT_EQ(names, expected);

    auto tutorial = MakeTutorial();
    EXPECT_TRUE(tutorial->IsNoInput()) << "made at run time";
    EXPECT_TRUE(GetBool(tutorial, "All conditions must be true"));
    // The plain "Targets" field is looked up once, so that the aliases can be compared with this
    // very object and not merely with an equal name.
    std::shared_ptr<CClassField> targets = type->FindField("Targets", std::string());
    ASSERT_TRUE(targets);
    struct SCase {
        const char* name;
        const char* group;
        bool resolves;
    };
    // Just the numbers 1 to 8 with an empty group resolve. The rows test both sides of the range
    // (0 and 9), a right name in the wrong group, and a number added to the plural name.
    const SCase cases[] = {{"Target1", "", true},  {"Target8", "", true},        {"Target9", "", false},
                           {"Target0", "", false}, {"Target1", "Events", false}, {"Targets1", "", false}};
    for (const SCase& c : cases) {
        bool whole = false;
        std::shared_ptr<CClassField> field = tutorial->FindExtraProperty(c.name, c.group, whole);
        EXPECT_EQ(field, c.resolves ? targets : nullptr) << c.name << " " << c.group;
    }

    auto gesture = MakeTutorial<CGestureTutorialObject>("CGestureTutorialObject", "Gesture");
    EXPECT_EQ(Property(gesture, "Excluded Objects")->GetDescription(),
              "Objects which should process all gestures during tutorial");
    // The function is bound by its registered name and called as a scenario would call it. The
    // flag is set to true first, because otherwise a false result could be the default value.
    Function<void()> notCompulsory;
    ASSERT_TRUE(tutorial->BindFunction("SetTutorialAsNotCompulsory", notCompulsory));
    tutorial->m_compulsory = true;
    notCompulsory(SEventCallInfo{});
    EXPECT_FALSE(tutorial->m_compulsory);
}

TEST_F(TutorialTest, StoredTargetAliasesEachAddOneTarget) {
    auto tutorial = MakeTutorial();
    // Two targets are needed so that the saved list contains a separator to split at.
    tutorial->m_targets = {Place("A", 100.0f), Place("B", 200.0f)};
    auto stream = std::make_shared<CMemoryStreamWriter>();
    m_hierarchy->SaveDocument(stream);
    std::string saved(stream->GetData().begin(), stream->GetData().end());
    // A file that names each target on its own, as "Target1" and "Target2".
    const std::string open = "<PROPERTY NAME=\"Targets\">";
    // The search runs on the saved text itself. The fatal checks print that text and stop before a
    // failed search could be used as an offset.
    const size_t from = saved.find(open);
    ASSERT_NE(from, std::string::npos) << saved;
    const size_t to = saved.find("</PROPERTY>", from);
    // Takes only the text between the opening and closing tags, so the separator search can't
    // stray into another property.
    const std::string list = saved.substr(from + open.size(), to - from - open.size());
    const size_t bar = list.find('|');
    ASSERT_NE(bar, std::string::npos) << list;
    // The replaced range ends just before the list's closing tag, which stays in place and closes
    // the second alias. A list "a|b" thus becomes Target1 holding "a" and Target2 holding "b".
    saved.replace(from, to - from,
                  "<PROPERTY NAME=\"Target1\">" + list.substr(0, bar) + "</PROPERTY><PROPERTY NAME=\"Target2\">" +
                      list.substr(bar + 1));
    auto reloaded = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
    reloaded->LoadDocumentNode(ParseXML(saved.data(), saved.size()), true);
    auto copy = std::dynamic_pointer_cast<CTutorialObject>(reloaded->GetRoot()->FindChild("Tutorial"));
    ASSERT_TRUE(copy);
    // Fatal, because the next lines index both entries. Two targets also show that the second
    // alias adds to the list and does not replace the first.
    ASSERT_EQ(copy->m_targets.size(), 2u);
    // The comparison is with the widgets of the reloaded hierarchy: the originals are still
    // loaded, and the references must not lead back to them.
    EXPECT_EQ(copy->m_targets[0].lock(), reloaded->GetRoot()->FindChild("A"));
    EXPECT_EQ(copy->m_targets[1].lock(), reloaded->GetRoot()->FindChild("B"));
    EXPECT_TRUE(copy->IsNoInput()) << "loaded";
    reloaded->Unload();
}

// --- showing ----------------------------------------------------------------------------------------

TEST_F(TutorialTest, AnUpdateShowsItWhenItsConditionsHoldUnlessThePlayerMayNotSeeIt) {
    struct SCase {
        const char* what;
        bool tutorialsOn;
        bool compulsory;
        bool fastForward;
        std::vector<bool> conditions;
        bool allMustHold;
        bool otherRunning;
        bool shown;
        bool finished;
    };
    // A tutorial the player may not see is marked finished at once, while failed conditions or
    // another running tutorial leave it unfinished, so it may still show later. Being compulsory
    // overrides switched-off tutorials but not fast-forwarding.
    const SCase cases[] = {
        {"no conditions", true, false, false, {}, true, false, true, false},
        {"tutorials off", false, false, false, {}, true, false, false, true},
        {"tutorials off, compulsory", false, true, false, {}, true, false, true, false},
        {"fast-forward", true, false, true, {}, true, false, false, true},
        {"fast-forward, compulsory", true, true, true, {}, true, false, false, true},
        {"one condition fails", true, false, false, {true, false}, true, false, false, false},
        {"any condition is enough", true, false, false, {false, true}, false, false, true, false},
        {"no condition holds", true, false, false, {false, false}, false, false, false, false},
        {"another tutorial runs", true, false, false, {}, true, true, false, false},
    };
    // A second project fast-forwards.
    auto forwarding = MakeIn<CProject>(*m_projectHierarchy, "CProject", "Forwarding");
    forwarding->RequestFastForward(nullptr, false);
    int number = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Profile flag and project are set again for each row, so no row depends on the one before
        // it.
        m_player->SetTutorialEnabled(c.tutorialsOn);
        m_hierarchy->SetProject(c.fastForward ? forwarding : m_project);
        auto tutorial = MakeTutorial("CTutorialObject", "Tutorial" + std::to_string(++number));
        tutorial->m_compulsory = c.compulsory;
        tutorial->m_allConditions = c.allMustHold;
        // Conditions are children of the tutorial whose names start with the property name
        // "Activate Conditions". The index keeps the names apart.
        for (size_t i = 0; i < c.conditions.size(); ++i)
            Make<TSwitchCondition>("TSwitchCondition", "Activate Conditions_" + std::to_string(i), tutorial)->holds =
                c.conditions[i];
        // This one belongs to no hierarchy and is never updated. It only has to occupy the running
        // slot, and the local pointer keeps it alive for the whole row.
        auto other = std::make_shared<CTutorialObject>();
        if (c.otherRunning)
            ITutorialObject::SetRunning(other);

        // One short step is enough for the decision to show or finish. The row calls the tutorial
        // directly, so nothing else in the hierarchy is updated.
        tutorial->Update(0.01f);
        EXPECT_EQ(tutorial->IsVisibleFlagSet(), c.shown);
        EXPECT_EQ(tutorial->IsFinished(), c.finished);
        EXPECT_EQ(TakeJournal(), c.shown ? Strings{"OnShow"} : Strings{}) << "no event unless shown";
        // Checked both ways: a shown tutorial must have taken the running slot, and one that isn't
        // shown must not have.
        EXPECT_EQ(ITutorialObject::GetRunning() == tutorial, c.shown);
        EXPECT_EQ(CTutorialObject::IsTutorialActive(), c.shown || c.otherRunning);
        // Later updates change nothing.
        tutorial->Update(1.0f);
        EXPECT_EQ(tutorial->IsVisibleFlagSet(), c.shown);
        EXPECT_TRUE(TakeJournal().empty());

        // The slot is freed and the tutorial taken out before the next row. Left in place, a shown
        // tutorial would block the following ones.
        ITutorialObject::SetRunning(nullptr);
        m_hierarchy->GetRoot()->RemoveChild(tutorial);
        tutorial->DetachFromHierarchy();
    }
    m_hierarchy->SetProject(m_project);

    // Without a profile manager only a compulsory tutorial shows.
    m_root.Services().profileManager.reset();
    // ShouldShowTutorial is asked directly, without an update, so neither object starts running
    // and affects the other's answer.
    auto optional = MakeTutorial("CTutorialObject", "Optional");
    auto compulsory = MakeTutorial("CTutorialObject", "Compulsory");
    compulsory->m_compulsory = true;
    EXPECT_FALSE(optional->ShouldShowTutorial());
    EXPECT_TRUE(compulsory->ShouldShowTutorial());
}

// --- input --------------------------------------------------------------------------------------------

TEST_F(TutorialTest, WhileItRunsOnlyItsTargetsTakeClicksAndTheFirstEightFireTheirEvents) {
    auto tutorial = MakeTutorial();
    // Its switch starts out holding, as the first frame below shows the tutorial. The test turns
    // it off later to keep the tutorial hidden.
    auto holds = Make<TSwitchCondition>("TSwitchCondition", "Activate Conditions_Switch", tutorial);
    for (int i = 1; i <= CTutorialObject::kClickEventCount; ++i)
        AddAction(tutorial, "OnClickTarget" + std::to_string(i), "target " + std::to_string(i));
    std::vector<std::shared_ptr<CWidget>> widgets;
    // Nine widgets, one more than there are click events, stand 60 apart from x = 20 to x = 500.
    // The last ends at 540, well clear of "Other" at 700, so no click can hit two of them.
    for (int i = 0; i < 9; ++i)
        widgets.push_back(Place("T" + std::to_string(i + 1), 20.0f + 60.0f * static_cast<float>(i)));
    auto other = Place("Other", 700.0f);
    // The second target is an inventory item's stand-in: the widget it
    // displays takes the clicks.
    auto item = Make<TStandIn>("TStandIn", "Item");
    item->displayed = widgets[1];
    tutorial->m_targets.assign(widgets.begin(), widgets.end());
    tutorial->m_targets[1] = item;

    // Shows that this widget takes clicks on its own, so its later silence can be put down to the
    // tutorial.
    Click(On(other));
    EXPECT_EQ(TakeJournal(), (Strings{"Other clicked"})) << "no tutorial yet";
    Frame();
    Frame(); // the fade-in ends
    EXPECT_EQ(TakeJournal(), (Strings{"OnShow"}));
    EXPECT_EQ(Manager().GetFilter().GetDescription(), "TUTORIAL");
    for (int i = 0; i < 9; ++i)
        Click(On(widgets[static_cast<size_t>(i)]));
    Strings expected;
    // For each target the tutorial's event comes before the widget's own click. The ninth has no
    // event, so the list holds 8 × 2 + 1 = 17 entries and ends with "T9 clicked".
    for (int i = 1; i <= 9; ++i) {
        if (i <= 8)
            expected.push_back("target " + std::to_string(i));
        expected.push_back("T" + std::to_string(i) + " clicked");
    }
    EXPECT_EQ(TakeJournal(), expected);
    Click(On(other));
    EXPECT_TRUE(TakeJournal().empty()) << "not a target";

    // An in-game dialog's category comes first.
    Manager().GetFilter().AddAllowedClass("CHierarchyObject", WIDGET_CATEGORY_INGAMEDIALOG);
    Click(On(other));
    EXPECT_EQ(TakeJournal(), (Strings{"Other clicked"}));
    // Clearing the dialog's entry brings the tutorial's restriction back without any call to the
    // tutorial, so its own entry was still in the filter.
    Manager().GetFilter().ClearEntry(WIDGET_CATEGORY_INGAMEDIALOG);
    Click(On(other));
    EXPECT_TRUE(TakeJournal().empty());

    // Hidden without finishing: the targets are let go at once, the input
    // when the fade-out ends; it shows again once its conditions hold.
    holds->holds = false;
    // The condition was switched off first; otherwise a later update could show the tutorial
    // again. The click that follows yields "T1 clicked" without "target 1", because the event is
    // already disconnected while the input is still held.
    tutorial->HideTutorial(false);
    Click(On(widgets[0]));
    EXPECT_EQ(TakeJournal(), (Strings{"T1 clicked"}));
    EXPECT_TRUE(CTutorialObject::IsTutorialActive());
    Frame();
    // Hiding with false ends in OnRollBack; hiding with true ends in OnCommit, as the skip and
    // gesture tests expect.
    EXPECT_EQ(TakeJournal(), (Strings{"OnHide", "OnRollBack"}));
    EXPECT_FALSE(CTutorialObject::IsTutorialActive());
    EXPECT_FALSE(tutorial->IsVisibleFlagSet());
    EXPECT_FALSE(tutorial->IsFinished());
    Click(On(other));
    EXPECT_EQ(TakeJournal(), (Strings{"Other clicked"}));
    holds->holds = true;
    Frame();
    EXPECT_EQ(TakeJournal(), (Strings{"OnShow"}));
    EXPECT_TRUE(CTutorialObject::IsTutorialActive());
}

TEST_F(TutorialTest, ItsOwnWidgetsAndOnRequestHiddenObjectLabelsTakeInputAndLeavingOrDetachingLiftsTheRestriction) {
    auto tutorial = MakeTutorial();
    // A child of the tutorial that is never put in its target list, to show that being inside the
    // tutorial is enough to take clicks.
    auto arrow = Make<CWidget>("CWidget", "Arrow", tutorial);
    arrow->SetPosition(vec2{100.0f, 100.0f});
    arrow->SetWidth(40.0f);
    arrow->SetHeight(40.0f);
    AddAction(arrow, "OnClick", "Arrow clicked");
    auto label = Place("Label", 300.0f);
    auto instance = std::make_shared<TLabelInstance>();
    instance->label = label;
    auto inventory = std::make_shared<THOInventory>();
    inventory->instance = instance;
    // The tutorial finds the label by way of the registered inventory: its current instance is
    // asked to allow its item labels.
    IHOInventory::Register(inventory);
    m_hierarchy->Enter();

    // The arrow must work in both rounds and the label only in the second. Each round hides with
    // false, so the tutorial isn't finished and can be shown again.
    for (bool labels : {false, true}) {
        SCOPED_TRACE(labels ? "labels are targets" : "labels are not targets");
        tutorial->m_hoLabelsAreTargets = labels;
        tutorial->ShowTutorial();
        // Ends the fade without a frame. ShowTutorial is called directly too, so neither an update
        // nor the activation conditions play a part here.
        tutorial->FinishAnimations();
        TakeJournal();
        Click(On(arrow));
        Click(On(label));
        EXPECT_EQ(TakeJournal(), labels ? (Strings{"Arrow clicked", "Label clicked"}) : (Strings{"Arrow clicked"}));
        tutorial->HideTutorial(false);
        tutorial->FinishAnimations();
        TakeJournal();
    }

    // Leaving the hierarchy while the tutorial shows lifts the restriction;
    // entering it again restores it.
    tutorial->m_hoLabelsAreTargets = false;
    // The journal isn't emptied after this call, which is why "OnShow" precedes the label's click
    // in the expectation after leaving.
    tutorial->ShowTutorial();
    tutorial->FinishAnimations();
    m_hierarchy->Leave();
    EXPECT_FALSE(CTutorialObject::IsTutorialActive());
    Click(On(label));
    EXPECT_EQ(TakeJournal(), (Strings{"OnShow", "Label clicked"}));
    // Entering is enough to restore the restriction. The empty journal below also shows that
    // OnShow isn't fired a second time.
    m_hierarchy->Enter();
    EXPECT_TRUE(CTutorialObject::IsTutorialActive());
    Click(On(label));
    EXPECT_TRUE(TakeJournal().empty());

    // Taken out of the hierarchy while it runs, it lifts the restriction.
    m_hierarchy->GetRoot()->RemoveChild(tutorial);
    tutorial->DetachFromHierarchy();
    EXPECT_FALSE(CTutorialObject::IsTutorialActive());
    Click(On(label));
    EXPECT_EQ(TakeJournal(), (Strings{"Label clicked"}));
    m_hierarchy->Leave();
}

// --- skipping -------------------------------------------------------------------------------------------

TEST_F(TutorialTest, ASkipCheckBoxSwitchesTheProfilesTutorialsAndKeepsTheTutorial) {
    auto tutorial = MakeTutorial();
    auto box = Make<CCheckbox>("CCheckbox", "Box");
    box->SetPosition(vec2{500.0f, 100.0f});
    box->SetWidth(40.0f);
    box->SetHeight(40.0f);
    // The box is set as the skip button and not as a target, yet it must take clicks while the
    // tutorial restricts input.
    tutorial->m_skipButton = box;
    Frame();
    Frame();
    EXPECT_EQ(TakeJournal(), (Strings{"OnShow"}));
    // Checking the box turns the profile's tutorials off and unchecking turns them on again. The
    // frame in each round shows that a running tutorial isn't hidden merely because the flag is
    // off.
    for (bool checked : {true, false}) {
        Click(On(box));
        EXPECT_EQ(box->IsChecked(), checked);
        EXPECT_EQ(m_player->IsTutorialEnabled(), !checked);
        EXPECT_TRUE(tutorial->IsVisibleFlagSet());
        EXPECT_TRUE(CTutorialObject::IsTutorialActive());
        Frame();
        EXPECT_TRUE(TakeJournal().empty());
    }
}

TEST_F(TutorialTest, ASkipButtonEndsTheTutorialFinishedAndReleasesTheZoomingRectangle) {
    auto scene = Make<CBaseScene2D>("CBaseScene2D", "Scene");
    auto rectangle = Make<CZoomingRectangle>("CZoomingRectangle", "Rectangle", scene);
    auto tutorial = MakeTutorial();
    tutorial->m_zoomingRectangle = rectangle;
    auto skip = Place("Skip", 500.0f);
    tutorial->m_skipButton = skip;
    Frame();
    // Checked after the first frame: the scene receives the rectangle as soon as the tutorial
    // shows, before the fade-in ends.
    EXPECT_EQ(scene->GetExternalZoomingRectangle(), rectangle);
    Frame();
    EXPECT_EQ(TakeJournal(), (Strings{"OnShow"}));
    // An ordinary widget, unlike a check box, ends the tutorial. The click at once turns off the
    // profile's tutorials, marks this one finished and frees the rectangle; the hide events wait
    // for the fade-out in the next frame.
    Click(On(skip));
    EXPECT_EQ(TakeJournal(), (Strings{"Skip clicked"}));
    EXPECT_FALSE(m_player->IsTutorialEnabled());
    EXPECT_TRUE(tutorial->IsFinished());
    EXPECT_EQ(scene->GetExternalZoomingRectangle(), nullptr);
    Frame();
    EXPECT_EQ(TakeJournal(), (Strings{"OnHide", "OnCommit"}));
    EXPECT_FALSE(tutorial->IsVisibleFlagSet());
    EXPECT_FALSE(CTutorialObject::IsTutorialActive());
    // Tutorials are turned on again so that the finished mark alone can keep this one hidden.
    m_player->SetTutorialEnabled(true);
    Frame();
    EXPECT_TRUE(TakeJournal().empty()) << "a finished tutorial never shows again";
}

// --- gestures ---------------------------------------------------------------------------------------------

TEST_F(TutorialTest, AGestureTutorialCountsPinchesByTheirFinalScaleAndStaysFinishedAfterLoading) {
    auto tutorial = MakeTutorial<CGestureTutorialObject>("CGestureTutorialObject", "Pinch");
    AddAction(tutorial, "OnGestureRecognized");
    tutorial->m_gestureName = GESTURE_PINCH;
    Frame();
    Frame();
    EXPECT_EQ(TakeJournal(), (Strings{"OnShow"}));
    // Fatal, because calling back() on an empty list is undefined.
    ASSERT_FALSE(Manager().GetFilter().GetEntries().empty());
    EXPECT_EQ(Manager().GetFilter().GetEntries().back().allowedGestures, (std::set<int32_t>{GESTURE_PINCH}));

    struct SCase {
        int32_t pinchType;
        int32_t state;
        float scale;
        bool counts;
    };
    // Ended, cancelled and fired pinches are judged by their scale, and a begun one is not
    // counted. In these rows type 2 counts 0.8 but not 1.2, and type 1 the reverse.
    const SCase cases[] = {
        {2, GESTURESTATE_ENDED, 0.8f, true},      {2, GESTURESTATE_ENDED, 1.2f, false},
        {1, GESTURESTATE_ENDED, 1.2f, true},      {1, GESTURESTATE_ENDED, 0.8f, false},
        {0, GESTURESTATE_ENDED, 1.2f, true},      {2, GESTURESTATE_CANCELLED, 0.8f, true},
        {2, GESTURESTATE_CANCELLED, 1.2f, false}, {2, GESTURESTATE_BEGAN, 0.8f, false},
        {2, GESTURESTATE_FIRED, 0.8f, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.pinchType) + " " + std::to_string(c.state) + " " + std::to_string(c.scale));
        tutorial->m_pinchType = c.pinchType;
        SZoomGestureEventInfo pinch;
        pinch.state = c.state;
        pinch.scale = c.scale;
        // The point lies over no placed widget. This tutorial has no targets, so a gesture there
        // can still count.
        Touch(vec2{600.0f, 400.0f}, pinch);
        EXPECT_EQ(TakeJournal(), c.counts ? Strings{"OnGestureRecognized"} : Strings{});
    }
    SRotateGestureEventInfo rotation;
    rotation.state = GESTURESTATE_ENDED;
    Touch(vec2{600.0f, 400.0f}, rotation);
    EXPECT_TRUE(TakeJournal().empty()) << "another kind";

    tutorial->HideTutorial(true);
    Frame();
    EXPECT_EQ(TakeJournal(), (Strings{"OnHide", "OnCommit"}));
    // The last row left the pinch type at 2, for which a final scale of 0.5 would count. Silence
    // therefore means that the tutorial has stopped listening.
    SZoomGestureEventInfo late;
    late.state = GESTURESTATE_ENDED;
    late.scale = 0.5f;
    Touch(vec2{600.0f, 400.0f}, late);
    EXPECT_TRUE(TakeJournal().empty()) << "no longer listening";

    auto stream = std::make_shared<CMemoryStreamWriter>();
    // Saved after finishing, so the finished mark has to travel through the document. The source
    // hierarchy is then unloaded before the copy is read.
    m_hierarchy->SaveDocument(stream);
    const std::string saved(stream->GetData().begin(), stream->GetData().end());
    m_hierarchy->Unload();
    auto reloaded = NewHierarchy();
    reloaded->LoadDocumentNode(ParseXML(saved.data(), saved.size()), true);
    auto copy = std::dynamic_pointer_cast<CGestureTutorialObject>(reloaded->GetRoot()->FindChild("Pinch"));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->IsFinished());
    // The value set by the last row of the table, so the type was saved too.
    EXPECT_EQ(copy->m_pinchType, 2);
    reloaded->Update(1.0f);
    EXPECT_FALSE(copy->IsVisibleFlagSet());
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(TutorialTest, AGestureTutorialWithTargetsFiresTheirEventsForGesturesOverThem) {
    auto tutorial = MakeTutorial<CGestureTutorialObject>("CGestureTutorialObject", "Taps");
    AddAction(tutorial, "OnGestureRecognized");
    AddAction(tutorial, "OnClickTarget2", "target 2");
    auto first = Place("First", 100.0f);
    auto second = Place("Second", 200.0f);
    auto free = Place("Free", 300.0f);
    // Only the second target's event has a journal action, so "target 2" shows that the tapped
    // widget was matched to its own number.
    tutorial->m_targets = {first, second};
    tutorial->m_excludedObjects = {free};
    tutorial->m_gestureName = GESTURE_TAP;
    Frame();
    Frame();
    TakeJournal();
    Tap(On(second));
    // A tap may also journal the widget's own click, so single entries are counted instead of
    // comparing the whole list. Exactly one "target 2" means the gesture fired the event and the
    // click did not fire it again.
    Strings journal = TakeJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "target 2"), 1) << "the click itself is not connected";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "OnGestureRecognized"), 1);
    Tap(vec2{600.0f, 400.0f});
    EXPECT_TRUE(TakeJournal().empty()) << "a tap on no target";
    Tap(On(free));
    journal = TakeJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "OnGestureRecognized"), 0)
        << "an excluded object is no target";
    const CActiveWidgetsFilter::SEntry& entry = Manager().GetFilter().GetEntries().back();
    // The excluded object appears in the filter by its id and is the only one there; the targets
    // are not exempt.
    EXPECT_EQ(entry.gestureExemptObjects, (std::vector<LORQ_GUID>{free->GetId()}));
}

TEST_F(TutorialTest, TheEditorShowsThePinchTypeOnlyForPinches) {
    // Passing true makes an editor hierarchy, unlike the one the fixture uses.
    std::shared_ptr<CHierarchy> editor = NewHierarchy(true);
    auto tutorial = MakeIn<CGestureTutorialObject>(*editor, "CGestureTutorialObject", "Gesture");
    std::shared_ptr<IProperty> gesture = Property(tutorial, "Gesturename");
    ASSERT_TRUE(gesture);
    // Returning to "3" after "0" and then leaving it again checks that the property is shown and
    // hidden repeatedly, not just on the first edit.
    for (const char* kind : {"3", "0", "3", "1"}) {
        EXPECT_TRUE(gesture->SetFromText(kind));
        EXPECT_EQ(tutorial->IsPinchTypeShown(), std::string(kind) == "3") << kind;
    }
    // The loop ended on "1", so the pinch type is hidden. Writing the field directly bypasses the
    // property's setter, as loading may, and OnLoaded has to work out the visibility from the
    // stored value.
    tutorial->m_gestureName = GESTURE_PINCH;
    tutorial->OnLoaded();
    EXPECT_TRUE(tutorial->IsPinchTypeShown());
    // Editing a tutorial shows nothing and restricts nothing.
    editor->Update(1.0f);
    EXPECT_FALSE(CTutorialObject::IsTutorialActive());
}

TEST_F(TutorialTest, ALocationSwitcherTutorialReportsTapsThatMissItsTargets) {
    auto tutorial = MakeTutorial<CLocationSwitcherTutorialObject>("CLocationSwitcherTutorialObject", "Switch");
    AddAction(tutorial, "On Miss Tap");
    auto door = Place("Door", 100.0f);
    tutorial->m_targets = {door};
    Frame();
    Frame();
    TakeJournal();
    // Each call empties the journal, so a count covers only the gestures since the previous call.
    // Other entries, such as the door's own click, are dropped.
    const auto misses = [] {
        Strings journal = TakeJournal();
        return std::count(journal.begin(), journal.end(), "On Miss Tap");
    };
    Tap(On(door));
    EXPECT_EQ(misses(), 0);
    Tap(vec2{600.0f, 400.0f});
    EXPECT_EQ(misses(), 1);
    struct SCase {
        int32_t state;
        long misses;
    };
    // A long press off the targets is reported when it fires or begins, not when it ends or is
    // cancelled, so a press that begins and then ends counts as one miss.
    for (const SCase& c : {SCase{GESTURESTATE_FIRED, 1}, SCase{GESTURESTATE_BEGAN, 1}, SCase{GESTURESTATE_ENDED, 0},
                           SCase{GESTURESTATE_CANCELLED, 0}}) {
        SGestureEvent press;
        press.kind = GESTURE_LONG_PRESS;
        press.state = c.state;
        Touch(vec2{600.0f, 400.0f}, press);
        EXPECT_EQ(misses(), c.misses) << c.state;
    }
    // Hidden as finished and faded out by one frame. The events of hiding are discarded, and the
    // same tap that counted as a miss before must now go unreported.
    tutorial->HideTutorial(true);
    Frame();
    TakeJournal();
    Tap(vec2{600.0f, 400.0f});
    EXPECT_EQ(misses(), 0) << "no longer listening";
}

} // namespace
} // namespace TutorialObjectTestFile
} // namespace Orvex
