// The saved-game files of the game contents (see ProjectSaves.cpp): the
// temporary package names a save writes before it renames them into place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/project/ProfileManager.h"

namespace Orvex {

class IFileSystem;

namespace ProjectSaves {
// While it lives, the saves the project makes are of this occasion (the
// profile manager's, when there is one); the one before comes back after.
class ScopedOccasion {
public:
    explicit ScopedOccasion(const SSaveOccasion& occasion);
    ~ScopedOccasion();
    ScopedOccasion(const ScopedOccasion&) = delete;
    ScopedOccasion& operator=(const ScopedOccasion&) = delete;

private:
    std::shared_ptr<CProfileManager> m_profiles;
    SSaveOccasion m_previous;
};
// A new occasion of saves: one made at a place, or one the player waits
// for (the return to the menu, quitting, a saving screen).
SSaveOccasion NewOccasion(const std::string& place, bool awaited);
SSaveOccasion AwaitedOccasion();

// The name a package is written under before it replaces saveName.
std::string TemporaryName(const std::string& saveName);
// Deletes the temporary packages of a save and its backup from the folder.
void RemoveTemporaries(IFileSystem& files, const std::string& folder, const std::string& mainName,
                       const std::string& backupName);
// Tests: the step-th write step of the coming saves (0 the next one; each
// entry added, the finish, each check, rename and copy count as one) fails,
// as if the save had stopped there; negative: no step fails.
void SetFailingStepForTesting(int32_t step);
// Tests: the coming saves write each hierarchy whose name has a binary twin
// as a document under its own name (true) in place of the twin (false, the
// game's form). A name that is its own twin is written in binary either way.
void SetDocumentFormForTesting(bool documents);
} // namespace ProjectSaves

} // namespace Orvex
