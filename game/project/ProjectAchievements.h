// CProject_Achievements: the project part that owns the game's achievements
// at run time, and the game-event queue.
//
// Its hierarchy (the entry's "Filename", loaded at start-up) holds the
// achievement container. The part keeps that hierarchy per user: a player
// without an achievement service has it stored as hex(user id) + ".ach" in
// the profile folder, loaded back whenever the user changes; a user of the
// service selected by "Primary Type" that keeps the achievements itself
// starts from the authored file and nothing is stored.
//
// Scene objects post game events (CHierarchyObject::PostProjectEvent and
// its twins); QueueGameEvent queues them, and once per frame
// ProcessGameEvents hands them to the container and saves the achievements
// when one of them changed. The queue is locked: a load job posts from its
// worker thread while the main thread takes the queue.
#pragma once

#include "core/engine/ProjectEventRecord.h"
#include "core/files/CriticalSection.h"
#include "game/project/IProfileManager.h"
#include "game/project/ProjectParts.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CHierarchy;
class IAchievementContainer;

class CProject_Achievements : public CProject_Hierarchy {
    ORVEX_CLASS(CProject_Achievements, CProject_Hierarchy)
public:
    // The user whose achievements are kept when neither the service nor the
    // active profile names one.
    static constexpr const char* kDefaultUserId = "{D806BBBF-0272-46A4-AC0D-28B70379B9F4}";
    static constexpr const char* kFileExtension = ".ach";

    // Answers the profile manager's notices for its part (which owns it and
    // outlives it).
    class ProfileMonitor : public IProfileMonitor {
    public:
        explicit ProfileMonitor(CProject_Achievements* owner) : m_owner(owner) {}
        void OnProfilesSaved() override;
        void OnProfileDeleted(const std::shared_ptr<IProfile>& profile) override;
        void OnSavedGameDeleted(const std::shared_ptr<IProfile>& profile, int32_t kind) override {}
        // A profile switch is taken up by the next frame.
        void OnProfileActivated(const std::shared_ptr<IProfile>& profile) override {}

    private:
        CProject_Achievements* m_owner;
    };

    CProject_Achievements();
    ~CProject_Achievements() override;

    // --- the game-event queue -------------------------------------------------------
    // Appends the record; one without a time of its own is stamped with the
    // current game content's play time in seconds (0 without a content).
    // Safe from any thread.
    virtual void QueueGameEvent(const SProjectEventRecord& record);
    // The project's name for the same.
    void PostEvent(const SProjectEventRecord& record) { QueueGameEvent(record); }
    // The frame's step: follows a change of user, then hands the records
    // queued before it to the container. Records queued while no container
    // is registered are dropped.
    void ProcessGameEvents();
    // A copy of the queue, oldest first.
    std::vector<SProjectEventRecord> GetQueuedEvents() const;

    // --- users and storage -------------------------------------------------------------
    // The service's user, else the active profile's name, else the default.
    std::string GetUserId() const;
    // The stored user is not the default one and the service keeps the
    // achievements.
    bool IsServiceUser() const;
    const std::string& GetStoredUserId() const { return m_userId; }
    // The achievements file of a user: hex(user id) + ".ach".
    static std::string AchievementsFileName(const std::string& userId);
    // Writes the hierarchy as the stored user's file (with a user, a
    // container and a hierarchy).
    void SaveAchievements();
    // Loads the stored user's file, or the authored achievements when the
    // user has none.
    void LoadAchievements();
    // Loads the authored achievements ("Filename") afresh.
    void ResetAchievements();

    // --- registration -------------------------------------------------------------------
    void SetContainer(const std::shared_ptr<IAchievementContainer>& container);
    std::shared_ptr<IAchievementContainer> GetContainer() const;
    // The hierarchy the project loaded for the entry; the next frame loads
    // the current user's achievements into it.
    void SetHierarchy(const std::shared_ptr<CHierarchy>& hierarchy);
    const std::shared_ptr<CHierarchy>& GetAchievementsHierarchy() const { return m_hierarchy; }
    const std::shared_ptr<ProfileMonitor>& GetProfileMonitor() const { return m_monitor; }

    // --- scene-object slots -------------------------------------------------------------
    void DetachFromHierarchy() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    // Reflected.
    int32_t m_primaryType = 0;

private:
    // Loads the achievements of a changed user.
    void RefreshUser();
    // The hierarchy emptied.
    void ClearHierarchy();
    // The achievements of the stored user: the authored ones for a service
    // user, else the user's file.
    void LoadForStoredUser();
    // A new monitor, registered with the profile manager.
    void RegisterMonitor();

    int32_t m_previousPrimaryType = 0;
    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<IAchievementContainer> m_container;
    // Guards the queue and the container.
    mutable CriticalSection m_lock;
    std::deque<SProjectEventRecord> m_queue;
    std::string m_userId;
    std::shared_ptr<ProfileMonitor> m_monitor;
};

} // namespace Orvex
