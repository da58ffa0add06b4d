#include "game/hints/DiaryPageNumber.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hints/DiaryHelpers.h"
#include "game/hints/DiaryTab.h"

#include <cstdint>
#include <string>

namespace Orvex {

namespace DiaryPageNumberFile {
namespace {

// An integer shown as a choice in the editor.
constexpr uint32_t kChoiceFieldFlag = 0x40;

} // namespace
} // namespace DiaryPageNumberFile

ORVEX_REGISTER_CLASS(CDiaryPageNumber, 0) {
    b.Field("Page number type", &CDiaryPageNumber::m_pageNumberType)
        .Desc("Select a the type of the page number.")
        .Flags(DiaryPageNumberFile::kChoiceFieldFlag)
        .Extra(0);
}

int32_t CDiaryPageNumber::NumberFor(int32_t type, int32_t currentPage) {
    // In 64 bits: a stored index near the int range must not wrap.
    const int64_t c = currentPage;
    int64_t n = c;
    switch (type) {
    case 0:
        n = 2 * c + 1;
        break;
    case 1:
        n = 2 * c + 2;
        break;
    case 2:
        n = c + 1;
        break;
    default:
        break;
    }
    if (n <= 0)
        return 1;
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

void CDiaryPageNumber::UpdateText() {
    std::shared_ptr<CDiaryTab> tab = m_tab.lock();
    if (!tab) {
        tab = FindAncestor<CDiaryTab>(*this);
        if (!tab)
            return;
        m_tab = tab;
    }
    // A number is shown as it is, never looked up as a text key.
    SetText(std::to_string(NumberFor(m_pageNumberType, tab->GetCurrentPageIndex())));
}

void CDiaryPageNumber::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CLabel::CollectFontTexts(texts);
    texts.emplace_back(GetFontName(), "0123456789");
}

} // namespace Orvex
