// CBaseScene2D: the view (offset, size, matrix, animation, clamping, the
// scripted zooms) and the player's pan, pinch and edge scrolling.
#include "scene/scenarios/BaseScene2D.h"

#include "game/hints/IDiary.h"

#include "core/engine/ILorq.h"
#include "game/inventory/IInventory.h"
#include "game/zoom/IZoomScene.h"
#include "input/ILowLevelInputSource.h"
#include "input/NewInput.h"
#include "platform/windows/GestureEventInfo.h"
#include "gui/widgets/Widget.h"
#include "scene/scenarios/ISceneProject.h"
#include "scene/scenarios/IScrollBlocker.h"
#include "scene/scenarios/ZoomingRectangle.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace BaseScene2DViewFile {
namespace {

// These helpers work per axis, so a view may be scaled differently in x and y.
vec2 Add(const vec2& a, const vec2& b) { return vec2{a.x + b.x, a.y + b.y}; }
vec2 Sub(const vec2& a, const vec2& b) { return vec2{a.x - b.x, a.y - b.y}; }
vec2 Mul(const vec2& a, const vec2& b) { return vec2{a.x * b.x, a.y * b.y}; }
// Component-wise quotient; a zero divisor gives 0 rather than infinity.
vec2 Div(const vec2& a, const vec2& b) { return vec2{b.x != 0.0f ? a.x / b.x : 0.0f, b.y != 0.0f ? a.y / b.y : 0.0f}; }

// Shares a size change of one axis by the anchor.
void ResizeAxis(float& low, float& high, float wanted, float anchor) {
    // A positive change shrinks the span and a negative one grows it; the point at the anchor's
    // fraction stays put. With 0..100, wanted 60 and anchor 0.25 the change is 40, giving 10..70,
    // and 25 is still a quarter of the way along.
    const float change = (high - low) - wanted;
    low += anchor * change;
    high -= change * (1.0f - anchor);
}

// The screen size as the input service's source reports it; empty when no
// source is bound.
bool InputScreenSize(vec2& size) {
    ILorq* root = GetEngineInterface();
    auto input = root ? std::dynamic_pointer_cast<CNewInput>(root->GetInput()) : nullptr;
    std::shared_ptr<ILowLevelInputSource> source = input ? input->GetSource() : nullptr;
    if (!source)
        return false;
    size = source->GetClientSize();
    return size.x > 0.0f && size.y > 0.0f;
}

} // namespace
} // namespace BaseScene2DViewFile

namespace SceneView = BaseScene2DViewFile;


// Keeps the centre and changes one side only. For a 1024x768 rectangle and an aspect of 16:9,
// growing widens it to about 1365x768, while shrinking cuts it to 1024x576.
void FitToAspect(SVisibleRect& rect, float aspect, bool grow) {
    const float width = rect.Width();
    const float height = rect.Height();
    // The negated comparisons also turn away NaN, and a height of zero must not reach the division
    // below.
    if (!(aspect > 0.0f) || !(height > 0.0f) || !std::isfinite(aspect))
        return;
    const float current = width / height;
    const vec2 center{(rect.Left() + rect.Right()) * 0.5f, (rect.Top() + rect.Bottom()) * 0.5f};
    float newWidth = width;
    float newHeight = height;
    // Aspects within 0.01 of each other count as equal, so rounding noise does not keep nudging
    // the rectangle.
    if (aspect > current + 0.01f) {
        if (grow)
            newWidth = height * aspect;
        else
            newHeight = width / aspect;
    } else if (aspect < current - 0.01f) {
        if (grow)
            newHeight = width / aspect;
        else
            newWidth = height * aspect;
    } else {
        return;
    }
    rect.topLeft = vec2{center.x - newWidth * 0.5f, center.y - newHeight * 0.5f};
    rect.bottomRight = vec2{center.x + newWidth * 0.5f, center.y + newHeight * 0.5f};
}

// --- sizes and conversions ------------------------------------------------------------------------

vec2 CBaseScene2D::GetBaseSize() const {
    if (std::shared_ptr<ISceneProject> project = GetSceneProject())
        return project->GetBaseResolution();
    return vec2{1024.0f, 768.0f};
}

vec2 CBaseScene2D::GetScreenSize() const {
    if (std::shared_ptr<ISceneProject> project = GetSceneProject()) {
        const vec2 size = project->GetScreenSize();
        if (size.x > 0.0f && size.y > 0.0f)
            return size;
    }
    return GetBaseSize();
}

vec2 CBaseScene2D::GetResolutionRatio() const {
    const vec2 own = GetBaseSize();
    std::shared_ptr<ISceneProject> project = GetSceneProject();
    const vec2 resolution = project ? project->GetBaseResolution() : own;
    // An axis without a size keeps its points as they are.
    return vec2{own.x > 0.0f ? resolution.x / own.x : 1.0f, own.y > 0.0f ? resolution.y / own.y : 1.0f};
}

// Screen units per scene unit: a 1024 wide screen showing 512 scene units gives 2. The zoom taken
// by ZoomToCenter and ZoomToPoint is a different measure, relative to the visible rectangle.
vec2 CBaseScene2D::GetZoom() const { return SceneView::Div(GetScreenSize(), m_viewSize); }

// Only the size changes here: the top-left corner stays where it is, nothing is clamped, and a
// running animation is not stopped.
void CBaseScene2D::SetZoom(const vec2& zoom) { SetViewSize(SceneView::Div(GetScreenSize(), zoom)); }

SVisibleRect CBaseScene2D::GetOwnVisibleRect() const { return SVisibleRect{}; }

bool CBaseScene2D::AllowsDeformation() const { return GetVisibleRect().allowDeformation; }

// The external rectangle, while there is one, replaces the scene's own bounds for everything that
// reads them: clamping, the zoom limit, the start position and the user's permissions.
SVisibleRect CBaseScene2D::GetVisibleRect() const {
    if (std::shared_ptr<CZoomingRectangle> rect = GetExternalZoomingRectangle())
        return rect->GetRect();
    return GetOwnVisibleRect();
}

std::shared_ptr<CZoomingRectangle> CBaseScene2D::GetExternalZoomingRectangle() const {
    return m_externalRect.IsNull() ? nullptr : m_externalRect.lock();
}

// The point becomes a fraction of the screen, then of the view. With offset (100, 50), view
// 512x384 and screen 1024x768, the point (512, 384) maps to (356, 242). SceneToScreen is the
// inverse.
vec2 CBaseScene2D::ScreenToScene(const vec2& point) {
    return SceneView::Add(m_viewOffset, SceneView::Mul(m_viewSize, SceneView::Div(point, GetScreenSize())));
}

vec2 CBaseScene2D::SceneToScreen(const vec2& point) const {
    return SceneView::Mul(SceneView::Div(SceneView::Sub(point, m_viewOffset), m_viewSize), GetScreenSize());
}

// The offset is left out because a distance does not depend on where the view stands.
vec2 CBaseScene2D::SceneVectorToScreen(const vec2& vector) const {
    return SceneView::Mul(SceneView::Div(vector, m_viewSize), GetScreenSize());
}

// --- view and matrix ------------------------------------------------------------------------------

void CBaseScene2D::MarkViewChanged() {
    // The tree is invalidated once per rebuild: further changes before GetWorldMatrix clears the
    // flag cost nothing more.
    if (m_viewDirty)
        return;
    m_viewDirty = true;
    InvalidateTransformTree();
}

void CBaseScene2D::SetViewOffset(const vec2& offset) {
    if (offset == m_viewOffset)
        return;
    m_viewOffset = offset;
    MarkViewChanged();
}

void CBaseScene2D::SetViewSize(const vec2& size) {
    if (size == m_viewSize)
        return;
    m_viewSize = size;
    MarkViewChanged();
}

void CBaseScene2D::RebuildViewMatrix() {
    // The same factor as GetZoom. A view side of zero gives a scale of 0 on that axis rather than
    // an infinite matrix.
    const vec2 scale = SceneView::Div(GetScreenSize(), m_viewSize);
    Matrix4 translation;
    translation.Translation(vec3{-m_viewOffset.x, -m_viewOffset.y, 0.0f});
    translation.Multiply(Matrix4::FromScale(vec3{scale.x, scale.y, 1.0f}), m_viewMatrix);
    m_viewDirty = false;
}

// The matrix is rebuilt lazily, so several offset and size changes in one update share one
// rebuild. Read m_viewMatrix through here, since the member itself may be stale.
const Matrix4* CBaseScene2D::GetWorldMatrix() {
    if (m_viewDirty)
        RebuildViewMatrix();
    return &m_viewMatrix;
}

void CBaseScene2D::AnimateView(const vec2& offset, const vec2& size, float duration) {
    if (duration <= 0.0f) {
        // A running animation has to end here, or its next update would overwrite the view set
        // below.
        m_animation.active = false;
        SetViewOffset(offset);
        SetViewSize(size);
        return;
    }
    // Starting from the current view lets a new animation take over from a running one without a
    // jump. The view itself first moves in UpdateViewAnimation.
    m_animation.active = true;
    m_animation.duration = duration;
    m_animation.elapsed = 0.0f;
    m_animation.startOffset = m_viewOffset;
    m_animation.startSize = m_viewSize;
    m_animation.targetOffset = offset;
    m_animation.targetSize = size;
}

void CBaseScene2D::UpdateViewAnimation(float timeStep) {
    if (!m_animation.active)
        return;
    m_animation.elapsed += timeStep;
    float t = m_animation.duration > 0.0f ? m_animation.elapsed / m_animation.duration : 1.0f;
    if (t >= 1.0f) {
        t = 1.0f;
        m_animation.active = false;
    }
    // Smoothstep easing: slow at both ends, with s exactly 0 at t = 0 and 1 at t = 1. A quarter of
    // the way through the time, s is 0.0625 * 2.5 = 0.156.
    const float s = t * t * (3.0f - 2.0f * t);
    auto blend = [s](const vec2& from, const vec2& to) {
        return vec2{from.x + (to.x - from.x) * s, from.y + (to.y - from.y) * s};
    };
    SetViewOffset(blend(m_animation.startOffset, m_animation.targetOffset));
    SetViewSize(blend(m_animation.startSize, m_animation.targetSize));
}

float CBaseScene2D::GetVisibleRectMaxZoom() const {
    const SVisibleRect rect = GetVisibleRect();
    return rect.maxZoomMode == SVisibleRect::kMaxZoomCustom ? rect.maxZoomFactor : GetMaxZoomFactor();
}

// Brings the rectangle within the limits in a fixed order: aspect, size, aspect again, position.
// The anchor is the fraction of the rectangle that holds still while the size is limited: 0 is
// left or top, 1 is right or bottom.
void CBaseScene2D::ClampViewRect(SVisibleRect& rect, const vec2& anchor) const {
    const SVisibleRect visible = GetVisibleRect();
    // A factor below 1 (or none at all) would let the view outgrow the
    // visible rectangle: 1 is the least zoom there is.
    float maxZoom = GetVisibleRectMaxZoom();
    if (!(maxZoom >= 1.0f) || !std::isfinite(maxZoom))
        maxZoom = 1.0f;
    // Without deformation the view takes the screen's aspect, so that both axes get the same
    // scale.
    if (!AllowsDeformation()) {
        const vec2 screen = GetScreenSize();
        if (screen.y > 0.0f)
            FitToAspect(rect, screen.x / screen.y, false);
    }
    // The aspect is noted before the axes are limited separately, because limiting only one would
    // stretch the picture. In a visible 2000x1000, a 2400x900 view is first cut to 2000x900 and
    // then, by the second fit, to 2000x750. A height of zero gives 0, which FitToAspect ignores.
    const float aspect = rect.Height() != 0.0f ? rect.Width() / rect.Height() : 0.0f;
    if (rect.Width() > visible.Width())
        SceneView::ResizeAxis(rect.topLeft.x, rect.bottomRight.x, visible.Width(), anchor.x);
    else if (rect.Width() < visible.Width() / maxZoom)
        SceneView::ResizeAxis(rect.topLeft.x, rect.bottomRight.x, visible.Width() / maxZoom, anchor.x);
    if (rect.Height() > visible.Height())
        SceneView::ResizeAxis(rect.topLeft.y, rect.bottomRight.y, visible.Height(), anchor.y);
    else if (rect.Height() < visible.Height() / maxZoom)
        SceneView::ResizeAxis(rect.topLeft.y, rect.bottomRight.y, visible.Height() / maxZoom, anchor.y);
    // Shrinking rather than growing, since growing could push a side past the visible rectangle
    // again.
    FitToAspect(rect, aspect, false);
    // The position comes last because it relies on the size already fitting: then at most one side
    // per axis sticks out, and a plain shift cures it. In a visible 0..1000, a view of 900..1300
    // moves by -300 to 600..1000.
    vec2 shift{};
    if (visible.Left() > rect.Left())
        shift.x = visible.Left() - rect.Left();
    else if (visible.Right() < rect.Right())
        shift.x = visible.Right() - rect.Right();
    if (visible.Top() > rect.Top())
        shift.y = visible.Top() - rect.Top();
    else if (visible.Bottom() < rect.Bottom())
        shift.y = visible.Bottom() - rect.Bottom();
    rect.topLeft = SceneView::Add(rect.topLeft, shift);
    rect.bottomRight = SceneView::Add(rect.bottomRight, shift);
}

void CBaseScene2D::SetViewRect(const SVisibleRect& rect, float duration, bool clamp) {
    SVisibleRect view = rect;
    if (clamp)
        ClampViewRect(view, vec2{0.5f, 0.5f});
    // The target is clamped before the animation starts; the steps in between are plain blends and
    // are not clamped again.
    AnimateView(view.topLeft, view.Size(), duration);
}

// Zoom 1 shows the whole visible rectangle and 2 shows half of each side, so a visible 2000x1000
// at zoom 2 gives a 1000x500 view. With clamping, a centre close to the border ends up off the
// middle of the view.
void CBaseScene2D::ZoomToCenter(const vec2& center, float duration, const vec2& zoom, bool clamp) {
    const vec2 half = SceneView::Div(SceneView::Mul(GetVisibleRect().Size(), vec2{0.5f, 0.5f}), zoom);
    SVisibleRect view;
    view.SetCorners(SceneView::Sub(center, half), SceneView::Add(center, half));
    SetViewRect(view, duration, clamp);
}

void CBaseScene2D::ZoomToCenterUniform(const vec2& center, float duration, float zoom, bool clamp) {
    ZoomToCenter(center, duration, vec2{zoom, zoom}, clamp);
}

void CBaseScene2D::ZoomToMax(const vec2& center, float duration) {
    const float zoom = GetVisibleRectMaxZoom();
    ZoomToCenter(center, duration, vec2{zoom, zoom}, true);
}

// Keeps the point at the same place on the screen while the size changes. With a view of 0..1000,
// the point 250 and a new size of 500, the place is 0.25 and the view becomes 125..625.
void CBaseScene2D::ZoomToPoint(const vec2& point, float duration, const vec2& zoom, bool clamp) {
    const vec2 size = SceneView::Div(GetVisibleRect().Size(), zoom);
    const vec2 place = SceneView::Div(SceneView::Sub(point, m_viewOffset), m_viewSize);
    const vec2 topLeft = SceneView::Sub(point, SceneView::Mul(place, size));
    SVisibleRect view;
    view.SetCorners(topLeft, SceneView::Add(topLeft, size));
    // The point's own place is the anchor here, so limiting the size also holds the point still;
    // SetViewRect would hold the centre instead.
    if (clamp)
        ClampViewRect(view, place);
    AnimateView(view.topLeft, view.Size(), duration);
}

// The alignment picks the part shown when the screen's aspect cannot take in the whole rectangle.
// For a visible 2000x768 at the origin, a 1024x768 screen, no deformation, a maximum zoom of 2 and
// alignment (0, 0.5), the view is cut to -512..512 and then shifted to 0..1024.
void CBaseScene2D::ResetView(float duration) {
    const SVisibleRect visible = GetVisibleRect();
    const vec2 center = SceneView::Add(visible.topLeft, SceneView::Mul(visible.Size(), visible.startAlign));
    ZoomToCenter(center, duration, vec2{1.0f, 1.0f}, true);
}

void CBaseScene2D::SetExternalZoomingRectangle(const std::shared_ptr<CZoomingRectangle>& rect, float duration) {
    if (rect)
        m_externalRect = rect;
    else
        m_externalRect.Reset();
    // This has to follow the assignment, as GetVisibleRect and the clamping must already see the
    // new bounds. A null rectangle returns the view to the scene's own bounds.
    SetViewRect(GetVisibleRect(), duration, true);
}

// --- user gestures ---------------------------------------------------------------------------------

bool CBaseScene2D::UserGesturesAllowed() const {
    // An open diary keeps the player's zoom and pan; the porting manager's
    // gesture switch is on for this platform.
    if (IZoomScene::IsZoomOpen() || m_zoomBlocked || m_animation.active)
        return false;
    if (std::shared_ptr<IDiary> diary = IDiary::GetCurrent(); diary && diary->IsShown())
        return false;
    std::shared_ptr<ISceneProject> project = GetSceneProject();
    return !(project && project->QueryStateFlag());
}

bool CBaseScene2D::CanUserZoom() const {
    if (!(GetVisibleRectMaxZoom() > 1.0f))
        return false;
    return UserGesturesAllowed() && GetVisibleRect().allowUserZooming;
}

// Dragging needs room: the view must differ from the visible rectangle by more than half a scene
// unit, compared as squared length. A difference of (0.3, 0.3) gives 0.18 and is refused; (0.6, 0)
// gives 0.36 and passes.
bool CBaseScene2D::CanUserDrag() const {
    const SVisibleRect visible = GetVisibleRect();
    const vec2 difference = SceneView::Sub(visible.Size(), m_viewSize);
    if (!(difference.x * difference.x + difference.y * difference.y > 0.25f))
        return false;
    return UserGesturesAllowed() && visible.allowUserDragging;
}

// Only a pinch that starts off any widget zooms the scene. The starting zoom and the scene point
// under the gesture are kept for its whole length, because PinchByGesture works from the start and
// not from the previous step.
bool CBaseScene2D::StartPinch(const std::shared_ptr<CWidget>& widget, const SGestureEvent& gesture) {
    if (!CanUserZoom() || widget)
        return false;
    m_gestureRatio = SceneView::Div(GetVisibleRect().Size(), m_viewSize);
    m_gestureAnchor = ScreenToScene(gesture.position);
    return true;
}

void CBaseScene2D::OnInputGestureBegan(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {
    // Permission is decided once, when the gesture begins; later changes look only at the flag.
    if (gesture.kind == GESTURE_DRAG)
        m_dragActive = CanUserDrag();
    else if (gesture.kind == GESTURE_PINCH)
        m_pinchActive = StartPinch(widget, gesture);
}

void CBaseScene2D::OnInputGestureChanged(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {
    if (gesture.kind == GESTURE_DRAG) {
        if (m_dragActive)
            PanByGesture(widget, gesture);
    } else if (gesture.kind == GESTURE_PINCH) {
        if (m_pinchActive)
            PinchByGesture(gesture);
    } else if (gesture.kind == GESTURE_GRAB) {
        // While the player drops an item, the grab pans without a widget.
        std::shared_ptr<IInventory> inventory = IInventory::GetInstance();
        if (inventory && inventory->GetInteractionState() == kDroppingInteractionState)
            widget.reset();
        // A grab reports its own phase, so its beginning and its changes both arrive through this
        // handler.
        const auto& grab = static_cast<const SGrabGestureEventInfo&>(gesture);
        if (grab.grabPhase == GESTURESTATE_BEGAN)
            m_dragActive = CanUserDrag();
        else if (grab.grabPhase == GESTURESTATE_CHANGED && m_dragActive)
            PanByGesture(widget, gesture);
    }
}

void CBaseScene2D::OnInputGestureEnded(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {
    if (gesture.kind == GESTURE_DRAG && m_dragActive) {
        // The region must be cleared with the drag, or UpdateEdgeScroll would go on moving the
        // view after the release.
        m_edgeRegion = kEdgeNone;
        m_dragActive = false;
    } else if (gesture.kind == GESTURE_PINCH && m_pinchActive) {
        m_pinchActive = false;
    } else if (gesture.kind == GESTURE_GRAB && m_dragActive &&
               static_cast<const SGrabGestureEventInfo&>(gesture).grabPhase == GESTURESTATE_ENDED) {
        m_edgeRegion = kEdgeNone;
        m_dragActive = false;
    }
}

void CBaseScene2D::OnInputGestureCancelled(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {
    // Unlike the normal end, a cancelled grab stops the pan whatever its phase.
    if ((gesture.kind == GESTURE_DRAG || gesture.kind == GESTURE_GRAB) && m_dragActive) {
        m_edgeRegion = kEdgeNone;
        m_dragActive = false;
    } else if (gesture.kind == GESTURE_PINCH && m_pinchActive) {
        m_pinchActive = false;
    }
}

bool CBaseScene2D::IsFollowerBusy() const {
    for (const auto& weak : m_followers) {
        std::shared_ptr<CHierarchyObject> follower = weak.lock();
        // A follower that is a scroll blocker answers for itself and its animation is not asked
        // about; any other follower blocks panning while it animates. An expired one is null here
        // and blocks nothing.
        if (auto* blocker = dynamic_cast<IScrollBlocker*>(follower.get())) {
            if (blocker->IsFollowingPointer())
                return true;
            continue;
        }
        float remaining = 0.0f;
        if (follower && follower->IsAnimating(remaining))
            return true;
    }
    return false;
}

// With a widget the gesture only chooses an edge region, and UpdateEdgeScroll moves the view over
// time. Without one the view follows the gesture directly.
void CBaseScene2D::PanByGesture(const std::shared_ptr<CWidget>& widget, const SGestureEvent& gesture) {
    if (IsFollowerBusy())
        return;
    if (widget) {
        vec2 offset;
        if (gesture.kind == GESTURE_DRAG)
            offset = static_cast<const SDragGestureEventInfo&>(gesture).offset;
        else if (gesture.kind == GESTURE_GRAB)
            offset = static_cast<const SGrabGestureEventInfo&>(gesture).offset;
        const vec2 topLeft = SceneView::Add(gesture.position, offset);
        SetEdgeRegionOf(topLeft.x, topLeft.y, topLeft.x + widget->GetWidth(), topLeft.y + widget->GetHeight());
        return;
    }
    vec2 change;
    if (gesture.kind == GESTURE_DRAG)
        change = static_cast<const SDragGestureEventInfo&>(gesture).change;
    else if (gesture.kind == GESTURE_GRAB)
        change = static_cast<const SGrabGestureEventInfo&>(gesture).change;
    // The sign is reversed so that the scene moves with the finger, and the result is in scene
    // units. A move of 100 to the right on a 1000 wide screen with a 500 wide view shifts the view
    // by -50.
    const vec2 shift = SceneView::Mul(SceneView::Div(vec2{-change.x, -change.y}, GetScreenSize()), m_viewSize);
    SVisibleRect view;
    view.SetCorners(SceneView::Add(m_viewOffset, shift),
                    SceneView::Add(SceneView::Add(m_viewOffset, shift), m_viewSize));
    SetViewRect(view, 0.0f, true);
}

void CBaseScene2D::PinchByGesture(const SGestureEvent& gesture) {
    if (gesture.kind != GESTURE_PINCH)
        return;
    const float factor = static_cast<const SZoomGestureEventInfo&>(gesture).scale;
    // The gesture's scale multiplies the zoom at the start, so steps do not compound. Starting
    // from zoom 2, a scale of 1.5 gives 3 however many changes came before.
    ZoomToPoint(m_gestureAnchor, 0.0f, SceneView::Mul(vec2{factor, factor}, m_gestureRatio), true);
}

// --- edge scrolling --------------------------------------------------------------------------------

void CBaseScene2D::SetEdgeRegionOf(float left, float top, float right, float bottom) {
    vec2 screen = GetScreenSize();
    // The result may be ignored: without a source the scene's own screen size stays, and an empty
    // size ends at the band check below.
    SceneView::InputScreenSize(screen);
    const float bandY = 0.1f * screen.y;
    const float bandX = 0.1f * screen.x;
    m_edgeRegion = kEdgeNone;
    m_edgeIntensity = 0.0f;
    if (bandX <= 0.0f || bandY <= 0.0f)
        return;
    if (top < bandY) {
        m_edgeRegion = kEdgeTop;
        m_edgeIntensity = 1.0f - top / bandY;
    } else if (bottom > screen.y - bandY) {
        m_edgeRegion = kEdgeBottom;
        m_edgeIntensity = (bottom - (screen.y - bandY)) / bandY;
    } else if (left < bandX) {
        m_edgeRegion = kEdgeLeft;
        m_edgeIntensity = 1.0f - left / bandX;
    } else if (right > screen.x - bandX) {
        m_edgeRegion = kEdgeRight;
        m_edgeIntensity = (right - (screen.x - bandX)) / bandX;
    }
    // Beyond the screen's edge the speed stays at its full value.
    m_edgeIntensity = std::clamp(m_edgeIntensity, 0.0f, 1.0f);
}

void CBaseScene2D::UpdateEdgeRegion(const vec2& point) { SetEdgeRegionOf(point.x, point.y, point.x, point.y); }

void CBaseScene2D::UpdateEdgeScroll(float timeStep) {
    // Permission is asked again on every update, but the region is kept, so scrolling resumes once
    // it is allowed again.
    if (m_edgeRegion == kEdgeNone || !CanUserDrag())
        return;
    static constexpr vec2 kDirections[] = {{0.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}};
    // The region's value is the row of the table, so the rows must keep the order none, top,
    // bottom, left, right. A value past the last one means no movement.
    const vec2 direction = kDirections[m_edgeRegion <= kEdgeRight ? m_edgeRegion : 0];
    // The distance is in scene units, so the same speed looks faster on the screen when zoomed in.
    const float distance = kEdgeScrollSpeed * m_edgeIntensity * timeStep;
    const vec2 shift{direction.x * distance, direction.y * distance};
    SVisibleRect view;
    view.SetCorners(SceneView::Add(m_viewOffset, shift),
                    SceneView::Add(SceneView::Add(m_viewOffset, shift), m_viewSize));
    SetViewRect(view, 0.0f, true);
}

// Followers are held weakly, so being listed here does not keep an object alive, and adding one
// twice has no effect.
void CBaseScene2D::AddFollower(const std::shared_ptr<CHierarchyObject>& follower) {
    if (!follower)
        return;
    for (const auto& weak : m_followers) {
        if (weak.lock() == follower)
            return;
    }
    m_followers.push_back(follower);
}

// Expired entries are dropped along the way; a null argument does only that.
void CBaseScene2D::RemoveFollower(const std::shared_ptr<CHierarchyObject>& follower) {
    std::erase_if(m_followers, [&](const std::weak_ptr<CHierarchyObject>& weak) {
        std::shared_ptr<CHierarchyObject> held = weak.lock();
        return !held || held == follower;
    });
}

} // namespace Orvex
