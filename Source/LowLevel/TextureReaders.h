// Readers of the compressed texture containers: DDS headers (DXT blocks),
// PVR files (uncompressed or PVRTC) and PKM files (ETC1), with the software
// decoders that turn PVRTC and ETC1 blocks into 32-bit pixels (red, green,
// blue, alpha per pixel).
//
// Every reader bounds what the file claims by the bytes it holds: a header
// whose pixel data cannot be in the file is refused with a log line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IGfxStream;

// ---- DDS ------------------------------------------------------------------

struct SDDSInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t blockSize = 0;     // 8 (DXT1) or 16 (DXT3, DXT5); 0 for 32-bit colour
    uint32_t bytesPerPixel = 0; // 4 for 32-bit colour with alpha, else 0
    uint32_t levels = 1;
    uint32_t sizeInBytes = 0; // all levels
    char fourCC[5] = {};
};

constexpr uint32_t kDDSHeaderSize = 128;

enum EDDSRules {
    DDS_RULES_NULL = 0, // block formats only; the declared size must agree
    DDS_RULES_D3D9 = 1, // also 32-bit colour with alpha; the declared size is not compared
};

// Checks the 128 header bytes (magic included) and fills the description.
// fileName is only used in the log.
bool ParseDDSHeader(const uint8_t* header, bool mipMaps, EDDSRules rules, SDDSInfo& info, const std::string& fileName);
// Bytes of one level of a block format.
uint32_t DDSLevelSize(uint32_t width, uint32_t height, uint32_t blockSize);
// The header of the named file read through a graphics stream.
bool ReadDDSHeaderFile(const std::string& fileName, bool mipMaps, EDDSRules rules, SDDSInfo& info);

// ---- PVR ------------------------------------------------------------------

// Output format numbers of the PVR reader.
enum EPVRFormat {
    PVR_RGBA4444 = 0,
    PVR_RGBA5551 = 1,
    PVR_RGBA8888 = 2,
    PVR_RGB565 = 3,
    PVR_RGB555 = 4,
    PVR_RGB888 = 5,
    PVR_I8 = 6,
    PVR_AI88 = 7,
    PVR_PVRTC2 = 8,
    PVR_PVRTC4 = 9,
};

struct STextureImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> pixels;
};

// Reads the header at the stream's position (the position is restored) and
// answers whether the file is an acceptable PVR file, with its size.
bool CheckPVRHeader(IGfxStream& stream, uint32_t& width, uint32_t& height);
bool ReadPVR(IGfxStream& stream, STextureImage& image, bool decode);
bool ReadPVRFile(const std::string& fileName, STextureImage& image, bool decode);

// ---- PKM / ETC1 -----------------------------------------------------------

bool CheckPKMHeader(IGfxStream& stream, uint32_t& width, uint32_t& height);
bool ReadPKM(IGfxStream& stream, STextureImage& image, bool decode);
bool ReadPKMFile(const std::string& fileName, STextureImage& image, bool decode);

// ---- Decoders -------------------------------------------------------------

// One ETC1 block (the base-colour word, then the index word, both already in
// machine order) into 4 x 4 pixels of 4 bytes, rows of 16 bytes.
void DecodeETC1Block(uint32_t colorWord, uint32_t indexWord, uint8_t* out);
// PVRTC blocks (8 bytes each, little-endian modulation word then colour
// word, in twiddled order) into width x height pixels of 4 bytes. `data`
// holds max(2, width / block width) x max(2, height / 4) blocks.
void DecodePVRTC(const uint8_t* data, uint32_t dataSize, bool twoBitsPerPixel, uint32_t width, uint32_t height,
                 uint8_t* out);
// Bytes PVRTC data of that size occupies.
uint32_t PVRTCDataSize(uint32_t width, uint32_t height, bool twoBitsPerPixel);

} // namespace Orvex
