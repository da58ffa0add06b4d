// The two forms a hierarchy is saved in (the document and the binary
// archive) written out and read back into a fresh hierarchy, and the
// handlers an object's trigger holds twice (the same method of the same
// target), which would run twice for one event.
#pragma once

#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/Function.h"
#include "core/rtti/IHierarchyObject.h"
#include "core/rtti/Trigger.h"
#include "scene/hierarchy/Hierarchy.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {
namespace SavedForms {

enum class EForm { Document, Binary };

inline const char* NameOf(EForm form) { return form == EForm::Document ? "document" : "binary"; }

inline std::vector<uint8_t> Save(CHierarchy& hierarchy, EForm form) {
    std::vector<uint8_t> bytes;
    if (form == EForm::Document)
        hierarchy.SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
    else
        hierarchy.SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes));
    return bytes;
}

// Reads the saved bytes into the (fresh) hierarchy.
inline void Load(CHierarchy& into, const std::vector<uint8_t>& bytes, EForm form) {
    if (form == EForm::Document)
        into.LoadDocumentNode(ParseXML(std::string(bytes.begin(), bytes.end())), true);
    else
        into.LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
}

// "<object> <trigger> <method>" for every handler that its trigger holds a
// second time, in the object's subtree.
inline void CollectDoubledHandlers(const std::shared_ptr<IHierarchyObject>& object, std::vector<std::string>& found) {
    if (!object)
        return;
    for (int t = 0; t < object->GetTriggerCount(); ++t) {
        std::shared_ptr<CTrigger> trigger = object->GetTriggerAt(t);
        if (!trigger)
            continue;
        std::vector<std::pair<LORQ_GUID, std::string>> seen;
        for (int h = 0; h < trigger->GetHandlerCount(); ++h) {
            IFunctionBase* handler = trigger->GetHandler(h);
            if (!handler || handler->GetFunctionName().empty())
                continue;
            std::pair<LORQ_GUID, std::string> key{handler->GetTargetId(), handler->GetFunctionName()};
            bool twice = false;
            for (const auto& earlier : seen)
                twice = twice || earlier == key;
            if (twice)
                found.push_back(object->GetName() + " " + trigger->GetName() + " " + key.second);
            else
                seen.push_back(std::move(key));
        }
    }
    for (int i = 0; i < object->GetChildCount(); ++i)
        CollectDoubledHandlers(object->GetChild(i), found);
}

inline std::vector<std::string> DoubledHandlers(const std::shared_ptr<IHierarchyObject>& root) {
    std::vector<std::string> found;
    CollectDoubledHandlers(root, found);
    return found;
}

} // namespace SavedForms
} // namespace Orvex
