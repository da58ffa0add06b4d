// CScrollArea: a widget without images of its own that scrolls another 2D
// object, the "Anchor to move", up and down inside its rectangle. The player
// drags the content (it follows the finger), flings it (it glides on at no
// more than 950 pixels per second and slows down by 1000 pixels per second
// squared) or presses to stop a glide. With "Auto Scroll" the content moves
// by itself at "Auto Scroll Speed" while nobody touches it, pausing for
// "Auto Scroll Restore Time" after any drag, press or glide, and starts over
// at the top when it reaches the end ("Auto Scroll Loop"). In "Snap Mode" a
// glide ends on the nearest snap position: 0, the content height C, "Snap
// Top Offset" and the "Snap Sections" equal steps between that offset and C.
//
// Geometry, in the area's local space: the anchor's rectangle spans T (top)
// to B (bottom) with its left edge at X; C = B - T; the maximum scroll is
// M = C - "Height"; the scroll position is s = -T when M > 0, else 0.
//
// Input does not come through the widget's own gesture handlers: while the
// area is shown it listens to every drag, press and first-touch gesture of
// the input service (registered at the next update, never in the editor)
// and takes those that begin inside it, even when a widget under the pointer
// takes them too.
//
// The optional "Scrollbar panel" is placed along the right edge to show the
// position while the player scrolls: it fades in over 0.125 seconds and
// fades out over 0.5 seconds once the content has rested for half a second.
// Automatic scrolling neither moves nor shows it.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CScrollArea : public CWidget {
    ORVEX_CLASS(CScrollArea, CWidget)
public:
    static constexpr uint32_t kAutoScrollBit = 0x80;
    static constexpr uint32_t kAutoScrollLoopBit = 0x100;
    // Glides: the fastest start, the deceleration, the slowest release that
    // still flings.
    static constexpr float kMaxGlideSpeed = 950.0f;
    static constexpr float kGlideDeceleration = 1000.0f;
    static constexpr float kFlingSpeed = 5.0f;
    // The indicator: fade-in time, rest before it fades out, fade-out time.
    static constexpr float kIndicatorFadeIn = 0.125f;
    static constexpr float kIndicatorRest = 0.5f;
    static constexpr float kIndicatorFadeOut = 0.5f;

    CScrollArea();
    ~CScrollArea() override;

    // s (0 without an anchor or when the content fits).
    float GetScrollPosition();
    // Moves the content so that the scroll position is x (rounded to whole
    // pixels when asked), clamped to 0..M, and places the indicator for the
    // fraction x / M when asked. False when nothing moved (no anchor, M <= 0)
    // or when the clamp changed x.
    bool SetScrollPosition(float x, bool wholePixels, bool moveIndicator);
    // A glide from start with the velocity along the scroll axis (pixels per
    // second), taking over at the next update.
    void StartGlide(float start, float velocity);
    // Glides back from where the content is, puts the content at the top
    // meanwhile, clears the drag and the auto-scroll pause and hides the
    // indicator.
    void Reset();

    // The 2D object's update and the fade step; then registration, glide,
    // automatic scrolling and the indicator's rest.
    void Update(float timeStep) override;
    void OnChildrenChanged() override;
    void OnEnter() override;
    void OnLeave() override;
    void OnLoaded() override;
    void SetParent(const std::shared_ptr<IHierarchyObject>& parent) override;
    void OnInputGestureBegan(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;
    void OnInputGestureChanged(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;
    void OnInputGestureEnded(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;
    void OnInputGestureCancelled(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;
    void UpdateGfxVisibility() override;
    void SetVisible(bool visible) override;
    using CWidget::Show;
    void Show() override;
    void Hide() override;

    bool IsAutoScroll() const { return (GetCustomWord() & kAutoScrollBit) != 0; }
    bool IsAutoScrollLoop() const { return (GetCustomWord() & kAutoScrollLoopBit) != 0; }
    // The content height C (0 without an anchor) and the maximum scroll M.
    float GetContentHeight();
    float GetMaxScroll();

    // State, for inspection.
    bool IsListening() const { return m_listening; }
    bool WantsListening() const { return m_wantsListening; }
    bool IsDragging() const { return m_dragging; }
    bool IsPressing() const { return m_pressing; }
    bool IsGliding() const { return m_gliding; }
    float GetGlideTarget() const { return m_glideTarget; }
    float GetGlideDuration() const { return m_glideDuration; }
    float GetRestoreCountdown() const { return m_restoreCountdown; }
    bool IsIndicatorShown() const { return m_indicatorShown; }

private:
    // The anchor's top, bottom and left edge in the area's local space;
    // false without an anchor.
    bool AnchorEdges(float& top, float& bottom, float& left);
    void StopGlide();
    void StopListening();
    // Shown with all its ancestors: wants to listen; else stops listening.
    void FollowVisibility();
    void Register();
    bool InEditorHierarchy() const;
    // Whether the area takes a gesture beginning at the scene point.
    bool Accepts(const vec2& point);
    void EndDrag();
    void PlaceIndicator(float fraction);
    // Moves the object so that its rectangle's top-left corner lands on the
    // point of the area's local space.
    void MoveTopLeftTo(CHierarchyObject2D& object, const vec2& areaPoint);

    float m_autoScrollSpeed = 50.0f;
    float m_autoScrollRestoreTime = 3.0f;
    bool m_snapMode = false;
    uint32_t m_snapTopOffset = 0;
    uint32_t m_snapBottomOffset = 0;
    uint32_t m_snapSections = 0;
    reference_ptr<CHierarchyObject2D> m_anchor;
    reference_ptr<CWidget> m_indicator;

    bool m_listening = false;
    bool m_wantsListening = false;
    bool m_dragging = false;
    bool m_pressing = false;
    bool m_gliding = false;
    vec2 m_dragStart;
    float m_dragStartScroll = 0.0f;
    vec2 m_dragVelocity;
    float m_glideStart = 0.0f;
    float m_glideTarget = 0.0f;
    float m_glideDuration = 0.0f;
    float m_glideElapsed = 0.0f;
    float m_restoreCountdown = 0.0f;
    bool m_indicatorShown = false;
    float m_indicatorTimer = 0.0f;
};

} // namespace Orvex
