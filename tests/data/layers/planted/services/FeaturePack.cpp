// Of the services only the Windows services call the platform.
#include "services/WindowsServices.h"
#include "shim/win32/MessageBox.h"
