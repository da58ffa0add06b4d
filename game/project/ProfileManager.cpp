#include "game/project/ProfileManager.h"

#include "audio/IMusicManager.h"
#include "audio/ISoundManager.h"
#include "core/engine/IConfig.h"
#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/IFileSystem.h"
#include "core/rtti/Log.h"
#include "core/rtti/NumberText.h"
#include "game/objects/IComment.h"
#include "game/project/Profile.h"
#include "game/project/Project.h"
#include "game/project/ProjectSaves.h"
#include "input/LowLevelInput.h"
#include "platform/windows/ICursor.h"

#include <algorithm>
#include <map>
#include <set>

namespace Orvex {

namespace ProfileManagerCpp {
namespace {

constexpr const char* kGlobalFile = "GlobalProfile.prf";
// At least this many profile files are tried on loading, at most kMaxFiles.
constexpr int32_t kMinFiles = 10;
constexpr int32_t kMaxFiles = 100;

std::shared_ptr<IConfig> Config()
{
    CLorq* root = GetEngineRoot();
    return root ? root->GetConfig() : nullptr;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

} // namespace
} // namespace ProfileManagerCpp

CProfileManager::CProfileManager()
{
    int value = 0;
    if (std::shared_ptr<IConfig> config = ProfileManagerCpp::Config())
        config->GetInt("PROFILES_IN_GAME_DIR", value);
    m_profilesInGameFolder = value != 0;
}

CProfileManager::~CProfileManager() = default;

std::string CProfileManager::CheatProfileName()
{
    std::string name = "k7vmob";
    if (std::shared_ptr<IConfig> config = ProfileManagerCpp::Config()) {
        std::string configured;
        if (config->GetString("CHEAT_PROFILE_NAME", configured))
            name = configured;
    }
    return name;
}

std::string CProfileManager::GetProfileFolder() const
{
    if (m_profilesInGameFolder || m_project.expired())
        return "profile/";
    return "program_data:" + m_companyFolder + "/" + m_gameFolder + "/profile/";
}

template <class Call>
void CProfileManager::Notify(const Call& call)
{
    // A copy: a monitor may add or remove monitors while it is told.
    const std::vector<std::weak_ptr<IProfileMonitor>> monitors = m_monitors;
    for (const auto& entry : monitors)
        if (std::shared_ptr<IProfileMonitor> monitor = entry.lock())
            call(*monitor);
}

void CProfileManager::AddMonitor(const std::shared_ptr<IProfileMonitor>& monitor)
{
    if (monitor)
        m_monitors.push_back(monitor);
}

void CProfileManager::RemoveMonitor(const IProfileMonitor* monitor)
{
    std::erase_if(m_monitors, [monitor](const std::weak_ptr<IProfileMonitor>& entry) {
        std::shared_ptr<IProfileMonitor> alive = entry.lock();
        return !alive || alive.get() == monitor;
    });
}

// --- loading ---------------------------------------------------------------------------

bool CProfileManager::LoadProfiles()
{
    using namespace ProfileManagerCpp;
    using namespace ProfileFiles;
    const std::string folder = GetProfileFolder();
    std::string bytes;
    if (!ReadWhole(folder + kGlobalFile, bytes))
        return false;
    std::shared_ptr<IXMLNode> global = ParseDocument(std::move(bytes));
    if (!global) {
        LogWarning("The global profile file %s%s cannot be read", folder.c_str(), kGlobalFile);
        return false;
    }
    m_fullScreen = ReadInt(*global, "Fullscreen", 1) != 0;
    m_aspectCorrection = ReadInt(*global, "Aspect_correction", 0) != 0;
    m_firstRun = ReadInt(*global, "First_Run", 1) != 0;
    const int32_t activeIndex = ReadInt(*global, "Active_profile_index", 0);
    const int32_t count = std::clamp(ReadInt(*global, "Profiles_count", 0), kMinFiles, kMaxFiles);

    for (int32_t i = 0; i < count; ++i) {
        auto profile = std::make_shared<CProfile>();
        if (!profile->Load(folder + ProfileFiles::ProfileFileName(i + 1)))
            continue;
        profile->SetFileNumber(i + 1);
        m_profiles.push_back(profile);
        // The index names a file, not a list position.
        if (!profile->IsCorrupted() && i == activeIndex)
            ActivateProfile(profile);
    }
    if (!m_active) {
        for (const auto& profile : m_profiles) {
            if (!profile->IsCorrupted()) {
                ActivateProfile(profile);
                break;
            }
        }
    }
    return true;
}

// --- saving ----------------------------------------------------------------------------

bool CProfileManager::SaveProfiles()
{
    using namespace ProfileManagerCpp;
    using namespace ProfileFiles;
    std::shared_ptr<CProject> project = m_project.lock();
    if (!project)
        return false;
    const std::string folder = GetProfileFolder();
    const int32_t count = static_cast<int32_t>(m_profiles.size());

    auto globalDocument = [&](int32_t profilesCount) {
        return GlobalDocument(project->IsFullscreen(), project->IsAspectCorrectionOn(), false,
                              GetActiveProfileIndex(), profilesCount);
    };

    // Every file is replaced whole, and in an order that keeps each profile
    // in some file at every moment: a save that stops half-way leaves files
    // from which every profile loads, in its old or its new form. While the
    // profile files are rewritten the global file counts the larger of the
    // old and the new sets, so that the loader reads them all.
    int32_t highest = count;
    for (const auto& profile : m_profiles)
        highest = std::max(highest, profile->GetFileNumber());
    if (highest > count && !ProfileFiles::WriteWhole(folder, kGlobalFile, globalDocument(highest)))
        return false;

    // A profile's file may be overwritten only once the profile that the
    // file holds (if it is still listed and moves) has been written to its
    // new place.
    std::map<int32_t, size_t> holder;
    for (size_t i = 0; i < m_profiles.size(); ++i)
        if (m_profiles[i]->GetFileNumber() > 0)
            holder[m_profiles[i]->GetFileNumber()] = i;
    std::vector<uint8_t> state(m_profiles.size(), 0); // 0 to do, 1 in progress, 2 written
    bool ok = true;
    auto write = [&](auto& self, size_t index) -> void {
        if (!ok || state[index] != 0)
            return;
        state[index] = 1;
        const int32_t number = static_cast<int32_t>(index) + 1;
        auto occupant = holder.find(number);
        if (occupant != holder.end() && occupant->second != index)
            self(self, occupant->second);
        if (!ok)
            return;
        CProfile& profile = *m_profiles[index];
        if (!profile.Save(ProfileFiles::ProfileFileName(number), folder)) {
            ok = false;
            return;
        }
        profile.SetFileNumber(number);
        state[index] = 2;
    };
    for (size_t i = 0; i < m_profiles.size() && ok; ++i)
        write(write, i);
    if (!ok || !ProfileFiles::WriteWhole(folder, kGlobalFile, globalDocument(count)))
        return false;

    // Only now that every file is written do the surplus files go.
    if (std::shared_ptr<IFileSystem> files = ProfileFiles::FileSystem())
        for (int32_t number = count + 1; number <= kMaxFiles; ++number)
            files->DeleteFile(folder, ProfileFiles::ProfileFileName(number));

    Notify([](IProfileMonitor& monitor) { monitor.OnProfilesSaved(); });
    return true;
}

// --- the list --------------------------------------------------------------------------

std::shared_ptr<IProfile> CProfileManager::FindProfileByName(const std::string& name) const
{
    for (const auto& profile : m_profiles)
        if (profile->GetName() == name)
            return profile;
    return nullptr;
}

std::shared_ptr<IProfile> CProfileManager::GetProfile(int32_t position) const
{
    if (position < 0 || position >= GetProfileCount())
        return nullptr;
    return m_profiles[static_cast<size_t>(position)];
}

std::shared_ptr<IProfile> CProfileManager::GetActiveProfile() const { return m_active; }

int32_t CProfileManager::GetActiveProfileIndex() const
{
    for (size_t i = 0; i < m_profiles.size(); ++i)
        if (m_profiles[i] == m_active)
            return static_cast<int32_t>(i);
    return -1;
}

bool CProfileManager::IsValidNewProfileName(const std::string& name) const
{
    const bool hasContent = std::any_of(name.begin(), name.end(), [](char c) { return !ProfileManagerCpp::IsBlank(c); });
    return hasContent && !FindProfileByName(name);
}

std::shared_ptr<IProfile> CProfileManager::CreateProfile(const std::string& name)
{
    if (!IsValidNewProfileName(name))
        return nullptr;
    auto profile = std::make_shared<CProfile>(name);
    std::set<int32_t> used;
    for (const auto& other : m_profiles)
        used.insert(other->GetSaveSlot());
    int32_t slot = 1;
    while (used.count(slot))
        ++slot;
    profile->SetSaveSlot(slot);

    // No saved game of an earlier player with this slot is inherited.
    if (std::shared_ptr<IFileSystem> files = ProfileFiles::FileSystem()) {
        const std::string folder = GetProfileFolder();
        for (int32_t kind = 0; kind < 3; ++kind) {
            files->DeleteFile(folder, profile->GetSaveName(kind) + ".lrq");
            files->DeleteFile(folder, profile->GetBackupSaveName(kind) + ".lrq");
        }
    }
    m_profiles.insert(m_profiles.begin(), profile);
    SaveProfiles();
    if (!m_active)
        ActivateProfile(profile);
    return profile;
}

void CProfileManager::ActivateProfile(const std::shared_ptr<IProfile>& profile)
{
    auto own = std::dynamic_pointer_cast<CProfile>(profile);
    if (!own || own->IsCorrupted())
        return;
    m_active = own;
    CLorq* root = GetEngineRoot();
    if (root) {
        if (std::shared_ptr<IMusicManager> music = root->GetMusicManager())
            music->SetVolume(own->GetMusicVolume());
        if (std::shared_ptr<ISoundManager> sound = root->GetSoundManager())
            sound->SetVolume(own->GetSoundVolume());
        if (std::shared_ptr<ICursor> cursor = root->GetCursor())
            cursor->SetCustomCursorEnabled(own->IsCustomCursor());
    }
    IComment::SetVoicesEnabled(own->AreVoiceoversEnabled());
    SetCheatProfileActive(own->GetName() == CheatProfileName());
    Notify([&own](IProfileMonitor& monitor) { monitor.OnProfileActivated(own); });
}

bool CProfileManager::DeleteProfile(const std::shared_ptr<IProfile>& profile)
{
    // Checked first: the slot of a profile that is not ours may be another
    // player's, whose saved games must stay.
    auto it = std::find(m_profiles.begin(), m_profiles.end(), profile);
    if (it == m_profiles.end())
        return false;
    Notify([&profile](IProfileMonitor& monitor) { monitor.OnProfileDeleted(profile); });
    for (int32_t kind = 0; kind < 3; ++kind)
        DeleteSavedGame(profile, kind);
    // The notifications may have changed the list.
    it = std::find(m_profiles.begin(), m_profiles.end(), profile);
    if (it == m_profiles.end())
        return false;
    m_profiles.erase(it);
    if (m_active == profile) {
        m_active.reset();
        for (auto last = m_profiles.rbegin(); last != m_profiles.rend(); ++last) {
            if (!(*last)->IsCorrupted()) {
                m_active = *last;
                break;
            }
        }
    }
    SaveProfiles();
    return true;
}

bool CProfileManager::DeleteSavedGame(const std::shared_ptr<IProfile>& profile, int32_t kind)
{
    if (!profile)
        return false;
    Notify([&profile, kind](IProfileMonitor& monitor) { monitor.OnSavedGameDeleted(profile, kind); });
    std::shared_ptr<IFileSystem> files = ProfileFiles::FileSystem();
    if (!files)
        return false;
    const std::string folder = GetProfileFolder();
    const bool main = files->RemovePackage(folder + profile->GetSaveName(kind));
    const bool backup = files->RemovePackage(folder + profile->GetBackupSaveName(kind));
    // What a save that stopped half-way left behind.
    ProjectSaves::RemoveTemporaries(*files, folder, profile->GetSaveName(kind), profile->GetBackupSaveName(kind));
    return main || backup;
}

void CProfileManager::LoginDefaultService()
{
    // The feature pack's services arrive with the services layer; without a
    // feature pack there is nothing to log in to.
}

std::shared_ptr<CProfileManager> GetProfileManager()
{
    CLorq* root = GetEngineRoot();
    return root ? std::dynamic_pointer_cast<CProfileManager>(root->GetProfileManager()) : nullptr;
}

} // namespace Orvex
