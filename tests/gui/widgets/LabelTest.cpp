/*
 * Checks how labels turn a caption into lines, where those lines are placed and when that work is
 * done. Setters only mark the layout or the positions as stale; the next hierarchy update, or a
 * getter such as GetLineCount or GetHeight, brings them up to date. TextsOf reads the line
 * drawables as they stand, so a test calls one of those first when it wants fresh lines, and
 * leaves it out to show that nothing has happened yet. Expected positions follow from the
 * "Default" font: line height 20, ascent 15 and descent -4, which makes a glyph box of 19.
 */
#include "LabelTestSupport.h"

#include "core/engine/XmlNode.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/ObjectMap.h"
#include "gui/widgets/LabelEffect.h"

namespace LabelTest {

// A label that counts its rebuilds.
class TCountingLabel : public CLabel {
    ORVEX_CLASS(TCountingLabel, CLabel)
public:
    // Counts the call and then does the real layout, so the label behaves like any other while a
    // test watches how often it rebuilds.
    void LayoutText() override {
        ++layouts;
        CLabel::LayoutText();
    }
    int layouts = 0;
};
// The test creates this label by class name, so the class has to be registered under that name.
ORVEX_REGISTER_CLASS(TCountingLabel, 0) {}

// An effect done after a number of frames; it logs what the label asks.
class TEffect : public CLabelEffect {
public:
    TEffect(int frames, std::vector<std::string>& log) : m_frames(frames), m_log(log) {}
    // Logged so that a test can tell when the label lets go of the effect, and that Finish came
    // first.
    ~TEffect() override { m_log.push_back("deleted"); }
    void Finish(CBaseLabel&) override { m_log.push_back("finish"); }
    // The count is lowered in Update, so an effect made with 2 frames is done right after its
    // second update.
    bool IsFinished(CBaseLabel&) override { return m_frames <= 0; }
    void Update(CBaseLabel&, float) override {
        --m_frames;
        m_log.push_back("update");
    }

private:
    int m_frames;
    // The vector belongs to the test, so every effect must be destroyed before it goes out of
    // scope.
    std::vector<std::string>& m_log;
};

using Labels = LabelFixture;

// --- properties and creation ---------------------------------------------------------------------

TEST_F(Labels, NewLabelsHaveTheDocumentedDefaultsAndProperties) {
    // Created directly through the hierarchy, so no fixture helper has changed a default before it
    // is checked.
    auto label = std::dynamic_pointer_cast<CLabel>(hierarchy->CreateNamedObject("L", "CLabel", hierarchy->GetRoot()));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetFontName(), "Default");
    EXPECT_EQ(label->GetCaption(), "");
    EXPECT_EQ(label->GetHorizontalAlign(), AlignLeft);
    EXPECT_EQ(label->GetVerticalAlign(), AlignFitHeight);
    EXPECT_FLOAT_EQ(label->GetLineSpacing(), 0.0f);
    EXPECT_TRUE(label->IsTranslateText());
    EXPECT_FALSE(label->IsClampText());
    EXPECT_FALSE(label->IsTextAlignmentDisabled());
    // Metrics were resolved when the label was created.
    EXPECT_FLOAT_EQ(label->GetFontAscent(), 15.0f);
    EXPECT_FLOAT_EQ(label->GetFontDescent(), -4.0f);
    EXPECT_FLOAT_EQ(label->GetFontLineHeight(), 20.0f);

    struct SBit {
        const char* name;
        uint32_t bit;
    };
    for (const SBit& flag :
         {SBit{"Clamp text", CBaseLabel::kClampTextBit}, SBit{"Translate text", CBaseLabel::kTranslateTextBit},
          SBit{"Disable text alignment", CBaseLabel::kDisableTextAlignmentBit}}) {
        std::shared_ptr<IProperty> property = label->FindProperty(flag.name, "");
        ASSERT_NE(property, nullptr) << flag.name;
        // Each flag is flipped from its current value, which works both for "Translate text", on
        // by default, and for "Clamp text", off by default. Reading the custom word shows that the
        // property reaches the right bit.
        const bool before = (label->GetCustomWord() & flag.bit) != 0;
        property->SetBool(!before);
        EXPECT_EQ((label->GetCustomWord() & flag.bit) != 0, !before) << flag.name;
    }
    for (const char* name : {"Line Spacing", "Font Name", "Horizontal Align", "Vertical Align", "Caption"})
        EXPECT_NE(label->FindProperty(name, ""), nullptr) << name;
    // The field belongs to CText, so the type information of a plain label must not offer it.
    EXPECT_EQ(label->GetTypeInfo()->FindField("Paragraph Spacing", ""), nullptr);

    auto text = std::dynamic_pointer_cast<CText>(hierarchy->CreateNamedObject("T", "CText", hierarchy->GetRoot()));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->FindProperty("Paragraph Spacing", ""), nullptr);
    EXPECT_NE(text->FindProperty("Caption", ""), nullptr);
}

TEST_F(Labels, CaptionSettersChooseBetweenKeyAndLiteralText) {
    // The entry holds a backslash followed by the letter n, not a real line feed; the label turns
    // the pair into a line break.
    locale->SetEntryText("GREETING", "A\\nB");
    auto label = Add("", 400.0f, 100.0f);
    label->SetCaption("GREETING");
    // Asking for the count lays the text out, so it has to come before the drawables are read.
    EXPECT_EQ(label->GetLineCount(), 2);
    EXPECT_EQ(TextsOf(*label), (Lines{"A", "B"}));

    // A literal stays literal across a font change; Clear translates again.
    label->SetText("GREETING");
    // The new font forces another layout, which would translate "GREETING" into two lines if the
    // label had not kept its literal mode.
    label->SetFontName("Big");
    EXPECT_FALSE(label->IsTranslateText());
    EXPECT_EQ(label->GetLineCount(), 1);
    EXPECT_EQ(TextsOf(*label), Lines{"GREETING"});
    label->Clear();
    EXPECT_TRUE(label->IsTranslateText());
    EXPECT_EQ(label->GetCaption(), "");
    EXPECT_EQ(label->GetLineCount(), 0);

    // A key the dictionary lacks shows as itself.
    label->SetCaption("NO_SUCH_KEY");
    EXPECT_EQ(TextsOf(*label).size(), 0u) << "nothing before the next layout point";
    EXPECT_EQ(label->GetLineCount(), 1);
    EXPECT_EQ(TextsOf(*label), Lines{"NO_SUCH_KEY"});

    // Toggling "Translate text" alone does not lay out again.
    label->SetCaption("GREETING");
    hierarchy->Update(0.1f);
    // Only the flag changes, so the update keeps the translated lines. The width change further
    // down marks the layout, and that rebuild reads the caption again, now as literal text.
    label->FindProperty("Translate text", "")->SetBool(false);
    hierarchy->Update(0.1f);
    EXPECT_EQ(TextsOf(*label), (Lines{"A", "B"}));
    label->SetWidth(300.0f);
    hierarchy->Update(0.1f);
    EXPECT_EQ(TextsOf(*label), Lines{"GREETING"});
}

TEST_F(Labels, SeveralChangesInOneFrameCostOneRebuild) {
    auto label = Add<TCountingLabel>("Hello", 300.0f, 40.0f, AlignTop, "TCountingLabel");
    hierarchy->Update(0.1f);
    // Taken after an update, so the rebuild that the new label needed is not counted.
    const int before = label->layouts;
    label->SetText("Hello world, once more");
    label->SetFontName("Big");
    label->SetWidth(200.0f);
    label->FindProperty("Clamp text", "")->SetBool(true);
    label->SetLineSpacing(3.0f);
    // None of the five changes lays out on its own; they share the one rebuild in the next update.
    EXPECT_EQ(label->layouts, before);
    hierarchy->Update(0.1f);
    EXPECT_EQ(label->layouts, before + 1);
    // A second update without changes shows that the first one cleared the mark.
    hierarchy->Update(0.1f);
    EXPECT_EQ(label->layouts, before + 1);
    // Alignment and spacing only move the lines.
    label->SetHorizontalAlign(AlignRight);
    label->SetVerticalAlign(AlignBottom);
    EXPECT_TRUE(label->ArePositionsDirty());
    EXPECT_FALSE(label->IsLayoutDirty());
    hierarchy->Update(0.1f);
    EXPECT_EQ(label->layouts, before + 1);
    EXPECT_FALSE(label->ArePositionsDirty());
}

TEST_F(Labels, LineDrawablesAreReusedAndFollowTheLabel) {
    auto label = Add("one\ntwo\nthree", 300.0f, 100.0f);
    ASSERT_EQ(label->GetLineCount(), 3);
    // This is a copy of the list, so it still holds the three original drawables after the label
    // has shortened its own. Comparing pointers against it shows that lines are reused rather than
    // made anew.
    const auto first = label->GetLineTexts();
    EXPECT_EQ(label->GetGfxItems().size(), 3u);
    label->SetText("uno\ndos");
    ASSERT_EQ(label->GetLineCount(), 2);
    EXPECT_EQ(label->GetLineTexts()[0], first[0]);
    EXPECT_EQ(label->GetLineTexts()[1], first[1]);
    // The spare third drawable must also leave the draw items, or the old "three" could still be
    // drawn.
    EXPECT_EQ(label->GetGfxItems().size(), 2u);
    EXPECT_EQ(label->GetLineTexts()[1]->GetFontName(), "Default");

    // Pixel alignment switches at once; colour follows the label.
    EXPECT_TRUE(first[0]->GetPixelSnapping());
    label->FindProperty("Disable text alignment", "")->SetBool(true);
    EXPECT_FALSE(first[0]->GetPixelSnapping());
    EXPECT_FALSE(first[1]->GetPixelSnapping());
    label->SetColor(color{1.0f, 0.0f, 0.0f, 0.5f});
    // A step of zero passes no time but still hands the label's colour on to its lines.
    hierarchy->Update(0.0f);
    for (const auto& line : label->GetLineTexts()) {
        auto item = std::dynamic_pointer_cast<IGfxObject2D>(line);
        EXPECT_FLOAT_EQ(item->GetColor()->g, 0.0f);
        EXPECT_FLOAT_EQ(item->GetColor()->a, 0.5f);
    }
    // New drawables take the switches and colour the label has.
    label->SetText("a\nb\nc");
    ASSERT_EQ(label->GetLineCount(), 3);
    auto third = std::dynamic_pointer_cast<IGfxObject2D>(label->GetLineTexts()[2]);
    EXPECT_FALSE(label->GetLineTexts()[2]->GetPixelSnapping());
    EXPECT_FLOAT_EQ(third->GetColor()->a, 0.5f);
}

TEST_F(Labels, AMissingFontShowsNothingAndKeepsRetrying) {
    auto label = std::dynamic_pointer_cast<CLabel>(hierarchy->CreateNamedObject("L", "CLabel", hierarchy->GetRoot()));
    label->SetFontName("Nope");
    label->SetText("Hello");
    // Every update tries the font again and fails, and the layout stays marked so that the next
    // one retries.
    for (int i = 0; i < 3; ++i)
        hierarchy->Update(0.1f);
    EXPECT_EQ(label->GetLineCount(), 0);
    EXPECT_FLOAT_EQ(label->GetLineTop(0), 0.0f);
    EXPECT_FLOAT_EQ(label->GetFontLineHeight(), 0.0f);
    EXPECT_TRUE(label->IsLayoutDirty());
    // Without a font there is nothing to measure, so the width stays at the 100 the label was
    // created with.
    label->FitWidthToText();
    EXPECT_FLOAT_EQ(label->GetWidth(), 100.0f);

    // A usable name is enough to recover: the text set earlier appears at the next update.
    label->SetFontName("Default");
    hierarchy->Update(0.1f);
    EXPECT_EQ(TextsOf(*label), Lines{"Hello"});
    EXPECT_FALSE(label->IsLayoutDirty());

    // Losing the font keeps the lines as they were, under the new name.
    label->SetFontName("Gone");
    label->SetText("Changed");
    hierarchy->Update(0.1f);
    // No layout can be made for "Changed", so the old line stays visible instead of the label
    // going blank, and the mark remains for a later retry.
    EXPECT_EQ(TextsOf(*label), Lines{"Hello"});
    EXPECT_EQ(label->GetLineTexts()[0]->GetFontName(), "Gone");
    EXPECT_TRUE(label->IsLayoutDirty());
}

TEST_F(Labels, WithoutDrawablesTheLayoutStaysMarkedUntilTheyCanBeMade) {
    auto label = Add("one\ntwo", 300.0f, 100.0f);
    // The renderer goes away before the first layout, so no line drawable can be made. The count
    // is then 0 rather than 2, and the mark must survive.
    root->Services().gfxRenderer.reset();
    hierarchy->Update(0.1f);
    EXPECT_EQ(label->GetLineCount(), 0);
    EXPECT_TRUE(label->IsLayoutDirty());
    EXPECT_TRUE(label->GetGfxItems().empty());
    // No setter is called after this; the remaining mark alone makes the update build the lines.
    root->Services().gfxRenderer = renderer;
    hierarchy->Update(0.1f);
    EXPECT_FALSE(label->IsLayoutDirty());
    EXPECT_EQ(TextsOf(*label), (Lines{"one", "two"}));
}

TEST_F(Labels, ActivatingTheHierarchyLaysTheTextOutAgain) {
    auto label = Add("first", 300.0f, 100.0f);
    hierarchy->Update(0.1f);
    locale->SetEntryText("KEY", "translated");
    label->SetCaption("KEY");
    hierarchy->Update(0.1f);
    EXPECT_EQ(TextsOf(*label), Lines{"translated"});
    // A new dictionary marks nothing; the activation lays out at once.
    locale->SetEntryText("KEY", "changed language");
    hierarchy->Update(0.1f);
    EXPECT_EQ(TextsOf(*label), Lines{"translated"});
    hierarchy->Activate();
    EXPECT_EQ(TextsOf(*label), Lines{"changed language"});
    // Laying out again during activation must leave every line drawable attached, or the text
    // would be right but not shown.
    for (const auto& line : label->GetLineTexts())
        EXPECT_TRUE(std::dynamic_pointer_cast<IGfxObject2D>(line)->IsAttached());
}

// --- placement -----------------------------------------------------------------------------------------

struct SVerticalCase {
    int32_t align;
    std::vector<float> tops;
};

TEST_F(Labels, VerticalAlignmentsPlaceTheLinesInWholePixels) {
    // Line height 20, spacing 4.4 (4 whole pixels), height 100.4.
    const std::vector<SVerticalCase> cases = {
        {AlignTop, {0.0f, 24.0f, 48.0f}},     {AlignMiddle, {16.0f, 40.0f, 64.0f}}, // (100 - 20 - 48) / 2 = 16
        {AlignBottom, {32.0f, 56.0f, 80.0f}}, {AlignSpread, {0.0f, 40.0f, 80.0f}},  {7, {0.0f, 0.0f, 0.0f}},
    };
    // The pitch is 20 + 4 = 24 and the height counts as 100. At the bottom the first line starts
    // at 100 - 20 - 48 = 32. Spread ignores the spacing and divides the 80 left above the last
    // line into two gaps of 40. An unknown alignment such as 7 puts every line at 0.
    for (const SVerticalCase& c : cases) {
        auto label = Add("a\nb\nc", 300.0f, 100.4f, c.align);
        label->SetLineSpacing(4.4f);
        EXPECT_EQ(TopsOf(*label), c.tops) << c.align;
        // The tops checked above are the label's own numbers; this update moves the drawables,
        // whose places are then compared with the same values.
        hierarchy->Update(0.0f);
        const std::vector<vec2> places = PlacesOf(*label);
        ASSERT_EQ(places.size(), c.tops.size());
        for (size_t i = 0; i < places.size(); ++i)
            EXPECT_FLOAT_EQ(places[i].y, c.tops[i]) << c.align << " line " << i;
        EXPECT_FLOAT_EQ(label->GetHeight(), 100.4f) << "only AlignFitHeight changes the height";
        // The baseline lies one ascent of 15 below the top, and the bottom another 4 of descent
        // below that.
        EXPECT_FLOAT_EQ(label->GetLineBaseline(1), c.tops[1] + 15.0f);
        EXPECT_FLOAT_EQ(label->GetLineBottom(1), c.tops[1] + 19.0f);
    }
}

TEST_F(Labels, SpreadPutsOneLineAtTheTopAndTheLastAtTheBottom) {
    // A single line has no gap to share out, so it stays at the top. Two lines have one gap of 100
    // - 20 = 80.
    auto one = Add("only", 300.0f, 100.0f, AlignSpread);
    EXPECT_EQ(TopsOf(*one), std::vector<float>{0.0f});
    auto two = Add("first\nsecond", 300.0f, 100.0f, AlignSpread);
    EXPECT_EQ(TopsOf(*two), (std::vector<float>{0.0f, 80.0f}));
}

TEST_F(Labels, HorizontalAlignmentsUseTheTextWidthInWholePixels) {
    // An odd width makes the centring drop a half for a text of even width: 84 pixels would leave
    // 217, and half of that is 108 in whole pixels. The unknown alignment 9 is centred as well.
    const float width = 301.0f;
    auto label = Add("Hello world", width, 40.0f);
    const int32_t text = WholePixels(Width("Hello world"));
    const std::vector<std::pair<int32_t, float>> cases = {
        {AlignLeft, 0.0f},
        {AlignRight, static_cast<float>(301 - text)},
        {AlignCenter, static_cast<float>((301 - text) / 2)},
        {9, static_cast<float>((301 - text) / 2)},
    };
    for (const auto& [align, left] : cases) {
        label->SetHorizontalAlign(align);
        hierarchy->Update(0.0f);
        EXPECT_FLOAT_EQ(label->ComputeLineLeft(0), left) << align;
        EXPECT_FLOAT_EQ(PlacesOf(*label)[0].x, left) << align;
    }
    EXPECT_FLOAT_EQ(label->ComputeLineLeft(1), 0.0f) << "past the lines";
}

TEST_F(Labels, RightAlignedLineEndingInASpaceStopsOneSpaceShort) {
    // The label is just wide enough for "Hello w", so "world" moves to the second line while the
    // first keeps its trailing space.
    auto label = Add("Hello world", Width("Hello w"), 40.0f);
    label->SetHorizontalAlign(AlignRight);
    ASSERT_EQ(label->GetLineCount(), 2);
    ASSERT_EQ(TextsOf(*label), (Lines{"Hello ", "world"}));
    const float left = label->ComputeLineLeft(0);
    // The space counts towards the line's width although it cannot be seen, so the line starts
    // further left than "Hello" alone would.
    EXPECT_FLOAT_EQ(left, static_cast<float>(WholePixels(Width("Hello w")) - WholePixels(Width("Hello "))));
    // The visible "Hello" ends a space's width before the right edge.
    EXPECT_NEAR(left + Width("Hello"), label->GetWidth() - Width(" "), 1.0f);
}

TEST_F(Labels, ClampKeepsTheLinesThePitchFitsIntoTheHeight) {
    auto label = Add("one\ntwo\nthree\nfour", 300.0f, 50.0f);
    label->SetLineSpacing(4.0f);
    ASSERT_EQ(label->GetLineCount(), 4);
    // Setting the flag only marks the layout; the two surplus lines stay until the count is asked
    // for.
    label->FindProperty("Clamp text", "")->SetBool(true);
    EXPECT_EQ(TextsOf(*label).size(), 4u) << "the clamp waits for the next layout point";
    EXPECT_EQ(label->GetLineCount(), 2); // pitch 24: 50 / 24
    EXPECT_EQ(TextsOf(*label), (Lines{"one", "two"}));

    // A spacing change only moves the lines; the next rebuild clamps anew.
    // Whole pixels of -10 are -9 (-9.5 truncated), so the pitch is 11.
    label->SetLineSpacing(-10.0f);
    // The lines are moved with a pitch of 20 - 9 = 11, but not rebuilt, so the two dropped earlier
    // do not come back although more would now fit.
    hierarchy->Update(0.0f);
    EXPECT_EQ(label->GetLineCount(), 2);
    EXPECT_EQ(TopsOf(*label), (std::vector<float>{0.0f, 11.0f}));
    // A height change does cause a rebuild, which starts again from the full text and so can bring
    // back a line that was clamped away.
    label->SetHeight(34.0f);
    EXPECT_EQ(label->GetLineCount(), 3); // pitch r(20 - 10) = 10: 3 lines fit 34
    // A spacing of -20 cancels the line height of 20, and a pitch of 0 cannot be divided into the
    // height, so all four lines are kept. The height change after it is what triggers the rebuild.
    label->SetLineSpacing(-20.0f);
    label->SetHeight(26.0f);
    EXPECT_EQ(label->GetLineCount(), 4) << "a pitch of 0 does not clamp";

    // A label that fits its height to its text is never clamped.
    auto fitted = Add("one\ntwo\nthree", 300.0f, 10.0f, AlignFitHeight);
    fitted->FindProperty("Clamp text", "")->SetBool(true);
    EXPECT_EQ(fitted->GetLineCount(), 3);
    // A negative height has room for nothing, so the count must come out as 0 and not below.
    auto negative = Add("one\ntwo", 300.0f, -5.0f);
    negative->FindProperty("Clamp text", "")->SetBool(true);
    EXPECT_EQ(negative->GetLineCount(), 0);
}

TEST_F(Labels, FittedHeightFollowsTheTextAtEveryRead) {
    auto label = Add("", 300.0f, 500.0f, AlignFitHeight);
    // The height of 500 asked for is replaced by ascent plus descent, 15 + 4 = 19.
    EXPECT_FLOAT_EQ(label->GetHeight(), 19.0f) << "an empty label keeps one glyph box";
    label->SetText("one\ntwo\nthree");
    // Each line but the last adds a full pitch of 20, and the last adds only its glyph box: 40 +
    // 19 = 59.
    EXPECT_FLOAT_EQ(label->GetHeight(), 2 * 20.0f + 19.0f);
    label->SetText("A\n");
    EXPECT_FLOAT_EQ(label->GetHeight(), 20.0f + 19.0f) << "a trailing line feed counts";
    EXPECT_EQ(label->GetLineCount(), 2);
    label->SetLineSpacing(5.0f);
    // With spacing 5 the pitch becomes 25, so two lines need 25 + 19 = 44.
    EXPECT_FLOAT_EQ(label->GetHeight(), 25.0f + 19.0f);
    // The height it set itself does not mark the layout.
    EXPECT_FALSE(label->IsLayoutDirty());
    EXPECT_FALSE(label->ArePositionsDirty());
}

TEST_F(Labels, AFittedLabelIsResizedByItsTopEdge) {
    auto label = Add("one\ntwo", 300.0f, 100.0f, AlignFitHeight);
    label->SetPosition(vec2{10.0f, 20.0f});
    // Reading the height first fits it to the two lines, which gives a settled value to compare
    // with after the drag.
    const float height = label->GetHeight();
    // The drag of -5 moves the left edge, so the width grows to 305 and x drops from 10 to 5. The
    // vertical part of -30 is ignored, because the text decides the height: height and y stay as
    // they were.
    label->ResizeByHandle(vec2{-5.0f, -30.0f}, CHierarchyObject2D::HANDLE_TOP_LEFT);
    EXPECT_FLOAT_EQ(label->GetWidth(), 305.0f);
    EXPECT_FLOAT_EQ(label->GetHeight(), height);
    EXPECT_FLOAT_EQ(label->GetPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(label->GetPosition().y, 20.0f);

    // For contrast, a label that does not fit its height takes the vertical drag: 100 + 30 = 130.
    auto top = Add("one\ntwo", 300.0f, 100.0f, AlignTop);
    top->ResizeByHandle(vec2{0.0f, 30.0f}, CHierarchyObject2D::HANDLE_BOTTOM);
    EXPECT_FLOAT_EQ(top->GetHeight(), 130.0f);
}

TEST_F(Labels, CodeThatFillsLabelsFromOutsideReachesThemAsCaptionLabels) {
    locale->SetEntryText("WALK", "Walk to the\\nold harbour");
    // A width of 10 is far too narrow for the text, so the final lines are unbroken only if the
    // fit really widened the label.
    auto text = Add<CText>("", 10.0f, 100.0f, AlignTop, "CText");
    // The label is first reduced to the general object interface, so the cast has to find the
    // caption interface as code would that knows nothing of CText.
    auto caption = std::dynamic_pointer_cast<ICaptionLabel>(std::static_pointer_cast<IHierarchyObject>(text));
    ASSERT_NE(caption, nullptr);
    caption->SetCaption("WALK");
    caption->FitWidthToText();
    EXPECT_TRUE(text->IsTranslateText());
    EXPECT_FLOAT_EQ(text->GetWidth(), std::max(Width("Walk to the"), Width("old harbour")));
    EXPECT_EQ(TextsOf(*text), (Lines{"Walk to the", "old harbour"}));
    auto plain = hierarchy->CreateNamedObject("Plain", "CBaseLabel", hierarchy->GetRoot());
    EXPECT_EQ(std::dynamic_pointer_cast<ICaptionLabel>(plain), nullptr) << "only labels with an authored caption";
}

TEST_F(Labels, FitWidthTakesTheWidestHardLine) {
    auto label = Add("short\nmuch longer line\nmid", 20.0f, 100.0f, AlignTop);
    // More than three lines prove that the narrow width broke the text. The fit must therefore
    // measure the lines between line feeds, not the wrapped pieces.
    ASSERT_GT(label->GetLineCount(), 3) << "wrapped in the narrow width";
    label->FitWidthToText();
    EXPECT_FLOAT_EQ(label->GetWidth(), Width("much longer line"));
    // No update runs after the fit, so the lines must already match the new width.
    EXPECT_EQ(TextsOf(*label), (Lines{"short", "much longer line", "mid"}));
}

// --- paragraphs ------------------------------------------------------------------------------------------

TEST_F(Labels, TextParagraphsAddTheirSpacingPerParagraph) {
    auto text = Add<CText>("First\n\nSecond\n", 300.0f, 200.0f, AlignTop, "CText");
    text->FindProperty("Paragraph Spacing", "")->SetFloat(10.0f);
    // The empty paragraph and the trailing line feed make no lines of their own in a CText, unlike
    // in a plain label, where a trailing line feed counts.
    ASSERT_EQ(text->GetLineCount(), 2);
    EXPECT_EQ(TextsOf(*text), (Lines{"First", "Second"}));
    EXPECT_EQ(text->GetParagraphIndices(), (std::vector<int32_t>{0, 2}));
    // "Second" is paragraph 2, because the empty one keeps its index. Its top is one line of 20
    // plus two paragraph spacings of 10, which gives 40.
    EXPECT_EQ(TopsOf(*text), (std::vector<float>{0.0f, 40.0f}));

    // At the bottom the last line starts at 200 - 20 = 180 and the first 40 above it. Spread
    // ignores the paragraph spacing and uses the whole 180 as its one gap.
    const std::vector<SVerticalCase> cases = {
        {AlignFitHeight, {0.0f, 40.0f}},
        {AlignMiddle, {70.0f, 110.0f}}, // (200 - 20 - 20 - 20) / 2 = 70
        {AlignBottom, {140.0f, 180.0f}},
        {AlignSpread, {0.0f, 180.0f}},
    };
    for (const SVerticalCase& c : cases) {
        // The fitting case replaces the height with its own, so each round sets 200 again.
        text->SetHeight(200.0f);
        text->SetVerticalAlign(c.align);
        EXPECT_EQ(TopsOf(*text), c.tops) << c.align;
    }
    text->SetVerticalAlign(AlignFitHeight);
    EXPECT_FLOAT_EQ(text->GetHeight(), 40.0f + 19.0f);

    // A paragraph that wraps keeps its index on every line.
    text->SetText("one two three\nfour");
    // The width ends right after "one two ", so "three" wraps but stays in paragraph 0.
    text->SetWidth(Width("one two "));
    ASSERT_EQ(text->GetLineCount(), 3);
    EXPECT_EQ(TextsOf(*text), (Lines{"one two ", "three", "four"}));
    EXPECT_EQ(text->GetParagraphIndices(), (std::vector<int32_t>{0, 0, 1}));
    // The wrapped line follows at the plain pitch of 20; only "four", which starts paragraph 1,
    // gets the extra 10: 40 + 10 = 50.
    EXPECT_EQ(TopsOf(*text), (std::vector<float>{0.0f, 20.0f, 50.0f}));
}

// --- life cycle --------------------------------------------------------------------------------------------

TEST_F(Labels, LoadedLabelsLayOutWithTheirStoredProperties) {
    locale->SetEntryText("TITLE", "Big title\\nsecond line");
    auto label = Add("", 300.0f, 100.0f, AlignMiddle);
    label->SetCaption("TITLE");
    label->SetFontName("Big");
    label->SetHorizontalAlign(AlignCenter);
    auto text = Add<CText>("plain\n\ntext", 300.0f, 100.0f, AlignTop, "CText");
    text->FindProperty("Paragraph Spacing", "")->SetFloat(6.0f);
    label->FindProperty("Caption", "")->SetString("TITLE");

    ReloadHierarchy();
    ASSERT_NE(hierarchy, nullptr);

    // The earlier pointers refer to the objects from before the reload and serve only to supply
    // the names.
    auto loaded = std::dynamic_pointer_cast<CLabel>(hierarchy->GetRoot()->FindChild(label->GetName()));
    ASSERT_NE(loaded, nullptr);
    // Checked before any getter that could lay the text out itself, otherwise a missing layout at
    // load would go unnoticed.
    EXPECT_FALSE(loaded->IsLayoutDirty()) << "laid out when loaded";
    EXPECT_EQ(TextsOf(*loaded), (Lines{"Big title", "second line"}));
    EXPECT_FLOAT_EQ(loaded->GetFontLineHeight(), 30.0f);
    EXPECT_EQ(loaded->GetHorizontalAlign(), AlignCenter);
    EXPECT_EQ(TopsOf(*loaded), (std::vector<float>{20.0f, 50.0f})); // (100 - 30 - 30) / 2

    auto loadedText = std::dynamic_pointer_cast<CText>(hierarchy->GetRoot()->FindChild(text->GetName()));
    ASSERT_NE(loadedText, nullptr);
    // The text was set as a literal, and that choice has to survive the reload along with the
    // text.
    EXPECT_FALSE(loadedText->IsTranslateText());
    EXPECT_EQ(TopsOf(*loadedText), (std::vector<float>{0.0f, 32.0f})); // 20 + 2 x 6
}

TEST_F(Labels, TheHostedEffectRunsUntilItIsDoneAndIsFinishedOnSkipOrDetach) {
    std::vector<std::string> log;
    auto label = Add("Hello", 300.0f, 40.0f);
    float remaining = 0.0f;
    EXPECT_FALSE(label->IsAnimating(remaining));
    // With two frames the first update leaves one. The second brings the count to zero, and the
    // label finishes and deletes the effect within that same update.
    label->SetEffect(std::make_unique<TEffect>(2, log));
    EXPECT_TRUE(label->IsAnimating(remaining));
    hierarchy->Update(0.1f);
    EXPECT_EQ(log, (Lines{"update"}));
    hierarchy->Update(0.1f);
    EXPECT_EQ(log, (Lines{"update", "update", "finish", "deleted"}));
    EXPECT_EQ(label->GetEffect(), nullptr);
    EXPECT_FALSE(label->IsAnimating(remaining));

    log.clear();
    label->SetEffect(std::make_unique<TEffect>(5, log));
    // The running effect is finished before it is destroyed, so it can settle the label's state;
    // the new one logs nothing yet.
    label->SetEffect(std::make_unique<TEffect>(5, log));
    EXPECT_EQ(log, (Lines{"finish", "deleted"})) << "a new effect replaces the running one";
    log.clear();
    label->FinishAnimations();
    EXPECT_EQ(log, (Lines{"finish", "deleted"}));

    log.clear();
    label->SetEffect(std::make_unique<TEffect>(5, log));
    // Deleting the label must not simply drop its effect: Finish still runs, and the effect is
    // gone before the test's log is.
    hierarchy->DeleteObject(label);
    EXPECT_EQ(log, (Lines{"finish", "deleted"}));
}

// Levels of labels (widgets that keep drawables) whose parent and child share
// one identifier, or whose identifiers do not parse: each load makes objects
// of their own, and unloading leaves the object map as it was, load after load.
TEST_F(Labels, LevelsWithSharedOrUnparsableIdentifiersLeaveNothingBehind) {
    const char* const levels[] = {
        "<HIERARCHY>\n"
        "<OBJECT CLASSNAME=\"CLabel\" GUID=\"9:0:0:0:0:0:0:0:0:5:1\" NAME=\"P\"><OBJECT CLASSNAME=\"CLabel\" "
        "GUID=\"9:0:0:0:0:0:0:0:0:5:1\" NAME=\"C\"/></OBJECT>\n"
        "</HIERARCHY>",
        "<HIERARCHY>\n"
        "<OBJECT CLASSNAME=\"CLabel\" GUID=\"bad\" NAME=\"P\"><OBJECT CLASSNAME=\"CLabel\" GUID=\"1:2\" "
        "NAME=\"C\"/></OBJECT>\n"
        "</HIERARCHY>",
    };
    for (const char* level : levels) {
        SCOPED_TRACE(level);
        // Taken before the first load of this level; every round must come back to exactly this
        // count.
        const size_t before = GetObjectMap()->GetCount();
        // Several rounds are run so that an entry left by one load would show up in the count or
        // disturb the next load.
        for (int round = 0; round < 3; ++round) {
            auto h = std::dynamic_pointer_cast<CHierarchy>(root->CreateHierarchy(false));
            h->ReadObjectDocument(ParseXML(std::string(level)), h->GetRoot());
            auto parent = std::dynamic_pointer_cast<CLabel>(h->FindObject("P"));
            auto child = std::dynamic_pointer_cast<CLabel>(h->FindObject("P.C"));
            ASSERT_NE(parent, nullptr);
            ASSERT_NE(child, nullptr);
            // Parent and child must end up with separate identifiers even if the level gives both
            // the same one, and the map must find each object under its own.
            EXPECT_NE(parent->GetId(), child->GetId());
            EXPECT_EQ(FindObjectById(parent->GetId()), parent);
            EXPECT_EQ(FindObjectById(child->GetId()), child);
            // The weak pointer watches the child without keeping it alive. The two strong pointers
            // have to be released before Unload, or the test itself would hold the labels and
            // expiry would fail.
            std::weak_ptr<CLabel> gone = child;
            parent.reset();
            child.reset();
            h->Unload();
            EXPECT_TRUE(gone.expired());
            EXPECT_EQ(GetObjectMap()->GetCount(), before) << "round " << round;
        }
    }
}

} // namespace LabelTest
