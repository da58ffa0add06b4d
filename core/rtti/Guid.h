// Object identifiers.
//
// LORQ_GUID is a plain 20-byte record: a 16-byte system GUID (32-bit word,
// two 16-bit words, eight node bytes) and a 32-bit tag word holding the tag
// byte of the hierarchy that created or loaded the object (0 outside a
// hierarchy). All 20 bytes take part in equality and ordering; the order is
// that of a byte-wise comparison of the memory image (little-endian words).
//
// Text form: eleven decimal numbers joined by ":" (the first word signed,
// then two 16-bit words and the eight node bytes); the tag is not written.
// Binary forms: 20 bytes (all five parts, little-endian) for reference
// values, 16 bytes (the system GUID alone, tag 0 when read) in chunk files.
//
// GuidRemap is the old-to-new identifier table of one hierarchy load.
#pragma once

#include "core/rtti/Values.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <string>

namespace Orvex {

class IStreamReader;
class IStreamWriter;

struct LORQ_GUID {
    int32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
    uint32_t tag = 0;

    bool IsNull() const;
    bool operator==(const LORQ_GUID& other) const {
        uint64_t a[2], b[2];
        uint32_t ta, tb;
        std::memcpy(a, this, 16);
        std::memcpy(b, &other, 16);
        std::memcpy(&ta, reinterpret_cast<const char*>(this) + 16, 4);
        std::memcpy(&tb, reinterpret_cast<const char*>(&other) + 16, 4);
        return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (ta ^ tb)) == 0;
    }
    bool operator!=(const LORQ_GUID& other) const { return !(*this == other); }
    bool operator<(const LORQ_GUID& other) const { return std::memcmp(this, &other, sizeof(LORQ_GUID)) < 0; }
};
static_assert(sizeof(LORQ_GUID) == 20, "LORQ_GUID is a 20-byte record without padding");

// Hash over all 20 bytes, for hashed identifier tables. System GUIDs are
// mostly random, but hand-made identifiers (tests, tools) differ in a single
// byte anywhere, so every word is mixed in.
struct LorqGuidHash {
    size_t operator()(const LORQ_GUID& id) const {
        uint64_t a, b;
        uint32_t c;
        std::memcpy(&a, &id, 8);
        std::memcpy(&b, reinterpret_cast<const char*>(&id) + 8, 8);
        std::memcpy(&c, reinterpret_cast<const char*>(&id) + 16, 4);
        uint64_t h = a * 0x9E3779B97F4A7C15ull;
        h ^= (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
        h ^= (static_cast<uint64_t>(c) + 0x165667B19E3779F9ull) * 0x27D4EB2F165667C5ull;
        h ^= h >> 32;
        h *= 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

constexpr size_t kObjectIdBytes = 20;
constexpr size_t kSystemGuidBytes = 16;

// A fresh system GUID with tag word 0.
LORQ_GUID CreateObjectId();
void NewObjectId(LORQ_GUID& id);
// The shared null identifier (all 20 bytes zero).
const LORQ_GUID& GetNullObjectId();

std::string GuidToString(const LORQ_GUID& id);
void GuidToStringAlt(const LORQ_GUID& id, std::string& out);
// Eleven ":"-separated parts read as strtol does; fewer than eleven parts
// give the null identifier; the tag word is 0.
LORQ_GUID StringToGuid(const char* text);
// The same for a text whose length the caller knows: text[length] must be
// its terminating zero.
LORQ_GUID StringToGuid(const char* text, size_t length);
inline LORQ_GUID StringToGuid(const std::string& text) { return StringToGuid(text.c_str(), text.size()); }

// Binary forms, field by field, little-endian.
void EncodeObjectId(const LORQ_GUID& id, uint8_t (&out)[kObjectIdBytes]);
LORQ_GUID DecodeObjectId(const uint8_t (&in)[kObjectIdBytes]);
void EncodeSystemGuid(const LORQ_GUID& id, uint8_t (&out)[kSystemGuidBytes]);
LORQ_GUID DecodeSystemGuid(const uint8_t (&in)[kSystemGuidBytes]);
// The same read in place from stored bytes. The stored form is the
// record's own layout on a little-endian machine, so one copy fills the
// whole value (no field-by-field stores that a caller then reloads whole):
// a system GUID's sixteen bytes with the tag given, an object identifier's
// twenty with their own tag.
static_assert(std::endian::native == std::endian::little, "identifiers are stored in this machine's order");
inline LORQ_GUID LoadSystemGuidAt(const uint8_t* bytes, uint32_t tag = 0) {
    LORQ_GUID id;
    std::memcpy(static_cast<void*>(&id), bytes, kSystemGuidBytes);
    id.tag = tag;
    return id;
}
inline LORQ_GUID LoadObjectIdAt(const uint8_t* bytes) {
    LORQ_GUID id;
    std::memcpy(static_cast<void*>(&id), bytes, kObjectIdBytes);
    return id;
}
// The same through streams; each answers the bytes moved. A short read
// leaves the identifier as it was.
int32_t ReadObjectId(IStreamReader& stream, LORQ_GUID& id);
int32_t WriteObjectId(IStreamWriter& stream, const LORQ_GUID& id);
int32_t ReadSystemGuid(IStreamReader& stream, LORQ_GUID& id);
int32_t WriteSystemGuid(IStreamWriter& stream, const LORQ_GUID& id);

class GuidRemap {
public:
    // The new identifier recorded for id, or id itself when there is none.
    const LORQ_GUID& Map(const LORQ_GUID& id) const;
    void Add(const LORQ_GUID& oldId, const LORQ_GUID& newId) { m_map[oldId] = newId; }
    bool Contains(const LORQ_GUID& oldId) const { return m_map.count(oldId) != 0; }
    size_t GetCount() const { return m_map.size(); }
    bool IsEmpty() const { return m_map.empty(); }
    void Reserve(size_t count) { m_map.reserve(count); }
    void Clear() { m_map.clear(); }

private:
    std::unordered_map<LORQ_GUID, LORQ_GUID, LorqGuidHash> m_map;
};

// Identifier values: variants over an identifier convert to a reference
// (identifier only), to an identifier and to text.
template <>
struct ValueTraits<LORQ_GUID> : ValueTraitsBase {
    static constexpr EValueType kType = VT_GUID;
    static bool ToText(const LORQ_GUID& value, std::string& out);
    static bool FromText(const std::string& text, LORQ_GUID& value, uint32_t tag);
    static bool AsReference(const LORQ_GUID& value, base_reference_ptr* target);
    static bool AsGuid(const LORQ_GUID& value, LORQ_GUID* target);
    static bool AsText(const LORQ_GUID& value, std::string* target);
};

extern template class CVariantImpl<LORQ_GUID>;
extern template class CVariantValImpl<LORQ_GUID>;

} // namespace Orvex
