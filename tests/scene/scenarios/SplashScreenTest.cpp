// The splash screen: its list read from the variables file, the fade-in,
// hold and fade-out of each screen over its backdrop, clicks that skip, and
// the "OnEnd" actions; through the real engine root, hierarchy, renderer
// and drawables.
#include "Scene2DTestSupport.h"

#include "core/engine/JSONManager.h"
#include "graphics/GfxImage2D.h"
#include "scene/scenarios/ScenarioPlayTestSupport.h"
#include "scene/scenarios/SplashScreen.h"

namespace Scene2DTest {

class SplashScreenTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        EventJournal().clear();
    }

    // The variables file holds the text (none when it is empty).
    void Variables(const std::string& text) {
        auto json = std::make_shared<CJSONManager>([] { return std::string("en"); });
        if (!text.empty()) {
            ASSERT_TRUE(json->LoadText(text));
        }
        root->Services().jsonManager = json;
    }

    // A loaded splash screen of 1280 x 768 in a scene, with one journal
    // action in its "OnEnd" list; the hierarchy is active, not yet entered.
    std::shared_ptr<CSplashScreen> MakeSplash() {
        auto scene = MakeScene();
        auto splash = Create<CSplashScreen>(*hierarchy, "Splash", "CSplashScreen", scene);
        if (!splash)
            return nullptr;
        splash->SetWidth(1280.0f);
        splash->SetHeight(768.0f);
        Create<TJournalAction>(*hierarchy, "OnEnd_1", "TJournalAction", splash);
        splash->OnLoaded();
        hierarchy->Activate();
        return splash;
    }

    static std::shared_ptr<CGfxImage2D> Image(const std::shared_ptr<IGfxObject2D>& item) {
        return std::dynamic_pointer_cast<CGfxImage2D>(item);
    }
    static bool Visible(const std::shared_ptr<IGfxObject2D>& item) { return item && item->GetVisible(); }

    bool Ended() const { return EventJournal() == std::vector<std::string>{"OnEnd_1"}; }

    void Step(float seconds) { hierarchy->Update(seconds); }
};

TEST_F(SplashScreenTest, EntriesTakeTheirDefaultsAndReadWhatIsGiven) {
    Variables(R"({"splashscreen": [
        {"image": "a.png"},
        {"in": "0.25", "out": "2", "hold": "3.5", "background": "1:0.5:0:1", "skippable": "0", "image": "b.png"},
        {"skippable": "true", "hold": "inf", "in": "nan"},
        {"skippable": "TRUE"},
        {"skippable": "yes"},
        {"skippable": "1"},
        {"background": "1:1:1", "in": "", "hold": "x"},
        {"background": "", "out": "0"}]})");
    auto splash = MakeSplash();
    ASSERT_TRUE(splash);
    const std::vector<SSplashEntry>& entries = splash->GetEntries();
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0].fadeIn, 0.5f);
    EXPECT_EQ(entries[0].fadeOut, 0.5f);
    EXPECT_EQ(entries[0].hold, 1.0f);
    EXPECT_EQ(entries[0].background, (color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(entries[0].skippable);
    EXPECT_EQ(entries[0].image, "a.png");
    EXPECT_EQ(entries[1].fadeIn, 0.25f);
    EXPECT_EQ(entries[1].fadeOut, 2.0f);
    EXPECT_EQ(entries[1].hold, 3.5f);
    EXPECT_EQ(entries[1].background, (color{1.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_FALSE(entries[1].skippable);
    EXPECT_EQ(entries[1].image, "b.png");
    // A time that is no finite number keeps its default: a screen held for
    // ever would hold the game.
    EXPECT_EQ(entries[2].hold, 1.0f);
    EXPECT_EQ(entries[2].fadeIn, 0.5f);
    EXPECT_TRUE(entries[2].skippable);
    EXPECT_TRUE(entries[2].image.empty());
    EXPECT_TRUE(entries[3].skippable);
    EXPECT_FALSE(entries[4].skippable);
    EXPECT_TRUE(entries[5].skippable);
    // A colour with a separator missing is fully transparent, not the
    // default; an empty text keeps the default; an unreadable number is 0.
    EXPECT_EQ(entries[6].background, (color{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(entries[6].fadeIn, 0.5f);
    EXPECT_EQ(entries[6].hold, 0.0f);
    EXPECT_EQ(entries[7].background, (color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(entries[7].fadeOut, 0.0f);

    // Every after-load reads the list afresh instead of adding to it.
    splash->OnLoaded();
    splash->OnLoaded();
    EXPECT_EQ(splash->GetEntries().size(), 8u);
    EXPECT_EQ(splash->GetEntries()[1].image, "b.png");

    // The drawables: the backdrop first (drawn below), opaque, white; the
    // logo above it, blended.
    ASSERT_EQ(splash->GetGfxItems().size(), 2u);
    EXPECT_EQ(splash->GetGfxItems()[0], splash->GetBackdrop());
    EXPECT_EQ(splash->GetGfxItems()[1], splash->GetLogo());
    EXPECT_EQ(Image(splash->GetBackdrop())->GetImageName(), CSplashScreen::kBackdropTexture);
    EXPECT_EQ(splash->GetBackdrop()->GetBlendMode(), 0);
    EXPECT_EQ(splash->GetLogo()->GetBlendMode(), 1);
}

TEST_F(SplashScreenTest, WithoutAListEnteringRunsOnEndAtOnce) {
    for (const char* text : {"", R"({"other": [{"image": "a.png"}]})", R"({"splashscreen": []})"}) {
        EventJournal().clear();
        Variables(text);
        auto splash = MakeSplash();
        ASSERT_TRUE(splash);
        EXPECT_TRUE(EventJournal().empty()) << text;
        hierarchy->Enter();
        EXPECT_TRUE(Ended()) << text;
        EXPECT_FALSE(Visible(splash->GetLogo())) << text;
        EXPECT_FALSE(Visible(splash->GetBackdrop())) << text;
    }
    // No variables at all reads no list either.
    EventJournal().clear();
    root->Services().jsonManager.reset();
    auto splash = MakeSplash();
    hierarchy->Enter();
    EXPECT_TRUE(splash->GetEntries().empty());
    EXPECT_TRUE(Ended());
}

TEST_F(SplashScreenTest, AnImageAloneFadesInOnBlackHoldsAndFadesOut) {
    Variables(R"({"splashscreen": [{"image": "logo.png"}]})");
    auto splash = MakeSplash();
    ASSERT_TRUE(splash);
    hierarchy->Enter();
    auto logo = Image(splash->GetLogo());
    auto backdrop = Image(splash->GetBackdrop());
    ASSERT_TRUE(logo && backdrop);
    EXPECT_EQ(logo->GetImageName(), "logo.png");
    EXPECT_TRUE(Visible(splash->GetLogo()));
    EXPECT_TRUE(Visible(splash->GetBackdrop()));
    EXPECT_EQ(*backdrop->GetColor(), (color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(splash->GetColor().a, 0.0f);
    EXPECT_TRUE(splash->IsFading());
    EXPECT_TRUE(splash->IsFadingIn());

    // 0.5 s in: the logo fades with the widget, the backdrop stays opaque.
    Step(0.25f);
    EXPECT_EQ(splash->GetColor().a, 0.5f);
    hierarchy->Draw();
    EXPECT_EQ(logo->GetColor()->a, 0.5f);
    EXPECT_EQ(*backdrop->GetColor(), (color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(splash->IsHolding());
    Step(0.25f);
    EXPECT_EQ(splash->GetColor().a, 1.0f);
    // The step in which the fade-in ended counts toward the hold.
    EXPECT_TRUE(splash->IsHolding());
    EXPECT_EQ(splash->GetHoldTimer(), 0.25f);

    // 1 s of hold, then the fade-out of 0.5 s.
    Step(0.25f);
    Step(0.25f);
    EXPECT_TRUE(splash->IsHolding());
    EXPECT_FALSE(splash->IsFading());
    Step(0.25f);
    EXPECT_FALSE(splash->IsHolding());
    EXPECT_TRUE(splash->IsFading());
    EXPECT_FALSE(splash->IsFadingIn());
    Step(0.25f);
    EXPECT_EQ(splash->GetColor().a, 0.5f);
    EXPECT_TRUE(EventJournal().empty());
    Step(0.25f);
    EXPECT_TRUE(Ended());
    EXPECT_FALSE(splash->IsVisibleFlagSet());
    EXPECT_FALSE(Visible(splash->GetLogo()));
    EXPECT_FALSE(Visible(splash->GetBackdrop()));
    EXPECT_TRUE(logo->GetImageName().empty());
    EXPECT_EQ(splash->GetCurrentIndex(), 1);

    // Entering again starts over from the first screen.
    hierarchy->Leave();
    EventJournal().clear();
    hierarchy->Enter();
    EXPECT_EQ(splash->GetCurrentIndex(), 0);
    EXPECT_TRUE(splash->IsFadingIn());
    EXPECT_TRUE(splash->IsVisibleFlagSet());
    EXPECT_EQ(logo->GetImageName(), "logo.png");
    EXPECT_TRUE(EventJournal().empty());
}

TEST_F(SplashScreenTest, AClickDuringTheHoldMovesOnOneUpdateLater) {
    Variables(R"({"splashscreen": [{"image": "one.png", "hold": "10"},
                                    {"image": "two.png", "background": "1:1:1:1"}]})");
    auto splash = MakeSplash();
    hierarchy->Enter();
    Step(0.5f);
    ASSERT_TRUE(splash->IsHolding());
    splash->OnMouseClick(CLICK_LEFT, vec2{10.0f, 10.0f});
    // A fade-out of no time: it ends at the next update.
    EXPECT_TRUE(splash->IsFading());
    EXPECT_EQ(splash->GetCurrentIndex(), 0);
    Step(0.01f);
    EXPECT_EQ(splash->GetCurrentIndex(), 1);
    EXPECT_TRUE(splash->IsFadingIn());
    EXPECT_FALSE(splash->IsHolding());
    EXPECT_EQ(Image(splash->GetLogo())->GetImageName(), "two.png");
    // Four ones give a white backdrop.
    EXPECT_EQ(*Image(splash->GetBackdrop())->GetColor(), (color{1.0f, 1.0f, 1.0f, 1.0f}));

    // A click while the next screen fades in completes the fade-in and cuts
    // the hold short; a click while it fades out completes the fade-out.
    splash->OnMouseClick(CLICK_TOUCH, vec2{});
    EXPECT_EQ(splash->GetColor().a, 1.0f);
    EXPECT_FALSE(splash->IsHolding());
    EXPECT_TRUE(splash->IsFading());
    EXPECT_EQ(splash->GetCurrentIndex(), 1);
    splash->OnMouseClick(CLICK_RIGHT, vec2{});
    EXPECT_TRUE(Ended());
    EXPECT_EQ(splash->GetCurrentIndex(), 2);
    // After the end clicks and updates change nothing: "OnEnd" ran once.
    splash->OnMouseClick(CLICK_LEFT, vec2{});
    Step(1.0f);
    Step(1.0f);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(splash->GetCurrentIndex(), 2);
}

TEST_F(SplashScreenTest, AScreenThatIsNotSkippableIgnoresClicks) {
    for (const char* skippable : {"0", "false", "no"}) {
        Variables(std::string(R"({"splashscreen": [{"image": "a.png", "skippable": ")") + skippable + R"("}]})");
        auto splash = MakeSplash();
        hierarchy->Enter();
        // While fading in, ...
        Step(0.25f);
        splash->OnMouseClick(CLICK_LEFT, vec2{});
        EXPECT_EQ(splash->GetColor().a, 0.5f) << skippable;
        EXPECT_TRUE(splash->IsFadingIn()) << skippable;
        // ... while holding ...
        Step(0.25f);
        ASSERT_TRUE(splash->IsHolding()) << skippable;
        splash->OnMouseClick(CLICK_LEFT, vec2{});
        EXPECT_FALSE(splash->IsFading()) << skippable;
        Step(0.25f);
        EXPECT_TRUE(splash->IsHolding()) << skippable;
        EXPECT_EQ(splash->GetCurrentIndex(), 0) << skippable;
    }
}

TEST_F(SplashScreenTest, ChangingTheSizeResizesBothImagesAtOnce) {
    Variables(R"({"splashscreen": [{"image": "a.png"}]})");
    auto splash = MakeSplash();
    EXPECT_EQ(Image(splash->GetLogo())->GetWidth(), 1280.0f);
    EXPECT_EQ(Image(splash->GetBackdrop())->GetHeight(), 768.0f);
    ASSERT_TRUE(splash->FindProperty("Width", "")->SetFloat(640.0f));
    EXPECT_EQ(Image(splash->GetLogo())->GetWidth(), 640.0f);
    EXPECT_EQ(Image(splash->GetBackdrop())->GetWidth(), 640.0f);
    ASSERT_TRUE(splash->FindProperty("Height", "")->SetFloat(100.0f));
    EXPECT_EQ(Image(splash->GetLogo())->GetHeight(), 100.0f);
    EXPECT_EQ(Image(splash->GetBackdrop())->GetHeight(), 100.0f);
    // Hiding the widget hides both.
    splash->Hide();
    EXPECT_FALSE(Visible(splash->GetLogo()));
    EXPECT_FALSE(Visible(splash->GetBackdrop()));
    splash->Show();
    EXPECT_TRUE(Visible(splash->GetLogo()));
    // Only "OnEnd", an action list, is its own: no trigger of that name.
    EXPECT_NE(CSplashScreen::GetClassInfo()->FindField("OnEnd", "Events"), nullptr);
    EXPECT_EQ(splash->FindTrigger("OnEnd"), nullptr);
}

} // namespace Scene2DTest
