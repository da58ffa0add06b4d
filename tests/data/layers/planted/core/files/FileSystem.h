// Only the sources of core/files may include the shim.
#pragma once
#include "shim/win32/FileApi.h"
