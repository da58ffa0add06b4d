// The diary actions on a real diary in a real hierarchy: the objective
// actions and the page generator they find and keep, the font pairs of
// the generator's label styles, unlocking page content, the tab actions,
// opening and closing through the diary button, and switching the button's
// input on the first diary of the hierarchy.
#include "LogicTestSupport.h"

#include "core/rtti/ObjectMap.h"
#include "game/hints/Diary.h"
#include "game/hints/DiaryButton.h"
#include "game/hints/DiaryObjective.h"
#include "game/hints/DiaryPage.h"
#include "game/hints/DiaryPageContent.h"
#include "game/hints/DiaryPageGenerator.h"
#include "game/hints/DiaryTab.h"
#include "scene/scenarios/Scenario.h"
#include "game/logic/actions/DiaryActions.h"
#include "gui/widgets/Label.h"

namespace LogicTest {
namespace {

using FontTexts = std::vector<std::pair<std::string, std::string>>;

class DiaryActionsTest : public LogicFixture {
protected:
    // An action of the class under the root.
    template <class A>
    std::shared_ptr<A> MakeAction(const std::string& className) {
        return Make<A>(className, className + std::to_string(++m_count));
    }
    // A recording action in the owner's list of that event.
    void Listen(const std::shared_ptr<IHierarchyObject>& owner, const std::string& event, const std::string& name) {
        Make<TRecordingAction>("TRecordingAction", name, Make("CHierarchyObject", event, owner));
    }
    // A page generator under parent that records its two events as
    // "do <name> added" and "do <name> completed".
    std::shared_ptr<CDiaryPageGenerator> MakeGenerator(const std::string& name,
                                                       const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto generator = Make<CDiaryPageGenerator>("CDiaryPageGenerator", name, parent);
        Listen(generator, "OnObjectiveAdded", name + " added");
        Listen(generator, "OnObjectiveCompleted", name + " completed");
        // One generation area to place the entries in, taken at loading.
        Make<CDiaryPageGenerationArea>("CDiaryPageGenerationArea", name + "Area", generator)->SetHeight(100.0f);
        generator->OnLoaded();
        return generator;
    }
    std::shared_ptr<CDiaryObjectiveStyle> MakeStyle(const std::string& font) {
        auto style = Make<CDiaryObjectiveStyle>("CDiaryObjectiveStyle", "Style" + std::to_string(++m_count));
        style->SetFontName(font);
        return style;
    }
    std::shared_ptr<CLabel> MakeLabel(const std::string& font) {
        auto label = Make<CLabel>("CLabel", "Style" + std::to_string(++m_count));
        label->SetFontName(font);
        return label;
    }
    static int Count(const std::string& entry) {
        return static_cast<int>(std::count(Journal().begin(), Journal().end(), entry));
    }

    int m_count = 0;
};

TEST_F(DiaryActionsTest, ObjectiveActionsNeedAPageGeneratorAbove) {
    auto tab = Make<CDiaryTab>("CDiaryTab", "Tab");
    auto objective = Make<CDiaryObjective>("CDiaryObjective", "Lonely", Make("CHierarchyObject", "Group", tab));
    auto unlock = MakeAction<CUnlockDiaryObjectiveAction>("CUnlockDiaryObjectiveAction");
    auto complete = MakeAction<CCompleteDiaryObjectiveAction>("CCompleteDiaryObjectiveAction");
    unlock->m_target = objective;
    complete->m_target = objective;
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(unlock->Fire());
        EXPECT_FALSE(complete->Fire());
    }
    EXPECT_EQ(objective->GetState(), 0);

    // A generator above, with a target that is no objective or none.
    auto generator = MakeGenerator("Gen");
    unlock->m_target = generator;
    EXPECT_FALSE(unlock->Fire());
    complete->m_target = reference_ptr<CHierarchyObject>();
    EXPECT_FALSE(complete->Fire());
    EXPECT_TRUE(Journal().empty());
}

TEST_F(DiaryActionsTest, ObjectiveActionsAddAndCompleteThroughTheGenerator) {
    auto generator = MakeGenerator("Gen", Make<CDiaryTab>("CDiaryTab", "Tab"));
    auto objective = Make<CDiaryObjective>("CDiaryObjective", "Key", Make("CHierarchyObject", "Group", generator));
    auto unlock = MakeAction<CUnlockDiaryObjectiveAction>("CUnlockDiaryObjectiveAction");
    auto complete = MakeAction<CCompleteDiaryObjectiveAction>("CCompleteDiaryObjectiveAction");
    unlock->m_target = objective;
    complete->m_target = objective;
    // Completing an objective not yet in the diary does nothing, but the
    // generator was found.
    EXPECT_TRUE(complete->Fire());
    EXPECT_EQ(objective->GetState(), 0);
    EXPECT_TRUE(unlock->Fire());
    EXPECT_EQ(objective->GetState(), 1);
    // Added once only.
    EXPECT_TRUE(unlock->Fire());
    EXPECT_EQ(Count("do Gen added"), 1);
    EXPECT_TRUE(complete->Fire());
    EXPECT_EQ(objective->GetState(), 2);
    EXPECT_EQ(Count("do Gen completed"), 1);
}

TEST_F(DiaryActionsTest, TheGeneratorIsKeptWhileItLivesThenLookedUpAgain) {
    auto first = MakeGenerator("First");
    auto second = MakeGenerator("Second");
    auto objective = Make<CDiaryObjective>("CDiaryObjective", "Key", first);
    auto unlock = MakeAction<CUnlockDiaryObjectiveAction>("CUnlockDiaryObjectiveAction");
    auto complete = MakeAction<CCompleteDiaryObjectiveAction>("CCompleteDiaryObjectiveAction");
    unlock->m_target = objective;
    complete->m_target = objective;
    ASSERT_TRUE(unlock->Fire());
    ASSERT_TRUE(complete->Fire());
    EXPECT_EQ(Count("do First completed"), 1);

    // Placed under another generator: the kept one still serves.
    ASSERT_TRUE(m_hierarchy->MoveObject(objective, second, false));
    EXPECT_TRUE(complete->Fire());
    EXPECT_EQ(Count("do First completed"), 2);
    EXPECT_EQ(Count("do Second completed"), 0);

    // Once it is destroyed the next run finds the one above, which
    // completes the objective only once it has added it.
    m_hierarchy->DeleteObject(first);
    EXPECT_TRUE(complete->Fire());
    EXPECT_EQ(Count("do Second completed"), 0);
    EXPECT_TRUE(unlock->Fire());
    EXPECT_TRUE(complete->Fire());
    EXPECT_EQ(Count("do Second completed"), 1);
    EXPECT_EQ(objective->GetState(), 2);
}

TEST_F(DiaryActionsTest, FontTextsFollowTheGeneratorsLabelStylesInOrder) {
    auto generator = MakeGenerator("Gen");
    auto objective = Make<CDiaryObjective>("CDiaryObjective", "Key", generator);
    objective->m_title = "OBJ_TITLE";
    objective->m_description = "OBJ_DESC";
    auto unlock = MakeAction<CUnlockDiaryObjectiveAction>("CUnlockDiaryObjectiveAction");
    unlock->m_target = objective;
    generator->m_activeTitleStyle = MakeStyle("ActiveTitle");
    generator->m_inactiveTitleStyle = MakeStyle("InactiveTitle");
    generator->m_activeDescriptionStyle = MakeStyle("ActiveDesc");
    generator->m_inactiveDescriptionStyle = MakeStyle("InactiveDesc");
    generator->m_addedObjectiveLabel = MakeLabel("Added");
    FontTexts texts;
    unlock->CollectFontTexts(texts);
    EXPECT_EQ(texts, (FontTexts{{"ActiveTitle", "OBJ_TITLE"},
                                {"InactiveTitle", "OBJ_TITLE"},
                                {"Added", "OBJ_TITLE"},
                                {"ActiveDesc", "OBJ_DESC"},
                                {"InactiveDesc", "OBJ_DESC"}}));

    // Styles that do not resolve add nothing.
    generator->m_inactiveTitleStyle = reference_ptr<CBaseLabel>();
    auto gone = generator->m_activeDescriptionStyle.lock();
    m_hierarchy->DeleteObject(gone);
    texts.clear();
    unlock->CollectFontTexts(texts);
    EXPECT_EQ(texts, (FontTexts{{"ActiveTitle", "OBJ_TITLE"}, {"Added", "OBJ_TITLE"}, {"InactiveDesc", "OBJ_DESC"}}));

    // Without a generator above and none kept: nothing.
    auto root = m_hierarchy->GetRoot();
    ASSERT_TRUE(m_hierarchy->MoveObject(objective, root, false));
    texts.clear();
    unlock->CollectFontTexts(texts);
    EXPECT_TRUE(texts.empty());
    // Once a run keeps the generator, it answers wherever the objective is.
    ASSERT_TRUE(m_hierarchy->MoveObject(objective, generator, false));
    ASSERT_TRUE(unlock->Fire());
    ASSERT_TRUE(m_hierarchy->MoveObject(objective, root, false));
    unlock->CollectFontTexts(texts);
    EXPECT_EQ(texts.size(), 3u);
}

TEST_F(DiaryActionsTest, UnlockDiaryEntryUnlocksOnlyPageContentInAHierarchy) {
    auto tab = Make<CDiaryTab>("CDiaryTab", "Tab");
    auto firstPage = Make<CDiaryPage>("CDiaryPage", "First", tab);
    auto page = Make<CDiaryPage>("CDiaryPage", "Second", tab);
    auto content = Make<CDiaryPageContent>("CDiaryPageContent", "Note", page);
    for (const auto& widget : std::vector<std::shared_ptr<CWidget>>{firstPage, page, content})
        widget->SetVisible(false);
    // Content that exists, registered, but in no hierarchy.
    std::shared_ptr<CDiaryPageContent> loose = RttiCast<CDiaryPageContent>(
        CDiaryPageContent::GetStaticTypeInfo()->CreateInstance(StringToGuid("77:0:0:0:0:0:0:0:0:0:5"), "Loose"));
    ASSERT_TRUE(loose);
    loose->SetVisible(false);
    SetObjectEntry(loose);
    auto gone = Make("CDiaryPageContent", "Gone");
    const LORQ_GUID goneId = gone->GetId();
    m_hierarchy->DeleteObject(gone);

    auto unlock = MakeAction<CUnlockDiaryEntryAction>("CUnlockDiaryEntryAction");
    const std::vector<std::pair<const char*, LORQ_GUID>> refused = {{"empty", GetNullObjectId()},
                                                                    {"a tab", tab->GetId()},
                                                                    {"a page", page->GetId()},
                                                                    {"detached", loose->GetId()},
                                                                    {"gone", goneId}};
    for (const auto& [name, id] : refused) {
        unlock->m_target = reference_ptr<IHierarchyObject>(id);
        EXPECT_FALSE(unlock->Fire()) << name;
    }
    EXPECT_FALSE(loose->IsUnlocked());
    EXPECT_FALSE(loose->IsVisibleFlagSet());
    EXPECT_FALSE(page->IsUnlocked());
    RemoveObjectEntry(loose);

    unlock->m_target = reference_ptr<IHierarchyObject>(content->GetId());
    EXPECT_TRUE(unlock->Fire());
    EXPECT_TRUE(content->IsUnlocked());
    EXPECT_TRUE(content->IsVisibleFlagSet());
    // Its page was told: unlocked, shown, and the first page of its tab's
    // book, which the tab turned to.
    EXPECT_TRUE(page->IsUnlocked());
    EXPECT_TRUE(page->IsVisibleFlagSet());
    EXPECT_EQ(page->GetPageNumber(), 0);
    EXPECT_EQ(tab->GetCurrentPage(), 0);
    EXPECT_FALSE(firstPage->IsUnlocked());
    EXPECT_FALSE(firstPage->IsVisibleFlagSet());
}

TEST_F(DiaryActionsTest, TabActions) {
    auto diary = Make<CDiary>("CDiary", "Diary");
    auto tab = Make<CDiaryTab>("CDiaryTab", "Tab", diary);
    auto other = Make<CDiaryTab>("CDiaryTab", "Other", diary);
    // The tab's book: three unlocked pages, the shown one under "Active",
    // turned by a switch scenario.
    auto active = Make<CWidget>("CWidget", "Active", tab);
    auto parked = Make<CWidget>("CWidget", "All", tab);
    auto flip = Make<CScenario>("CScenario", "Flip", tab);
    tab->m_activePageWidget = active;
    tab->m_allPagesWidget = parked;
    tab->m_switchScenario = flip;
    std::vector<std::shared_ptr<CDiaryPage>> pages;
    for (int i = 0; i < 3; ++i)
        pages.push_back(Make<CDiaryPage>("CDiaryPage", "Page" + std::to_string(i), parked));
    for (const auto& page : pages)
        page->Unlock(nullptr);
    auto visiblePage = [&] {
        if (active->GetChildCount() != 1)
            return -2;
        for (size_t i = 0; i < pages.size(); ++i)
            if (active->GetChild(0) == pages[i])
                return static_cast<int>(i);
        return -2;
    };

    auto show = MakeAction<CShowDiaryTabAction>("CShowDiaryTabAction");
    show->m_target = other;
    other->SetVisible(false);
    other->SetAlpha(0.25f);
    EXPECT_TRUE(show->Fire());
    EXPECT_TRUE(other->IsVisibleFlagSet());
    EXPECT_FLOAT_EQ(other->GetColor().a, 1.0f);
    EXPECT_FALSE(tab->IsVisibleFlagSet());

    // "SwitchPages" shows the page the tab was set to.
    auto switcher = MakeAction<CSwitchDiaryPageAction>("CSwitchDiaryPageAction");
    switcher->m_diaryTab = tab;
    ASSERT_TRUE(tab->SetPage(2));
    flip->Stop();
    EXPECT_TRUE(switcher->Fire());
    EXPECT_EQ(tab->GetCurrentPage(), 2);
    EXPECT_EQ(visiblePage(), 2);

    auto change = MakeAction<CChangeDiaryPageAction>("CChangeDiaryPageAction");
    change->m_diaryTab = tab;
    EXPECT_FALSE(change->GetShowNextPage());
    // On the last page "Show next page" turns nothing and succeeds.
    change->SetShowNextPage(true);
    EXPECT_TRUE(change->Fire());
    EXPECT_EQ(tab->GetCurrentPage(), 2);
    EXPECT_FALSE(flip->IsPlaying());
    change->SetShowNextPage(false);
    for (int expected : {1, 0, 0}) {
        EXPECT_TRUE(change->Fire());
        EXPECT_EQ(tab->GetCurrentPage(), expected);
        // The scenario's data calls "SwitchPages" when the page turns.
        flip->Stop();
        EXPECT_TRUE(switcher->Fire());
        EXPECT_EQ(visiblePage(), expected);
    }
    change->SetShowNextPage(true);
    EXPECT_TRUE(change->Fire());
    flip->Stop();
    EXPECT_TRUE(switcher->Fire());
    EXPECT_EQ(visiblePage(), 1);

    // A reference that names no tab.
    const std::vector<reference_ptr<CHierarchyObject>> wrong = {reference_ptr<CHierarchyObject>(),
                                                                reference_ptr<CHierarchyObject>(pages[0]),
                                                                reference_ptr<CHierarchyObject>(diary)};
    for (const reference_ptr<CHierarchyObject>& reference : wrong) {
        show->m_target = reference;
        switcher->m_diaryTab = reference;
        change->m_diaryTab = reference;
        EXPECT_FALSE(show->Fire());
        EXPECT_FALSE(switcher->Fire());
        EXPECT_FALSE(change->Fire());
    }
    EXPECT_EQ(tab->GetCurrentPage(), 1);
    EXPECT_TRUE(other->IsVisibleFlagSet());
}

TEST_F(DiaryActionsTest, OpenCloseGoesThroughTheDiaryButton) {
    auto button = Make<CDiaryButton>("CDiaryButton", "Button");
    Listen(button, "OnDiaryShow", "Show");
    Listen(button, "OnDiaryHide", "Hide");
    auto action = MakeAction<COpenCloseDiaryAction>("COpenCloseDiaryAction");
    action->m_diaryButton = button;
    // "Open" off by default: closes.
    EXPECT_FALSE(action->GetOpen());
    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(Journal(), (Strings{"do Hide"}));
    action->SetOpen(true);
    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(Journal(), (Strings{"do Hide", "do Show"}));
    EXPECT_TRUE(button->IsOpenRequested());

    action->m_diaryButton = Make<CDiary>("CDiary", "Diary");
    EXPECT_FALSE(action->Fire());
    action->m_diaryButton = reference_ptr<CHierarchyObject>();
    EXPECT_FALSE(action->Fire());
    EXPECT_EQ(Journal().size(), 2u);
}

TEST_F(DiaryActionsTest, ActivateDiaryButtonWorksOnTheFirstDiaryWhileItLives) {
    auto action = MakeAction<CActivateDiaryButtonAction>("CActivateDiaryButtonAction");
    EXPECT_TRUE(action->GetActivate());
    EXPECT_FALSE(action->Fire());
    auto first = Make<CDiary>("CDiary", "First");
    // A diary without a button.
    EXPECT_FALSE(action->Fire());
    auto firstButton = Make<CDiaryButton>("CDiaryButton", "FirstButton");
    auto second = Make<CDiary>("CDiary", "Second");
    auto secondButton = Make<CDiaryButton>("CDiaryButton", "SecondButton");
    first->m_diaryButton = firstButton;
    second->m_diaryButton = secondButton;
    firstButton->SetNoInput(true);
    EXPECT_TRUE(action->Fire());
    EXPECT_FALSE(firstButton->IsNoInput());
    action->SetActivate(false);
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(firstButton->IsNoInput());
    EXPECT_FALSE(secondButton->IsNoInput());

    // The hierarchy now lists the second diary first; the kept one serves.
    ASSERT_TRUE(m_hierarchy->MoveObject(first, Make("CHierarchyObject", "Later"), false));
    ASSERT_EQ(m_hierarchy->CollectObjectsOfType(CDiary::GetStaticTypeInfo()).front(), second);
    action->SetActivate(true);
    EXPECT_TRUE(action->Fire());
    EXPECT_FALSE(firstButton->IsNoInput());
    // Once it is gone, the first one listed.
    m_hierarchy->DeleteObject(first);
    first.reset();
    action->SetActivate(false);
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(secondButton->IsNoInput());
    // Its button gone: false.
    m_hierarchy->DeleteObject(secondButton);
    EXPECT_FALSE(action->Fire());
}

} // namespace
} // namespace LogicTest
