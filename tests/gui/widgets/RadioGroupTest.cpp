// Radio groups loaded with their members: which toggle button stays in at
// load, what activating a member does and in which order, reset, members
// nested below other widgets, check boxes kept as loaded until one is
// checked, and the group's life.
#include "CheckboxTestSupport.h"

namespace WidgetTest {
namespace RadioGroupTestFile {
namespace {

// Click points in scene space. Each button is placed 10 pixels up and left of its point, so the
// point falls inside it.
const vec2 kFirst{110.0f, 110.0f};
const vec2 kSecond{110.0f, 210.0f};
const vec2 kThird{110.0f, 310.0f};

// The log lines of one button going in, in the order they are fired. Comparisons are exact, so a
// changed order fails as surely as a missing line.
Lines In(const std::string& button) {
    return {button + " OnButtonToggled", button + " OnCheckboxToggled true", button + " OnPressedIn action"};
}
Lines Out(const std::string& button) {
    return {button + " OnButtonToggled", button + " OnCheckboxToggled false", button + " OnPressedOut action"};
}
Lines Joined(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A group "G" over the toggle buttons "T1" and "T2" and, inside the panel
// "P", "T3" (two levels below the group); the second and third are in when
// the hierarchy is saved, and the log holds what the load fired.
class RadioGroups : public CheckboxFixture {
public:
    void SetUp() override {
        CheckboxFixture::SetUp();
        auto group = AddGroup("G");
        ASSERT_NE(group, nullptr);
        ASSERT_NE(AddToggle("T1", kFirst.x - 10.0f, kFirst.y - 10.0f, group), nullptr);
        auto second = AddToggle("T2", kSecond.x - 10.0f, kSecond.y - 10.0f, group);
        // The panel starts at y = 290 and "T3" sits at 10 inside it, which puts the button at 300
        // in the scene and kThird inside it.
        auto panel = Add<CPanel>("P", 0.0f, kThird.y - 20.0f, 300.0f, 100.0f, group, "CPanel");
        ASSERT_NE(panel, nullptr);
        auto third = AddToggle("T3", kThird.x - 10.0f, 10.0f, panel);
        ASSERT_TRUE(second && third);
        // Switched on silently to create a state that activation through the group would not
        // leave, two buttons in at once, which the load then has to resolve.
        second->ToggleOnSilently();
        third->ToggleOnSilently();
        // Cleared before the reload, not after it, so that the events of the load stay for the
        // first test. Tests interested in later events clear the log themselves.
        Log().clear();
        Reload();
        // The earlier pointer belongs to the unloaded hierarchy, so the group is looked up anew.
        group = Named<CRadioGroup>("G");
        ASSERT_NE(group, nullptr);
    }
    std::shared_ptr<CToggleButton> T(int n) { return Named<CToggleButton>("T" + std::to_string(n)); }
    std::shared_ptr<CRadioGroup> Group() { return Named<CRadioGroup>("G"); }
    // Which of the three buttons are in, as "010".
    std::string State() {
        std::string state;
        // A button that no longer exists counts as out.
        for (int n = 1; n <= 3; ++n)
            state += T(n) && T(n)->IsToggled() ? '1' : '0';
        return state;
    }
};

// "T2" comes first in member order and stays in without firing anything; "T3" is switched out with
// its usual events. The member list follows the hierarchy's order and includes the button nested
// in the panel.
TEST_F(RadioGroups, LoadKeepsTheFirstButtonInAndSwitchesTheOthersOut) {
    EXPECT_EQ(State(), "010");
    EXPECT_EQ(StateEvents(), Out("T3"));
    std::vector<std::string> members;
    for (const auto& member : Group()->GetToggleMembers()) {
        members.push_back(member->GetName());
        // The cast makes both sides pointers to the same interface, since the group is held here
        // by its class.
        EXPECT_EQ(member->GetGroup().get(), static_cast<IRadioGroup*>(Group().get()));
    }
    EXPECT_EQ(members, (std::vector<std::string>{"T1", "T2", "T3"}));
}

struct SelectCase {
    const char* name;
    vec2 point;
    Lines events; // without the pointer's events
    const char* state;
};

// Each case gets its own fixture, so it starts from "010" however the others ended.
class SelectCases : public RadioGroups, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectCases, ActivatingAMember) {
    const SelectCase& c = GetParam();
    Log().clear();
    ClickAt(c.point);
    EXPECT_EQ(StateEvents(), c.events);
    EXPECT_EQ(State(), c.state);
}

// Events follow member order, not old before new. Going from "T2" to "T3" logs the old button's
// exit first, while going to "T1" logs the new one's entry first. The selection action comes once
// both have switched, and the click is logged last. Activating the button already in leaves just
// the click.
const SelectCase kSelectCases[] = {
    {"LaterButtonSwitchesTheOldOneOutFirst", kThird,
     Joined({Out("T2"), In("T3"), {"G OnSelectionChanged action", "T3 OnClick 110,310"}}), "001"},
    {"EarlierButtonComesInFirst", kFirst,
     Joined({In("T1"), Out("T2"), {"G OnSelectionChanged action", "T1 OnClick 110,110"}}), "100"},
    {"TheButtonInDoesNothing", kSecond, {"T2 OnClick 110,210"}, "010"},
};

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(RadioGroup, SelectCases, ::testing::ValuesIn(kSelectCases),
                         [](const ::testing::TestParamInfo<SelectCase>& info) { return info.param.name; });

TEST_F(RadioGroups, TouchPressSelectsToo) {
    Log().clear();
    TouchPress(kThird, GESTURESTATE_BEGAN);
    TouchPress(kThird, GESTURESTATE_ENDED);
    EXPECT_EQ(State(), "001");
    // The count spans both the start and the end of the press, so the pair must select exactly
    // once.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "G OnSelectionChanged action"), 1);
}

TEST_F(RadioGroups, ResetAllSwitchesEveryButtonOutWithoutSelectionChanged) {
    Log().clear();
    Group()->ResetAll();
    EXPECT_EQ(State(), "000");
    EXPECT_EQ(StateEvents(), Out("T2"));
    Group()->ResetAll();
    // The log is not cleared in between: an unchanged list shows that a second reset finds nothing
    // to switch and fires nothing.
    EXPECT_EQ(StateEvents(), Out("T2"));
}

TEST_F(RadioGroups, ScriptsBypassTheGroup) {
    Log().clear();
    // Fires the button's own events but leaves "T2" in, and the silent pair below logs nothing.
    // That gives "110", a state with two buttons in.
    T(1)->SetToggled(true);
    T(2)->ToggleOffSilently();
    T(2)->ToggleOnSilently();
    EXPECT_EQ(State(), "110");
    EXPECT_EQ(StateEvents(), In("T1"));
    // The next activation restores a single selection.
    ClickAt(kThird);
    // The click switches out both buttons that were in, not just one remembered as the last
    // selection.
    EXPECT_EQ(State(), "001");
}

TEST_F(RadioGroups, DetachedGroupDropsItsButtons) {
    auto group = Group();
    auto third = T(3);
    ASSERT_EQ(group->GetToggleMembers().size(), 3u);
    // The local pointer keeps the group alive past its deletion, so its emptied member list can
    // still be read.
    hierarchy->DeleteObject(group);
    EXPECT_TRUE(group->GetToggleMembers().empty());
    group.reset();
    // With the group gone a former member switches itself.
    EXPECT_EQ(third->GetGroup(), nullptr);
}

TEST_F(RadioGroups, DeletedButtonIsLeftAlone) {
    auto second = T(2);
    hierarchy->DeleteObject(second);
    Log().clear();
    ClickAt(kThird);
    Group()->ResetAll();
    // The test's own pointer keeps "T2" alive, still in as it was when deleted. Neither the new
    // selection nor the reset touches it, so the expected lines below hold nothing from it.
    EXPECT_TRUE(second->IsToggled());
    EXPECT_EQ(StateEvents(), Joined({In("T3"), {"G OnSelectionChanged action", "T3 OnClick 110,310"}, Out("T3")}));
}

TEST_F(RadioGroups, GroupWithoutMembersDoesNothing) {
    auto empty = AddGroup("Empty");
    ASSERT_NE(empty, nullptr);
    // Members are gathered at load, so the new group goes through one before its lists are
    // checked.
    Reload();
    Log().clear();
    empty = Named<CRadioGroup>("Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->GetToggleMembers().empty());
    EXPECT_TRUE(empty->GetCheckboxMembers().empty());
    empty->ResetAll();
    // A null selection must be tolerated as well, without events.
    empty->CheckboxSelected(nullptr);
    EXPECT_EQ(StateEvents(), Lines{});
}

// Two member boxes "X" and "Y" saved checked, and a later-added box "Z"
// that the group never collects.
class GroupedBoxes : public CheckboxFixture {
public:
    void SetUp() override {
        CheckboxFixture::SetUp();
        auto group = AddGroup("G");
        ASSERT_NE(group, nullptr);
        auto x = AddBox("X", kFirst.x - 10.0f, kFirst.y - 10.0f, group);
        auto y = AddBox("Y", kSecond.x - 10.0f, kSecond.y - 10.0f, group);
        ASSERT_TRUE(x && y);
        // Both can be checked at this point because the group collects its members on load, and so
        // does not yet act on them.
        x->SetChecked(true);
        y->SetChecked(true);
        Reload();
        // Unlike in the toggle button fixture, the events of the load are dropped here.
        Log().clear();
    }
    std::shared_ptr<CCheckbox> Box(const std::string& name) { return Named<CCheckbox>(name); }
};

TEST_F(GroupedBoxes, LoadedCheckedStayCheckedUntilAScriptUnchecksOne) {
    auto x = Box("X");
    auto y = Box("Y");
    ASSERT_TRUE(x && y);
    EXPECT_EQ(Named<CRadioGroup>("G")->GetCheckboxMembers(), (std::vector<std::shared_ptr<CCheckbox>>{x, y}));
    EXPECT_TRUE(x->IsChecked() && y->IsChecked());
    // Both boxes are already checked, so clicking them logs the clicks alone and a scripted Check
    // changes nothing. The pair therefore survives until one box is really switched.
    ClickAt(kFirst);
    ClickAt(kSecond);
    x->Check();
    EXPECT_TRUE(x->IsChecked() && y->IsChecked());
    EXPECT_EQ(StateEvents(), (Lines{"X OnClick 110,110", "Y OnClick 110,210"}));

    Log().clear();
    // Unchecking by script leaves the group without any reaction: "X" stays checked and no other
    // box is chosen.
    y->Uncheck();
    EXPECT_EQ(StateEvents(), (Lines{"Y OnUncheck action", "Y OnUncheck", "Y OnCheckboxToggled false"}));
    Log().clear();
    // "Y" now really becomes checked, so the group takes "X" out before "Y" reports its own check.
    // Here the click is logged first, whereas the toggle buttons log it last.
    ClickAt(kSecond);
    EXPECT_FALSE(x->IsChecked());
    EXPECT_TRUE(y->IsChecked());
    EXPECT_EQ(StateEvents(),
              (Lines{"Y OnClick 110,210", "X OnUncheck action", "X OnUncheck", "X OnCheckboxToggled false",
                     "Y OnCheck action", "Y OnCheck", "Y OnCheckboxToggled true"}));
}

TEST_F(GroupedBoxes, MembersAreThoseFoundAtLoad) {
    auto group = Named<CRadioGroup>("G");
    auto late = AddBox("Z", 300.0f, 100.0f, group);
    ASSERT_NE(late, nullptr);
    // "Z" is a child of the group but was added after the load, so checking it does not uncheck
    // the members.
    late->Check();
    EXPECT_TRUE(Box("X")->IsChecked() && Box("Y")->IsChecked());
    // A deleted member is skipped.
    Box("X")->SetChecked(false);
    hierarchy->DeleteObject(Box("Y"));
    Log().clear();
    Box("X")->Check();
    EXPECT_EQ(StateEvents(), (Lines{"X OnCheck action", "X OnCheck", "X OnCheckboxToggled true"}));
    // Just "X" is left: the deletion took "Y" off the list and "Z" never joined it.
    EXPECT_EQ(group->GetCheckboxMembers().size(), 1u);
}

} // namespace
} // namespace RadioGroupTestFile
} // namespace WidgetTest
