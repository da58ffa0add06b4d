// The start-up makes the objects of every layer.
#include "core/files/OsLayer.h"
#include "gui/widgets/Panel.h"
#include "minigames/tiles/Mosaic.h"
