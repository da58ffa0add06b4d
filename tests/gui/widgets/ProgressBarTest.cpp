/*
 * Drives progress bars by value and checks what they store, fire and show. A value arrives through
 * the setter or the text property, is clamped to 0..1 and leaves the layout pending, and the next
 * hierarchy update sizes the images, whose test doubles record the result. Geometry is therefore
 * read after an update, while stored values, log lines and visibility are read at once. The last
 * test swaps the images for a scenario, where the value picks a point in time and a keyed widget
 * width reveals which one.
 */
#include "RangeTestSupport.h"

#include "gui/widgets/ProgressBar.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

namespace WidgetTest {
namespace {

using ProgressTest = RangeFixture;

// The bar exposes its images by their general drawable type; the cast reaches the recorded size,
// rectangle and name. It yields null for anything but a TImage.
std::shared_ptr<TImage> Drawable(const std::shared_ptr<IGfxObject2D>& item) {
    return std::dynamic_pointer_cast<TImage>(item);
}

// The rows share one bar, so the second row sets 1 on a bar already at 1 and still expects a run
// of the list: reaching 1 is not treated as a change to detect. 0.999 is stored as it is and runs
// nothing.
TEST_F(ProgressTest, ValuesAreClampedAndOneRunsOnDoneEveryTime) {
    auto bar = Add<CProgressBar>("P", 0, 0, 200, 20, nullptr, "CProgressBar");
    ASSERT_TRUE(bar);
    AddListAction(bar, "OnDone", "P OnDone");
    const struct {
        const char* how;
        float value;
        float stored;
        int dones;
    } cases[] = {
        {"set", 1.5f, 1.0f, 1},     {"set", 1.0f, 1.0f, 1},      {"set", -0.2f, 0.0f, 0},
        {"set", 0.999f, 0.999f, 0}, {"property", 1.0f, 1.0f, 1}, {"property", 0.25f, 0.25f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.value));
        // Cleared per row, so the count below belongs to this one assignment.
        Log().clear();
        if (std::string(c.how) == "set")
            bar->SetValue(c.value);
        else
            Set(bar, "Value", std::to_string(c.value));
        EXPECT_FLOAT_EQ(bar->GetValue(), c.stored);
        EXPECT_EQ(static_cast<int>(std::count(Log().begin(), Log().end(), "P OnDone action")), c.dones);
    }
    // A clamped value lays the bar out full or empty.
    bar->SetValue(1.5f);
    hierarchy->Update(0.1f);
    // The full width is the 200 of the widget less a margin of 3 on both sides.
    EXPECT_FLOAT_EQ(Drawable(bar->GetBarImage())->size.x, 194.0f);
    bar->SetValue(-0.2f);
    hierarchy->Update(0.1f);
    EXPECT_FLOAT_EQ(Drawable(bar->GetBarImage())->size.x, 0.0f);
}

// Inside the margins the bar has 194 x 16 of the 200 x 20 pixels. Half of it is 97 x 16
// horizontally and 194 x 8 vertically. Without wrapping, the texture rectangle is cropped by the
// same share, so the picture is uncovered; with it, the whole texture is squeezed into the filled
// part and the rectangle stays at 1.
TEST_F(ProgressTest, TheBarFollowsTheValueInsideTheMargins) {
    const struct {
        bool horizontal;
        bool wrap;
        float value;
        vec2 size;
        STextureRect rect;
    } cases[] = {
        {true, false, 0.5f, {97.0f, 16.0f}, {0.0f, 0.0f, 0.5f, 1.0f}},
        {false, false, 0.5f, {194.0f, 8.0f}, {0.0f, 0.0f, 1.0f, 0.5f}},
        {true, false, 0.25f, {48.5f, 16.0f}, {0.0f, 0.0f, 0.25f, 1.0f}},
        {true, true, 0.25f, {48.5f, 16.0f}, {0.0f, 0.0f, 1.0f, 1.0f}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Taken before the increment below, so the traced number matches the suffix in the bar's
        // name.
        SCOPED_TRACE(n);
        auto bar = Add<CProgressBar>("P" + std::to_string(n++), 0, 0, 200, 20, nullptr, "CProgressBar");
        ASSERT_TRUE(bar);
        Set(bar, "Horizontal Mode", c.horizontal ? "true" : "false");
        Set(bar, "Wrap Bar UV", c.wrap ? "true" : "false");
        bar->SetValue(c.value);
        // Setting the value just marks the layout as due. The images keep their old geometry until
        // the update, so it must come before the size checks.
        EXPECT_TRUE(bar->IsLayoutPending());
        hierarchy->Update(0.1f);
        EXPECT_FALSE(bar->IsLayoutPending());
        auto image = Drawable(bar->GetBarImage());
        ASSERT_TRUE(image);
        EXPECT_FLOAT_EQ(image->size.x, c.size.x);
        EXPECT_FLOAT_EQ(image->size.y, c.size.y);
        EXPECT_FLOAT_EQ(image->rect.right, c.rect.right);
        EXPECT_FLOAT_EQ(image->rect.bottom, c.rect.bottom);
        // The offset is the same in all rows: the filled part starts at the left and top margins
        // in either direction and grows away from them.
        const vec2 at = image->GetTransform()->GetTranslation();
        EXPECT_FLOAT_EQ(at.x, 3.0f);
        EXPECT_FLOAT_EQ(at.y, 2.0f);
        // The background and the foreground ignore both the margins and the value.
        EXPECT_FLOAT_EQ(Drawable(bar->GetBackgroundImage())->size.x, 200.0f);
        EXPECT_FLOAT_EQ(Drawable(bar->GetForegroundImage())->size.y, 20.0f);
    }
}

TEST_F(ProgressTest, ImagesDrawInOrderAndHideWithoutAName) {
    auto bar = Add<CProgressBar>("P", 0, 0, 200, 20, nullptr, "CProgressBar");
    ASSERT_TRUE(bar);
    auto background = Drawable(bar->GetBackgroundImage());
    auto image = Drawable(bar->GetBarImage());
    auto foreground = Drawable(bar->GetForegroundImage());
    ASSERT_TRUE(background && image && foreground);
    EXPECT_EQ(background->imageName, "progress_background.png");
    EXPECT_EQ(image->imageName, "progress_bar.png");
    EXPECT_EQ(foreground->imageName, "progress_foreground.png");
    EXPECT_EQ(image->GetBlendMode(), 1);
    bar->RestampDrawOrder(false);
    EXPECT_LT(background->GetOrder(), image->GetOrder());
    EXPECT_LT(image->GetOrder(), foreground->GetOrder());

    // An empty source hides this image alone. The checks keep using the drawable fetched at the
    // start, so they also rely on the bar reusing it for the next name instead of creating
    // another.
    Set(bar, "Bar Source", "");
    EXPECT_FALSE(image->GetVisible());
    EXPECT_TRUE(background->GetVisible());
    Set(bar, "Bar Source", "gold.png");
    EXPECT_TRUE(image->GetVisible());
    EXPECT_EQ(image->imageName, "gold.png");
    bar->SetVisible(false);
    EXPECT_FALSE(background->GetVisible());
    EXPECT_FALSE(image->GetVisible());
}

// The track writes the keyed number into the width of "Shown", so that width tells which time the
// scenario was put at. The last key lies at 4 s, hence value 0.5 means 2 s and width 30.
TEST_F(ProgressTest, AScenarioShowsTheTimeOfTheValue) {
    auto shown = Add<CWidget>("Shown", 0, 0, 10, 10);
    auto scenario = std::dynamic_pointer_cast<CScenario>(
        hierarchy->CreateNamedObject("Scenario", "CScenario", hierarchy->GetRoot()));
    ASSERT_TRUE(shown && scenario);
    auto track = std::dynamic_pointer_cast<CTrack>(hierarchy->CreateNamedObject("Track", "CTrack", scenario));
    ASSERT_TRUE(track);
    track->m_object = std::static_pointer_cast<CHierarchyObject>(shown);
    track->m_property = "Width";
    const std::pair<float, float> keys[] = {{0.0f, 10.0f}, {2.0f, 30.0f}, {4.0f, 100.0f}};
    for (size_t i = 0; i < std::size(keys); ++i) {
        auto key = std::dynamic_pointer_cast<CKeyBaseFloat>(
            hierarchy->CreateNamedObject("Key" + std::to_string(i), "CKeyFloat", track));
        ASSERT_TRUE(key);
        key->SetTime(keys[i].first);
        key->m_value = keys[i].second;
    }
    auto progress = Add<CProgressScenario>("P", 0, 0, 10, 10, nullptr, "CProgressScenario");
    ASSERT_TRUE(progress);
    // No target: nothing happens.
    progress->SetValue(0.5f);
    EXPECT_FLOAT_EQ(shown->GetWidth(), 10.0f);
    // Setting the target applies the current value at once.
    progress->SetTargetScenario(scenario);
    EXPECT_FLOAT_EQ(shown->GetWidth(), 30.0f);
    // The scenario is placed at a time without being started, so no update is needed to see the
    // width change.
    EXPECT_FALSE(scenario->IsPlaying());
    progress->SetValue(0.0f);
    EXPECT_FLOAT_EQ(shown->GetWidth(), 10.0f);
    // Clamped to 1, which is the last key at 4 s.
    progress->SetValue(2.0f);
    EXPECT_FLOAT_EQ(shown->GetWidth(), 100.0f);
    // A target that is not a scenario is left alone.
    progress->SetTargetScenario(shown);
    progress->SetValue(0.5f);
    EXPECT_FLOAT_EQ(shown->GetWidth(), 100.0f);
}

} // namespace
} // namespace WidgetTest
