// The diary's map button through the widget fixture's real input service,
// with the buttons' recording renderer: the over image fading in and out
// with the pointer, the growth, the tints, the look refresh and the draw
// orders.
#include "gui/widgets/ButtonTestSupport.h"

#include "game/hints/MapButton.h"

#include <cmath>
#include <string>

namespace WidgetTest {
namespace {

// Holds one map button with all three images and a caption, set up through the same named
// properties that a scene would give it. The tests move the pointer, let time pass and then read
// the images' colours, visibility and order.
class MapButtonTest : public ButtonFixture {
public:
    void SetUp() override {
        ButtonFixture::SetUp();
        button = AddButton<CBrevantaMapButton>("Map", "CBrevantaMapButton");
        ASSERT_TRUE(button);
        Set(button, "Texture Name (up)", "up.png");
        Set(button, "Texture Name (down)", "down.png");
        Set(button, "Texture Name (over)", "over.png");
        Set(button, "Caption", "PLAY");
        // The tests use these images without checking them, so a missing one must stop the test
        // here.
        ASSERT_TRUE(button->GetOverImage() && button->GetNormalImage() && button->GetPressedImage());
    }
    void Move(const vec2& p) {
        // The move is only queued; the frame that follows delivers it to the button.
        Queue().OnMove(p, 0);
        Frame();
    }
    // Updates of 0.1 s for that long.
    void Run(float seconds) {
        for (int step = 0; step < static_cast<int>(std::lround(seconds * 10.0f)); ++step)
            hierarchy->Update(0.1f);
    }
    // The alpha read here is the fade's progress times the button's own alpha, so it equals the
    // progress only while the button is opaque.
    float OverAlpha() const { return button->GetOverImage()->GetColor()->a; }
    static color Tint(const std::shared_ptr<IGfxObject2D>& item) { return *item->GetColor(); }

    std::shared_ptr<CBrevantaMapButton> button;
};

TEST_F(MapButtonTest, TheOverImageFadesInAndOutWithThePointerOverTheFadeTime) {
    EXPECT_FLOAT_EQ(button->m_fadeTime, 0.3f) << "the default";
    EXPECT_FLOAT_EQ(button->m_overScale, 1.0f) << "the default";
    Set(button, "Scale (over)", "1.2");
    Run(0.5f);
    EXPECT_EQ(OverAlpha(), 0.0f) << "out at rest";

    Move(kInside);
    ASSERT_TRUE(button->IsPointerOver());
    Run(0.2f);
    // 0.2 s of the 0.3 s fade are done, which makes 2/3. The size follows the same progress: 1 +
    // 0.2 * 2/3, about 1.133.
    EXPECT_NEAR(OverAlpha(), 2.0f / 3.0f, 1e-5f) << "on the way in";
    EXPECT_NEAR(button->GetScale().x, 1.0f + 0.2f * 2.0f / 3.0f, 1e-5f);
    Run(0.1f);
    EXPECT_NEAR(OverAlpha(), 1.0f, 1e-5f) << "fully in after 0.3 s";
    EXPECT_NEAR(button->GetScale().x, 1.2f, 1e-5f);
    EXPECT_NEAR(button->GetScale().y, 1.2f, 1e-5f);
    Run(0.5f);
    // Three steps of 0.1 may miss 1 by a rounding error, hence the tolerance above. After further
    // time the progress is clamped, so it must be exactly 1, and likewise exactly 0 at the end.
    EXPECT_EQ(button->GetHoverProgress(), 1.0f) << "held at full";
    EXPECT_TRUE(button->GetNormalImage()->GetVisible()) << "the up image is not swapped out";

    Move(kOutside);
    Run(0.1f);
    // Leaving runs the same fade backwards: 0.1 s takes a third off the full image.
    EXPECT_NEAR(OverAlpha(), 2.0f / 3.0f, 1e-5f);
    Run(0.2f);
    EXPECT_NEAR(OverAlpha(), 0.0f, 1e-5f) << "fully out 0.3 s after leaving";
    EXPECT_NEAR(button->GetScale().x, 1.0f, 1e-5f);
    Run(0.3f);
    EXPECT_EQ(button->GetHoverProgress(), 0.0f) << "held at empty";
}

TEST_F(MapButtonTest, AFadeTimeOfZeroOrLessChangesAtOnceAndAScaleOfOneNeverResizes) {
    for (const char* fade : {"0", "-1"}) {
        SCOPED_TRACE(fade);
        Set(button, "Fade time", fade);
        Move(kInside);
        // One hundredth of a second is far shorter than any normal fade, so a full change shows
        // that it does not depend on the step. Dividing by a fade time of 0 could give NaN
        // instead.
        hierarchy->Update(0.01f);
        EXPECT_EQ(OverAlpha(), 1.0f);
        EXPECT_FALSE(std::isnan(button->GetHoverProgress()));
        Move(kOutside);
        hierarchy->Update(0.01f);
        EXPECT_EQ(OverAlpha(), 0.0f);
        EXPECT_EQ(button->GetScale().x, 1.0f) << "\"Scale (over)\" 1.0";
    }
    Set(button, "Fade time", "0.3");
    Move(kInside);
    for (int step = 0; step < 5; ++step) {
        hierarchy->Update(0.1f);
        // The size is compared exactly at each step of the fade, because with a scale of 1 the
        // growth is 0 at any progress.
        EXPECT_EQ(button->GetScale().x, 1.0f);
        EXPECT_EQ(button->GetScale().y, 1.0f);
    }
}

TEST_F(MapButtonTest, TheOverImageFollowsTheButtonsAlphaAndTheTintsTheirOwnColours) {
    Set(button, "Color", "0.5:0.5:0.5:0.5");
    Set(button, "Image Color", "1:0:0:1");
    Set(button, "Text Color", "0:1:0:1");
    Move(kInside);
    Run(1.0f);
    // After 1 s the fade is complete, so the alpha is 1 * 0.5.
    EXPECT_NEAR(OverAlpha(), 0.5f, 1e-6f) << "at most the button's half alpha";
    // A colour push, as when a parent's colour changes.
    button->PushColorToGfx();
    EXPECT_NEAR(OverAlpha(), 0.5f, 1e-6f);
    const color over = Tint(button->GetOverImage());
    // The red and green halves come from "Color" alone; multiplied by "Image Color" 1:0:0 the
    // green would be 0, as it is for the up and down images below.
    EXPECT_FLOAT_EQ(over.r, 0.5f) << "the over image is not tinted by \"Image Color\"";
    EXPECT_FLOAT_EQ(over.g, 0.5f);
    for (const auto& image : {button->GetNormalImage(), button->GetPressedImage()}) {
        const color tint = Tint(image);
        EXPECT_FLOAT_EQ(tint.r, 0.5f);
        EXPECT_FLOAT_EQ(tint.g, 0.0f);
        EXPECT_FLOAT_EQ(tint.a, 0.5f);
    }
    const color caption = Tint(button->GetCaptionItem());
    // The caption multiplies "Color" by "Text Color" 0:1:0, which leaves only the green half.
    EXPECT_FLOAT_EQ(caption.r, 0.0f);
    EXPECT_FLOAT_EQ(caption.g, 0.5f);
    EXPECT_FLOAT_EQ(caption.a, 0.5f);

    // A property change sets the over image's alpha again at once.
    Set(button, "Color", "1:1:1:0.25");
    // No update runs in between, so the new alpha cannot wait for the next frame.
    EXPECT_NEAR(OverAlpha(), 0.25f, 1e-6f);
}

TEST_F(MapButtonTest, RefreshingAHiddenButtonHidesItsCaptionAndImagesAndAHiddenImageStaysHidden) {
    Move(kInside);
    Run(0.3f);
    // One image is hidden by hand while the button itself is shown; the refresh must not bring it
    // back.
    button->GetPressedImage()->SetVisible(false);
    button->RefreshLook();
    EXPECT_TRUE(button->GetCaptionItem()->GetVisible());
    EXPECT_TRUE(button->GetNormalImage()->GetVisible());
    EXPECT_TRUE(button->GetOverImage()->GetVisible()) << "no image is swapped for the pointer";
    EXPECT_FALSE(button->GetPressedImage()->GetVisible()) << "a hidden image is left hidden";

    button->SetVisible(false);
    button->RefreshLook();
    for (const auto& item :
         {button->GetCaptionItem(), button->GetNormalImage(), button->GetOverImage(), button->GetPressedImage()})
        EXPECT_FALSE(item->GetVisible());
}

TEST_F(MapButtonTest, TheOverImageDrawsAfterTheButtonsImagesAndTheCaptionAfterIt) {
    // The renderer hands out rising order numbers from this counter, and a greater number draws
    // later. After the refresh it holds the next free number, one more than the last one given.
    renderer->counter = 1;
    button->RefreshGraphics();
    const uint32_t over = button->GetOverImage()->GetOrder();
    const uint32_t caption = button->GetCaptionItem()->GetOrder();
    EXPECT_GT(over, button->GetNormalImage()->GetOrder());
    EXPECT_GT(over, button->GetPressedImage()->GetOrder());
    EXPECT_GT(over, button->GetDrawOrder());
    EXPECT_GT(caption, over);
    EXPECT_EQ(caption + 1, renderer->counter) << "the caption takes the last number";
}

} // namespace
} // namespace WidgetTest
