#include "core/rtti/FunctionDef.h"

#include "core/rtti/RttiClass.h"
#include "core/rtti/RttiSystem.h"

namespace Orvex {

namespace FunctionDefFile {
namespace {
constinit uint32_t g_methodSerial = 0;
} // namespace
} // namespace FunctionDefFile

CFunctionDef::CFunctionDef(const char* name, uint32_t flags)
    : m_flags(flags), m_name(name ? name : ""), m_serial(++FunctionDefFile::g_methodSerial) {}

CFunctionDef::~CFunctionDef() = default;

const STypeRef* CFunctionDef::GetArgument(int index) const {
    if (index < 0 || index >= m_argumentCount || !m_arguments)
        return nullptr;
    return &m_arguments[index];
}

bool CFunctionDef::IsCallableOn(const CRttiClass* object) const {
    if (!object)
        return true;
    std::shared_ptr<CClassTypeInfo> owner = m_owner.lock();
    return owner && object->IsKindOf(owner.get());
}

bool CFunctionDef::FinalizeSignature(const STypeRef& result, const STypeRef* arguments, int count,
                                     const std::shared_ptr<CTypeInfo>& owner) {
    if (m_completed)
        return true;
    if (!result.GetType() || count < 0 || count > CFunctionType::kMaxArguments || (count > 0 && !arguments))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!arguments[i].GetType())
            return false;
    }
    if (!owner || owner->GetKind() != TYPEKIND_CLASS)
        return false;
    CRTTISystem* registry = CRTTISystem::Get();
    std::shared_ptr<CFunctionType> type = registry ? registry->GetFunctionType(result, arguments, count) : nullptr;
    if (!type)
        return false;

    m_return = result;
    m_argumentCount = count;
    m_arguments = arguments;
    m_owner = std::static_pointer_cast<CClassTypeInfo>(owner);
    m_functionType = std::move(type);
    m_signature = result.GetText();
    m_signature.append(1, ' ').append(m_name).append(1, '(');
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            m_signature.append(1, ',');
        m_signature.append(arguments[i].GetText());
    }
    m_signature.append(1, ')');
    m_completed = true;
    return true;
}

} // namespace Orvex
