// The platform-facing store of achievement progress: one record per
// achievement name (IAchievement), kept by an achievement service that
// passes progress to and from a platform back end.
//
// The feature pack files one achievement service per credentials kind and
// is the engine root's achievement-service manager
// (ILorq::GetAchievementServiceManager): per kind a provider, enabled while
// the credentials of that kind are logged in, whose service knows the
// signed-in user and may keep the achievements itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IAchievementService;

// One achievement on a service. Progress is a fraction in [0, 1]; a record
// completes once, at 1.
class IAchievement {
public:
    virtual ~IAchievement() = default;
    // The owning service; empty once it has gone.
    virtual std::shared_ptr<IAchievementService> GetService() const = 0;
    virtual const std::string& GetName() const = 0;
    // The back end's answer for the name; true without a service.
    virtual bool IsAvailable() const = 0;
    virtual bool IsCompleted() const = 0;
    // Progress 1 and completed, reported once; a completed record ignores it.
    virtual void Complete() = 0;
    // Clamped to [0, 1]; 1 completes. A completed record ignores it.
    virtual void SetProgress(float progress) = 0;
    virtual float GetProgress() const = 0;
};

class IAchievementService {
public:
    using AchievementList = std::vector<std::shared_ptr<IAchievement>>;

    virtual ~IAchievementService() = default;
    // Three values of the back end, passed through unchanged.
    virtual uint32_t QueryBackendWord() = 0;
    virtual bool QueryBackendFlag() = 0;
    virtual int32_t QueryBackendValue() = 0;
    // A new record of that name, its progress read from the back end; empty
    // for an empty name or a name already listed.
    virtual std::shared_ptr<IAchievement> CreateAchievement(const std::string& name) = 0;
    // Takes every entry of that very record out of the list.
    virtual void RemoveAchievement(const std::shared_ptr<IAchievement>& achievement) = 0;
    // Every record made and not removed, in creation order.
    virtual const AchievementList& GetAchievements() const = 0;
    // The record of that name (byte for byte); empty when there is none.
    virtual std::shared_ptr<IAchievement> FindAchievement(const std::string& name) = 0;
    // Always empty.
    virtual std::shared_ptr<IAchievement> GetExtendedAchievement(const std::string& name) = 0;
    // Refreshes the back end, then re-reads every record's progress.
    virtual void Refresh() = 0;
    // Connects when not yet connected; answers whether it is.
    virtual bool Connect() = 0;
    // The back end's own view of the achievements, while connected.
    virtual void ShowBackendView() = 0;
    virtual bool IsConnected() const = 0;

    // What the project's achievements part asks.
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
