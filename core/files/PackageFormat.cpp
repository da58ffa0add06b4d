#include "core/files/PackageFormat.h"

#include "core/files/PathNames.h"

#include <cstring>

namespace Orvex {

bool IsPlainPackageDevice(int32_t deviceClass)
{
    return deviceClass == 2 || deviceClass == 3 || deviceClass == 4;
}

void ScrambleBytes(void* buffer, uint32_t count, int32_t deviceClass)
{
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

void RollingChecksum::Init(uint32_t start)
{
    if (start > PackageFormat::kChecksumTableSize - 1)
        start = PackageFormat::kChecksumTableSize - 1;
    m_start = start;
    m_position = start;
    m_value = PackageFormat::kChecksumSeed;
}

void RollingChecksum::AddBytes(const void* data, uint32_t length)
{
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

void RollingChecksum::AddString(const std::string& text)
{
    AddBytes(text.data(), static_cast<uint32_t>(text.size()));
}

void RollingChecksum::AddInt(int32_t value)
{
    uint8_t bytes[4];
    WritePackageWord(bytes, static_cast<uint32_t>(value));
    AddBytes(bytes, 4);
}

// ---------------------------------------------------------------------------
// Header and index entries
// ---------------------------------------------------------------------------

uint32_t ReadPackageWord(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void WritePackageWord(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

void BuildPackageHeader(uint8_t (&header)[PackageFormat::kHeaderSize], uint32_t count)
{
    std::memset(header, 0, sizeof header);
    std::memcpy(header, PackageFormat::kMagic, 4);
    std::memcpy(header + 4, PackageFormat::kVersion, 4);
    WritePackageWord(header + PackageFormat::kCountOffset, count);
    std::memcpy(header + PackageFormat::kTextOffset, PackageFormat::kHeaderText, sizeof PackageFormat::kHeaderText);
}

bool BuildPackageIndexEntry(uint8_t (&entry)[PackageFormat::kIndexEntrySize], const std::string& name,
                            uint32_t offset, uint32_t size)
{
    std::memset(entry, 0, sizeof entry);
    // An entry is found by its bare name alone: a name with a folder, a
    // drive or ".." would lead copies and writes of it out of their folder.
    if (!IsBareFileName(name) || name.size() > PackageFormat::kMaxNameLength ||
        name.find('\0') != std::string::npos)
        return false;
    std::memcpy(entry, name.data(), name.size());
    WritePackageWord(entry + PackageFormat::kEntryOffsetField, offset);
    WritePackageWord(entry + PackageFormat::kEntrySizeField, size);
    return true;
}

std::string GetPackageEntryName(const uint8_t* entry)
{
    const void* end = std::memchr(entry, 0, PackageFormat::kNameFieldSize);
    size_t length = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - entry) : PackageFormat::kNameFieldSize;
    return std::string(reinterpret_cast<const char*>(entry), length);
}

} // namespace Orvex
