/*
 * Turns pages by finding the container anew at each run and forwarding one call to it. The base
 * class registers the container property and does the lookup, so the derived actions differ in the
 * call they make.
 */
#include "game/logic/actions/PageActions.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/dialogs/PageContainer.h"

namespace Orvex {

ORVEX_REGISTER_ACTION(CPageContainerAction) { b.Field("Page Container", &CPageContainerAction::m_pageContainer); }
ORVEX_REGISTER_ACTION(CShowNextPageAction) {}
ORVEX_REGISTER_ACTION(CShowPrevPageAction) {}
ORVEX_REGISTER_ACTION(CShowPageAction) { b.Field("Page Numebr", &CShowPageAction::m_pageNumber); }

std::shared_ptr<CPageContainer> CPageContainerAction::GetPageContainer() const {
    // The action itself goes along as the starting point of the search above it.
    return FindPageContainer(m_pageContainer, *this);
}

bool CShowNextPageAction::DoAction() {
    std::shared_ptr<CPageContainer> container = GetPageContainer();
    if (!container)
        return false;
    container->ShowNextPage();
    return true;
}

bool CShowPrevPageAction::DoAction() {
    std::shared_ptr<CPageContainer> container = GetPageContainer();
    if (!container)
        return false;
    container->ShowPrevPage();
    return true;
}

bool CShowPageAction::DoAction() {
    std::shared_ptr<CPageContainer> container = GetPageContainer();
    if (!container)
        return false;
    // The conversion works modulo 2^32: 1 stays 1, while -1 reaches ShowPage as 4294967295.
    container->ShowPage(static_cast<uint32_t>(m_pageNumber));
    return true;
}

} // namespace Orvex
