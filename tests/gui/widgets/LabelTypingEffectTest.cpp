// The typing effect shown through CBaseLabel::ShowTypedText: the reveal by
// characters of the translated text, the hide delay, finishing and
// replacing, through real labels, fonts and the hierarchy's frame update.
#include "LabelTestSupport.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/LabelTypingEffect.h"

namespace LabelTest {

// A label whose hiding starts another typed text at once (as a script
// connected to "OnHide" might).
class TRetypingLabel : public CLabel {
    ORVEX_CLASS(TRetypingLabel, CLabel)
public:
    // The base hide runs first, so the label is already invisible when the new text starts. If an
    // effect's hide delay caused the hide, the new effect replaces it while its own update is
    // still running.
    void Hide() override {
        CLabel::Hide();
        ShowTypedText("NEXT", 1.0f, 0.0f);
    }
};
// Registration lets the hierarchy create this class by its name, which is how Add makes its
// labels.
ORVEX_REGISTER_CLASS(TRetypingLabel, 0) {}

namespace {

// Twenty characters on one line.
const char* const kTwenty = "abcdefghij klmnopqrs";

class Typing : public LabelFixture {
public:
    void SetUp() override {
        LabelFixture::SetUp();
        // The effect types the translated text, so the key needs its entry before a test calls
        // ShowTypedText.
        locale->SetEntryText("LINE", kTwenty);
        // At 600 units wide the twenty characters stay on one line, so the expected strings need
        // no separator.
        label = Add("", 600.0f, 40.0f);
        ASSERT_NE(label, nullptr);
    }
    // The text of every line, joined by "|".
    std::string Shown() const {
        std::string out;
        // A separator goes in only once there is text before it: three empty lines give "", while
        // "a" followed by two empty lines gives "a||".
        for (const auto& line : label->GetLineTexts())
            out += (out.empty() ? "" : "|") + line->GetText();
        return out;
    }
    // Null when the label has no effect or one of another class. The label may delete the effect
    // during a hierarchy update, so fetch the pointer again after a frame.
    CLabelTypingEffect* Effect() const { return dynamic_cast<CLabelTypingEffect*>(label->GetEffect()); }
    bool Busy() const {
        float remaining = 0.0f;
        return label->IsAnimating(remaining);
    }

    std::shared_ptr<CLabel> label;
};

TEST_F(Typing, TwentyCharactersOverTwoSecondsShowFiveAfterHalfASecond) {
    label->ShowTypedText("LINE", 2.0f, 0.0f);
    EXPECT_EQ(label->GetCaption(), "LINE");
    EXPECT_TRUE(label->IsTranslateText());
    ASSERT_NE(Effect(), nullptr);
    EXPECT_EQ(Effect()->GetCapturedLines(), Lines{kTwenty});
    EXPECT_EQ(Shown(), "") << "nothing shows when typing starts";
    EXPECT_TRUE(Busy());

    // The seconds are increments, not totals. Twenty characters in 2 s make 10 per second, so the
    // totals 0.5, 0.75, 1.5 and 2.0 s reveal 5, 7 (of 7.5), 15 and 20 characters.
    struct SStep {
        float seconds;
        std::string shown;
        bool typing;
    };
    const std::vector<SStep> steps = {
        {0.5f, "abcde", true},
        {0.25f, "abcdefg", true}, // 7.5 characters: the whole ones
        {0.75f, "abcdefghij klmn", true},
        {0.5f, kTwenty, false},
    };
    for (const SStep& step : steps) {
        CLabelTypingEffect* effect = Effect();
        ASSERT_NE(effect, nullptr);
        // Updating the effect directly bypasses the label, which would delete it once finished.
        // That keeps IsTyping readable after the last step; the zero-length frame below then lets
        // the label remove it.
        effect->Update(*label, step.seconds);
        EXPECT_EQ(Shown(), step.shown) << "after " << effect->GetElapsed() << " s";
        EXPECT_EQ(effect->IsTyping(), step.typing);
    }
    // Without a hide delay the effect ends with the typing.
    hierarchy->Update(0.0f);
    EXPECT_EQ(label->GetEffect(), nullptr);
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(label->IsVisibleFlagSet());
    EXPECT_EQ(Shown(), kTwenty);
}

TEST_F(Typing, TheHostingLabelAdvancesTheEffectEveryFrame) {
    label->ShowTypedText("LINE", 2.0f, 0.0f);
    hierarchy->Update(0.5f);
    EXPECT_EQ(Shown(), "abcde");
    // Three more frames bring the total to 4 * 0.5 = 2.0 s, exactly the typing time, which already
    // counts as finished.
    for (int i = 0; i < 3; ++i)
        hierarchy->Update(0.5f);
    EXPECT_EQ(Shown(), kTwenty);
    EXPECT_EQ(label->GetEffect(), nullptr) << "finished and deleted on the frame typing ended";
    EXPECT_EQ(label->GetLineCount(), 1);
}

TEST_F(Typing, TimesAndDelaysDecideWhatShowsAndWhetherTheLabelStays) {
    struct SCase {
        const char* name;
        float typingTime;
        float hideDelay;
        std::vector<float> frames;
        std::string shown;
        bool visible;
        bool effectHeld;
    };
    // The hide delay runs from the start of the typing, not from its end: typing for 1 s with a
    // delay of 3 s hides after three frames of 1 s. The first two cases run no frame, so their
    // finished effect is still held.
    const std::vector<SCase> cases = {
        {"no typing time shows all at once", 0.0f, 0.0f, {}, kTwenty, true, true},
        {"negative typing time likewise", -1.0f, 5.0f, {}, kTwenty, true, true},
        {"typed, then waits for the hide delay", 1.0f, 5.0f, {1.0f, 1.0f}, kTwenty, true, true},
        {"hidden after the delay", 1.0f, 3.0f, {1.0f, 1.0f, 1.0f}, kTwenty, false, false},
        {"hidden mid-typing, the full text put in place", 2.0f, 0.5f, {0.25f, 0.25f}, kTwenty, false, false},
        {"no delay: ends with the typing, stays", 1.0f, 0.0f, {0.6f, 0.6f}, kTwenty, true, false},
    };
    for (const SCase& c : cases) {
        // One label serves all the cases: Show undoes a hide left by the case before, and
        // FinishAnimations at the end drops an effect that is still waiting.
        label->Show();
        label->ShowTypedText("LINE", c.typingTime, c.hideDelay);
        for (float frame : c.frames)
            hierarchy->Update(frame);
        EXPECT_EQ(Shown(), c.shown) << c.name;
        EXPECT_EQ(label->IsVisibleFlagSet(), c.visible) << c.name;
        EXPECT_EQ(label->GetEffect() != nullptr, c.effectHeld) << c.name;
        EXPECT_EQ(Busy(), c.effectHeld) << c.name;
        label->FinishAnimations();
    }
}

TEST_F(Typing, AHideDelayShorterThanTheTypingHidesTheLabelMidWay) {
    label->ShowTypedText("LINE", 2.0f, 1.0f);
    hierarchy->Update(0.5f);
    EXPECT_EQ(Shown(), "abcde");
    CLabelTypingEffect* effect = Effect();
    ASSERT_NE(effect, nullptr);
    // This brings the total to 1.0 s, the hide delay, with 10 of the 20 characters typed. Calling
    // the effect directly shows the state between the hide and the label's clean-up, which puts
    // the full text back on the next frame.
    effect->Update(*label, 0.5f);
    EXPECT_FALSE(label->IsVisibleFlagSet());
    EXPECT_EQ(Shown(), "abcdefghij") << "still half typed";
    EXPECT_TRUE(effect->IsFinished(*label));
    hierarchy->Update(0.1f);
    EXPECT_EQ(label->GetEffect(), nullptr);
    EXPECT_EQ(Shown(), kTwenty) << "the full text is in place, invisible";
    label->Show();
    EXPECT_EQ(Shown(), kTwenty);
}

TEST_F(Typing, LinesAreRevealedOneAfterAnother) {
    // 3 + 2 + 3 + 2 + 3 = 13 characters in the dictionary: each backslash-n
    // counts two though it does not show.
    locale->SetEntryText("THREE", "abc\\ndef\\nghi");
    // Thirteen characters in 13 s make one per second. The nine visible ones are out after 9 s,
    // and the remaining 4 s are the share of the two escapes, so the effect lives on until the
    // last update.
    label->ShowTypedText("THREE", 13.0f, 0.0f);
    ASSERT_EQ(label->GetLineCount(), 3);
    const std::vector<std::pair<float, std::string>> steps = {
        {1.0f, "a||"},      {2.0f, "abc||"},     {1.0f, "abc|d|"},
        {2.0f, "abc|def|"}, {1.0f, "abc|def|g"}, {2.0f, "abc|def|ghi"},
    };
    for (const auto& [seconds, shown] : steps) {
        hierarchy->Update(seconds);
        EXPECT_EQ(Shown(), shown);
    }
    EXPECT_NE(label->GetEffect(), nullptr) << "the visible text is complete before typing stops";
    hierarchy->Update(4.0f);
    EXPECT_EQ(label->GetEffect(), nullptr);
}

TEST_F(Typing, SkippingShowsTheFullTextAndRemovesTheEffect) {
    label->ShowTypedText("LINE", 2.0f, 10.0f);
    hierarchy->Update(0.5f);
    EXPECT_EQ(Shown(), "abcde");
    // Skipping also drops the pending hide delay of 10 s: the label ends up visible with its full
    // text.
    label->FinishAnimations();
    EXPECT_EQ(label->GetEffect(), nullptr);
    EXPECT_EQ(Shown(), kTwenty);
    EXPECT_TRUE(label->IsVisibleFlagSet());
    EXPECT_FALSE(Busy());

    // The hierarchy's fast-forward does the same.
    label->ShowTypedText("LINE", 2.0f, 10.0f);
    hierarchy->FinishAllMotions(0);
    EXPECT_EQ(label->GetEffect(), nullptr);
    EXPECT_EQ(Shown(), kTwenty);
}

TEST_F(Typing, ANewTypedTextReplacesTheRunningOne) {
    locale->SetEntryText("OTHER", "xyz");
    label->ShowTypedText("LINE", 2.0f, 0.0f);
    hierarchy->Update(0.5f);
    // The replacement starts from nothing at its own speed: 3 characters in 3 s show one after the
    // first second.
    label->ShowTypedText("OTHER", 3.0f, 0.0f);
    ASSERT_NE(Effect(), nullptr);
    EXPECT_EQ(Effect()->GetCapturedLines(), Lines{"xyz"});
    EXPECT_EQ(Shown(), "");
    hierarchy->Update(1.0f);
    EXPECT_EQ(Shown(), "x");
}

TEST_F(Typing, MissingKeysAndFontsAreTypedAsTheLabelShowsThem) {
    // A key the dictionary lacks is typed as itself.
    label->ShowTypedText("NO_SUCH_KEY", 11.0f, 0.0f);
    hierarchy->Update(3.0f);
    EXPECT_EQ(Shown(), "NO_");

    // Without its font the label keeps its lines; the reveal works on them.
    label->FinishAnimations();
    label->SetFontName("Missing");
    label->ShowTypedText("LINE", 2.0f, 0.0f);
    ASSERT_NE(Effect(), nullptr);
    EXPECT_EQ(Effect()->GetCapturedLines(), Lines{"NO_SUCH_KEY"});
    // The speed comes from the translated text, not from the lines kept: 20 characters in 2 s give
    // 5 after 0.5 s, whereas the 11 characters of the old line would give only 2.
    hierarchy->Update(0.5f);
    EXPECT_EQ(Shown(), "NO_SU");

    auto empty = Add("", 300.0f, 40.0f);
    empty->SetFontName("Missing");
    empty->ShowTypedText("LINE", 1.0f, 0.0f);
    // With no line to reveal, the effect still runs out its typing time and ends.
    hierarchy->Update(2.0f);
    EXPECT_EQ(empty->GetEffect(), nullptr);
    EXPECT_EQ(empty->GetLineCount(), 0);
}

TEST_F(Typing, AHideThatStartsANewTextDoesNotUseTheReplacedEffect) {
    locale->SetEntryText("NEXT", "next");
    auto retyping = Add<TRetypingLabel>("", 600.0f, 40.0f, AlignTop, "TRetypingLabel");
    ASSERT_NE(retyping, nullptr);
    retyping->ShowTypedText("LINE", 2.0f, 0.5f);
    // This frame reaches the hide delay, and Hide installs the effect for "NEXT". The effect held
    // afterwards must be the new one, with its own captured line.
    hierarchy->Update(0.5f);
    ASSERT_NE(retyping->GetEffect(), nullptr);
    EXPECT_EQ(dynamic_cast<CLabelTypingEffect*>(retyping->GetEffect())->GetCapturedLines(), Lines{"next"});
    EXPECT_FALSE(retyping->IsVisibleFlagSet());
    // The second text has no hide delay, so it ends with its typing after 1 s and does not call
    // Hide again.
    hierarchy->Update(1.0f);
    EXPECT_EQ(TextsOf(*retyping), Lines{"next"});
    EXPECT_EQ(retyping->GetEffect(), nullptr);
}

TEST_F(Typing, LeavingTheHierarchyFinishesTheEffect) {
    label->ShowTypedText("LINE", 2.0f, 10.0f);
    hierarchy->Update(0.5f);
    // The test's own pointer keeps the label alive after the deletion, so its effect can still be
    // checked.
    hierarchy->DeleteObject(label);
    EXPECT_EQ(label->GetEffect(), nullptr);
}

} // namespace
} // namespace LabelTest
