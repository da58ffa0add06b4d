// Planar Y'CbCr 4:2:0 to 32-bit texels (ITU-R BT.601, limited range in, full
// range out) by table lookup.
//
// Three tables of 256 words, indexed by Y, Cb and Cr, each hold a sample's
// part of the three channels packed in one word: blue in bits 0-10, red in
// bits 11-21, green in bits 22-31, every field biased by 512. The sum of one
// word of each table holds 512 + the channel value in every field, so a
// channel inside 0..255 has bit 8 of its field clear; bit 8 set (the mask
// kYuvOverflowMask) flags a channel out of range, bit 9 tells overflow (set)
// from underflow (clear). Each entry is truncated toward zero on its own;
// luma is scaled by 255/219, so Y 16 gives 0 and Y 235 exactly 255. Y from
// 240 up reads the entry of 240.
//
// The flag bit tells sums of -256..511 apart; blue from a Cb far outside
// the studio range (below 10 or above 252) with a bright or dark luma
// reaches beyond. A 2 x 2 block of such a Cb is computed from the samples'
// parts instead, channel by channel. So every (Y, Cb, Cr) comes within 3
// of the formulas, and the table path costs what it did. Pass YuvTables()
// as the tables.
#pragma once

#include <cstdint>

namespace Orvex {

constexpr uint32_t kYuvOverflowMask = 0x40080100;

// The three tables one after another: Y words, Cb words, Cr words.
const uint32_t* YuvTables();

// Converts width x height pixels. Strides and the destination pitch are in
// bytes and may be negative (planes stored bottom-up); Cb and Cr share the
// chroma stride. Rows go in pairs sharing a chroma row, an odd last row goes
// alone with the last chroma row, an odd last column uses the chroma of its
// column pair. Extend-right writes every row's last pixel once more at
// column width; extend-down writes an odd height's last row once more at
// row height. dither is not used. YuvToRgb stores bytes B, G, R, A;
// YuvToRgba stores R, G, B, A. Alpha is 255.
void YuvToRgb(uint32_t* destination, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t width,
              int32_t height, int32_t yStride, int32_t chromaStride, int32_t pitch, const uint32_t* tables,
              int32_t dither, bool extendRight, bool extendDown);
void YuvToRgba(uint32_t* destination, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t width,
               int32_t height, int32_t yStride, int32_t chromaStride, int32_t pitch, const uint32_t* tables,
               int32_t dither, bool extendRight, bool extendDown);

} // namespace Orvex
