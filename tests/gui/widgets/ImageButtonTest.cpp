// Image buttons (looks as children) and no-input buttons (hovering found by
// their own update) through the real input service and hierarchy.
#include "ButtonTestSupport.h"

#include "gui/widgets/ImageButton.h"
#include "gui/widgets/NoInputButton.h"

#include <functional>

namespace WidgetTest {
namespace {

// Builds a button whose looks are its children and reads its state back from their visibility
// flags. Each pointer step queues one event and runs one frame to deliver it, so a step's result
// can be checked straight after the call.
class ImageButtons : public ButtonFixture {
public:
    // An image button at (100, 100) with the named state children.
    void Make(const std::vector<std::string>& states) {
        button = AddButton<CImageButton>("I", "CImageButton", {"OnEnter", "OnLeave"});
        Set(button, "Plays mechanics sounds", "1");
        for (const std::string& state : states)
            Add(state, 0.0f, 0.0f, 100.0f, 40.0f, button);
        // The children are added after the button exists, so its state is applied again by hand to
        // leave only "Out" showing. Clearing the log afterwards means a test sees only the events
        // it causes.
        button->ShowState(CImageButton::kOutState);
        Log().clear();
    }
    // The state children that are visible, in child order.
    std::string Visible() const {
        // Names are joined with spaces, so two children showing at once give "Out Over" and fail a
        // comparison with a single name. A missing child is skipped, and an empty string means
        // that nothing shows.
        std::string shown;
        for (const char* name : {"Out", "Over", "Press"}) {
            auto child = std::dynamic_pointer_cast<CVisibleObject>(button->FindChild(name));
            if (child && child->IsVisibleFlagSet())
                shown += shown.empty() ? name : std::string(" ") + name;
        }
        return shown;
    }
    void Move(const vec2& p) {
        Queue().OnMove(p, 0);
        Frame();
    }
    // The button goes down wherever the pointer last was, so a test has to call Move first.
    void Mouse(bool down) {
        if (down)
            Queue().OnButtonDown(input->GetPointerPosition(), 0, 0);
        else
            Queue().OnButtonUp(input->GetPointerPosition(), 0, 0);
        Frame();
    }
    std::shared_ptr<CImageButton> button;
};

struct ImageLookCase {
    const char* name;
    std::vector<std::string> children;
    // What shows after: enter, press, release, press, leave, release.
    std::vector<std::string> shown;
};

class ImageButtonLooks : public ImageButtons, public ::testing::WithParamInterface<ImageLookCase> {};

TEST_P(ImageButtonLooks, ShowOneChildPerState) {
    const ImageLookCase& c = GetParam();
    Make(c.children);
    // The fifth step leaves while the button is still held, and the sixth releases it outside;
    // both must show the out state.
    const std::function<void()> steps[] = {[&] { Move(kInside); }, [&] { Mouse(true); },    [&] { Mouse(false); },
                                           [&] { Mouse(true); },   [&] { Move(kOutside); }, [&] { Mouse(false); }};
    // This has to stop the test, because a row with more entries than steps would index past the
    // array in the loop below.
    ASSERT_EQ(c.shown.size(), std::size(steps));
    for (size_t i = 0; i < c.shown.size(); ++i) {
        steps[i]();
        EXPECT_EQ(Visible(), c.shown[i]) << "step " << i;
    }
}

// A missing "Press" falls back to "Over", and a missing "Over" to "Out". With only "Out" and
// "Over", the press in step two therefore still shows "Over". "Out" itself has no fallback, so
// without it the out state shows nothing.
const ImageLookCase kImageLookCases[] = {
    {"AllThree", {"Out", "Over", "Press"}, {"Over", "Press", "Over", "Press", "Out", "Out"}},
    {"PressFallsBackToOver", {"Out", "Over"}, {"Over", "Over", "Over", "Over", "Out", "Out"}},
    {"OnlyOutInEveryState", {"Out"}, {"Out", "Out", "Out", "Out", "Out", "Out"}},
    {"NoOutLeavesOutStatesEmpty", {"Over", "Press"}, {"Over", "Press", "Over", "Press", "", ""}},
};

INSTANTIATE_TEST_SUITE_P(ImageButton, ImageButtonLooks, ::testing::ValuesIn(kImageLookCases),
                         [](const ::testing::TestParamInfo<ImageLookCase>& info) { return info.param.name; });

TEST_F(ImageButtons, WidgetChildrenTakeNoInputSoTheButtonGetsTheClick) {
    Make({"Out", "Over"});
    auto over = std::dynamic_pointer_cast<CWidget>(button->FindChild("Over"));
    ASSERT_NE(over, nullptr);
    EXPECT_TRUE(over->IsNoInput());
    // The no-input bit is meant for widget children only: a plain 2D object added under the same
    // button must keep it clear.
    auto plain = hierarchy->CreateNamedObject("Deco", "CHierarchyObject2D", button);
    auto deco = std::dynamic_pointer_cast<CHierarchyObject2D>(plain);
    ASSERT_NE(deco, nullptr);
    EXPECT_EQ(deco->GetCustomWord() & CWidget::kNoInputBit, 0u);
    Move(kInside);
    Mouse(true);
    Mouse(false);
    // The order matters: the hover sound comes before the enter action, while the click action
    // runs before the click sound.
    EXPECT_EQ(Events(),
              (Lines{"I OnMouseEnter", "sound Button_Over", "I OnEnter action", "I OnMouseButtonDown",
                     "I OnMouseLeftButtonDown", "I OnMouseButtonUp", "I OnMouseLeftButtonUp", "I OnMouseClick",
                     "I OnMouseLeftClick", "I OnClick 110,110", "I action", "sound Button_Click"}));
}

// Enter and leave actions frame the touch even though no pointer hovers, and the leave action
// comes before the click. The first update after the end still shows "Press"; the second brings
// "Out" back.
TEST_F(ImageButtons, TouchPressSoundsOverAtTheStartAndClickAtTheEnd) {
    Make({"Out", "Over", "Press"});
    TouchPress(kInside, GESTURESTATE_BEGAN);
    EXPECT_EQ(Visible(), "Press");
    TouchPress(kInside, GESTURESTATE_ENDED);
    EXPECT_EQ(Events(), (Lines{"sound Button_Over", "I OnEnter action", "I OnLeave action", "I OnMouseClick",
                               "I OnMouseLeftClick", "I OnClick 110,110", "I action", "sound Button_Click"}));
    // "Press" stays until the counter has run down.
    EXPECT_EQ(Visible(), "Press");
    hierarchy->Update(0.02f);
    EXPECT_EQ(Visible(), "Press");
    hierarchy->Update(0.02f);
    EXPECT_EQ(Visible(), "Out");
}

TEST_F(ImageButtons, SecondQuickTouchPressRestartsTheCounter) {
    Make({"Out", "Over", "Press"});
    TouchPress(kInside, GESTURESTATE_BEGAN);
    TouchPress(kInside, GESTURESTATE_ENDED);
    // This update uses up one of the two that "Press" survives. If the second press did not
    // restart the counter, the next single update would already show "Out".
    hierarchy->Update(0.02f);
    TouchPress(kInside, GESTURESTATE_BEGAN);
    TouchPress(kInside, GESTURESTATE_ENDED);
    hierarchy->Update(0.02f);
    EXPECT_EQ(Visible(), "Press");
    hierarchy->Update(0.02f);
    EXPECT_EQ(Visible(), "Out");
}

// Cancelling still runs the leave action, so enter and leave stay paired, but neither click events
// nor the click sound follow.
TEST_F(ImageButtons, CancelledTouchPressDoesNotClick) {
    Make({"Out", "Over", "Press"});
    TouchPress(kInside, GESTURESTATE_BEGAN);
    TouchPress(kInside, GESTURESTATE_CANCELLED);
    EXPECT_EQ(Events(), (Lines{"sound Button_Over", "I OnEnter action", "I OnLeave action"}));
}

TEST_F(ImageButtons, RegistersTheMechanicsSoundsOnlyInTheEditor) {
    Make({"Out"});
    EXPECT_EQ(sounds->registered, std::vector<std::string>{});
    // Make created its button in an ordinary hierarchy and registered nothing; the same class
    // created in an editor hierarchy registers both sounds.
    auto editor = std::dynamic_pointer_cast<CHierarchy>(Root().CreateHierarchy(true));
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->CreateNamedObject("E", "CImageButton", editor->GetRoot()), nullptr);
    EXPECT_EQ(sounds->registered, (std::vector<std::string>{"Button_Click", "Button_Over"}));
    editor->Unload();
}

TEST_F(ImageButtons, LoadingShowsOut) {
    Make({"Out", "Over", "Press"});
    // "Press" is showing before the reload, so "Out" afterwards can only come from loading.
    button->ShowState(CImageButton::kPressState);
    Reload();
    // The old pointer still refers to the object from before the reload, so the button is looked
    // up again by name.
    button = Find<CImageButton>("I");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Visible(), "Out");
}

// --- no-input button ---------------------------------------------------------------------------------

class NoInputButtons : public ButtonFixture {
public:
    void SetUp() override {
        ButtonFixture::SetUp();
        // The panel gives the button a widget ancestor that a test can disable. The button then
        // covers 100 to 200 across and 100 to 140 down.
        panel = Add("Panel", 100.0f, 100.0f, 300.0f, 300.0f);
        button = Add<CNoInputButton>("N", 0.0f, 0.0f, 100.0f, 40.0f, panel, "CNoInputButton");
        Watch(button);
        Log().clear();
    }
    // Moves the pointer, then runs one update of the hierarchy.
    void Step(const vec2& pointer) {
        Queue().OnMove(pointer, 0);
        Frame();
        // Whatever the input frame logged is dropped here, so the log holds only what the
        // hierarchy update raises.
        Log().clear();
        hierarchy->Update(0.02f);
    }
    std::shared_ptr<CWidget> panel;
    std::shared_ptr<CNoInputButton> button;
};

TEST_F(NoInputButtons, RaisesEnterMoveAndLeaveFromItsUpdate) {
    Step(kInside);
    EXPECT_EQ(Log(), Lines{"N OnMouseEnter"});
    EXPECT_TRUE(button->IsNoInput());
    // Picking at the same point does not return the button, so the hover cannot have come from
    // ordinary pointer dispatch.
    EXPECT_NE(PickAt(kInside), button);
    Step(kInside);
    EXPECT_EQ(Log(), Lines{"N OnMouseMoveOver"});
    Step(kOutside);
    EXPECT_EQ(Log(), Lines{"N OnMouseLeave"});
    Step(kOutside);
    EXPECT_EQ(Log(), Lines{});
}

TEST_F(NoInputButtons, HoversUnderAModalDialogAndCoveringWidgets) {
    // Both the cover and the dialog span the whole 1024 x 768 area and so lie over the button;
    // neither blocks its hover.
    auto cover = Add("Cover", 0.0f, 0.0f, 1024.0f, 768.0f);
    auto dialog = Add("Dialog", 0.0f, 0.0f, 1024.0f, 768.0f);
    hierarchy->OpenDialog(dialog, 0.0f);
    ASSERT_EQ(hierarchy->GetTopDialog(), dialog);
    Step(kInside);
    EXPECT_EQ(Log(), Lines{"N OnMouseEnter"});
    EXPECT_TRUE(button->IsHovered());
}

TEST_F(NoInputButtons, LeavesAtTheUpdateAfterItIsHidden) {
    Step(kInside);
    button->Hide();
    // Cleared after Hide, so the leave event below must come from the update.
    Log().clear();
    hierarchy->Update(0.02f);
    EXPECT_EQ(Log(), Lines{"N OnMouseLeave"});
    EXPECT_FALSE(button->IsHovered());
}

TEST_F(NoInputButtons, DisabledWidgetAncestorEndsTheHover) {
    Step(kInside);
    panel->SetEnabled(false);
    // The hover stops counting as active at once, but the leave event waits for the next update.
    EXPECT_FALSE(button->IsHoverActive());
    Log().clear();
    hierarchy->Update(0.02f);
    EXPECT_EQ(Log(), Lines{"N OnMouseLeave"});
}

TEST_F(NoInputButtons, PointerOutsideTheGameAreaDoesNotHover) {
    // The area ends at 105, so the pointer at 110,110 is outside it although it is within the
    // button's own rectangle.
    input->GetPositionsTransformer().SetValidArea(vec2{0.0f, 0.0f}, vec2{105.0f, 105.0f});
    Step(kInside);
    EXPECT_EQ(Log(), Lines{});
    EXPECT_FALSE(button->IsHovered());
}

} // namespace
} // namespace WidgetTest
