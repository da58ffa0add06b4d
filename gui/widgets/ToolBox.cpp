/*
 * Slides a panel along a straight track whose position is kept as m_progress, from 0 (hidden) to 1
 * (shown). OnLoaded measures the track and must run before any movement makes sense. Drags set the
 * progress directly through MoveTo, while clicks, releases and outside touches start a glide that
 * Update then advances frame by frame. Arriving at an end by a glide or an instant call goes
 * through OnShown or OnHidden, which fire the events; OnShown also starts the listening for
 * outside touches.
 */
#include "gui/widgets/ToolBox.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "gui/widgets/DragWidget.h"
#include "gui/widgets/GestureListening.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>

namespace Orvex {

namespace ToolBoxFile {
namespace {

// The handle's triggers and the tool box's methods they are connected to.
constexpr const char* kHandleConnections[][2] = {
    {"OnClick", "OnWidgetClick"},     {"OnDragStart", "OnWidgetDragStart"},   {"OnDragUpdate", "OnWidgetDragUpdate"},
    {"OnDragEnd", "OnWidgetDragEnd"}, {"OnDragCancel", "OnWidgetDragCancel"},
};

vec2 Plus(const vec2& a, const vec2& b) { return vec2{a.x + b.x, a.y + b.y}; }
vec2 Minus(const vec2& a, const vec2& b) { return vec2{a.x - b.x, a.y - b.y}; }
vec2 Times(const vec2& v, float f) { return vec2{v.x * f, v.y * f}; }

// A Catmull-Rom curve through 0, 0, 1, 1 at f: slow at both ends.
float Ease(float f) { return (f + 3.0f * f * f - 2.0f * f * f * f) * 0.5f; }

} // namespace
} // namespace ToolBoxFile

ORVEX_REGISTER_CLASS(CToolBox, 0) {
    using C = CToolBox;
    b.Field("Drag Widget", &C::m_dragWidget);
    b.Field("Show Anim Time", &C::m_showTime);
    b.Field("Hide Anim Time", &C::m_hideTime);
    b.Event("Events", "OnToolBoxShow");
    b.Event("Events", "OnToolBoxHide");
    b.Trigger<void()>("OnToolBoxShow");
    b.Trigger<void()>("OnToolBoxHide");
    // The handle's triggers find these methods by name, so the strings here must match the second
    // column of kHandleConnections.
    b.Method("OnWidgetDragStart", &C::OnWidgetDragStart);
    b.Method("OnWidgetDragUpdate", &C::OnWidgetDragUpdate);
    b.Method("OnWidgetDragEnd", &C::OnWidgetDragEnd);
    b.Method("OnWidgetDragCancel", &C::OnWidgetDragCancel);
    b.Method("OnWidgetClick", &C::OnWidgetClick);
}

CToolBox::CToolBox() = default;

CToolBox::~CToolBox() = default;

std::shared_ptr<CDragWidget> CToolBox::GetDragWidget() const { return m_dragWidget.lock(); }

void CToolBox::SetDragWidget(const std::shared_ptr<CDragWidget>& widget) { m_dragWidget = widget; }

bool CToolBox::InEditor() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

vec2 CToolBox::TrackPoint(float t) const {
    using namespace ToolBoxFile;
    return Plus(m_hiddenPosition, Times(Minus(m_shownPosition, m_hiddenPosition), t));
}

// --- loading and the frame ------------------------------------------------------------------

void CToolBox::OnLoaded() {
    CPanel::OnLoaded();
    std::shared_ptr<CDragWidget> handle = m_dragWidget.lock();
    const bool editor = InEditor();
    if (handle && !editor) {
        std::shared_ptr<IHierarchyObject> self = GetSelfObject();
        for (const auto& connection : ToolBoxFile::kHandleConnections)
            handle->ConnectTriggerOnce(connection[0], self, connection[1]);
    }
    // The authored place has to be read before MoveTo changes it. With the panel at (100, 40) and
    // a height of 60, the hidden end becomes (100, -20).
    m_shownPosition = GetPosition();
    m_hiddenPosition = vec2{m_shownPosition.x, m_shownPosition.y - GetHeight()};
    // Taken while the panel is still at its authored place, so the anchor records the handle's
    // intended offset in the panel's own space; MoveTo later converts it back to world space.
    if (handle)
        m_handleAnchor = WorldToLocal(handle->GetWorldPosition(), true);
    if (editor)
        return;
    MoveTo(m_hiddenPosition);
    // MoveTo leaves the progress alone on a track without length, and its initial value is 1, so
    // the hidden end is set explicitly.
    m_progress = 0.0f;
    StartGlide(TOOLBOX_IDLE, 0.0f);
    OnHidden();
}

void CToolBox::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (m_animationState == TOOLBOX_IDLE)
        return;
    m_glideElapsed += timeStep;
    // A duration of zero counts as finished, which avoids the division and completes the glide in
    // this update.
    const float f = m_glideDuration > 0.0f ? m_glideElapsed / m_glideDuration : 1.0f;
    const bool showing = m_animationState == TOOLBOX_SHOWING;
    const vec2 target = showing ? m_shownPosition : m_hiddenPosition;
    if (f < 1.0f) {
        using namespace ToolBoxFile;
        // Each frame is computed from the glide's fixed start, not from the current position, so
        // steps do not accumulate error. From progress 0.25 towards shown, half the duration gives
        // Ease(0.5) = 0.5 and thus progress 0.625.
        const vec2 start = TrackPoint(m_glideStart);
        MoveTo(Plus(start, Times(Minus(target, start), Ease(f))));
        return;
    }
    MoveTo(target);
    // Exactly at the end, also on a track without length.
    m_progress = showing ? 1.0f : 0.0f;
    // The glide is ended before the notification, so a glide that a handler starts from OnShown or
    // OnHidden is not cancelled here.
    StartGlide(TOOLBOX_IDLE, 0.0f);
    if (showing)
        OnShown();
    else
        OnHidden();
}

// --- moving -------------------------------------------------------------------------------------

void CToolBox::MoveTo(const vec2& point) {
    using namespace ToolBoxFile;
    const vec2 track = Minus(m_shownPosition, m_hiddenPosition);
    // This is the squared length, as the projection below needs: the dot product divided by it
    // gives the share of the track. With hidden (100, -20) and shown (100, 40), the point (130,
    // 10) gives 30 * 60 / 3600 = 0.5, and the sideways 30 has no effect.
    const float length = track.x * track.x + track.y * track.y;
    // A track without length (a tool box of no height) keeps its progress.
    if (length > 0.0f) {
        const vec2 along = Minus(point, m_hiddenPosition);
        m_progress = std::clamp((along.x * track.x + along.y * track.y) / length, 0.0f, 1.0f);
    }
    // The panel moves first, because LocalToWorld for the handle depends on its new position.
    SetPosition(TrackPoint(m_progress));
    if (std::shared_ptr<CDragWidget> handle = m_dragWidget.lock())
        handle->SetWorldPosition(LocalToWorld(m_handleAnchor, true));
}

void CToolBox::StartGlide(uint8_t state, float duration) {
    m_animationState = state;
    m_glideDuration = duration;
    m_glideElapsed = 0.0f;
    // A new glide replaces a running one and starts from the progress reached so far, so reversing
    // half-way does not jump.
    m_glideStart = state == TOOLBOX_IDLE ? 0.0f : m_progress;
}

void CToolBox::GlideToShown() {
    // The duration shrinks with the remaining way: at progress 0.25 and a show time of 0.5, the
    // glide lasts 0.375. At the end itself nothing starts and no event follows.
    if (m_progress < 1.0f)
        StartGlide(TOOLBOX_SHOWING, (1.0f - m_progress) * m_showTime);
}

void CToolBox::GlideToHidden() {
    if (m_progress > 0.0f)
        StartGlide(TOOLBOX_HIDING, m_progress * m_hideTime);
}

bool CToolBox::Show(bool instant) {
    if (!instant) {
        GlideToShown();
        return true;
    }
    MoveTo(m_shownPosition);
    m_progress = 1.0f;
    StartGlide(TOOLBOX_IDLE, 0.0f);
    OnShown();
    return true;
}

bool CToolBox::Hide(bool instant) {
    if (!instant) {
        GlideToHidden();
        return true;
    }
    MoveTo(m_hiddenPosition);
    m_progress = 0.0f;
    StartGlide(TOOLBOX_IDLE, 0.0f);
    OnHidden();
    return true;
}

void CToolBox::Settle(bool toggle) {
    // At progress 0.7, toggle false compares true with false and glides to shown, while toggle
    // true glides to hidden. Exactly 0.5 is not above the limit, so toggle false hides.
    if ((m_progress > 0.5f) == toggle)
        GlideToHidden();
    else
        GlideToShown();
}

void CToolBox::OnShown() {
    StartListening();
    FireTrigger("OnToolBoxShow");
    FireEventActions("OnToolBoxShow");
}

void CToolBox::OnHidden() {
    FireTrigger("OnToolBoxHide");
    FireEventActions("OnToolBoxHide");
}

// --- the handle ----------------------------------------------------------------------------------

bool CToolBox::DragPoint(const SDragGestureEventInfo* record, vec2& point) {
    if (!record)
        return false;
    point = WorldToParent(ToolBoxFile::Plus(record->position, record->offset), false);
    return true;
}

void CToolBox::OnWidgetDragStart(const SEventCallInfo&, SDragGestureEventInfo* record) {
    vec2 point;
    if (!DragPoint(record, point))
        return;
    // Remembers where the panel was grabbed, so it does not jump under the pointer: a grab at
    // (110, 50) with the panel at (100, 40) keeps (10, 10), which later updates subtract again.
    m_grabOffset = ToolBoxFile::Minus(point, GetPosition());
    // Stops a running glide; otherwise Update would keep moving the panel against the drag.
    StartGlide(TOOLBOX_IDLE, 0.0f);
}

void CToolBox::OnWidgetDragUpdate(const SEventCallInfo&, SDragGestureEventInfo* record) {
    vec2 point;
    if (DragPoint(record, point))
        MoveTo(ToolBoxFile::Minus(point, m_grabOffset));
}

void CToolBox::OnWidgetDragEnd(const SEventCallInfo&, SDragGestureEventInfo* record) {
    vec2 point;
    if (DragPoint(record, point))
        MoveTo(ToolBoxFile::Minus(point, m_grabOffset));
    // Runs even without a record, so a drag that ends does not leave the panel between its ends.
    Settle(false);
}

void CToolBox::OnWidgetDragCancel(const SEventCallInfo&, SDragGestureEventInfo*) { Settle(false); }

void CToolBox::OnWidgetClick(vec2) { Settle(true); }

// --- outside touches -------------------------------------------------------------------------------

void CToolBox::StartListening() {
    // A repeated OnShown, as from two instant Show calls, registers only once. If ListenToGestures
    // returns false, the flag stays false and the next OnShown tries again.
    if (m_listening || InEditor())
        return;
    m_listening = ListenToGestures(*this, 1u << GESTURE_FIRST_TOUCH);
}

void CToolBox::StopListening() {
    if (!m_listening)
        return;
    StopListeningToGestures(*this);
    m_listening = false;
}

void CToolBox::OnInputGesture(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {
    CPanel::OnInputGesture(widget, gesture);
    if (m_listening)
        OnTouchAnywhere(widget, gesture);
}

void CToolBox::OnTouchAnywhere(const std::shared_ptr<CWidget>& touched, const SGestureEvent& gesture) {
    if (gesture.kind != GESTURE_FIRST_TOUCH)
        return;
    const vec2 point = gesture.position;
    if (IsPickable(point))
        return;
    std::shared_ptr<CDragWidget> handle = m_dragWidget.lock();
    if (handle && handle->IsPickable(point))
        return;
    // The input manager names the touched widget only when it takes first
    // touches itself; otherwise the widget the hierarchy picks there counts.
    std::shared_ptr<IHierarchyObject> object = touched;
    if (!object) {
        if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy()))
            object = hierarchy->Pick(point, false);
    }
    // Climbs from the touched object through its parents; meeting this panel means the touch
    // landed on it or a descendant, even one reaching beyond the panel's own area.
    for (; object; object = object->GetParent()) {
        if (object.get() == static_cast<IHierarchyObject*>(this))
            return;
    }
    HideOnOutsideTouch();
}

void CToolBox::HideOnOutsideTouch() {
    // One outside touch is enough, so listening ends here and begins again with the next OnShown.
    StopListening();
    GlideToHidden();
}

} // namespace Orvex
