// Registration of the active element.
#include "core/rtti/ClassRegistration.h"
#include "game/objects/ActiveElement.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CActiveElement, 0) { b.Field("m_CurState", &CActiveElement::m_currentState); }

} // namespace Orvex
