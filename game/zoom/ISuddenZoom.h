// What code below the sudden-zoom objects asks of one: to start its zoom.
#pragma once

namespace Orvex {

class ISuddenZoom {
public:
    virtual ~ISuddenZoom() = default;

    // Starts the object's zoom scenario on its scene; false when it is
    // already zooming or its own references do not resolve.
    virtual bool Start() = 0;
};

} // namespace Orvex
