// Byte streams over a byte vector in memory.
//
// A stream over a caller's vector reads or appends to it in place: the
// caller keeps it alive, and (for readers) unchanged in size, while the
// stream lives. A stream over its own vector frees it with itself.
#pragma once

#include "core/files/Streams.h"

#include <cstdint>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CMemoryStreamReader final : public CStreamReaderBase {
public:
    // Reads the caller's vector in place.
    explicit CMemoryStreamReader(const std::vector<uint8_t>& data, const char* name = nullptr);
    // Takes the vector over.
    explicit CMemoryStreamReader(std::vector<uint8_t>&& data, const char* name = nullptr);
    // Reads up to count bytes from the source's position into its own vector
    // (never more than the source still holds), then lets the source go.
    CMemoryStreamReader(const std::shared_ptr<IStreamReader>& source, uint32_t count, const char* name);
    // Copies the bytes.
    CMemoryStreamReader(const void* bytes, uint32_t length, const char* name = nullptr);
    // Reads the caller's bytes in place: the caller keeps them alive and
    // unchanged while the stream lives.
    struct SInPlace {};
    CMemoryStreamReader(SInPlace, const void* bytes, uint32_t length, const char* name = nullptr);

    // The rest of the stream from its position, as a memory stream whose
    // positions count from there; the stream is left at its end. A memory
    // stream is not copied: the result views its bytes and keeps it alive
    // (so a stream over a caller's vector needs that vector as long as the
    // result lives). Any other stream is copied, bounded by what it holds.
    static std::shared_ptr<CMemoryStreamReader> TakeRest(const std::shared_ptr<IStreamReader>& stream,
                                                         const char* name = nullptr);

    CMemoryStreamReader(const CMemoryStreamReader&) = delete;
    CMemoryStreamReader& operator=(const CMemoryStreamReader&) = delete;

    // Copies what is left, up to count.
    int32_t Read(void* buffer, uint32_t count) override;
    // Positions beyond the end (as unsigned numbers) land at the end; false
    // then.
    bool Skip(int32_t offset) override;
    bool Seek(int32_t position) override;
    int32_t Tell() override { return static_cast<int32_t>(m_position); }
    bool IsEOF() override { return m_position >= GetSize(); }
    uint32_t GetSize() override;
    const std::string& GetName() override { return m_name; }

    // Direct access for readers that work over the bytes themselves: the
    // first byte, the byte count (GetSize without the call), the position,
    // and a move forward the caller has checked against ByteCount().
    const uint8_t* Bytes() const { return (m_read ? m_read : m_data->data()) + m_base; }
    uint32_t ByteCount() const {
        const size_t size = (m_read ? m_readCount : m_data->size()) - m_base;
        return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
    }
    uint32_t Position() const { return m_position; }
    void Advance(uint32_t count) { m_position += count; }

private:
    struct SViewTag {};
    CMemoryStreamReader(SViewTag, const std::shared_ptr<CMemoryStreamReader>& source, const char* name);
    bool MoveTo(uint32_t position);

    std::vector<uint8_t> m_own;
    const std::vector<uint8_t>* m_data;
    // Bytes read from another stream: a block filled by the read alone (no
    // zeroing first), read in place of m_data when set (also by views).
    std::unique_ptr<uint8_t[]> m_readBlock;
    const uint8_t* m_read = nullptr;
    size_t m_readCount = 0;
    // Views: where the bytes start, and the stream that holds them.
    size_t m_base = 0;
    std::shared_ptr<CMemoryStreamReader> m_viewed;
    uint32_t m_position = 0;
    std::string m_name;
};

class CMemoryStreamWriter final : public CStreamWriterBase {
public:
    // Appends to its own vector (4096 bytes reserved).
    CMemoryStreamWriter();
    // Appends to the caller's vector after what it holds; positions count
    // from its first byte. An empty vector gets 4096 bytes reserved.
    explicit CMemoryStreamWriter(std::vector<uint8_t>& target);

    CMemoryStreamWriter(const CMemoryStreamWriter&) = delete;
    CMemoryStreamWriter& operator=(const CMemoryStreamWriter&) = delete;

    const std::vector<uint8_t>& GetData() const { return *m_data; }

    // Always the full count.
    int32_t Write(const void* buffer, uint32_t count) override;
    int32_t Tell() override { return static_cast<int32_t>(m_data->size()); }
    // Overwrites bytes already written, never growing the vector; 0 (nothing
    // written) when the range is not inside it.
    int32_t WriteAt(const void* buffer, uint32_t count, int32_t position) override;

private:
    std::vector<uint8_t> m_own;
    std::vector<uint8_t>* m_data;
};

} // namespace Orvex
