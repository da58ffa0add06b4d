// A trigger's connections in the binary forms of its object.
//
// Chunk form (inside the object's chunk, after the trigger definition's id):
//   chunk 6, version 1: 16-bit number of connections, then per connection
//   chunk 5, version 2: byte 1 for an empty connection, else byte 0, the
//   target's 16 GUID bytes and the bound method's 16-bit dictionary id.
// Record form (inside the object's record, after the trigger's name):
//   block 6, version 1, 32-bit length (header included), 32-bit number of
//   records, then per connection record 5, version 2, 32-bit length, the
//   empty byte and, when bound, the method's signature text, the name of the
//   method's class and the target's 20-byte identifier.
//
// A connection counts as bound when it holds a method, whatever the state of
// its target. Reading first removes the trigger's connections, then appends
// one per stored connection in order; one that cannot be resolved stays in
// its place unbound.
#pragma once

#include <cstdint>

namespace Orvex {

class CChunkReader;
class CChunkWriter;
class IStreamReader;
class IStreamWriter;
class ITrigger;

bool WriteTriggerChunks(ITrigger& trigger, CChunkWriter& writer);
// False when the chunk was not a trigger chunk of version 1 (it is skipped).
bool ReadTriggerChunks(ITrigger& trigger, CChunkReader& reader);

// Answers the bytes written.
int32_t WriteTriggerRecord(ITrigger& trigger, IStreamWriter& stream);
// tag is the reading hierarchy's tag byte, put into every target read.
// Adds the bytes read to counter. A block of another tag or version is
// skipped by its length and leaves the trigger without connections; false
// only for a damaged block (logged), after which the stream's position is
// not defined.
bool ReadTriggerRecord(ITrigger& trigger, IStreamReader& stream, uint32_t tag, uint32_t& counter);
// Reads and drops the block of a trigger the object does not have; false
// when it is damaged.
bool SkipTriggerRecord(IStreamReader& stream, uint32_t& counter);

// The header of a block or record of the record forms: tag, version and a
// 32-bit length that counts the header's six bytes.
struct SStreamRecordHeader {
    uint8_t tag = 0;
    uint8_t version = 0;
    uint32_t length = 0;
    int32_t start = 0; // stream position of the header
    int32_t End() const { return static_cast<int32_t>(static_cast<int64_t>(start) + length); }
};

enum class ERecordHeaderRead { Ok, Truncated, BadLength };

// Reads a header at the stream's position. BadLength when the length does
// not cover the header or does not fit in the available bytes the stream
// holds from the header's start.
ERecordHeaderRead ReadStreamRecordHeader(IStreamReader& stream, SStreamRecordHeader& header, uint64_t& available);

} // namespace Orvex
