// Compact key stores: a track's keys folded into one value list and one list
// of key records {time, blend mode}, for the value kinds 3 float, 5 bool,
// 6 text, 8 vec2, 9 vec3 and 11 colour (the property kinds they animate).
//
// Stream form (little-endian): int32 kind, int32 count n, the n values
// (float 4 bytes, bool 1 byte, vec2 8, vec3 12, colour 16 in r g b a order,
// text a 28-byte record), then n key records of 8 bytes (float time, int32
// blend mode). With n = 0 only the first eight bytes are written. A text
// record holds up to 15 bytes of text in its first 16 bytes (zero after the
// text), the length at byte 16 and the capacity 15 at byte 20; a longer text
// is written with its length as capacity and no text, and reads back empty.
//
// Blend rules, shared by the stores and a track's key objects (so folding a
// track never changes what it plays): numbers, vectors and colours hold
// under modes 0 and 4, blend linearly under 1, switch to the next value from
// half way on under 2 and follow the uniform Catmull-Rom spline under 3 (the
// end values repeated on the first and last segments); booleans and texts
// switch under 2 and hold under 0, 1, 3 and 4. Any other mode writes
// nothing, except at fraction 0, which always writes the key's own value.
#pragma once

#include "core/rtti/ObjectPool.h"
#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CKey;
class IProperty;
class IStreamReader;
class IStreamWriter;

// Value kinds of the stores.
enum ETrackDataKind : int32_t {
    TRACKDATA_FLOAT = 3,
    TRACKDATA_BOOL = 5,
    TRACKDATA_STRING = 6,
    TRACKDATA_VEC2 = 8,
    TRACKDATA_VEC3 = 9,
    TRACKDATA_QUATERNION = 10, // keys of this kind have no store
    TRACKDATA_COLOR = 11,
};

struct STrackKeyRecord {
    float time = 0.0f;
    int32_t blendMode = 0;
};

// The stores' lists take their memory from the object pool, as the stores
// and their tracks do (a location's tracks are made and dropped together).
template <class T>
using TrackDataList = std::vector<T, PooledAllocator<T>>;

// Every operation with an index answers false for an index outside the keys
// and leaves its output untouched; typed operations answer only in the
// store of their own type.
class CTrackData {
public:
    virtual ~CTrackData() = default;

    // The stream form; the number of bytes written.
    virtual int32_t Write(IStreamWriter& stream) const = 0;
    virtual unsigned GetKeyCount() const = 0;
    virtual int32_t GetKind() const = 0;

    virtual bool GetString(unsigned index, std::string& out) const { return false; }
    virtual bool GetVec3(unsigned index, vec3& out) const { return false; }
    virtual bool GetVec2(unsigned index, vec2& out) const { return false; }
    virtual bool GetColor(unsigned index, color& out) const { return false; }
    virtual bool GetBool(unsigned index, bool& out) const { return false; }
    virtual bool GetFloat(unsigned index, float& out) const { return false; }
    virtual bool SetString(unsigned index, const std::string& value) { return false; }
    virtual bool SetVec3(unsigned index, const vec3& value) { return false; }
    virtual bool SetVec2(unsigned index, const vec2& value) { return false; }
    virtual bool SetColor(unsigned index, const color& value) { return false; }
    virtual bool SetBool(unsigned index, bool value) { return false; }
    virtual bool SetFloat(unsigned index, float value) { return false; }

    bool GetBlendMode(unsigned index, int& out) const;
    bool SetBlendMode(unsigned index, int mode);
    bool GetKeyTime(unsigned index, float& out) const;
    // The keys are not re-sorted.
    bool SetKeyTime(unsigned index, float time);

    // Both values readable and equal (all components exactly, texts byte
    // for byte).
    virtual bool KeysEqual(unsigned i, unsigned j) const = 0;
    // Writes the value of key i blended towards key i + 1 at fraction s
    // through the property's setter of the store's type; false (nothing
    // written) for an index outside the keys or a mode without a rule.
    virtual bool Apply(const std::shared_ptr<IProperty>& property, unsigned i, float s) const = 0;

protected:
    TrackDataList<STrackKeyRecord> m_records;
};

// The store of value type T for property kind N. Instances: float 3, bool 5,
// std::string 6, vec2 8, vec3 9, color 11.
template <class T, int N>
class track_data final : public CTrackData {
public:
    track_data() = default;
    // From a track's sorted key list: keys whose value of type T can be
    // read, with their time and blend mode.
    explicit track_data(const std::vector<std::shared_ptr<CKey>>& keys);

    // The body after the kind: false (and an empty store) when the stream
    // ends before the count it announces.
    bool Read(IStreamReader& stream);

    int32_t Write(IStreamWriter& stream) const override;
    unsigned GetKeyCount() const override { return static_cast<unsigned>(m_values.size()); }
    int32_t GetKind() const override { return N; }

    bool GetString(unsigned index, std::string& out) const override;
    bool GetVec3(unsigned index, vec3& out) const override;
    bool GetVec2(unsigned index, vec2& out) const override;
    bool GetColor(unsigned index, color& out) const override;
    bool GetBool(unsigned index, bool& out) const override;
    bool GetFloat(unsigned index, float& out) const override;
    bool SetString(unsigned index, const std::string& value) override;
    bool SetVec3(unsigned index, const vec3& value) override;
    bool SetVec2(unsigned index, const vec2& value) override;
    bool SetColor(unsigned index, const color& value) override;
    bool SetBool(unsigned index, bool value) override;
    bool SetFloat(unsigned index, float value) override;

    bool KeysEqual(unsigned i, unsigned j) const override;
    bool Apply(const std::shared_ptr<IProperty>& property, unsigned i, float s) const override;

private:
    bool GetValue(unsigned index, T& out) const;
    bool SetValue(unsigned index, const T& value);

    TrackDataList<T> m_values;
};

using CTrackDataFloat = track_data<float, TRACKDATA_FLOAT>;
using CTrackDataBool = track_data<bool, TRACKDATA_BOOL>;
using CTrackDataString = track_data<std::string, TRACKDATA_STRING>;
using CTrackDataVec2 = track_data<vec2, TRACKDATA_VEC2>;
using CTrackDataVec3 = track_data<vec3, TRACKDATA_VEC3>;
using CTrackDataColor = track_data<color, TRACKDATA_COLOR>;

extern template class track_data<float, TRACKDATA_FLOAT>;
extern template class track_data<bool, TRACKDATA_BOOL>;
extern template class track_data<std::string, TRACKDATA_STRING>;
extern template class track_data<vec2, TRACKDATA_VEC2>;
extern template class track_data<vec3, TRACKDATA_VEC3>;
extern template class track_data<color, TRACKDATA_COLOR>;

// The kind all keys share: float and angle keys 3, bool 5, colour 11,
// rotation 10, text 6, vec2 8, vec3 9; 0 for no keys, for a key of another
// class, or when two keys differ.
int32_t GetKeyKind(const std::vector<std::shared_ptr<CKey>>& keys);

// Whether a store of that kind carries every key's value whole: false for
// text keys holding a text longer than the 15 bytes of the text record.
bool KeysFitTrackData(int32_t kind, const std::vector<std::shared_ptr<CKey>>& keys);

// The store of that kind filled from the keys; empty for other kinds.
std::shared_ptr<CTrackData> CreateTrackData(int32_t kind, const std::vector<std::shared_ptr<CKey>>& keys);
// Reads the kind and the store of that kind; empty (with a log line) for
// another kind or a stream that ends before the store does.
std::shared_ptr<CTrackData> CreateTrackData(IStreamReader& stream);

// Modes 0, 1, 3 and 4 give the text at index, mode 2 the next text from
// fraction 0.5 on; false for an index outside the texts or another mode.
bool BlendKeyTexts(int mode, const std::vector<std::string>& texts, unsigned index, float fraction, std::string& out);

// A track's key objects evaluated at key index and fraction by the kind of
// the property (float, bool, text, vec2, vec3, colour; a file, font or
// text-key name as a text), with the store's rules; false when nothing was
// written.
bool EvaluateKeyObjects(const std::shared_ptr<IProperty>& property, const std::vector<std::shared_ptr<CKey>>& keys,
                        unsigned index, float fraction);

} // namespace Orvex
