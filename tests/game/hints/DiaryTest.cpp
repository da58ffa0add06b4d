// The diary's least forms through a real engine root and hierarchy: the
// page generator adding and completing objectives and the order of state
// and events, unlocking content up to its page and tab, the tab's paging,
// the diary showing one tab, and the diary button's open and close.
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Function.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "game/hints/Diary.h"
#include "game/hints/DiaryButton.h"
#include "game/hints/DiaryEntry.h"
#include "game/hints/DiaryObjective.h"
#include "game/hints/DiaryPage.h"
#include "game/hints/DiaryPageContent.h"
#include "game/hints/DiaryPageGenerator.h"
#include "game/hints/DiaryPageNumber.h"
#include "game/hints/DiaryTab.h"
#include "DiaryTestSupport.h"
#include "game/hints/IHintSystem.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/actions/SignalActions.h"
#include "game/inventory/IInventory.h"
#include "core/rtti/Guid.h"
#include "core/files/MemoryStreams.h"
#include "core/engine/XmlNode.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/VisibleRect.h"
#include "scene/scenarios/WideScene2D.h"
#include "gui/widgets/Label.h"
#include "game/objects/ProjectMechanicsSounds.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

// What the test actions saw, in order.
std::vector<std::string>& DiaryJournal() {
    // One list serves the whole process. The state actions, the sound stub and the hint stub
    // append to it alike, so a single comparison checks the order across all three. Since it
    // outlives a test, the cases clear it before the part they compare.
    static std::vector<std::string> journal;
    return journal;
}

// The objective whose state the test actions record.
std::weak_ptr<CDiaryObjective>& WatchedObjective() {
    // Held weakly, so watching does not keep an objective alive. Once the objective is gone the
    // action records "-" again, as if none had been set.
    static std::weak_ptr<CDiaryObjective> objective;
    return objective;
}

// Records its name and the watched objective's state ("-" without one).
class TDiaryStateAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(TDiaryStateAction, CActionLogic)
public:
    // The state is read while the event's list runs, so the entry tells which came first: "added
    // 1" means the state was already 1 when the added event fired.
    bool DoAction() override {
        std::shared_ptr<CDiaryObjective> objective = WatchedObjective().lock();
        DiaryJournal().push_back(GetName() + " " + (objective ? std::to_string(objective->GetState()) : "-"));
        return true;
    }
};
ORVEX_REGISTER_ACTION(TDiaryStateAction) {}

namespace DiaryTest_ {

using Strings = std::vector<std::string>;

// Stands in for the project's sounds and journals the requested name, which places a sound among
// the events around it.
class TSounds final : public CProject_MechanicsSounds {
public:
    bool PlaySound(const std::string& name) override {
        DiaryJournal().push_back("sound " + name);
        return true;
    }
};

// Of the hint calls only the cancelling leaves a trace; the other two are inert, so they cannot
// add entries to a compared journal.
class THints final : public IHintSystem {
public:
    bool HasHintTargetsIn(const std::shared_ptr<IHierarchy>&) override { return false; }
    void PointAtTargets(const std::vector<std::shared_ptr<IHierarchyObject>>&) override {}
    void CancelHint() override { DiaryJournal().push_back("hint cancelled"); }
};

class DiaryTest : public DiaryTestSupport::DiaryRootTest {
protected:
    void SetUp() override {
        DiaryRootTest::SetUp();
        // SetCurrent hands back the sounds it replaces. They are kept so that TearDown can put
        // them back and the stub does not stay current for later tests.
        m_previousSounds = CProject_MechanicsSounds::SetCurrent(m_sounds);
    }
    void TearDown() override {
        // The global services are reset while the root still exists; the base fixture comes down
        // last, in the reverse order of SetUp.
        CProject_MechanicsSounds::SetCurrent(m_previousSounds);
        IHintSystem::SetInstance(nullptr);
        DiaryRootTest::TearDown();
    }
    // Runs a method by its registered name, so the tests also prove that the name is bound. The
    // assertion returns from this helper only: on an unknown name the empty function is not
    // called, but the calling test goes on after the recorded failure.
    static void Call(const std::shared_ptr<CRttiClass>& object, const char* method) {
        Function<void()> call;
        ASSERT_TRUE(object->BindFunction(method, call)) << method;
        call(SEventCallInfo{});
    }

    std::shared_ptr<TSounds> m_sounds = std::make_shared<TSounds>();
    std::shared_ptr<CProject_MechanicsSounds> m_previousSounds;
};

// Follows one objective through its states: 0 when made, 1 once added, 2 once completed.
// Completing before adding must leave it at 0.
TEST_F(DiaryTest, GeneratorAddsOnceAndCompletesOnlyWhatItAdded) {
    auto generator = Make<CDiaryPageGenerator>("CDiaryPageGenerator", "Generator");
    Make<CDiaryPageGenerationArea>("CDiaryPageGenerationArea", "Area", generator)->SetHeight(100.0f);
    generator->OnLoaded();
    Listen(generator, "OnObjectiveAdded", "added");
    Listen(generator, "OnObjectiveCompleted", "completed");
    auto objective = Make<CDiaryObjective>("CDiaryObjective", "Key", generator);
    WatchedObjective() = objective;
    // Not yet added: completing does nothing.
    generator->CompleteObjective(objective);
    EXPECT_EQ(objective->GetState(), 0);
    // The state is set before the added event, after the completed one.
    generator->AddObjective(objective);
    // The repeated add must leave no second "added" in the journal compared below.
    generator->AddObjective(objective);
    generator->CompleteObjective(objective);
    // "completed 1" is recorded while the state is still 1; the 2 is visible only after the call
    // returns.
    EXPECT_EQ(DiaryJournal(), (Strings{"added 1", "completed 1"}));
    EXPECT_EQ(objective->GetState(), 2);
    // Other objects are ignored.
    generator->AddObjective(generator);
    // Neither a hierarchy object of another class nor null may run an event, so the journal stays
    // at its two entries.
    generator->AddObjective(nullptr);
    EXPECT_EQ(DiaryJournal().size(), 2u);
}

// --- the tab's book -------------------------------------------------------------------------------

// A tab with its two page widgets and switch scenario; its pages, each with
// one content block, lie under the all-pages widget. Its ends' events are
// journalled as "first+", "first-", "last+" and "last-".
struct SBook {
    std::shared_ptr<CDiaryTab> tab;
    std::shared_ptr<CWidget> active;
    std::shared_ptr<CWidget> parked;
    std::shared_ptr<CScenario> scenario;
    std::vector<std::shared_ptr<CDiaryPage>> pages;
    std::vector<std::shared_ptr<CDiaryPageContent>> contents;

    // Gives null for an unknown name, and the tests dereference the result directly, so they must
    // ask only for names given to MakeBook.
    std::shared_ptr<CDiaryPage> Page(const std::string& name) const {
        for (const auto& page : pages)
            if (page->GetName() == name)
                return page;
        return nullptr;
    }
    // Searches by the parent page's name, and only among the blocks MakeBook made. A block that a
    // test adds to a page later is not found here and has to be kept by the test itself.
    std::shared_ptr<CDiaryPageContent> Content(const std::string& page) const {
        for (const auto& content : contents)
            if (content->GetParent()->GetName() == page)
                return content;
        return nullptr;
    }
    // The page under the active-page widget ("" without one).
    std::string Shown() const { return active->GetChildCount() == 1 ? active->GetChild(0)->GetName() : std::string(); }
    // Writes the tab's page list as "name#number", for example "C#0", so one comparison checks
    // both the order and the numbers. The list holds weak references; an expired one is left out.
    std::vector<std::string> Book() const {
        std::vector<std::string> names;
        for (const auto& entry : tab->GetPageList())
            if (std::shared_ptr<CDiaryPage> page = entry.lock())
                names.push_back(page->GetName() + "#" + std::to_string(page->GetPageNumber()));
        return names;
    }
};

class DiaryTabTest : public DiaryTest {
protected:
    // Builds the tab without loading it: the widgets and the scenario are linked first, so that
    // Open can load a complete tab. Without a scenario, book.scenario stays null, and FinishFlip
    // must not be used on such a book.
    SBook MakeBook(const std::shared_ptr<IHierarchyObject>& parent, const std::vector<std::string>& names,
                   bool withScenario = true) {
        SBook book;
        book.tab = Make<CDiaryTab>("CDiaryTab", "Tab", parent);
        book.active = Make<CWidget>("CWidget", "Active", book.tab);
        book.parked = Make<CWidget>("CWidget", "All", book.tab);
        book.tab->m_activePageWidget = book.active;
        book.tab->m_allPagesWidget = book.parked;
        if (withScenario) {
            book.scenario = Make<CScenario>("CScenario", "Flip", book.tab);
            book.tab->m_switchScenario = book.scenario;
        }
        for (const std::string& name : names) {
            // Pages start under the all-pages widget, not the active one, so a page that Shown()
            // names must have been moved there by the tab.
            auto page = Make<CDiaryPage>("CDiaryPage", name, book.parked);
            book.pages.push_back(page);
            // The block takes its page's name with a suffix, so page "A" gets "ANote".
            book.contents.push_back(Make<CDiaryPageContent>("CDiaryPageContent", name + "Note", page));
        }
        Listen(book.tab, "OnFirstPageReached", "first+");
        Listen(book.tab, "OnFirstPageLeaved", "first-");
        Listen(book.tab, "OnLastPageReached", "last+");
        Listen(book.tab, "OnLastPageLeaved", "last-");
        return book;
    }
    // The tab loaded and entered as in a game.
    static void Open(const SBook& book) {
        // Loading comes before entering. What either of them journals is dropped, so a test
        // compares only what it causes afterwards.
        book.tab->OnLoaded();
        book.tab->OnEnter();
        DiaryJournal().clear();
    }
    // The switch scenario's data reaching "SwitchPages".
    static void FinishFlip(const SBook& book) {
        // The scenario is stopped before the switch because a turn is refused while it plays; left
        // running, it would block the next ShowNextPage.
        book.scenario->Stop();
        Call(book.tab, "SwitchPages");
    }
};

TEST_F(DiaryTabTest, ALockedBookIsEmptyUntilItsFirstPageIsUnlocked) {
    SBook book = MakeBook(nullptr, {"A", "B"});
    Open(book);
    // -1 stands for no current page: both pages are still locked, so the book has nothing to show.
    EXPECT_EQ(book.tab->GetCurrentPage(), -1);
    // Turning in an empty book must leave the index at -1 and not step it to 0 or -2.
    for (const char* method : {"ShowNextPage", "ShowPreviousPage"})
        Call(book.tab, method);
    EXPECT_EQ(book.tab->GetCurrentPage(), -1);
    // Shown() also gives "" when the active widget holds more than one child, so this passes only
    // as long as no page was moved there at all or too many were.
    EXPECT_EQ(book.Shown(), "");

    DiaryJournal().clear();
    // Unlocking the block brings its page into the book. B is second in the tree but gets number
    // 0, since numbers follow the order of unlocking.
    book.Content("B")->Unlock();
    EXPECT_EQ(book.Book(), (Strings{"B#0"}));
    EXPECT_EQ(book.tab->GetCurrentPage(), 0);
    EXPECT_EQ(book.Shown(), "B");
    EXPECT_TRUE(book.Page("B")->IsVisibleFlagSet());
    // A page alone in the book is its first and its last, so both ends are reported at once.
    EXPECT_EQ(DiaryJournal(), (Strings{"first+ -", "last+ -"}));
}

// The order of unlocking has to survive saving, because the page numbers are stored with the pages
// and the loaded tab sorts by them. The second half checks how a tab orders pages that have no
// number yet.
TEST_F(DiaryTabTest, PagesJoinTheBookInTheOrderUnlockedAlsoAfterASavedGame) {
    SBook book = MakeBook(nullptr, {"A", "B", "C"});
    Open(book);
    for (const char* name : {"C", "A", "B"})
        book.Content(name)->Unlock();
    EXPECT_EQ(book.Book(), (Strings{"C#0", "A#1", "B#2"}));

    auto writer = std::make_shared<CMemoryStreamWriter>();
    m_hierarchy->SaveDocument(writer);
    // The flag chooses between a game hierarchy (false) and an editor one (true); the rules for
    // pages differ between the two.
    auto loaded = std::dynamic_pointer_cast<CHierarchy>(m_root->CreateHierarchy(false));
    ASSERT_NE(loaded, nullptr);
    loaded->LoadDocumentNode(ParseXML(writer->GetData().data(), writer->GetData().size()), true);
    auto tab = RttiCast<CDiaryTab>(loaded->GetRoot()->FindChild("Tab"));
    ASSERT_NE(tab, nullptr);
    std::vector<std::string> names;
    for (const auto& entry : tab->GetPageList())
        names.push_back(entry.lock()->GetName());
    // Tree order would give A, B, C, so C, A, B can come only from the saved numbers.
    EXPECT_EQ(names, (Strings{"C", "A", "B"}));
    loaded->Unload();

    // Pages unlocked by the data and never numbered come first, in tree
    // order; in the editor every page counts and none is renumbered.
    for (const bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor" : "game");
        auto into = std::dynamic_pointer_cast<CHierarchy>(m_root->CreateHierarchy(editor));
        auto authored = RttiCast<CDiaryTab>(into->CreateNamedObject("Authored", "CDiaryTab", into->GetRoot()));
        // In a game Fresh1 and Fresh2 take 0 and 1, and Numbered moves from 0 to 2 behind them.
        // Locked is left out. In the editor the four pages are listed in tree order with their
        // numbers untouched.
        const struct {
            const char* name;
            bool unlocked;
            int32_t number;
        } pages[] = {{"Numbered", true, 0}, {"Locked", false, -1}, {"Fresh1", true, -1}, {"Fresh2", true, -1}};
        for (const auto& p : pages) {
            auto page = RttiCast<CDiaryPage>(into->CreateNamedObject(p.name, "CDiaryPage", authored));
            // Written straight into the fields before OnLoaded, as if the data had brought them.
            // Unlocking through the method would number the pages and hide the case being checked.
            page->m_unlocked = p.unlocked;
            page->m_pageNumber = p.number;
        }
        authored->OnLoaded();
        std::vector<std::string> book;
        for (const auto& entry : authored->GetPageList()) {
            std::shared_ptr<CDiaryPage> page = entry.lock();
            book.push_back(page->GetName() + "#" + std::to_string(page->GetPageNumber()));
        }
        EXPECT_EQ(book, editor ? (Strings{"Numbered#0", "Locked#-1", "Fresh1#-1", "Fresh2#-1"})
                               : (Strings{"Fresh1#0", "Fresh2#1", "Numbered#2"}));
        EXPECT_EQ(authored->GetCurrentPage(), 0);
        into->Unload();
    }
}

// Turning has two halves: the index moves as soon as the turn is accepted, and the shown page
// changes only in SwitchPages, which the scenario's data calls.
TEST_F(DiaryTabTest, TurningWaitsForTheSwitchScenarioAndStopsAtTheEnds) {
    // The bare book lies under a widget of its own, apart from the second book, whose tab has the
    // same name.
    SBook bare = MakeBook(Make("CWidget", "Bare"), {"X", "Y"}, false);
    for (const char* name : {"X", "Y"})
        bare.Content(name)->Unlock();
    // ShowPage goes to a page directly and needs no scenario, which gives a known start for the
    // refused turn.
    bare.tab->ShowPage(bare.Page("X"));
    Call(bare.tab, "ShowNextPage");
    EXPECT_EQ(bare.tab->GetCurrentPage(), 0) << "no switch scenario, no turning";

    SBook book = MakeBook(nullptr, {"A", "B", "C"});
    Open(book);
    for (const char* name : {"A", "B", "C"})
        book.Content(name)->Unlock();
    // Unlocking also moves the current page, so the book is turned back to A before the journal is
    // cleared.
    book.tab->ShowPage(book.Page("A"));
    ASSERT_EQ(book.Shown(), "A");
    DiaryJournal().clear();

    // From here the index says 1 while A is still on screen. Code that reads the index during a
    // flip gets the page that is coming, not the one shown.
    Call(book.tab, "ShowNextPage");
    EXPECT_EQ(book.tab->GetCurrentPage(), 1);
    EXPECT_TRUE(book.scenario->IsPlaying());
    EXPECT_EQ(book.Shown(), "A") << "the page changes when the scenario says so";
    Call(book.tab, "ShowNextPage");
    EXPECT_EQ(book.tab->GetCurrentPage(), 1) << "refused while the scenario plays";
    FinishFlip(book);
    EXPECT_EQ(book.Shown(), "B");
    // Leaving A reports the first end. B lies in the middle of three pages, so arriving there
    // reports nothing, and the refused turn left no trace either.
    EXPECT_EQ(DiaryJournal(), (Strings{"first- -"}));

    Call(book.tab, "ShowNextPage");
    FinishFlip(book);
    EXPECT_EQ(book.Shown(), "C");
    // The index is 2 in a book of three, so the next turn must neither move it nor start the
    // scenario.
    EXPECT_FALSE(book.tab->CanShowNextPage());
    DiaryJournal().clear();
    Call(book.tab, "ShowNextPage");
    EXPECT_FALSE(book.scenario->IsPlaying()) << "nothing past the last page";
    Call(book.tab, "ShowPreviousPage");
    FinishFlip(book);
    EXPECT_EQ(book.Shown(), "B");
    // Going back from C leaves the last end, and B is again no end, so a single event is expected.
    EXPECT_EQ(DiaryJournal(), (Strings{"last- -"}));

    // By index: inside the book it plays the switch, outside it refuses.
    EXPECT_FALSE(book.tab->SetPage(3));
    EXPECT_EQ(book.tab->GetCurrentPage(), 1);
    // The book holds indices 0 to 2: 3 is refused and leaves the index at 1, while 0 is accepted
    // and still needs the flip to finish before A shows.
    EXPECT_TRUE(book.tab->SetPage(0));
    FinishFlip(book);
    EXPECT_EQ(book.Shown(), "A");
}

// With a generator the pages are not widgets in a book. The tab only passes a requested index on,
// and SwitchPages brings it into range and makes it current. No switch scenario is set here, yet
// turning works, unlike in a book of pages.
TEST_F(DiaryTabTest, WithAGeneratorTurningMovesOnlyTheRequestedPageAndSwitchPagesClampsIt) {
    auto tab = Make<CDiaryTab>("CDiaryTab", "Objectives");
    auto generator = Make<CDiaryPageGenerator>("CDiaryPageGenerator", "Generator", tab);
    // Three pages: one area that holds one entry each.
    auto area = Make<CDiaryPageGenerationArea>("CDiaryPageGenerationArea", "Area", generator);
    area->SetHeight(100.0f);
    // The areas have to be known before entries are placed, since placing divides the entries
    // among them.
    generator->CollectAreas();
    for (const char* name : {"A", "B", "C"}) {
        auto entry =
            std::make_shared<CObjective>(Make<CDiaryObjective>("CDiaryObjective", name, generator), generator, false);
        // Title and description are 50 high each, together 100, the full height of the area. One
        // entry therefore fills a page, and three entries need three.
        for (const std::shared_ptr<CLabel>& label : {entry->GetTitleLabel(), entry->GetDescriptionLabel()}) {
            label->SetVerticalAlign(AlignTop);
            label->SetHeight(50.0f);
        }
        // An entry is appended first and placed after that, so each new entry is laid out behind
        // the ones before it.
        generator->AppendEntry(entry);
        generator->PlaceEntry(entry);
    }
    ASSERT_EQ(generator->GetPageCount(), 3);
    // The tab is loaded when its generator already exists below it, because loading is where it is
    // expected to pick the generator up.
    tab->OnLoaded();
    ASSERT_EQ(tab->GetGenerator(), generator);
    tab->OnEnter();
    EXPECT_EQ(generator->GetCurrentPage(), 0) << "the first entry shows the first page";
    Call(tab, "ShowNextPage");
    // The request moves to 1 alone; the generator's current page stays at 0 until SwitchPages.
    EXPECT_EQ(generator->GetRequestedPage(), 1);
    EXPECT_EQ(generator->GetCurrentPage(), 0);
    Call(tab, "SwitchPages");
    EXPECT_EQ(tab->GetCurrentPageIndex(), 1);
    // Five requests from page 1 ask beyond the last index, 2. After the switch the requested and
    // the current page must both be 2, so a surplus of clicks is not left over for the way back.
    for (int i = 0; i < 5; ++i)
        Call(tab, "ShowNextPage");
    Call(tab, "SwitchPages");
    EXPECT_EQ(generator->GetRequestedPage(), 2);
    EXPECT_EQ(tab->GetCurrentPageIndex(), 2);
    EXPECT_FALSE(tab->CanShowNextPage());
    // The same at the other end: five steps back from 2 would pass 0, and the switch holds the
    // page at 0.
    for (int i = 0; i < 5; ++i)
        Call(tab, "ShowPreviousPage");
    Call(tab, "SwitchPages");
    EXPECT_EQ(tab->GetCurrentPageIndex(), 0);
    EXPECT_FALSE(tab->CanShowPreviousPage());
}

// Unlocking reports to the diary for every block, but the tab's content event and the joining of
// the book happen only with the page's first one.
TEST_F(DiaryTabTest, EveryNewContentReachesTheDiaryAndQuitActionsFireOnce) {
    auto diary = Make<CDiary>("CDiary", "Diary");
    diary->OnLoaded();
    EXPECT_EQ(CDiary::GetInstance(), diary);
    SBook book = MakeBook(diary, {"A"});
    // Made after the book, so it is not among the book's contents, and Content("A") still returns
    // the first block.
    auto second = Make<CDiaryPageContent>("CDiaryPageContent", "ANote2", book.Page("A"));
    Listen(book.tab, "OnContentChanged", "changed");
    Open(book);

    book.Content("A")->Unlock();
    EXPECT_TRUE(diary->IsContentUnread());
    // The tab shows the new page, runs its content list, and the diary
    // turns it to the page again as it shows the tab.
    EXPECT_EQ(DiaryJournal(), (Strings{"first+ -", "last+ -", "changed -", "first+ -", "last+ -"}));
    // Reset by hand, so that the flag can become true again only through the second block.
    diary->m_unreadContent = false;
    DiaryJournal().clear();
    second->Unlock();
    EXPECT_EQ(book.Book(), (Strings{"A#0"})) << "no second entry for the page";
    EXPECT_TRUE(diary->IsContentUnread()) << "the new content is still reported";
    // Only the pair from the diary turning the tab to the page remains. The pair from joining the
    // book and the "changed" entry must be missing.
    EXPECT_EQ(DiaryJournal(), (Strings{"first+ -", "last+ -"})) << "the page did not join the book again";
    DiaryJournal().clear();

    diary->SetVisible(true);
    auto quit = Make<CCustomAction>("CCustomAction", "Quit", book.tab);
    Listen(quit, "OnTrigger", "quit");
    // The quit actions are a custom action whose OnTrigger list journals, so each run would leave
    // one "quit" entry.
    book.tab->m_quitActions = quit;
    float remaining = 0.0f;
    // The tab counts as animating while its quit actions are still to be fired. The remaining time
    // is passed only because the call requires it; its value is not checked.
    EXPECT_TRUE(book.tab->IsAnimating(remaining));
    book.tab->FinishAnimations();
    // The second call must find the actions already fired; otherwise "quit" would appear twice.
    book.tab->FinishAnimations();
    EXPECT_FALSE(book.tab->IsAnimating(remaining));
    EXPECT_EQ(DiaryJournal(), (Strings{"quit -"}));
}

TEST_F(DiaryTest, DiaryShowsOneOfItsOwnTabs) {
    auto diary = Make<CDiary>("CDiary", "Diary");
    auto first = Make<CDiaryTab>("CDiaryTab", "First", diary);
    auto second = Make<CDiaryTab>("CDiaryTab", "Second", diary);
    auto panel = Make<CWidget>("CWidget", "Decoration", diary);
    second->SetVisible(false);
    // Hidden and transparent at once, so showing the tab has to restore both its visibility and
    // its alpha.
    second->SetAlpha(0.0f);
    second->ShowInDiary();
    EXPECT_TRUE(second->IsVisibleFlagSet());
    EXPECT_FLOAT_EQ(second->GetColor().a, 1.0f);
    EXPECT_FALSE(first->IsVisibleFlagSet());
    // Only tabs give way to the shown one; any other widget directly under the diary keeps its
    // visibility.
    EXPECT_TRUE(panel->IsVisibleFlagSet());
    // A tab that is not the diary's own hides every tab.
    auto nested = Make<CDiaryTab>("CDiaryTab", "Nested", panel);
    diary->ShowTab(nested);
    EXPECT_FALSE(first->IsVisibleFlagSet());
    EXPECT_FALSE(second->IsVisibleFlagSet());
    // Nested lies under the panel, so it is no direct child of the diary. It was visible before,
    // and ShowTab leaves it as it was.
    EXPECT_TRUE(nested->IsVisibleFlagSet());

    EXPECT_FALSE(diary->GetDiaryButton());
    auto button = Make<CDiaryButton>("CDiaryButton", "Button");
    diary->m_diaryButton = button;
    EXPECT_EQ(diary->GetDiaryButton(), button);
}

TEST_F(DiaryTest, ButtonOpensAndClosesThroughItsActions) {
    auto button = Make<CDiaryButton>("CDiaryButton", "Button");
    Listen(button, "OnDiaryShow", "show");
    Listen(button, "OnDiaryHide", "hide");
    // Opened first without a hint system: the show list and the sound run, and the missing system
    // only means that no hint is cancelled.
    button->OpenDiary();
    EXPECT_TRUE(button->IsOpenRequested());
    auto hints = std::make_shared<THints>();
    IHintSystem::SetInstance(hints);
    button->OpenDiary();
    button->CloseDiary();
    EXPECT_FALSE(button->IsOpenRequested());
    // The order within an opening is the list, the sound, then the hint. The second opening runs
    // its list again although one was already requested.
    EXPECT_EQ(DiaryJournal(), (Strings{"show -", "sound Diary open", "show -", "sound Diary open", "hint cancelled",
                                       "hide -", "sound Diary close"}));
}

// --- page numbers and loading ---------------------------------------------------------------------

TEST_F(DiaryTest, PageNumbersFollowTheTabsCurrentPageByTheirType) {
    auto tab = Make<CDiaryTab>("CDiaryTab", "Tab");
    std::vector<std::shared_ptr<CDiaryPage>> pages;
    for (int i = 0; i < 5; ++i)
        pages.push_back(Make<CDiaryPage>("CDiaryPage", "Page" + std::to_string(i), tab));
    // The labels may lie anywhere below the tab.
    const struct {
        // The texts for index 3 agree with 2 * 3 + 1 = 7 for type 0, 2 * 3 + 2 = 8 for type 1 and
        // 3 + 1 = 4 for type 2. The types outside 0 to 2 show 3, the index as it is.
        int32_t type;
        const char* atIndex3;
    } cases[] = {{0, "7"}, {1, "8"}, {2, "4"}, {5, "3"}, {-1, "3"}};
    std::vector<std::shared_ptr<CDiaryPageNumber>> labels;
    for (const auto& c : cases) {
        auto label = Make<CDiaryPageNumber>("CDiaryPageNumber", "Number" + std::to_string(c.type),
                                            Make("CWidget", "Frame" + std::to_string(c.type), pages[1]));
        label->m_pageNumberType = c.type;
        labels.push_back(label);
    }
    // Set directly, so that the labels follow the index alone, without a book or a scenario.
    // SwitchPages then has to refresh labels two levels below a page.
    tab->m_currentPage = 3;
    tab->SwitchPages();
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i]->GetCaption(), cases[i].atIndex3) << "type " << cases[i].type;
    // With no current page every type shows 1.
    tab->m_currentPage = -1;
    CDiaryTab::RefreshPageNumbers(tab);
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i]->GetCaption(), "1") << "type " << cases[i].type;
    // An index at the end of the int range does not wrap into a small number.
    EXPECT_EQ(CDiaryPageNumber::NumberFor(0, INT32_MAX), INT32_MAX);
    EXPECT_EQ(CDiaryPageNumber::NumberFor(2, INT32_MIN), 1);

    // A label outside any tab keeps its text.
    auto loose = Make<CDiaryPageNumber>("CDiaryPageNumber", "Loose");
    loose->SetCaption("kept");
    loose->UpdateText();
    EXPECT_EQ(loose->GetCaption(), "kept");
    // Every digit is prepared in the label's font.
    loose->SetFontName("Digits");
    std::vector<std::pair<std::string, std::string>> texts;
    // The label may show other numbers later than its present caption, so the font is asked for
    // all ten digits and not only for those now in the text.
    loose->CollectFontTexts(texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::make_pair(std::string("Digits"), std::string("0123456789"))),
              texts.end());
    std::shared_ptr<IProperty> type = loose->FindProperty("Page number type", "");
    ASSERT_NE(type, nullptr);
}

TEST_F(DiaryTest, OutsideTheEditorLoadedPagesAndContentAreShownExactlyWhenUnlocked) {
    // Runs the same table of class, unlocked and visible for either kind of hierarchy; only the
    // expected visibility differs.
    auto check = [&](const std::shared_ptr<CHierarchy>& into, bool editor) {
        SCOPED_TRACE(editor ? "editor" : "game");
        auto make = [&](const char* className, const std::string& name, bool unlocked, bool visible) {
            auto widget = RttiCast<CWidget>(into->CreateNamedObject(name, className, into->GetRoot()));
            // The lambda returns a value, so a fatal assertion, which contains a plain return,
            // would not compile here.
            EXPECT_NE(widget, nullptr);
            // Set by property name, which lets one helper serve both classes through their common
            // widget base.
            widget->FindProperty("unlocked", "")->SetBool(unlocked);
            widget->SetVisible(visible);
            // Loading comes last, as it is the step that brings the visibility in line with the
            // unlocked flag.
            widget->OnLoaded();
            return widget;
        };
        for (const char* className : {"CDiaryPage", "CDiaryPageContent"}) {
            for (bool unlocked : {false, true}) {
                for (bool visible : {false, true}) {
                    auto widget =
                        make(className, std::string(className) + std::to_string(unlocked) + std::to_string(visible),
                             unlocked, visible);
                    // In a game a locked but visible widget ends hidden and an unlocked but hidden
                    // one ends shown. In the editor the authored visibility stays in all four
                    // combinations.
                    EXPECT_EQ(widget->IsVisibleFlagSet(), editor ? visible : unlocked)
                        << className << " unlocked " << unlocked << " visible " << visible;
                }
            }
        }
    };
    check(m_hierarchy, false);
    auto editor = std::dynamic_pointer_cast<CHierarchy>(m_root->CreateHierarchy(true));
    ASSERT_NE(editor, nullptr);
    check(editor, true);
    editor->Unload();

    // The page number is written through its property, which is marked as
    // written by the program; "OnHidePage" is declared for others.
    auto page = Make<CDiaryPage>("CDiaryPage", "Numbered");
    EXPECT_EQ(page->GetPageNumber(), -1);
    page->SetPageNumber(4);
    EXPECT_EQ(page->GetPageNumber(), 4);
    int32_t stored = 0;
    page->FindProperty("page_number", "")->GetInt(stored);
    // The property has to give back what the setter stored; a saved game relies on this number for
    // the order of the book.
    EXPECT_EQ(stored, 4);
    bool declared = false;
    for (int i = 0; i < page->GetTriggerDefCount(); ++i)
        declared = declared || page->GetTriggerDef(i)->GetName() == "OnHidePage";
    EXPECT_TRUE(declared);

    // A page turns its tab to itself once it is in the book.
    auto tab = Make<CDiaryTab>("CDiaryTab", "Tab");
    auto first = Make<CDiaryPage>("CDiaryPage", "First", tab);
    auto second = Make<CDiaryPage>("CDiaryPage", "Second", tab);
    // A page can be unlocked without a content block, so null is accepted here.
    first->Unlock(nullptr);
    second->Unlock(nullptr);
    first->ShowInTab();
    ASSERT_EQ(tab->GetCurrentPageIndex(), 0);
    second->ShowInTab();
    EXPECT_EQ(tab->GetCurrentPageIndex(), 1);
    EXPECT_TRUE(tab->HasCurrentPage());
    // This page has no tab above it, so the call must change nothing, and the other tab stays at
    // index 1.
    page->ShowInTab();
    EXPECT_EQ(tab->GetCurrentPageIndex(), 1);
}

// --- the panel and its button --------------------------------------------------------------------

// The player's inventory as far as the diary uses it: the held item and the
// objects that keep the bar on screen.
class TDiaryInventory final : public IInventory {
public:
    std::shared_ptr<IHierarchyObject> GetSelectedItem() const override { return held; }
    int32_t GetInteractionState() const override { return 0; }
    void SetPlayerCanDropItem(bool) override {}
    // The pointers serve only as identities to look up and are not dereferenced, so the set does
    // not keep the objects alive.
    void AddKeepShown(const std::shared_ptr<IHierarchyObject>& object) override { kept.insert(object.get()); }
    void RemoveKeepShown(const std::shared_ptr<IHierarchyObject>& object) override { kept.erase(object.get()); }
    // Counts a request only while nothing is kept. A button that asked before withdrawing itself
    // would not be counted, so the order of the two calls matters.
    void HideIfUnneeded() override { hideAsked += kept.empty() ? 1 : 0; }
    std::shared_ptr<IHierarchyObject> held;
    std::set<IHierarchyObject*> kept;
    int hideAsked = 0;
};

class DiaryPanelTest : public DiaryTest {
protected:
    void SetUp() override {
        DiaryTest::SetUp();
        // The stubs are in place before the diary and the button exist, so whatever these do from
        // the start already reaches them.
        IInventory::SetInstance(m_inventory);
        IHintSystem::SetInstance(m_hints);
        m_diary = Make<CDiary>("CDiary", "Diary");
        m_button = Make<CDiaryButton>("CDiaryButton", "Button");
        // The diary holds the link to its button. It is set before OnLoaded, which passes the
        // diary on to the button.
        m_diary->SetDiaryButton(reference_ptr<CDiaryButton>(m_button));
        Listen(m_button, "OnDiaryShow", "show");
        Listen(m_button, "OnDiaryHide", "hide");
        // The authored open and close: the diary comes on screen and goes.
        for (const auto& [kind, event] : {std::pair{"CShowAction", "OnDiaryShow"}, {"CHideAction", "OnDiaryHide"}}) {
            std::shared_ptr<IProperty> targets =
                Make(kind, std::string(kind) + "Diary", m_button->FindChild(event))->FindProperty("Target", "");
            // The conditions run from left to right: the property must exist, then get one slot,
            // then take the diary's id. A failure here is fatal in SetUp, so the test body is
            // skipped.
            ASSERT_TRUE(targets && targets->ResizeElements(1) && targets->SetElementId(0, m_diary->GetId()));
        }
        m_diary->OnLoaded();
        // Loading may journal, so the list is emptied last and the tests start with an empty one.
        DiaryJournal().clear();
    }
    void TearDown() override {
        // The hint system needs no reset here, since DiaryTest's TearDown does it.
        IInventory::SetInstance(nullptr);
        IDiary::SetCurrent(nullptr);
        DiaryTest::TearDown();
    }
    // Frames of the button's look steps.
    void Steps(int count) {
        // One update of exactly a step's length makes one look step, so the count passed in equals
        // the number of decisions the button takes.
        for (int i = 0; i < count; ++i)
            m_button->Update(static_cast<float>(CDiaryButton::kStepSeconds));
    }

    std::shared_ptr<TDiaryInventory> m_inventory = std::make_shared<TDiaryInventory>();
    std::shared_ptr<THints> m_hints = std::make_shared<THints>();
    std::shared_ptr<CDiary> m_diary;
    std::shared_ptr<CDiaryButton> m_button;
};

TEST_F(DiaryPanelTest, FirstLoadHidesAGameDiaryOnceAndShowingItReadsItsContent) {
    EXPECT_FALSE(m_diary->IsVisibleFlagSet()) << "the first load in a game";
    // This flag is what tells a first load from a restored one. It is set by the first load in a
    // game and makes the next load leave the visibility alone.
    EXPECT_TRUE(m_diary->m_gameInitialized);
    EXPECT_EQ(CDiary::GetInstance(), m_diary);
    EXPECT_EQ(m_button->GetDiary(), m_diary) << "the diary's link reached the button";
    m_diary->SetVisible(true);
    m_diary->OnLoaded();
    EXPECT_TRUE(m_diary->IsVisibleFlagSet()) << "a restored diary keeps its visibility";
    // In the editor it stays as authored.
    auto editor = std::dynamic_pointer_cast<CHierarchy>(m_root->CreateHierarchy(true));
    auto authored = RttiCast<CDiary>(editor->CreateNamedObject("Authored", "CDiary", editor->GetRoot()));
    authored->OnLoaded();
    EXPECT_TRUE(authored->IsVisibleFlagSet());
    EXPECT_FALSE(authored->m_gameInitialized);
    editor->Unload();
    // Loading the second diary may have replaced the current one, so the fixture's diary is put
    // back before the rest runs.
    IDiary::SetCurrent(m_diary);

    // Two contents before showing: one unread mark, cleared once by showing.
    m_diary->SetVisible(false);
    Listen(m_diary, "OnContentRead", "read");
    // Null for both tab and content is accepted: the unread mark depends only on the report
    // itself.
    m_diary->OnContentAdded(nullptr, nullptr);
    m_diary->OnContentAdded(nullptr, nullptr);
    EXPECT_TRUE(m_diary->IsContentUnread());
    EXPECT_TRUE(m_button->HasUnreadMark());
    DiaryJournal().clear();
    // Showing the diary is what reads its content: it clears the diary's flag and the button's
    // mark and runs the event.
    m_diary->SetVisible(true);
    EXPECT_FALSE(m_diary->IsContentUnread());
    EXPECT_FALSE(m_button->HasUnreadMark());
    m_diary->SetVisible(false);
    m_diary->SetVisible(true);
    // The second showing finds nothing unread, so the event ran once for two contents and two
    // showings.
    EXPECT_EQ(DiaryJournal(), (Strings{"read -"}));

    // Shown by effective alpha.
    const struct {
        float alpha;
        bool shown;
        bool fully;
    } alphas[] = {{0.5f, true, false}, {1.0f, true, true}, {0.005f, false, false}};
    for (const auto& a : alphas) {
        m_diary->SetAlpha(a.alpha);
        EXPECT_EQ(m_diary->IsShown(), a.shown) << a.alpha;
        EXPECT_EQ(m_diary->IsFullyShown(), a.fully) << a.alpha;
    }
    m_diary->SetVisible(false);
    EXPECT_FALSE(m_diary->IsShown());

    // A new diary's defaults.
    auto made = Make<CDiary>("CDiary", "Made");
    // A diary starts half transparent, so without a change of alpha it can be shown but not fully
    // shown. Tests that need the full state raise it to 1.
    EXPECT_FLOAT_EQ(made->GetColor().a, 0.5f);
    EXPECT_EQ(made->GetWidth(), 1024.0f);
    EXPECT_EQ(made->GetHeight(), 768.0f);
    EXPECT_EQ(made->GetTextureName(), "_blackTex.png");
}

// A left click or a touch opens or closes by whether the diary is fully shown. A held item stops
// the click, and the blocking option stops only the closing.
TEST_F(DiaryPanelTest, ClicksOpenOrCloseByTheDiarysStateUnlessSomethingHoldsThem) {
    const struct {
        const char* name;
        bool open; // the diary is fully shown before the click
        int32_t kind;
        bool holding;        // the player holds an item
        bool block;          // "Block closing with button"
        const char* journal; // what the click ran ("" for nothing)
    } cases[] = {
        {"opens", false, CLICK_LEFT, false, false, "show -"},
        {"a touch opens", false, CLICK_TOUCH, false, false, "show -"},
        {"closes", true, CLICK_LEFT, false, false, "hide -"},
        {"a right click", false, CLICK_RIGHT, false, false, ""},
        {"holding an item", false, CLICK_LEFT, true, false, ""},
        {"closing blocked", true, CLICK_LEFT, false, true, ""},
        {"blocking does not stop opening", false, CLICK_LEFT, false, true, "show -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_diary->SetVisible(c.open);
        // A new diary has half alpha, and visible alone would not count as fully shown, so the
        // alpha is raised before every click.
        m_diary->SetAlpha(1.0f);
        m_button->m_blockClosing = c.block;
        m_inventory->held = c.holding ? Make("CHierarchyObject", "Held") : nullptr;
        DiaryJournal().clear();
        m_button->OnMouseClick(c.kind, vec2{});
        Strings expected;
        // The table names only the event; the rest follows from its first letter. With "show -"
        // come the open sound and the cancelled hint, with "hide -" the close sound alone, and an
        // empty text expects an empty journal.
        if (*c.journal)
            expected = {c.journal, std::string("sound ") + (c.journal[0] == 's' ? "Diary open" : "Diary close")};
        if (*c.journal == 's')
            expected.push_back("hint cancelled");
        EXPECT_EQ(DiaryJournal(), expected);
    }
    // The blocking option applies to the button, so it is switched on to show that the panel's own
    // click does not obey it.
    m_button->m_blockClosing = true;
    m_inventory->held = nullptr;
    // A click on the panel closes even so; a right click does not.
    m_diary->SetVisible(true);
    DiaryJournal().clear();
    m_diary->OnMouseClick(CLICK_RIGHT, vec2{});
    EXPECT_TRUE(m_diary->IsVisibleFlagSet());
    m_diary->OnMouseClick(CLICK_LEFT, vec2{});
    EXPECT_FALSE(m_diary->IsVisibleFlagSet());
    EXPECT_EQ(DiaryJournal(), (Strings{"hide -", "sound Diary close"}));
}

// The button, not the diary, registers itself with the inventory for as long as the diary is open,
// and the open diary also holds back the location's zoom.
TEST_F(DiaryPanelTest, AnOpenDiaryKeepsTheInventoryOnScreenUntilItIsHidden) {
    // A location the player may pinch while the diary is away.
    auto location = Make<CNonWideScene2D>("CNonWideScene2D", "Location");
    location->OnLoaded();
    location->m_rect.maxZoomMode = SVisibleRect::kMaxZoomCustom;
    location->m_rect.maxZoomFactor = 2.0f;
    // Checked beforehand, so that the later refusal can be put down to the open diary and not to
    // the location's settings.
    ASSERT_TRUE(location->CanUserZoom());

    m_button->OpenDiary();
    EXPECT_TRUE(m_diary->IsShown());
    // The diary still has its initial half alpha here, so it is shown but not fully, and the bar
    // must be kept already.
    EXPECT_EQ(m_inventory->kept.count(m_button.get()), 1u);
    EXPECT_EQ(IDiary::GetCurrent(), m_diary);
    EXPECT_FALSE(location->CanUserZoom()) << "the open diary keeps the player's zoom";
    m_button->CloseDiary();
    EXPECT_EQ(m_inventory->kept.count(m_button.get()), 0u);
    EXPECT_FALSE(m_diary->IsShown());
    // The stub counts only requests made with nothing kept, so the button's own entry was not in
    // the way.
    EXPECT_GE(m_inventory->hideAsked, 1) << "the inventory may go";
    EXPECT_TRUE(location->CanUserZoom());

    // A diary of full alpha that its show list brings on screen at once is
    // fully shown as soon as the list has run: the bar is kept all the same.
    m_diary->SetAlpha(1.0f);
    m_button->OpenDiary();
    ASSERT_TRUE(m_diary->IsFullyShown());
    EXPECT_EQ(m_inventory->kept.count(m_button.get()), 1u);
    m_button->OpenDiary();
    EXPECT_EQ(m_inventory->kept.count(m_button.get()), 1u) << "an open diary is not kept twice";
    m_button->CloseDiary();
    EXPECT_EQ(m_inventory->kept.count(m_button.get()), 0u);
}

TEST_F(DiaryPanelTest, TheLookStepShowsOneLookAtATimeByItsPriorities) {
    // Without look scenarios the looks switch at the next step.
    m_button->OpenDiary();
    // OpenDiary only records the request; the look itself changes in a step, which is why
    // HasOpenLook is read after one.
    Steps(1);
    EXPECT_TRUE(m_button->HasOpenLook());
    m_button->CloseDiary();
    Steps(1);
    EXPECT_FALSE(m_button->HasOpenLook());

    // With scenarios: each look waits for the one playing.
    auto scenario = [&](const char* name) { return Make<CScenario>("CScenario", name, m_button); };
    // A look scenario counts as on or off by its end, and while one plays the button starts no
    // other. Eight separate ones let the journal of names tell which look was chosen.
    auto open = scenario("Open"), close = scenario("Close"), on = scenario("HighlightOn"),
         off = scenario("HighlightOff"), news = scenario("NewsOn"), calm = scenario("NewsOff"),
         tabLook = scenario("TabLook"), otherLook = scenario("OtherLook");
    m_button->m_openScenario = open;
    m_button->m_closeScenario = close;
    m_button->m_highlightEnableScenario = on;
    m_button->m_highlightDisableScenario = off;
    m_button->m_newContentEnableScenario = news;
    m_button->m_newContentDisableScenario = calm;
    auto tab = Make<CDiaryTab>("CDiaryTab", "Tab", m_diary);
    auto other = Make<CDiaryTab>("CDiaryTab", "Other", m_diary);
    tab->m_contentChangedScenario = tabLook;
    other->m_contentChangedScenario = otherLook;
    // The scenario that started last, ended at once.
    std::vector<std::string> played;
    // Ends the scenario right after noting it. Left playing, it would make the following steps
    // wait and the expected order would never appear.
    auto step = [&]() {
        Steps(1);
        for (const auto& s : {open, close, on, off, news, calm, tabLook, otherLook})
            if (s->IsPlaying()) {
                played.push_back(s->GetName());
                s->Stop();
            }
    };

    // Two tabs with new content: only the first tab's scenario is queued;
    // it plays before the highlight, which plays before the notification.
    m_diary->OnContentAdded(tab, nullptr);
    m_diary->OnContentAdded(other, nullptr);
    // The second tab's scenario is not queued while the first one waits, so OtherLook does not
    // appear in the lists below.
    EXPECT_EQ(m_button->GetQueuedScenarioCount(), 1u);
    m_button->SetHovered();
    // Three steps play two scenarios: the queued TabLook, then HighlightOn. In the third the
    // unread content waits, because the highlight is on.
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_EQ(played, (Strings{"TabLook", "HighlightOn"}));
    EXPECT_TRUE(m_button->HasHighlight());
    EXPECT_FALSE(m_button->HasNotification()) << "never together with the highlight";
    // When the pointer leaves, the highlight is switched off first, and only then may the
    // notification come on. The remaining two steps find nothing to do.
    m_button->ClearHovered();
    for (int i = 0; i < 4; ++i)
        step();
    EXPECT_EQ(played, (Strings{"TabLook", "HighlightOn", "HighlightOff", "NewsOn"}));
    EXPECT_TRUE(m_button->HasNotification());

    // The open look before everything: the notification goes first.
    played.clear();
    // Two looks may not overlap, so NewsOff has to play before Open. The pointer is over the
    // button as well, but the open look rules out the highlight.
    m_button->OpenDiary();
    m_button->SetHovered();
    for (int i = 0; i < 4; ++i)
        step();
    EXPECT_EQ(played, (Strings{"NewsOff", "Open"}));
    EXPECT_TRUE(m_button->HasOpenLook());
    EXPECT_FALSE(m_button->HasHighlight()) << "hovering an open button changes nothing";

    // One scenario as both highlight ones leaves the highlight on.
    m_button->CloseDiary();
    // With one scenario in both roles, its end cannot tell off from on, and on wins. The pointer
    // is still over the button from before, so the highlight comes on once the button has closed.
    m_button->m_highlightDisableScenario = on;
    played.clear();
    for (int i = 0; i < 6; ++i)
        step();
    EXPECT_EQ(played.front(), "Close");
    EXPECT_TRUE(m_button->HasHighlight());
    m_button->ClearHovered();
    step();
    step();
    EXPECT_TRUE(m_button->HasHighlight()) << "its end reads as switched on";
}

// What a button plays first, by what waits: an open request, a tab's
// content scenario in the queue, the pointer over it, unread content.
// Every scenario ends as soon as it has started.
TEST_F(DiaryPanelTest, TheLookStepsPrioritiesAsATable) {
    const struct {
        const char* name;
        bool open, queued, hovered, unread;
        Strings played;
    } cases[] = {
        {"open before the queue", true, true, true, true, {"Open"}},
        {"the queue before the highlight", false, true, true, true, {"TabLook", "HighlightOn"}},
        {"the queue before the notification", false, true, false, true, {"TabLook", "NewsOn"}},
        {"the highlight before the notification", false, false, true, true, {"HighlightOn"}},
        {"the notification alone", false, false, false, true, {"NewsOn"}},
        {"nothing to show plays nothing", false, false, false, false, {}},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The number keeps the names of the rows apart, such as "Case0Button" and "Case1Button",
        // as they share one hierarchy.
        const std::string prefix = "Case" + std::to_string(made++);
        auto button = Make<CDiaryButton>("CDiaryButton", prefix + "Button");
        auto tab = Make<CDiaryTab>("CDiaryTab", prefix + "Tab", m_diary);
        std::vector<std::shared_ptr<CScenario>> scenarios;
        // Keeps a reference for the stepping loop and returns the same scenario for the button's
        // or the tab's link.
        auto scenario = [&](const char* name) {
            scenarios.push_back(Make<CScenario>("CScenario", name, button));
            return scenarios.back();
        };
        button->m_openScenario = scenario("Open");
        button->m_closeScenario = scenario("Close");
        button->m_highlightEnableScenario = scenario("HighlightOn");
        button->m_highlightDisableScenario = scenario("HighlightOff");
        button->m_newContentEnableScenario = scenario("NewsOn");
        button->m_newContentDisableScenario = scenario("NewsOff");
        tab->m_contentChangedScenario = scenario("TabLook");

        // The unread mark as a loaded button takes it from its diary.
        m_diary->m_unreadContent = c.unread;
        button->OnLoaded();
        if (c.queued)
            button->NotifyNewContent(tab);
        if (c.hovered)
            button->SetHovered();
        if (c.open)
            button->OpenDiary();

        Strings played;
        // Six steps are more than the two scenarios any row expects, so one started too many would
        // show up in the list.
        for (int i = 0; i < 6; ++i) {
            button->Update(static_cast<float>(CDiaryButton::kStepSeconds));
            for (const auto& s : scenarios)
                if (s->IsPlaying()) {
                    played.push_back(s->GetName());
                    s->Stop();
                }
        }
        EXPECT_EQ(played, c.played);
        // The size is tested first because the last row plays nothing and has no last element. For
        // TabLook and NewsOn the notification must be on; for HighlightOn or Open it must be off.
        EXPECT_EQ(button->HasNotification(), c.played.size() > 0 && c.played.back() == "NewsOn")
            << "never together with the open look or the highlight";
    }
}

} // namespace DiaryTest_
} // namespace Orvex
