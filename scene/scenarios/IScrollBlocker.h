// A scene object that a 2D scene asks before it scrolls by the pointer
// (CBaseScene2D::AddFollower): while it follows the pointer itself (a
// flashlight), the scene keeps still. Followers without this interface
// block scrolling while they are busy (IsAnimating).
#pragma once

namespace Orvex {

class IScrollBlocker {
public:
    virtual ~IScrollBlocker() = default;
    virtual bool IsFollowingPointer() = 0;
};

} // namespace Orvex
