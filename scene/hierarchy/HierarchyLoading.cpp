// Object creation, identifier reservation, the steps that finish a load,
// the load entry points and the document form of CHierarchy.
#include "scene/hierarchy/Hierarchy.h"

#include "core/engine/Lorq.h"
#include "core/engine/TextRoutines.h"
#include "core/engine/XmlNode.h"
#include "core/files/CriticalSection.h"
#include "core/files/IFileSystem.h"
#include "core/files/Streams.h"
#include "core/rtti/Function.h"
#include "core/rtti/Log.h"
#include "core/rtti/NameHash.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/Trigger.h"
#include "core/rtti/TypeInfo.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/HierarchyRoot.h"
#include "scene/hierarchy/LoadHandDown.h"
#include "scene/hierarchy/SceneLocks.h"

#include <algorithm>
#include <unordered_set>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace Orvex {

namespace HierarchyLoadingFile {
namespace {

constexpr int kReferenceKind = 7;

// Runs f on every bound connection of the object's triggers.
template <class F>
void ForEachBoundConnection(const std::shared_ptr<IHierarchyObject>& object, F f) {
    auto rtti = std::dynamic_pointer_cast<CRttiClass>(object);
    if (!rtti)
        return;
    for (std::shared_ptr<CTrigger> trigger = rtti->TriggerHead(); trigger; trigger = trigger->GetNext()) {
        for (int i = 0; i < trigger->GetHandlerCount(); ++i) {
            IFunctionBase* handler = trigger->GetHandler(i);
            if (!handler)
                continue;
            if (CallerBase* caller = handler->GetCaller(false))
                f(*caller);
        }
    }
}

} // namespace
} // namespace HierarchyLoadingFile

// --- identifiers ---------------------------------------------------------------------------

LORQ_GUID CHierarchy::NewObjectIdWithTag() const {
    LORQ_GUID id = CreateObjectId();
    id.tag = m_tag;
    return id;
}

void CHierarchy::ReserveId(LORQ_GUID id, CGuidReplacer& table, SLoadReservations& reserved) {
    id.tag = m_tag;
    LORQ_GUID bare = id;
    bare.tag = 0;
    if (bare.IsNull() || !GetObjectMap())
        return;
    if (TryReserveObjectId(id)) {
        if (reserved.indexed)
            reserved.set.insert(id);
        else
            reserved.list.push_back(id);
        return;
    }
    // Taken: by this load (a second element with it) or elsewhere.
    if (!reserved.indexed) {
        reserved.set.insert(reserved.list.begin(), reserved.list.end());
        reserved.list = {};
        reserved.indexed = true;
    }
    if (reserved.set.count(id) != 0 || table.Map(id) != id)
        return;
    // Elsewhere: a fresh identifier that is not, reserved in the same step.
    table.Add(id, NewReservedObjectId());
}

void CHierarchy::ReserveIds(const LORQ_GUID* ids, size_t stride, size_t count, CGuidReplacer& table, uint32_t* places) {
    CObjectMap* map = GetObjectMap();
    if (!map || count == 0)
        return;
    auto idAt = [&](size_t i) -> const LORQ_GUID& { return CObjectMap::IdAtStride(ids, stride, i); };
    std::vector<uint8_t> added(count);
    map->TryReserveEach(ids, stride, count, added.data(), places);
    // Those that had an entry: taken by an earlier one of the list (left
    // alone) or elsewhere (replaced).
    std::unordered_set<LORQ_GUID, LorqGuidHash> listed;
    bool indexed = false;
    for (size_t i = 0; i < count; ++i) {
        LORQ_GUID bare = idAt(i);
        bare.tag = 0;
        if (added[i] || bare.IsNull())
            continue;
        if (!indexed) {
            // An identifier the list holds twice was added at its first
            // place only, before any later one.
            for (size_t j = 0; j < count; ++j) {
                if (added[j])
                    listed.insert(idAt(j));
            }
            indexed = true;
        }
        const LORQ_GUID& id = idAt(i);
        if (listed.count(id) != 0 || table.Map(id) != id)
            continue;
        table.Add(id, NewReservedObjectId());
    }
}

LORQ_GUID CHierarchy::NewReservedObjectId() const {
    LORQ_GUID fresh;
    do {
        fresh = NewObjectIdWithTag();
    } while (GetObjectMap() && !TryReserveObjectId(fresh));
    return fresh;
}

LORQ_GUID CHierarchy::LoadedObjectId(const LORQ_GUID& mapped) const {
    LORQ_GUID bare = mapped;
    bare.tag = 0;
    if (!bare.IsNull() && !HasObjectWithId(mapped))
        return mapped;
    return NewReservedObjectId();
}

// --- creation ------------------------------------------------------------------------------------

namespace HierarchyLoadingFile {

// A set of names: every name appended, after its length, to one buffer,
// and a flat table of small slots (hash, place in the buffer) probed
// linearly. Growing the table moves sixteen bytes per name and no strings;
// adding a name allocates nothing most of the time.
class FlatNameSet {
public:
    // Where a name that is not in the set goes; good until the set changes
    // (see Version).
    struct Probe {
        uint32_t hash = 0;
        size_t slot = 0;
        uint64_t version = 0;
    };

    // Looks the name up; when absent, probe tells where it would go. Makes
    // room for one more name first, so that InsertAt needs no growing.
    bool Find(std::string_view name, Probe& probe) {
        if ((m_count + 1) * 2 > m_slots.size())
            Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
        const uint32_t hash = Hash(name);
        const size_t mask = m_slots.size() - 1;
        size_t i = hash & mask;
        for (; m_slots[i].used; i = (i + 1) & mask) {
            if (m_slots[i].hash == hash && NameAt(m_slots[i]) == name)
                return true;
        }
        probe.hash = hash;
        probe.slot = i;
        probe.version = m_version;
        return false;
    }
    // Adds a name Find did not find, at the place it gave, when nothing
    // changed since; otherwise looks again.
    void InsertAt(const Probe& probe, std::string_view name) {
        if (probe.version != m_version) {
            Insert(name);
            return;
        }
        Slot& slot = m_slots[probe.slot];
        slot.hash = probe.hash;
        slot.used = 1;
        slot.offset = m_bytes.size();
        const size_t length = name.size();
        m_bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
        m_bytes.append(name);
        ++m_count;
        ++m_version;
    }
    void Insert(std::string_view name) {
        Probe probe;
        if (!Find(name, probe))
            InsertAt(probe, name);
    }
    // Makes room for count names at once (up to a few thousand).
    void Reserve(size_t count) {
        constexpr size_t kMostAtOnce = 4096;
        size_t slots = 16;
        while (slots < 2 * std::min(count, kMostAtOnce))
            slots *= 2;
        if (slots > m_slots.size())
            Rehash(slots);
    }
    void Clear() {
        m_slots.clear();
        m_bytes.clear();
        m_count = 0;
        ++m_version;
    }
    // Empties the set for another parent, keeping the memory of a table of
    // modest size.
    void Reset() {
        constexpr size_t kMostKept = 1024;
        if (m_slots.size() > kMostKept) {
            Clear();
            m_slots.shrink_to_fit();
            m_bytes.shrink_to_fit();
            return;
        }
        if (m_count != 0)
            std::fill(m_slots.begin(), m_slots.end(), Slot());
        m_bytes.clear();
        m_count = 0;
        ++m_version;
    }

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t used = 0;
        size_t offset = 0; // of the name's length in the buffer; its bytes follow
    };
    static uint32_t Hash(std::string_view name) { return static_cast<uint32_t>(HashNameBytes(name)); }
    std::string_view NameAt(const Slot& slot) const {
        size_t length = 0;
        std::memcpy(&length, m_bytes.data() + slot.offset, sizeof length);
        return std::string_view(m_bytes.data() + slot.offset + sizeof length, length);
    }
    void Rehash(size_t slots) {
        std::vector<Slot> old(slots);
        old.swap(m_slots);
        const size_t mask = slots - 1;
        for (const Slot& slot : old) {
            if (!slot.used)
                continue;
            size_t i = slot.hash & mask;
            while (m_slots[i].used)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
        ++m_version;
    }

    std::vector<Slot> m_slots;
    std::string m_bytes;
    size_t m_count = 0;
    uint64_t m_version = 0;
};

} // namespace HierarchyLoadingFile

struct CHierarchy::SSiblingNames::Names {
    HierarchyLoadingFile::FlatNameSet names;
    // Where the last name Has did not find would go: the creation that
    // follows adds that very name there without looking again.
    HierarchyLoadingFile::FlatNameSet::Probe probe;
    bool probeValid = false;
    // Base name -> (from, upto): every numbered name base_k with
    // from < k <= upto is taken.
    std::unordered_map<std::string, std::pair<int64_t, int64_t>> runs;
};

std::vector<std::unique_ptr<CHierarchy::SSiblingNames::Names>>& CHierarchy::SSiblingNames::Spare() {
    // The tables of the last sets the thread finished with, kept for the next
    // parents of a load (a set is open per level of the tree being read): no
    // allocation and no growing per parent.
    thread_local std::vector<std::unique_ptr<Names>> spare;
    return spare;
}

CHierarchy::SSiblingNames::SSiblingNames(const std::shared_ptr<IHierarchyObject>& parent, size_t expected)
    : m_parent(parent.get()), m_expected(expected) {}

CHierarchy::SSiblingNames::~SSiblingNames() {
    constexpr size_t kMostSpare = 8;
    std::vector<std::unique_ptr<Names>>& spare = Spare();
    if (m_names && spare.size() < kMostSpare) {
        m_names->names.Reset();
        m_names->runs.clear();
        m_names->probeValid = false;
        spare.push_back(std::move(m_names));
    }
}

CHierarchyObject* CHierarchy::SSiblingNames::FindParentScene() {
    m_scene = RttiPointerCast<CHierarchyObject>(m_parent);
    m_sceneKnown = true;
    return m_scene;
}

int CHierarchy::SSiblingNames::ChildCount() {
    // A scene object's count is read in place, without a virtual call.
    CHierarchyObject* scene = ParentScene();
    return scene ? scene->GetChildCount() : m_parent->GetChildCount();
}

void CHierarchy::SSiblingNames::CatchUp() {
    const int count = ChildCount();
    if (!m_names) {
        std::vector<std::unique_ptr<Names>>& spare = Spare();
        if (spare.empty()) {
            m_names = std::make_unique<Names>();
        } else {
            m_names = std::move(spare.back());
            spare.pop_back();
        }
        m_names->names.Reserve(std::max(static_cast<size_t>(count), m_expected));
    }
    if (count < m_seen) {
        // Children went away: start over.
        m_names->names.Clear();
        m_names->runs.clear();
        m_seen = 0;
    }
    for (; m_seen < count; ++m_seen) {
        if (std::shared_ptr<IHierarchyObject> child = m_parent->GetChild(m_seen))
            m_names->names.Insert(child->GetName());
    }
}

bool CHierarchy::SSiblingNames::Has(const std::string& name) {
    if (!m_parent)
        return false;
    // No sibling yet, none to clash with: the set is made at the first look
    // that has one (from the list), so a parent of one child needs none.
    if (!m_names && ChildCount() == 0)
        return false;
    CatchUp();
    Names& names = *m_names;
    const bool found = names.names.Find(name, names.probe);
    names.probeValid = !found;
    return found;
}

int64_t CHierarchy::SSiblingNames::FirstFree(const std::string& base, int64_t start) {
    if (!m_parent)
        return start + 1;
    CatchUp();
    auto run = m_names->runs.find(base);
    if (run != m_names->runs.end() && start >= run->second.first && start < run->second.second)
        return run->second.second + 1;
    return start + 1;
}

void CHierarchy::SSiblingNames::Added(const std::string& name, bool asked) {
    // Only when the set is current up to this child: otherwise the next look
    // catches up from the list itself.
    if (m_names && m_parent && ChildCount() == m_seen + 1) {
        Names& names = *m_names;
        if (names.probeValid && asked)
            names.names.InsertAt(names.probe, name);
        else
            names.names.Insert(name);
        names.probeValid = false;
        ++m_seen;
    }
}

void CHierarchy::SSiblingNames::Taken(const std::string& base, int64_t start, int64_t n) {
    if (!m_names)
        return;
    auto run = m_names->runs.find(base);
    if (run != m_names->runs.end() && start >= run->second.first && start < run->second.second)
        run->second.second = n; // the run went on up to n
    else
        m_names->runs[base] = {start, n};
}

bool CHierarchy::IsChildNameTaken(const std::shared_ptr<IHierarchyObject>& parent, const std::string& name) {
    return parent && parent->FindChild(name) != nullptr;
}

bool CHierarchy::IsChildNameTaken(const std::shared_ptr<IHierarchyObject>& parent, const std::string& name,
                                  SSiblingNames* siblings) {
    if (siblings)
        return siblings->Has(name);
    return IsChildNameTaken(parent, name);
}

std::string CHierarchy::MakeUniqueChildName(const std::shared_ptr<IHierarchyObject>& parent, const std::string& name) {
    return MakeUniqueChildName(parent, name, nullptr);
}

std::string CHierarchy::MakeUniqueChildName(const std::shared_ptr<IHierarchyObject>& parent, const std::string& name,
                                            SSiblingNames* siblings) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t sep = name.find('_', start);
        parts.push_back(name.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        if (sep == std::string::npos)
            break;
        start = sep + 1;
    }
    int64_t n = TextToInt32(parts.back().c_str());
    std::string base;
    if (parts.size() == 1) {
        base = parts[0];
    } else {
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            if (i)
                base += "_";
            base += parts[i];
        }
    }
    const int64_t from = n;
    if (siblings)
        n = siblings->FirstFree(base, n) - 1;
    std::string candidate;
    do {
        ++n;
        candidate = base + "_" + std::to_string(n);
    } while (IsChildNameTaken(parent, candidate, siblings));
    if (siblings)
        siblings->Taken(base, from, n);
    return candidate;
}

std::shared_ptr<IHierarchyObject> CHierarchy::CreateObjectByClass(const LORQ_GUID& id, const std::string& name,
                                                                  const std::string& className,
                                                                  const std::shared_ptr<IHierarchyObject>& parent,
                                                                  bool loaded) {
    ScopedLock lock(GetStructureLock());
    CRTTISystem* registry = CRTTISystem::Get();
    std::shared_ptr<CClassTypeInfo> cls = registry ? registry->FindClass(className) : nullptr;
    if (!cls) {
        if (CLorq* lorq = GetEngineRoot()) {
            lorq->GetEditorModeListener().OnMessage(
                1, "Missing class",
                "Class: " + className + " doesn't exist.\nObject: " + name +
                    " would be deleted from map.\nProbably you have old program build.");
        }
        return nullptr;
    }
    return CreateObject(id, name, cls, parent, loaded);
}

std::shared_ptr<IHierarchyObject> CHierarchy::CreateObject(const LORQ_GUID& id, const std::string& name,
                                                           const std::shared_ptr<CClassTypeInfo>& cls,
                                                           const std::shared_ptr<IHierarchyObject>& parent,
                                                           bool loaded) {
    return CreateObjectAmong(id, name, cls, parent, loaded, nullptr);
}

std::shared_ptr<IHierarchyObject> CHierarchy::CreateObjectAmong(const LORQ_GUID& id, const std::string& name,
                                                                const std::shared_ptr<CClassTypeInfo>& cls,
                                                                const std::shared_ptr<IHierarchyObject>& parent,
                                                                bool loaded, SSiblingNames* siblings) {
    ScopedLock lock(GetStructureLock());
    if (!cls)
        return nullptr;
    // The map's entry for the object is fetched while the object is made.
    PrefetchObjectId(id);
    return MakeObject(id, name, *cls, parent, loaded, siblings);
}

std::shared_ptr<IHierarchyObject> CHierarchy::CreateLoadedObject(const LORQ_GUID& id, const std::string& name,
                                                                 const std::shared_ptr<CClassTypeInfo>& cls,
                                                                 const std::shared_ptr<IHierarchyObject>& parent,
                                                                 SSiblingNames* siblings, uint32_t place) {
    if (!cls)
        return nullptr;
    LORQ_GUID bare = id;
    bare.tag = 0;
    const bool checkId = !bare.IsNull();
    return MakeObject(checkId ? id : LoadedObjectId(id), name, *cls, parent, true, siblings, checkId, place);
}

CHierarchy::SKeptSiblings* CHierarchy::TakeKeptSiblings(const std::shared_ptr<IHierarchyObject>& parent) {
    // Up to this many children a look over them costs less than keeping
    // their names.
    constexpr int kFewChildren = 32;
    auto* scene = RttiPointerCast<CHierarchyObject>(parent.get());
    if (!scene || scene->GetChildCount() < kFewChildren)
        return nullptr;
    const auto sameParent = [&parent](const SKeptSiblings& kept) {
        return kept.names && !kept.parent.owner_before(parent) && !parent.owner_before(kept.parent);
    };
    SKeptSiblings* entry = nullptr;
    for (SKeptSiblings& kept : m_keptSiblings)
        if (sameParent(kept)) {
            entry = &kept;
            break;
        }
    if (entry && entry->inUse)
        return nullptr;
    const uint32_t version = scene->GetChildListVersion();
    const uint64_t generation = CHierarchyObject::GetNameGeneration();
    if (entry && (entry->listVersion != version || entry->nameGeneration != generation))
        entry->names.reset();
    if (!entry || !entry->names) {
        if (!entry) {
            // An empty place, else the least recently used; never one a
            // creation further out is using.
            for (SKeptSiblings& kept : m_keptSiblings)
                if (!kept.inUse && (!entry || !kept.names || (entry->names && kept.lastUse < entry->lastUse)))
                    entry = &kept;
            if (!entry)
                return nullptr;
        }
        entry->names = std::make_unique<SSiblingNames>(parent);
        entry->parent = parent;
    }
    entry->listVersion = version;
    entry->nameGeneration = generation;
    entry->lastUse = ++m_keptSiblingsUses;
    entry->inUse = true;
    return entry;
}

std::shared_ptr<IHierarchyObject> CHierarchy::MakeObject(const LORQ_GUID& id, const std::string& name,
                                                         CClassTypeInfo& cls,
                                                         const std::shared_ptr<IHierarchyObject>& parent, bool loaded,
                                                         SSiblingNames* siblings, bool checkId, uint32_t place) {
    // Run-time creation under a parent with many children keeps the names
    // of its children between creations: no look over them per name tried.
    SKeptSiblings* kept = !siblings && parent ? TakeKeptSiblings(parent) : nullptr;
    struct SRelease {
        SKeptSiblings* kept;
        bool attached = false;
        ~SRelease() {
            if (!kept)
                return;
            kept->inUse = false;
            // The name counted as taken went to no child.
            if (!attached)
                kept->names.reset();
        }
    } release{kept};
    if (kept)
        siblings = kept->names.get();
    const std::string* finalName = &name;
    std::string uniqueName;
    if (parent && IsChildNameTaken(parent, name, siblings)) {
        uniqueName = MakeUniqueChildName(parent, name, siblings);
        finalName = &uniqueName;
    }
    // One handle for the new object, lent by reference from here on.
    std::shared_ptr<IHierarchyObject> object = cls.CreateInstance(id, *finalName);
    CHierarchyObject* scene = RttiPointerCast<CHierarchyObject>(object.get());
    if (!scene)
        return nullptr;
    // The loaders' parent is their sibling set's, cast once for all its
    // children.
    CHierarchyObject* parentScene = nullptr;
    if (parent) {
        parentScene = siblings && siblings->Parent() == parent.get() ? siblings->ParentScene()
                                                                     : RttiPointerCast<CHierarchyObject>(parent.get());
    }
    if (!checkId) {
        SetObjectEntry(object);
    } else if (!SetObjectEntryIfFreeAt(object, place)) {
        // Another object holds the identifier (nothing has seen the new
        // object's yet).
        scene->SetId(NewReservedObjectId());
        SetObjectEntry(object);
    }
    scene->AttachToHierarchy(m_self);
    scene->OnCreatedInHierarchy(loaded);
    if (m_active) {
        scene->OnHierarchyActivated();
        scene->AfterHierarchyActivated();
    }
    const bool attached = AttachSceneObject(parent, parentScene, object, *scene);
    // Kept names stay current only when the child took the name counted
    // for it.
    release.attached = attached && object->GetName() == *finalName;
    if (attached && siblings)
        siblings->Added(*finalName, finalName == &name);
    if (CLorq* lorq = GetEngineRoot()) {
        if (lorq->GetEditorModeListener().GetListenerCount() != 0)
            lorq->GetEditorModeListener().OnObjectCreated(std::shared_ptr<CHierarchyObject>(object, scene));
    }
    m_objectListValid = false;
    return object;
}

std::shared_ptr<IHierarchyObject> CHierarchy::CreateObjectOfType(const std::string& name,
                                                                 const std::shared_ptr<CClassTypeInfo>& cls,
                                                                 const std::shared_ptr<IHierarchyObject>& parent) {
    return CreateObject(NewObjectIdWithTag(), name, cls, parent, false);
}

std::shared_ptr<IHierarchyObject> CHierarchy::CreateNamedObject(const std::string& name, const std::string& className,
                                                                const std::shared_ptr<IHierarchyObject>& parent) {
    return CreateObjectByClass(NewObjectIdWithTag(), name, className, parent, false);
}

bool CHierarchy::AttachObject(const std::shared_ptr<IHierarchyObject>& parent,
                              const std::shared_ptr<IHierarchyObject>& object) {
    CHierarchyObject* scene = RttiPointerCast<CHierarchyObject>(object.get());
    return scene && AttachSceneObject(parent, RttiPointerCast<CHierarchyObject>(parent.get()), object, *scene);
}

bool CHierarchy::AttachSceneObject(const std::shared_ptr<IHierarchyObject>& parent, CHierarchyObject* parentScene,
                                   const std::shared_ptr<IHierarchyObject>& object, CHierarchyObject& scene) {
    if (parent) {
        if (!parentScene)
            return false;
        parentScene->AddChild(object);
        scene.SetParent(parent);
        return true;
    }
    if (RttiPointerCast<CHierarchyRoot>(object.get())) {
        m_root = object;
        return false;
    }
    if (!m_root)
        EnsureRootObject();
    if (CHierarchyObject* rootScene = RttiPointerCast<CHierarchyObject>(m_root.get())) {
        rootScene->AddChild(object);
        scene.SetParent(m_root);
    }
    return false;
}

void CHierarchy::EnsureRootObject() {
    if (RttiPointerCast<CHierarchyRoot>(m_root.get()))
        return;
    CreateNamedObject(m_name.empty() ? std::string("root") : m_name, "CHierarchyRoot", nullptr);
}

// --- finishing a load ---------------------------------------------------------------------------

void CHierarchy::RemapObjectReferences(const std::shared_ptr<IHierarchyObject>& object, const CGuidReplacer& table) {
    if (table.IsEmpty())
        return;
    const int count = object->GetPropertyCount();
    for (int i = 0; i < count; ++i) {
        if ((object->GetPropertyKind(i) & 0x7F) != HierarchyLoadingFile::kReferenceKind)
            continue;
        std::shared_ptr<IProperty> property = object->GetProperty(i);
        if (!property)
            continue;
        if (property->IsList()) {
            const int32_t elements = property->GetElementCount();
            for (uint32_t e = 0; elements > 0 && e < static_cast<uint32_t>(elements); ++e) {
                LORQ_GUID id;
                if (property->GetElementId(e, id) && table.Contains(id))
                    property->SetElementId(e, table.Map(id));
            }
        } else {
            const LORQ_GUID id = property->GetGuidValue();
            if (table.Contains(id))
                property->SetGuid(table.Map(id));
        }
    }
    HierarchyLoadingFile::ForEachBoundConnection(object, [&](CallerBase& caller) {
        const LORQ_GUID* target = caller.GetTargetId();
        if (target && table.Contains(*target))
            caller.SetTargetId(table.Map(*target));
    });
}

void CHierarchy::StampTriggerTargets(const std::shared_ptr<IHierarchyObject>& object) {
    if (m_tag == 0)
        return;
    HierarchyLoadingFile::ForEachBoundConnection(object, [&](CallerBase& caller) {
        const LORQ_GUID* target = caller.GetTargetId();
        if (target && target->tag == 0) {
            LORQ_GUID stamped = *target;
            stamped.tag = m_tag;
            caller.SetTargetId(stamped);
        }
    });
}

void CHierarchy::FinishLoadedSubtree(const std::shared_ptr<IHierarchyObject>& object, const CGuidReplacer& table) {
    if (!object)
        return;
    RemapObjectReferences(object, table);
    // The caller's handle keeps the object alive: no handle of its own.
    CHierarchyObject* scene = RttiPointerCast<CHierarchyObject>(object.get());
    if (scene)
        scene->OnLoaded();
    if (m_active)
        object->OnHierarchyActivated();
    if (scene)
        scene->PrefetchChildren();
    if (object->GetChildCount() == 0)
        return;
    // The children share their ancestors' answers: asked once for all.
    SLoadHandDown::Scope handDown(object.get());
    for (int i = 0; i < object->GetChildCount(); ++i)
        FinishLoadedSubtree(object->GetChild(i), table);
}

void CHierarchy::RunAfterActivation(const std::shared_ptr<IHierarchyObject>& object) {
    for (CHierarchyObjectIterator it(object); auto current = it.Current(); it.Advance())
        current->AfterHierarchyActivated();
}

void CHierarchy::Clear() {
    if (m_root) {
        // The pre-order walk of CHierarchyObjectIterator, written out: each
        // object's children are taken (weakly) before it is detached, the
        // object map keeps them alive until their turn, and an object that
        // died meanwhile is skipped.
        std::vector<std::weak_ptr<IHierarchyObject>> pending;
        pending.reserve(128);
        pending.emplace_back(m_root);
        while (!pending.empty()) {
            std::shared_ptr<IHierarchyObject> object = pending.back().lock();
            pending.pop_back();
            if (!object)
                continue;
            // The entry's place is fetched while the object is detached.
            PrefetchObjectId(object->GetId());
            CHierarchyObject* scene = RttiPointerCast<CHierarchyObject>(object.get());
            if (scene) {
                scene->PrefetchChildren();
                scene->PushChildrenReversed(pending);
                scene->DetachFromHierarchy();
            } else {
                for (int i = object->GetChildCount() - 1; i >= 0; --i)
                    pending.emplace_back(object->GetChild(i));
            }
            RemoveObjectEntry(object);
        }
    }
    m_usedNames.clear();
    m_root.reset();
}

// --- load entry points ------------------------------------------------------------------------

std::string CHierarchy::GetBinaryTwinName(const std::string& path) {
    if (path.find(".lorqmap") == std::string::npos || path.size() < 3)
        return std::string();
    return path.substr(0, path.size() - 3) + "bin";
}

void CHierarchy::Load(const std::string& path, bool clearFirst) {
    m_name = GetFileTitle(path);
    CLorq* lorq = GetEngineRoot();
    std::shared_ptr<IFileSystem> files = lorq ? lorq->GetFileSystem() : nullptr;
    if (!files)
        return;
    const std::string twin = GetBinaryTwinName(path);
    if (!m_editor && !twin.empty() && files->FileExists(twin)) {
        LoadBinaryFile(twin, clearFirst);
        return;
    }
    std::shared_ptr<IStreamReader> stream = files->OpenRead(path, false);
    if (!stream)
        return;
    ReadDocumentStream(*stream, clearFirst, nullptr);
}

void CHierarchy::LoadWithOptions(const std::string& path, const std::shared_ptr<IHierarchyObject>& parent) {
    CLorq* lorq = GetEngineRoot();
    std::shared_ptr<IFileSystem> files = lorq ? lorq->GetFileSystem() : nullptr;
    if (!files)
        return;
    const std::string twin = GetBinaryTwinName(path);
    if (!m_editor && !twin.empty() && files->FileExists(twin)) {
        LoadBinaryInto(twin, parent);
        return;
    }
    std::shared_ptr<IStreamReader> stream = files->OpenRead(path, false);
    if (!stream)
        return;
    ReadDocumentStream(*stream, false, parent);
}

void CHierarchy::LoadDocumentNode(const std::shared_ptr<IXMLNode>& node, bool clearFirst) {
    ScopedLock lock(GetStructureLock());
    if (clearFirst)
        Clear();
    ReadObjectDocument(node, nullptr);
}

// --- document form ------------------------------------------------------------------------------

void CHierarchy::WriteObjectElement(const std::shared_ptr<IXMLNode>& node,
                                    const std::shared_ptr<IHierarchyObject>& object, bool recurse) {
    node->SetName("OBJECT");
    node->SetAttribute("NAME", object->GetName());
    node->SetAttribute("CLASSNAME", object->GetClassName());
    if (object->IsMarked())
        node->SetAttribute("HIDDEN", "1");
    node->SetAttribute("GUID", GuidToString(object->GetId()));
    std::shared_ptr<IXMLNode> schema = node->AddChild();
    schema->SetName("SCHEMA");
    object->WriteNodes(schema);
    if (schema->GetChildCount() == 0)
        node->RemoveChild(node->GetChildCount() - 1);
    if (recurse) {
        for (int i = 0; i < object->GetChildCount(); ++i) {
            if (std::shared_ptr<IHierarchyObject> child = object->GetChild(i))
                WriteObjectElement(node->AddChild(), child, true);
        }
    }
    if (CHierarchyObject* scene = RttiPointerCast<CHierarchyObject>(object.get()))
        scene->OnWrittenAsDocument();
}

void CHierarchy::WriteObjectDocument(const std::shared_ptr<IXMLNode>& node,
                                     const std::shared_ptr<IHierarchyObject>& object, bool recurse) {
    m_modified = false;
    if (!node || !object)
        return;
    node->SetName("HIERARCHY");
    WriteObjectElement(node->AddChild(), object, recurse);
}

void CHierarchy::WriteHierarchyDocument(const std::shared_ptr<IXMLNode>& node) {
    WriteObjectDocument(node, GetRoot(), true);
}

void CHierarchy::SaveDocument(const std::shared_ptr<IStreamWriter>& stream) {
    m_modified = false;
    if (!stream)
        return;
    std::shared_ptr<IXMLNode> node = Orvex::CreateXMLNode();
    WriteHierarchyDocument(node);
    std::string text;
    node->Save(text);
    stream->WriteRaw(text);
}

void CHierarchy::SaveDocumentFile(const std::string& name, const std::string& folder) {
    CLorq* lorq = GetEngineRoot();
    std::shared_ptr<IFileSystem> files = lorq ? lorq->GetFileSystem() : nullptr;
    if (!files)
        return;
    if (std::shared_ptr<IStreamWriter> stream = files->OpenWrite(name, folder, 0))
        SaveDocument(stream);
}

void CHierarchy::SaveObjectDocumentFile(const std::string& name, const std::string& folder,
                                        const std::shared_ptr<IHierarchyObject>& object, bool recurse) {
    m_modified = false;
    CLorq* lorq = GetEngineRoot();
    std::shared_ptr<IFileSystem> files = lorq ? lorq->GetFileSystem() : nullptr;
    if (!files)
        return;
    std::shared_ptr<IStreamWriter> stream = files->OpenWrite(name, folder, files->IsInMountedFolder(folder) ? 0 : 8);
    if (!stream)
        return;
    std::shared_ptr<IXMLNode> node = Orvex::CreateXMLNode();
    WriteObjectDocument(node, object, recurse);
    std::string text;
    node->Save(text);
    stream->WriteRaw(text);
}

namespace HierarchyLoadingFile {

// One "OBJECT" element as the identifier pass found it: its identifier
// (tagged), its property element (the last "SCHEMA" child, or null), the
// index just past its last descendant object, so that the reader walks the
// objects without visiting the elements again, and the attributes the
// reader needs (texts of the tree; "" when missing), found in the same look
// over the element's attributes as the identifier.
struct SObjectEntry {
    const IXMLNode* element = nullptr;
    const IXMLNode* schema = nullptr;
    LORQ_GUID id;
    size_t end = 0;
    const char* className = "";
    const char* name = "";
    const char* hidden = "";
    bool editorOnly = false;
    uint32_t children = 0; // child objects (entries whose parent this is)
};

// The identifier text and the attributes above of an "OBJECT" element: the
// parser's own elements in one pass over their attribute list (it holds
// each name once), any other through the interface.
inline const char* ReadObjectAttributes(const CXMLNodeEx& element, SObjectEntry& entry) {
    const char* guid = "";
    for (unsigned i = 0, n = element.AttributeCount(); i < n; ++i) {
        const char* attribute = element.AttributeName(i);
        if (XMLNameIs(attribute, "GUID"))
            guid = element.AttributeValue(i);
        else if (XMLNameIs(attribute, "CLASSNAME"))
            entry.className = element.AttributeValue(i);
        else if (XMLNameIs(attribute, "NAME"))
            entry.name = element.AttributeValue(i);
        else if (XMLNameIs(attribute, "HIDDEN"))
            entry.hidden = element.AttributeValue(i);
        else if (XMLNameIs(attribute, "EDITORONLY"))
            entry.editorOnly = true;
    }
    return guid;
}

inline const char* ReadObjectAttributes(const IXMLNode& element, SObjectEntry& entry) {
    entry.className = element.GetAttribute("CLASSNAME");
    entry.name = element.GetAttribute("NAME");
    entry.hidden = element.GetAttribute("HIDDEN");
    entry.editorOnly = element.HasAttribute("EDITORONLY");
    return element.GetAttribute("GUID");
}

} // namespace HierarchyLoadingFile

// What one document load carries from the identifier pass to the object
// reader: every "OBJECT" element the reader may visit, in document order
// (depth first, so an object's descendants follow it); the handle that keeps
// the tree alive; the last class looked up by name.
struct CHierarchy::SDocumentLoad {
    SDocumentLoad() { objects.swap(SpareObjects()); }
    ~SDocumentLoad() {
        // The entries' memory is kept for the thread's next load (up to a
        // few megabytes) instead of being faulted in again.
        constexpr size_t kMostKeptBytes = size_t(8) << 20;
        if (objects.capacity() * sizeof(HierarchyLoadingFile::SObjectEntry) <= kMostKeptBytes &&
            objects.capacity() > SpareObjects().capacity()) {
            objects.clear();
            objects.swap(SpareObjects());
        }
    }
    SDocumentLoad(const SDocumentLoad&) = delete;
    SDocumentLoad& operator=(const SDocumentLoad&) = delete;
    static std::vector<HierarchyLoadingFile::SObjectEntry>& SpareObjects() {
        thread_local std::vector<HierarchyLoadingFile::SObjectEntry> spare;
        return spare;
    }

    std::shared_ptr<IXMLNode> document;
    std::vector<HierarchyLoadingFile::SObjectEntry> objects;
    // The object map's place of each entry's identifier as it was reserved.
    std::vector<uint32_t> places;
    // Whether objects were gathered while the document was parsed, whether
    // their nesting was accepted, and the tag their identifiers carry.
    bool collected = false;
    bool collectedAccepted = false;
    uint32_t collectedTag = 0;
    // The document element when the elements are the parser's own
    // (CXMLNodeEx), else null.
    const CXMLNodeEx* parsedDocument = nullptr;
    std::shared_ptr<CGuidReplacer> table;
    // The object map's removal count once every identifier was reserved.
    bool removalsKnown = false;
    uint64_t removals = 0;
    // The classes looked up by name so far (a location holds a few dozen
    // classes at most, its objects alternate between them).
    struct SClassByName {
        std::string name;
        std::shared_ptr<CClassTypeInfo> cls;
        SXmlNameHead head; // for a short name
        bool headKnown = false;
    };
    std::vector<SClassByName> classes;
    size_t lastClass = 0;
    // The objects the reader made so far.
    size_t made = 0;

    // The entry of element at or after from; objects.size() when there is
    // none (never for the elements the reader reaches).
    size_t Find(const IXMLNode* element, size_t from) const {
        while (from < objects.size() && objects[from].element != element)
            ++from;
        return from;
    }
    // Whether every identifier reserved for this load is surely still
    // registered: no entry left the map since.
    bool ReservationsIntact() const {
        uint64_t now = 0;
        return removalsKnown && GetObjectMapRemovalCount(now) && now == removals;
    }
    // Fetch hints for the objects read after entry: the reader waits on the
    // tree's memory more than it computes. The parser keeps elements, and
    // texts, in document order, so an object's elements (its own, its
    // property elements, their attribute and child lists) lie between its
    // element and the next object's, and its texts between their names:
    // the elements are asked for three objects ahead, the texts (found
    // through those elements) one ahead.
    void PrefetchAfter(size_t entry) const {
        if (!parsedDocument)
            return;
        constexpr size_t kMaxSpan = 4096;
        auto element = [this](size_t i) { return static_cast<const CXMLNodeEx*>(objects[i].element); };
        const size_t count = objects.size();
        if (entry + 3 < count)
            XmlPrefetchSpan(element(entry + 3), entry + 4 < count ? element(entry + 4) : nullptr, kMaxSpan);
        if (entry + 1 < count) {
            XmlPrefetchSpan(element(entry + 1)->Name(), entry + 2 < count ? element(entry + 2)->Name() : nullptr,
                            kMaxSpan);
        }
    }
    // The answer is the load's own handle: use it before reading further
    // objects. Runs of objects of one class ask for the same name in turn:
    // the class found last is tried first.
    // A short name in the parsed document is compared by its head, a few
    // word operations for each known class, instead of byte by byte.
    const std::shared_ptr<CClassTypeInfo>& FindClass(const char* name) {
        constexpr size_t kMostClasses = 64;
        SXmlNameHead head;
        const bool byHead =
            parsedDocument && parsedDocument->DocumentBytesFrom(name) >= sizeof head.words && XmlNameHeadAt(name, head);
        auto same = [&](const SClassByName& known) {
            return byHead ? known.headKnown && known.head == head : SameClassName(known.name, name);
        };
        if (lastClass < classes.size() && same(classes[lastClass]))
            return classes[lastClass].cls;
        for (size_t i = 0; i < classes.size(); ++i) {
            if (same(classes[i])) {
                lastClass = i;
                return classes[i].cls;
            }
        }
        CRTTISystem* registry = CRTTISystem::Get();
        std::shared_ptr<CClassTypeInfo> cls = registry ? registry->FindClass(name) : nullptr;
        if (classes.size() >= kMostClasses)
            classes.erase(classes.begin());
        SClassByName& added = classes.emplace_back();
        added.name = name;
        added.cls = std::move(cls);
        added.headKnown = XmlNameHeadOf(added.name, added.head);
        lastClass = classes.size() - 1;
        return added.cls;
    }
    // Whether the zero-terminated name is known's text, compared byte by
    // byte up to the first difference (class names are short).
    static bool SameClassName(const std::string& known, const char* name) {
        const char* k = known.c_str();
        size_t i = 0;
        for (; k[i] != '\0'; ++i) {
            if (k[i] != name[i])
                return false;
        }
        return name[i] == '\0';
    }
};

namespace HierarchyLoadingFile {

// Fetch hints that run ahead of a walk through a parsed tree in document
// order: the parser places elements, their lists and their texts in document
// order, so what the walk reads next lies a little past what it reads now,
// in the tree's storage and in the document's text. Each stretch is asked
// for once; a jump backwards (another storage block) starts again there.
class CSequentialPrefetch {
public:
    void Ahead(const CXMLNodeEx& element) {
        Run(m_storage, &element, kStorageAhead);
        Run(m_text, element.Name(), kTextAhead);
    }

private:
    static constexpr uintptr_t kStorageAhead = 1536;
    static constexpr uintptr_t kTextAhead = 768;
    static constexpr uintptr_t kLine = 64;
    static void Run(uintptr_t& upto, const void* at, uintptr_t ahead) {
        const auto from = reinterpret_cast<uintptr_t>(at) & ~(kLine - 1);
        const uintptr_t to = from + ahead;
        uintptr_t line = upto < from || upto > to ? from + kLine : upto;
        for (; line < to; line += kLine)
            Prefetch(reinterpret_cast<const void*>(line));
        upto = line;
    }
    uintptr_t m_storage = 0;
    uintptr_t m_text = 0;
};

// Other element implementations: nothing to ask for.
struct CNoPrefetch {
    void Ahead(const IXMLNode&) {}
};

// The document element (when it is an "OBJECT") and every "OBJECT" reached
// from it through "OBJECT" elements only, depth first, with its identifier
// (tagged) and property element: exactly the elements the object reader may
// visit, in its order. Elements of other names are not entered: objects
// inside them are never read, so their identifiers are not reserved either.
// The walk keeps its own stack, as the document may be nested arbitrarily
// deep; false when objects lie nested more than maxNesting deep.
// Appends the entry of an "OBJECT" element (identifier tagged, attributes
// read); its index.
template <class Node>
size_t AddObjectEntry(const Node& element, uint32_t tag, std::vector<SObjectEntry>& found) {
    SObjectEntry entry;
    entry.element = &element;
    entry.id = StringToGuid(ReadObjectAttributes(element, entry));
    entry.id.tag = tag;
    found.push_back(entry);
    return found.size() - 1;
}

template <class Node>
bool CollectObjectElementsOf(const Node& document, unsigned maxNesting, uint32_t tag,
                             std::vector<SObjectEntry>& found) {
    constexpr size_t kNoEntry = ~size_t(0);
    auto add = [&](const Node& element) { return AddObjectEntry(element, tag, found); };
    struct Frame {
        const Node* node;
        size_t entry;
        unsigned next;
        unsigned count;
    };
    std::vector<Frame> stack;
    std::conditional_t<std::is_same_v<Node, CXMLNodeEx>, CSequentialPrefetch, CNoPrefetch> ahead;
    const bool documentIsObject = XMLNameIs(XmlName(document), "OBJECT");
    size_t top = kNoEntry;
    if (documentIsObject) {
        if (maxNesting < 1)
            return false;
        top = add(document);
    }
    stack.push_back({&document, top, 0, XmlChildCount(document)});
    // The document element counts towards the nesting only when it is an
    // object itself.
    const unsigned base = documentIsObject ? 0 : 1;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.count) {
            if (frame.entry != kNoEntry)
                found[frame.entry].end = found.size();
            stack.pop_back();
            continue;
        }
        XmlPrefetchAhead(*frame.node, frame.next);
        const Node* child = XmlChildAt(*frame.node, frame.next++);
        if (!child)
            continue;
        const char* name = XmlName(*child);
        if (!XMLNameIs(name, "OBJECT")) {
            if (frame.entry != kNoEntry && XMLNameIs(name, "SCHEMA"))
                found[frame.entry].schema = child;
            continue;
        }
        // Objects on the path: every frame but a non-object document element.
        if (stack.size() + 1 - base > maxNesting)
            return false;
        if (frame.entry != kNoEntry)
            ++found[frame.entry].children;
        ahead.Ahead(*child);
        const size_t entry = add(*child);
        stack.push_back({child, entry, 0, XmlChildCount(*child)});
    }
    return true;
}

bool CollectObjectElements(const IXMLNode& document, unsigned maxNesting, uint32_t tag,
                           std::vector<SObjectEntry>& found) {
    if (const CXMLNodeEx* parsed = CXMLNodeEx::From(document))
        return CollectObjectElementsOf(*parsed, maxNesting, tag, found);
    return CollectObjectElementsOf(document, maxNesting, tag, found);
}

// The same entries gathered while the parser builds the tree, while the
// element's texts are still at hand, so that no walk over the finished tree
// is needed: the parser tells of the elements in document order, each under
// its parent, and closes each once its subtree is complete, which is the
// order in which the walk above visits and leaves them. Elements the walk
// does not enter (those under an element other than the document element
// or a collected "OBJECT") are passed over by the parser: it tells of
// nothing inside them.
class CObjectEntryCollector final : public IXMLTreeWatcher {
public:
    CObjectEntryCollector(unsigned maxNesting, uint32_t tag, std::vector<SObjectEntry>& found)
        : m_maxNesting(maxNesting), m_tag(tag), m_found(found) {
        m_open.reserve(64);
    }

    bool OnElement(const CXMLNodeEx& element, const CXMLNodeEx* parent) override {
        if (m_refused)
            return false;
        const bool isObject = XMLNameIs(element.Name(), "OBJECT");
        if (!parent) {
            // The document element: its children are looked at whatever its name.
            Open frame{kNoEntry, 0};
            if (isObject) {
                if (m_maxNesting < 1)
                    return Refuse();
                frame = {AddObjectEntry(element, m_tag, m_found), 1};
            }
            m_open.push_back(frame);
            return true;
        }
        const Open outer = m_open.back();
        if (!isObject) {
            if (outer.entry != kNoEntry && XMLNameIs(element.Name(), "SCHEMA"))
                m_found[outer.entry].schema = &element;
            return false;
        }
        if (outer.nesting + 1 > m_maxNesting)
            return Refuse();
        if (outer.entry != kNoEntry)
            ++m_found[outer.entry].children;
        m_open.push_back({AddObjectEntry(element, m_tag, m_found), outer.nesting + 1});
        return true;
    }

    void OnClose(const CXMLNodeEx&) override {
        if (m_refused)
            return;
        if (m_open.back().entry != kNoEntry)
            m_found[m_open.back().entry].end = m_found.size();
        m_open.pop_back();
    }

    // False when objects lie nested more than maxNesting deep.
    bool Accepted() const { return !m_refused; }

private:
    static constexpr size_t kNoEntry = ~size_t(0);
    // An open element whose children are looked at: its entry (none for a
    // document element of another name) and the objects on its path.
    struct Open {
        size_t entry;
        unsigned nesting;
    };
    bool Refuse() {
        m_refused = true;
        return false;
    }

    unsigned m_maxNesting;
    uint32_t m_tag;
    std::vector<SObjectEntry>& m_found;
    std::vector<Open> m_open;
    bool m_refused = false;
};

} // namespace HierarchyLoadingFile

bool CHierarchy::ReserveDocumentGuids(SDocumentLoad& load) {
    // The objects the reader may visit, depth first: the document may be
    // nested arbitrarily deep. Identifiers are parsed first and reserved only
    // once the whole document passed the depth check, so a refused document
    // leaves nothing behind. Deeper nesting is damaged input, refused as the
    // binary forms refuse it: no scene comes near, and the object reader and
    // the steps that finish a load walk one level per call.
    bool accepted = load.collected && load.collectedAccepted;
    if (load.collected && accepted && load.collectedTag != m_tag) {
        for (HierarchyLoadingFile::SObjectEntry& entry : load.objects)
            entry.id.tag = m_tag;
    }
    if (!load.collected) {
        accepted = HierarchyLoadingFile::CollectObjectElements(
            *load.document, static_cast<unsigned>(GetMaxDocumentDepth()), m_tag, load.objects);
    }
    if (!accepted) {
        LogError("Hierarchy document refused: objects nested deeper than %d levels", GetMaxDocumentDepth());
        load.objects.clear();
        return false;
    }
    load.parsedDocument = CXMLNodeEx::From(*load.document);
    load.table = std::make_shared<CGuidReplacer>();
    LockObjectMap();
    load.places.resize(load.objects.size());
    if (!load.objects.empty()) {
        ReserveIds(&load.objects[0].id, sizeof(HierarchyLoadingFile::SObjectEntry), load.objects.size(), *load.table,
                   load.places.data());
    }
    load.removalsKnown = GetObjectMapRemovalCount(load.removals);
    UnlockObjectMap();
    return true;
}

std::shared_ptr<CGuidReplacer> CHierarchy::ReserveDocumentGuids(const std::shared_ptr<IXMLNode>& node) {
    SDocumentLoad load;
    load.document = node;
    if (!node || !ReserveDocumentGuids(load))
        return std::make_shared<CGuidReplacer>();
    return load.table;
}

void CHierarchy::ReleaseUnusedDocumentIds(const SDocumentLoad& load) {
    // As for the binary forms: identifiers reserved for objects the reader
    // did not make (editor-only objects, classes that are gone, objects
    // outside the part read) are released when the read is over, so that a
    // later load of the document finds them free.
    if (load.made >= load.objects.size())
        return;
    CObjectMap* map = GetObjectMap();
    if (!map)
        return;
    if (load.table->IsEmpty()) {
        map->ReleaseEach(&load.objects[0].id, sizeof(HierarchyLoadingFile::SObjectEntry), load.objects.size(), nullptr);
        return;
    }
    std::vector<LORQ_GUID> reserved(load.objects.size());
    for (size_t i = 0; i < reserved.size(); ++i)
        reserved[i] = load.table->Map(load.objects[i].id);
    map->ReleaseEach(reserved.data(), sizeof(LORQ_GUID), reserved.size(), nullptr);
}

void CHierarchy::ReadObjectDocumentEx(const std::shared_ptr<IXMLNode>& node,
                                      const std::shared_ptr<IHierarchyObject>& parent, SHierarchyLoadOptions* options) {
    ScopedLock lock(GetStructureLock());
    if (!node)
        return;
    SDocumentLoad load;
    load.document = node;
    ReadDocument(load, parent, options);
}

void CHierarchy::ReadDocumentStream(IStreamReader& stream, bool clearFirst,
                                    const std::shared_ptr<IHierarchyObject>& parent) {
    SDocumentLoad load;
    HierarchyLoadingFile::CObjectEntryCollector collector(static_cast<unsigned>(GetMaxDocumentDepth()), m_tag,
                                                          load.objects);
    load.collectedTag = m_tag;
    load.document = ParseXML(stream, &collector);
    load.collected = true;
    load.collectedAccepted = collector.Accepted();
    ScopedLock lock(GetStructureLock());
    if (clearFirst)
        Clear();
    SHierarchyLoadOptions options;
    ReadDocument(load, parent, &options);
}

void CHierarchy::ReadDocument(SDocumentLoad& load, const std::shared_ptr<IHierarchyObject>& parent,
                              SHierarchyLoadOptions* options) {
    if (!ReserveDocumentGuids(load))
        return;
    const IXMLNode* document = load.document.get();
    const IXMLNode* top = document;
    if (parent && document->GetChildCount() > 0) {
        const IXMLNode* first = document->PeekChild(0);
        if (first && first->IsName("OBJECT") && std::strcmp(first->GetAttribute("CLASSNAME"), "CHierarchyRoot") == 0)
            top = first;
    }
    std::vector<std::shared_ptr<IHierarchyObject>> created;
    SSiblingNames siblings(parent);
    size_t next = 0;
    for (unsigned i = 0, n = top->GetChildCount(); i < n; ++i) {
        const IXMLNode* child = top->PeekChild(i);
        if (!child || !XMLNameIs(*child, "OBJECT"))
            continue;
        // Every "OBJECT" child of the top element was collected, in this order.
        const size_t entry = load.Find(child, next);
        if (entry == load.objects.size())
            continue;
        next = load.objects[entry].end;
        if (std::shared_ptr<IHierarchyObject> object = ReadObjectElement(entry, parent, &siblings, load))
            created.push_back(object);
    }
    ReleaseUnusedDocumentIds(load);
    for (const auto& object : created)
        FinishLoadedSubtree(object, *load.table);
    if (m_active) {
        for (const auto& object : created)
            RunAfterActivation(object);
    }
    if (options && options->keep)
        options->table = load.table;
}

void CHierarchy::ReadObjectDocument(const std::shared_ptr<IXMLNode>& node,
                                    const std::shared_ptr<IHierarchyObject>& parent) {
    SHierarchyLoadOptions options;
    ReadObjectDocumentEx(node, parent, &options);
}

std::shared_ptr<IHierarchyObject> CHierarchy::ReadObjectElement(size_t entry,
                                                                const std::shared_ptr<IHierarchyObject>& parent,
                                                                SSiblingNames* siblings, SDocumentLoad& load) {
    const HierarchyLoadingFile::SObjectEntry& found = load.objects[entry];
    LORQ_GUID id = found.id;
    // The next object's entry is wanted once this one is read.
    CObjectMap* map = GetObjectMap();
    const bool placed = map && load.places.size() == load.objects.size();
    if (entry + 1 < load.objects.size()) {
        if (placed)
            map->PrefetchPlace(load.places[entry + 1]);
        else
            PrefetchObjectId(load.objects[entry + 1].id);
    }
    load.PrefetchAfter(entry);
    // An identifier reserved for the load that has gone again since; the
    // null identifier (an unparsable text) was never reserved.
    if (!load.ReservationsIntact() && !IsObjectIdRegistered(id) && !(id == LORQ_GUID{.tag = m_tag}))
        return nullptr;
    if (found.editorOnly && !m_editor)
        return nullptr;
    if (!load.table->IsEmpty())
        id = load.table->Map(id);
    std::shared_ptr<IHierarchyObject> object;
    if (const std::shared_ptr<CClassTypeInfo>& cls = load.FindClass(found.className))
        object = CreateLoadedObject(id, found.name, cls, parent, siblings,
                                    placed ? load.places[entry] : CObjectMap::kNoPlace); // under the structure lock
    else
        object = CreateObjectByClass(LoadedObjectId(id), found.name, found.className, parent, true); // the notice
    if (!object)
        return nullptr;
    ++load.made;
    object->SetMarked(std::strcmp(found.hidden, "1") == 0);
    if (found.schema) {
        // The document's handle, lent to the property reader as one to the
        // property element (the tree lives as long as any handle to it) and
        // taken back: no count changes per object.
        IXMLNode* document = load.document.get();
        std::shared_ptr<IXMLNode> schema(std::move(load.document), const_cast<IXMLNode*>(found.schema));
        object->ReadNodes(schema, *load.table);
        load.document = std::shared_ptr<IXMLNode>(std::move(schema), document);
    }
    // The child objects follow their parent, each followed by its own; the
    // children list takes room for all of them at once (they are elements
    // present in the document).
    const size_t end = found.end;
    if (found.children > 1)
        static_cast<CHierarchyObject&>(*object).ReserveChildren(found.children);
    SSiblingNames children(object, found.children);
    for (size_t child = entry + 1; child < end; child = load.objects[child].end)
        ReadObjectElement(child, object, &children, load);
    return object;
}

} // namespace Orvex
