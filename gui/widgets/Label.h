// CLabel: the plain label designers place. It adds the authored
// "Caption" (a key of the text dictionary, or the literal text when
// "Translate text" is off) and the "Translate text" switch to the base label.
#pragma once

#include "gui/widgets/BaseLabel.h"

namespace Orvex {

class CLabel : public CBaseLabel {
    ORVEX_CLASS(CLabel, CBaseLabel)
public:
    CLabel();
    ~CLabel() override;
};

} // namespace Orvex
