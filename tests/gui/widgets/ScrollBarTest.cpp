#include "RangeTestSupport.h"

#include "gui/widgets/ScrollBar.h"

#include <cmath>

namespace WidgetTest {
namespace {

// A vertical bar at (100, 100), 17 x 200 with the default arrows and slider
// (17 each): the travel is 149. Its active area reaches 2 further along the
// axis and it plays "drag.snd".
class ScrollBarTest : public RangeFixture {
public:
    std::shared_ptr<CScrollBar> AddBar(float width = 17.0f, float height = 200.0f) {
        auto bar = Add<CScrollBar>("S", 100, 100, width, height, nullptr, "CScrollBar");
        if (!bar)
            return bar;
        bar->SetActiveAreaOffset(vec2{0.0f, 2.0f});
        Set(bar, "Sound on drag end", "drag.snd");
        Watch(bar);
        hierarchy->Update(0.1f);
        Log().clear();
        return bar;
    }
    // The point c along the vertical bar's axis, in the scene.
    static vec2 At(float c) { return vec2{108.0f, 100.0f + c}; }
    static std::shared_ptr<TImage> ImageOf(const std::shared_ptr<CScrollBar>& bar, CScrollBar::EImage which) {
        return std::dynamic_pointer_cast<TImage>(bar->GetImage(which));
    }
};

TEST_F(ScrollBarTest, ClicksStepAtTheArrowsAndJumpOnTheTrack) {
    const struct {
        const char* name;
        float start;
        float c;
        float value;
        Lines heard;
    } cases[] = {
        {"top arrow edge T + t", 0.5f, 19.0f, 0.4f, {"S On change value", "sound drag.snd"}},
        {"bottom arrow edge L - B - t", 0.5f, 181.0f, 0.6f, {"S On change value", "sound drag.snd"}},
        {"top arrow clamps to the minimum", 0.05f, 5.0f, 0.0f, {"S On change value", "sound drag.snd"}},
        {"top arrow at the minimum changes nothing", 0.0f, 5.0f, 0.0f, {"sound drag.snd"}},
        {"bottom arrow clamps to the maximum", 0.95f, 195.0f, 1.0f, {"S On change value", "sound drag.snd"}},
        {"track before the slider's middle", 0.5f, 20.0f, 0.0f, {"S On change value"}},
        {"track at T + S / 2 + R / 2", 0.0f, 100.0f, 0.5f, {"S On change value"}},
        {"track at T + R + S / 2", 0.0f, 174.5f, 1.0f, {"S On change value"}},
        {"track past the end", 0.0f, 180.0f, 1.0f, {"S On change value"}},
    };
    auto bar = AddBar();
    ASSERT_TRUE(bar);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetValue(c.start);
        Queue().OnMove(vec2{500, 500}, 0);
        Frame();
        Log().clear();
        MouseClick(At(c.c));
        EXPECT_NEAR(bar->GetValue(), c.value, 1e-5f);
        EXPECT_EQ(Heard(), c.heard);
    }
}

TEST_F(ScrollBarTest, DragsMoveOnlyFromTheSlider) {
    const struct {
        const char* name;
        float from;
        bool cancel;
        float value;
        Lines heard;
    } cases[] = {
        // The slider spans 17..34 at value 0, widened by 2.
        {"on the slider", 25.0f, false, 0.5f, {"S On change value", "sound drag.snd"}},
        {"at the widened edge", 15.0f, false, 0.5f, {"S On change value", "sound drag.snd"}},
        {"cancelled", 25.0f, true, 0.5f, {"S On change value"}},
        {"on the track", 60.0f, false, 0.0f, {}},
        {"on the bottom arrow", 190.0f, false, 0.0f, {}},
    };
    auto bar = AddBar();
    ASSERT_TRUE(bar);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetValue(0.0f);
        Log().clear();
        Drag({At(c.from), At(100.0f), At(120.0f)}, c.cancel);
        EXPECT_FALSE(bar->IsDragging());
        // The end does not recompute the value: it stays where the update left it.
        EXPECT_NEAR(bar->GetValue(), c.value, 1e-5f);
        EXPECT_EQ(Heard(), c.heard);
    }
}

TEST_F(ScrollBarTest, LayoutPlacesTheImagesAlongTheAxis) {
    for (bool horizontal : {false, true}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        auto bar = horizontal ? AddBar(200.0f, 17.0f) : AddBar();
        ASSERT_TRUE(bar);
        Set(bar, "Horizontal Scrollbar", horizontal ? "true" : "false");
        bar->SetValue(0.5f);
        EXPECT_TRUE(bar->IsLayoutPending());
        hierarchy->Update(0.1f);
        EXPECT_FALSE(bar->IsLayoutPending());
        // Along and across the axis.
        auto along = [&](const vec2& v) { return horizontal ? v.x : v.y; };
        auto across = [&](const vec2& v) { return horizontal ? v.y : v.x; };
        auto slider = ImageOf(bar, CScrollBar::IMAGE_SLIDER);
        auto fill = ImageOf(bar, CScrollBar::IMAGE_BAR);
        auto bottom = ImageOf(bar, CScrollBar::IMAGE_BOTTOM_ARROW);
        ASSERT_TRUE(slider && fill && bottom);
        EXPECT_FLOAT_EQ(along(slider->GetTransform()->GetTranslation()), 91.5f);
        EXPECT_FLOAT_EQ(along(slider->size), 17.0f);
        EXPECT_FLOAT_EQ(across(slider->size), 17.0f);
        EXPECT_FLOAT_EQ(along(fill->GetTransform()->GetTranslation()), 17.0f);
        EXPECT_FLOAT_EQ(along(fill->size), 83.0f);
        EXPECT_FLOAT_EQ(horizontal ? fill->rect.right : fill->rect.bottom, 0.5f);
        EXPECT_FLOAT_EQ(horizontal ? fill->rect.bottom : fill->rect.right, 1.0f);
        // Mirrored, the bottom arrow still covers L - B..L.
        EXPECT_FLOAT_EQ(along(bottom->GetTransform()->TransformPoint(vec2{})), 200.0f);
        EXPECT_FLOAT_EQ(along(bottom->GetTransform()->TransformPoint(vec2{17.0f, 17.0f})), 183.0f);
        Set(bar, "Flip Bottom Arrow", "false");
        hierarchy->Update(0.1f);
        EXPECT_FLOAT_EQ(along(bottom->GetTransform()->TransformPoint(vec2{})), 183.0f);
        Set(bar, "Wrap Bar UV", "true");
        hierarchy->Update(0.1f);
        EXPECT_FLOAT_EQ(horizontal ? fill->rect.right : fill->rect.bottom, 1.0f);
        hierarchy->DeleteObject(bar);
    }
}

TEST_F(ScrollBarTest, DegenerateBarsGiveNoNaN) {
    const struct {
        const char* name;
        float height;
        float minimum;
        float maximum;
        float value;
    } cases[] = {
        {"equal minimum and maximum", 200.0f, 0.5f, 0.5f, 0.5f},
        {"shorter than its arrows and slider", 40.0f, 0.0f, 1.0f, 0.0f},
        {"no travel at all", 51.0f, 0.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = AddBar(17.0f, c.height);
        ASSERT_TRUE(bar);
        bar->SetRange(c.minimum, c.maximum);
        bar->SetValue(0.7f);
        hierarchy->Update(0.1f);
        for (int which = 0; which < CScrollBar::IMAGE_COUNT; ++which) {
            auto image = ImageOf(bar, static_cast<CScrollBar::EImage>(which));
            ASSERT_TRUE(image);
            const vec2 at = image->GetTransform()->GetTranslation();
            EXPECT_FALSE(std::isnan(at.x) || std::isnan(at.y) || std::isnan(image->size.x) ||
                         std::isnan(image->size.y) || std::isnan(image->rect.bottom))
                << which;
        }
        if (c.minimum == c.maximum)
            EXPECT_FLOAT_EQ(bar->GetFraction(), 0.0f);
        else
            EXPECT_FLOAT_EQ(bar->GetSliderStart(), 17.0f);
        // Every track point maps to the minimum.
        bar->SetValueFromPoint(108.0f, 100.0f + c.height / 2.0f);
        EXPECT_FLOAT_EQ(bar->GetValue(), c.value);
        hierarchy->DeleteObject(bar);
    }
}

TEST_F(ScrollBarTest, ImagesDrawInOrderAndShowByTheirRules) {
    auto bar = AddBar();
    ASSERT_TRUE(bar);
    using I = CScrollBar;
    bar->RestampDrawOrder(false);
    const CScrollBar::EImage order[] = {I::IMAGE_BACKGROUND,     I::IMAGE_BAR,          I::IMAGE_TOP_ARROW,
                                        I::IMAGE_TOP_ARROW_OVER, I::IMAGE_BOTTOM_ARROW, I::IMAGE_BOTTOM_ARROW_OVER,
                                        I::IMAGE_SLIDER,         I::IMAGE_FOREGROUND};
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(ImageOf(bar, order[i - 1])->GetOrder(), ImageOf(bar, order[i])->GetOrder()) << i;
    EXPECT_EQ(ImageOf(bar, I::IMAGE_TOP_ARROW)->imageName, "scroll_arrow.png");
    EXPECT_EQ(ImageOf(bar, I::IMAGE_SLIDER)->imageName, "scroll_slider.png");

    auto visible = [&] {
        std::string shown;
        for (int which = 0; which < CScrollBar::IMAGE_COUNT; ++which)
            shown += ImageOf(bar, static_cast<CScrollBar::EImage>(which))->GetVisible() ? '1' : '0';
        return shown;
    };
    // Order of the letters: top, top over, bottom, bottom over, background,
    // slider, foreground, bar.
    EXPECT_EQ(visible(), "10101100");
    Set(bar, "Background Source", "");
    bar->RefreshLook();
    EXPECT_EQ(visible(), "10100100") << "only the arrows and the slider";
    Set(bar, "Bar Source", "fill.png");
    Set(bar, "Foreground Source", "glass.png");
    EXPECT_EQ(visible(), "10100111");

    // Highlights follow the pointer over an arrow that has one.
    Set(bar, "Top Arrow Over Source", "arrow_lit.png");
    Set(bar, "Arrow Over Alpha Blend Mode", "2");
    EXPECT_EQ(ImageOf(bar, I::IMAGE_TOP_ARROW_OVER)->GetBlendMode(), 2);
    // Entering gives no move-over yet; the next move does.
    Queue().OnMove(At(4.0f), 0);
    Frame();
    EXPECT_EQ(visible(), "10100111");
    Queue().OnMove(At(5.0f), 0);
    Frame();
    EXPECT_EQ(visible(), "11100111");
    Queue().OnMove(At(195.0f), 0);
    Frame();
    EXPECT_EQ(visible(), "10100111") << "the bottom arrow has no highlight image";
    Set(bar, "Bottom Arrow Over Source", "arrow_lit.png");
    Queue().OnMove(At(196.0f), 0);
    Frame();
    EXPECT_EQ(visible(), "10110111");
    Queue().OnMove(vec2{500, 500}, 0);
    Frame();
    EXPECT_EQ(visible(), "10100111");
    bar->SetVisible(false);
    EXPECT_EQ(visible(), "00000000");
}

TEST_F(ScrollBarTest, TheVolumeBindingSettersWriteThroughTheProperties) {
    auto bar = AddBar();
    ASSERT_TRUE(bar);
    bar->SetRange(0.0f, 1.0f);
    bar->SetStep(0.1f);
    EXPECT_TRUE(Heard().empty());
    bar->SetValue(0.3f);
    bar->SetValue(0.3f);
    EXPECT_EQ(Heard(), (Lines{"S On change value"})) << "an unchanged value fires nothing";
    bar->SetValue(5.0f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 5.0f) << "no clamping from outside";
    bar->SetRange(2.0f, 4.0f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 5.0f);
    MouseClick(At(195.0f));
    EXPECT_FLOAT_EQ(bar->GetValue(), 4.0f) << "the arrows clamp";
}

} // namespace
} // namespace WidgetTest
