// The achievement service's bookkeeping and its back ends.
//
// AchievementServiceBase keeps the records (Achievement) in creation order
// and owns them; a record refers back to its service weakly, so a record
// that outlives the service behaves as one without service (available, no
// loading, no reporting). The platform is reached through ten hooks that a
// back end implements. NullAchievementService is the back end of this
// platform: nothing is stored outside the process, progress reads 0,
// reports are dropped and connecting never succeeds; the records keep their
// progress in memory while the program runs.
//
// A service is made in a shared pointer and handed it through Init
// (CreateAchievementService does both).
#pragma once

#include "services/IAchievementService.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class AchievementServiceBase;

class Achievement final : public IAchievement {
public:
    // Stores its own pointer, the service and the name; progress 0, not
    // completed. Answers true.
    bool Init(const std::shared_ptr<Achievement>& self, const std::shared_ptr<AchievementServiceBase>& service,
              const std::string& name);

    // --- IAchievement ---------------------------------------------------------
    std::shared_ptr<IAchievementService> GetService() const override;
    const std::string& GetName() const override { return m_name; }
    bool IsAvailable() const override;
    bool IsCompleted() const override { return m_completed; }
    void Complete() override;
    void SetProgress(float progress) override;
    float GetProgress() const override { return m_progress; }

    // Progress from the back end (completed exactly at 1); without a
    // service nothing changes.
    void LoadProgress();
    // Reports the progress to the back end, when the service lives.
    void StoreProgress();

private:
    std::weak_ptr<Achievement> m_self;
    std::weak_ptr<AchievementServiceBase> m_service;
    std::string m_name;
    bool m_completed = false;
    float m_progress = 0.0f;
};

class AchievementServiceBase : public IAchievementService {
public:
    ~AchievementServiceBase() override;

    // Stores the service's own pointer, clears the connection, starts the
    // back end (false when it fails) and reads every record's progress.
    bool Init(const std::shared_ptr<AchievementServiceBase>& self);

    // --- IAchievementService ----------------------------------------------------
    uint32_t QueryBackendWord() override { return BackendWord(); }
    bool QueryBackendFlag() override { return BackendFlag(); }
    int32_t QueryBackendValue() override { return BackendValue(); }
    std::shared_ptr<IAchievement> CreateAchievement(const std::string& name) override;
    void RemoveAchievement(const std::shared_ptr<IAchievement>& achievement) override;
    const AchievementList& GetAchievements() const override { return m_achievements; }
    std::shared_ptr<IAchievement> FindAchievement(const std::string& name) override;
    std::shared_ptr<IAchievement> GetExtendedAchievement(const std::string& name) override;
    void Refresh() override;
    bool Connect() override;
    void ShowBackendView() override;
    bool IsConnected() const override { return m_connected; }

    // --- the back end -------------------------------------------------------------
    virtual bool BackendInit() = 0;
    virtual void BackendRefresh() = 0;
    virtual bool BackendConnect() = 0;
    virtual void BackendShowView() = 0;
    virtual void BackendReportProgress(const std::string& name, float progress) = 0;
    virtual float BackendGetProgress(const std::string& name) = 0;
    virtual bool BackendIsAvailable(const std::string& name) = 0;
    virtual int32_t BackendValue() = 0;
    virtual bool BackendFlag() = 0;
    virtual uint32_t BackendWord() = 0;

protected:
    // Every record's LoadProgress, in list order.
    void LoadAllProgress();
    // Reports every record's progress to the back end, in list order. A back
    // end calls it from its own destructor: the base's destructor can no
    // longer reach the back end's hooks.
    void StoreAllProgress();

private:
    std::weak_ptr<AchievementServiceBase> m_self;
    AchievementList m_achievements;
    bool m_connected = false;
};

class NullAchievementService : public AchievementServiceBase {
public:
    ~NullAchievementService() override;

    bool BackendInit() override { return true; }
    void BackendRefresh() override {}
    bool BackendConnect() override { return false; }
    void BackendShowView() override {}
    void BackendReportProgress(const std::string&, float) override {}
    float BackendGetProgress(const std::string&) override { return 0.0f; }
    bool BackendIsAvailable(const std::string&) override { return true; }
    int32_t BackendValue() override { return 0; }
    bool BackendFlag() override { return false; }
    uint32_t BackendWord() override { return 0; }

    // Not active, no user, keeps nothing.
    bool IsActive() const override { return false; }
    std::string GetUserId() const override { return std::string(); }
    bool KeepsAchievements() const override { return false; }
};

// Makes the service in a shared pointer and runs its Init; empty when Init
// answers false.
template <class Service>
std::shared_ptr<Service> CreateAchievementService() {
    auto service = std::make_shared<Service>();
    return service->Init(service) ? service : nullptr;
}

} // namespace Orvex
