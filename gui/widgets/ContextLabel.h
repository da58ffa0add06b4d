// CContextLabel: a label of its own class name with the authored "Caption"
// (a text key) and "Translate text" of CLabel, so that code can tell
// context texts from plain labels.
#pragma once

#include "gui/widgets/BaseLabel.h"

namespace Orvex {

class CContextLabel : public CBaseLabel {
    ORVEX_CLASS(CContextLabel, CBaseLabel)
public:
    CContextLabel();
    ~CContextLabel() override;
};

} // namespace Orvex
