// The placed file itself ranks above its folder.
#include "scene/scenarios/Track.h"
#include "scene/scenarios/HierarchySwitcher.h"
