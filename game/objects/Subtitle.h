// CSubtitle: a label that plays the voice of its text (the text key +
// ".snd") each time it is shown; the voice is not kept, so the subtitle
// neither stops nor follows it.
#pragma once

#include "gui/widgets/Label.h"

namespace Orvex {

class CSubtitle : public CLabel {
    ORVEX_CLASS(CSubtitle, CLabel)
public:
    CSubtitle();
    ~CSubtitle() override;

    void Show() override;
};

} // namespace Orvex
