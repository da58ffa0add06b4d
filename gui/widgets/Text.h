// CText: a label whose caption is made of paragraphs. Each hard line of the
// shown text is a paragraph, wrapped on its own; "Paragraph Spacing" adds
// its whole pixels once per paragraph before a line (blank paragraphs
// count, they give no line). No clamping; with AlignSpread the paragraph
// spacing plays no part.
#pragma once

#include "gui/widgets/Label.h"

#include <cstdint>
#include <vector>

namespace Orvex {

class CText : public CLabel {
    ORVEX_CLASS(CText, CLabel)
public:
    CText();
    ~CText() override;

    void LayoutText() override;
    float ComputeLineTop(int32_t index) override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    float GetParagraphSpacing() const { return m_paragraphSpacing; }
    // For each line, the paragraph it came from (counted from 0).
    const std::vector<int32_t>& GetParagraphIndices() const { return m_paragraphIndices; }

private:
    // The paragraph of line i; the last line's past the recorded lines.
    int64_t ParagraphOf(int32_t index) const;

    float m_paragraphSpacing = 0.0f;
    std::vector<int32_t> m_paragraphIndices;
};

} // namespace Orvex
