// Page containers over a real hierarchy: pages of the container's children,
// their cross-fades and the buttons' fades, the "OnShowNewPage" trigger, the
// pages' "OnShow" lists, the page-number label and the page actions.
#include "gui/widgets/WidgetTestSupport.h"

#include "core/rtti/Property.h"
#include "core/rtti/Trigger.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/actions/PageActions.h"
#include "gui/dialogs/PageContainer.h"

#include <algorithm>

namespace Orvex {
namespace PageContainerTest_ {

using namespace WidgetTest;

class PageFixture : public WidgetFixture {
public:
    // A container of three pages (and a common page when asked), the
    // previous-page and next-page buttons beside it, a page-number label
    // naming it; each page's "OnShow" list and the container's
    // "OnShowNewPage" are logged. Laid out as after loading.
    void Build(bool commonPage = false) {
        book = Add<CPageContainer>("Book", 0, 0, 400, 300, nullptr, "CPageContainer");
        for (const char* name : {"P1", "P2", "P3"}) {
            auto page = Add<CPage>(name, 0, 0, 400, 300, book, "CPage");
            auto action = std::make_shared<TRecordingAction>();
            action->owner = std::string(name) + " OnShow";
            action->SetNameSilently("OnShow_record");
            page->AddChild(action);
            action->SetParent(page);
            pages.push_back(page);
        }
        if (commonPage) {
            common = Add<CPage>("Common", 0, 0, 400, 300, book, "CPage");
            book->m_hasCommonPage = true;
        }
        prev = Add("Prev", 0, 310, 40, 40);
        next = Add("Next", 360, 310, 40, 40);
        book->m_prevPageButton = prev;
        book->m_nextPageButton = next;
        number = Add<CPageNumberLabel>("Number", 180, 310, 40, 40, nullptr, "CPageNumberLabel");
        number->m_pageContainer = book;
        std::shared_ptr<IHierarchyObject> recorder =
            hierarchy->CreateNamedObject("OnShowNewPage", "TRecorder", hierarchy->GetRoot());
        EXPECT_TRUE(book->ConnectTrigger("OnShowNewPage", recorder, "Heard"));
        book->OnLoaded();
        number->OnLoaded();
        Run(0.2f);
        Log().clear();
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f)
            hierarchy->Update(0.05f);
    }
    int Heard(const std::string& line) const {
        int count = 0;
        for (const std::string& entry : Log())
            count += entry == line ? 1 : 0;
        return count;
    }
    // Which pages are shown, as "1" / "-" per page.
    std::string Shown() const {
        std::string shown;
        for (const auto& page : pages)
            shown += page->IsVisibleFlagSet() ? "1" : "-";
        return shown;
    }

    std::shared_ptr<CPageContainer> book;
    std::vector<std::shared_ptr<CPage>> pages;
    std::shared_ptr<CPage> common;
    std::shared_ptr<CWidget> prev;
    std::shared_ptr<CWidget> next;
    std::shared_ptr<CPageNumberLabel> number;
};

TEST_F(PageFixture, LoadingShowsTheFirstPageAndOnlyTheNextButtonOnce) {
    Build(true);
    EXPECT_EQ(Shown(), "1--");
    EXPECT_TRUE(common->IsVisibleFlagSet());
    EXPECT_FLOAT_EQ(pages[0]->GetColor().a, 1.0f);
    EXPECT_TRUE(pages[0]->IsEnabled());
    EXPECT_FALSE(prev->IsVisibleFlagSet());
    EXPECT_TRUE(next->IsVisibleFlagSet());
    EXPECT_EQ(book->GetPageCount(), 3u);
    EXPECT_EQ(number->GetCaption(), "1");
    // A second load lays nothing out again.
    book->ShowPage(2);
    Run(0.2f);
    book->OnLoaded();
    Run(0.2f);
    EXPECT_EQ(Shown(), "-1-");
}

TEST_F(PageFixture, TurningPagesNeverWrapsAndFadesTheButtonsAtTheEnds) {
    struct SStep {
        char op;           // n next, p previous, 0-9 ShowPage with that number
        const char* shown; // the pages shown after the fades
        bool prevShown;
        bool nextShown;
        int newPageEvents;  // "OnShowNewPage" fired by this step
        const char* number; // the label's text
    };
    struct SCase {
        const char* name;
        bool startBlank; // every page hidden first
        std::vector<SStep> steps;
    };
    const SCase cases[] = {
        {"next, next, next from page 1",
         false,
         {{'n', "-1-", true, true, 2, "2"}, {'n', "--1", true, false, 2, "3"}, {'n', "--1", true, false, 0, "3"}}},
        {"previous on page 1", false, {{'p', "1--", false, true, 0, "1"}}},
        {"previous with no page", true, {{'p', "---", false, true, 0, "0"}}},
        {"next with no page shows page 1", true, {{'n', "1--", false, true, 1, "1"}}},
        {"page 0 fades the old page out and both buttons in", false, {{'0', "---", true, true, 1, "0"}}},
        {"a page past the children", false, {{'7', "---", true, true, 1, "0"}}},
        {"back from page 3 to page 1",
         false,
         {{'3', "--1", true, false, 2, "3"}, {'p', "-1-", true, true, 2, "2"}, {'1', "1--", false, true, 2, "1"}}},
        {"the current page again", false, {{'1', "1--", false, true, 0, "1"}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        if (c.startBlank) {
            for (const auto& page : pages)
                page->SetVisible(false);
            number->UpdatePageNumber();
            EXPECT_EQ(number->GetCaption(), "0");
        }
        for (const SStep& step : c.steps) {
            SCOPED_TRACE(std::string(1, step.op));
            Log().clear();
            if (step.op == 'n')
                book->ShowNextPage();
            else if (step.op == 'p')
                book->ShowPrevPage();
            else
                book->ShowPage(static_cast<uint32_t>(step.op - '0'));
            Run(0.2f);
            EXPECT_EQ(Shown(), step.shown);
            EXPECT_EQ(prev->IsVisibleFlagSet(), step.prevShown);
            EXPECT_EQ(next->IsVisibleFlagSet(), step.nextShown);
            EXPECT_EQ(Heard("Book OnShowNewPage"), step.newPageEvents);
            EXPECT_EQ(number->GetCaption(), step.number);
        }
        hierarchy->DeleteObject(book);
        for (const auto& object : {prev, next, std::static_pointer_cast<CWidget>(number)})
            hierarchy->DeleteObject(object);
        hierarchy->DeleteObject(hierarchy->GetRoot()->FindChild("OnShowNewPage"));
        pages.clear();
    }
}

TEST_F(PageFixture, ACrossFadeShowsBothPagesAndRunsTheNewPagesOnShowOnceItHasFadedIn) {
    Build();
    book->ShowPage(2);
    // Both pages are shown during the change; the lower is current.
    EXPECT_EQ(Shown(), "11-");
    EXPECT_EQ(book->GetCurrentPage(), 1u);
    EXPECT_EQ(Log(), Lines{});
    Run(0.2f);
    // A page never faded out is at full alpha: its fade-in ends at the next
    // step, its "OnShow" after the container's notice, then the old page's
    // fade-out ends.
    EXPECT_EQ(Log(), (Lines{"Book OnShowNewPage", "P2 OnShow action", "Book OnShowNewPage"}));

    // The same page twice: one connection per trigger, target and method.
    book->ShowPage(1);
    Run(0.2f);
    Log().clear();
    book->ShowPage(2);
    Run(0.2f);
    EXPECT_EQ(pages[1]->GetTrigger("OnFadeInFinished")->GetHandlerCount(), 2u);
    EXPECT_EQ(pages[0]->GetTrigger("OnFadeOutFinished")->GetHandlerCount(), 1u);
    EXPECT_EQ(Log(), (Lines{"Book OnShowNewPage", "Book OnShowNewPage", "P2 OnShow action"}));
}

TEST_F(PageFixture, ACommonPageStaysWhileThePagesTurn) {
    Build(true);
    for (int i = 0; i < 3; ++i) {
        book->ShowNextPage();
        Run(0.2f);
        EXPECT_TRUE(common->IsVisibleFlagSet());
    }
    EXPECT_EQ(Shown(), "--1");
    EXPECT_FALSE(next->IsVisibleFlagSet());
    book->ShowFirstPage();
    Run(0.2f);
    book->ShowLastPage();
    Run(0.2f);
    EXPECT_EQ(Shown(), "--1");
    EXPECT_EQ(number->GetCaption(), "3");
}

TEST_F(PageFixture, TheLabelAndTheActionsFindTheirContainerByReferenceOrAncestors) {
    Build(true);
    // Inside the common page, nothing set: the container above.
    auto inside = Add<CPageNumberLabel>("Inside", 0, 0, 40, 40, common, "CPageNumberLabel");
    inside->OnLoaded();
    EXPECT_EQ(inside->GetPageContainer(), book);
    EXPECT_EQ(inside->GetCaption(), "1");
    std::vector<std::pair<std::string, std::string>> texts;
    inside->CollectFontTexts(texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::make_pair(inside->GetFontName(), std::string("0123456789"))),
              texts.end());

    // An action in a button's "OnClick" list inside a page.
    auto button = Add("Turn", 0, 0, 40, 40, pages[0]);
    auto action = std::dynamic_pointer_cast<CShowNextPageAction>(
        hierarchy->CreateNamedObject("OnClick_next", "CShowNextPageAction", button));
    ASSERT_NE(action, nullptr);
    button->OnMouseClick(0, vec2{1.0f, 1.0f});
    Run(0.2f);
    EXPECT_EQ(Shown(), "-1-");
    EXPECT_EQ(inside->GetCaption(), "2");
    EXPECT_FALSE(action->IsAvailable());

    // Outside any container: false; "Page Numebr" 1 (its default) on page
    // 1: true and nothing happens.
    auto show = std::dynamic_pointer_cast<CShowPageAction>(
        hierarchy->CreateNamedObject("Show", "CShowPageAction", hierarchy->GetRoot()));
    auto back = std::dynamic_pointer_cast<CShowPrevPageAction>(
        hierarchy->CreateNamedObject("Back", "CShowPrevPageAction", hierarchy->GetRoot()));
    ASSERT_TRUE(show && back);
    EXPECT_EQ(show->FindProperty("Page Numebr", "")->GetIntValue(), 1);
    EXPECT_FALSE(show->DoAction());
    EXPECT_FALSE(back->DoAction());
    back->m_pageContainer = book;
    show->m_pageContainer = book;
    EXPECT_TRUE(back->DoAction());
    Run(0.2f);
    Log().clear();
    EXPECT_TRUE(show->DoAction());
    Run(0.2f);
    EXPECT_EQ(Shown(), "1--");
    EXPECT_EQ(Log(), Lines{});

    // A reference to a container that is gone: nothing, the text stays.
    number->m_pageContainer = book;
    hierarchy->DeleteObject(book);
    EXPECT_EQ(number->GetPageContainer(), nullptr);
    number->UpdatePageNumber();
    EXPECT_EQ(number->GetCaption(), "1");
    EXPECT_FALSE(show->DoAction());
}

} // namespace PageContainerTest_
} // namespace Orvex
