// The hierarchy switcher in a demo game of two locations: a project object
// holding the two project hierarchies and running the switch protocol as
// the project does (collect the entered hierarchy's switchers, poll
// "Active", clear it, enter the target, fire "AfterEnterTarget"), each
// location a real hierarchy with a 2D scene, a switcher and a plain widget,
// and input through the real input service and widget input manager.
#include "audio/ISoundManager.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "game/inventory/IInventory.h"
#include "game/logic/Condition.h"
#include "game/objects/IComment.h"
#include "game/objects/IHUD.h"
#include "game/project/Project.h"
#include "gui/widgets/Panel.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/GestureEvent.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/HierarchyCompaction.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/HierarchySwitcher.h"
#include "scene/scenarios/ICaptionLabel.h"
#include "scene/scenarios/IScene2DView.h"
#include "scene/scenarios/ScenarioPlayTestSupport.h"

#include <map>
#include <set>

namespace Orvex {

// --- stand-ins ------------------------------------------------------------------------------

// The project as far as switchers need it, and the switch protocol it runs.
class TSwitchProject : public CProject {
    ORVEX_CLASS(TSwitchProject, CProject)
public:
    // An unknown entry and an entry whose hierarchy has been destroyed both give an empty pointer,
    // since the map holds hierarchies weakly. Callers need a single check for both.
    std::shared_ptr<IHierarchy> FindHierarchyEntry(const std::shared_ptr<IHierarchyObject>& entry) override {
        auto it = entries.find(entry.get());
        return it == entries.end() ? nullptr : it->second.lock();
    }
    bool AreSwitcherTouchEffectsEnabled() override { return touchEffects; }
    // Records which transition was asked for. The answer of 0.25 differs from the 0.5 used without
    // a project, so a test can tell where a duration came from.
    float GetTransitionDuration(int kind, int index) override {
        durationsAsked.push_back({kind, index});
        return 0.25f;
    }
    vec2 GetScreenSize() override { return screen; }

    // Enters the hierarchy and collects its switchers.
    void EnterHierarchy(const std::shared_ptr<CHierarchy>& hierarchy) {
        // The current hierarchy is replaced before Enter runs, so code called during the enter
        // already finds the new one here.
        current = hierarchy;
        hierarchy->Enter();
        // The list is rebuilt on each enter and holds the switchers that exist at that moment. One
        // created later is not polled until the hierarchy is entered again.
        switchers.clear();
        std::shared_ptr<CHierarchyObjectCollection> found =
            hierarchy->CollectObjectsOfClass(IHierarchySwitcher::GetClassInfo());
        for (const auto& object : found->items)
            switchers.push_back(object);
        // Hands the entered hierarchy to the input at once, so the next event is not matched
        // against the widgets of the old one. The pointer is empty in a project that was given no
        // input.
        if (input)
            input->Update(hierarchy);
    }
    // One update of the switch protocol; true when it switched.
    bool PollSwitchers() {
        for (const auto& entry : switchers) {
            // The local pointer keeps the switcher alive through the switch. EnterHierarchy clears
            // the list this loop walks, so the loop's own entry cannot be used after that call.
            std::shared_ptr<IHierarchyObject> object = entry.lock();
            std::shared_ptr<IProperty> active = object ? object->FindProperty("Active", std::string()) : nullptr;
            bool raised = false;
            if (active)
                active->GetBool(raised);
            // A switcher that is gone or has no "Active" property leaves the flag false and is
            // passed over like one without a request.
            if (!raised)
                continue;
            // The request is cleared before the target is looked up. It is therefore used up even
            // when the target has no hierarchy, and is not tried again on the next poll.
            active->SetBool(false);
            auto switcher = std::dynamic_pointer_cast<IHierarchySwitcher>(object);
            auto next = std::dynamic_pointer_cast<CHierarchy>(FindHierarchyEntry(switcher->GetSwitchTarget()));
            if (!next)
                return false;
            // The old hierarchy is left before the new one is entered, while current still names
            // the old one.
            current->Leave();
            EnterHierarchy(next);
            // The trigger fires on the switcher of the hierarchy just left, after the target has
            // been entered. It is skipped when the switcher no longer belongs to a hierarchy.
            if (object->GetHierarchy())
                object->FireTrigger("AfterEnterTarget");
            // Returning here is required, not just quicker: the list was rebuilt by EnterHierarchy
            // and its old iterators are no longer valid. It also limits one poll to one switch.
            return true;
        }
        return false;
    }

    // Keyed by the address of the project entry, which the map does not own. The fixture keeps the
    // entries alive in its project hierarchy.
    std::map<const IHierarchyObject*, std::weak_ptr<IHierarchy>> entries;
    std::vector<std::weak_ptr<IHierarchyObject>> switchers;
    std::shared_ptr<CHierarchy> current;
    std::shared_ptr<CNewInput> input;
    std::vector<std::pair<int, int>> durationsAsked;
    bool touchEffects = true;
    vec2 screen{1024.0f, 768.0f};
};

// A 2D scene that records the view operations asked of it.
class TZoomScene : public CBaseScene2D {
    ORVEX_CLASS(TZoomScene, CBaseScene2D)
public:
    vec2 GetOwnVisibleRectSize() override { return visibleSize; }
    vec2 GetViewSize() override { return viewSize; }
    // Scales by a half and adds a different offset to each axis, so (100, 100) becomes (57, 53). A
    // zoom point that skipped the conversion or mixed up the axes would not match.
    vec2 ScreenToScene(const vec2& p) override { return vec2{p.x * 0.5f + 7.0f, p.y * 0.5f + 3.0f}; }
    // The request is stored and the view stays as it is, so repeated switches in one test start
    // from the same sizes.
    void ZoomToPoint(const vec2& point, float duration, const vec2& zoom, bool clamp) override {
        zooms.push_back({point, duration, zoom, clamp});
    }
    void ResetView(float duration) override { resets.push_back(duration); }

    struct SZoom {
        vec2 point;
        float duration;
        vec2 zoom;
        bool clamp;
    };
    vec2 visibleSize{1024.0f, 768.0f};
    vec2 viewSize{1024.0f, 768.0f};
    std::vector<SZoom> zooms;
    std::vector<float> resets;
};

// A label whose fitted width is 10 pixels per character of its caption.
class TCaptionLabel : public CWidget, public ICaptionLabel {
    ORVEX_CLASS(TCaptionLabel, CWidget)
public:
    void SetCaption(const std::string& textKey) override { caption = textKey; }
    // Makes the width predictable: a caption of ten characters is 100 wide whatever fonts are
    // installed.
    void FitWidthToText() override { SetWidth(10.0f * static_cast<float>(caption.size())); }
    std::string caption;
};

// The HUD: a hover label's text, font and colour, and the touch scenario.
class THud : public CWidget, public IHUD {
    ORVEX_CLASS(THud, CWidget)
public:
    std::shared_ptr<IHierarchyObject> GetHudObject() override { return GetSelfObject(); }
    void ShowHoverText(const std::string& textKey, const color& colour, const std::string& fontName) override {
        hoverText = textKey;
        hoverColour = colour;
        hoverFont = fontName;
    }
    // The marker text separates a label that was hidden from one that was never shown, which still
    // has an empty text.
    void HideHoverText() override { hoverText = "(hidden)"; }
    std::shared_ptr<CScenario> GetTouchSwitcherScenario() override { return touchScenario.lock(); }
    // A HUD without a label font answers false and leaves the caller's list untouched, so no empty
    // font name gets into a report.
    bool CollectLabelFont(std::vector<std::string>& fonts) override {
        if (labelFont.empty())
            return false;
        fonts.push_back(labelFont);
        return true;
    }

    std::string hoverText;
    color hoverColour{0.0f, 0.0f, 0.0f, 0.0f};
    // Starts as "-" so that a call passing an empty font name can be told from no call at all.
    std::string hoverFont = "-";
    std::string labelFont;
    // Held weakly: the scenario belongs to its hierarchy, and after its deletion the getter above
    // returns an empty pointer.
    std::weak_ptr<CScenario> touchScenario;
};

// Connected to "AfterEnterTarget".
class TSwitchWatcher : public CHierarchyObject {
    ORVEX_CLASS(TSwitchWatcher, CHierarchyObject)
public:
    void Entered() { EventJournal().push_back("trigger AfterEnterTarget"); }
};

// A switcher subclass: collected with the base class's handle.
class TBackSwitcher : public CHierarchySwitcher {
    ORVEX_CLASS(TBackSwitcher, CHierarchySwitcher)
public:
    // The third kind makes it a back switcher. Context text and touch effects are switched on here
    // because a plain CHierarchySwitcher shows neither.
    TBackSwitcher() {
        SetContextText(true);
        SetTouchEffects(true);
        SetKinds(false, false, true);
    }
};

ORVEX_REGISTER_CLASS(TSwitchProject, 0) {}
ORVEX_REGISTER_CLASS(TZoomScene, 0) {}
ORVEX_REGISTER_CLASS(TCaptionLabel, 0) {}
ORVEX_REGISTER_CLASS(THud, 0) {}
// "Entered" has to be registered as a method, because the fixture connects the trigger to it by
// name.
ORVEX_REGISTER_CLASS(TSwitchWatcher, 0) { b.Method("Entered", &TSwitchWatcher::Entered); }
ORVEX_REGISTER_CLASS(TBackSwitcher, 0) {}

namespace HierarchySwitcherTest {

class TCursor final : public ICursor {
public:
    void SetNamedCursor(int32_t layer, const std::string& name) override { calls.push_back({layer, name}); }
    // Adds the folder and ".png" to whatever name it gets, including a name that already has an
    // extension.
    std::string GetPresetImageName(const std::string& name) override { return "cursors/" + name + ".png"; }
    std::vector<std::pair<int32_t, std::string>> calls;
};

class TSounds final : public ISoundManager {
public:
    void SetEnabled(bool) override {}
    bool GetSampleFileNames(const std::string&, std::vector<std::string>&) override { return true; }
    // Records the name and returns an empty handle, so the caller has to manage without a playing
    // sound.
    std::weak_ptr<ISoundInstance> PlaySound(const std::string& script) override {
        played.push_back(script);
        return {};
    }
    std::vector<std::string> played;
};

class TInventory final : public IInventory {
public:
    std::shared_ptr<IHierarchyObject> GetSelectedItem() const override { return held; }
    int32_t GetInteractionState() const override { return 0; }
    void SetPlayerCanDropItem(bool) override {}
    // Empty means that no item is held. Tests put any object here to block switching and context
    // texts.
    std::shared_ptr<IHierarchyObject> held;
};

class TComment final : public IComment {
public:
    void HideComment() override { ++hidden; }
    int hidden = 0;
};

// The demo: project "Demo" with the entries "Location1" and "Location2";
// Location1 holds the scene "Scene" with the switcher "ToLocation2" at
// (100, 100), 50 x 40, and the widget "Other" at (600, 100), 100 x 100,
// whose click writes "OnClick_1"; Location2 holds "Back".
// Public: table cases arrange the fixture from outside.
class SwitcherFixture : public ScenarioTest::PlayFixture {
public:
    void SetUp() override {
        PlayFixture::SetUp();
        // The services are in place before any object is created or entered, so the objects meet
        // the recording versions from the start.
        m_root.Services().input = input;
        m_root.Services().cursor = cursor;
        m_root.Services().soundManager = sounds;

        // The project and its two entries live in a hierarchy of their own. A switcher's target is
        // thus an object outside its location, and the map below leads from it to the location to
        // enter.
        projectFile = Make();
        project = Create<TSwitchProject>(*projectFile, "Demo", "TSwitchProject", nullptr);
        ASSERT_NE(project, nullptr);
        project->input = input;
        entry1 = Create<CProject_Hierarchy>(*projectFile, "Location1", "CProject_Hierarchy", project);
        entry2 = Create<CProject_Hierarchy>(*projectFile, "Location2", "CProject_Hierarchy", project);

        location1 = Make();
        location1->SetProject(project);
        scene = Create<TZoomScene>(*location1, "Scene", "TZoomScene", location1->GetRoot());
        switcher = Create<CHierarchySwitcher>(*location1, "ToLocation2", "CHierarchySwitcher", scene);
        ASSERT_NE(switcher, nullptr);
        Place(switcher, 100.0f, 100.0f, 50.0f, 40.0f);
        switcher->SetTarget(entry2);
        other = Create<CWidget>(*location1, "Other", "CWidget", location1->GetRoot());
        Place(other, 600.0f, 100.0f, 100.0f, 100.0f);
        AddJournalAction(*location1, other, "OnClick_1");
        AddJournalAction(*location1, switcher, "OnMove_1");
        watcher = Create<TSwitchWatcher>(*location1, "Watcher", "TSwitchWatcher", location1->GetRoot());
        EXPECT_TRUE(switcher->ConnectTrigger("AfterEnterTarget", watcher, "Entered"));

        location2 = Make();
        location2->SetProject(project);
        back = Create<CHierarchySwitcher>(*location2, "Back", "CHierarchySwitcher", location2->GetRoot());
        back->SetTarget(entry1);

        // Both entries are mapped before the first location is entered, and entering comes last so
        // that the switcher made above is collected and starts listening.
        project->entries[entry1.get()] = location1;
        project->entries[entry2.get()] = location2;
        project->EnterHierarchy(location1);
    }
    void TearDown() override {
        // Takes the input off its hierarchy before the base class tears down. The HUD and
        // inventory instances are global and would otherwise reach into the next test or the next
        // table case.
        input->Update(nullptr);
        IHUD::SetInstance(nullptr);
        IInventory::SetInstance(nullptr);
        PlayFixture::TearDown();
    }

    static void Place(const std::shared_ptr<CHierarchyObject2D>& object, float x, float y, float w, float h) {
        object->SetPosition(vec2{x, y});
        object->SetWidth(w);
        object->SetHeight(h);
    }
    // Goes through the property's text form, as loading or editing would. A missing property fails
    // the test, but the assertion leaves only this helper and the caller continues.
    static void SetText(const std::shared_ptr<IHierarchyObject>& object, const std::string& property,
                        const std::string& value) {
        std::shared_ptr<IProperty> handle = object->FindProperty(property, std::string());
        ASSERT_NE(handle, nullptr) << property;
        EXPECT_TRUE(handle->SetFromText(value)) << property;
    }

    // A scripted click through the input queue and the widget input manager.
    void Click(const vec2& p) {
        // Press and release are queued together and handled by one update, so the whole click
        // falls into a single frame. The update uses the project's current hierarchy, so after a
        // switch a click goes to the new location.
        input->GetQueue()->OnButtonDown(p, 0, 0);
        input->GetQueue()->OnButtonUp(p, 0, 0);
        input->Update(project->current);
    }
    void MoveTo(const vec2& p) {
        input->GetQueue()->OnMove(p, 0);
        input->Update(project->current);
    }
    // A touch tap on whatever lies under the point.
    void Tap(const vec2& p) {
        CWidgetsInputManager& manager = *input->GetWidgetsInputManager();
        // Gestures are given straight to the widget manager and do not pass through the queue. The
        // update before them brings the manager to the current hierarchy.
        input->Update(project->current);
        manager.BeginSequence(p, false);
        manager.OnGesture(CWidgetsInputManager::kTouchSequence, p);
        manager.EndSequence(CWidgetsInputManager::kTouchSequence);
    }
    // A switch scenario of one second animating the watcher-free target.
    std::shared_ptr<CScenario> AddSwitchScenario() {
        auto target = Create<TScenarioTarget>(*location1, "Door", "TScenarioTarget", location1->GetRoot());
        auto scenario = MakeScenario(*location1, "DoorOpens");
        AddTrack(*location1, scenario, target, "Value", {{0.0f, 0.0f}, {1.0f, 1.0f}});
        // The property refers to the scenario by its identifier, so the scenario must exist and
        // have its id before the text is set.
        SetText(switcher, "On Switch Target Scenario", GuidToString(scenario->GetId()));
        return scenario;
    }
    size_t ClicksOnOther() const {
        size_t n = 0;
        for (const auto& line : EventJournal())
            n += line == "OnClick_1";
        return n;
    }
    bool Journaled(const std::string& line) const {
        const auto& journal = EventJournal();
        return std::find(journal.begin(), journal.end(), line) != journal.end();
    }
    // Asks whether a widget unrelated to the switch may take input. A refusal for "Other" means
    // that the block reaches beyond the switcher itself.
    bool InputBlocked() { return !input->GetWidgetsInputManager()->GetFilter().IsAllowed(other); }

    // Input, cursor and sounds are created with the fixture object, not in SetUp. Tests that call
    // TearDown and SetUp between cases keep the same three objects, along with what these have
    // recorded.
    std::shared_ptr<CNewInput> input = CNewInput::Create();
    std::shared_ptr<TCursor> cursor = std::make_shared<TCursor>();
    std::shared_ptr<TSounds> sounds = std::make_shared<TSounds>();
    std::shared_ptr<CHierarchy> projectFile, location1, location2;
    std::shared_ptr<TSwitchProject> project;
    std::shared_ptr<CProject_Hierarchy> entry1, entry2;
    std::shared_ptr<TZoomScene> scene;
    std::shared_ptr<CHierarchySwitcher> switcher, back;
    std::shared_ptr<CWidget> other;
    std::shared_ptr<TSwitchWatcher> watcher;
    // Holds the inventory made inside a case's arrange function, so that it outlives that function
    // and is still there when the click arrives.
    std::shared_ptr<TInventory> m_inventory;
};

// Inside the switcher's rectangle, which spans 100 to 150 across and 100 to 140 down. The second
// point lies in the middle of "Other".
const vec2 kOnSwitcher{120.0f, 120.0f};
const vec2 kOnOther{650.0f, 150.0f};

// --- class -----------------------------------------------------------------------------------

TEST_F(SwitcherFixture, RegistersItsPropertiesWithTheirDefaultsAndFlagBits) {
    auto fresh = Create<CHierarchySwitcher>(*location1, "Fresh", "CHierarchySwitcher", location1->GetRoot());
    struct SCase {
        const char* name;
        const char* value;
    };
    // The values are compared as text, which covers the default and its written form together, for
    // example "0" for a cleared flag.
    for (const SCase& c : std::vector<SCase>{{"Cursor", "Default"},
                                             {"Custom Cursor", ""},
                                             {"Hint Image", ""},
                                             {"Cursor Context Text", ""},
                                             {"Switch sound", ""},
                                             {"Enable", "0"},
                                             {"Target Scale", "170"},
                                             {"Custom Offset Enable", "0"},
                                             {"Active", "0"},
                                             {"NoFade", "0"}}) {
        std::shared_ptr<IProperty> property = fresh->FindProperty(c.name, std::string());
        ASSERT_NE(property, nullptr) << c.name;
        std::string text;
        property->GetString(text);
        EXPECT_EQ(text, c.value) << c.name;
    }
    for (const char* name :
         {"Target", "OnHighlightScenario", "On Switch Target Scenario", "Custom Offset", "FixedSwitcher", "Conditions"})
        EXPECT_NE(fresh->FindProperty(name, std::string()), nullptr) << name;
    EXPECT_NE(fresh->FindProperty("OnMove", "Events"), nullptr);
    EXPECT_TRUE(fresh->FindProperty("Cursor Context Text", std::string())->IsText());
    EXPECT_TRUE(fresh->FindProperty("Hint Image", std::string())->IsFileName());

    // The three flags are bits 13, 26 and 29 of the flags word.
    fresh->FindProperty("Active", std::string())->SetBool(true);
    fresh->FindProperty("NoFade", std::string())->SetBool(true);
    // Two of the bits were set through properties just above. The third has to be there from
    // creation, so the test fails if a switcher made at run time is not marked as fixed.
    EXPECT_EQ(fresh->GetCustomWord() & ((1u << 13) | (1u << 26) | (1u << 29)), (1u << 13) | (1u << 26) | (1u << 29))
        << "a switcher created at run time is a fixed switcher";
    EXPECT_TRUE(fresh->IsNoFade());

    const auto& cls = fresh->GetTypeInfo();
    EXPECT_EQ(cls->GetName(), "CHierarchySwitcher");
    EXPECT_TRUE(fresh->IsA<CGameObject>());
    bool declared = false;
    for (int i = 0; i < cls->GetTriggerCount(); ++i)
        declared = declared || cls->GetTrigger(i)->GetName() == "AfterEnterTarget";
    EXPECT_TRUE(declared);
    EXPECT_NE(fresh->FindFunction("SwitchToTarget"), nullptr);
    EXPECT_NE(fresh->FindFunction("DoSwitchTarget"), nullptr);
    std::set<int32_t> kinds;
    // Kinds are added to the caller's set. Both a tap and a first touch are needed for the touch
    // behaviour.
    fresh->RegisterGestureKinds(kinds);
    EXPECT_TRUE(kinds.count(GESTURE_TAP) && kinds.count(GESTURE_FIRST_TOUCH));
}

TEST_F(SwitcherFixture, SwitchersLoadedFromAFileAreNotFixedAndKeepTheirValues) {
    SetText(switcher, "Switch sound", "door_open");
    SetText(switcher, "Target Scale", "250");
    // The fixture's switcher was created at run time and carries the fixed bit. It is removed
    // before saving, so that the copy comes from a switcher that is not fixed.
    switcher->SetCustomWord(switcher->GetCustomWord() & ~CHierarchySwitcher::kFixedSwitcherBit);
    auto reloaded = ReloadDocument(location1);
    auto copy = std::dynamic_pointer_cast<CHierarchySwitcher>(reloaded->FindObject("Scene.ToLocation2"));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsFixedSwitcher());
    // The target lives in the project's hierarchy, outside the saved file. The loaded reference
    // must resolve to that same entry object, not to a copy of it.
    EXPECT_EQ(copy->GetTarget(), entry2);
    std::string text;
    copy->FindProperty("Switch sound", std::string())->GetString(text);
    EXPECT_EQ(text, "door_open");
}

TEST_F(SwitcherFixture, TheClassHandleCollectsSwitchersAndTheirSubclasses) {
    auto backSwitcher = Create<TBackSwitcher>(*location2, "BackToo", "TBackSwitcher", location2->GetRoot());
    auto found = location2->CollectObjectsOfClass(CHierarchySwitcher::GetClassInfo())->items;
    ASSERT_EQ(found.size(), 2u);
    // The results come in the order in which the switchers were created under the root, and the
    // subclass instance is found through the base class's handle.
    EXPECT_EQ(found[0], back);
    EXPECT_EQ(found[1], backSwitcher);
    EXPECT_TRUE(backSwitcher->IsBackSwitcher());
    EXPECT_FALSE(back->IsBackSwitcher() || back->IsExitGameSwitcher() || back->IsForceNewGameSwitcher());
}

TEST_F(SwitcherFixture, NeverGlimmersWhateverItsGlimmeringFlag) {
    auto plain = Create<CGameObject>(*location1, "Plain", "CGameObject", location1->GetRoot());
    EXPECT_TRUE(plain->CanGlimmer());
    plain->FindProperty("No glimmering", std::string())->SetBool(true);
    EXPECT_FALSE(plain->CanGlimmer());
    // Being ready is checked first, so that the refusal below cannot be put down to a switcher
    // that is not ready.
    ASSERT_TRUE(switcher->IsReady());
    EXPECT_FALSE(switcher->CanGlimmer());
}

TEST_F(SwitcherFixture, SetTargetWritesThroughThePropertyAndIgnoresEmptyObjects) {
    // An empty target is ignored and does not clear the old one, so this call cannot be used to
    // detach a switcher.
    switcher->SetTarget(nullptr);
    EXPECT_EQ(switcher->GetTarget(), entry2);
    switcher->SetTarget(entry1);
    EXPECT_EQ(switcher->GetTarget(), entry1);
    EXPECT_EQ(switcher->GetTargetHierarchy(), location1);
    EXPECT_EQ(back->GetTargetHierarchy(), location1);
}

// --- the switch --------------------------------------------------------------------------------

TEST_F(SwitcherFixture, AClickRaisesActiveAndTheProjectEntersTheTarget) {
    ASSERT_FALSE(switcher->IsActive());
    Click(kOnSwitcher);
    EXPECT_TRUE(switcher->IsActive()) << "no switch scenario: the switch is requested at once";
    EXPECT_TRUE(Journaled("OnMove_1")) << "the OnMove actions run in the frame of the click";
    EXPECT_TRUE(project->PollSwitchers());
    EXPECT_FALSE(switcher->IsActive()) << "the project takes and clears the request";
    EXPECT_EQ(project->current, location2);
    EXPECT_TRUE(location2->IsEntered());
    EXPECT_FALSE(location1->IsEntered());
    EXPECT_TRUE(Journaled("trigger AfterEnterTarget"));
    // The project now polls the switchers of Location2, and "Back" has made no request.
    EXPECT_FALSE(project->PollSwitchers()) << "one request, one switch";
}

TEST_F(SwitcherFixture, WithASwitchScenarioActiveRisesOnlyAtItsEndAndNoWidgetTakesAClickMeanwhile) {
    auto scenario = AddSwitchScenario();
    Click(kOnSwitcher);
    EXPECT_TRUE(scenario->IsPlaying());
    EXPECT_FALSE(switcher->IsActive());
    EXPECT_TRUE(InputBlocked());

    // One click falls at the start of the scenario and one after 0.6 s. Neither may reach "Other",
    // so the block has to last as long as the scenario does.
    Click(kOnOther);
    location1->Update(0.6f);
    Click(kOnOther);
    EXPECT_EQ(ClicksOnOther(), 0u);
    EXPECT_FALSE(switcher->IsActive());
    EXPECT_FALSE(project->PollSwitchers());

    // The total is now 1.2 s, past the one-second scenario, so this update ends it, raises
    // "Active" and lifts the input block.
    location1->Update(0.6f);
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_TRUE(switcher->IsActive()) << "the scenario's OnEnd requests the switch";
    EXPECT_FALSE(InputBlocked());
    Click(kOnOther);
    // The same click that was refused before now works. A count of one also shows that the refused
    // clicks were dropped and not delivered late.
    EXPECT_EQ(ClicksOnOther(), 1u);

    // The OnEnd connection went with the request: playing the scenario again
    // requests nothing.
    ASSERT_TRUE(project->PollSwitchers());
    scenario->Play();
    location1->Update(1.5f);
    EXPECT_FALSE(switcher->IsActive());
}

TEST_F(SwitcherFixture, TheSwitchPlaysItsSound) {
    SetText(switcher, "Switch sound", "door_open");
    Click(kOnSwitcher);
    EXPECT_EQ(sounds->played, std::vector<std::string>{"door_open"});
    sounds->played.clear();
    // No poll has taken the first request, so "Active" is still raised. It is cleared by hand to
    // let the second switch start from the same state as the first.
    switcher->SetCustomWord(switcher->GetCustomWord() & ~CHierarchySwitcher::kActiveBit);
    SetText(switcher, "Switch sound", "");
    switcher->SwitchToTarget();
    EXPECT_TRUE(sounds->played.empty());
}

// Cases in which a click does nothing at all.
TEST_F(SwitcherFixture, AClickThatMaySwitchNothingDoesNothing) {
    struct SCase {
        const char* name;
        void (*arrange)(SwitcherFixture&);
    };
    const std::vector<SCase> cases{
        {"target is the own hierarchy", [](SwitcherFixture& f) { f.switcher->SetTarget(f.entry1); }},
        {"a condition fails",
         [](SwitcherFixture& f) {
             // A CCondition with its default settings does not hold. Created under the switcher as
             // "Conditions_1", it is enough to block the switch.
             ASSERT_TRUE(Create<CCondition>(*f.location1, "Conditions_1", "CCondition", f.switcher));
         }},
        {"an item is held",
         [](SwitcherFixture& f) {
             auto inventory = std::make_shared<TInventory>();
             inventory->held = f.other;
             f.m_inventory = inventory;
             IInventory::SetInstance(inventory);
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs on a newly built demo. The arrangements replace targets and add objects,
        // and would otherwise add up from case to case.
        TearDown();
        SetUp();
        auto scenario = AddSwitchScenario();
        SetText(switcher, "Switch sound", "door_open");
        // Zooming, a sound and a switch scenario are all turned on here, so the empty results
        // below mean that the click was refused and not that the effects were off.
        SetText(switcher, "Enable", "1");
        c.arrange(*this);
        Click(kOnSwitcher);
        EXPECT_FALSE(switcher->IsActive());
        EXPECT_FALSE(scenario->IsPlaying());
        EXPECT_TRUE(scene->zooms.empty());
        EXPECT_FALSE(Journaled("OnMove_1"));
        EXPECT_TRUE(sounds->played.empty());
        EXPECT_FALSE(InputBlocked());
    }
}

// --- zoom -------------------------------------------------------------------------------------

TEST_F(SwitcherFixture, ZoomsTheSceneTowardTheSwitcherByTheTargetScale) {
    // Visible rect 1000 x 750 (diagonal 1250), view 400 x 300 (diagonal 500).
    scene->visibleSize = vec2{1000.0f, 750.0f};
    scene->viewSize = vec2{400.0f, 300.0f};
    // The pivot is moved off the corner, so the zoom point shows whether the pivot is used and not
    // the switcher's position.
    switcher->SetPivot(vec2{10.0f, 20.0f});
    SetText(switcher, "Enable", "1");
    struct SCase {
        const char* scale;
        float zoom;
    };
    // t = scale / 100 above 1, else 1; zoom = 1250 / (500 / t).
    for (const SCase& c :
         std::vector<SCase>{{"170", 1250.0f / (500.0f / 1.7f)}, {"100", 2.5f}, {"40", 2.5f}, {"1000000", 1250.0f}}) {
        SCOPED_TRACE(c.scale);
        scene->zooms.clear();
        SetText(switcher, "Target Scale", c.scale);
        switcher->SwitchToTarget();
        ASSERT_EQ(scene->zooms.size(), 1u);
        const TZoomScene::SZoom& zoom = scene->zooms[0];
        EXPECT_NEAR(zoom.zoom.x, c.zoom, 1e-3f);
        EXPECT_EQ(zoom.zoom.x, zoom.zoom.y);
        EXPECT_FALSE(zoom.clamp);
        EXPECT_FLOAT_EQ(zoom.duration, 0.25f) << "the project's transition 1, 0";
        const vec2 expected = scene->ScreenToScene(switcher->LocalToWorld(vec2{10.0f, 20.0f}, true));
        EXPECT_FLOAT_EQ(zoom.point.x, expected.x);
        EXPECT_FLOAT_EQ(zoom.point.y, expected.y);
    }
    EXPECT_EQ(project->durationsAsked.back(), (std::pair<int, int>{1, 0}));

    // The custom offset, and no project: half a second.
    SetText(switcher, "Custom Offset Enable", "1");
    // With the custom offset enabled, this point replaces the pivot, and it passes through the
    // same conversions from local to world to scene.
    switcher->FindProperty("Custom Offset", std::string())->SetVec2(vec2{5.0f, 6.0f});
    location1->SetProject(nullptr);
    scene->zooms.clear();
    switcher->SwitchToTarget();
    ASSERT_EQ(scene->zooms.size(), 1u);
    const vec2 expected = scene->ScreenToScene(switcher->LocalToWorld(vec2{5.0f, 6.0f}, true));
    EXPECT_FLOAT_EQ(scene->zooms[0].point.x, expected.x);
    EXPECT_FLOAT_EQ(scene->zooms[0].point.y, expected.y);
    EXPECT_FLOAT_EQ(scene->zooms[0].duration, 0.5f);
}

TEST_F(SwitcherFixture, LeavingResetsTheSceneViewAtOnceAndStopsListening) {
    Click(kOnSwitcher);
    ASSERT_TRUE(project->PollSwitchers());
    // The scene resets its own view on leaving too; the switcher adds one.
    EXPECT_EQ(scene->resets, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_TRUE(scene->zooms.empty()) << "zooming is off by default";
}

// --- hover ------------------------------------------------------------------------------------

TEST_F(SwitcherFixture, HoverSetsTheCursorOnLayer3AndLeavingWithdrawsIt) {
    MoveTo(kOnSwitcher);
    MoveTo(kOnOther);
    SetText(switcher, "Custom Cursor", "door.png");
    MoveTo(kOnSwitcher);
    MoveTo(kOnOther);
    // An empty name on the same layer takes the cursor back. The custom cursor replaces the preset
    // name when it is set, and both use layer 3.
    const std::vector<std::pair<int32_t, std::string>> expected{{3, "Default"}, {3, ""}, {3, "door.png"}, {3, ""}};
    EXPECT_EQ(cursor->calls, expected);

    cursor->calls.clear();
    ASSERT_TRUE(Create<CCondition>(*location1, "Conditions_1", "CCondition", switcher));
    MoveTo(kOnSwitcher);
    EXPECT_TRUE(cursor->calls.empty()) << "failing conditions keep the cursor unchanged";
}

TEST_F(SwitcherFixture, HoverShowsTheContextTextUnlessAnItemIsHeld) {
    auto hud = Create<THud>(*location1, "HUD", "THud", location1->GetRoot());
    // Placed away from the points the pointer visits, so that the HUD does not take the hover from
    // the switchers.
    Place(hud, 900.0f, 700.0f, 10.0f, 10.0f);
    IHUD::SetInstance(hud);
    auto backSwitcher = Create<TBackSwitcher>(*location1, "BackToo", "TBackSwitcher", scene);
    Place(backSwitcher, 300.0f, 300.0f, 50.0f, 50.0f);
    SetText(backSwitcher, "Cursor Context Text", "GO_BACK");
    // The plain switcher gets a text as well, so the empty label below is due to its kind and not
    // to a missing text.
    SetText(switcher, "Cursor Context Text", "GO_ON");

    MoveTo(kOnSwitcher);
    EXPECT_EQ(hud->hoverText, "") << "a plain switcher shows no context text";
    MoveTo(vec2{320.0f, 320.0f});
    EXPECT_EQ(hud->hoverText, "GO_BACK");
    EXPECT_EQ(hud->hoverColour.a, 1.0f);
    EXPECT_EQ(hud->hoverColour.r, 1.0f);
    EXPECT_EQ(hud->hoverFont, "") << "the hover label's own font";
    MoveTo(kOnOther);
    EXPECT_EQ(hud->hoverText, "(hidden)");

    auto inventory = std::make_shared<TInventory>();
    // Any object will do as the held item. The label keeps "(hidden)" from the previous leave,
    // since a new text would have overwritten it.
    inventory->held = other;
    IInventory::SetInstance(inventory);
    cursor->calls.clear();
    MoveTo(vec2{320.0f, 320.0f});
    EXPECT_EQ(hud->hoverText, "(hidden)") << "no context text while an item is held";
    EXPECT_EQ(cursor->calls, (std::vector<std::pair<int32_t, std::string>>{{3, "Default"}}))
        << "the cursor still changes";
}

TEST_F(SwitcherFixture, HoverPlaysTheHighlightForwardAndLeavingHalfWayTurnsItBack) {
    auto glow = Create<TScenarioTarget>(*location1, "Glow", "TScenarioTarget", location1->GetRoot());
    auto highlight = MakeScenario(*location1, "Highlight");
    AddTrack(*location1, highlight, glow, "Value", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    SetText(switcher, "OnHighlightScenario", GuidToString(highlight->GetId()));

    MoveTo(kOnSwitcher);
    EXPECT_TRUE(highlight->IsPlaying());
    EXPECT_TRUE(highlight->IsForward());
    location1->Update(0.5f);
    const float halfWay = glow->m_value;
    // Half of the one-second track has played, so the value is near 0.5. The tolerance leaves room
    // for how the scenario divides time into steps.
    EXPECT_NEAR(halfWay, 0.5f, 0.05f);

    MoveTo(kOnOther);
    EXPECT_TRUE(highlight->IsPlaying());
    EXPECT_FALSE(highlight->IsForward()) << "turned back from where it is";
    location1->Update(0.25f);
    // Played backward from 0.5, a quarter of a second brings the value to about 0.25. Restarting
    // from the end would have given about 0.75.
    EXPECT_NEAR(glow->m_value, halfWay - 0.25f, 0.05f);

    MoveTo(kOnSwitcher);
    EXPECT_TRUE(highlight->IsForward());
    location1->Update(2.0f);
    EXPECT_FALSE(highlight->IsPlaying());
    EXPECT_FLOAT_EQ(glow->m_value, 1.0f);

    // Here the highlight has stopped at its end, unlike the earlier leave in mid run. Leaving then
    // has to start it again, backward, and bring the value down to 0.
    MoveTo(kOnOther);
    EXPECT_TRUE(highlight->IsPlaying()) << "a finished highlight plays backward";
    EXPECT_FALSE(highlight->IsForward());
    location1->Update(2.0f);
    EXPECT_FLOAT_EQ(glow->m_value, 0.0f);
}

// --- touch ------------------------------------------------------------------------------------

// A HUD whose touch scenario moves the marker panel "Marker", holding a
// context label, and a switcher that shows touch effects.
class SwitcherTouchFixture : public SwitcherFixture {
public:
    void SetUp() override {
        SwitcherFixture::SetUp();
        hud = Create<THud>(*location1, "HUD", "THud", location1->GetRoot());
        Place(hud, 0.0f, 700.0f, 10.0f, 10.0f);
        IHUD::SetInstance(hud);
        // The marker sits beside the touch scenario, not under it, so a copy of the scenario still
        // moves this same panel. The label below is a child of the scenario and is copied with it.
        marker = Create<CPanel>(*location1, "Marker", "CPanel", hud);
        Place(marker, 0.0f, 0.0f, 20.0f, 20.0f);
        touchScenario = MakeScenario(*location1, "TouchSwitcher", "CScenario", hud);
        AddTrack(*location1, touchScenario, marker, "Width", {{0.0f, 20.0f}, {0.5f, 40.0f}});
        Create<TCaptionLabel>(*location1, "Label", "TCaptionLabel", touchScenario);
        hud->touchScenario = touchScenario;

        touchSwitcher = Create<TBackSwitcher>(*location1, "TouchBack", "TBackSwitcher", scene);
        Place(touchSwitcher, 300.0f, 300.0f, 50.0f, 50.0f);
        touchSwitcher->SetTarget(entry2);
        SetText(touchSwitcher, "Hint Image", "hints/door.png");
        SetText(touchSwitcher, "Cursor Context Text", "GO_BACK");
        // Entered again, so that the new switcher listens too.
        location1->Leave();
        project->EnterHierarchy(location1);
        input->SetTouchEmulationMode(0x12);
        // The touch effect depends on this being true. A later case sets the mode to 0 and expects
        // the first tap to switch at once.
        ASSERT_TRUE(input->IsTouchAvailable());
    }
    // The copies of the touch scenario under the HUD.
    std::vector<std::shared_ptr<CScenario>> Effects() const {
        std::vector<std::shared_ptr<CScenario>> found;
        for (int i = 0; i < hud->GetChildCount(); ++i)
            if (auto copy = SceneCast<CScenario>(hud->GetChild(i)); copy && copy != touchScenario)
                found.push_back(copy);
        return found;
    }

    const vec2 kOnTouch{320.0f, 320.0f};
    std::shared_ptr<THud> hud;
    std::shared_ptr<CPanel> marker;
    std::shared_ptr<CScenario> touchScenario;
    std::shared_ptr<TBackSwitcher> touchSwitcher;
};

TEST_F(SwitcherTouchFixture, TheFirstTapShowsTheEffectAndTheSecondSwitches) {
    auto comment = std::make_shared<TComment>();
    IComment::Register(comment);
    Tap(kOnTouch);
    EXPECT_FALSE(touchSwitcher->IsActive()) << "the first tap only shows the effect";
    EXPECT_TRUE(touchSwitcher->IsTouchEffectShown());
    // A running comment is hidden by the first tap too, although that tap does not switch yet; the
    // second tap hides it again.
    EXPECT_EQ(comment->hidden, 1);
    std::vector<std::shared_ptr<CScenario>> effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(touchSwitcher->GetTouchEffect(), effects[0]);
    EXPECT_TRUE(effects[0]->IsPlaying());
    EXPECT_TRUE(effects[0]->IsLooping());
    // Read from the fixture's own marker: the effect dresses and moves the original panel and
    // makes no second one.
    EXPECT_EQ(marker->GetTextureName(), "hints/door.png");
    EXPECT_FLOAT_EQ(marker->GetWorldPosition().x, touchSwitcher->GetWorldPosition().x);
    EXPECT_FLOAT_EQ(marker->GetWorldPosition().y, touchSwitcher->GetWorldPosition().y);
    auto label = std::dynamic_pointer_cast<TCaptionLabel>(effects[0]->FindChild("Label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->caption, "GO_BACK");
    // The label may lie over the switcher. If it took input, it could catch the second tap that is
    // meant to switch.
    EXPECT_TRUE(label->IsNoInput());

    Tap(kOnTouch);
    EXPECT_TRUE(touchSwitcher->IsActive());
    EXPECT_FALSE(touchSwitcher->IsTouchEffectShown());
    EXPECT_TRUE(Effects().empty()) << "the copy is deleted from the HUD";
    EXPECT_EQ(comment->hidden, 2);
}

TEST_F(SwitcherTouchFixture, ATapOrAReleaseOverAnotherWidgetRemovesTheEffect) {
    Tap(kOnTouch);
    ASSERT_TRUE(touchSwitcher->IsTouchEffectShown());
    Tap(kOnOther);
    EXPECT_FALSE(touchSwitcher->IsTouchEffectShown());
    EXPECT_TRUE(Effects().empty());
    // The tap that removes the effect is not used up by doing so; "Other" still gets its click.
    EXPECT_EQ(ClicksOnOther(), 1u);

    Tap(kOnTouch);
    ASSERT_TRUE(touchSwitcher->IsTouchEffectShown());
    // This click goes through the queue as a button press and release, not as a touch gesture, and
    // it has to remove the effect as well.
    Click(kOnOther);
    EXPECT_FALSE(touchSwitcher->IsTouchEffectShown());
    EXPECT_FALSE(touchSwitcher->IsActive());

    Tap(kOnTouch);
    ASSERT_TRUE(touchSwitcher->IsTouchEffectShown());
    project->current->Leave();
    EXPECT_FALSE(touchSwitcher->IsTouchEffectShown()) << "leaving the location removes it";
    EXPECT_TRUE(Effects().empty());
}

TEST_F(SwitcherTouchFixture, WithoutTouchEffectsOrTouchInputTheFirstTapSwitches) {
    struct SCase {
        const char* name;
        void (*arrange)(SwitcherTouchFixture&);
    };
    const std::vector<SCase> cases{
        {"effects off in the project", [](SwitcherTouchFixture& f) { f.project->touchEffects = false; }},
        {"no touch input", [](SwitcherTouchFixture& f) { f.input->SetTouchEmulationMode(0); }},
        {"no HUD", [](SwitcherTouchFixture& f) { IHUD::SetInstance(nullptr); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        // SetUp turns touch emulation on again. This matters because the input object is shared by
        // all cases and the previous one may have switched it off.
        SetUp();
        c.arrange(*this);
        Tap(kOnTouch);
        EXPECT_TRUE(touchSwitcher->IsActive());
        EXPECT_FALSE(touchSwitcher->IsTouchEffectShown());
        EXPECT_TRUE(Effects().empty());
    }
    // A plain switcher has no touch effect at all.
    Tap(kOnSwitcher);
    EXPECT_TRUE(switcher->IsActive());
}

TEST_F(SwitcherTouchFixture, ShowTouchEffectAnswersWhetherItShowsOne) {
    EXPECT_TRUE(touchSwitcher->ShowTouchEffect());
    EXPECT_TRUE(touchSwitcher->ShowTouchEffect()) << "a new effect replaces the shown one";
    // The second call replaced the first copy, so one copy is left under the HUD and repeated
    // calls do not pile up.
    EXPECT_EQ(Effects().size(), 1u);
    auto inventory = std::make_shared<TInventory>();
    inventory->held = other;
    IInventory::SetInstance(inventory);
    // A held item blocks the effect here in the same way as it blocks the switch, and the answer
    // tells the caller that nothing was shown.
    EXPECT_FALSE(touchSwitcher->ShowTouchEffect());
    touchSwitcher->RemoveTouchEffect();
    EXPECT_TRUE(Effects().empty());
}

TEST_F(SwitcherTouchFixture, AnEffectInTheHudsOwnHierarchyIsDeletedThere) {
    auto hudFile = Make();
    auto ownHud = Create<THud>(*hudFile, "HUD", "THud", hudFile->GetRoot());
    auto ownMarker = Create<CPanel>(*hudFile, "Marker", "CPanel", ownHud);
    auto ownScenario = MakeScenario(*hudFile, "TouchSwitcher", "CScenario", ownHud);
    AddTrack(*hudFile, ownScenario, ownMarker, "Width", {{0.0f, 20.0f}, {0.5f, 40.0f}});
    ownHud->touchScenario = ownScenario;
    IHUD::SetInstance(ownHud);

    ASSERT_TRUE(touchSwitcher->ShowTouchEffect());
    // This reference keeps the copy alive after it is deleted from the HUD, so that its stopped
    // state can still be checked at the end.
    std::shared_ptr<CScenario> copy = touchSwitcher->GetTouchEffect();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetParent(), ownHud);
    // The marker and the template scenario make two children, and the copy is the third. The
    // switcher is in another hierarchy, so the deletion has to go through the HUD's own to bring
    // the count back to two.
    EXPECT_EQ(ownHud->GetChildCount(), 3);
    touchSwitcher->RemoveTouchEffect();
    EXPECT_EQ(ownHud->GetChildCount(), 2) << "the copy does not pile up in the HUD";
    EXPECT_FALSE(copy->IsPlaying());
}

// --- context labels ------------------------------------------------------------------------------

TEST_F(SwitcherFixture, ContextLabelsStayInsideTheRightAndBottomEdges) {
    auto container = Create<CHierarchyObject>(*location1, "Labels", "CHierarchyObject", location1->GetRoot());
    auto label = Create<TCaptionLabel>(*location1, "Label", "TCaptionLabel", container);
    auto plain = Create<CWidget>(*location1, "NotALabel", "CWidget", container);
    label->SetHeight(30.0f);
    label->SetPivot(vec2{0.0f, 0.0f});
    // Hidden beforehand, so that being visible after the call is the work of ShowContextLabels.
    label->SetVisible(false);
    // Caption "ABCDEFGHIJ": 100 pixels wide. Screen 1024 x 768.
    SetText(switcher, "Cursor Context Text", "ABCDEFGHIJ");
    struct SCase {
        vec2 at;
        vec2 placed;
    };
    // The two axes differ. Across, 914 + 100 = 1014 still stays, while 915 is moved left by 90,
    // the width less 10, to 825. Down, the label is held at 768 - 30 = 738 whatever the overshoot.
    // Negative positions are left alone, as the left and top edges are not checked.
    for (const SCase& c : std::vector<SCase>{{{500.0f, 300.0f}, {500.0f, 300.0f}},
                                             {{914.0f, 300.0f}, {914.0f, 300.0f}},
                                             {{915.0f, 300.0f}, {825.0f, 300.0f}},
                                             {{500.0f, 738.0f}, {500.0f, 738.0f}},
                                             {{500.0f, 760.0f}, {500.0f, 738.0f}},
                                             {{1000.0f, 800.0f}, {910.0f, 738.0f}},
                                             {{-50.0f, -40.0f}, {-50.0f, -40.0f}}}) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        switcher->ShowContextLabels(container, c.at);
        EXPECT_EQ(label->caption, "ABCDEFGHIJ");
        EXPECT_FLOAT_EQ(label->GetWidth(), 100.0f);
        EXPECT_TRUE(label->IsVisibleInHierarchy());
        EXPECT_TRUE(label->IsNoInput());
        EXPECT_FLOAT_EQ(label->GetWorldPosition().x, c.placed.x);
        EXPECT_FLOAT_EQ(label->GetWorldPosition().y, c.placed.y);
    }
    EXPECT_FALSE(plain->IsNoInput()) << "only labels are filled";

    // The project's screen size counts when there is one.
    project->screen = vec2{2000.0f, 1000.0f};
    // On the larger screen 1000 + 100 and 800 + 30 both fit, so the point that was moved on both
    // axes above now stays where it is.
    switcher->ShowContextLabels(container, vec2{1000.0f, 800.0f});
    EXPECT_FLOAT_EQ(label->GetWorldPosition().x, 1000.0f);
    EXPECT_FLOAT_EQ(label->GetWorldPosition().y, 800.0f);
}

// --- hints and font reports ----------------------------------------------------------------------

TEST_F(SwitcherFixture, TheHintImageFallsBackToTheCursorImages) {
    EXPECT_EQ(switcher->GetHintImage(), "cursors/Default.png");
    SetText(switcher, "Custom Cursor", "door.png");
    // The preset lookup adds its folder and ending to the custom cursor's name as well, hence the
    // doubled ending. The hint image is taken as written, and it comes before both cursor
    // properties.
    EXPECT_EQ(switcher->GetHintImage(), "cursors/door.png.png");
    SetText(switcher, "Hint Image", "hints/door.png");
    EXPECT_EQ(switcher->GetHintImage(), "hints/door.png");
}

TEST_F(SwitcherFixture, FontReportsNameTheContextTextAndTheHoverLabelFont) {
    std::vector<std::string> fonts;
    EXPECT_TRUE(switcher->CollectUsedFonts("Cursor Context Text", 1, fonts, ""));
    EXPECT_TRUE(switcher->CollectUsedFonts("Cursor Context Text", 7, fonts, ""));
    // The list is added to, not replaced. Edition 1 has a suffix and edition 7 has none, which
    // leaves the bare font name.
    EXPECT_EQ(fonts, (std::vector<std::string>{"CursorContext" + GetEditionSuffix(1), "CursorContext"}));
    EXPECT_EQ(fonts[0], "CursorContext_CE");
    EXPECT_FALSE(switcher->CollectUsedFonts("Switch sound", 1, fonts, "")) << "the base: no Font Name";

    SetText(switcher, "Cursor Context Text", "GO_ON");
    std::vector<std::pair<std::string, std::string>> texts;
    switcher->CollectFontTexts(texts);
    EXPECT_TRUE(texts.empty()) << "no HUD";
    auto hud = Create<THud>(*location1, "HUD", "THud", location1->GetRoot());
    IHUD::SetInstance(hud);
    switcher->CollectFontTexts(texts);
    // A HUD is present now, but its CollectLabelFont answers false while the font name is empty,
    // so the text is not reported under a nameless font.
    EXPECT_TRUE(texts.empty()) << "the hover label names no font";
    hud->labelFont = "HoverFont";
    switcher->CollectFontTexts(texts);
    // Each pair holds the font first and then the key of the text drawn with it.
    EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{{"HoverFont", "GO_ON"}}));
}

} // namespace HierarchySwitcherTest
} // namespace Orvex
