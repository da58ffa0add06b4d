// JPEG pixels for the processor-side image data, decoded by the image
// library (the only place in the engine that includes it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvex {

// Decodes length bytes at data to width x height x 3 bytes (red, green,
// blue, rows top to bottom). False, with pixels empty, when the library
// cannot decode the data or the image has more than maxPixels pixels.
bool DecodeJPEG(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height, const uint8_t* data, size_t length,
                uint64_t maxPixels);

} // namespace Orvex
