/*
 * Implements the typed reads and writes of the stream base classes on top of the raw Read and
 * Write that concrete streams supply. Each number travels as a 64-bit pattern through ReadBits or
 * WriteBits, which convert it to or from little-endian bytes of the width given as template
 * argument. Strings combine an unsigned count with one raw transfer. No state is kept here:
 * position and size belong to the concrete stream, and each call advances it through Read or
 * Write.
 */
#include "core/files/Streams.h"

#include <climits>
#include <cstring>

namespace Orvex {

namespace StreamsCpp {
namespace {

// Shifting instead of copying memory makes the result independent of the host's byte order:
// 0x12345678 with N = 4 gives 78 56 34 12.
template <size_t N>
void EncodeLE(uint64_t bits, uint8_t (&bytes)[N]) {
    for (size_t i = 0; i < N; ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

template <size_t N>
uint64_t DecodeLE(const uint8_t (&bytes)[N]) {
    uint64_t bits = 0;
    // The cast to 64 bits must come before the shift, since a byte would otherwise be promoted to
    // int, too narrow for the upper bytes of a double.
    for (size_t i = 0; i < N; ++i)
        bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return bits;
}

// Reads N bytes over the little-endian form of the current bits, so that a
// short read changes only the low bytes it delivered.
template <size_t N>
int32_t ReadBits(IStreamReader& reader, uint64_t& bits) {
    uint8_t bytes[N];
    // For example, with 0x11223344 in bits, a four-byte read that delivers only AA BB ends as
    // 0x1122BBAA.
    EncodeLE(bits, bytes);
    int32_t got = reader.Read(bytes, N);
    // A negative result is reported as 0 bytes, and bits stays untouched, so the caller writes its
    // old value back.
    if (got <= 0)
        return got < 0 ? 0 : got;
    bits = DecodeLE(bytes);
    return got;
}

// Only the low N bytes of bits reach the stream; the result is whatever Write returns.
template <size_t N>
int32_t WriteBits(IStreamWriter& writer, uint64_t bits) {
    uint8_t bytes[N];
    EncodeLE(bits, bytes);
    return writer.Write(bytes, N);
}

} // namespace
} // namespace StreamsCpp

// ---------------------------------------------------------------------------
// Reader
// ---------------------------------------------------------------------------

int32_t CStreamReaderBase::ReadInt(int32_t& value) {
    // Going through the unsigned type of the same width keeps a negative value from spreading its
    // sign into the upper bits. The current value is loaded first because ReadBits needs it for
    // short reads.
    uint64_t bits = static_cast<uint32_t>(value);
    int32_t got = StreamsCpp::ReadBits<4>(*this, bits);
    value = static_cast<int32_t>(static_cast<uint32_t>(bits));
    return got;
}

int32_t CStreamReaderBase::ReadShort(int16_t& value) {
    uint64_t bits = static_cast<uint16_t>(value);
    int32_t got = StreamsCpp::ReadBits<2>(*this, bits);
    value = static_cast<int16_t>(static_cast<uint16_t>(bits));
    return got;
}

int32_t CStreamReaderBase::ReadChar(int8_t& value) {
    uint64_t bits = static_cast<uint8_t>(value);
    int32_t got = StreamsCpp::ReadBits<1>(*this, bits);
    value = static_cast<int8_t>(static_cast<uint8_t>(bits));
    return got;
}

int32_t CStreamReaderBase::ReadByte(uint8_t& value) {
    uint64_t bits = value;
    int32_t got = StreamsCpp::ReadBits<1>(*this, bits);
    value = static_cast<uint8_t>(bits);
    return got;
}

int32_t CStreamReaderBase::ReadUnsigned(uint32_t& value) {
    uint64_t bits = value;
    int32_t got = StreamsCpp::ReadBits<4>(*this, bits);
    value = static_cast<uint32_t>(bits);
    return got;
}

int32_t CStreamReaderBase::ReadFloat(float& value) {
    uint32_t raw;
    // The bit pattern is copied, not converted: 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
    std::memcpy(&raw, &value, 4);
    uint64_t bits = raw;
    int32_t got = StreamsCpp::ReadBits<4>(*this, bits);
    raw = static_cast<uint32_t>(bits);
    std::memcpy(&value, &raw, 4);
    return got;
}

int32_t CStreamReaderBase::ReadDouble(double& value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    int32_t got = StreamsCpp::ReadBits<8>(*this, bits);
    std::memcpy(&value, &bits, 8);
    return got;
}

int32_t CStreamReaderBase::ReadBool(bool& value) {
    // The old value is loaded as 1 or 0, so a read that delivers nothing leaves it unchanged.
    uint64_t bits = value ? 1 : 0;
    int32_t got = StreamsCpp::ReadBits<1>(*this, bits);
    value = (bits & 0xFF) != 0;
    return got;
}

uint32_t BytesLeft(IStreamReader& stream) {
    const int32_t position = stream.Tell();
    const uint32_t size = stream.GetSize();
    // The negative case is tested first, since the cast would turn it into a huge position. With
    // size 100, position 96 leaves 4 and position 100 leaves 0.
    if (position < 0 || static_cast<uint32_t>(position) >= size)
        return 0;
    return size - static_cast<uint32_t>(position);
}

int32_t CStreamReaderBase::ReadString(std::string& value) {
    // Starting from zero means that a count that cannot be read at all acts as an empty string,
    // and the result is 0.
    int32_t rawCount = 0;
    int32_t got = ReadInt(rawCount);
    uint32_t count = static_cast<uint32_t>(rawCount);
    if (count == 0) {
        value.clear();
        return got;
    }
    // A damaged count never asks for more than the stream still holds.
    uint32_t available = BytesLeft(*this);
    // The count is already consumed, so available covers only what follows it. A count of 1000
    // with 10 bytes left reads 10 and returns 14.
    if (count > available)
        count = available;
    // Keeps the four count bytes plus the string bytes within int32_t, the return type.
    if (count > static_cast<uint32_t>(INT32_MAX) - 4)
        count = static_cast<uint32_t>(INT32_MAX) - 4;
    if (count == 0) {
        value.clear();
        return got;
    }
    value.resize(count);
    int32_t read = Read(value.data(), count);
    if (read < 0)
        read = 0;
    // Cuts off the part of the buffer that Read did not fill, so no padding zeros remain in the
    // value.
    value.resize(static_cast<size_t>(read));
    return got + read;
}

// ---------------------------------------------------------------------------
// Writer
// ---------------------------------------------------------------------------

int32_t CStreamWriterBase::WriteString(const std::string& value) {
    // The limit keeps 4 plus the size within the int32_t result. A longer string writes nothing,
    // not even a count.
    if (value.size() > static_cast<size_t>(INT32_MAX) - 4)
        return 0; // the count could not say it
    const uint32_t count = static_cast<uint32_t>(value.size());
    int32_t put = WriteUnsigned(count);
    // The bytes follow only a complete count. "abc" becomes 03 00 00 00 61 62 63 and returns 7; an
    // empty string returns 4.
    if (put != 4 || count == 0)
        return put;
    int32_t bytes = Write(value.data(), count);
    return 4 + (bytes < 0 ? 0 : bytes);
}

int32_t CStreamWriterBase::WriteDouble(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return StreamsCpp::WriteBits<8>(*this, bits);
}

int32_t CStreamWriterBase::WriteFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return StreamsCpp::WriteBits<4>(*this, bits);
}

int32_t CStreamWriterBase::WriteByte(uint8_t value) { return StreamsCpp::WriteBits<1>(*this, value); }

int32_t CStreamWriterBase::WriteShort(int16_t value) {
    // The unsigned cast keeps the 16-bit pattern: -2 is written as FE FF.
    return StreamsCpp::WriteBits<2>(*this, static_cast<uint16_t>(value));
}

int32_t CStreamWriterBase::WriteInt(int32_t value) {
    return StreamsCpp::WriteBits<4>(*this, static_cast<uint32_t>(value));
}

int32_t CStreamWriterBase::WriteUnsigned(uint32_t value) { return StreamsCpp::WriteBits<4>(*this, value); }

int32_t CStreamWriterBase::WriteBool(bool value) { return StreamsCpp::WriteBits<1>(*this, value ? 1u : 0u); }

int32_t CStreamWriterBase::WriteText(const char* text) {
    if (!text)
        return 0;
    return Write(text, static_cast<uint32_t>(std::strlen(text)));
}

// Takes the length from the string, so zero bytes inside it are written too, whereas WriteText
// stops at the first one.
int32_t CStreamWriterBase::WriteRaw(const std::string& bytes) {
    return Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

} // namespace Orvex
