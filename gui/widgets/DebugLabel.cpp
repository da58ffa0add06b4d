#include "gui/widgets/DebugLabel.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

// The caption's reaction ("Caption" marks the layout) is the base label's.
ORVEX_REGISTER_CLASS(CDebugLabel, 0) {
    using C = CDebugLabel;
    b.Field("Caption", &C::m_caption)
        .Desc("Select a key from the dictionary to allow this object to display localized text.");
    b.Flag("Translate text", &C::m_customWord, kTranslateTextBit);
}

CDebugLabel::CDebugLabel() = default;

CDebugLabel::~CDebugLabel() = default;

} // namespace Orvex
