// Reading binary chunk files (the layout is described in ChunkWriter.h).
//
//   CChunkReader reader;
//   if (!reader.ReadDictionary(stream)) return false;   // maps the stored ids
//   uint8_t version = 0;
//   if (reader.EnterChunk(7, version)) {
//       object->ReadChunk(reader, remap);
//       reader.LeaveChunk();
//   }
//
// The dictionary maps each stored id to the descriptor of the same name in
// the running program (fields also need the same value-type code); classes,
// fields, triggers and methods that no longer exist map to nothing, and the
// chunks that use them are skipped by their length.
//
// Damaged input never reads outside the file: every read is bounded by the
// end of the current chunk (the payload of the outermost chunks ends where
// the dictionary begins), chunk lengths must fit inside their parent, and
// counts and sizes from the dictionary are checked against the bytes left.
// A file that breaks these rules puts the reader into a failed state with
// one log line: from then on nothing more is read, EnterChunk answers false,
// the value reads answer false, and HasFailed() tells the callers to give
// the file up.
#pragma once

#include "core/files/MemoryStreams.h"
#include "core/files/Streams.h"

#include <bit>
#include <cstring>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CClassField;
class CClassTypeInfo;
class CFunctionDef;
class CTriggerDef;
struct LORQ_GUID;

// A view of another stream that ends at a given position (its size): reads
// stop there, seeks cannot pass it. Positions are those of the underlying
// stream. Closed, it reads nothing and cannot move. Over a memory stream it
// reads the bytes in place, without going through the stream's calls.
class CBoundedStreamReader final : public CStreamReaderBase {
public:
    CBoundedStreamReader(IStreamReader& stream, int32_t limit)
        : m_stream(&stream), m_memory(dynamic_cast<CMemoryStreamReader*>(&stream)), m_limit(limit) {}

    void SetLimit(int32_t limit) { m_limit = limit; }
    int32_t GetLimit() const { return m_limit; }
    void Close() { m_closed = true; }
    // The bytes between the position and the limit.
    uint32_t Left() {
        if (m_closed)
            return 0;
        const int32_t position = Tell();
        return position >= 0 && position < m_limit ? static_cast<uint32_t>(m_limit - position) : 0;
    }
    // Reads exactly count bytes; false when fewer are left (then what is
    // left has been read, as Read does).
    bool ReadAll(void* buffer, uint32_t count) {
        return ReadInPlace(buffer, count) || Read(buffer, count) == static_cast<int32_t>(count);
    }

    int32_t Read(void* buffer, uint32_t count) override;
    bool Skip(int32_t offset) override;
    bool Seek(int32_t position) override;
    int32_t Tell() override { return m_memory ? static_cast<int32_t>(m_memory->Position()) : m_stream->Tell(); }
    bool IsEOF() override { return m_closed || Tell() >= m_limit; }
    uint32_t GetSize() override { return m_limit > 0 ? static_cast<uint32_t>(m_limit) : 0; }
    const std::string& GetName() override { return m_stream->GetName(); }

    int32_t ReadInt(int32_t& value) override { return ReadWhole(value) ? 4 : CStreamReaderBase::ReadInt(value); }
    int32_t ReadShort(int16_t& value) override { return ReadWhole(value) ? 2 : CStreamReaderBase::ReadShort(value); }
    int32_t ReadChar(int8_t& value) override { return ReadWhole(value) ? 1 : CStreamReaderBase::ReadChar(value); }
    int32_t ReadByte(uint8_t& value) override { return ReadWhole(value) ? 1 : CStreamReaderBase::ReadByte(value); }
    int32_t ReadFloat(float& value) override { return ReadWhole(value) ? 4 : CStreamReaderBase::ReadFloat(value); }
    int32_t ReadDouble(double& value) override { return ReadWhole(value) ? 8 : CStreamReaderBase::ReadDouble(value); }
    int32_t ReadUnsigned(uint32_t& value) override {
        return ReadWhole(value) ? 4 : CStreamReaderBase::ReadUnsigned(value);
    }

    // Over a memory stream: copies count bytes when all are there (true);
    // otherwise reads nothing and answers false.
    bool ReadInPlace(void* buffer, uint32_t count) {
        if (!m_memory || count > Left() || count > m_memory->ByteCount() - m_memory->Position())
            return false;
        if (count > 0)
            std::memcpy(buffer, m_memory->Bytes() + m_memory->Position(), count);
        m_memory->Advance(count);
        return true;
    }

private:
    // A little-endian value read in place when the whole of it is there;
    // otherwise false and the general path (which keeps the short-read
    // rules) takes over.
    template <class T>
    bool ReadWhole(T& value) {
        static_assert(std::endian::native == std::endian::little);
        return ReadInPlace(&value, sizeof(T));
    }

    IStreamReader* m_stream;
    CMemoryStreamReader* m_memory;
    int32_t m_limit;
    bool m_closed = false;
};

class CChunkReader {
public:
    static constexpr uint32_t kMagic = 0x12345678;
    static constexpr int kMaxDepth = 100;

    CChunkReader();
    ~CChunkReader();
    CChunkReader(const CChunkReader&) = delete;
    CChunkReader& operator=(const CChunkReader&) = delete;

    // Opens a file at the stream's position: checks the magic, reads the
    // dictionary, maps the ids and returns to the first chunk. False (the
    // stream not kept, one log line for a damaged file) for an empty
    // stream, while a file is open, for a wrong magic or a damaged
    // dictionary.
    bool ReadDictionary(const std::shared_ptr<IStreamReader>& stream);
    // Drops the stream and the tables; the reader can open another file.
    void Close();

    // Reads a chunk header. On the expected tag enters the chunk, gives its
    // version and answers true; on another tag skips the whole chunk and
    // answers false. A header that does not fit the current chunk fails the
    // reader.
    bool EnterChunk(uint8_t tag, uint8_t& version);
    bool EnterChunk(uint8_t tag);
    // Skips what is left of the current chunk and returns to the enclosing
    // one; false when no chunk is entered.
    bool LeaveChunk();

    // Bounded reads; each answers whether the whole value was read (a short
    // read fails the reader and leaves the value as it was).
    bool ReadValue(uint8_t& value);
    bool ReadValue(int8_t& value);
    bool ReadValue(uint16_t& value);
    bool ReadValue(int16_t& value);
    bool ReadValue(uint32_t& value);
    bool ReadValue(int32_t& value);
    // A 32-bit length, then the bytes.
    bool ReadValue(std::string& value);
    // The same form into a byte list (its capacity is reused).
    bool ReadValue(std::vector<uint8_t>& value);
    // 16 GUID bytes; the tag word of the identifier is 0.
    bool ReadGuid(LORQ_GUID& id);

    // Read an id (16, 32, 16 and 16 bits) and give the descriptor the
    // dictionary mapped it to; empty when the id is not below the stored
    // table size or did not resolve.
    std::shared_ptr<CClassTypeInfo> ReadClassRef();
    std::shared_ptr<CClassField> ReadFieldRef();
    // As ReadFieldRef, without a reference of its own (the field stays
    // alive while this reader keeps its file open), and with the field's
    // class (null when gone), which this reader keeps alive: looked up once
    // per stored field id rather than per read.
    const CClassField* ReadFieldPointer(const CClassTypeInfo*& owner);
    // The same look-up for an id the caller read itself.
    const CClassField* FieldAt(uint32_t id, const CClassTypeInfo*& owner);
    // What the objects of one class stored, as the readers of objects
    // remember it from one object to the next of the same class in this
    // file: per property chunk in order, the stored field id and the field
    // it gave (null: passed over). Kept until the file is closed.
    struct SStoredField {
        uint32_t id = 0;
        // Left to the readers of objects: how the field's value lands in
        // an object (the field's plain binary form, kept here so that a
        // reader need not ask the field per object).
        uint8_t plainKind = 0;
        uint8_t plainBytes = 0;
        uint16_t plainOffset = 0;
        const CClassField* field = nullptr;
    };
    std::vector<SStoredField>& GetStoredLayout(const CClassTypeInfo* cls);
    // The class at a stored class id, read as ReadClassRef does; the
    // reader keeps the pointer (an empty one when the id gives no class).
    const std::shared_ptr<CClassTypeInfo>& ReadClass();
    // The same for a class id the caller read itself.
    const std::shared_ptr<CClassTypeInfo>& ClassAt(uint16_t id);
    std::shared_ptr<CTriggerDef> ReadTriggerDefRef();
    std::shared_ptr<CFunctionDef> ReadDefRef();

    // The stream seen up to the end of the current chunk, for the fields'
    // binary forms (its size is that end); an empty stream without a file.
    IStreamReader& GetChunkStream();

    // Direct reading of a file held in memory: the file's bytes, the
    // position and the end of the current chunk. A caller that walks the
    // bytes itself keeps within [position, end) and then moves the reader
    // with SetPosition. False (nothing given) over any other stream, before
    // a chunk is entered and once the reader failed.
    struct SView {
        const uint8_t* bytes = nullptr;
        int32_t position = 0;
        int32_t end = 0;
    };
    bool GetView(SView& view) const {
        if (!m_memory || m_failed || m_chunks.empty())
            return false;
        view.bytes = m_memory->Bytes();
        view.position = static_cast<int32_t>(m_memory->Position());
        view.end = m_limit;
        return view.position <= view.end;
    }
    // Moves to a position between the current one's chunk start and its
    // end (after the caller read the bytes before it from the view).
    void SetPosition(int32_t position);

    bool IsOpen() const { return m_stream != nullptr; }
    bool HasFailed() const { return m_failed; }
    int GetDepth() const { return static_cast<int>(m_chunks.size()); }
    // The current chunk's version (0 outside a chunk).
    uint8_t GetVersion() const { return m_chunks.empty() ? 0 : m_chunks.back().version; }
    int32_t Tell() const;
    // Bytes left before the end of the current chunk (of the chunk area at
    // the top); 0 once the reader failed.
    uint32_t GetBytesLeft() const;

private:
    struct Tables;

    struct EnteredChunk {
        uint8_t tag = 0;
        uint8_t version = 0;
        uint32_t length = 0;
        int32_t start = 0;
    };

    // Marks the reader failed and logs why (once).
    void Fail(const char* what);
    // End of the current chunk, or of the chunk area.
    int32_t CurrentLimit() const;
    void SetLimit(int32_t limit);
    // Moves the stream to a position inside the file.
    void SeekTo(int32_t position);
    bool ReadExact(void* buffer, uint32_t count);
    // A 32-bit length, then the bytes, into a string or a byte list.
    template <class Bytes>
    bool ReadSizedBytes(Bytes& value);
    // ReadExact for a fixed size, copied in line when the bytes are in
    // memory and all there.
    template <uint32_t N>
    bool ReadFixed(void* buffer) {
        if (m_memory && !m_failed) {
            const uint32_t position = m_memory->Position();
            if (position <= static_cast<uint32_t>(m_limit) && N <= static_cast<uint32_t>(m_limit) - position) {
                std::memcpy(buffer, m_memory->Bytes() + position, N);
                m_memory->Advance(N);
                return true;
            }
        }
        return ReadExact(buffer, N);
    }
    bool ReadDictionarySections();

    std::shared_ptr<IStreamReader> m_stream;
    std::unique_ptr<CBoundedStreamReader> m_bounded;
    // The stream when it is a memory stream (read in place), and the end of
    // the current chunk (of the chunk area at the top), never beyond its
    // bytes.
    CMemoryStreamReader* m_memory = nullptr;
    int32_t m_limit = 0;
    std::unique_ptr<Tables> m_tables;
    std::vector<EnteredChunk> m_chunks;
    // Where the dictionary begins: the end of the outermost chunks.
    int32_t m_chunkAreaEnd = 0;
    bool m_failed = false;
};

// Reads the head of a tagged sub-block (see ChunkWriter.h): the payload
// size when a complete head with that tag was read and the payload fits in
// what is left; otherwise the stream goes back to where it was and 0 is
// answered.
uint32_t ReadTaggedValue(IStreamReader& stream, uint32_t tag);

} // namespace Orvex
