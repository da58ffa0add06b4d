/*
 * Serves byte streams from memory: the reader walks a vector or a raw block, and the writer
 * appends to a vector. A reader borrows its bytes, owns them, or views another reader's, and its
 * position moves only within them. Borrowed bytes and a borrowed target vector must outlive the
 * stream that uses them.
 */
#include "core/files/MemoryStreams.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Orvex {

namespace MemoryStreamsCpp {
namespace {

constexpr size_t kInitialReserve = 4096;

// Constructing a std::string from a null pointer is undefined, so a null name becomes an empty
// one.
std::string NameOf(const char* name) { return name ? std::string(name) : std::string(); }

} // namespace
} // namespace MemoryStreamsCpp

// ---------------------------------------------------------------------------
// CMemoryStreamReader
// ---------------------------------------------------------------------------

CMemoryStreamReader::CMemoryStreamReader(const std::vector<uint8_t>& data, const char* name)
    : m_data(&data), m_name(MemoryStreamsCpp::NameOf(name)) {}

CMemoryStreamReader::CMemoryStreamReader(std::vector<uint8_t>&& data, const char* name)
    : m_own(std::move(data)), m_data(&m_own), m_name(MemoryStreamsCpp::NameOf(name)) {}

CMemoryStreamReader::CMemoryStreamReader(const std::shared_ptr<IStreamReader>& source, uint32_t count, const char* name)
    : m_data(&m_own), m_name(MemoryStreamsCpp::NameOf(name)) {
    if (!source)
        return;
    // Clamped before allocating, so a count of 1000 with 40 bytes left allocates only 40.
    uint32_t available = BytesLeft(*source);
    if (count > available)
        count = available;
    if (count == 0)
        return;
    // Default-initialised: the read writes every byte that is kept.
    m_readBlock.reset(new uint8_t[count]);
    const int32_t got = source->Read(m_readBlock.get(), count);
    m_read = m_readBlock.get();
    // A failed read keeps nothing. A short one, say 60 of 100 bytes, keeps 60 and leaves the
    // unwritten tail out of reach.
    m_readCount = got > 0 ? std::min<size_t>(static_cast<size_t>(got), count) : 0;
}

CMemoryStreamReader::CMemoryStreamReader(const void* bytes, uint32_t length, const char* name)
    : m_data(&m_own), m_name(MemoryStreamsCpp::NameOf(name)) {
    if (bytes && length)
        m_own.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
}

// Nothing is copied here, unlike in the constructor above; null bytes give a count of zero
// whatever length says.
CMemoryStreamReader::CMemoryStreamReader(SInPlace, const void* bytes, uint32_t length, const char* name)
    : m_data(&m_own), m_read(static_cast<const uint8_t*>(bytes)), m_readCount(bytes ? length : 0),
      m_name(MemoryStreamsCpp::NameOf(name)) {}

// Shares the source's bytes from its current position and leaves the source at its end, as if they
// had been read. With a source of 100 bytes at 40, the base grows by 40 and the source moves to
// 100. The source must not be null.
CMemoryStreamReader::CMemoryStreamReader(SViewTag, const std::shared_ptr<CMemoryStreamReader>& source, const char* name)
    : m_data(source->m_data), m_read(source->m_read), m_readCount(source->m_readCount),
      m_name(MemoryStreamsCpp::NameOf(name)) {
    const uint32_t size = source->GetSize();
    const uint32_t start = source->m_position < size ? source->m_position : size;
    m_base = source->m_base + start;
    source->m_position = size;
    // A view of a view holds the stream that owns the bytes.
    m_viewed = source->m_viewed ? source->m_viewed : source;
}

// A memory stream is viewed without a copy, any other stream has its remaining bytes read into a
// new block, and a null stream gives an empty reader.
std::shared_ptr<CMemoryStreamReader> CMemoryStreamReader::TakeRest(const std::shared_ptr<IStreamReader>& stream,
                                                                   const char* name) {
    if (auto memory = std::dynamic_pointer_cast<CMemoryStreamReader>(stream))
        return std::shared_ptr<CMemoryStreamReader>(new CMemoryStreamReader(SViewTag{}, memory, name));
    return std::make_shared<CMemoryStreamReader>(stream, stream ? BytesLeft(*stream) : 0, name);
}

uint32_t CMemoryStreamReader::GetSize() { return ByteCount(); }

int32_t CMemoryStreamReader::Read(void* buffer, uint32_t count) {
    uint32_t size = GetSize();
    // A position beyond the size counts as nothing left; the plain subtraction would wrap to a
    // huge count.
    uint32_t left = m_position < size ? size - m_position : 0;
    if (count > left)
        count = left;
    // The result is a signed 32-bit count, so a larger request is served in part and needs further
    // calls.
    if (count > static_cast<uint32_t>(INT32_MAX))
        count = static_cast<uint32_t>(INT32_MAX);
    if (count == 0 || !buffer)
        return 0;
    std::memcpy(buffer, Bytes() + m_position, count);
    m_position += count;
    return static_cast<int32_t>(count);
}

// The end itself is a valid position. Anything beyond it still moves the stream, to the end, and
// returns false.
bool CMemoryStreamReader::MoveTo(uint32_t position) {
    uint32_t size = GetSize();
    if (position > size) {
        m_position = size;
        return false;
    }
    m_position = position;
    return true;
}

// At 10 in a 100-byte stream, -4 wraps round to 6, while -20 becomes 4294967286 and fails.
bool CMemoryStreamReader::Skip(int32_t offset) {
    // Wraps as unsigned: a move before the start lands at the end.
    return MoveTo(m_position + static_cast<uint32_t>(offset));
}

bool CMemoryStreamReader::Seek(int32_t position) { return MoveTo(static_cast<uint32_t>(position)); }

// ---------------------------------------------------------------------------
// CMemoryStreamWriter
// ---------------------------------------------------------------------------

CMemoryStreamWriter::CMemoryStreamWriter() : m_data(&m_own) { m_own.reserve(MemoryStreamsCpp::kInitialReserve); }

// Existing contents stay and writes go after them.
CMemoryStreamWriter::CMemoryStreamWriter(std::vector<uint8_t>& target) : m_data(&target) {
    if (target.empty())
        target.reserve(MemoryStreamsCpp::kInitialReserve);
}

int32_t CMemoryStreamWriter::Write(const void* buffer, uint32_t count) {
    if (count > static_cast<uint32_t>(INT32_MAX))
        count = static_cast<uint32_t>(INT32_MAX);
    if (!buffer || count == 0)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    std::vector<uint8_t>& data = *m_data;
    // The chunk and reflection writers write a value of a few bytes at a
    // time: those are appended byte by byte where the room is there, which
    // stays inline, rather than through the general range insertion.
    if (count <= 16 && data.capacity() - data.size() >= count) {
        for (uint32_t i = 0; i < count; ++i)
            data.push_back(bytes[i]);
    } else {
        data.insert(data.end(), bytes, bytes + count);
    }
    return static_cast<int32_t>(count);
}

// Overwrites bytes already written and never grows the vector. It is all or nothing: with 10 bytes
// held, 2 bytes fit at position 8, but 3 write nothing and return 0.
int32_t CMemoryStreamWriter::WriteAt(const void* buffer, uint32_t count, int32_t position) {
    if (position < 0 || !buffer)
        return 0;
    size_t start = static_cast<size_t>(position);
    // Testing start first keeps the subtraction from wrapping.
    if (start > m_data->size() || count > m_data->size() - start)
        return 0;
    if (count)
        std::memcpy(m_data->data() + start, buffer, count);
    return static_cast<int32_t>(count);
}

} // namespace Orvex
