// CDiary: the diary panel the player opens from the HUD. Its children are
// diary tabs (DiaryTab.h), one of them shown at a time. The panel becomes
// the current diary when loaded, hides itself the first time it is loaded
// in a game ("GameInitialized"), keeps the link to its button (DiaryButton.h)
// and remembers content the player has not seen yet ("unread_content")
// until it is next shown. Opening and closing are authored in the button's
// "OnDiaryShow" and "OnDiaryHide" actions; the panel reacts to its
// "Visible" changing. A click on the panel closes it through its button.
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

    // New content in a tab: with both given, the tab turns to the page and
    // is shown; the button is told and the diary counts as unread. Either
    // may be empty.
    virtual void OnContentAdded(const std::shared_ptr<CDiaryTab>& tab, const std::shared_ptr<CDiaryPage>& page);
    // Clears the unread mark (runs "OnContentRead") and the button's.
    virtual void MarkContentRead();
    virtual bool IsContentUnread() const { return m_unreadContent; }
    // Keeps the button and writes its identifier into "Diary button".
    virtual void SetDiaryButton(const reference_ptr<CDiaryButton>& button);
    // Among the direct children that are tabs, shows the given one (by
    // identifier) at full alpha with its template page and hides every
    // other.
    virtual void ShowTab(const std::shared_ptr<CDiaryTab>& tab);
    // Visible in the hierarchy and the effective alpha at least 1 / above
    // 0.01.
    virtual bool IsFullyShown();
    bool IsShown() override;

    std::shared_ptr<CWidget> GetDiaryButton() const override;
    std::shared_ptr<CDiaryButton> GetButton() const;
    // The diary loaded last; empty when none or it is gone.
    static std::shared_ptr<CDiary> GetInstance();

    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;

    reference_ptr<CDiaryButton> m_diaryButton;
    bool m_unreadContent = false;
    bool m_gameInitialized = false;
};

} // namespace Orvex
