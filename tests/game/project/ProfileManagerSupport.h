// A real profile manager for tests that keep profiles in their own folder
// (XDG_DATA_HOME pointed there).
#pragma once

#include "core/engine/Lorq.h"
#include "game/project/ProfileManager.h"
#include "game/project/Project.h"

#include <memory>
#include <string>

namespace OrvexTest {

// The root's profile manager, of the project, keeping its profiles under
// the company folder "Co" and the game folder given.
inline std::shared_ptr<Orvex::CProfileManager> UseProfileManager(Orvex::CLorq& root,
                                                                 const std::shared_ptr<Orvex::CProject>& project,
                                                                 const std::string& gameFolder) {
    auto manager = std::make_shared<Orvex::CProfileManager>();
    manager->SetProject(project);
    manager->SetCompanyFolderName("Co");
    manager->SetGameFolderName(gameFolder);
    root.Services().profileManager = manager;
    return manager;
}

} // namespace OrvexTest
