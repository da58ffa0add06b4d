/*
 * Updates fan out to a list of per-service records, and the factory function hands out a link only
 * when Init kept at least one record, because the getters in the header read the first entry
 * unchecked.
 */
#include "services/UnifiedAchievement.h"

namespace Orvex {

UnifiedAchievement::~UnifiedAchievement() {
    for (const std::shared_ptr<IAchievement>& record : m_records) {
        // A record whose service has already gone has no list to leave.
        if (std::shared_ptr<IAchievementService> service = record->GetService())
            service->RemoveAchievement(record);
    }
    m_records.clear();
}

bool UnifiedAchievement::Init(const std::vector<std::shared_ptr<IAchievement>>& records) {
    m_records.clear();
    for (const std::shared_ptr<IAchievement>& record : records) {
        // Null entries are dropped, so a list of nothing but nulls fails like an empty one.
        if (record)
            m_records.push_back(record);
    }
    return !m_records.empty();
}

void UnifiedAchievement::Complete() {
    for (const std::shared_ptr<IAchievement>& record : m_records)
        record->Complete();
}

void UnifiedAchievement::SetProgress(float progress) {
    for (const std::shared_ptr<IAchievement>& record : m_records)
        record->SetProgress(progress);
}

std::shared_ptr<UnifiedAchievement> CreateUnifiedAchievement(
    const std::vector<std::shared_ptr<IAchievement>>& records) {
    auto link = std::make_shared<UnifiedAchievement>();
    return link->Init(records) ? link : nullptr;
}

} // namespace Orvex
