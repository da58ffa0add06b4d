// An upward include still listed as open, interfaces of later layers, and
// headers outside the tree.
#include "game/project/IProject.h"
#include "gui/widgets/Widget.h"
#include "platform/windows/GestureEvent.h"
#include <SDL2/SDL.h>
#include "stb_image.h"
