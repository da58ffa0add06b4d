// An angle-bracket include of a project header.
#include "core/files/FileInterface.h"
#include <game/project/Project.h>
