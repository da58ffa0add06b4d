// The drag widget under scripted mouse and touch input through the real
// input service: when it lights up and turns off, and where a drag leaves it.
#include "GestureScriptSupport.h"

#include "gui/widgets/DragWidget.h"

namespace WidgetTest {
namespace {

// A drag widget "D" at (100, 100), 50 x 30, whose "OnLightUp" and
// "OnTurnOff" lists record.
class DragWidgetTest : public ScriptFixture {
public:
    void SetUp() override {
        ScriptFixture::SetUp();
        widget = Add<CDragWidget>("D", 100, 100, 50, 30, nullptr, "CDragWidget");
        ASSERT_NE(widget, nullptr);
        Record(widget, "OnLightUp");
        Record(widget, "OnTurnOff");
    }
    // Plays the steps, then one update; answers the lists that ran.
    Lines Step(const std::vector<SScriptStep>& steps) {
        Log().clear();
        Play(steps);
        hierarchy->Update(0.02f);
        return Actions();
    }
    std::shared_ptr<CDragWidget> widget;
};

TEST_F(DragWidgetTest, RegistersTapPressAndDrag) {
    std::set<int32_t> kinds;
    widget->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{GESTURE_TAP, GESTURE_DRAG, GESTURE_PRESS}));
}

TEST_F(DragWidgetTest, HoverPressDragAndDropLightItOnceUntilThePointerLeaves) {
    EXPECT_EQ(Step({MouseMove(110, 110, 1000)}), Lines{"D OnLightUp"});
    EXPECT_TRUE(widget->IsHovered());
    EXPECT_EQ(Step({MouseDown(110, 110, 1100)}), Lines{});
    EXPECT_TRUE(widget->IsPressed());
    // 20 units: the press is cancelled, the drag begins.
    EXPECT_EQ(Step({MouseMove(130, 110, 1150)}), Lines{});
    EXPECT_TRUE(widget->IsDragging());
    EXPECT_FALSE(widget->IsPressed());
    EXPECT_EQ(Step({MouseMove(200, 110, 1200)}), Lines{});
    // Dropped under the pointer, which still hovers over it.
    EXPECT_EQ(Step({MouseUp(200, 110, 1250)}), Lines{});
    EXPECT_FALSE(widget->IsDragging());
    EXPECT_TRUE(widget->IsLit());
    EXPECT_EQ(widget->GetPosition(), (vec2{190, 100}));
    EXPECT_EQ(Step({IdleUntil(2000)}), Lines{});
    EXPECT_EQ(Step({MouseMove(500, 500, 2100)}), Lines{"D OnTurnOff"});
    EXPECT_FALSE(widget->IsLit());
}

TEST_F(DragWidgetTest, ATouchDragLightsItForTheDragOnly) {
    // The press lights it at once, the drag keeps it lit.
    EXPECT_EQ(Step({TouchDown(110, 110, 1000)}), Lines{"D OnLightUp"});
    EXPECT_EQ(Step({TouchMove(130, 110, 1050), TouchMove(230, 150, 1100)}), Lines{});
    EXPECT_TRUE(widget->IsDragging());
    EXPECT_FALSE(widget->IsHovered());
    EXPECT_EQ(Step({TouchUp(230, 150, 1150)}), Lines{"D OnTurnOff"});
    EXPECT_EQ(widget->GetPosition(), (vec2{220, 140}));
    // Nothing more once the sequence is over.
    EXPECT_EQ(Step({IdleUntil(3000)}), Lines{});
}

TEST_F(DragWidgetTest, ACancelledDragLeavesItWhereTheLastUpdatePutItAndTurnsItOff) {
    EXPECT_EQ(Step({TouchDown(110, 110, 1000), TouchMove(130, 110, 1050), TouchMove(150, 120, 1100)}),
              Lines{"D OnLightUp"});
    const vec2 last = widget->GetPosition();
    EXPECT_EQ(last, (vec2{140, 110}));
    Log().clear();
    input->Reset();
    EXPECT_FALSE(widget->IsDragging());
    EXPECT_TRUE(widget->IsLit());
    hierarchy->Update(0.02f);
    EXPECT_EQ(Actions(), Lines{"D OnTurnOff"});
    EXPECT_EQ(widget->GetPosition(), last);
}

} // namespace
} // namespace WidgetTest
