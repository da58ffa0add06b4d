// A renderer back end over the shim, in any folder of it.
#include "Source/LowLevel/IRenderer.h"
#include "shim/d3d9/D3D9Device.h"
#include "shim/raster/SoftRaster.h"
