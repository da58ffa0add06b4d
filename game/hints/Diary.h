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
class CDiaryTab;

class CDiary : public CPanel, public IDiary {
    ORVEX_CLASS(CDiary, CPanel)
public:
    CDiary();
    ~CDiary() override;

    std::shared_ptr<CWidget> GetDiaryButton() const override;
    // Among the direct children that are tabs, shows the given one (by
    // identifier) at full alpha and hides every other.
    virtual void ShowTab(const std::shared_ptr<CDiaryTab>& tab);

    reference_ptr<CDiaryButton> m_diaryButton;
};

} // namespace Orvex
