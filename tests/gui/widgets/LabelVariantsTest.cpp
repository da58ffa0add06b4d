// The label variants: context and debug labels, comment labels, labels with
// backgrounds, loading labels and version labels, through the real engine
// root, fonts and hierarchy of the label fixture.
#include "LabelTestSupport.h"

#include "core/engine/IEditorModeListner.h"
#include "core/rtti/ClassField.h"
#include "game/project/Project.h"
#include "graphics/IGfxImage2D.h"
#include "gui/widgets/CommentLabel.h"
#include "gui/widgets/ContextLabel.h"
#include "gui/widgets/DebugLabel.h"
#include "gui/widgets/IProjectVersion.h"
#include "gui/widgets/LabelWithBackground.h"
#include "gui/widgets/LoadingLabel.h"
#include "gui/widgets/VersionLabel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace LabelTest {
namespace {

using Variants = LabelFixture;

// Gives null when the object made is not a T. The name matters to tests that reload the hierarchy,
// since they find the object again by it.
template <class T>
std::shared_ptr<T> Create(CHierarchy& hierarchy, const std::string& name, const std::string& cls) {
    return std::dynamic_pointer_cast<T>(hierarchy.CreateNamedObject(name, cls, hierarchy.GetRoot()));
}

// The size and the placement of a background image.
struct SBox {
    float width;
    float height;
    float left;
    float top;
};

SBox BoxOf(const std::shared_ptr<IGfxObject2D>& item) {
    // An item that is not an image gets a size of -1 by -1, which matches none of the expected
    // boxes, so the comparison reports it instead of dereferencing null.
    auto* image = dynamic_cast<IGfxImage2D*>(item.get());
    const vec2 place = item->GetTransform()->GetTranslation();
    return SBox{image ? image->GetWidth() : -1.0f, image ? image->GetHeight() : -1.0f, place.x, place.y};
}

// The four checks are non-fatal, so one wrong box reports every side that differs, labelled with
// the case.
void ExpectBox(const SBox& actual, const SBox& expected, const std::string& what) {
    EXPECT_FLOAT_EQ(actual.width, expected.width) << what;
    EXPECT_FLOAT_EQ(actual.height, expected.height) << what;
    EXPECT_FLOAT_EQ(actual.left, expected.left) << what;
    EXPECT_FLOAT_EQ(actual.top, expected.top) << what;
}

// --- creation and properties -----------------------------------------------------------------------

TEST_F(Variants, EveryVariantIsMadeByClassNameWithItsOwnProperties) {
    struct SCase {
        const char* cls;
        std::vector<const char*> properties;
    };
    const std::vector<SCase> cases = {
        {"CContextLabel", {"Caption", "Translate text", "Font Name", "Vertical Align"}},
        {"CDebugLabel", {"Caption", "Translate text", "Line Spacing"}},
        {"CCommentLabel", {"Caption", "Default Font", "Default Color"}},
        {"CLabelWithBackground",
         {"Caption", "Background Texture", "Background offset", "Background alpha multiplier",
          "Adjust background to text size", "Background per text line"}},
        {"CLoadingLabel", {"Progress text", "Prefix text", "Time to change", "Font Name"}},
        {"CVersionLabel", {"Version label prefix", "Horizontal Align"}},
    };
    for (const SCase& c : cases) {
        auto label = Create<CBaseLabel>(*hierarchy, std::string("L") + c.cls, c.cls);
        ASSERT_NE(label, nullptr) << c.cls;
        EXPECT_EQ(label->GetTypeInfo()->GetName(), c.cls);
        // Properties are looked up by their registered names, so renaming one breaks this list
        // even when the member behind it is unchanged.
        for (const char* name : c.properties)
            EXPECT_NE(label->FindProperty(name, ""), nullptr) << c.cls << " " << name;
        EXPECT_TRUE(label->IsTranslateText()) << c.cls;
    }

    // The debug label's caption is free text, the context label's a text key.
    auto context = Create<CContextLabel>(*hierarchy, "Context", "CContextLabel");
    auto debug = Create<CDebugLabel>(*hierarchy, "Debug", "CDebugLabel");
    auto contextCaption = context->GetTypeInfo()->FindField("Caption", "");
    auto debugCaption = debug->GetTypeInfo()->FindField("Caption", "");
    ASSERT_NE(contextCaption, nullptr);
    ASSERT_NE(debugCaption, nullptr);
    EXPECT_NE(contextCaption->GetFlags() & FIELDFLAG_TEXT_KEY, 0u);
    EXPECT_EQ(debugCaption->GetFlags() & FIELDFLAG_TEXT_KEY, 0u);
    EXPECT_EQ(std::dynamic_pointer_cast<CLabel>(context), nullptr) << "a class of its own";

    // An authored caption lays out like a plain label's.
    locale->SetEntryText("HELLO", "Hello there");
    for (const std::shared_ptr<CBaseLabel>& label :
         {std::static_pointer_cast<CBaseLabel>(context), std::static_pointer_cast<CBaseLabel>(debug)}) {
        label->SetWidth(300.0f);
        label->FindProperty("Caption", "")->SetString("HELLO");
        // The dirty flag has to be read before the line count: asking for the count lays the label
        // out, with no frame update in between.
        EXPECT_TRUE(label->IsLayoutDirty());
        EXPECT_EQ(label->GetLineCount(), 1);
        EXPECT_EQ(TextsOf(*label), Lines{"Hello there"});
    }

    // These are the values of a freshly created object. The tests below build on them: the offset
    // of 30:10 and the multiplier of 0.6 enter their expected sizes and colours.
    auto background = Create<CLabelWithBackground>(*hierarchy, "Back", "CLabelWithBackground");
    EXPECT_TRUE(background->IsAdjustBackground());
    EXPECT_FALSE(background->IsBackgroundPerLine());
    EXPECT_EQ(background->FindProperty("Background offset", "")->GetStringValue(), "30:10");
    EXPECT_EQ(background->FindProperty("Background alpha multiplier", "")->GetStringValue(), "0.6");
    auto loading = Create<CLoadingLabel>(*hierarchy, "Loading", "CLoadingLabel");
    EXPECT_EQ(loading->GetCaption(), "Loading");
    EXPECT_EQ(loading->GetProgressText(), "...");
}

// --- comment label -----------------------------------------------------------------------------------

TEST_F(Variants, ACommentLabelKeepsItsAuthoredFontAndColourAsDefaults) {
    auto label = Create<CCommentLabel>(*hierarchy, "Comment", "CCommentLabel");
    ASSERT_NE(label, nullptr);
    label->SetFontName("Big");
    label->SetColor(color{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(label->GetDefaultFont(), "") << "defaults are taken when loaded";

    // Loading is what fills the defaults, so the label goes through a save and a load. The old
    // pointer belongs to the unloaded hierarchy; the loaded label is found by its name.
    ReloadHierarchy();
    ASSERT_NE(hierarchy, nullptr);
    auto loaded = std::dynamic_pointer_cast<CCommentLabel>(hierarchy->GetRoot()->FindChild("Comment"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetDefaultFont(), "Big");
    EXPECT_FLOAT_EQ(loaded->GetDefaultColor().r, 1.0f);
    EXPECT_FLOAT_EQ(loaded->GetDefaultColor().g, 0.0f);
    EXPECT_FLOAT_EQ(loaded->GetDefaultColor().a, 1.0f);

    // A comment changes the look; the defaults stay.
    loaded->SetFontName("Default");
    loaded->SetColor(color{0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(loaded->GetDefaultFont(), "Big");
    EXPECT_FLOAT_EQ(loaded->GetDefaultColor().r, 1.0f);
    EXPECT_FLOAT_EQ(loaded->GetDefaultColor().b, 0.0f);
}

// --- label with background -----------------------------------------------------------------------

class Backgrounds : public LabelFixture {
public:
    // Three lines of 20 px take 60 of the 100 units of height, and top alignment puts the first at
    // 0, so line i starts at 20 * i. The zero-length frame lays the text out before a test sets a
    // texture.
    void SetUp() override {
        LabelFixture::SetUp();
        label = Create<CLabelWithBackground>(*hierarchy, "Hover", "CLabelWithBackground");
        ASSERT_NE(label, nullptr);
        label->SetWidth(300.0f);
        label->SetHeight(100.0f);
        label->SetVerticalAlign(AlignTop);
        label->SetText("one\nthree\nfive words");
        hierarchy->Update(0.0f);
    }
    // Goes through the property, as an editor or a loaded file would, so the label's reaction to
    // the change is exercised too.
    void SetFlag(const char* name, bool on) { label->FindProperty(name, "")->SetBool(on); }

    std::shared_ptr<CLabelWithBackground> label;
};

TEST_F(Backgrounds, OneBackgroundPerLineIsAsWideAsItsLineAndOneLineHigh) {
    // In per-line mode the background offset is not applied: the third box starts at 0, 40 and is
    // exactly as wide as "five words".
    SetFlag("Background per text line", true);
    label->SetBackgroundTexture("hover_back.png");
    const auto& backgrounds = label->GetBackgrounds();
    ASSERT_EQ(backgrounds.size(), 3u);
    const Lines texts = {"one", "three", "five words"};
    for (size_t i = 0; i < texts.size(); ++i)
        ExpectBox(BoxOf(backgrounds[i]), SBox{Width(texts[i]), 20.0f, 0.0f, 20.0f * static_cast<float>(i)},
                  "line " + texts[i]);

    // Without adjusting, each is as wide as the label; alignment moves them with the lines.
    SetFlag("Adjust background to text size", false);
    label->SetHorizontalAlign(AlignRight);
    hierarchy->Update(0.0f);
    for (size_t i = 0; i < texts.size(); ++i)
        ExpectBox(BoxOf(backgrounds[i]),
                  SBox{300.0f, 20.0f, label->ComputeLineLeft(static_cast<int32_t>(i)), 20.0f * static_cast<float>(i)},
                  "label-wide " + texts[i]);

    // The count follows the lines.
    label->SetText("just one");
    // The new text needs a layout before the number of images can follow it from three to one.
    hierarchy->Update(0.0f);
    EXPECT_EQ(label->GetBackgrounds().size(), 1u);
}

TEST_F(Backgrounds, ASingleBackgroundCoversTheTextWithTheOffsetOnEachSide) {
    label->SetBackgroundTexture("hover_back.png");
    ASSERT_EQ(label->GetBackgrounds().size(), 1u);
    // The widest line decides the width. With the default offset of 30:10 the box is widest + 2 *
    // 30 wide and 100 + 2 * 10 = 120 high, and starts at -30, -10.
    const float widest = std::max({Width("one"), Width("three"), Width("five words")});
    ExpectBox(BoxOf(label->GetBackgrounds()[0]), SBox{widest + 60.0f, 120.0f, -30.0f, -10.0f}, "adjusted");

    SetFlag("Adjust background to text size", false);
    ExpectBox(BoxOf(label->GetBackgrounds()[0]), SBox{360.0f, 120.0f, -30.0f, -10.0f}, "label-wide");

    // The single image follows a property change at once, without a frame: 300 + 2 * 5 = 310 wide
    // and 100 + 2 * 2 = 104 high.
    label->FindProperty("Background offset", "")->SetVec2(vec2{5.0f, 2.0f});
    ExpectBox(BoxOf(label->GetBackgrounds()[0]), SBox{310.0f, 104.0f, -5.0f, -2.0f}, "own offset");

    // A label that fits its height to the text takes the fitted height.
    label->SetVerticalAlign(AlignFitHeight);
    hierarchy->Update(0.0f);
    // The fitted height is two line heights plus the last line's ascender and descender, 40 + 15 +
    // 4 = 59. The offset adds 2 on each side, which gives 63 instead of 104.
    ExpectBox(BoxOf(label->GetBackgrounds()[0]), SBox{310.0f, 2 * 20.0f + 19.0f + 4.0f, -5.0f, -2.0f}, "fitted");
}

TEST_F(Backgrounds, BackgroundsDrawUnderTheLinesInTheScaledColourAndGoWithTheTexture) {
    label->SetColor(color{1.0f, 0.5f, 0.5f, 0.5f});
    SetFlag("Background per text line", true);
    label->SetBackgroundTexture("hover_back.png");
    ASSERT_EQ(label->GetBackgrounds().size(), 3u);
    hierarchy->Update(0.0f);
    // Draw orders are compared below, so they are stamped anew now that the images exist beside
    // the lines.
    label->RestampDrawOrder();

    uint32_t topBackground = 0;
    for (const auto& item : label->GetBackgrounds()) {
        // The multiplier scales the alpha alone: 0.5 * 0.6 = 0.3 for the background, while green
        // stays 0.5 and the text lines keep their alpha of 0.5.
        EXPECT_FLOAT_EQ(item->GetColor()->a, 0.5f * 0.6f);
        EXPECT_FLOAT_EQ(item->GetColor()->g, 0.5f);
        EXPECT_EQ(dynamic_cast<IGfxImage2D*>(item.get())->GetImageName(), "hover_back.png");
        // Lines are compared with the highest background, so no line may fall under the background
        // of another line.
        topBackground = std::max(topBackground, item->GetOrder());
    }
    for (const auto& line : label->GetLineTexts()) {
        auto item = std::dynamic_pointer_cast<IGfxObject2D>(line);
        EXPECT_GT(item->GetOrder(), topBackground) << line->GetText();
        EXPECT_FLOAT_EQ(item->GetColor()->a, 0.5f);
    }
    // A multiplier of 1 leaves the label's alpha as it is, so the image must show 0.25 after the
    // next frame.
    label->FindProperty("Background alpha multiplier", "")->SetFloat(1.0f);
    label->SetAlpha(0.25f);
    hierarchy->Update(0.0f);
    EXPECT_FLOAT_EQ(label->GetBackgrounds()[0]->GetColor()->a, 0.25f);

    // Another texture reaches every image; clearing it removes them all.
    label->SetBackgroundTexture("other.png");
    for (const auto& item : label->GetBackgrounds())
        EXPECT_EQ(dynamic_cast<IGfxImage2D*>(item.get())->GetImageName(), "other.png");
    label->FindProperty("Background Texture", "")->SetString("");
    EXPECT_TRUE(label->GetBackgrounds().empty());
    EXPECT_EQ(label->GetGfxItems().size(), 3u) << "only the lines remain";
}

TEST_F(Backgrounds, LeavingTheHierarchyRemovesTheBackgrounds) {
    label->SetBackgroundTexture("hover_back.png");
    ASSERT_EQ(label->GetBackgrounds().size(), 1u);
    // The label outlives its removal through the fixture's pointer, which lets the test look at it
    // and set a texture once more.
    hierarchy->DeleteObject(label);
    EXPECT_TRUE(label->GetBackgrounds().empty());
    // Setting a texture on a label outside any hierarchy makes no image.
    label->SetBackgroundTexture("again.png");
    EXPECT_TRUE(label->GetBackgrounds().empty());
}

// --- loading label -------------------------------------------------------------------------------------

TEST_F(Variants, ALoadingLabelCyclesThroughThePrefixAndItsDots) {
    struct SCase {
        std::string progress;
        Lines captions; // after each step of 0.51 s
    };
    // A cycle has one caption more than the progress text has bytes, because it begins with the
    // bare prefix: "..." gives four captions, "-+" three and an empty text just one.
    const std::vector<SCase> cases = {
        {"...", {"Loading", "Loading.", "Loading..", "Loading...", "Loading", "Loading."}},
        {"", {"Loading", "Loading", "Loading"}},
        {"-+", {"Loading", "Loading-", "Loading-+", "Loading"}},
        // Bytes, not characters: the first step shows half of the letter.
        {"\xC3\xA9", {"Loading", "Loading\xC3", "Loading\xC3\xA9", "Loading"}},
    };
    for (const SCase& c : cases) {
        // The caption count and the progress text go into the name, so the four labels, which stay
        // in the hierarchy together, have different names.
        auto label = Create<CLoadingLabel>(*hierarchy, "Loading" + std::to_string(c.captions.size()) + c.progress,
                                           "CLoadingLabel");
        ASSERT_NE(label, nullptr);
        label->SetWidth(300.0f);
        label->FindProperty("Progress text", "")->SetString(c.progress);
        // Strictly more than "Time to change": 0.5 s exactly is not yet a step.
        label->Update(0.5f);
        EXPECT_EQ(label->GetCaption(), "Loading");
        EXPECT_EQ(label->GetStep(), 0);
        for (size_t i = 0; i < c.captions.size(); ++i) {
            // The first pass adds 0.01 s to the 0.5 s already counted and so crosses the limit;
            // later passes cross it on their own. That first step still shows the bare prefix, and
            // the first progress byte comes with the second.
            label->Update(i == 0 ? 0.01f : 0.51f);
            EXPECT_EQ(label->GetCaption(), c.captions[i]) << "progress '" << c.progress << "' step " << i;
            EXPECT_TRUE(label->IsTranslateText());
        }
    }

    // The caption shows when the label is queried; a new prefix starts at once.
    auto label = Create<CLoadingLabel>(*hierarchy, "Shown", "CLoadingLabel");
    label->SetWidth(300.0f);
    label->Update(0.6f);
    // The second step is the first to add a dot, hence the two updates before "Loading." is
    // expected.
    label->Update(0.6f);
    EXPECT_EQ(label->GetLineCount(), 1);
    EXPECT_EQ(TextsOf(*label), Lines{"Loading."});
    label->FindProperty("Prefix text", "")->SetString("Saving");
    EXPECT_EQ(label->GetCaption(), "Saving");

    // A progress text cut shorter in the middle of a cycle starts it again.
    label->FindProperty("Progress text", "")->SetString("");
    // The label stands inside the cycle of the longer text here. The step reached no longer fits
    // an empty progress text, so it must wrap to the prefix instead of reading past the end.
    label->Update(0.6f);
    EXPECT_EQ(label->GetCaption(), "Saving");
}

TEST_F(Variants, ALoadingLabelIsAlignedByItsPrefixSoTheDotsDoNotMoveIt) {
    auto label = Create<CLoadingLabel>(*hierarchy, "Loading", "CLoadingLabel");
    label->SetWidth(301.0f);
    // The expected positions come from the bare prefix. Measuring the full caption would shift
    // right-aligned and centred text with every dot.
    const float prefix = Width("Loading");
    const std::vector<std::pair<int32_t, float>> cases = {
        {AlignLeft, 0.0f},
        {AlignRight, 301.0f - prefix},
        {AlignCenter, std::trunc((301.0f - prefix) * 0.5f)},
    };
    for (const auto& [align, left] : cases) {
        label->SetHorizontalAlign(align);
        // Four steps are one full cycle of the default "...", so each alignment is checked with
        // zero to three dots.
        for (int step = 0; step < 4; ++step) {
            label->Update(0.6f);
            // The frame and the refresh carry the new caption into the drawables; PlacesOf reads
            // their transforms, not the computed layout.
            hierarchy->Update(0.0f);
            label->RefreshGraphics();
            EXPECT_FLOAT_EQ(label->ComputeLineLeft(0), left) << align << " " << label->GetCaption();
            EXPECT_FLOAT_EQ(PlacesOf(*label)[0].x, left) << align;
        }
    }
    // The label is still centred here, so the 0 comes from the missing line and not from the
    // alignment.
    EXPECT_FLOAT_EQ(label->ComputeLineLeft(1), 0.0f) << "past the lines";
}

// --- version label ---------------------------------------------------------------------------------------

TEST(BuildDate, TheBuildDateIsReadFromItsMonthDayYearForm) {
    struct SCase {
        const char* text;
        int year, month, day;
        const char* digits;
    };
    // An unknown month reads as 0 while the day and the year are still taken. "anF" lies across
    // the border of the joined names "JanFeb", so a match counts only where a month begins. A
    // one-digit day is padded with a space in the text and with a zero in the digits.
    const std::vector<SCase> cases = {
        {"Dec 13 2026", 2026, 12, 13, "20261213"}, {"Jan  3 2025", 2025, 1, 3, "20250103"},
        {"Sep 30 1999", 1999, 9, 30, "19990930"},  {"Xyz  1 2020", 2020, 0, 1, "20200001"},
        {"anF  1 2020", 2020, 0, 1, "20200001"},   {"", 0, 0, 0, "00000000"},
    };
    for (const SCase& c : cases) {
        const SBuildDate date = ParseBuildDate(c.text);
        EXPECT_EQ(date.year, c.year) << c.text;
        EXPECT_EQ(date.month, c.month) << c.text;
        EXPECT_EQ(date.day, c.day) << c.text;
        EXPECT_EQ(FormatDateDigits(date), c.digits) << c.text;
    }
    // The program's own date has that form and reads as a real date.
    const std::string built = GetBuildDateText();
    ASSERT_EQ(built.size(), 11u);
    const SBuildDate date = ParseBuildDate(built);
    EXPECT_GE(date.month, 1);
    EXPECT_LE(date.month, 12);
    EXPECT_GE(date.day, 1);
    EXPECT_LE(date.day, 31);
    EXPECT_GE(date.year, 2020);
}

// Shared set-up for version labels. The expected date is taken from the running program, so the
// tests hold whichever day it was built; the parsing itself is covered by the BuildDate test.
class Versions : public LabelFixture {
public:
    void SetUp() override {
        LabelFixture::SetUp();
        digits = FormatDateDigits(ParseBuildDate(GetBuildDateText()));
        ASSERT_EQ(digits.size(), 8u);
        ASSERT_TRUE(std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(c) != 0; }));
    }
    // Hides the fixture's Add template within this class. The object is named "Version" plus the
    // prefix, which the reload test relies on to find "Versionver".
    std::shared_ptr<CVersionLabel> Add(const std::string& prefix) {
        auto label = Create<CVersionLabel>(*hierarchy, "Version" + prefix, "CVersionLabel");
        EXPECT_NE(label, nullptr);
        // A new prefix shows at the next layout: the width change brings it.
        label->FindProperty("Version label prefix", "")->SetString(prefix);
        label->SetWidth(600.0f);
        return label;
    }
    // A project as the project file would hold it, owning the hierarchy
    // (which holds it weakly: the caller keeps it).
    std::shared_ptr<CProject> AttachProject(const std::string& version, bool ce) {
        auto project = std::make_shared<CProject>();
        // The values go in through the project's properties. The edition flag selects "CE_" or
        // "SE_" in the composed text.
        project->FindProperty("Version", "")->SetString(version);
        project->FindProperty("is_ce", "")->SetBool(ce);
        hierarchy->SetProject(project);
        return project;
    }

    std::string digits;
};

TEST_F(Versions, TheTextIsPrefixEditionVersionAndBuildDate) {
    struct SCase {
        std::string prefix;
        std::string version;
        bool ce;
        std::string expected; // before the date digits
    };
    // The parts are prefix, edition, underscore, version, underscore and date. An empty version
    // leaves both underscores standing, as in "Build SE__".
    const std::vector<SCase> cases = {
        {"v", "1.0.2", true, "vCE_1.0.2_"},
        {"v", "1.0.2", false, "vSE_1.0.2_"},
        {"", "2.1", true, "CE_2.1_"},
        {"Build ", "", false, "Build SE__"},
    };
    for (const SCase& c : cases) {
        // The local pointer keeps the project alive for the whole pass; without it the label would
        // find no project and show the error form.
        auto project = AttachProject(c.version, c.ce);
        auto label = Add(c.prefix);
        EXPECT_EQ(label->GetLineCount(), 1);
        EXPECT_EQ(label->GetCaption(), c.expected + digits);
        EXPECT_EQ(TextsOf(*label), Lines{c.expected + digits}) << "no dictionary holds it: shown unchanged";
        EXPECT_TRUE(label->IsTranslateText());
        // The first two cases both name their label "Versionv"; deleting it keeps them from
        // standing in the hierarchy together.
        hierarchy->DeleteObject(label);
    }
}

TEST_F(Versions, WithoutAProjectTheErrorFormShowsTheSameDate) {
    auto label = Add("v");
    EXPECT_EQ(label->GetLineCount(), 1);
    EXPECT_EQ(TextsOf(*label), Lines{"v (error: no project) " + digits});

    // The project arrives: the next layout composes the text again.
    auto project = AttachProject("1.0.2", true);
    // Attaching a project does not by itself compose the text again. The width goes from 600 to
    // 601 because a changed width forces a layout, and later back to 600 for the same reason.
    label->SetWidth(601.0f);
    hierarchy->Update(0.0f);
    EXPECT_EQ(TextsOf(*label), Lines{"vCE_1.0.2_" + digits});
    hierarchy->SetProject(nullptr);
    label->SetWidth(600.0f);
    hierarchy->Update(0.0f);
    EXPECT_EQ(TextsOf(*label), Lines{"v (error: no project) " + digits});
}

TEST_F(Versions, TheProjectIsAskedThroughTheRegisteredQuery) {
    // A stand-in answer in place of the project layer's.
    struct TStandIn {
        // Ignores the project and gives a version and an edition that differ from its own, so the
        // caption shows which source was used.
        static bool Answer(const CProject&, SProjectVersion& out) {
            out.version = "9.9-beta";
            out.ceEdition = false;
            return true;
        }
        // Leaves the output untouched and reports failure; the label then falls back to the same
        // error form as without a project.
        static bool Refuse(const CProject&, SProjectVersion&) { return false; }
    };
    auto project = AttachProject("1.0.2", true);
    const ProjectVersionQuery previous = SetProjectVersionQuery(&TStandIn::Answer);
    ASSERT_NE(previous, nullptr) << "the project layer registers its answer";
    auto label = Add("v");
    EXPECT_EQ(label->GetLineCount(), 1);
    EXPECT_EQ(label->GetCaption(), "vSE_9.9-beta_" + digits);

    SetProjectVersionQuery(&TStandIn::Refuse);
    // Composing directly makes the caption current without a layout, so a change of query needs no
    // change of width here.
    label->ComposeVersionText();
    EXPECT_EQ(label->GetCaption(), "v (error: no project) " + digits);
    SetProjectVersionQuery(nullptr);
    label->ComposeVersionText();
    EXPECT_EQ(label->GetCaption(), "v (error: no project) " + digits);
    SetProjectVersionQuery(previous);
    // Checks that the restored query reads the attached project again: 1.0.2 in the CE edition.
    label->ComposeVersionText();
    EXPECT_EQ(label->GetCaption(), "vCE_1.0.2_" + digits);
}

TEST_F(Versions, ALoadedVersionLabelComposesItsText) {
    auto project = AttachProject("3.4", true);
    Add("ver");
    // The project is handed to the new hierarchy before the stream is read, so the loaded label
    // can already find it. No width change or frame follows: loading alone must bring the composed
    // text.
    ReloadHierarchy(project);
    ASSERT_NE(hierarchy, nullptr);
    auto loaded = std::dynamic_pointer_cast<CVersionLabel>(hierarchy->GetRoot()->FindChild("Versionver"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetVersionPrefix(), "ver");
    EXPECT_EQ(TextsOf(*loaded), Lines{"verCE_3.4_" + digits});
}

// Only its presence matters: it switches the root into editor mode.
class TEditor : public IEditorModeListner {
public:
    // The callbacks are empty because the interface requires them, while the test needs only a
    // registered listener.
    void OnObjectDeleted(std::shared_ptr<CHierarchyObject>) override {}
    void OnObjectCreated(std::shared_ptr<CHierarchyObject>) override {}
    void OnPropertyChanged(std::shared_ptr<CHierarchyObject>, std::shared_ptr<IProperty>) override {}
    void OnParentChanged(std::shared_ptr<CHierarchyObject>, std::shared_ptr<CHierarchyObject>,
                         std::shared_ptr<CHierarchy>) override {}
    void OnObjectMovedUp(std::shared_ptr<CHierarchyObject>) override {}
    void OnObjectMovedDown(std::shared_ptr<CHierarchyObject>) override {}
    void OnObjectRenamed(std::shared_ptr<CHierarchyObject>) override {}
    void OnMessage(int, std::string, std::string) override {}
};

TEST_F(Versions, InsideTheEditorTheTextIsAPlaceholder) {
    // A valid project is attached on purpose: the placeholder must win even where a full version
    // text could be composed.
    auto project = AttachProject("1.0.2", true);
    auto editor = std::make_shared<TEditor>();
    // The listener has to be in place before the label is laid out, since the choice between
    // placeholder and version text is made when the text is composed.
    root->AddEditorModeListener(editor);
    auto label = Add("v");
    EXPECT_EQ(label->GetLineCount(), 1);
    EXPECT_EQ(TextsOf(*label), Lines{"(Runtime generated value)"});
    // The fixture's TearDown does not remove listeners, so the test takes its own off the root.
    root->RemoveEditorModeListener(editor);
}

TEST_F(Versions, FontReportsNameEveryCharacterTheTextCanHold) {
    auto project = AttachProject("1.0.2", true);
    auto label = Add("v");
    label->SetFontName("Big");

    std::vector<std::string> fonts;
    // The prefix property counts as one that uses a font, and the label's font is reported exactly
    // once.
    EXPECT_TRUE(label->CollectUsedFonts("Version label prefix", 0, fonts, ""));
    EXPECT_EQ(fonts, (std::vector<std::string>{"Big"}));

    std::vector<std::pair<std::string, std::string>> texts;
    label->CollectFontTexts(texts);
    // The list covers the fixed parts from which a text can be built (month names, error form,
    // digits, punctuation and both editions) and the current version and prefix. It holds both
    // editions although this project is CE.
    for (const char* text : {"JanFebMarAprMayJunJulAugSepOctNovDec", "(error: no project)", "0123456789",
                             "+-. /_!:;=@*[]()#%^&vVeErRsion", "SE", "CE", "1.0.2", "v"}) {
        // Each piece must be paired with the label's own font, "Big". Searching instead of
        // comparing the whole list leaves the order and further entries open.
        EXPECT_NE(std::find(texts.begin(), texts.end(), std::make_pair(std::string("Big"), std::string(text))),
                  texts.end())
            << text;
    }
}

} // namespace
} // namespace LabelTest
