// A hash for short names (field names, object names) in hashed tables:
// a multiplicative pass over the bytes eight at a time, in line, cheaper
// than the standard library's for names of a few bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Orvex {

inline size_t HashNameBytes(std::string_view name) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ name.size();
    const char* p = name.data();
    size_t left = name.size();
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    if (left) {
        // The last bytes through loads that overlap rather than one at a
        // time: every byte is covered and the length is in h already.
        uint64_t word;
        if (left >= 4) {
            uint32_t low, high;
            std::memcpy(&low, p, 4);
            std::memcpy(&high, p + left - 4, 4);
            word = low | (static_cast<uint64_t>(high) << 32);
        } else {
            word = static_cast<unsigned char>(p[0]) |
                   (static_cast<uint64_t>(static_cast<unsigned char>(p[left / 2])) << 8) |
                   (static_cast<uint64_t>(static_cast<unsigned char>(p[left - 1])) << 16);
        }
        h = (h ^ word) * 0xC4CEB9FE1A85EC53ull;
    }
    // A multiply carries a byte's change only towards the high bits, while
    // tables index by the low ones: fold the high half down and mix once
    // more, so that names differing only in their last bytes ("Item7",
    // "Item8") spread over every slot rather than a few.
    // (Shifts of 33, not 32: after the loop's own fold a second fold by 32
    // would undo it.)
    h ^= h >> 33;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 33;
    return static_cast<size_t>(h);
}

} // namespace Orvex
