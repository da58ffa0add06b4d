/*
 * Animates a caption by a timer and places its lines as if only the prefix were shown. Update
 * builds the text in m_workingText, one byte per step, with m_step telling which byte comes next.
 */
#include "gui/widgets/LoadingLabel.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "graphics/IGfxText2D.h"
#include "graphics/resources/GfxFont.h"

#include <cmath>

namespace Orvex {

ORVEX_REGISTER_CLASS(CLoadingLabel, 0) {
    using C = CLoadingLabel;
    b.Field("Progress text", &C::m_progressText).Flags(FIELDFLAG_TEXT_KEY);
    // OnPropertyChanged compares with this exact name, so the two have to change together.
    b.Field("Prefix text", &C::m_prefixText).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Time to change", &C::m_timeToChange);
}

CLoadingLabel::CLoadingLabel() { CBaseLabel::SetCaption(m_prefixText); }

CLoadingLabel::~CLoadingLabel() = default;

void CLoadingLabel::OnLoaded() {
    CWidget::OnLoaded();
    SetCaption(m_prefixText);
}

void CLoadingLabel::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseLabel::OnPropertyChanged(property);
    if (property && property->GetName() == "Prefix text") {
        SetCaption(m_prefixText);
        MarkLayoutDirty();
    }
}

void CLoadingLabel::Update(float timeStep) {
    m_timer += timeStep;
    // Written negated so that a timer that is not a number also returns here.
    if (!(m_timer > m_timeToChange))
        return;
    // Surplus time is dropped, so one long frame makes one step, not several.
    m_timer = 0.0f;
    const auto length = static_cast<int32_t>(m_progressText.size());
    // A progress text that became shorter than the step starts the cycle again.
    if (m_step > length)
        m_step = 0;
    if (m_step == 0)
        m_workingText = m_prefixText;
    else
        m_workingText += m_progressText[static_cast<size_t>(m_step - 1)];
    SetCaption(m_workingText);
    // With "..." the step runs 0, 1, 2, 3 and back to 0. An empty progress text keeps it at 0,
    // which shows the bare prefix each time.
    m_step = m_step >= length ? 0 : m_step + 1;
}

float CLoadingLabel::ComputeLineLeft(int32_t index) {
    const auto& lines = GetLineTexts();
    if (index < 0 || static_cast<size_t>(index) >= lines.size() || m_horizontalAlign == AlignLeft)
        return 0.0f;
    IGfxText2D& line = *lines[static_cast<size_t>(index)];
    std::shared_ptr<IGfxFont> font = line.GetFontInterface();
    const float prefix = font ? font->MeasureString(m_prefixText, nullptr, nullptr) : line.GetTextWidth();
    const float room = StoredWidth() - prefix;
    // Centring drops the fraction: a room of 101 gives 50.
    return m_horizontalAlign == AlignRight ? room : std::trunc(room * 0.5f);
}

} // namespace Orvex
