// The achievement service's bookkeeping, on the null back end of this
// platform and on a recording back end that shows what reaches the platform.
#include "services/AchievementService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {
namespace AchievementServiceTest_ {

// The null back end, with the reports it is handed written down. Like a
// real back end it stores every record's progress when it goes, and hands
// its reports to the sink then.
class TRecordingService final : public NullAchievementService {
public:
    using Reports = std::vector<std::pair<std::string, float>>;
    ~TRecordingService() override {
        StoreAllProgress();
        if (sink)
            *sink = reports;
    }
    void BackendReportProgress(const std::string& name, float progress) override {
        reports.emplace_back(name, progress);
    }
    float BackendGetProgress(const std::string& name) override {
        auto found = stored.find(name);
        return found != stored.end() ? found->second : 0.0f;
    }
    bool BackendInit() override { return initWorks; }

    Reports reports;
    std::map<std::string, float> stored;
    bool initWorks = true;
    std::shared_ptr<Reports> sink;
};

TEST(AchievementServiceTest, TheNullBackEndAnswersItsConstants) {
    std::shared_ptr<NullAchievementService> service = CreateAchievementService<NullAchievementService>();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->QueryBackendWord(), 0u);
    EXPECT_FALSE(service->QueryBackendFlag());
    EXPECT_EQ(service->QueryBackendValue(), 0);
    EXPECT_FALSE(service->Connect());
    EXPECT_FALSE(service->IsConnected());
    service->ShowBackendView();
    service->Refresh();

    std::shared_ptr<IAchievement> record = service->CreateAchievement("FirstSteps");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetName(), "FirstSteps");
    EXPECT_EQ(record->GetService(), service);
    EXPECT_TRUE(record->IsAvailable());
    EXPECT_EQ(record->GetProgress(), 0.0f);
    EXPECT_FALSE(record->IsCompleted());
    EXPECT_EQ(service->GetExtendedAchievement("FirstSteps"), nullptr);

    // A record that outlives its service: available, no service, still
    // keeps its progress in memory.
    record->SetProgress(0.5f);
    service.reset();
    EXPECT_EQ(record->GetService(), nullptr);
    EXPECT_TRUE(record->IsAvailable());
    record->SetProgress(0.75f);
    EXPECT_EQ(record->GetProgress(), 0.75f);
}

TEST(AchievementServiceTest, NamesAreUniqueNonEmptyAndFoundByTheirExactBytes) {
    std::shared_ptr<NullAchievementService> service = CreateAchievementService<NullAchievementService>();
    std::shared_ptr<IAchievement> first = service->CreateAchievement("Collector");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(service->CreateAchievement("Collector"), nullptr);
    EXPECT_EQ(service->CreateAchievement(""), nullptr);
    ASSERT_EQ(service->GetAchievements().size(), 1u);

    struct SCase {
        const char* name;
        bool found;
    };
    for (const SCase& c : {SCase{"Collector", true}, SCase{"collector", false}, SCase{"COLLECTOR", false},
                           SCase{"Collector ", false}, SCase{"", false}}) {
        EXPECT_EQ(service->FindAchievement(c.name) != nullptr, c.found) << "'" << c.name << "'";
    }
    // A name differing in case is another record.
    std::shared_ptr<IAchievement> second = service->CreateAchievement("collector");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(service->FindAchievement("collector"), second);
    EXPECT_EQ(service->FindAchievement("Collector"), first);

    // Removal by identity keeps the order of the rest; a stranger changes
    // nothing; a removed name may be created again.
    std::shared_ptr<IAchievement> third = service->CreateAchievement("Finder");
    service->RemoveAchievement(second);
    ASSERT_EQ(service->GetAchievements().size(), 2u);
    EXPECT_EQ(service->GetAchievements()[0], first);
    EXPECT_EQ(service->GetAchievements()[1], third);
    std::shared_ptr<NullAchievementService> other = CreateAchievementService<NullAchievementService>();
    service->RemoveAchievement(other->CreateAchievement("Finder"));
    service->RemoveAchievement(nullptr);
    EXPECT_EQ(service->GetAchievements().size(), 2u);
    EXPECT_NE(service->CreateAchievement("collector"), nullptr);
}

TEST(AchievementServiceTest, ProgressIsClampedCompletesOnceAndIsReportedEachTime) {
    struct SStep {
        float set;
        float progress;
        bool completed;
        bool reported; // whether the step reports (the value reported is the progress)
    };
    struct SCase {
        const char* what;
        std::vector<SStep> steps;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const SCase cases[] = {
        {"1.5 completes at 1, reported once; 0.2 afterwards changes nothing",
         {{1.5f, 1.0f, true, true}, {0.2f, 1.0f, true, false}, {1.0f, 1.0f, true, false}}},
        {"below 0 stores 0", {{-0.25f, 0.0f, false, true}}},
        {"within the range, down as well as up",
         {{0.5f, 0.5f, false, true}, {0.3f, 0.3f, false, true}, {1.0f, 1.0f, true, true}}},
        {"not a number reads as 0", {{nan, 0.0f, false, true}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<TRecordingService> service = CreateAchievementService<TRecordingService>();
        std::shared_ptr<IAchievement> record = service->CreateAchievement("A");
        for (const SStep& step : c.steps) {
            service->reports.clear();
            record->SetProgress(step.set);
            EXPECT_EQ(record->GetProgress(), step.progress) << step.set;
            EXPECT_EQ(record->IsCompleted(), step.completed) << step.set;
            if (step.reported) {
                ASSERT_EQ(service->reports.size(), 1u) << step.set;
                EXPECT_EQ(service->reports[0], std::make_pair(std::string("A"), step.progress));
            } else {
                EXPECT_TRUE(service->reports.empty()) << step.set;
            }
        }
    }
}

TEST(AchievementServiceTest, ProgressComesFromTheBackEndAndGoesBackWhenTheServiceGoes) {
    std::shared_ptr<TRecordingService> service = CreateAchievementService<TRecordingService>();
    service->stored = {{"Done", 1.0f}, {"Half", 0.5f}};
    std::shared_ptr<IAchievement> done = service->CreateAchievement("Done");
    std::shared_ptr<IAchievement> half = service->CreateAchievement("Half");
    EXPECT_TRUE(done->IsCompleted());
    EXPECT_EQ(half->GetProgress(), 0.5f);
    EXPECT_FALSE(half->IsCompleted());
    // Complete ignores a completed record; a refresh re-reads, even a
    // completed one.
    service->reports.clear();
    done->Complete();
    EXPECT_TRUE(service->reports.empty());
    service->stored["Done"] = 0.25f;
    service->Refresh();
    EXPECT_FALSE(done->IsCompleted());
    EXPECT_EQ(done->GetProgress(), 0.25f);

    // The service's end reports every record in list order.
    auto sink = std::make_shared<TRecordingService::Reports>();
    service->sink = sink;
    service->CreateAchievement("Later")->SetProgress(0.125f);
    service->reports.clear();
    done.reset();
    service.reset();
    EXPECT_EQ(*sink, (TRecordingService::Reports{{"Done", 0.25f}, {"Half", 0.5f}, {"Later", 0.125f}}));
    // The records left behind live on without a service.
    EXPECT_EQ(half->GetService(), nullptr);
}

TEST(AchievementServiceTest, AFailingBackEndGivesNoService) {
    struct TFailing final : NullAchievementService {
        bool BackendInit() override { return false; }
    };
    EXPECT_EQ(CreateAchievementService<TFailing>(), nullptr);
}

} // namespace AchievementServiceTest_
} // namespace Orvex
