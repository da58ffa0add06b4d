#include "game/hints/Diary.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hints/DiaryButton.h"
#include "game/hints/DiaryPage.h"
#include "game/hints/DiaryTab.h"

namespace Orvex {

namespace DiaryFile {
namespace {

std::weak_ptr<CDiary>& CurrentDiary() {
    static std::weak_ptr<CDiary> current;
    return current;
}

} // namespace
} // namespace DiaryFile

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
            child->ShowTemplatePage();
            child->SetAlpha(1.0f);
        } else {
            child->SetVisible(false);
        }
    }
}

void CDiary::OnContentAdded(const std::shared_ptr<CDiaryTab>& tab, const std::shared_ptr<CDiaryPage>& page) {
    if (tab && page) {
        tab->ShowPage(page);
        ShowTab(tab);
    }
    m_unreadContent = true;
}

std::shared_ptr<CDiary> CDiary::GetInstance() { return DiaryFile::CurrentDiary().lock(); }

void CDiary::OnLoaded() {
    CPanel::OnLoaded();
    DiaryFile::CurrentDiary() = RttiCast<CDiary>(GetSelfObject());
}

} // namespace Orvex
