// How actions and conditions reach the running game: the project that owns
// an object's hierarchy and the player profiles. Both live in the project
// layer above this one and are reached through their interfaces.
#pragma once

#include <memory>

namespace Orvex {

class IHierarchyObject;
class IProfile;
class IProfileManager;
class IProject;

// The project that owns the object's hierarchy (a project entry answers
// its own project); empty when there is none.
std::shared_ptr<IProject> GetProjectOf(const IHierarchyObject& object);

// The process's profile manager; empty before start-up made it.
std::shared_ptr<IProfileManager> GetLogicProfileManager();

// The active profile of the profile manager; empty without a manager or an
// active profile.
std::shared_ptr<IProfile> GetActiveLogicProfile();

} // namespace Orvex
