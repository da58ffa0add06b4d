// Only the sources of core/files may include the platform shim.
#pragma once
#include "platform/shim/win32/FileApi.h"
