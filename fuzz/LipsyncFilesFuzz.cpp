// libFuzzer target for the two binary lip-sync readers (character ".lipbcha"
// and timeline ".lipbtex"). Not part of the CMake build; from the
// repository root:
//
//   mkdir -p build-fuzz/lipsync
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
//       fuzz/LipsyncFilesFuzz.cpp gui/widgets/LipsyncFiles.cpp core/files/MemoryStreams.cpp \
//       core/files/Streams.cpp core/rtti/Log.cpp core/rtti/NumberText.cpp core/rtti/StringUtils.cpp \
//       -o build-fuzz/lipsync_fuzz
//   build-fuzz/lipsync_fuzz -dict=fuzz/LipsyncFiles.dict -max_len=4096 -malloc_limit_mb=64 \
//       -max_total_time=300 build-fuzz/lipsync
//
// The input is the file, given to both readers. A file either reads whole
// or gives nothing; whatever reads must write back to bytes that read as
// the same maps, and no shape may come from outside the file's names.
#include "core/files/MemoryStreams.h"
#include "core/rtti/Log.h"
#include "gui/widgets/LipsyncFiles.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Reads the input with one reader: a refusal leaves nothing; a file that
// reads holds at least elementBytes per element and writes back to bytes
// that read as the same map.
template <class Map, class Read, class Write>
void Check(const uint8_t* data, size_t size, size_t elementBytes, Read read, Write write) {
    Orvex::CMemoryStreamReader stream(data, uint32_t(size), "fuzz");
    Map map;
    if (!read(stream, map)) {
        if (!map.empty())
            std::abort();
        return;
    }
    if (map.size() * elementBytes > size)
        std::abort();
    Orvex::CMemoryStreamWriter writer;
    if (!write(writer, map))
        std::abort();
    Orvex::CMemoryStreamReader again(writer.GetData(), "again");
    Map copy;
    if (!read(again, copy) || copy != map)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Orvex;
    static const bool quiet = [] {
        SetLogSink([](ELogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;

    // Every shape takes a 4-byte mapping; every timeline entry 8 bytes.
    Check<LipsyncShapes>(data, size, 4, LipsyncFiles::ReadBinaryCharacter, LipsyncFiles::WriteBinaryCharacter);
    Check<LipsyncTimeline>(data, size, 8, LipsyncFiles::ReadBinaryTimeline, LipsyncFiles::WriteBinaryTimeline);
    return 0;
}
