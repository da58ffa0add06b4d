#include "core/rtti/Guid.h"
#include "core/rtti/ByteOrder.h"

#include "core/files/Streams.h"
#include "core/files/SystemGuid.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/Reference.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The small steps of the identifier reader, always inlined into it (it
// reads eleven numbers with them).
#if defined(__GNUC__) || defined(__clang__)
#define GUID_INLINE __attribute__((always_inline)) inline
#else
#define GUID_INLINE inline
#endif
// The identifier reader's loops over its fixed number of fields, written
// out: their counters then fold away and the field ends stay in registers.
#if defined(__GNUC__) && !defined(__clang__)
#define GUID_UNROLL _Pragma("GCC unroll 10")
#elif defined(__clang__)
#define GUID_UNROLL _Pragma("unroll")
#else
#define GUID_UNROLL
#endif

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

// The value of count (1 to 8) decimal digits held in the top count bytes of
// v (as '0'..'9' turned into 0..9), the bytes below them zero: folded
// pairwise, two, four, then eight digits at a time.
GUID_INLINE uint64_t FoldDigits(uint64_t v) {
    v = ((v & 0x0F0F0F0F0F0F0F0Full) * (10 * 256 + 1)) >> 8;
    v = ((v & 0x00FF00FF00FF00FFull) * (100 * 65536 + 1)) >> 16;
    v = ((v & 0x0000FFFF0000FFFFull) * (10000ull * 4294967296ull + 1)) >> 32;
    return v;
}

// The leading decimal digits of the eight bytes at p: their count (0 to 8)
// and their value, without a branch per digit.
inline unsigned LeadingDigits(const char* p, uint64_t& value) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    const uint64_t digits = LoadWord(p) ^ (kOnes * '0'); // '0'..'9' become 0..9
    // A byte above 9 gets its high bit set; the low seven bits cannot carry.
    const uint64_t above = (((digits & (kOnes * 0x7F)) + kOnes * (0x80 - 10)) | digits) & (kOnes * 0x80);
    const unsigned count = above ? static_cast<unsigned>(std::countr_zero(above)) / 8 : 8;
    if (count == 0) {
        value = 0;
        return 0;
    }
    // The digits moved to the top bytes, zeros before them.
    value = FoldDigits(digits << (64 - 8 * count));
    return count;
}

// The value of the count (1 to 8) digits at p; the eight bytes from p lie
// inside the text.
GUID_INLINE uint64_t DigitsAt(const char* p, unsigned count) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    return FoldDigits((LoadWord(p) ^ (kOnes * '0')) << (64 - 8 * count));
}

// The value of the count (1 to 4) digits right before end, read with one
// four-byte load that ends there (the four bytes before end lie inside the
// text): the node bytes of the written form have one to three digits.
GUID_INLINE uint32_t DigitsBefore(const char* end, unsigned count) {
    constexpr uint32_t kOnes = 0x01010101u;
    uint32_t v;
    std::memcpy(&v, end - 4, 4);
    v = (v ^ (kOnes * '0')) & (~uint32_t(0) << (32 - 8 * count));
    v = ((v & 0x0F0F0F0Fu) * (10 * 256 + 1)) >> 8;
    return ((v & 0x00FF00FFu) * (100 * 65536 + 1)) >> 16;
}

// Bit i of colons tells whether byte i of the text is ':', of digits
// whether it is a decimal digit, for the length (16 to 64) bytes of the
// text; bits past them are clear. Every load lies inside the text: the last
// sixteen bytes are loaded where they end.
inline void ClassifyBytes(const char* text, size_t length, uint64_t& colons, uint64_t& digits) {
    colons = 0;
    digits = 0;
#if defined(__SSE2__)
    const __m128i colon = _mm_set1_epi8(':');
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    for (size_t at = 0; at < length; at += 16) {
        const size_t from = at + 16 <= length ? at : length - 16;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        const __m128i d = _mm_sub_epi8(v, zero);
        uint64_t c = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, colon)));
        uint64_t g = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, nine), d)));
        // A tail loaded where it ends: drop the bytes already counted.
        c >>= at - from;
        g >>= at - from;
        colons |= c << at;
        digits |= g << at;
    }
#else
    for (size_t i = 0; i < length; ++i) {
        colons |= static_cast<uint64_t>(text[i] == ':') << i;
        digits |= static_cast<uint64_t>(text[i] >= '0' && text[i] <= '9') << i;
    }
#endif
}

// The written form read with every number found at once: one look over
// the text (16 to 64 bytes) finds every ':' and every digit, and the
// eleven numbers are then read independently of one another. Gives what
// ParsePlainGuid gives whenever it answers true, as the identifier's first
// sixteen bytes (low: data1, data2, data3; high: the eight node bytes);
// false leaves the text to ParsePlainGuid.
bool ParseGuidAtOnce(const char* text, size_t length, uint64_t& low, uint64_t& high) {
    constexpr size_t kMost = 64;
    if (length < 16 || length > kMost)
        return false;
    uint64_t colons = 0;
    uint64_t digits = 0;
    ClassifyBytes(text, length, colons, digits);
    const unsigned first = text[0] == '-' ? 1u : 0u;
    // The ten ':' that end the first ten numbers: the first ten there are.
    unsigned ends[11];
    uint64_t rest = colons;
    GUID_UNROLL
    for (int k = 0; k < 10; ++k) {
        if (!rest)
            return false;
        ends[k] = static_cast<unsigned>(std::countr_zero(rest));
        rest &= rest - 1;
    }
    // The eleventh number runs to the first byte that is no digit (or to
    // the text's end).
    const unsigned last = ends[9] + 1;
    if (last >= length)
        return false;
    const uint64_t after = ~digits >> last;
    ends[10] = after ? last + static_cast<unsigned>(std::countr_zero(after)) : static_cast<unsigned>(kMost);
    if (ends[10] > length)
        ends[10] = static_cast<unsigned>(length);
    // Between the sign and that end, only digits and the ten ':'.
    const uint64_t upto = ends[10] >= kMost ? ~uint64_t(0) : (uint64_t(1) << ends[10]) - 1;
    const uint64_t span = upto & ~((uint64_t(1) << first) - 1);
    if ((~digits & span) != (colons & span))
        return false;
    // The digit counts: at most ten for the first number, eight for the two
    // words and four for each node byte (a longer number, or an empty one,
    // is left to ParsePlainGuid).
    const unsigned count1 = ends[0] - first;
    const unsigned count2 = ends[1] - ends[0] - 1;
    const unsigned count3 = ends[2] - ends[1] - 1;
    bool odd = (count1 - 1 > 9u) | (count2 - 1 > 7u) | (count3 - 1 > 7u);
    GUID_UNROLL
    for (int k = 3; k < 11; ++k)
        odd |= ends[k] - ends[k - 1] - 2 > 3u;
    if (odd)
        return false;
    // Each number read on its own. Eight node bytes of one digit or more
    // follow each of the first three numbers, so the eight bytes from their
    // starts lie inside the text; every node byte ends seven bytes in or
    // later.
    const char* p1 = text + first;
    const uint64_t word1 =
        count1 <= 8 ? DigitsAt(p1, count1) : DigitsAt(p1, count1 - 8) * 100000000u + DigitsAt(text + ends[0] - 8, 8);
    const bool negative = first != 0;
    if (word1 > (negative ? 2147483648u : 2147483647u))
        return false;
    const uint64_t word2 = DigitsAt(text + ends[0] + 1, count2);
    const uint64_t word3 = DigitsAt(text + ends[1] + 1, count3);
    uint64_t bytes = 0;
    GUID_UNROLL
    for (int k = 3; k < 11; ++k)
        bytes |= static_cast<uint64_t>(DigitsBefore(text + ends[k], ends[k] - ends[k - 1] - 1) & 0xFF) << (8 * (k - 3));
    const uint32_t magnitude = static_cast<uint32_t>(word1);
    low =
        static_cast<uint64_t>(negative ? 0u - magnitude : magnitude) | (word2 & 0xFFFF) << 32 | (word3 & 0xFFFF) << 48;
    high = bytes;
    return true;
}

// The identifier's first sixteen bytes stored at once: a caller that copies
// the identifier whole then reads them back without waiting for pieces.
inline void StoreGuidWords(LORQ_GUID& id, uint64_t low, uint64_t high) {
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&id),
                     _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low)));
#else
    std::memcpy(&id, &low, 8);
    std::memcpy(reinterpret_cast<char*>(&id) + 8, &high, 8);
#endif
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
// joined by ':') in one pass; end is the text's terminating zero. False on
// anything else, which the general reader then handles.
bool ParsePlainGuid(const char* p, const char* end, LORQ_GUID& id) {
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
    if (!text)
        return LORQ_GUID{};
    return StringToGuid(text, std::strlen(text));
}

LORQ_GUID StringToGuid(const char* text, size_t length) {
    LORQ_GUID id;
    if (!text)
        return id;
    uint64_t low = 0;
    uint64_t high = 0;
    if (GuidFile::ParseGuidAtOnce(text, length, low, high)) {
        GuidFile::StoreGuidWords(id, low, high);
        return id;
    }
    if (GuidFile::ParsePlainGuid(text, text + length, id))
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

LORQ_GUID DecodeObjectId(const uint8_t (&in)[kObjectIdBytes]) { return LoadObjectIdAt(in); }

void EncodeSystemGuid(const LORQ_GUID& id, uint8_t (&out)[kSystemGuidBytes]) { GuidFile::EncodeGuidPart(id, out); }

LORQ_GUID DecodeSystemGuid(const uint8_t (&in)[kSystemGuidBytes]) { return LoadSystemGuidAt(in); }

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
