// libFuzzer target for the compressed-texture readers (PVR with PVRTC, PKM
// with ETC1, DDS headers). Not part of the CMake build; from the repository
// root:
//
//   mkdir -p build-fuzz/textures
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
//       fuzz/TextureReadersFuzz.cpp Source/LowLevel/TextureReaders.cpp graphics/resources/GfxStream.cpp \
//       core/rtti/Log.cpp core/rtti/NumberText.cpp -o build-fuzz/texture_fuzz
//   build-fuzz/texture_fuzz -max_len=4096 -max_total_time=300 build-fuzz/textures
//
// The first byte picks the reader and the decode flag; the rest is the file.
#include "Source/LowLevel/TextureReaders.h"
#include "core/rtti/Log.h"
#include "graphics/resources/GfxStream.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const bool quiet = (Orvex::SetLogSink([](Orvex::ELogLevel, const std::string&) {}), true);
    (void)quiet;
    Orvex::CGfxStream stream(data + 1, uint32_t(size - 1));
    Orvex::STextureImage image;
    const bool decode = (data[0] & 4) != 0;
    uint32_t width = 0, height = 0;
    switch (data[0] % 4) {
    case 0:
        // Decoded PVRTC and RGBA 8888 both answer 4 bytes per pixel.
        if (Orvex::ReadPVR(stream, image, decode) && image.format == 2 &&
            image.pixels.size() != size_t(image.width) * image.height * 4)
            std::abort();
        break;
    case 1:
        if (Orvex::ReadPKM(stream, image, decode) && decode &&
            image.pixels.size() != size_t(image.width) * image.height * 4)
            std::abort();
        break;
    case 2:
        Orvex::CheckPVRHeader(stream, width, height);
        stream.Seek(0);
        Orvex::CheckPKMHeader(stream, width, height);
        break;
    default:
        if (size - 1 >= Orvex::kDDSHeaderSize) {
            Orvex::SDDSInfo info;
            Orvex::ParseDDSHeader(data + 1, decode, decode ? Orvex::DDS_RULES_D3D9 : Orvex::DDS_RULES_NULL, info, "f");
        }
        break;
    }
    return 0;
}
