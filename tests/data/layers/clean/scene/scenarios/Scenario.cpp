// The placed file's interface serves the rest of its folder.
#include "scene/scenarios/IHierarchySwitcher.h"
#include "scene/scenarios/Track.h"
