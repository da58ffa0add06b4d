#include "gui/widgets/ContextLabel.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

// The caption's reaction ("Caption" marks the layout) is the base label's.
ORVEX_REGISTER_CLASS(CContextLabel, 0) {
    using C = CContextLabel;
    b.Field("Caption", &C::m_caption)
        .Flags(FIELDFLAG_TEXT_KEY)
        .Desc("Select a key from the dictionary to allow this object to display localized text.");
    b.Flag("Translate text", &C::m_customWord, kTranslateTextBit);
}

CContextLabel::CContextLabel() = default;

CContextLabel::~CContextLabel() = default;

} // namespace Orvex
