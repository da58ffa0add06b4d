/*
 * Keeps one achievement tied to two partners: the nearest container above it, which feeds it
 * events, and a link to the records of the achievement services. Creation, loading, reparenting
 * and subtree changes redo the container registration, while edits of the identifier properties
 * rebuild the link. Progress set from inside can only rise and is passed on to the link; progress
 * pulled from the link replaces the local value. The container is found through the parent chain
 * at each call, so a withdrawal has to come before the parent changes.
 */
#include "services/Achievement.h"

#include "core/engine/ILorq.h"
#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "services/AchievementContainer.h"
#include "services/IFeaturePack.h"
#include "services/UnifiedAchievement.h"

namespace Orvex {
namespace AchievementCpp {
namespace {

constexpr const char* kImageFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; LORQ image (*.lorqimage);;"
                                     "All image formats (*.dds *.jpg *.jpeg *.png)";
// The editor's integer-list flag "Primary Type" carries.
constexpr uint32_t kIntegerListFlag = 0x40;

} // namespace
} // namespace AchievementCpp

ORVEX_REGISTER_CLASS(CAchievement, CLASSFLAG_NOT_LISTED) {
    using C = CAchievement;
    // OnPropertyChanged compares the names of these three identifier properties as strings; a name
    // changed only here would no longer cause a relink.
    b.Field("Identifiers", "Primary Type", &C::m_primaryType).Extra(0).Flags(AchievementCpp::kIntegerListFlag);
    b.Field("Identifiers", "GameCenter ID", &C::m_gameCenterId);
    b.Field("Identifiers", "Facebook ID", &C::m_facebookId);
    b.Field("Description", "Title", &C::m_title).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Description", "Description", &C::m_description).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Description", "Completed Description", &C::m_completedDescription).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Description", "Icon Name", &C::m_iconName).Flags(FIELDFLAG_FILE_NAME).Filter(AchievementCpp::kImageFilter);
    b.Field("Description", "Completed Icon Name", &C::m_completedIconName)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(AchievementCpp::kImageFilter);
    b.Field("Description", "Score", &C::m_score);
    b.Field("Description", "Hidden", &C::m_hidden);
    b.Field("Description", "Present On Next Enter Event", &C::m_presentOnNextEnter);
    b.Field("Description", "Progress", &C::m_progress).Flags(FIELDFLAG_MARKED);
}

CAchievement::CAchievement() = default;
CAchievement::~CAchievement() = default;

// --- registration -----------------------------------------------------------------------

void CAchievement::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyObject::OnCreatedInHierarchy(loadedFromFile);
    // A loaded achievement is left to OnLoaded. AddAchievement has no duplicate check, so
    // initializing in both hooks would list it twice.
    if (!loadedFromFile)
        Initialize();
}

void CAchievement::OnLoaded() {
    CHierarchyObject::OnLoaded();
    Initialize();
}

void CAchievement::Initialize() {
    // Set even if no container is found, so that a later SetParent into one still registers the
    // achievement.
    m_registered = true;
    LinkToServices();
    RegisterWithContainer();
}

std::shared_ptr<CAchievementContainer> CAchievement::FindContainer() const {
    // The walk starts at the parent and stops at the first match, so with nested containers the
    // inner one gets the achievement.
    for (std::shared_ptr<IHierarchyObject> object = GetParent(); object; object = object->GetParent()) {
        if (auto container = std::dynamic_pointer_cast<CAchievementContainer>(object))
            return container;
    }
    return nullptr;
}

void CAchievement::RegisterWithContainer() {
    std::shared_ptr<CAchievementContainer> container = FindContainer();
    auto self = std::dynamic_pointer_cast<CAchievement>(GetSelf());
    if (container && self)
        container->AddAchievement(self);
}

void CAchievement::UnregisterFromContainer() {
    std::shared_ptr<CAchievementContainer> container = FindContainer();
    auto self = std::dynamic_pointer_cast<CAchievement>(GetSelf());
    if (container && self)
        container->RemoveAchievement(self);
}

void CAchievement::DetachFromHierarchy() {
    // Comes before the base detaches, because the container is looked up through the parent.
    UnregisterFromContainer();
    m_link.reset();
    CHierarchyObject::DetachFromHierarchy();
}

void CAchievement::SetParent(const std::shared_ptr<IHierarchyObject>& parent) {
    // The old container is reachable only until the base call below changes the parent. Moving
    // from container X to Y thus removes from X, then adds to Y; with a null parent nothing is
    // added.
    if (m_registered)
        UnregisterFromContainer();
    CHierarchyObject::SetParent(parent);
    if (m_registered)
        RegisterWithContainer();
}

void CAchievement::OnChildrenChanged() {
    // Registering afresh makes the container test IsAttached again, which decides whether the
    // achievement is tracked. It also moves to the end of the container's lists.
    UnregisterFromContainer();
    CHierarchyObject::OnChildrenChanged();
    RegisterWithContainer();
}

// --- the platform link --------------------------------------------------------------------

void CAchievement::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHierarchyObject::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Primary Type" || name == "GameCenter ID" || name == "Facebook ID")
        LinkToServices();
}

void CAchievement::LinkToServices() {
    // The old records leave their services first, so that the same
    // identifiers can be created again.
    m_link.reset();
    std::vector<std::shared_ptr<IAchievement>> records;
    TryLinkService(m_primaryType, records);
    // The primary kind is skipped here because it was tried above. Primary 2 gives the order 2, 1,
    // 0; primary 0 gives 0, 1, 2; primary 7 gives 7, 1, 2, 0.
    for (int32_t kind : {kGameCenterKind, kFacebookKind, 0}) {
        if (kind != m_primaryType)
            TryLinkService(kind, records);
    }
    m_link = CreateUnifiedAchievement(records);
}

const std::string& CAchievement::GetIdentifierForKind(int32_t kind) const {
    if (kind == kGameCenterKind)
        return m_gameCenterId;
    if (kind == kFacebookKind)
        return m_facebookId;
    return m_gameCenterId.empty() ? m_facebookId : m_gameCenterId;
}

// A kind without a usable service, identifier or record leaves the list as it was, so
// LinkToServices can ignore the result and go on to the next kind.
bool CAchievement::TryLinkService(int32_t kind, std::vector<std::shared_ptr<IAchievement>>& records) {
    const std::string& identifier = GetIdentifierForKind(kind);
    std::shared_ptr<IAchievementService> service = GetServiceForKind(kind);
    if (!service || identifier.empty())
        return false;
    std::shared_ptr<IAchievement> record = service->CreateAchievement(identifier);
    if (!record)
        return false;
    records.push_back(std::move(record));
    return true;
}

std::shared_ptr<IAchievementService> CAchievement::GetServiceForKind(int32_t kind) const {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IFeaturePack> pack = root ? root->GetFeaturePack() : nullptr;
    if (!pack)
        return nullptr;
    std::shared_ptr<IFeaturePackCredentials> credentials = pack->GetCredentials(kind);
    std::shared_ptr<IAchievementService> service = pack->GetAchievementService(credentials);
    // The login is checked only while linking: a service that is logged out then contributes no
    // record until LinkToServices runs again.
    if (!service || !credentials || !credentials->IsLoggedIn())
        return nullptr;
    return service;
}

// --- progress -------------------------------------------------------------------------------

int32_t CAchievement::HandleEvent(const std::shared_ptr<CAchievementContainer>&, const SProjectEventRecord&) {
    return kUnchanged;
}

void CAchievement::SetProgress(float progress) {
    // (A NaN is no progress.)
    if (!(progress >= 0.0f))
        progress = 0.0f;
    if (progress > 1.0f)
        progress = 1.0f;
    // With 0.4 stored, 0.25 changes nothing and 1.7 is stored and pushed as exactly 1.0, the value
    // IsCompleted compares with when there is no link.
    if (progress > m_progress) {
        m_progress = progress;
        PushProgress();
    }
}

void CAchievement::PushProgress() {
    if (m_link)
        m_link->SetProgress(m_progress);
}

void CAchievement::PullProgress() {
    // Bypasses the rising-only rule of SetProgress and pushes nothing back. The counting state is
    // reset even without a link.
    if (m_link)
        m_progress = m_link->GetProgress();
    ResetState();
}

bool CAchievement::IsCompleted() const { return m_link ? m_link->IsCompleted() : m_progress == 1.0f; }

} // namespace Orvex
