// CAchievementContainer: the object of the achievements hierarchy that
// holds the game's achievements and judges the game events for them.
//
// This is the least the project's achievements part needs until the
// achievements themselves exist: the container registers with the part,
// records every event it is handed and counts it in "Handled Events" (a
// stored property, so the count travels with the user's achievements
// file), and answers "Report Changes" for whether an achievement changed.
// The achievements below it register with it (AddAchievement) and withdraw
// (RemoveAchievement); it keeps them in registration order.
#pragma once

#include "scene/hierarchy/HierarchyObject.h"
#include "services/IAchievementContainer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CAchievement;
class CProject_Achievements;

class CAchievementContainer : public CHierarchyObject, public IAchievementContainer {
    ORVEX_CLASS(CAchievementContainer, CHierarchyObject)
public:
    CAchievementContainer();
    ~CAchievementContainer() override;

    // --- IAchievementContainer --------------------------------------------------
    bool HandleEvent(const SProjectEventRecord& event) override;
    void PushProgressToServices() override { ++m_pushCount; }
    void PullProgressFromServices() override { ++m_pullCount; }

    // --- scene-object slots -------------------------------------------------------
    // Registers with the project's achievements part when attached outside
    // a load, and after a load.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    // Withdraws from the part (when it is the part's container), then
    // detaches.
    void DetachFromHierarchy() override;

    // The project's achievements part: the owning hierarchy's project's;
    // empty when one of them is missing.
    std::shared_ptr<CProject_Achievements> GetAchievementsPart() const;
    void RegisterWithProject();

    // Appends the achievement to the registered list.
    void AddAchievement(const std::shared_ptr<CAchievement>& achievement);
    // Takes every entry of that very achievement out of the list; the others
    // keep their order.
    void RemoveAchievement(const std::shared_ptr<CAchievement>& achievement);
    const std::vector<std::shared_ptr<CAchievement>>& GetAchievements() const { return m_achievements; }

    // What the container was handed, in order.
    const std::vector<SProjectEventRecord>& GetHandledEvents() const { return m_events; }
    int32_t GetPushCount() const { return m_pushCount; }
    int32_t GetPullCount() const { return m_pullCount; }

    // Reflected.
    int32_t m_handledEvents = 0;
    bool m_reportChanges = true;

private:
    std::vector<SProjectEventRecord> m_events;
    std::vector<std::shared_ptr<CAchievement>> m_achievements;
    int32_t m_pushCount = 0;
    int32_t m_pullCount = 0;
};

} // namespace Orvex
