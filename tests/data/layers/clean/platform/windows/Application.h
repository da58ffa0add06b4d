// The host's headers may name the shim's types.
#pragma once
#include "game/project/Project.h"
#include "shim/win32/WinUser.h"
