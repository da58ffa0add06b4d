// The small 2D objects that serve the 2D scenes: CDockObject2D,
// CTapIndicator and CZoomingRectangle.
#include "scene/scenarios/DockObject2D.h"
#include "scene/scenarios/TapIndicator.h"
#include "scene/scenarios/ZoomingRectangle.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/ISceneProject.h"

#include <cmath>
#include <cstddef>

namespace Orvex {

namespace SceneObjects2DFile {
namespace {

// The editor flag the dock aligns carry, set once the field is added.
constexpr uint32_t kDockAlignEditorFlag = 0x40;

template <class T, class C>
void FlaggedField(ClassBuilder<C>& b, const char* name, T C::*member) {
    // The field has to be committed first, since the flag is set on the object that Commit
    // returns.
    std::shared_ptr<CClassField> field = b.Field(name, member).Commit();
    CClassField::SetFlags(field, kDockAlignEditorFlag);
}

} // namespace
} // namespace SceneObjects2DFile

// These names are compared as text in OnPropertyChanged, so renaming one here without the other
// stops a changed alignment from docking the object again.
ORVEX_REGISTER_CLASS(CDockObject2D, 0) {
    SceneObjects2DFile::FlaggedField(b, "Horizontal Align", &CDockObject2D::m_horizontalAlign);
    SceneObjects2DFile::FlaggedField(b, "Vertical Align", &CDockObject2D::m_verticalAlign);
}

ORVEX_REGISTER_CLASS(CTapIndicator, 0) {
    b.Field("End event source", &CTapIndicator::m_endSource);
    b.Event("Events", "OnPlay");
    // OnLoaded connects the source's trigger to this method by its name, so the two strings must
    // stay equal.
    b.Method("OnTargetEnd", &CTapIndicator::OnTargetEnd);
}

ORVEX_REGISTER_CLASS(CZoomingRectangle, 0) {
    // The flag lives inside the rectangle, not directly in the object: the field takes the offset
    // of the pointer member plus the offset of the flag within SVisibleRect. The constructor
    // points that member at m_rect, which the field relies on.
    b.Add(MakeIndirectField<bool>("", "Allow deformation", b.OffsetOf(&CZoomingRectangle::m_rectPointer),
                                  static_cast<uint16_t>(offsetof(SVisibleRect, allowDeformation))))
        .Group("Zooming options");
}

// --- CDockObject2D --------------------------------------------------------------------------------------

CDockObject2D::CDockObject2D() = default;

CDockObject2D::~CDockObject2D() = default;

// Puts the object at an edge or the centre of the scene's own visible rectangle, by sharing out
// the space left over on each axis. Without a scene nothing moves.
void CDockObject2D::Dock() {
    std::shared_ptr<CBaseScene2D> scene = GetScene2D();
    if (!scene || m_docking)
        return;
    // Moving recomputes the transform, which docks again: once is enough.
    m_docking = true;
    const SVisibleRect rect = scene->GetOwnVisibleRect();
    // With a visible width of 800 and an object width of 200, 600 is free: centre moves it by 300,
    // right by 600, and any other alignment leaves it at the left edge. An object wider than the
    // view gives a negative remainder, so centring makes it overhang equally on both sides.
    const float freeWidth = rect.Width() - GetWidth();
    const float freeHeight = rect.Height() - GetHeight();
    float dx = 0.0f;
    if (m_horizontalAlign == kAlignCenterX)
        dx = freeWidth * 0.5f;
    else if (m_horizontalAlign == kAlignRight)
        dx = freeWidth;
    float dy = 0.0f;
    if (m_verticalAlign == kAlignCenterY)
        dy = freeHeight * 0.5f;
    else if (m_verticalAlign == kAlignBottom)
        dy = freeHeight;
    // The offsets are worked out in scene coordinates, so the corner is converted before it is set
    // as a world position.
    SetWorldPosition(scene->SceneToScreen(vec2{rect.Left() + dx, rect.Top() + dy}));
    m_docking = false;
}

void CDockObject2D::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CHierarchyObject2D::AttachToHierarchy(hierarchy);
    m_marker.Create(*this);
}

void CDockObject2D::DetachFromHierarchy() {
    CHierarchyObject2D::DetachFromHierarchy();
    m_marker.Release();
}

void CDockObject2D::PushColorToGfx() {
    CHierarchyObject2D::PushColorToGfx();
    m_marker.PushColor();
}

void CDockObject2D::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyObject2D::OnCreatedInHierarchy(loadedFromFile);
    // A loaded object docks in OnLoaded instead.
    if (!loadedFromFile)
        Dock();
}

void CDockObject2D::OnLoaded() {
    CHierarchyObject2D::OnLoaded();
    Dock();
}

void CDockObject2D::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHierarchyObject2D::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string name = property->GetName();
    if (name == "Horizontal Align" || name == "Vertical Align")
        Dock();
}

void CDockObject2D::OnTransformChanged() {
    CHierarchyObject2D::OnTransformChanged();
    // Docking on every transform change means a moved object snaps back to its alignment. The
    // marker is placed afterwards so that it follows the docked position.
    Dock();
    m_marker.Place(*this);
}

// --- CTapIndicator -----------------------------------------------------------------------------------------

CTapIndicator::CTapIndicator() = default;

CTapIndicator::~CTapIndicator() = default;

void CTapIndicator::Play() { FireEventActions("OnPlay"); }

void CTapIndicator::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CHierarchyObject2D::AttachToHierarchy(hierarchy);
    m_marker.Create(*this);
}

void CTapIndicator::DetachFromHierarchy() {
    CHierarchyObject2D::DetachFromHierarchy();
    m_marker.Release();
}

void CTapIndicator::OnTransformChanged() {
    CHierarchyObject2D::OnTransformChanged();
    m_marker.Place(*this);
}

void CTapIndicator::PushColorToGfx() {
    CHierarchyObject2D::PushColorToGfx();
    m_marker.PushColor();
}

// Ties the indicator's life to its end source. One that has no source, or whose source offers
// neither trigger, is marked as ended here and removed at its next update.
void CTapIndicator::OnLoaded() {
    CHierarchyObject2D::OnLoaded();
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // In the editor nothing is connected and m_ended is left alone, so a missing source does not
    // delete the object being edited.
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    std::shared_ptr<CHierarchyObject> source = m_endSource.IsNull() ? nullptr : m_endSource.lock();
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (!source || !self) {
        m_ended = true;
        return;
    }
    // "OnStop" is tried when "OnEnd" cannot be connected; the short circuit keeps both from being
    // connected at once.
    if (!source->ConnectTrigger("OnEnd", self, "OnTargetEnd") && !source->ConnectTrigger("OnStop", self, "OnTargetEnd"))
        m_ended = true;
}

void CTapIndicator::Update(float timeStep) {
    CHierarchyObject2D::Update(timeStep);
    if (!m_ended)
        return;
    // The walk that updates us holds us; keep ourselves alive regardless
    // until the deletion is complete.
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    // DeleteObject is called on the concrete CHierarchy. If the cast fails nothing is deleted, and
    // m_ended stays set, so the next update tries again.
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (self && hierarchy)
        hierarchy->DeleteObject(self);
}

// --- CZoomingRectangle ---------------------------------------------------------------------------------

CZoomingRectangle::CZoomingRectangle() : m_rectPointer(&m_rect) {
    // A new rectangle starts with deformation, dragging and zooming switched off; the first of
    // these can be changed through the registered property.
    m_rect.allowDeformation = false;
    m_rect.allowUserDragging = false;
    m_rect.allowUserZooming = false;
}

CZoomingRectangle::~CZoomingRectangle() = default;

// Rebuilds m_rect from the object's position and size. The m_updating flag turns away a nested
// call, so a change made on the way cannot start the work again.
void CZoomingRectangle::UpdateRect() {
    if (m_updating)
        return;
    m_updating = true;
    std::shared_ptr<CBaseScene2D> scene = GetScene2D();
    const vec2 world = GetWorldPosition();
    // The corner is converted to scene coordinates, while width and height are added unconverted.
    // Without a scene the world position serves as it is.
    const vec2 topLeft = scene ? scene->ScreenToScene(world) : world;
    m_rect.SetRect(topLeft.x, topLeft.y, topLeft.x + GetWidth(), topLeft.y + GetHeight());
    std::shared_ptr<ISceneProject> project = GetSceneProject();
    if (scene && project && project->IsWidescreenProject()) {
        const SVisibleRect own = scene->GetOwnVisibleRect();
        // Guards the division below. A visible area of 1600 by 900 gives an aspect of about 1.78,
        // to which the rectangle is fitted in widescreen projects.
        if (own.Height() > 0.0f)
            FitToAspect(m_rect, own.Width() / own.Height(), false);
    }
    m_updating = false;
}

void CZoomingRectangle::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyObject2D::OnCreatedInHierarchy(loadedFromFile);
    // A loaded rectangle is computed in OnLoaded instead.
    if (!loadedFromFile)
        UpdateRect();
}

void CZoomingRectangle::OnLoaded() {
    CHierarchyObject2D::OnLoaded();
    UpdateRect();
}

void CZoomingRectangle::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHierarchyObject2D::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string name = property->GetName();
    // Position is not listed because moves arrive through OnTransformChanged.
    if (name == "Width" || name == "Height")
        UpdateRect();
    else if (name == "Rotation")
        KeepAxisAligned();
}

// A zooming rectangle stays axis-aligned: its world rotation goes back to 0.
// A rotation that is no number (NaN, infinite) cannot be turned back by
// a difference, so the object's own rotation is reset first; a parent whose
// rotation is no number leaves nothing to turn back to.
void CZoomingRectangle::KeepAxisAligned() {
    if (!std::isfinite(GetRotation())) {
        SetRotation(0.0f);
        return;
    }
    // The world rotation is set rather than the object's own, so a rotated parent is compensated
    // for.
    if (std::isfinite(GetWorldRotation()))
        SetWorldRotation(0.0f);
}

void CZoomingRectangle::OnTransformChanged() {
    CHierarchyObject2D::OnTransformChanged();
    UpdateRect();
}

} // namespace Orvex
