#include "core/rtti/Guid.h"
#include "core/rtti/ByteOrder.h"

#include "core/files/Streams.h"
#include "core/files/SystemGuid.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/Reference.h"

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

// The written form (eleven plain decimal numbers, the first maybe negative,
// joined by ':') in one pass. False on anything else, which the general
// reader then handles.
bool ParsePlainGuid(const char* p, LORQ_GUID& id) {
    int64_t values[11];
    for (int index = 0; index < 11; ++index) {
        bool negative = false;
        if (*p == '-' && index == 0) {
            negative = true;
            ++p;
        }
        if (*p < '0' || *p > '9')
            return false;
        int64_t value = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            if (++digits > 10)
                return false;
            value = value * 10 + (*p++ - '0');
        }
        if (value > (negative ? 2147483648LL : 2147483647LL))
            return false;
        values[index] = negative ? -value : value;
        if (index < 10) {
            if (*p != ':')
                return false;
            ++p;
        }
    }
    id.data1 = static_cast<int32_t>(values[0]);
    id.data2 = static_cast<uint16_t>(values[1]);
    id.data3 = static_cast<uint16_t>(values[2]);
    for (int i = 0; i < 8; ++i)
        id.data4[i] = static_cast<uint8_t>(values[3 + i]);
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
