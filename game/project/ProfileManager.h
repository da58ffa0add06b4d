// CProfileManager: owns the player profiles, knows the active one, applies
// its settings to the sound, music, cursor and comment voices, and keeps the
// profile files ("GlobalProfile.prf" and one "Profile_NN.prf" per player) in
// the profile folder. One exists per process; the engine start-up makes it.
#pragma once

#include "game/project/IProfileManager.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

class CProfile;

// What a save is to the player, for telling its failure: where it was made
// (the place a repeated failure is kept quiet at), whether the player waits
// for it (the return to the menu, quitting, a saving screen: its failure is
// always shown), and which occasion it belongs to (the saves of one
// occasion fail with one box; 0: none in particular).
struct SSaveOccasion {
    std::string place;
    bool awaited = false;
    uint32_t serial = 0;
};

class CProfileManager : public IProfileManager {
public:
    CProfileManager();
    ~CProfileManager() override;

    bool LoadProfiles() override;
    bool SaveProfiles() override;
    std::shared_ptr<IProfile> CreateProfile(const std::string& name) override;
    void ActivateProfile(const std::shared_ptr<IProfile>& profile) override;
    int32_t GetProfileCount() const override { return static_cast<int32_t>(m_profiles.size()); }
    std::shared_ptr<IProfile> FindProfileByName(const std::string& name) const override;
    std::shared_ptr<IProfile> GetProfile(int32_t position) const override;
    std::shared_ptr<IProfile> GetActiveProfile() const override;
    bool IsValidNewProfileName(const std::string& name) const override;
    bool DeleteProfile(const std::shared_ptr<IProfile>& profile) override;
    bool DeleteSavedGame(const std::shared_ptr<IProfile>& profile, int32_t kind) override;
    bool IsFullscreen() const override { return m_fullScreen; }
    bool IsAspectCorrection() const override { return m_aspectCorrection; }
    std::string GetProfileFolder() const override;
    void SetProject(const std::shared_ptr<CProject>& project) override { m_project = project; }
    std::shared_ptr<CProject> GetProject() const override { return m_project.lock(); }
    bool IsFirstRun() const override { return m_firstRun; }
    void LoginDefaultService() override;
    void AddMonitor(const std::shared_ptr<IProfileMonitor>& monitor) override;
    void RemoveMonitor(const IProfileMonitor* monitor) override;

    int32_t GetActiveProfileIndex() const override;
    bool SetAsideProfile(const std::shared_ptr<IProfile>& profile) override;
    std::string FreeProfileName(const std::string& base) const override;
    // The project's "Game name" with its edition folder ("/SE", "/CE",
    // "/Survey"), and its "Company name".
    void SetGameFolderName(const std::string& name) { m_gameFolder = name; }
    void SetCompanyFolderName(const std::string& name) { m_companyFolder = name; }

    // The name compared with the active profile's for the cheat flag: the
    // setting "CHEAT_PROFILE_NAME", "k7vmob" when it is not set.
    static std::string CheatProfileName();

    // Profile names longer than this (in bytes) are refused: far beyond what
    // a name box lets a player type, and far below the size a profile file
    // may have.
    static constexpr size_t kMaxNameBytes = 256;

    // What the player must be told of the profile and save files: each text
    // is logged, and kept to be shown once in this session. Any thread.
    void TellPlayer(const std::string& text);
    // A save did not land (a saved game or the profile files): logged, and
    // shown each time, except that a save of a place whose failure was
    // shown less than a minute ago, with no saved game landing since, only
    // logs; an awaited save's failure always shows. The failures of one
    // occasion, and several before the texts are taken, make one box. Any
    // thread.
    void TellSaveFailed(const SSaveOccasion& occasion);
    // A saved game landed: the next failure is shown, wherever it happens.
    void TellSaveLanded();
    // The occasion of the saves the project makes now (the main thread's):
    // a profile save that fails is told with it.
    void SetSaveOccasion(const SSaveOccasion& occasion);
    SSaveOccasion GetSaveOccasion() const;
    // The texts waiting to be shown, in the order told; they are shown by
    // the project through its host.
    std::vector<std::string> TakeNotices();
    // Tests: the millisecond clock of the quiet minute (empty: the engine's).
    void SetNoticeClockForTesting(std::function<uint32_t()> clock);
    // How long a repeated failure at one place is kept quiet.
    static constexpr uint32_t kQuietRepeatMs = 60000;

private:
    template <class Call>
    void Notify(const Call& call);
    // A profile found corrupted keeps its files: a copy of its profile file
    // (when this load found the damage) and its saved games are set aside.
    void SetAsideCorrupted(CProfile& profile, const std::string& folder);
    // Takes the profile out of the list (the active one passes to the last
    // one not corrupted) and saves; false when it is not listed.
    bool RemoveAndSave(const std::shared_ptr<IProfile>& profile);
    // True when a saved-game package of the slot exists in the folder.
    bool SlotHasFiles(int32_t slot, const std::string& folder) const;

    std::vector<std::shared_ptr<CProfile>> m_profiles;
    std::shared_ptr<CProfile> m_active;
    bool m_fullScreen = true;
    // The picture keeps its shape unless the player chose otherwise.
    bool m_aspectCorrection = true;
    bool m_firstRun = true;
    std::vector<std::weak_ptr<IProfileMonitor>> m_monitors;
    bool m_profilesInGameFolder = false;
    std::weak_ptr<CProject> m_project;
    std::string m_gameFolder;
    std::string m_companyFolder;
    // Profile files that exist but could not be read: never written over
    // or deleted, their numbers skipped when the profiles are written.
    std::set<int32_t> m_heldNumbers;
    // Numbers of the profile files whose content this manager knows (read
    // or written by it): the only ones it may delete as surplus.
    std::set<int32_t> m_knownNumbers;
    // The global file exists but could not be read (or its damaged copy not
    // moved aside): it is left as it is.
    bool m_globalHeld = false;
    mutable std::mutex m_noticeLock;
    std::vector<std::string> m_pendingNotices;
    std::set<std::string> m_toldNotices;
    SSaveOccasion m_saveOccasion;
    // The occasion of the last save failure the player was shown, and when
    // a failure was last shown at each place since a saved game landed.
    uint32_t m_failureShownSerial = 0;
    std::map<std::string, uint32_t> m_failureShownAt;
    std::function<uint32_t()> m_noticeClock;
};

// The texts the player is shown about the profile and save files.
namespace ProfileNotices {
inline constexpr const char kNotSaved[] =
    "Your progress could not be saved: the profile folder cannot be written (the disk may be full, or the folder "
    "read-only). Your previous saved game is kept.";
inline constexpr const char kSetAside[] =
    "A player profile or its saved game was found damaged. It has been set aside: its files are kept in the profile "
    "folder under names ending in \".corrupted\" and a number.";
inline constexpr const char kSettingsReset[] =
    "The file of the game's settings was damaged; the settings start afresh. The damaged file is kept in the "
    "profile folder under a name ending in \".corrupted\" and a number.";
// Followed by the names of the files.
inline constexpr const char kUnreadable[] =
    "These profile files exist but cannot be read, and are left as they are (check their permissions):";
} // namespace ProfileNotices

// The process's profile manager; empty before the engine start-up made it
// and after teardown.
std::shared_ptr<CProfileManager> GetProfileManager();

} // namespace Orvex
