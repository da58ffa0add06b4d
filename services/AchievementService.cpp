/*
 * Keeps named achievement records and mirrors their progress to a back end through the Backend
 * hooks. CreateAchievement binds a new record to its service and reads its stored progress before
 * adding it to the list. After that, Complete and SetProgress report to the back end at once,
 * while Refresh works the other way and overwrites the records with the back end's values. Init
 * must run first, because it stores the weak self pointer that CreateAchievement hands to each
 * record.
 */
#include "services/AchievementService.h"

#include <algorithm>

namespace Orvex {

// --- Achievement -----------------------------------------------------------------------

bool Achievement::Init(const std::shared_ptr<Achievement>& self, const std::shared_ptr<AchievementServiceBase>& service,
                       const std::string& name) {
    m_self = self;
    m_service = service;
    m_name = name;
    m_progress = 0.0f;
    m_completed = false;
    return true;
}

std::shared_ptr<IAchievementService> Achievement::GetService() const { return m_service.lock(); }

bool Achievement::IsAvailable() const {
    std::shared_ptr<AchievementServiceBase> service = m_service.lock();
    return service ? service->BackendIsAvailable(m_name) : true;
}

void Achievement::Complete() {
    // A repeated call ends before StoreProgress, so a completed achievement is not reported again
    // from here.
    if (m_completed)
        return;
    m_progress = 1.0f;
    m_completed = true;
    StoreProgress();
}

// Completion is final here: later values are ignored until LoadProgress brings a lower one.
// Otherwise the value is held within 0 to 1: -0.5 is stored as 0, and 1.7 becomes 1 and goes
// through Complete, which sets the flag and makes the single report.
void Achievement::SetProgress(float progress) {
    if (m_completed)
        return;
    // (A NaN fails both tests and would never complete: it reads as 0.)
    if (!(progress >= 0.0f))
        progress = 0.0f;
    if (progress > 1.0f)
        progress = 1.0f;
    m_progress = progress;
    if (progress == 1.0f)
        Complete();
    else
        StoreProgress();
}

void Achievement::LoadProgress() {
    std::shared_ptr<AchievementServiceBase> service = m_service.lock();
    if (!service)
        return;
    m_progress = service->BackendGetProgress(m_name);
    // The flag follows the back end in both directions: 0.99 leaves the record open, and a value
    // below 1 reopens a completed one.
    m_completed = m_progress == 1.0f;
}

void Achievement::StoreProgress() {
    if (std::shared_ptr<AchievementServiceBase> service = m_service.lock())
        service->BackendReportProgress(m_name, m_progress);
}

// --- AchievementServiceBase --------------------------------------------------------------

AchievementServiceBase::~AchievementServiceBase() {
    m_achievements.clear();
    m_self.reset();
}

bool AchievementServiceBase::Init(const std::shared_ptr<AchievementServiceBase>& self) {
    m_self = self;
    m_connected = false;
    if (!BackendInit())
        return false;
    LoadAllProgress();
    return true;
}

std::shared_ptr<IAchievement> AchievementServiceBase::CreateAchievement(const std::string& name) {
    // Names are the lookup key, so an empty or already used name gives null, not the existing
    // record.
    if (name.empty() || FindAchievement(name))
        return nullptr;
    auto record = std::make_shared<Achievement>();
    if (!record->Init(record, m_self.lock(), name))
        return nullptr;
    record->LoadProgress();
    m_achievements.push_back(record);
    return record;
}

void AchievementServiceBase::RemoveAchievement(const std::shared_ptr<IAchievement>& achievement) {
    // The other records keep their order, and an unknown pointer changes nothing. A removed record
    // that a caller still holds keeps its link to the service and goes on reporting.
    m_achievements.erase(std::remove(m_achievements.begin(), m_achievements.end(), achievement), m_achievements.end());
}

std::shared_ptr<IAchievement> AchievementServiceBase::FindAchievement(const std::string& name) {
    for (const std::shared_ptr<IAchievement>& record : m_achievements) {
        if (record->GetName() == name)
            return record;
    }
    return nullptr;
}

std::shared_ptr<IAchievement> AchievementServiceBase::GetExtendedAchievement(const std::string& name) {
    FindAchievement(name);
    return nullptr;
}

void AchievementServiceBase::Refresh() {
    BackendRefresh();
    LoadAllProgress();
}

bool AchievementServiceBase::Connect() {
    // Once connected, the back end is not asked again; after a failure each further call tries
    // anew.
    if (!m_connected && BackendConnect())
        m_connected = true;
    return m_connected;
}

void AchievementServiceBase::ShowBackendView() {
    if (m_connected)
        BackendShowView();
}

void AchievementServiceBase::LoadAllProgress() {
    // Records of this service only: the list holds nothing else.
    for (const std::shared_ptr<IAchievement>& record : m_achievements)
        static_cast<Achievement*>(record.get())->LoadProgress();
}

void AchievementServiceBase::StoreAllProgress() {
    // While the service goes its records can no longer lock it: the back
    // end is told directly.
    for (const std::shared_ptr<IAchievement>& record : m_achievements)
        BackendReportProgress(record->GetName(), record->GetProgress());
}

NullAchievementService::~NullAchievementService() { StoreAllProgress(); }

} // namespace Orvex
