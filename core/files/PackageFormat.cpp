#include "core/files/PackageFormat.h"

#include "core/files/PathNames.h"

#include <atomic>
#include <cstring>

namespace Orvex {

namespace PackageFormatCpp {
namespace {

std::atomic<bool> g_plainChecksum{false};

// Below this many bytes the plain steps cost less than setting up the sums.
constexpr uint32_t kBlockThreshold = 256;
// The period after which both the table position and the rotation repeat.
constexpr uint32_t kBlock = PackageFormat::kChecksumTableSize;
static_assert(kBlock == 64 && (5 * kBlock) % 32 == 0, "the sums rely on a whole turn every 64 bytes");

// Adds whole blocks to the sums: sums[j] ^= mix of the byte at j of each
// block.
inline __attribute__((always_inline)) void SumBlocksBody(const uint8_t* bytes, uint32_t blocks, const uint32_t* tableIn,
                                                         uint32_t* sumsInOut) {
    // Local copies: the loop then provably writes nothing it reads.
    uint32_t table[kBlock];
    uint32_t sums[kBlock];
    std::memcpy(table, tableIn, sizeof table);
    std::memcpy(sums, sumsInOut, sizeof sums);
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint8_t* block = bytes + static_cast<size_t>(b) * kBlock;
        for (uint32_t j = 0; j < kBlock; ++j)
            sums[j] ^= (block[j] ^ table[j]) * PackageFormat::kChecksumMultiplier;
    }
    std::memcpy(sumsInOut, sums, sizeof sums);
}

void SumBlocksPlain(const uint8_t* bytes, uint32_t blocks, const uint32_t* table, uint32_t* sums) {
    SumBlocksBody(bytes, blocks, table, sums);
}

// The same loop built for processors with 256-bit integer vectors (eight
// multiplications at once).
__attribute__((target("avx2"))) void SumBlocksAvx2(const uint8_t* bytes, uint32_t blocks, const uint32_t* table,
                                                   uint32_t* sums) {
    SumBlocksBody(bytes, blocks, table, sums);
}

// Chosen at the first call, not by the loader: a choice made while the
// program's libraries are still being relocated runs before the sanitizer
// runtimes are ready.
void SumBlocks(const uint8_t* bytes, uint32_t blocks, const uint32_t* table, uint32_t* sums) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        SumBlocksAvx2(bytes, blocks, table, sums);
    else
        SumBlocksPlain(bytes, blocks, table, sums);
}

uint32_t RotateLeft(uint32_t value, uint32_t bits) {
    bits &= 31;
    return bits == 0 ? value : (value << bits) | (value >> (32 - bits));
}

} // namespace
} // namespace PackageFormatCpp

void SetPlainChecksumForTesting(bool plain) { PackageFormatCpp::g_plainChecksum = plain; }

bool IsPlainPackageDevice(int32_t deviceClass) { return deviceClass == 2 || deviceClass == 3 || deviceClass == 4; }

void ScrambleBytes(void* buffer, uint32_t count, int32_t deviceClass) {
    if (!buffer || IsPlainPackageDevice(deviceClass))
        return;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    // Eight bytes at a time; the compiler widens this further.
    constexpr uint64_t kWide = 0x0101010101010101ull * PackageFormat::kScrambleByte;
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        word ^= kWide;
        std::memcpy(bytes + i, &word, 8);
    }
    for (; i < count; ++i)
        bytes[i] ^= PackageFormat::kScrambleByte;
}

// ---------------------------------------------------------------------------
// RollingChecksum
// ---------------------------------------------------------------------------

void RollingChecksum::Init(uint32_t start) {
    if (start > PackageFormat::kChecksumTableSize - 1)
        start = PackageFormat::kChecksumTableSize - 1;
    m_start = start;
    m_position = start;
    m_value = PackageFormat::kChecksumSeed;
}

void RollingChecksum::AddBytes(const void* data, uint32_t length) {
    if (!data)
        return;
    if (length < PackageFormatCpp::kBlockThreshold || PackageFormatCpp::g_plainChecksum.load())
        AddBytesOneByOne(data, length);
    else
        AddBytesInBlocks(static_cast<const uint8_t*>(data), length);
}

void RollingChecksum::AddBytesInBlocks(const uint8_t* bytes, uint32_t length) {
    namespace Format = PackageFormat;
    using PackageFormatCpp::kBlock;
    // The table bytes the positions of a block meet, from where this input
    // starts.
    uint32_t table[kBlock];
    for (uint32_t j = 0; j < kBlock; ++j)
        table[j] = Format::kChecksumTable[(m_position + j) % kBlock];
    // sums[j]: the XOR of the mixes of the bytes at j, j + 64, j + 128, ...
    uint32_t sums[kBlock] = {};
    const uint32_t blocks = length / kBlock;
    PackageFormatCpp::SumBlocks(bytes, blocks, table, sums);
    const uint32_t done = blocks * kBlock;
    for (uint32_t j = 0; done + j < length; ++j)
        sums[j] ^= (bytes[done + j] ^ table[j]) * Format::kChecksumMultiplier;
    // Byte i ends up rotated by 5 for each byte after it; the bytes at one
    // position modulo 64 all by the same amount modulo 32.
    const uint32_t lengthMod32 = length % 32;
    uint32_t value = PackageFormatCpp::RotateLeft(m_value, 5 * lengthMod32);
    for (uint32_t j = 0; j < kBlock; ++j)
        value ^= PackageFormatCpp::RotateLeft(sums[j], 5 * ((lengthMod32 + 2 * kBlock - 1 - j) % 32));
    m_value = value;
    m_position = (m_position + length) % kBlock;
}

void RollingChecksum::AddBytesOneByOne(const void* data, uint32_t length) {
    if (!data)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t value = m_value;
    uint32_t position = m_position;
    for (uint32_t i = 0; i < length; ++i) {
        uint32_t mixed = static_cast<uint32_t>(bytes[i] ^ PackageFormat::kChecksumTable[position]) *
                         PackageFormat::kChecksumMultiplier;
        value = ((value << 5) | (value >> 27)) ^ mixed;
        if (++position == PackageFormat::kChecksumTableSize)
            position = 0;
    }
    m_value = value;
    m_position = position;
}

void RollingChecksum::AddString(const std::string& text) { AddBytes(text.data(), static_cast<uint32_t>(text.size())); }

void RollingChecksum::AddInt(int32_t value) {
    uint8_t bytes[4];
    WritePackageWord(bytes, static_cast<uint32_t>(value));
    AddBytes(bytes, 4);
}

// ---------------------------------------------------------------------------
// Header and index entries
// ---------------------------------------------------------------------------

uint32_t ReadPackageWord(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void WritePackageWord(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

void BuildPackageHeader(uint8_t (&header)[PackageFormat::kHeaderSize], uint32_t count) {
    std::memset(header, 0, sizeof header);
    std::memcpy(header, PackageFormat::kMagic, 4);
    std::memcpy(header + 4, PackageFormat::kVersion, 4);
    WritePackageWord(header + PackageFormat::kCountOffset, count);
    std::memcpy(header + PackageFormat::kTextOffset, PackageFormat::kHeaderText, sizeof PackageFormat::kHeaderText);
}

bool BuildPackageIndexEntry(uint8_t (&entry)[PackageFormat::kIndexEntrySize], const std::string& name, uint32_t offset,
                            uint32_t size) {
    std::memset(entry, 0, sizeof entry);
    // An entry is found by its bare name alone: a name with a folder, a
    // drive or ".." would lead copies and writes of it out of their folder.
    if (!IsBareFileName(name) || name.size() > PackageFormat::kMaxNameLength || name.find('\0') != std::string::npos)
        return false;
    std::memcpy(entry, name.data(), name.size());
    WritePackageWord(entry + PackageFormat::kEntryOffsetField, offset);
    WritePackageWord(entry + PackageFormat::kEntrySizeField, size);
    return true;
}

std::string GetPackageEntryName(const uint8_t* entry) {
    const void* end = std::memchr(entry, 0, PackageFormat::kNameFieldSize);
    size_t length = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - entry) : PackageFormat::kNameFieldSize;
    return std::string(reinterpret_cast<const char*>(entry), length);
}

} // namespace Orvex
