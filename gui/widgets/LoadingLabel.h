// CLoadingLabel: an animated "Loading" text. Every time "Time to change"
// seconds have passed (strictly more), the caption becomes the prefix
// followed by one more byte of the progress text, and after the whole
// progress text it starts again from the bare prefix: with the defaults,
// "Loading", "Loading.", "Loading..", "Loading...", every 0.5 s.
//
// Its frame update is only that step (no children, fade or effect); the
// text is laid out when the label is refreshed for drawing or queried.
// Lines that are not left-aligned are placed by the width of the prefix,
// so the growing dots never move the text.
#pragma once

#include "gui/widgets/BaseLabel.h"

#include <cstdint>
#include <string>

namespace Orvex {

class CLoadingLabel : public CBaseLabel {
    ORVEX_CLASS(CLoadingLabel, CBaseLabel)
public:
    CLoadingLabel();
    ~CLoadingLabel() override;

    // The widget's loading, then the caption becomes the prefix (translated);
    // the layout follows at the next layout point.
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void Update(float timeStep) override;
    // 0 when left-aligned or past the lines; otherwise measured on the
    // prefix in the line's font.
    float ComputeLineLeft(int32_t index) override;

    const std::string& GetPrefixText() const { return m_prefixText; }
    const std::string& GetProgressText() const { return m_progressText; }
    int32_t GetStep() const { return m_step; }

private:
    std::string m_progressText = "...";
    std::string m_prefixText = "Loading";
    std::string m_workingText;
    int32_t m_step = 0;
    float m_timeToChange = 0.5f;
    float m_timer = 0.0f;
};

} // namespace Orvex
