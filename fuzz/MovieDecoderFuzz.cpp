// libFuzzer target for the movie decoders (Ogg Theora, and WebM when the
// input starts with an EBML header): the input is written as a loose file
// and played through the engine's real file system and graphics renderer:
// Open, Start, then DecodeTo forwards and back, each frame copied into a
// texture in memory. Built by CMake with -DORVEX_FUZZ=ON (clang); from the
// repository root:
//
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DORVEX_FUZZ=ON -DORVEX_TESTS=OFF \
//       -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
//   cmake --build build/fuzz --target MovieDecoderFuzz
//   mkdir -p build/fuzz/movie-corpus
//   build/fuzz/MovieDecoderFuzz -max_len=65536 -rss_limit_mb=2048 -malloc_limit_mb=512 \
//       -max_total_time=600 build/fuzz/movie-corpus
//
// Seed the corpus with small .ogv and .webm files (the movie tests make
// theirs with libtheora's and libvpx's encoders). Every DecodeTo run must
// end, and no allocation may follow a size the file claims beyond itself.
#include "FuzzEngineSupport.h"

#include "Source/LowLevel/IRendererRes.h"
#include "tests/video/MemoryTexture.h"
#include "video/MovieDecoder.h"
#include "video/OggDecoder.h"
#include "video/WebmDecoder.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrvexFuzz::SEngine& engine = OrvexFuzz::Engine();
    const bool webm = size >= 4 && data[0] == 0x1A && data[1] == 0x45 && data[2] == 0xDF && data[3] == 0xA3;
    const std::string path = (engine.folder / (webm ? "Data/fuzz.webm" : "Data/fuzz.ogv")).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    std::unique_ptr<Orvex::CMovieDecoder> decoder;
    if (webm)
        decoder = std::make_unique<Orvex::CWebmDecoder>();
    else
        decoder = std::make_unique<Orvex::COggDecoder>();
    if (!decoder->Open(path) || !decoder->Start())
        return 0;
    int32_t width = 0, height = 0;
    std::shared_ptr<Orvex::ITexture> texture;
    if (decoder->GetFrameSize(&width, &height) && width > 0 && height > 0 && width <= 512 && height <= 512)
        texture = std::make_shared<OrvexTest::CMemoryTexture>(uint16_t(width + (size & 2 ? 3 : 0)), uint16_t(height),
                                                              size & 1 ? 0 : 11);
    for (int step = 0; step < 40 && decoder->DecodeTo(0.05f, false); ++step)
        if (texture)
            decoder->CopyFrameToTexture(texture);
    decoder->DecodeTo(0.02f, true);
    if (texture)
        decoder->CopyFrameToTexture(texture);
    decoder->Rewind();
    decoder->Stop();
    return 0;
}
