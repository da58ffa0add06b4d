// The engine's byte streams: typed little-endian reads and writes.
//
// Numbers are their little-endian bytes without padding: 8-, 16- and 32-bit
// integers, float (4 IEEE-754 bytes), double (8), bool (one byte, 1 or 0). A
// string is a 32-bit unsigned byte count followed by exactly those bytes (no
// terminator); the empty string is four zero bytes. Raw writes (Write,
// WriteText, WriteRaw) put bytes without a count.
//
// Every operation returns the number of bytes it moved; a typed read that
// returns less than its width has left the rest of the destination as it
// was. Nothing throws, nothing logs. One stream serves one thread at a time.
// Streams are handed around as shared pointers to these interfaces.
#pragma once

#include <cstdint>
#include <string>

namespace Orvex {

class IStreamReader {
public:
    virtual ~IStreamReader() = default;

    virtual int32_t ReadInt(int32_t& value) = 0;
    virtual int32_t ReadShort(int16_t& value) = 0;
    virtual int32_t ReadChar(int8_t& value) = 0;
    virtual int32_t ReadByte(uint8_t& value) = 0;
    // 4 plus the string bytes read. The count read is bounded by the bytes
    // that remain; value becomes exactly the bytes read.
    virtual int32_t ReadString(std::string& value) = 0;
    virtual int32_t ReadDouble(double& value) = 0;
    virtual int32_t ReadFloat(float& value) = 0;
    virtual int32_t ReadUnsigned(uint32_t& value) = 0;
    // Any non-zero byte reads as true.
    virtual int32_t ReadBool(bool& value) = 0;
    virtual int32_t Read(void* buffer, uint32_t count) = 0;
    // Relative and absolute moves.
    virtual bool Skip(int32_t offset) = 0;
    virtual bool Seek(int32_t position) = 0;
    // Position from the stream's start.
    virtual int32_t Tell() = 0;
    virtual bool IsEOF() = 0;
    virtual uint32_t GetSize() = 0;
    virtual const std::string& GetName() = 0;
};

// Bytes between the stream's position and its end (0 when the position is
// not inside the stream).
uint32_t BytesLeft(IStreamReader& stream);

class IStreamWriter {
public:
    virtual ~IStreamWriter() = default;

    // 4 plus the string bytes written.
    virtual int32_t WriteString(const std::string& value) = 0;
    virtual int32_t WriteDouble(double value) = 0;
    virtual int32_t WriteFloat(float value) = 0;
    virtual int32_t WriteByte(uint8_t value) = 0;
    virtual int32_t WriteShort(int16_t value) = 0;
    virtual int32_t WriteInt(int32_t value) = 0;
    virtual int32_t WriteUnsigned(uint32_t value) = 0;
    virtual int32_t WriteBool(bool value) = 0;
    virtual int32_t Write(const void* buffer, uint32_t count) = 0;
    // The characters of a zero-terminated text without the terminator; a
    // null pointer writes nothing and returns 0.
    virtual int32_t WriteText(const char* text) = 0;
    // The bytes of the string without a count.
    virtual int32_t WriteRaw(const std::string& bytes) = 0;
    virtual int32_t Tell() = 0;
    // Writes the buffer at an absolute position, then continues where the
    // stream was.
    virtual int32_t WriteAt(const void* buffer, uint32_t count, int32_t position) = 0;
};

// Typed reads and string reads built on Read, Tell and GetSize; concrete
// readers supply the raw operations.
class CStreamReaderBase : public IStreamReader {
public:
    int32_t ReadInt(int32_t& value) override;
    int32_t ReadShort(int16_t& value) override;
    int32_t ReadChar(int8_t& value) override;
    int32_t ReadByte(uint8_t& value) override;
    int32_t ReadString(std::string& value) override;
    int32_t ReadDouble(double& value) override;
    int32_t ReadFloat(float& value) override;
    int32_t ReadUnsigned(uint32_t& value) override;
    int32_t ReadBool(bool& value) override;
};

// Typed writes, strings and texts built on Write.
class CStreamWriterBase : public IStreamWriter {
public:
    int32_t WriteString(const std::string& value) override;
    int32_t WriteDouble(double value) override;
    int32_t WriteFloat(float value) override;
    int32_t WriteByte(uint8_t value) override;
    int32_t WriteShort(int16_t value) override;
    int32_t WriteInt(int32_t value) override;
    int32_t WriteUnsigned(uint32_t value) override;
    int32_t WriteBool(bool value) override;
    int32_t WriteText(const char* text) override;
    int32_t WriteRaw(const std::string& bytes) override;
};

} // namespace Orvex
