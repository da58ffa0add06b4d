#include "core/files/AtlasTable.h"

#include "core/engine/TextRoutines.h"
#include "core/engine/XmlReader.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/ValueText.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace Orvex {

namespace AtlasTableCpp {
namespace {

enum : uint8_t { kFileChunk = 1, kPackChunk = 2, kGroupChunk = 3, kTextureChunk = 4 };
constexpr uint8_t kChunkVersion = 1;
constexpr size_t kHeaderSize = 6;

// Half up, as the toolchain rounds pixel sizes.
int32_t RoundPixels(float size) { return TruncateToInt32(static_cast<double>(size + 0.5f)); }

// Reads little-endian values from [data, end); every read checks that its
// bytes lie before the limit it is given, and a failed read moves nothing.
class ChunkCursor {
public:
    explicit ChunkCursor(const uint8_t* data) : m_data(data) {}

    size_t Position() const { return m_pos; }
    void MoveTo(size_t position) { m_pos = position; }

    bool ReadByte(size_t limit, uint8_t& value) {
        if (limit - m_pos < 1)
            return false;
        value = m_data[m_pos++];
        return true;
    }
    bool ReadU32(size_t limit, uint32_t& value) {
        if (limit - m_pos < 4)
            return false;
        value = static_cast<uint32_t>(m_data[m_pos]) | (static_cast<uint32_t>(m_data[m_pos + 1]) << 8) |
                (static_cast<uint32_t>(m_data[m_pos + 2]) << 16) | (static_cast<uint32_t>(m_data[m_pos + 3]) << 24);
        m_pos += 4;
        return true;
    }
    bool ReadFloat(size_t limit, float& value) {
        uint32_t bits = 0;
        if (!ReadU32(limit, bits))
            return false;
        std::memcpy(&value, &bits, sizeof(value));
        return true;
    }
    bool ReadString(size_t limit, std::string& value) {
        const size_t start = m_pos;
        uint32_t length = 0;
        if (!ReadU32(limit, length))
            return false;
        if (limit - m_pos < length) {
            m_pos = start;
            return false;
        }
        value.assign(reinterpret_cast<const char*>(m_data + m_pos), length);
        m_pos += length;
        return true;
    }

    // A chunk header inside [position, limit): its type, version and the
    // end of the chunk. A length shorter than the header fails; a length
    // reaching past the limit is cut to it and marks the table damaged, so
    // that what is there is still read.
    bool ReadHeader(size_t limit, uint8_t& type, uint8_t& version, size_t& chunkEnd) {
        if (limit - m_pos < kHeaderSize)
            return false;
        const size_t start = m_pos;
        uint32_t length = 0;
        ReadByte(limit, type);
        ReadByte(limit, version);
        ReadU32(limit, length);
        // The length is signed: negative values are short too.
        if (static_cast<int32_t>(length) < static_cast<int32_t>(kHeaderSize)) {
            m_pos = start;
            return false;
        }
        if (length > limit - start) {
            m_damaged = true;
            chunkEnd = limit;
        } else {
            chunkEnd = start + length;
        }
        return true;
    }

    bool IsDamaged() const { return m_damaged; }

private:
    const uint8_t* m_data;
    size_t m_pos = 0;
    bool m_damaged = false;
};

// Reads count chunks of the expected type inside [position, limit); chunks
// of another type or version are stepped over. The body reader gets the
// chunk's end as its limit. False when a header or a body does not fit.
template <class BodyReader>
bool ReadChildChunks(ChunkCursor& cursor, size_t limit, uint32_t count, uint8_t expectedType, BodyReader&& readBody) {
    // Every chunk takes at least its header, so the loop ends with the bytes
    // even when the count is absurd.
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t type = 0, version = 0;
        size_t chunkEnd = 0;
        if (!cursor.ReadHeader(limit, type, version, chunkEnd))
            return false;
        if (type != expectedType || version != kChunkVersion) {
            cursor.MoveTo(chunkEnd);
            continue;
        }
        if (!readBody(chunkEnd))
            return false;
    }
    return true;
}

bool ReadTextureChunk(ChunkCursor& cursor, size_t limit, const std::string& texture, float atlasWidth,
                      float atlasHeight, const AtlasEntrySink& sink) {
    std::string image;
    float left = 0, right = 0, top = 0, bottom = 0;
    uint8_t flipped = 0;
    if (!cursor.ReadString(limit, image) || !cursor.ReadFloat(limit, left) || !cursor.ReadFloat(limit, right) ||
        !cursor.ReadFloat(limit, top) || !cursor.ReadFloat(limit, bottom) || !cursor.ReadByte(limit, flipped))
        return false;
    sink(image, MakeAtlasEntry(texture, atlasWidth, atlasHeight, left, right, top, bottom, flipped != 0));
    return true;
}

bool ReadGroupChunk(ChunkCursor& cursor, size_t limit, const AtlasEntrySink& sink) {
    std::string texture;
    float atlasWidth = 0, atlasHeight = 0;
    uint32_t count = 0;
    if (!cursor.ReadString(limit, texture) || !cursor.ReadFloat(limit, atlasWidth) ||
        !cursor.ReadFloat(limit, atlasHeight) || !cursor.ReadU32(limit, count))
        return false;
    return ReadChildChunks(cursor, limit, count, kTextureChunk, [&](size_t chunkEnd) {
        return ReadTextureChunk(cursor, chunkEnd, texture, atlasWidth, atlasHeight, sink);
    });
}

bool ReadPackChunk(ChunkCursor& cursor, size_t limit, const AtlasEntrySink& sink) {
    uint32_t count = 0;
    if (!cursor.ReadU32(limit, count))
        return false;
    return ReadChildChunks(cursor, limit, count, kGroupChunk,
                           [&](size_t chunkEnd) { return ReadGroupChunk(cursor, chunkEnd, sink); });
}

// --- XML form ----------------------------------------------------------------

std::string LowerCased(const char* text) {
    std::string value(text ? text : "");
    ToLowerAscii(value);
    return value;
}

// At the start of "AtlasTexture": its "Texture" elements up to its end. A
// "Texture" with content fails.
bool ReadXmlAtlasTexture(CXMLSaxReader& reader, const AtlasEntrySink& sink) {
    const std::string texture = LowerCased(reader.GetEvent().GetAttribute("filename"));
    if (!reader.Next())
        return false;
    for (;;) {
        if (reader.IsFailed())
            return false;
        const SXMLSaxEvent& ev = reader.GetEvent();
        if (reader.Is(XML_EVENT_END, "AtlasTexture", false)) {
            reader.Next();
            return true;
        }
        if (ev.kind == XML_EVENT_TEXT) {
            // A text closes the element it stands in.
            reader.Next();
            return true;
        }
        if (reader.Is(XML_EVENT_START, "Texture", false)) {
            // The event is replaced by the next step; keep what it says.
            const std::string image = LowerCased(ev.GetAttribute("filename"));
            const float atlasWidth = TextToFloat(ev.GetAttribute("atlas_width"));
            const float atlasHeight = TextToFloat(ev.GetAttribute("atlas_height"));
            const float top = TextToFloat(ev.GetAttribute("top"));
            const float bottom = TextToFloat(ev.GetAttribute("bottom"));
            const float left = TextToFloat(ev.GetAttribute("left"));
            const float right = TextToFloat(ev.GetAttribute("right"));
            const bool flipped = StringToBool(ev.GetAttribute("flipped"));
            if (!reader.Next() || !reader.Is(XML_EVENT_END, "Texture", false))
                return false;
            sink(image, MakeAtlasEntry(texture, atlasWidth, atlasHeight, left, right, top, bottom, flipped));
            reader.Next();
            continue;
        }
        if (!reader.Skip())
            return false;
    }
}

// At the start of "AtlasPack": its "AtlasTexture" elements up to its end.
bool ReadXmlAtlasPack(CXMLSaxReader& reader, const AtlasEntrySink& sink) {
    if (!reader.Next())
        return false;
    for (;;) {
        if (reader.IsFailed())
            return false;
        const SXMLSaxEvent& ev = reader.GetEvent();
        if (reader.Is(XML_EVENT_END, "AtlasPack", false)) {
            reader.Next();
            return true;
        }
        if (ev.kind == XML_EVENT_TEXT) {
            reader.Next();
            return true;
        }
        if (reader.Is(XML_EVENT_START, "AtlasTexture", false)) {
            if (!ReadXmlAtlasTexture(reader, sink))
                return false;
            continue;
        }
        if (!reader.Skip())
            return false;
    }
}

} // namespace
} // namespace AtlasTableCpp

std::shared_ptr<atlas_data> MakeAtlasEntry(const std::string& texture, float atlasWidth, float atlasHeight, float left,
                                           float right, float top, float bottom, bool flipped) {
    auto entry = std::make_shared<atlas_data>();
    entry->texture = texture;
    entry->left = left / atlasWidth;
    entry->right = right / atlasWidth;
    entry->top = top / atlasHeight;
    entry->bottom = bottom / atlasHeight;
    entry->flipped = flipped;
    entry->width = AtlasTableCpp::RoundPixels(std::fabs(left - right));
    entry->height = AtlasTableCpp::RoundPixels(std::fabs(top - bottom));
    if (flipped)
        std::swap(entry->width, entry->height);
    return entry;
}

int32_t ReadAtlasBinaryTable(const uint8_t* data, size_t size, const AtlasEntrySink& sink) {
    using namespace AtlasTableCpp;
    if (!data || size < 2 || data[0] != kFileChunk || data[1] != kChunkVersion)
        return ATLAS_BINARY_NOT_A_TABLE;
    ChunkCursor cursor(data);
    uint8_t type = 0, version = 0;
    size_t fileEnd = 0;
    uint32_t count = 0;
    if (!cursor.ReadHeader(size, type, version, fileEnd) || !cursor.ReadU32(fileEnd, count))
        return ATLAS_BINARY_DAMAGED;
    const bool complete = ReadChildChunks(cursor, fileEnd, count, kPackChunk,
                                          [&](size_t chunkEnd) { return ReadPackChunk(cursor, chunkEnd, sink); });
    return complete && !cursor.IsDamaged() ? ATLAS_BINARY_COMPLETE : ATLAS_BINARY_DAMAGED;
}

bool ReadAtlasXmlTable(std::string&& document, const AtlasEntrySink& sink) {
    using namespace AtlasTableCpp;
    auto parser = std::make_shared<CXMLSaxParser>();
    parser->SetDecodeEntities(true);
    if (!parser->Open(std::move(document)))
        return false;
    CXMLSaxReader reader;
    if (!reader.Open(parser))
        return false;
    // Other top-level elements are skipped whole.
    if (!reader.Find(XML_EVENT_START, "AtlasData", true))
        return false;
    for (;;) {
        if (reader.IsFailed())
            return false;
        const SXMLSaxEvent& ev = reader.GetEvent();
        if (reader.Is(XML_EVENT_END, "AtlasData", false))
            return true;
        if (ev.kind == XML_EVENT_TEXT)
            return true;
        if (reader.Is(XML_EVENT_START, "AtlasPack", false)) {
            if (!ReadXmlAtlasPack(reader, sink))
                return false;
            continue;
        }
        if (!reader.Skip())
            return false;
    }
}

} // namespace Orvex
