// An upward include that is not on the open list for this file.
#include "gui/widgets/Widget.h"
#include "gui/dialogs/Dialog.h"
