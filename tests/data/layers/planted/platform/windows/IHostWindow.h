// An interface of a platform caller still includes no shim header.
#pragma once
#include "core/rtti/RttiTypes.h"
#include "shim/win32/Window.h"
