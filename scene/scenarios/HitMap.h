// Hit maps: 1-bit masks that say, pixel by pixel, where an image is solid
// for the pointer.
//
// A mask holds height rows, top row first; each row holds width bits, most
// significant bit first (pixel x is bit 7 - x % 8 of byte x / 8), padded
// with zero bits to a multiple of 32 bits. Masks are read from and written
// to 1-bit Windows bitmaps (the 62-byte header of WriteBmp, rows top row
// first) or built from the alpha of a decoded image.
//
// Next to the rows a mask keeps the running count of set pixels per row
// (this row and all rows above), so the n-th set pixel is found by a binary
// search over rows and population counts of 32-bit words.
#pragma once

#include "scene/scenarios/IHitMapCache.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class IStreamReader;
class IStreamWriter;
struct SImageHeader;
struct SImageData;

class CHitmapImage : public IHitMapMask {
public:
    // Reads a 1-bit BMP from the stream's start. Anything the reader does
    // not accept, or a file shorter than its rows, leaves the image invalid
    // (with a log line).
    explicit CHitmapImage(IStreamReader& stream);
    // Builds the mask from the alpha of an image stored 4 bytes per pixel
    // (alpha, red, green, blue), one mask pixel per step x step block; see
    // HitMap.cpp. An image with fewer bytes per pixel, or a step below 1,
    // gives an invalid mask.
    CHitmapImage(const SImageData& image, int32_t step);
    ~CHitmapImage() override;

    CHitmapImage(const CHitmapImage&) = delete;
    CHitmapImage& operator=(const CHitmapImage&) = delete;

    bool IsValid() const { return m_valid; }

    // 0 while invalid.
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    // Bytes of one row: ((width + 31) / 32) * 4.
    uint32_t GetRowBytes() const;
    const std::vector<uint8_t>& GetBits() const { return m_bits; }
    // Width and height; a generated mask also fills data size, depth 1,
    // format "BMP" and levels 0.
    const std::shared_ptr<SImageHeader>& GetHeader() const { return m_header; }

    // u and v in [0, 1] across the width and height; 1 tests the last
    // column or row. False while invalid, for an empty mask and for points
    // left of or above the mask.
    bool HitTest(float u, float v) const;
    // Set pixels of the whole mask.
    int32_t GetSetPixelCount() const;
    // The n-th set pixel, n from 0: rows top to bottom, 32-pixel groups left
    // to right and, inside a group, right to left. False when n is not below
    // the count.
    bool GetSetPixel(int32_t n, int32_t& column, int32_t& row) const;

    // The 62-byte header (palette black, then white; rows top row first)
    // and the rows as held. Writes nothing for an invalid image; true when
    // every byte was written.
    bool WriteBmp(IStreamWriter& writer) const override;

private:
    bool ReadBmp(IStreamReader& stream);
    bool Build(const SImageData& image, int32_t step);
    void BuildRowCounts();

    std::shared_ptr<SImageHeader> m_header;
    std::vector<uint8_t> m_bits;
    bool m_valid = false;
    // Running set-pixel counts per row; 32-bit, so large masks count right.
    std::vector<uint32_t> m_rowCounts;
};

// The holder a widget or the cache keeps: one image read from a stream.
// Every question answers 0 or false without a valid image.
class CHitMap : public IHitMap {
public:
    explicit CHitMap(IStreamReader& stream);
    explicit CHitMap(std::shared_ptr<CHitmapImage> image);

    bool IsValid() const { return m_image && m_image->IsValid(); }
    const std::shared_ptr<CHitmapImage>& GetImage() const { return m_image; }

    bool HitTest(float u, float v) const override;
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    int32_t GetSetPixelCount() const;
    bool GetSetPixel(int32_t n, int32_t& column, int32_t& row) const;

private:
    std::shared_ptr<CHitmapImage> m_image;
};

} // namespace Orvex
