// The host makes and runs the game: it stands above every other layer.
#include "game/project/Project.h"
#include "input/InputService.h"
