// A texture of the low-level renderer (see IRendererRes.h).
#pragma once

#include "Source/LowLevel/IRendererRes.h"
