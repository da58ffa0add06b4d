// The highlights in real hierarchies with the real 2D renderer over a null
// back end, the real input service and locale: the darkening geometry, the
// typed text, the fades and timers, the flashlight, the HUD and the
// inventory lock; the multi-spot overlay's bands and its steps.
#include "ObjectsTestSupport.h"
#include "PointerSourceStub.h"

#include "audio/RecordingAudio.h"
#include "core/engine/ILocaleEditor.h"
#include "core/engine/ILocaleSystem.h"
#include "core/engine/XmlNode.h"
#include "game/objects/IComment.h"
#include "game/hints/HintSystem.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/objects/HUD.h"
#include "game/objects/HighLight.h"
#include "game/objects/HighLightEx.h"
#include "graphics/GfxCustom2D.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GraphicsTestSupport.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/WidgetInputEvents.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/scenarios/WideScene2D.h"

#include <cmath>

namespace ObjectsTest {
namespace {

using Rects = std::vector<SHighLightRect>;

// Positions that went through world transforms or movement over time carry rounding, so they are
// compared within 0.001; values the code sets directly are compared exactly elsewhere.
void ExpectNear(const vec2& actual, const vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// Gives access to the vertex data behind a drawable, which must be a CGfxCustom2D. The reference
// follows later updates for as long as the same drawable is changed in place, and it does not keep
// the drawable alive.
CGfxCustom2D& Geometry(const std::shared_ptr<IGfxObject2D>& drawable) {
    auto* custom = dynamic_cast<CGfxCustom2D*>(drawable.get());
    EXPECT_NE(custom, nullptr);
    return *custom;
}

class HighLightTest : public ObjectsFixture {
protected:
    // The renderer, locale and input services are in place before the base fixture sets itself up.
    // The current HUD and inventory are cleared after it, so a highlight finds only those that a
    // test creates.
    void SetUp() override {
        m_root.Services().gfxRenderer = std::make_shared<CGfxRenderer>();
        m_root.Services().localeSystem = m_root.MakeLocaleSystem();
        m_input->SetSource(m_source);
        m_root.Services().input = m_input;
        ObjectsFixture::SetUp();
        m_previousHud = IHUD::SetInstance(nullptr);
        IInventory::SetInstance(nullptr);
    }
    // The base fixture is torn down first, while the renderer, locale and input its objects use
    // are still there. The earlier HUD is put back; the inventory is simply left empty.
    void TearDown() override {
        ObjectsFixture::TearDown();
        m_root.Services().gfxRenderer.reset();
        m_root.Services().localeSystem.reset();
        m_root.Services().input.reset();
        IHUD::SetInstance(m_previousHud);
        IInventory::SetInstance(nullptr);
    }

    std::shared_ptr<CWidget> Widget(const std::string& name, const vec2& at,
                                    const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto widget = Make<CWidget>("CWidget", name, parent);
        widget->SetPosition(at);
        return widget;
    }
    // A highlight over a target at (300, 200) with a label, loaded.
    std::shared_ptr<CHighLight> MakeHighlight(const std::string& text = "Hello world") {
        // Each call makes a new target and label and overwrites m_target and m_label, so with two
        // highlights in a test the members belong to the later one.
        m_target = Widget("Target", vec2{300.0f, 200.0f});
        auto highlight = Make<CHighLight>("CHighLight", "Highlight");
        highlight->m_target = m_target;
        m_label = Make<CLabel>("CLabel", "Label", highlight);
        m_label->SetCaption(text);
        // The label is linked before OnLoaded, the point at which a loaded highlight would already
        // have its references.
        highlight->m_label = m_label;
        highlight->OnLoaded();
        return highlight;
    }
    // A HUD in a hierarchy of its own, with a highlight parent.
    std::shared_ptr<CHUD> MakeHud() {
        // The HUD does not share m_hierarchy, so a highlight shown under it really changes
        // hierarchies and has to find its way back when it closes.
        std::shared_ptr<CHierarchy> hudHierarchy = NewHierarchy();
        auto hud = MakeIn<CHUD>(*hudHierarchy, "CHUD", "HUD");
        m_hudParent = MakeIn<CHierarchyObject2D>(*hudHierarchy, "CHierarchyObject2D", "Highlights", hud);
        hud->m_highlightParent = m_hudParent;
        hud->OnLoaded();
        return hud;
    }
    void MovePointer(const vec2& at) {
        m_input->GetQueue()->OnMove(at, 0);
        m_input->Update(m_hierarchy);
    }
    // The main hierarchy first, then the HUD's.
    void Step(float seconds) {
        // A shown highlight may have moved under the HUD, and then it belongs to that hierarchy;
        // stepping m_hierarchy alone would miss it.
        for (const auto& hierarchy : m_hierarchies)
            hierarchy->Update(seconds);
    }
    // A spot of the overlay (or of the root) over a new target widget.
    std::shared_ptr<CHighLightSpot> Spot(const std::string& name, const vec2& centre, float radius,
                                         const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto spot = Make<CHighLightSpot>("CHighLightSpot", name, parent);
        // The target goes under the root and not under the spot, so the overlay's tree holds the
        // spot alone and the hole follows an object elsewhere.
        spot->m_target = Widget(name + "Target", centre);
        spot->m_radius = radius;
        return spot;
    }

    OrvexTest::GfxLayer m_layer;
    std::shared_ptr<TPointerSource> m_source = std::make_shared<TPointerSource>();
    std::shared_ptr<CNewInput> m_input = CNewInput::Create();
    std::shared_ptr<IHUD> m_previousHud;
    std::shared_ptr<CWidget> m_target;
    std::shared_ptr<CLabel> m_label;
    std::shared_ptr<CHierarchyObject2D> m_hudParent;
};

// --- registration and the older text properties ---------------------------------------------------

TEST_F(HighLightTest, PropertiesEventsAndStateFlags) {
    auto highlight = MakeHighlight();
    // clang-format off
    const Strings properties = {"Target", "Offset", "Radius", "Show Speed", "Text enter delay", "Show time",
                                "Max alpha", "Delay time", "Label", "Background texture", "Spot texture",
                                "Fade time", "Follow the cursor", "Move HL to HUD", "Flashlight Spot",
                                "Catch input", "Flashlight follow Speed", "HL Active", "ParentObject"};
    // clang-format on
    for (const std::string& name : properties)
        EXPECT_TRUE(highlight->FindProperty(name, std::string())) << name;
    // The events are registered in the group "Events", so they are looked up with that group while
    // the plain properties use an empty one.
    for (const char* event :
         {"DoFlashlightDrop", "OnShow", "OnHLFinished", "OnDropFlashlight", "OnFlashlightReachTarget"})
        EXPECT_TRUE(highlight->FindProperty(event, "Events")) << event;
    for (const char* old : {"Text", "HL font", "Line spacing", "Text position", "Text width"})
        EXPECT_FALSE(highlight->FindProperty(old, std::string())) << old << " is read, never registered";
    for (const char* state : {"HL Active", "ParentObject"}) {
        std::shared_ptr<CClassField> field = CHighLight::GetStaticTypeInfo()->FindFieldByFullName(state);
        ASSERT_TRUE(field) << state;
        // Masked before comparing, so the field may carry other flags as well; this one must be
        // among them.
        EXPECT_EQ(field->GetFlags() & FIELDFLAG_MARKED, FIELDFLAG_MARKED) << state;
    }
    auto overlay = Make<CHighLightEx>("CHighLightEx", "Overlay");
    for (const char* name : {"Spot texture", "Show time", "Max alpha", "Hide on click", "Fade time", "ParentObject"})
        EXPECT_TRUE(overlay->FindProperty(name, std::string())) << name;
    for (const char* event : {"OnShow", "OnStepForward", "OnHLFinished"})
        EXPECT_TRUE(overlay->FindProperty(event, "Events")) << event;
    auto spot = Make<CHighLightSpot>("CHighLightSpot", "Spot");
    for (const char* name : {"Target", "Offset", "Radius"})
        EXPECT_TRUE(spot->FindProperty(name, std::string())) << name;
}

TEST_F(HighLightTest, TheOlderTextPropertiesBecomeAHighlightLabel) {
    std::shared_ptr<IXMLNode> document = ParseXML(std::string(R"(<HIERARCHY>
  <OBJECT CLASSNAME="CHierarchyRoot" GUID="31:1:1:1:1:1:1:1:1:1:1" NAME="Scene">
    <OBJECT CLASSNAME="CHighLight" GUID="31:1:1:1:1:1:1:1:1:1:2" NAME="Old">
      <SCHEMA>
        <PROPERTY NAME="Text">TXT_OLD</PROPERTY>
        <PROPERTY NAME="HL font">Serif</PROPERTY>
        <PROPERTY NAME="Line spacing">4</PROPERTY>
        <PROPERTY NAME="Text position">10:20</PROPERTY>
        <PROPERTY NAME="Text width">300</PROPERTY>
      </SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)"));
    ASSERT_TRUE(document);
    std::shared_ptr<CHierarchy> loaded = NewHierarchy();
    // The text properties are turned into a label while the hierarchy loads: nothing after this
    // line asks the highlight for one.
    loaded->LoadFromXML(document, true);
    ASSERT_TRUE(loaded->GetRoot());
    auto old = std::dynamic_pointer_cast<CHighLight>(loaded->GetRoot()->FindChild("Old"));
    ASSERT_TRUE(old);
    // The highlight's reference to the label is weak; the label is owned by the tree, where it
    // sits as a child of the highlight.
    std::shared_ptr<CLabel> label = old->m_label.lock();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetName(), "HighlightLabel");
    EXPECT_EQ(label->GetParent(), old);
    EXPECT_EQ(label->GetCaption(), "TXT_OLD");
    EXPECT_EQ(label->GetFontName(), "Serif");
    EXPECT_FLOAT_EQ(label->GetLineSpacing(), 4.0f);
    // "10:20" is split at the colon into x = 10 and y = 20.
    EXPECT_FLOAT_EQ(label->GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(label->GetPosition().y, 20.0f);
    EXPECT_FLOAT_EQ(label->GetWidth(), 300.0f);
    EXPECT_FALSE(old->IsVisibleFlagSet()) << "an inactive highlight hides itself";
}

// --- the darkening ---------------------------------------------------------------------------------------

TEST_F(HighLightTest, EightVerticesAroundTheTargetFollowItInPlace) {
    auto highlight = MakeHighlight();
    highlight->m_offset = vec2{10.0f, -20.0f};
    highlight->m_radius = 50.0f;
    highlight->Start();
    ASSERT_TRUE(highlight->IsVisibleFlagSet());
    // Starting stretches the highlight over the whole 1024 x 768 screen, whatever size it had.
    EXPECT_FLOAT_EQ(highlight->GetWidth(), 1024.0f);
    EXPECT_FLOAT_EQ(highlight->GetHeight(), 768.0f);
    Step(0.01f);
    CGfxCustom2D& geometry = Geometry(highlight->GetDarkening());
    // The middle is the target plus the offset, (310, 180), and radius 50 gives the square from
    // (260, 130) to (360, 230). Vertices 0, 1, 6 and 7 are the corners of the screen, and 2 to 5
    // are those of the square.
    const std::vector<vec2> positions = {{0, 0},     {1024, 0},  {260, 130}, {360, 130},
                                         {260, 230}, {360, 230}, {0, 768},   {1024, 768}};
    // The square takes the spot texture from 0.1 to 0.9 and the screen corners take 0.05 to 0.95,
    // so the dark area around the spot stretches just the narrow rim of the texture.
    const std::vector<vec2> uv = {{0.05f, 0.05f}, {0.95f, 0.05f}, {0.1f, 0.1f},   {0.9f, 0.1f},
                                  {0.1f, 0.9f},   {0.9f, 0.9f},   {0.05f, 0.95f}, {0.95f, 0.95f}};
    EXPECT_EQ(geometry.GetPositions(), positions);
    EXPECT_EQ(geometry.GetTexCoords(), uv);
    // Ten triangles in pairs: above, right, below and left of the square, and last the square
    // itself, which is drawn as well and gets its light from the spot texture.
    const std::vector<uint16_t> indices = {0, 1, 3, 0, 3, 2, 3, 1, 7, 3, 7, 5, 4, 5, 7,
                                           4, 7, 6, 0, 2, 4, 0, 4, 6, 2, 3, 5, 2, 5, 4};
    EXPECT_EQ(geometry.GetIndices(), indices);
    // Without a background texture the second set spans the screen once.
    EXPECT_EQ(geometry.GetTexCoords2()[7], (vec2{1.0f, 1.0f}));

    // The bare address is kept to compare after the move: the new vertices must go into this
    // drawable and not into a new one.
    const IGfxObject2D* drawable = highlight->GetDarkening().get();
    m_target->SetPosition(vec2{500.0f, 400.0f});
    Step(0.01f);
    EXPECT_EQ(highlight->GetDarkening().get(), drawable) << "the same drawable, updated in place";
    // The target moved by (200, 200) and the square with it: 500 + 10 - 50 = 460 and 400 - 20 - 50
    // = 330.
    EXPECT_EQ(geometry.GetPositions()[2], (vec2{460.0f, 330.0f}));
    EXPECT_EQ(geometry.GetPositions()[5], (vec2{560.0f, 430.0f}));
}

TEST_F(HighLightTest, ABackgroundTextureStaysWhereItWasAuthoredAndDarkensFully) {
    auto highlight = MakeHighlight();
    highlight->m_backgroundTexture = "paper.png";
    highlight->m_fadeTime = 0.0f;
    // Loaded a second time, because MakeHighlight already loaded it before the background texture
    // was named.
    highlight->OnLoaded();
    // Authored at (100, 100), half the screen wide and high.
    highlight->SetPosition(vec2{100.0f, 100.0f});
    // Position and size are set before Start, which then covers the screen; the authored rectangle
    // lives on only in the background window read below.
    highlight->SetWidth(512.0f);
    highlight->SetHeight(384.0f);
    highlight->Start();
    // The window holds the texture coordinates at the screen's top left and bottom right. The
    // screen's left edge lies 100 before the authored rectangle of width 512, so it gets -100 /
    // 512, and the right edge is 1024 / 512 = 2 further on. The texture therefore runs from 0 to 1
    // exactly over the authored rectangle.
    const float* window = highlight->GetBackgroundWindow();
    EXPECT_FLOAT_EQ(window[0], -100.0f / 512.0f);
    EXPECT_FLOAT_EQ(window[1], -100.0f / 384.0f);
    EXPECT_FLOAT_EQ(window[2], -100.0f / 512.0f + 2.0f);
    EXPECT_FLOAT_EQ(window[3], -100.0f / 384.0f + 2.0f);
    Step(0.01f);
    CGfxCustom2D& geometry = Geometry(highlight->GetDarkening());
    EXPECT_TRUE(geometry.IsTexture2Enabled());
    // Vertex 0 is the screen's top left and vertex 7 its bottom right, so these two show that the
    // window reached the mesh.
    EXPECT_FLOAT_EQ(geometry.GetTexCoords2()[0].x, window[0]);
    EXPECT_FLOAT_EQ(geometry.GetTexCoords2()[7].y, window[3]);
    EXPECT_FLOAT_EQ(highlight->GetDarknessAlpha(), 1.0f) << "full opacity whatever \"Max alpha\" says";
    EXPECT_FLOAT_EQ(highlight->GetDarkening()->GetColor()->a, 1.0f);
}

// --- the run -----------------------------------------------------------------------------------------------

TEST_F(HighLightTest, AClickWhileTypingCompletesTheTextAndTheNextCloses) {
    auto highlight = MakeHighlight("Hello world");
    highlight->m_showSpeed = 10.0f;
    for (const char* event : {"OnShow", "OnHLFinished"})
        AddAction(highlight, event);
    highlight->Start();
    EXPECT_TRUE(highlight->IsAppearing());
    EXPECT_EQ(Journal(), (Strings{"OnShow"}));
    EXPECT_EQ(m_label->GetCaption(), "") << "the text types itself in";
    // Just past the fade-in of 0.3 seconds. Typing starts after this step, and the hundredth of a
    // second left over adds no character.
    Step(0.31f);
    EXPECT_FALSE(highlight->IsAppearing());
    EXPECT_FLOAT_EQ(highlight->GetDarknessAlpha(), 200.0f / 255.0f);
    Step(0.25f);
    // At 10 characters a second, 0.25 seconds give 2.5, and only whole characters are shown.
    EXPECT_EQ(m_label->GetCaption(), "He");

    // The first click is used up by completing the text. It takes another click, by the left
    // button or a touch, to start the fade-out.
    highlight->OnMouseClick(CLICK_LEFT, vec2{});
    EXPECT_EQ(m_label->GetCaption(), "Hello world");
    EXPECT_FALSE(highlight->IsFadingOut());
    highlight->OnMouseClick(CLICK_RIGHT, vec2{});
    EXPECT_FALSE(highlight->IsFadingOut()) << "only left clicks and touches close";
    highlight->OnMouseClick(CLICK_TOUCH, vec2{});
    EXPECT_TRUE(highlight->IsFadingOut());
    Step(0.15f);
    EXPECT_TRUE(highlight->IsActive());
    // 0.15 + 0.16 = 0.31 seconds, just over the fade time; at the check before this step the run
    // was still going.
    Step(0.16f);
    EXPECT_FALSE(highlight->IsActive());
    EXPECT_FALSE(highlight->IsVisibleFlagSet());
    EXPECT_FALSE(m_label->IsVisibleFlagSet());
    // The completing click and the ignored right click leave no event: a whole run gives one
    // OnShow and one OnHLFinished.
    EXPECT_EQ(Journal(), (Strings{"OnShow", "OnHLFinished"}));
}

TEST_F(HighLightTest, TypingWaitsAFrameAtABackslashAndCountsCharacters) {
    struct Case {
        // In these C++ strings a double backslash is one backslash character, so the first case
        // holds a backslash and an n, not a line break.
        const char* text;
        // At one character a second, the third step of the first case adds nothing and the fourth
        // adds the backslash and the n together, so half an escape is never on the screen. In the
        // second case the accented letter is two bytes but counts as one character.
        Strings shown; // after each second
    };
    const Case cases[] = {
        {"ab\\ncd", {"a", "ab", "ab", "ab\\n", "ab\\nc", "ab\\ncd"}},
        {"h\xC3\xA9!", {"h", "h\xC3\xA9", "h\xC3\xA9!"}},
        // A backslash that ends the text has nothing to wait for.
        {"ab\\", {"a", "ab", "ab\\"}},
    };
    for (const Case& c : cases) {
        auto highlight = MakeHighlight(c.text);
        highlight->m_showSpeed = 1.0f;
        // With no fade-in, typing begins in the very first step, so each step of one second
        // matches one entry of the list.
        highlight->m_fadeTime = 0.0f;
        highlight->m_showTime = 0.0f;
        highlight->Start();
        for (const std::string& shown : c.shown) {
            Step(1.0f);
            EXPECT_EQ(m_label->GetCaption(), shown) << c.text;
        }
        Step(1.0f);
        EXPECT_TRUE(highlight->IsFadingOut()) << c.text << ": show time 0 hides once the text is complete";
        // A new hierarchy for the next case, so its highlight, target and label do not join those
        // of this one.
        m_hierarchy = NewHierarchy();
    }
}

TEST_F(HighLightTest, ShowSpeedZeroFadeTimeZeroAndTheShowTimer) {
    auto highlight = MakeHighlight("TXT_HINT");
    highlight->m_showSpeed = 0.0f;
    highlight->m_fadeTime = 0.0f;
    highlight->m_showTime = 2.0f;
    highlight->m_delayTime = 1.0f;
    AddAction(highlight, "OnShow");
    highlight->Start();
    // With a delay, Start only begins the wait. OnShow comes when the delay has run out, which the
    // two half-second steps reach exactly.
    EXPECT_TRUE(highlight->IsWaiting());
    EXPECT_TRUE(Journal().empty());
    Step(0.5f);
    EXPECT_TRUE(highlight->IsWaiting());
    Step(0.5f);
    EXPECT_EQ(Journal(), (Strings{"OnShow"}));
    EXPECT_FLOAT_EQ(highlight->GetDarknessAlpha(), 200.0f / 255.0f) << "the peak on the first frame";
    EXPECT_EQ(m_label->GetCaption(), "TXT_HINT") << "the whole text at once";
    EXPECT_TRUE(m_label->IsTranslateText());
    // The show timer starts once the text is complete: after this step one of its 2 seconds has
    // passed, and the next step begins the fade-out.
    Step(1.0f);
    EXPECT_FALSE(highlight->IsFadingOut());
    Step(1.0f);
    EXPECT_TRUE(highlight->IsFadingOut());
    // Even a fade time of 0 takes one more frame: the timer's step begins the fade and the next
    // one ends the run.
    Step(0.01f);
    EXPECT_FALSE(highlight->IsActive()) << "gone on the first frame of fading";

    // A second run types the same key again.
    highlight->m_showSpeed = 100.0f;
    highlight->m_delayTime = 0.0f;
    // The first run left the label with its full text. Started again at 100 characters a second,
    // the 8 characters fit easily into the one-second step.
    highlight->Start();
    Step(1.0f);
    EXPECT_EQ(m_label->GetCaption(), "TXT_HINT");
}

TEST_F(HighLightTest, EveryRunTypesAndSpeaksTheLabelsKey) {
    auto sounds = std::make_shared<CRecordingSoundManager>();
    m_root.Services().soundManager = sounds;
    IComment::SetVoicesAllowed(true);
    IComment::SetVoicesEnabled(true);
    // The label holds the key "TXT_LOOK" while the screen shows this entry, so the test can tell
    // whether a run starts from the key or from the text already on show.
    m_root.GetLocaleSystem()->GetEditor()->SetEntryText("TXT_LOOK", "Look here");
    auto highlight = MakeHighlight("TXT_LOOK");
    highlight->m_showSpeed = 100.0f;
    highlight->m_fadeTime = 0.0f;
    for (int run = 0; run < 2; ++run) {
        highlight->Start();
        Step(1.0f);
        EXPECT_EQ(m_label->GetCaption(), "Look here") << run;
        // The text is complete by now, so one Close is enough; while it is still typing, the first
        // Close only completes it.
        highlight->Close();
        Step(0.01f);
        EXPECT_FALSE(highlight->IsActive()) << run;
        // Ends the voice of this run, so the next run finds no sound still playing.
        sounds->GetInstances().back()->End();
    }
    // Both runs must name the key. Had the second run taken the caption left by the first, it
    // would have looked for a sound named after "Look here".
    EXPECT_EQ(*sounds->GetJournal(), (Strings{"sound TXT_LOOK.snd", "sound TXT_LOOK.snd"}));
    // The sound service is set by this test alone and is not among those TearDown resets, so it is
    // removed here.
    m_root.Services().soundManager.reset();
}

TEST_F(HighLightTest, ARunSavedActiveStartsOnEnteringAndTheEditorShowsThePeak) {
    auto highlight = MakeHighlight();
    // Set directly, as a load would leave it, with no call to Start: entering the scene has to
    // begin the run, here with its delay.
    highlight->m_active = true;
    highlight->m_delayTime = 1.0f;
    highlight->OnEnter();
    EXPECT_TRUE(highlight->IsWaiting());
    EXPECT_TRUE(highlight->IsVisibleFlagSet());

    // From here on m_hierarchy is an editor hierarchy, and MakeHighlight builds in it.
    m_hierarchy = NewHierarchy(true);
    auto edited = MakeHighlight();
    edited->OnEnter();
    Step(1.0f);
    EXPECT_FALSE(edited->IsActive()) << "nothing runs in the editor";
    EXPECT_TRUE(edited->IsVisibleFlagSet());
    ASSERT_TRUE(edited->GetDarkening());
    EXPECT_FLOAT_EQ(edited->GetDarkening()->GetColor()->a, 200.0f / 255.0f);
    // Setting the radius through its property rebuilds the darkening at once, with no step: 300 -
    // 10 = 290 and 200 - 10 = 190.
    ASSERT_TRUE(Property(edited, "Radius")->SetFloat(10.0f));
    EXPECT_EQ(Geometry(edited->GetDarkening()).GetPositions()[2], (vec2{290.0f, 190.0f}));
}

TEST_F(HighLightTest, FinishingMotionsEndsARunAndTheInventoryLockFollowsIt) {
    // With the current inventory cleared in SetUp, this one becomes the inventory that a running
    // highlight locks.
    auto inventory = Make<CInventory>("CInventory", "Inventory");
    auto highlight = MakeHighlight();
    AddAction(highlight, "OnHLFinished");
    highlight->Start();
    EXPECT_TRUE(inventory->IsBusy());
    EXPECT_FALSE(highlight->IsNoInput()) << "\"Catch input\" takes the clicks";
    float remaining = 0.0f;
    EXPECT_TRUE(highlight->IsAnimating(remaining));
    EXPECT_FLOAT_EQ(remaining, 1000.0f);
    // One call takes the run through its fade-in, typing and fade-out to the end, releases the
    // inventory and raises the finish event once.
    highlight->FinishAnimations();
    EXPECT_FALSE(highlight->IsActive());
    EXPECT_FALSE(inventory->IsBusy());
    EXPECT_EQ(Journal(), (Strings{"OnHLFinished"}));
    EXPECT_FALSE(highlight->IsAnimating(remaining));
    highlight->FadeOut(1.0f);
    EXPECT_EQ(Journal(), (Strings{"OnHLFinished"})) << "a fade step of an idle highlight finishes nothing";

    // An object that goes away without unregistering no longer locks.
    auto passing = std::make_shared<CHierarchyObject>();
    inventory->AddBlocker(passing);
    // Added twice but counted once. The inventory does not own its blockers, so when the last
    // outside pointer goes, the lock goes with it.
    inventory->AddBlocker(passing);
    EXPECT_EQ(inventory->GetBlockerCount(), 1u);
    passing.reset();
    EXPECT_FALSE(inventory->IsBusy());
    // The hidden flag makes the inventory busy by itself, with no blocker left.
    inventory->m_inventoryHidden = true;
    EXPECT_TRUE(inventory->IsBusy());
}

// Finish takes one long step; only a step that ends the run closes it.
TEST_F(HighLightTest, FinishStepsOnceAndClosesOnlyWhenThatStepEndsTheRun) {
    auto inventory = Make<CInventory>("CInventory", "Inventory");
    auto highlight = MakeHighlight("TXT_HINT");
    // The text appears at once, so typing adds no stage and the two Finish calls meet just the
    // fade-in and the show timer.
    highlight->m_showSpeed = 0.0f;
    highlight->m_fadeTime = 0.5f;
    highlight->m_showTime = 2.0f;
    AddAction(highlight, "OnHLFinished");
    highlight->Finish();
    EXPECT_FALSE(highlight->IsActive()) << "not shown: nothing";
    highlight->Start();
    ASSERT_TRUE(highlight->IsAppearing());
    // The long step is spent on the fade-in; what is left of it does not run on into the 2-second
    // show time.
    highlight->Finish();
    EXPECT_TRUE(highlight->IsActive()) << "the step only completes the fade-in";
    EXPECT_FALSE(highlight->IsAppearing());
    EXPECT_TRUE(Journal().empty());
    // This step outlasts the show time, and the run closes without waiting for the half-second
    // fade-out.
    highlight->Finish();
    EXPECT_FALSE(highlight->IsActive()) << "the show time ran out in the step: closed at once";
    EXPECT_FALSE(inventory->IsBusy());
    EXPECT_EQ(Journal(), (Strings{"OnHLFinished"}));
}

TEST_F(HighLightTest, WhileShownTheHighlightLivesUnderTheHud) {
    // The HUD has to exist before Start, which looks for its highlight parent and moves the
    // highlight there.
    std::shared_ptr<CHUD> hud = MakeHud();
    auto highlight = MakeHighlight();
    highlight->m_fadeTime = 0.0f;
    highlight->Start();
    EXPECT_EQ(highlight->GetParent(), m_hudParent);
    // The parent it had before is remembered in a field, since that is where the highlight goes
    // back to when the run ends.
    EXPECT_EQ(highlight->m_parentObject.lock(), m_hierarchy->GetRoot());
    // Called twice because the text is still typing: the first call completes it and the second
    // begins the fade-out.
    highlight->Close();
    highlight->Close();
    Step(0.01f);
    EXPECT_FALSE(highlight->IsActive());
    EXPECT_EQ(highlight->GetParent(), m_hierarchy->GetRoot());

    highlight->m_moveToHud = false;
    highlight->Start();
    EXPECT_EQ(highlight->GetParent(), m_hierarchy->GetRoot());
}

// --- the flashlight ------------------------------------------------------------------------------------

TEST_F(HighLightTest, AFlashlightGlidesToTheHintPointUntilThePointerMoves) {
    m_source->overWindow = true;
    auto highlight = MakeHighlight();
    m_target->SetPosition(vec2{600.0f, 400.0f});
    auto spot = Make<CHierarchyObject2D>("CHierarchyObject2D", "Spot");
    auto inventory = Make<CInventory>("CInventory", "Inventory");
    inventory->SetPosition(vec2{-500.0f, -500.0f});
    highlight->m_followCursor = true;
    highlight->m_flashlightSpot = spot;
    highlight->m_followSpeed = 400.0f;
    highlight->m_fadeTime = 0.0f;
    // For an ordinary highlight, a show time of 0 closes the run once the text is complete; here
    // it shows that a flashlight does not follow that rule.
    highlight->m_showTime = 0.0f;
    AddAction(highlight, "OnFlashlightReachTarget", "Reached");
    AddAction(highlight, "DoFlashlightDrop", "Drop");
    AddAction(highlight, "OnDropFlashlight", "RightDrop");
    highlight->OnEnter();
    // The flashlight starts at (0, 0), which the distance measured below relies on.
    highlight->Start();
    EXPECT_TRUE(highlight->IsNoInput());
    EXPECT_FALSE(inventory->IsBusy()) << "a flashlight leaves the inventory alone";
    EXPECT_TRUE(highlight->IsFollowingPointer());

    // The hint point is set on the class and not on an object; the running flashlight takes it as
    // its goal.
    CHighLight::SetHintPoint(vec2{650.0f, 450.0f});
    // Half a second at 400 units a second covers 200 of the roughly 791 units from (0, 0) to the
    // hint point.
    Step(0.5f);
    EXPECT_TRUE(highlight->IsGliding());
    const vec2 glided = highlight->GetFlashlightPosition();
    EXPECT_NEAR(std::hypot(glided.x, glided.y), 200.0f, 0.01f) << "400 units a second";
    ExpectNear(spot->GetWorldPosition(), glided);
    // Far longer than the rest of the way needs, so the glide must stop at the point and not run
    // past it. The point is about 71 units from the target's middle, near enough to count as
    // reached.
    Step(5.0f);
    EXPECT_EQ(highlight->GetFlashlightPosition(), (vec2{650.0f, 450.0f}));
    EXPECT_EQ(Journal(), (Strings{"Reached"}));
    Step(1.0f);
    EXPECT_TRUE(highlight->IsActive()) << "a flashlight never closes by its timer";
    EXPECT_EQ(Journal(), (Strings{"Reached"})) << "once per start";

    CHighLight::SetHintPoint(vec2{0.0f, 0.0f});
    Step(0.1f);
    EXPECT_TRUE(highlight->IsGliding());
    // The move alone changes nothing on the flashlight; the following step notices it, drops the
    // glide and puts the flashlight at the pointer.
    MovePointer(vec2{120.0f, 80.0f});
    Step(0.1f);
    EXPECT_FALSE(highlight->IsGliding()) << "a pointer move stops the glide";
    EXPECT_TRUE(highlight->IsFollowingDirectly());
    EXPECT_EQ(highlight->GetFlashlightPosition(), (vec2{120.0f, 80.0f}));
    ExpectNear(spot->GetWorldPosition(), vec2{120.0f, 80.0f});

    auto slot = Make<CInventorySlot>("CInventorySlot", "Slot", inventory);
    auto item = Make<CItem>("CItem", "Item");
    ASSERT_TRUE(slot->PutItem(item));
    // The drop events below are raised with an item in hand, so the item is put in a slot and
    // picked up from there first.
    inventory->PickItem(item);
    ASSERT_EQ(inventory->GetHeldItem(), item);
    SKeyEventRecord key;
    key.key = 2;
    highlight->OnKeyDown(key);
    // One key press raises both events, DoFlashlightDrop before OnDropFlashlight.
    EXPECT_EQ(Journal(), (Strings{"Reached", "Drop", "RightDrop"}));
    // A held item narrows widget input to the item's partners: put it back.
    inventory->DropItem(true);

    highlight->Close();
    highlight->Close();
    Step(0.1f);
    EXPECT_FALSE(highlight->IsActive());
    // A new start arms the reach event again. The pointer then goes straight to a point near the
    // target, so this time the event comes from following the pointer and not from a glide.
    highlight->Start();
    Step(0.1f);
    MovePointer(vec2{650.0f, 450.0f});
    Step(0.1f);
    Step(0.1f);
    EXPECT_EQ(Journal(), (Strings{"Reached", "Drop", "RightDrop", "Reached"})) << "again after a new start";
}

TEST_F(HighLightTest, TheHintSystemSendsARunningFlashlightToWhatItPointsAt) {
    auto highlight = MakeHighlight();
    m_target->SetPosition(vec2{600.0f, 400.0f});
    // With the pivot moved away from the corner, the goal checked below is the target's world
    // position, with the pivot already accounted for.
    m_target->SetPivot(vec2{50.0f, 50.0f});
    auto spot = Make<CHierarchyObject2D>("CHierarchyObject2D", "Spot");
    auto hints = Make<CHintSystem>("CHintSystem", "Hints");
    highlight->m_followCursor = true;
    highlight->m_flashlightSpot = spot;
    highlight->m_fadeTime = 0.0f;
    AddAction(highlight, "OnFlashlightReachTarget", "Reached");
    highlight->OnEnter();
    highlight->Start();
    // The first object has no place on the screen, so the hint system must pass over it and send
    // the flashlight to the second.
    hints->PointAtTargets({Make("CHierarchyObject", "NotDrawn"), m_target});
    Step(0.1f);
    EXPECT_TRUE(highlight->IsGliding());
    ExpectNear(highlight->GetFlashlightTarget(), m_target->GetWorldPosition());
    Step(10.0f);
    EXPECT_EQ(Journal(), (Strings{"Reached"}));
}

TEST_F(HighLightTest, InsideASceneTheFlashlightBlocksPanningAndScrollsAtTheEdge) {
    // The highlight and its spot are made as children of this scene, which is how the flashlight
    // comes to work with the scene's scrolling.
    auto scene = Make<CNonWideScene2D>("CNonWideScene2D", "Scene");
    scene->OnLoaded();
    auto highlight = Make<CHighLight>("CHighLight", "Flashlight", scene);
    auto spot = Make<CHierarchyObject2D>("CHierarchyObject2D", "Spot", scene);
    highlight->m_followCursor = true;
    highlight->m_flashlightSpot = spot;
    highlight->m_fadeTime = 0.0f;
    highlight->OnLoaded();
    highlight->OnEnter();
    // Entering registers the flashlight as a follower of the scene, before any run has started;
    // leaving removes it again at the end of the test.
    EXPECT_EQ(scene->GetFollowerCount(), 1u);
    highlight->Start();
    const vec2 view = scene->GetViewSize();
    // Before any pointer move the flashlight stands in the middle of the scene's view, converted
    // to screen coordinates.
    ExpectNear(highlight->GetFlashlightPosition(), scene->SceneVectorToScreen(vec2{view.x / 2.0f, view.y / 2.0f}));
    // Only 4 units from the right edge of a screen 1024 wide, so the scene reports its right edge
    // region.
    MovePointer(vec2{1020.0f, 400.0f});
    Step(0.1f);
    Step(0.1f);
    EXPECT_EQ(static_cast<int>(scene->GetEdgeRegion()), static_cast<int>(CBaseScene2D::kEdgeRight));

    // A drag pans the zoomed view only once the flashlight stops following.
    scene->m_rect.maxZoomMode = SVisibleRect::kMaxZoomCustom;
    scene->m_rect.maxZoomFactor = 2.0f;
    // At zoom 2 the view is smaller than the scene, so a drag has room to move it.
    scene->ZoomToCenterUniform(vec2{512.0f, 384.0f}, 0.0f, 2.0f, true);
    SDragGestureEventInfo drag;
    drag.state = GESTURESTATE_BEGAN;
    scene->OnInputGestureBegan(nullptr, drag);
    ASSERT_TRUE(scene->IsDragActive());
    drag.state = GESTURESTATE_CHANGED;
    drag.change = vec2{100.0f, -40.0f};
    const vec2 held = scene->GetViewOffset();
    scene->OnInputGestureChanged(nullptr, drag);
    // The drag counts as active and the change is delivered, but the view must not move while the
    // flashlight follows the pointer.
    ExpectNear(scene->GetViewOffset(), held);
    // This highlight has no label and so no text to complete first: one Close is enough.
    highlight->Close();
    Step(0.1f);
    ASSERT_FALSE(highlight->IsActive());
    const vec2 freed = scene->GetViewOffset();
    scene->OnInputGestureChanged(nullptr, drag);
    // The same drag goes on without a new beginning. The 100 screen units are 50 scene units at
    // zoom 2, and the view moves against the drag, hence the minus.
    EXPECT_NEAR(scene->GetViewOffset().x, freed.x - 50.0f, 1e-3f);
    highlight->OnLeave();
    EXPECT_EQ(scene->GetFollowerCount(), 0u);
}

// --- the multi-spot overlay --------------------------------------------------------------------------

TEST_F(HighLightTest, BandsAroundTheSpots) {
    struct SpotSpec {
        vec2 centre;
        float radius;
    };
    struct Case {
        const char* name;
        std::vector<SpotSpec> spots;
        // One rectangle for each spot, as left, top, right and bottom: centre (512, 384) with
        // radius 100 gives 412, 284, 612, 484.
        Rects holes;
        // The dark parts are listed from top to bottom, and from left to right within a band:
        // above the hole, left of it, right of it and below it.
        Rects dark;
    };
    // The hole at (50, -30) keeps its negative edges, so rectangles are not cut to the screen. Two
    // holes in one band come out sorted from left to right although listed the other way, with the
    // strip from 300 to 600 between them. Radius 0 still gives a hole entry, but one with no area,
    // and the dark stays in one piece.
    const Case cases[] = {
        {"none", {}, {}, {{0, 0, 1024, 768}}},
        {"one inside",
         {{{512, 384}, 100}},
         {{412, 284, 612, 484}},
         {{0, 0, 1024, 284}, {0, 284, 412, 484}, {612, 284, 1024, 484}, {0, 484, 1024, 768}}},
        {"partly off-screen",
         {{{50, -30}, 100}},
         {{-50, -130, 150, 70}},
         {{0, 0, 1024, -130}, {0, -130, -50, 70}, {150, -130, 1024, 70}, {0, 70, 1024, 768}}},
        {"two in one band, listed right first",
         {{{700, 384}, 100}, {{200, 384}, 100}},
         {{100, 284, 300, 484}, {600, 284, 800, 484}},
         {{0, 0, 1024, 284}, {0, 284, 100, 484}, {300, 284, 600, 484}, {800, 284, 1024, 484}, {0, 484, 1024, 768}}},
        {"a spot of radius 0 cuts nothing", {{{512, 384}, 0}}, {{512, 384, 512, 384}}, {{0, 0, 1024, 768}}},
    };
    // Runs on across the cases, because the spots of all of them end up in the same hierarchy and
    // need names of their own.
    int index = 0;
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<CHighLightSpot>> spots;
        for (const SpotSpec& spec : c.spots)
            spots.push_back(Spot("S" + std::to_string(index++), spec.centre, spec.radius));
        Rects holes;
        Rects dark;
        SplitHighLightBands(spots, vec2{1024.0f, 768.0f}, holes, dark);
        EXPECT_EQ(holes, c.holes) << c.name;
        EXPECT_EQ(dark, c.dark) << c.name;
    }
}

TEST_F(HighLightTest, TheOverlayListsEachSpotOnceAndDrawsItsBands) {
    auto overlay = Make<CHighLightEx>("CHighLightEx", "Overlay");
    // The spot made under this object can be found in two ways, through the "Spots" list and as a
    // descendant of the overlay.
    auto spots = Make("CHierarchyObject", "Spots", overlay);
    auto listed = Spot("Listed", vec2{512.0f, 384.0f}, 100.0f, spots);
    overlay->OnLoaded();
    ASSERT_EQ(overlay->GetSpots().size(), 1u) << "listed under \"Spots\" and a descendant: one hole";
    auto loose = Spot("Loose", vec2{100.0f, 100.0f}, 10.0f, overlay);
    EXPECT_EQ(overlay->GetSpots().size(), 2u) << "a child added is listed at once";
    // Deleting a spot takes it off the list without a reload, just as adding one puts it on.
    m_hierarchy->DeleteObject(loose);
    ASSERT_EQ(overlay->GetSpots().size(), 1u);
    overlay->OnLoaded();

    CGfxCustom2D& geometry = Geometry(overlay->GetDarkening());
    // Each rectangle has four vertices of its own and two triangles: 5 x 4 = 20 vertices and 5 x 6
    // = 30 indices.
    ASSERT_EQ(geometry.GetPositions().size(), 20u) << "one hole and four dark rectangles";
    EXPECT_EQ(geometry.GetIndices().size(), 30u);
    // The hole comes first in the mesh, with its corners clockwise from the top left; vertices 4
    // to 7 are the band above it.
    const std::vector<vec2> hole(geometry.GetPositions().begin(), geometry.GetPositions().begin() + 4);
    EXPECT_EQ(hole, (std::vector<vec2>{{412, 284}, {612, 284}, {612, 484}, {412, 484}}));
    EXPECT_EQ(geometry.GetTexCoords()[0], (vec2{0.1f, 0.1f}));
    EXPECT_EQ(geometry.GetTexCoords()[2], (vec2{0.9f, 0.9f}));
    EXPECT_EQ(geometry.GetTexCoords()[4], (vec2{0.05f, 0.05f}));
    // The band's outer corners take 0.05 and 0.95, but its lower edge touches the hole and takes
    // the hole's 0.1, so the texture runs on without a jump.
    EXPECT_EQ(geometry.GetTexCoords()[6], (vec2{0.95f, 0.1f}));
    EXPECT_EQ(geometry.GetPositions()[6], (vec2{1024, 284})) << "the band above the hole";
}

TEST_F(HighLightTest, AnOverlayWithoutShowTimeStaysWhileClicksStepForward) {
    std::shared_ptr<CHUD> hud = MakeHud();
    auto inventory = Make<CInventory>("CInventory", "Inventory");
    auto overlay = Make<CHighLightEx>("CHighLightEx", "Overlay");
    Spot("Spot", vec2{512.0f, 384.0f}, 50.0f, overlay);
    for (const char* event : {"OnShow", "OnStepForward", "OnHLFinished"})
        AddAction(overlay, event);
    overlay->OnLoaded();
    EXPECT_FALSE(overlay->IsVisibleFlagSet());
    // Invoke shows the overlay, moves it under the HUD and locks the inventory at once, before the
    // fade has begun.
    overlay->Invoke();
    EXPECT_EQ(overlay->GetParent(), m_hudParent);
    EXPECT_TRUE(overlay->IsVisibleFlagSet());
    EXPECT_TRUE(inventory->IsBusy());
    Step(0.15f);
    // Half of the 0.3-second fade has passed, so the darkness is half of its peak of 200 / 255 and
    // the overlay's own alpha is 0.5.
    EXPECT_NEAR(overlay->GetDarknessAlpha(), 100.0f / 255.0f, 1e-5f);
    EXPECT_NEAR(overlay->GetColor().a, 0.5f, 1e-5f);
    Step(0.16f);
    EXPECT_EQ(Journal(), (Strings{"OnShow"}));
    Step(100.0f);
    overlay->OnMouseClick(CLICK_LEFT, vec2{});
    overlay->OnMouseClick(CLICK_TOUCH, vec2{});
    overlay->OnMouseClick(CLICK_RIGHT, vec2{});
    EXPECT_TRUE(overlay->IsActive()) << "\"Show time\" 0 waits for a close";
    // The left click and the touch each count as a step forward and the right click does not; none
    // of them closes the overlay, since "Hide on click" is off.
    EXPECT_EQ(Journal(), (Strings{"OnShow", "OnStepForward", "OnStepForward"}));
    overlay->Close();
    Step(0.31f);
    EXPECT_FALSE(overlay->IsActive());
    EXPECT_EQ(Journal().back(), "OnHLFinished");
    // Closing undoes what Invoke did: the overlay is back under its old parent, hidden, and the
    // inventory is free.
    EXPECT_EQ(overlay->GetParent(), m_hierarchy->GetRoot());
    EXPECT_FALSE(overlay->IsVisibleFlagSet());
    EXPECT_FALSE(inventory->IsBusy());
}

TEST_F(HighLightTest, OverlayTimersFadesOfZeroAndFinishing) {
    auto overlay = Make<CHighLightEx>("CHighLightEx", "Overlay");
    for (const char* event : {"OnShow", "OnStepForward", "OnHLFinished"})
        AddAction(overlay, event);
    overlay->OnLoaded();

    // "Fade time" 0: each fade completes in one step.
    overlay->m_fadeTime = 0.0f;
    overlay->m_showTime = 2.0f;
    overlay->Invoke();
    Step(0.01f);
    EXPECT_FLOAT_EQ(overlay->GetDarknessAlpha(), overlay->GetPeak());
    Step(1.0f);
    EXPECT_FALSE(overlay->IsDisappearing());
    // The second full second completes the show time of 2. The timer only begins the fade-out; the
    // next step ends the run.
    Step(1.0f);
    EXPECT_TRUE(overlay->IsDisappearing()) << "closed by its timer";
    Step(0.01f);
    EXPECT_FALSE(overlay->IsActive());
    EXPECT_FLOAT_EQ(overlay->GetDarknessAlpha(), 0.0f);
    // A close by the timer is not a click, so no OnStepForward is recorded.
    EXPECT_EQ(Journal(), (Strings{"OnShow", "OnHLFinished"}));

    // Finishing with "Hide on click": shown, closed, finished, each round a step forward.
    Journal().clear();
    overlay->m_fadeTime = 0.3f;
    overlay->m_hideOnClick = true;
    overlay->Invoke();
    float remaining = 0.0f;
    EXPECT_TRUE(overlay->IsAnimating(remaining));
    overlay->FinishAnimations();
    EXPECT_FALSE(overlay->IsActive());
    // The round that finishes the run still adds its step forward afterwards, which is why
    // OnStepForward comes last, after OnHLFinished.
    EXPECT_EQ(Journal(), (Strings{"OnShow", "OnStepForward", "OnHLFinished", "OnStepForward"}));

    // Without it, at most 100 rounds.
    Journal().clear();
    overlay->m_hideOnClick = false;
    overlay->m_showTime = 0.0f;
    overlay->Invoke();
    // With no show time and no closing on a click, nothing would ever end this run, so the number
    // of rounds has to be limited; the overlay is still active afterwards.
    overlay->FinishAnimations();
    EXPECT_TRUE(overlay->IsActive());
    // One OnShow from the start of the run and one OnStepForward for each of the 100 rounds.
    EXPECT_EQ(Journal().size(), 101u);
}

} // namespace
} // namespace ObjectsTest
