// The property handles of reflected fields.
//
//   cFieldPropertyBase    object and field (both weak), the attributes and the
//                         answers shared by both handles
//   cFieldProperty        a single-valued field, read through a variant view
//                         of the member and written through the field's
//                         variant conversion
//   cVectorFieldProperty  a list field, edited element by element
//
// MakeFieldProperty picks the handle for a field; CRttiClass::GetProperty
// and FindProperty use it.
#pragma once

#include "core/rtti/Property.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class GuidRemap;

class cFieldPropertyBase : public IProperty {
public:
    cFieldPropertyBase(CRttiClass& object, const std::shared_ptr<CClassField>& field);

    std::shared_ptr<CRttiClass> GetObject() const override { return m_object.lock(); }
    int GetSubPropertyCount() const override { return 0; }
    std::shared_ptr<IProperty> GetSubProperty(int) const override { return nullptr; }
    std::string GetName() const override;
    int GetKind() const override;
    std::string GetEditorGroup() const override;
    std::string GetGroup() const override;
    std::string GetObjectClassName() const override;
    std::string GetDescription() const override;
    std::string GetFullName() const override;

    // The base reads and writes nothing.
    void GetColor(color&) const override {}
    void GetQuaternion(quaternion&) const override {}
    void GetVec3(vec3&) const override {}
    void GetVec2(vec2&) const override {}
    void GetGuid(LORQ_GUID&) const override {}
    void GetString(std::string&) const override {}
    void GetDouble(double&) const override {}
    void GetFloat(float&) const override {}
    void GetInt(int32_t&) const override {}
    void GetBool(bool&) const override {}
    bool SetColor(const color&) override { return false; }
    bool SetQuaternion(const quaternion&) override { return false; }
    bool SetVec3(const vec3&) override { return false; }
    bool SetVec2(const vec2&) override { return false; }
    bool SetGuid(const LORQ_GUID&) override { return false; }
    bool SetString(const std::string&) override { return false; }
    bool SetCString(const char*) override { return false; }
    bool SetDouble(double) override { return false; }
    bool SetFloat(float) override { return false; }
    bool SetInt(int32_t) override { return false; }
    bool SetBool(bool) override { return false; }
    bool SetFromVariant(const IVariant&) override { return false; }

    bool GetElementId(uint32_t, LORQ_GUID&) const override { return false; }
    bool GetElement(uint32_t, void*, int32_t) const override { return false; }
    bool GetElementText(uint32_t, std::string&) const override { return false; }
    bool SetElementId(uint32_t, const LORQ_GUID&) override { return false; }
    bool SetElement(uint32_t, const void*, int32_t) override { return false; }
    bool SetElementFromText(uint32_t, const std::string&) override { return false; }
    bool InsertElementId(uint32_t, const LORQ_GUID&) override { return false; }
    bool InsertElement(uint32_t, const void*, int32_t) override { return false; }
    bool InsertDefaultElement(uint32_t) override { return false; }
    bool EraseElement(uint32_t) override { return false; }
    bool MoveElementDown(uint32_t) override { return false; }
    bool MoveElementUp(uint32_t) override { return false; }
    bool ResizeElements(uint32_t) override { return false; }
    bool RemoveLastElement() override { return false; }
    int32_t GetElementCount() const override { return 0; }

    bool IsFileName() const override;
    bool IsFontName() const override;
    bool IsText() const override;
    bool TestFlags(uint32_t mask) const override;
    bool IsList() const override;
    uint32_t GetFlags() const override;
    int32_t GetValueType() const override;
    std::shared_ptr<CClassField> GetField() const override { return m_field.lock(); }
    std::shared_ptr<IVariant> GetValueCopy() const override { return nullptr; }
    bool SetFromText(const std::string&) override { return false; }

    // Each calls its out-argument getter on a zero value.
    int32_t GetIntValue() const override;
    float GetFloatValue() const override;
    double GetDoubleValue() const override;
    bool GetBoolValue() const override;
    std::string GetStringValue() const override;
    LORQ_GUID GetGuidValue() const override;
    vec2 GetVec2Value() const override;
    vec3 GetVec3Value() const override;
    quaternion GetQuaternionValue() const override;
    color GetColorValue() const override;

    bool IsFlagged() const override;
    bool HasValueList() const override { return GetValueSource() != nullptr; }
    std::vector<std::string> GetValueList() const override;
    void SelectValue(int index) override;
    int GetPrecision() const override;
    float GetStep() const override;
    float GetDisplayScale() const override;
    std::string GetFileFilter() const override;
    bool IsDefault() const override;
    std::string GetExtraText() const override;
    bool AcceptsClass(const CTypeInfo* type) const override;
    std::shared_ptr<CTypeInfo> GetTargetClass() const override;

    // --- handle operations ----------------------------------------------------
    // The member's text form (lists: the elements joined by "|"); false when
    // the object is gone.
    bool GetText(std::string& out) const;
    // Items a value may be picked from; none for field handles.
    virtual const std::vector<std::string>* GetValueSource() const { return nullptr; }
    bool HasObject() const { return !m_object.expired(); }
    // Whether the other handle's object holds the same value in the same
    // field.
    bool IsEqual(const IProperty& other) const;
    // Maps the member's identifiers through a load's old-to-new table.
    void RemapReferences(const GuidRemap& remap);
    // Lists: inserts an element read from text.
    virtual bool InsertElementFromText(uint32_t index, const std::string& text) { return false; }

    void SetSelf(const std::shared_ptr<IProperty>& self) { m_self = self; }

protected:
    // Sends the property-changed notice with this handle.
    void NotifyChanged(CRttiClass& object);

    std::weak_ptr<IProperty> m_self;
    std::weak_ptr<CRttiClass> m_object;
    std::weak_ptr<CClassField> m_field;
};

class cFieldProperty : public cFieldPropertyBase {
public:
    cFieldProperty(CRttiClass& object, const std::shared_ptr<CClassField>& field);

    void GetColor(color& out) const override;
    void GetQuaternion(quaternion& out) const override;
    void GetVec3(vec3& out) const override;
    void GetVec2(vec2& out) const override;
    void GetGuid(LORQ_GUID& out) const override;
    void GetString(std::string& out) const override;
    void GetDouble(double& out) const override;
    void GetFloat(float& out) const override;
    void GetInt(int32_t& out) const override;
    void GetBool(bool& out) const override;
    bool SetColor(const color& value) override;
    bool SetQuaternion(const quaternion& value) override;
    bool SetVec3(const vec3& value) override;
    bool SetVec2(const vec2& value) override;
    bool SetGuid(const LORQ_GUID& value) override;
    bool SetString(const std::string& value) override;
    bool SetCString(const char* value) override;
    bool SetDouble(double value) override;
    bool SetFloat(float value) override;
    bool SetInt(int32_t value) override;
    bool SetBool(bool value) override;
    bool SetFromVariant(const IVariant& value) override { return SetValue(&value); }
    std::shared_ptr<IVariant> GetValueCopy() const override;
    bool SetFromText(const std::string& text) override { return SetString(text); }

    // The core setter: nothing when the member already holds the value;
    // otherwise the field converts and stores it (with the hierarchy tag)
    // and the notice goes out. False when the object is gone or the field
    // cannot convert the value.
    bool SetValue(const IVariant* value);

private:
    // The view's answers, while the object lives.
    const IVariant* View() const;

    std::shared_ptr<IVariant> m_view;
};

class cVectorFieldProperty : public cFieldPropertyBase {
public:
    using cFieldPropertyBase::cFieldPropertyBase;

    bool GetElementId(uint32_t index, LORQ_GUID& out) const override;
    bool GetElement(uint32_t index, void* out, int32_t valueType) const override;
    bool GetElementText(uint32_t index, std::string& out) const override;
    bool SetElementId(uint32_t index, const LORQ_GUID& id) override;
    bool SetElement(uint32_t index, const void* element, int32_t valueType) override;
    bool SetElementFromText(uint32_t index, const std::string& text) override;
    bool InsertElementId(uint32_t index, const LORQ_GUID& id) override;
    bool InsertElement(uint32_t index, const void* element, int32_t valueType) override;
    bool InsertDefaultElement(uint32_t index) override;
    bool EraseElement(uint32_t index) override;
    bool MoveElementDown(uint32_t index) override;
    bool MoveElementUp(uint32_t index) override;
    bool ResizeElements(uint32_t count) override;
    bool RemoveLastElement() override;
    int32_t GetElementCount() const override;
    bool SetFromText(const std::string& text) override;
    std::string GetStringValue() const override;
    bool InsertElementFromText(uint32_t index, const std::string& text) override;

private:
    // Runs a changing element operation on the live object and field and
    // sends the notice when it succeeded.
    template <class Operation>
    bool Change(Operation&& operation);
    bool IsReferenceList(const CClassField& field) const;
};

// A handle on the object's field (a list handle for list fields); empty
// without a field.
std::shared_ptr<IProperty> MakeFieldProperty(CRttiClass& object, const std::shared_ptr<CClassField>& field);

// What HasValueList answers on the handle MakeFieldProperty makes for the
// field, without making it: neither field handle has a value source.
inline bool FieldPropertyHasValueList(const CClassField&) { return false; }

} // namespace Orvex
