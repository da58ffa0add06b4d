// CProfile: one player's name, settings, progress, played time and the slot
// under which the player's saved games are stored, with its profile file
// ("Profile_NN.prf": an XML document whose root holds one element per value,
// the last one a "Hash" over the values that must not be edited by hand).
#pragma once

#include "game/project/IProfileManager.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Orvex {

class IFileSystem;
class IXMLNode;

class CProfile final : public IProfile {
public:
    CProfile() = default;
    explicit CProfile(std::string name) : m_name(std::move(name)) {}

    const std::string& GetName() const override { return m_name; }
    float GetSoundVolume() const override { return m_soundVolume; }
    float GetMusicVolume() const override { return m_musicVolume; }
    bool IsCustomCursor() const override { return m_customCursor; }
    int32_t GetDifficulty() const override { return m_difficulty; }
    void SetSoundVolume(float volume) override { m_soundVolume = volume; }
    void SetMusicVolume(float volume) override { m_musicVolume = volume; }
    void SetCustomCursor(bool custom) override { m_customCursor = custom; }
    void SetDifficulty(int32_t difficulty) override { m_difficulty = difficulty; }
    std::string GetSaveName(int32_t kind) const override;
    std::string GetBackupSaveName(int32_t kind) const override;
    bool IsCorrupted() const override { return m_corrupted; }
    int32_t GetGameProgress(int32_t kind) const override;
    int32_t IncrementGameProgress(int32_t kind) override;
    bool IsCEContentEnabled() const override { return m_ceContentEnabled; }
    bool IsExtrasEnabled() const override { return m_extrasEnabled; }
    void EnableCEContent() override { m_ceContentEnabled = true; }
    void EnableExtras() override { m_extrasEnabled = true; }
    void SetVoiceoversEnabled(bool enabled) override { m_voiceovers = enabled; }
    bool AreVoiceoversEnabled() const override { return m_voiceovers; }
    void SetTutorialEnabled(bool enabled) override { m_tutorial = enabled; }
    bool IsTutorialEnabled() const override { return m_tutorial; }
    void SetLeftHandedMode(bool leftHanded) override { m_leftHanded = leftHanded; }
    bool IsLeftHandedMode() const override { return m_leftHanded; }
    uint32_t GetPlayedTime(int32_t kind) const override;
    void SetPlayedTime(int32_t kind, uint32_t milliseconds) override;

    // How a profile file read went.
    enum class ELoad { Loaded, Missing, Unreadable, Damaged };
    // Reads the profile file at the path; false when it cannot be opened or
    // parsed. A wrong "Hash", a missing "Corrupted" or a damaged saved game
    // mark the profile corrupted.
    bool Load(const std::string& path);
    // Load, telling a file that is not there, one that cannot be read (an
    // input/output or permission error) and one that is damaged (not a
    // profile document, or too large to be one) apart.
    ELoad LoadFile(const std::string& path);
    // The profile is corrupted, and the file read was not the game's own
    // record of a corrupted profile ("Corrupted" 1 under a matching "Hash"):
    // the damage was found by this read.
    bool IsNewlyCorrupted() const { return m_corrupted && !m_storedCorrupted; }
    // Writes the profile file into the folder; false when it cannot be
    // written whole.
    bool Save(const std::string& fileName, const std::string& folder) const;
    // The profile document as Save writes it.
    std::string ToDocument() const;
    // The integrity value over the name, save slot, corrupted flag, progress
    // counters, played times and the CE-content and extras flags.
    int32_t ComputeHash() const;
    // True when a saved game of some kind is damaged: its main or backup
    // package exists and neither passes the package check.
    bool CheckSavedGames() const;

    int32_t GetSaveSlot() const { return m_saveSlot; }
    void SetSaveSlot(int32_t slot) { m_saveSlot = slot; }
    void SetCorrupted(bool corrupted) { m_corrupted = corrupted; }
    // The number of the profile file that last held this profile (read or
    // written); 0 when none did.
    int32_t GetFileNumber() const { return m_fileNumber; }
    void SetFileNumber(int32_t number) { m_fileNumber = number; }

private:
    std::string m_name;
    float m_soundVolume = 0.7f;
    float m_musicVolume = 0.7f;
    bool m_customCursor = true;
    int32_t m_difficulty = 0;
    int32_t m_saveSlot = -1;
    bool m_corrupted = false;
    std::array<int32_t, 2> m_progress{};
    bool m_tutorial = true;
    std::array<uint32_t, 2> m_playedTime{};
    bool m_ceContentEnabled = false;
    bool m_extrasEnabled = false;
    bool m_voiceovers = true;
    bool m_leftHanded = false;
    int32_t m_fileNumber = 0;
    // The file read was already marked corrupted (or held no valid mark).
    bool m_storedCorrupted = true;
};

// Helpers shared by the profile and its manager.
namespace ProfileFiles {
// The engine root's file system, or empty.
std::shared_ptr<IFileSystem> FileSystem();
// The whole file at the path, read through the file system; false when it
// cannot be opened.
bool ReadWhole(const std::string& path, std::string& bytes);
// ReadWhole, telling a missing file, an unreadable one (it exists but cannot
// be opened or read whole) and one too large to be a profile file
// (Damaged) apart.
CProfile::ELoad ReadFile(const std::string& path, std::string& bytes);
// True when the disk name (a "program_data:" name among them) names an
// existing file or folder.
bool Exists(const std::string& path);
// Moves the file folder + name aside under name + ".corrupted" + the
// smallest number from 1 that is free, and answers that new name; empty when
// the file could not be moved (it then stays as it was).
std::string MoveAside(const std::string& folder, const std::string& name);
// Writes a copy of the bytes beside the file folder + name under the name
// MoveAside would choose, and answers it; empty when nothing was written.
std::string KeepCopy(const std::string& folder, const std::string& name, const std::string& bytes);
// The names of the files in the folder (not its sub-folders).
std::vector<std::string> ListFolder(const std::string& folder);
// Deletes what an interrupted write left in the folder: the temporary files
// of WriteWhole ("<name>.<number>.tmp") and of the saved games
// ("<save>_tmp.lrq").
void ClearTemporaries(const std::string& folder);
// Writes the bytes to folder + name without ever leaving a half-written file
// under that name: the bytes go to a temporary file that is flushed to disk
// and then renamed over the name. False (with a log line) on any failure;
// the old file then stays as it was.
bool WriteWhole(const std::string& folder, const std::string& name, const std::string& bytes);
// The profile documents: a root whose children each hold one value, found by
// the exact name of the first such child. An integer is the text's leading
// decimal number (0 when there is none); a missing child gives the fallback.
const char* ChildText(const IXMLNode& root, const char* name);
int32_t ReadInt(const IXMLNode& root, const char* name, int32_t fallback);
void AddValue(IXMLNode& root, const char* name, const std::string& text);
void AddInt(IXMLNode& root, const char* name, int32_t value);
// The document in the bytes; empty when they hold none.
std::shared_ptr<IXMLNode> ParseDocument(std::string&& bytes);
// The global profile file's document ("GlobalProfile.prf"), its children in
// the order written.
std::string GlobalDocument(bool fullScreen, bool aspectCorrection, bool firstRun, int32_t activeIndex,
                           int32_t profilesCount);
// "Profile_" + number with at least two digits + ".prf".
std::string ProfileFileName(int32_t number);
// Tests: after this many more successful writes every write fails, as if the
// program had stopped there; a negative count lets every write through.
void SetWriteLimitForTesting(int32_t writes);
// Tests: called before every change the profile files make on disk (each
// temporary file written, each rename, each deletion), so that a test can
// stop the program there; empty: nothing is called.
void SetFileStepHookForTesting(std::function<void()> hook);
// Calls the test hook, if any.
void FileStep();
} // namespace ProfileFiles

} // namespace Orvex
