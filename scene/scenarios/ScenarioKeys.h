// Setting the end points of a scenario's motion: the first or the last key
// holding a 2-D value on the scenario's first track gets a new value, so a
// template flight can be aimed at run time (found items flying to their list
// entry, board pieces sliding to their cell).
#pragma once

#include "core/rtti/RttiTypes.h"

namespace Orvex {

class CScenario;

// False when the scenario has no first track or the track no 2-D key.
bool SetScenarioFirstKey(CScenario& scenario, const vec2& value);
bool SetScenarioLastKey(CScenario& scenario, const vec2& value);

// Lines a scenario's motion up on one axis (0 x, 1 y): on every track the
// animated 2-D object moves to the value on that axis (world terms), and
// every key holding a 2-D value takes the value on that axis.
void AlignScenarioAxis(CScenario& scenario, int axis, float value);

} // namespace Orvex
