// UnifiedAchievement: the records one achievement has on several platform
// services, behind one IAchievement. The first record (that of the primary
// kind) answers; every record is updated. When the link goes, its records
// are taken out of their services, so their identifiers can be created
// again.
#pragma once

#include "services/IAchievementService.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class UnifiedAchievement final : public IAchievement {
public:
    ~UnifiedAchievement() override;

    // Copies the records; false for an empty list.
    bool Init(const std::vector<std::shared_ptr<IAchievement>>& records);

    // --- IAchievement: the first record's answers ---------------------------------
    std::shared_ptr<IAchievementService> GetService() const override { return m_records.front()->GetService(); }
    const std::string& GetName() const override { return m_records.front()->GetName(); }
    bool IsAvailable() const override { return m_records.front()->IsAvailable(); }
    bool IsCompleted() const override { return m_records.front()->IsCompleted(); }
    float GetProgress() const override { return m_records.front()->GetProgress(); }
    // --- and every record's update, in list order ---------------------------------
    void Complete() override;
    void SetProgress(float progress) override;

    const std::vector<std::shared_ptr<IAchievement>>& GetRecords() const { return m_records; }

private:
    std::vector<std::shared_ptr<IAchievement>> m_records;
};

// A new link over the records; empty when there are none.
std::shared_ptr<UnifiedAchievement> CreateUnifiedAchievement(const std::vector<std::shared_ptr<IAchievement>>& records);

} // namespace Orvex
