// The operating-system layer over the platform shim, with a shared math type.
#include "core/engine/IConfig.h"
#include "platform/shim/win32/Kernel.h"
#include "scene/hierarchy/Matrix4.h"
