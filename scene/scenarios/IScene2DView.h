// The view operations of a 2D scene that objects inside it drive (a
// hierarchy switcher zooms its scene toward itself when a switch starts
// and resets the view when its location is left). Every 2D scene
// implements it; an object finds it by casting its nearest 2D scene.
#pragma once

#include "core/rtti/RttiTypes.h"

namespace Orvex {

class IScene2DView {
public:
    virtual ~IScene2DView() = default;

    // The size (right - left, bottom - top) of the scene's own visible
    // rectangle, in scene units.
    virtual vec2 GetOwnVisibleRectSize() = 0;
    // The size of the current view, in scene units.
    virtual vec2 GetViewSize() = 0;
    // A screen point (pixels) as a point of the scene.
    virtual vec2 ScreenToScene(const vec2& point) = 0;
    // The scene point shown at the screen's origin, and per axis the factor
    // from scene units to screen pixels (screen size / view size).
    virtual vec2 GetViewOrigin() = 0;
    virtual vec2 GetPixelScale() = 0;
    // Animates the view so that the scene point keeps its place on the
    // screen while the view shrinks to the visible rectangle / zoom.
    virtual void ZoomToPoint(const vec2& point, float duration, const vec2& zoom, bool clamp) = 0;
    // Animates the view back to the visible rectangle (at once for 0).
    virtual void ResetView(float duration) = 0;
};

} // namespace Orvex
