// libFuzzer target for the engine's PNG decoder. Not part of the CMake
// build; from the repository root:
//
//   mkdir -p build-fuzz/corpus
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
//       -I. -Itests fuzz/PngDecoderFuzz.cpp core/files/PngDecoder.cpp -o build-fuzz/png_fuzz
//   clang++ -std=c++20 -O1 -DPNG_FUZZ_WRITE_SEEDS -I. -Itests fuzz/PngDecoderFuzz.cpp \
//       core/files/PngDecoder.cpp -o build-fuzz/png_seeds && build-fuzz/png_seeds build-fuzz/corpus
//   build-fuzz/png_fuzz -max_len=65536 -rss_limit_mb=4096 -max_total_time=600 build-fuzz/corpus
//
// Add -DPNG_FUZZ_COMPARE_STB (and -lz at the end) to the first command to
// compare every image both decoders accept with the image library's PNG
// reader: pixels must be equal. Only files whose deflate data a strict
// inflater (zlib) accepts are compared, since the two readers treat invalid
// codes differently (symbols 286 and 287 are skipped here, read as a
// length-0 match there); colour keys beyond the sample range are left out
// too, the library reading only their low byte.
#include "core/files/PngDecoder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef PNG_FUZZ_COMPARE_STB
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#include <zlib.h>
#endif

#ifdef PNG_FUZZ_WRITE_SEEDS
#include "core/files/PngTestWriter.h"
#endif

namespace {

#ifdef PNG_FUZZ_COMPARE_STB
// True when a grey or RGB colour key holds a value the samples cannot take.
bool KeyOutOfRange(const uint8_t* data, size_t size, const Orvex::SPngInfo& info) {
    if (info.colorType != 0 && info.colorType != 2)
        return false;
    const uint32_t maxValue = (1u << info.bitDepth) - 1;
    size_t pos = 33;
    while (pos + 8 <= size) {
        uint32_t len = (uint32_t(data[pos]) << 24) | (uint32_t(data[pos + 1]) << 16) | (uint32_t(data[pos + 2]) << 8) |
                       data[pos + 3];
        if (len > size - pos - 8)
            return false;
        if (std::memcmp(data + pos + 4, "tRNS", 4) == 0) {
            const uint8_t* body = data + pos + 8;
            for (uint32_t i = 0; i + 1 < len; i += 2)
                if (((uint32_t(body[i]) << 8) | body[i + 1]) > maxValue)
                    return true;
        }
        if (size - pos - 8 - len < 4)
            return false;
        pos += 12 + size_t(len);
    }
    return false;
}

// The IDAT data, and whether a strict inflater takes them as one complete
// raw deflate stream behind the 2-byte zlib header.
bool StrictlyValidDeflate(const uint8_t* data, size_t size) {
    std::vector<uint8_t> idat;
    size_t pos = 33;
    while (pos + 8 <= size) {
        uint32_t len = (uint32_t(data[pos]) << 24) | (uint32_t(data[pos + 1]) << 16) | (uint32_t(data[pos + 2]) << 8) |
                       data[pos + 3];
        if (len > size - pos - 8)
            break;
        if (std::memcmp(data + pos + 4, "IDAT", 4) == 0)
            idat.insert(idat.end(), data + pos + 8, data + pos + 8 + len);
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0 || size - pos - 8 - len < 4)
            break;
        pos += 12 + size_t(len);
    }
    if (idat.size() < 2)
        return false;
    z_stream z = {};
    if (inflateInit2(&z, -15) != Z_OK)
        return false;
    std::vector<uint8_t> out(1 << 16);
    z.next_in = idat.data() + 2;
    z.avail_in = uInt(idat.size() - 2);
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_BUF_ERROR && z.avail_out == 0)
            rc = Z_OK;
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

void CompareWithLibrary(const uint8_t* data, size_t size, const Orvex::SPngInfo& info,
                        const std::vector<uint8_t>& ours) {
    if (!StrictlyValidDeflate(data, size))
        return;
    int w = 0, h = 0, n = 0;
    stbi_uc* theirs = stbi_load_from_memory(data, int(size), &w, &h, &n, 4);
    if (theirs == nullptr)
        return;
    if (uint32_t(w) != info.width || uint32_t(h) != info.height) {
        std::fprintf(stderr, "size differs: %ux%u against %dx%d\n", info.width, info.height, w, h);
        std::abort();
    }
    const bool skipAlpha = KeyOutOfRange(data, size, info);
    for (size_t i = 0; i < ours.size(); ++i) {
        if (skipAlpha && i % 4 == 3)
            continue;
        if (ours[i] != theirs[i]) {
            std::fprintf(stderr, "pixel byte %zu differs: %d against %d (colour type %u, depth %u, interlace %u)\n", i,
                         ours[i], theirs[i], info.colorType, info.bitDepth, info.interlace);
            std::abort();
        }
    }
    stbi_image_free(theirs);
}
#endif

} // namespace

#ifndef PNG_FUZZ_WRITE_SEEDS
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> pixels;
    Orvex::SPngInfo info;
    int32_t status = Orvex::DecodePNG(pixels, info, data, size);
    if (status == Orvex::PNG_OK) {
        if (pixels.size() != size_t(info.width) * info.height * 4)
            std::abort();
#ifdef PNG_FUZZ_COMPARE_STB
        CompareWithLibrary(data, size, info, pixels);
#endif
    } else if (!pixels.empty()) {
        std::abort();
    }
    return 0;
}
#else
// Writes a starting corpus: small files of every colour type and depth,
// interlaced and not, with each kind of deflate block.
int main(int argc, char** argv) {
    using namespace PngTestWriter;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
        return 1;
    }
    const uint8_t kinds[][2] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                                {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
    uint32_t seed = 1;
    int count = 0;
    for (const auto& kind : kinds) {
        for (int interlace = 0; interlace < 2; ++interlace) {
            for (int block = 0; block < 4; ++block) {
                Image img;
                img.width = 5 + seed % 7;
                img.height = 3 + seed % 5;
                img.colorType = kind[0];
                img.depth = kind[1];
                const uint32_t channels = Channels(img.colorType);
                const uint32_t range = img.colorType == 3 ? 1u << std::min<uint32_t>(img.depth, 4) : 1u << img.depth;
                for (size_t i = 0; i < size_t(img.width) * img.height * channels; ++i) {
                    seed = seed * 1664525u + 1013904223u;
                    img.samples.push_back(uint16_t(((seed >> 8) % 4 == 0 ? (seed >> 12) : i / 3) % range));
                }
                PngOptions options;
                options.interlace = interlace == 1;
                options.deflate.block = Block(block);
                options.deflate.blockBytes = 40;
                if (img.colorType == 3) {
                    for (uint32_t i = 0; i < range; ++i)
                        options.palette.insert(options.palette.end(), {uint8_t(i * 9), uint8_t(200 - i), uint8_t(i)});
                    options.trns = {0, 128};
                } else if (img.colorType == 0 && block == 1) {
                    options.trns = {0, uint8_t(img.samples[0])};
                } else if (img.colorType == 2 && block == 1) {
                    options.trns = {0, uint8_t(img.samples[0]), 0, uint8_t(img.samples[1]), 0, uint8_t(img.samples[2])};
                }
                Bytes png = EncodePng(img, options);
                char name[512];
                std::snprintf(name, sizeof(name), "%s/seed_%03d.png", argv[1], count++);
                FILE* f = std::fopen(name, "wb");
                if (!f)
                    return 1;
                std::fwrite(png.data(), 1, png.size(), f);
                std::fclose(f);
            }
        }
    }
    std::printf("%d seeds\n", count);
    return 0;
}
#endif
