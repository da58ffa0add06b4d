// A bottom helper: includes only bottom helpers.
#pragma once
#include "core/rtti/Log.h"
#include <cstdint>
