// The data package format (".lrq") and its fixed constants, shared by the
// package reader, the package writer and everything that checksums saved
// data (saved games, the global profile's integrity value).
//
// Layout, all integers unsigned 32-bit little-endian:
//   header        268 bytes: "lrq\0", "1.0\0", entry count (0: chained form),
//                 "Paczka danych LORQ\0" at 12, zeros to the end
//   index         indexed form only: count entries of 264 bytes each
//   data          the entries' bytes
//   trailer       8 bytes at file size - 8, never scrambled
// Index entry (264 bytes): the bare entry name NUL-terminated in a 256-byte
// field (rest zero), the absolute offset of its first data byte, its size.
//   Indexed form: header, every index entry, then all data in index order.
//   Chained form: header, then per entry its index entry followed at once by
//   its data, then the trailer.
//
// On desktop device classes (Windows, Mac OS X, none) every byte before the
// trailer is stored XORed with kScrambleByte and the trailer holds the
// RollingChecksum value over those stored (scrambled) bytes and the
// checksum's start position. On the mobile classes (iOS, Android, Metro)
// nothing is scrambled and the trailer holds the two marker words.
//
// THE VALUES BELOW ARE PART OF THE FILE FORMAT. Packages, saved games and
// profiles written by earlier builds depend on them: never change them.
#pragma once

#include <cstdint>
#include <string>

namespace Orvex {

namespace PackageFormat {

inline constexpr uint32_t kHeaderSize = 268;
inline constexpr uint32_t kIndexEntrySize = 264;
inline constexpr uint32_t kNameFieldSize = 256;
inline constexpr uint32_t kTrailerSize = 8;
// Longest entry name that fits the name field with its NUL.
inline constexpr uint32_t kMaxNameLength = kNameFieldSize - 1;

// Header fields.
inline constexpr uint32_t kCountOffset = 8;
inline constexpr uint32_t kTextOffset = 12;
inline constexpr char kMagic[4] = {'l', 'r', 'q', '\0'};
inline constexpr char kVersion[4] = {'1', '.', '0', '\0'};
inline constexpr char kHeaderText[] = "Paczka danych LORQ"; // 18 characters + NUL

// Index entry fields.
inline constexpr uint32_t kEntryOffsetField = 256;
inline constexpr uint32_t kEntrySizeField = 260;

// The package file extension, without its dot.
inline constexpr char kExtension[] = "lrq";

// Every byte before the trailer is XORed with this on desktop classes.
inline constexpr uint8_t kScrambleByte = 0xB3;

// Trailer of the mobile classes (first word at trailer offset 0).
inline constexpr uint32_t kMobileMarker1 = 0x4F52564Bu;
inline constexpr uint32_t kMobileMarker2 = 0x21504B47u;

// RollingChecksum: the running value starts at the seed; each byte b at
// table position p does value = rotl(value, 5) ^ ((b ^ table[p]) * 0x9E3779B1)
// and p advances, wrapping to 0 after the last index. Each step is one-to-one
// in the previous value and in the byte, so any single changed byte changes
// the final value.
inline constexpr uint32_t kChecksumSeed = 0x2F6B83D1u;
inline constexpr uint32_t kChecksumMultiplier = 0x9E3779B1u;
inline constexpr uint32_t kChecksumTableSize = 64;
inline constexpr uint8_t kChecksumTable[kChecksumTableSize] = {
    0xAC, 0x84, 0x4C, 0xBB, 0xBC, 0xAB, 0x08, 0x76, 0x9B, 0x3F, 0x19, 0xD0, 0xB7, 0x99, 0x2B, 0x5D,
    0x3F, 0x0F, 0x67, 0xA7, 0x01, 0x78, 0x99, 0x9A, 0xD4, 0xCD, 0x6B, 0xEC, 0xBF, 0xD3, 0x7E, 0x1C,
    0x84, 0xBD, 0x8E, 0xC1, 0x74, 0x6F, 0x4D, 0xDB, 0x1C, 0xC0, 0x0F, 0xA8, 0xCF, 0xB9, 0x30, 0xD4,
    0xE1, 0xA9, 0x1E, 0x3B, 0x5C, 0x1F, 0x94, 0xA6, 0x6A, 0x05, 0xAB, 0x08, 0x79, 0x7F, 0xB8, 0xBE,
};

// Chunk sizes of the reader: entry reads are descrambled at most this many
// bytes at a time, the integrity check reads this many at a time (large
// blocks: the check of a data package reads the whole file at start-up).
inline constexpr uint32_t kReadChunkSize = 262144;
inline constexpr uint32_t kVerifyChunkSize = 4u << 20;

} // namespace PackageFormat

// True on the device classes that store packages plain, with marker words
// in place of the checksum (iOS, Android, Metro: classes 2, 3 and 4).
bool IsPlainPackageDevice(int32_t deviceClass);

// XORs each byte with the scramble byte (its own inverse); nothing on the
// plain-package device classes.
void ScrambleBytes(void* buffer, uint32_t count, int32_t deviceClass);

// The integrity checksum of packages, saved games and profiles.
//
// Each step is value = rotl(value, 5) ^ mix(byte, position), linear in the
// value over XOR, and rotating by 5 sixty-four times turns a word all the
// way round: so the mixes of the bytes at one position modulo 64 can be
// XORed together first, each sum rotated once at the end. Long inputs are
// added that way (sixty-four independent sums in place of one chain of
// steps); AddBytesOneByOne is the plain reference, which
// SetPlainChecksumForTesting makes every AddBytes use.
class RollingChecksum {
public:
    RollingChecksum() { Init(0); }

    // Starts over at a table position (limited to the table's last index).
    void Init(uint32_t start);
    void AddBytes(const void* data, uint32_t length);
    // The same value, one step per byte.
    void AddBytesOneByOne(const void* data, uint32_t length);
    // The string's bytes, without a count.
    void AddString(const std::string& text);
    // The value's 4 little-endian bytes.
    void AddInt(int32_t value);

    uint32_t GetValue() const { return m_value; }
    uint32_t GetStart() const { return m_start; }
    uint32_t GetPosition() const { return m_position; }

private:
    void AddBytesInBlocks(const uint8_t* bytes, uint32_t length);

    uint32_t m_start = 0;
    uint32_t m_position = 0;
    uint32_t m_value = PackageFormat::kChecksumSeed;
};

// Tests and benchmarks: every checksum takes one step per byte (true) or
// adds long inputs in blocks (false, the default).
void SetPlainChecksumForTesting(bool plain);

// Little-endian field access inside header and index buffers.
uint32_t ReadPackageWord(const uint8_t* bytes);
void WritePackageWord(uint8_t* bytes, uint32_t value);

// The plain (unscrambled) header with the given entry count.
void BuildPackageHeader(uint8_t (&header)[PackageFormat::kHeaderSize], uint32_t count);

// The plain index entry; false (and the buffer left all zero) when the name
// is not a bare file name (IsBareFileName: empty, "." or "..", or holding
// "/", "\" or ":"), holds a NUL byte or is longer than kMaxNameLength.
bool BuildPackageIndexEntry(uint8_t (&entry)[PackageFormat::kIndexEntrySize], const std::string& name, uint32_t offset,
                            uint32_t size);

// The name of a plain index entry: the bytes up to its first NUL, at most
// the whole field.
std::string GetPackageEntryName(const uint8_t* entry);

} // namespace Orvex
