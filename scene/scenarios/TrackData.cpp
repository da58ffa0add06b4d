/*
 * Keeps a track's keys as two parallel arrays, values in one and time with blend mode in the
 * other, so that index i means the same key in both. A store is built from live key objects or
 * from a stream; both ways go through a CreateTrackData overload that turns a kind number into the
 * typed store. To play, Apply fetches the key's mode, lets ValueAt and the blend rules compute the
 * value and writes it to the property. EvaluateKeyObjects runs the same blend rules over key
 * objects, so a track plays alike in either form. A call that fails returns false or an empty
 * pointer and leaves the property unwritten.
 */
#include "scene/scenarios/TrackData.h"

#include "core/files/Streams.h"
#include "core/rtti/ByteOrder.h"
#include "core/rtti/Log.h"
#include "core/rtti/ObjectPool.h"
#include "core/rtti/Property.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/KeyBlending.h"

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

namespace Orvex {

namespace TrackDataFile {
namespace {

// A text record is laid out as 16 bytes of text, the length at offset 16, the capacity at offset
// 20 and 4 bytes that are written as zero and not looked at when read. Changing a size here
// changes the stream format.
constexpr uint32_t kTextRecordSize = 28;
constexpr uint32_t kTextArea = 16;
// One less than the text area, which leaves room for the closing zero.
constexpr uint32_t kTextCapacity = 15;
// The time as a float, then the blend mode as a 32-bit integer.
constexpr uint32_t kKeyRecordSize = 8;

// --- stream values ------------------------------------------------------------------------------

uint32_t ValueSize(const float*) { return 4; }
// The pointer argument only selects the overload and is not read, so callers pass a null one. Each
// size has to equal the bytes that WriteValue puts out for the type; otherwise Read looks for the
// key records at the wrong offset.
uint32_t ValueSize(const bool*) { return 1; }
uint32_t ValueSize(const std::string*) { return kTextRecordSize; }
uint32_t ValueSize(const vec2*) { return 8; }
uint32_t ValueSize(const vec3*) { return 12; }
uint32_t ValueSize(const color*) { return 16; }

int32_t WriteValue(IStreamWriter& stream, float value) { return stream.WriteFloat(value); }
int32_t WriteValue(IStreamWriter& stream, bool value) { return stream.WriteByte(value ? 1 : 0); }
// The order of the components here is the order of the offsets in DecodeValue; the same goes for
// vec3 and color.
int32_t WriteValue(IStreamWriter& stream, const vec2& value) {
    return stream.WriteFloat(value.x) + stream.WriteFloat(value.y);
}
int32_t WriteValue(IStreamWriter& stream, const vec3& value) {
    return stream.WriteFloat(value.x) + stream.WriteFloat(value.y) + stream.WriteFloat(value.z);
}
int32_t WriteValue(IStreamWriter& stream, const color& value) {
    return stream.WriteFloat(value.r) + stream.WriteFloat(value.g) + stream.WriteFloat(value.b) +
           stream.WriteFloat(value.a);
}
// Up to 15 bytes: the text, a zero, length and capacity 15. Longer texts do
// not fit: their record carries the length as capacity and no text.
int32_t WriteValue(IStreamWriter& stream, const std::string& value) {
    // The zeroed record supplies the closing zero and gives the bytes behind the text a fixed
    // value.
    std::array<uint8_t, kTextRecordSize> record{};
    const uint32_t length = static_cast<uint32_t>(value.size());
    if (length <= kTextCapacity) {
        std::memcpy(record.data(), value.data(), length);
        StoreUInt32LE(record.data() + kTextArea + 4, kTextCapacity);
    } else {
        StoreUInt32LE(record.data() + kTextArea + 4, length);
    }
    StoreUInt32LE(record.data() + kTextArea, length);
    return stream.Write(record.data(), kTextRecordSize);
}

// Values taken from their stream form (the bytes checked present).
float DecodeFloat(const uint8_t* bytes) { return std::bit_cast<float>(LoadUInt32LE(bytes)); }
void DecodeValue(const uint8_t* bytes, float& value) { value = DecodeFloat(bytes); }
// Any byte other than zero counts as true, though the writer puts out just 0 or 1.
void DecodeValue(const uint8_t* bytes, bool& value) { value = bytes[0] != 0; }
void DecodeValue(const uint8_t* bytes, vec2& value) {
    value.x = DecodeFloat(bytes);
    value.y = DecodeFloat(bytes + 4);
}
void DecodeValue(const uint8_t* bytes, vec3& value) {
    value.x = DecodeFloat(bytes);
    value.y = DecodeFloat(bytes + 4);
    value.z = DecodeFloat(bytes + 8);
}
void DecodeValue(const uint8_t* bytes, color& value) {
    value.r = DecodeFloat(bytes);
    value.g = DecodeFloat(bytes + 4);
    value.b = DecodeFloat(bytes + 8);
    value.a = DecodeFloat(bytes + 12);
}
// Takes the text only if length and capacity are both at most 15, which also keeps the copy inside
// the 16-byte text area. Length 3 with capacity 15 gives the first three bytes; a text of 20 bytes
// was written with 20 in both fields and comes back empty.
void DecodeValue(const uint8_t* record, std::string& value) {
    const uint32_t length = LoadUInt32LE(record + kTextArea);
    const uint32_t capacity = LoadUInt32LE(record + kTextArea + 4);
    if (length <= kTextCapacity && capacity <= kTextCapacity)
        value.assign(reinterpret_cast<const char*>(record), length);
    else
        value.clear();
}

// --- key values ---------------------------------------------------------------------------------

bool TryGet(const CKey& key, float& out) { return key.TryGetFloat(out); }
// One name for the typed getters of a key, so that the templates below pick the getter by the type
// of out.
bool TryGet(const CKey& key, bool& out) { return key.TryGetBool(out); }
bool TryGet(const CKey& key, std::string& out) { return key.TryGetString(out); }
bool TryGet(const CKey& key, vec2& out) { return key.TryGetVec2(out); }
bool TryGet(const CKey& key, vec3& out) { return key.TryGetVec3(out); }
bool TryGet(const CKey& key, color& out) { return key.TryGetColor(out); }

// --- blend rules --------------------------------------------------------------------------------

// Numbers, vectors and colours.
template <class V, class T>
bool BlendRule(int mode, const V& values, unsigned index, float s, T& out) {
    // The index has to be below the count on entry, because the key's own value is read unchecked.
    // ValueAt and EvaluateKeyObjects make sure of it.
    const size_t count = values.size();
    const T own = values[index];
    // The last key has no next one and gets itself as next, so switching there changes nothing.
    const T next = static_cast<size_t>(index) + 1 < count ? T(values[index + 1]) : own;
    switch (mode) {
    case KEYBLEND_HOLD:
    case KEYBLEND_HOLD_TOO:
        out = own;
        return true;
    case KEYBLEND_LINEAR:
        out = LerpKeyValue(own, next, s);
        return true;
    case KEYBLEND_SWITCH:
        // The change falls exactly on the middle: 0.49 still gives the key's own value, 0.5 the
        // next one.
        out = s >= 0.5f ? next : own;
        return true;
    case KEYBLEND_SPLINE: {
        // The last key has no segment to follow: it holds.
        if (static_cast<size_t>(index) + 1 >= count) {
            out = own;
            return true;
        }
        // At the ends of the list the missing outer point is replaced by its neighbour. With 4
        // keys and index 2, the points are keys 1, 2, 3 and 3 again; with index 0 they are keys 0,
        // 0, 1 and 2.
        const T previous = index > 0 ? T(values[index - 1]) : own;
        const T after = static_cast<size_t>(index) + 2 < count ? T(values[index + 2]) : next;
        out = CatmullRomBlend(previous, own, next, after, s);
        return true;
    }
    // An unknown mode leaves out as it was, and the callers then write nothing to the property.
    default:
        return false;
    }
}

// Booleans and texts only hold or switch.
template <class V, class T>
bool SwitchRule(int mode, const V& values, unsigned index, float s, T& out) {
    // Checks the index itself, unlike the rule for numbers, because BlendKeyTexts passes its index
    // straight through. Linear and spline are accepted and hold the key's value, since there is
    // nothing between two texts or two booleans.
    const size_t count = values.size();
    if (index >= count)
        return false;
    switch (mode) {
    case KEYBLEND_HOLD:
    case KEYBLEND_LINEAR:
    case KEYBLEND_SPLINE:
    case KEYBLEND_HOLD_TOO:
        out = values[index];
        return true;
    case KEYBLEND_SWITCH:
        // On the last key the value stays its own even at 0.5 and above.
        out = (s >= 0.5f && static_cast<size_t>(index) + 1 < count) ? T(values[index + 1]) : T(values[index]);
        return true;
    default:
        return false;
    }
}

// This overload and the next are more specialised than the general BlendRule, so the compiler
// prefers them for booleans and texts. They have to stay above ValueAt and EvaluateKeysAs:
// declared later, they would not be found there and the general rule would be chosen.
template <class Allocator>
bool BlendRule(int mode, const std::vector<bool, Allocator>& values, unsigned index, float s, bool& out) {
    return SwitchRule(mode, values, index, s, out);
}

template <class Allocator>
bool BlendRule(int mode, const std::vector<std::string, Allocator>& values, unsigned index, float s, std::string& out) {
    return SwitchRule(mode, values, index, s, out);
}

// The value at key index and fraction s: the key's own at s = 0, else the
// blend by mode.
template <class T, class Allocator>
bool ValueAt(int mode, const std::vector<T, Allocator>& values, unsigned index, float s, T& out) {
    // This check is what allows BlendRule to index without one of its own.
    if (index >= values.size())
        return false;
    // At exactly zero the mode is not consulted, so even a key with a mode that BlendRule refuses
    // gives its value.
    if (s == 0.0f) {
        out = values[index];
        return true;
    }
    return BlendRule(mode, values, index, s, out);
}

// Needs an index inside the list. The mode comes from the key at index, the one that opens the
// segment.
template <class T>
bool EvaluateKeysAs(IProperty& property, const std::vector<std::shared_ptr<CKey>>& keys, unsigned index, float s) {
    const std::shared_ptr<CKey>& key = keys[index];
    if (!key)
        return false;
    T value{};
    // At the key itself one getter call is enough; the neighbours are not read.
    if (s == 0.0f) {
        if (!TryGet(*key, value))
            return false;
    } else {
        // A spline reaches from index - 1 to index + 2, so the values are gathered from the whole
        // list. A key that is missing or gives no T leaves a default value in its place, which
        // keeps the positions in values equal to those in keys.
        std::vector<T> values(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            T read{};
            if (keys[i] && TryGet(*keys[i], read))
                values[i] = read;
        }
        if (!BlendRule(key->GetBlendMode(), values, index, s, value))
            return false;
    }
    WriteKeyValue(property, value);
    return true;
}

// A store whose Read fails is dropped here, so the caller gets a completely read store or an empty
// pointer. allocate_shared puts the store and its reference count into one pool block.
template <class Store>
std::shared_ptr<CTrackData> ReadStore(IStreamReader& stream) {
    // Stores live as long as their track: pooled like the objects.
    auto store = std::allocate_shared<Store>(PooledAllocator<Store>());
    if (!store->Read(stream))
        return nullptr;
    return store;
}

} // namespace
} // namespace TrackDataFile

// --- CTrackData ---------------------------------------------------------------------------------

bool CTrackData::GetBlendMode(unsigned index, int& out) const {
    // Outside the list out keeps its old value, here and in the other getters.
    if (index >= m_records.size())
        return false;
    out = m_records[index].blendMode;
    return true;
}

// The mode is stored unchecked. One that the blend rules do not know makes Apply fail between
// keys, while the key's exact position still works.
bool CTrackData::SetBlendMode(unsigned index, int mode) {
    if (index >= m_records.size())
        return false;
    m_records[index].blendMode = mode;
    return true;
}

bool CTrackData::GetKeyTime(unsigned index, float& out) const {
    if (index >= m_records.size())
        return false;
    out = m_records[index].time;
    return true;
}

// The record stays at its index even if the new time breaks the time order. Moving it alone would
// pair the time with another key's value.
bool CTrackData::SetKeyTime(unsigned index, float time) {
    if (index >= m_records.size())
        return false;
    m_records[index].time = time;
    return true;
}

// --- track_data ---------------------------------------------------------------------------------

template <class T, int N>
track_data<T, N>::track_data(const std::vector<std::shared_ptr<CKey>>& keys) {
    // A key that is missing or gives no T is skipped in both arrays, so the store can be shorter
    // than the list. If the second of three keys is skipped, the third one ends up at index 1.
    m_values.reserve(keys.size());
    m_records.reserve(keys.size());
    for (const std::shared_ptr<CKey>& key : keys) {
        T value{};
        if (!key || !TrackDataFile::TryGet(*key, value))
            continue;
        m_values.push_back(value);
        m_records.push_back(STrackKeyRecord{key->GetTime(), key->GetBlendMode()});
    }
}

// Expects the stream just behind the kind, which CreateTrackData has already taken: the count,
// then the values in a block, then the key records in a block. The arrays are cleared first and
// resized only once the data is in, so a failed read leaves the store empty.
template <class T, int N>
bool track_data<T, N>::Read(IStreamReader& stream) {
    m_values.clear();
    m_records.clear();
    int32_t count = 0;
    if (stream.ReadInt(count) != 4 || count < 0) {
        LogWarning("Track keys in %s: no key count", stream.GetName().c_str());
        return false;
    }
    // The product is formed in 64 bits, where the largest 32-bit count cannot overflow it. Ten
    // vec2 keys need 10 * (8 + 8) = 160 bytes. Comparing with the bytes left before reserving
    // memory stops a wrong count from causing a huge allocation.
    const uint64_t recordSize =
        TrackDataFile::ValueSize(static_cast<const T*>(nullptr)) + TrackDataFile::kKeyRecordSize;
    if (static_cast<uint64_t>(count) * recordSize > BytesLeft(stream)) {
        LogWarning("Track keys in %s: %d keys announced, the data ends before them", stream.GetName().c_str(), count);
        return false;
    }
    // The values and the key records in one read, then taken apart.
    const size_t keys = static_cast<size_t>(count);
    const size_t bytes = keys * recordSize;
    // Short tracks are read into the stack buffer without touching the heap: 42 float keys take 42
    // * 12 = 504 bytes and fit, 43 take 516 and go to the vector.
    std::array<uint8_t, 512> near;
    std::vector<uint8_t> far;
    uint8_t* body = near.data();
    if (bytes > near.size()) {
        far.resize(bytes);
        body = far.data();
    }
    // With no keys nothing is read, and the empty store counts as a success.
    if (bytes > 0 && stream.Read(body, static_cast<uint32_t>(bytes)) != static_cast<int32_t>(bytes))
        return false;
    const uint32_t valueSize = TrackDataFile::ValueSize(static_cast<const T*>(nullptr));
    m_values.resize(keys);
    m_records.resize(keys);
    for (size_t i = 0; i < keys; ++i) {
        // Decoded into a local first, because an element of a vector of bool cannot be bound to
        // the bool reference that DecodeValue takes.
        T value{};
        TrackDataFile::DecodeValue(body + i * valueSize, value);
        m_values[i] = std::move(value);
    }
    // For ten vec2 keys the records start at byte 80; record 3 then has its time at 80 + 3 * 8 =
    // 104 and its mode at 108.
    const uint8_t* records = body + keys * valueSize;
    for (size_t i = 0; i < keys; ++i) {
        m_records[i].time = TrackDataFile::DecodeFloat(records + i * TrackDataFile::kKeyRecordSize);
        m_records[i].blendMode = static_cast<int32_t>(LoadUInt32LE(records + i * TrackDataFile::kKeyRecordSize + 4));
    }
    return true;
}

// Writes the kind ahead of what Read expects, so the result has to be read back through
// CreateTrackData and not by Read directly. Returns the sum of what the stream calls report.
template <class T, int N>
int32_t track_data<T, N>::Write(IStreamWriter& stream) const {
    int32_t written = stream.WriteInt(N);
    // One count serves both blocks, so the two arrays must have the same length; otherwise a
    // reader would take the second block apart wrongly.
    written += stream.WriteInt(static_cast<int32_t>(m_values.size()));
    for (size_t i = 0; i < m_values.size(); ++i) {
        const T value = m_values[i];
        written += TrackDataFile::WriteValue(stream, value);
    }
    for (const STrackKeyRecord& record : m_records) {
        written += stream.WriteFloat(record.time);
        written += stream.WriteInt(record.blendMode);
    }
    return written;
}

template <class T, int N>
bool track_data<T, N>::GetValue(unsigned index, T& out) const {
    if (index >= m_values.size())
        return false;
    out = m_values[index];
    return true;
}

template <class T, int N>
bool track_data<T, N>::SetValue(unsigned index, const T& value) {
    if (index >= m_values.size())
        return false;
    m_values[index] = value;
    return true;
}

// Generates a getter and setter pair for one type. Where the type is not the store's own, the pair
// returns false and touches nothing. The branch has to be if constexpr, since the GetValue or
// SetValue call would not compile for a foreign type.
#define ORVEX_TRACK_DATA_ACCESSORS(Name, Type)                                                                         \
    template <class T, int N>                                                                                          \
    bool track_data<T, N>::Get##Name(unsigned index, Type& out) const {                                                \
        if constexpr (std::is_same_v<T, Type>)                                                                         \
            return GetValue(index, out);                                                                               \
        else                                                                                                           \
            return false;                                                                                              \
    }                                                                                                                  \
    template <class T, int N>                                                                                          \
    bool track_data<T, N>::Set##Name(unsigned index, const Type& value) {                                              \
        if constexpr (std::is_same_v<T, Type>)                                                                         \
            return SetValue(index, value);                                                                             \
        else                                                                                                           \
            return false;                                                                                              \
    }

ORVEX_TRACK_DATA_ACCESSORS(String, std::string)
ORVEX_TRACK_DATA_ACCESSORS(Vec3, vec3)
ORVEX_TRACK_DATA_ACCESSORS(Vec2, vec2)
ORVEX_TRACK_DATA_ACCESSORS(Color, color)
#undef ORVEX_TRACK_DATA_ACCESSORS

template <class T, int N>
bool track_data<T, N>::GetBool(unsigned index, bool& out) const {
    // Bool and float are spelled out instead of generated because their setters take the value by
    // copy, not by reference.
    if constexpr (std::is_same_v<T, bool>)
        return GetValue(index, out);
    else
        return false;
}

template <class T, int N>
bool track_data<T, N>::SetBool(unsigned index, bool value) {
    if constexpr (std::is_same_v<T, bool>)
        return SetValue(index, value);
    else
        return false;
}

// No conversion takes place: a bool store asked for a float returns false and not 0 or 1.
template <class T, int N>
bool track_data<T, N>::GetFloat(unsigned index, float& out) const {
    if constexpr (std::is_same_v<T, float>)
        return GetValue(index, out);
    else
        return false;
}

template <class T, int N>
bool track_data<T, N>::SetFloat(unsigned index, float value) {
    if constexpr (std::is_same_v<T, float>)
        return SetValue(index, value);
    else
        return false;
}

// Compares the values alone, so keys that differ in time or blend mode still count as equal. The
// comparison is exact, without a tolerance, and an index outside the list gives false.
template <class T, int N>
bool track_data<T, N>::KeysEqual(unsigned i, unsigned j) const {
    T a{};
    T b{};
    return GetValue(i, a) && GetValue(j, b) && a == b;
}

// Writes the property only after a value has been found. With values 10 and 20 in switch mode,
// index 0 gives 10 at s = 0.25 and 20 at s = 0.5, while index 1 gives 20 at both.
template <class T, int N>
bool track_data<T, N>::Apply(const std::shared_ptr<IProperty>& property, unsigned i, float s) const {
    int mode = 0;
    // The index is checked against the records by GetBlendMode and against the values here.
    if (!property || !GetBlendMode(i, mode) || i >= m_values.size())
        return false;
    T value{};
    if (!TrackDataFile::ValueAt(mode, m_values, i, s, value))
        return false;
    WriteKeyValue(*property, value);
    return true;
}

// The member definitions are in this source file, so other files can link only to the stores
// instantiated here. A new kind needs a line here and a case in both CreateTrackData functions.
// Quaternion has neither.
template class track_data<float, TRACKDATA_FLOAT>;
template class track_data<bool, TRACKDATA_BOOL>;
template class track_data<std::string, TRACKDATA_STRING>;
template class track_data<vec2, TRACKDATA_VEC2>;
template class track_data<vec3, TRACKDATA_VEC3>;
template class track_data<color, TRACKDATA_COLOR>;

// --- free functions -----------------------------------------------------------------------------

bool KeysFitTrackData(int32_t kind, const std::vector<std::shared_ptr<CKey>>& keys) {
    // Of the kinds, text alone has a size limit in the stream. The check matters before the key
    // objects are given up: a store holds a longer text in memory, but its record in the stream
    // loses it.
    if (kind != TRACKDATA_STRING)
        return true;
    for (const std::shared_ptr<CKey>& key : keys) {
        std::string text;
        // The limit counts bytes, not characters: 15 pass, 16 do not. Missing keys and keys
        // without a text do not stand in the way.
        if (key && key->TryGetString(text) && text.size() > TrackDataFile::kTextCapacity)
            return false;
    }
    return true;
}

// Returns the kind shared by the whole list, or 0 if the list is empty, mixes kinds, or contains a
// missing key or one of another class.
int32_t GetKeyKind(const std::vector<std::shared_ptr<CKey>>& keys) {
    int32_t kind = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::shared_ptr<CKey>& key = keys[i];
        int32_t own = 0;
        if (!key)
            own = 0;
        else if (key->IsA<CKeyBaseFloat>())
            own = TRACKDATA_FLOAT;
        else if (key->IsA<CKeyBool>())
            own = TRACKDATA_BOOL;
        else if (key->IsA<CKeyColor>())
            own = TRACKDATA_COLOR;
        else if (key->IsA<CKeyQuaternion>())
            own = TRACKDATA_QUATERNION;
        else if (key->IsA<CKeyString>())
            own = TRACKDATA_STRING;
        else if (key->IsA<CKeyVec2>())
            own = TRACKDATA_VEC2;
        else if (key->IsA<CKeyVec3>())
            own = TRACKDATA_VEC3;
        // The first key has nothing to be compared with, as kind is still 0 then; hence the test
        // on i.
        if (own == 0 || (i > 0 && own != kind))
            return 0;
        kind = own;
    }
    return kind;
}

// The kind is not compared with the keys: with a wrong one, the keys that cannot give that type
// are left out of the store. Kind 0 and quaternion, both possible results of GetKeyKind, give an
// empty pointer, so the result has to be tested before the key objects are dropped.
std::shared_ptr<CTrackData> CreateTrackData(int32_t kind, const std::vector<std::shared_ptr<CKey>>& keys) {
    switch (kind) {
    case TRACKDATA_FLOAT:
        return std::make_shared<CTrackDataFloat>(keys);
    case TRACKDATA_BOOL:
        return std::make_shared<CTrackDataBool>(keys);
    case TRACKDATA_STRING:
        return std::make_shared<CTrackDataString>(keys);
    case TRACKDATA_VEC2:
        return std::make_shared<CTrackDataVec2>(keys);
    case TRACKDATA_VEC3:
        return std::make_shared<CTrackDataVec3>(keys);
    case TRACKDATA_COLOR:
        return std::make_shared<CTrackDataColor>(keys);
    default:
        return nullptr;
    }
}

// Reads back what Write put out, starting with the kind. On failure the stream is not rewound:
// after an unknown kind it stands behind the four kind bytes, with the rest unread.
std::shared_ptr<CTrackData> CreateTrackData(IStreamReader& stream) {
    int32_t kind = 0;
    if (stream.ReadInt(kind) != 4) {
        LogWarning("Track keys in %s: no kind", stream.GetName().c_str());
        return nullptr;
    }
    switch (kind) {
    case TRACKDATA_FLOAT:
        return TrackDataFile::ReadStore<CTrackDataFloat>(stream);
    case TRACKDATA_BOOL:
        return TrackDataFile::ReadStore<CTrackDataBool>(stream);
    case TRACKDATA_STRING:
        return TrackDataFile::ReadStore<CTrackDataString>(stream);
    case TRACKDATA_VEC2:
        return TrackDataFile::ReadStore<CTrackDataVec2>(stream);
    case TRACKDATA_VEC3:
        return TrackDataFile::ReadStore<CTrackDataVec3>(stream);
    case TRACKDATA_COLOR:
        return TrackDataFile::ReadStore<CTrackDataColor>(stream);
    default:
        LogWarning("Track keys in %s: no store for kind %d", stream.GetName().c_str(), kind);
        return nullptr;
    }
}

// Opens the text rule to callers outside this file. Unlike ValueAt it consults the mode at
// fraction 0 too, so an unknown mode fails there as well.
bool BlendKeyTexts(int mode, const std::vector<std::string>& texts, unsigned index, float fraction, std::string& out) {
    return TrackDataFile::SwitchRule(mode, texts, index, fraction, out);
}

// The property decides the type, not the class of the keys. At fraction 0, a key that cannot give
// that type makes the call return false with the property unchanged.
bool EvaluateKeyObjects(const std::shared_ptr<IProperty>& property, const std::vector<std::shared_ptr<CKey>>& keys,
                        unsigned index, float fraction) {
    // The property kinds of the string fields flagged as names (Property.h).
    constexpr int kFileNameKind = 12;
    constexpr int kFontNameKind = 13;
    constexpr int kTextKeyKind = 14;
    if (!property || index >= keys.size())
        return false;
    using TrackDataFile::EvaluateKeysAs;
    // Property kinds and store kinds use the same numbers for the shared types, which lets the
    // TRACKDATA values serve as labels here. A quaternion property ends in the default case and is
    // not written.
    switch (property->GetKind()) {
    case TRACKDATA_FLOAT:
        return EvaluateKeysAs<float>(*property, keys, index, fraction);
    case TRACKDATA_BOOL:
        return EvaluateKeysAs<bool>(*property, keys, index, fraction);
    case TRACKDATA_STRING:
    // Texts that name a file, a font or a text key are texts to a key, as
    // they are to the store the keys fold into: an image swapped by text
    // keys plays the same from a document as from the binary form.
    case kFileNameKind:
    case kFontNameKind:
    case kTextKeyKind:
        return EvaluateKeysAs<std::string>(*property, keys, index, fraction);
    case TRACKDATA_VEC2:
        return EvaluateKeysAs<vec2>(*property, keys, index, fraction);
    case TRACKDATA_VEC3:
        return EvaluateKeysAs<vec3>(*property, keys, index, fraction);
    case TRACKDATA_COLOR:
        return EvaluateKeysAs<color>(*property, keys, index, fraction);
    default:
        return false;
    }
}

} // namespace Orvex
