#include "game/project/ProfileManager.h"

#include "audio/IMusicManager.h"
#include "audio/ISoundManager.h"
#include "core/engine/IConfig.h"
#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/IFileSystem.h"
#include "core/rtti/Log.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/StringUtils.h"
#include "game/objects/IComment.h"
#include "game/project/Profile.h"
#include "game/project/Project.h"
#include "game/project/ProjectSaves.h"
#include "input/LowLevelInput.h"
#include "platform/windows/ICursor.h"
#include "services/IFeaturePack.h"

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

std::shared_ptr<IConfig> Config() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetConfig() : nullptr;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

} // namespace
} // namespace ProfileManagerCpp

CProfileManager::CProfileManager() {
    int value = 0;
    if (std::shared_ptr<IConfig> config = ProfileManagerCpp::Config())
        config->GetInt("PROFILES_IN_GAME_DIR", value);
    m_profilesInGameFolder = value != 0;
}

CProfileManager::~CProfileManager() = default;

std::string CProfileManager::CheatProfileName() {
    std::string name = "k7vmob";
    if (std::shared_ptr<IConfig> config = ProfileManagerCpp::Config()) {
        std::string configured;
        if (config->GetString("CHEAT_PROFILE_NAME", configured))
            name = configured;
    }
    return name;
}

std::string CProfileManager::GetProfileFolder() const {
    if (m_profilesInGameFolder || m_project.expired())
        return "profile/";
    return "program_data:" + m_companyFolder + "/" + m_gameFolder + "/profile/";
}

template <class Call>
void CProfileManager::Notify(const Call& call) {
    // A copy: a monitor may add or remove monitors while it is told.
    const std::vector<std::weak_ptr<IProfileMonitor>> monitors = m_monitors;
    for (const auto& entry : monitors)
        if (std::shared_ptr<IProfileMonitor> monitor = entry.lock())
            call(*monitor);
}

void CProfileManager::AddMonitor(const std::shared_ptr<IProfileMonitor>& monitor) {
    if (monitor)
        m_monitors.push_back(monitor);
}

void CProfileManager::RemoveMonitor(const IProfileMonitor* monitor) {
    std::erase_if(m_monitors, [monitor](const std::weak_ptr<IProfileMonitor>& entry) {
        std::shared_ptr<IProfileMonitor> alive = entry.lock();
        return !alive || alive.get() == monitor;
    });
}

// --- loading ---------------------------------------------------------------------------

bool CProfileManager::LoadProfiles() {
    using namespace ProfileManagerCpp;
    using namespace ProfileFiles;
    using ELoad = CProfile::ELoad;
    const std::string folder = GetProfileFolder();
    // What a write stopped half-way left behind.
    ClearTemporaries(folder);

    // The global file holds the settings and the count; a damaged one costs
    // the settings only, never a profile.
    bool globalRead = false;
    int32_t activeIndex = 0;
    int32_t count = 0;
    std::string bytes;
    bool globalDamaged = false;
    switch (ReadFile(folder + kGlobalFile, bytes)) {
    case ELoad::Loaded:
        if (std::shared_ptr<IXMLNode> global = ParseDocument(std::move(bytes))) {
            m_fullScreen = ReadInt(*global, "Fullscreen", 1) != 0;
            m_aspectCorrection = ReadInt(*global, "Aspect_correction", 1) != 0;
            m_firstRun = ReadInt(*global, "First_Run", 1) != 0;
            activeIndex = ReadInt(*global, "Active_profile_index", 0);
            count = ReadInt(*global, "Profiles_count", 0);
            globalRead = true;
        } else {
            globalDamaged = true;
        }
        break;
    case ELoad::Damaged:
        globalDamaged = true;
        break;
    case ELoad::Unreadable:
        m_globalHeld = true;
        break;
    case ELoad::Missing:
        break;
    }
    if (globalDamaged) {
        LogWarning("The global profile file %s%s is damaged", folder.c_str(), kGlobalFile);
        if (MoveAside(folder, kGlobalFile).empty())
            m_globalHeld = true;
        TellPlayer(ProfileNotices::kSettingsReset);
    }

    // The files the count names, at least ten, and every profile file the
    // folder holds: a count that is missing, damaged or behind (a save that
    // stopped while the set grew) loses no profile.
    std::set<int32_t> numbers;
    for (int32_t i = 1, n = std::clamp(count, kMinFiles, kMaxFiles); i <= n; ++i)
        numbers.insert(i);
    for (const std::string& name : ListFolder(folder)) {
        if (name.size() < 12 || name.compare(0, 8, "Profile_") != 0)
            continue;
        const int32_t number = ScanInt32(name.c_str() + 8);
        if (number >= 1 && number <= kMaxFiles && ProfileFileName(number) == name)
            numbers.insert(number);
    }

    std::string unreadable;
    for (const int32_t number : numbers) {
        const std::string name = ProfileFileName(number);
        auto profile = std::make_shared<CProfile>();
        switch (profile->LoadFile(folder + name)) {
        case ELoad::Missing:
            continue;
        case ELoad::Unreadable:
            m_heldNumbers.insert(number);
            unreadable += "\n" + folder + name;
            continue;
        case ELoad::Damaged:
            if (MoveAside(folder, name).empty())
                m_heldNumbers.insert(number);
            TellPlayer(ProfileNotices::kSetAside);
            continue;
        case ELoad::Loaded:
            break;
        }
        m_knownNumbers.insert(number);
        // A save stopped while profiles moved between files leaves one
        // profile in two files, in its old or its new form: one is kept.
        const bool duplicate =
            profile->GetSaveSlot() >= 0 && std::any_of(m_profiles.begin(), m_profiles.end(), [&](const auto& other) {
                return other->GetName() == profile->GetName() && other->GetSaveSlot() == profile->GetSaveSlot();
            });
        if (duplicate)
            continue;
        profile->SetFileNumber(number);
        if (profile->IsCorrupted())
            SetAsideCorrupted(*profile, folder);
        m_profiles.push_back(profile);
        // The index names a file, not a list position.
        if (!profile->IsCorrupted() && number - 1 == activeIndex)
            ActivateProfile(profile);
    }
    if (!unreadable.empty() || (m_globalHeld && !globalDamaged)) {
        if (m_globalHeld && !globalDamaged)
            unreadable = "\n" + folder + kGlobalFile + unreadable;
        TellPlayer(ProfileNotices::kUnreadable + unreadable);
    }
    if (!m_active) {
        for (const auto& profile : m_profiles) {
            if (!profile->IsCorrupted()) {
                ActivateProfile(profile);
                break;
            }
        }
    }
    return globalRead;
}

void CProfileManager::SetAsideCorrupted(CProfile& profile, const std::string& folder) {
    using namespace ProfileFiles;
    bool kept = false;
    if (profile.IsNewlyCorrupted()) {
        // The file is written again with the profile marked corrupted: its
        // bytes as they were are kept beside it first.
        const std::string name = ProfileFileName(profile.GetFileNumber());
        std::string bytes;
        if (ReadWhole(folder + name, bytes))
            kept = !KeepCopy(folder, name, bytes).empty();
    }
    // Its saved games go aside too: the profile is never played again, and
    // deleting it must not cost them.
    for (int32_t kind = 0; kind < 3; ++kind) {
        for (const std::string& save : {profile.GetSaveName(kind), profile.GetBackupSaveName(kind)}) {
            const std::string file = save + ".lrq";
            if (!profile.GetSaveName(kind).empty() && Exists(folder + file))
                kept = !MoveAside(folder, file).empty() || kept;
        }
    }
    if (kept || profile.IsNewlyCorrupted())
        TellPlayer(ProfileNotices::kSetAside);
}

// --- saving ----------------------------------------------------------------------------

bool CProfileManager::SaveProfiles() {
    using namespace ProfileManagerCpp;
    using namespace ProfileFiles;
    std::shared_ptr<CProject> project = m_project.lock();
    if (!project)
        return false;
    const std::string folder = GetProfileFolder();

    // The file of each listed profile: its list position + 1, passing over
    // the numbers of files that could not be read.
    std::vector<int32_t> target(m_profiles.size());
    for (size_t i = 0, number = 1; i < m_profiles.size(); ++i, ++number) {
        while (m_heldNumbers.count(static_cast<int32_t>(number)))
            ++number;
        target[i] = static_cast<int32_t>(number);
    }
    const int32_t count = target.empty() ? 0 : target.back();
    const int32_t activePosition = GetActiveProfileIndex();
    const int32_t activeFile = activePosition < 0 ? -1 : target[static_cast<size_t>(activePosition)] - 1;

    auto writeGlobal = [&](int32_t profilesCount) {
        // A global file that could not be read is left as it is.
        if (m_globalHeld)
            return true;
        return WriteWhole(
            folder, kGlobalFile,
            GlobalDocument(project->IsFullscreen(), project->IsAspectCorrectionOn(), false, activeFile, profilesCount));
    };
    auto fail = [&]() {
        TellSaveFailed(GetSaveOccasion());
        return false;
    };

    // Every file is replaced whole, and in an order that keeps each profile
    // in some file at every moment: a save that stops half-way leaves files
    // from which every profile loads, in its old or its new form (the loader
    // also finds the profile files in the folder, whatever the count says).
    // While the profile files are rewritten the global file counts the
    // larger of the old and the new sets.
    int32_t highest = count;
    for (const auto& profile : m_profiles)
        highest = std::max(highest, profile->GetFileNumber());
    if (highest > count && !writeGlobal(highest))
        return fail();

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
        const int32_t number = target[index];
        auto occupant = holder.find(number);
        if (occupant != holder.end() && occupant->second != index)
            self(self, occupant->second);
        if (!ok)
            return;
        CProfile& profile = *m_profiles[index];
        if (!profile.Save(ProfileFileName(number), folder)) {
            ok = false;
            return;
        }
        profile.SetFileNumber(number);
        m_knownNumbers.insert(number);
        state[index] = 2;
    };
    for (size_t i = 0; i < m_profiles.size() && ok; ++i)
        write(write, i);
    if (!ok || !writeGlobal(count))
        return fail();

    // Only now that every file is written do the surplus files go: those
    // this manager read or wrote whose profile now lies in another file or
    // was deleted. A file it never read is never deleted.
    const std::set<int32_t> inUse(target.begin(), target.end());
    if (std::shared_ptr<IFileSystem> files = FileSystem()) {
        for (const int32_t number : std::set<int32_t>(m_knownNumbers)) {
            if (inUse.count(number) || m_heldNumbers.count(number))
                continue;
            FileStep();
            files->DeleteFile(folder, ProfileFileName(number));
            m_knownNumbers.erase(number);
        }
    }

    Notify([](IProfileMonitor& monitor) { monitor.OnProfilesSaved(); });
    return true;
}

// --- the list --------------------------------------------------------------------------

std::shared_ptr<IProfile> CProfileManager::FindProfileByName(const std::string& name) const {
    for (const auto& profile : m_profiles)
        if (profile->GetName() == name)
            return profile;
    return nullptr;
}

std::shared_ptr<IProfile> CProfileManager::GetProfile(int32_t position) const {
    if (position < 0 || position >= GetProfileCount())
        return nullptr;
    return m_profiles[static_cast<size_t>(position)];
}

std::shared_ptr<IProfile> CProfileManager::GetActiveProfile() const { return m_active; }

int32_t CProfileManager::GetActiveProfileIndex() const {
    for (size_t i = 0; i < m_profiles.size(); ++i)
        if (m_profiles[i] == m_active)
            return static_cast<int32_t>(i);
    return -1;
}

bool CProfileManager::IsValidNewProfileName(const std::string& name) const {
    if (name.size() > kMaxNameBytes)
        return false;
    const bool hasContent =
        std::any_of(name.begin(), name.end(), [](char c) { return !ProfileManagerCpp::IsBlank(c); });
    return hasContent && !FindProfileByName(name);
}

std::string CProfileManager::FreeProfileName(const std::string& base) const {
    std::string name = base;
    for (int32_t k = 1; FindProfileByName(name); ++k)
        name = base + std::to_string(k);
    return name;
}

bool CProfileManager::SlotHasFiles(int32_t slot, const std::string& folder) const {
    CProfile probe;
    probe.SetSaveSlot(slot);
    for (int32_t kind = 0; kind < 3; ++kind)
        for (const std::string& save : {probe.GetSaveName(kind), probe.GetBackupSaveName(kind)})
            if (ProfileFiles::Exists(folder + save + ".lrq"))
                return true;
    return false;
}

std::shared_ptr<IProfile> CProfileManager::CreateProfile(const std::string& name) {
    if (!IsValidNewProfileName(name))
        return nullptr;
    auto profile = std::make_shared<CProfile>(name);
    // No saved game of an earlier player is inherited, and none is deleted:
    // the new profile takes a slot that no profile uses and whose saved
    // games do not exist (those of a profile that was lost or set aside).
    const std::string folder = GetProfileFolder();
    std::set<int32_t> used;
    for (const auto& other : m_profiles)
        used.insert(other->GetSaveSlot());
    int32_t slot = 1;
    while (used.count(slot) || SlotHasFiles(slot, folder))
        ++slot;
    profile->SetSaveSlot(slot);

    m_profiles.insert(m_profiles.begin(), profile);
    // A profile that could not be written still plays this session; the
    // player has been told that the progress is not kept.
    SaveProfiles();
    if (!m_active)
        ActivateProfile(profile);
    return profile;
}

void CProfileManager::TellPlayer(const std::string& text) {
    LogWarning("%s", text.c_str());
    std::lock_guard<std::mutex> lock(m_noticeLock);
    if (m_toldNotices.insert(text).second)
        m_pendingNotices.push_back(text);
}

void CProfileManager::TellSaveFailed(const SSaveOccasion& occasion) {
    const uint32_t now = m_noticeClock ? m_noticeClock() : GetTickMilliseconds();
    std::lock_guard<std::mutex> lock(m_noticeLock);
    // One box for all the saves of one occasion (a saved game and the
    // profile files, a return to the menu and its saving screen's job).
    if (occasion.serial != 0 && occasion.serial == m_failureShownSerial) {
        LogWarning("A save at \"%s\" failed again in the same occasion.", occasion.place.c_str());
        return;
    }
    // At most one box a minute for the saves the player does not wait for
    // at one place, until a saved game lands.
    auto shown = m_failureShownAt.find(occasion.place);
    if (!occasion.awaited && shown != m_failureShownAt.end() && now - shown->second < kQuietRepeatMs) {
        LogWarning("A save at \"%s\" failed again; the player was told %u ms ago.", occasion.place.c_str(),
                   now - shown->second);
        return;
    }
    LogWarning("%s", ProfileNotices::kNotSaved);
    m_failureShownSerial = occasion.serial;
    m_failureShownAt[occasion.place] = now;
    if (std::find(m_pendingNotices.begin(), m_pendingNotices.end(), ProfileNotices::kNotSaved) ==
        m_pendingNotices.end())
        m_pendingNotices.push_back(ProfileNotices::kNotSaved);
}

void CProfileManager::TellSaveLanded() {
    std::lock_guard<std::mutex> lock(m_noticeLock);
    m_failureShownAt.clear();
}

void CProfileManager::SetSaveOccasion(const SSaveOccasion& occasion) {
    std::lock_guard<std::mutex> lock(m_noticeLock);
    m_saveOccasion = occasion;
}

SSaveOccasion CProfileManager::GetSaveOccasion() const {
    std::lock_guard<std::mutex> lock(m_noticeLock);
    return m_saveOccasion;
}

void CProfileManager::SetNoticeClockForTesting(std::function<uint32_t()> clock) { m_noticeClock = std::move(clock); }

std::vector<std::string> CProfileManager::TakeNotices() {
    std::vector<std::string> pending;
    std::lock_guard<std::mutex> lock(m_noticeLock);
    pending.swap(m_pendingNotices);
    return pending;
}

void CProfileManager::ActivateProfile(const std::shared_ptr<IProfile>& profile) {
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

bool CProfileManager::DeleteProfile(const std::shared_ptr<IProfile>& profile) {
    // Checked first: the slot of a profile that is not ours may be another
    // player's, whose saved games must stay.
    auto it = std::find(m_profiles.begin(), m_profiles.end(), profile);
    if (it == m_profiles.end())
        return false;
    Notify([&profile](IProfileMonitor& monitor) { monitor.OnProfileDeleted(profile); });
    for (int32_t kind = 0; kind < 3; ++kind)
        DeleteSavedGame(profile, kind);
    return RemoveAndSave(profile);
}

bool CProfileManager::RemoveAndSave(const std::shared_ptr<IProfile>& profile) {
    // The notifications may have changed the list.
    auto it = std::find(m_profiles.begin(), m_profiles.end(), profile);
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

bool CProfileManager::SetAsideProfile(const std::shared_ptr<IProfile>& profile) {
    using namespace ProfileFiles;
    auto it = std::find(m_profiles.begin(), m_profiles.end(), profile);
    if (it == m_profiles.end())
        return false;
    const std::shared_ptr<CProfile> own = *it;
    Notify([&profile](IProfileMonitor& monitor) { monitor.OnProfileDeleted(profile); });
    const std::string folder = GetProfileFolder();
    // The profile file goes first: should the program stop before the saved
    // games follow, the profile is gone from the list and its saved games
    // stay under their names, which no new profile takes.
    const int32_t number = own->GetFileNumber();
    if (number > 0 && Exists(folder + ProfileFileName(number))) {
        if (MoveAside(folder, ProfileFileName(number)).empty()) {
            // Left where it is, the file is neither written over nor
            // deleted; the next start finds the profile again.
            m_heldNumbers.insert(number);
        }
        m_knownNumbers.erase(number);
    }
    for (int32_t kind = 0; kind < 3 && !own->GetSaveName(kind).empty(); ++kind) {
        for (const std::string& save : {own->GetSaveName(kind), own->GetBackupSaveName(kind)}) {
            const std::string file = save + ".lrq";
            if (Exists(folder + file))
                MoveAside(folder, file);
        }
    }
    return RemoveAndSave(profile);
}

bool CProfileManager::DeleteSavedGame(const std::shared_ptr<IProfile>& profile, int32_t kind) {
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

void CProfileManager::LoginDefaultService() {
    // The project's "Default Credentials" names the log-in; without a
    // feature pack, a project or such credentials there is nothing to do.
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IFeaturePack> pack = root ? root->GetFeaturePack() : nullptr;
    std::shared_ptr<CProject> project = GetProject();
    if (!pack || !project)
        return;
    if (std::shared_ptr<IFeaturePackCredentials> credentials = pack->GetCredentials(project->m_defaultCredentials))
        credentials->Login([](bool, const std::string&) {});
}

std::shared_ptr<CProfileManager> GetProfileManager() {
    CLorq* root = GetEngineRoot();
    return root ? std::dynamic_pointer_cast<CProfileManager>(root->GetProfileManager()) : nullptr;
}

} // namespace Orvex
