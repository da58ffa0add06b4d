// Walking directions of the walk graph: connections, route steps and graph
// characters name the way a character faces by one unsigned code.
//
//   0 "Forward" (towards smaller y)   1 "Backward" (towards larger y)
//   2 "Left"    3 "Right"             4 "Forward Left"   5 "Forward Right"
//   6 "Backward Left"  7 "Backward Right"
//   8 "None" (no animation)   9 "Idle" (the idle animation)
//   10 "Auto" (derived from the node positions, connections only)
//   11 "Custom" (the connection's own animation file)
#pragma once

#include <cstdint>
#include <string>

namespace Orvex {

enum EGraphDirection : uint32_t {
    GRAPH_DIRECTION_FORWARD = 0,
    GRAPH_DIRECTION_BACKWARD = 1,
    GRAPH_DIRECTION_LEFT = 2,
    GRAPH_DIRECTION_RIGHT = 3,
    GRAPH_DIRECTION_FORWARD_LEFT = 4,
    GRAPH_DIRECTION_FORWARD_RIGHT = 5,
    GRAPH_DIRECTION_BACKWARD_LEFT = 6,
    GRAPH_DIRECTION_BACKWARD_RIGHT = 7,
    GRAPH_DIRECTION_NONE = 8,
    GRAPH_DIRECTION_IDLE = 9,
    GRAPH_DIRECTION_AUTO = 10,
    GRAPH_DIRECTION_CUSTOM = 11,
};

// The number of walk directions (codes 0 to 7), one walk animation each.
inline constexpr uint32_t kGraphWalkDirectionCount = 8;

// The direction that walks the other way: Forward and Backward, Left and
// Right, and the diagonals swap; every other code (None, Idle, Auto, Custom
// and unknown codes) is its own opposite.
uint32_t OppositeDirection(uint32_t code);

// The code's name ("Forward" ... "Custom"); unknown codes give an empty text.
const std::string& DirectionName(uint32_t code);

} // namespace Orvex
