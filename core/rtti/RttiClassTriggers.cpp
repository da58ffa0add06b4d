// The object's trigger instances: finding, creating, firing, connecting.
// TODO(triggers): these work on the object's trigger list (TriggerHead());
// until the trigger instances exist an object has none: look-ups are empty,
// firing answers 3 and connecting fails.
#include "core/rtti/RttiClass.h"

namespace Orvex {

namespace RttiClassTriggersFile {
namespace {
constexpr int kNoTriggerInstance = 3;
} // namespace
} // namespace RttiClassTriggersFile

int CRttiClass::GetTriggerCount() const { return 0; }

std::shared_ptr<CTrigger> CRttiClass::GetTriggerAt(int index) const { return nullptr; }

std::shared_ptr<CTrigger> CRttiClass::FindTrigger(const std::string& name, const std::shared_ptr<CFunctionType>& type) {
    return nullptr;
}

std::shared_ptr<CTrigger> CRttiClass::FindTrigger(const std::shared_ptr<CTriggerDef>& definition) { return nullptr; }

std::shared_ptr<CTrigger> CRttiClass::FindTrigger(const std::string& name) { return nullptr; }

std::shared_ptr<CTrigger> CRttiClass::GetTrigger(const std::shared_ptr<CTriggerDef>& definition) { return nullptr; }

std::shared_ptr<CTrigger> CRttiClass::GetTrigger(const std::string& name, const std::shared_ptr<CFunctionType>& type) {
    return nullptr;
}

std::shared_ptr<CTrigger> CRttiClass::GetTrigger(const std::string& name) { return nullptr; }

bool CRttiClass::ListFunctionsForTrigger(const std::shared_ptr<CTrigger>& trigger, std::vector<std::string>& names) {
    return false;
}

int CRttiClass::FireTrigger(const std::shared_ptr<CTriggerDef>& definition) {
    return RttiClassTriggersFile::kNoTriggerInstance;
}

int CRttiClass::FireTrigger(const std::string& name) { return RttiClassTriggersFile::kNoTriggerInstance; }

bool CRttiClass::ConnectTrigger(const std::shared_ptr<CTriggerDef>& definition,
                                const std::shared_ptr<IHierarchyObject>& target, const std::string& method, bool flag) {
    return false;
}

bool CRttiClass::ConnectTrigger(const std::string& trigger, const std::shared_ptr<IHierarchyObject>& target,
                                const std::string& method, bool flag) {
    return false;
}

bool CRttiClass::ConnectTriggerOnce(const std::shared_ptr<CTriggerDef>& definition,
                                    const std::shared_ptr<IHierarchyObject>& target, const std::string& method,
                                    bool flag) {
    return false;
}

bool CRttiClass::ConnectTriggerOnce(const std::string& trigger, const std::shared_ptr<IHierarchyObject>& target,
                                    const std::string& method, bool flag) {
    return false;
}

bool CRttiClass::DisconnectTrigger(const std::shared_ptr<CTriggerDef>& definition,
                                   const std::shared_ptr<IHierarchyObject>& target, const std::string& method) {
    return false;
}

bool CRttiClass::DisconnectTrigger(const std::string& trigger, const std::shared_ptr<IHierarchyObject>& target,
                                   const std::string& method) {
    return false;
}

bool CRttiClass::RemoveTrigger(const std::shared_ptr<CTriggerDef>& definition) { return false; }

bool CRttiClass::RemoveTrigger(const std::string& name) { return false; }

} // namespace Orvex
