/*
 * Writes a chunk file front to back and goes back to fill in numbers that are known only later.
 * Begin writes a header with two zero words, the producer then opens chunks, writes values and
 * registers descriptors, and WriteDictionary appends four tables and patches the header. Open
 * chunks form a stack, and a closing chunk hands its length to the one around it. Producer bytes
 * pass through a counting wrapper, while patches made with WriteAt bypass the count, because the
 * placeholder they replace was counted already.
 */
#include "core/rtti/ChunkWriter.h"
#include "core/rtti/ByteOrder.h"

#include "core/files/Streams.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/FunctionDef.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Log.h"
#include "core/rtti/TriggerDef.h"
#include "core/rtti/TypeInfo.h"

#include <algorithm>
#include <mutex>

namespace Orvex {

namespace ChunkWriterFile {
namespace {

// Ids written as 16 bits must fit them.
constexpr uint32_t kMaxShortId = 0xFFFF;

struct SCounters {
    uint32_t types = 0;
    uint32_t triggers = 0;
    uint32_t fields = 0;
    uint32_t functions = 0;
};

// The highest serial number of every kind of descriptor the program holds:
// all type descriptors, and the members of every class.
SCounters WalkCounters() {
    SCounters counters;
    for (CTypeInfo* type = CTypeInfo::GetTypeListHead(); type; type = type->GetNextInTypeList()) {
        counters.types = std::max(counters.types, type->GetSerial());
        // The list also holds types that are not classes. They count towards the type serials but
        // have no members to look at.
        const auto* cls = dynamic_cast<const CClassTypeInfo*>(type);
        if (!cls)
            continue;
        for (const auto& field : cls->GetFields())
            counters.fields = std::max(counters.fields, field->GetSerial());
        for (const auto& trigger : cls->GetTriggers())
            counters.triggers = std::max(counters.triggers, trigger->GetSerial());
        for (const auto& method : cls->GetFunctions())
            counters.functions = std::max(counters.functions, method->GetSerial());
    }
    return counters;
}

// The walk above, done again only when a descriptor list changed since the
// last one: every file written walks thousands of descriptors otherwise.
SCounters CurrentCounters() {
    static std::mutex mutex;
    static uint64_t walkedVersion = 0;
    static SCounters walked;
    // Read before the walk, so a list that changes during the walk leaves the cache marked with
    // the older version and the next call walks again. Reading it afterwards could label
    // incomplete counters as current.
    const uint64_t version = CTypeInfo::GetDescriptorListsVersion();
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (walkedVersion == version)
            return walked;
    }
    // The walk runs without the lock, which covers just the cached pair. Two threads may therefore
    // both walk after a change, which costs time but does not mix their counters.
    const SCounters counters = WalkCounters();
    std::lock_guard<std::mutex> lock(mutex);
    walked = counters;
    walkedVersion = version;
    return counters;
}

// Writes one section: count placeholder, table size, the entries in
// ascending id order, then the count.
template <class Table, class WriteEntry>
void WriteSection(CChunkWriter& writer, IStreamWriter& stream, const Table& table, WriteEntry&& writeEntry) {
    // The position is kept because the count is known only after the loop. The placeholder and the
    // entries go through the writer and so enter the file's total; the patch goes to the stream
    // directly and does not.
    const int32_t countPosition = writer.Tell();
    writer.WriteValue(uint32_t{0});
    // The table size is not the number of entries. With three descriptors registered and a highest
    // serial of 41, the section starts with count 3 and size 42.
    writer.WriteValue(table.size);
    uint32_t count = 0;
    for (const auto& [id, descriptor] : table.entries) {
        if (!descriptor)
            continue;
        writeEntry(id, *descriptor);
        ++count;
    }
    // Shifting the bytes out one by one gives little-endian order on any host: a count of 258 is
    // stored as 2, 1, 0, 0.
    uint8_t bytes[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                        static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
    stream.WriteAt(bytes, 4, countPosition);
}

} // namespace
} // namespace ChunkWriterFile

// The file's stream as the producer writes to it: every write is counted in
// the current chunk and in the total.
class CChunkWriter::CountingStream final : public CStreamWriterBase {
public:
    // Holds a reference to its owner rather than to the stream, so one wrapper serves file after
    // file and always follows the writer's current stream.
    explicit CountingStream(CChunkWriter& owner) : m_owner(owner) {}

    int32_t Write(const void* buffer, uint32_t count) override {
        // After the file is released the wrapper still exists. Writes then answer 0 and touch
        // nothing.
        if (!m_owner.m_stream)
            return 0;
        int32_t written = m_owner.m_stream->Write(buffer, count);
        // Counts what the stream reports as written, not what was asked for, so a short write
        // keeps the lengths in step with the data.
        m_owner.Count(written);
        return written;
    }
    int32_t Tell() override { return m_owner.m_stream ? m_owner.m_stream->Tell() : -1; }
    int32_t WriteAt(const void* buffer, uint32_t count, int32_t position) override {
        return m_owner.m_stream ? m_owner.m_stream->WriteAt(buffer, count, position) : 0;
    }

private:
    CChunkWriter& m_owner;
};

// The wrapper refers back to this object, which is one reason the writer must stay where it is and
// cannot be copied.
CChunkWriter::CChunkWriter() : m_counted(std::make_unique<CountingStream>(*this)) {}

// Defined here because the unique_ptr needs the complete CountingStream type to delete it, and the
// header only declares that class.
CChunkWriter::~CChunkWriter() = default;

// Refuses to start over an open file, so the state below belongs to one file at a time. The total
// is cleared here and not in Release, so GetTotal still answers for a finished file until the next
// Begin.
bool CChunkWriter::Begin(const std::shared_ptr<IStreamWriter>& stream) {
    if (!stream || m_stream)
        return false;
    m_stream = stream;
    m_total = 0;
    m_chunks.clear();
    m_overflow = 0;
    m_broken = false;
    // The file may start anywhere in the stream. The header patches in WriteDictionary are placed
    // relative to this position.
    m_fileStart = m_stream->Tell();

    const ChunkWriterFile::SCounters counters = ChunkWriterFile::CurrentCounters();
    // Serials are used directly as ids, so a table has to be one larger than the highest serial to
    // include it.
    m_classes.Reset(counters.types + 1);
    m_triggers.Reset(counters.triggers + 1);
    m_fields.Reset(counters.fields + 1);
    m_functions.Reset(counters.functions + 1);

    // Must come after the resets, as these 12 bytes are part of the total. The zero words at
    // offsets 4 and 8 are filled by WriteDictionary.
    WriteValue(kMagic);
    WriteValue(uint32_t{0});
    WriteValue(uint32_t{0});
    return true;
}

// Adds to the innermost open chunk alone; the outer ones receive the bytes when EndChunk passes
// the length up. Zero and negative results of a failed write are ignored, since the cast would
// turn -1 into a huge length.
void CChunkWriter::Count(int32_t bytes) {
    if (bytes <= 0)
        return;
    m_total += static_cast<uint32_t>(bytes);
    if (!m_chunks.empty())
        m_chunks.back().length += static_cast<uint32_t>(bytes);
}

bool CChunkWriter::BeginChunk(uint8_t tag, uint8_t version) {
    if (!m_stream)
        return false;
    // Once a chunk is refused, further ones are refused until EndChunk has balanced them all. That
    // keeps the pairs matched, and the message is logged once per run of refusals.
    if (m_overflow > 0 || static_cast<int>(m_chunks.size()) >= kMaxDepth) {
        if (m_overflow == 0)
            LogError("Chunk file: more than %d nested chunks; the file is not completed", kMaxDepth);
        ++m_overflow;
        m_broken = true;
        return false;
    }
    OpenChunk chunk;
    chunk.tag = tag;
    chunk.version = version;
    chunk.start = m_stream->Tell();
    // The header is counted in the enclosing chunk only when this chunk
    // closes, with the rest of its length.
    uint8_t header[kChunkHeaderBytes] = {tag, version, 0, 0, 0, 0};
    // Goes past the counting wrapper, which would add the 6 bytes to the enclosing chunk now and a
    // second time when EndChunk hands over the length.
    int32_t written = m_stream->Write(header, sizeof(header));
    if (written > 0)
        m_total += static_cast<uint32_t>(written);
    chunk.length = written > 0 ? static_cast<uint32_t>(written) : 0;
    m_chunks.push_back(chunk);
    return true;
}

// Refused chunks are balanced first, since they were begun last. A chunk with 4 payload bytes
// closes with length 10; if it is all that its parent holds, the parent closes with 6 + 10 = 16.
bool CChunkWriter::EndChunk() {
    if (!m_stream)
        return false;
    if (m_overflow > 0) {
        --m_overflow;
        return true;
    }
    if (m_chunks.empty())
        return false;
    const OpenChunk chunk = m_chunks.back();
    m_chunks.pop_back();
    uint8_t bytes[4];
    StoreUInt32LE(bytes, chunk.length);
    // The length field follows the tag and version bytes, hence the offset of 2.
    m_stream->WriteAt(bytes, 4, chunk.start + 2);
    if (!m_chunks.empty())
        m_chunks.back().length += chunk.length;
    return true;
}

int32_t CChunkWriter::WriteValue(uint8_t value) { return m_stream ? m_counted->WriteByte(value) : 0; }
int32_t CChunkWriter::WriteValue(int8_t value) { return WriteValue(static_cast<uint8_t>(value)); }
int32_t CChunkWriter::WriteValue(uint16_t value) {
    // The cast keeps the 16 bits as they are, so 0xFFFF goes out as the short -1.
    return m_stream ? m_counted->WriteShort(static_cast<int16_t>(value)) : 0;
}
int32_t CChunkWriter::WriteValue(int16_t value) { return m_stream ? m_counted->WriteShort(value) : 0; }
int32_t CChunkWriter::WriteValue(uint32_t value) { return m_stream ? m_counted->WriteUnsigned(value) : 0; }
int32_t CChunkWriter::WriteValue(int32_t value) { return m_stream ? m_counted->WriteInt(value) : 0; }
int32_t CChunkWriter::WriteValue(const std::string& value) { return m_stream ? m_counted->WriteString(value) : 0; }

int32_t CChunkWriter::Write16(const LORQ_GUID& id) { return m_stream ? WriteSystemGuid(*m_counted, id) : 0; }

IStreamWriter& CChunkWriter::GetChunkStream() { return *m_counted; }

int32_t CChunkWriter::Tell() const { return m_stream ? m_stream->Tell() : -1; }

bool CChunkWriter::WriteAt32(uint32_t value, int32_t position) {
    if (!m_stream || m_chunks.empty() || m_overflow > 0)
        return false;
    const OpenChunk& chunk = m_chunks.back();
    // Computed in 64 bits so that neither sum can overflow near the end of the 32-bit range. For a
    // chunk at 100 and a stream at 120, positions 106 to 116 are accepted.
    const int64_t payloadStart = static_cast<int64_t>(chunk.start) + kChunkHeaderBytes;
    if (position < payloadStart || static_cast<int64_t>(position) + 4 > m_stream->Tell())
        return false;
    uint8_t bytes[4];
    StoreUInt32LE(bytes, value);
    return m_stream->WriteAt(bytes, 4, position) == 4;
}

uint32_t CChunkWriter::ClassId(const std::shared_ptr<CClassTypeInfo>& cls) {
    if (!cls)
        return 0;
    const uint32_t id = cls->GetSerial();
    // The register methods call this for the owner class of a member too, so that the class ids in
    // the dictionary's member entries can be resolved.
    m_classes.Store(id, cls);
    return id;
}

bool CChunkWriter::RegisterClass(const std::shared_ptr<CClassTypeInfo>& cls) {
    uint32_t id = cls ? cls->GetSerial() : 0;
    bool ok = cls != nullptr;
    // A null descriptor has id 0 and cannot enter this branch, so the name is read from a real
    // object. The id is written below in either case, which keeps the chunk's layout the same on
    // failure.
    if (id > ChunkWriterFile::kMaxShortId) {
        LogError("Chunk file: class \"%s\" has the id %u, beyond 16 bits", cls->GetName().c_str(), id);
        id = 0;
        ok = false;
    } else if (ok) {
        ClassId(cls);
    }
    WriteValue(static_cast<uint16_t>(id));
    return ok;
}

bool CChunkWriter::RegisterField(const std::shared_ptr<CClassField>& field) {
    const uint32_t id = field ? field->GetSerial() : 0;
    if (field) {
        m_fields.Store(id, field);
        ClassId(field->GetOwnerClass());
    }
    WriteValue(id);
    return field != nullptr;
}

bool CChunkWriter::RegisterTriggerDef(const std::shared_ptr<CTriggerDef>& definition) {
    uint32_t id = definition ? definition->GetSerial() : 0;
    bool ok = definition != nullptr;
    if (id > ChunkWriterFile::kMaxShortId) {
        LogError("Chunk file: trigger \"%s\" has the id %u, beyond 16 bits", definition->GetName().c_str(), id);
        id = 0;
        ok = false;
    } else if (ok) {
        m_triggers.Store(id, definition);
        ClassId(definition->GetOwnerClass());
    }
    WriteValue(static_cast<uint16_t>(id));
    return ok;
}

bool CChunkWriter::RegisterDef(const std::shared_ptr<CFunctionDef>& method) {
    uint32_t id = method ? method->GetSerial() : 0;
    bool ok = method != nullptr;
    if (id > ChunkWriterFile::kMaxShortId) {
        LogError("Chunk file: method \"%s\" has the id %u, beyond 16 bits", method->GetName().c_str(), id);
        id = 0;
        ok = false;
    } else if (ok) {
        m_functions.Store(id, method);
        ClassId(method->GetOwnerClass());
    }
    WriteValue(static_cast<uint16_t>(id));
    return ok;
}

bool CChunkWriter::WriteDictionary() {
    // An open chunk leaves everything in place, so the caller can close it and try again. A file
    // broken by a refused chunk is released instead, with the zero words still in its header.
    if (!m_stream || !m_chunks.empty() || m_overflow > 0)
        return false;
    if (m_broken) {
        Release();
        return false;
    }
    uint8_t bytes[4];
    // The value is the absolute stream position, only the place it is stored in is relative: a
    // file begun at 100 with its dictionary at 250 stores 250 at position 104.
    StoreUInt32LE(bytes, static_cast<uint32_t>(m_stream->Tell()));
    m_stream->WriteAt(bytes, 4, m_fileStart + 4);

    auto classIdOf = [](const std::shared_ptr<CClassTypeInfo>& cls) { return cls ? cls->GetSerial() : 0u; };

    // The sections carry no mark of their kind, so their order (classes, triggers, fields,
    // functions) is part of the format, as is the order of the values in an entry.
    ChunkWriterFile::WriteSection(*this, *m_stream, m_classes, [this](uint32_t id, const CClassTypeInfo& cls) {
        WriteValue(id);
        WriteValue(cls.GetName());
    });
    ChunkWriterFile::WriteSection(*this, *m_stream, m_triggers,
                                  [this, &classIdOf](uint32_t id, const CTriggerDef& definition) {
                                      WriteValue(id);
                                      WriteValue(classIdOf(definition.GetOwnerClass()));
                                      WriteValue(definition.GetName());
                                  });
    ChunkWriterFile::WriteSection(*this, *m_stream, m_fields,
                                  [this, &classIdOf](uint32_t id, const CClassField& field) {
                                      WriteValue(id);
                                      WriteValue(classIdOf(field.GetOwnerClass()));
                                      WriteValue(field.GetFullName());
                                      WriteValue(static_cast<uint16_t>(field.GetValueType()));
                                  });
    ChunkWriterFile::WriteSection(*this, *m_stream, m_functions,
                                  [this, &classIdOf](uint32_t id, const CFunctionDef& method) {
                                      WriteValue(id);
                                      WriteValue(classIdOf(method.GetOwnerClass()));
                                      WriteValue(method.GetSignatureText());
                                  });

    // Has to follow the last section, because the dictionary's own bytes belong to the total.
    StoreUInt32LE(bytes, m_total);
    m_stream->WriteAt(bytes, 4, m_fileStart + 8);
    Release();
    return true;
}

// Clearing the tables also drops the shared ownership of the registered descriptors, and makes the
// writer ready for another Begin.
void CChunkWriter::Release() {
    m_stream.reset();
    m_chunks.clear();
    m_overflow = 0;
    m_broken = false;
    m_classes.Reset(0);
    m_triggers.Reset(0);
    m_fields.Reset(0);
    m_functions.Reset(0);
}

// ---------------------------------------------------------------------------
// Tagged sub-blocks
// ---------------------------------------------------------------------------

int32_t WriteTaggedValue(IStreamWriter& stream, uint32_t tag) {
    const int32_t position = stream.Tell();
    stream.WriteUnsigned(0);
    stream.WriteUnsigned(tag);
    return position;
}

bool WriteInt32At(IStreamWriter& stream, int32_t position, uint32_t size) {
    uint8_t bytes[4];
    StoreUInt32LE(bytes, size);
    return stream.WriteAt(bytes, 4, position) == 4;
}

bool EndTaggedValue(IStreamWriter& stream, int32_t position) {
    // The 8 bytes of the head are not part of the size. A head at 40 and a stream at 60 give 60 -
    // 40 - 8 = 12 payload bytes. A negative position, as Tell gives without a file, is refused.
    const int64_t size = static_cast<int64_t>(stream.Tell()) - position - 8;
    if (position < 0 || size < 0)
        return false;
    return WriteInt32At(stream, position, static_cast<uint32_t>(size));
}

} // namespace Orvex
