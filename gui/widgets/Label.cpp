/*
 * Registers the label's two authored settings; the caption and the flags word behind them are
 * inherited, so the class adds no state here.
 */
#include "gui/widgets/Label.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CLabel, 0) {
    using C = CLabel;
    b.Field("Caption", &C::m_caption)
        .Flags(FIELDFLAG_TEXT_KEY)
        .Desc("Select a key from the dictionary to allow this object to display localized text.")
        .Ref(s_captionField);
    b.Flag("Translate text", &C::m_customWord, kTranslateTextBit);
}

CLabel::CLabel() = default;

CLabel::~CLabel() = default;

} // namespace Orvex
