/*
 * Registers the Sokoban mini-game class, taking its fields from the shared board-game helper.
 */
#include "minigames/paths/SokobanMinigame.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CSokobanMinigame, 0) { RegisterBoardMinigameFields(b); }

CSokobanMinigame::CSokobanMinigame() = default;

CSokobanMinigame::~CSokobanMinigame() = default;

} // namespace Orvex
