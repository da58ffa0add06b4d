// Plain pixels of one image file on the processor side (cursors, hit maps).
//
// The loaders take a read stream positioned at the start of the file and
// hand back a new record, or an empty pointer when the file cannot be
// decoded; the caller chooses the loader, none sniffs the kind. Rows run
// from the top of the picture to the bottom without padding, 8-bit
// channels, never premultiplied:
//   3 bytes per pixel, red, green, blue:          BMP (depth 24), JPEG (depth 3)
//   4 bytes per pixel, alpha, red, green, blue:   DDS (depth 4), PNG (depth 4)
// dataSize is width x height x bytes per pixel, so consumers tell the two
// layouts apart by dataSize / (width x height). Only the first level of a
// DDS file is decoded; levels is what the file declares.
//
// Loaders keep no shared state and may run on any thread; they log nothing
// and throw nothing of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IStreamReader;

struct SImageHeader {
    virtual ~SImageHeader() = default;

    int32_t width = 0;
    int32_t height = 0;
    uint32_t dataSize = 0;
    uint32_t depth = 0;
    std::string format;
    uint32_t levels = 0;
};

struct SImageData : SImageHeader {
    // The pixel block, dataSize bytes once a loader filled it.
    std::vector<uint8_t> pixels;

    // Images with more pixels than this, or a side longer than the largest
    // texture the renderer can create, are refused by every loader, from
    // the header, before anything is decoded.
    static constexpr uint64_t kMaxPixels = uint64_t(1) << 27;
    static constexpr int32_t kMaxSide = 16384;

    static std::shared_ptr<SImageData> LoadBMP(std::shared_ptr<IStreamReader> stream);
    static std::shared_ptr<SImageData> LoadDDS(std::shared_ptr<IStreamReader> stream);
    static std::shared_ptr<SImageData> LoadJPEG(std::shared_ptr<IStreamReader> stream);
    static std::shared_ptr<SImageData> LoadPNG(std::shared_ptr<IStreamReader> stream);

    // Name of a BMP compression value: "RGB", "RLE8", "RLE4", "BITFIELDS",
    // "JPEG", "PNG" for 0 to 5, "Unknown" for anything else.
    static const char* BmpCompressionName(uint32_t compression);
};

// Image files held in memory, for textures. The kind is told from the first
// bytes, never from a name; other kinds are refused (DDS, PVR and PKM
// textures have readers of their own).

// The size a PNG, JPEG or BMP file declares: sides above zero (the caller
// holds them to its own limit), at most kMaxPixels pixels, and for JPEG no
// more pixels than its coded bytes can hold and markers that run whole to
// the end, as DecodeImageRGBA wants them; false for anything else.
bool ReadImageSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height);

// The pixels of a PNG, JPEG or BMP file as red, green, blue, alpha (alpha
// 255 where the file has none), rows top to bottom without padding. A JPEG
// must be whole: one cut short or damaged is refused. False, with pixels
// empty, for other kinds and for files the loaders refuse.
bool DecodeImageRGBA(const uint8_t* data, size_t size, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height);

} // namespace Orvex
