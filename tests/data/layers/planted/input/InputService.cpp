// The input system reaching up into the host.
#include "gui/widgets/Widget.h"
#include "platform/windows/IInput.h"
#include "platform/windows/Application.h"
