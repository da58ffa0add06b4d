// The base of every decoder, and the decode-block pool the decoders share.
//
// cDecoderBase counts the living decoders; when the last one dies the pool
// is emptied. The pool keeps freed blocks (up to 512 KB of them, counted by
// the size first asked for each) and hands a kept block to any later request
// it can hold, so decoders that need a scratch block per read do not go to
// the heap every time. One lock, the decoders' lock, guards the pool and the
// count; it is taken inside the audio lock, never around it.
#pragma once

#include "audio/IDecoder.h"

#include <cstdint>

namespace Orvex {

class cDecoderBase : public IDecoder {
public:
    cDecoderBase();
    ~cDecoderBase() override;
    cDecoderBase(const cDecoderBase&) = delete;
    cDecoderBase& operator=(const cDecoderBase&) = delete;
};

// Every block carries a header of this many bytes before its data.
constexpr uint32_t kDecodeBlockHeader = 16;
// The most bytes the pool keeps.
constexpr uint32_t kDecodeBlockPoolLimit = 0x80000;

// A block of at least size bytes; null when the size cannot be had.
void* AllocDecodeBlock(uint32_t size);
// Keeps the block in the pool when it fits under the limit, else frees it;
// nothing for null.
void FreeDecodeBlock(void* block);
// Frees every pooled block.
void FlushDecodeBlocks();

// What the pool holds now, for tests and statistics: the bytes counted as
// pooled, the pooled blocks and the living decoders.
uint32_t GetPooledDecodeBytes();
uint32_t GetPooledDecodeBlockCount();
uint32_t GetLivingDecoderCount();

} // namespace Orvex
