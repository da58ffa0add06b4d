// The type system over the bottom helpers and the engine root's interface.
#include "core/engine/ILorq.h"
#include "core/files/Streams.h"
#include <memory>
