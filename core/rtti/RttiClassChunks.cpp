// The binary chunk form and the named-record form of reflected objects.
// TODO(chunk files): read and write the object chunk and record; until then
// the operations fail and move nothing.
#include "core/rtti/RttiClass.h"

namespace Orvex {

bool CRttiClass::ReadChunk(CChunkReader& reader, const GuidRemap& remap) { return false; }

bool CRttiClass::ReadRecord(IStreamReader& stream, const GuidRemap& remap, uint32_t& counter) { return false; }

bool CRttiClass::WriteChunk(CChunkWriter& writer) { return false; }

bool CRttiClass::WriteRecord(IStreamWriter& stream, uint32_t& counter) { return false; }

void CRttiClass::ReadCustomChunk(CChunkReader& reader, const GuidRemap& remap) {}

void CRttiClass::ReadCustomRecord(IStreamReader& stream, const GuidRemap& remap, uint32_t& counter) {}

void CRttiClass::WriteCustomChunk(CChunkWriter& writer) {}

void CRttiClass::WriteCustomRecord(IStreamWriter& stream, uint32_t& counter) {}

} // namespace Orvex
