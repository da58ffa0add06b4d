// The key and character records the widget input manager hands to every
// widget of a hierarchy.
#pragma once

#include <cstdint>

namespace Orvex {

struct SKeyEventRecord {
    int32_t key = 0;        // engine key code
    uint32_t modifiers = 0; // modifier-key bits
};

struct SCharEventRecord {
    uint32_t character = 0; // UTF-32 code point
};

} // namespace Orvex
