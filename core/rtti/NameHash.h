// A hash for short names (field names, object names) in hashed tables:
// a multiplicative pass over the bytes, in line, cheaper than the standard
// library's for names of a few bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Orvex {

inline size_t HashNameBytes(std::string_view name)
{
    uint64_t h = 0xcbf29ce484222325ull ^ name.size();
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

} // namespace Orvex
