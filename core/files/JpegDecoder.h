// JPEG pixels for the processor-side image data, decoded by libjpeg-turbo
// (the only place in the engine that includes it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvex {

// Decodes length bytes at data to width x height x 3 bytes (red, green,
// blue, rows top to bottom, no padding); CMYK files (stored inverted, as
// image editors write them) are converted to red, green, blue. The header is
// checked before anything is decoded: false, with pixels empty, when the
// data is no JPEG the library reads, when a side is longer than maxSide or
// the image has more than maxPixels pixels, or when it claims far more
// pixels than its bytes can code (kMaxJpegPixelsPerByte). Damaged scan data
// decodes as far as it goes, like the usual readers do.
bool DecodeJPEG(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height, const uint8_t* data, size_t length,
                uint64_t maxPixels, int32_t maxSide);

// Huffman coding spends at least one bit on each 8 x 8 block of every scan
// (two in a sequential scan), so a file holds at most 512 pixels per byte;
// twice that leaves room for the rest of the file and still refuses a
// small file that declares a huge picture.
inline constexpr uint64_t kMaxJpegPixelsPerByte = 1024;

} // namespace Orvex
