// A feature pack for tests, handed to the root with ILorq::SetFeaturePack:
// no services of its own; credentials and achievement services by kind from
// the maps the test fills.
#pragma once

#include "services/IFeaturePack.h"

#include <cstdint>
#include <map>
#include <memory>

namespace OrvexTest {

class TTestFeaturePack : public Orvex::IFeaturePack {
public:
    std::shared_ptr<Orvex::IDashboardService> GetDashboardService() override { return nullptr; }
    std::shared_ptr<Orvex::IRateMyAppService> GetRateMyAppService() override { return nullptr; }
    std::shared_ptr<Orvex::IAdService> GetAdService() override { return nullptr; }
    std::shared_ptr<Orvex::INewsletterService> GetNewsletterService() override { return nullptr; }
    std::shared_ptr<Orvex::ITellAFriendService> GetTellAFriendService() override { return nullptr; }
    std::shared_ptr<Orvex::ISupportService> GetSupportService() override { return nullptr; }
    std::shared_ptr<Orvex::IMoreGamesService> GetMoreGamesService() override { return nullptr; }
    std::shared_ptr<Orvex::IFeaturePackCredentials> GetCredentials(int32_t kind) override {
        auto found = credentialsByKind.find(kind);
        return found != credentialsByKind.end() ? found->second : nullptr;
    }
    // Kind 0 for empty credentials, as the pack of this platform does.
    std::shared_ptr<Orvex::IAchievementService> GetAchievementService(
        const std::shared_ptr<Orvex::IFeaturePackCredentials>& credentials) override {
        auto found = achievementServicesByKind.find(credentials ? credentials->GetKind() : 0);
        return found != achievementServicesByKind.end() ? found->second : nullptr;
    }
    std::shared_ptr<Orvex::IFeaturePackSocialService> GetSocialService(
        const std::shared_ptr<Orvex::IFeaturePackCredentials>&) override {
        return nullptr;
    }

    std::map<int32_t, std::shared_ptr<Orvex::IFeaturePackCredentials>> credentialsByKind;
    std::map<int32_t, std::shared_ptr<Orvex::IAchievementService>> achievementServicesByKind;
};

} // namespace OrvexTest
