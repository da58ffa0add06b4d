// Comment actions over the real comment panels, comment presets, labels
// and lip-sync widget, with the real profile manager for the difficulty, a
// real file system for the lip-sync timelines and a recording sound manager
// for the voices.
#include "GameTestSupport.h"

#include "audio/RecordingAudio.h"
#include "game/logic/actions/CommentActions.h"
#include "game/objects/Comment.h"
#include "game/objects/CommentPreset.h"
#include "gui/widgets/CommentLabel.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/LabelTypingEffect.h"
#include "gui/widgets/Lipsync.h"

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace LogicTest {
namespace {

using Lines = std::vector<std::string>;
using FontTexts = std::vector<std::pair<std::string, std::string>>;

// The tests use white for a label's own look and red for a preset's, so comparing colours shows
// which of the two was applied.
const color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const color kRed{1.0f, 0.0f, 0.0f, 1.0f};
// Paired with an empty font name in the preset "Bare", which must leave a plain label untouched.
const color kNoColor{0.0f, 0.0f, 0.0f, 0.0f};

// The tests build panels, presets, labels and actions as named hierarchy objects, fire the actions
// directly, and then read the panel or label together with the sound journal. Actions find their
// panel by its type and their look by preset name, so what a test creates beforehand, and in which
// order, decides what an action can reach.
class CommentActionsTest : public GameFixture {
public:
    void SetUp() override {
        GameFixture::SetUp();
        // The recorder has to be in the services before an action fires, otherwise the voice would
        // not reach the journal the tests compare.
        m_root.Services().soundManager = m_sound;
        // Both voice switches are static, so a value set elsewhere in the process would carry
        // over. Setting them here gives every test the same start.
        IComment::SetVoicesAllowed(true);
        IComment::SetVoicesEnabled(true);
        m_presets = Make<CProject_CommentPresets>("CProject_CommentPresets", "Presets");
    }
    void TearDown() override {
        // The services let go of the recorder before the base class tears down. The fixture's own
        // pointer still keeps it alive until the fixture is destroyed.
        m_root.Services().soundManager.reset();
        GameFixture::TearDown();
    }
    // A loaded comment panel of the type whose text label uses the font
    // "Own" in white.
    std::shared_ptr<CComment> MakePanel(const std::string& name, const std::string& type) {
        auto panel = Make<CComment>("CComment", name);
        panel->m_commentType = type;
        auto label = Make<CLabel>("CLabel", "Text", panel);
        label->SetFontName("Own");
        label->SetColor(kWhite);
        panel->m_textLabel = label;
        // Starting hidden means that a panel reported as shown later was shown by an action, not
        // by this setup.
        panel->SetVisible(false);
        // Loading comes last, so that it sees the type, the label and the label's look already in
        // place.
        panel->OnLoaded();
        return panel;
    }
    void AddPreset(const std::string& name, const std::string& font, const color& colour) {
        // The group is created by the first preset and reused by the next ones: "Loud" creates it,
        // and "Bare" then joins it as a second child.
        std::shared_ptr<IHierarchyObject> list = m_presets->FindChild(CProject_CommentPresets::kPresetsList);
        if (!list)
            list = Make<CHierarchyObject>("CGroup", CProject_CommentPresets::kPresetsList, m_presets);
        auto preset = Make<CCommentPreset>("CCommentPreset", name, list);
        preset->m_presetName = name;
        preset->m_fontName = font;
        preset->m_fontColor = colour;
    }
    // The type, preset name and fade-out delay stay at the action's defaults, and the counter
    // gives each action its own object name: Say1, Say2 and so on.
    std::shared_ptr<CInvokeCommentAction> MakeMinor(const std::string& comment) {
        auto action = Make<CInvokeCommentAction>("CInvokeCommentAction", "Say" + std::to_string(++m_made));
        action->m_comment = comment;
        return action;
    }
    // A comment label loaded with the font "Own" in white.
    std::shared_ptr<CCommentLabel> MakeCommentLabel(const std::string& name) {
        auto label = Make<CCommentLabel>("CCommentLabel", name);
        label->SetFontName("Own");
        label->SetColor(kWhite);
        label->SetVisible(false);
        // Loading must follow the font and colour calls, because the look at this moment is the
        // one a comment label later returns to. Loaded earlier, it would not go back to "Own" in
        // white.
        label->OnLoaded();
        return label;
    }
    // The label reference is locked without a null check, so the panel's text label must still
    // exist, as it does for one from MakePanel.
    static std::string CaptionOf(const std::shared_ptr<CComment>& panel) {
        return panel->m_textLabel.lock()->GetCaption();
    }
    // Whether a probe of the action counts it.
    static bool Counts(CActionLogic& action) {
        CActionLogic::SetProbeMode(true);
        // Clearing the mark before the action fires keeps an earlier probe from being taken for
        // this one. The result is read before the second reset, which would wipe it, and probe
        // mode is static, so it has to be switched off again for later fires.
        CActionLogic::ResetProbe();
        action.Fire();
        const bool found = CActionLogic::WasActionFound();
        CActionLogic::SetProbeMode(false);
        CActionLogic::ResetProbe();
        return found;
    }
    // Taking the journal also empties it, so each comparison covers just the sounds since the
    // previous call. The copy is made first because GetJournal points at the live list.
    Lines TakeJournal() {
        Lines lines = *m_sound->GetJournal();
        m_sound->GetJournal()->clear();
        return lines;
    }

    std::shared_ptr<CRecordingSoundManager> m_sound = std::make_shared<CRecordingSoundManager>();
    std::shared_ptr<CProject_CommentPresets> m_presets;
    int m_made = 0;
};

// The major panel is created before both minor ones, so picking "First" shows that the type is
// matched before creation order counts.
TEST_F(CommentActionsTest, ATypeOfDEFAULTSelectsTheFirstMinorPanelAndIsKeptAsMinor) {
    auto major = MakePanel("MajorPanel", "Major");
    auto first = MakePanel("First", "Minor");
    auto second = MakePanel("Second", "Minor");
    auto say = MakeMinor("HELLO");
    EXPECT_EQ(say->m_type, "Minor");
    EXPECT_EQ(say->m_minorCommentType, "Default");
    EXPECT_FLOAT_EQ(say->m_fadeOutDelay, 10.0f);
    say->m_type = "DEFAULT";
    EXPECT_TRUE(say->Fire());
    EXPECT_EQ(say->m_type, "Minor");
    EXPECT_TRUE(first->IsShown());
    EXPECT_FALSE(second->IsShown()) << "only the first of the type";
    EXPECT_FALSE(major->IsShown());
    EXPECT_EQ(CaptionOf(first), "HELLO");
    // No update has run since the action fired, so the full default delay of 10 is still left.
    EXPECT_FLOAT_EQ(first->GetRemainingTime(), 10.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"sound HELLO.snd"})) << "its voice";

    // Only the exact word is rewritten; other spellings select no panel.
    for (const char* type : {"default", "DEFAULTS", "Default"}) {
        auto other = MakeMinor("AGAIN");
        other->m_type = type;
        EXPECT_FALSE(other->Fire()) << type;
        EXPECT_EQ(other->m_type, type);
    }
    EXPECT_TRUE(TakeJournal().empty());
    auto onMajor = MakeMinor("LOUD");
    onMajor->m_type = "Major";
    EXPECT_TRUE(onMajor->Fire());
    EXPECT_EQ(CaptionOf(major), "LOUD");
}

TEST_F(CommentActionsTest, PlayersAboveCasualSeeTheExpertCommentWhenThereIsOne) {
    auto panel = MakePanel("Panel", "Minor");
    auto say = MakeMinor("PLAIN");
    say->m_expertComment = "EXPERT";
    // The expert text belongs to difficulties 1 to 3. Level 0 and the values outside the range, 4
    // and -1, fall back to the plain text.
    const struct {
        int32_t difficulty;
        const char* shown;
    } cases[] = {{0, "PLAIN"}, {1, "EXPERT"}, {2, "EXPERT"}, {3, "EXPERT"}, {4, "PLAIN"}, {-1, "PLAIN"}};
    for (const auto& c : cases) {
        m_profile->SetDifficulty(c.difficulty);
        // The same action and panel serve every row, so a failed fire would leave the previous
        // row's caption behind. The assertion stops the test before that is compared.
        ASSERT_TRUE(say->Fire());
        EXPECT_EQ(CaptionOf(panel), c.shown) << c.difficulty;
    }
    // Without an expert text the plain one shows at every level.
    say->m_expertComment.clear();
    ASSERT_TRUE(say->Fire());
    EXPECT_EQ(CaptionOf(panel), "PLAIN");
    // Without an active profile, the plain text.
    say->m_expertComment = "EXPERT";
    DropActiveProfile();
    ASSERT_TRUE(say->Fire());
    EXPECT_EQ(CaptionOf(panel), "PLAIN");
}

TEST_F(CommentActionsTest, AMajorCommentTypesIntoItsLabelInThePresetsLookAndACommentLabelGoesBackToItsOwn) {
    AddPreset("Loud", "Big", kRed);
    AddPreset("Bare", "", kNoColor);
    auto label = MakeCommentLabel("Speech");
    auto speak = Make<CInvokeMajorCommentAction>("CInvokeMajorCommentAction", "Speak");
    EXPECT_FLOAT_EQ(speak->m_typingTime, 1.0f);
    EXPECT_FLOAT_EQ(speak->m_fadeOutDelay, 10.0f);
    speak->m_comment = "STORY";
    speak->m_typingTime = 2.0f;
    speak->m_fadeOutDelay = 4.0f;
    // A missing label ends the action before the voice starts, which is why the journal is still
    // empty afterwards.
    EXPECT_FALSE(speak->Fire()) << "no label";
    EXPECT_TRUE(TakeJournal().empty());

    speak->m_label = label;
    speak->m_majorCommentType = "Loud";
    EXPECT_TRUE(speak->Fire());
    EXPECT_EQ(label->GetFontName(), "Big");
    EXPECT_EQ(label->GetColor(), kRed);
    EXPECT_TRUE(label->IsVisibleFlagSet());
    EXPECT_EQ(label->GetCaption(), "STORY");
    // The cast gives null when the label has no effect or one of another kind, so it is asserted
    // before use.
    auto* typing = dynamic_cast<CLabelTypingEffect*>(label->GetEffect());
    ASSERT_NE(typing, nullptr);
    EXPECT_TRUE(typing->IsTyping());
    EXPECT_EQ(TakeJournal(), (Lines{"sound STORY.snd"}));

    // Fired again, the typing starts over.
    m_hierarchy->Update(1.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<CLabelTypingEffect*>(label->GetEffect())->GetElapsed(), 1.0f);
    EXPECT_TRUE(speak->Fire());
    // The effect is fetched again because firing may have replaced the object the old pointer
    // refers to.
    typing = dynamic_cast<CLabelTypingEffect*>(label->GetEffect());
    ASSERT_NE(typing, nullptr);
    EXPECT_FLOAT_EQ(typing->GetElapsed(), 0.0f);
    // The remaining time starts at the fade-out delay of 4 and does not include the typing time of
    // 2, which would make it 6.
    EXPECT_FLOAT_EQ(typing->GetRemaining(), 4.0f);

    // A preset with neither font nor colour, and a missing preset, bring
    // back the label's look at load time.
    for (const char* preset : {"Bare", "Nobody"}) {
        // The foreign look is put on again in each round, so that "Own" and white can come only
        // from this fire and not from the round before.
        label->SetFontName("Big");
        label->SetColor(kRed);
        speak->m_majorCommentType = preset;
        EXPECT_TRUE(speak->Fire());
        EXPECT_EQ(label->GetFontName(), "Own") << preset;
        EXPECT_EQ(label->GetColor(), kWhite) << preset;
    }

    // A plain label keeps its own look unless the preset gives one.
    auto plain = Make<CLabel>("CLabel", "Plain");
    plain->SetFontName("Mine");
    plain->SetColor(kWhite);
    speak->m_label = plain;
    speak->m_majorCommentType = "Bare";
    EXPECT_TRUE(speak->Fire());
    EXPECT_EQ(plain->GetFontName(), "Mine");
    EXPECT_EQ(plain->GetColor(), kWhite);
    speak->m_majorCommentType = "Loud";
    EXPECT_TRUE(speak->Fire());
    EXPECT_EQ(plain->GetFontName(), "Big");
    EXPECT_EQ(plain->GetColor(), kRed);
}

TEST_F(CommentActionsTest, ALipsyncCommentMovesTheMouthWithTheVoiceJustStartedAndNeedsItsLabel) {
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before Remount lets the file system see it.
    std::ofstream(m_folder / "Game/STORY.liptext") << "<lipsync><phn msStart=\"0\" msSEnd=\"200\">E</phn></lipsync>";
    Remount();
    auto mouth = Make<CLipsync>("CLipsync", "Mouth");
    auto speak = Make<CInvokeLipsyncMajorCommentAction>("CInvokeLipsyncMajorCommentAction", "Speak");
    speak->m_comment = "STORY";
    speak->m_lipsync = mouth;
    // Without the label nothing starts at all: neither the mouth nor the voice.
    EXPECT_FALSE(speak->Fire()) << "no label";
    EXPECT_FALSE(mouth->IsPlaying());
    EXPECT_TRUE(TakeJournal().empty());

    speak->m_label = MakeCommentLabel("Speech");
    EXPECT_TRUE(speak->Fire());
    EXPECT_TRUE(mouth->IsPlaying());
    ASSERT_EQ(m_sound->GetInstances().size(), 1u);
    EXPECT_EQ(IComment::GetCurrentVoice(), m_sound->GetInstances()[0]);

    // The compaction pass has the mouth load the comment's timeline.
    auto* loader = dynamic_cast<ILipsyncFileLoader*>(speak.get());
    ASSERT_NE(loader, nullptr);
    // Loading a name that has no file leaves the timeline empty, so the entries found after
    // LoadLipsyncFiles must come from that call.
    mouth->LoadTimeline("NOTHING");
    EXPECT_TRUE(mouth->GetTimeline().empty());
    loader->LoadLipsyncFiles();
    EXPECT_FALSE(mouth->GetTimeline().empty());
    // Without a mouth the remark shows all the same.
    speak->m_lipsync.Reset();
    EXPECT_TRUE(speak->Fire());
    // With the mouth reference cleared there is nothing to load, and the call only has to return.
    loader->LoadLipsyncFiles();
}

TEST_F(CommentActionsTest, NoCommentActionCountsInAProbe) {
    // The panel and the labels give all three actions what they need to succeed, so a probe that
    // finds nothing is not due to a missing target.
    MakePanel("Panel", "Minor");
    auto say = MakeMinor("HELLO");
    auto speak = Make<CInvokeMajorCommentAction>("CInvokeMajorCommentAction", "Speak");
    speak->m_label = MakeCommentLabel("Speech");
    auto lipsync = Make<CInvokeLipsyncMajorCommentAction>("CInvokeLipsyncMajorCommentAction", "Lips");
    lipsync->m_label = speak->m_label;
    for (CActionLogic* action : std::vector<CActionLogic*>{say.get(), speak.get(), lipsync.get()})
        EXPECT_FALSE(Counts(*action)) << action->GetName();
    EXPECT_TRUE(TakeJournal().empty()) << "and a probe says nothing";
}

TEST_F(CommentActionsTest, FontReportsNameThePresetsFontOrTheFallbackAndTheLabelsFont) {
    auto panel = MakePanel("Panel", "Minor");
    AddPreset("Loud", "Big", kRed);
    auto say = MakeMinor("HELLO");
    say->m_expertComment = "HELLO_X";
    Lines fonts;
    // No preset is called "Default" here, so the fallback font is reported: "BlackBar" with the
    // suffix of edition 0. The next call appends to the same list, which then holds both fonts.
    EXPECT_TRUE(say->CollectUsedFonts("Comment", 0, fonts, ""));
    say->m_minorCommentType = "Loud";
    EXPECT_TRUE(say->CollectUsedFonts("Expert Comment", 0, fonts, ""));
    EXPECT_EQ(fonts, (Lines{"BlackBar_SE", "Big"}));
    say->m_minorCommentType = "Nobody";
    for (int edition : {1, 2, 7}) {
        fonts.clear();
        EXPECT_TRUE(say->CollectUsedFonts("Comment", edition, fonts, ""));
        EXPECT_EQ(fonts, (Lines{"BlackBar" + GetEditionSuffix(edition)}));
    }
    fonts.clear();
    EXPECT_FALSE(say->CollectUsedFonts("type", 0, fonts, "")) << "other properties go to the base";
    EXPECT_TRUE(fonts.empty());

    // The texts in the font the panel would use: the preset's, else the
    // label's own; nothing without a panel of the type.
    FontTexts texts;
    say->CollectFontTexts(texts);
    // The plain and the expert text are both listed, whatever the difficulty, since either may be
    // shown.
    EXPECT_EQ(texts, (FontTexts{{"Own", "HELLO"}, {"Own", "HELLO_X"}}));
    texts.clear();
    say->m_minorCommentType = "Loud";
    // Collecting texts rewrites the stored type to "Minor" just as firing does.
    say->m_type = "DEFAULT";
    say->CollectFontTexts(texts);
    EXPECT_EQ(texts, (FontTexts{{"Big", "HELLO"}, {"Big", "HELLO_X"}}));
    EXPECT_EQ(say->m_type, "Minor");
    texts.clear();
    // The preset "Loud" still exists, but without a panel of this type no text is listed.
    say->m_type = "Whisper";
    say->CollectFontTexts(texts);
    EXPECT_TRUE(texts.empty());
    EXPECT_FALSE(panel->IsShown()) << "reports show nothing";

    auto speak = Make<CInvokeMajorCommentAction>("CInvokeMajorCommentAction", "Speak");
    speak->m_comment = "STORY";
    fonts.clear();
    EXPECT_FALSE(speak->CollectUsedFonts("Comment", 0, fonts, "")) << "no label";
    texts.clear();
    speak->CollectFontTexts(texts);
    EXPECT_TRUE(texts.empty());
    auto label = MakeCommentLabel("Speech");
    // Changing the font after loading separates two answers: CollectUsedFonts names the current
    // font "Now", while CollectFontTexts names the load-time font "Own", the one the label returns
    // to when it speaks.
    label->SetFontName("Now");
    speak->m_label = label;
    EXPECT_TRUE(speak->CollectUsedFonts("Comment", 0, fonts, ""));
    EXPECT_EQ(fonts, (Lines{"Now"}));
    speak->CollectFontTexts(texts);
    speak->m_majorCommentType = "Loud";
    speak->CollectFontTexts(texts);
    auto plain = Make<CLabel>("CLabel", "Plain");
    plain->SetFontName("Mine");
    speak->m_label = plain;
    speak->m_majorCommentType.clear();
    speak->CollectFontTexts(texts);
    // The three entries follow the three calls: the comment label's load-time font, the font of
    // the preset "Loud", and the current font of a plain label without a preset.
    EXPECT_EQ(texts, (FontTexts{{"Own", "STORY"}, {"Big", "STORY"}, {"Mine", "STORY"}}));
}

} // namespace
} // namespace LogicTest
