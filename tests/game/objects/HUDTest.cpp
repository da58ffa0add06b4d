// The HUD in a real hierarchy with the real input service and scenarios
// with real tracks: where the cursor context text goes, the mini-game
// buttons driven by their scenarios for a recording mini-game, the black
// bars, what the editor leaves alone, and the switcher reference as the
// registry declares it and the saved forms keep it.
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "game/objects/HUD.h"
#include "game/project/ProfileManager.h"
#include "gui/widgets/BaseLabel.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/LabelWithBackground.h"
#include "PointerSourceStub.h"
#include "game/zoom/ZoomSwitcher.h"
#include "input/ILowLevelInputSource.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "minigames/framework/IMinigame.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/SavedForms.h"
#include "scene/scenarios/AlphaScenario.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// Counts the calls of its method "Done" (the end of a black-bar hide).
class THudTarget : public CHierarchyObject {
    // The class macro and the registration below go together: objects here are created from a
    // class name given as text, so the class has to be known to the registry under "THudTarget".
    ORVEX_CLASS(THudTarget, CHierarchyObject)
public:
    void Done() { ++calls; }
    int calls = 0;
};
// Publishes the method under the text "Done", the name HideBlackBars is given together with the
// target; without this entry the HUD would have no way from that text to the member function.
ORVEX_REGISTER_CLASS(THudTarget, 0) { b.Method("Done", &THudTarget::Done); }

namespace HUDTestFile {
namespace {

// A cursor whose hot spot is (4, 4) in a 32 x 32 image.
class TCursor final : public ICursor {
public:
    void SetNamedCursor(int32_t, const std::string&) override {}
    // Returns a fresh state on each call with the hot spot fixed, so label positions depend on the
    // pointer alone as long as offset stays at its zero default.
    SCursorState GetCurrentState() override {
        SCursorState state;
        state.hotspot = vec2{4.0f, 4.0f};
        state.hintContextOffset = offset;
        return state;
    }
    vec2 GetCursorSize() override { return vec2{32.0f, 32.0f}; }
    vec2 offset{0.0f, 0.0f};
};

// A mini-game that records what the HUD's buttons ask of it. It never reports itself finished, so
// nothing but the HUD's own calls ends the buttons' interest in it.
class TMinigame final : public IMinigame {
public:
    void Start() override {}
    void Finish() override {}
    bool IsFinished() const override { return false; }
    void TrySkip() override { ++skips; }
    // Null switchers are stored too, so the list's size counts the presses and each entry shows
    // what was handed over with that press.
    void ToggleGuidelines(const std::shared_ptr<IHierarchyObject>& switcher) override { toggled.push_back(switcher); }
    int skips = 0;
    std::vector<std::shared_ptr<IHierarchyObject>> toggled;
};

class HUDTest : public ::testing::Test {
protected:
    // The engine root goes in before the services, and the current HUD is taken out last and kept,
    // so that a HUD made by a test becomes the current one and the earlier one can be put back.
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        m_previous = SetEngineRoot(&m_root);
        m_input->SetSource(m_source);
        m_root.Services().input = m_input;
        m_root.Services().cursor = m_cursor;
        m_previousHud = IHUD::SetInstance(nullptr);
    }
    // Runs SetUp backwards in spirit: the hierarchy is unloaded first, while its objects can still
    // reach the input, cursor and profile services, and only then do the services, the current HUD
    // and the engine root go back.
    void TearDown() override {
        if (m_hierarchy)
            m_hierarchy->Unload();
        m_root.Services().profileManager.reset();
        m_root.Services().cursor.reset();
        m_root.Services().input.reset();
        IHUD::SetInstance(m_previousHud);
        SetEngineRoot(m_previous);
    }

    // A HUD with a hover label (100 x 20) and, when asked, the mini-game
    // buttons, the help label and the black bars; loaded as a file would be.
    void MakeHud(bool editor = false, bool framedLabel = false) {
        // Creates a new hierarchy and overwrites every HUD member on each call, so a test that
        // calls it twice must unload the previous hierarchy itself.
        m_hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(editor));
        m_hud = Make<CHUD>("CHUD", "HUD", nullptr);
        // Both class names yield a CLabel, so m_label serves either way; a test that needs the
        // background casts it again.
        m_label = Make<CLabel>(framedLabel ? "CLabelWithBackground" : "CLabel", "Hover", m_hud);
        // A fixed height: the label's own layout (no fonts here) would
        // otherwise fit it to no lines at all.
        m_label->SetVerticalAlign(AlignTop);
        m_label->SetWidth(100.0f);
        m_label->SetHeight(20.0f);
        m_hud->m_cursorContextLabel = m_label;

        m_skipParent = Make<CWidget>("CWidget", "SkipParent", m_hud);
        m_skip = Make<CWidget>("CWidget", "Skip", m_skipParent);
        m_guidelines = Make<CWidget>("CWidget", "Guidelines", m_hud);
        m_switcher = Make<CPopupSwitcher>("CPopupSwitcher", "GuidelinesSwitcher", m_hud);
        // The progress scenario is authored 2 seconds long while the tests ask for skip times of 4
        // and 1, which shows that the skip time and not this length decides how long it runs. The
        // slide below keeps its half second.
        m_progress = MakeScenario("Progress", m_hud, 2.0f);
        m_slide = MakeScenario("Slide", m_hud, 0.5f);
        // References are assigned before OnLoaded at the end, because loading acts on them: it
        // hides the hover label and the skip button's parent outside the editor.
        m_hud->m_mgSkipParent = m_skipParent;
        m_hud->m_mgSkipButton = m_skip;
        m_hud->m_mgGuidelinesButton = m_guidelines;
        m_hud->m_mgGuidelinesPopupSwitcher = m_switcher;
        m_hud->m_mgProgressBarScenario = m_progress;
        m_hud->m_showSkipScenario = m_slide;

        // The HUD gets a reference to the bars widget alone. The line of text and the two
        // scenarios are its children, and the HUD reaches them through it, the scenarios by the
        // names "ShowScenario" and "HideScenario".
        m_bars = Make<CWidget>("CWidget", "Bars", m_hud);
        m_barsLabel = Make<CLabel>("CLabel", "Line", m_bars);
        m_barsLabel->SetText("Once upon a time");
        m_showBars = MakeScenario("ShowScenario", m_bars, 1.0f);
        m_hideBars = MakeScenario("HideScenario", m_bars, 1.0f);
        m_hud->m_blackbarsWidget = m_bars;
        m_hud->OnLoaded();
    }
    template <class T>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent) {
        // The object is created by class name and then cast, so an unregistered name and a wrong T
        // both end as null here. The expectation reports the class name but does not stop the
        // test, and the caller gets the null.
        auto object = std::dynamic_pointer_cast<T>(m_hierarchy->CreateNamedObject(name, className, parent));
        EXPECT_TRUE(object) << className;
        return object;
    }
    // A scenario whose one track animates a dummy's "Alpha" from 0 to its
    // length.
    std::shared_ptr<CScenario> MakeScenario(const std::string& name, const std::shared_ptr<IHierarchyObject>& parent,
                                            float length) {
        // The HUD is passed along with the parent, so MakeHud has to create m_hud before the first
        // scenario.
        return OrvexTest::MakeAlphaScenario(*m_hierarchy, name, parent, m_hud, length);
    }
    // Queues a move and then lets the input service process its queue against the current
    // hierarchy. No frame passes here, so whatever the HUD does per frame needs a Step afterwards.
    void MovePointer(const vec2& at) {
        m_input->GetQueue()->OnMove(at, 0);
        m_input->Update(m_hierarchy);
    }
    void Step(float seconds) { m_hierarchy->Update(seconds); }
    vec2 LabelAt() { return m_label->GetWorldPosition(); }

    // Declared first and therefore destroyed last: the engine root outlives the input, the cursor
    // and the hierarchy members below it.
    CLorq m_root;
    CLorq* m_previous = nullptr;
    // Kept by the fixture as well as by the input service, so a test can change overWindow while
    // the service is using it.
    std::shared_ptr<ObjectsTest::TPointerSource> m_source = std::make_shared<ObjectsTest::TPointerSource>();
    std::shared_ptr<CNewInput> m_input = CNewInput::Create();
    std::shared_ptr<TCursor> m_cursor = std::make_shared<TCursor>();
    std::shared_ptr<IHUD> m_previousHud;
    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<CHUD> m_hud;
    std::shared_ptr<CLabel> m_label;
    std::shared_ptr<CWidget> m_skipParent;
    std::shared_ptr<CWidget> m_skip;
    std::shared_ptr<CWidget> m_guidelines;
    std::shared_ptr<CPopupSwitcher> m_switcher;
    std::shared_ptr<CScenario> m_progress;
    std::shared_ptr<CScenario> m_slide;
    std::shared_ptr<CWidget> m_bars;
    std::shared_ptr<CLabel> m_barsLabel;
    std::shared_ptr<CScenario> m_showBars;
    std::shared_ptr<CScenario> m_hideBars;
};

TEST_F(HUDTest, LoadingMakesTheHudCurrentAndHidesTheLabelAndTheButtons) {
    MakeHud();
    EXPECT_EQ(CHUD::GetInstance(), m_hud);
    EXPECT_FALSE(m_label->IsVisibleFlagSet());
    EXPECT_FALSE(m_skipParent->IsVisibleFlagSet());
    EXPECT_FALSE(m_skip->AcceptsInput());
    // No highlight parent was assigned in MakeHud, so the HUD offers itself as the place for
    // highlights.
    EXPECT_EQ(m_hud->GetHighlightParent(), m_hud);
    std::vector<std::string> fonts;
    EXPECT_TRUE(m_hud->CollectLabelFont(fonts));
    // Two labels live under this HUD, the hover label and the bars' line, yet a single font entry
    // is collected.
    EXPECT_EQ(fonts.size(), 1u);
}

TEST_F(HUDTest, InTheEditorNothingIsHiddenOrMoved) {
    MakeHud(true);
    EXPECT_TRUE(m_label->IsVisibleFlagSet());
    EXPECT_TRUE(m_skipParent->IsVisibleFlagSet());
    m_label->SetPosition(vec2{7.0f, 9.0f});
    MovePointer(vec2{500.0f, 300.0f});
    m_hud->ShowHoverText("KEY", color{1.0f, 1.0f, 1.0f, 1.0f}, std::string());
    // Set once more after ShowHoverText, so the check below is about the per-frame update: with
    // the pointer at (500, 300), a running HUD would pull the label to (380, 292).
    m_label->SetPosition(vec2{7.0f, 9.0f});
    Step(0.1f);
    EXPECT_EQ(LabelAt().x, 7.0f);
    EXPECT_EQ(LabelAt().y, 9.0f);
}

TEST_F(HUDTest, TheHoverTextGoesBesideTheCursorOrTheHoveredObjectAndStaysOnTheScreen) {
    struct SCase {
        const char* what;
        // Without a hovered object the label starts 120 to the left of the pointer and 8 above it:
        // (500, 300) gives (380, 292). At x = 50 that would be -70, off the screen, so it goes to
        // the right instead, at 50 + 22 = 72. At y = 760 the label would span 752 to 772, so it is
        // pushed up to 768 - 20 = 748.
        vec2 pointer;
        bool object;
        // The object's position counts as its middle, 40 from either side. On the left the label
        // starts at 600 - 40 - 100 = 460, on the right at 600 + 40 = 640. When the preferred side
        // does not fit, the other one is used with 10 more units between them: 980 - 40 - 100 - 10
        // = 830 and 60 + 40 + 10 = 110.
        vec2 objectAt;
        // Left-handed mode swaps the preferred side for a hovered object but leaves the placement
        // beside the cursor as it is.
        bool leftHanded;
        vec2 expected;
    };
    // The label is 100 x 20, the cursor image 32 x 32 with its hot spot at
    // (4, 4), a hovered object 80 x 40; the screen 1024 x 768.
    const SCase cases[] = {
        {"cursor: left first", {500, 300}, false, {}, false, {380, 292}},
        {"cursor: left-handed changes nothing", {500, 300}, false, {}, true, {380, 292}},
        {"cursor near the left edge", {50, 300}, false, {}, false, {72, 292}},
        {"cursor near the bottom", {500, 760}, false, {}, false, {380, 748}},
        {"object: left", {500, 300}, true, {600, 300}, false, {460, 300}},
        {"object, left-handed: right", {500, 300}, true, {600, 300}, true, {640, 300}},
        {"object, left-handed, near the right edge", {500, 300}, true, {980, 300}, true, {830, 300}},
        {"object near the left edge", {500, 300}, true, {60, 300}, false, {110, 300}},
    };
    MakeHud();
    // The HUD takes the handedness from the active profile, so the manager must be in the services
    // and the player activated before the rows run.
    auto profiles = std::make_shared<CProfileManager>();
    m_root.Services().profileManager = profiles;
    std::shared_ptr<IProfile> player = profiles->CreateProfile("Player");
    ASSERT_TRUE(player);
    profiles->ActivateProfile(player);
    auto object = Make<CWidget>("CWidget", "Object", m_hud);
    object->SetWidth(80.0f);
    object->SetHeight(40.0f);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        player->SetLeftHandedMode(c.leftHanded);
        // The object, the pointer and the hovered state are all in place before ShowHoverText,
        // since the label's position is checked with no frame in between: the call itself must
        // place it.
        object->SetPosition(c.objectAt);
        MovePointer(c.pointer);
        // Rows without an object pass null, which clears what an earlier row may have left as the
        // hovered object.
        m_hud->SetHoveredObject(c.object ? std::shared_ptr<IHierarchyObject>(object) : nullptr);
        m_hud->ShowHoverText("KEY", color{1.0f, 0.5f, 0.5f, 1.0f}, std::string());
        EXPECT_TRUE(m_label->IsVisibleFlagSet());
        // The shown label lies close beside the pointer, yet it takes no input of its own.
        EXPECT_FALSE(m_label->AcceptsInput());
        EXPECT_EQ(m_label->GetCaption(), "KEY");
        EXPECT_EQ(LabelAt().x, c.expected.x);
        EXPECT_EQ(LabelAt().y, c.expected.y);
        // Hiding clears the caption as well as the visibility, so each row starts from an empty
        // label.
        m_hud->HideHoverText();
        EXPECT_FALSE(m_label->IsVisibleFlagSet());
        EXPECT_EQ(m_label->GetCaption(), "");
    }
}

TEST_F(HUDTest, TheHoverTextFollowsThePointerAndWaitsOutsideTheWindow) {
    MakeHud();
    MovePointer(vec2{500.0f, 300.0f});
    m_hud->ShowHoverText("KEY", color{1.0f, 1.0f, 1.0f, 1.0f}, std::string());
    // The text was placed for (500, 300); after this move and one frame it must stand at 600 - 120
    // = 480 and 400 - 8 = 392.
    MovePointer(vec2{600.0f, 400.0f});
    Step(0.01f);
    EXPECT_EQ(LabelAt().x, 480.0f);
    EXPECT_EQ(LabelAt().y, 392.0f);
    // Leaving the window hides the label without ending the hover text: it comes back by itself
    // once the pointer returns, with no second ShowHoverText.
    m_source->overWindow = false;
    Step(0.01f);
    EXPECT_FALSE(m_label->IsVisibleFlagSet());
    m_source->overWindow = true;
    Step(0.01f);
    EXPECT_TRUE(m_label->IsVisibleFlagSet());
    // An empty text changes nothing.
    m_hud->HideHoverText();
    // A background name does not make up for the missing text: the label stays hidden and no hover
    // text counts as shown.
    m_hud->ShowHoverText("", color{1.0f, 1.0f, 1.0f, 1.0f}, "b.png");
    EXPECT_FALSE(m_label->IsVisibleFlagSet());
    EXPECT_FALSE(m_hud->IsHoverTextShown());
}

TEST_F(HUDTest, TwoShowsWithBackgroundsAndOneHideGiveTheLabelItsOwnTextureBack) {
    MakeHud(false, true);
    auto framed = std::dynamic_pointer_cast<CLabelWithBackground>(m_label);
    ASSERT_TRUE(framed);
    framed->SetBackgroundTexture("own.png");
    m_hud->ShowHoverText("A", color{1.0f, 1.0f, 1.0f, 1.0f}, "first.png");
    EXPECT_EQ(framed->GetBackgroundTexture(), "first.png");
    // Shown again with no hide in between. The texture to restore must be remembered at the first
    // show alone; remembering it here too would save "first.png" and lose "own.png".
    m_hud->ShowHoverText("B", color{1.0f, 1.0f, 1.0f, 1.0f}, "second.png");
    EXPECT_EQ(framed->GetBackgroundTexture(), "second.png");
    m_hud->HideHoverText();
    EXPECT_EQ(framed->GetBackgroundTexture(), "own.png");
    // Without a background the label keeps its own.
    m_hud->ShowHoverText("C", color{1.0f, 1.0f, 1.0f, 1.0f}, std::string());
    m_hud->HideHoverText();
    EXPECT_EQ(framed->GetBackgroundTexture(), "own.png");
}

TEST_F(HUDTest, TheGuidelinesButtonHandsOnlyAPopupSwitcherToTheMinigame) {
    MakeHud();
    const struct {
        const char* className;
        bool handed;
    } rows[] = {
        {"CPopupSwitcher", true}, {"CSGPopupSwitcher", true}, {"CZoomSwitcher", false}, {"CHierarchyObject", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.className);
        // The common base class is asked for, so that one loop can create all four kinds,
        // including those the HUD has to refuse.
        auto target = Make<CHierarchyObject>(row.className, std::string("Switcher") + row.className, m_hud);
        // As a file gives it: by identifier, whatever the target's class.
        m_hud->m_mgGuidelinesPopupSwitcher.SetGuid(target->GetId());
        // A new recorder for each row, so one press leaves exactly one entry whatever the earlier
        // rows did.
        auto minigame = std::make_shared<TMinigame>();
        m_hud->ShowMinigameButtons(0.0f, minigame);
        m_hud->PlayerPushedMgGuidelines();
        ASSERT_EQ(minigame->toggled.size(), 1u) << "the guidelines toggle either way";
        EXPECT_EQ(minigame->toggled[0], row.handed ? target : nullptr) << "another class counts as none";
        // Hidden at once, so the next row shows the buttons from a hidden state and not on top of
        // this row's mini-game.
        m_hud->HideMinigameButtons(true);
    }
}

// The registry and the editor's property offer only pop-up switchers (and
// their kinds) as the guidelines switcher.
TEST_F(HUDTest, TheGuidelinesSwitcherIsDeclaredAReferenceToAPopupSwitcher) {
    MakeHud();
    const char* const name = "MG guidelines popup switcher";
    std::shared_ptr<CClassField> field = CHUD::GetStaticTypeInfo()->FindField(name, "");
    ASSERT_TRUE(field);
    // The text is the reference mode in decimal, 0x80 = 128, then a dot and the class name.
    EXPECT_EQ(field->GetValueTypeRef().GetText(), "128.CPopupSwitcher") << "a reference (mode 0x80) to the class";
    std::shared_ptr<IProperty> property = m_hud->FindProperty(name, "");
    ASSERT_TRUE(property);
    // Checked with an assertion because the next line dereferences the class.
    ASSERT_TRUE(property->GetTargetClass());
    EXPECT_EQ(property->GetTargetClass()->GetName(), "CPopupSwitcher");
    CRTTISystem* registry = CRTTISystem::Get();
    // A kind of pop-up switcher is accepted through its base class, while the zoom switcher and
    // the plain object are not, which matches what the guidelines button hands over at run time.
    EXPECT_TRUE(property->AcceptsClass(registry->FindClass("CSGPopupSwitcher").get()));
    EXPECT_FALSE(property->AcceptsClass(registry->FindClass("CZoomSwitcher").get()));
    EXPECT_FALSE(property->AcceptsClass(registry->FindClass("CHierarchyObject").get()));
}

// The stored reference is the target's identifier alone: a hierarchy file
// and a saved game that hold it load back to the same switcher.
TEST_F(HUDTest, TheGuidelinesSwitcherSurvivesBothSavedForms) {
    using SavedForms::EForm;
    for (EForm form : {EForm::Document, EForm::Binary}) {
        SCOPED_TRACE(SavedForms::NameOf(form));
        MakeHud();
        const std::vector<uint8_t> bytes = SavedForms::Save(*m_hierarchy, form);
        // The saved hierarchy is gone before the load, so the switcher found later can only have
        // come from the bytes.
        m_hierarchy->Unload();
        m_hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        SavedForms::Load(*m_hierarchy, bytes, form);
        ASSERT_TRUE(m_hierarchy->GetRoot());
        // Looked up by name in the loaded hierarchy: m_hud and m_switcher still point at the
        // objects of the unloaded one and must not be used from here on.
        auto hud = SceneCast<CHUD>(m_hierarchy->GetRoot()->FindChild("HUD"));
        ASSERT_TRUE(hud);
        std::shared_ptr<IHierarchyObject> switcher = hud->FindChild("GuidelinesSwitcher");
        ASSERT_TRUE(switcher);
        auto minigame = std::make_shared<TMinigame>();
        hud->ShowMinigameButtons(0.0f, minigame);
        hud->PlayerPushedMgGuidelines();
        ASSERT_EQ(minigame->toggled.size(), 1u);
        // Compares the object itself and not just its name: the stored identifier must have
        // resolved to the switcher of the newly loaded hierarchy.
        EXPECT_EQ(minigame->toggled[0], switcher);
        // The next pass calls MakeHud, which replaces m_hierarchy, so this one is unloaded first.
        m_hierarchy->Unload();
    }
}

TEST_F(HUDTest, TheSkipButtonWorksExactlyOnceTheProgressScenarioHasRunForTheSkipTime) {
    MakeHud();
    auto minigame = std::make_shared<TMinigame>();
    // The buttons appear and slide in straight away, but the skip button stays closed to input
    // until 4 seconds of progress have passed.
    m_hud->ShowMinigameButtons(4.0f, minigame);
    EXPECT_TRUE(m_skipParent->IsVisibleFlagSet());
    EXPECT_TRUE(m_slide->IsPlaying());
    EXPECT_TRUE(m_slide->IsForward());
    EXPECT_FALSE(m_skip->AcceptsInput());
    for (int i = 0; i < 39; ++i)
        Step(0.1f);
    EXPECT_FALSE(m_skip->AcceptsInput());
    // The 39 steps came to about 3.9 seconds; this one goes to 4.1, past the limit by enough that
    // rounding in the summed steps cannot matter.
    Step(0.2f);
    EXPECT_TRUE(m_skip->AcceptsInput());
    // The slide-in's end leaves the buttons shown.
    EXPECT_TRUE(m_skipParent->IsVisibleFlagSet());

    // The buttons are clicked through their own mouse handlers, so the connection from each widget
    // to the HUD is tested along with the call to the mini-game.
    m_skip->OnMouseClick(0, vec2{0.0f, 0.0f});
    m_guidelines->OnMouseClick(0, vec2{0.0f, 0.0f});
    EXPECT_EQ(minigame->skips, 1);
    ASSERT_EQ(minigame->toggled.size(), 1u);
    EXPECT_EQ(minigame->toggled[0], m_switcher);
    // Hidden, the buttons forget the mini-game.
    m_hud->HideMinigameButtons(true);
    m_skip->OnMouseClick(0, vec2{0.0f, 0.0f});
    EXPECT_EQ(minigame->skips, 1);
}

TEST_F(HUDTest, ARememberedProgressTimeIsResumedOnce) {
    MakeHud();
    auto minigame = std::make_shared<TMinigame>();
    m_hud->ShowMinigameButtons(4.0f, minigame);
    for (int i = 0; i < 30; ++i)
        Step(0.1f);
    m_hud->RememberSkipMinigameTime();
    // After 30 steps of 0.1 the time is near 3. It is past the authored length of 2, so the
    // scenario really runs on for the skip time and is not merely played more slowly.
    const float remembered = m_progress->GetTime();
    EXPECT_GT(remembered, 2.5f);
    m_hud->HideMinigameButtons(true);
    EXPECT_FALSE(m_progress->IsPlaying());
    // The remembered time outlives the hide and is used up by this show. The next show, with
    // nothing remembered in between, starts at 0 again.
    m_hud->ShowMinigameButtons(4.0f, minigame);
    EXPECT_EQ(m_progress->GetTime(), remembered);
    m_hud->HideMinigameButtons(true);
    m_hud->ShowMinigameButtons(4.0f, minigame);
    EXPECT_EQ(m_progress->GetTime(), 0.0f);
}

TEST_F(HUDTest, HidingAtOnceLeavesTheButtonsHiddenAndOtherwiseTheySlideOut) {
    MakeHud();
    auto minigame = std::make_shared<TMinigame>();
    m_hud->ShowMinigameButtons(1.0f, minigame);
    m_hud->HideMinigameButtons(true);
    EXPECT_FALSE(m_skipParent->IsVisibleFlagSet());
    // Hiding at once also stops the slide, which could otherwise go on moving buttons that are
    // already hidden.
    EXPECT_FALSE(m_slide->IsPlaying());

    m_hud->ShowMinigameButtons(1.0f, minigame);
    for (int i = 0; i < 10; ++i)
        Step(0.1f);
    EXPECT_TRUE(m_skipParent->IsVisibleFlagSet());
    // The slide runs backwards and the parent stays visible meanwhile; the scenario's end is what
    // hides it. Ten steps of 0.1 are twice the slide's half second, so both directions have time
    // to finish.
    m_hud->HideMinigameButtons(false);
    EXPECT_TRUE(m_skipParent->IsVisibleFlagSet());
    EXPECT_TRUE(m_slide->IsPlaying());
    EXPECT_FALSE(m_slide->IsForward());
    for (int i = 0; i < 10; ++i)
        Step(0.1f);
    EXPECT_FALSE(m_skipParent->IsVisibleFlagSet());
}

TEST_F(HUDTest, EachBlackBarHideRunsItsOwnTargetOnceAtItsEnd) {
    MakeHud();
    auto first = Make<THudTarget>("THudTarget", "First", m_hud);
    auto second = Make<THudTarget>("THudTarget", "Second", m_hud);
    m_hud->ShowBlackBars();
    EXPECT_TRUE(m_showBars->IsPlaying());
    // While the bars are up the HUD is inactive and closed to input. HideBlackBars makes it active
    // again at the call, not at the end of the hide.
    EXPECT_FALSE(m_hud->IsActive());
    EXPECT_FALSE(m_hud->AcceptsInput());
    // True means that the target's method was connected to the end of the hide scenario; that is
    // why nothing has been called yet just below.
    EXPECT_TRUE(m_hud->HideBlackBars(first, "Done"));
    EXPECT_TRUE(m_hud->IsActive());
    EXPECT_EQ(m_barsLabel->GetCaption(), "");
    EXPECT_EQ(first->calls, 0);
    // Twelve steps make 1.2 seconds, past the hide scenario's length of 1.
    for (int i = 0; i < 12; ++i)
        Step(0.1f);
    EXPECT_EQ(first->calls, 1);

    m_hud->ShowBlackBars();
    EXPECT_TRUE(m_hud->HideBlackBars(second, "Done"));
    for (int i = 0; i < 12; ++i)
        Step(0.1f);
    // The first target's connection must end with its own hide. If it stayed on the scenario, this
    // second hide would call it again and the count would be 2.
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    // Without a target nothing is connected.
    EXPECT_FALSE(m_hud->HideBlackBars(nullptr, std::string()));
}

TEST_F(HUDTest, BarsWithoutScenariosAreShownAndHiddenAndMissingPartsAreSkipped) {
    MakeHud();
    m_hierarchy->DeleteObject(m_showBars);
    m_hierarchy->DeleteObject(m_hideBars);
    // Hidden by hand, so that the visibility checked after ShowBlackBars can only be the HUD's
    // doing.
    m_bars->SetVisible(false);
    m_hud->ShowBlackBars();
    EXPECT_TRUE(m_bars->IsVisibleFlagSet());
    // Without a hide scenario the bars vanish at once, and with no end to wait for the method is
    // not connected, hence false.
    EXPECT_FALSE(m_hud->HideBlackBars(m_hud, "Activate"));
    EXPECT_FALSE(m_bars->IsVisibleFlagSet());

    m_hud->m_blackbarsWidget.Reset();
    EXPECT_FALSE(m_hud->HideBlackBars(m_hud, "Activate"));
    EXPECT_FALSE(m_hud->SetHelpShown(true, "HELP"));
    auto help = MakeScenario("Help", m_hud, 0.5f);
    m_hud->m_showHelpScenario = help;
    // The help needs both its scenario and its label: with the scenario alone the call still
    // reports false, and it succeeds once the label is set.
    EXPECT_FALSE(m_hud->ShowMinigameHelp("HELP"));
    auto helpLabel = Make<CLabel>("CLabel", "HelpLabel", m_hud);
    m_hud->m_helpLabel = helpLabel;
    EXPECT_TRUE(m_hud->ShowMinigameHelp("HELP"));
    EXPECT_EQ(helpLabel->GetCaption(), "HELP");
    EXPECT_TRUE(help->IsForward());
    EXPECT_TRUE(m_hud->HideMinigameHelp());
    // Hiding the help plays the same scenario backwards, as with the buttons' slide.
    EXPECT_FALSE(help->IsForward());
}

} // namespace
} // namespace HUDTestFile
} // namespace Orvex
