// The operating-system layer over the platform shim.
#include "core/engine/IConfig.h"
#include "platform/shim/win32/Kernel.h"
