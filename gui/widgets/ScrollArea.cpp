/*
 * Scrolls by moving the anchor object itself: no scroll position is stored, it is measured from
 * the anchor's place whenever it is needed. Drags, glides, automatic scrolling and Reset meet in
 * SetScrollPosition, which clamps, moves the anchor and, when asked, places the indicator. The
 * gesture handlers set the drag and press flags and start or stop glides; Update advances a glide,
 * or the automatic scrolling when nothing else is going on. Listening takes two steps: becoming
 * visible records a wish, and Update turns it into a registration.
 */
#include "gui/widgets/ScrollArea.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/GestureListening.h"
#include "platform/windows/GestureEvent.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orvex {

namespace ScrollAreaFile {
namespace {

// The integer part of x + 0.5.
float WholePixels(float x) { return std::trunc(x + 0.5f); }

vec2 Difference(const vec2& a, const vec2& b) { return vec2{a.x - b.x, a.y - b.y}; }

} // namespace
} // namespace ScrollAreaFile

ORVEX_REGISTER_CLASS(CScrollArea, 0) {
    using C = CScrollArea;
    b.Flag("Auto Scroll", &C::m_customWord, kAutoScrollBit);
    b.Flag("Auto Scroll Loop", &C::m_customWord, kAutoScrollLoopBit);
    b.Field("Auto Scroll Speed", &C::m_autoScrollSpeed);
    b.Field("Auto Scroll Restore Time", &C::m_autoScrollRestoreTime);
    b.Field("Snap Mode", &C::m_snapMode);
    b.Field("Snap Top Offset", &C::m_snapTopOffset);
    b.Field("Snap Bottom Offset", &C::m_snapBottomOffset);
    b.Field("Snap Sections", &C::m_snapSections);
    b.Field("Anchor to move", &C::m_anchor);
    b.Field("Scrollbar panel", &C::m_indicator);
}

// The two bits are changed one by one so that whatever else the word holds survives. Looping
// starts on, automatic scrolling off.
CScrollArea::CScrollArea() { SetCustomWord((GetCustomWord() | kAutoScrollLoopBit) & ~kAutoScrollBit); }

CScrollArea::~CScrollArea() = default;

bool CScrollArea::InEditorHierarchy() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// --- geometry --------------------------------------------------------------------------------

bool CScrollArea::AnchorEdges(float& top, float& bottom, float& left) {
    std::shared_ptr<CHierarchyObject2D> anchor = m_anchor.lock();
    if (!anchor)
        return false;
    // Both corners travel through world space, so differing scales and parents are already
    // accounted for: an anchor 300 high at twice the area's scale measures 600 here.
    const vec2 topLeft = WorldToLocal(anchor->LocalToWorld(vec2{0.0f, 0.0f}, true), true);
    const vec2 bottomLeft = WorldToLocal(anchor->LocalToWorld(vec2{0.0f, anchor->GetHeight()}, true), true);
    top = topLeft.y;
    bottom = bottomLeft.y;
    left = topLeft.x;
    return true;
}

float CScrollArea::GetContentHeight() {
    float top = 0.0f, bottom = 0.0f, left = 0.0f;
    return AnchorEdges(top, bottom, left) ? bottom - top : 0.0f;
}

float CScrollArea::GetMaxScroll() { return GetContentHeight() - GetHeight(); }

float CScrollArea::GetScrollPosition() {
    float top = 0.0f, bottom = 0.0f, left = 0.0f;
    if (!AnchorEdges(top, bottom, left))
        return 0.0f;
    // An anchor whose top lies 120 above the area's top has top = -120 and gives position 120. The
    // result is not clamped.
    return bottom - top - GetHeight() > 0.0f ? -top : 0.0f;
}

void CScrollArea::MoveTopLeftTo(CHierarchyObject2D& object, const vec2& areaPoint) {
    const vec2 wanted = LocalToWorld(areaPoint, true);
    const vec2 now = object.LocalToWorld(vec2{0.0f, 0.0f}, true);
    // The distance is found in world space, but the position belongs to the parent's space, so the
    // vector is converted before it is added. Moving by a difference means the object's position
    // need not coincide with its top-left corner.
    const vec2 move = object.WorldToParentVector(ScrollAreaFile::Difference(wanted, now));
    const vec2 position = object.GetPosition();
    object.SetPosition(vec2{position.x + move.x, position.y + move.y});
}

bool CScrollArea::SetScrollPosition(float x, bool wholePixels, bool moveIndicator) {
    std::shared_ptr<CHierarchyObject2D> anchor = m_anchor.lock();
    float top = 0.0f, bottom = 0.0f, left = 0.0f;
    if (!anchor || !AnchorEdges(top, bottom, left))
        return false;
    const float maximum = bottom - top - GetHeight();
    if (!(maximum > 0.0f))
        return false;
    if (wholePixels)
        x = ScrollAreaFile::WholePixels(x);
    // Rounding comes before the clamp, so a fractional maximum can still be reached: with maximum
    // 250.4, x = 250.7 becomes 251, then 250.4, and the result is false. An x exactly on a limit
    // counts as inside.
    const float clamped = std::clamp(x, 0.0f, maximum);
    const bool inside = clamped == x;
    MoveTopLeftTo(*anchor, vec2{left, -clamped});
    if (moveIndicator)
        PlaceIndicator(clamped / maximum);
    return inside;
}

// --- indicator -------------------------------------------------------------------------------

void CScrollArea::PlaceIndicator(float fraction) {
    std::shared_ptr<CWidget> indicator = m_indicator.lock();
    if (!indicator)
        return;
    const vec2 size =
        WorldToLocalVector(indicator->LocalToWorldVector(vec2{indicator->GetWidth(), indicator->GetHeight()}));
    const float room = GetHeight() - size.y;
    if (!(room > 0.0f))
        return;
    // With an area height of 400, a panel height of 100 and fraction 0.5 the panel's top lands at
    // 150.
    MoveTopLeftTo(*indicator,
                  vec2{ScrollAreaFile::WholePixels(GetWidth() - size.x), ScrollAreaFile::WholePixels(room * fraction)});
    // Tested because this runs on every scrolled frame: the fade must start once, not begin again
    // with each movement.
    if (!m_indicatorShown) {
        indicator->FadeIn(kIndicatorFadeIn);
        m_indicatorTimer = 0.0f;
        m_indicatorShown = true;
    }
}

// --- glides ----------------------------------------------------------------------------------

void CScrollArea::StopGlide() {
    m_gliding = false;
    m_glideStart = m_glideTarget = m_glideDuration = m_glideElapsed = 0.0f;
}

// The end point is fixed here; Update interpolates towards it. Constant deceleration covers v * v
// / 2a: a velocity of 1200 is cut to 950, which lasts 0.95 seconds and covers 451.25 pixels. The
// target may lie beyond the scroll range, since the clamp in SetScrollPosition ends the glide at
// the edge. Zero velocity gives zero duration and target = start, unless snapping picks another
// target.
void CScrollArea::StartGlide(float start, float velocity) {
    const float speed = std::min(std::fabs(velocity), kMaxGlideSpeed);
    const float sign = velocity < 0.0f ? -1.0f : (velocity > 0.0f ? 1.0f : 0.0f);
    float duration = speed / kGlideDeceleration;
    const float distance = speed * duration - kGlideDeceleration * duration * duration / 2.0f;
    float target = start + sign * distance;
    const float content = GetContentHeight();
    if (m_snapMode && target > 0.0f && target < content) {
        const float first = static_cast<float>(m_snapTopOffset);
        const float last = content;
        const float span = last - first;
        // With content 1000, top offset 100 and 3 sections the positions are 0, 100, 400, 700 and
        // 1000. With 0 or 1 sections no steps are added in between.
        std::vector<float> snaps{0.0f, content, first, last};
        const uint32_t sections = m_snapSections;
        for (uint32_t i = 1; sections > 1 && i < sections; ++i)
            snaps.push_back(first + static_cast<float>(i) * span / static_cast<float>(sections));
        std::sort(snaps.begin(), snaps.end());
        snaps.erase(std::unique(snaps.begin(), snaps.end()), snaps.end());
        // 0 <= target < content: both neighbours exist.
        auto above = std::upper_bound(snaps.begin(), snaps.end(), target);
        const float high = *above;
        const float low = *(above - 1);
        // high is greater than target and low is not, so the divisor is positive. Target 600
        // between 400 and 700 gives r = 0.667 and ends at 700; exactly 0.5 goes to the lower
        // position. A snapped glide lasts between 0.5 and 1 second, whatever the velocity was.
        const float r = (target - low) / (high - low);
        if (r > 0.5f) {
            target = high;
            duration = r;
        } else {
            target = low;
            duration = 1.0f - r;
        }
    }
    m_glideStart = start;
    m_glideTarget = target;
    m_glideDuration = duration;
    m_glideElapsed = 0.0f;
    m_gliding = true;
}

// The glide is set up before the content goes to the top, because its start is read from the
// current position. Unless snapping changes the target it has no duration, and the next Update
// goes straight to it.
void CScrollArea::Reset() {
    StartGlide(GetScrollPosition(), 0.0f);
    SetScrollPosition(0.0f, true, false);
    m_dragStart = vec2{};
    m_dragStartScroll = 0.0f;
    m_restoreCountdown = 0.0f;
    // Hidden now: the next movement fades it in again.
    m_indicatorShown = false;
    m_indicatorTimer = 0.0f;
    if (std::shared_ptr<CWidget> indicator = m_indicator.lock())
        indicator->Hide();
}

// --- listening -------------------------------------------------------------------------------

void CScrollArea::Register() {
    if (InEditorHierarchy())
        return;
    // The result is kept: while it is false and the wish stands, Update tries again on the next
    // frame.
    m_listening = ListenToGestures(*this, (1u << GESTURE_DRAG) | (1u << GESTURE_PRESS) | (1u << GESTURE_FIRST_TOUCH));
}

void CScrollArea::StopListening() {
    m_wantsListening = false;
    if (!m_listening)
        return;
    m_listening = false;
    StopListeningToGestures(*this);
}

void CScrollArea::Show() {
    CWidget::Show();
    m_wantsListening = true;
}

void CScrollArea::Hide() {
    CWidget::Hide();
    StopListening();
}

void CScrollArea::FollowVisibility() {
    if (IsVisibleInHierarchy())
        m_wantsListening = true;
    else
        StopListening();
}

void CScrollArea::SetVisible(bool visible) {
    CWidget::SetVisible(visible);
    FollowVisibility();
}

void CScrollArea::UpdateGfxVisibility() {
    CWidget::UpdateGfxVisibility();
    FollowVisibility();
}

void CScrollArea::OnEnter() {
    CWidget::OnEnter();
    if (IsVisibleInHierarchy())
        m_wantsListening = true;
    Reset();
}

void CScrollArea::OnLeave() {
    CWidget::OnLeave();
    StopListening();
}

void CScrollArea::OnLoaded() {
    CWidget::OnLoaded();
    if (!InEditorHierarchy())
        Reset();
}

void CScrollArea::OnChildrenChanged() {
    CWidget::OnChildrenChanged();
    Reset();
}

void CScrollArea::SetParent(const std::shared_ptr<IHierarchyObject>& parent) {
    CWidget::SetParent(parent);
    Reset();
}

// --- gestures --------------------------------------------------------------------------------

bool CScrollArea::Accepts(const vec2& point) { return !IsNoInput() && HitTest(point.x, point.y); }

void CScrollArea::OnInputGestureBegan(std::shared_ptr<CWidget>, const SGestureEvent& gesture) {
    // First-touch gestures are listened for too, but have no effect in these handlers.
    if (gesture.kind != GESTURE_DRAG && gesture.kind != GESTURE_PRESS)
        return;
    if (!Accepts(gesture.position))
        return;
    if (gesture.kind == GESTURE_DRAG) {
        m_dragging = true;
        m_dragStart = WorldToLocal(gesture.position, true);
        m_dragStartScroll = GetScrollPosition();
    } else {
        m_pressing = true;
    }
    StopGlide();
}

void CScrollArea::OnInputGestureChanged(std::shared_ptr<CWidget>, const SGestureEvent& gesture) {
    if (gesture.kind != GESTURE_DRAG || !m_dragging)
        return;
    const auto& drag = static_cast<const SDragGestureEventInfo&>(gesture);
    const float y = WorldToLocal(drag.position, true).y;
    m_dragVelocity = WorldToLocalVector(drag.movement);
    // From a start position of 100, a pointer moved from y = 200 up to 150 gives 150. Counting
    // from the start of the drag, not from the last event, lets a pointer that overshot the end
    // and came back meet the same content again.
    SetScrollPosition(m_dragStartScroll - (y - m_dragStart.y), false, true);
}

void CScrollArea::EndDrag() {
    m_dragStart = vec2{};
    m_dragStartScroll = 0.0f;
    m_dragging = false;
}

void CScrollArea::OnInputGestureEnded(std::shared_ptr<CWidget>, const SGestureEvent& gesture) {
    if (gesture.kind == GESTURE_DRAG && m_dragging) {
        // The scroll position grows as the content moves up, towards smaller y, hence the minus
        // sign. A slow release starts a glide without velocity from the pointer's position, which
        // in snap mode still carries the content to a snap position.
        const float velocity = -m_dragVelocity.y;
        if (std::fabs(velocity) >= kFlingSpeed) {
            StartGlide(GetScrollPosition(), velocity);
        } else {
            const float y = WorldToLocal(gesture.position, true).y;
            StartGlide(m_dragStartScroll - (y - m_dragStart.y), 0.0f);
        }
        EndDrag();
    } else if (gesture.kind == GESTURE_PRESS && m_pressing) {
        // The press may have halted a glide between two snap positions; this glide without
        // velocity lets snapping finish the move.
        StartGlide(GetScrollPosition(), 0.0f);
        m_pressing = false;
    }
}

void CScrollArea::OnInputGestureCancelled(std::shared_ptr<CWidget>, const SGestureEvent& gesture) {
    if (gesture.kind == GESTURE_DRAG && m_dragging) {
        StartGlide(GetScrollPosition(), 0.0f);
        EndDrag();
    } else if (gesture.kind == GESTURE_PRESS && m_pressing) {
        StartGlide(GetScrollPosition(), 0.0f);
        m_pressing = false;
    }
}

// --- update ----------------------------------------------------------------------------------

void CScrollArea::Update(float timeStep) {
    CWidget::Update(timeStep);
    if (InEditorHierarchy())
        return;
    if (m_wantsListening && !m_listening)
        Register();
    // Both timers are held at their starting values during any movement or touch, so the rest and
    // the pause are counted from its end.
    if (m_gliding || m_dragging || m_pressing) {
        m_indicatorTimer = 0.0f;
        m_restoreCountdown = m_autoScrollRestoreTime;
    }
    if (m_gliding) {
        m_glideElapsed += timeStep;
        const float p = m_glideDuration > 0.0f ? m_glideElapsed / m_glideDuration : 1.0f;
        if (p >= 1.0f) {
            SetScrollPosition(m_glideTarget, false, true);
            StopGlide();
        } else {
            // The square root gives a quick start and a slow finish: after a quarter of the
            // duration half the way is done.
            const float x = m_glideStart + std::sqrt(p) * (m_glideTarget - m_glideStart);
            if (!SetScrollPosition(x, false, true))
                StopGlide();
        }
    } else if (!m_dragging && !m_pressing && IsAutoScroll()) {
        if (m_restoreCountdown <= 0.0f) {
            const float x = GetScrollPosition() + m_autoScrollSpeed * timeStep;
            // With maximum 500, position 499.5, speed 50 and a step of 0.02 seconds x is 500.5; it
            // is clamped, the call returns false and looping jumps to 0. Without looping the
            // content stays at the end.
            if (!SetScrollPosition(x, false, false) && IsAutoScrollLoop())
                SetScrollPosition(0.0f, true, false);
        } else {
            m_restoreCountdown = std::max(m_restoreCountdown - timeStep, 0.0f);
        }
    }
    if (m_indicatorShown) {
        m_indicatorTimer += timeStep;
        if (m_indicatorTimer >= kIndicatorRest) {
            if (std::shared_ptr<CWidget> indicator = m_indicator.lock())
                indicator->FadeOut(kIndicatorFadeOut);
            m_indicatorTimer = 0.0f;
            m_indicatorShown = false;
        }
    }
}

} // namespace Orvex
