// The editor's view of several selected objects as one schema.
//
// CSchemaSelection finds the nearest class from which every selected object
// derives (the common class) and offers one CPropertySelection per field of
// that class. A CPropertySelection stands for the same field of every
// selected object: it reads from the first object and writes to all of them.
// The selection holds its objects weakly; objects that disappear are dropped
// lazily.
#pragma once

#include "core/files/CriticalSection.h"
#include "core/rtti/Property.h"
#include "core/rtti/Schema.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CRttiClass;

class ISchemaSelection : public ISchema {
public:
    // Entries of the selection, including those whose object is gone.
    virtual int GetObjectCount() const = 0;
    // The object at index (below the count); empty when it is gone.
    virtual std::shared_ptr<CRttiClass> GetObject(int index) const = 0;
    virtual void AddObject(const std::shared_ptr<CRttiClass>& object) = 0;
    virtual void RemoveObject(const std::shared_ptr<CRttiClass>& object) = 0;
    virtual void ClearSelection() = 0;
    // Enters the selection's lock and leaves it at once.
    virtual void WaitForLock() = 0;
    virtual std::shared_ptr<CRttiClass> GetOwnerObject() const = 0;
    virtual LORQ_GUID GetOwnerId() const = 0;
};

class CPropertySelection final : public IProperty {
public:
    CPropertySelection() = default;

    void AddHandle(const std::shared_ptr<IProperty>& handle);
    const std::vector<std::shared_ptr<IProperty>>& GetHandles() const { return m_handles; }
    void SetDeclaringClass(const std::shared_ptr<CClassTypeInfo>& cls) { m_declaringClass = cls; }
    std::shared_ptr<CClassTypeInfo> GetDeclaringClass() const { return m_declaringClass.lock(); }

    // True when the selected objects hold different values: the first
    // handle compares with each other one; a handle whose object is gone
    // counts as different. False for fewer than two handles.
    bool ValuesDiffer() const;
    // True as soon as one handle answers true.
    bool AnyFlagged() const;

    // --- IProperty ----------------------------------------------------------
    std::shared_ptr<CRttiClass> GetObject() const override { return nullptr; }
    int GetSubPropertyCount() const override { return static_cast<int>(m_handles.size()); }
    std::shared_ptr<IProperty> GetSubProperty(int index) const override;
    std::string GetName() const override;
    int GetKind() const override;
    std::string GetEditorGroup() const override;
    std::string GetGroup() const override;
    std::string GetObjectClassName() const override;
    std::string GetDescription() const override;
    std::string GetFullName() const override;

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
    bool SetFromVariant(const IVariant& value) override;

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

    bool IsFileName() const override;
    bool IsFontName() const override;
    bool IsText() const override;
    bool TestFlags(uint32_t mask) const override;
    bool IsList() const override;
    uint32_t GetFlags() const override;
    int32_t GetValueType() const override;
    std::shared_ptr<CClassField> GetField() const override;
    std::shared_ptr<IVariant> GetValueCopy() const override;
    bool SetFromText(const std::string& text) override;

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
    bool HasValueList() const override;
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

private:
    const IProperty* First() const { return m_handles.empty() ? nullptr : m_handles.front().get(); }

    std::vector<std::shared_ptr<IProperty>> m_handles;
    std::weak_ptr<CClassTypeInfo> m_declaringClass;
    CriticalSection m_lock;
};

class CSchemaSelection final : public ISchemaSelection {
public:
    CSchemaSelection() = default;

    // The nearest class from which every live selected object derives;
    // computed on demand and cached. Empty without objects.
    std::shared_ptr<CClassTypeInfo> GetCommonClass();
    int GetSelectionPropertyCount() const { return static_cast<int>(m_properties.size()); }
    std::shared_ptr<CPropertySelection> GetSelectionProperty(int index) const;

    void SetSelf(const std::shared_ptr<CSchemaSelection>& self) { m_self = self; }

    // --- IProperties ----------------------------------------------------------
    const LORQ_GUID& GetId() const override;
    int GetPropertyCount() const override { return static_cast<int>(m_properties.size()); }
    std::shared_ptr<IProperty> GetProperty(int index) override;
    int GetPropertyKind(int index) const override;
    std::shared_ptr<IProperty> FindProperty(const std::string& name, const std::string& group) override;

    // --- ISchema --------------------------------------------------------------
    const std::string& GetName() const override;
    const std::string& GetClassName() const override;
    int GetFunctionCount() const override;
    std::shared_ptr<CFunctionDef> GetFunction(int index) const override;
    std::shared_ptr<CFunctionDef> FindFunction(const std::string& name) const override;
    std::shared_ptr<CFunctionDef> FindFunction(const std::string& name,
                                               const std::shared_ptr<CFunctionType>& type) const override;
    int GetTriggerDefCount() const override;
    std::shared_ptr<CTriggerDef> GetTriggerDef(int index) const override;
    int GetTriggerCount() const override { return 0; }
    std::shared_ptr<CTrigger> GetTriggerAt(int) const override { return nullptr; }
    std::shared_ptr<CTrigger> FindTrigger(const std::string&, const std::shared_ptr<CFunctionType>&) override {
        return nullptr;
    }
    std::shared_ptr<CTrigger> FindTrigger(const std::shared_ptr<CTriggerDef>&) override { return nullptr; }
    std::shared_ptr<CTrigger> FindTrigger(const std::string&) override { return nullptr; }
    std::shared_ptr<CTrigger> GetTrigger(const std::shared_ptr<CTriggerDef>&) override { return nullptr; }
    std::shared_ptr<CTrigger> GetTrigger(const std::string&, const std::shared_ptr<CFunctionType>&) override {
        return nullptr;
    }
    std::shared_ptr<CTrigger> GetTrigger(const std::string&) override { return nullptr; }
    bool ListFunctionsOfType(const std::shared_ptr<CFunctionType>& type, std::vector<std::string>& names) override;
    bool ListFunctionsForTriggerDef(const std::shared_ptr<CTriggerDef>& definition,
                                    std::vector<std::string>& names) override;
    bool ListFunctionsForTrigger(const std::shared_ptr<CTrigger>& trigger, std::vector<std::string>& names) override;
    bool ListTriggerDefsForFunction(const std::shared_ptr<CFunctionDef>& method,
                                    std::vector<std::string>& names) override;
    bool IsKindOfObject(const std::shared_ptr<IHierarchyObject>&) const override { return false; }
    std::shared_ptr<IHierarchy> GetHierarchy() const override { return nullptr; }
    std::shared_ptr<IHierarchyObject> GetHierarchyObject() override { return nullptr; }
    // The cached common class, not computed here.
    const std::shared_ptr<CClassTypeInfo>& GetTypeInfo() const override { return m_commonClass; }
    bool HasPropertyGroup(const std::string&) const override { return false; }
    // Whether the common class is, or derives from, the class of that name;
    // false without a common class.
    bool IsKindOfClassName(const std::string& name);

    // --- ISchemaSelection -----------------------------------------------------
    int GetObjectCount() const override { return static_cast<int>(m_objects.size()); }
    std::shared_ptr<CRttiClass> GetObject(int index) const override;
    void AddObject(const std::shared_ptr<CRttiClass>& object) override;
    void RemoveObject(const std::shared_ptr<CRttiClass>& object) override;
    void ClearSelection() override;
    void WaitForLock() override;
    std::shared_ptr<CRttiClass> GetOwnerObject() const override { return nullptr; }
    LORQ_GUID GetOwnerId() const override { return LORQ_GUID{}; }

private:
    // Drops entries whose object is gone; answers the first live object.
    std::shared_ptr<CRttiClass> DropVanished();
    // Keeps only the entries whose declaring class the common class is a
    // kind of.
    void FilterProperties();
    std::shared_ptr<CClassTypeInfo> ComputeCommonClass() const;

    std::weak_ptr<CSchemaSelection> m_self;
    std::shared_ptr<CClassTypeInfo> m_commonClass;
    std::vector<std::weak_ptr<CRttiClass>> m_objects;
    std::vector<std::shared_ptr<CPropertySelection>> m_properties;
    CriticalSection m_lock;
};

// A new empty selection that knows its own shared pointer.
std::shared_ptr<CSchemaSelection> CreateSchemaSelection();

} // namespace Orvex
