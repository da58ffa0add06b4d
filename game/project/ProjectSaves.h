// The saved-game files of the game contents (see ProjectSaves.cpp): the
// temporary package names a save writes before it renames them into place.
#pragma once

#include <cstdint>
#include <string>

namespace Orvex {

class IFileSystem;

namespace ProjectSaves {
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
