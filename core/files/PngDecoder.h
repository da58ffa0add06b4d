// The engine's own PNG reader: a whole PNG file in memory becomes rows of
// 8-bit red, green, blue, alpha pixels. It carries its own zlib/deflate
// decompressor and depends on nothing else.
//
// Every colour type and bit depth of the format is read, with or without
// Adam7 interlacing; "tRNS" gives palette alpha or a grey/RGB colour key.
// Chunk CRCs and the zlib Adler-32 are not checked. Damaged input ends the
// decode with a non-zero status; the decoder never reads outside the input
// and never writes outside its buffers. Nothing is logged, nothing thrown
// except the standard allocation failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvex {

// Header values of the file just decoded (filled as far as the decode got).
struct SPngInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t colorType = 0;
    uint32_t bitDepth = 0;
    uint32_t compression = 0;
    uint32_t filter = 0;
    uint32_t interlace = 0;
};

// Decode statuses; 0 is success, every other value a failure.
enum EPngStatus : int32_t {
    PNG_OK = 0,
    PNG_ERR_TOO_SHORT = 1, // empty input or fewer than 29 bytes
    PNG_ERR_SIGNATURE = 2,
    PNG_ERR_NO_IHDR = 3,         // first chunk is not "IHDR"
    PNG_ERR_HEADER = 4,          // compression, filter or interlace method
    PNG_ERR_COLOR_DEPTH = 5,     // colour type and bit depth not allowed
    PNG_ERR_DIMENSIONS = 6,      // zero size, or more pixels than PNG_MAX_PIXELS
    PNG_ERR_CHUNK = 7,           // chunk length or chunk past the end
    PNG_ERR_NO_IEND = 8,         // data end before "IEND"
    PNG_ERR_PALETTE = 9,         // "PLTE" with more than 256 entries
    PNG_ERR_TRNS = 10,           // "tRNS" of a wrong length or colour type
    PNG_ERR_CRITICAL_CHUNK = 11, // unknown critical chunk
    PNG_ERR_ZLIB_HEADER = 12,
    PNG_ERR_STORED_BLOCK = 13,    // length and complement disagree
    PNG_ERR_BLOCK_TYPE = 14,      // block type 3
    PNG_ERR_HUFFMAN_HEADER = 15,  // damaged dynamic-code header
    PNG_ERR_HUFFMAN_CODE = 16,    // over-full code, or bits reaching no symbol
    PNG_ERR_DISTANCE = 17,        // distance symbol above 29 or reaching too far back
    PNG_ERR_INPUT_END = 18,       // compressed data end inside a block
    PNG_ERR_TOO_MUCH_DATA = 19,   // far more decompressed data than the image holds
    PNG_ERR_NOT_ENOUGH_DATA = 20, // fewer decompressed bytes than the image needs
    PNG_ERR_FILTER = 21,          // scanline filter type above 4
    PNG_ERR_PALETTE_INDEX = 22,   // pixel index beyond the palette
};

// Images with more pixels than this are refused, so that width x height x 4
// stays far from overflowing 32 bits and from absurd allocations.
constexpr uint64_t PNG_MAX_PIXELS = uint64_t(1) << 27;

// Reads and checks the signature and the header chunk only (the first 29
// bytes): PNG_OK, or the status DecodePNG would give for them.
int32_t ReadPNGHeader(SPngInfo& info, const uint8_t* data, size_t length);

// Decodes length bytes at data. On success (0) pixels holds width x height x
// 4 bytes, rows top to bottom without padding, each pixel red, green, blue,
// alpha; on failure pixels is empty.
int32_t DecodePNG(std::vector<uint8_t>& pixels, SPngInfo& info, const uint8_t* data, size_t length);

} // namespace Orvex
