// Property handles: IProperty stands for one reflected field of one object.
//
// Editors, the document reader, scenario tracks, conditions and actions get
// a handle from the object (CRttiClass::GetProperty / FindProperty) and read
// and write the value through typed getters and setters, ask for the field's
// editor attributes and, for list fields, edit single elements. A handle
// holds its object and its field weakly: once either is gone, getters write
// nothing, value getters give zero values and setters answer false.
//
// Setters that change a value stamp the object's hierarchy tag into every
// identifier they store and then send the property-changed notice; setting
// the value a property already holds changes nothing and sends nothing.
//
// Property kinds (GetKind): 1 none, 2 integer, 3 float, 4 double, 5 bool,
// 6 string, 7 reference, 8 vec2, 9 vec3, 10 quaternion, 11 color, 12 file
// name, 13 font name, 14 text; a list carries 0x80 in addition.
//
// The editor's multi-object selection implements the same interface over
// several handles; the selection-side operations do nothing on field handles.
#pragma once

#include "core/rtti/Guid.h"
#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CClassField;
class CRttiClass;
class CTypeInfo;
class IProperty;
class IVariant;

// Implemented by the scene-object classes: what property handles ask of the
// object they changed. Objects that do not implement it are outside every
// hierarchy (tag 0) and get no notice.
class IPropertyOwner {
public:
    // The tag byte of the hierarchy that holds the object; 0 outside one.
    virtual uint32_t GetPropertyTag() const = 0;
    // A handle (or a property setter, through SendPropertyChanged) changed
    // one of the object's properties.
    virtual void OnPropertyChanged(const std::shared_ptr<IProperty>& property) = 0;

protected:
    ~IPropertyOwner() = default;
};

// The tag identifiers written into the object's properties carry.
uint32_t GetPropertyTag(const CRttiClass& object);

// Sends the property-changed notice for one of the object's fields (the
// setters of classes that announce their changes lock their FieldRef and
// call this). Nothing when the object is no IPropertyOwner or field is empty.
void SendPropertyChanged(CRttiClass& object, const std::shared_ptr<CClassField>& field);

class IProperty {
public:
    virtual ~IProperty() = default;

    // --- identity --------------------------------------------------------------
    // The object (empty once it is gone).
    virtual std::shared_ptr<CRttiClass> GetObject() const = 0;
    // Member handles of a selection; none for a field handle.
    virtual int GetSubPropertyCount() const = 0;
    virtual std::shared_ptr<IProperty> GetSubProperty(int index) const = 0;
    virtual std::string GetName() const = 0;
    // The property kind; 1 (none) once the field is gone.
    virtual int GetKind() const = 0;
    virtual std::string GetEditorGroup() const = 0;
    // The group prefix of the name.
    virtual std::string GetGroup() const = 0;
    virtual std::string GetObjectClassName() const = 0;
    virtual std::string GetDescription() const = 0;
    // "group.name", or the name alone.
    virtual std::string GetFullName() const = 0;

    // --- typed getters: convert the member; out untouched when they cannot --
    virtual void GetColor(color& out) const = 0;
    virtual void GetQuaternion(quaternion& out) const = 0;
    virtual void GetVec3(vec3& out) const = 0;
    virtual void GetVec2(vec2& out) const = 0;
    virtual void GetGuid(LORQ_GUID& out) const = 0;
    virtual void GetString(std::string& out) const = 0;
    virtual void GetDouble(double& out) const = 0;
    virtual void GetFloat(float& out) const = 0;
    virtual void GetInt(int32_t& out) const = 0;
    virtual void GetBool(bool& out) const = 0;

    // --- typed setters: convert the argument to the member's type -----------
    // False when the object is gone, the conversion fails, or for lists.
    virtual bool SetColor(const color& value) = 0;
    virtual bool SetQuaternion(const quaternion& value) = 0;
    virtual bool SetVec3(const vec3& value) = 0;
    virtual bool SetVec2(const vec2& value) = 0;
    virtual bool SetGuid(const LORQ_GUID& value) = 0;
    virtual bool SetString(const std::string& value) = 0;
    virtual bool SetCString(const char* value) = 0;
    virtual bool SetDouble(double value) = 0;
    virtual bool SetFloat(float value) = 0;
    virtual bool SetInt(int32_t value) = 0;
    virtual bool SetBool(bool value) = 0;
    virtual bool SetFromVariant(const IVariant& value) = 0;

    // --- list elements ------------------------------------------------------
    // Typed element pointers point at one element of the list's value type
    // (valueType, which must equal the field's value-type code); for lists
    // of references at a base_reference_ptr. The identifier forms work on
    // lists of references only.
    virtual bool GetElementId(uint32_t index, LORQ_GUID& out) const = 0;
    virtual bool GetElement(uint32_t index, void* out, int32_t valueType) const = 0;
    virtual bool GetElementText(uint32_t index, std::string& out) const = 0;
    virtual bool SetElementId(uint32_t index, const LORQ_GUID& id) = 0;
    virtual bool SetElement(uint32_t index, const void* element, int32_t valueType) = 0;
    virtual bool SetElementFromText(uint32_t index, const std::string& text) = 0;
    virtual bool InsertElementId(uint32_t index, const LORQ_GUID& id) = 0;
    virtual bool InsertElement(uint32_t index, const void* element, int32_t valueType) = 0;
    virtual bool InsertDefaultElement(uint32_t index) = 0;
    virtual bool EraseElement(uint32_t index) = 0;
    virtual bool MoveElementDown(uint32_t index) = 0;
    virtual bool MoveElementUp(uint32_t index) = 0;
    virtual bool ResizeElements(uint32_t count) = 0;
    virtual bool RemoveLastElement() = 0;
    // The number of elements of a list; 0 for a single value, -1 from a
    // property that stands for no field at all (an empty selection).
    virtual int32_t GetElementCount() const = 0;

    // --- field attributes ----------------------------------------------------
    virtual bool IsFileName() const = 0;
    virtual bool IsFontName() const = 0;
    virtual bool IsText() const = 0;
    // Whether the field's flags share a bit with mask.
    virtual bool TestFlags(uint32_t mask) const = 0;
    virtual bool IsList() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual int32_t GetValueType() const = 0;
    virtual std::shared_ptr<CClassField> GetField() const = 0;
    // A new variant owning a copy of the current value; empty for lists.
    virtual std::shared_ptr<IVariant> GetValueCopy() const = 0;

    // Sets the value from its text form (lists: elements joined by "|").
    virtual bool SetFromText(const std::string& text) = 0;

    // --- value getters: zero values when nothing could be read --------------
    virtual int32_t GetIntValue() const = 0;
    virtual float GetFloatValue() const = 0;
    virtual double GetDoubleValue() const = 0;
    virtual bool GetBoolValue() const = 0;
    // Lists: the list's text form.
    virtual std::string GetStringValue() const = 0;
    virtual LORQ_GUID GetGuidValue() const = 0;
    virtual vec2 GetVec2Value() const = 0;
    virtual vec3 GetVec3Value() const = 0;
    virtual quaternion GetQuaternionValue() const = 0;
    virtual color GetColorValue() const = 0;

    // Field flag 0x1.
    virtual bool IsFlagged() const = 0;

    // --- a list of values to pick from (none for field handles) -------------
    virtual bool HasValueList() const = 0;
    virtual std::vector<std::string> GetValueList() const = 0;
    // Sets the text of the list's item at index.
    virtual void SelectValue(int index) = 0;

    // --- editor hints --------------------------------------------------------
    virtual int GetPrecision() const = 0;
    virtual float GetStep() const = 0;
    // 57.32484 for angles kept in radians (field flag 0x2), else 1.
    virtual float GetDisplayScale() const = 0;
    virtual std::string GetFileFilter() const = 0;
    // Whether the object holds its class's default; false once gone.
    virtual bool IsDefault() const = 0;
    virtual std::string GetExtraText() const = 0;
    // Reference properties: whether an object of that class may be stored,
    // and the class the property names.
    virtual bool AcceptsClass(const CTypeInfo* type) const = 0;
    virtual std::shared_ptr<CTypeInfo> GetTargetClass() const = 0;

    // --- selection-side operations (no effect on field handles) -------------
    virtual void SetHidden(bool hidden) {}
    virtual void SetEditorLock(bool locked) {}
};

} // namespace Orvex
