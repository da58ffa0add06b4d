// Player profiles as the engine needs them: the manager of the profiles and
// the one fact of a profile the engine reads (the left-handed setting that
// device-specific layouts follow).
#pragma once

#include <memory>

namespace Orvex {

class IProfile {
public:
    virtual ~IProfile() = default;
    // The player's "Left_handed_mode" setting.
    virtual bool IsLeftHanded() const = 0;
};

class IProfileManager {
public:
    virtual ~IProfileManager() = default;
    // The active profile; empty when none is active.
    virtual std::shared_ptr<IProfile> GetCurrentProfile() = 0;
};

} // namespace Orvex
