/*
 * Builds the feature pack for this platform and registers its maker with the engine during static
 * initialisation. The maker calls CreateFeaturePack, which sets the pack's self pointer and lets
 * Init create the services chosen by the flag bits. Achievement and social services are kept in
 * records by credentials kind, and lookups by credentials as well as the providers read from those
 * records.
 */
#include "services/FeaturePack.h"

#include "core/engine/ObjectLibrary.h"
#include "services/AchievementService.h"
#include "services/WindowsServices.h"

namespace Orvex {
namespace FeaturePackCpp {
namespace {

// Null credentials count as kind 0, the record that Init fills, so a caller without credentials
// still gets that achievement service.
int32_t KindOf(const std::shared_ptr<IFeaturePackCredentials>& credentials) {
    return credentials ? credentials->GetKind() : 0;
}

// The achievement services of one kind, as the root's manager hands them
// out. The pack is held weakly: the root may keep a provider longer.
class KindProvider final : public IAchievementServiceProvider {
public:
    KindProvider(std::weak_ptr<FeaturePackImpl> pack, int32_t kind) : m_pack(std::move(pack)), m_kind(kind) {}

    // False when the pack is gone, when the kind has no credentials, and while they are not logged
    // in. GetService does not check this and can return a service even while the answer here is
    // false.
    bool IsEnabled() const override {
        std::shared_ptr<FeaturePackImpl> pack = m_pack.lock();
        std::shared_ptr<IFeaturePackCredentials> credentials = pack ? pack->GetCredentials(m_kind) : nullptr;
        return credentials && credentials->IsLoggedIn();
    }
    std::shared_ptr<IAchievementService> GetService() override {
        std::shared_ptr<FeaturePackImpl> pack = m_pack.lock();
        return pack ? pack->Record(m_kind).achievementService : nullptr;
    }

private:
    std::weak_ptr<FeaturePackImpl> m_pack;
    int32_t m_kind;
};

// The engine's maker of the pack: every service, and the pack as the root's
// dashboard provider and achievement-service manager.
SFeaturePackParts MakeWindowsFeaturePack(ILorq*) {
    std::shared_ptr<FeaturePackImpl> pack = CreateFeaturePack(FeaturePackImpl::kAllServices);
    // One object fills all three roles, and the pointers share its ownership, so it lives until
    // the last of them is released.
    return SFeaturePackParts{pack, pack, pack};
}

// The comma expression runs the registration as the variable's initialiser; the value itself is of
// no interest.
[[maybe_unused]] const bool g_makerRegistered = (SetFeaturePackMaker(MakeWindowsFeaturePack), true);

} // namespace
} // namespace FeaturePackCpp

// Each bit is tested by itself, so flags combine freely, and a service whose bit is missing stays
// an empty pointer.
bool FeaturePackImpl::Init(int32_t flags) {
    if (flags & kDashboard)
        m_dashboard = std::make_shared<DashboardService>();
    if (flags & kRateMyApp)
        m_rateMyApp = std::make_shared<RateMyAppService>();
    if (flags & kAdvertising)
        m_advertising = std::make_shared<AdService>();
    if (flags & kNewsletter)
        m_newsletter = std::make_shared<NewsletterService>();
    if (flags & kTellAFriend)
        m_tellAFriend = std::make_shared<TellAFriendService>();
    if (flags & kSupport)
        m_support = std::make_shared<SupportService>();
    if (flags & kMoreGames)
        m_moreGames = std::make_shared<MoreGamesService>();
    SKindRecord& record = Record(0);
    if (flags & kAchievements)
        record.achievementService = CreateAchievementService<NullAchievementService>();
    return true;
}

std::shared_ptr<IFeaturePackCredentials> FeaturePackImpl::GetCredentials(int32_t kind) {
    return Record(kind).credentials;
}

std::shared_ptr<IAchievementService> FeaturePackImpl::GetAchievementService(
    const std::shared_ptr<IFeaturePackCredentials>& credentials) {
    return Record(FeaturePackCpp::KindOf(credentials)).achievementService;
}

std::shared_ptr<IFeaturePackSocialService> FeaturePackImpl::GetSocialService(
    const std::shared_ptr<IFeaturePackCredentials>& credentials) {
    return Record(FeaturePackCpp::KindOf(credentials)).socialService;
}

std::shared_ptr<IAchievementServiceProvider> FeaturePackImpl::GetProvider(int32_t kind) {
    // An unknown kind is refused here, before a provider exists that would look up its record.
    if (!HasKind(kind))
        return nullptr;
    return std::make_shared<FeaturePackCpp::KindProvider>(m_self, kind);
}

std::shared_ptr<FeaturePackImpl> CreateFeaturePack(int32_t flags) {
    auto pack = std::make_shared<FeaturePackImpl>();
    // Must be done for GetProvider to work: with m_self empty, its providers would act as if the
    // pack were already gone.
    pack->SetSelf(pack);
    return pack->Init(flags) ? pack : nullptr;
}

} // namespace Orvex
