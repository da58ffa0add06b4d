/*
 * Unlocks one block of a page and hands the unlocking on to the page, which informs its tab. Both
 * "unlocked" and "Visible" are written as properties.
 */
#include "game/hints/DiaryPageContent.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hints/DiaryHelpers.h"
#include "game/hints/DiaryPage.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CDiaryPageContent, 0) {
    b.Field("unlocked", &CDiaryPageContent::m_unlocked).Desc("Indicates content, which is unlocked in the diary.");
}

CDiaryPageContent::CDiaryPageContent() = default;

CDiaryPageContent::~CDiaryPageContent() = default;

// The block is flagged and shown before its page reacts. Without a page above it, the block still
// unlocks by itself.
void CDiaryPageContent::Unlock() {
    SetBoolProperty(*this, "unlocked", true);
    SetShown(true);
    if (std::shared_ptr<CDiaryPage> page = GetPage())
        page->Unlock(GetSelfObject());
}

void CDiaryPageContent::SetShown(bool shown) { SetBoolProperty(*this, "Visible", shown); }

void CDiaryPageContent::OnLoaded() {
    CWidget::OnLoaded();
    if (!InEditorHierarchy(*this))
        SetShown(m_unlocked);
}

std::shared_ptr<CDiaryPage> CDiaryPageContent::GetPage() const { return FindAncestor<CDiaryPage>(*this); }

} // namespace Orvex
