/*
 * Converts one trigger's connections to and from XML elements. Writing walks the handlers by index
 * and emits a child for each. Reading clears the trigger, appends an empty handler per stored
 * child and then tries to bind it in place. The method is found by its signature text, or, when
 * that text is absent, by parsing a full C++ style signature and comparing type serials.
 */
#include "core/rtti/TriggerDocument.h"

#include "core/engine/XmlNode.h"
#include "core/rtti/Function.h"
#include "core/rtti/FunctionType.h"
#include "core/rtti/FunctionDef.h"
#include "core/rtti/Guid.h"
#include "core/rtti/IHierarchyObject.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/Trigger.h"
#include "core/rtti/TypeInfo.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orvex {

namespace TriggerDocumentFile {
namespace {

constexpr const char* kTriggerElement = "TRIGGER";
constexpr const char* kConnectionElement = "FUNCTION";

void WriteConnection(IFunctionBase* handler, IXMLNode& element) {
    element.SetName(kConnectionElement);
    // A null handler and a handler without a method take the same path, so both still occupy a
    // child element.
    std::shared_ptr<CFunctionDef> method = handler ? handler->GetFunctionDef() : nullptr;
    if (!method) {
        element.SetAttribute("empty", "1");
        return;
    }
    element.SetAttribute("empty", "0");
    element.SetAttribute("GUID", GuidToString(handler->GetTargetId()));
    element.SetAttribute("ID", method->GetSignatureText());
    // When the owning class is gone the attribute is left out, and the connection can then be
    // resolved only through a live target.
    if (std::shared_ptr<CClassTypeInfo> owner = method->GetOwnerClass())
        element.SetAttribute("Scope", owner->GetName());
}

// The class in which a stored method is looked up: the live target's, or
// the one the connection names.
std::shared_ptr<CClassTypeInfo> LookupClass(const LORQ_GUID& target, const char* scope) {
    // A live target's actual class takes precedence; the stored class name is consulted only when
    // no object answers to the identifier.
    if (std::shared_ptr<IHierarchyObject> object = ResolveTargetObject(target))
        return object->GetTypeInfo();
    CRTTISystem* registry = CRTTISystem::Get();
    if (!registry || !scope || !*scope)
        return nullptr;
    return registry->FindClass(scope);
}

// A type in a "FunID" text: "const " (optional), a registered type name,
// "*" (optional), then one optional blank.
struct SParsedType {
    std::shared_ptr<CTypeInfo> type;
    bool isConst = false;
    bool isPointer = false;
};

// Consumes the type from the front of text, so the caller continues behind it. "const Foo*,vec2,"
// sets isConst, takes the name "Foo", sets isPointer and leaves ",vec2,". A failed parse has moved
// text too.
bool ParseTypeText(std::string_view& text, SParsedType& out) {
    out = SParsedType();
    if (text.substr(0, 6) == "const ") {
        out.isConst = true;
        text.remove_prefix(6);
    }
    // Without a terminator this is npos, and the whole remainder becomes the name.
    const size_t end = text.find_first_of(" ,*");
    const std::string_view name = text.substr(0, end);
    text.remove_prefix(name.size());
    if (!text.empty() && text.front() == '*') {
        out.isPointer = true;
        text.remove_prefix(1);
    }
    // This blank separates a return type from what follows: "void Show(" must leave "Show(" for
    // the caller.
    if (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    CRTTISystem* registry = CRTTISystem::Get();
    out.type = registry && !name.empty() ? registry->FindType(name) : nullptr;
    return out.type != nullptr;
}

// "Return Class::Method(Arg,Arg,)const": the class name, the method name
// and the return and argument types; false when the text does not parse.
struct SParsedSignature {
    std::string className;
    std::string methodName;
    SParsedType result;
    std::vector<SParsedType> arguments;
};

// Traced on "void CPanel::Move(vec2,)const": the result is void, the class CPanel, the method
// Move, with one argument. Parsing ends at the closing bracket, so the text behind it is not
// examined.
bool ParseFunctionSignature(std::string_view text, SParsedSignature& out) {
    out = SParsedSignature();
    if (!ParseTypeText(text, out.result))
        return false;
    // Whichever comes first decides the form: a colon means a class-qualified name, an opening
    // bracket a bare method name. A bare name parses, but FindParsedMethod finds nothing for it
    // because the class name stays empty.
    const size_t stop = text.find_first_of(":(");
    if (stop == std::string_view::npos)
        return false;
    if (text[stop] == ':') {
        out.className = std::string(text.substr(0, stop));
        text.remove_prefix(stop + 1);
        if (text.empty() || text.front() != ':')
            return false;
        text.remove_prefix(1);
        const size_t open = text.find('(');
        if (open == std::string_view::npos)
            return false;
        out.methodName = std::string(text.substr(0, open));
        text.remove_prefix(open);
    } else {
        out.methodName = std::string(text.substr(0, stop));
        text.remove_prefix(stop);
    }
    if (out.methodName.empty() || text.empty() || text.front() != '(')
        return false;
    text.remove_prefix(1);
    while (!text.empty() && text.front() != ')') {
        // Tested before the next argument is parsed, so exactly kMaxArguments are accepted and one
        // more fails the whole text.
        if (out.arguments.size() == static_cast<size_t>(CFunctionType::kMaxArguments))
            return false;
        SParsedType argument;
        // The comma ends an argument rather than separating two, so the last one needs it as well:
        // "(vec2,)" parses and "(vec2)" does not.
        if (!ParseTypeText(text, argument) || text.empty() || text.front() != ',')
            return false;
        text.remove_prefix(1);
        out.arguments.push_back(argument);
    }
    // The loop also stops when the text runs out; only a real closing bracket counts as success.
    return !text.empty() && text.front() == ')';
}

// The method a parsed "FunID" names: the class's method of that name whose
// return and argument types are the parsed ones.
std::shared_ptr<CFunctionDef> FindParsedMethod(const SParsedSignature& parsed) {
    CRTTISystem* registry = CRTTISystem::Get();
    std::shared_ptr<CClassTypeInfo> cls =
        registry && !parsed.className.empty() ? registry->FindClass(parsed.className) : nullptr;
    if (!cls)
        return nullptr;
    for (const std::shared_ptr<CFunctionDef>& method : cls->GetFunctions()) {
        if (!method || method->GetName() != parsed.methodName)
            continue;
        auto type = std::dynamic_pointer_cast<CFunctionTypeImpl>(method->GetFunctionType());
        // The parsed type pointers are non-null here, because ParseTypeText fails for a name
        // without a descriptor. Types are compared by descriptor serial.
        if (!type || type->argumentCount != static_cast<int>(parsed.arguments.size()) ||
            type->result.typeSerial != parsed.result.type->GetSerial())
            continue;
        bool same = true;
        for (size_t i = 0; same && i < parsed.arguments.size(); ++i)
            same = type->arguments[i].typeSerial == parsed.arguments[i].type->GetSerial();
        if (same)
            return method;
    }
    return nullptr;
}

// Expects a handler that is still empty: each early return leaves it untouched, and that is how an
// unresolved connection stays unbound.
void ReadConnection(IFunctionBase& handler, const IXMLNode& element, uint32_t tag) {
    if (!element.IsName(kConnectionElement))
        return;
    if (TextToInt32(element.GetAttribute("empty")) == 1)
        return;
    // The identifier text carries no tag, so the tag must be set before the target is looked up or
    // bound.
    LORQ_GUID target = StringToGuid(element.GetAttribute("GUID"));
    target.tag = tag;
    const char* signature = element.GetAttribute("ID");
    if (!*signature) {
        // The older spelling: the method's full signature text.
        SParsedSignature parsed;
        if (!ParseFunctionSignature(element.GetAttribute("FunID"), parsed))
            return;
        if (std::shared_ptr<CFunctionDef> method = FindParsedMethod(parsed))
            method->Bind(handler, target);
        return;
    }
    std::shared_ptr<CClassTypeInfo> cls = LookupClass(target, element.GetAttribute("Scope"));
    if (!cls)
        return;
    // Bind receives the identifier and not an object, so a target that is not loaded yet can still
    // be bound through its stored class.
    if (std::shared_ptr<CFunctionDef> method = FindFunctionBySignatureText(*cls, signature))
        method->Bind(handler, target);
}

} // namespace
} // namespace TriggerDocumentFile

void WriteTriggerDocument(ITrigger& trigger, IXMLNode& element) {
    element.SetName(TriggerDocumentFile::kTriggerElement);
    element.SetAttribute("name", trigger.GetName());
    const int count = trigger.GetHandlerCount();
    // Written before the children are made. If a child cannot be added the number is too high,
    // which the reader tolerates by limiting it to the children present.
    element.SetAttribute("connections", OrvexFormat("%d", count));
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<IXMLNode> child = element.AddChild();
        if (child)
            TriggerDocumentFile::WriteConnection(trigger.GetHandler(i), *child);
    }
}

bool ReadTriggerDocument(ITrigger& trigger, const IXMLNode& element, uint32_t tag) {
    // Cleared before the element is checked, so a mismatched element also leaves the trigger
    // empty.
    trigger.Clear();
    if (!element.IsName(TriggerDocumentFile::kTriggerElement) || trigger.GetName() != element.GetAttribute("name"))
        return false;
    // The stored count, bounded by the children that are there.
    const int32_t stored = TextToInt32(element.GetAttribute("connections"));
    // A negative count becomes 0. A stored 5 with two children gives 2, and a stored 1 with two
    // children reads only the first.
    const unsigned count = std::min<unsigned>(stored > 0 ? static_cast<unsigned>(stored) : 0u, element.GetChildCount());
    // The caller holds the tree; nothing here changes it.
    for (unsigned i = 0; i < count; ++i) {
        const IXMLNode* child = element.PeekChild(i);
        if (!child)
            continue;
        // The handler is filled at once, before the next one is added, because growing the
        // trigger's list can move the handlers already in it.
        IFunctionBase* handler = trigger.AddEmptyHandler();
        if (handler)
            TriggerDocumentFile::ReadConnection(*handler, *child, tag);
    }
    return true;
}

} // namespace Orvex
