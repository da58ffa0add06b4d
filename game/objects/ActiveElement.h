// CActiveElement: a game object with named states (each a texture and a
// size); "m_CurState" holds the current one.
#pragma once

#include "game/objects/GameObject.h"

#include <string>

namespace Orvex {

class CActiveElement : public CGameObject, public IActiveElement {
    ORVEX_CLASS(CActiveElement, CGameObject)
public:
    const std::string& GetCurrentState() const override { return m_currentState; }

private:
    std::string m_currentState = "Default";
};

} // namespace Orvex
