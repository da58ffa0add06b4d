/*
 * Answers two stateless questions about a direction code: which code walks the other way, and what
 * it is called. Names come from the engine's movement table, so the codes must keep the numbering
 * used there.
 */
#include "game/conversations/GraphDirection.h"

#include "core/engine/EnumNames.h"

#include <limits>

namespace Orvex {

uint32_t OppositeDirection(uint32_t code) {
    switch (code) {
    case GRAPH_DIRECTION_FORWARD:
        return GRAPH_DIRECTION_BACKWARD;
    case GRAPH_DIRECTION_BACKWARD:
        return GRAPH_DIRECTION_FORWARD;
    case GRAPH_DIRECTION_LEFT:
        return GRAPH_DIRECTION_RIGHT;
    case GRAPH_DIRECTION_RIGHT:
        return GRAPH_DIRECTION_LEFT;
    // Diagonals flip on both axes: Forward Left (4) becomes Backward Right (7), and a second call
    // gives 4 again.
    case GRAPH_DIRECTION_FORWARD_LEFT:
        return GRAPH_DIRECTION_BACKWARD_RIGHT;
    case GRAPH_DIRECTION_FORWARD_RIGHT:
        return GRAPH_DIRECTION_BACKWARD_LEFT;
    case GRAPH_DIRECTION_BACKWARD_LEFT:
        return GRAPH_DIRECTION_FORWARD_RIGHT;
    case GRAPH_DIRECTION_BACKWARD_RIGHT:
        return GRAPH_DIRECTION_FORWARD_LEFT;
    default:
        return code;
    }
}

const std::string& DirectionName(uint32_t code) {
    // The engine's one table of movement names; codes beyond the int range
    // are as unknown as any other.
    if (code > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        return MovementDirectionName(-1);
    return MovementDirectionName(static_cast<int32_t>(code));
}

} // namespace Orvex
