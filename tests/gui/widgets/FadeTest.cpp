#include "PanelTestSupport.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/Fader.h"

namespace WidgetTest {

// A script connected to the end of a fade starts the next one.
class TChainWidget : public CWidget {
    ORVEX_CLASS(TChainWidget, CWidget)
public:
    void AfterFadeOut() override {
        Log().push_back("after out");
        FadeIn(1.0f);
    }
};
ORVEX_REGISTER_CLASS(TChainWidget, 0) {}

namespace {

using FadeTest = PanelFixture;

float Alpha(const CHierarchyObject2D& object) { return object.GetColor().a; }

TEST_F(FadeTest, FadeInFromFullAlphaEndsAtTheFirstUpdate) {
    auto widget = Add("w", 0, 0, 10, 10);
    Watch(widget);
    widget->FadeIn(3.0f);
    EXPECT_TRUE(widget->IsFading());
    EXPECT_FALSE(widget->IsEnabled());
    hierarchy->Update(0.01f);
    EXPECT_FALSE(widget->IsFading());
    EXPECT_EQ(Alpha(*widget), 1.0f);
    EXPECT_TRUE(widget->IsEnabled());
    EXPECT_EQ(Log(), (Lines{"w OnFadeInFinished"}));
}

TEST_F(FadeTest, FadeOutMovesAtItsRateAndHidesAtTheEnd) {
    auto widget = Add("w", 0, 0, 10, 10);
    Watch(widget);
    widget->SetAlpha(0.5f);
    widget->FadeOut(2.0f);
    float remaining = 0.0f;
    EXPECT_TRUE(widget->IsAnimating(remaining));
    for (int i = 0; i < 10; ++i)
        hierarchy->Update(0.1f);
    EXPECT_NEAR(Alpha(*widget), 0.25f, 1e-5f);
    EXPECT_TRUE(widget->IsVisibleFlagSet());
    EXPECT_TRUE(Log().empty());
    for (int i = 0; i < 11; ++i)
        hierarchy->Update(0.1f);
    EXPECT_EQ(Alpha(*widget), 0.0f);
    EXPECT_FALSE(widget->IsVisibleFlagSet());
    EXPECT_FALSE(widget->IsAnimating(remaining));
    EXPECT_EQ(Log(), (Lines{"w OnHide", "w OnFadeOutFinished"}));
}

TEST_F(FadeTest, FadeInShowsAHiddenWidgetAndRisesFromItsAlpha) {
    auto widget = Add("w", 0, 0, 10, 10);
    widget->SetAlpha(0.0f);
    widget->SetVisible(false);
    Watch(widget);
    widget->FadeIn(0.0f);
    EXPECT_TRUE(widget->IsVisibleFlagSet());
    hierarchy->Update(0.00005f);
    EXPECT_NEAR(Alpha(*widget), 0.5f, 1e-3f);
    hierarchy->Update(0.00005f);
    EXPECT_EQ(Alpha(*widget), 1.0f);
    EXPECT_EQ(Log(), (Lines{"w OnShow", "w OnFadeInFinished"}));
}

TEST_F(FadeTest, AFadeOutDuringAFadeInEndsItFirst) {
    auto widget = Add("w", 0, 0, 10, 10);
    widget->SetAlpha(0.2f);
    Watch(widget);
    widget->FadeIn(1.0f);
    hierarchy->Update(0.5f);
    EXPECT_NEAR(Alpha(*widget), 0.6f, 1e-5f);
    widget->FadeOut(1.0f);
    EXPECT_EQ(Log(), (Lines{"w OnFadeInFinished"}));
    EXPECT_EQ(Alpha(*widget), 1.0f);
    EXPECT_TRUE(widget->IsFading());
    hierarchy->Update(0.5f);
    EXPECT_NEAR(Alpha(*widget), 0.5f, 1e-5f);
    // FinishAnimations completes the fade-out at once.
    widget->FinishAnimations();
    EXPECT_FALSE(widget->IsFading());
    EXPECT_FALSE(widget->IsVisibleFlagSet());
    EXPECT_EQ(Log(), (Lines{"w OnFadeInFinished", "w OnHide", "w OnFadeOutFinished"}));
}

TEST_F(FadeTest, EnabledComesBackAsTheAuthorLeftIt) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        auto widget = Add("w", 0, 0, 10, 10);
        widget->SetEnabled(enabled);
        widget->SetAlpha(0.0f);
        widget->FadeIn(0.5f);
        EXPECT_FALSE(widget->IsEnabled());
        hierarchy->Update(0.6f);
        EXPECT_FALSE(widget->IsFading());
        EXPECT_EQ(widget->IsEnabled(), enabled);
        hierarchy->DeleteObject(widget);
    }
}

TEST_F(FadeTest, AnOpaquePanelFadesWithAlphaBlending) {
    auto panel = AddPanel("p", "rock.png");
    auto image = ImageOf(panel);
    ASSERT_EQ(panel->GetBlendMode(), 0);
    panel->FadeOut(1.0f);
    EXPECT_EQ(panel->GetBlendMode(), 1);
    EXPECT_EQ(image->GetBlendMode(), 1);
    float remaining = 0.0f;
    EXPECT_TRUE(panel->IsAnimating(remaining));
    hierarchy->Update(1.5f);
    EXPECT_EQ(panel->GetBlendMode(), 0);
    EXPECT_EQ(image->GetBlendMode(), 0);

    // Another mode stays as it is.
    panel->SetBlendMode(2);
    panel->FadeIn(1.0f);
    EXPECT_EQ(panel->GetBlendMode(), 2);
    panel->StopFade();
    EXPECT_EQ(panel->GetBlendMode(), 2);
    EXPECT_EQ(Alpha(*panel), 1.0f);
}

TEST_F(FadeTest, DestroyingAFadingWidgetFiresNothing) {
    auto widget = Add("w", 0, 0, 10, 10);
    Watch(widget);
    widget->FadeOut(1.0f);
    hierarchy->Update(0.5f);
    hierarchy->DeleteObject(widget);
    widget.reset();
    hierarchy->Update(1.0f);
    EXPECT_TRUE(Log().empty());
}


TEST_F(FadeTest, AFadeStartedAtTheEndOfAnotherRuns) {
    auto widget = Add<TChainWidget>("w", 0, 0, 10, 10, nullptr, "TChainWidget");
    widget->FadeOut(0.5f);
    hierarchy->Update(0.6f);
    EXPECT_EQ(Log(), (Lines{"after out"}));
    EXPECT_TRUE(widget->IsFading());
    EXPECT_TRUE(widget->IsVisibleFlagSet());
    hierarchy->Update(1.0f);
    EXPECT_FALSE(widget->IsFading());
    EXPECT_EQ(Alpha(*widget), 1.0f);
}

// --- the fader -------------------------------------------------------------------------------

class FaderTest : public PanelFixture {
public:
    std::shared_ptr<CFader> MakeFader() {
        auto fader = Add<CFader>("f", 0, 0, 10, 10, nullptr, "CFader");
        EXPECT_NE(fader, nullptr);
        // The load step draws the phases and the amplitude factor.
        if (fader)
            fader->OnLoaded();
        return fader;
    }
    void Set(const std::shared_ptr<CFader>& fader, const char* name, float value) {
        ASSERT_TRUE(fader->FindProperty(name, "")->SetFloat(value)) << name;
    }
    static float Get(const std::shared_ptr<CFader>& fader, const char* name) {
        float value = -100.0f;
        fader->FindProperty(name, "")->GetFloat(value);
        return value;
    }
};

TEST_F(FaderTest, PureSineBetweenTheDefaults) {
    auto fader = MakeFader();
    EXPECT_TRUE(fader->IsActive());
    EXPECT_EQ(fader->GetAmplitudeFactor(), 1.0f);
    const struct {
        float step;
        float alpha;
    } steps[] = {{0.0f, 0.5f}, {0.25f, 1.0f}, {0.5f, 0.0f}, {0.25f, 0.5f}};
    for (const auto& s : steps) {
        fader->Update(s.step);
        EXPECT_NEAR(Alpha(*fader), s.alpha, 1e-5f) << fader->GetElapsed();
    }
}

TEST_F(FaderTest, PhaseShiftStartsAtTheTop) {
    auto fader = MakeFader();
    Set(fader, "Phase shift", 0.25f);
    fader->Update(0.0f);
    EXPECT_NEAR(Alpha(*fader), 1.0f, 1e-5f);
}

TEST_F(FaderTest, DampingShrinksTheSwingThenFreezes) {
    auto fader = MakeFader();
    Set(fader, "Damping time", 2.0f);
    fader->Update(0.25f);
    EXPECT_NEAR(Alpha(*fader), 1.0f, 1e-5f);
    fader->Update(1.0f); // elapsed 1.25: range 1 - 0.25 / 2
    EXPECT_NEAR(Alpha(*fader), 0.875f, 1e-4f);
    fader->Update(0.5f); // elapsed 1.75, range 1 - 1.25 / 2
    EXPECT_NEAR(Alpha(*fader), (-1.0f + 1.0f) * 0.5f * 0.375f, 1e-4f);
    fader->Update(0.5f); // elapsed 2.25, range 1 - 1.75 / 2
    const float last = Alpha(*fader);
    EXPECT_NEAR(last, 0.125f * 0.5f * (std::sin(2.0f * 3.1415927f * 2.25f) + 1.0f), 1e-4f);
    fader->Update(0.3f);
    EXPECT_EQ(Alpha(*fader), last);
    EXPECT_NEAR(fader->GetElapsed(), 2.25f, 1e-5f);
}

TEST_F(FaderTest, QuietCases) {
    const struct {
        const char* name;
        std::function<void(FaderTest&, const std::shared_ptr<CFader>&)> setUp;
    } cases[] = {
        {"empty range",
         [](FaderTest& t, const std::shared_ptr<CFader>& f) {
             t.Set(f, "Min Fade", 0.8f);
             t.Set(f, "Max Fade", 0.3f);
         }},
        {"frequency 0", [](FaderTest& t, const std::shared_ptr<CFader>& f) { t.Set(f, "Frequency", 0.0f); }},
        {"inactive", [](FaderTest&, const std::shared_ptr<CFader>& f) { f->SetActive(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto fader = MakeFader();
        fader->SetAlpha(0.7f);
        c.setUp(*this, fader);
        fader->Update(0.1f);
        fader->Update(0.2f);
        EXPECT_EQ(Alpha(*fader), 0.7f);
        EXPECT_EQ(fader->GetElapsed(), 0.0f);
        hierarchy->DeleteObject(fader);
    }
}

TEST_F(FaderTest, PropertiesAreClampedAndSettersAreNot) {
    auto fader = MakeFader();
    Set(fader, "Randomize", 3.0f);
    EXPECT_EQ(Get(fader, "Randomize"), 1.0f);
    EXPECT_NEAR(fader->GetAmplitudeFactor(), 1.0f / 3.0f, 1e-6f);
    Set(fader, "Min Fade", -2.0f);
    EXPECT_EQ(Get(fader, "Min Fade"), 0.0f);

    // With R = 1 the sum stays within the range.
    for (int i = 0; i < 50; ++i) {
        fader->Update(0.037f);
        EXPECT_GE(Alpha(*fader), -1e-5f);
        EXPECT_LE(Alpha(*fader), 1.0f + 1e-5f);
    }

    fader->SetMinFade(-1.0f);
    fader->SetMaxFade(3.0f);
    EXPECT_EQ(Get(fader, "Max Fade"), 3.0f);
    fader->ApplyNewObjectDefaults();
    EXPECT_TRUE(fader->IsNoInput());
}

} // namespace
} // namespace WidgetTest
