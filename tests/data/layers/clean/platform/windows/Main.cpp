// A program entry may include anything.
#include "game/project/Project.h"
