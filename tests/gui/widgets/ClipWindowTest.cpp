/*
 * Tests a window that shows cropped copies of the panels it refers to, and a panel that stores a
 * final point. A case binds a panel through the window's "Panel 1" or "Panel 2" property, moves it
 * in the root's space and runs an update, after which the copy is expected to have followed. The
 * copies are read from the window by index, and their places are compared in the window's own
 * space. Two tests also reload the hierarchy, so they drop their pointers first and find the
 * objects again by name.
 */
#include "FrameTestSupport.h"

#include "gui/widgets/ClipWindow.h"
#include "gui/widgets/MovablePanel.h"

namespace WidgetTest {
namespace {

// A 200 x 100 window at (100, 100) over the root; panels of 100 x 50 placed
// by the cases, in the root's space as well.
class ClipWindowTest : public FrameFixture {
public:
    void SetUp() override {
        FrameFixture::SetUp();
        window = Add<CClipWindow>("Window", 100, 100, 200, 100, nullptr, "CClipWindow");
        ASSERT_TRUE(window);
        strip = Add<CPanel>("Strip", 0, 0, 100, 50, nullptr, "CPanel");
        ASSERT_TRUE(strip);
        strip->SetTexture("strip.png");
        strip->SetBlendMode(2);
    }
    // Null when the window has no copy at that index, or when the item there is not a TImage.
    std::shared_ptr<TImage> Clip(int index) const {
        return std::dynamic_pointer_cast<TImage>(window->GetClipItem(index));
    }

    std::shared_ptr<CClipWindow> window;
    std::shared_ptr<CPanel> strip;
};

// Position and scale go to the panel; at, size and rect are expected of its copy. The rect holds
// fractions of the texture, and a case that is not visible leaves all three empty because they are
// not compared.
struct SClipCase {
    const char* what;
    vec2 position;
    vec2 scale;
    bool visible;
    vec2 at;
    vec2 size;
    STextureRect rect;
};

TEST_F(ClipWindowTest, CropsThePanelToTheWindow) {
    const SClipCase cases[] = {
        {"inside", {120, 120}, {1, 1}, true, {20, 20}, {100, 50}, {0, 0, 1, 1}},
        {"outside", {400, 100}, {1, 1}, false, {}, {}, {}},
        {"touching the right edge", {300, 120}, {1, 1}, false, {}, {}, {}},
        {"half over the right edge", {250, 120}, {1, 1}, true, {150, 20}, {50, 50}, {0, 0, 0.5f, 1}},
        {"over the top-left corner", {50, 75}, {1, 1}, true, {0, 0}, {50, 25}, {0.5f, 0.5f, 1, 1}},
        {"scaled twice over the left edge", {0, 100}, {2, 2}, true, {0, 0}, {100, 100}, {0.5f, 0, 1, 1}},
        {"mirrored", {120, 120}, {-1, 1}, false, {}, {}, {}},
    };
    SetReference(window, "Panel 1", strip);
    ASSERT_TRUE(Clip(0));
    EXPECT_EQ(Clip(1), nullptr);
    EXPECT_EQ(Clip(0)->imageName, "strip.png");
    EXPECT_EQ(Clip(0)->GetBlendMode(), 2);
    // Half over the right edge: the panel spans x 250 to 350 and the window ends at 300, so 50 of
    // 100 units show, at 250 - 100 = 150, and the rect ends at 0.5. Scaled twice, the panel spans
    // 0 to 200 and loses its first 100 units, so the rect starts at 0.5 although the copy is 100
    // wide.
    for (const SClipCase& c : cases) {
        strip->SetPosition(c.position);
        strip->SetScale(c.scale);
        hierarchy->Update(0.1f);
        auto clip = Clip(0);
        EXPECT_EQ(clip->GetVisible(), c.visible) << c.what;
        if (!c.visible)
            continue;
        EXPECT_EQ(PlaceOf(clip), c.at) << c.what;
        EXPECT_EQ(clip->size, c.size) << c.what;
        EXPECT_FLOAT_EQ(clip->rect.left, c.rect.left) << c.what;
        EXPECT_FLOAT_EQ(clip->rect.top, c.rect.top) << c.what;
        EXPECT_FLOAT_EQ(clip->rect.right, c.rect.right) << c.what;
        EXPECT_FLOAT_EQ(clip->rect.bottom, c.rect.bottom) << c.what;
    }
    // The panel's own image is left as it was.
    EXPECT_EQ(ImageOf(strip)->rect.right, 1.0f);
    // The copy belongs to the window's items, so the panel still has one image of its own.
    EXPECT_EQ(strip->GetGfxItems().size(), 1u);
}

TEST_F(ClipWindowTest, ARotatedPanelKeepsItsLastCrop) {
    SetReference(window, "Panel 1", strip);
    strip->SetPosition(vec2{250, 120});
    hierarchy->Update(0.1f);
    ASSERT_EQ(PlaceOf(Clip(0)), (vec2{150, 20}));

    // With the panel turned against the window no upright crop exists. The new position is far
    // outside, so a crop made here would hide the copy.
    strip->SetRotation(0.5f);
    strip->SetPosition(vec2{400, 400});
    hierarchy->Update(0.1f);
    EXPECT_TRUE(Clip(0)->GetVisible());
    EXPECT_EQ(PlaceOf(Clip(0)), (vec2{150, 20}));
    EXPECT_EQ(Clip(0)->size, (vec2{50, 50}));

    // Turned with the window, it is cropped again.
    window->SetRotation(0.5f);
    // Both now have the rotation 0.5, and the position (400, 400) finally takes effect.
    hierarchy->Update(0.1f);
    EXPECT_FALSE(Clip(0)->GetVisible());
}

TEST_F(ClipWindowTest, ResizingTheWindowResizesBothCopies) {
    auto second = Add<CPanel>("Second", 0, 0, 100, 50, nullptr, "CPanel");
    second->SetTexture("second.png");
    SetReference(window, "Panel 1", strip);
    SetReference(window, "Panel 2", second);
    ASSERT_TRUE(Clip(0) && Clip(1));
    EXPECT_EQ(Clip(1)->imageName, "second.png");
    // Before the first update a copy has the whole window's size, not the panel's 100 x 50.
    EXPECT_EQ(Clip(0)->size, (vec2{200, 100}));

    window->SetWidth(150);
    EXPECT_EQ(Clip(0)->size, (vec2{150, 100}));
    EXPECT_EQ(Clip(1)->size, (vec2{150, 100}));
    SetProperty(window, "Height", [](IProperty& p) { return p.SetFloat(80); });
    EXPECT_EQ(Clip(0)->size, (vec2{150, 80}));
    EXPECT_EQ(Clip(1)->size, (vec2{150, 80}));

    // The next frame crops them again: the strip over the right edge.
    strip->SetPosition(vec2{200, 100});
    // The second panel spans (90, 90) to (190, 140) and loses 10 units at the left and top: 10 /
    // 100 = 0.1 and 10 / 50 = 0.2 of its texture.
    second->SetPosition(vec2{90, 90});
    hierarchy->Update(0.1f);
    EXPECT_EQ(PlaceOf(Clip(0)), (vec2{100, 0}));
    EXPECT_EQ(Clip(0)->size, (vec2{50, 50}));
    EXPECT_EQ(PlaceOf(Clip(1)), (vec2{0, 0}));
    EXPECT_EQ(Clip(1)->size, (vec2{90, 40}));
    EXPECT_FLOAT_EQ(Clip(1)->rect.left, 0.1f);
    EXPECT_FLOAT_EQ(Clip(1)->rect.top, 0.2f);
}

TEST_F(ClipWindowTest, CopiesFollowThePanelsAndTheWindowsVisibility) {
    SetReference(window, "Panel 1", strip);
    strip->SetPosition(vec2{120, 120});
    hierarchy->Update(0.1f);
    ASSERT_TRUE(Clip(0)->GetVisible());

    window->SetVisible(false);
    EXPECT_FALSE(Clip(0)->GetVisible());
    hierarchy->Update(0.1f);
    EXPECT_FALSE(Clip(0)->GetVisible());
    window->SetVisible(true);
    EXPECT_TRUE(Clip(0)->GetVisible());

    // A deleted panel: its copy stays, hidden.
    auto copy = Clip(0);
    hierarchy->DeleteObject(strip);
    // The fixture's own pointer goes too, so that it does not keep the deleted panel alive.
    strip.reset();
    hierarchy->Update(0.1f);
    EXPECT_EQ(Clip(0), copy);
    EXPECT_FALSE(copy->GetVisible());
    // Showing the window again must not bring back a copy whose panel is gone.
    window->SetVisible(false);
    window->SetVisible(true);
    EXPECT_FALSE(copy->GetVisible());
}

TEST_F(ClipWindowTest, LoadedWindowBindsItsPanels) {
    window->SetTexture("frame.png");
    SetReference(window, "Panel 1", strip);
    window.reset();
    strip.reset();
    Reload();
    window = Find<CClipWindow>("Window");
    ASSERT_TRUE(window);
    // Its own image first, then the copy.
    ASSERT_EQ(window->GetGfxItems().size(), 2u);
    ASSERT_TRUE(Clip(0));
    EXPECT_EQ(Clip(1), nullptr);
    EXPECT_EQ(Clip(0)->imageName, "strip.png");
    EXPECT_EQ(ImageOf(window)->imageName, "frame.png");
    Find<CPanel>("Strip")->SetPosition(vec2{250, 120});
    hierarchy->Update(0.1f);
    EXPECT_EQ(PlaceOf(Clip(0)), (vec2{150, 20}));
}

using MovablePanelTest = FrameFixture;

TEST_F(MovablePanelTest, APanelWithAStoredFinalPoint) {
    auto slot = Add<CMovablePanel>("Slot", 0, 0, 100, 50, nullptr, "CMovablePanel");
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetFinalPosition(), (vec2{0, 0}));
    slot->SetTexture("slot.png");
    ASSERT_TRUE(ImageOf(slot));
    EXPECT_EQ(ImageOf(slot)->size, (vec2{100, 50}));
    // Written by property name, the way data reaches the panel, and read back through the getter
    // after the reload.
    SetProperty(slot, "m_FinalPos", [](IProperty& p) { return p.SetVec2(vec2{12, 34}); });
    slot.reset();
    Reload();
    slot = Find<CMovablePanel>("Slot");
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetFinalPosition(), (vec2{12, 34}));
    ASSERT_TRUE(ImageOf(slot));
    EXPECT_EQ(ImageOf(slot)->imageName, "slot.png");
}

} // namespace
} // namespace WidgetTest
