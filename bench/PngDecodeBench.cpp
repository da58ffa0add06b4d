// The engine's PNG decoder against the image library's PNG reader on the
// same files, decoding to 8-bit red, green, blue, alpha. The files are
// generated at start-up (adaptive filters, dynamic deflate blocks): small
// icons, sprites with alpha, a palette image, photo-like backgrounds up to
// 2048 x 2048, and an interlaced one.
//
// Compare the "Orvex/<file>" and "Library/<file>" lines of one run.
#include "core/files/PngDecoder.h"
#include "tests/core/files/PngTestWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace PngDecodeBench {

using PngTestWriter::Bytes;
using PngTestWriter::Image;

struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed) {}
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // -amount .. amount
    int Jitter(int amount) { return int(Next() % uint32_t(2 * amount + 1)) - amount; }
};

// Smooth low-frequency shapes plus fine grain, like a painted or
// photographed background: compresses about as poorly as a photo does.
Image PhotoLike(uint32_t width, uint32_t height, bool alpha, uint32_t seed)
{
    Image img;
    img.width = width;
    img.height = height;
    img.colorType = alpha ? 6 : 2;
    img.depth = 8;
    const uint32_t channels = alpha ? 4 : 3;
    img.samples.resize(size_t(width) * height * channels);
    Noise noise(seed);
    const double fx = 6.2831853 / width, fy = 6.2831853 / height;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const double base = std::sin(x * fx * 1.3 + 0.4) * std::cos(y * fy * 0.9) + 0.5 * std::sin((x + y) * fx * 3.1);
            for (uint32_t c = 0; c < channels; ++c) {
                double v = 128 + 70 * base * (1.0 - 0.2 * c) + 40 * std::sin(y * fy * (2 + c) + c);
                if (c == 3)
                    v = ((x / 64 + y / 64) % 3 == 0) ? 255 : 128 + 100 * base;
                int s = int(v) + (c == 3 ? 0 : noise.Jitter(4));
                img.samples[(size_t(y) * width + x) * channels + c] = uint16_t(std::clamp(s, 0, 255));
            }
        }
    }
    return img;
}

// Flat-shaded shapes with transparent surroundings, like UI icons.
Image IconLike(uint32_t size, uint32_t seed)
{
    Image img;
    img.width = img.height = size;
    img.colorType = 6;
    img.depth = 8;
    img.samples.resize(size_t(size) * size * 4);
    Noise noise(seed);
    const double r = size * 0.42, cx = size / 2.0, cy = size / 2.0;
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            uint16_t* p = &img.samples[(size_t(y) * size + x) * 4];
            if (d > r + 1) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            const double shade = 1.0 - 0.5 * (y / double(size));
            p[0] = uint16_t(220 * shade);
            p[1] = uint16_t(((x / 4 + y / 4) % 2 ? 160 : 120) * shade);
            p[2] = uint16_t(60 * shade + (noise.Next() % 3));
            p[3] = uint16_t(d > r ? 255 * (r + 1 - d) : 255);
        }
    }
    return img;
}

Image PaletteLike(uint32_t size, uint32_t seed, Bytes& palette)
{
    Image img;
    img.width = img.height = size;
    img.colorType = 3;
    img.depth = 8;
    img.samples.resize(size_t(size) * size);
    Noise noise(seed);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            img.samples[size_t(y) * size + x] =
                uint16_t(((x / 16) * 7 + (y / 16) * 13 + (noise.Next() % 8 == 0 ? noise.Next() % 5 : 0)) % 256);
    palette.clear();
    for (int i = 0; i < 256; ++i)
        palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)});
    return img;
}

struct BenchFile {
    std::string name;
    Bytes png;
    size_t pixels;
};

const std::vector<BenchFile>& Files()
{
    static const std::vector<BenchFile> files = [] {
        std::vector<BenchFile> out;
        auto add = [&](const std::string& name, const Image& img, PngTestWriter::PngOptions options) {
            options.filter = PngTestWriter::FILTER_ADAPTIVE;
            options.deflate.block = PngTestWriter::Block::Dynamic;
            options.deflate.chainDepth = 32;
            options.idatChunkBytes = 8192;
            out.push_back({name, PngTestWriter::EncodePng(img, options), size_t(img.width) * img.height});
        };
        add("icon_32_rgba", IconLike(32, 1), {});
        add("icon_64_rgba", IconLike(64, 2), {});
        add("sprite_256_rgba", IconLike(256, 3), {});
        PngTestWriter::PngOptions paletteOptions;
        const Image palette = PaletteLike(512, 4, paletteOptions.palette);
        add("palette_512", palette, paletteOptions);
        add("background_1024x768_rgb", PhotoLike(1024, 768, false, 5), {});
        PngTestWriter::PngOptions interlaced;
        interlaced.interlace = true;
        add("background_1024x768_rgb_adam7", PhotoLike(1024, 768, false, 6), interlaced);
        add("overlay_1024x768_rgba", PhotoLike(1024, 768, true, 7), {});
        add("photo_2048x2048_rgb", PhotoLike(2048, 2048, false, 8), {});
        return out;
    }();
    return files;
}

void DecodeOrvex(benchmark::State& state, const BenchFile* file)
{
    std::vector<uint8_t> pixels;
    Orvex::SPngInfo info;
    for (auto _ : state) {
        int32_t status = Orvex::DecodePNG(pixels, info, file->png.data(), file->png.size());
        if (status != Orvex::PNG_OK) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file->pixels * 4));
    state.counters["file_KiB"] = double(file->png.size()) / 1024.0;
}

void DecodeLibrary(benchmark::State& state, const BenchFile* file)
{
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        stbi_uc* pixels = stbi_load_from_memory(file->png.data(), int(file->png.size()), &w, &h, &n, 4);
        if (pixels == nullptr) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file->pixels * 4));
    state.counters["file_KiB"] = double(file->png.size()) / 1024.0;
}

// Both decoders must agree on every file before anything is timed.
bool CheckFiles()
{
    for (const BenchFile& file : Files()) {
        std::vector<uint8_t> ours;
        Orvex::SPngInfo info;
        if (Orvex::DecodePNG(ours, info, file.png.data(), file.png.size()) != Orvex::PNG_OK) {
            std::fprintf(stderr, "%s: our decoder failed\n", file.name.c_str());
            return false;
        }
        int w = 0, h = 0, n = 0;
        stbi_uc* theirs = stbi_load_from_memory(file.png.data(), int(file.png.size()), &w, &h, &n, 4);
        const bool same = theirs != nullptr && std::equal(ours.begin(), ours.end(), theirs);
        stbi_image_free(theirs);
        if (!same) {
            std::fprintf(stderr, "%s: pixels differ\n", file.name.c_str());
            return false;
        }
    }
    return true;
}

const bool kRegistered = [] {
    if (!CheckFiles())
        std::abort();
    for (const BenchFile& file : Files()) {
        benchmark::RegisterBenchmark(("Orvex/" + file.name).c_str(), DecodeOrvex, &file)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Library/" + file.name).c_str(), DecodeLibrary, &file)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace PngDecodeBench
