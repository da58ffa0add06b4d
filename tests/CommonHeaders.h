// The headers nearly every test source includes, compiled once for all the
// test programs (a precompiled header, when the build asks for one). Each
// test source still includes what it uses: this list only saves the parsing.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "game/project/Project.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Panel.h"
#include "input/NewInput.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Scenario.h"
