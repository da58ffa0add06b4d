// What code below the zoom contents asks of a close-up's content: whether
// it is shown, and its expiry counter, which actions count down.
// CZoomContent implements it; callers reach it by cross-casting a scene
// object.
#pragma once

#include <cstdint>

namespace Orvex {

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
