// A bottom helper including the type system.
#pragma once
#include "core/engine/XmlReader.h"
#include "core/rtti/RttiClass.h"
