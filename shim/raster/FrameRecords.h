// The records a draw leaves in its target's frame log (FrameLog.h), made
// as the device takes the draw: a draw state's digests, a digest of the
// vertex bytes the vertex stage reads, and the record of a draw or a fill.
// A digest takes in every input the pixels depend on (the textures by
// their contents' versions, the target by its storage), so two draws with
// the same record draw the same pixels, but for collisions of 64-bit digests.
#pragma once

#include "shim/raster/FrameLog.h"

#include <cstdint>
#include <vector>

namespace Orvex::D3D9 {

// Everything of a draw state its pixels depend on, the textures' contents
// by their versions: full counts every texture's, shape all but render
// targets' (one pass for both).
void StateDigests(const DrawState& state, uint64_t& full, uint64_t& shape);

// A digest of the bytes of a draw's vertices the vertex stage reads (the
// first `used` of each), in the draw's order: with the same vertex stage
// (VertexStage::digest) the same bytes give the same screen vertices. The
// words go to four digests in turn, then those into one: four chains of
// multiplications run side by side, not one.
uint64_t VertexBytesDigest(const uint8_t* base, uint32_t stride, uint32_t used, const uint32_t* indices,
                           uint32_t count);

// A draw's record: its pixels may change only inside the bounding box of its
// vertices (a pixel's margin for lines and points), within its clip. The
// vertices' inputs are in vertexDigest (VertexBytesDigest, with the vertex
// stage's digest); its pieces (DrawPieces) go to pieces.
FrameDraw DrawRecord(uint32_t type, const DrawState& state, uint64_t stateDigest, uint64_t stateShape,
                     uint64_t vertexDigest, const Target& target, const ClipRect& clip, const ScreenVertex* v,
                     uint32_t count, uint32_t texSets, std::vector<ClipRect>& pieces);
// A fill's record: rect (within the target) overwritten with color.
FrameDraw FillRecord(const Target& target, const ClipRect& rect, uint32_t color);

} // namespace Orvex::D3D9
