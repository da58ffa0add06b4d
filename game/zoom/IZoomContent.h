// What code below the zoom layer asks of a close-up's content: whether it
// is shown and whether its "Expired Counter" ran out. CZoomContent
// implements it; callers reach it by cross-casting a scene object.
#pragma once

namespace Orvex {

class IZoomContent {
public:
    virtual ~IZoomContent() = default;

    // The "Shown" flag.
    virtual bool IsShown() const = 0;
    // "Expired Counter" equals 0.
    virtual bool IsExpired() const = 0;
};

} // namespace Orvex
