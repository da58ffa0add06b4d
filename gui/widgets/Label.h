// CLabel: the plain label designers place. It adds the authored
// "Caption" (a key of the text dictionary, or the literal text when
// "Translate text" is off) and the "Translate text" switch to the base label,
// and serves code that fills labels from outside (ICaptionLabel).
#pragma once

#include "gui/widgets/BaseLabel.h"
#include "scene/scenarios/ICaptionLabel.h"

namespace Orvex {

class CLabel : public CBaseLabel, public ICaptionLabel {
    ORVEX_CLASS(CLabel, CBaseLabel)
public:
    CLabel();
    ~CLabel() override;

    // ICaptionLabel, as the base label does them.
    void SetCaption(const std::string& key) override { CBaseLabel::SetCaption(key); }
    void FitWidthToText() override { CBaseLabel::FitWidthToText(); }
};

} // namespace Orvex
