// The page generator adding and completing objectives through a real engine
// root and hierarchy: the order of state and events, refused objectives,
// state images, the added label, clicks and hover, and the saved record
// written, reloaded in both binary forms (archive and object stream) and
// refused when damaged.
#include "DiaryTestSupport.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Guid.h"
#include "core/rtti/RttiSystem.h"
#include "game/hints/DiaryEntry.h"
#include "game/hints/DiaryObjective.h"
#include "game/hints/DiaryPage.h"
#include "game/hints/DiaryPageGenerator.h"
#include "game/hints/DiaryTab.h"
#include "game/objects/IHUD.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Orvex {

namespace DiaryPageGeneratorTest_ {

using Strings = std::vector<std::string>;

// A HUD that records its hover text.
class THoverHud final : public IHUD {
public:
    // No test needs a HUD object or a touch switcher scenario, so both getters answer null.
    std::shared_ptr<IHierarchyObject> GetHudObject() override { return nullptr; }
    // Key and background go into one journal line, so a single comparison checks both. With
    // HINT_KEY and bg.png the line reads "hover HINT_KEY bg.png". The colour is dropped, so no
    // test here can notice a change of it.
    void ShowHoverText(const std::string& key, const color&, const std::string& background) override {
        DiaryJournal().push_back("hover " + key + " " + background);
    }
    void HideHoverText() override { DiaryJournal().push_back("hover off"); }
    std::shared_ptr<CScenario> GetTouchSwitcherScenario() override { return nullptr; }
    // Offers a fixed font name, which the hover test expects to find paired with the hint text
    // when the generator collects its font texts.
    bool CollectLabelFont(std::vector<std::string>& fonts) override {
        fonts.push_back("HoverFont");
        return true;
    }
};

// Builds a tab, a generator, one area and three objectives in the base fixture's hierarchy. The
// generator's OnLoaded is left to the tests, so that they can set image, label and hint fields or
// replace the area's height before it runs.
class DiaryGeneratorTest : public DiaryTestSupport::DiaryRootTest {
protected:
    void SetUp() override {
        DiaryRootTest::SetUp();
        Build(*m_hierarchy);
    }
    // The HUD instance is global, so it is cleared here even for tests that set none; otherwise a
    // HUD from one test would still be seen by the next. The second hierarchy is unloaded before
    // it is released, and both happen before the base fixture takes its own setup down.
    void TearDown() override {
        IHUD::SetInstance(nullptr);
        if (m_loaded)
            m_loaded->Unload();
        m_loaded.reset();
        DiaryRootTest::TearDown();
    }
    // The diary's objectives tab: a generator with one area 100 high and the
    // objectives A, B and C; the events of both are journalled.
    void Build(CHierarchy& hierarchy) {
        // The names "Tab" and "Generator" matter: the reload test looks the copies up by them, and
        // the refusal test uses them in the path "Tab.Generator.title_B".
        m_tab = MakeIn<CDiaryTab>(hierarchy, "CDiaryTab", "Tab");
        m_generator = MakeIn<CDiaryPageGenerator>(hierarchy, "CDiaryPageGenerator", "Generator", m_tab);
        m_area = MakeIn<CDiaryPageGenerationArea>(hierarchy, "CDiaryPageGenerationArea", "Area", m_generator);
        m_area->SetWidth(300.0f);
        m_area->SetHeight(100.0f);
        // The objective's name ends up in the names of its labels, such as title_C, and the title
        // key is what the added and completed labels show, such as TITLE_A.
        for (const char* name : {"A", "B", "C"}) {
            auto objective = MakeIn<CDiaryObjective>(hierarchy, "CDiaryObjective", name, m_generator);
            objective->m_title = std::string("TITLE_") + name;
            objective->m_description = std::string("DESC_") + name;
        }
    }
    // Call this before the action under test. A journal line is the label given here followed by
    // the state of WatchedObjective(), as in "added 1"; tests that watch no objective expect "-"
    // instead. That is how the tests see which state an event's listener would read.
    void ListenToAll() {
        Listen(m_generator, "OnObjectiveAdded", "added");
        Listen(m_generator, "OnObjectiveCompleted", "completed");
        Listen(m_tab, "OnLastPageReached", "last");
    }
    // Gives null when the child is absent or of another class, so a mistyped name reaches the
    // generator as a null objective, which it ignores without complaint.
    std::shared_ptr<CDiaryObjective> Objective(const std::string& name) const {
        return RttiCast<CDiaryObjective>(m_generator->FindChild(name));
    }
    // The generator's own objects below it, by name.
    Strings Children() const {
        Strings names;
        for (int i = 0; i < m_generator->GetChildCount(); ++i)
            names.push_back(m_generator->GetChild(i)->GetName());
        return names;
    }
    // Returns what the generator writes as its custom data at this moment, so calling it before
    // and after a change shows which bytes the change added.
    std::vector<uint8_t> Record() {
        std::vector<uint8_t> bytes;
        CMemoryStreamWriter writer(bytes);
        EXPECT_TRUE(m_generator->WriteCustomData(writer));
        return bytes;
    }

    std::shared_ptr<CHierarchy> m_loaded;
    std::shared_ptr<CDiaryTab> m_tab;
    std::shared_ptr<CDiaryPageGenerator> m_generator;
    std::shared_ptr<CDiaryPageGenerationArea> m_area;
};

// --- adding and completing ---------------------------------------------------------------------------

TEST_F(DiaryGeneratorTest, AnObjectiveIsAddedOnceAndCompletedOnlyWhenAdded) {
    ListenToAll();
    // Loading comes first and the journal is cleared afterwards, so the comparisons below see just
    // the events of the calls they name.
    m_generator->OnLoaded();
    auto a = Objective("A");
    WatchedObjective() = a;
    DiaryJournal().clear();

    m_generator->CompleteObjective(a);
    EXPECT_EQ(a->GetState(), 0);
    EXPECT_TRUE(DiaryJournal().empty()) << "never added: nothing fires";

    m_generator->AddObjective(a);
    // The repeated call must change nothing: the list stays at one entry, and the journal checked
    // below has one "added" line, not two.
    m_generator->AddObjective(a);
    EXPECT_EQ(m_generator->GetEntries().size(), 1u);
    // The order is the point. The entry is placed and its page shown while the objective still has
    // state 0, which gives "last 0"; then the state becomes 1 and the added event fires, which
    // gives "added 1". Setting the state earlier would turn the first line into "last 1".
    EXPECT_EQ(DiaryJournal(), (Strings{"last 0", "added 1"})) << "the last page, then state 1 and the event";
    DiaryJournal().clear();
    m_generator->CompleteObjective(a);
    // Completion fires its event before it changes the state, the reverse of adding. A listener
    // therefore reads 1, and the state is 2 once the call has returned.
    EXPECT_EQ(DiaryJournal(), (Strings{"completed 1"})) << "the completed event still reads 1";
    EXPECT_EQ(a->GetState(), 2);
    // A completed objective keeps its entry, so adding it again is refused like any other repeat.
    m_generator->AddObjective(a);
    EXPECT_EQ(m_generator->GetEntries().size(), 1u);

    // Other objects are ignored.
    m_generator->AddObjective(m_area);
    m_generator->AddObjective(nullptr);
    m_generator->CompleteObjective(nullptr);
    EXPECT_EQ(m_generator->GetEntries().size(), 1u);
}

TEST_F(DiaryGeneratorTest, AnObjectiveNoAreaHoldsIsRefusedAndLeavesNothingBehind) {
    ListenToAll();
    // Without the labels' fonts an entry is 0 high: an area 0 high is
    // exactly as tall.
    m_area->SetHeight(0.0f);
    // With an image name set, an entry for this objective would carry a state image besides its
    // two labels, so the refusal has more to take back.
    m_generator->m_notAccomplishedImage = "hook.png";
    m_generator->OnLoaded();
    const Strings before = Children();
    auto b = Objective("B");
    WatchedObjective() = b;
    DiaryJournal().clear();
    // The second attempt catches traces of the first. A label left behind would change the list of
    // children, and an entry left in the list would make the objective count as already added.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Adding wants an area taller than the entry: a height of 0 is refused for an entry 0
        // high, while a height of 1 is accepted below. Placing alone is more lenient, since the
        // layout tests put an entry of 40 into exactly 40 of remaining space.
        m_generator->AddObjective(b);
        EXPECT_EQ(Children(), before) << "attempt " << attempt;
    }
    EXPECT_EQ(b->GetState(), 0);
    EXPECT_TRUE(m_generator->GetEntries().empty());
    EXPECT_TRUE(DiaryJournal().empty());
    // Looks the title up by its full path as well, so a label that still exists in the hierarchy
    // is found even if the entry list is empty.
    EXPECT_EQ(m_hierarchy->FindObject("Tab.Generator.title_B"), nullptr);

    // Once an area can hold it, the same objective is added.
    m_area->SetHeight(1.0f);
    // The refusals must not have marked the objective in any way, or this call would be treated as
    // a repeat and the state would stay 0.
    m_generator->AddObjective(b);
    EXPECT_EQ(b->GetState(), 1);
    EXPECT_EQ(m_generator->GetEntries().size(), 1u);
}

TEST_F(DiaryGeneratorTest, StateImagesFollowTheImageFieldsAndSitLeftOfTheTitle) {
    m_generator->OnLoaded();
    // Neither image: no state image.
    m_generator->AddObjective(Objective("A"));
    EXPECT_EQ(m_generator->GetEntries()[0]->GetStateImage(), nullptr);

    // Only the accomplished image: made at once, empty until completion.
    m_generator->m_accomplishedImage = "coin.png";
    auto b = Objective("B");
    m_generator->AddObjective(b);
    const std::shared_ptr<CObjective> entry = m_generator->GetEntries()[1];
    std::shared_ptr<CPanel> image = entry->GetStateImage();
    ASSERT_TRUE(image);
    // Being a child of the title label, the image moves, hides and changes area together with it.
    EXPECT_EQ(image->GetParent(), entry->GetTitleLabel());
    EXPECT_EQ(image->GetName(), "state_B");
    EXPECT_EQ(image->GetTextureName(), "");
    // The image object taken before completion is checked again afterwards: completing changes its
    // texture and does not replace the panel.
    m_generator->CompleteObjective(b);
    EXPECT_EQ(image->GetTextureName(), "coin.png");

    // Centred on the title's left edge and vertical middle, by whole pixels.
    entry->GetTitleLabel()->SetVerticalAlign(AlignTop);
    // Odd sizes make the rounding visible. Half of the image's width 31 is 15.5 and stays so in
    // the pivot, but is cut to 15 in the position. Half of the title's height 25 is 12.5 and is
    // cut to 12. Even sizes would pass with or without the rounding.
    entry->GetTitleLabel()->SetHeight(25.0f);
    image->SetWidth(31.0f);
    image->SetHeight(10.0f);
    CDiaryPageGenerator::SetUpStateImage(*entry, "coin.png", false);
    EXPECT_EQ(image->GetPivot(), (vec2{15.5f, 5.0f}));
    EXPECT_EQ(image->GetPosition(), (vec2{-15.0f, 12.0f}));
}

TEST_F(DiaryGeneratorTest, TheAddedAndCompletedLabelsJoinThePrefixAndTheTitle) {
    auto added = Make<CLabel>("CLabel", "Added", m_tab);
    auto completed = Make<CLabel>("CLabel", "Completed", m_tab);
    auto style = Make<CDiaryObjectiveStyle>("CDiaryObjectiveStyle", "Style", m_tab);
    style->SetFontName("ObjectiveFont");
    // The label references, prefixes and style are all set before OnLoaded, so the generator has
    // them from its first objective on.
    m_generator->m_addedObjectiveLabel = added;
    m_generator->m_addedObjectivePrefix = "NEW_";
    m_generator->m_completedObjectiveLabel = completed;
    m_generator->m_completedObjectivePrefix = "DONE_";
    m_generator->m_activeTitleStyle = style;
    m_generator->OnLoaded();
    auto a = Objective("A");
    m_generator->AddObjective(a);
    // Keys without a dictionary translate to themselves: no separator.
    EXPECT_EQ(added->GetCaption(), "NEW_TITLE_A");
    // Adding must leave the completed label alone; its caption stays empty until CompleteObjective
    // runs.
    EXPECT_EQ(completed->GetCaption(), "");
    m_generator->CompleteObjective(a);
    EXPECT_EQ(completed->GetCaption(), "DONE_TITLE_A");

    // The prefixes' fonts are their labels'.
    added->SetFontName("AddedFont");
    Strings fonts;
    EXPECT_TRUE(m_generator->CollectUsedFonts("Added objective label prefix", 0, fonts, std::string()));
    EXPECT_EQ(fonts, (Strings{"AddedFont"}));
    // With the label reference emptied, the prefix has no font to report: the call returns false
    // and leaves the list as it was.
    m_generator->m_completedObjectiveLabel = reference_ptr<CLabel>();
    fonts.clear();
    EXPECT_FALSE(m_generator->CollectUsedFonts("Completed objective label prefix", 0, fonts, std::string()));
    EXPECT_TRUE(fonts.empty());
    std::string font;
    // The active title font comes from m_activeTitleStyle, and the result is handed back through
    // the argument.
    EXPECT_TRUE(m_generator->GetActiveTitleFont(font));
    EXPECT_EQ(font, "ObjectiveFont");
}

// --- clicks and hover --------------------------------------------------------------------------------

TEST_F(DiaryGeneratorTest, AClickOnAnEntryTurnsToItsPageAndRunsTheNotesControl) {
    // A journal of two unlocked pages; the objective A tells of the second.
    auto journal = Make<CDiaryTab>("CDiaryTab", "Journal");
    std::vector<std::shared_ptr<CDiaryPage>> pages;
    for (const char* name : {"P1", "P2"}) {
        pages.push_back(Make<CDiaryPage>("CDiaryPage", name, journal));
        // Both pages are unlocked before the journal's OnLoaded, and the check after it makes sure
        // that the journal starts on page 0. Otherwise the later turn to page 1 would prove
        // nothing.
        pages.back()->m_unlocked = true;
    }
    journal->OnLoaded();
    ASSERT_EQ(journal->GetCurrentPage(), 0);
    auto notes = Make<CWidget>("CWidget", "Notes", m_tab);
    Listen(notes, "OnClick", "notes");
    m_generator->m_changeToNotesControl = notes;
    // A gets an associated page and B does not, so B's title serves below as the click that must
    // do nothing.
    Objective("A")->m_associatedPage = pages[1];
    m_generator->OnLoaded();
    m_generator->AddObjective(Objective("A"));
    m_generator->AddObjective(Objective("B"));
    DiaryJournal().clear();

    // The title's click reaches the generator through its connection.
    std::shared_ptr<CObjective> a = m_generator->GetEntries()[0];
    // This goes through the label's own mouse handling, so it fails if the generator did not
    // connect the title's click. The later calls go straight to the handler and test just how it
    // treats the sender.
    a->GetTitleLabel()->OnMouseClick(CLICK_LEFT, vec2{});
    EXPECT_EQ(journal->GetCurrentPage(), 1);
    EXPECT_EQ(DiaryJournal(), (Strings{"notes -"}));

    // A description label as sender turns the same way.
    journal->ShowPage(pages[0]);
    DiaryJournal().clear();
    m_generator->OnObjectiveClicked(SEventCallInfo{a->GetDescriptionLabel()});
    EXPECT_EQ(journal->GetCurrentPage(), 1);
    EXPECT_EQ(DiaryJournal(), (Strings{"notes -"}));

    // Without an associated page, without a sender or from another object:
    // nothing, and the notes control does not run.
    journal->ShowPage(pages[0]);
    DiaryJournal().clear();
    m_generator->OnObjectiveClicked(SEventCallInfo{m_generator->GetEntries()[1]->GetTitleLabel()});
    m_generator->OnObjectiveClicked(SEventCallInfo{});
    // The notes control is a live widget but belongs to no entry, so the sender must be matched
    // against the entries' labels and not merely be present.
    m_generator->OnObjectiveClicked(SEventCallInfo{notes});
    EXPECT_EQ(journal->GetCurrentPage(), 0);
    EXPECT_TRUE(DiaryJournal().empty());
}

TEST_F(DiaryGeneratorTest, HoveringATitleShowsTheHintInTheHudAndLeavingTakesItBack) {
    auto hud = std::make_shared<THoverHud>();
    // The generator reaches the HUD through this global instance; TearDown clears it again.
    IHUD::SetInstance(hud);
    m_generator->OnLoaded();
    m_generator->AddObjective(Objective("A"));
    std::shared_ptr<CLabel> title = m_generator->GetEntries()[0]->GetTitleLabel();
    DiaryJournal().clear();
    // Without a hint text nothing is shown.
    title->FireTrigger("OnMouseEnter");
    EXPECT_TRUE(DiaryJournal().empty());
    // The hint fields are filled after the entry was made and still take effect, so they are read
    // when the mouse enters and not when the title is connected.
    m_generator->m_titleHint = "HINT_KEY";
    m_generator->m_titleHintBackground = "bg.png";
    title->FireTrigger("OnMouseEnter");
    title->FireTrigger("OnMouseLeave");
    EXPECT_EQ(DiaryJournal(), (Strings{"hover HINT_KEY bg.png", "hover off"}));

    // The hint joins the font texts in the hover label's font.
    std::vector<std::pair<std::string, std::string>> texts;
    m_generator->CollectFontTexts(texts);
    // The pair holds the font first and the text second. The font is the one that THoverHud
    // reports.
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::pair<std::string, std::string>{"HoverFont", "HINT_KEY"}),
              texts.end());
}

// --- the saved record --------------------------------------------------------------------------------

TEST_F(DiaryGeneratorTest, TheRecordHoldsEightyBytesAnEntryAfterThePanelsOwn) {
    m_generator->OnLoaded();
    // Taken with no entries, this is the length of the panel's own part and so the offset at which
    // the entries' block starts.
    const std::vector<uint8_t> panelOnly = Record();
    for (const char* name : {"A", "B", "C"})
        m_generator->AddObjective(Objective(name));
    const std::vector<uint8_t> bytes = Record();
    // The block is 8 bytes of size and tag, 4 bytes of count and 3 entries of 80 bytes, which
    // makes 240.
    ASSERT_EQ(bytes.size(), panelOnly.size() + 8 + 4 + 240);
    const size_t at = panelOnly.size();
    int32_t words[3];
    // Copied out because the block starts at whatever offset the panel's part ends, which need not
    // be aligned for an int32_t.
    std::memcpy(words, bytes.data() + at, sizeof words);
    // The size covers what follows the size and tag words: 4 bytes of count plus 240 bytes of
    // entries.
    EXPECT_EQ(words[0], 244) << "size";
    EXPECT_EQ(words[1], 2) << "tag";
    EXPECT_EQ(words[2], 3) << "count";
    uint8_t title[kSystemGuidBytes];
    EncodeSystemGuid(m_generator->GetEntries()[1]->GetTitleLabel()->GetId(), title);
    // The offset skips the three words (12 bytes) and the first entry (80 bytes). An entry begins
    // with its title's identifier, so this compares the title of B, the second objective added.
    EXPECT_EQ(std::memcmp(bytes.data() + at + 12 + 80, title, sizeof title), 0) << "entries in list order";
}

TEST_F(DiaryGeneratorTest, ASavedGameRestoresTheEntriesInBothFormsAndShowsTheLastPage) {
    m_generator->OnLoaded();
    for (const char* name : {"A", "B", "C"})
        m_generator->AddObjective(Objective(name));
    const int32_t pages = m_generator->GetPageCount();
    // Both forms run against the same source objects, so the expected page count and entries are
    // computed once, outside the loop.
    for (bool archive : {true, false}) {
        SCOPED_TRACE(archive ? "archive" : "object stream");
        std::vector<uint8_t> bytes;
        // The second pass first unloads the hierarchy of the first, so that two loaded copies do
        // not exist beside the original at once.
        if (m_loaded) {
            m_loaded->Unload();
            m_loaded.reset();
        }
        m_loaded = NewHierarchy();
        // Loaded beside the original, whose identifiers are taken: the
        // copies get new ones, and the record's follow them.
        if (archive) {
            m_hierarchy->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes));
            m_loaded->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
        } else {
            // The archive above saves the whole hierarchy, whereas the object stream writes just
            // the tab and what is below it, and is read in under the new hierarchy's root. The
            // lookups by name are the same for both.
            m_hierarchy->WriteObjectStream(std::make_shared<CMemoryStreamWriter>(bytes), m_tab);
            ASSERT_TRUE(m_loaded->ReadObjectStream(std::make_shared<CMemoryStreamReader>(bytes), m_loaded->GetRoot()));
        }
        auto tab = RttiCast<CDiaryTab>(m_loaded->GetRoot()->FindChild("Tab"));
        ASSERT_TRUE(tab);
        auto generator = RttiCast<CDiaryPageGenerator>(tab->FindChild("Generator"));
        ASSERT_TRUE(generator);
        ASSERT_EQ(generator->GetEntries().size(), 3u);
        EXPECT_EQ(generator->GetPageCount(), pages);
        // Page indices start at 0, so the last of the pages has the index pages - 1.
        EXPECT_EQ(generator->GetCurrentPage(), pages - 1);
        const auto& entry = generator->GetEntries()[2];
        ASSERT_TRUE(entry->GetObjective());
        // The original C is still alive with its old identifier. If the record's identifiers were
        // not mapped to the new ones, the entry would resolve to the original object, and the name
        // and state checks below would still pass.
        EXPECT_NE(entry->GetObjective(), Objective("C"));
        EXPECT_EQ(entry->GetObjective()->GetName(), "C");
        EXPECT_EQ(entry->GetObjective()->GetState(), 1);
        ASSERT_TRUE(entry->GetTitleLabel());
        // Guards against the same mistake for the label: it must belong to the loaded hierarchy,
        // not to the one it was saved from.
        EXPECT_EQ(entry->GetTitleLabel()->GetHierarchy(), m_loaded);
        EXPECT_EQ(entry->GetTitleLabel()->GetName(), "title_C");
        EXPECT_EQ(entry->GetGenerator(), generator);
    }
}

TEST_F(DiaryGeneratorTest, ADamagedRecordLoadsNoEntries) {
    m_generator->OnLoaded();
    m_generator->AddObjective(Objective("A"));
    // An empty generator's record gives the offset of the block. This relies on the panel's own
    // part being equally long for both generators, since the offset is then applied to the other
    // one's record.
    const std::vector<uint8_t> panelOnly = [&] {
        auto plain = Make<CDiaryPageGenerator>("CDiaryPageGenerator", "Plain");
        std::vector<uint8_t> bytes;
        CMemoryStreamWriter writer(bytes);
        plain->WriteCustomData(writer);
        return bytes;
    }();
    const std::vector<uint8_t> good = Record();
    // A case overwrites four bytes at the offset "at" with the value, then takes "cut" bytes off
    // the end.
    struct Case {
        const char* name;
        size_t at;
        int32_t value;
        size_t cut;
    };
    const size_t at = panelOnly.size();
    // The good block is 92 bytes: size, tag, count and one entry of 80. A count of 1000 would need
    // 80000 bytes where 80 remain. Cutting 10 bytes leaves 70 for the one entry. Cutting 82
    // removes the entry and half of the count; that case also writes 244 over the size, which is
    // 84 for one entry.
    const Case cases[] = {
        {"the count claims more than is left", at + 8, 1000, 0},
        {"a negative count", at + 8, -1, 0},
        {"a count larger than any buffer", at + 8, 0x7fffffff, 0},
        {"the entry cut short", at + 8, 1, 10},
        {"the count cut off", at, 244, 82},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        // The overwrite comes before the shortening, while the offset is still sure to lie within
        // the buffer.
        std::memcpy(bytes.data() + c.at, &c.value, sizeof c.value);
        bytes.resize(bytes.size() - c.cut);
        auto fresh = Make<CDiaryPageGenerator>("CDiaryPageGenerator", std::string("Fresh") + c.name);
        CMemoryStreamReader reader(bytes);
        // Damage to the entries does not make the read fail. It still returns true, and the
        // generator simply ends up with no entries, so callers cannot learn of the damage from the
        // result.
        EXPECT_TRUE(fresh->ReadCustomData(reader, GuidRemap()));
        EXPECT_TRUE(fresh->GetEntries().empty());
    }
    // The good record reads back its one entry.
    auto fresh = Make<CDiaryPageGenerator>("CDiaryPageGenerator", "Fresh");
    CMemoryStreamReader reader(good);
    EXPECT_TRUE(fresh->ReadCustomData(reader, GuidRemap()));
    ASSERT_EQ(fresh->GetEntries().size(), 1u);
    // The remap is empty, so the identifiers are taken as written and resolve to the original A,
    // which lives in the same hierarchy.
    EXPECT_TRUE(fresh->GetEntries()[0]->RefersTo(Objective("A")));
}

} // namespace DiaryPageGeneratorTest_
} // namespace Orvex
