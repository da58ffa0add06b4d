// FeaturePackImpl: the feature pack of this platform, made once at start-up
// with the feature-pack library (CreateFeaturePackLibrary) and held by the
// engine root.
//
// Init creates the services the flags ask for. Per credentials kind the pack
// keeps a record of credentials, achievement service and social service; a
// look-up of a kind not yet in the map adds an empty record. Here the
// record of kind 0 holds the null achievement service and nothing else.
//
// The pack is also the root's dashboard provider and its achievement-service
// manager: the provider of a kind gives that kind's achievement service and
// is enabled while the kind's credentials are logged in.
#pragma once

#include "services/IFeaturePack.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Orvex {

class FeaturePackImpl final : public IFeaturePack, public IDashboardProvider, public IAchievementServiceManager {
public:
    // The flag bits of Init.
    enum : int32_t {
        kDashboard = 0x001,
        kRateMyApp = 0x002,
        kAdvertising = 0x004,
        kNewsletter = 0x008,
        kTellAFriend = 0x010,
        kSupport = 0x020,
        kMoreGames = 0x080,
        kAchievements = 0x200,
        // Every service (bits 0 to 10), as the host asks.
        kAllServices = 2047,
    };

    // One kind's services.
    struct SKindRecord {
        std::shared_ptr<IFeaturePackCredentials> credentials;
        std::shared_ptr<IAchievementService> achievementService;
        std::shared_ptr<IFeaturePackSocialService> socialService;
    };

    // Creates the service of each set bit, replacing what was there; the
    // record of kind 0, with the null achievement service under bit 0x200.
    // Answers true.
    bool Init(int32_t flags);
    void SetSelf(const std::shared_ptr<FeaturePackImpl>& self) { m_self = self; }

    // --- IFeaturePack ---------------------------------------------------------------
    std::shared_ptr<IDashboardService> GetDashboardService() override { return m_dashboard; }
    std::shared_ptr<IRateMyAppService> GetRateMyAppService() override { return m_rateMyApp; }
    std::shared_ptr<IAdService> GetAdService() override { return m_advertising; }
    std::shared_ptr<INewsletterService> GetNewsletterService() override { return m_newsletter; }
    std::shared_ptr<ITellAFriendService> GetTellAFriendService() override { return m_tellAFriend; }
    std::shared_ptr<ISupportService> GetSupportService() override { return m_support; }
    std::shared_ptr<IMoreGamesService> GetMoreGamesService() override { return m_moreGames; }
    std::shared_ptr<IFeaturePackCredentials> GetCredentials(int32_t kind) override;
    std::shared_ptr<IAchievementService> GetAchievementService(
        const std::shared_ptr<IFeaturePackCredentials>& credentials) override;
    std::shared_ptr<IFeaturePackSocialService> GetSocialService(
        const std::shared_ptr<IFeaturePackCredentials>& credentials) override;

    // --- the root's dashboard provider and achievement-service manager ---------------
    // (IDashboardProvider's GetDashboardService is the pack's own.)
    // The provider of a kind the map holds; empty for other kinds.
    std::shared_ptr<IAchievementServiceProvider> GetProvider(int32_t kind) override;

    // The record of the kind, added empty when the map lacks it.
    SKindRecord& Record(int32_t kind) { return m_kinds[kind]; }
    bool HasKind(int32_t kind) const { return m_kinds.count(kind) != 0; }

private:
    std::weak_ptr<FeaturePackImpl> m_self;
    std::shared_ptr<IDashboardService> m_dashboard;
    std::shared_ptr<IRateMyAppService> m_rateMyApp;
    std::shared_ptr<IAdService> m_advertising;
    std::shared_ptr<INewsletterService> m_newsletter;
    std::shared_ptr<ITellAFriendService> m_tellAFriend;
    std::shared_ptr<ISupportService> m_support;
    std::shared_ptr<IMoreGamesService> m_moreGames;
    std::map<int32_t, SKindRecord> m_kinds;
};

// A pack made and set up with the flags; empty when Init fails.
std::shared_ptr<FeaturePackImpl> CreateFeaturePack(int32_t flags);

} // namespace Orvex
