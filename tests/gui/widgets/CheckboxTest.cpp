// Check boxes through the real input service and a loaded hierarchy: the
// order of their lists and triggers, what a click, a right click and a
// touch press do, the exclusivity inside a radio group and what bypasses
// it, and the five layered images.
#include "CheckboxTestSupport.h"

#include "core/rtti/ClassRegistration.h"

#include <functional>

namespace WidgetTest {

// Drives check boxes by direct calls and by queued mouse and touch input, then compares what they
// wrote to the shared log and which of their images are visible. Each test starts from a hierarchy
// that was built, saved and loaded, with the log emptied afterwards, so building it leaves no
// lines behind. Two tables carry most of the work: one pairs a step with the exact log and final
// states, the other pairs a state and an input with the visible layers. The remaining tests follow
// one box through longer sequences, including a second hierarchy in editor mode.
ORVEX_REGISTER_CLASS(TListAction, 0) { b.Field("Owner", &TListAction::owner); }

namespace CheckboxTestFile {
namespace {

// Each point lies 10 pixels inside the top left corner of its box: "A" stands at (100, 100) and
// "F" at (700, 100), so an input at one cannot reach the other.
const vec2 kGrouped{110.0f, 110.0f};
const vec2 kFree{710.0f, 110.0f};

// A group "G" holding the boxes "A" and "S", and a box "F" outside it, each
// with the five images; the hierarchy is saved and loaded again, so the
// group has collected its members.
class Checkboxes : public CheckboxFixture {
public:
    void SetUp() override {
        CheckboxFixture::SetUp();
        auto group = AddGroup("G");
        ASSERT_NE(group, nullptr);
        // The boxes stand at (100, 100) and (100, 200). At a height of 40 they do not overlap, so
        // a click on "A" reaches "S" only through the group.
        for (const auto& [name, p] : {std::pair{"A", kGrouped}, std::pair{"S", vec2{110.0f, 210.0f}}}) {
            auto box = AddBox(name, p.x - 10.0f, p.y - 10.0f, group);
            ASSERT_NE(box, nullptr);
            Dress(box);
        }
        auto free = AddBox("F", kFree.x - 10.0f, kFree.y - 10.0f);
        ASSERT_NE(free, nullptr);
        Dress(free);
        // Texture names are set before this point because a loaded box outside the editor takes
        // them up on loading. Boxes held from before the reload are stale, which is why tests look
        // theirs up by name.
        Reload();
        Log().clear();
    }
    static void Dress(const std::shared_ptr<CCheckbox>& box) {
        Set(box, "Bkg Disabled Texture", "bkg_off.png");
        Set(box, "Bkg Enabled Texture", "bkg_on.png");
        Set(box, "Over Or Press Texture", "over.png");
        Set(box, "Mark Disabled Texture", "mark_off.png");
        Set(box, "Mark Enabled Texture", "mark_on.png");
    }
    std::shared_ptr<CCheckbox> Box(const std::string& name) { return Named<CCheckbox>(name); }
    // The textures of the visible images, background first.
    static std::string Look(const std::shared_ptr<CCheckbox>& box) {
        // An image that was never created fails the cast and is skipped like a hidden one, so ""
        // means that nothing is drawn. The fixed order gives each look one spelling, such as
        // "bkg_on.png over.png mark_on.png".
        std::string shown;
        for (const auto& item : {box->GetDisabledBackground(), box->GetEnabledBackground(), box->GetOverlay(),
                                 box->GetDisabledMark(), box->GetEnabledMark()}) {
            auto image = std::dynamic_pointer_cast<TImage>(item);
            if (image && image->GetVisible())
                shown += (shown.empty() ? "" : " ") + image->imageName;
        }
        return shown;
    }
};

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The action in the box's list logs first, then the trigger of the same name, then the toggle
// trigger with the new state.
Lines Checked(const std::string& box) {
    return {box + " OnCheck action", box + " OnCheck", box + " OnCheckboxToggled true"};
}
Lines Unchecked(const std::string& box) {
    return {box + " OnUncheck action", box + " OnUncheck", box + " OnCheckboxToggled false"};
}
// Holds for the first click of a test only: the enter line appears because the pointer was not yet
// over the box. For each step the general event comes before the one naming the button.
Lines LeftClick(const std::string& box, const vec2& p) {
    return {box + " OnMouseEnter",     box + " OnMouseButtonDown",   box + " OnMouseLeftButtonDown",
            box + " OnMouseButtonUp",  box + " OnMouseLeftButtonUp", box + " OnMouseClick",
            box + " OnMouseLeftClick", box + " OnClick " + Pos(p)};
}

struct CheckCase {
    const char* name;
    const char* box;
    bool boxChecked;     // set silently before the step
    bool siblingChecked; // "S", the other member of the group
    std::function<void(Checkboxes&, const std::shared_ptr<CCheckbox>&)> step;
    // Compared as a whole, so an extra event fails the case just as a missing or misplaced one
    // does.
    Lines events;
    bool boxAfter;
    bool siblingAfter;
};

class CheckCases : public Checkboxes, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckCases, FireInOrder) {
    const CheckCase& c = GetParam();
    auto box = Box(c.box);
    auto sibling = Box("S");
    ASSERT_TRUE(box && sibling);
    // Setting the state this way logs nothing and ignores the group, so the log needs no clearing
    // before the step and any pair of states can be prepared.
    box->SetChecked(c.boxChecked);
    sibling->SetChecked(c.siblingChecked);
    c.step(*this, box);
    EXPECT_EQ(Events(), c.events);
    EXPECT_EQ(box->IsChecked(), c.boxAfter);
    EXPECT_EQ(sibling->IsChecked(), c.siblingAfter);
}

// In the grouped click case the sibling's uncheck lines come before the check lines of "A", so
// listeners to the new check already find the old one undone.
const CheckCase kCheckCases[] = {
    {"CheckRunsTheListThenTheTriggers", "F", false, false,
     [](Checkboxes&, const std::shared_ptr<CCheckbox>& b) {
         b->Check();
         // The repeated call finds the box already checked and logs nothing, hence one set of
         // lines.
         b->Check();
     },
     Checked("F"), true, false},
    {"UncheckLikewiseWithFalse", "F", true, false,
     [](Checkboxes&, const std::shared_ptr<CCheckbox>& b) {
         b->Uncheck();
         b->Uncheck();
     },
     Unchecked("F"), false, false},
    {"ToggleSwitchesBothWays", "F", true, false,
     [](Checkboxes&, const std::shared_ptr<CCheckbox>& b) {
         b->Toggle();
         // The box ends as it began, so only the log shows that both switches took place.
         b->Toggle();
     },
     Join({Unchecked("F"), Checked("F")}), true, false},
    {"LeftClickChecksAfterTheClickEvents", "F", false, false,
     [](Checkboxes& f, const std::shared_ptr<CCheckbox>&) { f.ClickAt(kFree); },
     Join({LeftClick("F", kFree), Checked("F")}), true, false},
    {"LeftClickUnchecksAFreeBox", "F", true, false,
     [](Checkboxes& f, const std::shared_ptr<CCheckbox>&) { f.ClickAt(kFree); },
     Join({LeftClick("F", kFree), Unchecked("F")}), false, false},
    {"GroupedCheckedBoxStaysCheckedOnAClick", "A", true, false,
     [](Checkboxes& f, const std::shared_ptr<CCheckbox>& b) {
         f.ClickAt(kGrouped);
         // Neither the click nor a direct toggle may uncheck the checked member of a group. The
         // mouse events are still logged, but no uncheck lines follow them.
         b->Toggle();
     },
     LeftClick("A", kGrouped), true, false},
    {"CheckingAGroupedBoxUnchecksTheSiblingFirst", "A", false, true,
     [](Checkboxes& f, const std::shared_ptr<CCheckbox>&) { f.ClickAt(kGrouped); },
     Join({LeftClick("A", kGrouped), Unchecked("S"), Checked("A")}), true, false},
    {"RightClickDoesNotToggle",
     "F",
     false,
     false,
     [](Checkboxes& f, const std::shared_ptr<CCheckbox>&) { f.ClickAt(kFree, 1); },
     {"F OnMouseEnter", "F OnMouseButtonDown", "F OnMouseRightButtonDown", "F OnMouseButtonUp",
      "F OnMouseRightButtonUp", "F OnMouseClick", "F OnMouseRightClick"},
     false,
     false},
    {"TouchPressTogglesWithoutClickEvents", "F", false, false,
     [](Checkboxes& f, const std::shared_ptr<CCheckbox>&) {
         f.TouchPress(kFree, GESTURESTATE_BEGAN);
         // The toggle belongs to the end of the press: the cancelled case below begins in the same
         // way and logs nothing.
         f.TouchPress(kFree, GESTURESTATE_ENDED);
     },
     Checked("F"), true, false},
    {"CancelledTouchPressDoesNothing",
     "F",
     false,
     false,
     [](Checkboxes& f, const std::shared_ptr<CCheckbox>&) {
         f.TouchPress(kFree, GESTURESTATE_BEGAN);
         f.TouchPress(kFree, GESTURESTATE_CANCELLED);
     },
     {},
     false,
     false},
    {"TouchTapIsNotTaken",
     "F",
     false,
     false,
     [](Checkboxes& f, const std::shared_ptr<CCheckbox>&) { f.Tap(kFree); },
     {},
     false,
     false},
    {"SetCheckedBypassesTheGroup",
     "A",
     false,
     true,
     [](Checkboxes&, const std::shared_ptr<CCheckbox>& b) { b->SetChecked(true); },
     {},
     true,
     true},
    {"UncheckBypassesTheGroup", "A", true, false,
     [](Checkboxes&, const std::shared_ptr<CCheckbox>& b) { b->Uncheck(); }, Unchecked("A"), false, false},
    {"CheckWithTheGroupGoneUnchecksNothing", "A", false, true,
     [](Checkboxes& f, const std::shared_ptr<CCheckbox>& b) {
         // Without its group "A" acts as a free box: checking it leaves "S" checked, and the
         // toggle can uncheck it again, which the group would have refused.
         b->SetGroup(std::weak_ptr<IRadioGroup>());
         b->Check();
         b->Toggle();
     },
     Join({Checked("A"), Unchecked("A")}), false, true},
};

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Checkbox, CheckCases, ::testing::ValuesIn(kCheckCases),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

struct LookCase {
    const char* name;
    bool enabled;
    bool checked;
    std::function<void(Checkboxes&)> input;
    const char* look;
};

class LookCases : public Checkboxes, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookCases, ShowTheLayers) {
    const LookCase& c = GetParam();
    auto box = Box("F");
    ASSERT_NE(box, nullptr);
    box->SetChecked(c.checked);
    box->SetEnabled(c.enabled);
    // The input comes last because disabling clears hover and press. The disabled cases thus show
    // that a pointer arriving over a disabled box brings up no overlay.
    c.input(*this);
    EXPECT_EQ(Look(box), c.look);
}

void Away(Checkboxes& f) {
    // The point is (1000, 500), clear of all three boxes. Moves are only queued here and take
    // effect in the frame that follows.
    f.Queue().OnMove(vec2{kOutside.x + 500.0f, kOutside.y}, 0);
    f.Frame();
}
void Hover(Checkboxes& f) {
    f.Queue().OnMove(kFree, 0);
    f.Frame();
}
// The button is never released, so the press lasts beyond the frame. A right press also leaves the
// checked state alone.
void RightPressHeld(Checkboxes& f) {
    f.Queue().OnMove(kFree, 0);
    f.Queue().OnButtonDown(kFree, 1, 0);
    f.Frame();
}
void TouchHeld(Checkboxes& f) { f.TouchPress(kFree, GESTURESTATE_BEGAN); }

const LookCase kLookCases[] = {
    {"UncheckedAway", true, false, Away, "bkg_on.png"},
    {"CheckedAway", true, true, Away, "bkg_on.png mark_on.png"},
    {"HoverShowsTheOverlay", true, false, Hover, "bkg_on.png over.png"},
    {"RightPressShowsTheOverlay", true, true, RightPressHeld, "bkg_on.png over.png mark_on.png"},
    {"TouchPressShowsTheOverlay", true, false, TouchHeld, "bkg_on.png over.png"},
    {"DisabledUnchecked", false, false, Hover, "bkg_off.png"},
    {"DisabledChecked", false, true, Hover, "bkg_off.png mark_off.png"},
};

INSTANTIATE_TEST_SUITE_P(Checkbox, LookCases, ::testing::ValuesIn(kLookCases),
                         [](const ::testing::TestParamInfo<LookCase>& info) { return info.param.name; });

TEST_F(Checkboxes, DisablingOrHidingClearsHoverAndPress) {
    auto box = Box("F");
    RightPressHeld(*this);
    ASSERT_TRUE(box->IsPointerOver() && box->IsPressed());
    box->SetEnabled(false);
    EXPECT_FALSE(box->IsPointerOver() || box->IsPressed());
    box->SetEnabled(true);
    // Enabling does not bring the hover back although the pointer never moved, so no overlay is
    // shown.
    EXPECT_EQ(Look(box), "bkg_on.png");

    // Moving off and back makes the hover start from a fresh entry, since disabling had cleared
    // the earlier one.
    Away(*this);
    Hover(*this);
    ASSERT_TRUE(box->IsPointerOver());
    box->SetVisible(false);
    EXPECT_FALSE(box->IsPointerOver());
    EXPECT_EQ(Look(box), "");
    // Hidden with an ancestor: nothing drawn, the state kept.
    box->SetVisible(true);
    auto group = Named<CRadioGroup>("G");
    auto member = Box("A");
    member->SetChecked(true);
    group->SetVisible(false);
    EXPECT_EQ(Look(member), "");
    group->SetVisible(true);
    EXPECT_EQ(Look(member), "bkg_on.png mark_on.png");
}

TEST_F(Checkboxes, ImagesFollowSizeAndBlendMode) {
    auto box = Box("F");
    // The box is unchecked, so this mark is hidden, yet it exists and has to follow the size and
    // blend mode like a visible image.
    auto image = std::dynamic_pointer_cast<TImage>(box->GetEnabledMark());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size.x, 100.0f);
    EXPECT_EQ(image->size.y, 40.0f);
    EXPECT_EQ(image->GetBlendMode(), 1);
    box->SetWidth(30.0f);
    Set(box, "Alpha Blend Mode", "2");
    EXPECT_EQ(image->size.x, 30.0f);
    EXPECT_EQ(image->GetBlendMode(), 2);
    // An emptied name outside the editor keeps its image until the box is
    // loaded again.
    Set(box, "Mark Enabled Texture", "");
    // A replaced name waits in the same way: the old picture stays until the reload, and only then
    // does "other.png" appear.
    Set(box, "Bkg Enabled Texture", "other.png");
    EXPECT_NE(box->GetEnabledMark(), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<TImage>(box->GetEnabledBackground())->imageName, "bkg_on.png");
    Reload();
    // The reload builds new widgets from the saved state, so the old pointer would still show the
    // images from before.
    box = Box("F");
    EXPECT_EQ(box->GetEnabledMark(), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<TImage>(box->GetEnabledBackground())->imageName, "other.png");
}

TEST_F(Checkboxes, TextureNamesTakeEffectAtOnceInTheEditor) {
    auto editor = std::dynamic_pointer_cast<CHierarchy>(Root().CreateHierarchy(true));
    ASSERT_NE(editor, nullptr);
    auto box = std::dynamic_pointer_cast<CCheckbox>(editor->CreateNamedObject("E", "CCheckbox", editor->GetRoot()));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetEnabledBackground(), nullptr);
    Set(box, "Bkg Enabled Texture", "bkg_on.png");
    Set(box, "Mark Enabled Texture", "mark_on.png");
    // The mark has its texture but stays hidden while the box is unchecked. Setting the property
    // below reveals it without a reload.
    EXPECT_EQ(Look(box), "bkg_on.png");
    Set(box, "Checked", "1");
    EXPECT_EQ(Look(box), "bkg_on.png mark_on.png");
    Set(box, "Mark Enabled Texture", "");
    // In the editor an emptied name drops the image at once, even though the box is still checked.
    EXPECT_EQ(box->GetEnabledMark(), nullptr);
    EXPECT_EQ(Look(box), "bkg_on.png");
    // The test created this hierarchy itself, beside the fixture's own, and so unloads it itself.
    editor->Unload();
}

TEST_F(Checkboxes, StateIsSavedAndLoadedWithoutEvents) {
    Box("F")->SetChecked(true);
    Box("A")->SetChecked(true);
    // Both members of the group are now checked, which the silent setter permits. The log is not
    // cleared after this, so the empty result covers the setters as well as the load.
    Box("S")->SetChecked(true);
    Reload();
    EXPECT_TRUE(Box("F")->IsChecked());
    EXPECT_EQ(Look(Box("F")), "bkg_on.png mark_on.png");
    EXPECT_EQ(Events(), Lines{});
}

} // namespace
} // namespace CheckboxTestFile
} // namespace WidgetTest
