#include "core/rtti/NameHash.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace Orvex {
namespace {

// Hashed tables index by the low bits. Names that share a prefix and differ
// only in a number at their end (siblings "Item0".."Item98", "Object12")
// must spread over the slots of a small table about as random values would;
// when they did not, a table of 99 siblings probed through one long run.
TEST(NameHash, NumberedNamesSpreadOverTheLowBits) {
    const char* patterns[] = {"%d", "x%d", "Sub%d", "Item%d", "Object%d", "Position_%d", "Group_%d_long_name"};
    for (const char* pattern : patterns) {
        for (size_t slots : {128u, 256u, 1024u}) {
            std::set<size_t> used;
            for (int i = 0; i < 99; ++i) {
                char name[64];
                std::snprintf(name, sizeof name, pattern, i);
                used.insert(HashNameBytes(name) & (slots - 1));
            }
            // Random values would fill about 69, 82 and 94 of them.
            const size_t expected = slots == 128 ? 50 : slots == 256 ? 65 : 80;
            EXPECT_GE(used.size(), expected) << pattern << " over " << slots << " slots";
        }
    }
}

TEST(NameHash, EveryByteAndTheLengthCount) {
    const std::string base = "abcdefghijklmnopq";
    std::set<size_t> seen;
    for (size_t length = 0; length <= base.size(); ++length) {
        EXPECT_TRUE(seen.insert(HashNameBytes(std::string_view(base).substr(0, length))).second) << length;
        for (size_t at = 0; at < length; ++at) {
            std::string changed = base.substr(0, length);
            changed[at] ^= 1;
            EXPECT_NE(HashNameBytes(changed), HashNameBytes(base.substr(0, length))) << length << " " << at;
        }
    }
    EXPECT_NE(HashNameBytes(std::string_view("a\0", 2)), HashNameBytes("a"));
}

} // namespace
} // namespace Orvex
