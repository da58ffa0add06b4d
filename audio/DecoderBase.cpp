/*
 * Converts PCM format records to and from little-endian bytes, and runs the pool behind
 * AllocDecodeBlock and FreeDecodeBlock. A freed block goes to the head of one linked list, and an
 * allocation searches that list before turning to the heap. The header in front of the data holds
 * size and link, so the data pointer alone is enough to give a block back. The list, its byte
 * count and the decoder count change only under s_decodersLock.
 */
#include "audio/DecoderBase.h"

#include "core/files/CriticalSection.h"
#include "core/rtti/ByteOrder.h"

#include <cstdlib>

namespace Orvex {

namespace DecoderBase {
namespace {

// The header in front of every block's data. The data starts
// kDecodeBlockHeader bytes after the header, whatever the header's own size.
struct SBlockHeader {
    uint32_t capacity;  // with the header allowance
    // Not updated when a larger block serves a smaller request, so the pool adds and subtracts the
    // same number for a block.
    uint32_t requested; // the size first asked for
    SBlockHeader* next; // the next free block while pooled
};
// A larger header would overlap the data, which starts at a fixed distance.
static_assert(sizeof(SBlockHeader) <= kDecodeBlockHeader);

// Constant-initialised, so usable from any static initialiser.
CriticalSection s_decodersLock;
SBlockHeader* s_freeBlocks = nullptr;
uint32_t s_pooledBytes = 0;
uint32_t s_livingDecoders = 0;

SBlockHeader* HeaderOf(void* data) {
    return reinterpret_cast<SBlockHeader*>(static_cast<uint8_t*>(data) - kDecodeBlockHeader);
}

void* DataOf(SBlockHeader* header) { return reinterpret_cast<uint8_t*>(header) + kDecodeBlockHeader; }

// The caller must hold s_decodersLock.
void FlushLocked() {
    while (s_freeBlocks) {
        SBlockHeader* next = s_freeBlocks->next;
        std::free(s_freeBlocks);
        s_freeBlocks = next;
    }
    s_pooledBytes = 0;
}

} // namespace
} // namespace DecoderBase

using namespace DecoderBase;

void WritePcmFormat(const SPcmFormat& format, uint8_t out[SPcmFormat::kStoredSize]) {
    StoreUInt16LE(out + 0, format.formatTag);
    StoreUInt16LE(out + 2, format.channels);
    StoreUInt32LE(out + 4, format.samplesPerSec);
    StoreUInt32LE(out + 8, format.avgBytesPerSec);
    StoreUInt16LE(out + 12, format.blockAlign);
    StoreUInt16LE(out + 14, format.bitsPerSample);
    StoreUInt16LE(out + 16, format.extraSize);
}

void ReadPcmFormat(const uint8_t* bytes, uint32_t count, SPcmFormat& format) {
    // Fewer than 16 bytes leave the whole record untouched.
    if (count < SPcmFormat::kBaseSize)
        return;
    format.formatTag = LoadUInt16LE(bytes + 0);
    format.channels = LoadUInt16LE(bytes + 2);
    format.samplesPerSec = LoadUInt32LE(bytes + 4);
    format.avgBytesPerSec = LoadUInt32LE(bytes + 8);
    format.blockAlign = LoadUInt16LE(bytes + 12);
    format.bitsPerSample = LoadUInt16LE(bytes + 14);
    if (count >= SPcmFormat::kStoredSize)
        format.extraSize = LoadUInt16LE(bytes + 16);
}

cDecoderBase::cDecoderBase() {
    ScopedLock lock(s_decodersLock);
    ++s_livingDecoders;
}

cDecoderBase::~cDecoderBase() {
    ScopedLock lock(s_decodersLock);
    if (--s_livingDecoders == 0)
        FlushLocked();
}

void* AllocDecodeBlock(uint32_t size) {
    // Adding the header to a larger size would wrap round to a tiny block.
    if (size > UINT32_MAX - kDecodeBlockHeader)
        return nullptr;
    const uint32_t capacity = size + kDecodeBlockHeader;
    {
        ScopedLock lock(s_decodersLock);
        // Walking the links rather than the blocks lets the head and a middle block be unhooked
        // the same way. The first block that fits is taken, not the closest in size.
        for (SBlockHeader** link = &s_freeBlocks; *link; link = &(*link)->next) {
            SBlockHeader* block = *link;
            if (block->capacity < capacity)
                continue;
            *link = block->next;
            block->next = nullptr;
            s_pooledBytes -= block->requested;
            return DataOf(block);
        }
    }
    auto* block = static_cast<SBlockHeader*>(std::malloc(capacity));
    if (!block)
        return nullptr;
    block->capacity = capacity;
    block->requested = size;
    block->next = nullptr;
    return DataOf(block);
}

void FreeDecodeBlock(void* data) {
    if (!data)
        return;
    SBlockHeader* block = HeaderOf(data);
    ScopedLock lock(s_decodersLock);
    // Summed in 64 bits so it cannot wrap. With 500,000 bytes pooled, a block of 30,000 would make
    // 530,000, over the limit of 524,288, and goes to the heap.
    if (static_cast<uint64_t>(s_pooledBytes) + block->requested <= kDecodeBlockPoolLimit) {
        block->next = s_freeBlocks;
        s_freeBlocks = block;
        s_pooledBytes += block->requested;
        return;
    }
    std::free(block);
}

void FlushDecodeBlocks() {
    ScopedLock lock(s_decodersLock);
    FlushLocked();
}

uint32_t GetPooledDecodeBytes() {
    ScopedLock lock(s_decodersLock);
    return s_pooledBytes;
}

uint32_t GetPooledDecodeBlockCount() {
    ScopedLock lock(s_decodersLock);
    uint32_t count = 0;
    for (SBlockHeader* block = s_freeBlocks; block; block = block->next)
        ++count;
    return count;
}

uint32_t GetLivingDecoderCount() {
    ScopedLock lock(s_decodersLock);
    return s_livingDecoders;
}

} // namespace Orvex
