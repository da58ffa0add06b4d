// A platform caller named as a single file.
#include "services/WindowsServices.h"
#include "shim/win32/MessageBox.h"
