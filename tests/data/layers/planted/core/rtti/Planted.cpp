// The type system reaching up into the engine root.
#include "core/files/Streams.h"
#include "core/engine/Lorq.h"
