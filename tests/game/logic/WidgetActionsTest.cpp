// The widget actions and widget-state conditions on real toggle buttons,
// check boxes, radio groups and sliders of a hierarchy, fired through the
// action and condition protocol.
#include "LogicTestSupport.h"

#include "game/logic/actions/WidgetActions.h"
#include "game/logic/conditions/WidgetConditions.h"
#include "gui/widgets/Checkbox.h"
#include "gui/widgets/RadioGroup.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/ToggleButton.h"

namespace LogicTest {
namespace {

// The toggle button "Button" and the check box "Box"; their event lists
// ("OnPressedIn", "OnPressedOut", "OnCheck", "OnUncheck") hold recording
// actions named after the list.
class WidgetActionsTest : public LogicFixture {
protected:
    // Runs before each test, so every test starts with a new button and check box. An event on
    // them reads in the journal as "do " and the list's name, for example "do OnPressedIn".
    void SetUp() override {
        LogicFixture::SetUp();
        button = Make<CToggleButton>("CToggleButton", "Button");
        box = Make<CCheckbox>("CCheckbox", "Box");
        for (const char* list : {"OnPressedIn", "OnPressedOut"})
            Make<TRecordingAction>("TRecordingAction", list, Make("CHierarchyObject", list, button));
        for (const char* list : {"OnCheck", "OnUncheck"})
            Make<TRecordingAction>("TRecordingAction", list, Make("CHierarchyObject", list, box));
    }
    // The name of the reference property is a parameter because it differs by action: "Button" for
    // the button actions, "RadioGroup" for the group reset. A null target leaves the reference as
    // it was made.
    std::shared_ptr<CActionLogic> MakeAction(const std::string& kind, const std::string& field,
                                             const std::shared_ptr<IHierarchyObject>& target, int32_t operation) {
        auto action = Make<CActionLogic>(kind, kind + std::to_string(++m_count));
        std::shared_ptr<IProperty> reference = action->FindProperty(field, std::string());
        EXPECT_TRUE(reference);
        if (reference && target)
            reference->SetGuid(target->GetId());
        // An action without this property ignores the operation argument.
        if (std::shared_ptr<IProperty> type = action->FindProperty("Operation type", std::string()))
            type->SetInt(operation);
        return action;
    }

    std::shared_ptr<CToggleButton> button;
    std::shared_ptr<CCheckbox> box;
    // Added to the kind to keep action names apart, as in "CToggleButtonAction1".
    int m_count = 0;
};

// Shared by the toggle button and check box tests: before and after mean pressed in for the one
// and checked for the other.
struct SButtonCase {
    const char* action;
    int32_t operation;
    bool before;
    bool after;
    Strings journal;
};

// The two actions number their operations differently. For CToggleButtonAction 0 flips, 1 presses
// in and 2 presses out; for CSetButtonStateAction 0 presses in and 1 presses out. So operation 1
// on a button that is out turns it in with the first, while on a button that is in it turns it out
// with the second. Any other number tried, -1 included, changes nothing, and an event is raised
// only when CToggleButtonAction really changes the state.
TEST_F(WidgetActionsTest, ButtonActionsOnAToggleButtonByOperationType) {
    const SButtonCase cases[] = {
        {"CToggleButtonAction", 0, false, true, {"do OnPressedIn"}},
        {"CToggleButtonAction", 0, true, false, {"do OnPressedOut"}},
        {"CToggleButtonAction", 1, false, true, {"do OnPressedIn"}},
        {"CToggleButtonAction", 1, true, true, {}},
        {"CToggleButtonAction", 2, true, false, {"do OnPressedOut"}},
        {"CToggleButtonAction", 2, false, false, {}},
        {"CToggleButtonAction", 3, false, false, {}},
        {"CToggleButtonAction", -1, true, true, {}},
        // Silent: no event, whatever the state was.
        {"CSetButtonStateAction", 0, false, true, {}},
        {"CSetButtonStateAction", 0, true, true, {}},
        {"CSetButtonStateAction", 1, true, false, {}},
        {"CSetButtonStateAction", 2, true, true, {}},
        {"CSetButtonStateAction", 2, false, false, {}},
    };
    for (const SButtonCase& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.operation) + (c.before ? " in" : " out"));
        // All rows share one button, so the state left by the row before is overwritten and its
        // journal entries are dropped before the action is made.
        button->SetToggledSilently(c.before);
        Journal().clear();
        // Fire answers true in every row, also where the operation changes nothing, so the answer
        // does not tell whether the button moved.
        EXPECT_TRUE(MakeAction(c.action, "Button", button, c.operation)->Fire());
        EXPECT_EQ(button->IsToggled(), c.after);
        EXPECT_EQ(Journal(), c.journal);
    }
}

// The "Button" reference also takes a check box: CToggleButtonAction works on it with the same
// operation numbers, raising the check events in place of the press events.
TEST_F(WidgetActionsTest, ButtonActionsOnACheckBoxAndOnNothing) {
    const SButtonCase cases[] = {
        {"CToggleButtonAction", 0, false, true, {"do OnCheck"}},
        {"CToggleButtonAction", 0, true, false, {"do OnUncheck"}},
        {"CToggleButtonAction", 1, false, true, {"do OnCheck"}},
        {"CToggleButtonAction", 2, true, false, {"do OnUncheck"}},
        {"CToggleButtonAction", 3, true, true, {}},
        // Check boxes are no business of the silent setter.
        {"CSetButtonStateAction", 0, false, false, {}},
        {"CSetButtonStateAction", 1, true, true, {}},
    };
    for (const SButtonCase& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.operation) + (c.before ? " checked" : ""));
        box->SetChecked(c.before);
        // Cleared after SetChecked, so that nothing recorded while preparing the row is taken for
        // the work of the action.
        Journal().clear();
        EXPECT_TRUE(MakeAction(c.action, "Button", box, c.operation)->Fire());
        EXPECT_EQ(box->IsChecked(), c.after);
        EXPECT_EQ(Journal(), c.journal);
    }
    // Nothing to work on: still true.
    for (const char* kind : {"CToggleButtonAction", "CSetButtonStateAction"}) {
        EXPECT_TRUE(MakeAction(kind, "Button", nullptr, 0)->Fire()) << kind;
        // The kind is part of the panel's name, which gives each pass a panel of its own.
        EXPECT_TRUE(MakeAction(kind, "Button", Make("CPanel", std::string("Panel") + kind), 0)->Fire()) << kind;
    }
    // The journal is not cleared after the table: its last row already expects it empty, so an
    // entry here could only come from the four calls above.
    EXPECT_TRUE(Journal().empty());
}

// Only the member that is in gets pressed out, and that raises its event; "First" is out from the
// start and records nothing.
TEST_F(WidgetActionsTest, ResetRadioGroupPressesOutWhatIsIn) {
    auto group = Make<CRadioGroup>("CRadioGroup", "Group");
    auto first = Make<CToggleButton>("CToggleButton", "First", group);
    auto second = Make<CToggleButton>("CToggleButton", "Second", group);
    // The member's name is part of the action's name, so the journal tells which button was
    // pressed out: "do out Second".
    for (const auto& member : {first, second})
        Make<TRecordingAction>("TRecordingAction", "out " + member->GetName(),
                               Make("CHierarchyObject", "OnPressedOut", member));
    // Called by hand once both members are under the group, and before one of them is pressed in.
    group->OnLoaded();
    // Pressed in silently, so the press itself raises no event.
    second->SetToggledSilently(true);
    Journal().clear();
    std::shared_ptr<CActionLogic> action = MakeAction("CResetRadioGroupAction", "RadioGroup", group, 0);
    EXPECT_TRUE(action->Fire());
    EXPECT_FALSE(second->IsToggled());
    EXPECT_EQ(Journal(), Strings{"do out Second"});
    // All out: nothing happens, still true.
    Journal().clear();
    // The same action is fired again, now with both buttons out.
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(Journal().empty());
    // Unlike the button actions, which answer true with nothing to work on, this one answers false
    // for an empty reference and for a target that is no radio group.
    EXPECT_FALSE(MakeAction("CResetRadioGroupAction", "RadioGroup", nullptr, 0)->Fire());
    EXPECT_FALSE(MakeAction("CResetRadioGroupAction", "RadioGroup", button, 0)->Fire());
}

// The conditions are made and aimed once, then checked again after the widgets change, so a
// condition that kept an earlier result would fail here.
TEST_F(WidgetActionsTest, WidgetConditionsReadTheStateAtTheCheck) {
    auto slider = Make<CSlider>("CSlider", "Slider");
    auto toggled = Make<CCondition>("CIsToggledCondition", "Toggled");
    auto checked = Make<CCondition>("CIsCheckboxCheckedCondition", "Checked");
    auto position = Make<CCondition>("CSliderPositionCondition", "Position");
    ASSERT_TRUE(toggled->FindProperty("Toggle button", std::string())->SetGuid(button->GetId()));
    ASSERT_TRUE(checked->FindProperty("Checkbox", std::string())->SetGuid(box->GetId()));
    ASSERT_TRUE(position->FindProperty("Slider", std::string())->SetGuid(slider->GetId()));
    // The slider position the condition waits for; the loop below moves the slider to 1, 2 and 3
    // around it.
    SetInt(position, "Slider value", 2);

    EXPECT_FALSE(toggled->Check());
    button->SetToggled(true);
    EXPECT_TRUE(toggled->Check());
    EXPECT_FALSE(checked->Check());
    // Set by an action as by the pointer.
    EXPECT_TRUE(MakeAction("CToggleButtonAction", "Button", box, 1)->Fire());
    EXPECT_TRUE(checked->Check());
    // The condition tests for equality, not for a threshold: with the value 2 it holds at 2 but
    // neither at 1 nor at 3.
    for (int32_t state : {1, 2, 3}) {
        SetInt(slider, "Current state", state);
        EXPECT_EQ(position->Check(), state == 2) << state;
    }
    // Missing widgets test false; reversed they hold.
    for (const char* kind : {"CIsToggledCondition", "CIsCheckboxCheckedCondition", "CSliderPositionCondition"}) {
        // Made without setting a reference, so there is no widget to read.
        auto missing = Make<CCondition>(kind, std::string("Missing") + kind);
        EXPECT_FALSE(missing->Check()) << kind;
        // Reversing applies to the final answer, so the false of a missing widget turns into true.
        // A reversed condition therefore cannot tell a missing widget from one in the opposite
        // state.
        missing->SetReversed(true);
        EXPECT_TRUE(missing->Check()) << kind;
    }
    // Pointed at a widget of another class: nothing resolves.
    toggled->FindProperty("Toggle button", std::string())->SetGuid(box->GetId());
    // At this point the button is still pressed in and the check box is checked, so false can come
    // neither from an old reference nor from the box's own state, only from the class not
    // matching.
    EXPECT_FALSE(toggled->Check());
}

} // namespace
} // namespace LogicTest
