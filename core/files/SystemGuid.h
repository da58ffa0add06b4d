// Fresh system GUIDs: 16 random bytes in the system GUID layout (a 32-bit
// word, two 16-bit words, eight bytes), marked as random (version 4) GUIDs.
#pragma once

#include <cstdint>

namespace Orvex {

struct SSystemGuid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};

// Fills the record with a new GUID and returns it.
SSystemGuid& CreateSystemGuid(SSystemGuid& guid);

} // namespace Orvex
