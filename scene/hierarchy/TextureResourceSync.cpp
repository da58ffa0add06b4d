// Keeps the texture resource description in step with the texture states.
#include "scene/hierarchy/TextureResourceSync.h"

#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/TextureInfoManager.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "core/engine/TextRoutines.h"
#include "core/rtti/TypeInfo.h"
#include "game/project/ITextureResource.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

// Builds and updates a tree of texture entries grouped by usage state, and loads, creates and
// saves the hierarchy that holds it. UpdateResourceHierarchy finds or creates the root and gathers
// the classification, then SynchronizeResourceHierarchy either builds the "textures" node from
// scratch or reconciles an existing one. An entry's name is its texture key, which ties the tree
// node to its descriptor and state. Reconciling runs in a fixed order: copy options, delete
// unknown entries, move those whose state changed, then create the ones still absent.
const char* const kLegacyResourceFolder = "..\\..\\Game\\data\\Game\\";

namespace TextureResourceSyncFile {
namespace {

using ObjectPtr = std::shared_ptr<IHierarchyObject>;

const char* const kTexturesNode = "textures";
// Indexed by the state number, so the order of the names must match used 0, unused 1, missing 2.
const char* const kStateGroups[3] = {"used", "unused", "missing"};
// Creation and look-up order of the groups.
const int32_t kGroupOrder[3] = {TEXTURE_MISSING, TEXTURE_USED, TEXTURE_UNUSED};

// With a null manager the queries report nothing known and the other calls do nothing.
// Synchronising an existing tree against such a state deletes its entries, because no descriptor
// is found for them.
class ManagerState final : public ITextureResourceState {
public:
    ManagerState(std::shared_ptr<CTextureInformationManager> manager, std::shared_ptr<ITextureProjectSource> project)
        : m_manager(std::move(manager)), m_project(std::move(project)) {}

    std::shared_ptr<TextureDescriptor> FindTextureDescriptor(const std::string& key) const override {
        return m_manager ? m_manager->FindTextureDescriptor(key) : nullptr;
    }
    int32_t GetTextureState(const std::string& key) const override {
        return m_manager ? m_manager->GetTextureState(key) : TEXTURE_MISSING;
    }
    std::vector<std::string> GetKeys(int32_t state) const override {
        std::vector<std::string> keys;
        if (!m_manager)
            return keys;
        // Any state other than used or unused reads the missing map.
        const TextureMap& map = state == TEXTURE_USED     ? m_manager->GetUsed()
                                : state == TEXTURE_UNUSED ? m_manager->GetUnused()
                                                          : m_manager->GetMissing();
        for (const auto& entry : map)
            keys.push_back(entry.first);
        return keys;
    }
    void Gather() override {
        if (m_manager)
            m_manager->GatherTextureInformation(m_project);
    }
    void BeginProgress() override {
        if (m_manager)
            m_manager->BeginProgress();
    }
    void EndProgress() override {
        if (m_manager)
            m_manager->EndProgress();
    }
    void ReportSynchronisation(float fraction) override {
        if (!m_manager)
            return;
        // The fraction is stored before the report is sent, so the report can already carry it.
        m_manager->SetSynchronisationFraction(fraction);
        m_manager->ReportProgress();
    }
    void SetStatusText(const std::string& text) override {
        if (m_manager)
            m_manager->SetStatusText(text);
    }

private:
    std::shared_ptr<CTextureInformationManager> m_manager;
    // Only Gather uses the project; the look-ups read what the manager already holds.
    std::shared_ptr<ITextureProjectSource> m_project;
};

// Null without an engine root. Callers either test the result or hand it to IsKind, which answers
// false for a null class.
std::shared_ptr<CClassTypeInfo> FindClass(const std::string& name) {
    CLorq* lorq = GetEngineRoot();
    return lorq ? lorq->FindClassByName(name) : nullptr;
}

bool IsKind(const ObjectPtr& object, const std::shared_ptr<CClassTypeInfo>& cls) {
    return object && cls && object->IsKindOf(cls.get());
}

// The objects of the class in the subtree, pre-order.
std::vector<ObjectPtr> ObjectsOfType(const ObjectPtr& top, const std::shared_ptr<CClassTypeInfo>& cls) {
    // Collecting into a list first lets callers move, delete or create objects while looping,
    // since the tree iterator has finished by then. The list also keeps the objects alive.
    std::vector<ObjectPtr> list;
    if (!top || !cls)
        return list;
    for (CHierarchyObjectIterator it(top); ObjectPtr object = it.Current(); it.Advance()) {
        if (object->IsKindOf(cls.get()))
            list.push_back(object);
    }
    return list;
}

std::shared_ptr<CHierarchy> HierarchyOf(const ObjectPtr& object) {
    return object ? std::dynamic_pointer_cast<CHierarchy>(object->GetHierarchy()) : nullptr;
}

void SetProperty(const ObjectPtr& object, const char* name, const std::string& text) {
    if (std::shared_ptr<IProperty> property = object->FindProperty(name, std::string()))
        property->SetString(text);
}

int32_t IntProperty(const ObjectPtr& object, const char* name, int32_t fallback) {
    std::shared_ptr<IProperty> property = object->FindProperty(name, std::string());
    if (!property)
        return fallback;
    // Starts as the fallback, so a GetInt that writes nothing still yields it.
    int32_t value = fallback;
    property->GetInt(value);
    return value;
}

bool BoolProperty(const ObjectPtr& object, const char* name) {
    std::shared_ptr<IProperty> property = object->FindProperty(name, std::string());
    bool value = false;
    if (property)
        property->GetBool(value);
    return value;
}

// The entry's options into the descriptor: through the entry's own getters,
// or by property name for entries of other classes.
void CopyEntryOptions(const ObjectPtr& entry, TextureDescriptor& descriptor) {
    // The class's own getters win when the entry offers them; the property names below serve only
    // entries that do not implement the interface.
    if (auto resource = std::dynamic_pointer_cast<ITextureResource>(entry)) {
        descriptor.forceCommonGroup = resource->IsForcedCommonGroup();
        descriptor.atlasCategory = resource->GetAtlasCategory();
        descriptor.excludeFromAtlas = resource->IsExcludedFromAtlas();
        descriptor.atlasDownscaleFactor = resource->GetDownscaleFactor();
        return;
    }
    descriptor.forceCommonGroup = BoolProperty(entry, "Force common group");
    // The property counts from 0 and the descriptor from 1: a property of 0 gives category 1, and
    // 2 gives 3. An entry without the property also gets 1.
    descriptor.atlasCategory = IntProperty(entry, "Atlas category", 0) + 1;
    descriptor.excludeFromAtlas = BoolProperty(entry, "Exclude from atlas");
    descriptor.atlasDownscaleFactor = TextureDownscaleFactor(IntProperty(entry, "Atlas downscale factor", 0));
}

// Renames the child to name + "_" + n for the first n the siblings accept.
void RenameAside(const ObjectPtr& child, const std::string& name) {
    // One more try than there are siblings, so a free name must turn up if only sibling names can
    // block it: with 3 children, "_1" to "_4" are tried. A child without a parent gets a single
    // try. If no name is accepted, the child keeps its old one.
    const int limit = child->GetParent() ? child->GetParent()->GetChildCount() + 1 : 1;
    for (int n = 1; n <= limit; ++n) {
        if (child->SetName(name + "_" + std::to_string(n)))
            return;
    }
}

// Creates just the groups that are absent, so existing ones keep their contents. The groups have
// the same class as the "textures" node itself, and GetEntryState relies on that to recognise
// them.
void EnsureGroups(const ObjectPtr& textures, const STextureResourceClassNames& names) {
    for (int32_t state : kGroupOrder) {
        if (!textures->FindChild(kStateGroups[state]))
            textures->CreateChild(kStateGroups[state], names.textureResources);
    }
}

void BuildTextureResources(const ObjectPtr& root, ITextureResourceState& state,
                           const STextureResourceClassNames& names) {
    ObjectPtr textures = root->CreateChild(kTexturesNode, names.textureResources);
    if (!textures)
        return;
    EnsureGroups(textures, names);
    for (int32_t groupState : {TEXTURE_USED, TEXTURE_MISSING, TEXTURE_UNUSED}) {
        ObjectPtr group = textures->FindChild(kStateGroups[groupState]);
        if (!group)
            continue;
        for (const std::string& key : state.GetKeys(groupState)) {
            ObjectPtr entry = group->CreateChild(key, names.textureResource);
            if (!entry)
                continue;
            // A new entry starts with explicit default options. They are not copied into the
            // descriptors here; that happens when a later run finds the "textures" node and
            // synchronises it.
            SetProperty(entry, "Atlas category", "0");
            SetProperty(entry, "Force common group", "false");
            SetProperty(entry, "Exclude from atlas", "false");
        }
    }
}

void MoveEntryToState(const ObjectPtr& textures, int32_t targetState, const ObjectPtr& entry,
                      const STextureResourceClassNames& names) {
    // Guards the index into the group names; an out-of-range state leaves the entry where it is.
    if (targetState < 0 || targetState > 2)
        return;
    ObjectPtr folder = textures->FindChild(kStateGroups[targetState]);
    if (!folder)
        return;
    const std::shared_ptr<CClassTypeInfo> resources = FindClass(names.textureResources);
    const std::shared_ptr<CClassTypeInfo> groupClass = FindClass(names.group);
    std::vector<std::string> folders; // innermost first
    // The climb stops at the state group, the first node of the resources class, so the group's
    // own name is not recorded. An entry in used/ui/icons yields "icons", "ui".
    for (ObjectPtr node = entry->GetParent(); node && !IsKind(node, resources); node = node->GetParent())
        folders.push_back(node->GetName());
    // Walking the list backwards rebuilds the path from the outside in: "ui" is found or made in
    // the target group first, then "icons" inside it.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        ObjectPtr next = folder->FindChild(*it);
        // A child of that name counts as the folder only if it is of the group class; an entry
        // that happens to share the name is not descended into.
        if (!IsKind(next, groupClass))
            next = folder->CreateChild(*it, names.group);
        if (!next)
            return;
        folder = next;
    }
    // The moving entry must keep its name, as that is its texture key, so whatever holds the name
    // in the target folder is renamed instead. The comparison with the entry itself stops it from
    // being renamed when it already sits there.
    if (ObjectPtr clash = folder->FindChild(entry->GetName()); clash && clash != entry)
        RenameAside(clash, entry->GetName());
    if (std::shared_ptr<IHierarchy> hierarchy = entry->GetHierarchy())
        hierarchy->MoveObject(entry, folder, false);
}

void SyncTextureResources(const ObjectPtr& textures, ITextureResourceState& state,
                          const STextureResourceClassNames& names) {
    EnsureGroups(textures, names);
    // Without the entry class no entry can be recognised, so the work ends once the groups exist.
    const std::shared_ptr<CClassTypeInfo> entryClass = FindClass(names.textureResource);
    if (!entryClass)
        return;

    std::vector<ObjectPtr> entries = ObjectsOfType(textures, entryClass);
    for (const ObjectPtr& entry : entries) {
        std::shared_ptr<TextureDescriptor> descriptor = state.FindTextureDescriptor(entry->GetName());
        if (!descriptor)
            continue;
        // Copied for every entry with a descriptor before anything is moved, so the options set in
        // the tree reach the descriptors whatever happens to the entry afterwards.
        CopyEntryOptions(entry, *descriptor);
    }
    std::shared_ptr<CHierarchy> hierarchy = HierarchyOf(textures);
    for (const ObjectPtr& entry : entries) {
        // Only a missing descriptor leads to deletion. A texture in the missing state that still
        // has a descriptor keeps its entry and options.
        if (hierarchy && !state.FindTextureDescriptor(entry->GetName()))
            hierarchy->DeleteObject(entry);
    }
    // Drops the references to the deleted entries; the tree is read again below so that they are
    // not considered for a move.
    entries.clear();

    for (const ObjectPtr& entry : ObjectsOfType(textures, entryClass)) {
        const int32_t now = state.GetTextureState(entry->GetName());
        // Entries already in the right group are left untouched, including any folder they were
        // sorted into.
        if (GetEntryState(entry, names) != now)
            MoveEntryToState(textures, now, entry, names);
    }

    // Has to follow the moves: an entry moved into this group now counts as present. Run earlier,
    // this step would create a second entry for the same key, without the options of the first.
    for (int32_t groupState : kGroupOrder) {
        ObjectPtr group = textures->FindChild(kStateGroups[groupState]);
        if (!group)
            continue;
        // Entry names of the group's subtree; renames below touch folders only.
        std::set<std::string> present;
        // Searches the whole subtree, so an entry filed in a nested folder is not created again at
        // the top of the group.
        for (const ObjectPtr& entry : ObjectsOfType(group, entryClass))
            present.insert(entry->GetName());
        for (const std::string& key : state.GetKeys(groupState)) {
            if (present.count(key))
                continue;
            // The key is not among the entries, so a child with this name is a folder or other
            // object. A folder "stone" becomes "stone_1" to make way for the entry "stone".
            if (ObjectPtr clash = group->FindChild(key))
                RenameAside(clash, key);
            if (ObjectPtr entry = group->CreateChild(key, names.textureResource))
                present.insert(entry->GetName());
        }
    }
}

// The last folder name of a path written with either separator.
std::string LastFolderName(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            // Empty parts are skipped, so doubled or trailing separators do no harm: "data\Game\"
            // gives "Game", not an empty name.
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts.empty() ? std::string() : parts.back();
}

std::string FolderTitle(const std::string& folder) { return LastFolderName(folder); }

} // namespace
} // namespace TextureResourceSyncFile

std::shared_ptr<ITextureResourceState> MakeTextureResourceState(
    const std::shared_ptr<CTextureInformationManager>& manager, const std::shared_ptr<ITextureProjectSource>& project) {
    return std::make_shared<TextureResourceSyncFile::ManagerState>(manager, project);
}

int32_t GetEntryState(const std::shared_ptr<IHierarchyObject>& entry, const STextureResourceClassNames& names) {
    using namespace TextureResourceSyncFile;
    if (!entry)
        return TEXTURE_MISSING;
    const std::shared_ptr<CClassTypeInfo> resources = FindClass(names.textureResources);
    ObjectPtr node = entry->GetParent();
    // Climbs past nested folders to the state group. If no node of the resources class is found,
    // it stops at the topmost node, whose name is then compared. An entry without a parent gives
    // an empty name and counts as missing.
    while (node && node->GetParent() && !IsKind(node, resources))
        node = node->GetParent();
    const std::string name = node ? node->GetName() : std::string();
    if (name == kStateGroups[TEXTURE_USED])
        return TEXTURE_USED;
    if (name == kStateGroups[TEXTURE_UNUSED])
        return TEXTURE_UNUSED;
    return TEXTURE_MISSING;
}

void SynchronizeResourceHierarchy(const std::shared_ptr<IHierarchyObject>& root, ITextureResourceState& state,
                                  const STextureResourceClassNames& names) {
    using namespace TextureResourceSyncFile;
    if (!root)
        return;
    ObjectPtr textures = root->FindChild(kTexturesNode);
    state.ReportSynchronisation(0.0f);
    state.SetStatusText("Synchronizing texture resource hierarchies...");
    if (textures)
        SyncTextureResources(textures, state, names);
    else
        BuildTextureResources(root, state, names);
    // Reached after either branch, including when the work stopped early because a class or node
    // could not be obtained.
    state.ReportSynchronisation(1.0f);
}

std::shared_ptr<CHierarchy> UpdateResourceHierarchy(const std::shared_ptr<CHierarchy>& hierarchy,
                                                    ITextureResourceState& state,
                                                    const STextureResourceClassNames& names) {
    using namespace TextureResourceSyncFile;
    if (!hierarchy)
        return hierarchy;
    state.BeginProgress();
    ObjectPtr root;
    if (std::shared_ptr<CClassTypeInfo> cls = FindClass(names.resourcesRoot)) {
        std::vector<ObjectPtr> roots = hierarchy->CollectObjectsOfType(cls);
        // If there are several roots, only the first is brought up to date.
        root = roots.empty() ? hierarchy->CreateNamedObject("resources", names.resourcesRoot, nullptr) : roots.front();
    }
    if (root) {
        // Must come before synchronising, which sorts the entries by the classification gathered
        // here. It is skipped when there is no root to fill.
        state.Gather();
        SynchronizeResourceHierarchy(root, state, names);
    }
    // Pairs with BeginProgress even when no root was obtained; the only earlier return comes
    // before progress begins.
    state.EndProgress();
    return hierarchy;
}

std::shared_ptr<CHierarchy> LoadResourceHierarchy(const std::string& fileName,
                                                  const STextureResourceClassNames& names) {
    using namespace TextureResourceSyncFile;
    CLorq* lorq = GetEngineRoot();
    std::shared_ptr<CHierarchy> hierarchy =
        lorq ? std::dynamic_pointer_cast<CHierarchy>(lorq->CreateHierarchy(true)) : nullptr;
    if (!hierarchy)
        return nullptr;
    hierarchy->Load(fileName, true);
    std::shared_ptr<CClassTypeInfo> cls = FindClass(names.resourcesRoot);
    // The content decides whether the load is accepted: a file that yields no root, or two, is
    // unloaded and gives null. The same happens if the root class is not registered.
    if (cls && hierarchy->CollectObjectsOfType(cls).size() == 1)
        return hierarchy;
    hierarchy->Unload();
    return nullptr;
}

std::string ChooseResourceSaveFolder(const std::string& fileName) {
    using namespace TextureResourceSyncFile;
    CLorq* lorq = GetEngineRoot();
    std::shared_ptr<IFileSystem> files = lorq ? lorq->GetFileSystem() : nullptr;
    if (!files)
        return std::string();
    const std::string mappedRoot = files->GetFileRoot(fileName);
    // Being known to the file system is not enough; each candidate folder must also lie in a
    // mounted folder before it is chosen.
    if (!mappedRoot.empty() && files->IsInMountedFolder(mappedRoot))
        return mappedRoot;
    std::vector<std::string> packs;
    files->GetPackNames(packs);
    const std::string wanted = LastFolderName(kLegacyResourceFolder);
    for (const std::string& pack : packs) {
        // Compares only the last folder name, ignoring case, so a pack at "data/GAME/" matches
        // "Game". A match that is not mounted is passed over and the search goes on.
        if (EqualsNoCase(FolderTitle(pack), wanted) && files->IsInMountedFolder(pack))
            return pack;
    }
    std::vector<std::string> roots;
    files->GetRootPaths(roots);
    for (const std::string& root : roots) {
        if (files->IsInMountedFolder(root))
            return root;
    }
    return std::string();
}

std::shared_ptr<CHierarchy> CreateResourceHierarchy(const std::string& fileName, ITextureResourceState& state,
                                                    const STextureResourceClassNames& names) {
    CLorq* lorq = GetEngineRoot();
    std::shared_ptr<CHierarchy> hierarchy =
        lorq ? std::dynamic_pointer_cast<CHierarchy>(lorq->CreateHierarchy(true)) : nullptr;
    if (!hierarchy)
        return nullptr;
    // The tree is filled before a folder is looked for, so the caller receives a complete
    // hierarchy even if only the warning below comes of the save.
    UpdateResourceHierarchy(hierarchy, state, names);
    const std::string folder = ChooseResourceSaveFolder(fileName);
    if (folder.empty())
        LogWarning("No mounted folder to save %s in", fileName.c_str());
    else
        hierarchy->SaveDocumentFile(fileName, folder);
    return hierarchy;
}

} // namespace Orvex
