// The feature pack through the engine root it is made for: the library's
// life, the services of this platform, the rate prompt with its dialog and
// message boxes (answered by script, watched through the message-box
// watcher), and the configuration values that never reach the file.
#include "core/engine/Config.h"
#include "core/engine/LocaleSystem.h"
#include "core/engine/Lorq.h"
#include "core/engine/ObjectLibrary.h"
#include "shim/win32/MessageBox.h"
#include "platform/windows/IHost.h"
#include "services/AchievementService.h"
#include "services/FeaturePack.h"
#include "services/WindowsServices.h"

#include "../core/engine/LocaleTestSupport.h"
#include "../shim/ShimTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace FeaturePackTest_ {

class THost final : public IHost {
public:
    // The address of a member serves as a handle that is not null and is unique to this host,
    // which is all the comparison with the library's window needs.
    void* GetWindowHandle() override { return &m_window; }
    int32_t GetClientWidth() override { return 1280; }
    int32_t GetClientHeight() override { return 768; }

private:
    int m_window = 0;
};

struct SBox {
    std::string text;
    std::string caption;
    uint32_t flags;
};

class FeaturePackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test publishes its own root, so one left over from elsewhere would make the checks
        // of an empty state meaningless.
        ASSERT_EQ(GetEngineRoot(), nullptr);
        // The watcher captures the fixture, so it must be replaced before the fixture dies. The
        // watcher and the answer found here are put back in TearDown.
        m_previousWatcher =
            Shim::SetMessageBoxWatcher([this](const std::string& text, const std::string& caption, uint32_t flags) {
                m_boxes.push_back({text, caption, flags});
            });
        // An answer of 0 means that none is scripted, so a dialog falls back to its own default.
        m_previousAnswer = Shim::SetScriptedDialogAnswer(0);
    }
    void TearDown() override {
        // The test's handle goes first and then the root's, so the library can undo its work while
        // the root is still published and alive. Only after that is the root withdrawn and
        // destroyed.
        m_library.reset();
        if (m_root)
            m_root->ReleaseObjectLibraries();
        SetEngineRoot(nullptr);
        m_root.reset();
        Shim::SetScriptedDialogAnswer(m_previousAnswer);
        Shim::SetMessageBoxWatcher(std::move(m_previousWatcher));
    }

    // A published root with a configuration file of these options and the
    // game's two titles, and the feature-pack library made for it.
    void Start(const std::string& options = "") {
        OrvexTest::WriteWholeFile(ConfigPath(), "<?xml version=\"1.0\"?>\n<CONFIG>\n" + options + "</CONFIG>\n");
        // These bytes are the reference for the later check that the values the services save stay
        // in memory.
        m_configBytes = OrvexTest::ReadWholeFile(ConfigPath());
        auto texts = std::make_shared<LocaleTestSupport::CMemoryLocaleServices>();
        texts->dictionaries = "text.xml";
        texts->files["text.xml"] =
            LocaleTestSupport::Sheet({{"TITLE_OF_THE_GAME_SHORT", "Orvex"}, {"TITLE_OF_THE_GAME", "The Orvex Tale"}});
        SLorqServices services;
        services.host = &m_host;
        services.config = std::make_shared<CConfig>(ConfigPath());
        services.localeSystem = CreateLocaleSystem(texts);
        m_root = std::make_unique<CLorq>(std::move(services));
        // The root is published before the library is made for it, so code that asks for the
        // engine root during the making finds this one.
        SetEngineRoot(m_root.get());
        m_library = CreateFeaturePackLibrary(m_root.get());
        ASSERT_NE(m_library, nullptr);
        // From here the root shares ownership of the library. Letting it go takes both a reset of
        // m_library and a ReleaseObjectLibraries call.
        m_root->RegisterObjectLibraries(m_library);
        m_pack = m_root->GetFeaturePack();
        ASSERT_NE(m_pack, nullptr);
    }
    std::string ConfigPath() const { return m_folder / "svc.lorq"; }
    std::string Value(const char* key) {
        // The value is read from the live configuration, not from the file. It stays empty when
        // GetString writes nothing.
        std::string value;
        m_root->GetConfig()->GetString(key, value);
        return value;
    }

    OrvexTest::TempFolder m_folder;
    THost m_host;
    std::unique_ptr<CLorq> m_root;
    std::shared_ptr<FeaturePackObjectsLibrary> m_library;
    // This is an additional owner of the pack, so a test that watches the pack's end has to reset
    // it too.
    std::shared_ptr<IFeaturePack> m_pack;
    std::string m_configBytes;
    std::vector<SBox> m_boxes;
    Shim::MessageBoxWatcher m_previousWatcher;
    int32_t m_previousAnswer = 0;
};

TEST_F(FeaturePackTest, TheLibraryExistsOnceAndGivesTheRootItsPackUntilItGoes) {
    // The maker runs once per library: a second library is refused before.
    int made = 0;
    // Setting null is the way to learn the current maker, since the setter returns the one it
    // replaces. The wrapper then counts the calls and passes them on.
    FeaturePackMaker maker = SetFeaturePackMaker(nullptr);
    SetFeaturePackMaker([&made, maker](ILorq* root) {
        ++made;
        return maker(root);
    });
    Start();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(m_library->GetName(), "FeaturePack");
    EXPECT_EQ(GetFeaturePackLibrary(), m_library);
    EXPECT_EQ(GetFeaturePackEngineRoot(), m_root.get());
    EXPECT_EQ(GetFeaturePackHostWindow(), m_host.GetWindowHandle());

    EXPECT_EQ(CreateFeaturePackLibrary(m_root.get()), nullptr);
    // The count stays at 1, so the refusal happens before a second pack is built and the first one
    // keeps its place in the root.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(m_root->GetFeaturePack(), m_pack);
    // The wrapper refers to a local counter, so the plain maker is put back before the test ends.
    SetFeaturePackMaker(maker);

    // The pack is also the root's dashboard provider and achievement-service
    // manager.
    auto* pack = dynamic_cast<FeaturePackImpl*>(m_pack.get());
    ASSERT_NE(pack, nullptr);
    ASSERT_NE(m_root->Services().dashboardProvider, nullptr);
    EXPECT_EQ(m_root->Services().dashboardProvider->GetDashboardService(), m_pack->GetDashboardService());
    // The cast selects the pack's manager base. With several bases its address may differ from
    // that of the whole object, so the comparison has to be made on the same type.
    EXPECT_EQ(m_root->GetAchievementServiceManager().get(), static_cast<IAchievementServiceManager*>(pack));

    // The root's teardown releases the library, which takes everything back.
    std::weak_ptr<IFeaturePack> watched = m_pack;
    m_pack.reset();
    m_library.reset();
    m_root->ReleaseObjectLibraries();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(m_root->GetFeaturePack(), nullptr);
    EXPECT_EQ(m_root->Services().dashboardProvider, nullptr);
    EXPECT_EQ(m_root->GetAchievementServiceManager(), nullptr);
    EXPECT_EQ(GetFeaturePackLibrary(), nullptr);
    EXPECT_EQ(GetFeaturePackEngineRoot(), nullptr);
    EXPECT_EQ(GetFeaturePackHostWindow(), nullptr);

    // Once it is gone a new library may be made.
    m_library = CreateFeaturePackLibrary(m_root.get());
    EXPECT_NE(m_library, nullptr);
    // This library was not registered with the root, yet the root has a pack again: making the
    // library installs it, not the registration.
    EXPECT_NE(m_root->GetFeaturePack(), nullptr);
}

TEST_F(FeaturePackTest, ThisPlatformHasTheSevenServicesTheNullAchievementServiceAndNoCredentials) {
    Start();
    EXPECT_NE(m_pack->GetDashboardService(), nullptr);
    EXPECT_NE(m_pack->GetRateMyAppService(), nullptr);
    EXPECT_NE(m_pack->GetSupportService(), nullptr);
    EXPECT_NE(m_pack->GetMoreGamesService(), nullptr);
    ASSERT_NE(m_pack->GetTellAFriendService(), nullptr);
    EXPECT_TRUE(m_pack->GetTellAFriendService()->TellAFriend());

    std::shared_ptr<IAdService> ads = m_pack->GetAdService();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->GetWidth(), 768);
    EXPECT_EQ(ads->GetHeight(), 75);
    EXPECT_EQ(ads->GetPlacement(), 0);
    ads->SetPlacement(2);
    EXPECT_EQ(ads->GetPlacement(), 2);

    std::shared_ptr<INewsletterService> newsletter = m_pack->GetNewsletterService();
    ASSERT_NE(newsletter, nullptr);
    EXPECT_EQ(newsletter->AddListener([] {}), 0);
    newsletter->RemoveListener(0);
    EXPECT_FALSE(newsletter->WasSent());
    newsletter->Display();
    EXPECT_TRUE(newsletter->WasSent());
    // The flag goes into the configuration as text at once, under its dotted key, and Reset writes
    // "0" rather than removing it.
    EXPECT_EQ(Value("Newsletter.WasSent"), "1");
    newsletter->Reset();
    EXPECT_FALSE(newsletter->WasSent());
    EXPECT_EQ(Value("Newsletter.WasSent"), "0");

    // Empty credentials stand for kind 0, whose achievement service is the
    // null one; no kind has credentials or a social service.
    std::shared_ptr<IAchievementService> achievements = m_pack->GetAchievementService(nullptr);
    ASSERT_NE(achievements, nullptr);
    EXPECT_NE(dynamic_cast<NullAchievementService*>(achievements.get()), nullptr);
    // The values -1 and 1000 lie outside the usual kinds and must give null as well, so a kind
    // cannot be used as an unchecked index.
    for (int32_t kind : {0, 1, 2, -1, 1000}) {
        EXPECT_EQ(m_pack->GetCredentials(kind), nullptr) << kind;
    }
    EXPECT_EQ(m_pack->GetSocialService(nullptr), nullptr);

    // As the root's manager: kind 0 has a provider with the null service,
    // which is neither enabled nor active; other kinds have none.
    std::shared_ptr<IAchievementServiceManager> manager = m_root->GetAchievementServiceManager();
    ASSERT_NE(manager, nullptr);
    std::shared_ptr<IAchievementServiceProvider> provider = manager->GetProvider(0);
    ASSERT_NE(provider, nullptr);
    // The provider hands out the very object that the pack returned for empty credentials, not a
    // second null service.
    EXPECT_EQ(provider->GetService(), achievements);
    EXPECT_FALSE(provider->IsEnabled());
    EXPECT_FALSE(achievements->IsActive());
    EXPECT_EQ(achievements->GetUserId(), "");
    EXPECT_FALSE(achievements->KeepsAchievements());
    EXPECT_EQ(manager->GetProvider(7), nullptr);

    // Without the achievements bit the record of kind 0 stays empty.
    std::shared_ptr<FeaturePackImpl> bare = CreateFeaturePack(FeaturePackImpl::kAllServices & ~0x200);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetAchievementService(nullptr), nullptr);
    EXPECT_TRUE(bare->HasKind(0));
    EXPECT_NE(bare->GetRateMyAppService(), nullptr);
    // A mask of 0 still makes a pack, so the service getters must answer null by themselves.
    std::shared_ptr<FeaturePackImpl> none = CreateFeaturePack(0);
    EXPECT_EQ(none->GetDashboardService(), nullptr);
    EXPECT_EQ(none->GetMoreGamesService(), nullptr);
}

// One significant event of the rate service: the answer the prompt gets, and
// what must follow.
struct SRateStep {
    bool canPrompt;
    int32_t answer; // the prompt's scripted answer
    bool prompts;
    // This and the fields after it are the state expected once the event is over, so they carry on
    // from one step to the next.
    int32_t count;
    bool neverAgain;
    bool rated;
};

void PlayRateSteps(const std::vector<SRateStep>& steps, std::vector<SBox>& boxes, IRateMyAppService& service,
                   const std::function<std::string(const char*)>& value) {
    // The counters are not part of the interface. A service of another type makes the reference
    // cast throw, which fails the test at once.
    auto& rate = dynamic_cast<RateMyAppService&>(service);
    for (size_t i = 0; i < steps.size(); ++i) {
        const SRateStep& step = steps[i];
        SCOPED_TRACE("event " + std::to_string(i + 1));
        // Only the boxes of this event may count, and the answer has to be scripted before the
        // event, because the prompt is answered within the call.
        boxes.clear();
        Shim::SetScriptedDialogAnswer(step.answer);
        service.NotifyAboutSignificantEvent(step.canPrompt);
        // A prompt shows one box, and the "rate" answer adds a thank-you box: 1 + 1 = 2. With any
        // other answer it stays at 1, and without a prompt at 0.
        size_t expectedBoxes = step.prompts ? 1 : 0;
        if (step.prompts && step.answer == RateMyAppService::kRateCommand)
            ++expectedBoxes;
        // The checks below index into the list, so a wrong number of boxes must stop here.
        ASSERT_EQ(boxes.size(), expectedBoxes);
        if (step.prompts) {
            EXPECT_EQ(boxes[0].caption, "Rate Orvex");
            EXPECT_EQ(boxes[0].text, "Are you enjoying The Orvex Tale? Please take a moment to rate this game.");
        }
        if (expectedBoxes == 2) {
            EXPECT_EQ(boxes[1].text, "Game was rated.\nSplendid!");
            EXPECT_EQ(boxes[1].caption, "Rate Orvex");
            EXPECT_EQ(boxes[1].flags, Shim::MB_ICONINFORMATION);
        }
        EXPECT_EQ(rate.GetSignificantEventCount(), step.count);
        EXPECT_EQ(rate.IsNeverPromptAgain(), step.neverAgain);
        EXPECT_EQ(service.WasRated(), step.rated);
        // Saved after every event.
        EXPECT_EQ(value("RateMyApp.SignificantEventCount"), std::to_string(step.count));
        EXPECT_EQ(value("RateMyApp.NeverPromptAgain"), step.neverAgain ? "1" : "0");
        EXPECT_EQ(value("RateMyApp.WasRated"), step.rated ? "1" : "0");
    }
}

TEST_F(FeaturePackTest, RateMyAppPromptsFromTheThresholdOnUntilThePlayerSaysNever) {
    Start();
    std::shared_ptr<IRateMyAppService> service = m_pack->GetRateMyAppService();
    ASSERT_NE(service, nullptr);
    const int32_t later = RateMyAppService::kLaterCommand;
    const int32_t rate = RateMyAppService::kRateCommand;
    // Cancelling the prompt counts as "never". In the first two steps below it is scripted but has
    // no effect, since 1 and 2 are under the threshold of 3 and no prompt reads it.
    const int32_t never = Shim::IDCANCEL;
    // {can prompt, answer, prompts, count, never again, rated}
    PlayRateSteps({{true, never, false, 1, false, false},
                   {true, never, false, 2, false, false},
                   {true, later, true, 3, false, false}, // "later" changes nothing
                   {true, later, true, 4, false, false}, // and the next one asks again
                   {true, rate, true, 5, false, true},
                   {false, never, false, 6, false, true}, // counted and saved, not asked
                   {true, later, true, 7, false, true},   // asked again after rating
                   {true, never, true, 8, true, true},
                   {true, rate, false, 9, true, true}},
                  m_boxes, *service, [this](const char* key) { return Value(key); });
    // The file names no threshold, so this is the default, written to the configuration together
    // with the counters.
    EXPECT_EQ(Value("RateMyApp.SignificantEventTreshold"), "3");
}

TEST_F(FeaturePackTest, AnEventThatMayNotPromptStillCountsSoTheNextPromptsAtOnce) {
    Start();
    std::shared_ptr<IRateMyAppService> service = m_pack->GetRateMyAppService();
    // The third event reaches the threshold but may not prompt. The fourth asks because 4 is at
    // least 3, so a test for equality would miss it.
    const int32_t later = RateMyAppService::kLaterCommand;
    PlayRateSteps({{false, later, false, 1, false, false},
                   {false, later, false, 2, false, false},
                   {false, later, false, 3, false, false},
                   {true, later, true, 4, false, false}},
                  m_boxes, *service, [this](const char* key) { return Value(key); });
}

TEST_F(FeaturePackTest, TheServiceStartsFromTheConfigurationAndResetKeepsItsThreshold) {
    // Nested options join their names with a dot, so the inner count is read as
    // RateMyApp.SignificantEventCount, just as the newsletter flag is given in its flat dotted
    // form.
    Start("  <OPTION NAME=\"RateMyApp\">\n"
          "    <OPTION NAME=\"SignificantEventTreshold\">5</OPTION>\n"
          "    <OPTION NAME=\"SignificantEventCount\">3</OPTION>\n"
          "    <OPTION NAME=\"WasRated\"></OPTION>\n"
          "  </OPTION>\n"
          "  <OPTION NAME=\"Newsletter.WasSent\">1</OPTION>\n");
    auto& rate = dynamic_cast<RateMyAppService&>(*m_pack->GetRateMyAppService());
    EXPECT_EQ(rate.GetSignificantEventThreshold(), 5);
    EXPECT_EQ(rate.GetSignificantEventCount(), 3);
    EXPECT_FALSE(rate.WasRated()) << "an empty value leaves the default";
    EXPECT_TRUE(m_pack->GetNewsletterService()->WasSent());

    const int32_t later = RateMyAppService::kLaterCommand;
    // The count goes on from the configured 3: the first event makes it 4, below 5, and stays
    // silent; the second makes it 5 and asks.
    PlayRateSteps({{true, later, false, 4, false, false},
                   {true, RateMyAppService::kRateCommand, true, 5, false, true},
                   {true, Shim::IDCANCEL, true, 6, true, true}},
                  m_boxes, rate, [this](const char* key) { return Value(key); });

    m_boxes.clear();
    rate.Reset();
    EXPECT_FALSE(rate.WasRated());
    EXPECT_FALSE(rate.IsNeverPromptAgain());
    EXPECT_EQ(rate.GetSignificantEventCount(), 0);
    // Reset clears the count and both flags but reads the threshold from the configuration, where
    // it is still 5.
    EXPECT_EQ(rate.GetSignificantEventThreshold(), 5);
    EXPECT_EQ(Value("RateMyApp.SignificantEventTreshold"), "5");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "Rate service was reverted to initial state.");
    EXPECT_EQ(m_boxes[0].caption, "Rate Orvex");

    // Reset takes what the configuration says meanwhile.
    m_root->GetConfig()->SetInt("RateMyApp.SignificantEventTreshold", 1);
    rate.Reset();
    EXPECT_EQ(rate.GetSignificantEventThreshold(), 1);
    // A threshold of 1 asks at every event.
    m_boxes.clear();
    Shim::SetScriptedDialogAnswer(RateMyAppService::kLaterCommand);
    rate.NotifyAboutSignificantEvent(true);
    rate.NotifyAboutSignificantEvent(true);
    EXPECT_EQ(m_boxes.size(), 2u);

    // Nothing of it reached the configuration file.
    m_library.reset();
    m_root->ReleaseObjectLibraries();
    EXPECT_EQ(OrvexTest::ReadWholeFile(ConfigPath()), m_configBytes);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        ++files;
    // The one file is the configuration itself. A second would be a backup or temporary copy left
    // beside it.
    EXPECT_EQ(files, 1u);
}

TEST_F(FeaturePackTest, AnUnattendedPromptAnswersLaterAndTheDialogSeesItsMessagesInOrder) {
    Start();
    auto& rate = dynamic_cast<RateMyAppService&>(*m_pack->GetRateMyAppService());
    // No scripted answer: the template's own, "later".
    Shim::SetScriptedDialogAnswer(0);
    // Called directly, the prompt appears with a count of 0: the threshold is weighed by the event
    // notification, not here.
    rate.ShowNativePrompt();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_FALSE(rate.IsNeverPromptAgain());
    EXPECT_FALSE(rate.WasRated());

    // The procedure: FALSE for messages other than its two, TRUE for every
    // command, known or not.
    EXPECT_EQ(rate.HandleDialogMessage(nullptr, 0x000F, 0), 0);
    // The command 4711 is reported as handled although it matches no button, and the two checks
    // below make sure that it changes neither flag.
    EXPECT_EQ(rate.HandleDialogMessage(nullptr, Shim::WM_COMMAND, 4711), 1);
    EXPECT_FALSE(rate.IsNeverPromptAgain());
    EXPECT_FALSE(rate.WasRated());
}

} // namespace FeaturePackTest_
} // namespace Orvex
