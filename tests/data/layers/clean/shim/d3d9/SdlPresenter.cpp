// The shim over the bottom helpers, itself and a shared math type.
#include "core/rtti/Log.h"
#include "graphics/PictureFit.h"
#include "shim/win32/Window.h"
