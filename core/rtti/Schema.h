// The property and schema interfaces of reflected objects.
//
// IProperties: the property questions (by index and by name and group).
// ISchema: everything the editor asks of one object's schema: its properties,
// its class, its methods and trigger definitions, its trigger instances.
// CRttiClass implements both for one object; the editor's multi-object
// selection implements them for a set of objects.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IProperty;
class IHierarchy;
class IHierarchyObject;
class CFunctionDef;
class CFunctionType;
class CTriggerDef;
class CTrigger;

class IProperties {
public:
    virtual ~IProperties() = default;

    virtual const LORQ_GUID& GetId() const = 0;
    virtual int GetPropertyCount() const = 0;
    // A handle on the property at index; empty when there is none.
    virtual std::shared_ptr<IProperty> GetProperty(int index) = 0;
    // The editor kind of the property at index; 0 when there is none.
    virtual int GetPropertyKind(int index) const = 0;
    // The property whose full name is "group.name" (name alone for an empty
    // group), compared exactly; empty when none.
    virtual std::shared_ptr<IProperty> FindProperty(const std::string& name, const std::string& group) = 0;
};

class ISchema : public IProperties {
public:
    // The object's name (a plain reflected object has none).
    virtual const std::string& GetName() const = 0;
    virtual const std::string& GetClassName() const = 0;

    // Methods of the object's class (inherited first).
    virtual int GetFunctionCount() const = 0;
    virtual std::shared_ptr<CFunctionDef> GetFunction(int index) const = 0;
    virtual std::shared_ptr<CFunctionDef> FindFunction(const std::string& name) const = 0;
    virtual std::shared_ptr<CFunctionDef> FindFunction(const std::string& name,
                                                       const std::shared_ptr<CFunctionType>& type) const = 0;

    // Trigger definitions of the object's class (inherited first).
    virtual int GetTriggerDefCount() const = 0;
    virtual std::shared_ptr<CTriggerDef> GetTriggerDef(int index) const = 0;

    // The object's trigger instances (newest first).
    virtual int GetTriggerCount() const = 0;
    virtual std::shared_ptr<CTrigger> GetTriggerAt(int index) const = 0;
    // Existing instances; the Get forms create the instance on first request
    // when the class declares the trigger.
    virtual std::shared_ptr<CTrigger> FindTrigger(const std::string& name,
                                                  const std::shared_ptr<CFunctionType>& type) = 0;
    virtual std::shared_ptr<CTrigger> FindTrigger(const std::shared_ptr<CTriggerDef>& definition) = 0;
    virtual std::shared_ptr<CTrigger> FindTrigger(const std::string& name) = 0;
    virtual std::shared_ptr<CTrigger> GetTrigger(const std::shared_ptr<CTriggerDef>& definition) = 0;
    virtual std::shared_ptr<CTrigger> GetTrigger(const std::string& name,
                                                 const std::shared_ptr<CFunctionType>& type) = 0;
    virtual std::shared_ptr<CTrigger> GetTrigger(const std::string& name) = 0;

    // Names of methods or trigger definitions of matching signature, appended
    // to names; true when names is not empty afterwards.
    virtual bool ListFunctionsOfType(const std::shared_ptr<CFunctionType>& type, std::vector<std::string>& names) = 0;
    virtual bool ListFunctionsForTriggerDef(const std::shared_ptr<CTriggerDef>& definition,
                                            std::vector<std::string>& names) = 0;
    virtual bool ListFunctionsForTrigger(const std::shared_ptr<CTrigger>& trigger, std::vector<std::string>& names) = 0;
    virtual bool ListTriggerDefsForFunction(const std::shared_ptr<CFunctionDef>& method,
                                            std::vector<std::string>& names) = 0;

    // Whether this object's class is (or derives from) the other's class.
    virtual bool IsKindOfObject(const std::shared_ptr<IHierarchyObject>& other) const = 0;
    virtual std::shared_ptr<IHierarchy> GetHierarchy() const = 0;
    // The scene object itself; empty for an object that is not one.
    virtual std::shared_ptr<IHierarchyObject> GetHierarchyObject() = 0;

    virtual const std::shared_ptr<CClassTypeInfo>& GetTypeInfo() const = 0;
    // True when a field of the class has exactly that group prefix.
    virtual bool HasPropertyGroup(const std::string& prefix) const = 0;
};

} // namespace Orvex
