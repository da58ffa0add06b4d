// Active and passive elements in real hierarchies with a recording
// renderer, cursor, HUD, comment and mechanics-sound list: the click road
// and its probe, item drops, states, cursors and the hover glimmer.
#include "ObjectsTestSupport.h"

#include "game/inventory/Inventory.h"
#include "game/inventory/Item.h"
#include "game/logic/actions/SignalActions.h"
#include "game/objects/ActiveElement.h"
#include "game/objects/Comment.h"
#include "game/objects/IComment.h"
#include "game/objects/IHUD.h"
#include "game/objects/ObjectHighlightSettings.h"
#include "game/objects/PassiveElement.h"
#include "game/objects/ProjectMechanicsSounds.h"
#include "graphics/GfxObject2D.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxRenderer.h"
#include "graphics/StubGfxRenderer.h"
#include "gui/widgets/Label.h"
#include "platform/windows/ICursor.h"

namespace ObjectsTest {

// The HUD object as the elements read it: its "Bad Use Item Action".
class THudObject : public CHierarchyObject {
    ORVEX_CLASS(THudObject, CHierarchyObject)
public:
    reference_ptr<CCustomAction> m_badUse;
};
// Registered under this name, the reference can be set through Property() and found by code that
// knows the object only through its properties.
ORVEX_REGISTER_CLASS(THudObject, 0) { b.Field("Bad Use Item Action", &THudObject::m_badUse); }

// An image that holds content unless its name contains "broken"; 64 x 32.
class TImage final : public CGfxObject2D, public IGfxImage2D {
public:
    // Stores the name and returns false for any input, so the return value tells nothing about the
    // image; HasContent decides that.
    bool SetImage(const std::string& name) override {
        imageName = name;
        return false;
    }
    // An image without content measures zero, which is how a state with a broken image comes to
    // have no usable size.
    float GetImageWidth() override { return HasContent() ? 64.0f : 0.0f; }
    float GetImageHeight() override { return HasContent() ? 32.0f : 0.0f; }
    const std::string& GetImageName() override { return imageName; }
    // Kept for the glimmer test, which compares the size given to the overlay with that of the
    // element.
    bool SetSize(float w, float h) override {
        size = vec2{w, h};
        return true;
    }
    // "open.png" has content, while "broken.png" and an empty name have none.
    bool HasContent() override { return !imageName.empty() && imageName.find("broken") == std::string::npos; }
    std::string imageName;
    vec2 size;
};

namespace {

class TRenderer final : public TStubGfxRenderer {
public:
    // Each image the elements ask for is a TImage, which is what lets a test cast an overlay and
    // read its name and size.
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return std::make_shared<TImage>(); }
};

class TCursor final : public ICursor {
public:
    void SetNamedCursor(int32_t layer, const std::string& name) override {
        // An empty name leaves a trailing space, as in "cursor 5 ", and the expected journals rely
        // on it.
        Journal().push_back("cursor " + std::to_string(layer) + " " + name);
    }
};

class THud final : public IHUD {
public:
    std::shared_ptr<IHierarchyObject> GetHudObject() override { return object; }
    void ShowHoverText(const std::string& text, const color& colour, const std::string& style) override {
        // Colour and style are dropped, so the journal compares the text alone.
        Journal().push_back("hover " + text);
    }
    void HideHoverText() override { Journal().push_back("hover off"); }
    std::shared_ptr<CScenario> GetTouchSwitcherScenario() override { return nullptr; }
    // Adds a fixed font name that the font test expects to see paired with the cursor context.
    bool CollectLabelFont(std::vector<std::string>& fonts) override {
        fonts.push_back("HoverFont");
        return true;
    }
    std::shared_ptr<IHierarchyObject> object;
};

class TComment final : public IComment {
public:
    void HideComment() override { Journal().push_back("comments hidden"); }
};

class TSounds final : public CProject_MechanicsSounds {
public:
    bool PlaySound(const std::string& name) override {
        Journal().push_back("sound " + name);
        return true;
    }
    void EnsureSound(const std::string& name) override { Journal().push_back("declare " + name); }
};

class ElementsTest : public ObjectsFixture {
public:
    void SetUp() override {
        ObjectsFixture::SetUp();
        m_root.Services().gfxRenderer = std::make_shared<TRenderer>();
        m_root.Services().cursor = std::make_shared<TCursor>();
        // Swaps in the recording list and remembers the one it replaces, which TearDown puts back.
        m_previousSounds = CProject_MechanicsSounds::SetCurrent(m_sounds);
        IComment::Register(m_comment);
        m_events = Make<TEventTarget>("TEventTarget", "Events");
    }
    void TearDown() override {
        // The instances are cleared before the base fixture takes the hierarchy down. The renderer
        // and cursor go after it, so objects released there can still reach them.
        IHUD::SetInstance(nullptr);
        IInventory::SetInstance(nullptr);
        CProject_MechanicsSounds::SetCurrent(m_previousSounds);
        m_comment.reset();
        ObjectsFixture::TearDown();
        m_root.Services().gfxRenderer.reset();
        m_root.Services().cursor.reset();
    }
    // An active element of the cursor type with one action in each list
    // and its widget click events recorded.
    std::shared_ptr<CActiveElement> Element(const std::string& cursorType) {
        auto element = Make<CActiveElement>("CActiveElement", "Element" + std::to_string(++m_count));
        element->m_cursorType = cursorType;
        // The entries carry the list name plus "List", which keeps an action such as "OnClickList"
        // apart from a widget event such as "OnMouseClick" in the journal.
        for (const char* list : {"OnUse", "OnClickWithNoItem", "OnCloseUp", "OnSpeech", "OnClick"})
            AddAction(element, list, std::string(list) + "List");
        EXPECT_TRUE(element->ConnectTrigger("OnMouseClick", m_events, "MouseClick"));
        EXPECT_TRUE(element->ConnectTrigger("OnMouseLeftClick", m_events, "MouseLeftClick"));
        EXPECT_TRUE(element->ConnectTrigger("OnMouseRightClick", m_events, "MouseRightClick"));
        return element;
    }
    // Attaching the settings makes them the current instance, so calling this is enough to put
    // them in force.
    std::shared_ptr<CObjectHighlightSettings> Settings() {
        return Make<CObjectHighlightSettings>("CObjectHighlightSettings", "Glimmer" + std::to_string(++m_count));
    }

    std::shared_ptr<TSounds> m_sounds = std::make_shared<TSounds>();
    std::shared_ptr<CProject_MechanicsSounds> m_previousSounds;
    std::shared_ptr<TComment> m_comment = std::make_shared<TComment>();
    std::shared_ptr<TEventTarget> m_events;
    int m_count = 0;
};

TEST_F(ElementsTest, ClickOrdersByCursorTypeAndClickKind) {
    // A left click hides the comments twice, runs the list of its cursor type, then the list for
    // no item, then the widget events, and OnClick last. The sound belongs to the close-up alone.
    const Strings closeUp{"comments hidden",       "comments hidden", "OnCloseUpList",    "sound Close_up",
                          "OnClickWithNoItemList", "OnMouseClick",    "OnMouseLeftClick", "OnClickList"};
    const Strings use{"comments hidden", "comments hidden",  "OnUseList",  "OnClickWithNoItemList",
                      "OnMouseClick",    "OnMouseLeftClick", "OnClickList"};
    const Strings speech{"comments hidden", "comments hidden",  "OnSpeechList", "OnClickWithNoItemList",
                         "OnMouseClick",    "OnMouseLeftClick", "OnClickList"};
    struct SCase {
        const char* cursorType;
        int32_t kind;
        Strings expected;
    };
    // The type is compared with its case: "close up" is not recognised and falls back to the use
    // order. A right click raises just the widget events and runs no list. A touch runs the lists
    // but raises no mouse event.
    const SCase cases[] = {
        {"Close Up", CLICK_LEFT, closeUp},
        {"close up", CLICK_LEFT, use},
        {"Use", CLICK_LEFT, use},
        {"Speech", CLICK_LEFT, speech},
        {"Close Up", CLICK_RIGHT, {"OnMouseClick", "OnMouseRightClick"}},
        {"Close Up",
         CLICK_TOUCH,
         {"comments hidden", "comments hidden", "OnCloseUpList", "sound Close_up", "OnClickWithNoItemList",
          "OnClickList"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.cursorType) + ", click kind " + std::to_string(c.kind));
        auto element = Element(c.cursorType);
        // Making the element may write to the journal, so it is cleared just before the click.
        Journal().clear();
        element->OnMouseClick(c.kind, vec2{});
        EXPECT_EQ(Journal(), c.expected);
    }

    // Use without an item is the whole left click.
    auto element = Element("Close Up");
    Journal().clear();
    // Takes the same road as a left click, down to the doubled hiding of the comments.
    element->Use(nullptr);
    EXPECT_EQ(Journal(), closeUp);

    // A passive element opens its close-up; a drop only hides the comments.
    auto passive = Make<CPassiveElement>("CPassiveElement", "Window");
    AddAction(passive, "OnCloseUp", "OnCloseUpList");
    ASSERT_TRUE(passive->ConnectTrigger("OnMouseLeftClick", m_events, "MouseLeftClick"));
    Journal().clear();
    passive->OnMouseClick(CLICK_LEFT, vec2{});
    // No item is needed: the drop adds the single "comments hidden" at the end of the expected
    // journal and opens nothing.
    passive->UseOnObject(nullptr);
    EXPECT_EQ(Journal(), (Strings{"comments hidden", "comments hidden", "OnCloseUpList", "sound Close_up",
                                  "OnMouseLeftClick", "comments hidden"}));
}

TEST_F(ElementsTest, AProbeClickLooksAtTheFirstListOnlyAndHasNoSideEffects) {
    auto element = Make<CActiveElement>("CActiveElement", "Chest");
    element->m_cursorType = "Close Up";
    // Marked as an action that the probe would find, but placed in a list that runs second on a
    // real click.
    AddAction(element, "OnClickWithNoItem")->counts = true;
    CActionLogic::SetProbeMode(true);
    CActionLogic::ResetProbe();
    element->ProbeClick();
    EXPECT_FALSE(CActionLogic::WasActionFound()) << "only the close-up list counts";
    AddAction(element, "OnCloseUp")->counts = true;
    // The found flag is kept until it is reset, so each probe has to start from a cleared one to
    // be judged alone.
    CActionLogic::ResetProbe();
    element->ProbeClick();
    EXPECT_TRUE(CActionLogic::WasActionFound());
    // The same click outside probe mode would have hidden comments, run both lists and played the
    // close-up sound.
    EXPECT_TRUE(Journal().empty()) << "no body, sound or comment";
}

TEST_F(ElementsTest, ItemDropsRunTheStaticOrCollectableListAndTheWrongUseResponse) {
    auto inventory = Make<CInventory>("CInventory", "Inventory");
    auto hudObject = Make<THudObject>("THudObject", "HUD");
    auto badUse = Make("CCustomAction", "BadUse");
    AddAction(badUse, "OnTrigger", "BadUseResponse");
    // The reference is set by id, so the action must already exist; the element reaches the
    // response through the HUD object.
    ASSERT_TRUE(Property(hudObject, "Bad Use Item Action")->SetGuid(badUse->GetId()));
    auto hud = std::make_shared<THud>();
    hud->object = hudObject;

    // actionHolds decides whether the guard on the OnUseItem action lets it fire; it has no effect
    // when useItemActions is false.
    struct SCase {
        const char* name;
        bool collectable, useItemActions, actionHolds, staticAction, withHud;
        Strings expected;
    };
    // The wrong-use response needs a collectable item, at least one item action, none that fires,
    // and a HUD. An empty list stays silent, and without a HUD the sound is missing too. An item
    // that is not collectable goes to the static list and leaves OnUseItem alone, even when that
    // holds an action.
    const SCase cases[] = {
        {"actions that all fail", true, true, false, false, true, {"BadUseResponse", "sound Item_Wrong_Use"}},
        {"an action that fires", true, true, true, false, true, {"OnUseItem"}},
        {"no item actions", true, false, false, false, true, {}},
        {"failing without a HUD", true, true, false, false, false, {}},
        {"static item, empty list", false, true, false, false, true, {}},
        {"static item", false, true, true, true, true, {"OnUseStaticItem"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = Make<CActiveElement>("CActiveElement", std::string("Lock ") + c.name);
        if (c.useItemActions)
            Guard(AddAction(element, "OnUseItem"), c.actionHolds);
        if (c.staticAction)
            AddAction(element, "OnUseStaticItem");
        auto item = Make<CItem>("CItem", std::string("Key ") + c.name);
        ASSERT_TRUE(Property(item, "Collectable")->SetBool(c.collectable));
        IHUD::SetInstance(c.withHud ? hud : nullptr);

        // With nothing selected, the item passed to Use would first have to be picked. It sits in
        // no slot, so the use stops before the comments are hidden.
        inventory->SetSelectedItem(nullptr);
        Journal().clear();
        element->Use(item);
        EXPECT_EQ(Journal(), Strings{}) << "nothing held, and an item in no slot cannot be picked: no use";

        // Selecting the item is the sole difference from the attempt above, so the entries that
        // follow come from the use being accepted.
        inventory->SetSelectedItem(item);
        Journal().clear();
        element->Use(item);
        // An accepted drop hides the comments once, not twice as a click does, whatever the lists
        // then do.
        Strings expected{"comments hidden"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(Journal(), expected);
    }
}

TEST_F(ElementsTest, StatesChangeImageAndSizeAndDefaultLeadsTheNames) {
    auto element = Make<CActiveElement>("CActiveElement", "Door");
    element->SetWidth(100.0f);
    element->SetHeight(80.0f);
    element->m_defaultTexture = "door.png";
    // A zero default size means there is no size to apply, so the default state will leave width
    // and height as they are.
    element->m_defTexWidth = 0.0f;
    element->m_defTexHeight = 0.0f;
    auto open = Make<CActiveElementState>("CActiveElementState", "States_Open", element);
    auto broken = Make<CActiveElementState>("CActiveElementState", "States_Broken", element);
    auto shadow = Make<CActiveElementState>("CActiveElementState", "States_Shadow", element);
    open->m_stateName = "Open";
    broken->m_stateName = "Broken";
    // A child state may carry the built-in name; it is listed but does not replace the default
    // state.
    shadow->m_stateName = "Default";
    // Setting the image measures it at once. It must be done with the state already under its
    // element, whose image is borrowed for the measuring.
    ASSERT_TRUE(Property(open, "State Image")->SetString("open.png"));
    ASSERT_TRUE(Property(broken, "State Image")->SetString("broken.png"));
    EXPECT_TRUE(open->m_sizeOk);
    EXPECT_FLOAT_EQ(open->m_width, 64.0f);
    EXPECT_FLOAT_EQ(open->m_height, 32.0f);
    // "broken.png" has no content, so the measure fails and the state is marked as having no size
    // of its own.
    EXPECT_FALSE(broken->m_sizeOk);
    EXPECT_FLOAT_EQ(broken->m_width, 10.0f) << "a failed measure keeps the size";
    EXPECT_EQ(element->GetTextureName(), "") << "measuring puts the element's image back";

    std::vector<std::string> names;
    element->GetStateNames(names);
    // The built-in name leads, then the children follow in the order they were made, so the child
    // called "Default" appears a second time at the end.
    EXPECT_EQ(names, (Strings{"Default", "Open", "Broken", "Default"}));

    EXPECT_TRUE(element->SetState("Default", true));
    // The built-in default wins over the child of the same name, which has no image set.
    EXPECT_EQ(element->GetTextureName(), "door.png");
    EXPECT_FLOAT_EQ(element->GetWidth(), 100.0f) << "a zero default size changes only the image";
    EXPECT_TRUE(element->SetState("Open", true));
    EXPECT_EQ(element->GetCurrentState(), "Open");
    EXPECT_EQ(element->GetTextureName(), "open.png");
    EXPECT_FLOAT_EQ(element->GetWidth(), 64.0f);
    EXPECT_FLOAT_EQ(element->GetHeight(), 32.0f);
    // Now that a default size exists, a state whose measure failed has something to fall back on:
    // 20 x 30 replaces the 64 x 32 left by "Open".
    element->m_defTexWidth = 20.0f;
    element->m_defTexHeight = 30.0f;
    EXPECT_TRUE(element->SetState("Broken", true));
    EXPECT_FLOAT_EQ(element->GetWidth(), 20.0f) << "an unmeasured state takes the default size";
    EXPECT_FLOAT_EQ(element->GetHeight(), 30.0f);
    // An unknown name is refused before anything changes, so state and image remain those of
    // "Broken".
    EXPECT_FALSE(element->SetState("Missing", true));
    EXPECT_EQ(element->GetCurrentState(), "Broken");
    EXPECT_EQ(element->GetTextureName(), "broken.png");
}

TEST_F(ElementsTest, WhileEditedTheDefaultStateFollowsTheImageAndSizeAndTheSoundsAreDeclared) {
    // The flag makes this a hierarchy under editing; the same element made in m_hierarchy further
    // down gets none of this treatment.
    auto editor = NewHierarchy(true);
    Journal().clear();
    auto active = MakeIn<CActiveElement>(*editor, "CActiveElement", "Door");
    auto passive = MakeIn<CPassiveElement>(*editor, "CPassiveElement", "Window");
    // The active element declares both sounds it may play, the passive one just the close-up,
    // which is why that name comes twice.
    EXPECT_EQ(Journal(), (Strings{"declare Item_Wrong_Use", "declare Close_up", "declare Close_up"}));
    active->SetTexture("door.png");
    active->SetWidth(120.0f);
    active->SetHeight(60.0f);
    EXPECT_EQ(active->m_defaultTexture, "door.png");
    EXPECT_FLOAT_EQ(active->m_defTexWidth, 120.0f);
    EXPECT_FLOAT_EQ(active->m_defTexHeight, 60.0f);

    Journal().clear();
    auto game = Make<CActiveElement>("CActiveElement", "Played");
    game->SetTexture("door.png");
    game->SetWidth(120.0f);
    // In play the default state must not follow, or a change of state would overwrite the image
    // and size to return to.
    EXPECT_EQ(game->m_defaultTexture, "");
    // The size still stands at its initial 10 although the width was set to 120.
    EXPECT_FLOAT_EQ(game->m_defTexWidth, 10.0f);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(ElementsTest, CursorsAndHoverTextsWhileHovered) {
    auto hud = std::make_shared<THud>();
    IHUD::SetInstance(hud);
    auto active = Make<CActiveElement>("CActiveElement", "Door");
    active->m_customUseCursor = "hand.png";
    active->m_cursorContext = "DOOR";
    auto passive = Make<CPassiveElement>("CPassiveElement", "Window");
    passive->m_cursorContext = "WINDOW";
    ASSERT_TRUE(Property(passive, "Close up cursor")->SetBool(true));
    // Setting up may already have touched the cursor, so recording starts with the first hover.
    Journal().clear();
    active->OnMouseEnter(nullptr, vec2{});
    active->OnMouseLeave(nullptr, vec2{});
    // The element is not hovered now, so the update caused by the new type clears cursor and text
    // once more: the second "cursor 5 " and "hover off".
    active->SetCursorType("Speech");
    // The custom image belongs to the use cursor, so with the type changed to "Speech" the cursor
    // carries the type's name and no longer hand.png.
    active->OnMouseEnter(nullptr, vec2{});
    // The passive element works on layer 4 and the active one on layer 5, so clearing one does not
    // clear the other.
    passive->OnMouseEnter(nullptr, vec2{});
    passive->OnMouseLeave(nullptr, vec2{});
    // A ready element updates its cursor when its type changes.
    EXPECT_EQ(Journal(), (Strings{"cursor 5 hand.png", "hover DOOR", "cursor 5 ", "hover off", "cursor 5 ", "hover off",
                                  "cursor 5 Speech", "hover DOOR", "cursor 4 Close Up", "hover WINDOW", "cursor 4 ",
                                  "hover off"}));
    std::vector<std::string> fonts;
    // The number selects the ending of the font name: 0 gives _SE, 1 gives _CE and 2 gives
    // _Extras. The property name selects the first part, so the hint with 1 becomes BlackBar_CE.
    EXPECT_TRUE(active->CollectUsedFonts("GPAction Hint", 1, fonts, std::string()));
    EXPECT_TRUE(active->CollectUsedFonts("Cursor Context", 2, fonts, std::string()));
    EXPECT_TRUE(passive->CollectUsedFonts("Cursor Context", 0, fonts, std::string()));
    EXPECT_EQ(fonts, (Strings{"BlackBar_CE", "CursorContext_Extras", "CursorContext_SE"}));
}

TEST_F(ElementsTest, FontTextsPairTheHintsWithTheMinorCommentFontAndTheContextWithTheHudLabel) {
    auto active = Make<CActiveElement>("CActiveElement", "Door");
    active->m_gpaHint = "HINT_DOOR";
    active->m_switcherHint = "HINT_SWITCH";
    active->m_cursorContext = "DOOR";
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    Pairs texts;
    // The texts are set, but each is reported with a font, and there is nothing yet to take a font
    // from.
    active->CollectFontTexts(texts);
    EXPECT_TRUE(texts.empty()) << "no minor comment panel and no HUD: nothing to report";

    // A major panel first: only the first minor panel's font counts.
    for (const auto& [type, font] : {std::pair{"Major", "Shout"}, std::pair{"Minor", "Whisper"}}) {
        auto panel = Make<CComment>("CComment", std::string(type) + "Panel");
        panel->m_commentType = type;
        auto label = Make<CLabel>("CLabel", "Text", panel);
        label->SetFontName(font);
        panel->m_textLabel = label;
        // Called after the type and label are set, so the panel is complete by the time it is
        // loaded.
        panel->OnLoaded();
    }
    auto hud = std::make_shared<THud>();
    IHUD::SetInstance(hud);
    // Cleared so that the comparison covers this call alone.
    texts.clear();
    active->CollectFontTexts(texts);
    // Both hints take "Whisper" from the minor panel although the major one was made first; the
    // context takes the font that the HUD double reports.
    EXPECT_EQ(texts, (Pairs{{"Whisper", "HINT_DOOR"}, {"Whisper", "HINT_SWITCH"}, {"HoverFont", "DOOR"}}));

    // The passive element has no hint texts: only its context.
    auto passive = Make<CPassiveElement>("CPassiveElement", "Window");
    passive->m_cursorContext = "WINDOW";
    texts.clear();
    passive->CollectFontTexts(texts);
    EXPECT_EQ(texts, (Pairs{{"HoverFont", "WINDOW"}}));
}

TEST_F(ElementsTest, TheHoverGlimmerFadesFromWhereItIs) {
    auto settings = Settings();
    auto element = Make<CActiveElement>("CActiveElement", "Door");
    // The overlay copies this image, so it has to be set before the hover that creates it.
    element->SetTexture("door.png");
    element->OnMouseEnter(nullptr, vec2{});
    EXPECT_FALSE(element->GetGlimmer().GetOverlay()) << "the kind is disabled by default";
    // The setting is read on entering: the earlier hover made no overlay, and enabling the kind
    // takes another OnMouseEnter to show.
    ASSERT_TRUE(Property(settings, "Enabled", "ActiveElement")->SetBool(true));
    ASSERT_TRUE(Property(settings, "FadeIn Time", "ActiveElement")->SetFloat(0.0f));
    element->OnMouseEnter(nullptr, vec2{});
    auto overlay = element->GetGlimmer().GetOverlay();
    ASSERT_TRUE(overlay);
    auto* image = dynamic_cast<TImage*>(overlay.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(overlay->GetBlendMode(), 2);
    EXPECT_EQ(image->imageName, "door.png");
    // The overlay is stretched to the element's 100 x 100 instead of keeping the image's own 64 x
    // 32.
    EXPECT_EQ(image->size, (vec2{100.0f, 100.0f}));
    element->Update(0.016f);
    EXPECT_FLOAT_EQ(element->GetGlimmer().GetLevel(), 1.0f) << "a zero fade-in peaks in one update";
    EXPECT_EQ(element->GetGlimmer().GetPhase(), CHoverGlimmer::kSteady);
    // The overlay's alpha is level times intensity: the full level 1.0 at the default intensity of
    // 0.5 gives 0.5.
    EXPECT_FLOAT_EQ(overlay->GetColor()->a, 0.5f);

    ASSERT_TRUE(Property(settings, "FadeOut Time", "ActiveElement")->SetFloat(1.0f));
    ASSERT_TRUE(Property(settings, "FadeIn Time", "ActiveElement")->SetFloat(1.0f));
    element->OnMouseLeave(nullptr, vec2{});
    element->Update(0.25f);
    // A fade-out of one second loses 0.25 in a quarter of a second: 1.0 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(element->GetGlimmer().GetLevel(), 0.75f);
    element->OnMouseEnter(nullptr, vec2{});
    // The fade-in goes on from the level reached, 0.75 + 0.125 = 0.875; restarting from zero would
    // give 0.125.
    element->Update(0.125f);
    EXPECT_FLOAT_EQ(element->GetGlimmer().GetLevel(), 0.875f) << "entering again turns back from there";
    ASSERT_TRUE(Property(settings, "Intensity", "ActiveElement")->SetFloat(1.0f));
    // A step of zero time leaves the level at 0.875 but still writes the colour, so the new
    // intensity of 1.0 gives 0.875 * 1.0.
    element->Update(0.0f);
    EXPECT_FLOAT_EQ(overlay->GetColor()->a, 0.875f) << "a new intensity shows at the next update";
    // One item is the element's own image and the other the overlay, which repeated hovers reuse.
    EXPECT_EQ(element->GetGfxItems().size(), 2u) << "the overlay is made once";

    // Without settings a running fade holds.
    element->OnMouseLeave(nullptr, vec2{});
    m_hierarchy->DeleteObject(settings);
    EXPECT_FALSE(CObjectHighlightSettings::GetInstance());
    // With the settings present, half a second of the one-second fade-out would have brought the
    // level down to 0.375.
    element->Update(0.5f);
    EXPECT_FLOAT_EQ(element->GetGlimmer().GetLevel(), 0.875f);
}

TEST_F(ElementsTest, SettingsLastAttachedWinAndAnyDetachClears) {
    auto first = Settings();
    auto second = Settings();
    EXPECT_EQ(CObjectHighlightSettings::GetInstance(), second);
    // The defaults differ by kind: the passive elements have to be enabled first, while the
    // minigame objects glow at full intensity from the start.
    EXPECT_FALSE(second->GetGroup(GLIMMER_PASSIVE_ELEMENT).enabled);
    EXPECT_TRUE(second->GetGroup(GLIMMER_MINIGAME_OBJECT).enabled);
    EXPECT_FLOAT_EQ(second->GetGroup(GLIMMER_MINIGAME_OBJECT).intensity, 1.0f);
    // The settings removed here are not the current ones, yet the instance is cleared and does not
    // stay with the second, which is still attached.
    m_hierarchy->DeleteObject(first);
    EXPECT_FALSE(CObjectHighlightSettings::GetInstance());

    auto settings = Settings();
    // The group is looked up by this exact spelling, so the string has to match it letter for
    // letter.
    ASSERT_TRUE(Property(settings, "Enabled", "PasiveElement")->SetBool(true));
    auto passive = Make<CPassiveElement>("CPassiveElement", "Window");
    passive->SetTexture("window.png");
    // Lifts the element's own ban, so the refusal checked next cannot be put down to that
    // property.
    ASSERT_TRUE(Property(passive, "No glimmering")->SetBool(false));
    EXPECT_TRUE(passive->IsReady());
    EXPECT_FALSE(passive->CanGlimmer()) << "a passive element never glimmers for hints";
    passive->OnMouseEnter(nullptr, vec2{});
    EXPECT_TRUE(passive->GetGlimmer().GetOverlay()) << "but it glows while hovered";
}

TEST_F(ElementsTest, ThePulseGlimmerSwitchesAndPulsesBetweenHalfAndFullIntensity) {
    auto settings = Settings();
    auto piece = Make<CPanel>("CPanel", "Piece");
    piece->SetTexture("piece.png");
    // The pulse is not part of the panel: it is handed the panel on each call and keeps just its
    // own overlay and phase.
    CPulseGlimmer pulse;
    pulse.Switch(*piece, true);
    ASSERT_TRUE(pulse.GetOverlay());
    // Both start outside the expected range, so the first sample replaces them and neither can
    // pass untouched.
    float lowest = 2.0f, highest = 0.0f;
    // 40 steps of 0.05 make two seconds of pulsing, enough samples to come within 0.001 of the
    // peak.
    for (int i = 0; i < 40; ++i) {
        pulse.Update(*piece, 0.05f);
        lowest = std::min(lowest, pulse.GetOverlay()->GetColor()->a);
        highest = std::max(highest, pulse.GetOverlay()->GetColor()->a);
    }
    // The intensity of this kind is 1.0 by default, so half of it, 0.5, is the floor of the pulse.
    EXPECT_GE(lowest, 0.5f);
    EXPECT_NEAR(highest, 1.0f, 1e-3f);
    // The phase wraps round and stays below 1 however long the pulse has run.
    EXPECT_LT(pulse.GetPhase(), 1.0f);

    ASSERT_TRUE(Property(settings, "Enabled", "MinigameObject")->SetBool(false));
    pulse.Switch(*piece, false);
    // Switching off hides the overlay but keeps it, which is why it can still be asked here.
    EXPECT_FALSE(pulse.GetOverlay()->GetVisible()) << "switching off is never refused";
    pulse.Switch(*piece, true);
    EXPECT_FALSE(pulse.IsOn()) << "switching on is refused while the kind is disabled";
    // A refused switch must leave the kept overlay hidden as well, not just report that the pulse
    // is off.
    EXPECT_FALSE(pulse.GetOverlay()->GetVisible());
}

} // namespace
} // namespace ObjectsTest
