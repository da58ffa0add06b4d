// Edit boxes driven through the real input service: keys and characters go
// through the input queue and the widget input manager to a box inside an
// open dialog. Texts are measured by the test renderer at 10 pixels a byte,
// so the caret glyph "|" is 10 wide.
#include "ButtonTestSupport.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/FunctionDef.h"
#include "core/rtti/StringUtils.h"
#include "gui/dialogs/Dialog.h"
#include "gui/widgets/EditBox.h"
#include "gui/widgets/KeyTrigger.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace WidgetTest {

// A dialog the hierarchy can create by class name.
class TEditDialog : public CDialog {
    ORVEX_CLASS(TEditDialog, CDialog)
};

// AddBox and OpenDialogAt create by class name, so the dialog class has to be registered before
// OpenDialogAt can make one.
ORVEX_REGISTER_CLASS(TEditDialog, 0) {}

namespace {

// A platform source with an on-screen keyboard that logs its requests.
class TKeyboardSource final : public TSource {
public:
    // Answering true lets a box ask for the keyboard; both requests then show up in the shared
    // log.
    bool HasOnScreenKeyboard() override { return true; }
    void ShowOnScreenKeyboard() override { Log().push_back("keyboard show"); }
    void HideOnScreenKeyboard() override { Log().push_back("keyboard hide"); }
};

// One open dialog "D" at the origin with one active box "E" in it. Input is only queued by the
// helpers and takes effect in the Frame call that ends Key and Type, so a test that queues events
// itself has to call Frame as well.
class EditBoxes : public ButtonFixture {
public:
    void SetUp() override {
        ButtonFixture::SetUp();
        dialog = OpenDialogAt("D", 0.0f);
        box = AddBox("E", dialog);
        // A new box is inactive and would take no keys.
        box->SetActive(true);
        // Drops what the set-up itself logged, so that a test sees its own lines only.
        Log().clear();
    }

    // The newly opened dialog becomes the top one, which decides where keys go; x only moves it
    // aside.
    std::shared_ptr<TEditDialog> OpenDialogAt(const std::string& name, float x) {
        auto opened = Add<TEditDialog>(name, x, 0.0f, 400.0f, 300.0f, nullptr, "TEditDialog");
        if (opened)
            hierarchy->OpenDialog(opened, 0.0f);
        return opened;
    }
    // A watched box at (10, 10), 200 x 30, with recording actions in its
    // "OnAccept" and "OnCancel" lists.
    std::shared_ptr<CEditBox> AddBox(const std::string& name, const std::shared_ptr<IHierarchyObject>& parent) {
        auto made = Add<CEditBox>(name, 10.0f, 10.0f, 200.0f, 30.0f, parent, "CEditBox");
        if (!made)
            return made;
        Watch(made);
        for (const char* list : {"OnAccept", "OnCancel"}) {
            auto action = std::make_shared<TRecordingAction>();
            action->owner = name + " " + list;
            // The name starts with the list the action is meant for, followed by "_record".
            action->SetNameSilently(std::string(list) + "_record");
            // The link is set from both ends: the box gets the child and the action gets its
            // parent.
            made->AddChild(action);
            action->SetParent(made);
        }
        return made;
    }

    // One key pressed and released, with the modifier bits held.
    void Key(int32_t key, int32_t modifiers = 0) {
        // The second release carries no modifier bits. Key triggers act on a release, yet their
        // tests expect one action for a call of Key, so releasing a key that is already up must
        // not count again.
        Queue().OnKeyDown(key, modifiers);
        Queue().OnKeyUp(key, modifiers);
        Queue().OnKeyUp(key, 0);
        Frame();
    }
    // The code points of the UTF-8 text typed one after another.
    void Type(const std::string& text) {
        // Utf8Decode moves the cursor past the code point it returns, which is what ends the loop.
        // A character of several bytes is therefore queued as one event, and the whole text is
        // handled in a single frame.
        const char* cursor = text.data();
        const char* end = cursor + text.size();
        while (cursor < end)
            Queue().OnChar(Utf8Decode(cursor, end));
        Frame();
    }
    // The box's text, caret and replace flag as one line.
    static std::string State(const std::shared_ptr<CEditBox>& b) {
        // For example "'Anna' caret 4 replace"; the caret counts characters, not bytes.
        return "'" + b->GetText() + "' caret " + std::to_string(b->GetCaret()) +
               (b->IsReplaceOnType() ? " replace" : "");
    }
    // Events without the pointer's and the property notices.
    static Lines KeyEvents() {
        Lines lines;
        for (const std::string& line : Log()) {
            // Requests for the on-screen keyboard are left out as well, so the expected lists hold
            // only accept and cancel lines.
            if (line.find("OnMouse") == std::string::npos && line.find("keyboard") == std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }
    // An item or transform that is null gives -1, a value no placement case expects, so the
    // comparison fails instead of the test crashing.
    static float X(const std::shared_ptr<IGfxObject2D>& item) {
        return item && item->GetTransform() ? item->GetTransform()->GetTranslation().x : -1.0f;
    }

    std::shared_ptr<TEditDialog> dialog;
    std::shared_ptr<CEditBox> box;
};

// --- editing ------------------------------------------------------------------------------------

struct EditCase {
    // The name becomes part of the test's name. A null prepare leaves the box as set up: empty,
    // active and limited to 16 characters. State and events are what act has to leave behind.
    const char* name;
    std::function<void(EditBoxes&)> prepare;
    std::function<void(EditBoxes&)> act;
    const char* state;
    Lines events;
};

class EditBoxEditing : public EditBoxes, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditBoxEditing, EditsByCharacters) {
    const EditCase& c = GetParam();
    if (c.prepare)
        c.prepare(*this);
    // Cleared after the preparation, whose key presses must not count among the events of the
    // case.
    Log().clear();
    c.act(*this);
    EXPECT_EQ(State(box), c.state);
    EXPECT_EQ(KeyEvents(), c.events);
}

// Puts the caret at the end of the text. With replace set, the text is a proposal: the next
// accepted character replaces it, Back or Delete empties it, and Left keeps it but clears the
// flag.
void Preset(EditBoxes& f, const char* text, bool replace) {
    f.box->SetTextAndCaret(text);
    f.box->SetReplaceOnType(replace);
}
// Moves the caret by real key presses from where it stands, so any replace flag is lost on the
// way.
void Caret(EditBoxes& f, int left) {
    for (int i = 0; i < left; ++i)
        f.Key(CEditBox::kKeyLeft);
}

// The limits are tried from both sides: a width of 2.5 admits a third character and refuses the
// fourth, and a refused character leaves text, caret and replace flag alone.
const EditCase kEditCases[] = {
    {"TheSeventeenthCharacterIsRefusedAtSixteen",
     nullptr,
     [](EditBoxes& f) { f.Type("abcdefghijklmnopq"); },
     "'abcdefghijklmnop' caret 16",
     {}},
    {"AMaxWidthOfTwoAndAHalfAllowsThree",
     [](EditBoxes& f) { f.box->SetMaxWidth(2.5f); },
     [](EditBoxes& f) { f.Type("abcd"); },
     "'abc' caret 3",
     {}},
    {"ACharacterOutsideTheCharsetChangesNothing",
     [](EditBoxes& f) { Preset(f, "Anna", true); },
     [](EditBoxes& f) { f.Type("`"); },
     "'Anna' caret 4 replace",
     {}},
    {"LeftKeepsAProposedTextAndClearsReplace",
     [](EditBoxes& f) { Preset(f, "Anna", true); },
     [](EditBoxes& f) { f.Key(CEditBox::kKeyLeft); },
     "'Anna' caret 3",
     {}},
    {"AnAcceptedCharacterReplacesAProposedText",
     [](EditBoxes& f) { Preset(f, "Anna", true); },
     [](EditBoxes& f) { f.Type("B"); },
     "'B' caret 1",
     {}},
    {"BackEmptiesAProposedText",
     [](EditBoxes& f) { Preset(f, "Anna", true); },
     [](EditBoxes& f) { f.Key(CEditBox::kKeyBack); },
     "'' caret 0",
     {}},
    {"DeleteEmptiesAProposedText",
     [](EditBoxes& f) { Preset(f, "Anna", true); },
     [](EditBoxes& f) { f.Key(CEditBox::kKeyDelete); },
     "'' caret 0",
     {}},
    {"BackAtCaretZeroDoesNothing",
     [](EditBoxes& f) { Preset(f, "abc", false); },
     [](EditBoxes& f) {
         // One press more than the text has characters: the caret stops at 0 and does not go
         // below.
         Caret(f, 4);
         f.Key(CEditBox::kKeyBack);
     },
     "'abc' caret 0",
     {}},
    {"DeleteAtTheEndDoesNothing",
     [](EditBoxes& f) { Preset(f, "abc", false); },
     [](EditBoxes& f) {
         // The caret is already at the end, so Right must leave it at 3 and Delete finds nothing
         // behind it.
         f.Key(CEditBox::kKeyRight);
         f.Key(CEditBox::kKeyDelete);
     },
     "'abc' caret 3",
     {}},
    {"BackErasesBeforeTheCaret",
     [](EditBoxes& f) { Preset(f, "abc", false); },
     [](EditBoxes& f) {
         // The caret goes from 3 to 2, so Back takes the "b" before it and ends at 1.
         Caret(f, 1);
         f.Key(CEditBox::kKeyBack);
     },
     "'ac' caret 1",
     {}},
    {"DeleteErasesAtTheCaret",
     [](EditBoxes& f) { Preset(f, "abc", false); },
     [](EditBoxes& f) {
         // The caret goes from 3 to 1, where Delete takes the same "b" without moving the caret.
         Caret(f, 2);
         f.Key(CEditBox::kKeyDelete);
     },
     "'ac' caret 1",
     {}},
    {"TypingInsertsAtTheCaret",
     [](EditBoxes& f) { Preset(f, "ac", false); },
     [](EditBoxes& f) {
         Caret(f, 1);
         f.Type("b");
     },
     "'abc' caret 2",
     {}},
    {"ReturnWithShiftDoesNothing", nullptr, [](EditBoxes& f) { f.Key(CEditBox::kKeyReturn, 2); }, "'' caret 0", {}},
    {"ReturnWithControlDoesNothing", nullptr, [](EditBoxes& f) { f.Key(CEditBox::kKeyReturn, 4); }, "'' caret 0", {}},
    {"ReturnWithAltDoesNothing", nullptr, [](EditBoxes& f) { f.Key(CEditBox::kKeyReturn, 1); }, "'' caret 0", {}},
    {"ReturnAloneFiresOnAcceptBeforeItsList",
     nullptr,
     [](EditBoxes& f) { f.Key(CEditBox::kKeyReturn); },
     "'' caret 0",
     {"E OnAccept", "E OnAccept action"}},
    {"EscapeRunsOnCancel",
     nullptr,
     [](EditBoxes& f) { f.Key(CEditBox::kKeyEscape); },
     "'' caret 0",
     {"E OnCancel action"}},
    {"MultiByteCharactersGoInAndOutWhole",
     [](EditBoxes& f) { f.box->SetValidCharset("aé€😀"); },
     [](EditBoxes& f) {
         // The characters take 2, 3, 4 and 1 bytes. Two steps left put the caret at 2, Back
         // removes the whole "€" and leaves it at 1, and Delete then removes the whole emoji, so
         // "éa" is left.
         f.Type("é€😀a");
         Caret(f, 2);
         f.Key(CEditBox::kKeyBack);
         f.Key(CEditBox::kKeyDelete);
     },
     "'éa' caret 1",
     {}},
    {"TheCharacterLimitCountsCharactersNotBytes",
     [](EditBoxes& f) {
         // The three accepted characters take 2 + 2 + 3 = 7 bytes; a limit counted in bytes would
         // stop after the first.
         f.box->SetValidCharset("é€");
         f.box->SetMaxWidth(3.0f);
     },
     [](EditBoxes& f) { f.Type("éé€€"); },
     "'éé€' caret 3",
     {}},
    {"PixelModeRefusesACharacterThatDoesNotFit",
     [](EditBoxes& f) {
         // Five letters are exactly 50 pixels wide and still fit; the sixth would need 60.
         f.box->SetPixelWidth(true);
         f.box->SetMaxWidth(50.0f);
     },
     [](EditBoxes& f) { f.Type("abcdefg"); },
     "'abcde' caret 5",
     {}},
    {"PixelModeCutsALongTextUntilItFits",
     [](EditBoxes& f) {
         // Four letters take 40 pixels and a fifth would take 50, so the text is cut to four and
         // the caret ends with it.
         f.box->SetPixelWidth(true);
         f.box->SetMaxWidth(45.0f);
     },
     [](EditBoxes& f) { f.box->SetTextAndCaret("abcdefgh"); },
     "'abcd' caret 4",
     {}},
    {"CharacterModeTrimsASetTextAndKeepsTheCaret",
     [](EditBoxes& f) {
         // The caret is brought to 1 first, since SetText, unlike SetTextAndCaret, has to leave it
         // there while the text is cut to four characters.
         Preset(f, "ab", false);
         Caret(f, 1);
         f.box->SetMaxWidth(4.0f);
     },
     [](EditBoxes& f) { f.box->SetText("abcdefg"); },
     "'abcd' caret 1",
     {}},
    {"ASmallerMaxWidthCutsTheTextAndTheCaret",
     [](EditBoxes& f) { Preset(f, "abcdef", false); },
     [](EditBoxes& f) { f.box->SetMaxWidth(2.0f); },
     "'ab' caret 2",
     {}},
};

// GoogleTest accepts only letters, digits and underscores in these names and wants each one
// unique.
INSTANTIATE_TEST_SUITE_P(Cases, EditBoxEditing, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- when keys reach the box ----------------------------------------------------------------

struct GateCase {
    // Arrange changes the scene and returns the box to look at, which need not be the fixture's
    // own.
    const char* name;
    std::function<std::shared_ptr<CEditBox>(EditBoxes&)> arrange;
    bool takesKeys;
};

class EditBoxGate : public EditBoxes, public ::testing::WithParamInterface<GateCase> {};

TEST_P(EditBoxGate, KeysReachOnlyAnActiveVisibleBoxInTheTopDialog) {
    const GateCase& c = GetParam();
    std::shared_ptr<CEditBox> target = c.arrange(*this);
    ASSERT_NE(target, nullptr);
    Log().clear();
    // A box that takes keys ends with "ab", the caret one step back at 1, and the accept event
    // before the two lists' actions. Any other box has to stay untouched by the same input.
    Type("ab");
    Key(CEditBox::kKeyLeft);
    Key(CEditBox::kKeyReturn);
    Key(CEditBox::kKeyEscape);
    const std::string name = target->GetName();
    if (c.takesKeys) {
        EXPECT_EQ(State(target), "'ab' caret 1");
        EXPECT_EQ(KeyEvents(), (Lines{name + " OnAccept", name + " OnAccept action", name + " OnCancel action"}));
    } else {
        EXPECT_EQ(State(target), "'' caret 0");
        EXPECT_EQ(KeyEvents(), Lines{});
    }
    // The box's own answer has to agree with what the keys really did.
    EXPECT_EQ(target->TakesKeys(), c.takesKeys);
}

const GateCase kGateCases[] = {
    {"AnActiveBoxInTheTopDialog", [](EditBoxes& f) { return f.box; }, true},
    {"AnInactiveBox",
     [](EditBoxes& f) {
         f.box->SetActive(false);
         return f.box;
     },
     false},
    {"AHiddenBox",
     [](EditBoxes& f) {
         f.box->SetVisible(false);
         return f.box;
     },
     false},
    {"ABoxInAHiddenDialog",
     [](EditBoxes& f) {
         // The qualified call runs CPanel's Hide even where a derived class overrides it.
         f.dialog->CPanel::Hide();
         return f.box;
     },
     false},
    {"ABoxInADialogThatIsNotTheTopOne",
     [](EditBoxes& f) {
         // The second dialog starts at x 500 and the first ends at 400, so they do not overlap:
         // the order of the dialogs decides, not what covers the box.
         f.OpenDialogAt("Over", 500.0f);
         return f.box;
     },
     false},
    {"ABoxInADialogThatIsOnTopAgain",
     [](EditBoxes& f) {
         auto over = f.OpenDialogAt("Over", 500.0f);
         f.hierarchy->RemoveDialog(over);
         return f.box;
     },
     true},
    {"ABoxNestedDeeperInTheTopDialog",
     [](EditBoxes& f) {
         // Switched off so that the nested box is the only active one and its result cannot come
         // from a neighbour.
         f.box->SetActive(false);
         auto group = f.Add("Group", 0.0f, 0.0f, 300.0f, 100.0f, f.dialog);
         auto nested = f.AddBox("N", group);
         nested->SetActive(true);
         return nested;
     },
     true},
    {"ABoxOutsideAnyDialog",
     [](EditBoxes& f) {
         // The other box is off here too, so the loose one is kept from the keys only by its place
         // outside the dialog.
         f.box->SetActive(false);
         auto loose = f.AddBox("L", nullptr);
         loose->SetActive(true);
         return loose;
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, EditBoxGate, ::testing::ValuesIn(kGateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- charset, look and reports ----------------------------------------------------------------

TEST_F(EditBoxes, ANewBoxHasItsDefaults) {
    auto fresh = AddBox("F", dialog);
    EXPECT_FALSE(fresh->IsActive());
    EXPECT_FALSE(fresh->IsPixelWidth());
    EXPECT_EQ(fresh->GetMaxWidth(), 16.0f);
    EXPECT_EQ(fresh->GetFontName(), "Default");
    EXPECT_EQ(fresh->GetHorizontalAlign(), 0);
    // Small letters start at 0, capitals at 26, the space and digits at 52 and the signs at 63.
    // The signs are 32 characters, as the apostrophe stands there twice, which gives 63 + 32 = 95.
    // The backquote is not among them, and an editing case relies on that.
    const std::string charset = fresh->GetEffectiveCharset();
    EXPECT_EQ(charset.size(), 95u);
    EXPECT_EQ(charset.substr(0, 4), "zxcv");
    EXPECT_EQ(charset.substr(26, 4), "ZXCV");
    EXPECT_EQ(charset.substr(52, 11), " 1234567890");
    EXPECT_EQ(charset.substr(63), "~!@#$%^&*()_+{}:\"|<>?,./;'\\[]=-'");
    for (const char* name : {"Max Width", "Font Name", "Valid Charset", "Active", "Pixel Width", "Horizontal Align"})
        EXPECT_NE(fresh->FindProperty(name, std::string()), nullptr) << name;
    for (const char* name : {"OnAccept", "OnCancel"})
        EXPECT_NE(fresh->FindProperty(name, "Events"), nullptr) << name;
    // The font of a font-less renderer.
    EXPECT_EQ(fresh->GetFontSize(), CEditBox::kDefaultFontSize);
}

TEST_F(EditBoxes, TheCharsetIsReadAsATextKey) {
    locale->GetEditor()->ReplaceTexts({{"NAME_CHARSET", "xyz"}});
    box->SetValidCharset("NAME_CHARSET");
    EXPECT_EQ(box->GetEffectiveCharset(), "xyz");
    // "a" is not in "xyz" and "N" occurs only in the key's name, so accepting either would show
    // that the text was not looked up.
    Type("axN");
    EXPECT_EQ(State(box), "'x' caret 1");
}

TEST_F(EditBoxes, TheScriptMethodClearEmptiesTheText) {
    box->SetTextAndCaret("abc");
    // The lookup proves that scripts can find the method by name; the direct call below checks its
    // effect.
    std::shared_ptr<CFunctionDef> clear = box->GetTypeInfo()->FindFunction("Clear");
    ASSERT_NE(clear, nullptr);
    box->Clear();
    EXPECT_EQ(State(box), "'' caret 0");
}

// Left is the number of Left presses from the end of "abc"; both x values are in the box's space.
struct PlaceCase {
    const char* name;
    int32_t align;
    int left;
    float textX;
    float caretX;
};

class EditBoxPlacement : public EditBoxes, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(EditBoxPlacement, PlacesTextAndCaretByTheAlignment) {
    const PlaceCase& c = GetParam();
    std::shared_ptr<IProperty> align = box->FindProperty("Horizontal Align", std::string());
    ASSERT_NE(align, nullptr);
    align->SetInt(c.align);
    box->SetTextAndCaret("abc");
    for (int i = 0; i < c.left; ++i)
        Key(CEditBox::kKeyLeft);
    // Right aligned, the text starts at 200 - 30 = 170; one step from the end the caret is 20
    // further, less half its glyph: 170 + 20 - 5 = 185. Centred, the text starts at 170 / 2 = 85
    // and the same caret is at 100. At the start of a left-aligned text it is at -5.
    EXPECT_EQ(X(box->GetTextItem()), c.textX);
    EXPECT_EQ(X(box->GetCaretItem()), c.caretX);
    // Measuring a prefix leaves the caret glyph in place.
    auto caret = dynamic_cast<IGfxText2D*>(box->GetCaretItem().get());
    ASSERT_NE(caret, nullptr);
    EXPECT_EQ(caret->GetText(), "|");
}

// The text is 30 wide, the box 200; the caret glyph is centred on the caret.
const PlaceCase kPlaceCases[] = {
    {"LeftAtTheEnd", 0, 0, 0.0f, 25.0f},   {"LeftInside", 0, 2, 0.0f, 5.0f},
    {"LeftAtTheStart", 0, 3, 0.0f, -5.0f}, {"RightAtTheEnd", 1, 0, 170.0f, 195.0f},
    {"RightInside", 1, 1, 170.0f, 185.0f}, {"CentredInside", 2, 1, 85.0f, 100.0f},
};

INSTANTIATE_TEST_SUITE_P(Cases, EditBoxPlacement, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditBoxes, TheCaretDrawsAboveTheTextAndBlinksEveryHalfSecond) {
    // Changing the box's order has to move both drawables and keep the caret in front.
    box->SetDrawOrder(50);
    ASSERT_NE(box->GetTextItem(), nullptr);
    ASSERT_NE(box->GetCaretItem(), nullptr);
    EXPECT_GT(box->GetCaretItem()->GetOrder(), box->GetTextItem()->GetOrder());

    // Switching on puts the caret at the end, shown.
    box->SetActive(false);
    box->SetText("abc");
    EXPECT_FALSE(box->GetCaretItem()->GetVisible());
    box->SetActive(true);
    EXPECT_EQ(box->GetCaret(), 3);
    std::string blink;
    // Two updates of 0.25 make one half-second phase, so the six give two shown, two hidden and
    // two shown. The step is exact in binary, so the sums do not drift across a boundary.
    for (int i = 0; i < 6; ++i) {
        hierarchy->Update(0.25f);
        blink += box->GetCaretItem()->GetVisible() ? "|" : ".";
    }
    EXPECT_EQ(blink, "||..||");
    EXPECT_TRUE(box->GetTextItem()->GetVisible());

    // Hidden, neither shows; switched off, the text stays and the caret goes.
    box->SetActive(true);
    box->SetVisible(false);
    EXPECT_FALSE(box->GetTextItem()->GetVisible());
    EXPECT_FALSE(box->GetCaretItem()->GetVisible());
    box->SetVisible(true);
    EXPECT_TRUE(box->GetCaretItem()->GetVisible());
    box->SetActive(false);
    EXPECT_TRUE(box->GetTextItem()->GetVisible());
    EXPECT_FALSE(box->GetCaretItem()->GetVisible());
    // Longer than a phase, so a blink that still ran would have switched the caret on.
    hierarchy->Update(0.75f);
    EXPECT_FALSE(box->GetCaretItem()->GetVisible()) << "no blinking while inactive";
}

TEST_F(EditBoxes, AFontChangeReachesBothDrawables) {
    box->SetFontName("Title");
    for (const auto& item : {box->GetTextItem(), box->GetCaretItem()}) {
        auto text = dynamic_cast<IGfxText2D*>(item.get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetFontName(), "Title");
        EXPECT_TRUE(text->GetPixelSnapping());
    }
}

TEST_F(EditBoxes, WithoutGraphicsCharacterModeStillEditsAndPixelModeDoesNot) {
    // The renderer has to go before the box is made, so that the box gets no text item.
    Root().Services().gfxRenderer.reset();
    auto bare = AddBox("Bare", dialog);
    box->SetActive(false);
    bare->SetActive(true);
    EXPECT_EQ(bare->GetTextItem(), nullptr);
    Type("ab");
    EXPECT_EQ(State(bare), "'ab' caret 2");
    // Without a renderer nothing can be measured: the new character is refused, but the text typed
    // so far stays.
    bare->SetPixelWidth(true);
    Type("c");
    EXPECT_EQ(State(bare), "'ab' caret 2");
}

TEST_F(EditBoxes, ATouchClickAsksForTheOnScreenKeyboard) {
    auto source = std::make_shared<TKeyboardSource>();
    input->SetSource(source);
    Log().clear();
    // The point lies inside the box, which covers (10, 10) to (210, 40).
    Tap(vec2{50.0f, 20.0f});
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "keyboard show"), 1) << ::testing::PrintToString(Log());
    Log().clear();
    Click(vec2{50.0f, 20.0f});
    Frame();
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "keyboard show"), 0) << "a mouse click asks for nothing";
    box->SetVisible(false);
    // Calling back on an empty log would be undefined, so the test stops here in that case.
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().back(), "keyboard hide");
    // Detaches the test's source from the input service before the fixture is torn down.
    input->SetSource(nullptr);
}

TEST_F(EditBoxes, FontReportsCoverTheCharsetAndTheCaret) {
    box->SetFontName("Title");
    box->SetValidCharset("abc");
    std::vector<std::string> fonts;
    EXPECT_TRUE(box->CollectUsedFonts("Valid Charset", 0, fonts, ""));
    EXPECT_EQ(fonts, std::vector<std::string>{"Title"});
    std::vector<std::pair<std::string, std::string>> texts;
    box->CollectFontTexts(texts);
    ASSERT_FALSE(texts.empty());
    // The caret glyph is added to the charset, since it is drawn in the same font although nobody
    // can type it here.
    EXPECT_EQ(texts.back(), (std::pair<std::string, std::string>{"Title", "abc|"}));
}

// --- key triggers -------------------------------------------------------------------------------

class KeyTriggers : public EditBoxes {
public:
    // These tests compare the whole log, and an active box would add its own accept and cancel
    // lines for the same keys.
    void SetUp() override {
        EditBoxes::SetUp();
        box->SetActive(false);
    }
    std::shared_ptr<CKeyTrigger> AddTrigger(const std::string& name, int32_t key,
                                            const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto trigger = Add<CKeyTrigger>(name, 0.0f, 0.0f, 0.0f, 0.0f, parent, "CKeyTrigger");
        if (!trigger)
            return trigger;
        // The property holds a key code, written as decimal text, not a typed character.
        Set(trigger, "Character", std::to_string(key));
        auto action = std::make_shared<TRecordingAction>();
        action->owner = name;
        action->SetNameSilently("OnKeyPressed_record");
        trigger->AddChild(action);
        action->SetParent(trigger);
        return trigger;
    }
    // A new trigger reacts in debug mode only; clearing the flag makes it run in these tests.
    static void Arm(const std::shared_ptr<CKeyTrigger>& trigger) { Set(trigger, "Debug mode only", "0"); }
};

TEST_F(KeyTriggers, ANewTriggerWaitsUntilDebugModeOnlyIsCleared) {
    auto trigger = AddTrigger("K", CEditBox::kKeyEscape);
    EXPECT_TRUE(trigger->IsDebugModeOnly());
    Key(CEditBox::kKeyEscape);
    EXPECT_EQ(Log(), Lines{});
    Arm(trigger);
    Key(CEditBox::kKeyEscape);
    EXPECT_EQ(Log(), Lines{"K action"});
}

TEST_F(KeyTriggers, RunsOnceOnTheReleaseOfItsKeyOnly) {
    auto trigger = AddTrigger("K", CEditBox::kKeyEscape);
    Arm(trigger);
    Queue().OnKeyDown(CEditBox::kKeyEscape, 0);
    Frame();
    // A second press without a release, as a held key repeats, must not run the list either.
    Queue().OnKeyDown(CEditBox::kKeyEscape, 0);
    Frame();
    EXPECT_EQ(Log(), Lines{}) << "held";
    Queue().OnKeyUp(CEditBox::kKeyEscape, 0);
    Frame();
    EXPECT_EQ(Log(), Lines{"K action"});
    Log().clear();
    Key(CEditBox::kKeyReturn);
    // The same number sent as a character: only key events count for a trigger.
    Queue().OnChar(CEditBox::kKeyEscape);
    Frame();
    EXPECT_EQ(Log(), Lines{}) << "other keys and characters";
}

TEST_F(KeyTriggers, HiddenDisabledAndInputlessTriggersStillRun) {
    auto trigger = AddTrigger("K", CEditBox::kKeyEscape);
    Arm(trigger);
    trigger->SetVisible(false);
    // None of the three switches that keep a widget from the user stops a key trigger.
    trigger->SetEnabled(false);
    trigger->SetNoInput(true);
    Key(CEditBox::kKeyEscape);
    EXPECT_EQ(Log(), Lines{"K action"});
}

TEST_F(KeyTriggers, TriggersOfOneKeyRunInTheOrderOfTheWalkFromTheRoot) {
    auto outer = AddTrigger("Outer", 18);
    auto group = Add("Group", 0.0f, 0.0f, 10.0f, 10.0f);
    auto inner = AddTrigger("Inner", 18, group);
    auto last = AddTrigger("Last", 18);
    // Armed like the rest, so only its different key keeps it out of the log. "Inner" runs before
    // "Last" because its group was added earlier and is walked with its children first.
    auto other = AddTrigger("Other", 19);
    for (const auto& trigger : {outer, inner, last, other})
        Arm(trigger);
    Key(18);
    EXPECT_EQ(Log(), (Lines{"Outer action", "Inner action", "Last action"}));
}

// Text set from code or data, and characters typed that have no UTF-8 form,
// reach the text and its glyphs as U+FFFD.
TEST_F(EditBoxes, TextThatIsNotUtf8ReachesTheGlyphsAsReplacementCharacters) {
    // U+FFFD in UTF-8, three bytes that count as one character for the caret.
    const std::string r = "\xEF\xBF\xBD";
    // 0xEF opens a sequence of three bytes, but 0xFF cannot continue it. Each of the three bytes
    // becomes a replacement of its own, so the caret is at 1 + 3 = 4.
    box->SetTextAndCaret("a\xEF\xFF\xBF");
    EXPECT_EQ(State(box), "'a" + r + r + r + "' caret 4");
    auto* drawn = dynamic_cast<IGfxText2D*>(box->GetTextItem().get());
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->GetText(), box->GetText());

    // A charset from a file may hold a surrogate's bytes, which decode as one.
    ASSERT_TRUE(box->FindProperty("Valid Charset", "")
                    ->SetString("\xED\xA0\x80"
                                "b"));
    box->SetTextAndCaret("");
    // The charset's first three bytes decode to this surrogate, so it is accepted, and being
    // without a UTF-8 form it is stored as the replacement character.
    Queue().OnChar(0xD800);
    Frame();
    Type("b");
    EXPECT_EQ(State(box), "'" + r + "b' caret 2");
    EXPECT_EQ(drawn->GetText(), box->GetText());
}

// A width no file should hold limits the text without undefined behaviour.
TEST_F(EditBoxes, AnAbsurdWidthLimitsTheTextSafely) {
    // Both values are beyond the range of a 32-bit integer, and converting such a float to one is
    // undefined in C++; the text has to come through whole.
    for (float width : {std::numeric_limits<float>::infinity(), 1e10f}) {
        ASSERT_TRUE(box->FindProperty("Max Width", "")->SetFloat(width));
        box->SetTextAndCaret("abc");
        EXPECT_EQ(box->GetText(), "abc") << width;
    }
}

} // namespace
} // namespace WidgetTest
