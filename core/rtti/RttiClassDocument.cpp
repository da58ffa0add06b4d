// The property document form of reflected objects: one "PROPERTY" element
// per written field (its full name in "NAME", its text form as the text),
// then a "TRIGGERS" element holding one "TRIGGER" per connected trigger.
//
// Writing leaves out fields flagged 0x200 or 0x800 and fields that hold
// their class default, unless they are flagged 0x2000. Reading matches
// properties by full name, never reads fields flagged 0x100 or 0x400, and
// passes over whatever the class no longer knows: names go to the class's
// hooks (FindExtraProperty, OnUnhandledProperty), unknown triggers and other
// elements are skipped. Nothing here logs or fails on such data.
#include "core/rtti/RttiClass.h"

#include "core/engine/ILorq.h"
#include "core/engine/IPortingManager.h"
#include "core/engine/XmlNode.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/Property.h"
#include "core/rtti/PropertyDocument.h"
#include "core/rtti/Trigger.h"
#include "core/rtti/TriggerDocument.h"
#include "core/rtti/TypeInfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Orvex {

namespace RttiClassDocumentFile {
namespace {

constexpr uint32_t kNotWrittenMask = FIELDFLAG_NO_WRITE | FIELDFLAG_NO_WRITE_2; // 0xa00
constexpr uint32_t kNotReadMask = FIELDFLAG_NO_READ | FIELDFLAG_NO_READ_2;      // 0x500

constexpr const char* kPropertyElement = "PROPERTY";
constexpr const char* kTriggersElement = "TRIGGERS";
constexpr const char* kTriggerElement = "TRIGGER";
constexpr const char* kValueElement = "VALUE";

struct ChooserSlot {
    std::mutex lock;
    DeviceGroupChooser chooser;
};

ChooserSlot& Chooser() {
    static ChooserSlot slot;
    return slot;
}

int32_t ChooseWithEngineRoot(const std::vector<const char*>& groups) {
    ILorq* root = GetEngineInterface();
    if (!root)
        return -1;
    std::shared_ptr<IPortingManager> porting = root->GetPortingManager();
    return porting ? porting->ChooseGroup(groups) : -1;
}

// The text of the variant for the current device: the grouped "VALUE" the
// chooser picks, else the last one without a group ("" when none).
std::string PickVariantText(const IXMLNode& element) {
    std::string fallback;
    std::vector<const char*> groups;
    std::vector<const char*> texts;
    // The caller holds the tree: its texts stay put while this runs.
    for (unsigned i = 0; i < element.GetChildCount(); ++i) {
        const IXMLNode* child = element.PeekChild(i);
        if (!child || !child->IsName(kValueElement))
            continue;
        const char* group = child->GetAttribute("GROUP");
        if (*group) {
            groups.push_back(group);
            texts.push_back(child->GetText());
        } else {
            fallback = child->GetText();
        }
    }
    if (groups.empty())
        return fallback;
    const int32_t chosen = ChooseDeviceGroup(groups);
    if (chosen < 0 || static_cast<size_t>(chosen) >= texts.size())
        return fallback;
    return texts[static_cast<size_t>(chosen)];
}

// The full names that the property elements of a few classes' objects
// carried, in the order they came, with FindFieldFast's answer for each:
// objects of one class store their properties in one order (leaving out
// those that hold their defaults), so a reader finds each name at, or a few
// places after, the place after the previous one instead of looking it up.
// Kept per thread, and dropped whenever any class's field map changes.
class CFieldRuns {
public:
    struct Run {
        const CClassTypeInfo* cls = nullptr;
        std::vector<std::pair<std::string, CClassField*>> fields; // full name, FindFieldFast's answer
    };

    // FindFieldFast's answer for the full name at position among an
    // object's property elements (0 starts the next object).
    CClassField* Find(const CClassTypeInfo& cls, std::string_view fullName, size_t position) {
        constexpr size_t kLookAhead = 4;
        constexpr size_t kMaxNames = 128;
        Run& run = For(cls);
        if (position == 0 || m_hintRun != &run)
            m_hint = 0;
        m_hintRun = &run;
        const size_t stop = std::min(run.fields.size(), m_hint + kLookAhead);
        for (size_t i = m_hint; i < stop; ++i) {
            if (SameName(run.fields[i].first, fullName)) {
                m_hint = i + 1;
                return run.fields[i].second;
            }
        }
        CClassField* field = cls.FindFieldFast(fullName);
        if (run.fields.size() < kMaxNames) {
            const size_t at = std::min(m_hint, run.fields.size());
            run.fields.emplace(run.fields.begin() + static_cast<std::ptrdiff_t>(at), std::string(fullName), field);
            m_hint = at + 1;
        }
        return field;
    }

    // The run of cls, current with the field maps, with the hint at its
    // start: a walk over one object's property elements asks once, then
    // tries AtHint for each element before Find.
    const Run* Begin(const CClassTypeInfo& cls) {
        Run& run = For(cls);
        m_hintRun = &run;
        m_hint = 0;
        return &run;
    }

    // The field at the hint when its full name is name (a whole
    // zero-terminated text), moving the hint past it; null when the hint
    // holds another name or a name the class does not know, when the run
    // is no longer cls's or when any field map changed (Find answers
    // then). What Find would answer for the same name at this place.
    CClassField* AtHint(const Run* run, const CClassTypeInfo& cls, const char* name) {
        if (m_hintRun != run || run->cls != &cls || m_hint >= run->fields.size() ||
            m_version != CClassTypeInfo::GetFieldMapVersion())
            return nullptr;
        const auto& [known, field] = run->fields[m_hint];
        if (!field)
            return nullptr;
        const size_t size = known.size();
        // Known names come from zero-terminated texts and hold no zero
        // byte: the first difference comes at name's end at the latest.
        for (size_t i = 0; i < size; ++i) {
            if (known[i] != name[i])
                return nullptr;
        }
        if (name[size] != '\0')
            return nullptr;
        ++m_hint;
        return field;
    }

private:
    static constexpr size_t kRuns = 32;

    // Property names are short: compared in line rather than by a library call.
    static bool SameName(const std::string& known, std::string_view name) {
        if (known.size() != name.size())
            return false;
        for (size_t i = 0; i < name.size(); ++i) {
            if (known[i] != name[i])
                return false;
        }
        return true;
    }

    Run& For(const CClassTypeInfo& cls) {
        const uint64_t version = CClassTypeInfo::GetFieldMapVersion();
        if (version != m_version) {
            for (Run& run : m_runs) {
                run.cls = nullptr;
                run.fields.clear();
            }
            m_version = version;
            m_hintRun = nullptr;
        }
        for (Run& run : m_runs) {
            if (run.cls == &cls)
                return run;
        }
        Run& run = m_runs[m_nextVictim];
        m_nextVictim = (m_nextVictim + 1) % kRuns;
        run.cls = &cls;
        run.fields.clear();
        if (m_hintRun == &run)
            m_hintRun = nullptr;
        return run;
    }

    Run m_runs[kRuns];
    size_t m_nextVictim = 0;
    uint64_t m_version = 0;
    const Run* m_hintRun = nullptr; // the run the hint belongs to
    size_t m_hint = 0;              // where the next name is looked for first
};

// FindFieldFast's answer for the full name at position among an object's
// property elements (SIZE_MAX: an element read on its own).
CFieldRuns& FieldRuns() {
    thread_local CFieldRuns runs;
    return runs;
}

CClassField* FindFieldAt(const CClassTypeInfo& cls, std::string_view fullName, size_t position) {
    if (position == SIZE_MAX)
        return cls.FindFieldFast(fullName);
    return FieldRuns().Find(cls, fullName, position);
}

} // namespace
} // namespace RttiClassDocumentFile

DeviceGroupChooser SetDeviceGroupChooser(DeviceGroupChooser chooser) {
    auto& slot = RttiClassDocumentFile::Chooser();
    std::lock_guard<std::mutex> guard(slot.lock);
    DeviceGroupChooser previous = std::move(slot.chooser);
    slot.chooser = std::move(chooser);
    return previous;
}

int32_t ChooseDeviceGroup(const std::vector<const char*>& groups) {
    DeviceGroupChooser chooser;
    {
        auto& slot = RttiClassDocumentFile::Chooser();
        std::lock_guard<std::mutex> guard(slot.lock);
        chooser = slot.chooser;
    }
    return chooser ? chooser(groups) : RttiClassDocumentFile::ChooseWithEngineRoot(groups);
}

bool CRttiClass::ReadNodes(const std::shared_ptr<IXMLNode>& element, const GuidRemap& remap) {
    using namespace RttiClassDocumentFile;
    if (!element)
        return false;
    const std::shared_ptr<CClassTypeInfo>& cls = GetTypeInfo();
    // Fields are applied at their offsets inside this object: the class
    // must be this object's class or one of its bases.
    const bool fieldsFit = cls && IsKindOfClass(cls.get());
    const uint32_t tag = GetPropertyTag(*this);
    std::string text;
    // The element handle keeps the whole tree alive: children are visited
    // without handles of their own.
    // The parser's own elements are read without virtual calls.
    const CXMLNodeEx* parsed = CXMLNodeEx::From(*element);
    // Objects of one class mostly store the same properties in the same
    // order: a property element that carries only its name, and whose name
    // is the one the class's run expects next, goes straight to its field.
    // Anything else takes the general reader below.
    CFieldRuns& runs = FieldRuns();
    const CFieldRuns::Run* run = parsed && fieldsFit ? runs.Begin(*cls) : nullptr;
    size_t position = 0;
    for (unsigned i = 0, n = parsed ? parsed->ChildCount() : element->GetChildCount(); i < n; ++i) {
        const IXMLNode* child = parsed ? parsed->ChildAt(i) : element->PeekChild(i);
        if (!child)
            continue;
        const char* name = parsed ? static_cast<const CXMLNodeEx*>(child)->Name() : child->GetName();
        if (XMLNameIs(name, "PROPERTY")) {
            if (run) {
                const auto* property = static_cast<const CXMLNodeEx*>(child);
                if (property->AttributeCount() == 1 && XMLNameIs(property->AttributeName(0), "NAME")) {
                    if (CClassField* field = runs.AtHint(run, *cls, property->AttributeValue(0))) {
                        if ((field->GetFlags() & kNotReadMask) == 0) {
                            const char* value = property->Text();
                            field->SetFromTextView(this, std::string_view(value, std::strlen(value)), tag, remap);
                        }
                        ++position;
                        continue;
                    }
                }
            }
            if (fieldsFit) {
                ReadPropertyElement(*cls, *child, parsed ? static_cast<const CXMLNodeEx*>(child) : nullptr, remap, tag,
                                    text, position);
            }
            ++position;
        } else if (XMLNameIs(name, "TRIGGERS")) {
            for (unsigned j = 0, m = child->GetChildCount(); j < m; ++j) {
                const IXMLNode* stored = child->PeekChild(j);
                if (!stored || !stored->IsName(kTriggerElement))
                    continue;
                // Only triggers the class declares; their instances are made
                // here, newest first, so document order restores list order.
                std::shared_ptr<CTrigger> trigger = GetTrigger(std::string(stored->GetAttribute("name")));
                if (trigger)
                    ReadTriggerDocument(*trigger, *stored, tag);
            }
        }
    }
    return true;
}

void CRttiClass::ReadPropertyNode(const std::shared_ptr<CClassTypeInfo>& cls, const std::shared_ptr<IXMLNode>& element,
                                  const GuidRemap& remap) {
    // Fields are applied at their offsets inside this object: the class
    // must be this object's class or one of its bases.
    if (!cls || !element || !IsKindOfClass(cls.get()))
        return;
    std::string text;
    ReadPropertyElement(*cls, *element, CXMLNodeEx::From(*element), remap, GetPropertyTag(*this), text, SIZE_MAX);
}

void CRttiClass::ReadPropertyElement(const CClassTypeInfo& cls, const IXMLNode& element, const CXMLNodeEx* parsed,
                                     const GuidRemap& remap, uint32_t tag, std::string& text, size_t position) {
    using namespace RttiClassDocumentFile;
    // "group.name": the group is everything before the last dot. The full
    // name is the field's key as it stands.
    // The parser's own elements: both attributes in one look over the list
    // (it holds one name once; "" stands for a missing value).
    const char* nameText = "";
    const char* variantsText = "";
    if (parsed) {
        for (unsigned i = 0, n = parsed->AttributeCount(); i < n; ++i) {
            const char* attribute = parsed->AttributeName(i);
            if (XMLNameIs(attribute, "NAME"))
                nameText = parsed->AttributeValue(i);
            else if (XMLNameIs(attribute, "MULTIVALUED"))
                variantsText = parsed->AttributeValue(i);
        }
    } else {
        nameText = element.GetAttribute("NAME");
        variantsText = element.GetAttribute("MULTIVALUED");
    }
    // The length and the last dot in one pass over the (short) name.
    size_t length = 0;
    size_t dot = std::string_view::npos;
    for (; nameText[length]; ++length) {
        if (nameText[length] == '.')
            dot = length;
    }
    const std::string_view fullName(nameText, length);
    const std::string_view name = dot == std::string_view::npos ? fullName : fullName.substr(dot + 1);
    if (name.empty())
        return;

    // The element's own text is read in place; a chosen variant is a copy.
    const bool variants = variantsText[0] == '1';
    std::string_view value;
    if (variants) {
        text = PickVariantText(element);
        value = text;
    } else {
        value = parsed ? parsed->Text() : element.GetText();
    }

    if (CClassField* field = FindFieldAt(cls, fullName, position)) {
        if ((field->GetFlags() & kNotReadMask) == 0)
            field->SetFromTextView(this, value, tag, remap);
        return;
    }
    if (!variants)
        text.assign(value);

    const std::string group(dot == std::string_view::npos ? std::string_view() : fullName.substr(0, dot));
    const std::string shortName(name);
    bool whole = false;
    std::shared_ptr<CClassField> extra = FindExtraProperty(shortName, group, whole);
    // An answer counts when it is a field of this class (its own, or one it
    // inherits): any other descriptor would address memory this object does
    // not have.
    std::shared_ptr<CClassTypeInfo> owner = extra ? extra->GetOwnerClass() : nullptr;
    if (!owner || !cls.IsKindOf(owner.get())) {
        OnUnhandledProperty(shortName, group, text);
        return;
    }
    if (extra->GetFlags() & kNotReadMask)
        return;
    if (extra->IsVector() && !whole) {
        extra->AppendElementFromText(this, text, tag);
        extra->RemapReferences(this, remap);
    } else {
        extra->SetFromTextRemapped(this, text, tag, remap);
    }
}

bool CRttiClass::WriteNodes(const std::shared_ptr<IXMLNode>& element) {
    using namespace RttiClassDocumentFile;
    if (!element)
        return false;
    WritePropertyNode(element, GetTypeInfo());

    std::vector<std::shared_ptr<CTrigger>> connected;
    for (std::shared_ptr<CTrigger> trigger = TriggerHead(); trigger; trigger = trigger->GetNext()) {
        if (trigger->GetHandlerCount() > 0)
            connected.push_back(trigger);
    }
    if (connected.empty())
        return true;
    std::shared_ptr<IXMLNode> triggers = element->AddChild();
    if (!triggers)
        return false;
    triggers->SetName(kTriggersElement);
    // Last to first: reading back makes each instance the new head, which
    // gives the list its old order again.
    for (auto it = connected.rbegin(); it != connected.rend(); ++it) {
        std::shared_ptr<IXMLNode> child = triggers->AddChild();
        if (child)
            WriteTriggerDocument(**it, *child);
    }
    return true;
}

void CRttiClass::WritePropertyNode(const std::shared_ptr<IXMLNode>& element,
                                   const std::shared_ptr<CClassTypeInfo>& cls) {
    using namespace RttiClassDocumentFile;
    if (!element || !cls || !IsKindOfClass(cls.get()))
        return;
    for (const std::shared_ptr<CClassField>& field : cls->GetFields()) {
        const uint32_t flags = field->GetFlags();
        if (flags & kNotWrittenMask)
            continue;
        if ((flags & FIELDFLAG_ALWAYS_WRITE) == 0 && field->IsDefault(this))
            continue;
        std::string text;
        field->GetText(this, text);
        std::shared_ptr<IXMLNode> child = element->AddChild();
        if (!child)
            return;
        child->SetName(kPropertyElement);
        child->SetAttribute("NAME", field->GetFullName());
        child->SetText(text);
    }
}

} // namespace Orvex
