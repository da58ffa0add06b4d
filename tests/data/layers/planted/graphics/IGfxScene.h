// An interface including an implementation header.
#pragma once
#include "graphics/IGfxObject2D.h"
#include "graphics/GfxScene.h"
