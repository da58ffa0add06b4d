/*
 * Feeds queued game events to the achievement container and keeps the achievement hierarchy
 * matched to the current user. ProcessGameEvents first settles who the user is, loading that
 * user's state after a change, and then takes the whole queue in one swap. m_userId is the pivot:
 * it names the owner of what the hierarchy holds now, and while it is empty SaveAchievements
 * writes nothing. A switch in RefreshUser or OnPropertyChanged therefore saves under the old id,
 * clears, and loads under the new one, in that order. The lock covers the queue and the container
 * pointer, while m_userId and the hierarchy are used without it.
 */
#include "game/project/ProjectAchievements.h"

#include "core/engine/ILorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"
#include "game/project/Profile.h"
#include "game/project/ProfileManager.h"
#include "game/project/Project.h"
#include "scene/hierarchy/Hierarchy.h"
#include "services/IAchievementContainer.h"
#include "services/IAchievementService.h"

#include <utility>

namespace Orvex {
namespace ProjectAchievementsCpp {
namespace {

// Must stay equal to the name registered for m_primaryType below, because OnPropertyChanged
// recognises the property by this text.
constexpr const char* kPrimaryTypeProperty = "Primary Type";

// The service of a kind when it can be used: the engine root has the
// service manager, the manager a provider of the kind, the provider a
// service, the service is active and the provider enabled.
std::shared_ptr<IAchievementService> AvailableService(int32_t kind) {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IAchievementServiceManager> manager = root ? root->GetAchievementServiceManager() : nullptr;
    std::shared_ptr<IAchievementServiceProvider> provider = manager ? manager->GetProvider(kind) : nullptr;
    std::shared_ptr<IAchievementService> service = provider ? provider->GetService() : nullptr;
    // The provider needs no null test of its own: a service can only have come from one, so the
    // first test covers both.
    if (!service || !service->IsActive() || !provider->IsEnabled())
        return nullptr;
    return service;
}

} // namespace
} // namespace ProjectAchievementsCpp

ORVEX_REGISTER_CLASS(CProject_Achievements, 0) {
    b.Field("Primary Type", &CProject_Achievements::m_primaryType)
        .Desc("The achievement service whose user and storage are used.");
}

CProject_Achievements::CProject_Achievements() = default;
CProject_Achievements::~CProject_Achievements() = default;

// --- the game-event queue ------------------------------------------------------------------

void CProject_Achievements::QueueGameEvent(const SProjectEventRecord& record) {
    // A record that brings its own delay is queued untouched, without looking up the project or
    // its play time.
    if (record.hasDelay) {
        ScopedLock lock(m_lock);
        m_queue.push_back(record);
        return;
    }
    float seconds = 0.0f;
    std::shared_ptr<CProject> project = GetProject();
    // The play time is scaled by 0.001, so a count of 12500 becomes a stamp of 12.5 seconds. The
    // lookup is finished before the lock is taken, which keeps the locked part down to the append.
    if (const std::shared_ptr<CProject_GameContent>& content = project ? project->GetGameContent() : nullptr)
        seconds = static_cast<float>(content->GetPlayTime()) * 0.001f;
    SProjectEventRecord stamped(record, seconds);
    ScopedLock lock(m_lock);
    m_queue.push_back(std::move(stamped));
}

std::vector<SProjectEventRecord> CProject_Achievements::GetQueuedEvents() const {
    ScopedLock lock(m_lock);
    return std::vector<SProjectEventRecord>(m_queue.begin(), m_queue.end());
}

void CProject_Achievements::ProcessGameEvents() {
    // Comes before the container is read, so that the events of this frame are counted for the new
    // user and not for the one who just left.
    RefreshUser();
    std::deque<SProjectEventRecord> taken;
    std::shared_ptr<IAchievementContainer> container;
    {
        ScopedLock lock(m_lock);
        // Records posted from here on wait for the next frame.
        taken.swap(m_queue);
        // The shared pointer taken under the lock keeps the container alive through the loop
        // below, even if SetContainer replaces it meanwhile. Handling the records outside the lock
        // lets other threads go on posting.
        container = m_container;
    }
    if (m_userId.empty() || !container)
        return;
    bool changed = false;
    // HandleEvent stands on the left of the || on purpose: with the operands swapped, the first
    // record that changed something would keep the later ones from being handled.
    for (const SProjectEventRecord& record : taken)
        changed = container->HandleEvent(record) || changed;
    // One save covers the whole batch, however many records changed something. Nothing is written
    // for a user whose service keeps the achievements.
    if (changed && !IsServiceUser())
        SaveAchievements();
}

// --- users ---------------------------------------------------------------------------------

std::string CProject_Achievements::GetUserId() const {
    std::string id;
    if (std::shared_ptr<IAchievementService> service = ProjectAchievementsCpp::AvailableService(m_primaryType))
        id = service->GetUserId();
    // Reached with an empty id both when no service is usable and when the service has no user to
    // name. The result is never empty, since the default id closes the chain.
    if (id.empty()) {
        std::shared_ptr<CProfileManager> profiles = GetProfileManager();
        if (std::shared_ptr<IProfile> profile = profiles ? profiles->GetActiveProfile() : nullptr)
            id = profile->GetName();
    }
    return id.empty() ? std::string(kDefaultUserId) : id;
}

bool CProject_Achievements::IsServiceUser() const {
    // The test uses the stored user, not the one GetUserId would name now, so during a switch the
    // answer depends on whether m_userId has been replaced yet.
    if (m_userId == kDefaultUserId)
        return false;
    std::shared_ptr<IAchievementService> service = ProjectAchievementsCpp::AvailableService(m_primaryType);
    return service && service->KeepsAchievements();
}

void CProject_Achievements::RefreshUser() {
    std::string id = GetUserId();
    // This is the usual outcome of a frame. A cleared m_userId never matches, because GetUserId
    // does not return an empty id, so clearing it is how other methods ask for a reload.
    if (id == m_userId)
        return;
    // Must run while m_userId still names the old user, as the file name is built from it. After
    // SetHierarchy or a deleted profile the id is empty and the save does nothing.
    if (!IsServiceUser())
        SaveAchievements();
    m_userId.clear();
    ClearHierarchy();
    // Set before loading, since both the choice between authored and stored achievements and the
    // file name depend on it.
    m_userId = std::move(id);
    LoadForStoredUser();
    if (std::shared_ptr<IAchievementContainer> container = GetContainer())
        container->PushProgressToServices();
}

void CProject_Achievements::LoadForStoredUser() {
    if (IsServiceUser())
        ResetAchievements();
    else
        LoadAchievements();
}

// --- storage -------------------------------------------------------------------------------

std::string CProject_Achievements::AchievementsFileName(const std::string& userId) {
    // Encoding the id keeps characters that a file system would refuse, such as a slash in a
    // profile name, out of the file name.
    return HexEncodeString(userId) + kFileExtension;
}

void CProject_Achievements::ClearHierarchy() {
    if (m_hierarchy)
        m_hierarchy->Clear();
}

void CProject_Achievements::SaveAchievements() {
    std::shared_ptr<CProfileManager> profiles = GetProfileManager();
    // The root test matters after ClearHierarchy: an emptied hierarchy must not replace the
    // achievements the user has on disk.
    if (m_userId.empty() || !GetContainer() || !m_hierarchy || !m_hierarchy->HasRoot() || !profiles)
        return;
    auto stream = std::make_shared<CMemoryStreamWriter>();
    m_hierarchy->SaveDocument(stream);
    const std::vector<uint8_t>& bytes = stream->GetData();
    // Written whole or not at all: a save cut short keeps the user's
    // previous file.
    ProfileFiles::WriteWhole(profiles->GetProfileFolder(), AchievementsFileName(m_userId),
                             std::string(bytes.begin(), bytes.end()));
}

void CProject_Achievements::LoadAchievements() {
    if (m_userId.empty() || !m_hierarchy)
        return;
    std::shared_ptr<CProfileManager> profiles = GetProfileManager();
    // Without a profile manager the path stays empty, and the method goes straight to the authored
    // achievements.
    const std::string path = profiles ? profiles->GetProfileFolder() + AchievementsFileName(m_userId) : std::string();
    std::string bytes;
    // A file that cannot be read at all, as for a new user, skips the block without a warning. The
    // block ends early only if the document parses and also yields a root; a failure of either
    // kind counts as damage.
    if (!path.empty() && ProfileFiles::ReadWhole(path, bytes)) {
        if (std::shared_ptr<IXMLNode> document = ProfileFiles::ParseDocument(std::move(bytes))) {
            m_hierarchy->LoadDocumentNode(document, true);
            if (m_hierarchy->HasRoot())
                return;
        }
        // A damaged file would leave the player without achievements. It is
        // moved aside, so the next save does not write over what may still
        // be read by hand.
        const std::string kept = ProfileFiles::MoveAside(profiles->GetProfileFolder(), AchievementsFileName(m_userId));
        LogWarning("The achievements file %s cannot be read (kept as %s); the authored achievements are used",
                   path.c_str(), kept.empty() ? "nothing" : kept.c_str());
    }
    ResetAchievements();
}

void CProject_Achievements::ResetAchievements() {
    if (!m_hierarchy)
        return;
    // Emptied first so that the authored achievements do not join those of the user before.
    m_hierarchy->Clear();
    m_hierarchy->Load(GetFilename(), true);
}

// --- registration --------------------------------------------------------------------------

void CProject_Achievements::SetContainer(const std::shared_ptr<IAchievementContainer>& container) {
    ScopedLock lock(m_lock);
    m_container = container;
}

std::shared_ptr<IAchievementContainer> CProject_Achievements::GetContainer() const {
    ScopedLock lock(m_lock);
    return m_container;
}

void CProject_Achievements::SetHierarchy(const std::shared_ptr<CHierarchy>& hierarchy) {
    // Replacing the hierarchy saves nothing by itself, so unsaved progress in the old one has to
    // be stored before this call.
    m_hierarchy = hierarchy;
    // The hierarchy holds the authored achievements: the next frame loads
    // the current user's.
    m_userId.clear();
}

// --- scene-object slots --------------------------------------------------------------------

void CProject_Achievements::RegisterMonitor() {
    // Without a manager the part stays unregistered and m_monitor keeps its earlier value.
    std::shared_ptr<CProfileManager> profiles = GetProfileManager();
    if (!profiles)
        return;
    // The manager keeps monitors weakly: the one replaced here goes with it.
    m_monitor = std::make_shared<ProfileMonitor>(this);
    profiles->AddMonitor(m_monitor);
}

void CProject_Achievements::OnCreatedInHierarchy(bool loadedFromFile) {
    CProject_Hierarchy::OnCreatedInHierarchy(loadedFromFile);
    // An object read from a file registers in OnLoaded instead, once its properties are in place,
    // so one of the two slots does it in either case.
    if (!loadedFromFile)
        RegisterMonitor();
}

void CProject_Achievements::OnLoaded() {
    CProject_Hierarchy::OnLoaded();
    // The type read from the project file is the one in force.
    m_previousPrimaryType = m_primaryType;
    RegisterMonitor();
}

void CProject_Achievements::DetachFromHierarchy() {
    CProject_Hierarchy::DetachFromHierarchy();
    if (!m_monitor)
        return;
    // The monitor holds a plain pointer to this part, so it is taken off the manager's list before
    // the part lets it go. The member is reset even when there is no manager left.
    if (std::shared_ptr<CProfileManager> profiles = GetProfileManager())
        profiles->RemoveMonitor(m_monitor.get());
    m_monitor.reset();
}

void CProject_Achievements::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CProject_Hierarchy::OnPropertyChanged(property);
    if (!property || property->GetName() != ProjectAchievementsCpp::kPrimaryTypeProperty)
        return;
    // By now the member already holds the new type. It is set aside and the previous one put back,
    // because IsServiceUser asks the service that m_primaryType selects and the save must be
    // decided by the old service.
    const int32_t type = m_primaryType;
    // The old type's user keeps what was earned under it.
    m_primaryType = m_previousPrimaryType;
    if (!IsServiceUser())
        SaveAchievements();
    // Emptied together with the hierarchy, so that no save in between can write one user's state
    // under another's name.
    m_userId.clear();
    ClearHierarchy();
    m_primaryType = type;
    m_previousPrimaryType = type;
    // Storing the id here means the next RefreshUser finds no difference and does not load a
    // second time.
    m_userId = GetUserId();
    LoadForStoredUser();
    if (std::shared_ptr<IAchievementContainer> container = GetContainer()) {
        // Progress goes out to the services before theirs is fetched. RefreshUser, by contrast,
        // only pushes.
        container->PushProgressToServices();
        container->PullProgressFromServices();
    }
}

// --- profile notices -----------------------------------------------------------------------

void CProject_Achievements::ProfileMonitor::OnProfilesSaved() {
    if (!m_owner->IsServiceUser())
        m_owner->SaveAchievements();
}

void CProject_Achievements::ProfileMonitor::OnProfileDeleted(const std::shared_ptr<IProfile>& profile) {
    if (!profile)
        return;
    const std::string& name = profile->GetName();
    std::shared_ptr<IAchievementService> service = ProjectAchievementsCpp::AvailableService(m_owner->m_primaryType);
    // The file is deleted only while no service user is named. With one, the active profile's name
    // is not what GetUserId returns.
    if (!(service && !service->GetUserId().empty())) {
        if (std::shared_ptr<CProfileManager> profiles = GetProfileManager())
            if (std::shared_ptr<IFileSystem> files = ProfileFiles::FileSystem())
                files->DeleteFile(profiles->GetProfileFolder(), AchievementsFileName(name));
    }
    // If the deleted profile is the stored user, the id is cleared so that the next RefreshUser
    // cannot save the old progress and bring the deleted file back. That same frame then loads for
    // whoever is current.
    if (name == m_owner->m_userId) {
        m_owner->m_userId.clear();
        m_owner->ClearHierarchy();
    }
}

// --- the project's side ------------------------------------------------------------------

void CProject::AdoptAchievements() {
    // The loader's thread never sees the part: the frames and the posting
    // objects find it only once its hierarchy is loaded.
    if (m_achievements)
        return;
    // The first achievements part whose load has finished is taken. If none is ready,
    // m_achievements stays empty and a later call can try again.
    for (auto& [entry, record] : m_table) {
        auto part = std::dynamic_pointer_cast<CProject_Achievements>(record.entry);
        if (!part || record.pendingLoad)
            continue;
        m_achievements = part;
        // This also clears the part's stored user, so its next ProcessGameEvents loads the current
        // user's achievements over the authored ones.
        part->SetHierarchy(record.hierarchy);
        return;
    }
}

void CProject::SaveAchievements() {
    if (m_achievements)
        m_achievements->SaveAchievements();
}

} // namespace Orvex
