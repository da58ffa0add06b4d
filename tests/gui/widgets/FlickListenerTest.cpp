// The flick listener under scripted touches through the real input
// service: which flicks run its "OnFlick" actions by direction, start,
// visibility and switches, and flicks that a widget took.
#include "GestureScriptSupport.h"

#include "gui/widgets/FlickListener.h"

#include <functional>

namespace WidgetTest {
namespace {

// A flick listener "F" over (100, 100) to (300, 300), with "No Input" set as
// its help text asks, registered by entering the hierarchy.
class FlickListenerTest : public ScriptFixture {
public:
    void SetUp() override {
        ScriptFixture::SetUp();
        listener = Add<CFlickListener>("F", 100, 100, 200, 200, nullptr, "CFlickListener");
        ASSERT_NE(listener, nullptr);
        listener->SetNoInput(true);
        Record(listener, "OnFlick");
        hierarchy->Enter();
    }
    void TearDown() override {
        hierarchy->Leave();
        ScriptFixture::TearDown();
    }
    // A flick from the point, moving (dx, dy) in the 100 ms after it passed
    // 0.2 cm: its velocity is (10 dx, 10 dy) units per second.
    void Flick(vec2 from, vec2 step) {
        const uint32_t t = ScriptNow() + 1000;
        const vec2 begin{from.x + step.x / 5, from.y + step.y / 5};
        Play({TouchDown(from.x, from.y, t), TouchMove(begin.x, begin.y, t + 50),
              TouchMove(begin.x + step.x / 2, begin.y + step.y / 2, t + 100),
              TouchUp(begin.x + step.x, begin.y + step.y, t + 150)});
        Settle();
    }
    std::shared_ptr<CFlickListener> listener;
};

TEST(FlickDirection, TheStrictlyLargerAxisDecides) {
    struct {
        vec2 velocity;
        int32_t direction;
    } const cases[] = {
        {{0, 0}, 4},     {{500, 100}, 1},  {{-500, 100}, 0}, {{100, 500}, 3}, {{100, -500}, 2},
        {{500, 500}, 4}, {{-500, 500}, 4}, {{500, -500}, 4}, {{0, 1}, 3},     {{-1, 0}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CFlickListener::FlickDirection(c.velocity), c.direction) << Pos(c.velocity);
    }
}

struct SFlickCase {
    const char* name;
    std::function<void(FlickListenerTest&)> arrange;
    vec2 from;
    vec2 step; // a tenth of the velocity
    bool runs;
};

class FlickTable : public FlickListenerTest, public ::testing::WithParamInterface<SFlickCase> {};

TEST_P(FlickTable, RunsOnFlickOnlyForItsFlicks) {
    GetParam().arrange(*this);
    Log().clear();
    Flick(GetParam().from, GetParam().step);
    EXPECT_EQ(Actions(), GetParam().runs ? Lines{"F OnFlick"} : Lines{});
}

auto Direction(int32_t direction) {
    return [direction](FlickListenerTest& f) { f.listener->SetDirection(direction); };
}

const SFlickCase kFlickCases[] = {
    {"RightAndSlightlyDownIsRight", Direction(1), {150, 150}, {50, 10}, true},
    {"RightAndSlightlyDownIsNotLeft", Direction(0), {150, 150}, {50, 10}, false},
    {"RightAndSlightlyDownIsNotDown", Direction(3), {150, 150}, {50, 10}, false},
    {"AnyDirection", Direction(4), {150, 150}, {50, 10}, true},
    {"UpwardsForUp", Direction(2), {150, 250}, {-10, -50}, true},
    {"DiagonalIsNotRight", Direction(1), {150, 150}, {50, 50}, false},
    {"DiagonalIsNotDown", Direction(3), {150, 150}, {50, 50}, false},
    {"DiagonalRunsForAny", Direction(4), {150, 150}, {50, 50}, true},
    {"StartingOutsideAndCrossingIt", Direction(4), {50, 150}, {100, 0}, false},
    {"HiddenListener", [](FlickListenerTest& f) { f.listener->Hide(); }, {150, 150}, {50, 10}, false},
    {"HiddenParent",
     [](FlickListenerTest& f) {
         auto parent = f.Add("Parent", 0, 0, 10, 10);
         f.hierarchy->GetRoot()->RemoveChild(f.listener);
         parent->AddChild(f.listener);
         f.listener->SetParent(parent);
         parent->SetNoInput(true);
         parent->Hide();
     },
     {150, 150},
     {50, 10},
     false},
    {"DisabledListener", [](FlickListenerTest& f) { f.listener->SetEnabled(false); }, {150, 150}, {50, 10}, false},
    {"NoInputWithoutInputActiveDoesNotMatter", [](FlickListenerTest&) {}, {150, 150}, {50, 10}, true},
    {"InputActiveAndNoInput",
     [](FlickListenerTest& f) { f.listener->SetInputActive(true); },
     {150, 150},
     {50, 10},
     false},
    {"InputActiveWithInput",
     [](FlickListenerTest& f) {
         f.listener->SetInputActive(true);
         f.listener->SetNoInput(false);
     },
     {150, 150},
     {50, 10},
     true},
    {"TakenByTheWidgetUnderThePointer",
     [](FlickListenerTest& f) { f.AddLogged("Taker", 120, 120, 60, 60)->extraKinds = {GESTURE_FLICK}; },
     {150, 150},
     {50, 10},
     false},
    {"AWidgetThatTakesNoFlicksLetsItThrough",
     [](FlickListenerTest& f) { f.AddLogged("Plain", 120, 120, 60, 60); },
     {150, 150},
     {50, 10},
     true},
    {"AfterTheHierarchyWasLeft", [](FlickListenerTest& f) { f.hierarchy->Leave(); }, {150, 150}, {50, 10}, false},
    {"DetachedListener",
     [](FlickListenerTest& f) {
         f.hierarchy->GetRoot()->RemoveChild(f.listener);
         f.listener->DetachFromHierarchy();
     },
     {150, 150},
     {50, 10},
     false},
};

INSTANTIATE_TEST_SUITE_P(Widget, FlickTable, ::testing::ValuesIn(kFlickCases),
                         [](const ::testing::TestParamInfo<SFlickCase>& info) { return info.param.name; });

TEST_F(FlickListenerTest, AFlickOfTheMouseCountsToo) {
    Log().clear();
    const uint32_t t = ScriptNow() + 1000;
    Play({MouseDown(150, 150, t), MouseMove(160, 152, t + 50), MouseMove(185, 157, t + 100),
          MouseUp(210, 162, t + 150)});
    Settle();
    EXPECT_EQ(Actions(), Lines{"F OnFlick"});
}

TEST_F(FlickListenerTest, ItsPropertiesAreRegisteredWithTheirDefaults) {
    auto fresh = Add<CFlickListener>("Fresh", 0, 0, 10, 10, nullptr, "CFlickListener");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetDirection(), 4);
    EXPECT_FALSE(fresh->IsInputActive());
    std::shared_ptr<IProperty> direction = fresh->FindProperty("Direction", std::string());
    ASSERT_NE(direction, nullptr);
    direction->SetFromText("2");
    EXPECT_EQ(fresh->GetDirection(), 2);
    std::shared_ptr<IProperty> active = fresh->FindProperty("Input Active", std::string());
    ASSERT_NE(active, nullptr);
    active->SetFromText("1");
    EXPECT_TRUE(fresh->IsInputActive());
}

} // namespace
} // namespace WidgetTest
