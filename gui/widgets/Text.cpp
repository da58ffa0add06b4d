/*
 * Wraps each hard line of the caption separately and records which one every wrapped line came
 * from. ComputeLineTop reads that record through ParagraphOf to add the spacing, so it must match
 * the lines LayoutText last passed to ApplyLines. A spacing change only marks positions dirty,
 * since wrapping does not depend on it.
 */
#include "gui/widgets/Text.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "gui/widgets/TextLayout.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CText, 0) {
    b.Field("Paragraph Spacing", &CText::m_paragraphSpacing)
        .Desc("This property specifies the distance between paragraphs.");
}

CText::CText() = default;

CText::~CText() = default;

void CText::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CLabel::OnPropertyChanged(property);
    if (property && property->GetName() == "Paragraph Spacing")
        MarkPositionsDirty();
}

void CText::LayoutText() {
    std::shared_ptr<IGfxFont> font = FindLabelFont(m_fontName);
    if (!font)
        return;
    // Cleared only once a font is found, so without one the record keeps its earlier contents.
    m_paragraphIndices.clear();
    std::vector<std::string> paragraphs;
    SplitHardLines(BuildShownText(), paragraphs);
    std::vector<std::string> lines;
    std::vector<std::string> wrapped;
    for (size_t j = 0; j < paragraphs.size(); ++j) {
        WrapTextToLines(paragraphs[j], StoredWidth(), font.get(), wrapped);
        for (std::string& line : wrapped) {
            lines.push_back(std::move(line));
            // For "a", "", "b" the record is 0, 2: with pitch 20 and spacing 10, "b" sits at 20 +
            // 2 * 10 = 40.
            m_paragraphIndices.push_back(static_cast<int32_t>(j));
        }
    }
    ApplyLines(lines);
}

int64_t CText::ParagraphOf(int32_t index) const {
    if (m_paragraphIndices.empty() || index < 0)
        return 0;
    const size_t i = static_cast<size_t>(index);
    return i < m_paragraphIndices.size() ? m_paragraphIndices[i] : m_paragraphIndices.back();
}

float CText::ComputeLineTop(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(GetLineTexts().size()))
        return 0.0f;
    if (m_verticalAlign == AlignSpread)
        return CLabel::ComputeLineTop(index);
    const SLinePitch p = GetLinePitch();
    const int64_t i = index;
    const int64_t spacing = WholePixels(m_paragraphSpacing);
    const int64_t own = ParagraphOf(index);
    const int64_t last = ParagraphOf(static_cast<int32_t>(p.count - 1));
    int64_t top = 0;
    switch (m_verticalAlign) {
    case AlignFitHeight:
    case AlignTop:
        top = i * p.pitch + spacing * own;
        break;
    case AlignMiddle:
        // Half the free height goes above: height 100, line height and pitch 20, three lines, one
        // spacing of 10 give (100 - 20 - 40 - 10) / 2 = 15.
        top = i * p.pitch + spacing * own + (p.height - p.lineHeight - p.last * p.pitch - spacing * last) / 2;
        break;
    case AlignBottom:
        // Counted up from the last line, which ends at the bottom edge.
        top = p.height - p.lineHeight + (i - p.last) * p.pitch - spacing * (last - own);
        break;
    default:
        break;
    }
    return static_cast<float>(top);
}

} // namespace Orvex
