// The operating-system layer's headers may include the shim too.
#pragma once
#include "shim/win32/FileApi.h"
