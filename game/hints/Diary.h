// CDiary: the diary panel. Its children are diary tabs (DiaryTab.h), one of
// them shown at a time; "Diary button" names the button that opens and
// closes it (DiaryButton.h). Opening and closing are authored in the
// button's "OnDiaryShow" and "OnDiaryHide" actions.
#pragma once

#include "core/rtti/Reference.h"
#include "game/hints/IDiary.h"
#include "gui/widgets/Panel.h"

#include <memory>

namespace Orvex {

class CDiaryButton;
class CDiaryPage;
class CDiaryTab;

class CDiary : public CPanel, public IDiary {
    ORVEX_CLASS(CDiary, CPanel)
public:
    CDiary();
    ~CDiary() override;

    std::shared_ptr<CWidget> GetDiaryButton() const override;
    // Among the direct children that are tabs, shows the given one (by
    // identifier) at full alpha with its template page and hides every
    // other.
    virtual void ShowTab(const std::shared_ptr<CDiaryTab>& tab);
    // New content in a tab: with both given, the tab turns to the page and
    // is shown; the diary then counts as unread. Either may be empty.
    virtual void OnContentAdded(const std::shared_ptr<CDiaryTab>& tab, const std::shared_ptr<CDiaryPage>& page);
    bool IsContentUnread() const { return m_unreadContent; }
    // The diary loaded last; empty when none or it is gone.
    static std::shared_ptr<CDiary> GetInstance();
    void OnLoaded() override;

    reference_ptr<CDiaryButton> m_diaryButton;
    bool m_unreadContent = false;
};

} // namespace Orvex
