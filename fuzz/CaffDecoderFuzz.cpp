// libFuzzer target for the CAF decoder and the Apple Lossless decoder under
// it: Probe, Open, then reads and seeks over the input as an audio file. Not
// part of the CMake build; from the repository root:
//
//   mkdir -p build-fuzz/caf && cp tests/data/audio/*.caf build-fuzz/caf/
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
//       fuzz/CaffDecoderFuzz.cpp audio/CaffDecoder.cpp audio/DecoderBase.cpp \
//       shim/alac/AlacDecoder.cpp core/rtti/Log.cpp core/rtti/NumberText.cpp \
//       core/files/CriticalSection.cpp -o build-fuzz/caf_fuzz
//   build-fuzz/caf_fuzz -dict=fuzz/CaffDecoder.dict -max_len=65536 -rss_limit_mb=2048 -malloc_limit_mb=64 \
//       -max_total_time=600 build-fuzz/caf
//
// Probe must leave the file where it was, and every read must deliver at
// most what it asked for; -malloc_limit_mb catches allocations sized by the
// input.
#include "audio/CaffDecoder.h"
#include "core/rtti/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Orvex;

// The input as a file, with the engine file's seek answers (1 moved, 0
// refused).
class CMemoryAudioFile final : public IAudioFile {
public:
    CMemoryAudioFile(const uint8_t* data, size_t size) : m_bytes(data, data + size) {}

    bool IsOpen() override { return true; }
    uint32_t GetSize() override { return static_cast<uint32_t>(m_bytes.size()); }
    int32_t Tell() override { return static_cast<int32_t>(m_position); }
    std::string GetName() override { return "fuzz.caf"; }
    int32_t Read(void* buffer, uint32_t count) override {
        const size_t n = std::min<size_t>(count, m_bytes.size() - m_position);
        if (n)
            std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        return static_cast<int32_t>(n);
    }
    bool Skip(uint32_t count) override {
        if (count > m_bytes.size() - m_position)
            return false;
        m_position += count;
        return true;
    }
    int32_t Seek(int32_t offset, int32_t origin) override {
        const int64_t base = origin == 0   ? 0
                             : origin == 1 ? static_cast<int64_t>(m_position)
                                           : static_cast<int64_t>(m_bytes.size());
        return SeekAbsolute(static_cast<int32_t>(base + offset));
    }
    int32_t SeekAbsolute(int32_t position) override {
        if (position < 0 || static_cast<size_t>(position) > m_bytes.size())
            return 0;
        m_position = static_cast<size_t>(position);
        return 1;
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        SetLogSink([](ELogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size > (1u << 24))
        return 0;
    auto file = std::make_shared<CMemoryAudioFile>(data, size);
    cCaffDecoder decoder;
    decoder.Probe(file);
    if (file->Tell() != 0)
        std::abort(); // Probe must leave the file where it was
    if (!decoder.Open(file))
        return 0;
    const uint32_t length = decoder.GetLength();
    // Reads of a few sizes from the start and from a seek into the middle;
    // each delivers at most what it asked for.
    std::vector<uint8_t> buffer(40000);
    uint32_t delivered = 0;
    uint32_t total = 0;
    for (int i = 0; i < 64; ++i) {
        const uint32_t ask = i % 3 == 0 ? 40000 : i % 3 == 1 ? 4097 : 3;
        if (!decoder.Read(buffer.data(), ask, delivered))
            break;
        if (delivered > ask)
            std::abort();
        total += delivered;
        if (delivered == 0 || total >= length)
            break;
    }
    if (length > 0 && decoder.Seek(length / 2)) {
        decoder.Read(buffer.data(), 40000, delivered);
        if (delivered > 40000)
            std::abort();
    }
    return 0;
}
