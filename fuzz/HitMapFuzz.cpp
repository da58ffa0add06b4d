// libFuzzer target for the hit-map bitmap reader. Not part of the CMake
// build; from the repository root:
//
//   mkdir -p build-fuzz/hitmaps
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
//       fuzz/HitMapFuzz.cpp scene/scenarios/HitMap.cpp core/files/MemoryStreams.cpp core/files/Streams.cpp \
//       core/rtti/Log.cpp core/rtti/NumberText.cpp -o build-fuzz/hitmap_fuzz
//   build-fuzz/hitmap_fuzz -max_len=4096 -malloc_limit_mb=64 -max_total_time=300 build-fuzz/hitmaps
//
// The input is the file. A mask that reads must have a size, rows of the
// stated length with cleared padding, a set-pixel look-up that ends at the
// count, and must write back to bytes that read as the same mask.
#include "core/files/MemoryStreams.h"
#include "core/rtti/Log.h"
#include "scene/scenarios/HitMap.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Orvex::SetLogSink([](Orvex::ELogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;

    Orvex::CMemoryStreamReader stream(data, uint32_t(size), "fuzz");
    Orvex::CHitMap map(stream);
    const auto& image = map.GetImage();
    if (!map.IsValid()) {
        if (map.GetWidth() != 0 || map.GetSetPixelCount() != 0 || map.HitTest(0.5f, 0.5f))
            std::abort();
        return 0;
    }
    const int32_t width = map.GetWidth();
    const int32_t height = map.GetHeight();
    const uint32_t rowBytes = image->GetRowBytes();
    if (width <= 0 || height <= 0 || image->GetBits().size() != size_t(rowBytes) * size_t(height))
        std::abort();
    for (int32_t y = 0; y < height; ++y)
        for (uint32_t bit = uint32_t(width); bit < rowBytes * 8; ++bit)
            if (image->GetBits()[size_t(y) * rowBytes + bit / 8] & (0x80 >> (bit % 8)))
                std::abort();
    const int32_t count = map.GetSetPixelCount();
    int32_t column = 0, row = 0;
    if (count > 0 && (!map.GetSetPixel(count - 1, column, row) || column >= width || row >= height))
        std::abort();
    if (map.GetSetPixel(count, column, row))
        std::abort();
    map.HitTest(1.0f, 1.0f);
    map.HitTest(-0.5f, 2.0f);

    Orvex::CMemoryStreamWriter writer;
    if (!image->WriteBmp(writer))
        std::abort();
    Orvex::CMemoryStreamReader again(writer.GetData(), "again");
    Orvex::CHitmapImage copy(again);
    if (!copy.IsValid() || copy.GetBits() != image->GetBits() || copy.GetWidth() != width)
        std::abort();
    return 0;
}
