/*
 * Opens a stored chunk file, resolves its dictionary of ids to the running program's descriptors,
 * and then walks its nested chunks. ReadDictionary must succeed first: it jumps to the dictionary,
 * fills the id tables and returns to the first chunk. From there EnterChunk and LeaveChunk keep a
 * stack of entered chunks whose top sets the current limit, and the value reads stay below that
 * limit. The limit is held twice, in the reader for direct reads from memory and in the bounded
 * stream for all other reads, so SetLimit changes both together. The first damage found goes
 * through Fail, which stops further reading until Close resets the state.
 */
#include "core/rtti/ChunkReader.h"
#include "core/rtti/ByteOrder.h"

#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/FunctionDef.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Log.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/TriggerDef.h"
#include "core/rtti/TypeInfo.h"

#include <climits>
#include <map>
#include <unordered_map>

namespace Orvex {

namespace ChunkReaderFile {
namespace {

// The magic, the dictionary's position and four more bytes that are read but not interpreted.
constexpr int32_t kHeaderBytes = 12;
// Tag, version and a 32-bit length: 1 + 1 + 4. The stored length counts these six bytes too.
constexpr int32_t kChunkHeaderBytes = 6;
// Smallest dictionary: four sections of count and table size.
constexpr int32_t kEmptyDictionaryBytes = 4 * 8;
// Smallest entry of each section: its numbers and an empty name.
constexpr uint32_t kClassEntryBytes = 4 + 4;
constexpr uint32_t kTriggerEntryBytes = 4 + 4 + 4;
// Id, class id and name length take four bytes each, and the value-type code two, so 14 in all.
constexpr uint32_t kFieldEntryBytes = 4 + 4 + 4 + 2;
constexpr uint32_t kFunctionEntryBytes = 4 + 4 + 4;

} // namespace
} // namespace ChunkReaderFile

// ---------------------------------------------------------------------------
// CBoundedStreamReader
// ---------------------------------------------------------------------------

int32_t CBoundedStreamReader::Read(void* buffer, uint32_t count) {
    // Left is 0 on a closed stream, so closing is enough to stop reads. With the limit at 100 and
    // the position at 96, a request for 8 bytes is cut to 4.
    const uint32_t left = Left();
    if (count > left)
        count = left;
    if (count == 0 || !buffer)
        return 0;
    const int32_t got = m_stream->Read(buffer, count);
    // A negative result of the underlying stream is reported as nothing read.
    return got > 0 ? got : 0;
}

bool CBoundedStreamReader::Skip(int32_t offset) {
    if (m_closed)
        return false;
    // Summed in 64 bits, so that a large offset cannot wrap round into the permitted range.
    // Landing exactly on the limit is allowed; moving back is bounded by position 0, not by the
    // start of the current chunk.
    const int64_t target = static_cast<int64_t>(m_stream->Tell()) + offset;
    if (target < 0 || target > m_limit)
        return false;
    return m_stream->Seek(static_cast<int32_t>(target));
}

bool CBoundedStreamReader::Seek(int32_t position) {
    if (m_closed || position < 0 || position > m_limit)
        return false;
    return m_stream->Seek(position);
}

// ---------------------------------------------------------------------------
// Id tables
// ---------------------------------------------------------------------------

namespace ChunkReaderFile {

// Stored id -> descriptor. Ids below kDenseIds sit in an array, larger ones
// in a map, so that a stored table size costs nothing and an entry costs
// what its id needs at most once.
template <class T>
class IdTable {
public:
    // Covers the whole range of 16-bit ids, so a class id read from a chunk can only refer to the
    // array. It also caps the array at 65536 entries, however large an id the file stores.
    static constexpr uint32_t kDenseIds = 0x10000;

    void SetSize(uint32_t size) { m_size = size; }
    uint32_t GetSize() const { return m_size; }
    size_t GetDenseSize() const { return m_dense.size(); }
    void Set(uint32_t id, const std::shared_ptr<T>& descriptor) {
        // An unresolved name leaves its slot as it was, so looking the id up later gives nothing.
        // When an id is stored twice, the later entry that resolves wins.
        if (!descriptor)
            return;
        if (id < kDenseIds) {
            // The array grows to the largest resolved id only: id 5 in an empty table makes six
            // slots, of which 0 to 4 stay empty.
            if (id >= m_dense.size())
                m_dense.resize(static_cast<size_t>(id) + 1);
            m_dense[id] = descriptor;
        } else {
            m_sparse[id] = descriptor;
        }
    }
    std::shared_ptr<T> Get(uint32_t id) const {
        const std::shared_ptr<T>* entry = Find(id);
        return entry ? *entry : nullptr;
    }
    // The entry at id, or null; stays valid until the table changes.
    const std::shared_ptr<T>* Find(uint32_t id) const {
        // The stored table size bounds look-ups, whichever container holds the entry.
        if (id >= m_size)
            return nullptr;
        // This may be a slot that was never filled, so callers must test the shared pointer inside
        // as well as the returned address.
        if (id < m_dense.size())
            return &m_dense[id];
        // An id in the array's range but past its end was never set, and the map does not hold
        // such ids.
        if (id < kDenseIds)
            return nullptr;
        auto it = m_sparse.find(id);
        return it != m_sparse.end() ? &it->second : nullptr;
    }

private:
    // Kept apart from the containers' sizes, because the stored size is only a bound and nothing
    // is allocated from it.
    uint32_t m_size = 0;
    std::vector<std::shared_ptr<T>> m_dense;
    std::map<uint32_t, std::shared_ptr<T>> m_sparse;
};

} // namespace ChunkReaderFile

// Close replaces this whole object, so the descriptors and the caches derived from them go
// together, and pointers handed out from here end with the open file.
struct CChunkReader::Tables {
    ChunkReaderFile::IdTable<CTypeInfo> classes;
    ChunkReaderFile::IdTable<CTriggerDef> triggers;
    ChunkReaderFile::IdTable<CClassField> fields;
    ChunkReaderFile::IdTable<CFunctionDef> functions;

    // The classes of the fields, by stored field id, as they are asked for.
    struct Owner {
        // Tells an owner not asked for yet from one that was asked for and is gone, so that a null
        // answer is remembered too.
        bool known = false;
        std::shared_ptr<CClassTypeInfo> cls;
    };
    std::vector<Owner> fieldOwners;
    std::map<uint32_t, Owner> sparseFieldOwners;

    // The layouts by class, and the one asked for last.
    std::unordered_map<const CClassTypeInfo*, std::vector<CChunkReader::SStoredField>> layouts;
    const CClassTypeInfo* lastLayoutClass = nullptr;
    // Points at a value inside the map. Adding layouts of other classes does not move it, since an
    // unordered_map keeps its elements in place when it rehashes.
    std::vector<CChunkReader::SStoredField>* lastLayout = nullptr;

    // The id must be the one under which the field was found, since the answer is cached by id.
    // The slot's shared pointer keeps the class alive behind the raw pointer returned.
    const CClassTypeInfo* OwnerOf(uint32_t id, const CClassField& field) {
        Owner* owner;
        if (id < ChunkReaderFile::IdTable<CClassField>::kDenseIds) {
            if (id >= fieldOwners.size())
                fieldOwners.resize(static_cast<size_t>(id) + 1);
            owner = &fieldOwners[id];
        } else {
            owner = &sparseFieldOwners[id];
        }
        if (!owner->known) {
            owner->cls = field.GetOwnerClass();
            owner->known = true;
        }
        return owner->cls.get();
    }

    // The class at a stored class id, when it is one.
    std::shared_ptr<CClassTypeInfo> ClassAt(uint32_t id) const {
        // The class section may name types that are not classes; the cast turns those, and
        // unresolved ids, into an empty pointer.
        return std::dynamic_pointer_cast<CClassTypeInfo>(classes.Get(id));
    }

    // ClassAt for the 16-bit ids of the chunks, cast once per id.
    struct ClassEntry {
        bool known = false;
        std::shared_ptr<CClassTypeInfo> cls;
    };
    std::vector<ClassEntry> classCasts;

    // Returns a reference to the cached slot, which spares a reference count change per read. The
    // class table no longer grows once the dictionary is read, so the resize below happens at most
    // once per file and the references hold until Close.
    const std::shared_ptr<CClassTypeInfo>& ClassOf(uint16_t id) {
        static const std::shared_ptr<CClassTypeInfo> s_none;
        if (id >= classes.GetDenseSize() || id >= classes.GetSize())
            return s_none;
        if (classCasts.size() != classes.GetDenseSize())
            classCasts.resize(classes.GetDenseSize());
        ClassEntry& entry = classCasts[id];
        if (!entry.known) {
            entry.cls = ClassAt(id);
            entry.known = true;
        }
        return entry.cls;
    }
};

// ---------------------------------------------------------------------------
// CChunkReader
// ---------------------------------------------------------------------------

CChunkReader::CChunkReader() : m_tables(std::make_unique<Tables>()) {}

// Defined here because Tables is complete only in this file, and the unique_ptr needs the complete
// type to destroy it.
CChunkReader::~CChunkReader() = default;

void CChunkReader::Close() {
    // The direct memory pointer and the bounded view both refer to the stream, so they are dropped
    // before the reader's own reference to it.
    m_memory = nullptr;
    m_limit = 0;
    m_bounded.reset();
    m_stream.reset();
    m_chunks.clear();
    // Fresh empty tables rather than none, so look-ups on a closed reader find nothing instead of
    // following a null pointer.
    m_tables = std::make_unique<Tables>();
    m_chunkAreaEnd = 0;
    m_failed = false;
}

// Only the first cause is logged; later calls return at once. The position in the message is where
// the stream stood when the damage was noticed, which may lie after the damaged value.
void CChunkReader::Fail(const char* what) {
    if (m_failed)
        return;
    m_failed = true;
    LogError("Chunk file \"%s\" is damaged: %s (at byte %d)", m_stream ? m_stream->GetName().c_str() : "", what,
             m_stream ? m_stream->Tell() : -1);
    // Code that reads through GetChunkStream does not see the failed flag, so the view itself is
    // closed to stop it.
    if (m_bounded)
        m_bounded->Close();
}

int32_t CChunkReader::CurrentLimit() const {
    if (m_chunks.empty())
        return m_chunkAreaEnd;
    const EnteredChunk& chunk = m_chunks.back();
    // With a start of 100 and a length of 40 the end is 140. EnterChunk accepted the chunk only
    // when this sum lay within the enclosing limit, so it fits back into 32 bits.
    return static_cast<int32_t>(static_cast<int64_t>(chunk.start) + chunk.length);
}

// Direct reads test m_limit while the others test the bounded stream; changing one alone would let
// the two paths disagree on where the chunk ends.
void CChunkReader::SetLimit(int32_t limit) {
    m_limit = limit;
    if (m_bounded)
        m_bounded->SetLimit(limit);
}

void CChunkReader::SetPosition(int32_t position) {
    // A position before the payload's chunk or past its end is ignored without failing the reader,
    // so the position stays where it was.
    if (m_failed || m_chunks.empty() || position < m_chunks.back().start || position > m_limit)
        return;
    if (m_memory && static_cast<uint32_t>(position) >= m_memory->Position())
        m_memory->Advance(static_cast<uint32_t>(position) - m_memory->Position());
    else
        m_stream->Seek(position);
}

int32_t CChunkReader::Tell() const { return m_stream ? m_stream->Tell() : -1; }

uint32_t CChunkReader::GetBytesLeft() const { return m_bounded && !m_failed ? m_bounded->Left() : 0; }

IStreamReader& CChunkReader::GetChunkStream() {
    if (m_bounded)
        return *m_bounded;
    // Without a file: a stream that holds nothing.
    static const std::vector<uint8_t> s_nothing;
    // One per thread, because a stream carries a position that threads must not share.
    thread_local CMemoryStreamReader s_empty(s_nothing, "");
    return s_empty;
}

bool CChunkReader::ReadDictionary(const std::shared_ptr<IStreamReader>& stream) {
    // An open file has to be closed first; a second call leaves it untouched.
    if (!stream || m_stream)
        return false;
    Close();
    m_stream = stream;
    const uint32_t size = stream->GetSize();
    // Positions are signed 32-bit numbers, so only that much of a larger stream can be reached.
    const int32_t end = size > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(size);
    m_bounded = std::make_unique<CBoundedStreamReader>(*stream, end);
    m_memory = dynamic_cast<CMemoryStreamReader*>(stream.get());
    m_limit = end;
    // The dictionary is read with the whole file in view.
    m_chunkAreaEnd = end;

    uint8_t header[ChunkReaderFile::kHeaderBytes];
    if (m_bounded->Read(header, sizeof(header)) != static_cast<int32_t>(sizeof(header))) {
        LogWarning("Chunk file \"%s\": shorter than its header", stream->GetName().c_str());
        Close();
        return false;
    }
    const uint32_t magic = LoadUInt32LE(header);
    const uint32_t dictionary = LoadUInt32LE(header + 4);
    if (magic != kMagic) {
        LogWarning("Chunk file \"%s\": not a chunk file", stream->GetName().c_str());
        Close();
        return false;
    }
    // The chunks begin right after the header, wherever the stream stood on entry, while the
    // dictionary's position is counted from the start of the stream.
    const int32_t firstChunk = stream->Tell();
    // The dictionary may begin exactly at the first chunk, which means there are no chunks. For a
    // header at 0 the smallest accepted file is then 44 bytes: 12 of header and 32 of empty
    // dictionary.
    if (firstChunk < 0 || dictionary < static_cast<uint32_t>(firstChunk) ||
        static_cast<int64_t>(dictionary) + ChunkReaderFile::kEmptyDictionaryBytes > end) {
        Fail("the dictionary position lies outside the file");
        // Fail comes first because its message needs the stream's name. Close then clears the
        // failed flag, so after a refused file the return value, not HasFailed, tells the caller.
        Close();
        return false;
    }
    if (!m_bounded->Seek(static_cast<int32_t>(dictionary)) || !ReadDictionarySections()) {
        // When a section has already reported its own damage this call logs nothing; the message
        // appears only when the seek was refused.
        Fail("the dictionary does not fit the file");
        Close();
        return false;
    }
    // From here on the limit is the start of the dictionary, so an outermost chunk cannot run into
    // it.
    m_chunkAreaEnd = static_cast<int32_t>(dictionary);
    SetLimit(m_chunkAreaEnd);
    m_stream->Seek(firstChunk);
    return true;
}

// The classes have to come first: the three later sections name their class by stored id and
// resolve it through the table filled here. Names that no longer resolve are passed over; only
// malformed data makes this return false.
bool CChunkReader::ReadDictionarySections() {
    CRTTISystem* registry = CRTTISystem::Get();
    Tables& tables = *m_tables;

    // Reads a section's count and table size; the count must fit the bytes
    // left at the smallest entry size.
    auto readSectionHead = [this](uint32_t entryBytes, uint32_t& count, uint32_t& tableSize) {
        if (!ReadValue(count) || !ReadValue(tableSize))
            return false;
        // Multiplied in 64 bits: 0x20000000 entries of 8 bytes would wrap to 0 in 32 bits and
        // pass. The check also keeps a damaged count from driving a long loop.
        if (static_cast<uint64_t>(count) * entryBytes > m_bounded->Left()) {
            Fail("a dictionary section counts more entries than the file holds");
            return false;
        }
        return true;
    };
    auto checkId = [this](uint32_t id, uint32_t tableSize) {
        if (id < tableSize)
            return true;
        Fail("a dictionary id is not below its table size");
        return false;
    };

    uint32_t count = 0, tableSize = 0, id = 0, classId = 0;
    std::string name;

    if (!readSectionHead(ChunkReaderFile::kClassEntryBytes, count, tableSize))
        return false;
    tables.classes.SetSize(tableSize);
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadValue(id) || !ReadValue(name) || !checkId(id, tableSize))
            return false;
        // Without a registry the entries are still read and checked, but none of them resolves.
        tables.classes.Set(id, registry ? registry->FindType(name) : nullptr);
    }

    if (!readSectionHead(ChunkReaderFile::kTriggerEntryBytes, count, tableSize))
        return false;
    tables.triggers.SetSize(tableSize);
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadValue(id) || !ReadValue(classId) || !ReadValue(name) || !checkId(id, tableSize))
            return false;
        // An unknown class id is not damage here; the trigger just stays unmapped.
        if (std::shared_ptr<CClassTypeInfo> cls = tables.ClassAt(classId))
            tables.triggers.Set(id, cls->FindTriggerDef(name));
    }

    if (!readSectionHead(ChunkReaderFile::kFieldEntryBytes, count, tableSize))
        return false;
    tables.fields.SetSize(tableSize);
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t valueType = 0;
        if (!ReadValue(id) || !ReadValue(classId) || !ReadValue(name) || !ReadValue(valueType) ||
            !checkId(id, tableSize))
            return false;
        std::shared_ptr<CClassTypeInfo> cls = tables.ClassAt(classId);
        std::shared_ptr<CClassField> field = cls ? cls->FindFieldByFullName(name) : nullptr;
        // A field whose value type changed is left unmapped even though its name still exists,
        // since the stored bytes would not match its present form.
        if (field && (field->GetFlags() & kFieldNotStoredMask) == 0 && field->GetValueType() == valueType)
            tables.fields.Set(id, field);
    }

    if (!readSectionHead(ChunkReaderFile::kFunctionEntryBytes, count, tableSize))
        return false;
    tables.functions.SetSize(tableSize);
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadValue(id) || !ReadValue(classId) || !ReadValue(name) || !checkId(id, tableSize))
            return false;
        if (std::shared_ptr<CClassTypeInfo> cls = tables.ClassAt(classId))
            tables.functions.Set(id, FindFunctionBySignatureText(*cls, name));
    }
    return true;
}

bool CChunkReader::EnterChunk(uint8_t tag) {
    uint8_t version = 0;
    return EnterChunk(tag, version);
}

// False can mean no open file, damage, or another tag whose chunk was skipped; HasFailed separates
// damage from the rest. The version is written only when the chunk is entered.
bool CChunkReader::EnterChunk(uint8_t tag, uint8_t& version) {
    if (!m_stream || m_failed)
        return false;
    // Up to 100 chunks can be open at once, so the next one fails the reader even when its tag
    // would not match.
    if (static_cast<int>(m_chunks.size()) >= kMaxDepth) {
        Fail("chunks nest too deep");
        return false;
    }
    const int32_t start = m_memory ? static_cast<int32_t>(m_memory->Position()) : m_bounded->Tell();
    constexpr uint32_t kHeaderBytes = ChunkReaderFile::kChunkHeaderBytes;
    // The first two tests keep the subtraction from going negative before it is compared as
    // unsigned.
    if (start < 0 || start > m_limit || static_cast<uint32_t>(m_limit - start) < kHeaderBytes) {
        Fail(m_chunks.empty() ? "a chunk header runs past the chunks" : "a chunk header runs past what holds it");
        return false;
    }
    // Over memory the header is taken from the bytes where they lie (the
    // limit never passes them); a copy through a small buffer would cost a
    // stall on the reload of its pieces.
    uint8_t copy[kHeaderBytes];
    const uint8_t* header = copy;
    if (m_memory) {
        header = m_memory->Bytes() + start;
        m_memory->Advance(kHeaderBytes);
    } else if (!ReadExact(copy, kHeaderBytes)) {
        return false;
    }
    EnteredChunk chunk;
    chunk.tag = header[0];
    chunk.version = header[1];
    chunk.length = LoadUInt32LE(header + 2);
    chunk.start = start;
    // A length of 6 is a valid empty chunk. Anything less would put the end before the payload,
    // and a length of 0 would bring a skip back to the same header, so a caller looping over
    // chunks would never advance.
    if (chunk.length < static_cast<uint32_t>(ChunkReaderFile::kChunkHeaderBytes)) {
        Fail("a chunk is shorter than its header");
        return false;
    }
    // The length can be any 32-bit value, hence the 64-bit sum. A chunk at 100 with length 50
    // inside a parent that ends at 140 would reach 150 and is refused.
    if (static_cast<int64_t>(start) + chunk.length > m_limit) {
        Fail("a chunk is longer than what holds it");
        return false;
    }
    const int32_t end = static_cast<int32_t>(static_cast<int64_t>(start) + chunk.length);
    if (chunk.tag != tag) {
        // The skipped chunk is behind the position afterwards, so trying a second tag tests the
        // following chunk, not this one.
        SeekTo(end);
        return false;
    }
    m_chunks.push_back(chunk);
    SetLimit(end);
    version = chunk.version;
    return true;
}

// The entry is popped even on a failed reader, so callers may pair each successful EnterChunk with
// a LeaveChunk without testing for failure in between.
bool CChunkReader::LeaveChunk() {
    if (m_chunks.empty())
        return false;
    const EnteredChunk chunk = m_chunks.back();
    m_chunks.pop_back();
    if (!m_failed) {
        const int32_t end = static_cast<int32_t>(static_cast<int64_t>(chunk.start) + chunk.length);
        // Moves to the chunk's end however much of it was read, which is how unread data of
        // unknown or newer content is passed over. The limit then widens to the parent's end,
        // taken from the stack after the pop.
        SeekTo(end);
        SetLimit(CurrentLimit());
    }
    return true;
}

void CChunkReader::SeekTo(int32_t position) {
    if (m_memory) {
        // Inside the bytes: chunk ends never pass the chunk area. Forward
        // (leaving a chunk) is a plain move.
        const uint32_t current = m_memory->Position();
        if (position >= 0 && static_cast<uint32_t>(position) >= current && position <= m_chunkAreaEnd)
            m_memory->Advance(static_cast<uint32_t>(position) - current);
        else if (static_cast<uint32_t>(position) != current)
            m_memory->Seek(position);
    } else if (m_stream->Tell() != position) {
        // Goes to the stream itself, not the bounded view, and only when the position differs, so
        // a fully read chunk costs no seek.
        m_stream->Seek(position);
    }
}

bool CChunkReader::ReadExact(void* buffer, uint32_t count) {
    if (!m_stream || m_failed)
        return false;
    // A short read may already have filled part of the buffer, which is why the multi-byte reads
    // below use a local one and assign only on success.
    if (!m_bounded->ReadAll(buffer, count)) {
        Fail(m_chunks.empty() ? "a value runs past the chunks" : "a value runs past the end of its chunk");
        return false;
    }
    return true;
}

// Reads straight into the result: a single byte is either there or not, so a failure cannot leave
// it half written.
bool CChunkReader::ReadValue(uint8_t& value) { return ReadFixed<1>(&value); }

bool CChunkReader::ReadValue(int8_t& value) {
    uint8_t byte = 0;
    if (!ReadFixed<1>(&byte))
        return false;
    value = static_cast<int8_t>(byte);
    return true;
}

bool CChunkReader::ReadValue(uint16_t& value) {
    uint8_t bytes[2];
    if (!ReadFixed<2>(bytes))
        return false;
    // The low byte comes first: 0x34, 0x12 gives 0x1234.
    value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

bool CChunkReader::ReadValue(int16_t& value) {
    uint16_t bits = 0;
    if (!ReadValue(bits))
        return false;
    // Keeps the bit pattern, so 0xFFFE becomes -2.
    value = static_cast<int16_t>(bits);
    return true;
}

bool CChunkReader::ReadValue(uint32_t& value) {
    uint8_t bytes[4];
    if (!ReadFixed<4>(bytes))
        return false;
    value = LoadUInt32LE(bytes);
    return true;
}

bool CChunkReader::ReadValue(int32_t& value) {
    uint32_t bits = 0;
    if (!ReadValue(bits))
        return false;
    value = static_cast<int32_t>(bits);
    return true;
}

template <class Bytes>
bool CChunkReader::ReadSizedBytes(Bytes& value) {
    using Unit = typename Bytes::value_type;
    uint32_t length = 0;
    if (!ReadValue(length))
        return false;
    // Checked before any storage is made, so a damaged length cannot ask for more memory than the
    // chunk has bytes.
    if (length > m_bounded->Left()) {
        Fail("a text is longer than its chunk");
        return false;
    }
    if (m_memory) {
        // Left() above counted these bytes, all in memory.
        const Unit* first = reinterpret_cast<const Unit*>(m_memory->Bytes() + m_memory->Position());
        value.assign(first, first + length);
        m_memory->Advance(length);
        return true;
    }
    // Read into a separate object and moved over at the end, so a failed read leaves the caller's
    // value as it was. A length of 0 gives an empty value.
    Bytes read(length, Unit{});
    if (length > 0 && !ReadExact(read.data(), length))
        return false;
    value = std::move(read);
    return true;
}

bool CChunkReader::ReadValue(std::string& value) { return ReadSizedBytes(value); }

bool CChunkReader::ReadValue(std::vector<uint8_t>& value) { return ReadSizedBytes(value); }

bool CChunkReader::ReadGuid(LORQ_GUID& id) {
    uint8_t bytes[kSystemGuidBytes];
    if (!ReadFixed<sizeof(bytes)>(bytes))
        return false;
    id = LoadSystemGuidAt(bytes);
    return true;
}

std::shared_ptr<CClassTypeInfo> CChunkReader::ReadClassRef() { return ReadClass(); }

// An empty result covers a failed read as well as an id that gives no class; only the former
// leaves the reader failed.
const std::shared_ptr<CClassTypeInfo>& CChunkReader::ReadClass() {
    static const std::shared_ptr<CClassTypeInfo> s_none;
    uint16_t id = 0;
    return ReadValue(id) ? m_tables->ClassOf(id) : s_none;
}

const std::shared_ptr<CClassTypeInfo>& CChunkReader::ClassAt(uint16_t id) { return m_tables->ClassOf(id); }

std::shared_ptr<CClassField> CChunkReader::ReadFieldRef() {
    uint32_t id = 0;
    return ReadValue(id) ? m_tables->fields.Get(id) : nullptr;
}

const CClassField* CChunkReader::ReadFieldPointer(const CClassTypeInfo*& owner) {
    // Cleared before the read, so a failed read does not leave the caller with the owner of an
    // earlier field.
    owner = nullptr;
    uint32_t id = 0;
    if (!ReadValue(id))
        return nullptr;
    return FieldAt(id, owner);
}

std::vector<CChunkReader::SStoredField>& CChunkReader::GetStoredLayout(const CClassTypeInfo* cls) {
    Tables& tables = *m_tables;
    // Runs of objects of one class find their layout here without hashing. The first request for a
    // class creates an empty list, which the caller fills.
    if (!tables.lastLayout || tables.lastLayoutClass != cls) {
        tables.lastLayout = &tables.layouts[cls];
        tables.lastLayoutClass = cls;
    }
    return *tables.lastLayout;
}

const CClassField* CChunkReader::FieldAt(uint32_t id, const CClassTypeInfo*& owner) {
    owner = nullptr;
    const std::shared_ptr<CClassField>* entry = m_tables->fields.Find(id);
    // An entry can exist and still be empty, when a larger id made the array grow past it.
    const CClassField* field = entry ? entry->get() : nullptr;
    if (field)
        owner = m_tables->OwnerOf(id, *field);
    return field;
}

std::shared_ptr<CTriggerDef> CChunkReader::ReadTriggerDefRef() {
    uint16_t id = 0;
    return ReadValue(id) ? m_tables->triggers.Get(id) : nullptr;
}

std::shared_ptr<CFunctionDef> CChunkReader::ReadDefRef() {
    uint16_t id = 0;
    return ReadValue(id) ? m_tables->functions.Get(id) : nullptr;
}

// ---------------------------------------------------------------------------
// Tagged sub-blocks
// ---------------------------------------------------------------------------

uint32_t ReadTaggedValue(IStreamReader& stream, uint32_t tag) {
    // Kept so that a missing or different head can be undone, letting the caller try another tag
    // or read the bytes as something else.
    const int32_t position = stream.Tell();
    uint8_t head[8];
    // The head is the payload size followed by the tag. A short head or another tag is an ordinary
    // outcome and goes back without a log line.
    if (stream.Read(head, sizeof(head)) == static_cast<int32_t>(sizeof(head)) && LoadUInt32LE(head + 4) == tag) {
        const uint32_t size = LoadUInt32LE(head);
        const int32_t after = stream.Tell();
        const uint32_t total = stream.GetSize();
        // Over a chunk's bounded stream the size is the chunk's end, so this measures against the
        // chunk rather than the file: at position 108 with the end at 140, 32 bytes are left and
        // an announced 40 is refused.
        const uint32_t left =
            after >= 0 && static_cast<uint32_t>(after) <= total ? total - static_cast<uint32_t>(after) : 0;
        // An empty payload also answers 0, but leaves the stream after the head; a failed match
        // leaves it before the head.
        if (size <= left)
            return size;
        LogWarning("Tagged block %u in \"%s\": %u bytes announced, %u left", tag, stream.GetName().c_str(), size, left);
    }
    stream.Seek(position);
    return 0;
}

} // namespace Orvex
