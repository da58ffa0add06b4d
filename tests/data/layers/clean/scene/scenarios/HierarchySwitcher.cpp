// A file placed with a later layer's rank includes that layer.
#include "game/objects/GameObject.h"
#include "game/project/Project.h"
