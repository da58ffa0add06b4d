// Fresh system GUIDs are random version-4 GUIDs, never handed out twice: not
// by one thread, not by two, not by a forked child and its parent.
#include "core/files/SystemGuid.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace Orvex {
namespace SystemGuidTest_ {

std::array<uint8_t, 16> Take() {
    SSystemGuid guid;
    CreateSystemGuid(guid);
    std::array<uint8_t, 16> bytes{};
    std::memcpy(bytes.data(), &guid.data1, 4);
    std::memcpy(bytes.data() + 4, &guid.data2, 2);
    std::memcpy(bytes.data() + 6, &guid.data3, 2);
    std::memcpy(bytes.data() + 8, guid.data4, 8);
    return bytes;
}

TEST(SystemGuid, ManyGuidsAreDistinctVersionFourGuids) {
    std::set<std::array<uint8_t, 16>> seen;
    for (int i = 0; i < 3000; ++i) { // spans several fetches from the system
        SSystemGuid guid;
        CreateSystemGuid(guid);
        EXPECT_EQ(guid.data3 & 0xF000, 0x4000);
        EXPECT_EQ(guid.data4[0] & 0xC0, 0x80);
        std::array<uint8_t, 16> bytes = Take();
        EXPECT_TRUE(seen.insert(bytes).second) << "GUID handed out twice at " << i;
    }
    // Threads draw their own.
    std::vector<std::array<uint8_t, 16>> others(2000);
    std::thread worker([&others] {
        for (auto& bytes : others)
            bytes = Take();
    });
    worker.join();
    for (const auto& bytes : others)
        EXPECT_TRUE(seen.insert(bytes).second);
}

TEST(SystemGuid, AForkedChildDoesNotRepeatItsParentsGuids) {
    Take(); // the parent has random bytes in store
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::array<uint8_t, 16> bytes = Take();
        const bool written = write(fds[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    std::array<uint8_t, 16> fromChild{};
    const ssize_t got = read(fds[0], fromChild.data(), fromChild.size());
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(fromChild.size()));
    EXPECT_NE(Take(), fromChild);
}

} // namespace SystemGuidTest_
} // namespace Orvex
