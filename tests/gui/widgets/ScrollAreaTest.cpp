#include "GestureScriptSupport.h"
#include "MouseGestureSupport.h"
#include "PanelTestSupport.h"

#include "gui/widgets/ScrollArea.h"

#include <cmath>

namespace WidgetTest {
namespace {

// A scroll area at (100, 100), 200 x 300, over content 200 wide (its
// anchor, a child at the area's top-left) and an indicator of 10 x 60, both
// children of the area. The hierarchy is entered and updated once, so the
// area listens to the input service. Gestures come from the mouse through
// the real widget input manager.
class ScrollAreaTest : public PanelFixture {
public:
    static constexpr float kStep = 0.05f;

    void Build(float contentHeight) {
        area = Add<CScrollArea>("Area", 100, 100, 200, 300, nullptr, "CScrollArea");
        ASSERT_TRUE(area);
        content = Add<CWidget>("Content", 0, 0, 200, contentHeight, area);
        bar = Add<CWidget>("Bar", 0, 0, 10, 60, area);
        ASSERT_TRUE(content && bar);
        bar->Hide();
        SetReference("Anchor to move", content);
        SetReference("Scrollbar panel", bar);
        hierarchy->Enter();
        hierarchy->Update(kStep);
        ASSERT_TRUE(area->IsListening());
    }
    void SetReference(const std::string& property, const std::shared_ptr<CWidget>& target) {
        std::shared_ptr<IProperty> handle = area->FindProperty(property, std::string());
        ASSERT_NE(handle, nullptr) << property;
        handle->SetGuid(target->GetId());
    }
    static void Set(const std::shared_ptr<CWidget>& widget, const std::string& property, const std::string& text) {
        std::shared_ptr<IProperty> handle = widget->FindProperty(property, std::string());
        ASSERT_NE(handle, nullptr) << property;
        handle->SetFromText(text);
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kStep)
            hierarchy->Update(kStep);
    }
    // Updates until the glide ends (at most 5 s); the seconds it took.
    float Glide() {
        float seconds = 0.0f;
        while (area->IsGliding() && seconds < 5.0f) {
            hierarchy->Update(kStep);
            seconds += kStep;
        }
        return seconds;
    }

    // A mouse drag beginning at the scene point, moved by dy, released with
    // the pointer velocity (pixels per second, scene space) last reported
    // by the move.
    void Drag(const vec2& from, float dy, float velocity, bool cancel = false) {
        mouse.Drag(from, vec2{from.x, from.y + dy}, vec2{0.0f, velocity}, cancel);
    }
    // Updates until the condition holds (at most 100); how many it took.
    template <class Condition>
    int StepsUntil(Condition condition) {
        int steps = 0;
        while (!condition() && steps < 100) {
            hierarchy->Update(kStep);
            ++steps;
        }
        return steps;
    }
    // The scroll position as the content's place shows it.
    float Scrolled() const { return -content->GetPosition().y; }

    static inline const vec2 kInsideArea{200.0f, 300.0f};

    TMouseGestures mouse{*this};
    std::shared_ptr<CScrollArea> area;
    std::shared_ptr<CWidget> content;
    std::shared_ptr<CWidget> bar;
};

TEST_F(ScrollAreaTest, TheContentFollowsTheFingerAndGlidesOnRelease) {
    Build(900.0f); // C = 900, M = 600
    EXPECT_FLOAT_EQ(area->GetContentHeight(), 900.0f);
    EXPECT_FLOAT_EQ(area->GetMaxScroll(), 600.0f);
    const struct {
        const char* name;
        float start;    // scroll position before the drag
        float dy;       // finger movement (up is negative)
        float velocity; // last pointer velocity, pixels per second
        float target;
        float duration;
    } cases[] = {
        // Capped at 950: D = 950 x 0.95 - 500 x 0.95 x 0.95 = 451.25.
        {"fling up at 2000", 0.0f, -50.0f, -2000.0f, 50.0f + 451.25f, 0.95f},
        {"fling down at 2000", 600.0f, 50.0f, 2000.0f, 550.0f - 451.25f, 0.95f},
        {"fling at 400", 100.0f, -20.0f, -400.0f, 120.0f + 80.0f, 0.4f},
        {"fling at 5", 100.0f, -20.0f, -5.0f, 120.0f + 0.0125f, 0.005f},
        {"release at 4.9", 100.0f, -30.0f, -4.9f, 130.0f, 0.0f},
        {"release at rest", 300.0f, 40.0f, 0.0f, 260.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        area->SetScrollPosition(c.start, false, false);
        Drag(kInsideArea, c.dy, c.velocity);
        EXPECT_FALSE(area->IsDragging());
        const float from = c.start - c.dy;
        EXPECT_NEAR(Scrolled(), from, 1e-3f) << "the content followed the finger one to one";
        ASSERT_TRUE(area->IsGliding());
        EXPECT_NEAR(area->GetGlideTarget(), c.target, 1e-3f);
        EXPECT_NEAR(area->GetGlideDuration(), c.duration, 1e-5f);
        float took = 0.0f;
        if (c.duration >= 0.4f) {
            // Fast at first, then slower: the position follows sqrt(p).
            Run(0.2f);
            took = 0.2f;
            const float p = 0.2f / c.duration;
            EXPECT_NEAR(Scrolled(), from + std::sqrt(p) * (c.target - from), 1e-2f);
        }
        took += Glide();
        EXPECT_NEAR(took, std::max(c.duration, kStep), kStep + 1e-4f);
        EXPECT_NEAR(Scrolled(), c.target, 1e-3f);
        EXPECT_NEAR(area->GetScrollPosition(), c.target, 1e-3f);
    }
}

TEST_F(ScrollAreaTest, ATouchDragThroughTheInputServiceScrollsAndFlings) {
    Build(900.0f);
    SetInputClock(&ScriptClock);
    struct Step {
        int phase; // 0 down, 1 move, 2 up
        float y;
        uint32_t time;
    };
    // Up by 100 pixels; the last move at 1600 pixels per second.
    const Step steps[] = {{0, 350.0f, 1000}, {1, 330.0f, 1050}, {1, 250.0f, 1100}, {2, 250.0f, 1150}};
    for (const Step& step : steps) {
        ScriptNow() = step.time;
        const vec2 at{200.0f, step.y};
        if (step.phase == 0)
            Queue().OnTouchBegin(1, at, true);
        else if (step.phase == 1)
            Queue().OnTouchMove(1, at, true);
        else
            Queue().OnTouchEnd(1, at, true);
        Frame();
        if (step.phase == 1) {
            EXPECT_TRUE(area->IsDragging());
            EXPECT_NEAR(Scrolled(), 350.0f - step.y, 1e-3f) << "following the finger";
        }
    }
    SetInputClock(nullptr);
    EXPECT_FALSE(area->IsDragging());
    EXPECT_FALSE(area->IsPressing());
    ASSERT_TRUE(area->IsGliding());
    EXPECT_NEAR(area->GetGlideTarget(), 100.0f + 451.25f, 1e-3f);
    Glide();
    EXPECT_NEAR(Scrolled(), 551.25f, 1e-3f);
}

TEST_F(ScrollAreaTest, SnapModeEndsGlidesOnSectionStarts) {
    Build(900.0f);
    Set(area, "Snap Mode", "1");
    Set(area, "Snap Sections", "3"); // snap positions 0, 300, 600, 900
    const struct {
        float aim;
        float target;
        float duration;
        float rest; // where the content stays: at most M
    } cases[] = {
        {420.0f, 300.0f, 0.6f, 300.0f},
        {480.0f, 600.0f, 0.6f, 600.0f},
        {140.0f, 0.0f, 1.0f - 140.0f / 300.0f, 0.0f},
        {800.0f, 900.0f, 2.0f / 3.0f, 600.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aim);
        // From 400 with the speed that glides |aim - 400| pixels: v^2 / 2000.
        area->SetScrollPosition(420.0f, false, false);
        const float distance = c.aim - 400.0f;
        const float speed = std::sqrt(std::fabs(distance) * 2000.0f);
        Drag(kInsideArea, 20.0f, distance > 0.0f ? -speed : speed);
        EXPECT_NEAR(area->GetGlideTarget(), c.target, 1e-2f);
        EXPECT_NEAR(area->GetGlideDuration(), c.duration, 1e-4f);
        Glide();
        EXPECT_NEAR(Scrolled(), c.rest, 1e-2f);
    }
    // Arriving at 300 after 0.6 s, not before.
    area->SetScrollPosition(100.0f, false, false);
    area->StartGlide(100.0f, std::sqrt(320.0f * 2000.0f));
    Run(0.55f);
    EXPECT_TRUE(area->IsGliding());
    EXPECT_GT(Scrolled(), 250.0f);
    EXPECT_LT(Scrolled(), 300.0f);
    Run(0.1f);
    EXPECT_FALSE(area->IsGliding());
    EXPECT_FLOAT_EQ(Scrolled(), 300.0f);
}

TEST_F(ScrollAreaTest, APressStopsAGlideAndItsReleaseSettles) {
    Build(900.0f);
    for (bool snap : {false, true}) {
        SCOPED_TRACE(snap ? "snap" : "free");
        Set(area, "Snap Mode", snap ? "1" : "0");
        Set(area, "Snap Sections", "3");
        area->SetScrollPosition(0.0f, false, false);
        area->StartGlide(0.0f, 900.0f); // 405 pixels in 0.9 s (snap: to 300 in 0.65 s)
        Run(0.2f);
        ASSERT_TRUE(area->IsGliding());
        mouse.Press(kInsideArea, GESTURESTATE_BEGAN);
        EXPECT_TRUE(area->IsPressing());
        EXPECT_FALSE(area->IsGliding());
        const float stopped = Scrolled();
        EXPECT_GT(stopped, 150.0f);
        Run(0.5f);
        EXPECT_FLOAT_EQ(Scrolled(), stopped) << "held where the press caught it";
        mouse.Press(kInsideArea, GESTURESTATE_ENDED);
        EXPECT_FALSE(area->IsPressing());
        Glide();
        // Free: it stays; snap: on to the nearer section start, 300.
        EXPECT_NEAR(Scrolled(), snap ? 300.0f : stopped, 1e-3f);
    }
}

TEST_F(ScrollAreaTest, OnlyGesturesBeginningInsideAnInputTakingAreaScroll) {
    Build(900.0f);
    const struct {
        const char* name;
        vec2 from;
        bool noInput;
        bool hidden;
        bool scrolls;
    } cases[] = {
        {"inside", kInsideArea, false, false, true},
        {"below the area", vec2{200.0f, 450.0f}, false, false, false},
        {"left of it", vec2{50.0f, 300.0f}, false, false, false},
        {"with No Input", kInsideArea, true, false, false},
        {"hidden", kInsideArea, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        area->SetNoInput(c.noInput);
        if (c.hidden)
            area->Hide();
        else
            area->Show();
        hierarchy->Update(kStep);
        EXPECT_EQ(area->IsListening(), !c.hidden);
        Glide();
        area->SetScrollPosition(100.0f, false, false);
        Drag(c.from, -40.0f, 0.0f);
        EXPECT_FLOAT_EQ(Scrolled(), c.scrolls ? 140.0f : 100.0f);
    }
}

TEST_F(ScrollAreaTest, AutoScrollLoopsAndPausesAfterADrag) {
    Build(400.0f); // 100 pixels more than the area
    Set(area, "Auto Scroll", "1");
    // The reset on entry glides (without moving), which pauses the scrolling
    // for the restore time.
    Run(3.0f);
    EXPECT_FLOAT_EQ(Scrolled(), 0.0f);
    Run(0.1f);
    ASSERT_GT(Scrolled(), 0.0f) << "scrolling by itself";
    // Back at the top, then 50 pixels per second: the end after 2 s.
    area->SetScrollPosition(0.0f, true, false);
    Run(1.0f);
    EXPECT_NEAR(Scrolled(), 50.0f, 1e-3f);
    Run(1.0f);
    EXPECT_NEAR(Scrolled(), 100.0f, 1e-3f);
    hierarchy->Update(kStep);
    EXPECT_FLOAT_EQ(Scrolled(), 0.0f) << "starts over at the top";
    EXPECT_FALSE(bar->IsVisibleFlagSet()) << "automatic scrolling shows no indicator";

    // A drag pauses it: 3 s after the drag's (zero) glide it resumes.
    Drag(kInsideArea, -30.0f, 0.0f);
    const float left = Scrolled();
    Run(2.9f);
    EXPECT_FLOAT_EQ(Scrolled(), left);
    Run(0.3f);
    EXPECT_GT(Scrolled(), left);

    // Without the loop it stays at the end.
    Set(area, "Auto Scroll Loop", "0");
    area->SetScrollPosition(95.0f, false, false);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Scrolled(), 100.0f);
}

TEST_F(ScrollAreaTest, TheIndicatorFadesInOnADragAndOutAfterTheRest) {
    Build(900.0f);
    // The reset on entry ends in a glide that shows the indicator once.
    StepsUntil([&] { return !bar->IsVisibleFlagSet(); });
    EXPECT_FALSE(bar->IsVisibleFlagSet());
    EXPECT_FALSE(area->IsIndicatorShown());
    mouse.Begin(kInsideArea);
    mouse.Move(vec2{kInsideArea.x, kInsideArea.y - 150.0f}, vec2{}); // s = 150 of 600
    EXPECT_TRUE(bar->IsVisibleFlagSet());
    EXPECT_TRUE(bar->IsFading());
    EXPECT_TRUE(area->IsIndicatorShown());
    // On the right edge at a quarter of the 240 pixels of travel, in the
    // area's space.
    EXPECT_FLOAT_EQ(bar->GetPosition().x, 190.0f);
    EXPECT_FLOAT_EQ(bar->GetPosition().y, 60.0f);
    Run(0.15f);
    EXPECT_FALSE(bar->IsFading()) << "faded in over 0.125 s";
    Run(1.0f);
    EXPECT_TRUE(bar->IsVisibleFlagSet()) << "shown while the finger holds the content";

    mouse.End();
    // Half a second after the movement ends the fade-out starts; it takes
    // another half second.
    const int rest = StepsUntil([&] { return !area->IsIndicatorShown(); });
    EXPECT_NEAR(rest * kStep, 0.5f + kStep, kStep + 1e-4f);
    EXPECT_TRUE(bar->IsFading());
    EXPECT_TRUE(bar->IsVisibleFlagSet());
    const int fade = StepsUntil([&] { return !bar->IsVisibleFlagSet(); });
    EXPECT_NEAR(fade * kStep, 0.5f, kStep + 1e-4f);
}

TEST_F(ScrollAreaTest, ResetsOnEntryAndWhenItsChildrenChange) {
    Build(900.0f);
    Set(area, "Snap Mode", "1");
    Set(area, "Snap Sections", "3");
    area->SetScrollPosition(420.0f, false, true);
    ASSERT_TRUE(bar->IsVisibleFlagSet());
    hierarchy->Leave();
    EXPECT_FALSE(area->IsListening()) << "left: no longer listening";
    hierarchy->Enter();
    EXPECT_FLOAT_EQ(Scrolled(), 0.0f) << "at the top at once";
    EXPECT_FALSE(bar->IsVisibleFlagSet());
    EXPECT_FALSE(area->IsIndicatorShown());
    // Then it glides from where it was to the nearest snap position.
    hierarchy->Update(kStep);
    EXPECT_TRUE(area->IsListening());
    Glide();
    EXPECT_FLOAT_EQ(Scrolled(), 300.0f);

    // Without snap mode a change of children or of the parent puts the
    // content back where it was.
    Set(area, "Snap Mode", "0");
    area->SetScrollPosition(250.0f, false, false);
    Add<CWidget>("Extra", 0, 0, 10, 10, area);
    area->OnChildrenChanged();
    EXPECT_FLOAT_EQ(Scrolled(), 0.0f);
    hierarchy->Update(kStep);
    EXPECT_FLOAT_EQ(Scrolled(), 250.0f);
    area->SetParent(hierarchy->GetRoot());
    EXPECT_FLOAT_EQ(Scrolled(), 0.0f);
    hierarchy->Update(kStep);
    EXPECT_FLOAT_EQ(Scrolled(), 250.0f);
}

TEST_F(ScrollAreaTest, SettingsAndReferencesSurviveSavingAndLoading) {
    Build(900.0f);
    Set(area, "Auto Scroll", "1");
    Set(area, "Auto Scroll Loop", "0");
    Set(area, "Auto Scroll Speed", "20");
    Set(area, "Snap Mode", "1");
    Set(area, "Snap Sections", "4");
    Set(area, "Snap Top Offset", "30");
    hierarchy->Leave();
    Reload();
    area = Find<CScrollArea>("Area");
    ASSERT_TRUE(area);
    content = std::dynamic_pointer_cast<CWidget>(area->FindChild("Content"));
    ASSERT_TRUE(content);
    EXPECT_TRUE(area->IsAutoScroll());
    EXPECT_FALSE(area->IsAutoScrollLoop());
    EXPECT_FLOAT_EQ(area->GetContentHeight(), 900.0f) << "the anchor resolves after loading";
    hierarchy->Enter();
    hierarchy->Update(kStep);
    EXPECT_TRUE(area->IsListening());
    // Snap positions 0, 30, 247.5, 465, 682.5, 900: a glide aimed at 400
    // ends at 465.
    area->StartGlide(300.0f, std::sqrt(100.0f * 2000.0f));
    EXPECT_NEAR(area->GetGlideTarget(), 465.0f, 1e-3f);
    EXPECT_NEAR(area->GetGlideDuration(), (400.0f - 247.5f) / 217.5f, 1e-3f);
}

TEST_F(ScrollAreaTest, InTheEditorItNeverListens) {
    auto editor = std::dynamic_pointer_cast<CHierarchy>(Root().CreateHierarchy(true));
    ASSERT_NE(editor, nullptr);
    auto edited =
        std::dynamic_pointer_cast<CScrollArea>(editor->CreateNamedObject("Area", "CScrollArea", editor->GetRoot()));
    ASSERT_NE(edited, nullptr);
    edited->Show();
    EXPECT_TRUE(edited->WantsListening());
    editor->Update(kStep);
    EXPECT_FALSE(edited->IsListening());
    editor->Unload();
}

TEST_F(ScrollAreaTest, WithoutAnchorOrWithShortContentNothingScrolls) {
    Build(250.0f); // shorter than the area
    EXPECT_FLOAT_EQ(area->GetScrollPosition(), 0.0f);
    EXPECT_FALSE(area->SetScrollPosition(10.0f, false, true));
    Drag(kInsideArea, -40.0f, -2000.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(content->GetPosition().y, 0.0f);
    EXPECT_FALSE(area->IsGliding()) << "a glide ends when nothing can move";
    EXPECT_FALSE(bar->IsVisibleFlagSet());

    std::shared_ptr<IProperty> anchor = area->FindProperty("Anchor to move", std::string());
    anchor->SetGuid(LORQ_GUID{});
    EXPECT_FLOAT_EQ(area->GetContentHeight(), 0.0f);
    EXPECT_FALSE(area->SetScrollPosition(10.0f, false, true));
    Set(area, "Auto Scroll", "1");
    Drag(kInsideArea, -40.0f, -2000.0f);
    Run(5.0f);
    EXPECT_FLOAT_EQ(content->GetPosition().y, 0.0f);
}

} // namespace
} // namespace WidgetTest
