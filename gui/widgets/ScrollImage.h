// CScrollImage: a circular strip of full-size pages ("Images") shown one at
// a time. The player swipes horizontally: the pages follow the finger, and
// on release the strip glides to the next page (a swipe to the left faster
// than 400 pixels per second), the previous one (to the right) or back to
// the nearest, over half a second per page of travel, eased by the uniform
// Catmull-Rom spline through 0, 0, 1, 1. After the last page comes the
// first. With "Auto Scroll" the strip turns to the next page by itself
// after "Auto Scroll Time" seconds without input. An optional row of dots
// (both "Used Dot Filename" and "Unused Dot Filename" set) shows the current
// page; the used dot moves when a page animation arrives.
//
// The page position P counts in pages (page k rests at P = k). Between two
// pages the strip draws the two as cropped parts side by side: with
// c = int(P + 0.5) and d = P - c, the current page c shows the part that
// remains and the next (d > 0) or previous (d < 0) page enters from the
// right or the left. The parts overlap by about a pixel.
//
// A strip without pages has nothing to turn: drag ends, press releases and
// the automatic turn then move nothing.
#pragma once

#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IGfxObject2D;

class CScrollImage : public CWidget {
    ORVEX_CLASS(CScrollImage, CWidget)
public:
    static constexpr uint32_t kAutoScrollBit = 0x80;
    // Swipes faster than this (pixels per second) turn the page.
    static constexpr float kSwipeSpeed = 400.0f;
    // Seconds of animation per page of travel.
    static constexpr float kSecondsPerPage = 0.5f;

    CScrollImage();
    ~CScrollImage() override;

    // One page image per entry of "Images" (extra ones removed from the
    // end), the dots made anew, the textures, sizes and dot places set; the
    // pages are hidden until LayoutPages shows them.
    void RebuildImages();
    // Shows, crops and places the current and the second page for P.
    void LayoutPages();
    // The used dot on the page int(P + 0.5) mod n.
    void UpdateDots();
    void GoToNextPage();
    void GoToPreviousPage();
    void GoToNearestPage();

    // The 2D object's update and the fade step; then the page animation or
    // the automatic turn.
    void Update(float timeStep) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void UpdateGfxVisibility() override;
    // The drag moves the strip horizontally; its end decides the page.
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    // Press (kind 8): held while down; its end or cancel restarts the wait
    // of the automatic turn.
    void DoGestureStart(SGestureEvent& record) override;
    void DoGestureEnd(SGestureEvent& record) override;
    void DoGestureCancel(SGestureEvent& record) override { DoGestureEnd(record); }
    // Tap, drag and press.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    bool IsAutoScroll() const { return (GetCustomWord() & kAutoScrollBit) != 0; }
    int32_t GetPageCount() const { return static_cast<int32_t>(m_pages.size()); }
    float GetPagePosition() const { return m_position; }
    // Places the strip at once (no animation); LayoutPages and UpdateDots.
    void SetPagePosition(float position);
    const std::vector<std::shared_ptr<IGfxObject2D>>& GetPageImages() const { return m_pages; }
    const std::vector<std::shared_ptr<IGfxObject2D>>& GetDotImages() const { return m_dots; }
    bool IsPageAnimating() const { return m_animating; }
    bool IsDragging() const { return m_dragging; }
    bool IsPressed() const { return m_pressed; }
    float GetCountdown() const { return m_countdown; }
    float GetAnimationTarget() const { return m_animationTarget; }
    float GetAnimationDuration() const { return m_animationDuration; }

private:
    void StartAnimation(float target);

    float m_autoScrollTime = 2.0f;
    vec2 m_dotsPosition{50.0f, 85.0f};
    std::string m_usedDot;
    std::string m_unusedDot;
    std::vector<std::string> m_images;

    std::vector<std::shared_ptr<IGfxObject2D>> m_pages;
    std::vector<std::shared_ptr<IGfxObject2D>> m_dots;
    float m_position = 0.0f;
    vec2 m_dragStart;
    float m_dragStartPosition = 0.0f;
    float m_dragVelocity = 0.0f;
    bool m_animating = false;
    bool m_dragging = false;
    bool m_pressed = false;
    float m_countdown = 2.0f;
    float m_animationStart = 0.0f;
    float m_animationTarget = 0.0f;
    float m_animationDuration = 0.0f;
    float m_animationElapsed = 0.0f;
};

} // namespace Orvex
