// The 2-D scene object: world matrices through pivots, scales, rotations
// and nesting; hit and overlap tests; pivot keeping; colours; resizing.
#include "SceneTestSupport.h"

#include "core/rtti/Property.h"

#include "core/rtti/Log.h"

#include <limits>
#include <numbers>

namespace SceneTest {
namespace HierarchyObject2DTest_ {

using Strings = std::vector<std::string>;
// A quarter turn in radians; it carries the x axis onto the y axis, so (10, 0) becomes (0, 10).
constexpr float kQuarter = std::numbers::pi_v<float> / 2.0f;

// Position, pivot, scale, rotation and size in the order the tables below rely on; members left
// out at the end take the defaults, so {{30, 40}} sets only the position. The pivot is in the
// object's own units from its top-left corner, which makes {50, 50} the centre of the default
// size.
struct Placement {
    vec2 position;
    vec2 pivot;
    vec2 scale{1.0f, 1.0f};
    float rotation = 0.0f;
    vec2 size{100.0f, 100.0f};
};

// Builds an object that has exactly the given placement, as if it had been loaded with it.
std::shared_ptr<CHierarchyObject2D> Make2D(const std::string& name, const Placement& p) {
    auto object = New<CHierarchyObject2D>(name);
    object->SetWidth(p.size.x);
    object->SetHeight(p.size.y);
    object->SetScale(p.scale);
    object->SetRotation(p.rotation);
    object->SetPosition(p.position);
    // The pivot is placed as loaded (no keeping in place).
    object->FindProperty("Pivot", "")->SetVec2(p.pivot);
    object->OnLoaded();
    // Set once more after the pivot and OnLoaded, so that the object ends at the requested
    // position whatever those steps did to it.
    object->SetPosition(p.position);
    return object;
}

// Journals the names of its property notices.
class TNoticed2D : public CHierarchyObject2D {
public:
    // The name is recorded before the base class handles the notice, so the journal shows the
    // order in which changes were announced.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override {
        Journal().push_back(property->GetName());
        CHierarchyObject2D::OnPropertyChanged(property);
    }
};

class HierarchyObject2DTest : public SceneTest {};

// --- world matrices -----------------------------------------------------------------------------

struct TransformCase {
    const char* name;
    // When false, the parent placement is ignored and the child stands alone.
    bool nested;
    Placement parent;
    Placement child;
    vec2 local;    // a point of the child, top-left origin
    vec2 expected; // where it lies in the world
};

// Points are taken from the pivot, scaled, turned and then moved to the position. With the pivot
// at {50, 50}, scale {2, 3} and position {100, 100}, the corner (0, 0) lands at 100 - 50 * 2 = 0
// and 100 - 50 * 3 = -50. A child's position counts from its parent's pivot: in the scaled and
// turned case, 10 + 5 = 15 is doubled to 30, turned onto the y axis and added to 100, giving (100,
// 130).
const TransformCase kTransformCases[] = {
    {"identity", false, {}, {}, {10, 20}, {10, 20}},
    {"position", false, {}, {{30, 40}}, {10, 20}, {40, 60}},
    {"the pivot sits at the position", false, {}, {{100, 100}, {50, 50}}, {50, 50}, {100, 100}},
    {"the corner is offset by the pivot", false, {}, {{100, 100}, {50, 50}}, {0, 0}, {50, 50}},
    {"scale acts about the pivot", false, {}, {{100, 100}, {50, 50}, {2, 3}}, {0, 0}, {0, -50}},
    {"scale acts about the pivot, x", false, {}, {{100, 100}, {50, 50}, {2, 3}}, {60, 50}, {120, 100}},
    {"a quarter turn", false, {}, {{100, 0}, {0, 0}, {1, 1}, kQuarter}, {10, 0}, {100, 10}},
    {"3.14159 is half a turn about the pivot", false, {}, {{50, 50}, {50, 50}, {1, 1}, 3.14159f}, {0, 0}, {100, 100}},
    {"a child at (0, 0) sits on its parent's pivot", true, {{200, 100}, {50, 50}}, {}, {0, 0}, {200, 100}},
    {"the parent's scale and turn carry the child",
     true,
     {{100, 100}, {0, 0}, {2, 2}, kQuarter},
     {{10, 0}},
     {5, 0},
     {100, 130}},
    {"the child's own pivot and turn under a pivoted parent",
     true,
     {{0, 0}, {10, 10}},
     {{20, 0}, {5, 5}, {1, 1}, kQuarter},
     {15, 5},
     {20, 10}},
};

// Checks each case in both directions, with local points counted from the top-left corner and from
// the pivot.
TEST_F(HierarchyObject2DTest, WorldMatricesFollowPivotScaleRotationAndNesting) {
    for (const TransformCase& c : kTransformCases) {
        SCOPED_TRACE(c.name);
        auto child = Make2D("Child", c.child);
        std::shared_ptr<CHierarchyObject2D> parent;
        if (c.nested) {
            parent = Make2D("Parent", c.parent);
            Link(parent, child);
        }
        EXPECT_TRUE(Near(child->LocalToWorld(c.local, true), c.expected));
        EXPECT_TRUE(Near(child->WorldToLocal(c.expected, true), c.local));
        // Without top-left origin, local points are relative to the pivot.
        const vec2 fromPivot{c.local.x - c.child.pivot.x, c.local.y - c.child.pivot.y};
        EXPECT_TRUE(Near(child->LocalToWorld(fromPivot, false), c.expected));
        EXPECT_TRUE(Near(child->WorldToLocal(c.expected, false), fromPivot));
        // The world position is the world point of the pivot.
        EXPECT_TRUE(Near(child->GetWorldPosition(), child->LocalToWorld(c.child.pivot, true)));
        // Rotations simply add up along the chain; the parents' scales and pivots have no part in
        // it.
        EXPECT_NEAR(child->GetWorldRotation(), c.child.rotation + (c.nested ? c.parent.rotation : 0.0f), 1e-6f);
        // For a case without nesting the parent pointer is empty, so this also checks that the
        // link is null.
        EXPECT_EQ(child->GetParentLink(), parent);
    }
}

TEST_F(HierarchyObject2DTest, CachesFollowChangesOfAncestorsAndOfProperties) {
    auto parent = Make2D("Parent", {{100, 100}});
    auto plain = New<CHierarchyObject>("Plain");
    auto child = Make2D("Child", {{10, 0}});
    Link(parent, plain);
    Link(plain, child);
    // Reading the position here gives a cache the chance to fill, so the checks after the changes
    // would catch a stale value.
    EXPECT_TRUE(Near(child->GetWorldPosition(), {110, 100}));

    parent->SetScale(vec2{2, 2});
    parent->SetRotation(kQuarter);
    // The child's offset (10, 0) is doubled to (20, 0), turned to (0, 20) and added to (100, 100).
    EXPECT_TRUE(Near(child->GetWorldPosition(), {100, 120})) << "the walk passes through plain objects";
    EXPECT_NEAR(child->GetWorldRotation(), kQuarter, 1e-6f);

    // Values set through property handles (as files and the editor do).
    ASSERT_TRUE(parent->FindProperty("Rotation", "")->SetFloat(0.0f));
    ASSERT_TRUE(parent->FindProperty("Position", "")->SetVec2(vec2{0, 0}));
    // The scale of 2 set earlier still holds, so the offset of 10 gives 20.
    EXPECT_TRUE(Near(child->GetWorldPosition(), {20, 0}));
    EXPECT_NEAR(child->GetWorldRotation(), 0.0f, 1e-6f);

    // Setting a world position places the pivot there whatever the parent.
    parent->SetRotation(kQuarter);
    child->SetWorldPosition(vec2{50, 70});
    EXPECT_TRUE(Near(child->GetWorldPosition(), {50, 70}));
    child->SetWorldRotation(1.0f);
    EXPECT_NEAR(child->GetWorldRotation(), 1.0f, 1e-6f);
    // The stored rotation is relative to the parent: the wanted world angle of 1 less the parent's
    // quarter turn, about -0.571.
    EXPECT_NEAR(child->GetRotation(), 1.0f - kQuarter, 1e-6f);
}

TEST_F(HierarchyObject2DTest, AFileRotationIsRadiansAndShowsAsDegrees) {
    auto object = Make2D("A", {});
    std::shared_ptr<IProperty> rotation = object->FindProperty("Rotation", "");
    ASSERT_TRUE(rotation->SetFromText("1.5708"));
    // A quarter turn: the top-right corner swings below the origin.
    EXPECT_TRUE(Near(object->GetWorldCorners()[1], {0, 100}, 1e-2f));
    // The display scale is about 57.33, since 90.05 / 1.5708 gives that; 180 / pi would show 90.00
    // and fall outside the tolerance.
    EXPECT_NEAR(rotation->GetFloatValue() * rotation->GetDisplayScale(), 90.05f, 0.01f);
}

TEST_F(HierarchyObject2DTest, SettersNotifyOnlyRealChanges) {
    auto object = New<TNoticed2D>("A");
    // These six calls write the values a new object already has, so none of them may send a
    // notice.
    object->SetPosition(vec2{0, 0});
    object->SetScale(vec2{1, 1});
    object->SetRotation(0.0f);
    object->SetWidth(100.0f);
    object->SetColor(color{1, 1, 1, 1});
    object->SetForceColor(false);
    EXPECT_TRUE(Journal().empty());

    object->SetPosition(vec2{1, 0});
    object->SetAlpha(0.5f);
    object->SetForceColor(true);
    object->MoveBy(vec2{1, 1});
    object->RotateBy(0.5f);
    // SetAlpha reports the whole colour, and MoveBy and RotateBy report the same properties as the
    // plain setters.
    EXPECT_EQ(Journal(), (Strings{"Position", "Color", "Force Color", "Position", "Rotation"}));
    EXPECT_TRUE(Near(object->GetPosition(), {2, 1}));
    EXPECT_EQ(object->GetColor().a, 0.5f);

    // NaN over NaN is no change either, through the setters and the
    // property handles alike.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Journal().clear();
    // Going from a number to NaN is a real change and is announced once per property.
    object->SetRotation(nan);
    object->SetWidth(nan);
    object->SetPosition(vec2{nan, 1});
    object->SetColor(color{nan, 1, 1, 1});
    EXPECT_EQ(Journal(), (Strings{"Rotation", "Width", "Position", "Color"}));
    Journal().clear();
    object->SetRotation(nan);
    // NaN plus 0.5 is NaN again, so this is no change. A plain comparison would announce it,
    // because NaN is never equal to itself; for vectors and colours the rule has to hold for each
    // component.
    object->RotateBy(0.5f);
    object->SetWidth(nan);
    object->SetPosition(vec2{nan, 1});
    object->SetColor(color{nan, 1, 1, 1});
    object->FindProperty("Rotation", "")->SetFloat(nan);
    object->FindProperty("Position", "")->SetVec2(vec2{nan, 1});
    EXPECT_TRUE(Journal().empty());
}

// A handler that answers each change with another change of the same
// property never settles: the nested notices stop at a bounded depth, with
// one log line for the property however often it happens.
class TRestless2D : public CHierarchyObject2D {
public:
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override {
        CHierarchyObject2D::OnPropertyChanged(property);
        ++notices;
        // Only the width feeds back into itself; SetWidth calls this method again before the outer
        // call returns, which is the nesting that has to be bounded.
        if (property->GetName() == "Width")
            SetWidth(GetWidth() + 1.0f);
    }
    int notices = 0;
};

TEST_F(HierarchyObject2DTest, AChangeThatNeverSettlesStopsAndIsLoggedOnce) {
    auto object = New<TRestless2D>("Restless");
    ScopedLogCapture log;
    object->SetWidth(10.0f);
    // The exact depth is left open: the test asks for more than one notice and fewer than a
    // thousand, and later compares with this number.
    const int first = object->notices;
    EXPECT_GT(first, 1);
    EXPECT_LT(first, 1000);
    EXPECT_EQ(log.Count(), 1);
    EXPECT_NE(log.Text().find("Width"), std::string::npos) << log.Text();
    // The nested calls have raised the width above 10, so zero is a real change, and it comes in
    // through the property handle instead of the setter.
    object->FindProperty("Width", "")->SetFloat(0.0f);
    EXPECT_EQ(object->notices, 2 * first) << "each change goes as deep again";
    EXPECT_EQ(log.Count(), 1) << "the property is logged once";
}

// --- hits and overlaps -------------------------------------------------------------------------

struct HitCase {
    const char* name;
    Placement placement;
    vec2 point;
    bool hit;
};

// For the turned cases a world point (x, y) is the local point (y, 100 - x). So (75, 50) is (50,
// 25), the middle of the 100 by 50 rectangle, while (25, 10) is (10, 75) and lies beyond its
// height. A zero scale leaves no area to hit, not even at the object's own position.
const HitCase kHitCases[] = {
    {"inside", {{10, 20}, {}, {1, 1}, 0, {100, 50}}, {60, 45}, true},
    {"left border", {{10, 20}, {}, {1, 1}, 0, {100, 50}}, {10, 45}, false},
    {"right border", {{10, 20}, {}, {1, 1}, 0, {100, 50}}, {110, 45}, false},
    {"top border", {{10, 20}, {}, {1, 1}, 0, {100, 50}}, {60, 20}, false},
    {"just inside the far corner", {{10, 20}, {}, {1, 1}, 0, {100, 50}}, {109.9f, 69.9f}, true},
    {"scaled out", {{10, 20}, {}, {2, 1}, 0, {100, 50}}, {150, 45}, true},
    {"turned, inside", {{100, 0}, {}, {1, 1}, kQuarter, {100, 50}}, {75, 50}, true},
    {"turned, beside it", {{100, 0}, {}, {1, 1}, kQuarter, {100, 50}}, {25, 10}, false},
    {"zero scale is never hit", {{10, 20}, {}, {0, 1}, 0, {100, 50}}, {10, 20}, false},
    {"zero scale, the origin", {{0, 0}, {}, {0, 0}, 0, {100, 50}}, {0, 0}, false},
};

TEST_F(HierarchyObject2DTest, HitTestsAreStrictlyInsideTheTransformedRectangle) {
    for (const HitCase& c : kHitCases) {
        SCOPED_TRACE(c.name);
        auto object = Make2D("A", c.placement);
        EXPECT_EQ(object->IsPickable(c.point), c.hit);
        // The editor's hit code has to agree with picking for the same point.
        EXPECT_EQ(object->GetEditHitCode(c.point),
                  c.hit ? CHierarchyObject2D::kEditHitInside : CHierarchyObject2D::kEditHitOutside);
    }
}

struct OverlapCase {
    const char* name;
    Placement other;
    // True asks whether the other object lies wholly inside; false asks whether a corner of either
    // object lies in the other.
    bool contained;
    bool overlaps;
};

// Against a 100 x 100 object at the origin.
const OverlapCase kOverlapCases[] = {
    {"a corner on the top-left border counts", {{-10, -10}, {}, {1, 1}, 0, {10, 10}}, false, true},
    {"touching the right border does not", {{100, 50}, {}, {1, 1}, 0, {10, 10}}, false, false},
    {"touching the bottom border does not", {{50, 100}, {}, {1, 1}, 0, {10, 10}}, false, false},
    {"one corner inside", {{95, 95}, {}, {1, 1}, 0, {10, 10}}, false, true},
    {"wholly inside", {{10, 10}, {}, {1, 1}, 0, {10, 10}}, true, true},
    {"partly inside is not contained", {{95, 95}, {}, {1, 1}, 0, {10, 10}}, true, false},
    {"covering it: its corners are inside the other", {{-10, -10}, {}, {1, 1}, 0, {200, 200}}, false, true},
    {"a bar crossing without corners inside", {{-10, 40}, {}, {1, 1}, 0, {120, 20}}, false, false},
    {"far away", {{300, 300}, {}, {1, 1}, 0, {10, 10}}, false, false},
};

// A corner on the top or left border counts as inside, one on the right or bottom border does not.
// Since only corners are looked at, the bar from (-10, 40) to (110, 60) crosses the object without
// being reported: neither rectangle has a corner in the other.
TEST_F(HierarchyObject2DTest, OverlapsAreTestedCornerByCorner) {
    auto object = Make2D("A", {});
    for (const OverlapCase& c : kOverlapCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(object->Overlaps(Make2D("B", c.other), c.contained), c.overlaps);
    }
    EXPECT_FALSE(object->Overlaps(nullptr, false));
}

// --- pivots, colours, resizing ----------------------------------------------------------------

TEST_F(HierarchyObject2DTest, PivotChangesKeepTheObjectInPlace) {
    auto object = Make2D("A", {{0, 0}, {}, {1, 1}, 0, {200, 100}});
    object->SetPivotInCenter(true);
    EXPECT_TRUE(Near(object->GetPivot(), {100, 50}));
    // The position moves along with the pivot by the same (100, 50), which is what keeps the
    // corners where they were.
    EXPECT_TRUE(Near(object->GetPosition(), {100, 50}));
    EXPECT_TRUE(Near(object->GetWorldCorners()[0], {0, 0}));
    EXPECT_TRUE(Near(object->GetWorldCorners()[3], {200, 100}));

    // A new size re-centres the pivot; the top-left corner stays.
    object->SetWidth(300.0f);
    EXPECT_TRUE(Near(object->GetPivot(), {150, 50}));
    EXPECT_TRUE(Near(object->GetWorldCorners()[0], {0, 0}));

    // A requested pivot goes back to the centre and the object moves.
    object->SetPivot(vec2{0, 0});
    EXPECT_TRUE(Near(object->GetPivot(), {150, 50}));
    // Here the corner is the position less the pivot, so the position has become (0, 0): it
    // followed the requested pivot, but the return to the centre was not made up for.
    EXPECT_TRUE(Near(object->GetWorldCorners()[0], {-150, -50}));

    // Without centring, moving the pivot leaves the object where it was,
    // even scaled and turned.
    auto turned = Make2D("B", {{40, 40}, {10, 10}, {2, 1}, kQuarter, {50, 20}});
    const auto before = turned->GetWorldCorners();
    turned->MovePivotByWorld(vec2{0, 8});
    // The world movement (0, 8) is turned back to (8, 0) and divided by the x scale of 2, so the
    // pivot goes from 10 to 14.
    EXPECT_TRUE(Near(turned->GetPivot(), {14, 10}));
    const auto after = turned->GetWorldCorners();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(Near(after[i], before[i])) << i;
}

TEST_F(HierarchyObject2DTest, OwnColourTintsChildrenOnlyWithForceColor) {
    auto parent = Make2D("Parent", {});
    auto child = Make2D("Child", {});
    Link(parent, child);
    // Created before any colour changes, so the drawable has to receive the new tint later,
    // through Update.
    auto item = child->CreateGfxImage();
    ASSERT_NE(item, nullptr);

    parent->SetAlpha(0.5f);
    EXPECT_EQ(parent->GetWorldColor().a, 0.5f);
    // Without the force flag the parent's alpha does not reach the child.
    EXPECT_EQ(child->GetWorldColor().a, 1.0f);
    parent->SetForceColor(true);
    child->Update(0.0f);
    EXPECT_EQ(child->GetWorldColor().a, 0.5f);
    EXPECT_EQ(AsFake(item).tint.a, 0.5f) << "the new colour reaches the drawables";
    child->SetColor(color{1, 0, 1, 0.5f});
    child->Update(0.0f);
    // The colours multiply per component: the child's alpha 0.5 times the parent's 0.5 gives 0.25.
    EXPECT_EQ(AsFake(item).tint, (color{1, 0, 1, 0.25f}));
}

struct ResizeCase {
    const char* name;
    Placement placement;
    int handle;
    // In world units, so the change in size is this movement divided by the object's scale.
    vec2 movement;
    vec2 size;
    vec2 topLeft;
    vec2 bottomRight;
};

// The scaled left edge moves by 10, which is 5 in the object's units, so the width becomes 95 and
// the right edge stays at 20 + 95 * 2 = 210. The top edge ignores the sideways 3. Dragged past the
// opposite edge, the width stops at zero while the corner still travels the full 200, from 10 to
// 210. A handle number of 8 changes nothing.
const ResizeCase kResizeCases[] = {
    {"left edge", {{10, 20}, {}, {1, 1}, 0, {100, 50}}, 1, {10, 0}, {90, 50}, {20, 20}, {110, 70}},
    {"bottom-right corner", {{10, 20}, {}, {1, 1}, 0, {100, 50}}, 4, {10, 5}, {110, 55}, {10, 20}, {120, 75}},
    {"top edge", {{10, 20}, {}, {1, 1}, 0, {100, 50}}, 7, {3, -10}, {100, 60}, {10, 10}, {110, 70}},
    {"past the opposite edge", {{10, 20}, {}, {1, 1}, 0, {100, 50}}, 0, {200, 0}, {0, 50}, {210, 20}, {210, 70}},
    {"left edge when scaled", {{10, 20}, {}, {2, 1}, 0, {100, 50}}, 1, {10, 0}, {95, 50}, {20, 20}, {210, 70}},
    {"no such handle", {{10, 20}, {}, {1, 1}, 0, {100, 50}}, 8, {10, 10}, {100, 50}, {10, 20}, {110, 70}},
};

TEST_F(HierarchyObject2DTest, ResizingByAHandleKeepsTheOppositeEdges) {
    for (const ResizeCase& c : kResizeCases) {
        SCOPED_TRACE(c.name);
        auto object = Make2D("A", c.placement);
        object->ResizeByHandle(c.movement, c.handle);
        EXPECT_TRUE(Near(vec2{object->GetWidth(), object->GetHeight()}, c.size));
        // The size alone would not show which edge moved, so the top-left corner (index 0) and the
        // bottom-right one (index 3) are checked as well.
        const auto corners = object->GetWorldCorners();
        EXPECT_TRUE(Near(corners[0], c.topLeft));
        EXPECT_TRUE(Near(corners[3], c.bottomRight));
    }
}

} // namespace HierarchyObject2DTest_
} // namespace SceneTest
