// Saving and loading a game content: the saved game is one data package in
// the profile folder ("Save_", "SaveCE_" or "SaveExtras_" + slot) holding
// the content hierarchy in document form and every loaded hierarchy of the
// content in binary form, each entry named after the main save name; a byte
// copy with "_bak" added keeps the previous good save.
//
// A save never writes over a good package in place: the package is written
// under a temporary name, checked, and only then renamed over the main
// name; the backup is refreshed the same way afterwards. Whatever instant a
// save stops at, the main or the backup package holds a whole save.
#include "game/project/ProjectSaves.h"

#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/IOManager.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/Log.h"
#include "game/project/IZoomGroup.h"
#include "game/project/ProfileManager.h"
#include "game/project/Project.h"
#include "game/project/ProjectGameContent.h"
#include "input/NewInput.h"
#include "scene/hierarchy/Hierarchy.h"

#include <algorithm>
#include <atomic>

namespace Orvex {
namespace ProjectSavesCpp {
namespace {

constexpr int32_t kSubjectGame = 4;
constexpr int32_t kEventEnter = 1;

// The save step at which the next saves fail (counting down); negative: none.
std::atomic<int32_t> g_failingStep{-1};
// Whether the saves write the hierarchies as documents (tests only).
std::atomic<bool> g_documentForm{false};

const std::string& ClassNameOf(const IHierarchyObject& object) { return object.GetTypeInfo()->GetName(); }

// One step of a save's writing; false when the test hook makes it fail.
bool TakeStep() {
    int32_t left = g_failingStep.load();
    while (left >= 0) {
        if (g_failingStep.compare_exchange_weak(left, left - 1))
            return left != 0;
    }
    return true;
}

std::shared_ptr<IFileSystem> FileSystem() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetFileSystem() : nullptr;
}

std::shared_ptr<CClassTypeInfo> ClassNamed(const char* name) {
    CLorq* root = GetEngineRoot();
    return root ? root->FindClassByName(name) : nullptr;
}

std::shared_ptr<IStreamReader> EntryOf(const std::shared_ptr<CMemoryStreamWriter>& bytes, const std::string& name) {
    std::vector<uint8_t> data = bytes->GetData();
    return std::make_shared<CMemoryStreamReader>(std::move(data), name.c_str());
}

// Writes the package under the temporary name; false when any entry or the
// finish failed (the temporary file may then be partial).
bool WritePackage(IFileSystem& files, const std::string& folder, const std::string& temporary,
                  const std::vector<std::shared_ptr<IStreamReader>>& entries) {
    std::shared_ptr<IPackageFactory> package = files.CreatePackage(temporary, folder);
    if (!package)
        return false;
    for (const std::shared_ptr<IStreamReader>& entry : entries)
        if (!TakeStep() || !package->AddFile(entry))
            return false;
    return TakeStep() && package->Finish();
}

// Checks the package under the temporary name and renames it over the
// target name; the temporary file goes on failure.
bool CheckAndReplace(IFileSystem& files, const std::string& folder, const std::string& temporary,
                     const std::string& target) {
    bool exists = false;
    const bool sound = TakeStep() && files.CheckPackage(folder + temporary, exists);
    if (sound && TakeStep() && files.ReplaceDiskFile(folder + temporary + ".lrq", folder + target + ".lrq"))
        return true;
    files.DeleteFile(folder, temporary + ".lrq");
    return false;
}

} // namespace
} // namespace ProjectSavesCpp

namespace ProjectSaves {

ScopedOccasion::ScopedOccasion(const SSaveOccasion& occasion) : m_profiles(GetProfileManager()) {
    if (!m_profiles)
        return;
    m_previous = m_profiles->GetSaveOccasion();
    m_profiles->SetSaveOccasion(occasion);
}

ScopedOccasion::~ScopedOccasion() {
    if (m_profiles)
        m_profiles->SetSaveOccasion(m_previous);
}

SSaveOccasion NewOccasion(const std::string& place, bool awaited) {
    static std::atomic<uint32_t> next{0};
    SSaveOccasion occasion;
    occasion.place = place;
    occasion.awaited = awaited;
    occasion.serial = ++next;
    if (occasion.serial == 0)
        occasion.serial = ++next;
    return occasion;
}

SSaveOccasion AwaitedOccasion() { return NewOccasion(std::string(), true); }

std::string TemporaryName(const std::string& saveName) { return saveName + "_tmp"; }

void RemoveTemporaries(IFileSystem& files, const std::string& folder, const std::string& mainName,
                       const std::string& backupName) {
    if (mainName.empty())
        return;
    files.DeleteFile(folder, TemporaryName(mainName) + ".lrq");
    files.DeleteFile(folder, TemporaryName(backupName) + ".lrq");
}

void SetFailingStepForTesting(int32_t step) { ProjectSavesCpp::g_failingStep = step; }

void SetDocumentFormForTesting(bool documents) { ProjectSavesCpp::g_documentForm = documents; }

} // namespace ProjectSaves

namespace PSv = ProjectSavesCpp;

// --- saving --------------------------------------------------------------------------------

void CProject_GameContent::SaveGame(bool async) {
    std::shared_ptr<CProfileManager> profiles = GetProfileManager();
    SaveGame(async, profiles ? profiles->GetSaveOccasion() : SSaveOccasion());
}

void CProject_GameContent::SaveGame(bool async, const SSaveOccasion& occasion) {
    std::shared_ptr<CProfileManager> profiles = GetProfileManager();
    if (std::shared_ptr<IProfile> profile = profiles ? profiles->GetActiveProfile() : nullptr)
        profile->SetPlayedTime(m_contentType, m_playTime);
    // The saving job that writes this save belongs to the same occasion.
    if (async)
        m_jobSaveOccasion = std::make_shared<SSaveOccasion>(occasion);
    if (m_finished || m_saveDisabled || async)
        return;
    std::shared_ptr<CProject> project = OwningProject();
    std::shared_ptr<IFileSystem> files = PSv::FileSystem();
    const std::string mainName = project ? project->GetSaveFileName(m_contentType, false) : std::string();
    profiles = GetProfileManager();
    if (!files || !profiles || mainName.empty()) {
        LogWarning("The game was not saved: there is no profile to save it for.");
        if (profiles)
            profiles->TellSaveFailed(occasion);
        return;
    }
    const std::string backupName = project->GetSaveFileName(m_contentType, true);
    const std::string folder = profiles->GetProfileFolder();
    // What an earlier save left behind when it stopped half-way.
    ProjectSaves::RemoveTemporaries(*files, folder, mainName, backupName);

    std::vector<std::shared_ptr<IStreamReader>> entries;
    if (m_contentHierarchy) {
        auto document = std::make_shared<CMemoryStreamWriter>();
        m_contentHierarchy->SaveDocument(document);
        entries.push_back(PSv::EntryOf(document, mainName + "_" + m_hudFile));
    }
    for (const CProject_Hierarchy* entry : m_entryOrder) {
        const SGameContentRecord& record = m_entries.at(entry);
        if (!record.included || !record.hierarchy)
            continue;
        const std::string saved = mainName + "_" + record.fileName;
        const std::string twin = BinaryTwinName(saved);
        auto bytes = std::make_shared<CMemoryStreamWriter>();
        if (PSv::g_documentForm.load() && twin != saved) {
            record.hierarchy->SaveDocument(bytes);
            entries.push_back(PSv::EntryOf(bytes, saved));
        } else {
            record.hierarchy->SaveBinary(bytes);
            entries.push_back(PSv::EntryOf(bytes, twin));
        }
    }

    const std::string temporary = ProjectSaves::TemporaryName(mainName);
    const bool written = PSv::WritePackage(*files, folder, temporary, entries);
    if (!written || !PSv::CheckAndReplace(*files, folder, temporary, mainName)) {
        if (!written)
            files->DeleteFile(folder, temporary + ".lrq");
        LogWarning("The game could not be saved to %s%s.lrq; the previous save is kept.", folder.c_str(),
                   mainName.c_str());
        profiles->TellSaveFailed(occasion);
        return;
    }
    profiles->TellSaveLanded();
    // The backup follows only a good main package.
    const std::string backupTemporary = ProjectSaves::TemporaryName(backupName);
    const bool copied = PSv::TakeStep() && files->CopyPackage(folder + mainName, folder + backupTemporary);
    if (!copied || !PSv::CheckAndReplace(*files, folder, backupTemporary, backupName)) {
        if (!copied)
            files->DeleteFile(folder, backupTemporary + ".lrq");
        LogWarning("The backup save %s%s.lrq could not be refreshed.", folder.c_str(), backupName.c_str());
    }
}

// --- loading -------------------------------------------------------------------------------

std::shared_ptr<CProject_Hierarchy> CProject_GameContent::LoadGame(bool fromSave) {
    // A content already loaded keeps its play time: the profile holds only
    // what the last save stored.
    if (m_loaded)
        return m_hudEntry;
    ResetInputForLoad();
    LoadContent(MountSavedGame(fromSave));
    PostLoadedEvent();
    return m_hudEntry;
}

void CProject_GameContent::ResetInputForLoad() {
    CLorq* root = GetEngineRoot();
    if (auto input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr))
        input->Reset();
}

void CProject_GameContent::PostLoadedEvent() {
    PostProjectEventTo(PSv::kEventEnter, PSv::kSubjectGame, std::dynamic_pointer_cast<IHierarchyObject>(GetSelf()),
                       static_cast<float>(m_playTime) * 0.001f);
}

std::vector<std::string> CProject_GameContent::PrepareLoad(bool fromSave, std::string& prefix) {
    std::shared_ptr<CProfileManager> profiles = GetProfileManager();
    std::shared_ptr<IProfile> profile = profiles ? profiles->GetActiveProfile() : nullptr;
    m_playTime = profile ? profile->GetPlayedTime(m_contentType) : 0;

    CLorq* root = GetEngineRoot();
    if (std::shared_ptr<IIOManager> io = root ? root->GetIOManager() : nullptr)
        io->WaitIdle();

    m_progress.store(0.0f);
    prefix.clear();
    std::shared_ptr<IFileSystem> files = PSv::FileSystem();
    std::shared_ptr<CProject> project = OwningProject();
    if (!fromSave || !files || !profiles || !project)
        return {};
    const std::string mainName = project->GetSaveFileName(m_contentType, false);
    if (mainName.empty())
        return {};
    const std::string folder = profiles->GetProfileFolder();
    prefix = mainName + "_";
    return {folder + mainName, folder + project->GetSaveFileName(m_contentType, true)};
}

std::string CProject_GameContent::MountSavedGame(bool fromSave) {
    std::string prefix;
    const std::vector<std::string> packages = PrepareLoad(fromSave, prefix);
    std::shared_ptr<IFileSystem> files = PSv::FileSystem();
    for (const std::string& package : packages)
        if (files && files->MountPackage(package, true))
            return prefix;
    return std::string();
}

void CProject_GameContent::LoadContent(const std::string& prefix) {
    if (m_loaded)
        return;
    const bool fromSave = !prefix.empty();
    std::shared_ptr<IFileSystem> files = PSv::FileSystem();

    // The share of the entries done, counted rather than summed, so that the
    // last entry brings the bar to 1 exactly.
    const float entries = static_cast<float>(m_entries.size());
    size_t done = 0;
    std::shared_ptr<CProject_Hierarchy> found;
    for (const CProject_Hierarchy* key : m_entryOrder) {
        SGameContentRecord& record = m_entries.at(key);
        auto entry = std::dynamic_pointer_cast<CProject_Hierarchy>(const_cast<CProject_Hierarchy*>(key)->GetSelf());
        if (!record.hierarchy && entry && PSv::ClassNameOf(*entry) != "CProject_CustomMap") {
            std::shared_ptr<CHierarchy> hierarchy = NewProjectHierarchy();
            if (hierarchy) {
                const std::string saved = prefix + record.fileName;
                const std::string twin = BinaryTwinName(saved);
                // A name without a twin of its own was saved in binary form
                // under that name; a name with one, as its twin or as a
                // document under the name itself (the twin first). An entry
                // the save does not hold in either form starts from its
                // authored file.
                const bool held = files && (files->FileExists(twin) || files->FileExists(saved));
                if (!prefix.empty() && !held)
                    hierarchy->Load(record.fileName, true);
                else if (!prefix.empty() && twin == saved)
                    hierarchy->LoadBinaryFile(saved, true);
                else
                    hierarchy->Load(saved, true);
                const std::string& kind = PSv::ClassNameOf(*entry);
                // The list is the loaded hierarchy's: it starts afresh.
                record.zoomFiles.clear();
                if (kind == "CProject_Location" || kind == "CProject_MiniGame") {
                    if (fromSave)
                        RegisterZoomGroups(hierarchy, entry, record);
                    else
                        CreateZoomGroups(hierarchy, entry, record);
                }
            }
            record.hierarchy = hierarchy;
            if (hierarchy && m_hudSearchPending && !found) {
                if (std::shared_ptr<IHierarchyObject> hud = hierarchy->FindObject("HUDScene")) {
                    found = entry;
                    m_hudScene = hud;
                }
            }
        }
        ++done;
        m_progress.store(std::min(1.0f, static_cast<float>(done) / entries));
    }

    if (m_hudSearchPending && !found && !m_hudFile.empty()) {
        m_hudPathInUse = prefix + m_hudFile;
        if (!files || (!files->FileExists(m_hudPathInUse) && !files->FileExists(BinaryTwinName(m_hudPathInUse))))
            m_hudPathInUse = m_hudFile;
        LoadContentHierarchy();
    }
    m_loaded = true;
    m_lastTick = GetTickMilliseconds();
    m_hudEntry = found;
}

// --- zoom groups ---------------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> CProject_GameContent::CollectZoomFiles(
    const std::shared_ptr<CProject_Hierarchy>& entry) const {
    std::vector<std::pair<std::string, std::string>> files;
    if (!std::dynamic_pointer_cast<CProject_Location>(entry) && !std::dynamic_pointer_cast<CProject_MiniGame>(entry))
        return files;
    for (int i = 0; i < entry->GetChildCount(); ++i) {
        auto child = std::dynamic_pointer_cast<CProject_Hierarchy>(entry->GetChild(i));
        if (child && PSv::ClassNameOf(*child) == "CProject_Zoom" && !child->GetFilename().empty())
            files.emplace_back(child->GetName(), child->GetFilename());
    }
    return files;
}

void CProject_GameContent::CreateZoomGroups(const std::shared_ptr<CHierarchy>& hierarchy,
                                            const std::shared_ptr<CProject_Hierarchy>& entry,
                                            SGameContentRecord& record) {
    std::shared_ptr<IHierarchyObject> parent;
    if (auto location = std::dynamic_pointer_cast<CProject_Location>(entry))
        parent = location->m_zoomRoot.lock();
    // Groups go into this hierarchy only.
    if (parent && parent->GetHierarchy() != hierarchy)
        parent.reset();
    std::shared_ptr<CClassTypeInfo> zoomContent = PSv::ClassNamed("CZoomContent");
    for (const auto& [name, file] : CollectZoomFiles(entry)) {
        record.zoomFiles.push_back(file);
        if (GetZoomGroup(file))
            continue;
        std::shared_ptr<IHierarchyObject> group = hierarchy->CreateNamedObject(name, "CZoomGroup", parent);
        if (!group)
            continue;
        hierarchy->LoadWithOptions(file, group);
        for (CHierarchyObjectIterator it(group); std::shared_ptr<IHierarchyObject> object = it.Current();
             it.Advance()) {
            if (!zoomContent || !object->IsKindOf(zoomContent.get()))
                continue;
            if (std::shared_ptr<IProperty> visible = object->FindProperty("Visible", std::string()))
                visible->SetBool(false);
        }
        if (auto zoomGroup = dynamic_cast<IZoomGroup*>(group.get()))
            zoomGroup->SetZoomFile(file);
        m_zoomGroups[file] = group;
    }
}

void CProject_GameContent::RegisterZoomGroups(const std::shared_ptr<CHierarchy>& hierarchy,
                                              const std::shared_ptr<CProject_Hierarchy>& entry,
                                              SGameContentRecord& record) {
    for (const auto& [name, file] : CollectZoomFiles(entry))
        record.zoomFiles.push_back(file);
    std::shared_ptr<CClassTypeInfo> groupClass = PSv::ClassNamed("CZoomGroup");
    if (!groupClass)
        return;
    for (const std::shared_ptr<IHierarchyObject>& group : hierarchy->CollectObjectsOfType(groupClass))
        if (auto zoomGroup = dynamic_cast<IZoomGroup*>(group.get()))
            m_zoomGroups[zoomGroup->GetZoomFile()] = group;
}

} // namespace Orvex
