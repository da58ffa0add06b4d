// The binary chunk form and the named-record form of reflected objects.
//
// Object chunk (tag 3, version 2): 16-bit property count, 16-bit trigger
// word (bits 0-14 the trigger count, bit 15: a 32-bit custom word follows),
// the property chunks (tag 1, version 2: 32-bit field id, the field's binary
// form), the trigger entries (16-bit trigger id, the trigger's chunk) and the
// custom block (byte 0, or byte 1 and a string holding the custom data).
//
// Object record (tag 3, version 2 written, 1 and 2 read): the same walk with
// names instead of ids; see ReadRecord and WriteRecord below.
#include "core/files/MemoryStreams.h"
#include "core/rtti/ChunkReader.h"
#include "core/rtti/ChunkWriter.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/ByteOrder.h"
#include "core/rtti/Trigger.h"
#include "core/rtti/TriggerChunkForms.h"
#include "core/rtti/TriggerDef.h"
#include "core/rtti/TypeInfo.h"
#include "core/rtti/Prefetch.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Orvex {

namespace RttiClassChunksFile {
namespace {

constexpr uint8_t kObjectTag = 3;
constexpr uint8_t kObjectVersion = 2;
constexpr uint8_t kPropertyTag = 1;
constexpr uint8_t kPropertyVersion = 2;
constexpr uint8_t kOldPropertyVersion = 1;
constexpr uint8_t kOldObjectVersion = 1;
constexpr uint16_t kCustomWordBit = 0x8000;
constexpr uint16_t kTriggerCountMask = 0x7FFF;
constexpr uint8_t kOldOptionSkipValue = 0x04;
constexpr int32_t kListKindMark = 0x80;
// The name of the streams custom readers get.
constexpr const char* kCustomDataName = "custom data";

// Editor kinds of the old property records' kind codes (low four bits).
constexpr int32_t kOldKindTable[16] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 14, 15, 1};

int32_t MapOldKind(uint8_t code) { return kOldKindTable[code & 0x0F] | (code & kListKindMark); }

// The custom bytes of one object, written or read, go to a buffer the thread
// keeps from object to object (most objects write none, and a save writes
// thousands). It is taken out while in use: a custom writer or reader that
// handles objects of its own finds it empty and grows another. Large
// buffers are not kept.
class CustomBytes {
public:
    CustomBytes() : m_bytes(std::move(Kept())) { m_bytes.clear(); }
    ~CustomBytes() {
        if (m_bytes.capacity() <= kLargestKept)
            Kept() = std::move(m_bytes);
    }
    CustomBytes(const CustomBytes&) = delete;
    CustomBytes& operator=(const CustomBytes&) = delete;
    std::vector<uint8_t>& Get() { return m_bytes; }

private:
    static constexpr size_t kLargestKept = 64 * 1024;
    static std::vector<uint8_t>& Kept() {
        thread_local std::vector<uint8_t> kept;
        return kept;
    }
    std::vector<uint8_t> m_bytes;
};

// Whether the stored form carries the field's value: not flagged away, and
// not at its default unless it is always written.
bool IsWritten(const CClassField& field, const CRttiClass& object) {
    if (field.GetFlags() & kFieldNotStoredMask)
        return false;
    return (field.GetFlags() & FIELDFLAG_ALWAYS_WRITE) != 0 || !field.IsDefault(&object);
}

uint16_t TriggerWord(uint32_t customWord, int triggers) {
    return static_cast<uint16_t>((customWord != 0 ? kCustomWordBit : 0) |
                                 (static_cast<uint32_t>(triggers) & kTriggerCountMask));
}

uint16_t ReadUInt16(IStreamReader& stream) {
    int16_t value = 0;
    stream.ReadShort(value);
    return static_cast<uint16_t>(value);
}

using SRecordHeader = SStreamRecordHeader;

bool ReadRecordHeader(IStreamReader& stream, SRecordHeader& header, const char* what) {
    uint64_t available = 0;
    const ERecordHeaderRead result = ReadStreamRecordHeader(stream, header, available);
    if (result == ERecordHeaderRead::Truncated) {
        LogError("%s in \"%s\": truncated header at byte %d", what, stream.GetName().c_str(), header.start);
        return false;
    }
    if (result == ERecordHeaderRead::BadLength) {
        LogError("%s in \"%s\": length %u at byte %d does not fit", what, stream.GetName().c_str(), header.length,
                 header.start);
        return false;
    }
    return true;
}

// Whether the fields of a stored class have members in one object: the
// object's class or one of its bases. The last few classes found to fit
// are remembered (objects read fields of two or three classes).
class SFieldFit {
public:
    explicit SFieldFit(const CRttiClass& object) : m_object(object) {}

    // A field of a class this object no longer derives from has no member
    // here: it is passed over with the rest of its chunk.
    bool Fits(const CClassTypeInfo* owner) {
        if (!owner)
            return false;
        for (const CClassTypeInfo* known : m_fitting) {
            if (known == owner)
                return true;
        }
        if (!m_object.IsKindOf(owner))
            return false;
        std::copy_backward(m_fitting, m_fitting + 3, m_fitting + 4);
        m_fitting[0] = owner;
        return true;
    }

private:
    const CRttiClass& m_object;
    const CClassTypeInfo* m_fitting[4] = {};
};

// One property chunk through the reader.
void ReadPropertyChunk(CRttiClass& object, CChunkReader& reader, SFieldFit& fit) {
    uint8_t propertyVersion = 0;
    if (!reader.EnterChunk(kPropertyTag, propertyVersion))
        return;
    if (propertyVersion == kPropertyVersion) {
        const CClassTypeInfo* owner = nullptr;
        const CClassField* field = reader.ReadFieldPointer(owner);
        if (field && fit.Fits(owner))
            field->ReadBinary(&object, reader.GetChunkStream());
    }
    reader.LeaveChunk();
}

// The fields that objects of one class stored, in the order they stored
// them (each stored id with the field it gives this class, or null), walked
// along one object's property chunks. Objects of a class store their fields
// in one order and leave out those at their defaults, so the next id is
// mostly the next entry or one a few entries on; an id not found there is
// looked up and entered at the walk's place.
class SLayoutWalk {
public:
    SLayoutWalk(std::vector<CChunkReader::SStoredField>& layout, CChunkReader& reader, SFieldFit& fit)
        : m_layout(layout), m_reader(reader), m_fit(fit) {}

    // The entry for a stored field id: the field it gives this class (null:
    // passed over) and how its value lands in the object.
    const CChunkReader::SStoredField& FieldOf(uint32_t id) {
        const size_t stop = std::min(m_layout.size(), m_next + kLookAhead);
        for (size_t i = m_next; i < stop; ++i) {
            if (m_layout[i].id == id) {
                m_next = i + 1;
                return m_layout[i];
            }
        }
        const CClassTypeInfo* owner = nullptr;
        const CClassField* field = m_reader.FieldAt(id, owner);
        if (field && !m_fit.Fits(owner))
            field = nullptr;
        CChunkReader::SStoredField entry;
        entry.id = id;
        entry.field = field;
        if (field) {
            const CClassField::SPlainBinary plain = field->GetPlainBinary();
            entry.plainKind = static_cast<uint8_t>(plain.kind);
            entry.plainBytes = plain.bytes;
            entry.plainOffset = plain.offset;
        }
        // Damaged or unusual files cannot make the walk costly: the layout
        // stops growing.
        if (m_layout.size() >= kMaxEntries) {
            m_spare = entry;
            return m_spare;
        }
        m_layout.insert(m_layout.begin() + static_cast<std::ptrdiff_t>(m_next), entry);
        return m_layout[m_next++];
    }

private:
    static constexpr size_t kLookAhead = 8;
    static constexpr size_t kMaxEntries = 256;

    std::vector<CChunkReader::SStoredField>& m_layout;
    CChunkReader& m_reader;
    SFieldFit& m_fit;
    size_t m_next = 0;
    CChunkReader::SStoredField m_spare;
};

// Reads a value in the field's plain binary form (see
// CClassField::GetPlainBinary) from size bytes into the object, as the
// field's ReadBinaryBytes would; false (nothing read) where that answers
// false.
bool ReadPlainValue(CRttiClass& object, const CChunkReader::SStoredField& entry, const uint8_t* bytes, uint32_t size) {
    using Kind = CClassField::EPlainBinary;
    if (size < entry.plainBytes)
        return false;
    char* member = reinterpret_cast<char*>(&object) + entry.plainOffset;
    switch (static_cast<Kind>(entry.plainKind)) {
    case Kind::Copy:
        // The usual sizes copied as such (a copy of a size known only at
        // run time costs more than the value).
        switch (entry.plainBytes) {
        case 4:
            std::memcpy(member, bytes, 4);
            return true;
        case 8:
            std::memcpy(member, bytes, 8);
            return true;
        case 12:
            std::memcpy(member, bytes, 12);
            return true;
        case 16:
            std::memcpy(member, bytes, 16);
            return true;
        default:
            std::memcpy(member, bytes, entry.plainBytes);
            return true;
        }
    case Kind::Bool:
        *reinterpret_cast<bool*>(member) = bytes[0] != 0;
        return true;
    case Kind::String: {
        const uint32_t count = LoadUInt32LE(bytes);
        const uint32_t left = size - 4;
        reinterpret_cast<std::string*>(member)->assign(reinterpret_cast<const char*>(bytes + 4),
                                                       count < left ? count : left);
        return true;
    }
    case Kind::None:
        break;
    }
    return entry.field->ReadBinaryBytes(&object, bytes, size);
}

// One property chunk at position over the bytes of the file, which hold the
// enclosing chunk up to end. True when it was read (position then follows
// it); false, with nothing read, when the chunk needs the reader.
bool ReadPropertyInPlace(CRttiClass& object, const uint8_t* bytes, int32_t& position, int32_t end, SLayoutWalk& walk) {
    constexpr uint32_t kHeaderBytes = 6;
    constexpr uint32_t kIdBytes = 4;
    if (position > end || static_cast<uint32_t>(end - position) < kHeaderBytes)
        return false;
    const uint8_t* chunk = bytes + position;
    const uint32_t length = LoadUInt32LE(chunk + 2);
    if (length < kHeaderBytes || length > static_cast<uint32_t>(end - position))
        return false;
    if (chunk[0] == kPropertyTag && chunk[1] == kPropertyVersion) {
        if (length < kHeaderBytes + kIdBytes)
            return false;
        const CChunkReader::SStoredField& entry = walk.FieldOf(LoadUInt32LE(chunk + kHeaderBytes));
        if (entry.field &&
            !ReadPlainValue(object, entry, chunk + kHeaderBytes + kIdBytes, length - kHeaderBytes - kIdBytes))
            return false;
    }
    // Chunks of another tag or version are passed over whole.
    position += static_cast<int32_t>(length);
    return true;
}

// What an object chunk holds before its property chunks, taken from the
// bytes at the view's position: false when the bytes do not hold such a
// chunk whole inside the view, or when it holds triggers.
struct SObjectChunkHead {
    uint16_t properties = 0;
    uint32_t customWord = 0;
    int32_t first = 0; // the first property chunk
    int32_t end = 0;
};

bool ReadObjectChunkHead(const CChunkReader::SView& view, SObjectChunkHead& head) {
    constexpr uint32_t kHeaderBytes = 6;
    constexpr uint32_t kCountBytes = 4;
    constexpr uint32_t kCustomWordBytes = 4;
    const uint8_t* bytes = view.bytes + view.position;
    const uint32_t room = static_cast<uint32_t>(view.end - view.position);
    if (room < kHeaderBytes + kCountBytes || bytes[0] != kObjectTag || bytes[1] != kObjectVersion)
        return false;
    const uint32_t length = LoadUInt32LE(bytes + 2);
    const uint16_t word = LoadUInt16LE(bytes + kHeaderBytes + 2);
    const uint32_t least = kHeaderBytes + kCountBytes + ((word & kCustomWordBit) ? kCustomWordBytes : 0);
    if (length < least || length > room || (word & kTriggerCountMask) != 0)
        return false;
    head.properties = LoadUInt16LE(bytes + kHeaderBytes);
    head.customWord = (word & kCustomWordBit) ? LoadUInt32LE(bytes + kHeaderBytes + kCountBytes) : 0;
    head.first = view.position + static_cast<int32_t>(least);
    head.end = view.position + static_cast<int32_t>(length);
    return true;
}

// The count property chunks from position over the bytes of the file, up to
// end (the object chunk's end). What the walk does not take on (a damaged
// header, a value shorter than its form) goes to the reader at that chunk,
// inside the object chunk (entered by enter, false when it could not be),
// which refuses damage with its log line as it does for any other stream.
// False when enter failed; position then follows the chunks read.
template <class Enter>
bool WalkPropertyChunks(CRttiClass& object, CChunkReader& reader, const uint8_t* bytes, int32_t& position,
                        uint32_t count, int32_t end, SLayoutWalk& walk, SFieldFit& fit, Enter&& enter) {
    for (uint32_t i = 0; i < count; ++i) {
        // The file is read once from start to end: its bytes are asked for
        // a little ahead of their use (the enclosing chunks hold the
        // following objects).
        constexpr int32_t kFetchAhead = 768;
        if (end - position > kFetchAhead)
            Prefetch(bytes + position + kFetchAhead);
        if (ReadPropertyInPlace(object, bytes, position, end, walk))
            continue;
        if (!enter())
            return false;
        reader.SetPosition(position);
        ReadPropertyChunk(object, reader, fit);
        if (reader.HasFailed())
            break;
        position = reader.Tell();
    }
    return true;
}

} // namespace
} // namespace RttiClassChunksFile

// ---------------------------------------------------------------------------
// Chunk form
// ---------------------------------------------------------------------------

bool CRttiClass::WriteChunk(CChunkWriter& writer) {
    using namespace RttiClassChunksFile;
    const std::shared_ptr<CClassTypeInfo>& cls = GetTypeInfo();
    if (!cls || !writer.IsOpen())
        return false;
    if (!writer.BeginChunk(kObjectTag, kObjectVersion)) {
        writer.EndChunk();
        return false;
    }
    const int32_t countsPosition = writer.Tell();
    writer.WriteValue(uint16_t{0});
    writer.WriteValue(uint16_t{0});
    if (m_customWord != 0)
        writer.WriteValue(m_customWord);

    uint32_t properties = 0;
    const int stored = cls->GetStoredFieldCount();
    for (int i = 0; i < stored && properties < 0xFFFF; ++i) {
        std::shared_ptr<CClassField> field = cls->GetStoredField(i);
        if (!field || !IsWritten(*field, *this))
            continue;
        writer.BeginChunk(kPropertyTag, kPropertyVersion);
        writer.RegisterField(field);
        field->WriteBinary(this, writer.GetChunkStream());
        writer.EndChunk();
        ++properties;
    }

    int triggers = 0;
    for (CTrigger* trigger = m_triggers.get(); trigger && triggers < kTriggerCountMask;
         trigger = trigger->GetNext().get()) {
        if (trigger->GetHandlerCount() <= 0)
            continue;
        writer.RegisterTriggerDef(trigger->GetDefinition());
        WriteTriggerChunks(*trigger, writer);
        ++triggers;
    }

    WriteCustomChunk(writer);

    writer.WriteAt32(properties | (static_cast<uint32_t>(TriggerWord(m_customWord, triggers)) << 16), countsPosition);
    writer.EndChunk();
    return true;
}

bool CRttiClass::ReadChunk(CChunkReader& reader, const GuidRemap& remap) {
    using namespace RttiClassChunksFile;
    // The file is in memory: an object chunk without triggers is walked over
    // its bytes without entering it through the reader, which enters it
    // (from where it still stands, the chunk's start) only for a part that
    // needs it: a property chunk the walk does not take on, or custom data.
    // A chunk the walk does not take on at its start (another tag or
    // version, a damaged header, triggers) goes to the reader below with
    // nothing read.
    CChunkReader::SView view;
    if (reader.GetDepth() + 1 < CChunkReader::kMaxDepth && reader.GetView(view)) {
        SObjectChunkHead head;
        if (ReadObjectChunkHead(view, head)) {
            m_customWord = head.customWord;
            bool entered = false;
            auto enter = [&] {
                uint8_t version = 0;
                if (!entered)
                    entered = reader.EnterChunk(kObjectTag, version);
                return entered;
            };
            SFieldFit fit(*this);
            SLayoutWalk walk(reader.GetStoredLayout(GetTypeInfo().get()), reader, fit);
            int32_t position = head.first;
            if (!WalkPropertyChunks(*this, reader, view.bytes, position, head.properties, head.end, walk, fit, enter))
                return false;
            if (!entered && position < head.end) {
                // The custom block: no data, or data that lies inside the
                // chunk, read where it lies; the chunk is left at its end.
                // Data longer than the chunk is left to the reader, which
                // refuses it.
                constexpr uint32_t kCustomHeadBytes = 5;
                const uint8_t* custom = view.bytes + position;
                const uint32_t room = static_cast<uint32_t>(head.end - position);
                const bool data = custom[0] == 1;
                if (!data || (room >= kCustomHeadBytes && LoadUInt32LE(custom + 1) <= room - kCustomHeadBytes)) {
                    reader.SetPosition(head.end);
                    if (data) {
                        CMemoryStreamReader stream(CMemoryStreamReader::SInPlace{}, custom + kCustomHeadBytes,
                                                   LoadUInt32LE(custom + 1), kCustomDataName);
                        ReadCustomData(stream, remap);
                    }
                    return true;
                }
            }
            if (!enter())
                return false;
            reader.SetPosition(position);
            if (!reader.HasFailed())
                ReadCustomChunk(reader, remap);
            reader.LeaveChunk();
            return !reader.HasFailed();
        }
    }

    uint8_t version = 0;
    if (!reader.EnterChunk(kObjectTag, version))
        return false;
    if (version != kObjectVersion) {
        reader.LeaveChunk();
        return false;
    }
    uint16_t properties = 0, word = 0;
    uint32_t customWord = 0;
    if (!reader.ReadValue(properties) || !reader.ReadValue(word) ||
        ((word & kCustomWordBit) && !reader.ReadValue(customWord))) {
        reader.LeaveChunk();
        return false;
    }
    m_customWord = customWord;

    SFieldFit fit(*this);
    if (reader.GetDepth() < CChunkReader::kMaxDepth && reader.GetView(view)) {
        // The chunk is entered: the walk goes to the reader at any chunk it
        // does not take on, which refuses damage with its log line as it
        // does for any other stream.
        SLayoutWalk walk(reader.GetStoredLayout(GetTypeInfo().get()), reader, fit);
        int32_t position = view.position;
        WalkPropertyChunks(*this, reader, view.bytes, position, properties, view.end, walk, fit, [] { return true; });
        reader.SetPosition(position);
    } else {
        for (uint32_t i = 0; i < properties && !reader.HasFailed(); ++i)
            ReadPropertyChunk(*this, reader, fit);
    }

    const uint32_t triggers = word & kTriggerCountMask;
    for (uint32_t i = 0; i < triggers && !reader.HasFailed(); ++i) {
        std::shared_ptr<CTriggerDef> definition = reader.ReadTriggerDefRef();
        std::shared_ptr<CTrigger> trigger = definition ? GetTrigger(definition) : nullptr;
        if (trigger) {
            ReadTriggerChunks(*trigger, reader);
        } else if (reader.EnterChunk(6)) {
            // The trigger is gone from the class: pass over its connections.
            reader.LeaveChunk();
        }
    }

    if (!reader.HasFailed())
        ReadCustomChunk(reader, remap);
    reader.LeaveChunk();
    return !reader.HasFailed();
}

void CRttiClass::WriteCustomChunk(CChunkWriter& writer) {
    RttiClassChunksFile::CustomBytes buffer;
    CMemoryStreamWriter custom(buffer.Get());
    WriteCustomData(custom);
    const std::vector<uint8_t>& bytes = custom.GetData();
    if (bytes.empty()) {
        writer.WriteValue(uint8_t{0});
        return;
    }
    writer.WriteValue(uint8_t{1});
    writer.WriteValue(std::string(bytes.begin(), bytes.end()));
}

void CRttiClass::ReadCustomChunk(CChunkReader& reader, const GuidRemap& remap) {
    uint8_t present = 0;
    if (!reader.ReadValue(present) || present != 1)
        return;
    RttiClassChunksFile::CustomBytes buffer;
    std::vector<uint8_t>& bytes = buffer.Get();
    if (reader.ReadValue(bytes)) {
        CMemoryStreamReader custom(bytes, RttiClassChunksFile::kCustomDataName);
        ReadCustomData(custom, remap);
    }
}

// ---------------------------------------------------------------------------
// Record form
// ---------------------------------------------------------------------------

bool CRttiClass::WriteRecord(IStreamWriter& stream, uint32_t& counter) {
    using namespace RttiClassChunksFile;
    const std::shared_ptr<CClassTypeInfo>& cls = GetTypeInfo();
    if (!cls)
        return false;
    const int32_t start = stream.Tell();
    uint32_t written = 0;
    auto add = [&written](int32_t bytes) {
        if (bytes > 0)
            written += static_cast<uint32_t>(bytes);
    };
    add(stream.WriteByte(kObjectTag));
    add(stream.WriteByte(kObjectVersion));
    add(stream.WriteUnsigned(0));
    add(stream.WriteShort(0));
    add(stream.WriteShort(0));
    if (m_customWord != 0)
        add(stream.WriteUnsigned(m_customWord));

    uint32_t properties = 0;
    const int stored = cls->GetStoredFieldCount();
    for (int i = 0; i < stored && properties < 0xFFFF; ++i) {
        std::shared_ptr<CClassField> field = cls->GetStoredField(i);
        if (!field || !IsWritten(*field, *this))
            continue;
        const int32_t recordStart = stream.Tell();
        uint32_t record = 0;
        auto addRecord = [&record](int32_t bytes) {
            if (bytes > 0)
                record += static_cast<uint32_t>(bytes);
        };
        addRecord(stream.WriteByte(kPropertyTag));
        addRecord(stream.WriteByte(kPropertyVersion));
        addRecord(stream.WriteUnsigned(0));
        addRecord(stream.WriteUnsigned(field->GetFullNameHash()));
        addRecord(stream.WriteString(field->GetFullName()));
        addRecord(stream.WriteByte(static_cast<uint8_t>(field->GetValueType())));
        addRecord(field->WriteBinary(this, stream));
        uint8_t bytes[4];
        StoreUInt32LE(bytes, record);
        stream.WriteAt(bytes, 4, recordStart + 2);
        written += record;
        ++properties;
    }

    int triggers = 0;
    for (CTrigger* trigger = m_triggers.get(); trigger && triggers < kTriggerCountMask;
         trigger = trigger->GetNext().get()) {
        if (trigger->GetHandlerCount() <= 0)
            continue;
        add(stream.WriteString(trigger->GetName()));
        add(WriteTriggerRecord(*trigger, stream));
        ++triggers;
    }

    uint32_t custom = 0;
    WriteCustomRecord(stream, custom);
    written += custom;

    uint8_t bytes[4];
    StoreUInt32LE(bytes, written);
    stream.WriteAt(bytes, 4, start + 2);
    const uint16_t word = TriggerWord(m_customWord, triggers);
    const uint8_t counts[4] = {static_cast<uint8_t>(properties), static_cast<uint8_t>(properties >> 8),
                               static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
    stream.WriteAt(counts, 4, start + 6);
    counter += written;
    return true;
}

void CRttiClass::WriteCustomRecord(IStreamWriter& stream, uint32_t& counter) {
    RttiClassChunksFile::CustomBytes buffer;
    CMemoryStreamWriter custom(buffer.Get());
    WriteCustomData(custom);
    const std::vector<uint8_t>& bytes = custom.GetData();
    int32_t written = stream.WriteUnsigned(static_cast<uint32_t>(bytes.size()));
    if (!bytes.empty())
        written += stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (written > 0)
        counter += static_cast<uint32_t>(written);
}

void CRttiClass::ReadCustomRecord(IStreamReader& stream, const GuidRemap& remap, uint32_t& counter) {
    uint32_t size = 0;
    int32_t got = stream.ReadUnsigned(size);
    if (got > 0)
        counter += static_cast<uint32_t>(got);
    if (got != 4 || size == 0)
        return;
    const int32_t position = stream.Tell();
    const uint32_t total = stream.GetSize();
    const uint32_t left =
        position >= 0 && static_cast<uint32_t>(position) <= total ? total - static_cast<uint32_t>(position) : 0;
    if (size > left) {
        LogError("Custom data of a \"%s\" in \"%s\": %u bytes announced, %u left", GetClassName().c_str(),
                 stream.GetName().c_str(), size, left);
        return;
    }
    std::vector<uint8_t> bytes(size);
    got = stream.Read(bytes.data(), size);
    if (got > 0)
        counter += static_cast<uint32_t>(got);
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    CMemoryStreamReader custom(std::move(bytes), RttiClassChunksFile::kCustomDataName);
    ReadCustomData(custom, remap);
}

bool CRttiClass::ReadRecord(IStreamReader& stream, const GuidRemap& remap, uint32_t& counter) {
    using namespace RttiClassChunksFile;
    const std::shared_ptr<CClassTypeInfo>& cls = GetTypeInfo();
    SRecordHeader header;
    if (!ReadRecordHeader(stream, header, "Object record")) {
        counter += static_cast<uint32_t>(stream.Tell() - header.start > 0 ? stream.Tell() - header.start : 0);
        return false;
    }
    CBoundedStreamReader record(stream, header.End());
    bool ok = true;

    // One property record, read into the matching field or passed over.
    auto readProperty = [&]() {
        SRecordHeader property;
        if (!ReadRecordHeader(record, property, "Property record"))
            return false;
        CBoundedStreamReader value(record, property.End());
        std::shared_ptr<CClassField> field;
        if (property.tag == kPropertyTag && property.version == kPropertyVersion && cls) {
            uint32_t hash = 0;
            std::string fullName;
            uint8_t valueType = 0;
            value.ReadUnsigned(hash);
            value.ReadString(fullName);
            if (value.ReadByte(valueType) == 1) {
                field = cls->FindFieldByFullName(fullName);
                if (field && ((field->GetFlags() & kFieldNotStoredMask) == 0) && field->GetValueType() == valueType)
                    field->ReadBinary(this, value);
            }
        } else if (property.tag == kPropertyTag && property.version == kOldPropertyVersion && cls) {
            std::string name, group, unused;
            uint8_t kindCode = 0, options = 0;
            value.ReadString(name);
            value.ReadString(group);
            value.ReadString(unused);
            value.ReadByte(kindCode);
            if (value.ReadByte(options) == 1 && (options & kOldOptionSkipValue) == 0) {
                field = cls->FindField(name, group);
                const int32_t kind = MapOldKind(kindCode);
                if (field && (field->GetFlags() & kFieldNotStoredMask) == 0) {
                    if (kind == field->GetKind())
                        field->ReadBinary(this, value);
                    else if (field->IsVector() && kind == (field->GetKind() & ~kListKindMark))
                        field->ReadElementBinary(this, value);
                }
            }
        }
        record.Seek(property.End());
        return true;
    };

    // One trigger entry: the name, then the trigger's block.
    auto readTrigger = [&]() {
        std::string name;
        record.ReadString(name);
        uint32_t bytes = 0;
        std::shared_ptr<CTrigger> trigger = name.empty() ? nullptr : GetTrigger(name);
        if (trigger)
            return ReadTriggerRecord(*trigger, record, GetPropertyTag(*this), bytes);
        return SkipTriggerRecord(record, bytes);
    };

    if (header.tag == kObjectTag && header.version == kObjectVersion) {
        const uint16_t properties = ReadUInt16(record);
        const uint16_t word = ReadUInt16(record);
        uint32_t customWord = 0;
        if (word & kCustomWordBit)
            record.ReadUnsigned(customWord);
        m_customWord = customWord;
        for (uint32_t i = 0; i < properties && ok; ++i)
            ok = readProperty();
        const uint32_t triggers = word & kTriggerCountMask;
        for (uint32_t i = 0; i < triggers && ok; ++i)
            ok = readTrigger();
        if (ok) {
            uint32_t bytes = 0;
            ReadCustomRecord(record, remap, bytes);
        }
    } else if (header.tag == kObjectTag && header.version == kOldObjectVersion) {
        const uint16_t properties = ReadUInt16(record);
        for (uint32_t i = 0; i < properties && ok; ++i)
            ok = readProperty();
        if (ok) {
            const uint16_t triggers = ReadUInt16(record);
            for (uint32_t i = 0; i < triggers && ok; ++i)
                ok = readTrigger();
        }
    }
    // Records of another tag or version are passed over whole, as is
    // whatever a record holds beyond what was read.
    stream.Seek(header.End());
    counter += header.length;
    return ok;
}

} // namespace Orvex
