/*
 * Runs one content through its life: it gathers the content's entries from the project tree into a
 * table, loads and saves them through background tasks, builds the HUD hierarchy and keeps the
 * play clock. The two poll methods drive the jobs from the main thread. An empty task slot makes
 * them start work, a running task makes them return, and an ended task, or work done at once,
 * leads to CompleteJob. A load from a saved game passes through StartJob, CheckSavedGame,
 * MountCheckedSavedGame and StartContentLoad in that order. The slots also hold back the clock,
 * and the destructor waits on them.
 */
#include "game/project/ProjectGameContent.h"

#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/IOManager.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "game/project/ProfileManager.h"
#include "game/project/Project.h"
#include "game/project/ProjectSaves.h"
#include "scene/hierarchy/Hierarchy.h"

#include <chrono>
#include <limits>

namespace Orvex {
namespace ProjectGameContentCpp {
namespace {

// Game-event codes: the subject "Game" and the events "Enter" and "Leave".
constexpr int32_t kSubjectGame = 4;
constexpr int32_t kEventLeave = 2;

// Accepts a file present in either form. A name without a twin comes back from BinaryTwinName
// unchanged, so the same name is simply asked twice.
bool FileOrTwinExists(IFileSystem& files, const std::string& name) {
    const std::string twin = CProject_GameContent::BinaryTwinName(name);
    return files.FileExists(twin) || files.FileExists(name);
}

} // namespace
} // namespace ProjectGameContentCpp

// The method and trigger strings are the names by which the loading and saving screens connect to
// this class, so they must match the strings used there and in CompleteJob.
ORVEX_REGISTER_CLASS(CProject_GameContent, 0) {
    using C = CProject_GameContent;
    b.Field("Content Type", &C::m_contentType);
    b.Field("Save Disabled", &C::m_saveDisabled);
    b.Method("PollAsyncLoading", &C::PollAsyncLoading);
    b.Method("PollAsyncSaving", &C::PollAsyncSaving);
    b.Trigger<void()>("JobCompleted");
}

CProject_GameContent::CProject_GameContent() = default;

CProject_GameContent::~CProject_GameContent() {
    // A job still running works on this content: it ends first.
    if (m_saveTask)
        m_saveTask->Wait();
    if (m_loadTask)
        m_loadTask->Wait();
    // The hierarchies hold their objects until they are unloaded.
    for (auto& [entry, record] : m_entries)
        if (record.hierarchy)
            record.hierarchy->Unload();
    ReleaseContentHierarchy();
}

// The first call fixes the zero point and so returns about 0. The 32-bit result wraps after some
// 49.7 days, so callers should compare two ticks by unsigned subtraction, as Update does, and not
// by order.
uint32_t CProject_GameContent::GetTickMilliseconds() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point first = Clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - first).count();
    return static_cast<uint32_t>(elapsed);
}

std::string CProject_GameContent::BinaryTwinName(const std::string& fileName) {
    std::string twin = CHierarchy::GetBinaryTwinName(fileName);
    return twin.empty() ? fileName : twin;
}

std::shared_ptr<CProject> CProject_GameContent::OwningProject() const { return GetProject(); }

// Gives an empty pointer when there is no engine root or the new object is not a CHierarchy.
// Without an owning project the hierarchy is still returned, but with neither project nor tag set.
std::shared_ptr<CHierarchy> CProject_GameContent::NewProjectHierarchy() const {
    CLorq* root = GetEngineRoot();
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(root ? root->CreateHierarchy(false) : nullptr);
    std::shared_ptr<CProject> project = OwningProject();
    if (hierarchy && project) {
        hierarchy->SetProject(project);
        hierarchy->SetTag(project->GetHierarchyFlag());
    }
    return hierarchy;
}

// --- entries -------------------------------------------------------------------------------

void CProject_GameContent::CollectEntries() {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IFileSystem> files = root ? root->GetFileSystem() : nullptr;
    auto self = std::dynamic_pointer_cast<CProject_GameContent>(GetSelf());
    if (!self)
        return;
    for (CHierarchyObjectIterator it(self); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance()) {
        auto entry = std::dynamic_pointer_cast<CProject_Hierarchy>(object);
        // Zoom and diary entries get no record of their own. The zoom files below an entry belong
        // to that entry's record.
        if (!entry || std::dynamic_pointer_cast<CProject_Zoom>(entry) ||
            std::dynamic_pointer_cast<CProject_Diary>(entry))
            continue;
        const std::string file = entry->GetFilename();
        if (file.empty())
            continue;
        // The HUD part stays out of the table, since LoadContentHierarchy loads it separately. The
        // part is kept even when its file is missing, but m_hudFile changes only for a file that
        // exists. With several HUD parts the last one walked wins.
        if (auto hud = std::dynamic_pointer_cast<CProject_HUD>(entry)) {
            m_hudPart = hud;
            if (files && ProjectGameContentCpp::FileOrTwinExists(*files, file))
                m_hudFile = file;
            continue;
        }
        // Collecting again keeps an existing record together with its loaded hierarchy, and only
        // refreshes the file name. The order list grows only for new entries, so it never holds
        // one twice.
        auto [slot, added] = m_entries.try_emplace(entry.get());
        if (added)
            m_entryOrder.push_back(entry.get());
        SGameContentRecord& record = slot->second;
        record.included = true;
        record.fileName = file;
    }
}

std::shared_ptr<CHierarchy> CProject_GameContent::GetLoadedHierarchy(
    const std::shared_ptr<CProject_Hierarchy>& entry) const {
    if (!entry)
        return nullptr;
    auto found = m_entries.find(entry.get());
    return found != m_entries.end() ? found->second.hierarchy : nullptr;
}

std::string CProject_GameContent::GetLoadedFileName(const std::shared_ptr<CHierarchy>& hierarchy) const {
    // Records that are not loaded hold an empty hierarchy, so without this test a null argument
    // would match the first of them and return its file name.
    if (!hierarchy)
        return std::string();
    for (const auto& [entry, record] : m_entries)
        if (record.hierarchy == hierarchy)
            return record.fileName;
    return std::string();
}

std::shared_ptr<IHierarchyObject> CProject_GameContent::GetZoomGroup(const std::string& zoomFile) const {
    auto found = m_zoomGroups.find(zoomFile);
    return found != m_zoomGroups.end() ? found->second.lock() : nullptr;
}

void CProject_GameContent::ReleaseContentHierarchy() {
    // The member is emptied before Unload runs, so code reached from the unload finds no content
    // hierarchy instead of one half taken down.
    if (std::shared_ptr<CHierarchy> hierarchy = std::move(m_contentHierarchy))
        hierarchy->Unload();
}

// --- the play clock ------------------------------------------------------------------------

void CProject_GameContent::Update(float timeStep) {
    CProject_Group::Update(timeStep);
    // A running job owns the clock: a load sets it, a save reads it.
    if (m_loadTask || m_saveTask)
        return;
    const uint32_t now = GetTickMilliseconds();
    std::shared_ptr<CProject> project = OwningProject();
    if (project && project->GetGameContentType() == m_contentType && !project->IsPausedByDialog() && !m_clockStopped) {
        // The unsigned difference stays right across a tick wrap: from 4294967290 to 5 it gives
        // 11. The 64-bit sum lets the next line stop at the maximum, so a play time of 4294967290
        // plus 16 becomes 4294967295 and does not restart near 0.
        const uint64_t sum = static_cast<uint64_t>(m_playTime) + static_cast<uint32_t>(now - m_lastTick);
        m_playTime = static_cast<uint32_t>(std::min<uint64_t>(sum, std::numeric_limits<uint32_t>::max()));
    }
    // The mark moves even when nothing was counted. Otherwise the first frame after a dialog would
    // add the whole pause to the play time.
    m_lastTick = now;
}

void CProject_GameContent::StopClock(bool stopped) {
    m_clockStopped = stopped;
    if (!stopped)
        m_lastTick = GetTickMilliseconds();
}

void CProject_GameContent::FinishGame() {
    m_finished = true;
    m_playTime = 0;
    std::shared_ptr<CProfileManager> profiles = GetProfileManager();
    // The profile keeps its own copy of the played time per content type, so it is cleared too.
    // Without an active profile only this content's values change.
    if (std::shared_ptr<IProfile> profile = profiles ? profiles->GetActiveProfile() : nullptr)
        profile->SetPlayedTime(m_contentType, 0);
}

void CProject_GameContent::UnloadGame() {
    // Only the hierarchies go. The records stay in the table with their file names, so
    // m_entryOrder still matches it.
    for (auto& [entry, record] : m_entries) {
        if (!record.hierarchy)
            continue;
        record.hierarchy->Deactivate();
        record.hierarchy->Unload();
        record.hierarchy.reset();
    }
    m_hudEntry.reset();
    m_hudSearchPending = true;
    m_zoomGroups.clear();
    m_hudScene.reset();
    m_loaded = false;
    m_finished = false;
    PostProjectEventTo(ProjectGameContentCpp::kEventLeave, ProjectGameContentCpp::kSubjectGame,
                       std::dynamic_pointer_cast<IHierarchyObject>(GetSelf()), -1.0f);
    m_progress.store(0.0f);
}

// --- background tasks ----------------------------------------------------------------------

void CProject_GameContent::PollAsyncLoading() {
    if (!m_loadTask) {
        std::shared_ptr<CProject> project = OwningProject();
        m_progress.store(0.0f);
        // Without a project the load counts as one from the saved game; only a project that asks
        // for a new game turns this off.
        StartJob(false, !(project && project->IsNewGameRequested()));
    }
    // The saved game was checked: it is mounted here, and its hierarchies
    // load on a new task. The task is asked once: a check that ends between
    // two looks must not pass for the finished load.
    if (m_checkingSavedGame && m_loadTask) {
        if (m_loadTask->IsRunning())
            return;
        m_loadTask->Wait();
        // Slot and flag are cleared first because StartContentLoad puts the second task into the
        // same slot. If that task starts, the test below normally finds it running and the job
        // completes in a later poll; if the load ran at once, the slot is empty and the job
        // completes in this call.
        m_loadTask.reset();
        m_checkingSavedGame = false;
        StartContentLoad(MountCheckedSavedGame());
    }
    if (!m_loadTask || !m_loadTask->IsRunning())
        CompleteJob(m_loadTask, "PollAsyncLoading");
}

void CProject_GameContent::PollAsyncSaving() {
    // When the save runs at once the slot stays empty, so this same call goes on to complete the
    // job.
    if (!m_saveTask)
        StartJob(true, false);
    if (m_saveTask && m_saveTask->IsRunning())
        return;
    CompleteJob(m_saveTask, "PollAsyncSaving");
    // The release comes last because CompleteJob still works on this content and its slot.
    if (std::shared_ptr<CProject> project = OwningProject())
        project->ReleaseGameContent();
}

void CProject_GameContent::StartJob(bool save, bool fromSave) {
    std::shared_ptr<IAsyncTask>& slot = save ? m_saveTask : m_loadTask;
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IIOManager> io = root ? root->GetIOManager() : nullptr;
    std::shared_ptr<IAsyncTask> task = io ? io->CreateAsyncTask() : nullptr;
    // The player waits on a saving screen for its save: its failure is
    // always told, once for the occasion that left the save to it.
    SSaveOccasion awaited = m_jobSaveOccasion ? *m_jobSaveOccasion : ProjectSaves::AwaitedOccasion();
    awaited.awaited = true;
    if (save)
        m_jobSaveOccasion.reset();
    if (!task) {
        if (save)
            SaveGame(false, awaited);
        else
            LoadGame(fromSave);
        return;
    }
    if (save) {
        // The job holds a plain pointer to this content, which is why the destructor waits for it.
        // The occasion is captured by value, as the member was already reset.
        task->SetJob([this, awaited](const std::shared_ptr<IAsyncTask>&) { SaveGame(false, awaited); }, false);
        if (task->Start(1))
            slot = std::move(task);
        else
            SaveGame(false, awaited);
        return;
    }
    // Content already loaded leaves the slot empty, so the poll reports the job as completed
    // without loading again.
    if (m_loaded)
        return;
    // What a load does on the main thread comes first.
    ResetInputForLoad();
    std::string prefix;
    std::vector<std::string> packages = PrepareLoad(fromSave, prefix);
    if (packages.empty()) {
        StartContentLoad(std::string());
        return;
    }
    // The saved game's integrity check reads the whole package: the worker
    // makes it; the mount, which reads only the index and changes the file
    // system's map, follows on the main thread.
    m_savedGamePackages = std::move(packages);
    m_savedGamePrefix = prefix;
    // The packages, prefix and index are set before the task starts, because the worker reads the
    // list and writes the index. The main thread touches them again only after waiting for that
    // task.
    m_soundSavedGame = -1;
    task->SetJob([this](const std::shared_ptr<IAsyncTask>&) { CheckSavedGame(); }, false);
    if (task->Start(1)) {
        slot = std::move(task);
        m_checkingSavedGame = true;
        return;
    }
    CheckSavedGame();
    StartContentLoad(MountCheckedSavedGame());
}

// Keeps the index of the first package that passes. With a damaged main save at 0 and a good
// backup at 1, it logs a warning for 0 and stores 1. A package that does not exist is passed over
// without a warning.
void CProject_GameContent::CheckSavedGame() {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IFileSystem> files = root ? root->GetFileSystem() : nullptr;
    for (size_t i = 0; files && i < m_savedGamePackages.size(); ++i) {
        bool exists = false;
        if (files->CheckPackage(m_savedGamePackages[i], exists)) {
            m_soundSavedGame = static_cast<int32_t>(i);
            return;
        }
        if (exists)
            LogWarning("Package %s failed its integrity check", m_savedGamePackages[i].c_str());
    }
}

std::string CProject_GameContent::MountCheckedSavedGame() {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IFileSystem> files = root ? root->GetFileSystem() : nullptr;
    const int32_t sound = m_soundSavedGame;
    std::string prefix;
    // A failed mount gives the same empty prefix as no sound package, and LoadContent then uses
    // the authored files.
    if (files && sound >= 0 && files->MountPackage(m_savedGamePackages[static_cast<size_t>(sound)], false))
        prefix = m_savedGamePrefix;
    m_savedGamePackages.clear();
    m_savedGamePrefix.clear();
    m_soundSavedGame = -1;
    return prefix;
}

void CProject_GameContent::StartContentLoad(const std::string& prefix) {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IIOManager> io = root ? root->GetIOManager() : nullptr;
    std::shared_ptr<IAsyncTask> task = io ? io->CreateAsyncTask() : nullptr;
    if (task) {
        // The prefix is captured by value, since the caller's string is gone by the time the
        // worker runs.
        task->SetJob([this, prefix](const std::shared_ptr<IAsyncTask>&) { LoadContent(prefix); }, false);
        if (task->Start(1)) {
            m_loadTask = std::move(task);
            // Leaves the loaded event to CompleteJob, which posts it from the polling thread once
            // the worker has ended. A load run at once posts it below instead.
            m_loadedByTask = true;
            return;
        }
    }
    LoadContent(prefix);
    PostLoadedEvent();
}

void CProject_GameContent::CompleteJob(std::shared_ptr<IAsyncTask>& slot, const char* pollMethod) {
    // The worker is done with the content before the main thread goes on.
    if (slot)
        slot->Wait();
    // The slot is passed by reference, so its address tells a load from a save.
    if (&slot == &m_loadTask && m_loadedByTask) {
        m_loadedByTask = false;
        PostLoadedEvent();
    }
    FireTrigger("JobCompleted");
    // The poll must be disconnected before the next frame: it would find an empty slot and start
    // the whole job again.
    if (std::shared_ptr<CProject> project = OwningProject())
        project->DisconnectTrigger("UpdateWorkingThread", GetSelf(), pollMethod);
    slot.reset();
}

// --- the content hierarchy -----------------------------------------------------------------

void CProject_GameContent::LoadContentHierarchy() {
    if (m_hudPathInUse.empty())
        return;
    // The new hierarchy is made before the old one is released, so a failure here leaves the old
    // one in place.
    std::shared_ptr<CHierarchy> hierarchy = NewProjectHierarchy();
    if (!hierarchy)
        return;
    ReleaseContentHierarchy();
    m_contentHierarchy = hierarchy;
    hierarchy->LoadWithOptions(m_hudPathInUse, nullptr);
    if (std::shared_ptr<IHierarchyObject> top = hierarchy->FindObject("TopScene2D")) {
        std::shared_ptr<IHierarchyObject> parent = top->GetParent();
        // Moves the scene down among its siblings until MoveDown refuses. The child count bounds
        // the loop: with 5 children it makes at most 5 moves.
        for (int moves = parent ? parent->GetChildCount() : 0; moves > 0 && top->MoveDown(); --moves) {
        }
    }
    // Any path other than the authored HUD file ends here, with no sub-entries merged and
    // m_hudScene left as it was.
    if (m_hudPathInUse != m_hudFile)
        return;
    // Starting from the authored files: the HUD part's own sub-entries are
    // merged in.
    std::shared_ptr<IHierarchyObject> hudScene = hierarchy->FindObject("HUDScene");
    m_hudScene = hudScene;
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IFileSystem> files = root ? root->GetFileSystem() : nullptr;
    if (!m_hudPart || !files)
        return;
    for (CHierarchyObjectIterator it(m_hudPart); std::shared_ptr<IHierarchyObject> object = it.Current();
         it.Advance()) {
        auto entry = std::dynamic_pointer_cast<CProject_Hierarchy>(object);
        // The walk can include the HUD part itself, whose file is already loaded, so it is skipped
        // by its id.
        if (!entry || entry->GetId() == m_hudPart->GetId())
            continue;
        const std::string file = entry->GetFilename();
        if (file.empty() || !ProjectGameContentCpp::FileOrTwinExists(*files, file))
            continue;
        std::shared_ptr<IHierarchyObject> target = entry->m_target.lock();
        // A target living in another hierarchy cannot take objects loaded into this one, so the
        // entry falls back to "HUDScene".
        if (target && target->GetHierarchy() != hierarchy)
            target.reset();
        if (!target)
            target = hudScene;
        hierarchy->LoadWithOptions(file, target);
    }
}

} // namespace Orvex
