/*
 * Evaluates scenario keys: each typed key reads its value from a property, writes it back, or
 * writes a blend between itself and its neighbours. The value types share one path of templates in
 * KeyFile: Evaluate picks the neighbours out of the key list and either writes a spline or hands
 * the next key to the virtual Interpolate, which blends one segment. Boolean and text keys bypass
 * that list template, since neither has a spline. The registrations bind the FieldRef handles
 * through which stored changes are announced, and a changed time offset makes the parent track
 * sort its entries again.
 */
#include "scene/scenarios/Key.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/SameValue.h"
#include "core/rtti/Property.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/ITrack.h"
#include "scene/scenarios/KeyBlending.h"

namespace Orvex {

namespace KeyFile {
namespace {

// Handles bound by the .Ref calls in the registrations below and passed to NotifyPropertyChanged
// when a value is stored. The two vector classes both name their field "Position" but need
// separate handles, because the fields belong to different classes. The float keys have no handle
// here.
FieldRef s_timeOffsetField;
FieldRef s_boolStateField;
FieldRef s_colorField;
FieldRef s_vec2Field;
FieldRef s_vec3Field;
FieldRef s_rotationField;
FieldRef s_textField;

// These need static storage: the CKey getters return references to them, so a local default would
// dangle. ValueOf returns the same constants for a null key, so a missing key and a key of another
// type read alike.
const color kNoColor{0.0f, 0.0f, 0.0f, 0.0f};
const quaternion kIdentity{0.0f, 0.0f, 0.0f, 1.0f};
const std::string kNoText;
const vec2 kNoVec2;
const vec3 kNoVec3;

constexpr uint32_t kChoiceFieldFlag = 0x40;
constexpr uint32_t kEventListFieldFlag = 0x80;

// A key's value read through the getter of a type; the shared defaults for
// a missing key.
float ValueOf(const std::shared_ptr<CKey>& key, float) { return key ? key->GetFloat() : 0.0f; }
// The second parameter is never read; its type alone selects the overload. Callers pass their own
// value there, so a neighbour is always read through the type of the evaluating key. A colour key
// that meets a vector key therefore gets kNoColor.
color ValueOf(const std::shared_ptr<CKey>& key, const color&) { return key ? key->GetColor() : kNoColor; }
vec2 ValueOf(const std::shared_ptr<CKey>& key, const vec2&) { return key ? key->GetVec2() : kNoVec2; }
vec3 ValueOf(const std::shared_ptr<CKey>& key, const vec3&) { return key ? key->GetVec3() : kNoVec3; }
quaternion ValueOf(const std::shared_ptr<CKey>& key, const quaternion&) {
    return key ? key->GetQuaternion() : kIdentity;
}

// Serves floats, vectors and colours, which blend component by component. For quaternions the
// non-template overload below wins overload resolution, which matters because CatmullRomBlend has
// no quaternion form.
template <class T>
T SplineOf(const T& p0, const T& p1, const T& p2, const T& p3, float t) {
    return CatmullRomBlend(p0, p1, p2, p3, t);
}
// The curve runs from this key's rotation (p1) to the next key's (p2); the
// outer keys serve as the inner control rotations.
quaternion SplineOf(const quaternion& p0, const quaternion& p1, const quaternion& p2, const quaternion& p3, float t) {
    // Squad takes its end rotations first and last and the inner ones between them. Passing p0 to
    // p3 in plain order would make the curve run from p0 to p3 instead of from p1 to p2.
    return Squad(p1, p0, p3, p2, t);
}

// Every mode but linear returns v unchanged. Spline mode ends up here too when Interpolate is
// called directly, because a single segment lacks the outer neighbours a spline needs, so such a
// key holds.
template <class T>
T BlendOf(const T& v, const T& n, int mode, double fraction) {
    return mode == KEYBLEND_LINEAR ? LerpKeyValue(v, n, static_cast<float>(fraction)) : v;
}
quaternion BlendOf(const quaternion& v, const quaternion& n, int mode, double fraction) {
    return mode == KEYBLEND_LINEAR ? Slerp(v, n, static_cast<float>(fraction)) : v;
}

// One segment of a numeric key: linear (spherical for rotations), switch at
// half way, every other mode holds.
template <class T>
void InterpolateSegment(const std::shared_ptr<IProperty>& property, const T& own, int mode,
                        const std::shared_ptr<CKey>& next, double fraction) {
    if (!property)
        return;
    // Without a next key there is nothing to travel to, so the key's own value is written whatever
    // the mode and fraction.
    if (!next) {
        WriteKeyValue(*property, own);
        return;
    }
    const T other = ValueOf(next, own);
    // The half-way point itself belongs to the next key. With own 10 and other 20, fraction 0.25
    // writes 10 in switch mode and 12.5 in linear mode, while fraction 0.5 writes 20 and 15.
    if (mode == KEYBLEND_SWITCH)
        WriteKeyValue(*property, fraction >= 0.5 ? other : own);
    else
        WriteKeyValue(*property, BlendOf(own, other, mode, fraction));
}

// The key list at index: the spline through the neighbours under mode 3
// (not for the last key), else the segment towards the next key.
template <class T>
void EvaluateList(CKey& key, const T& own, const std::shared_ptr<IProperty>& property, const CKey::KeyList& keys,
                  unsigned index, double fraction) {
    const size_t count = keys.size();
    // Adding 1 to the index rather than subtracting 1 from count keeps an empty list from wrapping
    // around: count 0 gives false and no element is read. The caller must pass the index at which
    // key itself stands, as this is not checked.
    const bool hasNext = static_cast<size_t>(index) + 1 < count;
    if (key.GetBlendMode() == KEYBLEND_SPLINE && hasNext) {
        if (!property)
            return;
        // At the ends of the list the missing outer point is replaced by its nearest neighbour: p0
        // becomes this key's value, p3 becomes p2. For keys 0, 10, 20 at index 0 and fraction 0.5
        // the points are 0, 0, 10, 20, and the result is 5.625 - 1.25 = 4.375.
        const T p0 = index > 0 ? ValueOf(keys[index - 1], own) : own;
        const T p2 = ValueOf(keys[index + 1], own);
        const T p3 = static_cast<size_t>(index) + 2 < count ? ValueOf(keys[index + 2], own) : p2;
        WriteKeyValue(*property, SplineOf(p0, own, p2, p3, static_cast<float>(fraction)));
        return;
    }
    // The call is virtual, so the rules of the key's class apply. A spline key at the end of the
    // list arrives here with an empty next and writes its own value.
    key.Interpolate(property, hasNext ? keys[index + 1] : nullptr, fraction);
}

// Stores value when it differs and raises the notice for its field.
template <class T>
void StoreCaptured(CKey& key, T& member, const T& value, const FieldRef& field) {
    if (SameValue(member, value))
        return;
    // The member is written before the notice goes out, so that a handler reading the key sees the
    // new value.
    member = value;
    key.NotifyPropertyChanged(field);
}

// Takes the property's value into member, notifying through field when it
// changed.
template <class T>
void CaptureInto(CKey& key, const std::shared_ptr<IProperty>& property, T& member, const FieldRef& field) {
    if (!property)
        return;
    // Starting from the current member means that a read which leaves value untouched compares as
    // unchanged, so nothing is stored and no notice is raised.
    T value = member;
    ReadKeyValue(*property, value);
    StoreCaptured(key, member, value, field);
}

template <class T>
void ApplyTo(const std::shared_ptr<IProperty>& property, const T& value) {
    if (property)
        WriteKeyValue(*property, value);
}

} // namespace
} // namespace KeyFile


// --- registration -------------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CActionKey, 12) {}

ORVEX_REGISTER_CLASS(CKey, 0) {
    // The name "Time Offset" is compared as text in CKey::OnPropertyChanged, so renaming the field
    // here alone would stop the track from being sorted again. The blend mode has no Ref because
    // SetBlendMode raises no notice.
    b.Field("Time Offset", &CKey::m_timeOffset)
        .Desc("Delay of the key in relation to the start of the scenario.")
        .Precision(2)
        .Step(0.5f)
        .Ref(KeyFile::s_timeOffsetField);
    b.Field("Blend Mode", &CKey::m_blendMode)
        .Desc("The texture will blend with the background using the selected method.")
        .Flags(KeyFile::kChoiceFieldFlag)
        .Extra(0);
}

// Registers no field of its own. The two derived classes each expose the inherited m_value as
// "Position", with their own description and editing settings.
ORVEX_REGISTER_CLASS(CKeyBaseFloat, 0) {}

ORVEX_REGISTER_CLASS(CKeyFloat, 0) {
    b.Field("Position", &CKeyFloat::m_value).Desc("Target value to be set at this keyframe.");
}

ORVEX_REGISTER_CLASS(CKeyAngle, 0) {
    b.Field("Position", &CKeyAngle::m_value)
        .Desc("Target rotation in degrees to be set at this keyframe.")
        .Precision(2)
        .Step(1.0f)
        .Flags(FIELDFLAG_RADIANS);
}

ORVEX_REGISTER_CLASS(CKeyBool, 0) {
    b.Field("State", &CKeyBool::m_state)
        .Desc("Target state to be set at this keyframe.")
        .Ref(KeyFile::s_boolStateField);
}

ORVEX_REGISTER_CLASS(CKeyColor, 0) {
    b.Field("Color", &CKeyColor::m_color)
        .Desc("Target color value to be set at this keyframe. Select the color value from the pallete or edit the "
              "primaries directly.")
        .Ref(KeyFile::s_colorField);
}

ORVEX_REGISTER_CLASS(CKeyVec2, 0) {
    b.Field("Position", &CKeyVec2::m_position)
        .Desc("Target value to be set at this keyframe.")
        .Ref(KeyFile::s_vec2Field);
}

ORVEX_REGISTER_CLASS(CKeyVec3, 0) {
    b.Field("Position", &CKeyVec3::m_position)
        .Desc("Target value to be set at this keyframe.")
        .Ref(KeyFile::s_vec3Field);
}

ORVEX_REGISTER_CLASS(CKeyQuaternion, 0) {
    b.Field("Rotation", &CKeyQuaternion::m_rotation)
        .Desc("Target rotation in degrees to be set at this keyframe.")
        .Ref(KeyFile::s_rotationField);
}

ORVEX_REGISTER_CLASS(CKeyString, 0) {
    b.Field("State", &CKeyString::m_state).Desc("State to be set at this keyframe.").Ref(KeyFile::s_textField);
}

// "OnFire" must match the name that CKeyFireAction::Fire passes to FireEventActions. The class
// registers no value, and its capture, apply and blend methods remain the empty ones of CKey.
ORVEX_REGISTER_CLASS(CKeyFireAction, 0) { b.Event("Events", "OnFire").Flags(KeyFile::kEventListFieldFlag); }

// --- CActionKey, CKey ---------------------------------------------------------------------------

std::shared_ptr<ITrack> CActionKey::GetParentTrack() const { return std::dynamic_pointer_cast<ITrack>(GetParent()); }

void CKey::SetTime(float time) {
    // An unchanged time returns early, which spares the track a needless sort. Otherwise the time
    // is stored first, so that a sort triggered by the notice already works with the new value.
    if (SameValue(m_timeOffset, time))
        return;
    m_timeOffset = time;
    NotifyPropertyChanged(KeyFile::s_timeOffsetField);
}

// CKey holds no typed value, so these fallbacks refer to the file's constants. A caller that must
// tell a real value from a default uses the TryGet methods, which return false here.
const color& CKey::GetColor() const { return KeyFile::kNoColor; }
const quaternion& CKey::GetQuaternion() const { return KeyFile::kIdentity; }
const std::string& CKey::GetString() const { return KeyFile::kNoText; }
const vec2& CKey::GetVec2() const { return KeyFile::kNoVec2; }
const vec3& CKey::GetVec3() const { return KeyFile::kNoVec3; }

void CKey::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    if (!property || property->GetName() != "Time Offset")
        return;
    // A key without a parent track skips the sort. Sorting can move entries, so an index into the
    // track's list should not be kept across a change of time.
    if (std::shared_ptr<ITrack> track = GetParentTrack())
        track->SortEntries();
}

// --- floats and angles --------------------------------------------------------------------------

void CKeyBaseFloat::CaptureValue(const std::shared_ptr<IProperty>& property) {
    // Bypasses CaptureInto, as the float fields have no FieldRef to notify through. Listeners are
    // not told of the new value.
    if (property)
        property->GetFloat(m_value);
}

bool CKeyBaseFloat::TryGetFloat(float& out) const {
    out = m_value;
    return true;
}

void CKeyBaseFloat::ApplyValue(const std::shared_ptr<IProperty>& property) { KeyFile::ApplyTo(property, m_value); }

// The comparison is exact, with no tolerance. A key of a type without a float reads as 0.0f, so it
// equals a float key that holds 0.
bool CKeyBaseFloat::IsEqual(const std::shared_ptr<CKey>& other) const { return other && other->GetFloat() == m_value; }

void CKeyBaseFloat::Evaluate(const std::shared_ptr<IProperty>& property, const KeyList& keys, unsigned index,
                             double fraction) {
    // Passing *this lets the template read this key's blend mode and come back to its Interpolate
    // when no spline applies.
    KeyFile::EvaluateList(*this, m_value, property, keys, index, fraction);
}

void CKeyBaseFloat::Interpolate(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                                double fraction) {
    KeyFile::InterpolateSegment(property, m_value, m_blendMode, next, fraction);
}

// --- booleans -----------------------------------------------------------------------------------

void CKeyBool::CaptureValue(const std::shared_ptr<IProperty>& property) {
    KeyFile::CaptureInto(*this, property, m_state, KeyFile::s_boolStateField);
}

bool CKeyBool::TryGetBool(bool& out) const {
    out = m_state;
    return true;
}

void CKeyBool::ApplyValue(const std::shared_ptr<IProperty>& property) { KeyFile::ApplyTo(property, m_state); }

bool CKeyBool::IsEqual(const std::shared_ptr<CKey>& other) const { return other && other->GetBool() == m_state; }

void CKeyBool::Evaluate(const std::shared_ptr<IProperty>& property, const KeyList& keys, unsigned index,
                        double fraction) {
    const bool hasNext = static_cast<size_t>(index) + 1 < keys.size();
    // The next key and fraction are passed on although CKeyBool::Interpolate ignores both; an
    // override in a derived class would receive them.
    Interpolate(property, hasNext ? keys[index + 1] : nullptr, fraction);
}

void CKeyBool::Interpolate(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>&, double) {
    if (property)
        property->SetBool(m_state);
}

void CKeyBool::RefreshEditorHints() {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The lock concerns only the editor, so a key without a hierarchy, or in one that is not an
    // editor hierarchy, is left alone.
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return;
    if (std::shared_ptr<IProperty> mode = FindProperty("Blend Mode", std::string()))
        mode->SetEditorLock(true);
}

void CKeyBool::OnCreatedInHierarchy(bool loadedFromFile) {
    CKey::OnCreatedInHierarchy(loadedFromFile);
    // A key read from a file keeps the mode the file gives (or the class
    // default when the file leaves it out).
    if (loadedFromFile)
        return;
    // Replaces the class default of linear, which has no meaning for a state that cannot be
    // blended. The member is set directly, so no notice is raised.
    m_blendMode = KEYBLEND_HOLD;
    RefreshEditorHints();
}

void CKeyBool::OnLoaded() {
    CKey::OnLoaded();
    // Loaded keys return early from OnCreatedInHierarchy, so this is where they get their editor
    // lock. Their blend mode stays as it was read.
    RefreshEditorHints();
}

// --- colours ------------------------------------------------------------------------------------

void CKeyColor::CaptureValue(const std::shared_ptr<IProperty>& property) {
    KeyFile::CaptureInto(*this, property, m_color, KeyFile::s_colorField);
}

bool CKeyColor::TryGetColor(color& out) const {
    out = m_color;
    return true;
}

void CKeyColor::ApplyValue(const std::shared_ptr<IProperty>& property) { KeyFile::ApplyTo(property, m_color); }

// A key of another type reads as kNoColor, so it equals a colour key whose four channels are all
// 0.
bool CKeyColor::IsEqual(const std::shared_ptr<CKey>& other) const { return other && other->GetColor() == m_color; }

void CKeyColor::Evaluate(const std::shared_ptr<IProperty>& property, const KeyList& keys, unsigned index,
                         double fraction) {
    KeyFile::EvaluateList(*this, m_color, property, keys, index, fraction);
}

void CKeyColor::Interpolate(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                            double fraction) {
    // Alpha blends like the other channels: in linear mode, from 1 to 0 at fraction 0.25 gives
    // 0.75.
    KeyFile::InterpolateSegment(property, m_color, m_blendMode, next, fraction);
}

// --- 2-D vectors --------------------------------------------------------------------------------

void CKeyVec2::CaptureValue(const std::shared_ptr<IProperty>& property) {
    KeyFile::CaptureInto(*this, property, m_position, KeyFile::s_vec2Field);
}

bool CKeyVec2::TryGetVec2(vec2& out) const {
    out = m_position;
    return true;
}

void CKeyVec2::ApplyValue(const std::shared_ptr<IProperty>& property) { KeyFile::ApplyTo(property, m_position); }

bool CKeyVec2::IsEqual(const std::shared_ptr<CKey>& other) const { return other && other->GetVec2() == m_position; }

// Uses the same compare, store and notify step as CaptureValue, so setting an equal vector stays
// silent.
void CKeyVec2::SetValue(const vec2& value) { KeyFile::StoreCaptured(*this, m_position, value, KeyFile::s_vec2Field); }

void CKeyVec2::Evaluate(const std::shared_ptr<IProperty>& property, const KeyList& keys, unsigned index,
                        double fraction) {
    KeyFile::EvaluateList(*this, m_position, property, keys, index, fraction);
}

void CKeyVec2::Interpolate(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                           double fraction) {
    KeyFile::InterpolateSegment(property, m_position, m_blendMode, next, fraction);
}

// --- 3-D vectors --------------------------------------------------------------------------------

void CKeyVec3::CaptureValue(const std::shared_ptr<IProperty>& property) {
    KeyFile::CaptureInto(*this, property, m_position, KeyFile::s_vec3Field);
}

bool CKeyVec3::TryGetVec3(vec3& out) const {
    out = m_position;
    return true;
}

void CKeyVec3::ApplyValue(const std::shared_ptr<IProperty>& property) { KeyFile::ApplyTo(property, m_position); }

bool CKeyVec3::IsEqual(const std::shared_ptr<CKey>& other) const { return other && other->GetVec3() == m_position; }

void CKeyVec3::Evaluate(const std::shared_ptr<IProperty>& property, const KeyList& keys, unsigned index,
                        double fraction) {
    KeyFile::EvaluateList(*this, m_position, property, keys, index, fraction);
}

void CKeyVec3::Interpolate(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                           double fraction) {
    KeyFile::InterpolateSegment(property, m_position, m_blendMode, next, fraction);
}

// --- rotations ----------------------------------------------------------------------------------

void CKeyQuaternion::CaptureValue(const std::shared_ptr<IProperty>& property) {
    KeyFile::CaptureInto(*this, property, m_rotation, KeyFile::s_rotationField);
}

void CKeyQuaternion::ApplyValue(const std::shared_ptr<IProperty>& property) { KeyFile::ApplyTo(property, m_rotation); }

bool CKeyQuaternion::IsEqual(const std::shared_ptr<CKey>& other) const {
    return other && other->GetQuaternion() == m_rotation;
}

void CKeyQuaternion::Evaluate(const std::shared_ptr<IProperty>& property, const KeyList& keys, unsigned index,
                              double fraction) {
    // In spline mode this reaches the Squad overload of SplineOf. The first key acts as its own
    // previous rotation, and in the last segment the next key also serves as the one after it.
    KeyFile::EvaluateList(*this, m_rotation, property, keys, index, fraction);
}

void CKeyQuaternion::Interpolate(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                                 double fraction) {
    // Linear mode resolves to the quaternion overload of BlendOf and so to Slerp; blending the
    // four components separately would not keep the rotation at unit length.
    KeyFile::InterpolateSegment(property, m_rotation, m_blendMode, next, fraction);
}

// --- texts --------------------------------------------------------------------------------------

void CKeyString::CaptureValue(const std::shared_ptr<IProperty>& property) {
    KeyFile::CaptureInto(*this, property, m_state, KeyFile::s_textField);
}

bool CKeyString::TryGetString(std::string& out) const {
    out = m_state;
    return true;
}

void CKeyString::ApplyValue(const std::shared_ptr<IProperty>& property) { KeyFile::ApplyTo(property, m_state); }

bool CKeyString::IsEqual(const std::shared_ptr<CKey>& other) const { return other && other->GetString() == m_state; }

void CKeyString::Evaluate(const std::shared_ptr<IProperty>& property, const KeyList& keys, unsigned index,
                          double fraction) {
    // EvaluateList cannot be used for texts, as ValueOf and the blends have no string form. Spline
    // mode therefore holds, just as linear does.
    const bool hasNext = static_cast<size_t>(index) + 1 < keys.size();
    Interpolate(property, hasNext ? keys[index + 1] : nullptr, fraction);
}

void CKeyString::Interpolate(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                             double fraction) {
    if (!property)
        return;
    // Uses the same threshold as the numeric keys: at 0.49 the own text is written, at 0.5 the
    // next one. The last key has no next and keeps its own text.
    if (next && m_blendMode == KEYBLEND_SWITCH && fraction >= 0.5)
        property->SetString(next->GetString());
    else
        property->SetString(m_state);
}

void CKeyString::OnCreatedInHierarchy(bool loadedFromFile) {
    CKey::OnCreatedInHierarchy(loadedFromFile);
    // Linear, the class default, would hold a text as well, so this changes the stored mode but
    // not what Interpolate writes.
    if (!loadedFromFile)
        m_blendMode = KEYBLEND_HOLD;
}

} // namespace Orvex
