// Toggle buttons through the real input service: what switches them, the
// order of their events against the click's, the look of each state, the
// silent variants, and the radio group they defer to.
#include "ButtonTestSupport.h"

#include "gui/widgets/IRadioGroup.h"
#include "gui/widgets/ToggleButton.h"

#include <functional>

namespace WidgetTest {
namespace {

// Selects the member it is asked to, and logs it.
class TGroup final : public IRadioGroup {
public:
    // ToggleOn has to switch the member without asking its group again, or the two would call each
    // other without end. The grouped test counts exactly one select line per click that switches.
    void Select(const std::shared_ptr<CToggleButton>& member) override {
        Log().push_back("group select " + member->GetName());
        member->ToggleOn();
    }
};

class Toggles : public ButtonFixture {
public:
    void SetUp() override {
        ButtonFixture::SetUp();
        toggle = AddButton<CToggleButton>("T", "CToggleButton", {"OnPressedIn", "OnPressedOut"});
    }
    // Move, press and release are all queued before the one Frame that delivers them, so their
    // events land in the log in this order. Button 0 is the left one, 1 the right.
    void Click(int32_t mouseButton = 0) {
        Queue().OnMove(kInside, 0);
        Queue().OnButtonDown(kInside, mouseButton, 0);
        Queue().OnButtonUp(kInside, mouseButton, 0);
        Frame();
    }
    void TouchClick() {
        TouchPress(kInside, GESTURESTATE_BEGAN);
        TouchPress(kInside, GESTURESTATE_ENDED);
    }
    std::shared_ptr<CToggleButton> toggle;
};

// The order within a switch matters too: the plain event, then the one carrying the new state,
// then the action list for that direction.
const Lines kPressIn = {"T OnButtonToggled", "T OnCheckboxToggled true", "T OnPressedIn action"};
const Lines kPressOut = {"T OnButtonToggled", "T OnCheckboxToggled false", "T OnPressedOut action"};
const Lines kClickEvents = {"T OnMouseClick", "T OnMouseLeftClick", "T OnClick 110,110", "T action"};

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(Toggles, MouseSwitchesOnThePressBeforeTheClick) {
    Click();
    EXPECT_TRUE(toggle->IsToggled());
    const Lines press = {"T OnMouseButtonDown", "T OnMouseLeftButtonDown"};
    const Lines release = {"T OnMouseButtonUp", "T OnMouseLeftButtonUp"};
    EXPECT_EQ(Events(), Join({{"T OnMouseEnter"}, press, kPressIn, release, kClickEvents}));
    Log().clear();
    Click();
    EXPECT_FALSE(toggle->IsToggled());
    // No enter line this time, because the pointer has stayed on the button since the first click.
    EXPECT_EQ(Events(), Join({press, kPressOut, release, kClickEvents}));
}

// A touch logs neither enter nor button lines, and the switch waits for the release. That is why a
// cancelled press can leave the state alone, while the mouse has switched before its release.
TEST_F(Toggles, TouchSwitchesAfterTheClick) {
    TouchClick();
    EXPECT_TRUE(toggle->IsToggled());
    EXPECT_EQ(Events(), Join({kClickEvents, kPressIn}));
    Log().clear();
    TouchClick();
    EXPECT_FALSE(toggle->IsToggled());
    EXPECT_EQ(Events(), Join({kClickEvents, kPressOut}));
    // A cancelled press switches nothing.
    Log().clear();
    TouchPress(kInside, GESTURESTATE_BEGAN);
    TouchPress(kInside, GESTURESTATE_CANCELLED);
    EXPECT_FALSE(toggle->IsToggled());
    EXPECT_EQ(Events(), Lines{});
}

TEST_F(Toggles, RightPressDoesNotSwitch) {
    Click(1);
    EXPECT_FALSE(toggle->IsToggled());
    // A right click may log other events, so the test looks for switch lines instead of expecting
    // an empty log.
    for (const std::string& line : Log())
        EXPECT_EQ(line.find("Toggled"), std::string::npos) << line;
}

TEST_F(Toggles, SilentVariantsFireNothing) {
    toggle->ToggleOn();
    Log().clear();
    // The button is already on, so this checks that the call sets the state and does not flip it.
    toggle->ToggleOnSilently();
    EXPECT_TRUE(toggle->IsToggled());
    // The firing forms are silent as well when the state is already the wanted one: this call and
    // the ToggleOff below change nothing and must add nothing to the log.
    toggle->ToggleOn();
    toggle->ToggleOffSilently();
    EXPECT_FALSE(toggle->IsToggled());
    EXPECT_FALSE(toggle->IsPressed());
    toggle->ToggleOff();
    toggle->ToggleSilently();
    EXPECT_TRUE(toggle->IsToggled());
    EXPECT_EQ(Events(), Lines{});
    // The firing forms, driven by value.
    toggle->SetToggled(false);
    toggle->Toggle();
    EXPECT_EQ(Events(), Join({kPressOut, kPressIn}));
}

struct ToggleLookCase {
    const char* name;
    const char* over; // "" leaves "Texture Name (over)" and "(down)" empty
    bool toggled;
    bool pointerOver;
    const char* shown;
};

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class ToggleLooks : public Toggles, public ::testing::WithParamInterface<ToggleLookCase> {};

TEST_P(ToggleLooks, ShowTheStateImage) {
    const ToggleLookCase& c = GetParam();
    Set(toggle, "Texture Name (up)", "up.png");
    // With only the up image set, the button has nothing else to show, which the last case relies
    // on.
    if (*c.over) {
        Set(toggle, "Texture Name (down)", "down.png");
        Set(toggle, "Texture Name (over)", c.over);
    }
    toggle->SetToggled(c.toggled);
    Queue().OnMove(c.pointerOver ? kInside : kOutside, 0);
    Frame();
    EXPECT_EQ(Shown(toggle), c.shown);
}

// Being toggled outranks the pointer: the first case has both and shows the down image, not the
// over image.
const ToggleLookCase kToggleLookCases[] = {
    {"InUnderThePointerShowsPressed", "over.png", true, true, "down.png"},
    {"InAwayShowsPressed", "over.png", true, false, "down.png"},
    {"OutUnderThePointerShowsOver", "over.png", false, true, "over.png"},
    {"OutAwayShowsNormal", "over.png", false, false, "up.png"},
    {"OnlyUpHidesTheState", "", true, true, "up.png"},
};

// The case name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Toggle, ToggleLooks, ::testing::ValuesIn(kToggleLookCases),
                         [](const ::testing::TestParamInfo<ToggleLookCase>& info) { return info.param.name; });

TEST_F(Toggles, GroupedButtonAsksItsGroupAndStaysIn) {
    auto group = std::make_shared<TGroup>();
    toggle->SetGroup(group);
    Click();
    EXPECT_TRUE(toggle->IsToggled());
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "group select T"), 1);
    Log().clear();
    Click();
    // A member that is already in ignores the click: it neither switches out nor asks the group,
    // though the click itself still goes through.
    EXPECT_TRUE(toggle->IsToggled());
    for (const std::string& line : Log())
        EXPECT_TRUE(line.find("group") == std::string::npos && line.find("Toggled") == std::string::npos) << line;
    // Scripts switch it without the group.
    Log().clear();
    toggle->SetToggled(false);
    EXPECT_EQ(Events(), kPressOut);
    // A group that is gone counts as none.
    group.reset();
    // The button is off here, so two clicks take it on and off again. If the group still counted,
    // the second click would leave it on.
    Click();
    Click();
    EXPECT_FALSE(toggle->IsToggled());
}

TEST_F(Toggles, ToggledPropertyShowsTheStateOnlyInTheEditor) {
    Set(toggle, "Texture Name (up)", "up.png");
    Set(toggle, "Texture Name (down)", "down.png");
    Log().clear();
    // Outside the editor, writing the property sets the state alone; the pressed look does not
    // follow, so the up image stays.
    Set(toggle, "Toggled", "1");
    EXPECT_TRUE(toggle->IsToggled());
    EXPECT_FALSE(toggle->IsPressed());
    EXPECT_EQ(Shown(toggle), "up.png");
    EXPECT_EQ(Events(), Lines{});

    auto editor = std::dynamic_pointer_cast<CHierarchy>(Root().CreateHierarchy(true));
    ASSERT_NE(editor, nullptr);
    auto edited =
        std::dynamic_pointer_cast<CToggleButton>(editor->CreateNamedObject("E", "CToggleButton", editor->GetRoot()));
    ASSERT_NE(edited, nullptr);
    Set(edited, "Texture Name (up)", "up.png");
    Set(edited, "Texture Name (down)", "down.png");
    Set(edited, "Toggled", "1");
    EXPECT_TRUE(edited->IsPressed());
    // No pointer was moved here: writing the property in the editor sets the pointer flag together
    // with the pressed one.
    EXPECT_TRUE(edited->IsPointerOver());
    EXPECT_EQ(Shown(edited), "down.png");
    Set(edited, "Toggled", "0");
    EXPECT_FALSE(edited->IsPressed());
    EXPECT_EQ(Shown(edited), "up.png");
    editor->Unload();
}

TEST_F(Toggles, ToggledStateIsSavedAndLoadedWithoutEvents) {
    toggle->SetToggled(true);
    Log().clear();
    Reload();
    auto loaded = Find<CToggleButton>("T");
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsToggled());
    // Unlike a property written in a running game, a loaded state also brings back the pressed
    // look.
    EXPECT_TRUE(loaded->IsPressed());
    EXPECT_EQ(Events(), Lines{});
}

} // namespace
} // namespace WidgetTest
