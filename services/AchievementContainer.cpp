#include "services/AchievementContainer.h"

#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "game/project/Project.h"
#include "game/project/ProjectAchievements.h"
#include "services/Achievement.h"

#include <algorithm>

namespace Orvex {

ORVEX_REGISTER_CLASS(CAchievementContainer, 0) {
    using C = CAchievementContainer;
    b.Field("Handled Events", &C::m_handledEvents).Desc("Game events the container has judged.");
    b.Field("Report Changes", &C::m_reportChanges).Desc("Whether a judged event changes an achievement.");
}

CAchievementContainer::CAchievementContainer() = default;
CAchievementContainer::~CAchievementContainer() = default;

bool CAchievementContainer::HandleEvent(const SProjectEventRecord& event)
{
    m_events.push_back(event);
    ++m_handledEvents;
    return m_reportChanges;
}

void CAchievementContainer::AddAchievement(const std::shared_ptr<CAchievement>& achievement)
{
    if (achievement)
        m_achievements.push_back(achievement);
}

void CAchievementContainer::RemoveAchievement(const std::shared_ptr<CAchievement>& achievement)
{
    m_achievements.erase(std::remove(m_achievements.begin(), m_achievements.end(), achievement),
                         m_achievements.end());
}

std::shared_ptr<CProject_Achievements> CAchievementContainer::GetAchievementsPart() const
{
    std::shared_ptr<CProject> project = GetProject();
    return project ? project->GetAchievements() : nullptr;
}

void CAchievementContainer::RegisterWithProject()
{
    std::shared_ptr<CProject_Achievements> part = GetAchievementsPart();
    auto self = std::dynamic_pointer_cast<CAchievementContainer>(GetSelf());
    if (part && self)
        part->SetContainer(self);
}

void CAchievementContainer::OnCreatedInHierarchy(bool loadedFromFile)
{
    CHierarchyObject::OnCreatedInHierarchy(loadedFromFile);
    if (!loadedFromFile)
        RegisterWithProject();
}

void CAchievementContainer::OnLoaded()
{
    CHierarchyObject::OnLoaded();
    RegisterWithProject();
}

void CAchievementContainer::DetachFromHierarchy()
{
    // Another container may have taken the part over meanwhile: only our
    // own registration is withdrawn.
    std::shared_ptr<CProject_Achievements> part = GetAchievementsPart();
    if (part && part->GetContainer().get() == static_cast<IAchievementContainer*>(this))
        part->SetContainer(nullptr);
    CHierarchyObject::DetachFromHierarchy();
}

} // namespace Orvex
