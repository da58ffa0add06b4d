// The object's trigger instances: finding, creating, firing, connecting.
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/Trigger.h"
#include "core/rtti/TriggerDef.h"
#include "core/rtti/TypeInfo.h"

namespace Orvex {

namespace RttiClassTriggersFile {
namespace {

// The definition is present and the object's class is a kind of the class
// that declared it.
bool PassesOwnerCheck(const CRttiClass& object, const std::shared_ptr<CTriggerDef>& definition) {
    if (!definition)
        return false;
    std::shared_ptr<CClassTypeInfo> owner = definition->GetOwnerClass();
    return owner && object.IsKindOf(owner.get());
}

std::shared_ptr<CTriggerDef> FindDefinition(const CRttiClass& object, const std::string& name,
                                            const std::shared_ptr<CFunctionType>& type) {
    const auto& cls = object.GetTypeInfo();
    std::shared_ptr<CTriggerDef> definition = cls ? cls->FindTriggerDef(name) : nullptr;
    if (definition && type && definition->GetFunctionType() != type)
        return nullptr;
    return definition;
}

} // namespace
} // namespace RttiClassTriggersFile

int CRttiClass::GetTriggerCount() const { return TriggerList::Count(m_triggers); }

std::shared_ptr<CTrigger> CRttiClass::GetTriggerAt(int index) const { return TriggerList::At(m_triggers, index); }

std::shared_ptr<CTrigger> CRttiClass::FindTrigger(const std::shared_ptr<CTriggerDef>& definition) {
    if (!RttiClassTriggersFile::PassesOwnerCheck(*this, definition))
        return nullptr;
    return TriggerList::Find(m_triggers, definition.get());
}

std::shared_ptr<CTrigger> CRttiClass::FindTrigger(const std::string& name, const std::shared_ptr<CFunctionType>& type) {
    std::shared_ptr<CTriggerDef> definition = RttiClassTriggersFile::FindDefinition(*this, name, type);
    return definition ? TriggerList::Find(m_triggers, definition.get()) : nullptr;
}

std::shared_ptr<CTrigger> CRttiClass::FindTrigger(const std::string& name) { return FindTrigger(name, nullptr); }

std::shared_ptr<CTrigger> CRttiClass::GetTrigger(const std::shared_ptr<CTriggerDef>& definition) {
    if (!RttiClassTriggersFile::PassesOwnerCheck(*this, definition))
        return nullptr;
    return TriggerList::GetOrCreate(m_triggers, definition);
}

std::shared_ptr<CTrigger> CRttiClass::GetTrigger(const std::string& name, const std::shared_ptr<CFunctionType>& type) {
    std::shared_ptr<CTriggerDef> definition = RttiClassTriggersFile::FindDefinition(*this, name, type);
    return definition ? TriggerList::GetOrCreate(m_triggers, definition) : nullptr;
}

std::shared_ptr<CTrigger> CRttiClass::GetTrigger(const std::string& name) { return GetTrigger(name, nullptr); }

bool CRttiClass::ListFunctionsForTrigger(const std::shared_ptr<CTrigger>& trigger, std::vector<std::string>& names) {
    if (!trigger)
        return false;
    return ListFunctionsOfType(trigger->GetFunctionType(), names);
}

// Fires with the event record alone (count 1): events with an argument
// answer 4 here; their owners fire them with FireTriggerWith.
int CRttiClass::FireTrigger(const std::shared_ptr<CTriggerDef>& definition) {
    std::shared_ptr<CTrigger> trigger = FindTrigger(definition);
    if (!trigger)
        return FIRE_NO_TRIGGER;
    SEventCallInfo info{GetSelf()};
    void* block[1] = {&info};
    return trigger->Fire(1, block);
}

int CRttiClass::FireTrigger(const std::string& name) {
    std::shared_ptr<CTrigger> trigger = FindTrigger(name);
    if (!trigger)
        return FIRE_NO_TRIGGER;
    SEventCallInfo info{GetSelf()};
    void* block[1] = {&info};
    return trigger->Fire(1, block);
}

// The flag of the connect operations means nothing here.
bool CRttiClass::ConnectTrigger(const std::shared_ptr<CTriggerDef>& definition,
                                const std::shared_ptr<IHierarchyObject>& target, const std::string& method, bool flag) {
    if (!RttiClassTriggersFile::PassesOwnerCheck(*this, definition))
        return false;
    return TriggerList::Connect(m_triggers, definition, target, method);
}

bool CRttiClass::ConnectTrigger(const std::string& trigger, const std::shared_ptr<IHierarchyObject>& target,
                                const std::string& method, bool flag) {
    if (!target)
        return false;
    std::shared_ptr<CTriggerDef> definition = RttiClassTriggersFile::FindDefinition(*this, trigger, nullptr);
    return definition && TriggerList::Connect(m_triggers, definition, target, method);
}

bool CRttiClass::ConnectTriggerOnce(const std::shared_ptr<CTriggerDef>& definition,
                                    const std::shared_ptr<IHierarchyObject>& target, const std::string& method,
                                    bool flag) {
    if (!RttiClassTriggersFile::PassesOwnerCheck(*this, definition))
        return false;
    return TriggerList::ConnectOnce(m_triggers, definition, target, method);
}

bool CRttiClass::ConnectTriggerOnce(const std::string& trigger, const std::shared_ptr<IHierarchyObject>& target,
                                    const std::string& method, bool flag) {
    if (!target)
        return false;
    std::shared_ptr<CTriggerDef> definition = RttiClassTriggersFile::FindDefinition(*this, trigger, nullptr);
    return definition && TriggerList::ConnectOnce(m_triggers, definition, target, method);
}

bool CRttiClass::DisconnectTrigger(const std::shared_ptr<CTriggerDef>& definition,
                                   const std::shared_ptr<IHierarchyObject>& target, const std::string& method) {
    if (!RttiClassTriggersFile::PassesOwnerCheck(*this, definition))
        return false;
    return TriggerList::Disconnect(m_triggers, definition, target, method);
}

bool CRttiClass::DisconnectTrigger(const std::string& trigger, const std::shared_ptr<IHierarchyObject>& target,
                                   const std::string& method) {
    if (!target)
        return false;
    std::shared_ptr<CTriggerDef> definition = RttiClassTriggersFile::FindDefinition(*this, trigger, nullptr);
    return definition && TriggerList::Disconnect(m_triggers, definition, target, method);
}

bool CRttiClass::RemoveTrigger(const std::shared_ptr<CTriggerDef>& definition) {
    if (!RttiClassTriggersFile::PassesOwnerCheck(*this, definition))
        return false;
    return TriggerList::Remove(m_triggers, definition.get());
}

bool CRttiClass::RemoveTrigger(const std::string& name) {
    std::shared_ptr<CTriggerDef> definition = RttiClassTriggersFile::FindDefinition(*this, name, nullptr);
    return definition && TriggerList::Remove(m_triggers, definition.get());
}

} // namespace Orvex
