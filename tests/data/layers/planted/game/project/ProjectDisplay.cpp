// A folder of its own under shim/ is the shim all the same.
#include "graphics/PictureFit.h"
#include "shim/raster/SoftRaster.h"
