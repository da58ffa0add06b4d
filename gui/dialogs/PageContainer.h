// Page containers: a panel whose child widgets are pages, one shown at a
// time. With "Has Common Page" set the last child is a page shown with every
// other one and is not counted. Turning to another page cross-fades the old
// and the new page, fades the previous-page and next-page buttons out at the
// first and the last page and in elsewhere, and fires "OnShowNewPage" at the
// end of each of the two fades. Pages never wrap; page numbers start at 1,
// and 0 means no page is visible. The current page is not stored: it is the
// first page whose own "Visible" is set.
//
// CPage runs its "OnShow" actions when it has faded in; CPageNumberLabel
// shows the current page number of its container.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Panel.h"

#include <cstdint>

namespace Orvex {

class CPageContainer : public CPanel {
    ORVEX_CLASS(CPageContainer, CPanel)
public:
    // The cross-fade of pages and buttons, in seconds.
    static constexpr float kPageFade = 0.125f;

    // Next and previous do nothing at the last and the first page; next
    // with no visible page shows page 1.
    virtual void ShowNextPage();
    virtual void ShowPrevPage();
    virtual void ShowFirstPage();
    virtual void ShowLastPage();
    // Turns to page n (1-based); nothing when it is current already. A
    // number past the pages addresses the common page or no child: the old
    // page fades out and nothing fades in.
    virtual void ShowPage(uint32_t n);

    // 1 + the index of the first page whose own "Visible" is set; 0 when
    // none is.
    uint32_t GetCurrentPage() const;
    // The number of children, less the common page.
    uint32_t GetPageCount() const;
    // The script method "OnNewPage": fires "OnShowNewPage".
    void OnNewPage();

    // The panel's step, then once per object (outside the editor): the
    // first page shown and enabled, the others hidden, the common page
    // shown, the previous-page button hidden and the next-page button shown.
    void OnLoaded() override;

    reference_ptr<CWidget> m_nextPageButton;
    reference_ptr<CWidget> m_prevPageButton;
    bool m_hasCommonPage = false;

private:
    bool m_initialised = false;
};

class CPage : public CPanel {
    ORVEX_CLASS(CPage, CPanel)
public:
    // The script method "OnShowPage": runs the "OnShow" actions.
    void OnShowPage();
};

class CPageNumberLabel : public CLabel {
    ORVEX_CLASS(CPageNumberLabel, CLabel)
public:
    // "Page Container" when it is set (empty when it names nothing that
    // exists), else the nearest ancestor that is a page container.
    std::shared_ptr<CPageContainer> GetPageContainer() const;
    // The script method "UpdatePageNumber": the container's current page
    // number as the text; nothing without a container.
    void UpdatePageNumber();

    // Outside the editor: listens to the container's "OnShowNewPage" and
    // shows the number.
    void OnLoaded() override;
    void OnEnter() override;
    // The base's texts, and every digit in the label's font.
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;

    reference_ptr<CPageContainer> m_pageContainer;
};

// The page container an object with a "Page Container" reference works
// on: the reference when it is set (empty when it names nothing that
// exists), else the object's nearest ancestor that is a page container.
std::shared_ptr<CPageContainer> FindPageContainer(const reference_ptr<CPageContainer>& reference,
                                                  const IHierarchyObject& object);

} // namespace Orvex
