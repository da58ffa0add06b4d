// Push buttons driven through the real input service: the state image each
// step shows, the events, sounds and lists of mouse and touch presses, the
// hover text and cursor, and the caption's text and place.
#include "ButtonTestSupport.h"

#include "graphics/IGfxText2D.h"

#include <functional>
#include <sstream>

namespace WidgetTest {
namespace {

// Feeds pointer, touch and gesture input to one button named B and compares the outcome with
// literal values: an image name, a list of log lines, a caption position. Move, Down and Up queue
// an event and then run a frame, so a check can follow directly. The parameterised suites derive
// from this fixture and take their steps from tables of functions that receive the fixture by
// reference, so whatever those functions touch has to be public. The later tests work on the
// caption and image drawables themselves, and the last suite writes a button's whole look to a
// string to compare it across a reload.
class Buttons : public ButtonFixture {
public:
    // The base fixture has to be set up first, because AddButton works on what it builds.
    void SetUp() override {
        ButtonFixture::SetUp();
        button = AddButton("B");
    }
    // The arguments run up, down, over, the same order as the fields of the case structs. An empty
    // string takes that image away.
    void Textures(const std::string& up, const std::string& down, const std::string& over) {
        Set(button, "Texture Name (up)", up);
        Set(button, "Texture Name (down)", down);
        Set(button, "Texture Name (over)", over);
    }
    void Move(const vec2& p) {
        Queue().OnMove(p, 0);
        Frame();
    }
    // The press lands where the pointer already is, so a test moves the pointer onto the button
    // first. Button 0 is the left one and 1 the right, as the logged event names show.
    void Down(int32_t mouseButton = 0) {
        Queue().OnButtonDown(input->GetPointerPosition(), mouseButton, 0);
        Frame();
    }
    // Releases at the current pointer position, which may by now be off the button; the
    // press-and-move-off case depends on that.
    void Up(int32_t mouseButton = 0) {
        Queue().OnButtonUp(input->GetPointerPosition(), mouseButton, 0);
        Frame();
    }
    std::shared_ptr<CButton> button;
};

// --- looks ---------------------------------------------------------------------------------------

struct LookStep {
    // Steps build on each other: each one starts from the state the step before it left, so
    // reordering them changes the expected images.
    std::function<void(Buttons&)> act;
    // Image name expected right after the step, or an empty string when no image shows.
    const char* shown;
};

struct LookCase {
    // Becomes part of the test's name, so it must be unique within its table and made of letters
    // and digits only.
    const char* name;
    // When this is empty another image stands in at rest: with only down.png set, the button shows
    // down.png before any input.
    const char* up;
    // Both an empty name and button_down.png count as no pressed image. A press then keeps the
    // hover image, so up.png with over.png shows over.png while pressed.
    const char* down;
    // Without this one the button keeps its up image under the pointer, and when the down image is
    // missing too, also while pressed.
    const char* over;
    // Expected before any step has run, when the pointer has not yet been moved onto the button.
    const char* rest;
    std::vector<LookStep> steps;
};

class ButtonLooks : public Buttons, public ::testing::WithParamInterface<LookCase> {};

TEST_P(ButtonLooks, ShowTheImageOfEachState) {
    const LookCase& c = GetParam();
    Textures(c.up, c.down, c.over);
    // Checked apart from the steps, so a wrong starting image is not mistaken for a fault in the
    // first step.
    EXPECT_EQ(Shown(button), c.rest) << "at rest";
    for (size_t i = 0; i < c.steps.size(); ++i) {
        c.steps[i].act(*this);
        EXPECT_EQ(Shown(button), c.steps[i].shown) << "step " << i;
    }
}

void Enter(Buttons& f) { f.Move(kInside); }
void Press(Buttons& f) { f.Down(); }
void Release(Buttons& f) { f.Up(); }
// Also used with the button still held: the AllThree case goes from down.png straight to up.png,
// so a press only shows while the pointer is over the button.
void Leave(Buttons& f) { f.Move(kOutside); }
void RightPress(Buttons& f) { f.Down(1); }
void TouchStart(Buttons& f) { f.TouchPress(kInside, GESTURESTATE_BEGAN); }
// The pressed image outlasts the touch: down.png is still shown after this step and after the
// first Tick, and up.png returns at the second.
void TouchEnd(Buttons& f) { f.TouchPress(kInside, GESTURESTATE_ENDED); }
// Updates the hierarchy directly and queues no input, which lets a case count updates one by one.
void Tick(Buttons& f) { f.hierarchy->Update(0.02f); }

// clang-format off
const LookCase kLookCases[] = {
    {"OnlyUpInEveryState",
     "up.png",
     "",
     "",
     "up.png",
     {{Enter, "up.png"}, {Press, "up.png"}, {Release, "up.png"}, {Leave, "up.png"}}},
    {"PressedFallsBackToOver",
     "up.png",
     "",
     "over.png",
     "up.png",
     {{Enter, "over.png"}, {Press, "over.png"}, {Release, "over.png"}, {Leave, "up.png"}}},
    {"PlaceholderDownImageCountsAsAbsent",
     "up.png",
     "button_down.png",
     "over.png",
     "up.png",
     {{Enter, "over.png"}, {Press, "over.png"}}},
    {"AllThree",
     "up.png",
     "down.png",
     "over.png",
     "up.png",
     {{Enter, "over.png"}, {Press, "down.png"}, {Release, "over.png"}, {Press, "down.png"}, {Leave, "up.png"}}},
    {"RightPressChangesNothing",
     "up.png",
     "down.png",
     "over.png",
     "up.png",
     {{Enter, "over.png"}, {RightPress, "over.png"}}},
    {"TouchPressKeepsThePressedImageForTwoUpdates",
     "up.png",
     "down.png",
     "over.png",
     "up.png",
     {{TouchStart, "down.png"}, {TouchEnd, "down.png"}, {Tick, "down.png"}, {Tick, "up.png"}, {Tick, "up.png"}}},
    {"NoImageShowsNothing", "", "", "", "", {{Enter, ""}, {Press, ""}}},
    {"OnlyDownStandsInForTheOthers", "", "down.png", "", "down.png", {{Enter, "down.png"}, {Press, "down.png"}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Button, ButtonLooks, ::testing::ValuesIn(kLookCases),
                         [](const ::testing::TestParamInfo<LookCase>& info) { return info.param.name; });

// --- events -------------------------------------------------------------------------------------------

struct EventCase {
    const char* name;
    // Switches only the sound lines. The events and the action lists must come out the same either
    // way.
    bool sounds;
    std::function<void(Buttons&)> act;
    // The complete log in order; an extra, missing or swapped line fails the case.
    Lines expected;
};

class ButtonEvents : public Buttons, public ::testing::WithParamInterface<EventCase> {};

TEST_P(ButtonEvents, ArriveInOrder) {
    const EventCase& c = GetParam();
    Textures("up.png", "down.png", "over.png");
    Set(button, "Plays mechanics sounds", c.sounds ? "1" : "0");
    // Drops whatever the setup above logged, so the comparison starts with the first line that the
    // case itself causes.
    Log().clear();
    c.act(*this);
    EXPECT_EQ(Events(), c.expected);
    // Holds for every case, including a release off the button and a cancelled touch: no sequence
    // may leave the button stuck in its pressed state.
    EXPECT_FALSE(button->IsPressed());
}

// The event comes first, then the sound, then the action list. This constant and the next are
// copied into kEventCases during start-up, so they must stay defined above it.
const Lines kEnterWithSound = {"B OnMouseEnter", "sound Button_Over", "B OnMouseEnter action"};
// The release is reported before the click, each general event before its left-button form, and
// the click sound comes after the click's action list.
const Lines kLeftClickWithSound = {"B OnMouseEnter",
                                   "sound Button_Over",
                                   "B OnMouseEnter action",
                                   "B OnMouseButtonDown",
                                   "B OnMouseLeftButtonDown",
                                   "B OnMouseButtonUp",
                                   "B OnMouseLeftButtonUp",
                                   "B OnMouseClick",
                                   "B OnMouseLeftClick",
                                   "B OnClick 110,110",
                                   "B action",
                                   "sound Button_Click"};

const EventCase kEventCases[] = {
    {"LeftClick", true,
     [](Buttons& f) {
         f.Move(kInside);
         f.Down();
         f.Up();
     },
     kLeftClickWithSound},
    {"SoundsOffStillRunTheLists",
     false,
     [](Buttons& f) {
         f.Move(kInside);
         f.Down();
         f.Up();
         f.Move(kOutside);
     },
     {"B OnMouseEnter", "B OnMouseEnter action", "B OnMouseButtonDown", "B OnMouseLeftButtonDown", "B OnMouseButtonUp",
      "B OnMouseLeftButtonUp", "B OnMouseClick", "B OnMouseLeftClick", "B OnClick 110,110", "B action",
      "B OnMouseLeave", "B OnMouseLeave action"}},
    {"PressMoveOffRelease",
     true,
     [](Buttons& f) {
         // The button still hears the release after the pointer has left, but no click follows.
         // Leaving logs its event and action list and, unlike entering, no sound.
         f.Move(kInside);
         f.Down();
         f.Move(kOutside);
         f.Up();
     },
     {"B OnMouseEnter", "sound Button_Over", "B OnMouseEnter action", "B OnMouseButtonDown", "B OnMouseLeftButtonDown",
      "B OnMouseLeave", "B OnMouseLeave action", "B OnMouseButtonUp", "B OnMouseLeftButtonUp"}},
    {"RightClickPlaysNoSound",
     true,
     [](Buttons& f) {
         // A right click reports its own down, up and click events, but neither OnClick nor the
         // button's action list, and so no click sound.
         f.Move(kInside);
         f.Down(1);
         f.Up(1);
     },
     {"B OnMouseEnter", "sound Button_Over", "B OnMouseEnter action", "B OnMouseButtonDown", "B OnMouseRightButtonDown",
      "B OnMouseButtonUp", "B OnMouseRightButtonUp", "B OnMouseClick", "B OnMouseRightClick"}},
    {"CompletedTouchPressClicksOnce",
     true,
     [](Buttons& f) {
         // A touch logs no enter, leave or button-down lines. Nothing is logged at the start of
         // the press either, as the cancelled case shows; the click waits for the press to end.
         f.TouchPress(kInside, GESTURESTATE_BEGAN);
         f.TouchPress(kInside, GESTURESTATE_ENDED);
         // The tap of the same touch reaches the button as a touch click and
         // is ignored.
         f.Tap(kInside);
     },
     {"B OnMouseClick", "B OnMouseLeftClick", "B OnClick 110,110", "B action", "sound Button_Click"}},
    {"CancelledTouchPressDoesNotClick",
     true,
     [](Buttons& f) {
         f.TouchPress(kInside, GESTURESTATE_BEGAN);
         f.TouchPress(kInside, GESTURESTATE_CANCELLED);
     },
     {}},
    {"MousePressGestureIsNotATouch", true,
     [](Buttons& f) {
         f.Move(kInside);
         SGestureEvent press;
         press.kind = GESTURE_PRESS;
         press.state = GESTURESTATE_BEGAN;
         press.position = kInside;
         // Handed straight to the manager under the mouse's own sequence id, which is what tells
         // this press gesture apart from a finger's.
         f.Manager().OnGestureBegan(CWidgetsInputManager::kMouseSequence, press);
         // Has to be checked between start and end, because after the end the button would read as
         // not pressed even if it had taken the gesture for a touch.
         EXPECT_FALSE(f.button->IsPressed());
         press.state = GESTURESTATE_ENDED;
         f.Manager().OnGestureEnded(CWidgetsInputManager::kMouseSequence, press);
     },
     kEnterWithSound},
};

INSTANTIATE_TEST_SUITE_P(Button, ButtonEvents, ::testing::ValuesIn(kEventCases),
                         [](const ::testing::TestParamInfo<EventCase>& info) { return info.param.name; });

// --- hover text, cursor, sounds registered --------------------------------------------------------------

TEST_F(Buttons, HoverTextAndCursorFollowThePointer) {
    Set(button, "Cursor Context Text", "TIP");
    Set(button, "Cursor Context Background Texture", "tip.png");
    Set(button, "Cursor", "Hand");
    Log().clear();
    Move(kInside);
    EXPECT_EQ(cursor->GetLayerState(CButton::kCursorLevel).name, "Hand");
    Move(kOutside);
    // A layer of -1 means that the button has given its cursor level back; the name is not
    // compared here.
    EXPECT_EQ(cursor->GetLayerState(CButton::kCursorLevel).layer, -1);
    EXPECT_EQ(Events(), (Lines{"B OnMouseEnter", "hud show TIP on tip.png", "B OnMouseEnter action", "B OnMouseLeave",
                               "hud hide", "B OnMouseLeave action"}));
}

TEST_F(Buttons, DefaultCursorAndNoHoverTextLeaveCursorAndHudAlone) {
    // Puts a cursor on the very level the button uses. If a button without a cursor of its own
    // wrote to or cleared that level, on entering or on leaving, "Wait" would be gone.
    cursor->SetNamedCursor(CButton::kCursorLevel, "Wait");
    Move(kInside);
    Move(kOutside);
    EXPECT_EQ(cursor->GetLayerState(CButton::kCursorLevel).name, "Wait");
    // Searching backwards from position 0 can only match at the start of the line, so this rejects
    // lines that begin with "hud" and no others.
    for (const std::string& line : Log())
        EXPECT_EQ(line.rfind("hud", 0), std::string::npos) << line;
}

TEST_F(Buttons, WithoutHudHoverTextIsSkipped) {
    // The hover text is set but there is no HUD to show it. Entering and leaving must still log
    // their events and run both action lists.
    IHUD::SetInstance(nullptr);
    Set(button, "Cursor Context Text", "TIP");
    Move(kInside);
    Move(kOutside);
    EXPECT_EQ(Events(), (Lines{"B OnMouseEnter", "B OnMouseEnter action", "B OnMouseLeave", "B OnMouseLeave action"}));
}

TEST_F(Buttons, AttachingRegistersBothMechanicsSounds) {
    // Compares the whole list, so the order counts and a sound registered twice would fail. Adding
    // the button in SetUp is enough; no input is needed.
    EXPECT_EQ(sounds->registered, (std::vector<std::string>{"Button_Click", "Button_Over"}));
}

TEST_F(Buttons, FontReportAddsTheHoverFont) {
    Set(button, "Cursor Context Text", "TIP");
    Set(button, "Caption", "PLAY");
    std::vector<std::pair<std::string, std::string>> texts;
    button->CollectFontTexts(texts);
    // The caption may stand anywhere in the report, and is listed by its key PLAY rather than the
    // translated "Play" that is drawn.
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::make_pair(std::string("Default"), std::string("PLAY"))),
              texts.end());
    // The hover pair has to be the last one, after everything the button reports for its caption.
    EXPECT_EQ(texts.back(), std::make_pair(std::string("HoverFont"), std::string("TIP")));
}

// --- caption ----------------------------------------------------------------------------------------------

struct CaptionCase {
    const char* name;
    // 0 is left, 1 right and 2 centre; a value outside the list, such as 7, centres as well.
    int32_t horizontal;
    // 1 is top, 2 centre and 3 bottom; here too an unlisted value, such as -1, centres.
    int32_t vertical;
    // Added to the aligned position before rounding: a centred y of 10 with an offset of -2.5
    // gives 7.5 and ends at 8.
    vec2 offset;
    // Odd widths bring out the rounding: 41 in a 100 wide button centres at 29.5, which becomes
    // 30, while right alignment gives exactly 59.
    float textWidth;
    vec2 expected;
};

class ButtonCaption : public Buttons, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(ButtonCaption, IsPlacedInWholePixels) {
    const CaptionCase& c = GetParam();
    Set(button, "Caption", "PLAY");
    button->SetWidth(100.0f);
    auto text = std::dynamic_pointer_cast<TText>(button->GetCaptionItem());
    ASSERT_NE(text, nullptr);
    // Written straight into the test drawable, so the expected positions follow from the case and
    // not from the length of the word.
    text->width = c.textWidth;
    Set(button, "Horizontal Align", std::to_string(c.horizontal));
    Set(button, "Vertical Align", std::to_string(c.vertical));
    button->FindProperty("Caption offset", "")->SetVec2(c.offset);
    // Lays the caption out with the width, alignment and offset set above.
    hierarchy->Update(0.02f);
    EXPECT_EQ(text->GetTransform()->GetTranslation(), c.expected);
}

const CaptionCase kCaptionCases[] = {
    {"CentredOddWidth", 2, 2, {}, 41.0f, {30.0f, 10.0f}},
    {"UnlistedValuesCentre", 7, -1, {}, 41.0f, {30.0f, 10.0f}},
    {"TopLeft", 0, 1, {}, 41.0f, {0.0f, 0.0f}},
    {"BottomRight", 1, 3, {}, 41.0f, {59.0f, 20.0f}},
    {"OffsetAfterAlignment", 2, 2, {3.0f, -2.5f}, 40.0f, {33.0f, 8.0f}},
};

INSTANTIATE_TEST_SUITE_P(Button, ButtonCaption, ::testing::ValuesIn(kCaptionCases),
                         [](const ::testing::TestParamInfo<CaptionCase>& info) { return info.param.name; });

// The button is 100 wide and each letter counts for 10, so "Play" is 40 wide and starts at 30,
// while "Quit now" is 80 wide and starts at 10.
TEST_F(Buttons, CaptionShowsTheLocalisedTextAndIsCentredAgainAtOnce) {
    auto text = std::dynamic_pointer_cast<TText>(button->GetCaptionItem());
    ASSERT_NE(text, nullptr);
    button->SetCaption("PLAY");
    // The button keeps the key it was given; only the drawable holds the translation.
    EXPECT_EQ(button->GetCaption(), "PLAY");
    EXPECT_EQ(text->GetText(), "Play");
    EXPECT_EQ(text->GetTransform()->GetTranslation(), (vec2{30.0f, 10.0f}));
    // No update in between: the change lays the caption out itself.
    button->SetCaption("QUIT");
    EXPECT_EQ(text->GetText(), "Quit now");
    EXPECT_EQ(text->GetTransform()->GetTranslation(), (vec2{10.0f, 10.0f}));
    // A key the dictionary lacks shows itself.
    button->SetCaption("NOPE");
    EXPECT_EQ(text->GetText(), "NOPE");
    EXPECT_EQ(text->GetFontName(), "Default");
    Set(button, "Font Name", "Title");
    EXPECT_EQ(text->GetFontName(), "Title");
}

// A button moved into another hierarchy (a dialog shown over a scene) draws
// there through a new caption drawable, which shows the same words.
TEST_F(Buttons, CaptionMovedIntoAnotherHierarchyKeepsItsWords) {
    button->SetCaption("PLAY");
    Set(button, "Font Name", "Title");
    auto other = std::dynamic_pointer_cast<CHierarchy>(Root().CreateHierarchy(false));
    ASSERT_NE(other, nullptr);
    hierarchy->MoveObject(button, other->GetRoot(), false);
    ASSERT_EQ(button->GetHierarchy(), std::static_pointer_cast<IHierarchy>(other));
    // Fetched only after the move, since a pointer taken earlier would refer to the drawable of
    // the old hierarchy.
    auto text = std::dynamic_pointer_cast<TText>(button->GetCaptionItem());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Play");
    EXPECT_EQ(text->GetFontName(), "Title");
    EXPECT_TRUE(text->GetVisible());
    // The button goes back first, so the temporary hierarchy is unloaded without it.
    other->MoveObject(button, hierarchy->GetRoot(), false);
    other->Unload();
}

TEST_F(Buttons, CaptionDrawsAboveTheStateImagesAndFollowsVisibility) {
    // All three names are needed: an image without a name is null, and the loop below reads the
    // order of each.
    Textures("up.png", "down.png", "over.png");
    // Gives the drawables fresh order numbers before they are compared.
    button->RestampDrawOrder();
    const uint32_t caption = button->GetCaptionItem()->GetOrder();
    for (const auto& image : {button->GetNormalImage(), button->GetPressedImage(), button->GetOverImage()})
        EXPECT_LT(image->GetOrder(), caption);
    button->Hide();
    EXPECT_FALSE(button->GetCaptionItem()->GetVisible());
    // Hiding has to reach the caption and the state image alike, and Show brings back the image
    // that fits the state.
    EXPECT_EQ(Shown(button), "");
    button->Show();
    EXPECT_TRUE(button->GetCaptionItem()->GetVisible());
    EXPECT_EQ(Shown(button), "up.png");
}

TEST_F(Buttons, ImagesTakeSizeColourAndBlendModeAndGoWithTheirName) {
    // Colour and blend mode are set before the texture names, so they have to reach images that
    // are named later.
    button->FindProperty("Image Color", "")->SetColor(color{0.5f, 1.0f, 1.0f, 1.0f});
    Set(button, "Alpha Blend Mode", "2");
    Textures("up.png", "down.png", "");
    auto up = std::dynamic_pointer_cast<TImage>(button->GetNormalImage());
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->size, (vec2{100.0f, 40.0f}));
    EXPECT_EQ(up->GetBlendMode(), 2);
    EXPECT_FLOAT_EQ(up->GetColor()->r, 0.5f);
    // The image follows the new height at once, without an update in between.
    button->SetHeight(60.0f);
    EXPECT_EQ(up->size, (vec2{100.0f, 60.0f}));
    // Counted while both images exist, so that clearing one name must remove exactly one drawable
    // and leave the others in place.
    const size_t items = button->GetGfxItems().size();
    Set(button, "Texture Name (down)", "");
    EXPECT_EQ(button->GetPressedImage(), nullptr);
    EXPECT_EQ(button->GetGfxItems().size(), items - 1);
}

TEST_F(Buttons, DisabledButtonKeepsItsImageAndTakesNoPointer) {
    Textures("up.png", "down.png", "over.png");
    Move(kInside);
    // Disabled while the pointer is on it: the hover image stays for the moment, and the check
    // after the pointer has left and returned finds up.png.
    button->SetEnabled(false);
    EXPECT_EQ(Shown(button), "over.png");
    Move(kOutside);
    // Only what follows the return of the pointer is checked for silence; anything logged while it
    // was leaving is dropped here.
    Log().clear();
    Move(kInside);
    Down();
    Up();
    EXPECT_EQ(Shown(button), "up.png");
    EXPECT_EQ(Events(), Lines{});
}

// --- loading ------------------------------------------------------------------------------------

// What a button shows: each state image's texture, visibility, colour,
// blend mode and size, and the caption's words, font, colour, visibility
// and whether it draws above the images.
std::string LookOf(const std::shared_ptr<CButton>& button) {
    std::ostringstream out;
    for (const auto& item : {button->GetNormalImage(), button->GetPressedImage(), button->GetOverImage()}) {
        auto image = std::dynamic_pointer_cast<TImage>(item);
        // A missing image still writes a mark, so the three places keep their order and an image
        // that turns up in the wrong slot changes the string.
        if (!image) {
            out << "[none]";
            continue;
        }
        const color* tint = image->GetColor();
        // Flags print as 1 or 0. The draw order is written as a comparison with the caption,
        // because the raw numbers may differ between two hierarchies that look the same.
        out << "[" << image->imageName << " visible " << image->GetVisible() << " colour " << tint->r << "," << tint->g
            << "," << tint->b << "," << tint->a << " blend " << image->GetBlendMode() << " size " << image->size.x
            << "x" << image->size.y << " below " << (image->GetOrder() < button->GetCaptionItem()->GetOrder()) << "]";
    }
    const auto& caption = button->GetCaptionItem();
    auto text = std::dynamic_pointer_cast<IGfxText2D>(caption);
    const color* tint = caption->GetColor();
    out << " caption \"" << text->GetText() << "\" in " << text->GetFontName() << " visible " << caption->GetVisible()
        << " colour " << tint->r << "," << tint->g << "," << tint->b << "," << tint->a;
    return out.str();
}

struct LoadedLookCase {
    const char* name;
    // Class name handed to AddButton. The toggle button goes through the same checks as the plain
    // one.
    const char* cls;
    const char* up;
    const char* down;
    const char* over;
    // Written to the "Pressed" property, so the state is set without any pointer input.
    bool pressed;
    bool hidden;
};

class ButtonLoadedLook : public Buttons, public ::testing::WithParamInterface<LoadedLookCase> {};

// A loaded button works its look out once, at the end of its load: what it
// shows then is what the same button made at run time shows.
TEST_P(ButtonLoadedLook, IsTheLookOfTheButtonItWasSavedFrom) {
    const LoadedLookCase& c = GetParam();
    auto parent = Add<CWidget>("Parent", 0.0f, 0.0f, 400.0f, 300.0f);
    // Parent, image and text colours each lower different channels: green and alpha here, red for
    // the image, blue for the text. A colour that is lost or mixed up in loading therefore changes
    // the printed numbers.
    parent->SetColor(color{1.0f, 0.5f, 1.0f, 0.75f});
    auto made = AddButton(std::string("Made") + c.name, c.cls);
    ASSERT_NE(made, nullptr);
    hierarchy->MoveObject(made, parent, false);
    made->FindProperty("Image Color", "")->SetColor(color{0.5f, 1.0f, 1.0f, 1.0f});
    made->FindProperty("Text Color", "")->SetColor(color{1.0f, 1.0f, 0.25f, 1.0f});
    Set(made, "Alpha Blend Mode", "2");
    Set(made, "Caption", "QUIT");
    Set(made, "Texture Name (up)", c.up);
    Set(made, "Texture Name (down)", c.down);
    Set(made, "Texture Name (over)", c.over);
    Set(made, "Pressed", c.pressed ? "1" : "0");
    if (c.hidden)
        made->Hide();
    // Taken before the reload, as a plain string that does not depend on the objects it describes.
    const std::string look = LookOf(made);
    // These three pointers, including the button from SetUp, would otherwise keep objects of the
    // old hierarchy alive across the reload.
    made.reset();
    button.reset();
    parent.reset();
    Reload();
    // Looked up afresh by name under the parent, which also shows that the button came back in its
    // place in the tree.
    auto loaded = std::dynamic_pointer_cast<CButton>(
        hierarchy->GetRoot()->FindChild("Parent")->FindChild(std::string("Made") + c.name));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(LookOf(loaded), look);
}

// Covers missing images, a pressed state without a pointer, and hidden buttons, whose images and
// caption must load as invisible.
const LoadedLookCase kLoadedLookCases[] = {
    {"AllImages", "CButton", "up.png", "down.png", "over.png", false, false},
    {"NoImage", "CButton", "", "", "", false, false},
    {"OverOnly", "CButton", "", "", "over.png", false, false},
    {"PressedAtRest", "CButton", "up.png", "down.png", "over.png", true, false},
    {"Hidden", "CButton", "up.png", "", "over.png", false, true},
    {"Toggle", "CToggleButton", "up.png", "down.png", "", false, false},
    {"ToggleHidden", "CToggleButton", "up.png", "down.png", "over.png", true, true},
};

INSTANTIATE_TEST_SUITE_P(Button, ButtonLoadedLook, ::testing::ValuesIn(kLoadedLookCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace WidgetTest
