// libFuzzer target for the BMP, DDS, PNG and JPEG image-data loaders (the
// JPEG pixels come from libjpeg-turbo; the target checks the header limits
// and the result's layout around it). Not part of the CMake build; from the
// repository root:
//
//   mkdir -p build-fuzz/images
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
//       fuzz/ImageDataFuzz.cpp core/files/ImageData.cpp core/files/PngDecoder.cpp core/files/JpegDecoder.cpp \
//       core/files/MemoryStreams.cpp core/files/Streams.cpp -lturbojpeg -o build-fuzz/image_fuzz
//   build-fuzz/image_fuzz -max_len=8192 -max_total_time=300 build-fuzz/images
//
// The first byte picks the loader; the rest is the file.
#include "core/files/ImageData.h"
#include "core/files/MemoryStreams.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    auto stream = std::make_shared<Orvex::CMemoryStreamReader>(data + 1, uint32_t(size - 1), "fuzz");
    std::shared_ptr<Orvex::SImageData> image;
    switch (data[0] % 4) {
    case 0:
        image = Orvex::SImageData::LoadBMP(stream);
        break;
    case 1:
        image = Orvex::SImageData::LoadDDS(stream);
        break;
    case 2:
        image = Orvex::SImageData::LoadPNG(stream);
        break;
    default:
        image = Orvex::SImageData::LoadJPEG(stream);
        break;
    }
    if (image) {
        const uint64_t pixels = uint64_t(image->width) * uint64_t(image->height);
        if (image->width <= 0 || image->height <= 0 || image->width > Orvex::SImageData::kMaxSide ||
            image->height > Orvex::SImageData::kMaxSide || image->pixels.size() != image->dataSize ||
            (image->dataSize != pixels * 3 && image->dataSize != pixels * 4))
            std::abort();
    }
    return 0;
}
