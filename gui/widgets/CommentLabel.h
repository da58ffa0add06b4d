// CCommentLabel: the label that shows characters' major comments. When it
// is loaded it remembers its authored font and colour as "Default Font" and
// "Default Color": a comment whose scene names no font or colour of its own
// falls back to them, whatever an earlier comment gave the label.
#pragma once

#include "gui/widgets/Label.h"

#include <string>

namespace Orvex {

class CCommentLabel : public CLabel {
    ORVEX_CLASS(CCommentLabel, CLabel)
public:
    CCommentLabel();
    ~CCommentLabel() override;

    // The label's loading, then the current "Font Name" and "Color" become
    // the defaults.
    void OnLoaded() override;

    const std::string& GetDefaultFont() const { return m_defaultFont; }
    const color& GetDefaultColor() const { return m_defaultColor; }

private:
    std::string m_defaultFont;
    color m_defaultColor{0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace Orvex
