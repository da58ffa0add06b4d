/*
 * Wraps one field of one reflected object in a handle that reads, compares and writes the value,
 * and tells the object when a write went through. Handles hold weak pointers, so calls lock object
 * and field first and fall back to a neutral answer when either has gone. Single values are
 * written by cFieldProperty::SetValue and lists by cVectorFieldProperty::Change; both then call
 * NotifyChanged, which reaches the owner interface through Deliver. Handles have to come from
 * MakeFieldProperty, which sets the self pointer that notices pass on.
 */
#include "core/rtti/FieldProperty.h"

#include "core/rtti/ClassField.h"
#include "core/rtti/Log.h"
#include "core/rtti/Reference.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/SameValue.h"
#include "core/rtti/TypeInfo.h"
#include "core/rtti/Values.h"

#include <cstddef>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <set>
#include <string>
#include <typeinfo>

namespace Orvex {

namespace FieldPropertyFile {
namespace {

// Radians shown in degrees: 180 / 3.14, the editor's long-standing factor.
constexpr float kDegreesPerRadian = 57.32484f;

// Sideways cast from the reflected base to the owner interface; it gives null for a class that
// does not implement it, and such objects get no notices.
IPropertyOwner* OwnerOf(CRttiClass& object) { return dynamic_cast<IPropertyOwner*>(&object); }

// A property-changed handler may write properties, whose notices may reach
// handlers that write again. A chain of handlers that never settles (a value
// written back that never compares equal to itself, two properties that keep
// correcting each other) would recurse until the stack runs out: notices
// nested deeper than this are dropped, with one log line per property.
constexpr int kMaxNoticeDepth = 64;
thread_local int t_noticeDepth = 0;

// Calls the owner's handler one level deeper. Depths 0 to 63 are delivered and a notice arriving
// at depth 64 is dropped; by then the value has already been written and stays.
void Deliver(IPropertyOwner& owner, CRttiClass& object, const std::shared_ptr<IProperty>& property) {
    if (t_noticeDepth >= kMaxNoticeDepth) {
        // The key is class name plus full property name, so objects of one class share a log line,
        // per thread. The property named is the one that hit the limit, which need not have
        // started the chain.
        thread_local std::set<std::string> reported;
        const std::string name = object.GetClassName() + "." + (property ? property->GetFullName() : std::string());
        if (reported.insert(name).second)
            LogWarning("Property \"%s\" of %s keeps changing itself; the change notice is dropped",
                       property ? property->GetFullName().c_str() : "", object.GetClassName().c_str());
        return;
    }
    ++t_noticeDepth;
    owner.OnPropertyChanged(property);
    --t_noticeDepth;
}

// Whether the member already holds the variant's value, NaN over NaN
// counting as held (the field's own comparison is exact, and NaN never
// equals itself).
bool HoldsNaNOf(const CClassField& field, const CRttiClass& object, const IVariant& value) {
    const void* address = field.GetConstAddress(&object);
    if (!address)
        return false;
    // The floating-point types are handled here; other types answer false and rely on the exact
    // comparison SetValue makes first.
    switch (field.GetValueType()) {
    case VT_FLOAT: {
        float read = 0.0f;
        // With NaN stored and NaN written the answer is true; an ordinary number fails the isnan
        // test, as the exact comparison already covers it.
        return value.AsFloat(&read) && std::isnan(read) && SameValue(*static_cast<const float*>(address), read);
    }
    case VT_DOUBLE: {
        double read = 0.0;
        return value.AsDouble(&read) && std::isnan(read) && SameValue(*static_cast<const double*>(address), read);
    }
    case VT_VEC2: {
        vec2 read;
        return value.AsVec2(&read) && SameValue(*static_cast<const vec2*>(address), read);
    }
    case VT_VEC3: {
        vec3 read;
        return value.AsVec3(&read) && SameValue(*static_cast<const vec3*>(address), read);
    }
    case VT_COLOR: {
        color read;
        return value.AsColor(&read) && SameValue(*static_cast<const color*>(address), read);
    }
    case VT_QUATERNION: {
        quaternion read;
        return value.AsQuaternion(&read) && SameValue(*static_cast<const quaternion*>(address), read);
    }
    default:
        return false;
    }
}

} // namespace
} // namespace FieldPropertyFile

// Returns the owner's tag, or 0 for an object without the owner interface. Only the cast is
// cached; the tag itself is read from the object on each call.
uint32_t GetPropertyTag(const CRttiClass& object) {
    // The cast to the owner interface moves the address by the same amount
    // for every object of one dynamic class (or fails for all of them): the
    // answers for the last few classes asked are kept per thread, as loaders
    // ask for objects of a handful of classes in turn.
    struct KnownCast {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool owner = false;
    };
    // Sixteen slots filled in rotation: after slot 15 the index wraps to 0, so a seventeenth class
    // replaces the oldest entry, and a later request for the replaced class does the cast again.
    struct KnownCasts {
        KnownCast casts[16];
        unsigned next = 0;
    };
    thread_local KnownCasts known;
    const std::type_info& type = typeid(object);
    const char* base = reinterpret_cast<const char*>(&object);
    const KnownCast* cast = nullptr;
    for (const KnownCast& k : known.casts) {
        // Comparing addresses is enough: empty slots hold null and never match, and a type_info
        // duplicated at another address merely costs one more slot.
        if (k.type == &type) {
            cast = &k;
            break;
        }
    }
    if (!cast) {
        KnownCast& k = known.casts[known.next];
        known.next = (known.next + 1) % std::size(known.casts);
        const auto* owner = dynamic_cast<const IPropertyOwner*>(&object);
        k.owner = owner != nullptr;
        k.offset = owner ? reinterpret_cast<const char*>(owner) - base : 0;
        k.type = &type;
        cast = &k;
    }
    if (!cast->owner)
        return 0;
    // Applies the remembered distance to this object's address. This works only because the base
    // pointer here and the one used when the slot was filled are both CRttiClass addresses within
    // the same dynamic class.
    return reinterpret_cast<const IPropertyOwner*>(base + cast->offset)->GetPropertyTag();
}

// Announces a change for callers that have no handle, building a fresh one for the notice. It
// writes and compares nothing itself, and builds nothing when there is no owner to tell.
void SendPropertyChanged(CRttiClass& object, const std::shared_ptr<CClassField>& field) {
    IPropertyOwner* owner = FieldPropertyFile::OwnerOf(object);
    if (!owner || !field)
        return;
    FieldPropertyFile::Deliver(*owner, object, MakeFieldProperty(object, field));
}

std::shared_ptr<IProperty> MakeFieldProperty(CRttiClass& object, const std::shared_ptr<CClassField>& field) {
    if (!field)
        return nullptr;
    std::shared_ptr<cFieldPropertyBase> handle;
    if (field->IsVector())
        handle = std::make_shared<cVectorFieldProperty>(object, field);
    else
        handle = std::make_shared<cFieldProperty>(object, field);
    // The handle can only learn its shared pointer after make_shared has returned. Without this
    // step NotifyChanged would pass a null property to the handler.
    handle->SetSelf(handle);
    return handle;
}

// ---------------------------------------------------------------------------
// cFieldPropertyBase
// ---------------------------------------------------------------------------

cFieldPropertyBase::cFieldPropertyBase(CRttiClass& object, const std::shared_ptr<CClassField>& field)
    : m_object(object.weak_from_this()), m_field(field) {}

std::string cFieldPropertyBase::GetName() const {
    std::shared_ptr<CClassField> field = m_field.lock();
    return field ? field->GetName() : std::string();
}

int cFieldPropertyBase::GetKind() const {
    std::shared_ptr<CClassField> field = m_field.lock();
    return field ? field->GetKind() : 1;
}

// Editor group and prefix are two separate things on the field: this returns the group, while
// GetGroup below returns the prefix.
std::string cFieldPropertyBase::GetEditorGroup() const {
    std::shared_ptr<CClassField> field = m_field.lock();
    return field ? field->GetGroup() : std::string();
}

std::string cFieldPropertyBase::GetGroup() const {
    std::shared_ptr<CClassField> field = m_field.lock();
    return field ? field->GetPrefix() : std::string();
}

std::string cFieldPropertyBase::GetObjectClassName() const {
    std::shared_ptr<CRttiClass> object = m_object.lock();
    return object ? object->GetClassName() : std::string();
}

std::string cFieldPropertyBase::GetDescription() const {
    std::shared_ptr<CClassField> field = m_field.lock();
    return field ? field->GetDescription() : std::string();
}

std::string cFieldPropertyBase::GetFullName() const {
    std::shared_ptr<CClassField> field = m_field.lock();
    return field ? field->GetFullName() : std::string();
}

// The flag counts only on a string field, so the same bit on a field of another type is ignored.
// IsFontName and IsText follow the same rule.
bool cFieldPropertyBase::IsFileName() const {
    std::shared_ptr<CClassField> field = m_field.lock();
    return field && field->GetValueType() == VT_STRING && (field->GetFlags() & FIELDFLAG_FILE_NAME);
}

bool cFieldPropertyBase::IsFontName() const {
    std::shared_ptr<CClassField> field = m_field.lock();
    return field && field->GetValueType() == VT_STRING && (field->GetFlags() & FIELDFLAG_FONT_NAME);
}

bool cFieldPropertyBase::IsText() const {
    std::shared_ptr<CClassField> field = m_field.lock();
    return field && field->GetValueType() == VT_STRING && (field->GetFlags() & FIELDFLAG_TEXT_KEY);
}

bool cFieldPropertyBase::TestFlags(uint32_t mask) const { return (GetFlags() & mask) != 0; }

bool cFieldPropertyBase::IsList() const {
    std::shared_ptr<CClassField> field = m_field.lock();
    return field && field->IsVector();
}

uint32_t cFieldPropertyBase::GetFlags() const {
    std::shared_ptr<CClassField> field = m_field.lock();
    return field ? field->GetFlags() : 0;
}

int32_t cFieldPropertyBase::GetValueType() const {
    std::shared_ptr<CClassField> field = m_field.lock();
    return field ? field->GetValueType() : 0;
}

// The by-value getters do not report whether the read worked. The cFieldProperty readers leave the
// argument alone when the object has gone, so the caller then sees the starting 0 and cannot tell
// it from a stored one.
int32_t cFieldPropertyBase::GetIntValue() const {
    int32_t value = 0;
    GetInt(value);
    return value;
}

float cFieldPropertyBase::GetFloatValue() const {
    float value = 0.0f;
    GetFloat(value);
    return value;
}

double cFieldPropertyBase::GetDoubleValue() const {
    double value = 0.0;
    GetDouble(value);
    return value;
}

bool cFieldPropertyBase::GetBoolValue() const {
    bool value = false;
    GetBool(value);
    return value;
}

std::string cFieldPropertyBase::GetStringValue() const {
    std::string value;
    GetString(value);
    return value;
}

LORQ_GUID cFieldPropertyBase::GetGuidValue() const {
    LORQ_GUID value;
    GetGuid(value);
    return value;
}

vec2 cFieldPropertyBase::GetVec2Value() const {
    vec2 value;
    GetVec2(value);
    return value;
}

vec3 cFieldPropertyBase::GetVec3Value() const {
    vec3 value;
    GetVec3(value);
    return value;
}

quaternion cFieldPropertyBase::GetQuaternionValue() const {
    quaternion value;
    GetQuaternion(value);
    return value;
}

color cFieldPropertyBase::GetColorValue() const {
    color value;
    GetColor(value);
    return value;
}

bool cFieldPropertyBase::IsFlagged() const { return (GetFlags() & FIELDFLAG_MARKED) != 0; }

std::vector<std::string> cFieldPropertyBase::GetValueList() const {
    const std::vector<std::string>* source = GetValueSource();
    return source ? *source : std::vector<std::string>();
}

// Writes the list entry at the index; with three entries 0 to 2 are accepted, while -1 and 3 do
// nothing. The local copy keeps the chosen text alive during the write and its notice, even if a
// handler alters the source list.
void cFieldPropertyBase::SelectValue(int index) {
    std::vector<std::string> items = GetValueList();
    if (index >= 0 && static_cast<size_t>(index) < items.size())
        SetCString(items[static_cast<size_t>(index)].c_str());
}

int cFieldPropertyBase::GetPrecision() const {
    std::shared_ptr<CClassField> field = m_field.lock();
    return field ? field->GetPrecision() : 0;
}

float cFieldPropertyBase::GetStep() const {
    std::shared_ptr<CClassField> field = m_field.lock();
    return field ? field->GetStep() : 1.0f;
}

// Factor from stored to shown value. A radians field holding 1.57 shows as about 90; dividing an
// entered number by the same factor leads back to the stored one.
float cFieldPropertyBase::GetDisplayScale() const {
    return TestFlags(FIELDFLAG_RADIANS) ? FieldPropertyFile::kDegreesPerRadian : 1.0f;
}

std::string cFieldPropertyBase::GetFileFilter() const {
    std::shared_ptr<CClassField> field = m_field.lock();
    return field ? field->GetFileFilter() : std::string();
}

// False can also mean that the object or field has gone, so it does not prove that the value
// differs from the default.
bool cFieldPropertyBase::IsDefault() const {
    std::shared_ptr<CRttiClass> object = m_object.lock();
    std::shared_ptr<CClassField> field = m_field.lock();
    return object && field && field->IsDefault(object.get());
}

std::string cFieldPropertyBase::GetExtraText() const {
    std::shared_ptr<CRttiClass> object = m_object.lock();
    std::shared_ptr<CClassField> field = m_field.lock();
    return object && field ? field->GetExtraText() : std::string();
}

// Asks the candidate whether it is a kind of the target, not the reverse. Fields that are not
// references have no target and accept nothing.
bool cFieldPropertyBase::AcceptsClass(const CTypeInfo* type) const {
    std::shared_ptr<CTypeInfo> target = GetTargetClass();
    return type && target && type->IsKindOf(target.get());
}

std::shared_ptr<CTypeInfo> cFieldPropertyBase::GetTargetClass() const {
    std::shared_ptr<CClassField> field = m_field.lock();
    if (!field || field->GetValueType() != VT_REFERENCE)
        return nullptr;
    return field->GetValueTypeInfo();
}

bool cFieldPropertyBase::GetText(std::string& out) const {
    std::shared_ptr<CRttiClass> object = m_object.lock();
    std::shared_ptr<CClassField> field = m_field.lock();
    return object && field && field->GetText(object.get(), out);
}

// Compares the values, not the identity of the handles. All four pointers stay locked during the
// comparison, and a handle whose object or field has gone equals nothing, itself included.
bool cFieldPropertyBase::IsEqual(const IProperty& other) const {
    const auto* handle = dynamic_cast<const cFieldPropertyBase*>(&other);
    if (!handle)
        return false;
    std::shared_ptr<CRttiClass> object = m_object.lock();
    std::shared_ptr<CClassField> field = m_field.lock();
    std::shared_ptr<CRttiClass> otherObject = handle->m_object.lock();
    std::shared_ptr<CClassField> otherField = handle->m_field.lock();
    if (!object || !field || !otherObject || !otherField)
        return false;
    return field->IsEqual(object.get(), otherField.get(), otherObject.get());
}

void cFieldPropertyBase::RemapReferences(const GuidRemap& remap) {
    std::shared_ptr<CRttiClass> object = m_object.lock();
    std::shared_ptr<CClassField> field = m_field.lock();
    if (object && field)
        field->RemapReferences(object.get(), remap);
}

// Passes this very handle to the owner. The locked pointer lasts until the handler returns, so the
// handle survives even if the handler drops the other references to it.
void cFieldPropertyBase::NotifyChanged(CRttiClass& object) {
    if (IPropertyOwner* owner = FieldPropertyFile::OwnerOf(object))
        FieldPropertyFile::Deliver(*owner, object, m_self.lock());
}

// ---------------------------------------------------------------------------
// cFieldProperty
// ---------------------------------------------------------------------------

cFieldProperty::cFieldProperty(CRttiClass& object, const std::shared_ptr<CClassField>& field)
    : cFieldPropertyBase(object, field) {
    // The view is made for this object's address, so reads have to go through View, which holds it
    // back once HasObject fails.
    if (field)
        m_view = field->CreateVariant(&object);
}

const IVariant* cFieldProperty::View() const { return HasObject() ? m_view.get() : nullptr; }

// Without a view the argument keeps its old content, so the caller has to initialise it. The other
// readers below do the same.
void cFieldProperty::GetColor(color& out) const {
    if (const IVariant* view = View())
        view->AsColor(&out);
}

void cFieldProperty::GetQuaternion(quaternion& out) const {
    if (const IVariant* view = View())
        view->AsQuaternion(&out);
}

void cFieldProperty::GetVec3(vec3& out) const {
    if (const IVariant* view = View())
        view->AsVec3(&out);
}

void cFieldProperty::GetVec2(vec2& out) const {
    if (const IVariant* view = View())
        view->AsVec2(&out);
}

void cFieldProperty::GetGuid(LORQ_GUID& out) const {
    if (const IVariant* view = View())
        view->AsGuid(&out);
}

void cFieldProperty::GetString(std::string& out) const {
    if (const IVariant* view = View())
        view->AsText(&out);
}

void cFieldProperty::GetDouble(double& out) const {
    if (const IVariant* view = View())
        view->AsDouble(&out);
}

void cFieldProperty::GetFloat(float& out) const {
    if (const IVariant* view = View())
        view->AsFloat(&out);
}

void cFieldProperty::GetInt(int32_t& out) const {
    if (const IVariant* view = View())
        view->AsInt(&out);
}

void cFieldProperty::GetBool(bool& out) const {
    if (const IVariant* view = View())
        view->AsBool(&out);
}

// The setters wrap the argument in a variant of its own type and leave the rest to SetValue. The
// cast is there because the variant takes a non-const pointer; SetValue itself accepts the variant
// as const.
bool cFieldProperty::SetColor(const color& value) {
    CVariantImpl<color> variant(const_cast<color*>(&value));
    return SetValue(&variant);
}

bool cFieldProperty::SetQuaternion(const quaternion& value) {
    CVariantImpl<quaternion> variant(const_cast<quaternion*>(&value));
    return SetValue(&variant);
}

bool cFieldProperty::SetVec3(const vec3& value) {
    CVariantImpl<vec3> variant(const_cast<vec3*>(&value));
    return SetValue(&variant);
}

bool cFieldProperty::SetVec2(const vec2& value) {
    CVariantImpl<vec2> variant(const_cast<vec2*>(&value));
    return SetValue(&variant);
}

bool cFieldProperty::SetGuid(const LORQ_GUID& value) {
    CVariantImpl<LORQ_GUID> variant(const_cast<LORQ_GUID*>(&value));
    return SetValue(&variant);
}

bool cFieldProperty::SetString(const std::string& value) {
    CVariantImpl<std::string> variant(const_cast<std::string*>(&value));
    return SetValue(&variant);
}

bool cFieldProperty::SetCString(const char* value) {
    if (!value)
        return false;
    return SetString(std::string(value));
}

bool cFieldProperty::SetDouble(double value) {
    CVariantImpl<double> variant(&value);
    return SetValue(&variant);
}

bool cFieldProperty::SetFloat(float value) {
    CVariantImpl<float> variant(&value);
    return SetValue(&variant);
}

bool cFieldProperty::SetInt(int32_t value) {
    CVariantImpl<int> variant(&value);
    return SetValue(&variant);
}

bool cFieldProperty::SetBool(bool value) {
    CVariantImpl<bool> variant(&value);
    return SetValue(&variant);
}

std::shared_ptr<IVariant> cFieldProperty::GetValueCopy() const {
    const IVariant* view = View();
    return view ? view->Clone() : nullptr;
}

bool cFieldProperty::SetValue(const IVariant* value) {
    std::shared_ptr<CRttiClass> object = m_object.lock();
    std::shared_ptr<CClassField> field = m_field.lock();
    if (!object || !field || !value)
        return false;
    // Ends chains of handlers that write back what is already stored. NaN needs the second test,
    // for the first never finds it equal and a handler writing it back would repeat until the
    // depth limit.
    if (field->EqualsVariant(object.get(), *value) || FieldPropertyFile::HoldsNaNOf(*field, *object, *value))
        return true;
    if (!field->SetFromVariant(object.get(), *value, GetPropertyTag(*object)))
        return false;
    // Comes after the write so that handlers read the new value. The local pointers keep object
    // and field alive until the handler is done.
    NotifyChanged(*object);
    return true;
}

// ---------------------------------------------------------------------------
// cVectorFieldProperty
// ---------------------------------------------------------------------------

template <class Operation>
bool cVectorFieldProperty::Change(Operation&& operation) {
    // Common path of the list writes: run the operation with the object's tag and send one notice
    // if it succeeded. Nothing is compared with the old content here, so whether an equal element
    // counts as a change depends on the field's result.
    std::shared_ptr<CRttiClass> object = m_object.lock();
    std::shared_ptr<CClassField> field = m_field.lock();
    if (!object || !field)
        return false;
    if (!operation(*field, object.get(), GetPropertyTag(*object)))
        return false;
    NotifyChanged(*object);
    return true;
}

bool cVectorFieldProperty::IsReferenceList(const CClassField& field) const {
    return field.GetValueType() == VT_REFERENCE;
}

bool cVectorFieldProperty::GetElementId(uint32_t index, LORQ_GUID& out) const {
    std::shared_ptr<CRttiClass> object = m_object.lock();
    std::shared_ptr<CClassField> field = m_field.lock();
    // The type test has to come before the read: GetElement writes through an untyped pointer, and
    // a base_reference_ptr is right only for a reference list.
    if (!object || !field || !IsReferenceList(*field))
        return false;
    base_reference_ptr element;
    if (!field->GetElement(object.get(), index, &element))
        return false;
    out = element.GetGuid();
    return true;
}

// The caller names the type that out points to, and it has to match the element type exactly;
// nothing is converted, so an int buffer for a float list gives false.
bool cVectorFieldProperty::GetElement(uint32_t index, void* out, int32_t valueType) const {
    std::shared_ptr<CRttiClass> object = m_object.lock();
    std::shared_ptr<CClassField> field = m_field.lock();
    if (!object || !field || valueType != field->GetValueType())
        return false;
    return field->GetElement(object.get(), index, out);
}

bool cVectorFieldProperty::GetElementText(uint32_t index, std::string& out) const {
    std::shared_ptr<CRttiClass> object = m_object.lock();
    std::shared_ptr<CClassField> field = m_field.lock();
    return object && field && field->GetElementText(object.get(), index, out);
}

bool cVectorFieldProperty::SetElementId(uint32_t index, const LORQ_GUID& id) {
    base_reference_ptr element(id);
    return Change([&](CClassField& field, CRttiClass* object, uint32_t tag) {
        return IsReferenceList(field) && field.SetElement(object, index, &element, tag);
    });
}

// As in GetElement, the stated type guards the untyped pointer; a mismatch returns false and sends
// no notice.
bool cVectorFieldProperty::SetElement(uint32_t index, const void* element, int32_t valueType) {
    return Change([&](CClassField& field, CRttiClass* object, uint32_t tag) {
        return valueType == field.GetValueType() && field.SetElement(object, index, element, tag);
    });
}

bool cVectorFieldProperty::SetElementFromText(uint32_t index, const std::string& text) {
    return Change([&](CClassField& field, CRttiClass* object, uint32_t tag) {
        return field.SetElementFromText(object, index, text, tag);
    });
}

bool cVectorFieldProperty::InsertElementId(uint32_t index, const LORQ_GUID& id) {
    base_reference_ptr element(id);
    return Change([&](CClassField& field, CRttiClass* object, uint32_t tag) {
        return IsReferenceList(field) && field.InsertElement(object, index, &element, tag);
    });
}

bool cVectorFieldProperty::InsertElement(uint32_t index, const void* element, int32_t valueType) {
    return Change([&](CClassField& field, CRttiClass* object, uint32_t tag) {
        return valueType == field.GetValueType() && field.InsertElement(object, index, element, tag);
    });
}

// The field call takes no tag here, so the lambda leaves that argument unnamed; the erase, move
// and resize operations do likewise.
bool cVectorFieldProperty::InsertDefaultElement(uint32_t index) {
    return Change(
        [&](CClassField& field, CRttiClass* object, uint32_t) { return field.InsertDefaultElement(object, index); });
}

bool cVectorFieldProperty::EraseElement(uint32_t index) {
    return Change([&](CClassField& field, CRttiClass* object, uint32_t) { return field.EraseElement(object, index); });
}

bool cVectorFieldProperty::MoveElementDown(uint32_t index) {
    return Change(
        [&](CClassField& field, CRttiClass* object, uint32_t) { return field.MoveElementDown(object, index); });
}

bool cVectorFieldProperty::MoveElementUp(uint32_t index) {
    return Change([&](CClassField& field, CRttiClass* object, uint32_t) { return field.MoveElementUp(object, index); });
}

bool cVectorFieldProperty::ResizeElements(uint32_t count) {
    return Change(
        [&](CClassField& field, CRttiClass* object, uint32_t) { return field.ResizeElements(object, count); });
}

bool cVectorFieldProperty::RemoveLastElement() {
    return Change([&](CClassField& field, CRttiClass* object, uint32_t) { return field.RemoveLastElement(object); });
}

// The field counts in unsigned 32 bits and this method in signed, so large counts are capped:
// 3000000000 becomes 2147483647 instead of turning negative. A list whose object or field has gone
// counts 0.
int32_t cVectorFieldProperty::GetElementCount() const {
    std::shared_ptr<CRttiClass> object = m_object.lock();
    std::shared_ptr<CClassField> field = m_field.lock();
    const uint32_t count = object && field ? field->GetElementCount(object.get()) : 0;
    return count > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(count);
}

// The whole list goes through one operation, so this handle sends one notice, not one per element.
bool cVectorFieldProperty::SetFromText(const std::string& text) {
    return Change(
        [&](CClassField& field, CRttiClass* object, uint32_t tag) { return field.SetFromText(object, text, tag); });
}

// Reads the list through GetText, not through GetString as the base version does; the text stays
// empty when the object or field has gone.
std::string cVectorFieldProperty::GetStringValue() const {
    std::string text;
    GetText(text);
    return text;
}

bool cVectorFieldProperty::InsertElementFromText(uint32_t index, const std::string& text) {
    return Change([&](CClassField& field, CRttiClass* object, uint32_t tag) {
        return field.InsertElementFromText(object, index, text, tag);
    });
}

} // namespace Orvex
