/*
 * Turns BMP, DDS, JPEG and PNG data into plain uncompressed pixels, top row first for BMP. The
 * stream loaders return a filled SImageData or null; their pixels are three bytes for BMP and
 * JPEG, and alpha, red, green, blue for DDS and PNG. Declared sizes are checked against common
 * limits before pixel memory is set aside. The two functions at the end take a memory block,
 * recognise PNG, JPEG or BMP by its first bytes, and give either the size alone or pixels as red,
 * green, blue, alpha.
 */
#include "core/files/ImageData.h"

#include "core/files/JpegDecoder.h"
#include "core/files/MemoryStreams.h"
#include "core/files/PngDecoder.h"
#include "core/files/Streams.h"

#include <climits>
#include <cstring>

namespace Orvex {

namespace ImageDataCpp {
namespace {

// Assembled byte by byte, so it works at any alignment and on any byte order of the host.
uint32_t ReadLE16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }

uint32_t ReadLE32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift, since a top byte of 128 or more shifted
    // by 24 would overflow a signed int. The bytes 0x10, 0x27, 0, 0 give 0x2710, which is 10000.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Reads exactly count bytes; false on a short read.
bool ReadExact(IStreamReader& stream, void* buffer, uint32_t count) {
    // A count of zero succeeds without touching the stream.
    return count == 0 || stream.Read(buffer, count) == int32_t(count);
}

// The rest of the stream in one block (what the stream delivers of it).
void ReadRest(IStreamReader& stream, std::vector<uint8_t>& bytes) {
    const uint64_t count = BytesLeft(stream);
    bytes.resize(size_t(count));
    if (count == 0)
        return;
    const int32_t got = stream.Read(bytes.data(), uint32_t(count));
    // Trims the block to what arrived; a result of zero or less leaves it empty.
    bytes.resize(got > 0 ? size_t(got) : 0);
}

bool SizeAllowed(int64_t width, int64_t height) {
    // The sides are tested first, so the product is formed from two positive, bounded numbers. The
    // 64-bit parameters let callers pass signed or unsigned 32-bit sizes without a sign change: a
    // BMP height of -1 arrives as -1 and is refused.
    return width > 0 && height > 0 && width <= SImageData::kMaxSide && height <= SImageData::kMaxSide &&
           uint64_t(width) * uint64_t(height) <= SImageData::kMaxPixels;
}

// ---------------------------------------------------------------------------
// S3TC blocks

// The four colours of a colour block as alpha, red, green, blue. Endpoints
// are widened by shifting only (0xFFFF gives 248, 252, 248).
void BlockColors(const uint8_t* block, bool allowTransparent, uint8_t colors[4][4]) {
    // Two little-endian colours of 5 red, 6 green and 5 blue bits. For example 0xF800 has red 31
    // and the rest 0, and widens to 248, 0, 0.
    const uint32_t c0 = ReadLE16(block);
    const uint32_t c1 = ReadLE16(block + 2);
    const uint32_t e[2][3] = {
        {((c0 >> 11) & 31) << 3, ((c0 >> 5) & 63) << 2, (c0 & 31) << 3},
        {((c1 >> 11) & 31) << 3, ((c1 >> 5) & 63) << 2, (c1 & 31) << 3},
    };
    for (uint32_t i = 0; i < 2; ++i) {
        colors[i][0] = 255;
        for (uint32_t c = 0; c < 3; ++c)
            colors[i][1 + c] = uint8_t(e[i][c]);
    }
    colors[2][0] = 255;
    colors[3][0] = 255;
    // The order of the two raw endpoints selects the mode. With c0 above c1, or where transparency
    // isn't allowed, two colours are mixed at one and two thirds: reds of 248 and 0 give 165 and
    // 82.
    if (!allowTransparent || c0 > c1) {
        for (uint32_t c = 0; c < 3; ++c) {
            colors[2][1 + c] = uint8_t((2 * e[0][c] + e[1][c]) / 3);
            colors[3][1 + c] = uint8_t((e[0][c] + 2 * e[1][c]) / 3);
        }
    } else {
        // Equal endpoints come here too. The third colour is the midpoint, 124 for reds of 248 and
        // 0, and the fourth is transparent black.
        for (uint32_t c = 0; c < 3; ++c) {
            colors[2][1 + c] = uint8_t((e[0][c] + e[1][c]) / 2);
            colors[3][1 + c] = 0;
        }
        colors[3][0] = 0;
    }
}

// Decodes one 4 x 4 block into 16 texels of alpha, red, green, blue.
void DecodeBlock(const uint8_t* block, uint32_t kind, uint8_t texels[16][4]) {
    // Kind 1 blocks are 8 bytes of colour; kinds 3 and 5 put 8 bytes of alpha in front. Those two
    // always use the four-colour mode, because their alpha comes from the separate half and
    // replaces the 255 set by BlockColors.
    const uint8_t* colorBlock = kind == 1 ? block : block + 8;
    uint8_t colors[4][4];
    BlockColors(colorBlock, kind == 1, colors);
    // Two bits per texel, lowest first, row by row. Texel 5, the second of the second row, uses
    // bits 10 and 11.
    const uint32_t indices = ReadLE32(colorBlock + 4);
    for (uint32_t i = 0; i < 16; ++i)
        std::memcpy(texels[i], colors[(indices >> (2 * i)) & 3], 4);

    if (kind == 3) {
        uint64_t bits = 0;
        for (uint32_t i = 0; i < 8; ++i)
            bits |= uint64_t(block[i]) << (8 * i);
        // Four explicit alpha bits per texel, in texel order. Multiplying by 17 spreads 0 to 15
        // over the full byte: 15 gives 255 and 8 gives 136.
        for (uint32_t i = 0; i < 16; ++i)
            texels[i][0] = uint8_t(((bits >> (4 * i)) & 15) * 17);
    } else if (kind == 5) {
        const uint32_t a0 = block[0];
        const uint32_t a1 = block[1];
        uint8_t alphas[8];
        alphas[0] = uint8_t(a0);
        alphas[1] = uint8_t(a1);
        // The order of the end alphas again selects the mode. Here six values are interpolated
        // between them: ends of 255 and 0 give 218 for index 2, down to 36 for index 7.
        if (a0 > a1) {
            for (uint32_t i = 1; i < 7; ++i)
                alphas[1 + i] = uint8_t(((7 - i) * a0 + i * a1) / 7);
        } else {
            // Otherwise four values are interpolated, and the last two entries are fixed at fully
            // transparent and fully opaque. Ends of 0 and 255 give 51, 102, 153 and 204.
            for (uint32_t i = 1; i < 5; ++i)
                alphas[1 + i] = uint8_t(((5 - i) * a0 + i * a1) / 5);
            alphas[6] = 0;
            alphas[7] = 255;
        }
        // The remaining six bytes form 48 bits, three per texel, so an index is 0 to 7 and stays
        // inside alphas.
        uint64_t bits = 0;
        for (uint32_t i = 0; i < 6; ++i)
            bits |= uint64_t(block[2 + i]) << (8 * i);
        for (uint32_t i = 0; i < 16; ++i)
            texels[i][0] = alphas[(bits >> (3 * i)) & 7];
    }
}

} // namespace
} // namespace ImageDataCpp

const char* SImageData::BmpCompressionName(uint32_t compression) {
    static const char* const kNames[] = {"RGB", "RLE8", "RLE4", "BITFIELDS", "JPEG", "PNG"};
    // The bound keeps unknown codes out of the table. The result points to static text, so callers
    // need not free or copy it.
    return compression < 6 ? kNames[compression] : "Unknown";
}

// Reads straight through the stream: file header, information header, palette for 8-bit images,
// then rows. The stream must therefore stand at the start of the bitmap. The result is tightly
// packed red, green, blue with the top row first, whatever the stored depth.
std::shared_ptr<SImageData> SImageData::LoadBMP(std::shared_ptr<IStreamReader> stream) {
    using namespace ImageDataCpp;
    if (!stream)
        return nullptr;
    IStreamReader& in = *stream;

    uint8_t fileHeader[14];
    if (!ReadExact(in, fileHeader, 14) || fileHeader[0] != 'B' || fileHeader[1] != 'M')
        return nullptr;
    uint8_t info[40];
    if (!ReadExact(in, info, 40))
        return nullptr;

    auto image = std::make_shared<SImageData>();
    // The offsets count from the start of the information header, whose first four bytes are
    // skipped here. Both sides are read as signed, so that a negative height is recognised as
    // such.
    image->width = int32_t(ReadLE32(info + 4));
    image->height = int32_t(ReadLE32(info + 8));
    const uint32_t bitCount = ReadLE16(info + 14);
    image->depth = bitCount;
    image->format = BmpCompressionName(ReadLE32(info + 16));
    image->levels = 1;

    // 8-bit palette rows, 24-bit blue-green-red and 32-bit blue-green-red-x
    // rows are read; rows are stored bottom first, so top-down files
    // (negative height) and empty ones are refused.
    if (bitCount != 8 && bitCount != 24 && bitCount != 32)
        return nullptr;
    // Has to come before the conversions to unsigned below, where a negative side would turn into
    // a huge positive one.
    if (!SizeAllowed(image->width, image->height))
        return nullptr;
    const uint32_t width = uint32_t(image->width);
    const uint32_t height = uint32_t(image->height);
    const uint32_t bytesPerPixel = bitCount / 8;

    // A full table of 256 entries of four bytes, 1024 in all, is required, so any index byte in
    // the rows has an entry.
    uint8_t palette[256][4] = {};
    if (bitCount == 8 && !ReadExact(in, palette, sizeof(palette)))
        return nullptr;

    // Stored rows are padded to a multiple of four bytes. Five 24-bit pixels take 15 bytes, and
    // (15 + 3) with the low two bits cleared is 16; five 8-bit pixels take 8.
    const uint64_t stride = (uint64_t(width) * bytesPerPixel + 3) & ~uint64_t(3);
    const uint64_t rowBytes = stride * height;
    // Checked before the allocation, so a short file that declares a large image is refused
    // without reserving memory for it.
    if (rowBytes > uint64_t(BytesLeft(in)))
        return nullptr;
    std::vector<uint8_t> stored(size_t(rowBytes), 0);
    if (!ReadExact(in, stored.data(), uint32_t(rowBytes)))
        return nullptr;

    image->pixels.resize(size_t(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
        // Turns the picture over: with a height of 4, output row 0 comes from stored row 3. The
        // output has no padding, so source and destination rows advance by different lengths.
        const uint8_t* src = stored.data() + size_t(height - 1 - y) * stride;
        uint8_t* dst = image->pixels.data() + size_t(y) * width * 3;
        for (uint32_t x = 0; x < width; ++x, dst += 3, src += bytesPerPixel) {
            if (bytesPerPixel == 1) {
                // Palette entries, like the direct pixels below, are stored blue, green, red, so
                // the first and third bytes change places.
                const uint8_t* entry = palette[*src];
                dst[0] = entry[2];
                dst[1] = entry[1];
                dst[2] = entry[0];
            } else {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
        }
    }
    // Replaces the file's bit count with that of the output, so an 8-bit file also reports 24.
    // This loader counts bits here, while the DDS, JPEG and PNG loaders store bytes per pixel.
    image->depth = 24;
    image->dataSize = uint32_t(image->pixels.size());
    return image;
}

// Decodes the largest level into alpha, red, green, blue. Two layouts are accepted: uncompressed
// 32-bit pixels with exactly the masks tested below, and DXT1, DXT3 or DXT5 blocks. Anything else
// returns null.
std::shared_ptr<SImageData> SImageData::LoadDDS(std::shared_ptr<IStreamReader> stream) {
    using namespace ImageDataCpp;
    if (!stream)
        return nullptr;
    IStreamReader& in = *stream;

    uint8_t magic[4];
    if (!ReadExact(in, magic, 4) || std::memcmp(magic, "DDS ", 4) != 0)
        return nullptr;
    uint8_t header[124];
    if (!ReadExact(in, header, 124))
        return nullptr;

    auto image = std::make_shared<SImageData>();
    // Height comes before width in this header. The offsets count from after the four magic bytes.
    image->height = int32_t(ReadLE32(header + 8));
    image->width = int32_t(ReadLE32(header + 12));
    const uint32_t pitchOrLinearSize = ReadLE32(header + 16);
    const uint32_t mipMapCount = ReadLE32(header + 24);
    const uint32_t formatFlags = ReadLE32(header + 76);
    const uint8_t* fourCC = header + 80;
    const uint32_t bitCount = ReadLE32(header + 84);
    const uint32_t redMask = ReadLE32(header + 88);
    const uint32_t greenMask = ReadLE32(header + 92);
    const uint32_t blueMask = ReadLE32(header + 96);
    const uint32_t alphaMask = ReadLE32(header + 100);
    image->depth = 4;
    if (!SizeAllowed(image->width, image->height))
        return nullptr;
    const uint32_t width = uint32_t(image->width);
    const uint32_t height = uint32_t(image->height);
    // The size of the decoded pixels, not of the data in the file; both branches size their output
    // from it.
    image->dataSize = width * height * 4;

    if (bitCount == 32 && redMask == 0x00FF0000u && greenMask == 0x0000FF00u && blueMask == 0x000000FFu &&
        alphaMask == 0xFF000000u) {
        image->format = "A8R8G8B8";
        // A pitch of 0 (not recorded) means tightly packed rows; a pitch
        // shorter than a row is refused; a longer one pads each row.
        const uint64_t rowBytes = uint64_t(width) * 4;
        const uint64_t pitch = pitchOrLinearSize == 0 ? rowBytes : pitchOrLinearSize;
        // The 64-bit product cannot wrap for a 32-bit pitch. Padding counts for the last row as
        // well, so a file that ends right after the last pixel of a padded image is refused.
        if (pitch < rowBytes || pitch * height > uint64_t(BytesLeft(in)))
            return nullptr;
        std::vector<uint8_t> stored(size_t(pitch * height));
        if (!ReadExact(in, stored.data(), uint32_t(stored.size())))
            return nullptr;
        image->pixels.resize(image->dataSize);
        for (uint32_t y = 0; y < height; ++y) {
            const uint8_t* src = stored.data() + size_t(y) * pitch;
            uint8_t* dst = image->pixels.data() + size_t(y) * rowBytes;
            for (uint32_t x = 0; x < width; ++x, src += 4, dst += 4) {
                // With these masks and little-endian storage the bytes lie as blue, green, red,
                // alpha, so the order is reversed: 10, 20, 30, 255 becomes 255, 30, 20, 10.
                dst[0] = src[3];
                dst[1] = src[2];
                dst[2] = src[1];
                dst[3] = src[0];
            }
        }
    } else if ((formatFlags & 4) != 0) {
        // The flag tested above says that the header carries a four-character code. The kind takes
        // the code's digit, which is what DecodeBlock expects.
        uint32_t kind = 0;
        if (std::memcmp(fourCC, "DXT1", 4) == 0)
            kind = 1;
        else if (std::memcmp(fourCC, "DXT3", 4) == 0)
            kind = 3;
        else if (std::memcmp(fourCC, "DXT5", 4) == 0)
            kind = 5;
        else
            return nullptr;
        // The length is given because the code sits inside the header without a terminating zero.
        image->format.assign(reinterpret_cast<const char*>(fourCC), 4);
        const uint32_t blockBytes = kind == 1 ? 8 : 16;
        // Rounded up, since partly covered edges still have whole blocks. A 10 by 6 image has 3 by
        // 2 blocks, which is 48 bytes for DXT1 and 96 for the other two.
        const uint32_t blocksWide = (width + 3) / 4;
        const uint32_t blocksHigh = (height + 3) / 4;
        // The first level is exactly its blocks; a linear size of 0 (not
        // recorded) stands for that, any other size is refused.
        const uint64_t levelBytes = uint64_t(blocksWide) * blocksHigh * blockBytes;
        const uint64_t linearSize = pitchOrLinearSize == 0 ? levelBytes : pitchOrLinearSize;
        if (linearSize != levelBytes || linearSize > uint64_t(BytesLeft(in)))
            return nullptr;
        // Takes the first level and leaves the data of smaller levels unread in the stream.
        std::vector<uint8_t> blocks(static_cast<size_t>(linearSize));
        if (!ReadExact(in, blocks.data(), uint32_t(blocks.size())))
            return nullptr;
        image->pixels.resize(image->dataSize);
        uint8_t texels[16][4];
        uint32_t column = 0;
        uint32_t row = 0;
        for (size_t offset = 0; offset + blockBytes <= blocks.size(); offset += blockBytes) {
            DecodeBlock(blocks.data() + offset, kind, texels);
            for (uint32_t i = 0; i < 16; ++i) {
                // The low two bits of i are the column inside the block and the next two the row,
                // so i = 6 lies at column 2 of row 1.
                const uint32_t x = column + (i & 3);
                const uint32_t y = row + (i >> 2);
                // Drops the texels of edge blocks that lie outside the image. At width 10 the
                // third block starts at column 8, and its columns 10 and 11 would otherwise spill
                // into the next row or past the buffer.
                if (x < width && y < height)
                    std::memcpy(image->pixels.data() + (size_t(y) * width + x) * 4, texels[i], 4);
            }
            column += 4;
            // Blocks run left to right, then down. At width 10 the column goes 4, 8, 12, and 12
            // starts the next row of blocks.
            if (column >= width) {
                column = 0;
                row += 4;
            }
        }
    } else {
        return nullptr;
    }
    image->levels = mipMapCount + 1;
    return image;
}

std::shared_ptr<SImageData> SImageData::LoadJPEG(std::shared_ptr<IStreamReader> stream) {
    using namespace ImageDataCpp;
    if (!stream)
        return nullptr;
    std::vector<uint8_t> bytes;
    // The decoder works on one memory block, so the rest of the stream is collected first.
    ReadRest(*stream, bytes);
    // Drops this function's reference to the stream before decoding, as the bytes are already in
    // memory.
    stream.reset();

    auto image = std::make_shared<SImageData>();
    // The limits go to the decoder itself, because the size isn't known here until it has read the
    // data.
    if (!DecodeJPEG(image->pixels, image->width, image->height, bytes.data(), bytes.size(), kMaxPixels, kMaxSide))
        return nullptr;
    image->dataSize = uint32_t(image->pixels.size());
    image->depth = 3;
    image->format = "JPEG";
    image->levels = 1;
    return image;
}

std::shared_ptr<SImageData> SImageData::LoadPNG(std::shared_ptr<IStreamReader> stream) {
    using namespace ImageDataCpp;
    if (!stream)
        return nullptr;
    std::vector<uint8_t> bytes;
    ReadRest(*stream, bytes);
    stream.reset();
    if (bytes.empty())
        return nullptr;
    SPngInfo info;
    // The header is read first on its own, so an image over the limits is refused before any
    // pixels are decoded.
    if (ReadPNGHeader(info, bytes.data(), bytes.size()) != PNG_OK || !SizeAllowed(info.width, info.height))
        return nullptr;

    auto image = std::make_shared<SImageData>();
    if (DecodePNG(image->pixels, info, bytes.data(), bytes.size()) != PNG_OK)
        return nullptr;
    // Red, green, blue, alpha to alpha, red, green, blue.
    uint8_t* p = image->pixels.data();
    const size_t count = image->pixels.size() / 4;
    for (size_t i = 0; i < count; ++i, p += 4) {
        // Alpha has to be saved first and the others moved from the back, as each step overwrites
        // the byte read by the one before. 10, 20, 30, 255 becomes 255, 10, 20, 30.
        const uint8_t a = p[3];
        p[3] = p[2];
        p[2] = p[1];
        p[1] = p[0];
        p[0] = a;
    }
    image->width = int32_t(info.width);
    image->height = int32_t(info.height);
    image->dataSize = uint32_t(image->pixels.size());
    image->depth = 4;
    image->format = "PNG";
    image->levels = 1;
    return image;
}

namespace ImageDataCpp {
namespace {

enum class EImageKind { kUnknown, kPng, kJpeg, kBmp };

// Judges by the leading bytes alone, testing the size before each look at the data. Null, too
// short or unrecognised input, DDS included, gives kUnknown; a match doesn't promise that the rest
// is valid.
EImageKind KindOf(const uint8_t* data, size_t size) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data)
        return EImageKind::kUnknown;
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0)
        return EImageKind::kPng;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return EImageKind::kJpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return EImageKind::kBmp;
    return EImageKind::kUnknown;
}

} // namespace
} // namespace ImageDataCpp

// Reads the declared size without decoding pixels. A true result doesn't mean that DecodeImageRGBA
// will succeed, since that also limits the sides and needs intact pixel data.
bool ReadImageSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height) {
    using namespace ImageDataCpp;
    // Cleared first and filled in only at the very end, so every failure leaves 0 by 0.
    width = 0;
    height = 0;
    int64_t w = 0, h = 0;
    switch (KindOf(data, size)) {
    case EImageKind::kPng: {
        SPngInfo info;
        if (ReadPNGHeader(info, data, size) != PNG_OK)
            return false;
        w = info.width;
        h = info.height;
        break;
    }
    case EImageKind::kJpeg: {
        int32_t jw = 0, jh = 0;
        // The side limit is opened to the largest int32_t here, leaving the pixel count as the
        // effective bound.
        if (!ReadJPEGSize(jw, jh, data, size, SImageData::kMaxPixels, INT32_MAX, true))
            return false;
        w = jw;
        h = jh;
        break;
    }
    case EImageKind::kBmp:
        // The file header (14 bytes), then the information header's width
        // and height; stored bottom first, so a negative height is refused.
        if (size < 14 + 12)
            return false;
        // Height ends at byte 26, which is the minimum size tested above. The signed conversion
        // lets the common check below catch negative sides.
        w = int32_t(ReadLE32(data + 14 + 4));
        h = int32_t(ReadLE32(data + 14 + 8));
        break;
    default:
        return false;
    }
    // The sides as declared (callers hold them to their own limits); the
    // pixel count as every loader bounds it.
    if (w <= 0 || h <= 0 || uint64_t(w) * uint64_t(h) > SImageData::kMaxPixels)
        return false;
    width = int32_t(w);
    height = int32_t(h);
    return true;
}

// Decodes to red, green, blue, alpha, unlike the loaders for SImageData. PNG pixels already have
// this form and return directly; JPEG and BMP yield three bytes per pixel in rgb and share the
// widening step at the end. On failure pixels is empty and both sides are 0.
bool DecodeImageRGBA(const uint8_t* data, size_t size, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) {
    using namespace ImageDataCpp;
    pixels.clear();
    width = 0;
    height = 0;
    std::vector<uint8_t> rgb;
    int32_t w = 0, h = 0;
    switch (KindOf(data, size)) {
    case EImageKind::kPng: {
        SPngInfo info;
        if (ReadPNGHeader(info, data, size) != PNG_OK || !SizeAllowed(info.width, info.height) ||
            DecodePNG(pixels, info, data, size) != PNG_OK) {
            // The decoder writes straight into the caller's vector, so anything it left there
            // before failing is removed.
            pixels.clear();
            return false;
        }
        width = int32_t(info.width);
        height = int32_t(info.height);
        return true;
    }
    case EImageKind::kJpeg:
        if (!DecodeJPEG(rgb, w, h, data, size, SImageData::kMaxPixels, SImageData::kMaxSide, true))
            return false;
        break;
    case EImageKind::kBmp: {
        // The memory reader takes a 32-bit length, and a larger size would be cut short by the
        // conversion.
        if (size > UINT32_MAX)
            return false;
        std::shared_ptr<SImageData> image =
            SImageData::LoadBMP(std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "image"));
        if (!image)
            return false;
        // Takes the buffer over without copying; the image's sides remain readable afterwards.
        rgb = std::move(image->pixels);
        w = image->width;
        h = image->height;
        break;
    }
    default:
        return false;
    }
    const size_t count = size_t(w) * size_t(h);
    pixels.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        // Pixel i moves from offset 3i to 4i, so pixel 2 is read at 6 and written at 8. Neither
        // source format supplies alpha here, so each pixel becomes opaque.
        pixels[i * 4] = rgb[i * 3];
        pixels[i * 4 + 1] = rgb[i * 3 + 1];
        pixels[i * 4 + 2] = rgb[i * 3 + 2];
        pixels[i * 4 + 3] = 255;
    }
    width = w;
    height = h;
    return true;
}

} // namespace Orvex
