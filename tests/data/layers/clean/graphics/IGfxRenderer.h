// An interface: core/rtti, bottom helpers and other interfaces only.
#pragma once
#include "core/rtti/RttiTypes.h"
#include "graphics/GfxObject.h"
#include "graphics/IGfxObject2D.h"
