#include "core/rtti/Guid.h"
#include "core/rtti/ByteOrder.h"

#include "core/files/Streams.h"
#include "core/files/SystemGuid.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/Reference.h"

#include <bit>
#include <cstring>

namespace Orvex {

namespace GuidFile {
namespace {

const LORQ_GUID kNullObjectId{};

void EncodeGuidPart(const LORQ_GUID& id, uint8_t* out) {
    StoreUInt32LE(out, static_cast<uint32_t>(id.data1));
    StoreUInt16LE(out + 4, id.data2);
    StoreUInt16LE(out + 6, id.data3);
    std::memcpy(out + 8, id.data4, 8);
}

LORQ_GUID DecodeGuidPart(const uint8_t* in) {
    LORQ_GUID id;
    id.data1 = static_cast<int32_t>(LoadUInt32LE(in));
    id.data2 = LoadUInt16LE(in + 4);
    id.data3 = LoadUInt16LE(in + 6);
    std::memcpy(id.data4, in + 8, 8);
    return id;
}

void AppendDecimal(std::string& out, int64_t value) {
    char digits[24];
    int count = 0;
    bool negative = value < 0;
    uint64_t magnitude = negative ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        out.push_back('-');
    while (count > 0)
        out.push_back(digits[--count]);
}

} // namespace
} // namespace GuidFile

bool LORQ_GUID::IsNull() const { return *this == GuidFile::kNullObjectId; }

LORQ_GUID CreateObjectId() {
    LORQ_GUID id;
    NewObjectId(id);
    return id;
}

void NewObjectId(LORQ_GUID& id) {
    SSystemGuid guid;
    CreateSystemGuid(guid);
    id.data1 = static_cast<int32_t>(guid.data1);
    id.data2 = guid.data2;
    id.data3 = guid.data3;
    std::memcpy(id.data4, guid.data4, 8);
    id.tag = 0;
}

const LORQ_GUID& GetNullObjectId() { return GuidFile::kNullObjectId; }

void GuidToStringAlt(const LORQ_GUID& id, std::string& out) {
    out.clear();
    GuidFile::AppendDecimal(out, id.data1);
    out.push_back(':');
    GuidFile::AppendDecimal(out, id.data2);
    out.push_back(':');
    GuidFile::AppendDecimal(out, id.data3);
    for (uint8_t byte : id.data4) {
        out.push_back(':');
        GuidFile::AppendDecimal(out, byte);
    }
}

std::string GuidToString(const LORQ_GUID& id) {
    std::string text;
    GuidToStringAlt(id, text);
    return text;
}

namespace GuidFile {
namespace {

// Eight bytes as a little-endian word: the first byte is the lowest.
inline uint64_t LoadWord(const char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    } else {
        uint64_t word = 0;
        for (int i = 7; i >= 0; --i)
            word = (word << 8) | static_cast<unsigned char>(p[i]);
        return word;
    }
}

// The leading decimal digits of the eight bytes at p: their count (0 to 8)
// and their value, without a branch per digit.
inline unsigned LeadingDigits(const char* p, uint64_t& value) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    const uint64_t digits = LoadWord(p) ^ (kOnes * '0');  // '0'..'9' become 0..9
    // A byte above 9 gets its high bit set; the low seven bits cannot carry.
    const uint64_t above = (((digits & (kOnes * 0x7F)) + kOnes * (0x80 - 10)) | digits) & (kOnes * 0x80);
    const unsigned count = above ? static_cast<unsigned>(std::countr_zero(above)) / 8 : 8;
    if (count == 0) {
        value = 0;
        return 0;
    }
    // The digits moved to the top bytes, zeros before them, then folded
    // pairwise: two, four, then eight digits at a time.
    uint64_t v = digits << (64 - 8 * count);
    v = ((v & 0x0F0F0F0F0F0F0F0Full) * (10 * 256 + 1)) >> 8;
    v = ((v & 0x00FF00FF00FF00FFull) * (100 * 65536 + 1)) >> 16;
    v = ((v & 0x0000FFFF0000FFFFull) * (10000ull * 4294967296ull + 1)) >> 32;
    value = v;
    return count;
}

// One number of at most ten digits, at most limit, at p; false when there is
// no digit, more than ten or a value above limit. Eight bytes are looked at
// at once while that many lie before end (the text's terminating zero).
inline bool ReadGuidNumber(const char*& p, const char* end, uint64_t limit, uint64_t& value) {
    uint64_t v = 0;
    unsigned count = 0;
    if (end - p >= 7) {
        count = LeadingDigits(p, v);
        p += count;
        if (count == 0)
            return false;
        if (count < 8) {
            value = v;
            return v <= limit;
        }
    }
    while (*p >= '0' && *p <= '9') {
        if (++count > 10)
            return false;
        v = v * 10 + static_cast<uint64_t>(*p++ - '0');
    }
    if (count == 0 || v > limit)
        return false;
    value = v;
    return true;
}

// The written form (eleven plain decimal numbers, the first maybe negative,
// joined by ':') in one pass. False on anything else, which the general
// reader then handles.
bool ParsePlainGuid(const char* p, LORQ_GUID& id) {
    const char* end = p + std::strlen(p);
    const bool negative = *p == '-';
    p += negative;
    uint64_t value = 0;
    if (!ReadGuidNumber(p, end, negative ? 2147483648u : 2147483647u, value) || *p++ != ':')
        return false;
    const uint32_t magnitude = static_cast<uint32_t>(value);
    id.data1 = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    uint64_t parts[10];
    for (int index = 0; index < 10; ++index) {
        if (!ReadGuidNumber(p, end, 2147483647u, parts[index]))
            return false;
        if (index < 9 && *p++ != ':')
            return false;
    }
    id.data2 = static_cast<uint16_t>(parts[0]);
    id.data3 = static_cast<uint16_t>(parts[1]);
    for (int i = 0; i < 8; ++i)
        id.data4[i] = static_cast<uint8_t>(parts[2 + i]);
    return true;
}

} // namespace
} // namespace GuidFile

LORQ_GUID StringToGuid(const char* text) {
    LORQ_GUID id;
    if (!text)
        return id;
    if (GuidFile::ParsePlainGuid(text, id))
        return id;
    id = LORQ_GUID{};
    const char* part = text;
    for (int index = 0; index < 11; ++index) {
        int32_t value = ScanInt32(part);
        if (index < 10) {
            const char* colon = part;
            while (*colon != '\0' && *colon != ':')
                ++colon;
            if (*colon == '\0')
                return LORQ_GUID{};
            part = colon + 1;
        }
        if (index == 0)
            id.data1 = value;
        else if (index == 1)
            id.data2 = static_cast<uint16_t>(value);
        else if (index == 2)
            id.data3 = static_cast<uint16_t>(value);
        else
            id.data4[index - 3] = static_cast<uint8_t>(value);
    }
    return id;
}

void EncodeObjectId(const LORQ_GUID& id, uint8_t (&out)[kObjectIdBytes]) {
    GuidFile::EncodeGuidPart(id, out);
    StoreUInt32LE(out + 16, id.tag);
}

LORQ_GUID DecodeObjectId(const uint8_t (&in)[kObjectIdBytes]) {
    LORQ_GUID id = GuidFile::DecodeGuidPart(in);
    id.tag = LoadUInt32LE(in + 16);
    return id;
}

void EncodeSystemGuid(const LORQ_GUID& id, uint8_t (&out)[kSystemGuidBytes]) { GuidFile::EncodeGuidPart(id, out); }

LORQ_GUID DecodeSystemGuid(const uint8_t (&in)[kSystemGuidBytes]) { return GuidFile::DecodeGuidPart(in); }

int32_t ReadObjectId(IStreamReader& stream, LORQ_GUID& id) {
    uint8_t bytes[kObjectIdBytes];
    int32_t read = stream.Read(bytes, kObjectIdBytes);
    if (read == static_cast<int32_t>(kObjectIdBytes))
        id = DecodeObjectId(bytes);
    return read;
}

int32_t WriteObjectId(IStreamWriter& stream, const LORQ_GUID& id) {
    uint8_t bytes[kObjectIdBytes];
    EncodeObjectId(id, bytes);
    return stream.Write(bytes, kObjectIdBytes);
}

int32_t ReadSystemGuid(IStreamReader& stream, LORQ_GUID& id) {
    uint8_t bytes[kSystemGuidBytes];
    int32_t read = stream.Read(bytes, kSystemGuidBytes);
    if (read == static_cast<int32_t>(kSystemGuidBytes))
        id = DecodeSystemGuid(bytes);
    return read;
}

int32_t WriteSystemGuid(IStreamWriter& stream, const LORQ_GUID& id) {
    uint8_t bytes[kSystemGuidBytes];
    EncodeSystemGuid(id, bytes);
    return stream.Write(bytes, kSystemGuidBytes);
}

const LORQ_GUID& GuidRemap::Map(const LORQ_GUID& id) const {
    if (m_map.empty())
        return id;
    auto it = m_map.find(id);
    return it == m_map.end() ? id : it->second;
}

bool ValueTraits<LORQ_GUID>::ToText(const LORQ_GUID& value, std::string& out) {
    GuidToStringAlt(value, out);
    return true;
}

bool ValueTraits<LORQ_GUID>::FromText(const std::string& text, LORQ_GUID& value, uint32_t) {
    value = StringToGuid(text);
    return true;
}

bool ValueTraits<LORQ_GUID>::AsReference(const LORQ_GUID& value, base_reference_ptr* target) {
    target->AssignGuid(value);
    return true;
}

bool ValueTraits<LORQ_GUID>::AsGuid(const LORQ_GUID& value, LORQ_GUID* target) {
    *target = value;
    return true;
}

bool ValueTraits<LORQ_GUID>::AsText(const LORQ_GUID& value, std::string* target) {
    GuidToStringAlt(value, *target);
    return true;
}

template class CVariantImpl<LORQ_GUID>;
template class CVariantValImpl<LORQ_GUID>;

} // namespace Orvex
