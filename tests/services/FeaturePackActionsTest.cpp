// The feature-pack conditions and actions, run by the action system in a
// real hierarchy under the engine root: with this platform's pack, and with
// a test pack whose services, credentials and social service record what
// they are asked; the two guards (the hierarchy settling, the project
// fast-forwarding), the rate prompt's choice of dialog, the login's pending
// flag and late results, and the posts.
#include "core/engine/Config.h"
#include "core/engine/Lorq.h"
#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/LogicClass.h"
#include "game/project/Project.h"
#include "game/project/ProjectAchievements.h"
#include "game/project/ProjectGameContent.h"
#include "gui/dialogs/Dialog.h"
#include "gui/widgets/BaseLabel.h"
#include "shim/win32/MessageBox.h"
#include "scene/hierarchy/Hierarchy.h"
#include "services/FeaturePack.h"
#include "services/FeaturePackActions.h"
#include "services/FeaturePackObjects.h"
#include "services/INamedSettingsStore.h"
#include "services/TestFeaturePack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

namespace FeaturePackActionsTest_ {

// The function-local static is one log shared by the recording services, list actions and screens,
// so a comparison with it checks the order of calls across them as well as the calls themselves.
// Entries outlive a test; SetUp clears them, and steps clear again before the part they judge.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

} // namespace FeaturePackActionsTest_

// An action of a list: writes its name down.
class TFPListAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(TFPListAction, CActionLogic)
public:
    bool DoAction() override {
        // The entry is built from the object's name, so a list action created as "Failed" is read
        // back as "action Failed".
        FeaturePackActionsTest_::Journal().push_back("action " + GetName());
        return true;
    }
};
ORVEX_REGISTER_ACTION(TFPListAction) {}

// A dialog that writes down where and how it is shown.
class TFPRateDialog : public CDialog {
    ORVEX_CLASS(TFPRateDialog, CDialog)
public:
    void ShowDialog(const std::shared_ptr<IHierarchy>& target, float fadeTime) override {
        // The base ShowDialog is not called: no dialog opens, and the two arguments are kept for
        // the test to compare.
        shownOver = target;
        fade = fadeTime;
    }
    std::shared_ptr<IHierarchy> shownOver;
    // A negative start value tells a dialog that was never shown from one shown with a fade of 0.
    float fade = -1.0f;
};
ORVEX_REGISTER_CLASS(TFPRateDialog, 0) {}

// An object whose one motion, when finished, fires the action it holds:
// the action runs while the hierarchy settles.
class TFPSettler : public CHierarchyObject {
    ORVEX_CLASS(TFPSettler, CHierarchyObject)
public:
    bool IsAnimating(float& remaining) override {
        // No remaining time is reported, yet the object counts as moving until FinishAnimations
        // has cleared the flag.
        remaining = 0.0f;
        return busy;
    }
    void FinishAnimations() override {
        // The flag drops before the action fires, so this object no longer reports a motion if it
        // is asked again from inside the action.
        busy = false;
        if (action)
            answer = action->Fire();
    }
    bool busy = true;
    std::shared_ptr<CActionLogic> action;
    // Fire's result is kept here because the hierarchy makes the call, not the test. It stays
    // false when no action was set.
    bool answer = false;
};
ORVEX_REGISTER_CLASS(TFPSettler, 0) {}

// The publisher screen's panel switch, as the more-games action drives it.
class TFPMoreGamesScreen : public CFPQ8MoreGames {
    ORVEX_CLASS(TFPMoreGamesScreen, CFPQ8MoreGames)
public:
    void SetPanelShown(bool shown) override {
        FeaturePackActionsTest_::Journal().push_back(shown ? "panel shown" : "panel hidden");
    }
};
ORVEX_REGISTER_CLASS(TFPMoreGamesScreen, 0) {}

namespace FeaturePackActionsTest_ {

using Strings = std::vector<std::string>;

class TRateMyApp final : public IRateMyAppService {
public:
    void NotifyAboutSignificantEvent(bool canPrompt) override {
        // The two spellings keep the argument visible: the guard test expects "significant
        // prompt", which proves that the action passes true.
        Journal().push_back(canPrompt ? "significant prompt" : "significant");
    }
    void PromptShown() override { Journal().push_back("prompt shown"); }
    void ShowNativePrompt() override { Journal().push_back("native prompt"); }
    void Rate() override { Journal().push_back("rate"); }
    bool WasRated() const override { return rated; }
    void Reset() override { Journal().push_back("reset"); }
    bool rated = false;
};

class TCredentials final : public IFeaturePackCredentials {
public:
    int32_t GetKind() const override { return kind; }
    // The callback is stored rather than answered, so a test decides when the result arrives, with
    // what values, and whether the action still exists by then.
    void Login(std::function<void(bool, const std::string&)> done) override {
        Journal().push_back("login");
        // Storing comes before the optional immediate answer, because that answer is given through
        // the stored copy. Each new Login overwrites the previous callback.
        pending = std::move(done);
        if (answerAtOnce)
            pending(true, "Ann");
    }
    void Logout() override { Journal().push_back("logout"); }
    bool IsLoggedIn() const override { return loggedIn; }
    int32_t kind = 0;
    bool loggedIn = false;
    // When set, the result is delivered inside Login, before the caller gets control back.
    bool answerAtOnce = false;
    std::function<void(bool, const std::string&)> pending;
};

class TSocial final : public IFeaturePackSocialService {
public:
    bool Post(const std::string& text) override {
        Journal().push_back("post " + text);
        return true;
    }
    std::string GetUserName() const override { return "Ann"; }
};

class TMoreGames final : public IMoreGamesService {
public:
    void ShowMoreGames() override { Journal().push_back("more games"); }
};

class TPack final : public OrvexTest::TTestFeaturePack {
public:
    std::shared_ptr<IRateMyAppService> GetRateMyAppService() override { return rate; }
    std::shared_ptr<IMoreGamesService> GetMoreGamesService() override { return moreGames; }
    std::shared_ptr<IFeaturePackSocialService> GetSocialService(
        const std::shared_ptr<IFeaturePackCredentials>& credentials) override {
        // Only kind 2 yields the social service. Null credentials are tested first, so a pack
        // without an entry for the kind gives null instead of a crash.
        return credentials && credentials->GetKind() == 2 ? social : nullptr;
    }
    std::shared_ptr<TRateMyApp> rate = std::make_shared<TRateMyApp>();
    // Starts empty, unlike the rate and social services, so the more-games action can first be
    // tried without a service.
    std::shared_ptr<TMoreGames> moreGames;
    std::shared_ptr<TSocial> social = std::make_shared<TSocial>();
};

// A project with its achievements part and a game content the test opens.
class TProject final : public CProject {
public:
    using CProject::OpenGameContent;
    // Handing out the test's own part lets a test read back the events an action queued through
    // the project.
    std::shared_ptr<CProject_Achievements> GetAchievements() const override { return part; }
    std::shared_ptr<CProject_Achievements> part = std::make_shared<CProject_Achievements>();
};

class FeaturePackActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Objects are created by class name below, so the registration has to be complete before
        // the first of them is asked for.
        ASSERT_TRUE(CompleteTypeRegistration());
        Journal().clear();
        m_root.Services().config = std::make_shared<CConfig>("absent-config.lorq");
        // The factory must be in place before CreateHierarchy is called. It makes a CHierarchy,
        // which is what the cast two steps below relies on.
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        // The root that was published before is remembered, and TearDown puts it back last.
        m_previous = SetEngineRoot(&m_root);
        m_hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        m_top = m_hierarchy->CreateNamedObject("Root", "CHierarchyRoot", nullptr);
        m_root.SetFeaturePack(m_pack);
        // Probe mode and its found flag are static in CActionLogic, so they would leak from one
        // test into the next. Both ends of the fixture clear them.
        CActionLogic::SetProbeMode(false);
        CActionLogic::ResetProbe();
    }
    void TearDown() override {
        CActionLogic::SetProbeMode(false);
        CActionLogic::ResetProbe();
        // The project is detached and the objects unloaded while the pack and the root are still
        // in place; only then is the pack taken away and the earlier root restored.
        m_hierarchy->SetProject(nullptr);
        m_hierarchy->Unload();
        m_root.SetFeaturePack(nullptr);
        SetEngineRoot(m_previous);
    }
    template <class T = CActionLogic>
    std::shared_ptr<T> Make(const std::string& cls, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        // Without a parent the object goes under the top object. An unknown class, or one that is
        // not a T, ends as a null pointer and a recorded failure, but the test itself goes on.
        auto object = std::dynamic_pointer_cast<T>(m_hierarchy->CreateNamedObject(name, cls, parent ? parent : m_top));
        EXPECT_NE(object, nullptr) << cls;
        return object;
    }
    // An action list under the owner's event, holding one recording action.
    void AddList(const std::shared_ptr<IHierarchyObject>& owner, const std::string& event, const std::string& action) {
        // The list is a plain object whose name is the event's name. That name is the link between
        // an action and its list, so it must match the event text exactly.
        auto list = m_hierarchy->CreateNamedObject(event, "CHierarchyObject", owner);
        m_hierarchy->CreateNamedObject(action, "TFPListAction", list);
    }
    // Values go in as text under the property's public name, so a renamed property or a failed
    // conversion shows up here. The assertions leave this helper only, not the calling test.
    static void Set(const std::shared_ptr<CRttiClass>& object, const char* name, const std::string& text) {
        std::shared_ptr<IProperty> property = object->FindProperty(name, std::string());
        ASSERT_NE(property, nullptr) << name;
        ASSERT_TRUE(property->SetString(text)) << name;
    }
    std::shared_ptr<TCredentials> AddCredentials(int32_t kind) {
        auto credentials = std::make_shared<TCredentials>();
        credentials->kind = kind;
        // The pack and the caller share the object, so a test can change its fields after the pack
        // has begun to hand it out. A second call for the same kind replaces the entry.
        m_pack->credentialsByKind[kind] = credentials;
        return credentials;
    }
    // The action fired while the hierarchy finishes its motions.
    bool FireWhileSettling(const std::shared_ptr<CActionLogic>& action) {
        // The action cannot simply be called here: it has to run from within FinishAllMotions, and
        // the settler is the object that carries it there.
        auto settler = Make<TFPSettler>("TFPSettler", "Settler");
        settler->action = action;
        m_hierarchy->FinishAllMotions(0);
        EXPECT_FALSE(settler->busy);
        // Deleting the settler frees its name for the next call and keeps its action from firing
        // again. The local pointer still holds the object, so the answer can be read afterwards.
        m_hierarchy->DeleteObject(settler);
        return settler->answer;
    }

    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<IHierarchyObject> m_top;
    std::shared_ptr<TPack> m_pack = std::make_shared<TPack>();
};

TEST_F(FeaturePackActionsTest, ThisPlatformHasNoCredentialsSoLoginLogoutAndPostsFail) {
    m_root.SetFeaturePack(CreateFeaturePack(FeaturePackImpl::kAllServices));
    // Kind 7 lies beyond the kinds the other tests fill, so a number without an entry must also
    // read as not logged in.
    for (int32_t kind : {0, 1, 2, 7}) {
        auto condition = Make<CCondition>("CFPIsServiceLoggedInCondition", "LoggedIn" + std::to_string(kind));
        Set(condition, "Service", std::to_string(kind));
        EXPECT_FALSE(condition->Check()) << kind;
    }
    auto login = Make("CFPServiceLoginAction", "Login");
    AddList(login, "On Failure Actions", "Failed");
    AddList(login, "On Success Actions", "Succeeded");
    // With no credentials there is nothing to wait for: the failure list runs within Fire, which
    // itself returns false, and the success list stays silent.
    EXPECT_FALSE(login->Fire());
    EXPECT_EQ(Journal(), Strings{"action Failed"});
    EXPECT_FALSE(Make("CFPServiceLogoutAction", "Logout")->Fire());
    auto post = Make("CFPPostToFacebookAction", "Post");
    Set(post, "Message", "Hello");
    EXPECT_FALSE(post->Fire());
    auto once = Make("CFPPostOnceToFacebookAction", "Once");
    Set(once, "Key", "first");
    EXPECT_FALSE(once->Fire());
    // The settings store cannot be opened here either, which on its own is enough to make the
    // post-once action fail, as the last test shows with credentials present.
    EXPECT_EQ(OpenNamedSettingsStore(CFPPostOnceToFacebookAction::kStoreName), nullptr);
    // This platform's more-games service shows nothing and answers true.
    EXPECT_TRUE(Make("CFPShowMoreGamesAction", "More")->Fire());
}

TEST_F(FeaturePackActionsTest, ConditionsReadTheServicesAndAreFalseWithoutThem) {
    auto rated = Make<CCondition>("CFPIsRatedCondition", "Rated");
    auto sent = Make<CCondition>("CFPIsNewsletterSentCondition", "Sent");
    auto loggedIn = Make<CCondition>("CFPIsServiceLoggedInCondition", "In");
    Set(loggedIn, "Service", "1");
    EXPECT_FALSE(rated->Check());
    EXPECT_FALSE(sent->Check()) << "no newsletter service";
    EXPECT_FALSE(loggedIn->Check()) << "no credentials";
    // The conditions already exist when the state changes, so the true answers below show that
    // Check asks the services at each call and keeps no earlier result.
    m_pack->rate->rated = true;
    AddCredentials(1)->loggedIn = true;
    EXPECT_TRUE(rated->Check());
    EXPECT_TRUE(loggedIn->Check());
    // Reverse turns the result round: the service is still logged in, and the answer becomes
    // false.
    Set(loggedIn, "Reverse", "1");
    EXPECT_FALSE(loggedIn->Check());

    // The newsletter of this platform's pack, through its actions.
    m_root.SetFeaturePack(CreateFeaturePack(FeaturePackImpl::kNewsletter));
    // This condition was made under the test pack, where it had no newsletter service. It now
    // reads the new pack, so the pack too is looked up at each check.
    EXPECT_FALSE(sent->Check());
    EXPECT_TRUE(Make("CFPDisplayNewsletterAction", "Display")->Fire());
    EXPECT_TRUE(sent->Check());
    EXPECT_TRUE(Make("CFPResetNewsletterAction", "Reset")->Fire());
    EXPECT_FALSE(sent->Check());
    EXPECT_FALSE(rated->Check()) << "no rate-my-app service";
    // This pack was made with the newsletter bit alone. An action whose service is absent returns
    // false, unlike a guarded action, which returns true without doing anything.
    EXPECT_FALSE(Make("CFPRateAction", "Rate")->Fire());
    EXPECT_FALSE(Make("CFPSupportAction", "Support")->Fire());
    EXPECT_FALSE(Make("CFPTellAFriendAction", "Tell")->Fire());
    // With no pack at all the actions must still fail quietly, before they reach for a service.
    m_root.SetFeaturePack(nullptr);
    EXPECT_FALSE(Make("CFPDisplayNewsletterAction", "NoPack")->Fire());
    EXPECT_FALSE(Make("CFPShowRatePromptAction", "NoPackPrompt")->Fire());
}

TEST_F(FeaturePackActionsTest, GuardsSkipWhileTheHierarchySettlesOrTheProjectFastForwards) {
    AddCredentials(0);
    // Kind 2 is needed for the social service that TPack gives out, while the login and logout
    // cases run with their Service property left unset.
    AddCredentials(2);
    struct SCase {
        const char* cls;
        // The post case expects "post " with its trailing space, because no message was set and
        // the recorder appends an empty text.
        const char* did;       // what a free run does
        bool skipsFastForward; // the fast-forward guard applies too
    };
    const SCase cases[] = {
        {"CFPShowRatePromptAction", "native prompt", true},
        {"CFPNotifyAboutSignificantEventAction", "significant prompt", true},
        {"CFPResetRateMyAppAction", "reset", true},
        {"CFPRateAction", "rate", false},
        {"CFPServiceLoginAction", "login", false},
        {"CFPServiceLogoutAction", "logout", false},
        {"CFPPostToFacebookAction", "post ", false},
    };
    auto project = std::make_shared<TProject>();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.cls);
        auto action = Make(c.cls, std::string("Guarded") + c.cls);
        Journal().clear();
        // A skipped action answers true, so the return value alone cannot tell a skip from a run.
        // The empty journal is the real proof.
        EXPECT_TRUE(FireWhileSettling(action)) << "settling: nothing, true";
        EXPECT_EQ(Journal(), Strings{});

        m_hierarchy->SetProject(project);
        ASSERT_TRUE(project->RequestFastForward(m_top, false));
        // Without this check the unguarded cases would pass even if no fast-forward were running,
        // and the guarded ones would fail for a misleading reason.
        ASSERT_TRUE(project->IsFastForwarding());
        EXPECT_TRUE(action->Fire());
        EXPECT_EQ(Journal(), c.skipsFastForward ? Strings{} : Strings{c.did});
        // Detaching the project takes the fast-forward away from the hierarchy, so the run below
        // meets neither guard.
        m_hierarchy->SetProject(nullptr);

        Journal().clear();
        // A new object is needed for the login case: the first one started a login during the
        // fast-forward that is never answered, and a pending login refuses the next Fire.
        auto fresh = Make(c.cls, std::string("Free") + c.cls);
        EXPECT_TRUE(fresh->Fire());
        EXPECT_EQ(Journal(), Strings{c.did});
    }
}

TEST_F(FeaturePackActionsTest, TheRatePromptChoosesTheNativeOrTheTargetDialogAndNeverCountsInAProbe) {
    auto dialog = Make<TFPRateDialog>("TFPRateDialog", "RateDialog");
    auto gone = Make<TFPRateDialog>("TFPRateDialog", "Gone");
    // The id is read while the object lives. After the deletion and the reset it is well formed
    // but leads to no object, which is the unresolved case.
    const std::string goneId = GuidToString(gone->GetId());
    m_hierarchy->DeleteObject(gone);
    gone.reset();
    struct SCase {
        const char* what;
        bool native;
        bool target;     // "Target Dialog" set
        bool resolvable; // and the dialog still there
        // "native prompt" is also the fallback for a missing or unresolved target. Only the last
        // case reaches the dialog, and there the service is told "prompt shown" instead.
        Strings did;
    };
    const SCase cases[] = {
        {"native, with a target", true, true, true, {"native prompt"}},
        {"in-game, no target", false, false, false, {"native prompt"}},
        {"in-game, unresolved target", false, true, false, {"native prompt"}},
        {"in-game dialog", false, true, true, {"prompt shown"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto prompt = Make<CFPShowRatePromptAction>("CFPShowRatePromptAction", std::string("Prompt ") + c.what);
        prompt->m_useNativeDialog = c.native;
        if (c.target)
            Set(prompt, "Target Dialog", c.resolvable ? GuidToString(dialog->GetId()) : goneId);
        // The dialog is shared by all cases, so an earlier showing must not count for a later one.
        dialog->shownOver.reset();
        Journal().clear();
        EXPECT_TRUE(prompt->Fire());
        EXPECT_EQ(Journal(), c.did);
        const bool shown = c.did == Strings{"prompt shown"};
        EXPECT_EQ(dialog->shownOver, shown ? std::static_pointer_cast<IHierarchy>(m_hierarchy) : nullptr);
        if (shown) {
            // The fade time comes from the action, an eighth of a second, and not from the dialog,
            // whose field started at -1.
            EXPECT_FLOAT_EQ(dialog->fade, 0.125f);
        }

        // A hint's probe never counts it and runs nothing.
        Journal().clear();
        // The found flag is cleared first, so a flag left by an earlier fire cannot spoil the
        // check. The mode goes off again right after the call, since the next case needs a real
        // run.
        CActionLogic::ResetProbe();
        CActionLogic::SetProbeMode(true);
        prompt->Fire();
        CActionLogic::SetProbeMode(false);
        EXPECT_FALSE(CActionLogic::WasActionFound());
        EXPECT_EQ(Journal(), Strings{});
    }
}

TEST_F(FeaturePackActionsTest, SupportMoreGamesAndTellAFriend) {
    // This platform's services (support, tell-a-friend, more games).
    m_root.SetFeaturePack(CreateFeaturePack(FeaturePackImpl::kAllServices));
    for (int32_t kind : {0, 1, 2, 3}) {
        auto support = Make("CFPSupportAction", "Support" + std::to_string(kind));
        Set(support, "Kind", std::to_string(kind));
        EXPECT_TRUE(support->Fire()) << kind;
    }

    // Tell-a-friend: the "Invite"/"Friend" event stamped with the play time.
    auto project = std::make_shared<TProject>();
    m_hierarchy->SetProject(project);
    auto tell = Make("CFPTellAFriendAction", "Tell");
    // The project has no game content yet, so there is no play time to read, and the event is
    // still queued, with a delay of 0.
    EXPECT_TRUE(tell->Fire());
    auto content = std::make_shared<CProject_GameContent>();
    project->OpenGameContent(content);
    // A play time of 1000 comes back as a delay of 1.0, so the action turns thousandths into whole
    // units on the way.
    content->SetPlayTime(1000);
    EXPECT_TRUE(tell->Fire());
    std::vector<SProjectEventRecord> posted = project->part->GetQueuedEvents();
    ASSERT_EQ(posted.size(), 2u);
    for (size_t i = 0; i < posted.size(); ++i) {
        EXPECT_EQ(posted[i].code, GAME_EVENT_INVITE);
        EXPECT_EQ(posted[i].value1, GAME_SUBJECT_FRIEND);
        // The flag is set for the first event too, which marks its 0 as a real stamp and not as an
        // absent one.
        EXPECT_EQ(posted[i].hasDelay, 1);
        EXPECT_FLOAT_EQ(posted[i].delay, i == 0 ? 0.0f : 1.0f);
    }
    m_hierarchy->SetProject(nullptr);

    // More games: the service first, else the dedicated publisher screen.
    m_root.SetFeaturePack(m_pack);
    auto screen = Make<CFPQ8MoreGames>("CFPQ8MoreGames", "MoreGames");
    for (int32_t action : {0, 1}) {
        auto more = Make<CFPShowMoreGamesAction>("CFPShowMoreGamesAction", "More" + std::to_string(action));
        Set(more, "Action", std::to_string(action));
        EXPECT_FALSE(more->Fire()) << "no service and no screen";
        Set(more, "Q8 More Games", GuidToString(screen->GetId()));
        // The screen alone is enough for success. The service added next must win over it,
        // although the screen property stays set.
        EXPECT_TRUE(more->Fire());
        m_pack->moreGames = std::make_shared<TMoreGames>();
        Journal().clear();
        EXPECT_TRUE(more->Fire());
        EXPECT_EQ(Journal(), Strings{"more games"});
        // The second round starts with the same claim of no service, so the one added in this
        // round has to go.
        m_pack->moreGames.reset();
    }
}

TEST_F(FeaturePackActionsTest, MoreGamesWithoutAServiceShowsOrHidesThePublisherScreen) {
    auto screen = Make<CFPQ8MoreGames>("TFPMoreGamesScreen", "Screen");
    // The value 5 is neither of the two ordinary choices. It hides the panel just as 1 does, so
    // only 0 means show.
    for (int32_t action : {0, 1, 5}) {
        auto more = Make<CFPShowMoreGamesAction>("CFPShowMoreGamesAction", "More" + std::to_string(action));
        more->m_action = action;
        Set(more, "Q8 More Games", GuidToString(screen->GetId()));
        Journal().clear();
        EXPECT_TRUE(more->Fire());
        EXPECT_EQ(Journal(), Strings{action == 0 ? "panel shown" : "panel hidden"});
    }
}

TEST_F(FeaturePackActionsTest, LoginWaitsForItsResultDropsLateOnesAndShowsTheUserNameAsTyped) {
    std::shared_ptr<TCredentials> credentials = AddCredentials(1);
    auto label = Make<CBaseLabel>("CBaseLabel", "Name");
    auto login = Make<CFPServiceLoginAction>("CFPServiceLoginAction", "Login");
    Set(login, "Service", "1");
    Set(login, "Username Label", GuidToString(label->GetId()));
    AddList(login, "On Success Actions", "Succeeded");
    AddList(login, "On Failure Actions", "Failed");

    EXPECT_TRUE(login->Fire());
    EXPECT_TRUE(login->IsLoginPending());
    // The refusal must come before the credentials are asked: a second Login would overwrite the
    // stored callback and lose the first result.
    EXPECT_FALSE(login->Fire()) << "a login is running";
    EXPECT_EQ(Journal(), Strings{"login"}) << "the credentials were asked once";

    // A user name equal to a text key, and one holding a reference, show
    // as typed.
    for (const char* name : {"GAME_TITLE", "$(GAME_TITLE)"}) {
        SCOPED_TRACE(name);
        Journal().clear();
        // The callback is copied out first, so a Login started while it runs could replace the
        // stored one without destroying the function being executed.
        std::function<void(bool, const std::string&)> done = credentials->pending;
        ASSERT_TRUE(done);
        done(true, name);
        EXPECT_FALSE(login->IsLoginPending());
        EXPECT_EQ(label->GetCaption(), name);
        // With the translate bit on, the label would treat the name as a text key and could show
        // the game's title in place of the user name.
        EXPECT_EQ(label->GetCustomWord() & CBaseLabel::kTranslateTextBit, 0u) << "plain text";
        EXPECT_EQ(Journal(), Strings{"action Succeeded"});
        // The result has cleared the pending flag, so a new login is accepted. It also leaves a
        // fresh callback for the next name and, after the last name, for the failure below.
        ASSERT_TRUE(login->Fire());
    }
    Journal().clear();
    credentials->pending(false, "");
    EXPECT_EQ(Journal(), Strings{"action Failed"});

    // A result after the action is gone changes nothing.
    ASSERT_TRUE(login->Fire());
    std::function<void(bool, const std::string&)> late = credentials->pending;
    m_hierarchy->DeleteObject(login);
    // The test's own pointer must go as well, or the action would outlive its deletion and the
    // late result would still find it.
    login.reset();
    Journal().clear();
    label->SetText("kept");
    late(true, "Late");
    EXPECT_EQ(Journal(), Strings{});
    EXPECT_EQ(label->GetCaption(), "kept");

    // A result during the call.
    credentials->answerAtOnce = true;
    // The answer now arrives before Login returns. A pending flag raised only after that call
    // would stay on for good, so its state after Fire is the point here.
    auto quick = Make<CFPServiceLoginAction>("CFPServiceLoginAction", "Quick");
    Set(quick, "Service", "1");
    AddList(quick, "On Success Actions", "QuickSucceeded");
    Journal().clear();
    EXPECT_TRUE(quick->Fire());
    EXPECT_FALSE(quick->IsLoginPending());
    EXPECT_EQ(Journal(), (Strings{"login", "action QuickSucceeded"}));
}

TEST_F(FeaturePackActionsTest, PostsResolveTheirMessageAndTheUserName) {
    AddCredentials(2);
    auto post = Make("CFPPostToFacebookAction", "Post");
    // The placeholder appears twice to show that every occurrence is replaced, not just the first.
    Set(post, "Message", "[Username] plays; [Username] wins");
    EXPECT_TRUE(post->Fire());
    EXPECT_EQ(Journal(), Strings{"post Ann plays; Ann wins"});
    // Without a settings store the post-once action never posts.
    Journal().clear();
    auto once = Make("CFPPostOnceToFacebookAction", "Once");
    Set(once, "Key", "first");
    Set(once, "Message", "Hi");
    // Credentials of kind 2 and the social service are both present, as the post above proved, so
    // the missing store is what stops this one.
    EXPECT_FALSE(once->Fire());
    EXPECT_EQ(Journal(), Strings{});
    m_pack->credentialsByKind.erase(2);
    EXPECT_FALSE(post->Fire()) << "no credentials of kind 2";
}

} // namespace FeaturePackActionsTest_
} // namespace Orvex
