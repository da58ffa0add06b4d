#include "core/rtti/TriggerDocument.h"

#include "core/engine/XmlNode.h"
#include "core/rtti/Function.h"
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

namespace Orvex {

namespace TriggerDocumentFile {
namespace {

constexpr const char* kTriggerElement = "TRIGGER";
constexpr const char* kConnectionElement = "FUNCTION";

void WriteConnection(IFunctionBase* handler, IXMLNode& element) {
    element.SetName(kConnectionElement);
    std::shared_ptr<CFunctionDef> method = handler ? handler->GetFunctionDef() : nullptr;
    if (!method) {
        element.SetAttribute("empty", "1");
        return;
    }
    element.SetAttribute("empty", "0");
    element.SetAttribute("GUID", GuidToString(handler->GetTargetId()));
    element.SetAttribute("ID", method->GetSignatureText());
    if (std::shared_ptr<CClassTypeInfo> owner = method->GetOwnerClass())
        element.SetAttribute("Scope", owner->GetName());
}

// The class in which a stored method is looked up: the live target's, or
// the one the connection names.
std::shared_ptr<CClassTypeInfo> LookupClass(const LORQ_GUID& target, const char* scope) {
    if (std::shared_ptr<IHierarchyObject> object = ResolveTargetObject(target))
        return object->GetTypeInfo();
    CRTTISystem* registry = CRTTISystem::Get();
    if (!registry || !scope || !*scope)
        return nullptr;
    return registry->FindClass(scope);
}

void ReadConnection(IFunctionBase& handler, const IXMLNode& element, uint32_t tag) {
    if (!element.IsName(kConnectionElement))
        return;
    if (TextToInt32(element.GetAttribute("empty")) == 1)
        return;
    const char* signature = element.GetAttribute("ID");
    if (!*signature)
        return;
    LORQ_GUID target = StringToGuid(element.GetAttribute("GUID"));
    target.tag = tag;
    std::shared_ptr<CClassTypeInfo> cls = LookupClass(target, element.GetAttribute("Scope"));
    if (!cls)
        return;
    if (std::shared_ptr<CFunctionDef> method = FindFunctionBySignatureText(*cls, signature))
        method->Bind(handler, target);
}

} // namespace
} // namespace TriggerDocumentFile

void WriteTriggerDocument(ITrigger& trigger, IXMLNode& element) {
    element.SetName(TriggerDocumentFile::kTriggerElement);
    element.SetAttribute("name", trigger.GetName());
    const int count = trigger.GetHandlerCount();
    element.SetAttribute("connections", OrvexFormat("%d", count));
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<IXMLNode> child = element.AddChild();
        if (child)
            TriggerDocumentFile::WriteConnection(trigger.GetHandler(i), *child);
    }
}

bool ReadTriggerDocument(ITrigger& trigger, const IXMLNode& element, uint32_t tag) {
    trigger.Clear();
    if (!element.IsName(TriggerDocumentFile::kTriggerElement) ||
        trigger.GetName() != element.GetAttribute("name"))
        return false;
    // The stored count, bounded by the children that are there.
    const int32_t stored = TextToInt32(element.GetAttribute("connections"));
    const unsigned count = std::min<unsigned>(stored > 0 ? static_cast<unsigned>(stored) : 0u,
                                              element.GetChildCount());
    for (unsigned i = 0; i < count; ++i) {
        std::shared_ptr<IXMLNode> child = element.GetChild(i);
        if (!child)
            continue;
        IFunctionBase* handler = trigger.AddEmptyHandler();
        if (handler)
            TriggerDocumentFile::ReadConnection(*handler, *child, tag);
    }
    return true;
}

} // namespace Orvex
