// Setting the end points of a scenario's motion: the first or the last key
// holding a 2-D value on the scenario's first track gets a new value, so a
// template flight can be aimed at run time (found items flying to their list
// entry, board pieces sliding to their cell).
#pragma once

#include "core/rtti/RttiTypes.h"

#include <functional>

namespace Orvex {

class CScenario;

// False when the scenario has no first track or the track no 2-D key.
bool SetScenarioFirstKey(CScenario& scenario, const vec2& value);
bool SetScenarioLastKey(CScenario& scenario, const vec2& value);
// The start (end) point of a motion played by actions as well as keys: on
// the first track, the first (last) vec2 action takes the point as its
// target and captures its start again when it next runs, and the first
// (last) 2-D key takes the point too. False when neither was there.
bool SetScenarioStartPoint(CScenario& scenario, const vec2& point);
bool SetScenarioEndPoint(CScenario& scenario, const vec2& point);
// Aims the whole motion of the first track: its first 2-D key takes first,
// its last one last, and every 2-D key between takes between(its authored
// value) (a flight authored for the base size, scaled and moved into the
// flying object's space). False when the track has fewer than two 2-D keys;
// nothing is changed then.
bool AimScenarioMotion(CScenario& scenario, const vec2& first, const vec2& last,
                       const std::function<vec2(const vec2&)>& between);

// Lines a scenario's motion up on one axis (0 x, 1 y): on every track the
// animated 2-D object moves to the value on that axis (world terms), and
// every key holding a 2-D value takes the value on that axis.
void AlignScenarioAxis(CScenario& scenario, int axis, float value);

} // namespace Orvex
