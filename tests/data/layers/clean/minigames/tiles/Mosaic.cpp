// A mini-game over the framework.
#include "minigames/framework/BaseMinigame.h"
