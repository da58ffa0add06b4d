// CHierarchyObject2D: placement, cached transforms and colours, coordinate
// conversions, hit and overlap tests, resizing. The drawing side and the
// motion are in HierarchyObject2DGraphics.cpp.
#include "scene/hierarchy/HierarchyObject2D.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/SameValue.h"
#include "scene/hierarchy/LoadHandDown.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace Orvex {

// Places a 2-D object in the world: position, pivot, scale, rotation and colour are stored
// relative to the nearest 2-D ancestor, and the world values are worked out on demand. Setters
// write the field and raise its notice, OnPropertyChanged marks the caches of the object and its
// subtree stale, and the next read recomputes them by asking the ancestor, which refreshes itself
// the same way. RelinkHelper keeps the link to that ancestor and has to run when the ancestry
// changes. Conversions, hit tests and resizing all go through the cached world matrix.
FieldRef CHierarchyObject2D::s_positionField;
FieldRef CHierarchyObject2D::s_pivotField;
FieldRef CHierarchyObject2D::s_scaleField;
FieldRef CHierarchyObject2D::s_rotationField;
FieldRef CHierarchyObject2D::s_widthField;
FieldRef CHierarchyObject2D::s_heightField;
FieldRef CHierarchyObject2D::s_colorField;
FieldRef CHierarchyObject2D::s_forceColorField;
FieldRef CHierarchyObject2D::s_pivotInCenterField;

// The field names are also the keys OnPropertyChanged compares against, so a name changed here
// must change there too, or its notice falls through to CVisibleObject and no cache is marked.
// Each Ref fills the static handle that the matching setter raises its notice with.
ORVEX_REGISTER_CLASS(CHierarchyObject2D, 0) {
    using C = CHierarchyObject2D;
    b.Field("Position", &C::m_position)
        .Group("Transformation")
        .Desc("The position of the object relative to its parent.")
        .Precision(0)
        .Step(1.0f)
        .Ref(s_positionField);
    b.Field("Pivot", &C::m_pivot)
        .Group("Transformation")
        .Desc("The position of the pivot of the object relative to its upper left corner. Position, rotation and "
              "scale is calculated relative to this point.")
        .Precision(0)
        .Step(1.0f)
        .Ref(s_pivotField);
    b.Field("Scale", &C::m_scale)
        .Group("Transformation")
        .Desc("The scale of the object. The dimensions of this object and its children are multiplied by these "
              "values, X and Y for Width and Height respectively.")
        .Precision(3)
        .Step(0.05f)
        .Ref(s_scaleField);
    // The stored value is in radians, the unit SetRotation takes and the world matrix uses; the
    // degrees of the description concern only how the angle is presented.
    b.Field("Rotation", &C::m_rotation)
        .Group("Transformation")
        .Desc("The rotation angle of this object in degrees, relative to the parent.")
        .Precision(2)
        .Step(0.01f)
        .Flags(FIELDFLAG_RADIANS)
        .Ref(s_rotationField);
    // Width and Height name no group of their own and take this one; the reset after them keeps it
    // from reaching the later fields.
    b.CurrentGroup("|General|Graphics");
    b.Field("Width", &C::m_width).Desc("Width of the object in pixels.").Precision(0).Step(1.0f).Ref(s_widthField);
    b.Field("Height", &C::m_height).Desc("Height of the object in pixels.").Precision(0).Step(1.0f).Ref(s_heightField);
    b.CurrentGroup("");
    b.Field("Color", &C::m_color)
        .Desc("The color of the object expressed in RGBA. Select the color value from the pallete or edit the "
              "primaries directly.")
        .Group("Graphics")
        .Ref(s_colorField);
    // Both flags live in m_customWord under different bits, so code that writes one must leave the
    // other bits of the word alone.
    b.Flag("Force Color", &C::m_customWord, kForceColorBit)
        .Desc("Select this flag to enforce color value of this object and it's children. It must be enabled to allow "
              "fading the visibility on alpha channel.")
        .Group("Graphics")
        .Ref(s_forceColorField);
    b.Flag("Pivot In Center", &C::m_customWord, kPivotInCenterBit)
        .Desc("Automatically place and keep the pivot in the center of the object.")
        .Ref(s_pivotInCenterField);
    b.Trigger<void()>("OnFlightFinished");
}

namespace HierarchyObject2DFile {
namespace {

// Serves as zero for ResizeByHandle: sizes below it become exactly 0, and shifts no larger than it
// cause no move.
constexpr float kEpsilon = 1.1920929e-7f;

// Alpha multiplies like the other channels, so two nested alphas of 0.5 give 0.25. Nothing is
// clamped.
color Multiply(const color& a, const color& b) { return color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The same bits (a colour that is not a number equals itself).
[[maybe_unused]] bool SameColor(const color& a, const color& b) { return std::memcmp(&a, &b, sizeof(color)) == 0; }

// Marks the caches of every 2-D object of the subtree (the walk passes
// through objects of other classes).
template <class Mark>
void MarkSubtree(IHierarchyObject& object, const Mark& mark) {
    // The object passed in is not marked itself; callers mark it first. Recursion goes as deep as
    // the tree.
    for (int i = 0; i < object.GetChildCount(); ++i) {
        std::shared_ptr<IHierarchyObject> child = object.GetChild(i);
        if (!child)
            continue;
        if (std::shared_ptr<CHierarchyObject2D> child2D = SceneCast<CHierarchyObject2D>(child))
            mark(*child2D);
        // Descends whether or not the child is a 2-D object, since a 2-D object below one of
        // another class also derives its values from 2-D ancestors higher up.
        MarkSubtree(*child, mark);
    }
}

} // namespace
} // namespace HierarchyObject2DFile

CHierarchyObject2D::CHierarchyObject2D() = default;

CHierarchyObject2D::~CHierarchyObject2D() = default;

// --- parent link --------------------------------------------------------------------------

float CHierarchyObject2D::GetParentWorldRotation() {
    CHierarchyObject2D* link = GetParentLinkInPlace();
    return link ? link->GetWorldRotation() : 0.0f;
}

// Climbs from the parent to the first ancestor that offers a matrix, whatever its class. The
// handle is released on return and the matrix may belong to that ancestor, so callers should copy
// from the pointer at once, as both callers here do.
const Matrix4* CHierarchyObject2D::FindAncestorWorldMatrix() const {
    for (std::shared_ptr<IHierarchyObject> ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (const Matrix4* matrix = ancestor->GetWorldMatrix())
            return matrix;
    }
    return nullptr;
}

// Gives the world point that m_position is measured from. With a 2-D ancestor this is its world
// position, which is where its pivot lies; otherwise it is the translation of the nearest matrix,
// or zero.
vec2 CHierarchyObject2D::GetParentWorldOrigin() {
    if (std::shared_ptr<CHierarchyObject2D> link = GetParentLink())
        return link->GetWorldPosition();
    const Matrix4* matrix = FindAncestorWorldMatrix();
    return matrix ? matrix->GetTranslation() : vec2{};
}

// This is the colour handed to descendants, not the one the object shows itself. Without Force
// Color its own colour is left out: under a white ancestor, an object with red 0.5 passes on 1.0,
// and with the flag set it passes on 0.5. GetWorldColor applies the own colour in either case.
color CHierarchyObject2D::GetEffectiveColor() {
    if (IsForceColor())
        return HierarchyObject2DFile::Multiply(m_color, GetParentEffectiveColor());
    return GetParentEffectiveColor();
}

// The colour, rotation and placement reads below change nothing in the
// tree: they read the link in place.
color CHierarchyObject2D::GetParentEffectiveColor() {
    // A load finishing the parent's children hands the colour down.
    if (SLoadHandDown* down = SLoadHandDown::For(GetParentInPlace())) {
        // The first child to ask computes the colour and sets the known bit; its siblings then
        // reuse the value instead of climbing the ancestors again.
        if (!(down->known & SLoadHandDown::kColor)) {
            down->parentColor = GetLinkEffectiveColor();
            down->known |= SLoadHandDown::kColor;
        }
        // Debug builds compute the colour again to prove the remembered one current. The
        // comparison is by bits because a NaN channel would fail an ordinary equality test against
        // itself.
        assert(HierarchyObject2DFile::SameColor(down->parentColor, GetLinkEffectiveColor()));
        return down->parentColor;
    }
    return GetLinkEffectiveColor();
}

color CHierarchyObject2D::GetLinkEffectiveColor() {
    CHierarchyObject2D* link = GetParentLinkInPlace();
    return link ? link->GetEffectiveColor() : color{1.0f, 1.0f, 1.0f, 1.0f};
}

// This and the next two getters return the linked ancestor's own stored values, not accumulated
// ones. Without a link they answer the neutral value: 0, the zero vector and a scale of 1.
float CHierarchyObject2D::GetParentRotation() {
    CHierarchyObject2D* link = GetParentLinkInPlace();
    return link ? link->m_rotation : 0.0f;
}

vec2 CHierarchyObject2D::GetParentPosition() {
    CHierarchyObject2D* link = GetParentLinkInPlace();
    return link ? link->m_position : vec2{};
}

vec2 CHierarchyObject2D::GetParentScale() {
    CHierarchyObject2D* link = GetParentLinkInPlace();
    return link ? link->m_scale : vec2{1.0f, 1.0f};
}

// Asking the linked ancestor for its matrix refreshes every stale 2-D ancestor on the way, topmost
// first. The linked matrix is dereferenced unchecked because GetWorldMatrix of this class returns
// the address of a member.
Matrix4 CHierarchyObject2D::GetParentWorldMatrix() {
    if (std::shared_ptr<CHierarchyObject2D> link = GetParentLink())
        return *link->GetWorldMatrix();
    const Matrix4* matrix = FindAncestorWorldMatrix();
    return matrix ? *matrix : Matrix4();
}

void CHierarchyObject2D::RelinkHelper() {
    // The walk reads the parents in place; a new link copies the found
    // ancestor's weak handle of itself (no handle of it is taken). A link
    // to an object that died is dropped.
    CHierarchyObject2D* found = FindAncestorOfClassInPlace<CHierarchyObject2D>();
    // An unchanged link skips the invalidation below, which walks the whole subtree.
    const bool changed = found != GetParentLinkInPlace();
    if (changed) {
        std::weak_ptr<CRttiClass> link;
        if (found)
            link = found->weak_from_this();
        // An ancestor that has no owner (never held by a handle) is not
        // linked, as a handle of it could not be taken either.
        m_parent2DInPlace = link.expired() ? nullptr : found;
        m_parent2D = std::move(link);
    } else if (!found) {
        // No ancestor was found and none is readable through the link, but the weak handle may
        // still refer to a dead object; resetting it lets that go.
        m_parent2D.reset();
        m_parent2DInPlace = nullptr;
    }
    if (changed) {
        // The cached world values of the subtree were derived through the former link, colours
        // included, and InvalidateSubtree covers only the transforms.
        InvalidateSubtree();
        InvalidateColor();
    }
}

void CHierarchyObject2D::OnChildrenChanged() {
    CVisibleObject::OnChildrenChanged();
    RelinkHelper();
}

void CHierarchyObject2D::OnLoaded() {
    UpdateGfxVisibility();
    // Sets the base from which the Pivot notice measures the next change. With a loaded pivot of
    // (50, 50) and a later one of (60, 50), the object moves by 10 and not by a distance from an
    // older base.
    m_lastPivot = m_pivot;
}

// --- caches -------------------------------------------------------------------------------

void CHierarchyObject2D::RecomputeWorldMatrix() {
    CHierarchyObject2D* link = GetParentLinkInPlace();
    // The link is read in place and used only here, before GetParentWorldMatrix, which may run
    // OnTransformChanged on ancestors.
    const vec2 parentPivot = link ? link->m_pivot : vec2{};
    // The factors apply from left to right: pivot to the origin, scale, rotate, then place. The
    // parent's pivot is added because the position counts from that pivot, while the parent's
    // matrix counts from its upper left corner. With pivot (10, 10), scale 2, no rotation,
    // position (100, 50) and parent pivot (20, 0), the local point (10, 10) lands on (120, 50) in
    // the parent and the corner (0, 0) on (100, 30).
    const Matrix4 local = Matrix4::Translation(-m_pivot.x, -m_pivot.y, 0.0f) *
                          Matrix4::FromScale(vec3{m_scale.x, m_scale.y, 1.0f}) * Matrix4::RotationZ(m_rotation) *
                          Matrix4::Translation(m_position.x + parentPivot.x, m_position.y + parentPivot.y, 0.0f);
    m_worldMatrix = local * GetParentWorldMatrix();
}

const Matrix4* CHierarchyObject2D::GetWorldMatrix() {
    if (m_matrixDirty) {
        RecomputeWorldMatrix();
        // Cleared before OnTransformChanged, so that a handler reading the matrix gets the fresh
        // one instead of starting another recomputation.
        m_matrixDirty = false;
        OnTransformChanged();
    }
    return &m_worldMatrix;
}

vec2 CHierarchyObject2D::GetWorldPosition() {
    if (m_positionDirty) {
        const vec2 origin = GetParentWorldOrigin();
        // Transformed as a vector, so the parent's rotation and scale apply but not its
        // translation; the origin already supplies that part.
        const vec2 offset = GetParentWorldMatrix().TransformVector(m_position);
        m_worldPosition = vec2{origin.x + offset.x, origin.y + offset.y};
        m_positionDirty = false;
    }
    return m_worldPosition;
}

float CHierarchyObject2D::GetWorldRotation() {
    if (m_rotationDirty) {
        m_worldRotation = GetParentWorldRotation() + m_rotation;
        m_rotationDirty = false;
    }
    return m_worldRotation;
}

color CHierarchyObject2D::GetWorldColor() {
    if (m_colorDirty) {
        m_worldColor = HierarchyObject2DFile::Multiply(GetParentEffectiveColor(), m_color);
        // Cleared before the push, so that reading the world colour from within PushColorToGfx
        // does not recurse.
        m_colorDirty = false;
        PushColorToGfx();
    }
    return m_worldColor;
}

void CHierarchyObject2D::InvalidateSubtree() {
    auto mark = [](CHierarchyObject2D& object) {
        // Descendants need all three marks as well, since their matrix, rotation and position are
        // built on this object's.
        object.m_matrixDirty = true;
        object.m_rotationDirty = true;
        object.m_positionDirty = true;
    };
    mark(*this);
    HierarchyObject2DFile::MarkSubtree(*this, mark);
}

// Marks the position alone and leaves the matrix as it is; callers here pair it with
// InvalidateSubtree. InvalidateRotation follows the same rule.
void CHierarchyObject2D::InvalidatePosition() {
    auto mark = [](CHierarchyObject2D& object) { object.m_positionDirty = true; };
    mark(*this);
    HierarchyObject2DFile::MarkSubtree(*this, mark);
}

void CHierarchyObject2D::InvalidateRotation() {
    auto mark = [](CHierarchyObject2D& object) { object.m_rotationDirty = true; };
    mark(*this);
    HierarchyObject2DFile::MarkSubtree(*this, mark);
}

void CHierarchyObject2D::InvalidateColor() {
    // A colour remembered for a load comes from the same chain that is marked stale here, so it
    // must be dropped too, or children would go on receiving the old one.
    SLoadHandDown::Forget();
    auto mark = [](CHierarchyObject2D& object) { object.m_colorDirty = true; };
    mark(*this);
    HierarchyObject2DFile::MarkSubtree(*this, mark);
}

// Marks this object, then leaves the rest of the subtree to the base class. Colours stay valid.
void CHierarchyObject2D::InvalidateTransformTree() {
    m_matrixDirty = true;
    m_rotationDirty = true;
    m_positionDirty = true;
    CHierarchyObject::InvalidateTransformTree();
}

// --- setters ------------------------------------------------------------------------------

void CHierarchyObject2D::SetPositionRaw(const vec2& position) {
    if (SameValue(m_position, position))
        return;
    m_position = position;
    NotifyPropertyChanged(s_positionField);
}

void CHierarchyObject2D::SetPosition(const vec2& position) {
    // The notice is raised only for a changed value, whereas the marks below are set even when the
    // position stays the same.
    SetPositionRaw(position);
    InvalidateSubtree();
    InvalidatePosition();
}

// Marks no cache itself: the Pivot notice moves the position to make up for the change, and that
// move marks the subtree.
void CHierarchyObject2D::SetPivot(const vec2& pivot) {
    if (SameValue(m_pivot, pivot))
        return;
    m_pivot = pivot;
    NotifyPropertyChanged(s_pivotField);
}

void CHierarchyObject2D::SetRotation(float radians) {
    if (!SameValue(m_rotation, radians)) {
        m_rotation = radians;
        NotifyPropertyChanged(s_rotationField);
    }
    InvalidateSubtree();
    InvalidateRotation();
}

void CHierarchyObject2D::SetScale(const vec2& scale) {
    if (!SameValue(m_scale, scale)) {
        m_scale = scale;
        NotifyPropertyChanged(s_scaleField);
    }
    InvalidateSubtree();
}

void CHierarchyObject2D::SetHeight(float height) {
    if (SameValue(m_height, height))
        return;
    m_height = height;
    NotifyPropertyChanged(s_heightField);
}

void CHierarchyObject2D::SetWidth(float width) {
    if (SameValue(m_width, width))
        return;
    m_width = width;
    NotifyPropertyChanged(s_widthField);
}

void CHierarchyObject2D::SetColor(const color& value) {
    if (!SameValue(m_color, value)) {
        m_color = value;
        NotifyPropertyChanged(s_colorField);
    }
    InvalidateColor();
}

void CHierarchyObject2D::SetAlpha(float alpha) { SetColor(color{m_color.r, m_color.g, m_color.b, alpha}); }

void CHierarchyObject2D::SetForceColor(bool on) {
    if (on == IsForceColor())
        return;
    m_customWord = on ? (m_customWord | kForceColorBit) : (m_customWord & ~kForceColorBit);
    // Switching the flag changes what descendants inherit, so the notice marks the colours of the
    // whole subtree.
    NotifyPropertyChanged(s_forceColorField);
}

void CHierarchyObject2D::SetPivotInCenter(bool on) {
    if (on == IsPivotInCenter())
        return;
    // The bit has to be written before the notice, whose handler centres the pivot only when it
    // finds the flag set. Switching it off leaves the pivot where it is.
    m_customWord = on ? (m_customWord | kPivotInCenterBit) : (m_customWord & ~kPivotInCenterBit);
    NotifyPropertyChanged(s_pivotInCenterField);
}

void CHierarchyObject2D::SetWorldPosition(const vec2& point) {
    const vec2 current = GetWorldPosition();
    MoveByWorld(vec2{point.x - current.x, point.y - current.y});
}

// Adds the missing difference to the own rotation. With a parent at 0.5 and an own angle of 0.25,
// asking for 2.0 adds 1.25, and 0.5 + 1.5 gives 2.0. Angles are not wrapped to a range.
void CHierarchyObject2D::SetWorldRotation(float radians) { AddRotation(radians - GetWorldRotation()); }

void CHierarchyObject2D::MoveBy(const vec2& delta) {
    SetPosition(vec2{m_position.x + delta.x, m_position.y + delta.y});
}

void CHierarchyObject2D::RotateBy(float radians) { SetRotation(m_rotation + radians); }

void CHierarchyObject2D::MovePivotBy(const vec2& delta) { SetPivot(vec2{m_pivot.x + delta.x, m_pivot.y + delta.y}); }

void CHierarchyObject2D::MoveByWorld(const vec2& vector) {
    // The position is kept in the parent's units: under a parent scaled by 2, a world move of (10,
    // 0) adds 5 to x.
    const vec2 delta = WorldToParentVector(vector);
    const vec2 moved{m_position.x + delta.x, m_position.y + delta.y};
    if (!SameValue(m_position, moved)) {
        m_position = moved;
        NotifyPropertyChanged(s_positionField);
    }
    // Done even when the position did not change, because the Pivot notice relies on it: a new
    // pivot makes the matrices stale even if the compensating move is zero.
    InvalidatePosition();
    InvalidateSubtree();
}

void CHierarchyObject2D::AddRotation(float radians) {
    const float rotated = m_rotation + radians;
    if (!SameValue(m_rotation, rotated)) {
        m_rotation = rotated;
        NotifyPropertyChanged(s_rotationField);
    }
    InvalidateRotation();
    InvalidateSubtree();
}

void CHierarchyObject2D::MovePivotByWorld(const vec2& vector) {
    // A centred pivot cannot leave the centre, so moving it means moving the whole object.
    if (IsPivotInCenter()) {
        MoveByWorld(vector);
        return;
    }
    const vec2 local = WorldToLocalVector(vector);
    // The Pivot notice then moves the position along, so the pivot travels by the given world
    // vector while the object's area stays where it was.
    SetPivot(vec2{m_pivot.x + local.x, m_pivot.y + local.y});
}

// --- property notices -------------------------------------------------------------------------

void CHierarchyObject2D::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    if (!property)
        return;
    // Names handled here are not passed on to CVisibleObject; only the last branch reaches it.
    const std::string name = property->GetName();
    if (name == "Rotation") {
        InvalidateSubtree();
        InvalidateRotation();
    } else if (name == "Position") {
        InvalidateSubtree();
        InvalidatePosition();
    } else if (name == "Scale") {
        InvalidateSubtree();
    } else if (name == "Color" || name == "Force Color") {
        InvalidateColor();
    } else if (name == "Pivot") {
        if (IsPivotInCenter()) {
            const vec2 center{m_width * 0.5f, m_height * 0.5f};
            // A centred pivot turns a pivot change into a move. For a size of 100 by 40 the centre
            // is (50, 20); setting the pivot to (60, 20) shifts the object by its local (10, 0).
            // The Position notice raised by the move re-enters this method but only marks caches,
            // so the nesting ends there.
            MoveByWorld(LocalToWorldVector(vec2{m_pivot.x - center.x, m_pivot.y - center.y}));
            // Written directly, so putting the pivot back raises no second Pivot notice.
            m_pivot = center;
        } else {
            // Moves the position by as much as the pivot moved, which keeps the object's area in
            // place. At scale 2, a pivot going from (0, 0) to (10, 5) adds (20, 10) to the
            // position in the parent's units.
            MoveByWorld(LocalToWorldVector(vec2{m_pivot.x - m_lastPivot.x, m_pivot.y - m_lastPivot.y}));
        }
        m_lastPivot = m_pivot;
    } else if (name == "Width" || name == "Height" || name == "Pivot In Center") {
        if (IsPivotInCenter()) {
            // The flag is lifted so that the nested Pivot notice takes its other branch and keeps
            // the upper left corner fixed: when the width grows from 100 to 200, the pivot goes
            // from 50 to 100 and the position follows. With the flag still set, the pivot would
            // already equal the centre and no move would follow. The bit is written directly to
            // raise no notice of its own.
            m_customWord &= ~kPivotInCenterBit;
            SetPivot(vec2{m_width * 0.5f, m_height * 0.5f});
            m_customWord |= kPivotInCenterBit;
        }
    } else {
        CVisibleObject::OnPropertyChanged(property);
    }
}

// --- conversions -----------------------------------------------------------------------------

vec2 CHierarchyObject2D::WorldToLocal(const vec2& point, bool topLeftOrigin) {
    // Needs an invertible matrix, so neither the object nor an ancestor may have a zero scale. The
    // result counts from the upper left corner; with pivot (50, 20), that corner reads (0, 0), or
    // (-50, -20) when counted from the pivot.
    vec2 local = GetWorldMatrix()->Inverse().TransformPoint(point);
    if (!topLeftOrigin) {
        local.x -= m_pivot.x;
        local.y -= m_pivot.y;
    }
    return local;
}

vec2 CHierarchyObject2D::WorldToLocalVector(const vec2& vector) {
    return GetWorldMatrix()->Inverse().TransformVector(vector);
}

vec2 CHierarchyObject2D::LocalToWorld(const vec2& point, bool topLeftOrigin) {
    vec2 local = point;
    // The pivot is added before the transform, mirroring WorldToLocal, so that the two undo each
    // other when given the same flag.
    if (!topLeftOrigin) {
        local.x += m_pivot.x;
        local.y += m_pivot.y;
    }
    return GetWorldMatrix()->TransformPoint(local);
}

vec2 CHierarchyObject2D::LocalToWorldVector(const vec2& vector) { return GetWorldMatrix()->TransformVector(vector); }

vec2 CHierarchyObject2D::WorldToParent(const vec2& point, bool parentTopLeftOrigin) {
    vec2 result = GetParentWorldMatrix().Inverse().TransformPoint(point);
    if (!parentTopLeftOrigin) {
        // Without a linked 2-D ancestor there is no pivot to count from, and the flag makes no
        // difference.
        if (std::shared_ptr<CHierarchyObject2D> link = GetParentLink()) {
            result.x -= link->m_pivot.x;
            result.y -= link->m_pivot.y;
        }
    }
    return result;
}

vec2 CHierarchyObject2D::WorldToParentVector(const vec2& vector) {
    return GetParentWorldMatrix().Inverse().TransformVector(vector);
}

vec2 CHierarchyObject2D::ParentToWorld(const vec2& point, bool parentTopLeftOrigin) {
    vec2 parentPoint = point;
    if (!parentTopLeftOrigin) {
        if (std::shared_ptr<CHierarchyObject2D> link = GetParentLink()) {
            parentPoint.x += link->m_pivot.x;
            parentPoint.y += link->m_pivot.y;
        }
    }
    return GetParentWorldMatrix().TransformPoint(parentPoint);
}

vec2 CHierarchyObject2D::ParentToWorldVector(const vec2& vector) {
    return GetParentWorldMatrix().TransformVector(vector);
}

// --- hit tests ---------------------------------------------------------------------------------

bool CHierarchyObject2D::IsPickable(const vec2& point) {
    const vec2 local = WorldToLocal(point, true);
    // Testing in local space takes care of rotation and scale. The edges do not count, so an
    // object of zero width or height is never hit.
    return local.x > 0.0f && local.x < m_width && local.y > 0.0f && local.y < m_height;
}

int CHierarchyObject2D::GetEditHitCode(const vec2& point) {
    const vec2 local = WorldToLocal(point, true);
    const bool inside = local.x > 0.0f && local.x < m_width && local.y > 0.0f && local.y < m_height;
    return inside ? kEditHitInside : kEditHitOutside;
}

std::array<vec2, 4> CHierarchyObject2D::GetLocalCorners() {
    return {m_pivot, vec2{m_pivot.x + m_width, m_pivot.y}, vec2{m_pivot.x, m_pivot.y + m_height},
            vec2{m_pivot.x + m_width, m_pivot.y + m_height}};
}

std::array<vec2, 4> CHierarchyObject2D::GetWorldCorners() {
    // The corners come row by row: upper left, upper right, lower left, lower right. They do not
    // run around the outline.
    return {LocalToWorld(vec2{0.0f, 0.0f}, true), LocalToWorld(vec2{m_width, 0.0f}, true),
            LocalToWorld(vec2{0.0f, m_height}, true), LocalToWorld(vec2{m_width, m_height}, true)};
}

bool CHierarchyObject2D::Overlaps(const std::shared_ptr<CHierarchyObject2D>& other, bool contained) {
    if (!other)
        return false;
    for (const vec2& corner : other->GetWorldCorners()) {
        const vec2 local = WorldToLocal(corner, true);
        // The left and top edges count as inside, the right and bottom ones do not. Two equal
        // rectangles in the same place therefore overlap, but neither contains the other.
        const bool inside = local.x >= 0.0f && local.x < m_width && local.y >= 0.0f && local.y < m_height;
        if (contained && !inside)
            return false;
        if (!contained && inside)
            return true;
    }
    if (contained)
        return true;
    const float otherWidth = other->GetWidth();
    const float otherHeight = other->GetHeight();
    // Covers the case where this object lies within the other, when no corner of the other falls
    // inside this one.
    for (const vec2& corner : GetWorldCorners()) {
        const vec2 local = other->WorldToLocal(corner, true);
        if (local.x > 0.0f && local.x < otherWidth && local.y > 0.0f && local.y < otherHeight)
            return true;
    }
    return false;
}

// --- resizing ------------------------------------------------------------------------------------

void CHierarchyObject2D::ResizeByHandle(const vec2& movement, int handle) {
    // The range test relies on the first and last handle values enclosing all the others.
    if (handle < HANDLE_TOP_LEFT || handle > HANDLE_TOP)
        return;
    const bool left = handle == HANDLE_TOP_LEFT || handle == HANDLE_LEFT || handle == HANDLE_BOTTOM_LEFT;
    const bool right = handle == HANDLE_BOTTOM_RIGHT || handle == HANDLE_RIGHT || handle == HANDLE_TOP_RIGHT;
    const bool top = handle == HANDLE_TOP_LEFT || handle == HANDLE_TOP_RIGHT || handle == HANDLE_TOP;
    const bool bottom = handle == HANDLE_BOTTOM_LEFT || handle == HANDLE_BOTTOM || handle == HANDLE_BOTTOM_RIGHT;
    const vec2 local = WorldToLocalVector(movement);
    float width = m_width;
    float height = m_height;
    if (left || right) {
        // Dragging the left edge inwards shrinks the object: at width 100, a local movement of 30
        // leaves 70, while the same movement on the right edge gives 130.
        width = left ? width - local.x : width + local.x;
        if (width < HierarchyObject2DFile::kEpsilon)
            width = 0.0f;
    }
    if (top || bottom) {
        height = top ? height - local.y : height + local.y;
        if (height < HierarchyObject2DFile::kEpsilon)
            height = 0.0f;
    }
    // Both calls leave the upper left corner in place, even with a centred pivot, whose notice
    // makes up for the shifted centre. The move below can therefore deal with the dragged edge
    // alone.
    SetWidth(width);
    SetHeight(height);
    // Left and top handles also carry the corner along, so that the opposite edge stays put. For
    // the other handles the shift is zero, and the test below then spares a needless invalidation.
    const vec2 shift = LocalToWorldVector(vec2{left ? local.x : 0.0f, top ? local.y : 0.0f});
    if (std::fabs(shift.x) > HierarchyObject2DFile::kEpsilon || std::fabs(shift.y) > HierarchyObject2DFile::kEpsilon)
        MoveByWorld(shift);
}

} // namespace Orvex
