// CDiaryPageNumber: a label that shows a number computed from the current
// page of the diary tab above it ("Page number type": 0 the left page of a
// spread, 2c + 1; 1 the right page, 2c + 2; 2 the page itself, c + 1; any
// other type c), never less than 1. The tab refreshes it when it shows a
// page; a label outside any tab keeps its text.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Label.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class CDiaryTab;

class CDiaryPageNumber : public CLabel {
    ORVEX_CLASS(CDiaryPageNumber, CLabel)
public:
    // The number a type shows for the current page index c (-1: none).
    static int32_t NumberFor(int32_t type, int32_t currentPage);

    // Finds the tab on first use, then shows its number (as a text key, so
    // a dictionary entry of the digits would be shown instead).
    void UpdateText();
    // The label's texts, then every digit in its font.
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;

    int32_t m_pageNumberType = 0;

private:
    reference_ptr<CDiaryTab> m_tab;
};

} // namespace Orvex
