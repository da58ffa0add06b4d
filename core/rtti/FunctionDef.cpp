/*
 * Completes method definitions and matches them by signature text. A definition starts with only a
 * name, flags and a serial; FinalizeSignature then checks the type records, obtains the interned
 * function type from the registry and builds the text that identifies the method. Lookup works on
 * that text: the class's signature lookup is tried first with the text as given, then with its
 * normalized form, and finally the methods are scanned with both sides normalized.
 */
#include "core/rtti/FunctionDef.h"

#include "core/rtti/RttiClass.h"
#include "core/rtti/RttiSystem.h"

namespace Orvex {

namespace FunctionDefFile {
namespace {
constinit uint32_t g_methodSerial = 0;

// Mode words of the other spelling of argument texts.
constexpr uint32_t kAltTextMode = 6;
constexpr uint32_t kAltSharedObjectMode = 0x20;
constexpr uint32_t kSharedObjectMode = 0xA0;

// One argument text "%d.%s" in the written spelling.
void AppendNormalizedArgument(std::string& out, std::string_view argument) {
    size_t dot = argument.find('.');
    uint32_t mode = 0;
    // At most nine digits are accepted, so mode tops out at 999999999 and cannot overflow 32 bits.
    bool numeric = dot != std::string_view::npos && dot > 0 && dot <= 9;
    for (size_t i = 0; numeric && i < dot; ++i) {
        char c = argument[i];
        if (c < '0' || c > '9')
            numeric = false;
        else
            mode = mode * 10 + static_cast<uint32_t>(c - '0');
    }
    if (numeric) {
        std::string_view type = argument.substr(dot + 1);
        if (mode == kAltTextMode && type == "string") {
            out.append("0.string");
            return;
        }
        if (mode == kAltSharedObjectMode) {
            out.append(std::to_string(kSharedObjectMode)).append(1, '.').append(type);
            return;
        }
    }
    out.append(argument);
}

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
    // The owner is held weakly, so once its type info is gone every non-null object is refused.
    std::shared_ptr<CClassTypeInfo> owner = m_owner.lock();
    return owner && object->IsKindOf(owner.get());
}

bool CFunctionDef::FinalizeSignature(const STypeRef& result, const STypeRef* arguments, int count,
                                     const std::shared_ptr<CTypeInfo>& owner) {
    // A repeated call succeeds without looking at its arguments; the first completed signature
    // stays.
    if (m_completed)
        return true;
    if (!result.GetType() || count < 0 || count > CFunctionType::kMaxArguments || (count > 0 && !arguments))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!arguments[i].GetType())
            return false;
    }
    // The kind check is what makes the static cast to CClassTypeInfo below valid.
    if (!owner || owner->GetKind() != TYPEKIND_CLASS)
        return false;
    CRTTISystem* registry = CRTTISystem::Get();
    std::shared_ptr<CFunctionType> type = registry ? registry->GetFunctionType(result, arguments, count) : nullptr;
    // Nothing has been stored up to here, so a failed call leaves the definition incomplete but
    // unchanged.
    if (!type)
        return false;

    m_return = result;
    m_argumentCount = count;
    // Only the pointer is kept, so the caller's array has to live as long as this definition.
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

std::string NormalizeSignatureText(std::string_view text) {
    size_t open = text.find('(');
    size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::string(text);
    // The return type and name are copied as they are; only the argument list is rewritten.
    std::string out(text.substr(0, open + 1));
    std::string_view arguments = text.substr(open + 1, close - open - 1);
    while (!arguments.empty()) {
        size_t comma = arguments.find(',');
        FunctionDefFile::AppendNormalizedArgument(out, arguments.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        // The comma is written back even when nothing follows it, so an empty last argument
        // survives.
        out.append(1, ',');
        arguments.remove_prefix(comma + 1);
    }
    out.append(text.substr(close));
    return out;
}

bool IsSameSignatureText(std::string_view a, std::string_view b) {
    return a == b || NormalizeSignatureText(a) == NormalizeSignatureText(b);
}

std::shared_ptr<CFunctionDef> FindFunctionBySignatureText(const CClassTypeInfo& cls, std::string_view text) {
    if (std::shared_ptr<CFunctionDef> method = cls.FindFunctionBySignature(text))
        return method;
    std::string normalized = NormalizeSignatureText(text);
    // When normalizing changed nothing, a second lookup would only repeat the first.
    if (normalized != text) {
        if (std::shared_ptr<CFunctionDef> method = cls.FindFunctionBySignature(normalized))
            return method;
    }
    // Methods registered with texts in the other spelling; the most derived
    // first, as in the class's signature map.
    const auto& methods = cls.GetFunctions();
    for (auto it = methods.rbegin(); it != methods.rend(); ++it) {
        // The stored text is normalized too, so a method registered with "6.string" is found from
        // "0.string".
        if (NormalizeSignatureText((*it)->GetSignatureText()) == normalized)
            return *it;
    }
    return nullptr;
}

} // namespace Orvex
