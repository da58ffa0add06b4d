// CProfileManager: owns the player profiles, knows the active one, applies
// its settings to the sound, music, cursor and comment voices, and keeps the
// profile files ("GlobalProfile.prf" and one "Profile_NN.prf" per player) in
// the profile folder. One exists per process; the engine start-up makes it.
#pragma once

#include "game/project/IProfileManager.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CProfile;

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

    // The list position of the active profile; -1 when none is active.
    int32_t GetActiveProfileIndex() const;
    // The project's "Game name" with its edition folder ("/SE", "/CE",
    // "/Survey"), and its "Company name".
    void SetGameFolderName(const std::string& name) { m_gameFolder = name; }
    void SetCompanyFolderName(const std::string& name) { m_companyFolder = name; }

    // The name compared with the active profile's for the cheat flag: the
    // setting "CHEAT_PROFILE_NAME", "k7vmob" when it is not set.
    static std::string CheatProfileName();

private:
    template <class Call>
    void Notify(const Call& call);

    std::vector<std::shared_ptr<CProfile>> m_profiles;
    std::shared_ptr<CProfile> m_active;
    bool m_fullScreen = true;
    bool m_aspectCorrection = false;
    bool m_firstRun = true;
    std::vector<std::weak_ptr<IProfileMonitor>> m_monitors;
    bool m_profilesInGameFolder = false;
    std::weak_ptr<CProject> m_project;
    std::string m_gameFolder;
    std::string m_companyFolder;
};

// The process's profile manager; empty before the engine start-up made it
// and after teardown.
std::shared_ptr<CProfileManager> GetProfileManager();

} // namespace Orvex
