// The graphics layer reaching past the renderer into the shim.
#include "graphics/GfxScene.h"
#include "shim/d3d9/D3D9Device.h"
