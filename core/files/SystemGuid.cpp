#include "core/files/SystemGuid.h"

#include <cstring>
#include <random>

#include <pthread.h>
#include <sys/random.h>

namespace Orvex {

namespace SystemGuidFile {
namespace {

void FillRandom(uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t got = getrandom(bytes + done, count - done, 0);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    if (done < count) {
        // getrandom unavailable: fall back on the library's device source.
        std::random_device device;
        for (; done < count; ++done)
            bytes[done] = static_cast<uint8_t>(device());
    }
}

// Random bytes fetched from the system a few thousand at a time: one call
// serves 256 GUIDs. Each thread has its own; a forked child starts afresh
// so that it never hands out its parent's next GUIDs.
struct SRandomBuffer {
    uint8_t bytes[4096];
    size_t next = sizeof(bytes);
};

thread_local SRandomBuffer t_randomBuffer;

void ForgetBufferInChild() { t_randomBuffer.next = sizeof(t_randomBuffer.bytes); }

void TakeRandom(uint8_t* out, size_t count) {
    static const bool s_forkHandler = pthread_atfork(nullptr, nullptr, &ForgetBufferInChild) == 0;
    (void)s_forkHandler;
    SRandomBuffer& buffer = t_randomBuffer;
    if (buffer.next + count > sizeof(buffer.bytes)) {
        FillRandom(buffer.bytes, sizeof(buffer.bytes));
        buffer.next = 0;
    }
    std::memcpy(out, buffer.bytes + buffer.next, count);
    // Bytes handed out are not kept.
    std::memset(buffer.bytes + buffer.next, 0, count);
    buffer.next += count;
}

} // namespace
} // namespace SystemGuidFile

SSystemGuid& CreateSystemGuid(SSystemGuid& guid) {
    uint8_t bytes[16];
    SystemGuidFile::TakeRandom(bytes, sizeof(bytes));
    guid.data1 = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                 static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    guid.data2 = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
    guid.data3 = static_cast<uint16_t>(bytes[6] | bytes[7] << 8);
    guid.data3 = static_cast<uint16_t>((guid.data3 & 0x0FFF) | 0x4000); // version 4
    std::memcpy(guid.data4, bytes + 8, 8);
    guid.data4[0] = static_cast<uint8_t>((guid.data4[0] & 0x3F) | 0x80); // RFC 4122 variant
    return guid;
}

} // namespace Orvex
