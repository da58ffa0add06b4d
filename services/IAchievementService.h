// The achievement services a service library registers with the engine
// root (ILorq::GetAchievementServiceManager): per service kind a provider,
// whose service knows the signed-in user and may keep the achievements
// itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class IAchievementService {
public:
    virtual ~IAchievementService() = default;
    virtual bool IsActive() const = 0;
    // The signed-in user; empty when there is none.
    virtual std::string GetUserId() const = 0;
    // True when the service stores the achievements: nothing is written to
    // the player's own files for its users.
    virtual bool KeepsAchievements() const = 0;
};

class IAchievementServiceProvider {
public:
    virtual ~IAchievementServiceProvider() = default;
    virtual bool IsEnabled() const = 0;
    // The provider's service; empty when it has none.
    virtual std::shared_ptr<IAchievementService> GetService() = 0;
};

class IAchievementServiceManager {
public:
    virtual ~IAchievementServiceManager() = default;
    // The provider of a service kind; empty when there is none.
    virtual std::shared_ptr<IAchievementServiceProvider> GetProvider(int32_t kind) = 0;
};

} // namespace Orvex
