// Spaces around the hash.
#include "gui/widgets/Panel.h"
  #  include "gui/dialogs/Dialog.h"
