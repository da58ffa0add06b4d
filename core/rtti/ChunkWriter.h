// Writing binary chunk files.
//
// A chunk file is a 12-byte header (magic 0x12345678, the stream position
// of the dictionary, the total number of bytes), the producer's nested
// chunks and, at the end, a dictionary naming every class, trigger, field and
// method the chunks refer to by number. A chunk is a tag byte, a version byte
// and a 32-bit length that counts these 6 header bytes, then its payload.
// All numbers are little-endian.
//
//   CChunkWriter writer;
//   writer.Begin(stream);
//   writer.BeginChunk(7, 1);
//   object->WriteChunk(writer);      // nested chunk 3 with its properties
//   writer.EndChunk();
//   writer.WriteDictionary();        // completes the header, ends the file
//
// Ids are the serial numbers of the descriptors; only the descriptors the
// chunks registered enter the dictionary. No descriptor may be created
// between Begin and WriteDictionary. A writer belongs to one thread.
//
// The tagged sub-block helpers at the end serve classes that keep custom
// data: a 32-bit payload size, a 32-bit tag, then the payload.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CClassField;
class CClassTypeInfo;
class CFunctionDef;
class CTriggerDef;
class IStreamWriter;
struct LORQ_GUID;

class CChunkWriter {
public:
    static constexpr uint32_t kMagic = 0x12345678;
    static constexpr int32_t kHeaderBytes = 12;
    static constexpr int32_t kChunkHeaderBytes = 6;
    // Open chunks a file may nest.
    static constexpr int kMaxDepth = 100;

    CChunkWriter();
    ~CChunkWriter();
    CChunkWriter(const CChunkWriter&) = delete;
    CChunkWriter& operator=(const CChunkWriter&) = delete;

    // Starts a file at the stream's position: writes the header with
    // placeholders. False for an empty stream or while a file is open.
    bool Begin(const std::shared_ptr<IStreamWriter>& stream);
    // Opens a chunk inside the current one (or at the top). False without a
    // file or beyond kMaxDepth open chunks; the matching EndChunk is still
    // expected, and the file can no longer be completed.
    bool BeginChunk(uint8_t tag, uint8_t version);
    // Writes the current chunk's length and returns to the enclosing chunk.
    bool EndChunk();

    // Counted writes (they add to the current chunk and to the total); each
    // answers the number of bytes written.
    int32_t WriteValue(uint8_t value);
    int32_t WriteValue(int8_t value);
    int32_t WriteValue(uint16_t value);
    int32_t WriteValue(int16_t value);
    int32_t WriteValue(uint32_t value);
    int32_t WriteValue(int32_t value);
    // A 32-bit length, then the bytes.
    int32_t WriteValue(const std::string& value);
    // The 16-byte system GUID of an identifier (the tag word is left out).
    int32_t Write16(const LORQ_GUID& id);
    // The counted stream itself, for the fields' binary forms. Valid while
    // the file is open.
    IStreamWriter& GetChunkStream();

    // The stream's position (-1 without a file).
    int32_t Tell() const;
    // Writes a 32-bit value at an earlier position of the current chunk's
    // payload (not counted). False without a current chunk, or when the
    // position lies in its header or beyond what was written.
    bool WriteAt32(uint32_t value, int32_t position);

    // Each records the descriptor (and the class that declares it) for the
    // dictionary and writes its id: classes, trigger definitions and methods
    // as 16 bits, fields as 32 bits. An empty descriptor, or one whose id
    // does not fit its width, writes the id 0, which never resolves.
    bool RegisterClass(const std::shared_ptr<CClassTypeInfo>& cls);
    bool RegisterField(const std::shared_ptr<CClassField>& field);
    bool RegisterTriggerDef(const std::shared_ptr<CTriggerDef>& definition);
    bool RegisterDef(const std::shared_ptr<CFunctionDef>& method);

    // Writes the dictionary, completes the header and releases the stream.
    // False without a file, while a chunk is open or after a BeginChunk was
    // refused (the stream is released then too, the file left incomplete).
    bool WriteDictionary();

    bool IsOpen() const { return m_stream != nullptr; }
    int GetDepth() const { return static_cast<int>(m_chunks.size()); }
    // Bytes counted since Begin.
    uint32_t GetTotal() const { return m_total; }

private:
    class CountingStream;
    friend class CountingStream;

    struct OpenChunk {
        uint8_t tag = 0;
        uint8_t version = 0;
        uint32_t length = 0;
        int32_t start = 0;
    };

    // The descriptors of one kind the chunks registered, by id, and the size
    // the dictionary reports for their table: above every id the program had
    // handed out at Begin and every id registered since. Only what a file
    // registers is held, however many descriptors the program has.
    template <class T>
    struct Table {
        uint32_t size = 0;
        std::map<uint32_t, std::shared_ptr<T>> entries;

        void Reset(uint32_t tableSize) {
            size = tableSize;
            entries.clear();
        }
        void Store(uint32_t id, const std::shared_ptr<T>& descriptor) {
            entries.try_emplace(id, descriptor);
            if (id >= size)
                size = id + 1;
        }
    };

    void Count(int32_t bytes);
    void Release();
    uint32_t ClassId(const std::shared_ptr<CClassTypeInfo>& cls);

    std::shared_ptr<IStreamWriter> m_stream;
    std::unique_ptr<CountingStream> m_counted;
    int32_t m_fileStart = 0;
    std::vector<OpenChunk> m_chunks;
    // BeginChunk calls refused beyond kMaxDepth that EndChunk has not yet
    // balanced.
    int m_overflow = 0;
    bool m_broken = false;
    uint32_t m_total = 0;

    // Id tables (key = serial number).
    Table<CClassTypeInfo> m_classes;
    Table<CTriggerDef> m_triggers;
    Table<CClassField> m_fields;
    Table<CFunctionDef> m_functions;
};

// Tagged sub-blocks inside custom data. WriteTaggedValue writes the 8-byte
// head (size placeholder, tag) and answers its position; after the payload,
// EndTaggedValue writes the payload's size into the head (WriteInt32At
// writes any size there). ReadTaggedValue reads a head: on a complete head
// with that tag it answers the payload size, otherwise it goes back to where
// it was and answers 0. A size larger than the bytes left is refused (0,
// logged).
int32_t WriteTaggedValue(IStreamWriter& stream, uint32_t tag);
bool WriteInt32At(IStreamWriter& stream, int32_t position, uint32_t size);
bool EndTaggedValue(IStreamWriter& stream, int32_t position);

} // namespace Orvex
