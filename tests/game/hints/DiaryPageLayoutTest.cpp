// Diary objectives, their entries and the generated page layout, through a
// real engine root and hierarchy: where entries land in columns and pages,
// the tab's page events, the entry's labels, styles, geometry and 80-byte
// form, and the objective's used-fonts report.
#include "DiaryTestSupport.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/Guid.h"
#include "core/rtti/RttiSystem.h"
#include "game/hints/DiaryEntry.h"
#include "game/hints/DiaryObjective.h"
#include "game/hints/DiaryPageGenerator.h"
#include "game/hints/DiaryTab.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvex {

namespace DiaryPageLayoutTest_ {

using Strings = std::vector<std::string>;

// Sets up a tab with a generator below it and leaves areas and entries to the helpers. MakeAreas
// has to come before PlaceEntries, as an entry without an area lands on no page. Tests with a
// table of cases call TearDown and SetUp themselves to start each case afresh.
class DiaryLayoutTest : public DiaryTestSupport::DiaryRootTest {
protected:
    void SetUp() override {
        DiaryRootTest::SetUp();
        m_tab = Make<CDiaryTab>("CDiaryTab", "Tab");
        m_generator = Make<CDiaryPageGenerator>("CDiaryPageGenerator", "Generator", m_tab);
        // The events are journalled under their own names. No objective is watched here, so the
        // expected lines end in " -".
        for (const char* event : {"OnFirstPageReached", "OnFirstPageLeaved", "OnLastPageReached", "OnLastPageLeaved"})
            Listen(m_tab, event, event);
    }
    void TearDown() override {
        // The entries go first, then the tab and the generator, all before the base fixture's
        // teardown, so the fixture holds none of them past that point.
        m_entries.clear();
        m_tab.reset();
        m_generator.reset();
        DiaryRootTest::TearDown();
    }
    // Areas of the given heights below the generator (in a group, so the
    // collection walks the subtree), then collected.
    void MakeAreas(const std::vector<float>& heights) {
        auto group = Make("CHierarchyObject", "Areas", m_generator);
        for (size_t i = 0; i < heights.size(); ++i) {
            auto area = Make<CDiaryPageGenerationArea>("CDiaryPageGenerationArea", "Area" + std::to_string(i), group);
            // Widths fall by 50 from area to area: 300, 250, 200. A label's width therefore tells
            // which area it was fitted to.
            area->SetWidth(300.0f - 50.0f * static_cast<float>(i));
            area->SetHeight(heights[i]);
            // A pivot other than zero, so that a test can see it being reset to the top-left
            // corner.
            area->SetPivot(vec2{10.0f, 10.0f});
        }
        m_generator->CollectAreas();
        // Inside a helper a failed ASSERT leaves just the helper; the calling test goes on.
        ASSERT_EQ(m_generator->GetAreas().size(), heights.size());
    }
    // An entry for a new objective whose labels hold their heights (the
    // description a quarter of the entry).
    std::shared_ptr<CObjective> MakeEntry(float height, bool image = false) {
        // The number is the count of entries made so far, and the entry is stored at the end of
        // this method. Names thus run O0, O1 and so on without repeats, and match the index in
        // m_entries.
        auto objective = Make<CDiaryObjective>("CDiaryObjective", "O" + std::to_string(m_entries.size()), m_generator);
        auto entry = std::make_shared<CObjective>(objective, m_generator, image);
        // A height of 40 gives a title of 30 and a description of 10, so the expected place of the
        // description can be worked out from the entry's height.
        const std::pair<std::shared_ptr<CLabel>, float> parts[] = {{entry->GetTitleLabel(), 0.75f},
                                                                   {entry->GetDescriptionLabel(), 0.25f}};
        for (const auto& [label, part] : parts) {
            // gtest's ASSERT macros need a function returning void, so a missing label is reported
            // here and then skipped by hand to avoid using a null pointer.
            EXPECT_TRUE(label);
            if (!label)
                continue;
            label->SetVerticalAlign(AlignTop);
            label->SetHeight(height * part);
        }
        m_entries.push_back(entry);
        return entry;
    }
    // Adds entries of these heights to the list and places each.
    void PlaceEntries(const std::vector<float>& heights) {
        for (float height : heights) {
            std::shared_ptr<CObjective> entry = MakeEntry(height);
            // Two separate steps: AppendEntry puts the entry in the generator's list, which
            // RebuildPages later works from, and PlaceEntry finds it a page and column.
            m_generator->AppendEntry(entry);
            m_generator->PlaceEntry(entry);
        }
    }
    // "page,column,y" of each entry as the pages hold it ("-" when on none).
    Strings Placements() const {
        Strings out;
        for (const std::shared_ptr<CObjective>& entry : m_entries) {
            std::string where = "-";
            const auto& pages = m_generator->GetPages();
            for (size_t p = 0; p < pages.size(); ++p) {
                const auto& columns = pages[p]->GetColumns();
                for (size_t c = 0; c < columns.size(); ++c)
                    for (const auto& placed : columns[c].GetEntries())
                        if (placed == entry && entry->GetTitleLabel())
                            where = std::to_string(p) + "," + std::to_string(c) + "," +
                                    std::to_string(static_cast<int>(entry->GetTitleLabel()->GetPosition().y));
            }
            out.push_back(where);
        }
        return out;
    }

    std::shared_ptr<CDiaryTab> m_tab;
    std::shared_ptr<CDiaryPageGenerator> m_generator;
    std::vector<std::shared_ptr<CObjective>> m_entries;
};

// --- layout ------------------------------------------------------------------------------------------

TEST_F(DiaryLayoutTest, EntriesStackInColumnsThenPagesAndNeverFillAnEarlierGap) {
    struct Case {
        const char* name;
        std::vector<float> areas;
        std::vector<float> entries;
        Strings placed;
    };
    // In the first case two entries of 40 take 80 of 100, and a third would need 120, so it opens
    // the second column; the fifth finds both columns full and opens page 1. In the second case 60
    // + 40 uses the 100 exactly, so even an entry of 1 needs a new page.
    const Case cases[] = {
        {"two areas, five entries of 40",
         {100, 100},
         {40, 40, 40, 40, 40},
         {"0,0,0", "0,0,40", "0,1,0", "0,1,40", "1,0,0"}},
        {"exactly the space left fits", {100}, {60, 40, 1}, {"0,0,0", "0,0,60", "1,0,0"}},
        {"a later, shorter entry keeps to the last column", {100, 100}, {70, 70, 20}, {"0,0,0", "0,1,0", "0,1,70"}},
        {"taller than every area: on no page, which leaves an empty column",
         {100},
         {40, 120, 40},
         {"0,0,0", "-", "1,0,0"}},
    };
    // In the third case 20 would also fit under the first 70 in column 0, but it goes to column 1,
    // where the last entry went. In the fourth case the 120 fits nowhere, yet it still moves the
    // layout on: the next 40 starts page 1, although 60 are free on page 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once and will run TearDown once more at the end, so taking
        // down first and setting up second keeps the calls paired for any number of cases.
        TearDown();
        SetUp();
        MakeAreas(c.areas);
        PlaceEntries(c.entries);
        EXPECT_EQ(Placements(), c.placed);
    }
}

TEST_F(DiaryLayoutTest, APlacedEntryLivesInItsAreaAtItsWidthWithTheDescriptionBelowTheTitle) {
    MakeAreas({100, 100});
    // Two entries fill 80 of the first area's 100, so the third goes to the second area, which is
    // 250 wide. That is the entry examined below.
    PlaceEntries({40, 40, 40});
    // The generator refers to its areas weakly, so an area has to be locked before use and may
    // come back null once it is deleted.
    const auto area = m_generator->GetAreas()[1].lock();
    const auto& entry = m_entries[2];
    auto title = entry->GetTitleLabel();
    auto description = entry->GetDescriptionLabel();
    EXPECT_EQ(title->GetParent(), area);
    EXPECT_EQ(description->GetParent(), area);
    EXPECT_EQ(area->GetPivot(), (vec2{0.0f, 0.0f})) << "entries are placed from the top-left corner";
    EXPECT_FLOAT_EQ(title->GetWidth(), 250.0f);
    EXPECT_FLOAT_EQ(description->GetWidth(), 250.0f);
    // The description starts where the title ends: three quarters of 40 is 30.
    EXPECT_EQ(description->GetPosition(), (vec2{0.0f, 30.0f}));

    // A generator without pages (as after loading) rebuilds the same layout
    // from its entry list, in its own areas.
    auto copy = Make<CDiaryPageGenerator>("CDiaryPageGenerator", "Copy", m_tab);
    for (float height : {100.0f, 100.0f}) {
        auto own = Make<CDiaryPageGenerationArea>("CDiaryPageGenerationArea",
                                                  "Own" + std::to_string(copy->GetChildCount()), copy);
        own->SetWidth(200.0f);
        own->SetHeight(height);
    }
    copy->CollectAreas();
    // The copy is given the very same entries, not duplicates. Rebuilding thus takes their labels
    // out of the first generator's areas, which the parent and width checks at the end rely on.
    for (const auto& placed : m_entries)
        copy->AppendEntry(placed);
    copy->RebuildPages();
    ASSERT_EQ(copy->GetPageCount(), 1);
    const auto& columns = copy->GetPages()[0]->GetColumns();
    ASSERT_EQ(columns.size(), 2u);
    // The split is the same as before, 40 + 40 in the first column and the third entry in the
    // second, because the copy's areas have the same heights; just their width of 200 differs.
    EXPECT_EQ(columns[0].GetEntries(), (std::vector<std::shared_ptr<CObjective>>{m_entries[0], m_entries[1]}));
    EXPECT_EQ(columns[1].GetEntries(), (std::vector<std::shared_ptr<CObjective>>{m_entries[2]}));
    EXPECT_EQ(title->GetParent(), copy->GetAreas()[1].lock());
    EXPECT_FLOAT_EQ(title->GetWidth(), 200.0f);
}

TEST_F(DiaryLayoutTest, AColumnWhoseAreaIsGoneRefusesAndTheNextAreaTakesTheEntry) {
    MakeAreas({100, 100});
    PlaceEntries({40});
    // The deleted area keeps its place in the list. The second area is still at index 1
    // afterwards, and columns keep their numbers.
    m_hierarchy->DeleteObject(m_generator->GetAreas()[0].lock());
    PlaceEntries({40});
    // The first column would have had room for another 40 below the first entry, so landing at the
    // top of column 1 shows that the missing area made it refuse.
    EXPECT_EQ(Placements()[1], "0,1,0");
    // With no area left at all, nothing is placed and nothing breaks.
    m_hierarchy->DeleteObject(m_generator->GetAreas()[1].lock());
    PlaceEntries({40});
    EXPECT_EQ(Placements()[2], "-");
}

// --- showing pages -----------------------------------------------------------------------------------

TEST_F(DiaryLayoutTest, ShowingAPageFiresTheTabsEventsByWhereTheBookWasAndIs) {
    struct Case {
        int pages;
        int from; // -1: nothing shown yet
        int to;
        Strings fired;
    };
    // Leaving comes before reaching, as in the jump from page 2 to page 0. Showing page 0 again
    // reports it as reached once more without reporting it as left, while repeating a middle page
    // fires nothing. A single page is first and last at once, and a generator with no pages
    // behaves the same for page 0. Targets outside the range, 3 of 3 or -1, fire nothing.
    const Case cases[] = {
        {3, 0, 1, {"OnFirstPageLeaved -"}},
        {3, 1, 2, {"OnLastPageReached -"}},
        {3, 2, 1, {"OnLastPageLeaved -"}},
        {3, 2, 0, {"OnLastPageLeaved -", "OnFirstPageReached -"}},
        {3, 1, 1, {}},
        {3, 0, 0, {"OnFirstPageReached -"}},
        {1, -1, 0, {"OnFirstPageReached -", "OnLastPageReached -"}},
        {0, -1, 0, {"OnFirstPageReached -", "OnLastPageReached -"}},
        {3, 1, 3, {}},
        {3, 1, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, " + std::to_string(c.from) + " to " + std::to_string(c.to));
        TearDown();
        SetUp();
        MakeAreas({100});
        // An entry of 100 fills the single area of 100, so the number of entries equals the number
        // of pages.
        PlaceEntries(std::vector<float>(static_cast<size_t>(c.pages), 100.0f));
        ASSERT_EQ(m_generator->GetPageCount(), c.pages);
        // With -1 no page is shown beforehand, which tests the first ShowPage after the layout was
        // built.
        if (c.from >= 0)
            m_generator->ShowPage(c.from);
        // Drops the events of reaching the starting page, so just the step from there to the
        // target is compared.
        DiaryJournal().clear();
        m_generator->ShowPage(c.to);
        EXPECT_EQ(DiaryJournal(), c.fired);
    }
}

TEST_F(DiaryLayoutTest, OnlyTheShownPagesEntriesAreVisibleAlthoughPagesShareTheAreas) {
    MakeAreas({100});
    // 50 + 50 fills the area exactly, so the first two entries share page 0 and the third is alone
    // on page 1.
    PlaceEntries({50, 50, 50});
    ASSERT_EQ(m_generator->GetPageCount(), 2);
    m_generator->ShowPage(1);
    EXPECT_EQ(m_generator->GetCurrentPage(), 1);
    EXPECT_EQ(m_generator->GetRequestedPage(), 1);
    // Labels of both pages hang under the same area, one over the other. Visibility is what
    // separates the pages, so a page switch has to hide the old entries as well as show the new
    // ones.
    EXPECT_EQ(m_entries[0]->GetTitleLabel()->GetParent(), m_entries[2]->GetTitleLabel()->GetParent());
    const bool visible[] = {false, false, true};
    for (size_t i = 0; i < m_entries.size(); ++i) {
        EXPECT_EQ(m_entries[i]->GetTitleLabel()->IsVisibleFlagSet(), visible[i]) << i;
        EXPECT_EQ(m_entries[i]->GetDescriptionLabel()->IsVisibleFlagSet(), visible[i]) << i;
    }
    // Without a tab above, pages still switch; no event fires.
    auto lone = Make<CDiaryPageGenerator>("CDiaryPageGenerator", "Lone");
    lone->ShowPage(0);
    EXPECT_EQ(lone->FindTab(), nullptr);
    // Switching back checks the other direction: entries hidden by the first switch must become
    // visible again.
    m_generator->ShowPage(0);
    EXPECT_TRUE(m_entries[0]->GetTitleLabel()->IsVisibleFlagSet());
    EXPECT_FALSE(m_entries[2]->GetTitleLabel()->IsVisibleFlagSet());
    EXPECT_EQ(m_generator->FindTab(), m_tab);
}

TEST_F(DiaryLayoutTest, TheTabTurnsGeneratedPagesThroughTheRequestedPage) {
    MakeAreas({100});
    PlaceEntries({100, 100, 100});
    // The tab picks up its generator while loading, so this has to come after the generator exists
    // and before the page calls.
    m_tab->OnLoaded();
    ASSERT_EQ(m_tab->GetGenerator(), m_generator);
    // The page is checked after both calls: ShowNextPage asks for the next page and SwitchPages
    // follows it.
    m_tab->ShowNextPage();
    m_tab->SwitchPages();
    EXPECT_EQ(m_tab->GetCurrentPageIndex(), 1);
    EXPECT_TRUE(m_entries[1]->GetTitleLabel()->IsVisibleFlagSet());
    EXPECT_FALSE(m_entries[0]->GetTitleLabel()->IsVisibleFlagSet());
}

// --- entries -----------------------------------------------------------------------------------------

TEST_F(DiaryLayoutTest, AnEntryMakesItsLabelsAndImageUnderTheGeneratorAndStylesThem) {
    auto objective = Make<CDiaryObjective>("CDiaryObjective", "A", m_generator);
    objective->m_title = "TITLE_A";
    objective->m_description = "DESC_A";
    // The last argument asks for a state image. The constructor creates the objects and names them
    // after the objective with the prefixes title_, desc_ and state_, which the lookups below
    // depend on.
    CObjective entry(objective, m_generator, true);
    auto title = RttiCast<CLabel>(m_generator->FindChild("title_A"));
    auto description = RttiCast<CLabel>(m_generator->FindChild("desc_A"));
    ASSERT_TRUE(title);
    ASSERT_TRUE(description);
    auto image = RttiCast<CPanel>(title->FindChild("state_A"));
    ASSERT_TRUE(image);
    EXPECT_EQ(title->GetClassName(), "CLabel");
    EXPECT_EQ(image->GetClassName(), "CPanel");
    EXPECT_EQ(entry.GetTitleLabel(), title);
    EXPECT_EQ(entry.GetDescriptionLabel(), description);
    EXPECT_EQ(entry.GetStateImage(), image);
    EXPECT_EQ(entry.GetObjective(), objective);
    EXPECT_EQ(entry.GetGenerator(), m_generator);
    // The image is found under the title above and must not be a direct child of the generator.
    EXPECT_EQ(m_generator->FindChild("state_A"), nullptr);

    // Without a style the labels keep their default font and no text.
    entry.ApplyTitleStyle(nullptr);
    EXPECT_EQ(title->GetFontName(), "Default");
    EXPECT_EQ(entry.GetTitleText(), "");

    auto style = Make<CDiaryObjectiveStyle>("CDiaryObjectiveStyle", "Style");
    style->SetFontName("ObjectiveFont");
    style->SetColor(color{0.5f, 0.25f, 1.0f, 1.0f});
    entry.ApplyTitleStyle(style);
    entry.ApplyDescriptionStyle(style);
    // One style object is applied to both labels, but the text differs: the title gets the title
    // key and the description gets the description key.
    EXPECT_EQ(title->GetFontName(), "ObjectiveFont");
    EXPECT_EQ(entry.GetTitleText(), "TITLE_A");
    EXPECT_TRUE(title->IsTranslateText()) << "the text is a key";
    EXPECT_EQ((title->GetColor()), (color{0.5f, 0.25f, 1.0f, 1.0f}));
    EXPECT_EQ(description->GetCaption(), "DESC_A");

    // Only one entry per objective, and no entry without a generator.
    auto other = Make<CDiaryObjective>("CDiaryObjective", "B", m_generator);
    EXPECT_TRUE(entry.RefersTo(objective));
    EXPECT_FALSE(entry.RefersTo(other));
    EXPECT_FALSE(entry.RefersTo(nullptr));
    // Without a generator there is nothing to put the labels under, so none are made, although the
    // image was asked for too. Such an entry can be built, but its label getters return null.
    CObjective without(other, nullptr, true);
    EXPECT_EQ(without.GetTitleLabel(), nullptr);
    EXPECT_EQ(m_generator->FindChild("title_B"), nullptr);
    // The test still holds the object through its own pointer, so comparing pointers would
    // succeed. The expected false shows that the entry has to find the objective through the
    // hierarchy first.
    m_hierarchy->DeleteObject(objective);
    EXPECT_FALSE(entry.RefersTo(objective)) << "a reference that no longer resolves";
}

TEST_F(DiaryLayoutTest, WithoutItsDescriptionAnEntryHasNoHeightAndLeavesItsTitleAlone) {
    MakeAreas({100});
    std::shared_ptr<CObjective> entry = MakeEntry(40);
    auto title = entry->GetTitleLabel();
    // Position and width are set to values that none of the calls below would produce, so a change
    // to the title is noticed.
    title->SetPosition(vec2{5.0f, 6.0f});
    title->SetWidth(77.0f);
    // An entry works on its two labels as a pair. With one gone, the height is 0 and the four
    // calls below must leave the other label's width, position, visibility and parent untouched.
    m_hierarchy->DeleteObject(entry->GetDescriptionLabel());
    EXPECT_EQ(entry->GetHeight(), 0.0f);
    entry->SetWidth(200.0f);
    entry->SetPosition(vec2{1.0f, 2.0f});
    entry->Hide();
    entry->AttachToArea(m_generator->GetAreas()[0].lock());
    EXPECT_EQ(title->GetPosition(), (vec2{5.0f, 6.0f}));
    EXPECT_FLOAT_EQ(title->GetWidth(), 77.0f);
    EXPECT_TRUE(title->IsVisibleFlagSet());
    EXPECT_EQ(title->GetParent(), m_generator);
}

TEST_F(DiaryLayoutTest, TheEightyByteFormNamesTheSameObjectsAndRefusesAShortStream) {
    std::shared_ptr<CObjective> entry = MakeEntry(40, true);
    std::vector<uint8_t> bytes;
    CMemoryStreamWriter writer(bytes);
    // Write returns the number of bytes written: five identifiers of 16 bytes make 80.
    EXPECT_EQ(entry->Write(writer), 80);
    ASSERT_EQ(bytes.size(), 80u);
    // Field by field, in order: title, description, objective, generator, image.
    const LORQ_GUID ids[] = {entry->GetTitleLabel()->GetId(), entry->GetDescriptionLabel()->GetId(),
                             entry->GetObjective()->GetId(), m_generator->GetId(), entry->GetStateImage()->GetId()};
    for (size_t i = 0; i < 5; ++i) {
        uint8_t expected[kSystemGuidBytes];
        EncodeSystemGuid(ids[i], expected);
        // Field i occupies the bytes from i * 16 up to, but not including, i * 16 + 16. The order
        // is part of the saved form, so swapping two fields would make existing records resolve to
        // the wrong objects.
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + i * 16, bytes.begin() + i * 16 + 16),
                  std::vector<uint8_t>(expected, expected + 16))
            << i;
    }

    CMemoryStreamReader reader(bytes);
    // Reading creates no labels; the identifiers lead back to the objects that already exist,
    // which is why the pointers compare equal.
    std::shared_ptr<CObjective> back = CObjective::Read(reader);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetTitleLabel(), entry->GetTitleLabel());
    EXPECT_EQ(back->GetDescriptionLabel(), entry->GetDescriptionLabel());
    EXPECT_EQ(back->GetObjective(), entry->GetObjective());
    EXPECT_EQ(back->GetGenerator(), m_generator);
    EXPECT_EQ(back->GetStateImage(), entry->GetStateImage());
    EXPECT_TRUE(back->RefersTo(entry->GetObjective()));

    // Every length from 0 to 79 is tried, including those that end exactly between two fields,
    // such as 64. An entry that is missing just its image field is refused too, not read without
    // an image.
    for (uint32_t length = 0; length < 80; ++length) {
        CMemoryStreamReader shorter(bytes.data(), length);
        EXPECT_EQ(CObjective::Read(shorter), nullptr) << length << " bytes";
    }

    // A state image deleted since is written as sixteen zero bytes.
    m_hierarchy->DeleteObject(entry->GetStateImage());
    bytes.clear();
    CMemoryStreamWriter again(bytes);
    EXPECT_EQ(entry->Write(again), 80);
    // The image is the fifth field and starts at 4 * 16 = 64. The entry keeps its full 80 bytes,
    // so later entries in a record stay at their offsets.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 64, bytes.end()), std::vector<uint8_t>(16, 0));
    CMemoryStreamReader imageless(bytes);
    back = CObjective::Read(imageless);
    ASSERT_TRUE(back);
    // An empty image field is a normal state and does not make the read fail, in contrast to a
    // stream that lacks the field.
    EXPECT_EQ(back->GetStateImage(), nullptr);
    EXPECT_EQ(back->GetTitleLabel(), entry->GetTitleLabel());
}

// --- the objective -----------------------------------------------------------------------------------

TEST_F(DiaryLayoutTest, TheObjectiveReportsItsFontsWithTheEditionsSuffixAndKeepsItsStateAsAProperty) {
    auto objective = Make<CDiaryObjective>("CDiaryObjective", "A", m_generator);
    struct Case {
        const char* property;
        int edition;
        bool handled;
        Strings fonts;
    };
    // The edition picks the suffix: 0 gives _SE, 2 gives _Extras and 3 gives none. For one
    // property both the active and the inactive font are reported, in that order, and a change of
    // order fails the comparison. A property without fonts returns false and adds nothing.
    const Case cases[] = {
        {"Title", 0, true, {"DiaryObjectiveTitleActive_SE", "DiaryObjectiveTitleInactive_SE"}},
        {"Description",
         2,
         true,
         {"DiaryObjectiveDescriptionActive_Extras", "DiaryObjectiveDescriptionInactive_Extras"}},
        {"Title", 3, true, {"DiaryObjectiveTitleActive", "DiaryObjectiveTitleInactive"}},
        {"Associated page", 0, false, {}},
    };
    for (const Case& c : cases) {
        // A new list for each case, so fonts from an earlier one cannot be mistaken for this
        // one's.
        Strings fonts;
        EXPECT_EQ(objective->CollectUsedFonts(c.property, c.edition, fonts, std::string()), c.handled) << c.property;
        EXPECT_EQ(fonts, c.fonts) << c.property << " " << c.edition;
    }

    // The property is looked up by this exact text, so renaming it in the class breaks the lookup.
    std::shared_ptr<IProperty> state = objective->FindProperty("Stan zadania", std::string());
    ASSERT_TRUE(state);
    // Masked before comparing, so further flags on the property do not matter.
    EXPECT_EQ(state->GetFlags() & FIELDFLAG_MARKED, FIELDFLAG_MARKED) << "run-time state, field flag 1";
    objective->SetState(2);
    EXPECT_EQ(objective->GetState(), 2);
    EXPECT_TRUE(objective->FindProperty("Associated page", std::string()));
}

} // namespace DiaryPageLayoutTest_
} // namespace Orvex
