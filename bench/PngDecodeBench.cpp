// The engine's PNG decoder against the image library's PNG reader on the
// same files, decoding to 8-bit red, green, blue, alpha. The files are
// generated at start-up (adaptive filters, dynamic deflate blocks): small
// icons, sprites with alpha, a palette image, photo-like backgrounds up to
// 2048 x 2048, and an interlaced one.
//
// Compare the "Orvex/<file>" and "Library/<file>" lines of one run.
//
// Beside them: libspng (the stronger peer) and files made by other encoders:
// libpng at several compression levels and filter strategies, and the PNG
// icons a Debian install holds under /usr/share (read, never written).
// "Paired/<file>" decodes the file with the engine's decoder, libspng and
// stb_image in shuffled order each round and reports medians and the ratios
// to the engine's decoder. A file goes in only when all three decoders give
// the same pixels.
#include "core/files/PngDecoder.h"
#include "tests/core/files/PngTestWriter.h"

#include "PairedRounds.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <spng.h>

#include <filesystem>
#include <fstream>
#include <system_error>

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

// A xorshift generator: the same seed gives the same sequence, so the generated images are the
// same from run to run. The seed must not be zero, because shifts and xors would keep the state at
// zero.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed) {}
    uint32_t Next() {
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
Image PhotoLike(uint32_t width, uint32_t height, bool alpha, uint32_t seed) {
    Image img;
    img.width = width;
    img.height = height;
    img.colorType = alpha ? 6 : 2;
    img.depth = 8;
    const uint32_t channels = alpha ? 4 : 3;
    // The cast makes the product size_t from the first factor on, so it does not wrap in 32 bits.
    img.samples.resize(size_t(width) * height * channels);
    Noise noise(seed);
    // One full turn of the sine spans the image, so the shapes scale with its size and the factors
    // below are waves per width or height.
    const double fx = 6.2831853 / width, fy = 6.2831853 / height;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const double base =
                std::sin(x * fx * 1.3 + 0.4) * std::cos(y * fy * 0.9) + 0.5 * std::sin((x + y) * fx * 3.1);
            for (uint32_t c = 0; c < channels; ++c) {
                double v = 128 + 70 * base * (1.0 - 0.2 * c) + 40 * std::sin(y * fy * (2 + c) + c);
                // Alpha replaces the colour formula. Diagonal bands of 64-pixel tiles are fully
                // opaque and the rest follow the smooth base, so both constant and changing alpha
                // occur. It gets no grain, and no random number is drawn for it.
                if (c == 3)
                    v = ((x / 64 + y / 64) % 3 == 0) ? 255 : 128 + 100 * base;
                int s = int(v) + (c == 3 ? 0 : noise.Jitter(4));
                // The base can reach about 1.5 either way, so alpha can run from about -22 to 278
                // before this clamp brings it into a byte.
                img.samples[(size_t(y) * width + x) * channels + c] = uint16_t(std::clamp(s, 0, 255));
            }
        }
    }
    return img;
}

// Flat-shaded shapes with transparent surroundings, like UI icons.
Image IconLike(uint32_t size, uint32_t seed) {
    Image img;
    img.width = img.height = size;
    img.colorType = 6;
    img.depth = 8;
    img.samples.resize(size_t(size) * size * 4);
    Noise noise(seed);
    // The disc covers 84 percent of the width, which leaves a transparent margin on each side. For
    // size 32 the radius is 13.44.
    const double r = size * 0.42, cx = size / 2.0, cy = size / 2.0;
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            uint16_t* p = &img.samples[(size_t(y) * size + x) * 4];
            // Pixels more than one past the radius are zero in all four channels, which gives long
            // uniform runs around the shape.
            if (d > r + 1) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            const double shade = 1.0 - 0.5 * (y / double(size));
            p[0] = uint16_t(220 * shade);
            // A checker of 4-pixel squares, darkened by a shade that falls from 1 at the top
            // towards 0.5 at the bottom.
            p[1] = uint16_t(((x / 4 + y / 4) % 2 ? 160 : 120) * shade);
            p[2] = uint16_t(60 * shade + (noise.Next() % 3));
            // The last pixel of the radius fades out: at d = r + 0.5 alpha is 127, and at d = r +
            // 1 it is 0.
            p[3] = uint16_t(d > r ? 255 * (r + 1 - d) : 255);
        }
    }
    return img;
}

// Returns palette indices as samples and writes the matching colours to the palette argument,
// replacing what it held. The two belong together when the file is encoded.
Image PaletteLike(uint32_t size, uint32_t seed, Bytes& palette) {
    Image img;
    img.width = img.height = size;
    img.colorType = 3;
    img.depth = 8;
    img.samples.resize(size_t(size) * size);
    Noise noise(seed);
    // Each 16-pixel tile has one index, and about one pixel in eight is moved up by 0 to 4. The
    // remainder keeps the sum in a byte: the last tile of a 512 image gives 31 * 7 + 31 * 13 =
    // 620, which wraps to 108.
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            img.samples[size_t(y) * size + x] =
                uint16_t(((x / 16) * 7 + (y / 16) * 13 + (noise.Next() % 8 == 0 ? noise.Next() % 5 : 0)) % 256);
    palette.clear();
    // All 256 entries are written, so no index can fall outside the palette. The third channel
    // wraps: entry 100 gives 300, stored as 44.
    for (int i = 0; i < 256; ++i)
        palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)});
    return img;
}

// The pixel count is width times height. It scales the throughput figures and picks the iteration
// count, and the decoders do not use it.
struct BenchFile {
    std::string name;
    Bytes png;
    size_t pixels;
};

// --- files from other encoders ---------------------------------------------------

void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
    // The pointer is the output buffer that WriteWithLibpng handed to png_set_write_fn. libpng
    // delivers the file in pieces, so each call appends.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// With a null flush function libpng would fall back to its own, which treats the output pointer as
// a FILE, while here it is a byte buffer.
void FlushNothing(png_structp) {}

// Borrows everything: the buffers and row pointers belong to EncodeWithLibpng and must live until
// the write has ended.
struct LibpngJob {
    Bytes* out;
    uint32_t width, height;
    int colorType, level, filters;
    png_bytep* rows;
};

// Runs libpng on one prepared job; false when libpng gave up.
bool WriteWithLibpng(png_structp png, png_infop info, const LibpngJob* job) {
    // An error inside libpng jumps back to this point with a non-zero value. The jump skips
    // destructors, so this function keeps no local objects, and what needs cleaning up stays in
    // the caller. A new call into libpng that can fail belongs below this line.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, job->out, AppendToBytes, FlushNothing);
    png_set_IHDR(png, info, job->width, job->height, 8, job->colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Level and filters have to be set before the rows are written, as they steer how those are
    // compressed.
    png_set_compression_level(png, job->level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, job->filters);
    png_write_info(png, info);
    png_write_image(png, job->rows);
    png_write_end(png, nullptr);
    return true;
}

// The image (8-bit RGB or RGBA) written by libpng with the given zlib level
// and filter set; empty on failure.
Bytes EncodeWithLibpng(const Image& img, int level, int filters) {
    // Any colour type other than 6 is read as three channels, so a palette image must not be
    // passed in.
    const uint32_t channels = img.colorType == 6 ? 4 : 3;
    std::vector<uint8_t> rows(size_t(img.width) * img.height * channels);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = uint8_t(img.samples[i]);
    // libpng takes the image as one pointer per row. These point into rows, which must not be
    // resized after this.
    std::vector<png_bytep> pointers(img.height);
    for (uint32_t y = 0; y < img.height; ++y)
        pointers[y] = rows.data() + size_t(y) * img.width * channels;
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const LibpngJob job{&out,  img.width, img.height,     channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                        level, filters,   pointers.data()};
    // A failed creation leaves a null pointer and stops the chain before libpng is used.
    const bool ok = png && info && WriteWithLibpng(png, info, &job);
    // Runs on success and failure alike and frees both structs. It accepts null pointers, so a
    // failed creation needs no branch of its own.
    png_destroy_write_struct(&png, &info);
    // A failed write may have left part of a file in out, so an empty buffer is returned in its
    // place.
    return ok ? out : Bytes();
}

// Crosses six settings with three images, giving up to 18 files with names such as
// "libpng_z6_paeth_sprite_rgba". The images are built once, so files of the same picture differ
// just in how they were encoded.
void AddLibpngFiles(std::vector<BenchFile>& out) {
    const Image background = PhotoLike(1024, 768, false, 11);
    const Image overlay = PhotoLike(1024, 768, true, 12);
    const Image sprite = IconLike(256, 13);
    struct Variant {
        const char* name;
        int level;
        int filters;
    };
    const Variant variants[] = {
        {"z1_none", 1, PNG_FILTER_NONE}, {"z6_sub", 6, PNG_FILTER_SUB},  {"z6_paeth", 6, PNG_FILTER_PAETH},
        {"z6_all", 6, PNG_ALL_FILTERS},  {"z9_all", 9, PNG_ALL_FILTERS}, {"z9_up", 9, PNG_FILTER_UP},
    };
    for (const Variant& v : variants) {
        for (const auto& [label, img] : {std::pair<const char*, const Image*>{"background_rgb", &background},
                                         {"overlay_rgba", &overlay},
                                         {"sprite_rgba", &sprite}}) {
            Bytes png = EncodeWithLibpng(*img, v.level, v.filters);
            // An encoding that failed comes back empty and is left out without stopping the run.
            if (!png.empty())
                out.push_back(
                    {std::string("libpng_") + v.name + "_" + label, std::move(png), size_t(img->width) * img->height});
        }
    }
}

// Up to 48 PNG files of the system's icon folders, in name order, read as
// they are; the whole set is one benchmark entry.
void AddSystemIcons(std::vector<BenchFile>& out) {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    // The narrow folders are walked first, and the wider one is reached just when they gave fewer
    // than 48 files. It contains the other two, so the same path can be found twice.
    for (const char* root : {"/usr/share/icons", "/usr/share/pixmaps", "/usr/share"}) {
        std::filesystem::recursive_directory_iterator it(
            root, std::filesystem::directory_options::skip_permission_denied, error);
        // A missing folder sets the error and ends its walk at once. An error on a single entry is
        // replaced by the outcome of the next increment, so it does not end the walk.
        for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            // When the size cannot be read, file_size returns the largest possible value, so the
            // limit of 4 MiB turns the file away too.
            if (it->is_regular_file(error) && it->path().extension() == ".png" && it->file_size(error) < (4u << 20))
                paths.push_back(it->path());
            // Bounds the walk over a large tree. The sort comes later, so the final 48 are the
            // first by name among the files found up to here.
            if (paths.size() >= 400)
                break;
        }
        if (paths.size() >= 48)
            break;
        error.clear();
    }
    // unique removes just neighbouring duplicates, so the sort has to come first.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    if (paths.size() > 48)
        paths.resize(48);
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int w = 0, h = 0, n = 0;
        // Reads the size from the file's header without decoding the pixels. A file that could not
        // be opened gives an empty buffer and is skipped here.
        if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n))
            continue;
        // The "system_" prefix matters: CheckFiles and kRegistered use it to tell these files from
        // the generated ones.
        out.push_back({"system_" + path.filename().string(), std::move(bytes), size_t(w) * size_t(h)});
    }
}

// Built once, on the first call, and not changed afterwards. The benchmarks keep pointers to its
// elements, so the vector must not grow or move later.
const std::vector<BenchFile>& Files() {
    static const std::vector<BenchFile> files = [] {
        std::vector<BenchFile> out;
        // Takes the options by value and sets the filter, block type, chain depth and chunk size
        // for all files, so a caller can vary just the rest, such as the palette or interlacing.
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
        // Fills the palette inside the options, so it has to run before add copies them.
        const Image palette = PaletteLike(512, 4, paletteOptions.palette);
        add("palette_512", palette, paletteOptions);
        add("background_1024x768_rgb", PhotoLike(1024, 768, false, 5), {});
        PngTestWriter::PngOptions interlaced;
        interlaced.interlace = true;
        add("background_1024x768_rgb_adam7", PhotoLike(1024, 768, false, 6), interlaced);
        add("overlay_1024x768_rgba", PhotoLike(1024, 768, true, 7), {});
        add("photo_2048x2048_rgb", PhotoLike(2048, 2048, false, 8), {});
        AddLibpngFiles(out);
        AddSystemIcons(out);
        return out;
    }();
    return files;
}

void DecodeOrvex(benchmark::State& state, const BenchFile* file) {
    // Declared outside the loop so that its storage can carry over from one iteration to the next.
    std::vector<uint8_t> pixels;
    Orvex::SPngInfo info;
    for (auto _ : state) {
        int32_t status = Orvex::DecodePNG(pixels, info, file->png.data(), file->png.size());
        if (status != Orvex::PNG_OK) {
            // After SkipWithError the loop must be left by hand, as the library does not end it.
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    // Counts decoded bytes at four per pixel, not file bytes, so files that compress differently
    // can be compared. A 1024 x 768 image counts 3,145,728 bytes per iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file->pixels * 4));
    state.counters["file_KiB"] = double(file->png.size()) / 1024.0;
}

void DecodeLibrary(benchmark::State& state, const BenchFile* file) {
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        // The final 4 asks for four channels whatever the file holds, so the output has the same
        // layout as the engine's. stb_image allocates a new buffer per call, so allocation and
        // release are part of the time measured.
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

// libspng to 8-bit RGBA with transparency applied, as stb_image gives it.
bool DecodeSpng(const BenchFile& file, std::vector<uint8_t>& out) {
    // The context is made and freed inside the call, so its set-up counts in the timed loops.
    spng_ctx* ctx = spng_ctx_new(0);
    if (!ctx)
        return false;
    // Each step runs just when the ones before it succeeded, and all outcomes reach the free
    // below. On failure the contents of out must not be used.
    bool ok = spng_set_png_buffer(ctx, file.png.data(), file.png.size()) == 0;
    size_t size = 0;
    ok = ok && spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0;
    if (ok) {
        out.resize(size);
        // The flag makes libspng apply the transparency chunk. Without it, a file that stores
        // transparency there would decode as opaque and differ from the other decoders.
        ok = spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
    }
    spng_ctx_free(ctx);
    return ok;
}

void DecodeSpngBench(benchmark::State& state, const BenchFile* file) {
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        if (!DecodeSpng(*file, pixels)) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file->pixels * 4));
}

// The three decoders must agree on a file before it is timed; a generated
// file they disagree on stops the program, another one is left out.
std::vector<const BenchFile*> CheckFiles() {
    // Holds pointers into the list from Files(), not copies.
    std::vector<const BenchFile*> agreed;
    for (const BenchFile& file : Files()) {
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test. The files written by libpng count as generated too.
        const bool generated = file.name.rfind("system_", 0) != 0;
        std::vector<uint8_t> ours;
        Orvex::SPngInfo info;
        const bool oursOk = Orvex::DecodePNG(ours, info, file.png.data(), file.png.size()) == Orvex::PNG_OK;
        int w = 0, h = 0, n = 0;
        stbi_uc* theirs = stbi_load_from_memory(file.png.data(), int(file.png.size()), &w, &h, &n, 4);
        const bool same = oursOk && theirs != nullptr && std::equal(ours.begin(), ours.end(), theirs);
        // Freeing a null pointer does nothing, so a failed decode needs no check here.
        stbi_image_free(theirs);
        std::vector<uint8_t> spng;
        const bool spngSame = DecodeSpng(file, spng) && spng == ours;
        if (!same || !spngSame) {
            // The first cause that applies is printed. The stb_image message also covers the case
            // where stb_image could not decode the file.
            std::fprintf(stderr, "%s: %s\n", file.name.c_str(),
                         !oursOk ? "our decoder failed"
                                 : (!same ? "pixels differ from stb_image" : "pixels differ from libspng"));
            if (generated)
                std::abort();
            continue;
        }
        agreed.push_back(&file);
    }
    return agreed;
}

// Each round decodes every file of the set with each decoder in turn.
void PairedOver(benchmark::State& state, const std::vector<const BenchFile*>& files) {
    // The output buffers are shared by all files of the set and kept between rounds. After a round
    // they hold the last file's pixels.
    std::vector<uint8_t> a, b;
    PairedRounds::Run(state, {
                                 {"orvex",
                                  [&] {
                                      for (const BenchFile* f : files) {
                                          Orvex::SPngInfo info;
                                          // The status is not looked at, because the files that
                                          // get here have already decoded in CheckFiles.
                                          Orvex::DecodePNG(a, info, f->png.data(), f->png.size());
                                      }
                                      benchmark::DoNotOptimize(a.data());
                                  },
                                  nullptr, nullptr},
                                 {"spng",
                                  [&] {
                                      for (const BenchFile* f : files)
                                          DecodeSpng(*f, b);
                                      benchmark::DoNotOptimize(b.data());
                                  },
                                  nullptr, nullptr},
                                 {"stb",
                                  [&] {
                                      for (const BenchFile* f : files) {
                                          int w = 0, h = 0, n = 0;
                                          stbi_uc* p =
                                              stbi_load_from_memory(f->png.data(), int(f->png.size()), &w, &h, &n, 4);
                                          benchmark::DoNotOptimize(p);
                                          stbi_image_free(p);
                                      }
                                  },
                                  nullptr, nullptr},
                             });
    state.counters["files"] = double(files.size());
}

void Paired(benchmark::State& state, const BenchFile* file) {
    // The one-element vector is a temporary that lives until PairedOver returns, which is as long
    // as the lambdas need it.
    PairedOver(state, {file});
    state.counters["file_KiB"] = double(file->png.size()) / 1024.0;
}

// All system icons in one entry.
void PairedIcons(benchmark::State& state, const std::vector<const BenchFile*>* icons) { PairedOver(state, *icons); }

// The lambda runs while statics are initialised, before main, so the benchmarks are registered by
// the time main starts them. Building and checking all files happens then too, even if a filter
// later selects none of them. The value itself just gives the lambda a reason to run.
const bool kRegistered = [] {
    static const std::vector<const BenchFile*> agreed = CheckFiles();
    // Static because the registered benchmark keeps the address of this vector and reads it long
    // after the lambda has returned.
    static std::vector<const BenchFile*> icons;
    for (const BenchFile* file : agreed) {
        // Icons are gathered for one shared entry. Others get 30 iterations above 100,000 pixels
        // and 300 otherwise: a 256 x 256 sprite has 65,536 and gets 300, the 512 x 512 palette
        // image has 262,144 and gets 30.
        if (file->name.rfind("system_", 0) == 0)
            icons.push_back(file);
        else
            benchmark::RegisterBenchmark(("Paired/" + file->name).c_str(), Paired, file)
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(file->pixels > 100000 ? 30 : 300);
    }
    // With no usable icons on the system the entry is left out, so PairedOver is not given an
    // empty set.
    if (!icons.empty())
        benchmark::RegisterBenchmark("Paired/system_icons", PairedIcons, &icons)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(100);
    // Benchmarks run in the order of registration by default, so these follow all the paired
    // entries. No iteration count is set, so the library picks one.
    for (const BenchFile* file : agreed) {
        if (file->name.rfind("system_", 0) == 0)
            continue;
        benchmark::RegisterBenchmark(("Spng/" + file->name).c_str(), DecodeSpngBench, file)
            ->Unit(benchmark::kMicrosecond);
    }
    for (const BenchFile* file : agreed) {
        if (file->name.rfind("system_", 0) == 0)
            continue;
        // Registered in pairs, so the two lines to compare for a file run one after the other and
        // stand together in the output.
        benchmark::RegisterBenchmark(("Orvex/" + file->name).c_str(), DecodeOrvex, file)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Library/" + file->name).c_str(), DecodeLibrary, file)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace PngDecodeBench
