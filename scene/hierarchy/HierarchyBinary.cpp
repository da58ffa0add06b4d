// The binary forms of CHierarchy: the chunk archive (".lorqbin") and the
// in-memory object stream used to copy subtrees.
#include "scene/hierarchy/Hierarchy.h"

#include "core/engine/Lorq.h"
#include "core/files/CriticalSection.h"
#include "core/files/IFileSystem.h"
#include "core/files/MemoryStreams.h"
#include "core/files/Streams.h"
#include "core/rtti/ByteOrder.h"
#include "core/rtti/ChunkReader.h"
#include "core/rtti/ChunkWriter.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/TypeInfo.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/SceneLocks.h"

#include <algorithm>
#include <cstring>

namespace Orvex {

namespace HierarchyBinaryFile {
namespace {

constexpr uint8_t kHierarchyTag = 7;
constexpr uint8_t kObjectTag = 2;
constexpr uint8_t kPropertiesTag = 3;
constexpr uint16_t kHiddenFlag = 0x1;
constexpr uint16_t kEditorOnlyFlag = 0x2;
constexpr uint32_t kStreamIdBytes = 20;
// The fewest bytes of an object chunk that makes an object: the chunk
// header, then the class id, the name's length, the identifier and the flags.
constexpr uint32_t kLeastObjectChunkBytes = 6 + 2 + 4 + 16 + 2;
// Nesting beyond this in an object stream is refused (damaged input).
constexpr int kMaxStreamDepth = 1000;

// The whole rest of a stream in memory (a stream already there is not copied).
std::shared_ptr<IStreamReader> CopyToMemory(const std::shared_ptr<IStreamReader>& stream) {
    return CMemoryStreamReader::TakeRest(stream);
}

// Skips to the end of a record that started at start and is length long;
// a length that reaches past the stream ends the stream.
void SkipRecord(IStreamReader& stream, int32_t start, uint32_t length) {
    const int64_t end = static_cast<int64_t>(start) + length;
    const int64_t size = stream.GetSize();
    stream.Seek(static_cast<int32_t>(end < size ? (end > stream.Tell() ? end : stream.Tell()) : size));
}

// The identifiers listed at the head of the archive being read on this
// thread, in the order its objects follow: each object asks the processor
// to fetch the object map's place for the next one while it is built. Only
// a hint: a list out of step costs nothing but the hint. The list is the
// archive's own bytes (sixteen per identifier) when the file is in memory,
// else a copy of them.
struct ArchiveIdHints {
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    size_t next = 0;
    // Entries below this one were asked for already.
    size_t fetched = 0;
    uint32_t tag = 0;
    std::vector<uint8_t>* copy = nullptr;
    // One flag per entry: set when the entry's reservation became its
    // object's registration (nothing is left to release for it).
    std::vector<uint8_t>* made = nullptr;
    // The entries' identifiers with the tag, as reserved, and their places
    // in the object map then.
    std::vector<LORQ_GUID>* ids = nullptr;
    std::vector<uint32_t>* places = nullptr;
};
thread_local ArchiveIdHints t_idHints;

constexpr size_t kArchiveIdBytes = 16;

// The object map's place of the list's entry at index as it was reserved,
// or none.
uint32_t ArchivePlaceAt(size_t index) {
    const ArchiveIdHints& hints = t_idHints;
    if (!hints.places || index >= hints.places->size() || index >= hints.count)
        return CObjectMap::kNoPlace;
    return (*hints.places)[index];
}

// The identifier at index of a list of stored identifiers, with the tag.
LORQ_GUID ArchiveIdAt(const uint8_t* bytes, size_t index, uint32_t tag) {
    return LoadSystemGuidAt(bytes + index * kArchiveIdBytes, tag);
}

// Holds the list for one archive read and puts back the one before.
class ScopedIdHints {
public:
    ScopedIdHints() : m_saved(t_idHints) { t_idHints = {nullptr, 0, 0, 0, 0, &m_copy, &m_made, &m_ids, &m_places}; }
    ~ScopedIdHints() { t_idHints = m_saved; }
    ScopedIdHints(const ScopedIdHints&) = delete;
    ScopedIdHints& operator=(const ScopedIdHints&) = delete;

private:
    std::vector<uint8_t> m_copy;
    std::vector<uint8_t> m_made;
    std::vector<LORQ_GUID> m_ids;
    std::vector<uint32_t> m_places;
    ArchiveIdHints m_saved;
};

// The table's replacement for an identifier that is registered; any other
// identifier, or one the table does not replace, stays as it is.
LORQ_GUID MapRegistered(const LORQ_GUID& id, const CGuidReplacer& table) {
    if (table.IsEmpty())
        return id;
    const LORQ_GUID& mapped = table.Map(id);
    return !(mapped == id) && IsObjectIdRegistered(id) ? mapped : id;
}

// What an object chunk holds before the object's properties: its class,
// name, identifier and flags.
struct SObjectHead {
    const std::shared_ptr<CClassTypeInfo>* cls = nullptr;
    std::string name;
    LORQ_GUID id;
    uint16_t flags = 0;
};

// Reads the head through the reader: false when the class is gone or a
// value is missing (the reader then failed with its log line).
bool ReadHeadThroughReader(CChunkReader& reader, SObjectHead& head) {
    head.cls = &reader.ReadClass();
    return *head.cls && reader.ReadValue(head.name) && reader.ReadGuid(head.id) && reader.ReadValue(head.flags);
}

// ReadHeadThroughReader over the bytes of a file in memory: the whole head
// is taken in place when it lies inside the chunk; otherwise the reader
// reads it (and refuses what is damaged).
bool ReadObjectHead(CChunkReader& reader, SObjectHead& head) {
    constexpr uint32_t kClassBytes = 2, kLengthBytes = 4, kIdBytes = 16, kFlagsBytes = 2;
    CChunkReader::SView view;
    if (!reader.GetView(view) || static_cast<uint32_t>(view.end - view.position) < kClassBytes + kLengthBytes)
        return ReadHeadThroughReader(reader, head);
    const uint8_t* at = view.bytes + view.position;
    const uint32_t left = static_cast<uint32_t>(view.end - view.position) - kClassBytes - kLengthBytes;
    head.cls = &reader.ClassAt(LoadUInt16LE(at));
    if (!*head.cls) {
        // As the reader would: the class id is taken, the rest left.
        reader.SetPosition(view.position + static_cast<int32_t>(kClassBytes));
        return false;
    }
    const uint32_t length = LoadUInt32LE(at + kClassBytes);
    if (length > left || left - length < kIdBytes + kFlagsBytes)
        return ReadHeadThroughReader(reader, head);
    at += kClassBytes + kLengthBytes;
    head.name.assign(reinterpret_cast<const char*>(at), length);
    at += length;
    head.id = LoadSystemGuidAt(at);
    head.flags = LoadUInt16LE(at + kIdBytes);
    reader.SetPosition(static_cast<int32_t>(at + kIdBytes + kFlagsBytes - view.bytes));
    return true;
}

// The identifiers the archive lists were all reserved before its objects
// were read; those that got no object (keys a track keeps in its own data,
// objects of a class that is gone, editor-only objects) are released again
// when the read is over, so that loading the file once more finds them free
// instead of taking fresh identifiers for them and remapping the references
// of every object it reads (the map would also keep one more reservation per
// such identifier and load, for good).
void ReleaseUnusedArchiveIds(const CGuidReplacer& table) {
    const ArchiveIdHints& hints = t_idHints;
    // Every listed identifier is looked at: in a damaged archive an object's
    // own identifier may differ from its place in the list, so the count of
    // objects made does not tell that every listed one got its object.
    CObjectMap* map = GetObjectMap();
    if (!hints.bytes || !hints.ids || hints.ids->size() < hints.count || !map)
        return;
    std::vector<LORQ_GUID>& reserved = *hints.ids;
    if (!table.IsEmpty()) {
        for (size_t i = 0; i < hints.count; ++i)
            reserved[i] = table.Map(reserved[i]);
    }
    // An entry whose object was registered under its reservation holds that
    // object: releasing it would find the object and leave it.
    const bool flagged = hints.made && hints.made->size() >= hints.count;
    const bool placed = hints.places && hints.places->size() >= hints.count;
    map->ReleaseEach(reserved.data(), sizeof(LORQ_GUID), hints.count, flagged ? hints.made->data() : nullptr,
                     placed ? hints.places->data() : nullptr);
}

// Notes that the object made for the list's entry at index (see
// PrefetchNextArchiveId) was registered under the entry's reservation.
void NoteArchiveObjectMade(size_t index, const LORQ_GUID& registered, const CGuidReplacer& table) {
    const ArchiveIdHints& hints = t_idHints;
    if (!hints.bytes || !hints.made || index >= hints.count || index >= hints.made->size())
        return;
    const LORQ_GUID id = ArchiveIdAt(hints.bytes, index, hints.tag);
    if ((table.IsEmpty() ? id : table.Map(id)) == registered)
        (*hints.made)[index] = 1;
}

// Called once per object as its reading starts, with the identifier it
// stores. The list also names objects that are not read as objects (the
// keys a track keeps in its own data): the object's own place is looked for
// a few entries on from where the last one was, so that the hints do not
// drift behind; the places of the next few entries are then asked for, each
// once, a few objects ahead of their use. The entry found for the object,
// or kNotListed.
constexpr size_t kNotListed = ~size_t{0};
size_t PrefetchNextArchiveId(const LORQ_GUID& id) {
    ArchiveIdHints& hints = t_idHints;
    if (!hints.bytes)
        return kNotListed;
    constexpr size_t kLookFor = 16, kAhead = 4;
    size_t listed = kNotListed;
    for (size_t i = hints.next; i < hints.count && i < hints.next + kLookFor; ++i) {
        if (ArchiveIdAt(hints.bytes, i, hints.tag) == id) {
            hints.next = i;
            listed = i;
            break;
        }
    }
    ++hints.next;
    const size_t end = std::min(hints.count, hints.next + kAhead);
    CObjectMap* map = GetObjectMap();
    const bool placed = map && hints.places && hints.places->size() >= hints.count;
    for (size_t i = std::max(hints.fetched, hints.next); i < end; ++i) {
        if (placed)
            map->PrefetchPlace((*hints.places)[i]);
        else
            PrefetchObjectId(ArchiveIdAt(hints.bytes, i, hints.tag));
    }
    hints.fetched = std::max(hints.fetched, end);
    return listed;
}

} // namespace
} // namespace HierarchyBinaryFile

// --- chunk archive ------------------------------------------------------------------------------

void CHierarchy::WriteArchive(const std::shared_ptr<IStreamWriter>& stream) {
    using namespace HierarchyBinaryFile;
    m_modified = false;
    if (!stream)
        return;
    CChunkWriter writer;
    if (!writer.Begin(stream))
        return;
    writer.BeginChunk(kHierarchyTag, 1);
    const int32_t countAt = writer.Tell();
    writer.WriteValue(static_cast<uint32_t>(0));
    std::shared_ptr<IHierarchyObject> root = GetRoot();
    uint32_t count = 0;
    for (CHierarchyObjectIterator it(root); auto object = it.Current(); it.Advance()) {
        writer.Write16(object->GetId());
        ++count;
    }
    writer.WriteValue(static_cast<uint32_t>(1));
    WriteArchiveObject(writer, root, true);
    writer.WriteAt32(count, countAt);
    writer.EndChunk();
    writer.WriteDictionary();
}

void CHierarchy::WriteArchiveObject(CChunkWriter& writer, const std::shared_ptr<IHierarchyObject>& object,
                                    bool recurse) {
    using namespace HierarchyBinaryFile;
    writer.BeginChunk(kObjectTag, 1);
    writer.RegisterClass(object->GetTypeInfo());
    writer.WriteValue(object->GetName());
    writer.Write16(object->GetId());
    writer.WriteValue(static_cast<uint16_t>(object->IsMarked() ? kHiddenFlag : 0));
    object->WriteChunk(writer);
    const int count = recurse ? object->GetChildCount() : 0;
    writer.WriteValue(static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        if (std::shared_ptr<IHierarchyObject> child = object->GetChild(i))
            WriteArchiveObject(writer, child, recurse);
    }
    writer.EndChunk();
}

void CHierarchy::LoadBinaryFile(const std::string& path, bool clearFirst) {
    CLorq* lorq = GetEngineRoot();
    std::shared_ptr<IFileSystem> files = lorq ? lorq->GetFileSystem() : nullptr;
    if (!files)
        return;
    if (std::shared_ptr<IStreamReader> stream = files->OpenRead(path, true))
        LoadBinaryStream(stream, clearFirst);
}

void CHierarchy::LoadBinaryStream(const std::shared_ptr<IStreamReader>& stream, bool clearFirst) {
    ScopedLock lock(GetStructureLock());
    if (clearFirst)
        Clear();
    if (!stream)
        return;
    CChunkReader reader;
    if (!reader.ReadDictionary(HierarchyBinaryFile::CopyToMemory(stream)))
        return;
    BuildFromArchive(reader, nullptr);
}

void CHierarchy::LoadBinaryInto(const std::string& path, const std::shared_ptr<IHierarchyObject>& parent) {
    CLorq* lorq = GetEngineRoot();
    std::shared_ptr<IFileSystem> files = lorq ? lorq->GetFileSystem() : nullptr;
    if (!files)
        return;
    std::shared_ptr<IStreamReader> stream = files->OpenRead(path, false);
    if (!stream)
        return;
    CChunkReader reader;
    if (!reader.ReadDictionary(HierarchyBinaryFile::CopyToMemory(stream)))
        return;
    BuildFromArchive(reader, parent);
}

std::shared_ptr<CGuidReplacer> CHierarchy::ReserveArchiveGuids(CChunkReader& reader) {
    using namespace HierarchyBinaryFile;
    // The identifiers are kept for the object reader's hints when it runs
    // next on this thread.
    std::vector<uint8_t> own;
    ArchiveIdHints& hints = t_idHints;
    std::vector<uint8_t>& copy = hints.copy ? *hints.copy : own;
    hints.bytes = nullptr;
    hints.count = 0;
    hints.next = 0;
    hints.fetched = 0;
    hints.tag = m_tag;
    auto table = std::make_shared<CGuidReplacer>();
    uint32_t count = 0;
    if (!reader.ReadValue(count))
        return table;
    // Each identifier takes 16 bytes: a count beyond what the chunk holds is
    // damaged input.
    if (count > reader.GetBytesLeft() / kArchiveIdBytes)
        count = reader.GetBytesLeft() / kArchiveIdBytes;
    const uint8_t* bytes = nullptr;
    CChunkReader::SView view;
    if (reader.GetView(view)) {
        // In memory: the list is read where it lies.
        bytes = view.bytes + view.position;
        reader.SetPosition(view.position + static_cast<int32_t>(count * kArchiveIdBytes));
    } else {
        copy.resize(static_cast<size_t>(count) * kArchiveIdBytes);
        for (uint32_t i = 0; i < count; ++i) {
            LORQ_GUID id;
            if (!reader.ReadGuid(id)) {
                count = i;
                break;
            }
            std::memcpy(copy.data() + static_cast<size_t>(i) * kArchiveIdBytes, static_cast<const void*>(&id),
                        kArchiveIdBytes);
        }
        bytes = copy.data();
    }
    std::vector<LORQ_GUID> ownIds;
    std::vector<LORQ_GUID>& ids = hints.copy && hints.ids ? *hints.ids : ownIds;
    ids.resize(count);
    uint32_t* places = nullptr;
    if (hints.copy && hints.places) {
        hints.places->resize(count);
        places = hints.places->data();
    }
    for (size_t i = 0; i < count; ++i)
        ids[i] = ArchiveIdAt(bytes, i, m_tag);
    if (hints.copy) {
        // Only while an archive read holds the list (see ScopedIdHints).
        hints.bytes = bytes;
        hints.count = count;
        if (hints.made)
            hints.made->assign(count, 0);
    }
    LockObjectMap();
    ReserveIds(ids.data(), sizeof(LORQ_GUID), count, *table, places);
    UnlockObjectMap();
    return table;
}

void CHierarchy::BuildFromArchive(CChunkReader& reader, const std::shared_ptr<IHierarchyObject>& parent) {
    using namespace HierarchyBinaryFile;
    uint8_t version = 0;
    if (!reader.EnterChunk(kHierarchyTag, version))
        return;
    if (version != 1) {
        reader.LeaveChunk();
        return;
    }
    // Held for the whole read: the objects are made without taking it again.
    ScopedLock lock(GetStructureLock());
    HierarchyBinaryFile::ScopedIdHints hints;
    std::shared_ptr<CGuidReplacer> table = ReserveArchiveGuids(reader);
    uint32_t roots = 0;
    std::vector<std::shared_ptr<IHierarchyObject>> list;
    if (reader.ReadValue(roots) && roots == 1) {
        if (parent) {
            ReadArchiveRootChildren(reader, parent, *table, list);
        } else if (std::shared_ptr<IHierarchyObject> object = ReadArchiveObject(reader, nullptr, *table)) {
            list.push_back(object);
        }
    }
    reader.LeaveChunk();
    ReleaseUnusedArchiveIds(*table);
    for (const auto& object : list)
        FinishLoadedSubtree(object, *table);
    if (m_active) {
        for (const auto& object : list)
            RunAfterActivation(object);
    }
}

std::shared_ptr<IHierarchyObject> CHierarchy::ReadArchiveObject(CChunkReader& reader,
                                                                const std::shared_ptr<IHierarchyObject>& parent,
                                                                const CGuidReplacer& table, SSiblingNames* siblings) {
    using namespace HierarchyBinaryFile;
    uint8_t version = 0;
    if (!reader.EnterChunk(kObjectTag, version))
        return nullptr;
    if (version != 1) {
        reader.LeaveChunk();
        return nullptr;
    }
    SObjectHead head;
    if (!ReadObjectHead(reader, head) || ((head.flags & kEditorOnlyFlag) && !m_editor)) {
        reader.LeaveChunk();
        return nullptr;
    }
    head.id.tag = m_tag;
    const size_t listed = PrefetchNextArchiveId(head.id);
    std::shared_ptr<IHierarchyObject> object =
        CreateLoadedObject(MapRegistered(head.id, table), head.name, *head.cls, parent, siblings,
                           listed == kNotListed ? CObjectMap::kNoPlace : ArchivePlaceAt(listed));
    if (!object) {
        reader.LeaveChunk();
        return nullptr;
    }
    NoteArchiveObjectMade(listed, object->GetId(), table);
    object->SetMarked((head.flags & kHiddenFlag) != 0);
    object->ReadChunk(reader, table);
    // The chunk form stores targets without the hierarchy word; they belong
    // to this hierarchy like the objects loaded with them.
    StampTriggerTargets(object);
    uint16_t children = 0;
    if (reader.ReadValue(children)) {
        // The list is made as long as the stored count at once, but never
        // longer than the children the rest of the chunk can hold.
        const uint32_t room = std::min<uint32_t>(children, reader.GetBytesLeft() / kLeastObjectChunkBytes);
        if (children > 1)
            static_cast<CHierarchyObject&>(*object).ReserveChildren(room);
        SSiblingNames names(object, room);
        for (uint16_t i = 0; i < children && !reader.HasFailed(); ++i)
            ReadArchiveObject(reader, object, table, &names);
    }
    reader.LeaveChunk();
    return object;
}

void CHierarchy::ReadArchiveRootChildren(CChunkReader& reader, const std::shared_ptr<IHierarchyObject>& parent,
                                         const CGuidReplacer& table,
                                         std::vector<std::shared_ptr<IHierarchyObject>>& list) {
    using namespace HierarchyBinaryFile;
    uint8_t version = 0;
    if (!reader.EnterChunk(kObjectTag, version))
        return;
    if (version != 1 || !reader.ReadClassRef()) {
        reader.LeaveChunk();
        return;
    }
    std::string name;
    LORQ_GUID id;
    uint16_t flags = 0;
    reader.ReadValue(name);
    reader.ReadGuid(id);
    reader.ReadValue(flags);
    uint8_t propertiesVersion = 0;
    if (reader.EnterChunk(kPropertiesTag, propertiesVersion))
        reader.LeaveChunk();
    uint16_t children = 0;
    if (reader.ReadValue(children)) {
        SSiblingNames names(parent);
        for (uint16_t i = 0; i < children && !reader.HasFailed(); ++i) {
            if (std::shared_ptr<IHierarchyObject> object = ReadArchiveObject(reader, parent, table, &names))
                list.push_back(object);
        }
    }
    reader.LeaveChunk();
}

// --- object stream ---------------------------------------------------------------------------------

void CHierarchy::WriteObjectStream(const std::shared_ptr<IStreamWriter>& stream,
                                   const std::shared_ptr<IHierarchyObject>& object) {
    using namespace HierarchyBinaryFile;
    if (!stream || !object)
        return;
    const int32_t start = stream->Tell();
    stream->WriteByte(kHierarchyTag);
    stream->WriteByte(1);
    const int32_t lengthAt = stream->Tell();
    stream->WriteUnsigned(0);
    const int32_t countAt = stream->Tell();
    stream->WriteUnsigned(0);
    uint32_t count = 0;
    for (CHierarchyObjectIterator it(object); auto current = it.Current(); it.Advance()) {
        WriteObjectId(*stream, current->GetId());
        ++count;
    }
    stream->WriteUnsigned(1);
    WriteStreamObject(*stream, object, true);
    const uint32_t total = static_cast<uint32_t>(stream->Tell() - start);
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(total >> (8 * i));
    stream->WriteAt(bytes, 4, lengthAt);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(count >> (8 * i));
    stream->WriteAt(bytes, 4, countAt);
}

uint32_t CHierarchy::WriteStreamObject(IStreamWriter& stream, const std::shared_ptr<IHierarchyObject>& object,
                                       bool recurse) {
    using namespace HierarchyBinaryFile;
    const int32_t start = stream.Tell();
    stream.WriteByte(kObjectTag);
    stream.WriteByte(1);
    const int32_t lengthAt = stream.Tell();
    stream.WriteUnsigned(0);
    stream.WriteString(object->GetName());
    stream.WriteString(object->GetClassName());
    WriteObjectId(stream, object->GetId());
    stream.WriteByte(object->IsMarked() ? 1 : 0);
    uint32_t counter = 0;
    object->WriteRecord(stream, counter);
    const int count = recurse ? object->GetChildCount() : 0;
    stream.WriteUnsigned(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        if (std::shared_ptr<IHierarchyObject> child = object->GetChild(i))
            WriteStreamObject(stream, child, recurse);
    }
    const uint32_t total = static_cast<uint32_t>(stream.Tell() - start);
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(total >> (8 * i));
    stream.WriteAt(bytes, 4, lengthAt);
    return total;
}

std::shared_ptr<CGuidReplacer> CHierarchy::ReserveStreamGuids(IStreamReader& stream) {
    using namespace HierarchyBinaryFile;
    auto table = std::make_shared<CGuidReplacer>();
    uint32_t count = 0;
    if (stream.ReadUnsigned(count) != 4)
        return table;
    if (count > BytesLeft(stream) / kStreamIdBytes)
        count = BytesLeft(stream) / kStreamIdBytes;
    LockObjectMap();
    SLoadReservations reserved;
    for (uint32_t i = 0; i < count; ++i) {
        LORQ_GUID id;
        if (ReadObjectId(stream, id) != static_cast<int32_t>(kStreamIdBytes))
            break;
        ReserveId(id, *table, reserved);
    }
    UnlockObjectMap();
    return table;
}

bool CHierarchy::ReadStreamBody(const std::shared_ptr<IStreamReader>& source,
                                const std::shared_ptr<IHierarchyObject>& parent, SHierarchyLoadOptions* options,
                                bool topRecordOnly) {
    using namespace HierarchyBinaryFile;
    if (!source)
        return false;
    std::shared_ptr<IStreamReader> stream = CopyToMemory(source);
    const int32_t start = stream->Tell();
    uint8_t tag = 0, version = 0;
    uint32_t length = 0;
    if (stream->ReadByte(tag) != 1 || stream->ReadByte(version) != 1 || stream->ReadUnsigned(length) != 4)
        return false;
    if (tag != kHierarchyTag || version != 1) {
        SkipRecord(*stream, start, length);
        return false;
    }
    std::shared_ptr<CGuidReplacer> table = ReserveStreamGuids(*stream);
    uint32_t records = 0;
    std::vector<std::shared_ptr<IHierarchyObject>> list;
    if (stream->ReadUnsigned(records) == 4) {
        if (topRecordOnly) {
            if (records == 1) {
                if (parent) {
                    ReadStreamRootChildren(*stream, parent, *table, list);
                } else if (auto object = ReadStreamObject(*stream, nullptr, *table, 0)) {
                    list.push_back(object);
                }
            }
        } else {
            // Each record is at least its 6-byte header.
            for (uint32_t i = 0; i < records && BytesLeft(*stream) >= 6; ++i) {
                if (auto object = ReadStreamObject(*stream, parent, *table, 0))
                    list.push_back(object);
            }
        }
    }
    for (const auto& object : list)
        FinishLoadedSubtree(object, *table);
    if (m_active) {
        for (const auto& object : list)
            RunAfterActivation(object);
    }
    if (options && options->keep)
        options->table = table;
    return true;
}

bool CHierarchy::ReadObjectStreamEx(const std::shared_ptr<IStreamReader>& stream,
                                    const std::shared_ptr<IHierarchyObject>& parent, SHierarchyLoadOptions* options) {
    return ReadStreamBody(stream, parent, options, false);
}

bool CHierarchy::ReadObjectStream(const std::shared_ptr<IStreamReader>& stream,
                                  const std::shared_ptr<IHierarchyObject>& parent) {
    SHierarchyLoadOptions options;
    return ReadObjectStreamEx(stream, parent, &options);
}

void CHierarchy::ReadHierarchyStream(const std::shared_ptr<IStreamReader>& stream,
                                     const std::shared_ptr<IHierarchyObject>& parent) {
    ReadStreamBody(stream, parent, nullptr, true);
}

std::shared_ptr<IHierarchyObject> CHierarchy::ReadStreamObject(IStreamReader& stream,
                                                               const std::shared_ptr<IHierarchyObject>& parent,
                                                               const CGuidReplacer& table, int depth,
                                                               SSiblingNames* siblings) {
    using namespace HierarchyBinaryFile;
    const int32_t start = stream.Tell();
    uint8_t tag = 0, version = 0;
    uint32_t length = 0;
    if (stream.ReadByte(tag) != 1 || stream.ReadByte(version) != 1 || stream.ReadUnsigned(length) != 4)
        return nullptr;
    if (tag != kObjectTag || version != 1 || depth > kMaxStreamDepth) {
        SkipRecord(stream, start, length);
        return nullptr;
    }
    std::string name, className;
    LORQ_GUID id;
    uint8_t hidden = 0;
    stream.ReadString(name);
    stream.ReadString(className);
    if (ReadObjectId(stream, id) != static_cast<int32_t>(kStreamIdBytes) || stream.ReadByte(hidden) != 1) {
        SkipRecord(stream, start, length);
        return nullptr;
    }
    id.tag = m_tag;
    id = LoadedObjectId(MapRegistered(id, table));
    CRTTISystem* registry = CRTTISystem::Get();
    std::shared_ptr<CClassTypeInfo> cls = registry ? registry->FindClass(className) : nullptr;
    std::shared_ptr<IHierarchyObject> object =
        cls ? CreateObjectAmong(id, name, cls, parent, true, siblings)
            : CreateObjectByClass(id, name, className, parent, true); // the "Missing class" notice
    if (!object) {
        SkipRecord(stream, start, length);
        return nullptr;
    }
    object->SetMarked(hidden != 0);
    uint32_t counter = 0;
    object->ReadRecord(stream, table, counter);
    uint32_t children = 0;
    if (stream.ReadUnsigned(children) == 4) {
        // Each child record is at least its 6-byte header.
        SSiblingNames names(object);
        for (uint32_t i = 0; i < children && BytesLeft(stream) >= 6; ++i)
            ReadStreamObject(stream, object, table, depth + 1, &names);
    }
    return object;
}

void CHierarchy::ReadStreamRootChildren(IStreamReader& stream, const std::shared_ptr<IHierarchyObject>& parent,
                                        const CGuidReplacer& table,
                                        std::vector<std::shared_ptr<IHierarchyObject>>& list) {
    using namespace HierarchyBinaryFile;
    uint8_t tag = 0, version = 0;
    uint32_t length = 0;
    stream.ReadByte(tag);
    stream.ReadByte(version);
    stream.ReadUnsigned(length);
    std::string text;
    stream.ReadString(text);
    stream.ReadString(text);
    LORQ_GUID id;
    ReadObjectId(stream, id);
    uint8_t hidden = 0;
    stream.ReadByte(hidden);
    const int32_t blockStart = stream.Tell();
    uint8_t blockTag = 0, blockVersion = 0;
    uint32_t blockLength = 0;
    stream.ReadByte(blockTag);
    stream.ReadByte(blockVersion);
    if (stream.ReadUnsigned(blockLength) != 4)
        return;
    SkipRecord(stream, blockStart, blockLength);
    uint32_t children = 0;
    if (stream.ReadUnsigned(children) != 4)
        return;
    SSiblingNames names(parent);
    for (uint32_t i = 0; i < children && BytesLeft(stream) >= 6; ++i) {
        if (auto object = ReadStreamObject(stream, parent, table, 1, &names))
            list.push_back(object);
    }
}

std::shared_ptr<IHierarchyObject> CHierarchy::CloneObjectBinary(const std::shared_ptr<IHierarchyObject>& source,
                                                                const std::shared_ptr<IHierarchyObject>& parent,
                                                                SHierarchyLoadOptions* options) {
    if (!source || !parent || !CopyFitsUnder(*source, parent))
        return nullptr;
    const int before = parent->GetChildCount();
    std::vector<uint8_t> bytes;
    WriteObjectStream(std::make_shared<CMemoryStreamWriter>(bytes), source);
    SHierarchyLoadOptions defaults;
    ReadObjectStreamEx(std::make_shared<CMemoryStreamReader>(bytes), parent, options ? options : &defaults);
    return TakeCopy(parent, before);
}

} // namespace Orvex
