// Whole-hierarchy passes for release builds and the developer's resource
// reports: compaction (editor-only structure removed, tracks compacted,
// objects counted), missing text keys, the sound scripts and text keys a
// hierarchy uses, and its hidden-object items. Beside them, the small shared
// helpers that gather the action objects of a named event, the edition
// suffixes, and the look-up of a visible object by identifier.
//
// Classes the passes test for are found by name in the class registry; a
// class that is not registered makes the step that needs it do nothing.
#pragma once

#include "scene/hierarchy/HierarchyObjectCollection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CClassField;
class CClassTypeInfo;
class CHierarchy;
class CVisibleObject;
class IHierarchyObject;
class IStreamWriter;
struct LORQ_GUID;

// A track that can drop its redundant key objects. CompactKeys answers
// whether the track holds no keys at all afterwards.
class ICompactableTrack {
public:
    virtual ~ICompactableTrack() = default;
    virtual bool CompactKeys() = 0;
};

// A comment action that can have its lip-sync widget load the lip-sync
// files of its comment.
class ILipsyncFileLoader {
public:
    virtual ~ILipsyncFileLoader() = default;
    virtual void LoadLipsyncFiles() = 0;
};

// The registered class names the passes look for.
struct SCompactionClassNames {
    std::string group = "CGroup";
    std::string delayAction = "CDelayAction";
    std::string groupAction = "CGroupAction";
    std::string track = "CTrack";
    std::string lipsyncComment = "CInvokeLipsyncMajorCommentAction";
    std::string panel = "CPanel";
    std::string action = "CActionLogic";
    std::string condition = "CCondition";
    std::string key = "CKey";
    std::string hoItem = "CHOItem";
};

// The counts of the compaction's summary.
struct SCompactionCounts {
    int objects = 0;
    int panels = 0;
    int emptyPanels = 0;
    int derivedFromPanel = 0; // panels included
    int actions = 0;
    int conditions = 0;
    int keys = 0;
};

// The six lines of the compaction summary, in writing order.
std::vector<std::string> FormatCompactionSummary(const SCompactionCounts& counts);

// Removes hidden event groups (flattening those named after an event entry
// of their parent into "Event_Action" children), empty delay and group
// actions and key-less tracks; compacts tracks, loads lip-sync files and
// counts the objects. With a writer, writes the summary lines to it.
SCompactionCounts CompactAndReport(CHierarchy& hierarchy, const std::shared_ptr<IStreamWriter>& writer,
                                   const SCompactionClassNames& names = SCompactionClassNames());

// Appends "path;\tproperty;\tkey\n" for every non-empty text key the
// dictionary lacks, then "\n\n".
void DumpMissingTexts(CHierarchy& hierarchy, std::string& out);

// Appends the sound scripts (and their sample files), every text-key value,
// and a web-page line for each text key the dictionary lacks (the key and
// the object path HTML-escaped).
void DescribeSounds(CHierarchy& hierarchy, std::vector<std::string>& soundFiles, std::vector<std::string>& textKeys,
                    std::vector<std::string>& htmlLines);

// Appends the "HO Item name" and "Texture Name" of every hidden-object item
// that has both; the two lists stay parallel.
void DescribeHOItems(CHierarchy& hierarchy, std::vector<std::string>& itemNames, std::vector<std::string>& textures,
                     const SCompactionClassNames& names = SCompactionClassNames());

// The children of the owner's child named after the field, then the owner's
// children whose names begin with the field's name and "_".
CHierarchyObjectCollection CollectNamedObjects(const std::shared_ptr<IHierarchyObject>& owner,
                                               const std::shared_ptr<CClassField>& field);
// The same sources, only objects of the class (empty: any reflected class).
CHierarchyObjectCollection CollectNamedObjectsRecursive(const std::shared_ptr<IHierarchyObject>& owner,
                                                        const std::shared_ptr<CClassField>& field,
                                                        const std::shared_ptr<CClassTypeInfo>& cls);

// "_SE", "_CE", "_Extras" for content types 0, 1, 2; empty for the rest.
const std::string& GetEditionSuffix(int32_t contentType);

// The object of that identifier when it is a CVisibleObject; null otherwise.
// The pointer does not own the object.
CVisibleObject* FindVisibleObjectById(const LORQ_GUID& id);

} // namespace Orvex
