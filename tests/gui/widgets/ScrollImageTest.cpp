#include "MouseGestureSupport.h"
#include "PanelTestSupport.h"

#include "gui/widgets/ScrollImage.h"

#include <cmath>

namespace WidgetTest {
namespace {

// A scroll image at the origin, 100 x 50, over the panels' image doubles
// (every texture 64 x 32). Drags and presses come from the mouse through
// the real widget input manager.
class ScrollImageTest : public PanelFixture {
public:
    static constexpr float kStep = 0.05f;
    static inline const vec2 kOnStrip{50.0f, 25.0f};

    void Build(const std::string& images, bool dots = true) {
        strip = Add<CScrollImage>("Strip", 0, 0, 100, 50, nullptr, "CScrollImage");
        ASSERT_TRUE(strip);
        Set("Images", images);
        if (dots) {
            Set("Used Dot Filename", "used.png");
            Set("Unused Dot Filename", "dot.png");
        }
    }
    void Set(const std::string& property, const std::string& text) {
        std::shared_ptr<IProperty> handle = strip->FindProperty(property, std::string());
        ASSERT_NE(handle, nullptr) << property;
        handle->SetFromText(text);
    }
    std::shared_ptr<TImage> Page(int i) const {
        return std::dynamic_pointer_cast<TImage>(strip->GetPageImages()[static_cast<size_t>(i)]);
    }
    std::shared_ptr<TImage> Dot(int i) const {
        return std::dynamic_pointer_cast<TImage>(strip->GetDotImages()[static_cast<size_t>(i)]);
    }
    // The dot showing the used texture (-1 when none does).
    int UsedDot() const {
        int used = -1;
        for (int i = 0; i < static_cast<int>(strip->GetDotImages().size()); ++i) {
            if (Dot(i)->imageName == "used.png")
                used = i;
        }
        return used;
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kStep)
            hierarchy->Update(kStep);
    }

    // A mouse drag on the strip moved by dx, with the pointer velocity
    // (pixels per second) the move reported.
    void Swipe(float dx, float velocity, bool cancel = false) {
        mouse.Drag(kOnStrip, vec2{kOnStrip.x + dx, kOnStrip.y}, vec2{velocity, 0.0f}, cancel);
    }
    void Press(int32_t state) { mouse.Press(kOnStrip, state); }

    TMouseGestures mouse{*this};
    std::shared_ptr<CScrollImage> strip;
};

TEST_F(ScrollImageTest, SwipesTurnOrSettleByTheirSpeed) {
    Build("a.png|b.png|c.png");
    ASSERT_EQ(strip->GetPageCount(), 3);
    const struct {
        const char* name;
        float start;    // page position before the swipe
        float dx;       // finger movement (W = 100: one page per 100 pixels)
        float velocity; // pixels per second
        float target;
        float duration;
        float rest;
    } cases[] = {
        {"fast to the left from the last page", 2.0f, 0.0f, -1000.0f, 3.0f, 0.5f, 0.0f},
        {"fast to the right from the first page", 0.0f, 0.0f, 1000.0f, -1.0f, 0.5f, 2.0f},
        {"slow, left at 1.4", 1.0f, -40.0f, -100.0f, 1.0f, 0.2f, 1.0f},
        {"slow, left at 1.6", 1.0f, -60.0f, -100.0f, 2.0f, 0.2f, 2.0f},
        {"exactly 400 is slow", 1.0f, -40.0f, -400.0f, 1.0f, 0.2f, 1.0f},
        {"exactly -400 is slow too", 1.0f, 40.0f, 400.0f, 1.0f, 0.2f, 1.0f},
        {"just above 400 turns", 1.0f, -40.0f, -401.0f, 2.0f, 0.3f, 2.0f},
        {"a drag across two pages", 0.0f, 230.0f, 0.0f, -2.0f, 0.15f, 1.0f},
        {"left of the first page", 0.0f, 70.0f, 100.0f, -1.0f, 0.15f, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        strip->SetPagePosition(c.start);
        Swipe(c.dx, c.velocity);
        EXPECT_FALSE(strip->IsDragging());
        ASSERT_TRUE(strip->IsPageAnimating());
        EXPECT_NEAR(strip->GetAnimationTarget(), c.target, 1e-5f);
        EXPECT_NEAR(strip->GetAnimationDuration(), c.duration, 1e-5f);
        float took = 0.0f;
        while (strip->IsPageAnimating() && took < 2.0f) {
            hierarchy->Update(kStep);
            took += kStep;
        }
        EXPECT_NEAR(took, c.duration, kStep + 1e-4f);
        EXPECT_FLOAT_EQ(strip->GetPagePosition(), c.rest);
        EXPECT_EQ(UsedDot(), static_cast<int>(c.rest));
    }
}

TEST_F(ScrollImageTest, TheUsedDotMovesWhenThePageArrives) {
    Build("a.png|b.png|c.png");
    strip->SetPagePosition(2.0f);
    EXPECT_EQ(UsedDot(), 2);
    Swipe(0.0f, -1000.0f);
    // Eased by the Catmull-Rom spline through 0, 0, 1, 1: half way at half
    // time, slower at both ends.
    Run(0.1f);
    EXPECT_NEAR(strip->GetPagePosition(), 2.0f + 0.152f, 1e-4f); // t = 0.2
    Run(0.15f);
    EXPECT_NEAR(strip->GetPagePosition(), 2.5f, 1e-4f);
    EXPECT_EQ(UsedDot(), 2) << "not while the strip moves";
    Run(0.2f);
    EXPECT_NEAR(strip->GetPagePosition(), 2.0f + 0.936f, 1e-4f); // t = 0.9
    EXPECT_EQ(UsedDot(), 2);
    Run(0.1f);
    EXPECT_FALSE(strip->IsPageAnimating());
    EXPECT_FLOAT_EQ(strip->GetPagePosition(), 0.0f);
    EXPECT_EQ(UsedDot(), 0);
}

TEST_F(ScrollImageTest, TwoCroppedPagesShareTheWidthBetweenPages) {
    Build("a.png|b.png|c.png");
    struct Part {
        int page;
        float left, right; // texture part in pixels of the 100
        float x;
    };
    const struct {
        float position;
        Part current;
        Part second; // page -1: none
    } cases[] = {
        {0.25f, {0, 24.0f, 100.0f, 0.0f}, {1, 0.0f, 25.0f, 74.0f}},
        {1.75f, {2, 0.0f, 75.0f, 24.0f}, {1, 74.0f, 100.0f, 0.0f}},
        {-0.25f, {0, 0.0f, 75.0f, 24.0f}, {2, 74.0f, 100.0f, 0.0f}},
        {2.5f, {0, 0.0f, 50.0f, 49.0f}, {2, 49.0f, 100.0f, 0.0f}},
        {1.0f, {1, 0.0f, 100.0f, 0.0f}, {-1, 0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        strip->SetPagePosition(c.position);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Page(i)->GetVisible(), i == c.current.page || i == c.second.page) << "page " << i;
        for (const Part& part : {c.current, c.second}) {
            if (part.page < 0)
                continue;
            SCOPED_TRACE(part.page);
            std::shared_ptr<TImage> page = Page(part.page);
            EXPECT_FLOAT_EQ(page->rect.left * 100.0f, part.left);
            EXPECT_FLOAT_EQ(page->rect.right * 100.0f, part.right);
            EXPECT_FLOAT_EQ(page->rect.top, 0.0f);
            EXPECT_FLOAT_EQ(page->rect.bottom, 1.0f);
            EXPECT_FLOAT_EQ(page->size.x, part.right - part.left);
            EXPECT_FLOAT_EQ(page->size.y, 50.0f);
            EXPECT_FLOAT_EQ(page->GetTransform()->GetTranslation().x, part.x);
        }
    }
    // Hidden with the widget; shown again, the same two pages.
    strip->SetPagePosition(0.25f);
    strip->Hide();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Page(i)->GetVisible());
    strip->Show();
    EXPECT_TRUE(Page(0)->GetVisible());
    EXPECT_FALSE(Page(2)->GetVisible());
}

TEST_F(ScrollImageTest, DotsFollowTheImagesAndNeedBothNames) {
    Build("a.png|b.png|c.png");
    ASSERT_EQ(strip->GetDotImages().size(), 3u);
    EXPECT_EQ(strip->GetGfxItems().size(), 6u);
    // 64 pixels each, centred on 50 % of the width, at 85 % of the height.
    const float xs[] = {-45.0f, 18.0f, 82.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Dot(i)->GetTransform()->GetTranslation(), (vec2{xs[i], 43.0f})) << i;
        EXPECT_EQ(Dot(i)->size, (vec2{64.0f, 32.0f}));
        EXPECT_EQ(Dot(i)->GetBlendMode(), 1);
        EXPECT_EQ(Page(i)->imageName, std::string(1, static_cast<char>('a' + i)) + ".png");
    }
    EXPECT_EQ(UsedDot(), 0);

    Set("Images", "x.png|y.png");
    EXPECT_EQ(strip->GetPageCount(), 2);
    EXPECT_EQ(strip->GetDotImages().size(), 2u);
    EXPECT_EQ(strip->GetGfxItems().size(), 4u) << "removed from the end, out of the graphic items";
    EXPECT_EQ(Page(1)->imageName, "y.png");
    Set("Used Dot Filename", "");
    EXPECT_TRUE(strip->GetDotImages().empty());
    EXPECT_EQ(strip->GetGfxItems().size(), 2u);
}

TEST_F(ScrollImageTest, AutoScrollTurnsPagesUnlessPressed) {
    Build("a.png|b.png|c.png");
    Set("Auto Scroll", "1");
    Set("Auto Scroll Time", "2");
    // Saved and loaded: the load starts the wait and lays the pages out.
    Reload();
    strip = Find<CScrollImage>("Strip");
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->GetPageCount(), 3);
    EXPECT_TRUE(strip->IsAutoScroll());
    EXPECT_TRUE(Page(0)->GetVisible());
    Run(1.95f);
    EXPECT_FALSE(strip->IsPageAnimating());
    Run(0.1f);
    EXPECT_TRUE(strip->IsPageAnimating()) << "after 2 s";
    Run(0.6f);
    EXPECT_FALSE(strip->IsPageAnimating());
    EXPECT_FLOAT_EQ(strip->GetPagePosition(), 1.0f);

    Press(GESTURESTATE_BEGAN);
    EXPECT_TRUE(strip->IsPressed());
    Run(5.0f);
    EXPECT_FALSE(strip->IsPageAnimating());
    EXPECT_FLOAT_EQ(strip->GetPagePosition(), 1.0f) << "a press stops the turning";
    Press(GESTURESTATE_ENDED);
    EXPECT_FALSE(strip->IsPressed());
    Run(1.95f);
    EXPECT_FALSE(strip->IsPageAnimating()) << "the release restarts the 2-second wait";
    Run(0.1f);
    EXPECT_TRUE(strip->IsPageAnimating());
}

TEST_F(ScrollImageTest, AnImageWithoutPagesSurvivesEveryInput) {
    Build("", true);
    Set("Auto Scroll", "1");
    EXPECT_EQ(strip->GetPageCount(), 0);
    EXPECT_TRUE(strip->GetDotImages().empty());
    for (float velocity : {-1000.0f, 1000.0f, 0.0f}) {
        Swipe(-30.0f, velocity);
        EXPECT_FALSE(strip->IsPageAnimating());
        Run(0.6f);
    }
    Swipe(-30.0f, 0.0f, true);
    EXPECT_FALSE(strip->IsDragging());
    Press(GESTURESTATE_BEGAN);
    Press(GESTURESTATE_ENDED);
    Run(5.0f);
    EXPECT_FALSE(strip->IsPageAnimating());
    strip->GoToNextPage();
    strip->GoToPreviousPage();
    strip->SetPagePosition(1.5f);
    Run(1.0f);
    EXPECT_FALSE(strip->IsPageAnimating());

    // Pages removed while the strip turns: it comes to rest at 0.
    Set("Images", "a.png|b.png");
    strip->SetPagePosition(0.0f);
    strip->GoToNextPage();
    Run(0.1f);
    Set("Images", "");
    Run(0.1f);
    EXPECT_FALSE(strip->IsPageAnimating());
    EXPECT_FLOAT_EQ(strip->GetPagePosition(), 0.0f);
}

} // namespace
} // namespace WidgetTest
