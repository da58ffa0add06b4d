// Compaction and the resource reports of a whole hierarchy.
#include "scene/hierarchy/HierarchyCompaction.h"

#include "audio/ISoundManager.h"
#include "core/engine/ILocaleSystem.h"
#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/ResourceFileAccess.h"
#include "core/files/Streams.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "core/rtti/TypeInfo.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/VisibleObject.h"

namespace Orvex {

namespace HierarchyCompactionFile {
namespace {

// These three values are compared with what GetPropertyKind returns, so they have to agree with
// the numbering behind that call.
constexpr int kValueLessKind = 1;
constexpr int kFileNameKind = 12;
constexpr int kTextKeyKind = 14;

using ObjectPtr = std::shared_ptr<IHierarchyObject>;

// Yields null for an empty name, an unknown class or a missing engine root. IsExactly and IsKind
// answer false for a null class, so a pass whose class isn't found simply matches nothing.
std::shared_ptr<CClassTypeInfo> FindClass(const std::string& name) {
    CLorq* lorq = GetEngineRoot();
    return lorq && !name.empty() ? lorq->FindClassByName(name) : nullptr;
}

// Matches the class itself and not its subclasses. The deleting passes for groups and empty
// actions use this test, so a specialised subclass is never removed by them.
bool IsExactly(const ObjectPtr& object, const std::shared_ptr<CClassTypeInfo>& cls) {
    return object && cls && object->IsSameType(cls.get());
}

bool IsKind(const ObjectPtr& object, const std::shared_ptr<CClassTypeInfo>& cls) {
    return object && cls && object->IsKindOf(cls.get());
}

// Every object of the hierarchy, pre-order, held weakly.
std::vector<std::weak_ptr<IHierarchyObject>> SnapshotObjects(CHierarchy& hierarchy) {
    // The passes delete and move objects while they walk this list, which a live iterator over the
    // tree could not be relied on to survive. Weak entries don't keep deleted objects alive: once
    // the last owner lets go, lock() gives null and the entry is skipped.
    std::vector<std::weak_ptr<IHierarchyObject>> list;
    if (!hierarchy.HasRoot())
        return list;
    for (CHierarchyObjectIterator it(hierarchy.GetRoot()); ObjectPtr object = it.Current(); it.Advance())
        list.push_back(object);
    return list;
}

// Whether the parent has a value-less property (an event entry) named
// exactly like the object.
bool NamesEventOfParent(const ObjectPtr& object) {
    ObjectPtr parent = object->GetParent();
    if (!parent)
        return false;
    for (int i = 0; i < parent->GetPropertyCount(); ++i) {
        // The kind is tested before the property is fetched, so a property that carries a value
        // never counts, even if its name equals the object's.
        if (parent->GetPropertyKind(i) != kValueLessKind)
            continue;
        std::shared_ptr<IProperty> property = parent->GetProperty(i);
        if (property && property->GetName() == object->GetName())
            return true;
    }
    return false;
}

void DeleteObject(CHierarchy& hierarchy, const ObjectPtr& object) { hierarchy.DeleteObjectById(object->GetId()); }

// A missing property and a property with empty text both give an empty string, so callers need
// only one test for "nothing set".
std::string PropertyText(const std::shared_ptr<IProperty>& property) {
    std::string value;
    if (property)
        property->GetString(value);
    return value;
}

// Without a locale system every key counts as missing, so the reports then list all non-empty keys
// instead of none.
bool HasText(const std::shared_ptr<ILocaleSystem>& locale, const std::string& key) {
    return locale && locale->HasText(key);
}

// Adds the sample files of the sound script, then the script itself.
void AddSoundScript(const std::string& script, std::vector<std::string>& soundFiles) {
    CLorq* lorq = GetEngineRoot();
    // Without a sound manager only the script itself is added. Nothing is filtered here, so a
    // script used by two properties appears twice in the list.
    if (std::shared_ptr<ISoundManager> sounds = lorq ? lorq->GetSoundManager() : nullptr)
        sounds->GetSampleFileNames(script, soundFiles);
    soundFiles.push_back(script);
}

} // namespace
} // namespace HierarchyCompactionFile

// The lines form one piece of markup: the list opened in the second line is closed in the last, so
// they have to be written together and in this order. The "derived" figure subtracts exact panels
// from everything of panel kind: 5 of panel kind with 3 exact panels gives 2.
std::vector<std::string> FormatCompactionSummary(const SCompactionCounts& c) {
    const auto n = [](int value) { return std::to_string(value); };
    return {
        "<font size=\"4\">Objects: " + n(c.objects) + "</font>",
        "<ul><li>Panels: " + n(c.panels) + "( empty: " + n(c.emptyPanels) + ")</li>",
        "<li>Derived from panel: " + n(c.derivedFromPanel - c.panels) + "</li>",
        "<li>Actions: " + n(c.actions) + "</li>",
        "<li>Conditions: " + n(c.conditions) + "</li>",
        "<li>Keys: " + n(c.keys) + "</li></ul></br>",
    };
}

// Runs the passes in a fixed order over one snapshot, then counts what is left. Groups that name
// no event go first, so the later flattening pass meets only groups whose children are worth
// keeping. The counting comes last so that it reflects the compacted hierarchy.
SCompactionCounts CompactAndReport(CHierarchy& hierarchy, const std::shared_ptr<IStreamWriter>& writer,
                                   const SCompactionClassNames& names) {
    using namespace HierarchyCompactionFile;
    const std::vector<std::weak_ptr<IHierarchyObject>> list = SnapshotObjects(hierarchy);
    const std::shared_ptr<CClassTypeInfo> group = FindClass(names.group);
    const std::shared_ptr<CClassTypeInfo> delayAction = FindClass(names.delayAction);
    const std::shared_ptr<CClassTypeInfo> groupAction = FindClass(names.groupAction);
    const std::shared_ptr<CClassTypeInfo> track = FindClass(names.track);
    const std::shared_ptr<CClassTypeInfo> lipsync = FindClass(names.lipsyncComment);

    // Hidden groups: empty ones, and those that name no event of their parent.
    for (const auto& weak : list) {
        // The lock holds the object for the whole iteration, so it stays valid even after
        // DeleteObject has taken it out of the hierarchy.
        ObjectPtr object = weak.lock();
        if (!object || !object->IsMarked() || !IsExactly(object, group))
            continue;
        // An empty group goes even if it names an event of its parent, since it has no action to
        // hand over.
        if (object->GetChildCount() == 0) {
            DeleteObject(hierarchy, object);
            continue;
        }
        // The parent test matters because NamesEventOfParent also answers false for an object
        // without a parent. Without it, a marked group at the root would be deleted with all its
        // contents.
        if (object->GetParent() && !NamesEventOfParent(object))
            DeleteObject(hierarchy, object);
    }
    // Empty delay and group actions.
    for (const auto& weak : list) {
        ObjectPtr object = weak.lock();
        if (object && object->GetChildCount() == 0 &&
            (IsExactly(object, delayAction) || IsExactly(object, groupAction)))
            DeleteObject(hierarchy, object);
    }
    // Event groups become "Event_Action" children of their parent.
    for (const auto& weak : list) {
        ObjectPtr object = weak.lock();
        if (!object || !object->IsMarked() || !IsExactly(object, group) || !NamesEventOfParent(object))
            continue;
        ObjectPtr parent = object->GetParent();
        // For a group "OnClick", a child "Play" is renamed to "OnClick_Play" and moved up beside
        // the group, so its name still tells which event it belongs to.
        const std::string prefix = object->GetName() + "_";
        // Each pass either moves the first child out or prefixes it once
        // more. A child that cannot be renamed stops the loop, and the group
        // then stays so that no action is lost.
        bool stuck = false;
        // Counts refusals in a row for the current first child. A refused move is retried with a
        // longer name, "OnClick_Play" becoming "OnClick_OnClick_Play", which gets past siblings
        // that already use the shorter one. With 3 children in the parent the limit is 4, so the
        // fifth refusal in a row gives up; by then a name clash can no longer be the cause.
        int refusedMoves = 0;
        while (object->GetChildCount() > 0) {
            ObjectPtr child = object->GetChild(0);
            if (!child)
                break;
            // A refused rename would move the action out under a name
            // that no longer ties it to the event.
            if (!child->SetName(prefix + child->GetName())) {
                stuck = true;
                break;
            }
            if (hierarchy.MoveObject(child, parent, false)) {
                // The next child starts with a full allowance of attempts.
                refusedMoves = 0;
            } else if (++refusedMoves > parent->GetChildCount() + 1) {
                stuck = true; // refused for some other reason than a name
                break;
            }
        }
        if (stuck) {
            // The child that stopped the loop is still the first one, so GetChild(0) names it
            // here. Children moved before it stay with the parent; the flattening isn't rolled
            // back.
            LogWarning("Event group %s keeps %s: it cannot be flattened", object->GetFullName().c_str(),
                       object->GetChild(0)->GetName().c_str());
            continue;
        }
        DeleteObject(hierarchy, object);
    }
    // Tracks.
    for (const auto& weak : list) {
        ObjectPtr object = weak.lock();
        if (!IsKind(object, track))
            continue;
        auto* compactable = dynamic_cast<ICompactableTrack*>(object.get());
        // A true result from CompactKeys means that the track itself is to be removed. CompactKeys
        // runs on every track that offers the interface, so this test also does the compaction.
        if (compactable && compactable->CompactKeys())
            DeleteObject(hierarchy, object);
    }
    // Lip-sync comments.
    for (const auto& weak : list) {
        ObjectPtr object = weak.lock();
        if (!IsKind(object, lipsync))
            continue;
        if (auto* loader = dynamic_cast<ILipsyncFileLoader*>(object.get()))
            loader->LoadLipsyncFiles();
    }

    const std::shared_ptr<CClassTypeInfo> panel = FindClass(names.panel);
    const std::shared_ptr<CClassTypeInfo> action = FindClass(names.action);
    const std::shared_ptr<CClassTypeInfo> condition = FindClass(names.condition);
    const std::shared_ptr<CClassTypeInfo> key = FindClass(names.key);
    SCompactionCounts counts;
    // The snapshot is reused, so only entries that still lock are counted. Actions moved out of
    // event groups are the same objects under new names and are counted once.
    for (const auto& weak : list) {
        ObjectPtr object = weak.lock();
        if (!object)
            continue;
        ++counts.objects;
        // The branches exclude each other and the first match wins. An object of a class derived
        // from panel fails this exact test and may still count as action, condition or key.
        if (IsExactly(object, panel)) {
            ++counts.panels;
            if (PropertyText(object->FindProperty("Texture Name", std::string())).empty())
                ++counts.emptyPanels;
        } else if (IsKind(object, action)) {
            ++counts.actions;
        } else if (IsKind(object, condition)) {
            ++counts.conditions;
        } else if (IsKind(object, key)) {
            ++counts.keys;
        }
        // Stands outside the chain because it overlaps with the other counters: it includes the
        // exact panels, which FormatCompactionSummary subtracts again.
        if (IsKind(object, panel))
            ++counts.derivedFromPanel;
    }
    // The writer is optional; without one the caller still gets the counts.
    if (writer) {
        for (const std::string& line : FormatCompactionSummary(counts))
            writer->WriteRaw(line);
    }
    return counts;
}

// Appends to out, one row per unresolved key with object, property and key separated by ";" and a
// tab. The closing blank lines are added even when nothing is missing.
void DumpMissingTexts(CHierarchy& hierarchy, std::string& out) {
    using namespace HierarchyCompactionFile;
    CLorq* lorq = GetEngineRoot();
    const std::shared_ptr<ILocaleSystem> locale = lorq ? lorq->GetLocaleSystem() : nullptr;
    for (const auto& weak : SnapshotObjects(hierarchy)) {
        ObjectPtr object = weak.lock();
        if (!object)
            continue;
        for (int i = 0; i < object->GetPropertyCount(); ++i) {
            if (object->GetPropertyKind(i) != kTextKeyKind)
                continue;
            std::shared_ptr<IProperty> property = object->GetProperty(i);
            const std::string keyText = PropertyText(property);
            if (keyText.empty() || HasText(locale, keyText))
                continue;
            // The property can be used without a null check, because a null one gives empty text
            // and was skipped above.
            out += object->GetFullName() + ";\t" + property->GetFullName() + ";\t" + keyText + "\n";
        }
    }
    out += "\n\n";
}

// Fills three lists in one walk, appending to what the caller passes in. Only keys without a text
// reach htmlLines, while textKeys gets the value of each text key property, translated or not,
// with repeats.
void DescribeSounds(CHierarchy& hierarchy, std::vector<std::string>& soundFiles, std::vector<std::string>& textKeys,
                    std::vector<std::string>& htmlLines) {
    using namespace HierarchyCompactionFile;
    CLorq* lorq = GetEngineRoot();
    const std::shared_ptr<ILocaleSystem> locale = lorq ? lorq->GetLocaleSystem() : nullptr;
    const std::shared_ptr<IFileSystem> files = lorq ? lorq->GetFileSystem() : nullptr;
    for (const auto& weak : SnapshotObjects(hierarchy)) {
        ObjectPtr object = weak.lock();
        if (!object)
            continue;
        for (int i = 0; i < object->GetPropertyCount(); ++i) {
            const int kind = object->GetPropertyKind(i);
            if (kind != kTextKeyKind && kind != kFileNameKind)
                continue;
            const std::string value = PropertyText(object->GetProperty(i));
            if (kind == kTextKeyKind) {
                if (!value.empty() && !HasText(locale, value))
                    htmlLines.push_back("<b>" + ResourceReport::EscapeHtml(value) + "</b> (" +
                                        ResourceReport::EscapeHtml(object->GetFullName()) + ")</br>");
                textKeys.push_back(value);
                // A text key also serves as the name of a sound script: the key "HELLO" leads to
                // "HELLO.snd", which is added if that file exists.
                const std::string script = value + ".snd";
                if (files && files->FileExists(script))
                    AddSoundScript(script, soundFiles);
            } else if (value.find(".snd") != std::string::npos && files && files->FileExists(value)) {
                AddSoundScript(value, soundFiles);
            }
        }
    }
}

void DescribeHOItems(CHierarchy& hierarchy, std::vector<std::string>& itemNames, std::vector<std::string>& textures,
                     const SCompactionClassNames& names) {
    using namespace HierarchyCompactionFile;
    const std::shared_ptr<CClassTypeInfo> item = FindClass(names.hoItem);
    if (!item)
        return;
    for (const ObjectPtr& object : hierarchy.CollectObjectsOfType(item)) {
        if (!object)
            continue;
        const std::string name = PropertyText(object->FindProperty("HO Item name", std::string()));
        const std::string texture = PropertyText(object->FindProperty("Texture Name", std::string()));
        // Both values are required, so the two lists grow together and the entries at one index
        // belong to the same item.
        if (name.empty() || texture.empty())
            continue;
        itemNames.push_back(name);
        textures.push_back(texture);
    }
}

CHierarchyObjectCollection CollectNamedObjects(const std::shared_ptr<IHierarchyObject>& owner,
                                               const std::shared_ptr<CClassField>& field) {
    CHierarchyObjectCollection result;
    if (!owner || !field)
        return result;
    for (const auto& object : CollectNamedObjects(*owner, field->GetName()))
        result.Add(object);
    return result;
}

// Gathers through the same name lookup as CollectNamedObjects above and differs only in the class
// filter. A null cls switches the filter off; otherwise subclasses of cls pass too.
CHierarchyObjectCollection CollectNamedObjectsRecursive(const std::shared_ptr<IHierarchyObject>& owner,
                                                        const std::shared_ptr<CClassField>& field,
                                                        const std::shared_ptr<CClassTypeInfo>& cls) {
    CHierarchyObjectCollection result;
    if (!owner || !field)
        return result;
    for (const auto& object : CollectNamedObjects(*owner, field->GetName())) {
        if (!cls || object->IsKindOf(cls.get()))
            result.Add(object);
    }
    return result;
}

const std::string& GetEditionSuffix(int32_t contentType) {
    // Allocated once and never freed, so the returned references stay valid even while other
    // statics are destroyed at exit. Content type 1 gives "_CE"; negative values and values from 3
    // up share the last entry.
    static const std::string* const suffixes = new std::string[4]{"_SE", "_CE", "_Extras", std::string()};
    return contentType >= 0 && contentType < 3 ? suffixes[contentType] : suffixes[3];
}

// Returns null both when the id is unknown and when the object isn't a visible one. The shared
// pointer is released on return, so the caller owns nothing and may use the result only while
// something else keeps the object alive.
CVisibleObject* FindVisibleObjectById(const LORQ_GUID& id) {
    CLorq* lorq = GetEngineRoot();
    std::shared_ptr<IHierarchyObject> object = lorq ? lorq->FindObjectById(id) : nullptr;
    return dynamic_cast<CVisibleObject*>(object.get());
}

} // namespace Orvex
