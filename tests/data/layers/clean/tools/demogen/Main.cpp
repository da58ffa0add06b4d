// Tools, like tests, may include anything.
#include "platform/windows/Application.h"
