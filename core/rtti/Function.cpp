#include "core/rtti/Function.h"

#include "core/rtti/IHierarchyObject.h"
#include "core/rtti/ObjectMap.h"

#include <mutex>

namespace Orvex {

namespace FunctionFile {
namespace {

// Guards the callables' cached function types, which a hierarchy loaded on
// a worker thread may ask for while the main thread does.
std::mutex& FunctionTypeLock() {
    static std::mutex lock;
    return lock;
}

} // namespace
} // namespace FunctionFile

std::shared_ptr<IHierarchyObject> ResolveTargetObject(const LORQ_GUID& id) { return FindObjectById(id); }

namespace FunctionDetail {

std::shared_ptr<CFunctionType> CachedFunctionType(std::weak_ptr<CFunctionType>& cache, FillSignatureRecords fill,
                                                  int count) {
    std::lock_guard<std::mutex> guard(FunctionFile::FunctionTypeLock());
    if (std::shared_ptr<CFunctionType> type = cache.lock())
        return type;
    CRTTISystem* registry = CRTTISystem::Get();
    if (!registry || count < 0 || count > CFunctionType::kMaxArguments)
        return nullptr;
    STypeRef result;
    STypeRef arguments[CFunctionType::kMaxArguments];
    fill(result, arguments);
    std::shared_ptr<CFunctionType> type = registry->GetFunctionType(result, arguments, count);
    cache = type;
    return type;
}

const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

} // namespace FunctionDetail

} // namespace Orvex
