// SVisibleRect: the part of a 2D scene's painting that its view may show,
// with the zoom and drag permissions that go with it. 2D scenes hold one
// (or two, the wide scene) and zooming rectangles hold one that a scene can
// take in place of its own.
//
// The rectangle is kept as its top-left and bottom-right points in scene
// units; the record is a plain struct so that reflected fields can address
// its members.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>

namespace Orvex {

struct SVisibleRect {
    // "Max zoom": 0 takes the device profile's factor, 1 "Max zoom factor".
    static constexpr int32_t kMaxZoomFromProfile = 0;
    static constexpr int32_t kMaxZoomCustom = 1;

    vec2 topLeft{0.0f, 0.0f};
    vec2 bottomRight{1024.0f, 768.0f};
    bool allowDeformation = true;
    bool allowUserDragging = true;
    bool allowUserZooming = true;
    vec2 startAlign{0.5f, 0.5f};
    int32_t maxZoomMode = kMaxZoomFromProfile;
    float maxZoomFactor = 1.0f;

    float Left() const { return topLeft.x; }
    float Top() const { return topLeft.y; }
    float Right() const { return bottomRight.x; }
    float Bottom() const { return bottomRight.y; }
    float Width() const { return bottomRight.x - topLeft.x; }
    float Height() const { return bottomRight.y - topLeft.y; }
    vec2 Size() const { return vec2{Width(), Height()}; }

    // Sets the rectangle from two corners in any order (left is the smaller
    // x, and so on); the other fields stay.
    void SetCorners(const vec2& a, const vec2& b) {
        topLeft = vec2{a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
        bottomRight = vec2{a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y};
    }
    void SetRect(float left, float top, float right, float bottom) { SetCorners(vec2{left, top}, vec2{right, bottom}); }
};

// Fits the rectangle of the record to an aspect (width / height), keeping
// its centre: with grow set the short side grows, otherwise the long side
// is cropped. Within 0.01 of the aspect nothing changes.
void FitToAspect(SVisibleRect& rect, float aspect, bool grow);

} // namespace Orvex
