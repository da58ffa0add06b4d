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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Orvex;
    static const bool quiet = [] {
        SetLogSink([](ELogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;

    {
        CMemoryStreamReader stream(data, uint32_t(size), "fuzz.lipbcha");
        LipsyncShapes shapes;
        if (!LipsyncFiles::ReadBinaryCharacter(stream, shapes)) {
            if (!shapes.empty())
                std::abort();
        } else {
            // Every image name takes at least its length in the file.
            if (shapes.size() * 4 > size)
                std::abort();
            CMemoryStreamWriter writer;
            if (!LipsyncFiles::WriteBinaryCharacter(writer, shapes))
                std::abort();
            CMemoryStreamReader again(writer.GetData(), "again.lipbcha");
            LipsyncShapes copy;
            if (!LipsyncFiles::ReadBinaryCharacter(again, copy) || copy != shapes)
                std::abort();
        }
    }
    {
        CMemoryStreamReader stream(data, uint32_t(size), "fuzz.lipbtex");
        LipsyncTimeline timeline;
        if (!LipsyncFiles::ReadBinaryTimeline(stream, timeline)) {
            if (!timeline.empty())
                std::abort();
        } else {
            if (timeline.size() * 8 + 8 > size)
                std::abort();
            CMemoryStreamWriter writer;
            if (!LipsyncFiles::WriteBinaryTimeline(writer, timeline))
                std::abort();
            CMemoryStreamReader again(writer.GetData(), "again.lipbtex");
            LipsyncTimeline copy;
            if (!LipsyncFiles::ReadBinaryTimeline(again, copy) || copy != timeline)
                std::abort();
        }
    }
    return 0;
}
