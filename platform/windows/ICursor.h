// The mouse-cursor service, as far as the engine root calls it.
#pragma once

#include <cstdint>
#include <string>

namespace Orvex {

class ICursor {
public:
    virtual ~ICursor() = default;
    // Shows the named cursor on a layer (the highest layer wins); an empty
    // name clears the layer.
    virtual void SetNamedCursor(int32_t layer, const std::string& name) = 0;
    // The pointer entered the window: show the cursor again.
    virtual void Refresh() {}
    // The pointer left the window: hide the cursor's scene object.
    virtual void HideCursorObject() {}
};

} // namespace Orvex
