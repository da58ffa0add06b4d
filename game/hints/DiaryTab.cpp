/*
 * Pages through one diary tab in one of two modes, chosen in OnLoaded: a generator found among the
 * direct children does the paging, otherwise the tab keeps an index into its own list of page
 * references. A turn has two steps: the next and previous calls change the index, or the
 * generator's requested page, and play a scenario, and SwitchPagesImpl then brings the page
 * objects in line with it. Both modes report the ends of the book through named events. OnLoaded
 * has to run before OnEnter, which does the first switch and sets m_initialised; after that both
 * leave the paging state alone.
 */
#include "game/hints/DiaryTab.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hints/Diary.h"
#include "game/hints/DiaryHelpers.h"
#include "game/hints/DiaryPage.h"
#include "game/hints/DiaryPageGenerator.h"
#include "game/hints/DiaryPageNumber.h"
#include "game/logic/actions/SignalActions.h"
#include "scene/hierarchy/HierarchyObjectCollection.h"
#include "scene/scenarios/Scenario.h"

#include <algorithm>

namespace Orvex {

namespace DiaryTabFile {
namespace {

using DiaryPageEvents::kFirstLeft;
using DiaryPageEvents::kFirstReached;
using DiaryPageEvents::kLastLeft;
using DiaryPageEvents::kLastReached;
constexpr const char* kContentChanged = "OnContentChanged";

// The objects of the class below the root, in the order of the class search.
std::vector<std::shared_ptr<IHierarchyObject>> CollectBelow(const std::shared_ptr<IHierarchyObject>& root,
                                                            const std::shared_ptr<CClassTypeInfo>& type) {
    std::vector<std::shared_ptr<IHierarchyObject>> out;
    // The class search is called on CHierarchyObject, so a null root or one of another kind gives
    // an empty list.
    std::shared_ptr<CHierarchyObject> from = std::dynamic_pointer_cast<CHierarchyObject>(root);
    std::shared_ptr<IHierarchyObjectCollection> found = from ? from->CollectChildren(type) : nullptr;
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (std::shared_ptr<IHierarchyObject> object = found->GetAt(i))
            out.push_back(std::move(object));
    return out;
}

// SwitchPagesImpl asks this of both page widgets before it moves anything: the reference must
// resolve and the object must belong to a hierarchy.
bool IsAttachedObject(const std::shared_ptr<CHierarchyObject>& object) {
    return object && object->GetHierarchy() != nullptr;
}

} // namespace
} // namespace DiaryTabFile

ORVEX_REGISTER_CLASS(CDiaryTab, 0) {
    using C = CDiaryTab;
    namespace F = DiaryTabFile;
    b.Field("Switch page scenario", &C::m_switchScenario).Desc("Select a scenario to be played on page flip.");
    b.Field("Active page widget", &C::m_activePageWidget).Desc("Select a widget to attach the active page to.");
    b.Field("All pages widget", &C::m_allPagesWidget).Desc("Select a widget to attach the all pages to.");
    b.Field("Content changed scenario", &C::m_contentChangedScenario)
        .Desc("Select a scenario to be played when new content is available.");
    b.Field("Template page", &C::m_templatePage);
    b.Field("current_page", &C::m_currentPage).Flags(FIELDFLAG_MARKED);
    b.Field("Quit actions", &C::m_quitActions);
    for (const char* event : {F::kFirstReached, F::kLastReached, F::kFirstLeft, F::kLastLeft, F::kContentChanged})
        b.Event("Events", event);
    // Bound to the virtual operations, so a subclass's turning is what runs.
    b.Method("SwitchPages", &C::SwitchPagesImpl);
    b.Method("ShowNextPage", &C::ShowNextPage);
    b.Method("ShowPreviousPage", &C::ShowPreviousPage);
}

CDiaryTab::CDiaryTab() = default;

CDiaryTab::~CDiaryTab() = default;

std::shared_ptr<CDiaryPageGenerator> CDiaryTab::GetGenerator() const { return m_generator.lock(); }

bool CDiaryTab::InEditor() const { return InEditorHierarchy(*this); }

void CDiaryTab::Fire(const char* event) { FireEventActions(event); }

// m_currentPage is an index into this list, so the same number can mean different pages in the
// editor and in the game.
const std::vector<reference_ptr<CDiaryPage>>& CDiaryTab::GetPageList() const {
    return InEditor() ? m_allPages : m_unlockedPages;
}

// Only the lower end is mended. An index past the end stays as it is, so code that reads the list
// has to check it, as SwitchPagesImpl does.
void CDiaryTab::ClampCurrentPage() {
    if (m_currentPage < 0 && !GetPageList().empty())
        m_currentPage = 0;
}

// --- loading and the first entry --------------------------------------------------------------------

void CDiaryTab::OnLoaded() {
    CWidget::OnLoaded();
    if (m_initialised)
        return;
    // Cleared first because the search below assigns only when it finds a generator.
    m_generator = reference_ptr<CDiaryPageGenerator>();
    for (int i = 0; i < GetChildCount(); ++i) {
        if (std::shared_ptr<CDiaryPageGenerator> generator = RttiCast<CDiaryPageGenerator>(GetChild(i))) {
            m_generator = generator;
            break;
        }
    }
    if (GetGenerator())
        return;
    m_allPages.clear();
    m_unlockedPages.clear();
    for (const std::shared_ptr<IHierarchyObject>& object :
         DiaryTabFile::CollectBelow(GetSelfObject(), CDiaryPage::GetStaticTypeInfo()))
        if (std::shared_ptr<CDiaryPage> page = RttiCast<CDiaryPage>(object))
            m_allPages.emplace_back(page);
    // In the editor the unlocked list stays empty, as GetPageList hands out m_allPages there.
    if (!InEditor()) {
        for (const reference_ptr<CDiaryPage>& entry : m_allPages) {
            std::shared_ptr<CDiaryPage> page = entry.lock();
            if (page && page->IsUnlocked())
                m_unlockedPages.push_back(entry);
        }
        // Unlock order: the saved numbers, tree order among equals (pages
        // never numbered come first).
        std::stable_sort(m_unlockedPages.begin(), m_unlockedPages.end(),
                         [](const reference_ptr<CDiaryPage>& a, const reference_ptr<CDiaryPage>& b) {
                             std::shared_ptr<CDiaryPage> pa = a.lock();
                             std::shared_ptr<CDiaryPage> pb = b.lock();
                             return pa && pb && pa->GetPageNumber() < pb->GetPageNumber();
                         });
        // Closes gaps so that a page's number equals its place in the list: saved numbers 2, 5 and
        // 9 become 0, 1 and 2.
        for (size_t i = 0; i < m_unlockedPages.size(); ++i)
            if (std::shared_ptr<CDiaryPage> page = m_unlockedPages[i].lock())
                page->SetPageNumber(static_cast<int32_t>(i));
    }
    ClampCurrentPage();
}

void CDiaryTab::OnEnter() {
    CWidget::OnEnter();
    if (m_initialised)
        return;
    namespace F = DiaryTabFile;
    SwitchPagesImpl();
    if (std::shared_ptr<CDiaryPageGenerator> generator = GetGenerator()) {
        // Each end gets one of its two events here, so actions bound to them start from a definite
        // state. A current page of -1 counts as being at the first end.
        Fire(generator->GetCurrentPage() < 1 ? F::kFirstReached : F::kFirstLeft);
        Fire(generator->GetPageCount() - 1 == generator->GetCurrentPage() ? F::kLastReached : F::kLastLeft);
    } else {
        // With three pages and index 0 this fires first reached and, below, last left. An empty
        // book with index -1 fires both reached events, since 0 - 1 equals -1.
        Fire(m_currentPage > 0 ? F::kFirstLeft : F::kFirstReached);
        // A saved index may be anything: compared without overflowing.
        Fire(UnlockedCount() - 1 == m_currentPage ? F::kLastReached : F::kLastLeft);
    }
    m_initialised = true;
}

// --- turning ----------------------------------------------------------------------------------------

void CDiaryTab::ShowNextPage() {
    if (std::shared_ptr<CDiaryPageGenerator> generator = GetGenerator()) {
        // The request is not checked here and may run past the end; SwitchPagesImpl clamps it when
        // the scenario calls for the switch.
        generator->SetRequestedPage(generator->GetRequestedPage() + 1);
        PlaySwitchScenario();
        return;
    }
    // With no current page there is nothing to step from: the index becomes 0 if the book has
    // pages, and the switch plays either way.
    if (m_currentPage < 0) {
        ClampCurrentPage();
        PlaySwitchScenario();
        return;
    }
    std::shared_ptr<CScenario> scenario = m_switchScenario.lock();
    // The index may move only when the scenario can start, because the scenario is what brings up
    // the new page; otherwise index and visible page would part. Refusing while it plays also
    // keeps quick repeated calls from skipping pages.
    if (!CanShowNextPage() || !scenario || scenario->IsPlaying())
        return;
    ++m_currentPage;
    // After the step, 1 means that page 0 was just left. This event fires as the turn begins,
    // while the reached events wait for SwitchPagesImpl.
    if (m_currentPage == 1)
        Fire(DiaryTabFile::kFirstLeft);
    PlaySwitchScenario();
}

void CDiaryTab::ShowPreviousPage() {
    if (std::shared_ptr<CDiaryPageGenerator> generator = GetGenerator()) {
        // May fall to -1 at the first page; SwitchPagesImpl turns that into 0.
        generator->SetRequestedPage(generator->GetRequestedPage() - 1);
        PlaySwitchScenario();
        return;
    }
    if (m_currentPage < 0) {
        ClampCurrentPage();
        PlaySwitchScenario();
        return;
    }
    std::shared_ptr<CScenario> scenario = m_switchScenario.lock();
    if (!CanShowPreviousPage() || !scenario || scenario->IsPlaying())
        return;
    --m_currentPage;
    // The page before the last has index count - 2: with four pages, stepping from 3 to 2 leaves
    // the end.
    if (m_currentPage >= 0 && m_currentPage == UnlockedCount() - 2)
        Fire(DiaryTabFile::kLastLeft);
    PlaySwitchScenario();
}

void CDiaryTab::PlaySwitchScenario() {
    if (std::shared_ptr<CScenario> scenario = m_switchScenario.lock())
        scenario->Play();
}

void CDiaryTab::SwitchPagesImpl() {
    if (std::shared_ptr<CDiaryPageGenerator> generator = GetGenerator()) {
        const int32_t requested = generator->GetRequestedPage();
        // With five pages a request of 7 becomes 4 and one of -1 becomes 0.
        const int32_t clamped = requested < 0 ? 0 : std::min(requested, generator->GetPageCount() - 1);
        generator->SetRequestedPage(clamped);
        // Skipped when the page is already current, since ShowPage would fire the reached events
        // of an end page again.
        if (clamped != generator->GetCurrentPage())
            generator->ShowPage(clamped);
        // Comes after ShowPage because the labels read the generator's current page.
        RefreshPageNumbers(GetSelfObject());
        return;
    }
    // Here the index was changed before this call, so the labels can be updated first, and they
    // are even when the checks below stop the move.
    RefreshPageNumbers(GetSelfObject());
    std::shared_ptr<CHierarchyObject> active = m_activePageWidget.lock();
    std::shared_ptr<CHierarchyObject> parked = m_allPagesWidget.lock();
    if (!DiaryTabFile::IsAttachedObject(active) || !DiaryTabFile::IsAttachedObject(parked) || m_currentPage < 0)
        return;
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return;
    // The children are copied out before any is moved: moving takes them from the active widget,
    // and walking it by index at the same time would skip some.
    std::vector<std::shared_ptr<IHierarchyObject>> shown;
    for (int i = 0; i < active->GetChildCount(); ++i)
        shown.push_back(active->GetChild(i));
    for (const std::shared_ptr<IHierarchyObject>& child : shown)
        if (child)
            hierarchy->MoveObject(child, parked, false);
    const std::vector<reference_ptr<CDiaryPage>>& pages = GetPageList();
    // A saved index can lie past the end of the list; the active widget then stays empty.
    if (static_cast<size_t>(m_currentPage) < pages.size())
        if (std::shared_ptr<CDiaryPage> page = pages[static_cast<size_t>(m_currentPage)].lock())
            hierarchy->MoveObject(page, active, false);
    if (m_currentPage == 0)
        Fire(DiaryTabFile::kFirstReached);
    if (m_currentPage == UnlockedCount() - 1)
        Fire(DiaryTabFile::kLastReached);
}

void CDiaryTab::ShowPage(const std::shared_ptr<CDiaryPage>& page) {
    if (GetGenerator() || !page)
        return;
    // Kept because the leave events below need the page that was current before the switch.
    const int32_t old = m_currentPage;
    const std::vector<reference_ptr<CDiaryPage>>& pages = GetPageList();
    for (size_t i = 0; i < pages.size(); ++i) {
        // Matched by id, so the listed references need not be resolved.
        if (pages[i].GetGuid() == page->GetId()) {
            m_currentPage = static_cast<int32_t>(i);
            SwitchPagesImpl();
            break;
        }
    }
    // Stops here when the page is not in the list or was current already: no end has been left.
    if (m_currentPage == old)
        return;
    // The leave events follow the reached ones here, since SwitchPagesImpl has already run: from
    // page 0 to the last, last reached comes before first left.
    if (old == UnlockedCount() - 1)
        Fire(DiaryTabFile::kLastLeft);
    if (old == 0)
        Fire(DiaryTabFile::kFirstLeft);
}

bool CDiaryTab::SetPage(uint32_t index) {
    if (std::shared_ptr<CDiaryPageGenerator> generator = GetGenerator()) {
        // With a generator the page appears at once, without the scenario, and the range check is
        // the one in ShowPage.
        generator->ShowPage(static_cast<int32_t>(index));
        RefreshPageNumbers(GetSelfObject());
        return true;
    }
    // The index is unsigned, so a negative number passed in arrives as a huge one and is refused
    // here.
    if (index >= GetPageList().size())
        return false;
    // The index is current from now on, but the page objects move only when SwitchPagesImpl runs.
    m_currentPage = static_cast<int32_t>(index);
    PlaySwitchScenario();
    return true;
}

// --- queries ----------------------------------------------------------------------------------------

bool CDiaryTab::CanShowNextPage() const {
    if (std::shared_ptr<CDiaryPageGenerator> generator = GetGenerator())
        return generator->GetCurrentPage() < generator->GetPageCount() - 1;
    // Widened before adding, so that an index of INT32_MAX does not overflow, and compared as
    // signed, so that -1 stays below the size.
    return static_cast<int64_t>(m_currentPage) + 1 < static_cast<int64_t>(GetPageList().size());
}

bool CDiaryTab::CanShowPreviousPage() const {
    if (std::shared_ptr<CDiaryPageGenerator> generator = GetGenerator())
        return generator->GetCurrentPage() != 0;
    return m_currentPage > 0;
}

int32_t CDiaryTab::GetCurrentPageIndex() const {
    if (std::shared_ptr<CDiaryPageGenerator> generator = GetGenerator())
        return generator->GetCurrentPage();
    return m_currentPage;
}

std::shared_ptr<CScenario> CDiaryTab::GetContentChangedScenario() const { return m_contentChangedScenario.lock(); }

void CDiaryTab::RefreshPageNumbers(const std::shared_ptr<IHierarchyObject>& root) {
    for (const std::shared_ptr<IHierarchyObject>& object :
         DiaryTabFile::CollectBelow(root, CDiaryPageNumber::GetStaticTypeInfo()))
        if (std::shared_ptr<CDiaryPageNumber> label = RttiCast<CDiaryPageNumber>(object))
            label->UpdateText();
}

// --- content, the diary, the template page -----------------------------------------------------------

void CDiaryTab::OnContentChanged(const std::shared_ptr<CDiaryPage>& page) {
    if (GetGenerator()) {
        RefreshPageNumbers(GetSelfObject());
    } else if (page) {
        // A page can report new content more than once; the id check keeps it from being listed
        // twice.
        const bool listed =
            std::any_of(m_unlockedPages.begin(), m_unlockedPages.end(),
                        [&](const reference_ptr<CDiaryPage>& entry) { return entry.GetGuid() == page->GetId(); });
        if (!listed) {
            m_unlockedPages.emplace_back(page);
            // Has to come between adding the page and switching: the first page ever added becomes
            // page 0 and is shown at once, while a later one leaves the current page in place.
            ClampCurrentPage();
            SwitchPagesImpl();
            // Keeps each page's number equal to its place in the list, the order OnLoaded sorts
            // by.
            for (size_t i = 0; i < m_unlockedPages.size(); ++i)
                if (std::shared_ptr<CDiaryPage> unlocked = m_unlockedPages[i].lock())
                    unlocked->SetPageNumber(static_cast<int32_t>(i));
            Fire(DiaryTabFile::kContentChanged);
        }
    }
    if (std::shared_ptr<CDiary> diary = GetDiary())
        diary->OnContentAdded(RttiCast<CDiaryTab>(GetSelfObject()), page);
}

std::shared_ptr<CDiary> CDiaryTab::GetDiary() {
    std::shared_ptr<CDiary> diary = m_diary.lock();
    // A failed search is not remembered, so it is repeated on each call until a diary is found.
    if (!diary) {
        diary = FindAncestor<CDiary>(*this);
        if (diary)
            m_diary = diary;
    }
    return diary;
}

void CDiaryTab::ShowInDiary() {
    if (std::shared_ptr<CDiary> diary = GetDiary())
        diary->ShowTab(RttiCast<CDiaryTab>(GetSelfObject()));
}

void CDiaryTab::ShowTemplatePage() {
    if (std::shared_ptr<CWidget> page = m_templatePage.lock()) {
        page->SetVisible(true);
        page->SetAlpha(1.0f);
    }
}

// --- quit actions -----------------------------------------------------------------------------------

bool CDiaryTab::QuitActionsDue() { return !m_quitActionsFired && m_quitActions.lock() && IsVisibleInHierarchy(); }

bool CDiaryTab::IsAnimating(float& remaining) {
    if (QuitActionsDue())
        return true;
    return CWidget::IsAnimating(remaining);
}

void CDiaryTab::FinishAnimations() {
    CWidget::FinishAnimations();
    if (!QuitActionsDue())
        return;
    // Set before the trigger, so that an action leading back into this method cannot fire a second
    // time.
    m_quitActionsFired = true;
    if (std::shared_ptr<CCustomAction> action = m_quitActions.lock())
        action->Trigger(false);
}

} // namespace Orvex
