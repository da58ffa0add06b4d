// Registration of the game-object bases.
#include "core/rtti/ClassRegistration.h"
#include "game/objects/ActiveElement.h"
#include "game/objects/GameObject.h"
#include "game/objects/LogicObject.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CLogicObject, 0) {}

ORVEX_REGISTER_CLASS(CGameObject, 0) {
    b.Flag("No glimmering", &CGameObject::m_customWord, CGameObject::kNoGlimmeringBit);
}

ORVEX_REGISTER_CLASS(CActiveElement, 0) { b.Field("m_CurState", &CActiveElement::m_currentState); }

} // namespace Orvex
