// Player profiles: one player's settings, progress and played time
// (IProfile), the manager that owns the profiles and their files
// (IProfileManager) and the observer it notifies (IProfileMonitor).
//
// Save kinds and content kinds: 0 the standard content, 1 the CE content,
// 2 the extras.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CProject;

class IProfile {
public:
    virtual ~IProfile() = default;

    virtual const std::string& GetName() const = 0;
    virtual float GetSoundVolume() const = 0;
    virtual float GetMusicVolume() const = 0;
    virtual bool IsCustomCursor() const = 0;
    virtual int32_t GetDifficulty() const = 0;
    // Setters store the value as given: no clamping, no save.
    virtual void SetSoundVolume(float volume) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void SetCustomCursor(bool custom) = 0;
    virtual void SetDifficulty(int32_t difficulty) = 0;
    // "Save_", "SaveCE_" (kind 1) or "SaveExtras_" (kind 2) and the save slot
    // with at least two digits; empty without a slot.
    virtual std::string GetSaveName(int32_t kind) const = 0;
    // The save name followed by "_bak" (also when the save name is empty).
    virtual std::string GetBackupSaveName(int32_t kind) const = 0;
    virtual bool IsCorrupted() const = 0;
    // Counters of kinds 0 and 1; other kinds answer 0 and change nothing.
    virtual int32_t GetGameProgress(int32_t kind) const = 0;
    virtual int32_t IncrementGameProgress(int32_t kind) = 0;
    virtual bool IsCEContentEnabled() const = 0;
    virtual bool IsExtrasEnabled() const = 0;
    // Both only switch on; nothing switches them off.
    virtual void EnableCEContent() = 0;
    virtual void EnableExtras() = 0;
    virtual void SetVoiceoversEnabled(bool enabled) = 0;
    virtual bool AreVoiceoversEnabled() const = 0;
    virtual void SetTutorialEnabled(bool enabled) = 0;
    virtual bool IsTutorialEnabled() const = 0;
    virtual void SetLeftHandedMode(bool leftHanded) = 0;
    virtual bool IsLeftHandedMode() const = 0;
    // Played milliseconds of kinds 0 and 1; other kinds answer 0 and change
    // nothing.
    virtual uint32_t GetPlayedTime(int32_t kind) const = 0;
    virtual void SetPlayedTime(int32_t kind, uint32_t milliseconds) = 0;
};

class IProfileMonitor {
public:
    virtual ~IProfileMonitor() = default;
    virtual void OnProfilesSaved() = 0;
    virtual void OnProfileDeleted(const std::shared_ptr<IProfile>& profile) = 0;
    virtual void OnSavedGameDeleted(const std::shared_ptr<IProfile>& profile, int32_t kind) = 0;
    virtual void OnProfileActivated(const std::shared_ptr<IProfile>& profile) = 0;
};

class IProfileManager {
public:
    virtual ~IProfileManager() = default;

    // Reads the global profile file and the player files (those the count
    // names and those the folder holds); false when the global file cannot
    // be read, in which case the settings keep their start values. Damaged
    // files are moved aside, unreadable ones left as they are.
    virtual bool LoadProfiles() = 0;
    // Writes the global file and every player file; false without a project
    // or when a file could not be written (the player is told, and the
    // previous files stay whole).
    virtual bool SaveProfiles() = 0;
    // A new profile at the front of the list, with a save slot whose saved
    // games do not exist; empty when the name is refused.
    virtual std::shared_ptr<IProfile> CreateProfile(const std::string& name) = 0;
    virtual void ActivateProfile(const std::shared_ptr<IProfile>& profile) = 0;
    virtual int32_t GetProfileCount() const = 0;
    virtual std::shared_ptr<IProfile> FindProfileByName(const std::string& name) const = 0;
    virtual std::shared_ptr<IProfile> GetProfile(int32_t position) const = 0;
    // The active profile; empty when none is active.
    virtual std::shared_ptr<IProfile> GetActiveProfile() const = 0;
    // A name with something besides blanks, no longer than the manager's
    // bound, that no profile has.
    virtual bool IsValidNewProfileName(const std::string& name) const = 0;
    virtual bool DeleteProfile(const std::shared_ptr<IProfile>& profile) = 0;
    virtual bool DeleteSavedGame(const std::shared_ptr<IProfile>& profile, int32_t kind) = 0;
    virtual bool IsFullscreen() const = 0;
    virtual bool IsAspectCorrection() const = 0;
    virtual std::string GetProfileFolder() const = 0;
    virtual void SetProject(const std::shared_ptr<CProject>& project) = 0;
    virtual std::shared_ptr<CProject> GetProject() const = 0;
    virtual bool IsFirstRun() const = 0;
    virtual void LoginDefaultService() = 0;
    virtual void AddMonitor(const std::shared_ptr<IProfileMonitor>& monitor) = 0;
    virtual void RemoveMonitor(const IProfileMonitor* monitor) = 0;
    // The list position of the active profile; -1 when none is active.
    virtual int32_t GetActiveProfileIndex() const = 0;
    // Takes the profile out of the list as DeleteProfile does, but keeps its
    // files: its profile file and its saved games are renamed aside (a name
    // ending in ".corrupted" and a number), one atomic rename each, never
    // read again and never deleted. False when the profile is not listed.
    virtual bool SetAsideProfile(const std::shared_ptr<IProfile>& profile) = 0;
    // The base itself when no profile has that name, else the base followed
    // by the first number k = 1, 2, ... that gives a free name.
    virtual std::string FreeProfileName(const std::string& base) const = 0;
};

} // namespace Orvex
