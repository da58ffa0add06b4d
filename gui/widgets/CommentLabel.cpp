#include "gui/widgets/CommentLabel.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CCommentLabel, 0) {
    using C = CCommentLabel;
    b.Field("Default Font", &C::m_defaultFont);
    b.Field("Default Color", &C::m_defaultColor);
}

CCommentLabel::CCommentLabel() = default;

CCommentLabel::~CCommentLabel() = default;

void CCommentLabel::OnLoaded() {
    CLabel::OnLoaded();
    m_defaultFont = GetFontName();
    m_defaultColor = GetColor();
}

} // namespace Orvex
