/*
 * Validates and reads DDS, PVR and PKM textures from streams or named files, and decodes ETC1 and
 * PVRTC blocks to RGBA pixels. For DDS only the header is examined, giving the size, format and
 * level count. The PVR and PKM readers check the header, compare the claimed data size with what
 * the stream still holds, and only then allocate and read. They hand back the stored data or, when
 * decoding is asked for and the data is block-compressed, pass it through the block decoders.
 * Header fields are little-endian in DDS and PVR and big-endian in PKM. Callers should use the
 * outputs only when a reader returns true.
 */
#include "Source/LowLevel/TextureReaders.h"

#include "core/rtti/ByteOrder.h"
#include "core/rtti/Log.h"
#include "graphics/resources/IGfxStream.h"

#include <algorithm>
#include <cstring>

namespace Orvex {

namespace TextureReadersLocal {
namespace {

// Largest side a texture file may claim.
constexpr uint32_t kMaxTextureSide = 16384;

// Rounds up to whole blocks of four: 4 gives 1 and 5 gives 2.
uint32_t CeilDiv4(uint32_t value) { return (value + 3) / 4; }

} // namespace
} // namespace TextureReadersLocal

using namespace TextureReadersLocal;

// ---------------------------------------------------------------------------
// DDS

uint32_t DDSLevelSize(uint32_t width, uint32_t height, uint32_t blockSize) {
    // A partly covered block is stored whole. A 10x6 level with 8-byte blocks takes 3 * 2 * 8 = 48
    // bytes, and a 1x1 level still takes one block.
    return CeilDiv4(width) * CeilDiv4(height) * blockSize;
}

// The buffer has to hold at least 112 bytes, as the last field read starts at 108. The result is
// built in a local copy and assigned at the end, so info stays untouched when the header is
// refused.
bool ParseDDSHeader(const uint8_t* header, bool mipMaps, EDDSRules rules, SDDSInfo& info, const std::string& fileName) {
    if (std::memcmp(header, "DDS ", 4) != 0 || LoadUInt32LE(header + 4) != 124)
        return false;
    const uint32_t flags = LoadUInt32LE(header + 8);
    const uint32_t height = LoadUInt32LE(header + 12);
    const uint32_t width = LoadUInt32LE(header + 16);
    const uint32_t pitchOrLinear = LoadUInt32LE(header + 20);
    const uint32_t mipMapCount = LoadUInt32LE(header + 28);
    const uint32_t formatFlags = LoadUInt32LE(header + 80);
    const uint8_t* fourCC = header + 84;
    const uint32_t caps = LoadUInt32LE(header + 108);
    if ((caps & 0x1000) == 0)
        return false;
    if (width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        LogWarning("Refused texture '%s': size %ux%u", fileName.c_str(), width, height);
        return false;
    }

    SDDSInfo out;
    out.width = width;
    out.height = height;
    if (formatFlags == 4) {
        if (std::memcmp(fourCC, "DXT1", 4) == 0)
            out.blockSize = 8;
        else if (std::memcmp(fourCC, "DXT3", 4) == 0 || std::memcmp(fourCC, "DXT5", 4) == 0)
            out.blockSize = 16;
        else
            return false;
        std::memcpy(out.fourCC, fourCC, 4);
    } else if (rules == DDS_RULES_D3D9 && formatFlags == 65 && LoadUInt32LE(header + 92) == 0x00FF0000u &&
               LoadUInt32LE(header + 96) == 0x0000FF00u && LoadUInt32LE(header + 100) == 0x000000FFu &&
               LoadUInt32LE(header + 104) == 0xFF000000u) {
        // Only the D3D9 rules accept this uncompressed layout, and all four channel masks must
        // match exactly. blockSize then keeps its default and the level sizes are worked out from
        // bytesPerPixel. Under the null rules a header that gets past here is always
        // block-compressed.
        out.bytesPerPixel = 4;
    } else {
        return false;
    }

    out.levels = (mipMaps && (flags & 0x20000) != 0) ? mipMapCount + 1 : 1;
    // No chain can have more levels than halvings of its longer side.
    uint32_t maxLevels = 1;
    // A 256x64 texture halves its longer side eight times to reach 1, which allows nine levels.
    for (uint32_t side = std::max(width, height); side > 1; side /= 2)
        ++maxLevels;
    // The sum above can wrap: a count of 0xFFFFFFFF plus one is 0 and is raised to 1. A count that
    // is too large is cut to the longest possible chain.
    if (out.levels == 0 || out.levels > maxLevels)
        out.levels = std::min(std::max(out.levels, 1u), maxLevels);

    // The null rules also compare the size declared in the header with the computed size of the
    // top level. Depending on the flag, the field is a value per row to multiply by the height, or
    // the whole size. A 64x64 DXT1 texture must declare 16 * 16 * 8 = 2048 bytes. A missing or
    // zero size is only logged.
    if (rules == DDS_RULES_NULL) {
        uint32_t declared = 0;
        if (flags & 0x8)
            declared = height * pitchOrLinear;
        else if (flags & 0x80000)
            declared = pitchOrLinear;
        if (declared == 0)
            LogInfo("There is no data size specified in '%s' dds file", fileName.c_str());
        else if (declared != DDSLevelSize(width, height, out.blockSize))
            return false;
    }

    uint64_t total = 0;
    uint32_t w = width, h = height;
    // Each side halves down to 1 and stays there. An 8x8 DXT1 chain of four levels adds 32 + 8 + 8
    // + 8 = 56 bytes, since the last two levels still fill a block each.
    for (uint32_t level = 0; level < out.levels; ++level) {
        total += out.blockSize ? DDSLevelSize(w, h, out.blockSize) : uint64_t(w) * h * out.bytesPerPixel;
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    // The cap keeps the size within a signed 32-bit value.
    out.sizeInBytes = static_cast<uint32_t>(std::min<uint64_t>(total, 0x7FFFFFFF));
    info = out;
    return true;
}

bool ReadDDSHeaderFile(const std::string& fileName, bool mipMaps, EDDSRules rules, SDDSInfo& info) {
    std::shared_ptr<IGfxStream> stream = OpenGfxStream(fileName, false);
    if (!stream)
        return false;
    uint8_t header[kDDSHeaderSize];
    // A file shorter than the header is refused here, before the parser touches the buffer.
    // Nothing after the header is read, so success does not show that the pixel data is present.
    if (stream->Read(header, kDDSHeaderSize) != kDDSHeaderSize)
        return false;
    return ParseDDSHeader(header, mipMaps, rules, info, fileName);
}

// ---------------------------------------------------------------------------
// PVR

namespace TextureReadersLocal {
namespace {

constexpr uint32_t kPVRTwiddled = 0x200;
constexpr uint32_t kPVREnvironmentMap = 0x1000;

struct SPVRHeader {
    uint32_t headerSize = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t flags = 0;
    uint32_t alphaMask = 0;
    uint32_t surfaceCount = 0;
    // The low byte of the flags is the pixel type; the higher bits carry options such as the two
    // constants above.
    uint32_t pixelType() const { return flags & 0xFF; }
};

// Reads the header (44 or 52 bytes) from the stream.
bool ReadPVRHeaderFields(IGfxStream& stream, SPVRHeader& header) {
    uint8_t bytes[52] = {};
    // The first field gives the header's own length, so it is read alone to learn how much
    // follows. Allowing only 44 and 52 also keeps the second read within the 52-byte buffer.
    if (stream.Read(bytes, 4) != 4)
        return false;
    header.headerSize = LoadUInt32LE(bytes);
    if (header.headerSize != 44 && header.headerSize != 52)
        return false;
    const uint32_t rest = header.headerSize - 4;
    if (stream.Read(bytes + 4, rest) != rest)
        return false;
    header.height = LoadUInt32LE(bytes + 4);
    header.width = LoadUInt32LE(bytes + 8);
    header.flags = LoadUInt32LE(bytes + 16);
    header.alphaMask = LoadUInt32LE(bytes + 40);
    // The short header ends before this field, so its surface count is reported as 0.
    header.surfaceCount = header.headerSize == 52 ? LoadUInt32LE(bytes + 48) : 0;
    return true;
}

// Accepts single-surface textures of the types that ReadPVR can handle. The long header may give a
// surface count of 0 unless the environment map flag is set; the short header has no count, so
// that flag rules it out.
bool PVRAcceptable(const SPVRHeader& header) {
    const bool environment = (header.flags & kPVREnvironmentMap) != 0;
    if (header.headerSize == 52) {
        if (!(header.surfaceCount == 1 || (header.surfaceCount == 0 && !environment)))
            return false;
    } else if (header.headerSize == 44) {
        if (environment)
            return false;
    } else {
        return false;
    }
    const uint32_t type = header.pixelType();
    // Twiddled order is taken only for the two block-compressed types, whose decoder undoes it.
    // Uncompressed pixels are passed on in stored order, so a twiddled image would come out
    // scrambled.
    if ((header.flags & kPVRTwiddled) && type != 24 && type != 25)
        return false;
    // This range is what keeps the index type - 16 within the bytes-per-pixel table for the types
    // below 24.
    return type >= 16 && type <= 25;
}

// Bytes per pixel of the uncompressed types 16 to 23.
constexpr uint32_t kPVRBytesPerPixel[8] = {2, 2, 4, 2, 2, 3, 1, 2};

} // namespace
} // namespace TextureReadersLocal

bool CheckPVRHeader(IGfxStream& stream, uint32_t& width, uint32_t& height) {
    const uint32_t start = stream.GetPosition();
    SPVRHeader header;
    const bool read = ReadPVRHeaderFields(stream, header);
    // The position is put back before the verdict, so a following reader starts at the header
    // whether or not it was accepted. The size is not limited here; ReadPVR does that.
    stream.Seek(start);
    if (!read || !PVRAcceptable(header))
        return false;
    width = header.width;
    height = header.height;
    return true;
}

uint32_t PVRTCDataSize(uint32_t width, uint32_t height, bool twoBitsPerPixel) {
    // The data never covers less than 2x2 blocks: 8x8 pixels at four bits or 16x8 at two, 32 bytes
    // either way. A 4x4 image at four bits therefore also occupies 32 bytes.
    const uint64_t w = std::max(width, twoBitsPerPixel ? 16u : 8u);
    const uint64_t h = std::max(height, 8u);
    return static_cast<uint32_t>((w * h * (twoBitsPerPixel ? 2 : 4) + 7) / 8);
}

bool ReadPVR(IGfxStream& stream, STextureImage& image, bool decode) {
    SPVRHeader header;
    if (!ReadPVRHeaderFields(stream, header) || !PVRAcceptable(header))
        return false;
    if (header.width == 0 || header.height == 0 || header.width > kMaxTextureSide || header.height > kMaxTextureSide) {
        LogWarning("Refused PVR texture: size %ux%u", header.width, header.height);
        return false;
    }
    const uint32_t type = header.pixelType();
    // These fields are filled before the data size is checked, so after a failure image may carry
    // a new size without matching pixels.
    image.width = static_cast<int32_t>(header.width);
    image.height = static_cast<int32_t>(header.height);
    image.hasAlpha = header.alphaMask != 0;
    // Types 16 to 25 become formats 0 to 9. Decoding replaces the value with PVR_RGBA8888 further
    // down.
    image.format = static_cast<int32_t>(type - 16);
    const uint32_t available = stream.GetRemaining();
    if (type < 24) {
        const uint64_t bytes = uint64_t(kPVRBytesPerPixel[type - 16]) * header.width * header.height;
        // Comparing before the resize keeps a header with a huge size from causing an allocation
        // that the stream could never fill. A 100x50 image of type 21 needs 3 * 100 * 50 = 15000
        // bytes.
        if (bytes > available) {
            LogWarning("Refused PVR texture: %llu bytes of pixels claimed, %u present",
                       static_cast<unsigned long long>(bytes), available);
            return false;
        }
        image.pixels.resize(static_cast<size_t>(bytes));
        stream.Read(image.pixels.data(), static_cast<uint32_t>(bytes));
        return true;
    }
    const bool twoBits = type == 24;
    const uint32_t stored = PVRTCDataSize(header.width, header.height, twoBits);
    if (stored > available) {
        LogWarning("Refused PVR texture: %u bytes of blocks claimed, %u present", stored, available);
        return false;
    }
    if (!decode) {
        image.pixels.resize(stored);
        stream.Read(image.pixels.data(), stored);
        return true;
    }
    image.format = PVR_RGBA8888;
    std::vector<uint8_t> blocks(stored);
    stream.Read(blocks.data(), stored);
    // The decoder writes through a raw pointer, so the buffer must have its full size of four
    // bytes per pixel beforehand.
    image.pixels.assign(size_t(header.width) * header.height * 4, 0);
    DecodePVRTC(blocks.data(), stored, twoBits, header.width, header.height, image.pixels.data());
    return true;
}

namespace TextureReadersLocal {
namespace {

// Runs a stream reader over the named file, opened without a copy.
bool ReadTextureFile(const std::string& fileName, STextureImage& image, bool decode,
                     bool (*reader)(IGfxStream&, STextureImage&, bool)) {
    std::shared_ptr<IGfxStream> stream = OpenGfxStream(fileName, false);
    // A file that cannot be opened fails here without the reader being called.
    return stream && reader(*stream, image, decode);
}

} // namespace
} // namespace TextureReadersLocal

bool ReadPVRFile(const std::string& fileName, STextureImage& image, bool decode) {
    return ReadTextureFile(fileName, image, decode, ReadPVR);
}

// ---------------------------------------------------------------------------
// PKM

namespace TextureReadersLocal {
namespace {

bool PKMMagicMatches(const uint8_t* bytes) {
    // Reads eight bytes, so the caller needs at least that many. The two bytes after the version
    // must be zero.
    return std::memcmp(bytes, "PKM ", 4) == 0 && bytes[4] == '1' && bytes[5] == '0' && LoadUInt16BE(bytes + 6) == 0;
}

} // namespace
} // namespace TextureReadersLocal

bool CheckPKMHeader(IGfxStream& stream, uint32_t& width, uint32_t& height) {
    const uint32_t start = stream.GetPosition();
    uint8_t bytes[16];
    if (stream.Read(bytes, 16) != 16 || !PKMMagicMatches(bytes))
        return false;
    stream.Seek(start);
    const uint16_t paddedWidth = LoadUInt16BE(bytes + 8);
    const uint16_t paddedHeight = LoadUInt16BE(bytes + 10);
    // The padded size must equal the real size, so images that needed padding are refused: a 30x30
    // image stored as 32x32 does not pass.
    if (paddedWidth != LoadUInt16BE(bytes + 12) || paddedHeight != LoadUInt16BE(bytes + 14))
        return false;
    width = paddedWidth;
    height = paddedHeight;
    return true;
}

bool ReadPKM(IGfxStream& stream, STextureImage& image, bool decode) {
    uint8_t bytes[16];
    if (stream.Read(bytes, 16) != 16 || !PKMMagicMatches(bytes))
        return false;
    const uint32_t width = LoadUInt16BE(bytes + 8);
    const uint32_t height = LoadUInt16BE(bytes + 10);
    if (width != LoadUInt16BE(bytes + 12) || height != LoadUInt16BE(bytes + 14))
        return false;
    // Padded sizes are whole blocks; anything else cannot be decoded.
    if (width == 0 || height == 0 || width % 4 != 0 || height % 4 != 0)
        return false;
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.hasAlpha = false;
    const uint32_t blocksX = width / 4;
    const uint32_t blocksY = height / 4;
    // Each 4x4 block takes 8 bytes, so 8x8 pixels need 32. The product cannot overflow: sides of
    // at most 65532 give 16383 * 16383 * 8 = 2147221512.
    const uint32_t stored = blocksX * blocksY * 8;
    const uint32_t available = stream.GetRemaining();
    if (stored > available) {
        LogWarning("Refused PKM texture: %u bytes of blocks claimed, %u present", stored, available);
        return false;
    }
    std::vector<uint8_t> blocks(stored);
    stream.Read(blocks.data(), stored);
    if (!decode) {
        // Format 1 marks pixels that still hold the blocks as stored; format 0, set below, marks
        // plain RGBA.
        image.format = 1;
        image.pixels = std::move(blocks);
        return true;
    }
    image.format = 0;
    image.pixels.assign(size_t(width) * height * 4, 0);
    uint8_t block[64];
    for (uint32_t by = 0; by < blocksY; ++by) {
        for (uint32_t bx = 0; bx < blocksX; ++bx) {
            // Blocks are stored row by row. With four blocks per row, block (2, 1) is number 6 and
            // starts at byte 48.
            const uint8_t* in = blocks.data() + (size_t(by) * blocksX + bx) * 8;
            DecodeETC1Block(LoadUInt32BE(in), LoadUInt32BE(in + 4), block);
            // A decoded block is four rows of 16 bytes, but in the image those rows lie a full
            // image width apart. At width 16, row 3 of block (2, 1) starts at pixel 7 * 16 + 8 =
            // 120, byte 480.
            for (uint32_t row = 0; row < 4; ++row)
                std::memcpy(image.pixels.data() + ((size_t(by) * 4 + row) * width + size_t(bx) * 4) * 4,
                            block + row * 16, 16);
        }
    }
    return true;
}

bool ReadPKMFile(const std::string& fileName, STextureImage& image, bool decode) {
    return ReadTextureFile(fileName, image, decode, ReadPKM);
}

// ---------------------------------------------------------------------------
// ETC1

namespace TextureReadersLocal {
namespace {

// Each row holds a small and a large brightness step. The sign is not stored here; it comes from
// the high bit of the pixel's index.
constexpr int kETC1Modifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};

uint8_t Clamp255(int value) { return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value)); }

// Repeating the bits spreads the value over the full byte range: 15 becomes 255 and 10 becomes
// 170.
int Extend4(uint32_t v) { return static_cast<int>(v << 4 | v); }

// The top three bits fill the gap, so 31 becomes 255 and 16 becomes 132.
int Extend5(uint32_t v) { return static_cast<int>(v << 3 | v >> 2); }

// A 5-bit base plus a signed 3-bit difference, wrapped to 5 bits.
uint32_t AddDelta(uint32_t base, uint32_t delta) {
    // Differences 4 to 7 stand for -4 to -1. A base of 1 with difference 6 gives 1 - 2 = -1, which
    // the mask wraps to 31.
    const int d = (delta & 4) ? static_cast<int>(delta) - 8 : static_cast<int>(delta);
    return static_cast<uint32_t>(static_cast<int>(base) + d) & 0x1F;
}

} // namespace
} // namespace TextureReadersLocal

// Both words must already be loaded big-endian, and out receives 64 bytes: 16 opaque RGBA pixels,
// row by row. The block is split into two halves, each with its own base colour and modifier row,
// and every pixel adds one modifier to the base of its half.
void DecodeETC1Block(uint32_t colorWord, uint32_t indexWord, uint8_t* out) {
    int base[2][3];
    // This bit selects how the base colours are stored: one 5-bit colour plus a signed 3-bit
    // difference for the second, or two independent 4-bit colours.
    if (colorWord & 2) {
        const uint32_t r = (colorWord >> 27) & 0x1F, g = (colorWord >> 19) & 0x1F, b = (colorWord >> 11) & 0x1F;
        base[0][0] = Extend5(r);
        base[0][1] = Extend5(g);
        base[0][2] = Extend5(b);
        base[1][0] = Extend5(AddDelta(r, (colorWord >> 24) & 7));
        base[1][1] = Extend5(AddDelta(g, (colorWord >> 16) & 7));
        base[1][2] = Extend5(AddDelta(b, (colorWord >> 8) & 7));
    } else {
        base[0][0] = Extend4((colorWord >> 28) & 0xF);
        base[1][0] = Extend4((colorWord >> 24) & 0xF);
        base[0][1] = Extend4((colorWord >> 20) & 0xF);
        base[1][1] = Extend4((colorWord >> 16) & 0xF);
        base[0][2] = Extend4((colorWord >> 12) & 0xF);
        base[1][2] = Extend4((colorWord >> 8) & 0xF);
    }
    const uint32_t table[2] = {(colorWord >> 5) & 7, (colorWord >> 2) & 7};
    // With the flip bit set the halves are the upper and lower two rows; otherwise they are the
    // left and right two columns.
    const bool flip = (colorWord & 1) != 0;
    for (uint32_t x = 0; x < 4; ++x) {
        for (uint32_t y = 0; y < 4; ++y) {
            // Pixel indices run down the columns, while the output runs along the rows. Pixel (1,
            // 2) uses bits 6 and 22 of the index word and is written at byte 36.
            const uint32_t bit = x * 4 + y;
            const uint32_t index = ((indexWord >> (bit + 16)) & 1) << 1 | ((indexWord >> bit) & 1);
            const int sub = flip ? (y >= 2) : (x >= 2);
            const int* row = kETC1Modifiers[table[sub]];
            // Index 0 adds the small step, 1 the large one, and 2 and 3 subtract them. With the
            // row {2, 8}, index 3 gives -8.
            const int modifier = (index & 2) ? -row[index & 1] : row[index & 1];
            uint8_t* pixel = out + (y * 4 + x) * 4;
            // The same step goes to all three channels, and each is clamped separately: 250 + 8
            // becomes 255.
            pixel[0] = Clamp255(base[sub][0] + modifier);
            pixel[1] = Clamp255(base[sub][1] + modifier);
            pixel[2] = Clamp255(base[sub][2] + modifier);
            pixel[3] = 255;
        }
    }
}

// ---------------------------------------------------------------------------
// PVRTC

namespace TextureReadersLocal {
namespace {

struct SPVRTCColor {
    int r, g, b, a; // 5, 5, 5 and 4 bits
};

// Colour A sits in the low 16 bits. Its lowest bit is the block's modulation mode, so blue has one
// bit less than in colour B and is widened by repeating its top bits.
SPVRTCColor ColorA(uint32_t word) {
    if (word & 0x8000)
        return {int((word >> 10) & 0x1F), int((word >> 5) & 0x1F), int((word & 0x1E) | ((word & 0x1E) >> 4)), 15};
    const uint32_t r = (word >> 8) & 0xF, g = (word >> 4) & 0xF, b = (word >> 1) & 0x7;
    // The translucent form trades colour bits for a 3-bit alpha, which is doubled. It reaches 14
    // at most, so full alpha of 15 comes only from the opaque form.
    return {int(r << 1 | r >> 3), int(g << 1 | g >> 3), int(b << 2 | b >> 1), int(((word >> 12) & 7) << 1)};
}

// Colour B sits in the high 16 bits and shares none of them with the mode, so its opaque form has
// a full 5-bit blue.
SPVRTCColor ColorB(uint32_t word) {
    if (word & 0x80000000u)
        return {int((word >> 26) & 0x1F), int((word >> 21) & 0x1F), int((word >> 16) & 0x1F), 15};
    const uint32_t r = (word >> 24) & 0xF, g = (word >> 20) & 0xF, b = (word >> 16) & 0xF;
    return {int(r << 1 | r >> 3), int(g << 1 | g >> 3), int(b << 1 | b >> 3), int(((word >> 28) & 7) << 1)};
}

// Block index of (x, y) in Morton order over a grid of the given size.
uint32_t TwiddleIndex(uint32_t gridX, uint32_t gridY, uint32_t x, uint32_t y) {
    // Interleaving covers the bits that both sides have, with y in the even places and x in the
    // odd ones. In a 4x4 grid, block (1, 2) gives 2 + 4 = 6.
    const uint32_t minSide = std::min(gridX, gridY);
    uint32_t result = 0, bit = 1, out = 1, shift = 0;
    while (bit < minSide) {
        if (y & bit)
            result |= out;
        if (x & bit)
            result |= out << 1;
        bit <<= 1;
        out <<= 2;
        ++shift;
    }
    // The longer side's remaining bits go on top, which lines up square tiles one after another.
    // In an 8x4 grid, block (5, 1) gives 3 from the interleaved part plus 1 << 4, so 19.
    const uint32_t rest = (gridY < gridX ? x : y) >> shift;
    return result | rest << (2 * shift);
}

// Expands the blocks to one blend weight per pixel, then mixes the two smoothly interpolated block
// colours by that weight. The input is not copied, so it must outlive the decoder.
class CPVRTCDecoder {
public:
    // The grid is at least 2x2 blocks, so the full size can exceed the requested one, and Decode
    // needs a buffer of the full size. The initialisers build on one another, so the order in
    // which the members are declared matters.
    CPVRTCDecoder(const uint8_t* data, uint32_t dataSize, bool twoBits, uint32_t width, uint32_t height)
        : m_data(data), m_dataSize(dataSize), m_twoBits(twoBits), m_blockWidth(twoBits ? 8 : 4),
          m_gridX(std::max(2u, width / m_blockWidth)), m_gridY(std::max(2u, height / 4)),
          m_fullWidth(m_gridX * m_blockWidth), m_fullHeight(m_gridY * 4) {}

    uint32_t FullWidth() const { return m_fullWidth; }
    uint32_t FullHeight() const { return m_fullHeight; }

    // Decodes the whole block grid into out (FullWidth x FullHeight pixels).
    void Decode(uint8_t* out) {
        const size_t pixels = size_t(m_fullWidth) * m_fullHeight;
        m_weight.assign(pixels, 0);
        m_punch.assign(pixels, 0);
        std::vector<uint8_t> mode(pixels, 0);
        std::vector<uint8_t> stored(pixels, 1);
        // All blocks are unpacked before any weight is interpolated, because a gap at a block's
        // edge takes weights from the neighbouring block.
        for (uint32_t by = 0; by < m_gridY; ++by)
            for (uint32_t bx = 0; bx < m_gridX; ++bx)
                UnpackModulation(bx, by, mode, stored);
        if (m_twoBits)
            FillInterpolatedWeights(mode, stored);
        for (uint32_t y = 0; y < m_fullHeight; ++y)
            for (uint32_t x = 0; x < m_fullWidth; ++x)
                DecodePixel(x, y, out + (size_t(y) * m_fullWidth + x) * 4);
    }

private:
    void Block(uint32_t bx, uint32_t by, uint32_t& modulation, uint32_t& colours) const {
        const size_t offset = size_t(TwiddleIndex(m_gridX, m_gridY, bx, by)) * 8;
        // Blocks beyond the end of the data read as zero, which decodes to transparent black.
        if (offset + 8 > m_dataSize) {
            modulation = colours = 0;
            return;
        }
        modulation = LoadUInt32LE(m_data + offset);
        colours = LoadUInt32LE(m_data + offset + 4);
    }

    void UnpackModulation(uint32_t bx, uint32_t by, std::vector<uint8_t>& mode, std::vector<uint8_t>& stored) {
        uint32_t bits, colours;
        Block(bx, by, bits, colours);
        const bool modeBit = (colours & 1) != 0;
        const uint32_t x0 = bx * m_blockWidth, y0 = by * 4;
        auto at = [&](uint32_t x, uint32_t y) { return size_t(y0 + y) * m_fullWidth + x0 + x; };
        // Weights count eighths of colour B: 0 is pure A and 8 is pure B.
        static constexpr uint8_t kDirect[4] = {0, 3, 5, 8};
        if (!m_twoBits) {
            for (uint32_t y = 0; y < 4; ++y) {
                for (uint32_t x = 0; x < 4; ++x, bits >>= 2) {
                    const uint32_t index = bits & 3;
                    if (!modeBit) {
                        m_weight[at(x, y)] = kDirect[index];
                    } else {
                        // In this mode indices 1 and 2 both blend halfway, but 2 also makes the
                        // pixel fully transparent, which m_punch records.
                        static constexpr uint8_t kPunch[4] = {0, 4, 4, 8};
                        m_weight[at(x, y)] = kPunch[index];
                        m_punch[at(x, y)] = index == 2;
                    }
                }
            }
            return;
        }
        // One bit per pixel selects pure A or pure B; the 32 bits cover all 8x4 pixels.
        if (!modeBit) {
            for (uint32_t y = 0; y < 4; ++y)
                for (uint32_t x = 0; x < 8; ++x, bits >>= 1)
                    m_weight[at(x, y)] = (bits & 1) ? 8 : 0;
            return;
        }
        // Only every second pixel, in a chequerboard, has a 2-bit index here: 16 pixels fill the
        // 32 bits. The sub-mode tells how to fill the gaps: 1 averages four neighbours, 2 the left
        // and right ones, 3 those above and below.
        uint8_t subMode = 1;
        if (bits & 1) {
            // Bit 20 has to be read before it is overwritten. It is borrowed from the index of
            // pixel (4, 2), whose high bit is then copied into it, so that pixel can only have
            // weight 0 or 8.
            subMode = (bits & (1u << 20)) ? 3 : 2;
            if (bits & (1u << 21))
                bits |= 1u << 20;
            else
                bits &= ~(1u << 20);
        }
        // Bit 0 is borrowed from pixel (0, 0) in the same way, whatever the sub-mode.
        if (bits & 2)
            bits |= 1;
        else
            bits &= ~1u;
        for (uint32_t y = 0; y < 4; ++y) {
            for (uint32_t x = 0; x < 8; ++x) {
                mode[at(x, y)] = subMode;
                if (((x ^ y) & 1) == 0) {
                    m_weight[at(x, y)] = kDirect[bits & 3];
                    bits >>= 2;
                } else {
                    stored[at(x, y)] = 0;
                }
            }
        }
    }

    uint8_t WeightAt(int x, int y) const {
        x = std::clamp(x, 0, int(m_fullWidth) - 1);
        y = std::clamp(y, 0, int(m_fullHeight) - 1);
        return m_weight[size_t(y) * m_fullWidth + size_t(x)];
    }

    void FillInterpolatedWeights(const std::vector<uint8_t>& mode, const std::vector<uint8_t>& stored) {
        // Results go to a copy, so each neighbour is read as it was unpacked and not as an earlier
        // step of this loop filled it.
        std::vector<uint8_t> result = m_weight;
        for (uint32_t y = 0; y < m_fullHeight; ++y) {
            for (uint32_t x = 0; x < m_fullWidth; ++x) {
                const size_t i = size_t(y) * m_fullWidth + x;
                if (stored[i])
                    continue;
                const int ix = int(x), iy = int(y);
                const int left = WeightAt(ix - 1, iy), right = WeightAt(ix + 1, iy);
                const int up = WeightAt(ix, iy - 1), down = WeightAt(ix, iy + 1);
                // The added constants round to nearest: weights 8, 8, 3 and 5 give 26 / 4 = 6.
                if (mode[i] == 1)
                    result[i] = uint8_t((left + right + up + down + 2) / 4);
                else if (mode[i] == 2)
                    result[i] = uint8_t((left + right + 1) / 2);
                else
                    result[i] = uint8_t((up + down + 1) / 2);
            }
        }
        m_weight.swap(result);
    }

    // The colours of block (bx, by), with wrapping (4 bpp) or clamping (2 bpp).
    void BlockColours(int bx, int by, SPVRTCColor& a, SPVRTCColor& b) const {
        const int gx = int(m_gridX), gy = int(m_gridY);
        if (m_twoBits) {
            bx = std::clamp(bx, 0, gx - 1);
            by = std::clamp(by, 0, gy - 1);
        } else {
            // The remainder of a negative number is negative in C++, hence the added grid size: -1
            // in a grid of 4 becomes 3.
            bx = ((bx % gx) + gx) % gx;
            by = ((by % gy) + gy) % gy;
        }
        uint32_t modulation, colours;
        Block(uint32_t(bx), uint32_t(by), modulation, colours);
        a = ColorA(colours);
        b = ColorB(colours);
    }

    void DecodePixel(uint32_t x, uint32_t y, uint8_t* out) const {
        const int bw = int(m_blockWidth), bh = 4;
        // Block colours apply at block centres, so the position is shifted by half a block to find
        // the four surrounding ones. With 4-pixel blocks, x = 5 lies 3 pixels past the centre of
        // block 0.
        const int sx = int(x) - bw / 2, sy = int(y) - bh / 2;
        // Integer division rounds toward zero, so -2 / 4 would give block 0; negative positions
        // are sent to block -1 explicitly. For x = 0 this gives fx = -2 + 4 = 2.
        const int bx = sx >= 0 ? sx / bw : -1;
        const int by = sy >= 0 ? sy / bh : -1;
        const int fx = sx - bx * bw, fy = sy - by * bh;
        SPVRTCColor a[4], b[4];
        BlockColours(bx, by, a[0], b[0]);
        BlockColours(bx + 1, by, a[1], b[1]);
        BlockColours(bx, by + 1, a[2], b[2]);
        BlockColours(bx + 1, by + 1, a[3], b[3]);
        // The bilinear weights follow the order of the four blocks and always add up to bw * bh.
        const int w[4] = {(bw - fx) * (bh - fy), fx * (bh - fy), (bw - fx) * fy, fx * fy};
        const int total = bw * bh;
        const size_t i = size_t(y) * m_fullWidth + x;
        const int weight = m_weight[i];
        auto channel = [&](int SPVRTCColor::*member) {
            int ia = 0, ib = 0;
            for (int k = 0; k < 4; ++k) {
                ia += a[k].*member * w[k];
                ib += b[k].*member * w[k];
            }
            // Both scalings are divided out in one step, so precision is lost only once. With A at
            // 31, B at 0, a 4x4 block and weight 3, this gives 496 * 5 / 128 = 19, which expands
            // to 156 below.
            return (ia * (8 - weight) + ib * weight) / (8 * total);
        };
        const int r = channel(&SPVRTCColor::r), g = channel(&SPVRTCColor::g), bl = channel(&SPVRTCColor::b);
        const int al = channel(&SPVRTCColor::a);
        out[0] = uint8_t(r << 3 | r >> 2);
        out[1] = uint8_t(g << 3 | g >> 2);
        out[2] = uint8_t(bl << 3 | bl >> 2);
        // A punched pixel loses only its alpha; its blended colour is still written.
        out[3] = m_punch[i] ? 0 : uint8_t(al << 4 | al);
    }

    const uint8_t* m_data;
    uint32_t m_dataSize;
    bool m_twoBits;
    // Must stay declared ahead of the grid and full sizes, which are computed from it during
    // construction.
    uint32_t m_blockWidth;
    uint32_t m_gridX, m_gridY;
    uint32_t m_fullWidth, m_fullHeight;
    std::vector<uint8_t> m_weight;
    std::vector<uint8_t> m_punch;
};

} // namespace
} // namespace TextureReadersLocal

void DecodePVRTC(const uint8_t* data, uint32_t dataSize, bool twoBitsPerPixel, uint32_t width, uint32_t height,
                 uint8_t* out) {
    // Images smaller than two blocks are decoded at full block size, then
    // the visible part is copied out.
    CPVRTCDecoder decoder(data, dataSize, twoBitsPerPixel, width, height);
    const uint32_t fullWidth = decoder.FullWidth(), fullHeight = decoder.FullHeight();
    std::vector<uint8_t> full(size_t(fullWidth) * fullHeight * 4);
    decoder.Decode(full.data());
    const uint32_t copyWidth = std::min(width, fullWidth), copyHeight = std::min(height, fullHeight);
    // The two images have different row lengths, so rows are copied one by one. A 4x4 image at
    // four bits decodes as 8x8: source rows are 32 bytes apart, target rows 16.
    for (uint32_t y = 0; y < copyHeight; ++y)
        std::memcpy(out + size_t(y) * width * 4, full.data() + size_t(y) * fullWidth * 4, size_t(copyWidth) * 4);
}

} // namespace Orvex
