#include "game/hints/Diary.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hints/DiaryButton.h"
#include "game/hints/DiaryTab.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CDiary, 0) {
    b.Field("Diary button", &CDiary::m_diaryButton).Desc("Select a DiaryButton object which will open the Diary.");
}

CDiary::CDiary() = default;

CDiary::~CDiary() = default;

std::shared_ptr<CWidget> CDiary::GetDiaryButton() const {
    return m_diaryButton.IsNull() ? nullptr : m_diaryButton.lock();
}

void CDiary::ShowTab(const std::shared_ptr<CDiaryTab>& tab) {
    for (int i = 0; i < GetChildCount(); ++i) {
        std::shared_ptr<CDiaryTab> child = RttiCast<CDiaryTab>(GetChild(i));
        if (!child)
            continue;
        if (tab && child->GetId() == tab->GetId()) {
            child->SetVisible(true);
            child->SetAlpha(1.0f);
        } else {
            child->SetVisible(false);
        }
    }
}

} // namespace Orvex
