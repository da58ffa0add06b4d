// What code below the zoom contents asks of a close-up's content: whether
// it is shown, and its expiry counter, which actions count down.
// CZoomContent implements it; callers reach it by cross-casting a scene
// object.
//
// SZoomAnimationInfo is the record of one opening and closing animation of
// a content: the content fills it when it opens, the widget it opens from
// may complete it (CWidget::FillZoomAnimationInfo), and the zoom scene reads
// it to set up its animation keys.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CWidget;

struct SZoomAnimationInfo {
    // The widget the content was opened from; empty when none.
    std::weak_ptr<CWidget> Source;
    // Where the opening animation starts.
    vec2 StartPoint{0.0f, 0.0f};
    // EndPoint is valid: where the content opens to and closes back to.
    bool HasEndPoint = false;
    vec2 EndPoint{0.0f, 0.0f};
    // The opening scale is taken from the source.
    bool ScaleFromSource = false;
    // Size is valid: used instead of the source's width and height.
    bool HasSize = false;
    vec2 Size{0.0f, 0.0f};
    // The closing scale is taken from the source.
    bool ScaleToSource = false;
    // Rotation (degrees) is valid.
    bool HasRotation = false;
    float Rotation = 0.0f;
    // The source hides while the content shows / shows again after it closed.
    bool HideSource = false;
    bool ShowSource = false;
    // Whether the pop-up's particle node shows.
    bool ShowParticles = false;
    // The content holds a hidden-object instance.
    bool ContainsHOInstance = false;
};

class IZoomContent {
public:
    virtual ~IZoomContent() = default;

    // The "Shown" flag.
    virtual bool IsShown() const = 0;
    // "Expired Counter": at least 1 lowers it by one; on reaching 0 the
    // content hides itself and runs its "OnExpired" list. Below 1: nothing.
    virtual void DecExpiredCounter() = 0;
    // When "Expired Counter" is 1, runs "OnExpired" (in probe mode this
    // reports whether the expiry would run an action); otherwise nothing.
    virtual void ProbeExpiry() = 0;
    virtual int32_t GetExpiredCounter() const = 0;
    // The counter is 0 (below 0 does not count).
    virtual bool IsExpired() const = 0;
};

} // namespace Orvex
