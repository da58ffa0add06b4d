// The framework reaching into one of its mini-games.
#include "minigames/tiles/Mosaic.h"
