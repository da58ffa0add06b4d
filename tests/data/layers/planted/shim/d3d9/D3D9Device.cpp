// The shim stands on the bottom helpers alone, not on the type system.
#include "core/rtti/Log.h"
#include "core/rtti/RttiClass.h"
