// CDebugLabel: a label whose "Caption" the editor offers as free text
// rather than as a key of the text dictionary; "Translate text" as CLabel.
#pragma once

#include "gui/widgets/BaseLabel.h"

namespace Orvex {

class CDebugLabel : public CBaseLabel {
    ORVEX_CLASS(CDebugLabel, CBaseLabel)
public:
    CDebugLabel();
    ~CDebugLabel() override;
};

} // namespace Orvex
