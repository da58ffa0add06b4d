// JPEG pixels for the processor-side image data, decoded by libjpeg-turbo
// (the only place in the engine that includes it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvex {

// How the JPEG file at data is laid out: the bytes of its entropy-coded
// segments (the scans' data, stuffed bytes and restart markers not
// counted), and whether its markers run whole to the end-of-image marker.
struct SJpegLayout {
    uint64_t entropyBytes = 0;
    bool whole = false;
};
// False when data does not start as a JPEG file.
bool ScanJPEGLayout(SJpegLayout& layout, const uint8_t* data, size_t length);

// The size the header declares, checked as DecodeJPEG checks it before
// decoding; false for anything it would refuse from the header (with whole,
// also for a file whose markers do not run whole to its end).
bool ReadJPEGSize(int32_t& width, int32_t& height, const uint8_t* data, size_t length, uint64_t maxPixels,
                  int32_t maxSide, bool whole = false);

// Decodes length bytes at data to width x height x 3 bytes (red, green,
// blue, rows top to bottom, no padding); CMYK files (stored inverted, as
// image editors write them) are converted to red, green, blue. The header is
// checked before anything is decoded: false, with pixels empty, when the
// data is no JPEG the library reads, when a side is longer than maxSide or
// the image has more than maxPixels pixels, or when it claims far more
// pixels than its entropy-coded bytes can code (kMaxJpegPixelsPerByte).
// Damaged scan data decodes as far as it goes, like the usual readers do,
// unless whole is asked for: then a file cut short, or one the library
// reports damaged, is refused.
bool DecodeJPEG(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height, const uint8_t* data, size_t length,
                uint64_t maxPixels, int32_t maxSide, bool whole = false);

// Huffman coding spends at least one bit on each 8 x 8 block of the first
// scan of each component (two in a sequential scan), so the entropy-coded
// bytes hold at most 512 pixels each; twice that leaves room for odd
// encoders and still refuses a file that declares a huge picture and codes
// next to nothing of it (padding, comments and empty scans count nothing).
inline constexpr uint64_t kMaxJpegPixelsPerByte = 1024;

} // namespace Orvex
