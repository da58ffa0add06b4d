// Actions that turn the pages of a page container: the next page, the
// previous page, or the page "Page Numebr" (spelt so in the stored files).
// Each works on "Page Container", or, when that is unset, on the nearest
// page container above the action; without one it answers false. The hint
// probe never counts them as something the player could do.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"

#include <cstdint>

namespace Orvex {

class CPageContainer;

class CPageContainerAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CPageContainerAction, CActionLogic)
public:
    bool IsAvailable() override { return false; }
    std::shared_ptr<CPageContainer> GetPageContainer() const;

    reference_ptr<CPageContainer> m_pageContainer;
};

class CShowNextPageAction : public CPageContainerAction {
    ORVEX_LOGIC_CLASS(CShowNextPageAction, CPageContainerAction)
public:
    bool DoAction() override;
};

class CShowPrevPageAction : public CPageContainerAction {
    ORVEX_LOGIC_CLASS(CShowPrevPageAction, CPageContainerAction)
public:
    bool DoAction() override;
};

class CShowPageAction : public CPageContainerAction {
    ORVEX_LOGIC_CLASS(CShowPageAction, CPageContainerAction)
public:
    bool DoAction() override;

    int32_t m_pageNumber = 1;
};

} // namespace Orvex
