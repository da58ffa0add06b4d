// The operating-system layer over the shim, with a shared math type.
#include "core/engine/IConfig.h"
#include "shim/win32/Kernel.h"
#include "scene/hierarchy/Matrix4.h"
