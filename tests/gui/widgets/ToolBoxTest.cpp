// The tool box under scripted mouse and touch input through the real input
// service: its glides and their times, where a released or clicked handle
// sends it, clamping, shows and hides at once or gliding, first touches
// outside it, and the editor.
#include "GestureScriptSupport.h"

#include "core/rtti/Trigger.h"
#include "gui/widgets/DragWidget.h"
#include "gui/widgets/ToolBox.h"

#include <functional>

namespace WidgetTest {
namespace {

// The tool box "Box" placed at (100, 200), 300 x 100, so its track runs from
// (100, 100) (hidden) to (100, 200) (shown). Its handle "Handle", 40 x 20,
// lies in the root just below it at (200, 300); its child "Tab", 40 x 20,
// sticks out to the right at (410, 210); the widget "Scenery" lies apart at
// (600, 500). Loaded like a hierarchy file: the box starts hidden.
class ToolBoxTest : public ScriptFixture {
public:
    // Loads the box only after the watch, the recorded events and the handle reference are in
    // place, so the events fired by loading are caught. They are kept in loadEvents and the log is
    // emptied, so each test starts with a hidden box and no lines.
    void SetUp() override {
        ScriptFixture::SetUp();
        box = Add<CToolBox>("Box", 100, 200, 300, 100, nullptr, "CToolBox");
        handle = Add<CDragWidget>("Handle", 200, 300, 40, 20, nullptr, "CDragWidget");
        ASSERT_TRUE(box && handle);
        // The place is relative to the box: 100 + 310 and 200 + 10 give the root point (410, 210),
        // past the box's right edge at 400.
        tab = Add("Tab", 310, 10, 40, 20, box);
        scenery = Add("Scenery", 600, 500, 100, 100);
        Watch(box);
        Record(box, "OnToolBoxShow");
        Record(box, "OnToolBoxHide");
        std::shared_ptr<IProperty> reference = box->FindProperty("Drag Widget", std::string());
        ASSERT_NE(reference, nullptr);
        // The property holds the handle's id, not a pointer. It must be set before OnLoaded, which
        // makes the connections to the handle.
        reference->SetGuid(handle->GetId());
        box->OnLoaded();
        loadEvents = Events();
        Log().clear();
    }
    // The tool box's show and hide events: the trigger's line, then the
    // list's.
    static Lines Events() {
        // Each firing of a recorded event leaves two lines here, so an event fired twice would
        // show as four.
        Lines lines;
        for (const std::string& line : Log()) {
            if (line.find("OnToolBox") != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }
    // A touch drag of the handle from (210, 205) (its place when hidden)
    // through (210, 225) to the point, released there.
    void DragHandle(vec2 to) {
        // Starts 1000 after the script's present time, so the touch stands apart from earlier
        // input. The finger holds the handle 5 below its top edge, so the release sets the
        // progress to (to.y - 205) / 100: 255 gives 0.5 and 256 gives 0.51, as long as the result
        // lies between 0 and 1.
        const uint32_t t = ScriptNow() + 1000;
        Play({TouchDown(210, 205, t), TouchMove(210, 225, t + 50), TouchMove(to.x, to.y, t + 100),
              TouchUp(to.x, to.y, t + 150)});
    }
    // A click of the left button.
    void ClickAt(vec2 at) {
        // The button goes up where it went down, 10 later, so the handle gets a click and no drag.
        // The point must lie on the handle's present place, which moves with the box.
        const uint32_t t = ScriptNow() + 1000;
        Play({MouseMove(at.x, at.y, t), MouseDown(at.x, at.y, t + 10), MouseUp(at.x, at.y, t + 20)});
    }
    // The point of the box's track at the progress.
    static vec2 Track(float t) { return vec2{100, 100 + 100 * t}; }

    std::shared_ptr<CToolBox> box;
    std::shared_ptr<CDragWidget> handle;
    std::shared_ptr<CWidget> tab, scenery;
    Lines loadEvents;
};

TEST_F(ToolBoxTest, LoadingConnectsTheHandleAndStartsHiddenFiringOnToolBoxHideOnce) {
    // The two lines are one firing, seen by the trigger and by the action list.
    EXPECT_EQ(loadEvents, (Lines{"Box OnToolBoxHide", "Box OnToolBoxHide action"}));
    EXPECT_EQ(box->GetPosition(), Track(0));
    EXPECT_EQ(box->GetProgress(), 0.0f);
    EXPECT_EQ(box->GetShownPosition(), Track(1));
    EXPECT_EQ(box->GetHiddenPosition(), Track(0));
    // The handle keeps its place relative to the box.
    EXPECT_EQ(handle->GetPosition(), (vec2{200, 200}));
    EXPECT_FALSE(box->IsListening());
    const char* const connections[][2] = {{"OnClick", "OnWidgetClick"},
                                          {"OnDragStart", "OnWidgetDragStart"},
                                          {"OnDragUpdate", "OnWidgetDragUpdate"},
                                          {"OnDragEnd", "OnWidgetDragEnd"},
                                          {"OnDragCancel", "OnWidgetDragCancel"}};
    // Each pair names an event of the handle and the action of the box that it must run.
    for (const auto& pair : connections) {
        std::shared_ptr<CTrigger> trigger = handle->FindTrigger(pair[0]);
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->IsConnected(box, pair[1])) << pair[0];
    }
    // Loaded again, nothing is connected twice.
    box->OnLoaded();
    // The count stands for a repeated load: a second handler on the drag's end would run the box's
    // action twice for one release.
    EXPECT_EQ(handle->FindTrigger("OnDragEnd")->GetHandlerCount(), 1);
}

TEST_F(ToolBoxTest, ItsPropertiesAreRegisteredWithTheirDefaults) {
    EXPECT_EQ(box->GetShowAnimTime(), 0.5f);
    EXPECT_EQ(box->GetHideAnimTime(), 1.5f);
    std::shared_ptr<IProperty> show = box->FindProperty("Show Anim Time", std::string());
    std::shared_ptr<IProperty> hide = box->FindProperty("Hide Anim Time", std::string());
    ASSERT_TRUE(show && hide);
    // The values are given as text and read back through the getters, which shows that the
    // properties are bound to the same fields the glides use.
    show->SetFromText("2");
    hide->SetFromText("4");
    EXPECT_EQ(box->GetShowAnimTime(), 2.0f);
    EXPECT_EQ(box->GetHideAnimTime(), 4.0f);
}

TEST_F(ToolBoxTest, AGlideEasesInAndOutAndTheHandleFollows) {
    // The whole way up takes 0.5, so the four updates of 0.125 below land on the quarters of the
    // glide.
    box->Show(false);
    hierarchy->Update(0.125f); // a quarter of the way in time
    // (f + 3f^2 - 2f^3) / 2 at 0.25: 0.203125.
    EXPECT_FLOAT_EQ(box->GetProgress(), 0.203125f);
    // The handle moves by the same distance as the box: 200 + 100 * 0.203125.
    EXPECT_FLOAT_EQ(handle->GetPosition().y, 220.3125f);
    hierarchy->Update(0.125f);
    EXPECT_FLOAT_EQ(box->GetProgress(), 0.5f);
    hierarchy->Update(0.125f);
    // The easing at 0.75 gives (0.75 + 1.6875 - 0.84375) / 2, the mirror image of the first
    // quarter: 1 - 0.203125.
    EXPECT_FLOAT_EQ(box->GetProgress(), 0.796875f);
    // Nothing is fired on the way; the show event and the listening come with the arrival.
    EXPECT_TRUE(Events().empty());
    hierarchy->Update(0.125f);
    EXPECT_EQ(box->GetProgress(), 1.0f);
    EXPECT_EQ(box->GetPosition(), Track(1));
    EXPECT_EQ(handle->GetPosition(), (vec2{200, 300}));
    EXPECT_EQ(Events(), (Lines{"Box OnToolBoxShow", "Box OnToolBoxShow action"}));
    EXPECT_TRUE(box->IsListening());
}

// One row of the table: arrange brings the box to its starting place, act is the step under test,
// and the rest is what must follow. A null arrange leaves the box hidden, as loading left it.
struct SToolBoxCase {
    const char* name;
    std::function<void(ToolBoxTest&)> arrange;
    std::function<void(ToolBoxTest&)> act;
    // The glide the act starts (0: none) and where the box ends.
    float glide;
    float end;
    Lines events; // fired by the act and its glide
};

class ToolBoxTable : public ToolBoxTest, public ::testing::WithParamInterface<SToolBoxCase> {};

TEST_P(ToolBoxTable, GlidesAndEnds) {
    const SToolBoxCase& c = GetParam();
    if (c.arrange)
        c.arrange(*this);
    const float before = box->GetProgress();
    // Arranging may fire show or hide events of its own, so the log is emptied before the act and
    // only the act's events are compared.
    Log().clear();
    c.act(*this);
    if (c.glide > 0.0f) {
        ASSERT_NE(box->GetAnimationState(), CToolBox::TOOLBOX_IDLE);
        EXPECT_FLOAT_EQ(box->GetGlideDuration(), c.glide);
        // Half the time takes it half the way (the easing is symmetric).
        const float from = box->GetProgress();
        // The remaining way is eased as a whole. From 0.51 to 1, for example, half of 0.245 must
        // bring the box to 0.755.
        hierarchy->Update(box->GetGlideDuration() * 0.5f);
        EXPECT_NEAR(box->GetProgress(), (from + c.end) * 0.5f, 1e-5f);
        EXPECT_EQ(box->GetAnimationState() != CToolBox::TOOLBOX_IDLE, true);
        hierarchy->Update(box->GetGlideDuration() * 0.5f);
    } else {
        EXPECT_EQ(box->GetAnimationState(), CToolBox::TOOLBOX_IDLE);
        // An idle box reports no glide time, whether it never glided or was stopped.
        EXPECT_EQ(box->GetGlideDuration(), 0.0f);
    }
    EXPECT_EQ(box->GetAnimationState(), CToolBox::TOOLBOX_IDLE);
    EXPECT_FLOAT_EQ(box->GetProgress(), c.end) << "from " << before;
    EXPECT_EQ(box->GetPosition(), Track(c.end));
    // The handle stays 100 to the right of and 100 below the box's corner, the offset it had when
    // the box was loaded.
    EXPECT_EQ(handle->GetPosition(), (vec2{Track(c.end).x + 100, Track(c.end).y + 100}));
    EXPECT_EQ(Events(), c.events);
}

// These lists must stand above the table, because globals in one file are initialised in the order
// of their definitions and the table copies them.
const Lines kShowEvents = {"Box OnToolBoxShow", "Box OnToolBoxShow action"};
const Lines kHideEvents = {"Box OnToolBoxHide", "Box OnToolBoxHide action"};

// The progress is captured by value, since the returned function runs long after this call is
// over.
auto MoveTo(float t) {
    return [t](ToolBoxTest& f) { f.box->MoveTo(ToolBoxTest::Track(t)); };
}
auto ShowAtOnce() {
    return [](ToolBoxTest& f) { f.box->Show(true); };
}

const SToolBoxCase kToolBoxCases[] = {
    {"FullShowTakesShowAnimTime", nullptr, [](ToolBoxTest& f) { f.box->Show(false); }, 0.5f, 1, kShowEvents},
    {"ShowFromHalfWayTakesHalfOfIt", MoveTo(0.5f), [](ToolBoxTest& f) { f.box->Show(false); }, 0.25f, 1, kShowEvents},
    {"FullHideTakesHideAnimTime", ShowAtOnce(), [](ToolBoxTest& f) { f.box->Hide(false); }, 1.5f, 0, kHideEvents},
    {"HideFromAQuarterTakesAQuarterOfIt", MoveTo(0.25f), [](ToolBoxTest& f) { f.box->Hide(false); }, 0.375f, 0,
     kHideEvents},
    {"ReleasedHalfWayGlidesToHidden", nullptr,
     [](ToolBoxTest& f) {
         f.DragHandle(vec2{210, 255});
     },
     0.75f, 0, kHideEvents},
    {"ReleasedAt051GlidesToShown", nullptr,
     [](ToolBoxTest& f) {
         f.DragHandle(vec2{210, 256});
     },
     0.245f, 1, kShowEvents},
    {"ClickAt07Hides", MoveTo(0.7f),
     [](ToolBoxTest& f) {
         // At 0.7 the handle's top is at 270, so the click lands 5 inside it. The hide then takes
         // 1.5 * 0.7 = 1.05.
         f.ClickAt(vec2{210, 275});
     },
     1.05f, 0, kHideEvents},
    {"ClickAt03Shows", MoveTo(0.3f),
     [](ToolBoxTest& f) {
         f.ClickAt(vec2{210, 235});
     },
     0.35f, 1, kShowEvents},
    {"ClickWhenShownHides", ShowAtOnce(),
     [](ToolBoxTest& f) {
         f.ClickAt(vec2{210, 305});
     },
     1.5f, 0, kHideEvents},
    // Dragged to an end, the box is there already: no glide, no event.
    {"DraggedPastTheHiddenEndClamps",
     nullptr,
     [](ToolBoxTest& f) {
         // The finger ends 185 above its starting point, which would be a progress of -1.85
         // without the clamp.
         f.DragHandle(vec2{210, 20});
     },
     0,
     0,
     {}},
    {"DraggedPastTheShownEndClamps",
     nullptr,
     [](ToolBoxTest& f) {
         // The finger ends 395 below its starting point, a progress of 3.95 that is held at 1.
         f.DragHandle(vec2{210, 600});
     },
     0,
     1,
     {}},
    {"InstantShowOnAShownBoxFiresAgain", ShowAtOnce(), [](ToolBoxTest& f) { f.box->Show(true); }, 0, 1, kShowEvents},
    {"GlidingShowOnAShownBoxDoesNothing", ShowAtOnce(), [](ToolBoxTest& f) { f.box->Show(false); }, 0, 1, {}},
    {"InstantHideOnAHiddenBoxFiresAgain", nullptr, [](ToolBoxTest& f) { f.box->Hide(true); }, 0, 0, kHideEvents},
    {"GlidingHideOnAHiddenBoxDoesNothing", nullptr, [](ToolBoxTest& f) { f.box->Hide(false); }, 0, 0, {}},
    {"InstantShowStopsAGlide",
     [](ToolBoxTest& f) {
         // The glide is left at a fifth of its time, so the act finds the box moving. The events
         // of this hide are cleared before the act.
         f.box->Hide(true);
         f.box->Show(false);
         f.hierarchy->Update(0.1f);
     },
     [](ToolBoxTest& f) { f.box->Show(true); }, 0, 1, kShowEvents},
    {"ShowWithoutTimeEndsAtTheNextUpdate", [](ToolBoxTest& f) { f.box->SetShowAnimTime(0.0f); },
     [](ToolBoxTest& f) {
         f.box->Show(false);
         // An update of no length is enough to finish a glide of no time. It belongs to the act,
         // so the table finds the box idle again and expects no glide.
         f.hierarchy->Update(0.0f);
     },
     0, 1, kShowEvents},
};

INSTANTIATE_TEST_SUITE_P(Widget, ToolBoxTable, ::testing::ValuesIn(kToolBoxCases),
                         [](const ::testing::TestParamInfo<SToolBoxCase>& info) { return info.param.name; });

// The drag takes over from where the glide left the box, without a jump, and the release starts a
// new glide from there.
TEST_F(ToolBoxTest, ADragStartStopsTheGlideAndTheBoxFollowsTheHandle) {
    box->Show(false);
    hierarchy->Update(0.25f);
    ASSERT_FLOAT_EQ(box->GetProgress(), 0.5f);
    // The handle is at (200, 250) now.
    const uint32_t t = ScriptNow() + 1000;
    // The finger goes down 5 below the handle's top and moves to 275, so the top comes to 270 and
    // the progress to 0.7.
    Play({TouchDown(210, 255, t), TouchMove(210, 275, t + 50)});
    EXPECT_EQ(box->GetAnimationState(), CToolBox::TOOLBOX_IDLE);
    EXPECT_FLOAT_EQ(box->GetProgress(), 0.7f);
    EXPECT_EQ(handle->GetPosition(), (vec2{200, 270}));
    // Sideways movement does not take the box off its track.
    Play({TouchMove(400, 265, t + 100)});
    EXPECT_FLOAT_EQ(box->GetProgress(), 0.6f);
    EXPECT_EQ(box->GetPosition(), Track(0.6f));
    EXPECT_EQ(handle->GetPosition(), (vec2{200, 260}));
    Play({TouchUp(400, 265, t + 150)});
    // Released at 0.6, past the middle, the box goes on to the shown end.
    EXPECT_EQ(box->GetAnimationState(), CToolBox::TOOLBOX_SHOWING);
}

TEST_F(ToolBoxTest, ACancelledDragSettlesAtTheNearerEnd) {
    const uint32_t t = ScriptNow() + 1000;
    Play({TouchDown(210, 205, t), TouchMove(210, 225, t + 50), TouchMove(210, 275, t + 100)});
    ASSERT_FLOAT_EQ(box->GetProgress(), 0.7f);
    // Resetting the input ends the running drag without a release. The box must not stay where it
    // was left: from 0.7 it needs 0.5 * 0.3 = 0.15 to the shown end.
    input->Reset();
    EXPECT_EQ(box->GetAnimationState(), CToolBox::TOOLBOX_SHOWING);
    EXPECT_FLOAT_EQ(box->GetGlideDuration(), 0.15f);
}

// --- first touches --------------------------------------------------------------------------------

struct STouchCase {
    const char* name;
    // True sends a press of the mouse button, false a touch.
    bool mouse;
    vec2 at;
    bool hides;
};

class OutsideTouchTable : public ToolBoxTest, public ::testing::WithParamInterface<STouchCase> {};

TEST_P(OutsideTouchTable, HidesOnlyOutsideTheBoxItsHandleAndItsDescendants) {
    const STouchCase& c = GetParam();
    // The box listens for outside touches once it is shown, so it has to be shown before the
    // touch.
    box->Show(true);
    ASSERT_TRUE(box->IsListening());
    const uint32_t t = ScriptNow() + 1000;
    Play({c.mouse ? MouseDown(c.at.x, c.at.y, t) : TouchDown(c.at.x, c.at.y, t)});
    // The touch that hides the box also takes its listener away at once, before the glide is over.
    EXPECT_EQ(box->IsListening(), !c.hides);
    if (c.hides) {
        EXPECT_EQ(box->GetAnimationState(), CToolBox::TOOLBOX_HIDING);
        EXPECT_FLOAT_EQ(box->GetGlideDuration(), 1.5f);
    } else {
        EXPECT_EQ(box->GetAnimationState(), CToolBox::TOOLBOX_IDLE);
        EXPECT_EQ(box->GetProgress(), 1.0f);
    }
    // Released late: no tap, no click.
    Play({c.mouse ? MouseUp(c.at.x, c.at.y, t + 700) : TouchUp(c.at.x, c.at.y, t + 700)});
    Settle();
}

// The scenery covers 600 to 700 by 500 to 600, the shown box 100 to 400 by 200 to 300, and the
// handle starts at (200, 300) just below it. The child reaches from 410 to 450, so a touch at 415
// misses the box's own rectangle and counts as inside only because of the parent link.
const STouchCase kTouchCases[] = {
    {"TouchOnTheScenery", false, {650, 550}, true},           {"TouchOnNothing", false, {50, 700}, true},
    {"TouchInsideTheBox", false, {150, 250}, false},          {"TouchOnTheHandle", false, {210, 305}, false},
    {"TouchOnAChildOutsideTheBox", false, {415, 215}, false}, {"MouseOnTheScenery", true, {650, 550}, true},
    {"MouseOnAChildOutsideTheBox", true, {415, 215}, false},
};

INSTANTIATE_TEST_SUITE_P(Widget, OutsideTouchTable, ::testing::ValuesIn(kTouchCases),
                         [](const ::testing::TestParamInfo<STouchCase>& info) { return info.param.name; });

TEST_F(ToolBoxTest, AfterAnOutsideTouchItListensAgainOnlyOnceShownAgain) {
    box->Show(true);
    const uint32_t t = ScriptNow() + 1000;
    Play({TouchDown(650, 550, t), TouchUp(650, 550, t + 700)});
    ASSERT_FALSE(box->IsListening());
    // A second touch while it glides up changes nothing.
    hierarchy->Update(0.5f);
    // A third of the time has passed here. A hide started anew from this place would have a
    // duration shorter than 1.5, so the unchanged duration below shows that the first glide is
    // still running.
    const float progress = box->GetProgress();
    Play({TouchDown(650, 550, t + 1500), TouchUp(650, 550, t + 2200)});
    EXPECT_EQ(box->GetProgress(), progress);
    EXPECT_FLOAT_EQ(box->GetGlideDuration(), 1.5f);
    // Arriving at the shown end registers the listener again, here at once because the show does
    // not glide.
    box->Show(true);
    EXPECT_TRUE(box->IsListening());
}

// Hide leaves the listener registered, unlike an outside touch, so hiding and listening are
// separate states and one cannot be told from the other.
TEST_F(ToolBoxTest, HidingByActionOrClickKeepsTheListener) {
    box->Show(true);
    box->Hide(true);
    EXPECT_TRUE(box->IsListening());
}

TEST_F(ToolBoxTest, InTheEditorNothingIsConnectedOrRegisteredAndTheBoxStaysPut) {
    // The flag makes this an editor hierarchy, built here beside the fixture's own one.
    auto editor = std::dynamic_pointer_cast<CHierarchy>(Root().CreateHierarchy(true));
    ASSERT_NE(editor, nullptr);
    auto placed = std::dynamic_pointer_cast<CToolBox>(editor->CreateNamedObject("Box", "CToolBox", editor->GetRoot()));
    auto knob =
        std::dynamic_pointer_cast<CDragWidget>(editor->CreateNamedObject("Handle", "CDragWidget", editor->GetRoot()));
    ASSERT_TRUE(placed && knob);
    placed->SetPosition(vec2{100, 200});
    // The height is also the length of the track, so a box that hid itself on loading would move
    // up to (100, 100).
    placed->SetHeight(100);
    knob->SetPosition(vec2{200, 300});
    placed->SetDragWidget(knob);
    placed->OnLoaded();
    EXPECT_EQ(placed->GetPosition(), (vec2{100, 200}));
    // The box stands at its placed position, which is the shown end of the track, so its progress
    // is 1 and not 0 as after loading in the game.
    EXPECT_EQ(placed->GetProgress(), 1.0f);
    EXPECT_EQ(knob->GetPosition(), (vec2{200, 300}));
    // A trigger is made by its first connection.
    for (const char* event : {"OnClick", "OnDragStart", "OnDragUpdate", "OnDragEnd", "OnDragCancel"}) {
        std::shared_ptr<CTrigger> trigger = knob->FindTrigger(event);
        EXPECT_TRUE(!trigger || trigger->GetHandlerCount() == 0) << event;
    }
    placed->Show(true);
    EXPECT_FALSE(placed->IsListening());
    editor->Unload();
}

// With no height both ends of the track are the same point, and a progress worked out from the
// position would be 0 divided by 0. This box also has no handle, so loading must manage without
// one.
TEST_F(ToolBoxTest, ABoxWithoutHeightKeepsANumberForItsProgress) {
    auto flat = Add<CToolBox>("Flat", 0, 0, 100, 0, nullptr, "CToolBox");
    ASSERT_NE(flat, nullptr);
    flat->OnLoaded();
    EXPECT_EQ(flat->GetProgress(), 0.0f);
    flat->MoveTo(vec2{0, 50});
    EXPECT_EQ(flat->GetProgress(), 0.0f);
    flat->Show(false);
    hierarchy->Update(1.0f);
    // The glide counts progress rather than distance, so it still arrives at 1 while the position
    // cannot change. The update is longer than the 0.5 of the glide and must not carry it past the
    // end.
    EXPECT_EQ(flat->GetProgress(), 1.0f);
    EXPECT_EQ(flat->GetPosition(), (vec2{0, 0}));
}

} // namespace
} // namespace WidgetTest
