// game/zoom stands above game/objects.
#pragma once
#include "game/objects/LogicObject.h"
