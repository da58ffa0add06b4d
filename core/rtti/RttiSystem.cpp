#include "core/rtti/RttiSystem.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace Orvex {

namespace RttiSystemFile {
namespace {

constinit CRTTISystem* g_registry = nullptr;

struct SBasicTypeRow {
    const char* name;
    uint16_t size;
    int32_t propertyKind;
    int32_t valueType;
};

// The value-type descriptors, in EBasicType order. The two gesture records
// belong to the input layer; only pointers to them are passed around, so
// their descriptors record no size.
// clang-format off
constexpr SBasicTypeRow kBasicTypes[] = {
    {"void", 0, 0, VT_VOID},
    {"bool", 1, 5, VT_BOOL},
    {"byte", 1, 0, VT_BYTE},
    {"char", 1, 0, VT_CHAR},
    {"int16", 2, 0, VT_INT16},
    {"uint16", 2, 0, VT_UINT16},
    {"int32", 4, 2, VT_INT32},
    {"uint32", 4, 2, VT_UINT32},
    {"float", 4, 3, VT_FLOAT},
    {"double", 8, 4, VT_DOUBLE},
    {"TNone", 0, 0, VT_NONE},
    {"string", static_cast<uint16_t>(sizeof(std::string)), 6, VT_STRING},
    {"vec2", 8, 8, VT_VEC2},
    {"vec3", 12, 9, VT_VEC3},
    {"color", 16, 11, VT_COLOR},
    {"quaternion", 16, 10, VT_QUATERNION},
    {"SDragGestureEventInfo", 0, 1, VT_NONE},
    {"SGrabGestureEventInfo", 0, 1, VT_NONE},
};
// clang-format on
static_assert(std::size(kBasicTypes) == static_cast<size_t>(EBasicType::Count));

struct SBasicTypes {
    std::shared_ptr<CTypeInfo> types[static_cast<size_t>(EBasicType::Count)];
    SBasicTypes() {
        for (size_t i = 0; i < std::size(kBasicTypes); ++i) {
            const SBasicTypeRow& row = kBasicTypes[i];
            types[i] = CTypeInfo::CreateBasicTypeInfo(row.name, row.size, row.propertyKind, row.valueType);
        }
    }
};

SBasicTypes& BasicTypes() {
    static SBasicTypes types;
    return types;
}

// Old class names and the classes that replaced them.
constexpr std::pair<std::string_view, std::string_view> kReplacedClassNames[] = {
    {"CShowHideTutorialAction", "CHideTutorialAction"},
    {"CNewSafeLock", "CNewSafeLockMinigame"},
    {"CScene2D", "CNonWideScene2D"},
};

// The registry: made right after the value-type descriptors.
cRTTISystemImpl g_registryInstance;

} // namespace
} // namespace RttiSystemFile

const std::shared_ptr<CTypeInfo>& GetBasicTypeInfo(EBasicType which) {
    static const std::shared_ptr<CTypeInfo> none;
    size_t index = static_cast<size_t>(which);
    if (index >= static_cast<size_t>(EBasicType::Count))
        return none;
    return RttiSystemFile::BasicTypes().types[index];
}

cRTTISystemImpl::cRTTISystemImpl() {
    RttiSystemFile::BasicTypes();
    RttiSystemFile::g_registry = this;
}

cRTTISystemImpl::~cRTTISystemImpl() {
    Clear();
    RttiSystemFile::g_registry = nullptr;
}

CRTTISystem::~CRTTISystem() = default;

CRTTISystem* CRTTISystem::Get() { return RttiSystemFile::g_registry; }

bool CompleteTypeRegistration() {
    CRTTISystem* registry = CRTTISystem::Get();
    if (!registry)
        return false;
    return registry->CompleteRegistration();
}

std::shared_ptr<CTypeInfo> CRTTISystem::FindType(std::string_view name) const {
    auto it = m_names.find(name);
    return it == m_names.end() ? nullptr : it->second;
}

std::shared_ptr<CClassTypeInfo> CRTTISystem::FindClass(std::string_view name) const {
    std::shared_ptr<CTypeInfo> type = FindType(name);
    if (!type || !type->IsClass()) {
        type = nullptr;
        for (const auto& [oldName, newName] : RttiSystemFile::kReplacedClassNames) {
            if (oldName == name) {
                type = FindType(newName);
                break;
            }
        }
        if (!type || !type->IsClass())
            return nullptr;
    }
    return std::static_pointer_cast<CClassTypeInfo>(type);
}

std::shared_ptr<CFunctionType> CRTTISystem::GetFunctionType(const STypeRef& result, const STypeRef* arguments,
                                                            int count) {
    if (count < 0 || count > kMaxArguments || (count > 0 && !arguments))
        return nullptr;
    std::shared_ptr<CTypeInfo> resultType = result.GetType();
    if (!resultType)
        return nullptr;
    CFunctionTypeImpl key;
    key.argumentCount = count;
    key.result = {result.mode, resultType->GetSerial()};
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<CTypeInfo> argumentType = arguments[i].GetType();
        if (!argumentType)
            return nullptr;
        key.arguments[i] = {arguments[i].mode, argumentType->GetSerial()};
    }
    auto it = m_functionTypes.find(key);
    if (it != m_functionTypes.end())
        return it->second;
    auto type = std::make_shared<CFunctionTypeImpl>(key);
    m_functionTypes.emplace(key, type);
    return type;
}

bool CRTTISystem::RegisterType(CTypeInfo* descriptor) {
    if (!descriptor)
        return false;
    if (descriptor->m_registered)
        return true;
    std::shared_ptr<CTypeInfo> self = descriptor->GetSelf();
    if (!self || !descriptor->BindBase())
        return false;
    std::shared_ptr<CTypeInfo> base = descriptor->GetBaseType();
    if (base.get() == descriptor)
        return false;
    if (base && !base->m_registered && !RegisterType(base.get()))
        return false;
    if (m_names.count(descriptor->m_name) != 0)
        return false;
    descriptor->m_childCount = 0;
    descriptor->m_descendantCount = 0;
    if (base) {
        if (!base->m_registered)
            return false;
        descriptor->m_prevSibling = nullptr;
        descriptor->m_nextSibling = base->m_firstChild;
        if (base->m_firstChild)
            base->m_firstChild->m_prevSibling = descriptor;
        base->m_firstChild = descriptor;
        descriptor->m_depth = base->m_depth + 1;
        descriptor->m_treeIndex = base->m_treeIndex;
    } else {
        descriptor->m_treeIndex = static_cast<int32_t>(m_registered.size());
        descriptor->m_depth = 0;
    }
    descriptor->m_registered = true;
    m_names[descriptor->m_name] = self;
    m_registered.push_back(self);
    return true;
}

int CRTTISystem::NumberSubtree(CTypeInfo* node, int counter) {
    node->m_childCount = 0;
    node->m_descendantCount = 0;
    for (CTypeInfo* child = node->m_firstChild; child; child = child->m_nextSibling) {
        counter = NumberSubtree(child, counter);
        ++node->m_childCount;
        node->m_descendantCount += child->m_descendantCount + 1;
    }
    node->m_treeIndex = counter;
    return counter + 1;
}

void CRTTISystem::NumberClassTree() {
    int counter = 0;
    for (const auto& descriptor : m_registered) {
        if (!descriptor->GetBaseType())
            counter = NumberSubtree(descriptor.get(), counter);
    }
}

bool CRTTISystem::CompleteRegistration() {
    struct SBlock {
        void* memory = ::operator new(CClassTypeInfo::kPrototypeBlockSize);
        ~SBlock() { ::operator delete(memory); }
    } block;

    std::vector<std::shared_ptr<CTypeInfo>> collected;
    for (CTypeInfo* descriptor = CTypeInfo::GetTypeListHead(); descriptor;
         descriptor = descriptor->GetNextInTypeList()) {
        if (descriptor->m_registered)
            continue;
        if (std::shared_ptr<CTypeInfo> self = descriptor->GetSelf())
            collected.push_back(std::move(self));
    }
    for (const auto& descriptor : collected)
        RegisterType(descriptor.get());
    NumberClassTree();
    std::stable_sort(collected.begin(), collected.end(), [](const auto& a, const auto& b) {
        return static_cast<uint32_t>(a->m_descendantCount) < static_cast<uint32_t>(b->m_descendantCount);
    });
    for (const auto& descriptor : collected)
        descriptor->Complete(block.memory, CClassTypeInfo::kPrototypeBlockSize);
    return true;
}

bool CRTTISystem::UnregisterType(CTypeInfo* descriptor) {
    if (!descriptor || !descriptor->m_registered)
        return true;
    std::shared_ptr<CTypeInfo> keep = descriptor->GetSelf();

    auto named = m_names.find(descriptor->m_name);
    if (named != m_names.end() && named->second.get() == descriptor)
        m_names.erase(named);
    while (descriptor->m_firstChild && descriptor->m_firstChild->m_registered)
        UnregisterType(descriptor->m_firstChild);

    std::shared_ptr<CTypeInfo> base = descriptor->GetBaseType();
    if (descriptor->m_prevSibling)
        descriptor->m_prevSibling->m_nextSibling = descriptor->m_nextSibling;
    if (descriptor->m_nextSibling)
        descriptor->m_nextSibling->m_prevSibling = descriptor->m_prevSibling;
    if (base) {
        descriptor->RemoveDescendant();
        if (base->m_firstChild == descriptor)
            base->m_firstChild = descriptor->m_nextSibling;
    }
    descriptor->m_prevSibling = nullptr;
    descriptor->m_nextSibling = nullptr;

    int32_t index = descriptor->m_treeIndex;
    auto it = std::find_if(m_registered.begin(), m_registered.end(),
                           [descriptor](const auto& entry) { return entry.get() == descriptor; });
    if (it != m_registered.end())
        m_registered.erase(it);
    for (const auto& other : m_registered) {
        if (other->m_treeIndex > index)
            --other->m_treeIndex;
    }
    descriptor->m_treeIndex = -1;
    descriptor->m_registered = false;
    return true;
}

void CRTTISystem::Clear() {
    m_names.clear();
    while (!m_registered.empty()) {
        std::shared_ptr<CTypeInfo> descriptor = m_registered.back();
        descriptor->m_treeIndex = -1;
        descriptor->m_childCount = 0;
        descriptor->m_descendantCount = 0;
        descriptor->m_nextSibling = nullptr;
        descriptor->m_prevSibling = nullptr;
        descriptor->m_firstChild = nullptr;
        descriptor->m_registered = false;
        m_registered.pop_back();
    }
    m_functionTypes.clear();
}

} // namespace Orvex
