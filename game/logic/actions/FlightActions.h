// Actions that fly a 2D object ("Target Object2D") to where another one
// ("End Position Object2D") is when the action runs: in a straight line
// (CFlyToAction) or with a sideways sine swing (CFlyToSinAction).
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CObject2DFlight;

// Starts the flight as the target's running motion, from its world
// position to the end object's world position at this moment, "Type" 0
// taking "Type Value" as seconds, 1 as pixels per second. False when either
// object does not resolve; true otherwise, also when the flight takes no
// time and so does not start.
class CFlyToAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CFlyToAction, CActionLogic)
public:
    bool DoAction() override;
    // A new, unarmed flight of the action's shape.
    virtual std::shared_ptr<CObject2DFlight> CreateFlight();

    reference_ptr<CHierarchyObject2D> m_targetObject;
    reference_ptr<CHierarchyObject2D> m_endPositionObject;
    int32_t m_type = 0;
    float m_typeValue = 1.0f;
};

// The flight swings "Amplitude" pixels to the side over "Repetitions" half
// sine waves.
class CFlyToSinAction : public CFlyToAction {
    ORVEX_LOGIC_CLASS(CFlyToSinAction, CFlyToAction)
public:
    std::shared_ptr<CObject2DFlight> CreateFlight() override;

    float m_amplitude = 10.0f;
    int32_t m_repetitions = 1;
};

} // namespace Orvex
