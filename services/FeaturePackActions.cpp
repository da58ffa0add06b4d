/*
 * Registers the feature pack's conditions and actions with their editor fields, then implements
 * them over a few shared helpers. A run passes its guard, if it has one, looks the pack up afresh
 * through FindFeaturePack and takes the service or credentials it needs, so no service pointer is
 * kept between runs. Past the guards the simple actions answer whether the service was there,
 * while the posts and tell-a-friend also depend on the service's own answer. Log-in is the one
 * action with a second half: DoAction starts it, OnLoginResult ends it, and m_loginPending links
 * the two.
 */
#include "services/FeaturePackActions.h"

#include "core/engine/Lorq.h"
#include "core/engine/ProjectEventRecord.h"
#include "core/engine/TextRoutines.h"
#include "core/rtti/ClassRegistration.h"
#include "game/logic/LogicClass.h"
#include "game/project/Project.h"
#include "game/project/ProjectGameContent.h"
#include "gui/dialogs/Dialog.h"
#include "gui/widgets/BaseLabel.h"
#include "scene/hierarchy/Hierarchy.h"
#include "services/FeaturePackEvents.h"
#include "services/FeaturePackObjects.h"
#include "services/IFeaturePack.h"
#include "services/INamedSettingsStore.h"

namespace Orvex {
namespace FeaturePackActionsCpp {
namespace {

// The editor's integer-list flag of "Service", "Action" and "Kind".
constexpr uint32_t kIntegerListFlag = 0x40;
constexpr const char* kMessageHelp =
    "Provide the text to post, using json:KEY format. [Username] will be resolved to Facebook display name.";
// These two names are used both to declare the log-in action's event fields and to fire them. The
// lookup goes by name, so both uses have to share the same string.
constexpr const char* kSuccessActions = "On Success Actions";
constexpr const char* kFailureActions = "On Failure Actions";

// The settling guard: the action's hierarchy finishes its motions at once.
bool IsSettling(const CHierarchyObject& action) {
    // An action without a hierarchy gives an empty cast and so counts as not settling; the guarded
    // action then goes on to its service.
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(action.GetHierarchy());
    return hierarchy && hierarchy->IsFinishingMotions();
}

// The settling guard, then the fast-forward guard (asked only of an action
// with a hierarchy that does not settle).
bool IsSettlingOrFastForwarding(const CHierarchyObject& action) {
    // Without a hierarchy the answer is false before the project is asked, so such an action runs
    // even while its project fast-forwards.
    if (!action.GetHierarchy())
        return false;
    if (IsSettling(action))
        return true;
    std::shared_ptr<CProject> project = action.GetProject();
    return project && project->IsFastForwarding();
}

// Calls the service when there is one; answers whether there was.
template <class Service, class Call>
bool CallService(const std::shared_ptr<Service>& service, Call call) {
    // The call runs before this function returns, so a lambda may capture the action's this. The
    // answer tells only that a service was there: a call that achieves nothing still gives true.
    if (!service)
        return false;
    call(*service);
    return true;
}

std::shared_ptr<IRateMyAppService> RateMyApp() {
    std::shared_ptr<IFeaturePack> pack = FindFeaturePack();
    return pack ? pack->GetRateMyAppService() : nullptr;
}

std::shared_ptr<IFeaturePackCredentials> Credentials(int32_t kind) {
    std::shared_ptr<IFeaturePack> pack = FindFeaturePack();
    return pack ? pack->GetCredentials(kind) : nullptr;
}

// The social service of the posts' credentials; empty when either is absent.
std::shared_ptr<IFeaturePackSocialService> PostService() {
    std::shared_ptr<IFeaturePack> pack = FindFeaturePack();
    std::shared_ptr<IFeaturePackCredentials> credentials =
        pack ? pack->GetCredentials(CFPPostToFacebookAction::kFacebookKind) : nullptr;
    // Credentials can be non-empty only when the pack was found, so the pack needs no second test
    // here.
    return credentials ? pack->GetSocialService(credentials) : nullptr;
}

// The message resolved as a display text, "[Username]" replaced by the
// service's user name.
std::string PostText(const std::string& message, const IFeaturePackSocialService& service) {
    // The order matters: the message is resolved first and the user name put in afterwards, so a
    // name that happens to look like a text key or a reference is posted as it stands. For
    // example, a key resolving to "[Username] won" with the user name "Ann" gives "Ann won".
    std::string text;
    ResolveDisplayText(message, text);
    ReplaceAll(text, "[Username]", service.GetUserName());
    return text;
}

} // namespace
} // namespace FeaturePackActionsCpp

// Gives an empty store for every name. CFPPostOnceToFacebookAction therefore answers false once it
// has found its post service, without posting.
std::shared_ptr<INamedSettingsStore> OpenNamedSettingsStore(const std::string&) { return nullptr; }

// --- registration ---------------------------------------------------------------------------

ORVEX_REGISTER_CONDITION(CFPIsNewsletterSentCondition) {}
ORVEX_REGISTER_CONDITION(CFPIsRatedCondition) {}
ORVEX_REGISTER_CONDITION(CFPIsServiceLoggedInCondition) {
    b.Field("Service", &CFPIsServiceLoggedInCondition::m_service)
        .Flags(FeaturePackActionsCpp::kIntegerListFlag)
        .Desc("Kind of the credentials to use for the Condition.");
}

// The log-in action declares its two action lists in the group "Events" because OnLoginResult and
// DoAction fire them with FireEventActions, which looks in that group only.
ORVEX_REGISTER_ACTION(CFPServiceLoginAction) {
    using C = CFPServiceLoginAction;
    b.Field("Service", &C::m_service)
        .Flags(FeaturePackActionsCpp::kIntegerListFlag)
        .Desc("Kind of the credentials to use for Login Action.");
    b.Field("Username Label", &C::m_usernameLabel)
        .Desc("Select Label for optional logged-in username text. If provided, this label will contain authenticated "
              "username after succesful login.");
    b.Event("Events", FeaturePackActionsCpp::kSuccessActions)
        .Desc("Actions in this group will be fired, when the Service reports a succesful login. This may happen "
              "after a while or immediately.");
    b.Event("Events", FeaturePackActionsCpp::kFailureActions)
        .Desc("Actions in this group will be fired, when the Service reports a failure: wrong credentials or any "
              "other error.");
}

ORVEX_REGISTER_ACTION(CFPServiceLogoutAction) {
    b.Field("Service", &CFPServiceLogoutAction::m_service)
        .Flags(FeaturePackActionsCpp::kIntegerListFlag)
        .Desc("Kind of the credentials to use for Logout Action.");
}

ORVEX_REGISTER_ACTION(CFPShowMoreGamesAction) {
    // The value is used only when the pack has no more-games service; with one, DoAction shows the
    // service's view whatever is set here.
    b.Field("Action", &CFPShowMoreGamesAction::m_action)
        .Flags(FeaturePackActionsCpp::kIntegerListFlag)
        .Desc("!Q8 More Games only! Decides if More Games should be shown or hidden.");
    b.Field("Q8 More Games", &CFPShowMoreGamesAction::m_moreGames)
        .Group("References")
        .Desc("Dedicated Q8 More Games object.");
}

ORVEX_REGISTER_ACTION(CFPNotifyAboutSignificantEventAction) {
    b.Field("Can prompt", &CFPNotifyAboutSignificantEventAction::m_canPrompt);
}

ORVEX_REGISTER_ACTION(CFPPostToFacebookAction) {
    b.Field("Message", &CFPPostToFacebookAction::m_message)
        .Flags(FIELDFLAG_TEXT_KEY)
        .Desc(FeaturePackActionsCpp::kMessageHelp);
}

ORVEX_REGISTER_ACTION(CFPPostOnceToFacebookAction) {
    b.Field("Key", &CFPPostOnceToFacebookAction::m_key)
        .Desc("Provide the key used to store the information whether this post was already sent or not.");
    b.Field("Message", &CFPPostOnceToFacebookAction::m_message)
        .Flags(FIELDFLAG_TEXT_KEY)
        .Desc(FeaturePackActionsCpp::kMessageHelp);
}

ORVEX_REGISTER_ACTION(CFPShowRatePromptAction) {
    b.Field("Use Native Dialog", &CFPShowRatePromptAction::m_useNativeDialog)
        .Desc("When true, a system native dialog will be shown. When false, provide in-game dialog to use.");
    b.Field("Target Dialog", &CFPShowRatePromptAction::m_targetDialog)
        .Desc("Provide an in-game dialog window to display rate prompt. If empty, a native dialog will be used.");
}

ORVEX_REGISTER_ACTION(CFPSupportAction) {
    b.Field("Kind", &CFPSupportAction::m_kind)
        .Flags(FeaturePackActionsCpp::kIntegerListFlag)
        .Desc("Kind of the support request.");
}

ORVEX_REGISTER_ACTION(CFPDisplayNewsletterAction) {}
ORVEX_REGISTER_ACTION(CFPRateAction) {}
ORVEX_REGISTER_ACTION(CFPResetNewsletterAction) {}
ORVEX_REGISTER_ACTION(CFPResetRateMyAppAction) {}
ORVEX_REGISTER_ACTION(CFPTellAFriendAction) {}

// --- conditions -------------------------------------------------------------------------------

bool CFPIsNewsletterSentCondition::Evaluate() {
    std::shared_ptr<INewsletterService> service = FindNewsletterService();
    return service && service->WasSent();
}

bool CFPIsRatedCondition::Evaluate() {
    std::shared_ptr<IRateMyAppService> service = FeaturePackActionsCpp::RateMyApp();
    return service && service->WasRated();
}

bool CFPIsServiceLoggedInCondition::Evaluate() {
    std::shared_ptr<IFeaturePackCredentials> credentials = FeaturePackActionsCpp::Credentials(m_service);
    return credentials && credentials->IsLoggedIn();
}

// --- newsletter, rating, support --------------------------------------------------------------

bool CFPDisplayNewsletterAction::DoAction() {
    return FeaturePackActionsCpp::CallService(FindNewsletterService(),
                                              [](INewsletterService& service) { service.Display(); });
}

bool CFPResetNewsletterAction::DoAction() {
    return FeaturePackActionsCpp::CallService(FindNewsletterService(),
                                              [](INewsletterService& service) { service.Reset(); });
}

// Takes both guards, so events passed over during a fast-forward are not reported to the rating
// service. The true answer in that case does not mean that the service was notified.
bool CFPNotifyAboutSignificantEventAction::DoAction() {
    if (FeaturePackActionsCpp::IsSettlingOrFastForwarding(*this))
        return true;
    return FeaturePackActionsCpp::CallService(FeaturePackActionsCpp::RateMyApp(), [this](IRateMyAppService& service) {
        service.NotifyAboutSignificantEvent(m_canPrompt);
    });
}

// Only the settling guard applies here, so unlike the prompt and the counter actions this one
// still reaches the service while the project fast-forwards.
bool CFPRateAction::DoAction() {
    if (FeaturePackActionsCpp::IsSettling(*this))
        return true;
    return FeaturePackActionsCpp::CallService(FeaturePackActionsCpp::RateMyApp(),
                                              [](IRateMyAppService& service) { service.Rate(); });
}

bool CFPResetRateMyAppAction::DoAction() {
    if (FeaturePackActionsCpp::IsSettlingOrFastForwarding(*this))
        return true;
    return FeaturePackActionsCpp::CallService(FeaturePackActionsCpp::RateMyApp(),
                                              [](IRateMyAppService& service) { service.Reset(); });
}

bool CFPShowRatePromptAction::DoAction() {
    if (FeaturePackActionsCpp::IsSettlingOrFastForwarding(*this))
        return true;
    // The service is required even when an in-game dialog is set, because it has to be told of the
    // prompt; without it no dialog opens.
    std::shared_ptr<IRateMyAppService> service = FeaturePackActionsCpp::RateMyApp();
    if (!service)
        return false;
    // An empty pointer stands for the native prompt. It results from the native setting, from a
    // target that was never set and from one that no longer resolves, so the last two fall back to
    // the native prompt.
    std::shared_ptr<CDialog> dialog = m_useNativeDialog ? nullptr : m_targetDialog.lock();
    if (dialog) {
        dialog->ShowDialog(GetHierarchy(), kDialogFade);
        // The service did not open this dialog itself, so it is told that a prompt was shown. The
        // native branch makes no such call, as there the service does the showing.
        service->PromptShown();
    } else {
        service->ShowNativePrompt();
    }
    return true;
}

bool CFPSupportAction::DoAction() {
    std::shared_ptr<IFeaturePack> pack = FindFeaturePack();
    std::shared_ptr<ISupportService> service = pack ? pack->GetSupportService() : nullptr;
    if (!service)
        return false;
    switch (m_kind) {
    case 0:
        service->RequestSupportKind0();
        break;
    case 1:
        service->RequestSupportKind1();
        break;
    case 2:
        service->RequestSupportKind2();
        break;
    // A kind outside 0 to 2 requests nothing, yet the action still answers true, since the answer
    // reports only that the support service exists. With m_kind 7, for instance, no request is
    // made and the result is true.
    default:
        break;
    }
    return true;
}

// --- tell a friend, more games ----------------------------------------------------------------

bool CFPTellAFriendAction::DoAction() {
    std::shared_ptr<IFeaturePack> pack = FindFeaturePack();
    std::shared_ptr<ITellAFriendService> service = pack ? pack->GetTellAFriendService() : nullptr;
    // The invite event below is posted only after the service accepted the request, so a refusal
    // leaves no event and answers false.
    if (!service || !service->TellAFriend())
        return false;
    // The stamp stays 0 when there is no project or no game content. Otherwise the play time is
    // scaled by 0.001: a play time of 90500 is posted as 90.5 seconds.
    float seconds = 0.0f;
    if (std::shared_ptr<CProject> project = GetProject()) {
        if (const std::shared_ptr<CProject_GameContent>& content = project->GetGameContent())
            seconds = static_cast<float>(content->GetPlayTime()) * 0.001f;
    }
    PostProjectEvent(GAME_EVENT_INVITE, GAME_SUBJECT_FRIEND, seconds);
    return true;
}

bool CFPShowMoreGamesAction::DoAction() {
    std::shared_ptr<IFeaturePack> pack = FindFeaturePack();
    if (std::shared_ptr<IMoreGamesService> service = pack ? pack->GetMoreGamesService() : nullptr) {
        service->ShowMoreGames();
        return true;
    }
    // Reached only without a more-games service. The field accepts any 2D hierarchy object, so the
    // cast rejects an unset reference and objects of other classes, and the action then answers
    // false.
    auto screen = std::dynamic_pointer_cast<CFPQ8MoreGames>(m_moreGames.lock());
    if (!screen)
        return false;
    // Value 0 shows the panel and every other value hides it, so both 1 and -1 give
    // SetPanelShown(false).
    screen->SetPanelShown(m_action == 0);
    return true;
}

// --- log-in, log-out --------------------------------------------------------------------------

bool CFPServiceLoginAction::DoAction() {
    if (FeaturePackActionsCpp::IsSettling(*this))
        return true;
    // The settling guard comes first, so a run during settling answers true even while a log-in is
    // pending. Past it, this test keeps a second request from starting before the first has its
    // result.
    if (m_loginPending)
        return false;
    std::shared_ptr<IFeaturePackCredentials> credentials = FeaturePackActionsCpp::Credentials(m_service);
    // No request was started, so the failure actions fire directly and m_loginPending stays false,
    // which lets the next run try again.
    if (!credentials) {
        FireEventActions(FeaturePackActionsCpp::kFailureActions);
        return false;
    }
    // Set before Login, because the service may report its result immediately, inside the call.
    // Setting it afterwards would overwrite the reset in OnLoginResult and block every later
    // log-in of this action.
    m_loginPending = true;
    std::weak_ptr<CFPServiceLoginAction> weak = std::dynamic_pointer_cast<CFPServiceLoginAction>(GetSelfObject());
    credentials->Login([weak](bool success, const std::string& userName) {
        if (std::shared_ptr<CFPServiceLoginAction> self = weak.lock())
            self->OnLoginResult(success, userName);
    });
    return true;
}

void CFPServiceLoginAction::OnLoginResult(bool success, const std::string& userName) {
    // Cleared before any actions fire, so that an action in either list can run this log-in again,
    // for instance as a retry after a failure.
    m_loginPending = false;
    if (!success) {
        FireEventActions(FeaturePackActionsCpp::kFailureActions);
        return;
    }
    // Plain text: a user name is no text key and holds no references.
    if (auto label = std::dynamic_pointer_cast<CBaseLabel>(m_usernameLabel.lock()))
        label->SetText(userName);
    // Fired after the label is written, so the success actions already find the new user name in
    // it. A missing label, or a target that is no label, does not stop them.
    FireEventActions(FeaturePackActionsCpp::kSuccessActions);
}

bool CFPServiceLogoutAction::DoAction() {
    if (FeaturePackActionsCpp::IsSettling(*this))
        return true;
    return FeaturePackActionsCpp::CallService(FeaturePackActionsCpp::Credentials(m_service),
                                              [](IFeaturePackCredentials& credentials) { credentials.Logout(); });
}

// --- social posts -----------------------------------------------------------------------------

bool CFPPostToFacebookAction::DoAction() {
    if (FeaturePackActionsCpp::IsSettling(*this))
        return true;
    std::shared_ptr<IFeaturePackSocialService> service = FeaturePackActionsCpp::PostService();
    if (!service)
        return false;
    return service->Post(FeaturePackActionsCpp::PostText(m_message, *service));
}

bool CFPPostOnceToFacebookAction::DoAction() {
    if (FeaturePackActionsCpp::IsSettling(*this))
        return true;
    std::shared_ptr<IFeaturePackSocialService> service = FeaturePackActionsCpp::PostService();
    if (!service)
        return false;
    std::shared_ptr<INamedSettingsStore> store = OpenNamedSettingsStore(kStoreName);
    if (!store)
        return false;
    // A post already recorded counts as done: the action answers true without posting. The key
    // alone identifies it within the store, so two actions with the same key share one record even
    // if their messages differ.
    if (store->GetFlag(m_key, false))
        return true;
    const bool posted = service->Post(FeaturePackActionsCpp::PostText(m_message, *service));
    // The flag is set only after a successful post, so a failed one answers false and may be tried
    // again on a later run.
    if (posted)
        store->SetFlag(m_key, true);
    return posted;
}

} // namespace Orvex
