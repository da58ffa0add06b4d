/*
 * Saves the handlers of a trigger and restores them, in a chunk form through CChunkWriter and
 * CChunkReader and in a plain stream form with hand-written record headers. In both, a trigger
 * record holds a count and one nested connection record per handler: a flag for unbound, then the
 * target identifier and the method. The chunk form stores the method as a registered definition,
 * the stream form as signature text plus class name. Reading clears the trigger, appends an empty
 * handler for each connection and binds it only if the method resolves, so unresolved connections
 * keep their place in the order.
 */
#include "core/rtti/TriggerChunkForms.h"
#include "core/rtti/ByteOrder.h"

#include "core/files/Streams.h"
#include "core/rtti/ChunkReader.h"
#include "core/rtti/ChunkWriter.h"
#include "core/rtti/Function.h"
#include "core/rtti/FunctionDef.h"
#include "core/rtti/Guid.h"
#include "core/rtti/IHierarchyObject.h"
#include "core/rtti/Log.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/Trigger.h"

namespace Orvex {

namespace TriggerChunkFormsFile {
namespace {

constexpr uint8_t kTriggerTag = 6;
constexpr uint8_t kTriggerVersion = 1;
constexpr uint8_t kConnectionTag = 5;
constexpr uint8_t kConnectionVersion = 2;
// One tag byte, one version byte and a four-byte little-endian length; the length counts these six
// bytes too.
constexpr uint32_t kHeaderBytes = 6;

// The handler's caller when it is bound to a method.
CallerBase* BoundCaller(ITrigger& trigger, int index) {
    IFunctionBase* handler = trigger.GetHandler(index);
    return handler ? handler->GetCaller(false) : nullptr;
}

using SBlockHeader = SStreamRecordHeader;

// Turns a failed header read into a log line and false. The stream is not moved back or on after a
// failure, so callers have no known position to continue from.
bool ReadBlockHeader(IStreamReader& stream, SBlockHeader& header, const char* what) {
    uint64_t available = 0;
    const ERecordHeaderRead result = ReadStreamRecordHeader(stream, header, available);
    if (result == ERecordHeaderRead::Truncated) {
        LogError("%s in \"%s\": truncated header", what, stream.GetName().c_str());
        return false;
    }
    if (result == ERecordHeaderRead::BadLength) {
        LogError("%s in \"%s\": length %u does not fit (%llu bytes left)", what, stream.GetName().c_str(),
                 header.length, static_cast<unsigned long long>(available));
        return false;
    }
    return true;
}

// Looks the method up by its signature text: in the live target's class
// when the target resolves, else in the class of that name.
std::shared_ptr<CFunctionDef> FindStoredMethod(const LORQ_GUID& target, const std::string& signature,
                                               const std::string& className) {
    std::shared_ptr<CClassTypeInfo> cls;
    if (std::shared_ptr<IHierarchyObject> object = ResolveTargetObject(target))
        cls = object->GetTypeInfo();
    // The stored class name is used only when the live target gives no class. If the live class
    // lacks the signature, the answer is null and the named class is not tried.
    if (!cls) {
        CRTTISystem* registry = CRTTISystem::Get();
        cls = registry ? registry->FindClass(className) : nullptr;
    }
    return cls ? FindFunctionBySignatureText(*cls, signature) : nullptr;
}

// Reads one connection record into the newly appended handler.
bool ReadConnectionRecord(IStreamReader& stream, IFunctionBase& handler, uint32_t tag) {
    SBlockHeader header;
    if (!ReadBlockHeader(stream, header, "Trigger connection"))
        return false;
    CBoundedStreamReader record(stream, header.End());
    if (header.tag == kConnectionTag && header.version == kConnectionVersion) {
        // Starts as 1, so a read that stores nothing leaves the handler unbound.
        uint8_t empty = 1;
        record.ReadByte(empty);
        if (empty == 0) {
            std::string signature, className;
            LORQ_GUID target;
            record.ReadString(signature);
            record.ReadString(className);
            if (ReadObjectId(record, target) == static_cast<int32_t>(kObjectIdBytes)) {
                // The stored identifier is completed with the low byte of the caller's tag (0x1234
                // gives 0x34). This has to come before the lookup and the binding, which both use
                // the whole identifier.
                target.tag = tag & 0xFF;
                if (std::shared_ptr<CFunctionDef> method = FindStoredMethod(target, signature, className))
                    method->Bind(handler, target);
            }
        }
    }
    // Version 1 records name the method in a text form that is not read
    // here; they stay unbound like any other record that does not resolve.
    stream.Seek(header.End());
    // An unbound connection still counts as read. Only a bad header answers false, since the start
    // of the next record is then unknown.
    return true;
}

} // namespace
} // namespace TriggerChunkFormsFile

ERecordHeaderRead ReadStreamRecordHeader(IStreamReader& stream, SStreamRecordHeader& header, uint64_t& available) {
    using TriggerChunkFormsFile::kHeaderBytes;
    // Taken before the header is read, because the length is measured from the record's first
    // byte.
    header.start = stream.Tell();
    available = 0;
    uint8_t bytes[kHeaderBytes];
    if (stream.Read(bytes, kHeaderBytes) != static_cast<int32_t>(kHeaderBytes))
        return ERecordHeaderRead::Truncated;
    header.tag = bytes[0];
    header.version = bytes[1];
    header.length = LoadUInt32LE(bytes + 2);
    const uint32_t size = stream.GetSize();
    // A start that is negative or past the size gives 0 instead of wrapping in the unsigned
    // subtraction. With size 100 and start 90, 10 bytes are available: length 10 fits, length 11
    // is BadLength, and so is length 5, being shorter than the header.
    available = header.start >= 0 && static_cast<uint32_t>(header.start) <= size
                    ? size - static_cast<uint32_t>(header.start)
                    : 0;
    if (header.length < kHeaderBytes || header.length > available)
        return ERecordHeaderRead::BadLength;
    return ERecordHeaderRead::Ok;
}

bool WriteTriggerChunks(ITrigger& trigger, CChunkWriter& writer) {
    using namespace TriggerChunkFormsFile;
    if (!writer.BeginChunk(kTriggerTag, kTriggerVersion)) {
        writer.EndChunk();
        return false;
    }
    const int count = trigger.GetHandlerCount();
    writer.WriteValue(static_cast<uint16_t>(count));
    for (int i = 0; i < count && i <= 0xFFFF; ++i) {
        writer.BeginChunk(kConnectionTag, kConnectionVersion);
        CallerBase* caller = BoundCaller(trigger, i);
        std::shared_ptr<CFunctionDef> method = caller ? caller->GetFunctionDef() : nullptr;
        if (method) {
            writer.WriteValue(uint8_t{0});
            writer.Write16(*caller->GetTargetId());
            writer.RegisterDef(method);
        } else {
            // Unbound handlers are written as well, as a lone flag, so the stored count and order
            // match the trigger's handlers.
            writer.WriteValue(uint8_t{1});
        }
        writer.EndChunk();
    }
    writer.EndChunk();
    return true;
}

bool ReadTriggerChunks(ITrigger& trigger, CChunkReader& reader) {
    using namespace TriggerChunkFormsFile;
    // Cleared before any check, so a trigger whose chunk is missing or of another version ends up
    // empty instead of keeping its old handlers.
    trigger.Clear();
    uint8_t version = 0;
    if (!reader.EnterChunk(kTriggerTag, version))
        return false;
    if (version != kTriggerVersion) {
        reader.LeaveChunk();
        return false;
    }
    uint16_t count = 0;
    reader.ReadValue(count);
    for (uint32_t i = 0; i < count && !reader.HasFailed(); ++i) {
        // Appended before the connection chunk is opened, so a connection that can't be read still
        // takes up its index.
        IFunctionBase* handler = trigger.AddEmptyHandler();
        if (handler)
            handler->Reset();
        uint8_t connectionVersion = 0;
        // Nothing was entered here, so the loop goes on without LeaveChunk; after a successful
        // EnterChunk each path reaches it.
        if (!reader.EnterChunk(kConnectionTag, connectionVersion))
            continue;
        uint8_t empty = 1;
        if (connectionVersion == kConnectionVersion && reader.ReadValue(empty) && empty == 0) {
            LORQ_GUID target;
            if (reader.ReadGuid(target)) {
                std::shared_ptr<CFunctionDef> method = reader.ReadDefRef();
                if (method && handler)
                    method->Bind(*handler, target);
            }
        }
        reader.LeaveChunk();
    }
    reader.LeaveChunk();
    // A method that did not resolve is no failure; only the reader's own error state counts.
    return !reader.HasFailed();
}

int32_t WriteTriggerRecord(ITrigger& trigger, IStreamWriter& stream) {
    using namespace TriggerChunkFormsFile;
    // Remembered because the length is known only at the end: a 0 is written in its place now and
    // overwritten later.
    const int32_t start = stream.Tell();
    int32_t total = stream.WriteByte(kTriggerTag);
    total += stream.WriteByte(kTriggerVersion);
    total += stream.WriteUnsigned(0);
    const int count = trigger.GetHandlerCount();
    total += stream.WriteInt(count);
    for (int i = 0; i < count; ++i) {
        const int32_t recordStart = stream.Tell();
        int32_t record = stream.WriteByte(kConnectionTag);
        record += stream.WriteByte(kConnectionVersion);
        record += stream.WriteUnsigned(0);
        CallerBase* caller = BoundCaller(trigger, i);
        std::shared_ptr<CFunctionDef> method = caller ? caller->GetFunctionDef() : nullptr;
        if (method) {
            std::shared_ptr<CClassTypeInfo> owner = method->GetOwnerClass();
            record += stream.WriteByte(0);
            record += stream.WriteString(method->GetSignatureText());
            // Without an owner class the name is stored empty, which leaves the live target as the
            // way to find the method again.
            record += stream.WriteString(owner ? owner->GetName() : std::string());
            record += WriteObjectId(stream, *caller->GetTargetId());
        } else {
            record += stream.WriteByte(1);
        }
        uint8_t bytes[4];
        StoreUInt32LE(bytes, static_cast<uint32_t>(record));
        // The length sits behind the tag and version bytes, hence the offset of 2. An unbound
        // connection is 7 bytes long, the header and its flag.
        stream.WriteAt(bytes, 4, recordStart + 2);
        // The connection's length includes its own header, so the outer total covers everything
        // nested. A trigger with no handlers takes 10 bytes, and one unbound handler makes it 17.
        total += record;
    }
    uint8_t bytes[4];
    StoreUInt32LE(bytes, static_cast<uint32_t>(total));
    stream.WriteAt(bytes, 4, start + 2);
    return total;
}

bool ReadTriggerRecord(ITrigger& trigger, IStreamReader& stream, uint32_t tag, uint32_t& counter) {
    using namespace TriggerChunkFormsFile;
    trigger.Clear();
    SBlockHeader header;
    if (!ReadBlockHeader(stream, header, "Trigger block"))
        return false;
    CBoundedStreamReader block(stream, header.End());
    bool ok = true;
    // A block with another tag or version is passed over: the trigger stays empty and the result
    // is still true.
    if (header.tag == kTriggerTag && header.version == kTriggerVersion) {
        int32_t count = 0;
        block.ReadInt(count);
        for (int32_t i = 0; i < count; ++i) {
            // Each connection needs at least a header, so a count larger than the block can hold
            // stops here before more empty handlers are appended. If 500 are announced and the
            // block ends after 2, the loop stops at i = 2 with those two kept.
            if (block.Left() < kHeaderBytes) {
                LogError("Trigger block in \"%s\": %d connections announced, %d present", stream.GetName().c_str(),
                         count, i);
                ok = false;
                break;
            }
            IFunctionBase* handler = trigger.AddEmptyHandler();
            if (!handler)
                break;
            handler->Reset();
            if (!ReadConnectionRecord(block, *handler, tag)) {
                ok = false;
                break;
            }
        }
    }
    // Moves to the end of the block even when a connection failed, so the caller can go on with
    // what follows it.
    stream.Seek(header.End());
    counter += header.length;
    return ok;
}

// Reads only the header, yet leaves the stream and the counter just as ReadTriggerRecord does for
// the same block. When the header is bad, the counter stays unchanged in both.
bool SkipTriggerRecord(IStreamReader& stream, uint32_t& counter) {
    using namespace TriggerChunkFormsFile;
    SBlockHeader header;
    if (!ReadBlockHeader(stream, header, "Trigger block"))
        return false;
    stream.Seek(header.End());
    counter += header.length;
    return true;
}

} // namespace Orvex
