// The widget base: its reflected members and switches, the tag, the hit test
// of the active area with hit maps read through the engine's file system,
// the pick's rules, the wide-screen fit, the gesture handlers and the touch
// area growth.
#include "WidgetTestSupport.h"

#include "core/engine/Config.h"
#include "core/engine/IPortingManager.h"
#include "core/files/IFileSystem.h"
#include "core/rtti/ByteOrder.h"
#include "core/rtti/Property.h"
#include "core/rtti/Trigger.h"
#include "gui/dialogs/Dialog.h"
#include "shim/ShimTestSupport.h"
#include "scene/scenarios/ResourceCache.h"

#include <climits>
#include <filesystem>
#include <fstream>

namespace WidgetTest {
namespace {

TEST(Widget, IsAReflectedClassWithItsPropertiesEventsAndMethods) {
    // This test runs without the fixture, so it completes the type registration itself before
    // looking classes up by name.
    ASSERT_TRUE(CompleteTypeRegistration());
    CLorq root;
    std::shared_ptr<CClassTypeInfo> cls = root.FindClassByName("CWidget");
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(cls->GetBaseType(), nullptr);
    EXPECT_EQ(cls->GetBaseType()->GetName(), "CHierarchyObject2D");
    for (const char* name :
         {"No Input", "Enabled", "FitWidescreen", "Tag", "Active Area Offset", "Hitmap file", "WidgetComponents"})
        EXPECT_NE(cls->FindField(name, ""), nullptr) << name;
    EXPECT_NE(cls->FindField("OnClick", "Events"), nullptr);
    EXPECT_NE(cls->FindFunction("Show"), nullptr);
    EXPECT_NE(cls->FindFunction("Hide"), nullptr);

    // The events, in the order they are registered after the bases' own.
    // clang-format off
    const Lines expected = {
        "OnMouseEnter", "OnMouseLeave", "OnMouseMoveOver", "OnMouseButtonDown", "OnMouseLeftButtonDown",
        "OnMouseRightButtonDown", "OnMouseMiddleButtonDown", "OnMouseButtonUp", "OnMouseLeftButtonUp",
        "OnMouseRightButtonUp", "OnMouseMiddleButtonUp", "OnClick", "OnTouchClick", "OnMouseClick",
        "OnMouseLeftClick", "OnMouseRightClick", "OnMouseMiddleClick", "OnRotateStart", "OnRotateUpdate",
        "OnRotateEnd", "OnRotateCancel", "OnZoomStart", "OnZoomUpdate", "OnZoomEnd", "OnZoomCancel",
        "OnFadeInFinished", "OnFadeOutFinished", "OnDragStart", "OnDragUpdate", "OnDragEnd", "OnDragCancel",
        "OnGrabStart", "OnGrabUpdate", "OnGrabEnd", "OnGrabCancel"};
    // clang-format on
    Lines own;
    // A class's trigger list starts with those of its bases, so the base's count is the index of
    // the first event CWidget adds. The list is compared whole, so a new, missing or reordered
    // event fails here.
    auto base = std::static_pointer_cast<CClassTypeInfo>(cls->GetBaseType());
    for (int i = base->GetTriggerCount(); i < cls->GetTriggerCount(); ++i)
        own.push_back(cls->GetTrigger(i)->GetName());
    EXPECT_EQ(own, expected);

    // The dialog is a reflected class of its own, and a widget.
    auto dialog = std::make_shared<CDialog>();
    EXPECT_EQ(dialog->GetClassName(), "CDialog");
    EXPECT_NE(RttiCast<CWidget>(std::static_pointer_cast<CHierarchyObject>(dialog)), nullptr);
}

class WidgetBase : public WidgetFixture {};

TEST_F(WidgetBase, SwitchesSitInTheirBitsAndNotifyOnlyWhenTheyChange) {
    auto widget = AddLogged("W", 0, 0, 10, 10);
    EXPECT_TRUE(widget->IsEnabled());
    EXPECT_FALSE(widget->IsNoInput());
    EXPECT_TRUE(widget->AcceptsInput());
    EXPECT_FALSE(widget->IsFitWidescreen());
    EXPECT_EQ(widget->GetCustomWord() & (CWidget::kEnabledBit | CWidget::kNoInputBit | CWidget::kFitWidescreenBit),
              CWidget::kEnabledBit);
    // Drops whatever creating and placing the widget logged, leaving only the notices the switches
    // cause.
    Log().clear();

    // Each setter gets the value the widget already has, which must not produce a notice.
    widget->SetEnabled(true);
    widget->SetNoInput(false);
    widget->SetVisible(true);
    EXPECT_TRUE(Log().empty());
    widget->SetEnabled(false);
    // The repeated call changes nothing, so the four calls below the empty log give three notices.
    widget->SetEnabled(false);
    widget->SetNoInput(true);
    widget->SetVisible(false);
    EXPECT_EQ(Log(), (Lines{"W changed Enabled", "W changed No Input", "W changed Visible"}));
    EXPECT_FALSE(widget->IsEnabled());
    EXPECT_FALSE(widget->AcceptsInput());
    EXPECT_FALSE(widget->IsVisibleFlagSet());
    // The mask 0x19 takes bits 0, 3 and 4 of the word. With Enabled and Visible off and No Input
    // on, only bit 4 (0x10) may remain.
    EXPECT_EQ(widget->GetCustomWord() & 0x19u, 0x10u);

    // Written by name, as a file or the editor does.
    std::shared_ptr<IProperty> fit = widget->FindProperty("FitWidescreen", "");
    ASSERT_NE(fit, nullptr);
    ASSERT_TRUE(fit->SetBool(true));
    EXPECT_EQ(widget->GetCustomWord() & CWidget::kFitWidescreenBit, CWidget::kFitWidescreenBit);
}

TEST_F(WidgetBase, SetVisibleFiresNeitherShowNorHide) {
    auto widget = Add("W", 0, 0, 10, 10);
    Watch(widget);
    // The flag really changes twice here, and every event of the widget is connected, so an empty
    // log means that neither change raised an event.
    widget->SetVisible(false);
    widget->SetVisible(true);
    EXPECT_TRUE(Log().empty());
    widget->Hide();
    widget->Show();
    EXPECT_EQ(Log(), (Lines{"W OnHide", "W OnShow"}));
}

// Leading spaces and a sign are accepted, reading stops at the first character that is no digit,
// text without digits gives 0, and values out of range stop at the limits of int. So "42abc" reads
// as 42 and "99999999999" as INT_MAX.
TEST_F(WidgetBase, TheTagReadsAsAnIntegerByTheCLibraryRules) {
    auto widget = Add("W", 0, 0, 10, 10);
    EXPECT_TRUE(widget->IsTagEmpty());
    EXPECT_EQ(widget->GetTagAsInt(), 0);
    const struct {
        const char* tag;
        int32_t value;
    } cases[] = {
        {"42abc", 42}, {"abc", 0}, {"  -7", -7}, {"+3", 3}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
    for (const auto& c : cases) {
        widget->SetTag(c.tag);
        EXPECT_EQ(widget->GetTagAsInt(), c.value) << c.tag;
        // Reading the number leaves the text as it was set. Emptiness goes by the text, so "abc"
        // is not empty although it reads as 0.
        EXPECT_EQ(widget->GetTag(), c.tag);
        EXPECT_FALSE(widget->IsTagEmpty());
    }
}

TEST_F(WidgetBase, EventsWithAValueReachTheirHandlersAndMissingOnesAnswerThree) {
    auto widget = Add("W", 0, 0, 10, 10);
    Watch(widget);
    vec2 point{3, 4};
    EXPECT_EQ(widget->FireEventWithInfo("OnClick", &point), FIRE_HANDLER_CALLED);
    EXPECT_EQ(widget->FireEventWithInfo("OnNothing", &point), FIRE_NO_TRIGGER);
    EXPECT_EQ(widget->FireTrigger("OnNothing"), FIRE_NO_TRIGGER);
    // Watch also put a recording action into the widget's "OnClick" list. Its "W action" line is
    // absent, so firing the event directly reaches the connected handler but does not run that
    // list.
    EXPECT_EQ(Log(), (Lines{"W OnClick 3,4"}));
    // Kinds outside the four click kinds fire nothing.
    widget->OnMouseClick(4, point);
    // For 136 the general event still fires, but none of the left, right and middle ones follows
    // it.
    widget->OnMouseButtonDown(136, point);
    EXPECT_EQ(Log(), (Lines{"W OnClick 3,4", "W OnMouseButtonDown"}));
}

// The recorder reads the widget's layer and position at the moment the event fires, so the logged
// values show what the handler had already done by then.
TEST_F(WidgetBase, GestureHandlersRunBeforeTheirEvents) {
    auto widget = Add("W", 100, 100, 10, 10);
    Watch(widget);
    SDragGestureEventInfo drag;
    drag.position = vec2{50, 60};
    drag.offset = vec2{-5, -5};
    // Starting a drag puts the widget on layer 7 but leaves it at 100,100. Only an update or the
    // end moves it, to the gesture's position plus its offset: 50 - 5 and 60 - 5 give 45,55.
    widget->DragStart(drag);
    widget->DragUpdate(drag);
    drag.position = vec2{70, 80};
    widget->DragEnd(drag);
    drag.position = vec2{0, 0};
    // Cancelling ignores the position in the record: 0,0 would have given -5,-5, but the widget
    // stays at 65,75, where the drag's end left it.
    widget->DragCancel(drag);
    SGrabGestureEventInfo grab;
    grab.position = vec2{20, 20};
    grab.offset = vec2{1, 2};
    widget->GrabUpdate(grab);
    EXPECT_EQ(Log(), (Lines{"W OnDragStart layer 7 at 100,100", "W OnDragUpdate layer 7 at 45,55",
                            "W OnDragEnd layer 7 at 65,75", "W OnDragCancel layer 7 at 65,75",
                            "W OnGrabUpdate layer 7 at 21,22"}));

    SRotateGestureEventInfo rotate;
    rotate.startRotation = 0.5f;
    rotate.rotation = 0.25f;
    // The start only fires its event. The update sets the rotation to the start rotation plus the
    // gesture's, 0.5 + 0.25 = 0.75; both are exact in binary, so plain equality is enough.
    widget->RotateStart(rotate);
    EXPECT_EQ(widget->GetRotation(), 0.0f);
    widget->RotateUpdate(rotate);
    EXPECT_EQ(widget->GetRotation(), 0.75f);
    SZoomGestureEventInfo zoom;
    zoom.startScale = vec2{2, 3};
    zoom.scale = 1.5f;
    // Each axis of the start scale is multiplied by the gesture's factor: 2 * 1.5 = 3 and 3 * 1.5
    // = 4.5. The widget's scale before the update plays no part.
    widget->ZoomUpdate(zoom);
    EXPECT_EQ(widget->GetScale(), (vec2{3, 4.5f}));
    widget->ZoomCancel(zoom);
    // The drag and grab lines are still in the log, so only the last four entries are compared.
    EXPECT_EQ(Lines(Log().end() - 4, Log().end()),
              (Lines{"W OnRotateStart", "W OnRotateUpdate", "W OnZoomUpdate", "W OnZoomCancel"}));
}

// --- hit test ---------------------------------------------------------------------------------

using Bytes = std::vector<uint8_t>;

// A top-down 1-bit bitmap 8 pixels wide whose left half is set.
Bytes LeftHalfHitMap() {
    // The 14-byte file header, the 40-byte info header and two 4-byte palette entries make 62
    // bytes, which is also the pixel data offset written at 10. Fields not set below stay zero.
    Bytes out(62, 0);
    auto put16 = [&](size_t at, uint16_t v) { StoreUInt16LE(out.data() + at, v); };
    auto put32 = [&](size_t at, uint32_t v) { StoreUInt32LE(out.data() + at, v); };
    put16(0, 0x4D42);
    put32(10, 62);
    put32(14, 40);
    put32(18, 8);
    // A negative height marks the rows as stored from the top down.
    put32(22, uint32_t(-2));
    put16(26, 1);
    put16(28, 1);
    put32(54, 0xFF000000u);
    put32(58, 0xFFFFFFFFu);
    // Rows are padded to four bytes. In 0xF0 the high four bits are set, and the highest bit is
    // the leftmost pixel, so pixels 0 to 3 use palette entry 1 and pixels 4 to 7 entry 0.
    for (int row = 0; row < 2; ++row)
        out.insert(out.end(), {0xF0, 0, 0, 0});
    return out;
}

// Gives each test a file system over a temporary folder holding one hit map, and a door that
// covers 100 to 200 on both axes and names that map.
class HitTest : public WidgetFixture {
protected:
    void SetUp() override {
        // The cache is a single instance that outlives a test, so it is released here and in
        // TearDown to keep one test's resources from reaching the next.
        ResourceCache::ReleaseInstance();
        WidgetFixture::SetUp();
        std::filesystem::create_directories(m_folder / "Game/ui");
        auto config = std::make_shared<CConfig>(m_folder / "absent-config.lorq");
        // The defaults go in first so that the root path and the pack switch set after them have
        // the last word. The config is then in the root's services before the file system is made.
        SetDefaultConfig(*config);
        config->SetString("FileSystem.RootPaths", m_folder / "Game");
        config->SetString("FileSystem.NoPacks", "1");
        Root().Services().config = config;
        WriteFile("ui/door_hitmap.bmp", LeftHalfHitMap());
        std::shared_ptr<IFileSystem> files = Root().MakeFileSystem();
        ASSERT_TRUE(files->Mount(false, false));
        Root().Services().fileSystem = files;
        door = Add("Door", 100, 100, 100, 100);
        // The widget names the file without the ui folder it lies in. Setting the name loads
        // nothing yet.
        door->SetHitmapFile("door_hitmap.bmp");
    }
    void TearDown() override {
        ResourceCache::ReleaseInstance();
        WidgetFixture::TearDown();
        // The base fixture clears only the input service, so the file system is dropped here,
        // after the hierarchy and its widgets have been unloaded.
        Root().Services().fileSystem.reset();
    }
    // The folder must exist already, since opening a stream creates none. Binary mode keeps the
    // bytes unchanged, and the stream closes on return, so the file is complete for whoever reads
    // it next.
    void WriteFile(const std::string& name, const Bytes& bytes) {
        std::ofstream out(m_folder / ("Game/" + name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    OrvexTest::TempFolder m_folder;
    std::shared_ptr<CWidget> door;
};

// The offset moves every side outwards, or inwards when negative. The map counts while both
// components stay within about 0.1 of zero, or when forced, and it is stretched over the adjusted
// area: for x = 185 and offset -10 the area runs from 110 to 190, so u = 75 / 80 falls in the
// clear half.
TEST_F(HitTest, TheOffsetWidensOrNarrowsTheAreaAndDecidesWhetherTheHitMapCounts) {
    const struct {
        vec2 point;
        vec2 offset;
        bool force;
        bool hit;
    } cases[] = {
        {{120, 150}, {0, 0}, false, true},        // solid half of the map
        {{180, 150}, {0, 0}, false, false},       // clear half
        {{180, 150}, {0.1f, 0.1f}, false, false}, // 0.1 keeps the map
        {{180, 150}, {-0.1f, 0}, false, false},
        {{180, 150}, {0.2f, 0}, false, true}, // widened: the map is ignored
        {{180, 150}, {0, -0.2f}, false, true},
        {{180, 150}, {0.2f, 0}, true, false}, // ... unless forced
        {{95, 150}, {10, 0}, false, true},    // widened by 10 on the left
        {{95, 150}, {10, 0}, true, true},     // u = 5 / 120: solid
        {{89, 150}, {10, 0}, false, false},
        {{105, 150}, {-10, -10}, false, false}, // narrowed by 10 on every side
        {{185, 150}, {-10, -10}, false, true},  // inside, map off
        {{185, 150}, {-10, -10}, true, false},  // forced: u = 75 / 80, clear
        {{150, 195}, {-10, -10}, false, false},
        {{100, 150}, {0, 0}, false, false}, // edges are outside
        {{150, 100}, {0, 0}, false, false},
        {{200, 150}, {0, 0}, false, false},
        {{150, 200}, {0, 0}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(door->HitTestActiveArea(c.point, c.offset, c.force), c.hit)
            << Pos(c.point) << " offset " << Pos(c.offset) << (c.force ? " forced" : "");
    }
    // HitTest uses the widget's own offset, never forced.
    door->SetActiveAreaOffset(vec2{0.2f, 0});
    // The point lies over the clear half, so it hits only because an offset of 0.2 turns the map
    // off. With the offset back at zero the map decides again.
    EXPECT_TRUE(door->HitTest(180, 150));
    door->SetActiveAreaOffset(vec2{});
    EXPECT_FALSE(door->HitTest(180, 150));
    EXPECT_TRUE(door->HitTest(120, 150));
}

TEST_F(HitTest, WidgetsNamingOneFileShareOneMapLoadedOnFirstNeed) {
    auto other = Add("Other", 300, 100, 100, 100);
    other->SetHitmapFile("door_hitmap.bmp");
    // Asking for the map does not load it; the hit tests below do.
    EXPECT_EQ(door->GetHitMap(), nullptr);
    EXPECT_FALSE(door->HitTest(180, 150));
    EXPECT_FALSE(other->HitTest(380, 150));
    ASSERT_NE(door->GetHitMap(), nullptr);
    EXPECT_EQ(door->GetHitMap(), other->GetHitMap());

    // A new file name takes effect with LoadHitMap; a missing file leaves the
    // rectangle alone to decide, and is tried again at the next test.
    door->SetHitmapFile("late_hitmap.bmp");
    // The new name alone changes nothing: the old map is still held, and its clear half still
    // rejects the point.
    EXPECT_FALSE(door->HitTest(180, 150));
    door->LoadHitMap();
    EXPECT_EQ(door->GetHitMap(), nullptr);
    EXPECT_TRUE(door->HitTest(180, 150));
    // No LoadHitMap is needed this time. The widget holds no map after the failed load, so the
    // next hit test loads the file under its current name.
    door->SetHitmapFile("door_hitmap.bmp");
    EXPECT_FALSE(door->HitTest(180, 150));
    EXPECT_NE(door->GetHitMap(), nullptr);
}

TEST_F(HitTest, NoInputCoversEveryPointOutsideTheEditorWhereTheRealTestDecides) {
    door->SetNoInput(true);
    // The point is far outside the door, yet it counts as pickable. That lets a pick go on to the
    // children of a No Input widget wherever they lie.
    EXPECT_TRUE(door->IsPickable(vec2{1000, 1000}));
    EXPECT_FALSE(door->AcceptsInput());

    auto editor = std::dynamic_pointer_cast<CHierarchy>(Root().CreateHierarchy(true));
    ASSERT_NE(editor, nullptr);
    auto edited = std::dynamic_pointer_cast<CWidget>(editor->CreateNamedObject("E", "CWidget", editor->GetRoot()));
    ASSERT_NE(edited, nullptr);
    edited->SetNoInput(true);
    edited->SetHitmapFile("door_hitmap.bmp");
    // If this offset applied, it would move the left edge to -20 and turn the map off, so the
    // points at x = -10 and x = 80 would both hit. Both are expected to miss.
    edited->SetActiveAreaOffset(vec2{20, 20});
    EXPECT_FALSE(edited->IsPickable(vec2{1000, 1000}));
    EXPECT_TRUE(edited->IsPickable(vec2{20, 50}));
    EXPECT_FALSE(edited->IsPickable(vec2{80, 50})) << "the hit map counts: the offset does not apply in the editor";
    EXPECT_FALSE(edited->IsPickable(vec2{-10, 50}));
    // TearDown unloads only the fixture's own hierarchy, so this one is unloaded here.
    editor->Unload();
}

TEST_F(HitTest, ThePickFollowsTheHitMapsAndTheSwitches) {
    auto back = Add("Back", 0, 0, 1000, 700);
    // Moves Back as far as MoveUp will take it, which puts it behind the door although it was
    // created later.
    while (back->MoveUp()) {
    }
    EXPECT_EQ(PickAt(vec2{120, 150}), door);
    EXPECT_EQ(PickAt(vec2{180, 150}), back) << "the clear half of the map lets the point through";
    door->SetEnabled(false);
    EXPECT_EQ(PickAt(vec2{120, 150}), nullptr) << "a disabled widget covers what lies behind";
    EXPECT_EQ(PickAt(vec2{180, 150}), back);
    // The door is still disabled, but No Input takes it out of the pick itself, so the point now
    // reaches Back instead of being blocked.
    door->SetNoInput(true);
    EXPECT_EQ(PickAt(vec2{120, 150}), back);
    door->SetEnabled(true);
    // The child's place is relative to the door, so it covers 600 to 610 on both axes, well
    // outside the door's own rectangle.
    auto child = Add("Child", 500, 500, 10, 10, door);
    EXPECT_EQ(PickAt(vec2{605, 605}), child) << "children outside a No Input parent";
    // Hiding the parent takes its children out of the pick as well.
    door->Hide();
    EXPECT_EQ(PickAt(vec2{605, 605}), back);
    EXPECT_EQ(PickAt(vec2{0.5f, 5}), nullptr) << "points below 1 pick nothing";
}

// --- wide screens -------------------------------------------------------------------------

TEST_F(WidgetBase, FitWidescreenScalesToTheScreenOnDevicesOtherThanDesktops) {
    std::shared_ptr<IPortingManager> porting = Root().GetPortingManager();
    ASSERT_NE(porting, nullptr);
    auto source = std::make_shared<TSource>();
    const struct {
        const char* device;
        vec2 screen;
        bool fit;
        vec2 scale;
    } cases[] = {
        {"ipad", {1920, 1080}, true, {1.2499998807907104f, 2.4999997615814209f}},
        {"ipad", {1280, 800}, true, {1.2f, 2.4f}},
        {"android_tablet", {1024, 768}, true, {1.0f, 2.0f}},
        {"ipad", {0, 0}, true, {1.0f, 2.0f}}, // no size: 1024 x 768
        {"windows", {1920, 1080}, true, {1.0f, 2.0f}},
        {"ipad", {1920, 1080}, false, {1.0f, 2.0f}},
    };
    for (const auto& c : cases) {
        Root().SetDeviceProfile(porting->GetDeviceByName(c.device));
        source->size = c.screen;
        input->SetSource(source);
        auto widget = Add("W", 0, 0, 10, 10);
        widget->SetScale(vec2{1, 2});
        widget->FindProperty("FitWidescreen", "")->SetBool(c.fit);
        // The fit is applied when the widget is loaded, so the device, the screen size, the scale
        // and the switch all have to be set before this call.
        widget->OnLoaded();
        EXPECT_FLOAT_EQ(widget->GetScale().x, c.scale.x) << c.device << " " << Pos(c.screen);
        EXPECT_FLOAT_EQ(widget->GetScale().y, c.scale.y) << c.device << " " << Pos(c.screen);
        hierarchy->DeleteObject(widget);
    }
    // Without an input source the screen is 1024 x 768.
    input->SetSource(nullptr);
    Root().SetDeviceProfile(porting->GetDeviceByName("ipad"));
    auto widget = Add("W", 0, 0, 10, 10);
    widget->SetScale(vec2{2, 2});
    widget->FindProperty("FitWidescreen", "")->SetBool(true);
    widget->OnLoaded();
    // The starting scale is replaced, not multiplied: at 1024 x 768 the factor is 1, so (2, 2)
    // becomes (1, 1).
    EXPECT_EQ(widget->GetScale(), (vec2{1, 1}));
    Root().SetDeviceProfile(nullptr);
}

// --- touch area ----------------------------------------------------------------------------

TEST_F(WidgetBase, TheTouchAreaGrowsToTheMinimumPhysicalSize) {
    auto widget = Add("W", 10, 10, 20, 50);
    // Without an input source: 96 dots per inch.
    vec2 growth = widget->GetTouchAreaGrowth(1.0f);
    EXPECT_FLOAT_EQ(growth.x, 8.897636f);
    EXPECT_EQ(growth.y, 0.0f);
    auto source = std::make_shared<TSource>();
    source->dpi = 192.0f;
    input->SetSource(source);
    growth = widget->GetTouchAreaGrowth(1.0f);
    // One centimetre at 192 dots per inch is about 75.59 dots, so now both the width and the
    // height fall short.
    const float twoCentimetres = 0.39370078f * 192.0f;
    EXPECT_FLOAT_EQ(growth.x, (twoCentimetres - 20.0f) * 0.5f);
    EXPECT_FLOAT_EQ(growth.y, (twoCentimetres - 50.0f) * 0.5f);
    // The offset counts once.
    widget->SetActiveAreaOffset(vec2{10, 0});
    // The resolution is passed in here, so the source's 192 has no effect. The width counts as 20
    // + 10 = 30, with the offset added once and not for each side.
    growth = widget->ComputeTouchAreaGrowth(1.0f, 96.0f);
    EXPECT_FLOAT_EQ(growth.x, (37.795273f - 30.0f) / 2.0f);

    // Scaled by its parent: half the world growth in local units.
    auto parent = Add("P", 0, 0, 100, 100);
    parent->SetScale(vec2{2, 2});
    auto scaled = Add("S", 0, 0, 10, 50, parent);
    // The local width of 10 is 20 in the world, which needs 8.8976 more on each side; divided by
    // the parent's scale of 2 that is 4.4488.
    growth = scaled->ComputeTouchAreaGrowth(1.0f, 96.0f);
    EXPECT_FLOAT_EQ(growth.x, 4.448818f);
    EXPECT_EQ(growth.y, 0.0f);
    // Large enough already: no growth. Rotated by a quarter turn, the sizes
    // are still measured along the widget's own axes.
    auto large = Add("L", 0, 0, 40, 60);
    EXPECT_EQ(large->ComputeTouchAreaGrowth(1.0f, 96.0f), (vec2{0, 0}));
    large->SetWidth(20);
    // On screen the widget is now 60 wide and 20 high, but the missing size must still show up in
    // x, its own width. The tolerance allows for rounding in the rotation.
    large->SetRotation(1.5707964f);
    growth = large->ComputeTouchAreaGrowth(1.0f, 96.0f);
    EXPECT_NEAR(growth.x, 8.897636f, 1e-4f);
    EXPECT_NEAR(growth.y, 0.0f, 1e-4f);
}

} // namespace
} // namespace WidgetTest
