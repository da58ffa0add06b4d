# The dependency rule of the source tree, checked include by include.
#
#   cmake -DROOT=<source tree> -P cmake/CheckLayers.cmake
#
# Every include of a project header that breaks the rule is printed as
#   <file>:<line>: includes "<header>": <why>
# and the script fails; otherwise it prints one summary line. The tables
# below are the rule; docs/ARCHITECTURE.md explains it.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P CheckLayers.cmake")
endif()

# --- The rule --------------------------------------------------------------

# Layers, bottom first, as "<rank> <folder>". A file belongs to the layer of
# the longest folder its path starts with. A file may include headers of its
# own rank and below; folders of one rank may include each other. The shim
# (every folder under shim/) stands on the bottom helpers alone; who may
# include it is the list of platform callers below, not its rank.
set(layer_table
  "1 shim"
  "2 core/rtti"
  "3 core/files"
  "4 core/engine"
  "5 scene/hierarchy"
  "6 Source/LowLevel"
  "7 graphics"
  "8 gui/widgets"
  "9 gui/dialogs"
  "10 input"
  "11 scene/scenarios"
  "12 game/logic"
  "13 game/project"
  "14 game/objects"
  "15 game"
  "16 audio"
  "16 video"
  "17 effects"
  "18 services"
  "19 minigames/framework"
  "20 minigames"
  "21 platform/windows")

# Files kept in the folder of their subsystem that rank with a later layer,
# by path without the extension, as "<rank> <path>": the hierarchy switcher
# is a game object (it derives from the game-object bases) kept with the
# scenes and scenarios. Such a file may include what its rank allows, and
# only files of that rank or above may include it; lower layers reach it
# through its interface (IHierarchySwitcher.h).
set(placed_files
  "14 scene/scenarios/HierarchySwitcher")

# The bottom helpers (rank 0, below the type system), by path without the
# extension: header and source alike. They include only each other.
set(bottom_helpers
  core/rtti/ByteOrder
  core/rtti/LargePages
  core/rtti/Log
  core/rtti/NumberText
  core/rtti/Prefetch
  core/rtti/RttiTypes
  core/rtti/ShutdownCallbacks
  core/rtti/StringUtils
  core/files/CriticalSection
  core/files/MemoryStreams
  core/files/Streams
  core/files/SystemGuid
  core/engine/PatternServices
  core/engine/TextRoutines
  core/engine/XmlNode
  core/engine/XmlReader)

# Interfaces may be included from any layer. An interface is a header named
# I<Name>.h (IGfxRenderer.h, IInput.h) or one of these headers: plain
# records, math types and member-less bases that every layer passes around.
# An interface includes only core/rtti, the bottom helpers and other
# interfaces.
set(interface_headers
  graphics/GfxObject.h
  graphics/PictureFit.h
  platform/windows/GestureEvent.h
  platform/windows/GestureEventInfo.h
  scene/hierarchy/Matrix4.h)
# Headers whose names only look like interfaces.
set(not_interface_headers
  core/files/IOManager.h)

# The code that makes the objects of every layer: the engine root and its
# start-up. These may include anything.
set(wiring_files
  core/engine/EngineStartup.cpp
  core/engine/Lorq.cpp)

# The platform callers: the only code outside shim/ that may include a shim
# header (of any folder under shim/), as folders or as single files by path
# without the extension: the operating-system layer, the renderer's
# Direct3D 9 back end, the sound system (the DirectSound back end and the
# decoders' platform kits), the host, and the feature pack's Windows
# services (message boxes and the window).
set(shim_folder shim)
set(platform_callers
  core/files
  Source/LowLevel/DirectX9
  audio
  platform/windows
  services/WindowsServices)

# Upward includes the scene hierarchy still has, as "<file> -> <header>":
# scene objects name the bases of later layers to dispatch events to actions
# and conditions, pick widgets, keep the dialog stack, find their 2D scene
# and run their motion. Each goes when its layer offers an interface; no
# entry may be added.
set(open_upward_includes
  "scene/hierarchy/HierarchyDialogs.cpp -> gui/dialogs/Dialog.h"
  "scene/hierarchy/HierarchyDialogs.cpp -> gui/widgets/Widget.h"
  "scene/hierarchy/HierarchyObject.cpp -> game/zoom/ZoomContent.h"
  "scene/hierarchy/HierarchyObject.cpp -> gui/widgets/Widget.h"
  "scene/hierarchy/HierarchyObject.cpp -> scene/scenarios/BaseScene2D.h"
  "scene/hierarchy/HierarchyObject2DGraphics.cpp -> graphics/GfxScene.h"
  "scene/hierarchy/HierarchyObject2DGraphics.cpp -> scene/scenarios/BaseScene2D.h"
  "scene/hierarchy/HierarchyObject2DGraphics.cpp -> scene/scenarios/Object2DFlight.h"
  "scene/hierarchy/HierarchyObjectEvents.cpp -> game/logic/ActionLogic.h"
  "scene/hierarchy/HierarchyObjectEvents.cpp -> game/logic/Condition.h"
  "scene/hierarchy/HierarchyObjectEvents.cpp -> game/objects/ProjectMechanicsSounds.h"
  "scene/hierarchy/HierarchyObjectEvents.cpp -> game/project/Project.h"
  "scene/hierarchy/HierarchyObjectEvents.cpp -> game/project/ProjectAchievements.h")

# Top-level folders that hold no engine code: tests, benchmarks and tools
# may include anything.
set(not_engine_folders bench build cmake demo docs fuzz scripts tests tools)

# --- The check -------------------------------------------------------------

set(layer_folders "")
set(layer_ranks "")
foreach(entry IN LISTS layer_table)
  string(REGEX MATCH "^([0-9]+) (.+)$" matched "${entry}")
  list(APPEND layer_ranks "${CMAKE_MATCH_1}")
  list(APPEND layer_folders "${CMAKE_MATCH_2}")
endforeach()
list(LENGTH layer_folders layer_count)
math(EXPR layer_last "${layer_count} - 1")

# rank and layer name of a path; rank "" when it lies in no layer.
function(orvex_layer_of path out_rank out_name)
  string(REGEX REPLACE "\\.[^./]*$" "" stem "${path}")
  if(stem IN_LIST bottom_helpers)
    set(${out_rank} 0 PARENT_SCOPE)
    set(${out_name} "the bottom helpers" PARENT_SCOPE)
    return()
  endif()
  foreach(entry IN LISTS placed_files)
    string(REGEX MATCH "^([0-9]+) (.+)$" matched "${entry}")
    if(stem STREQUAL CMAKE_MATCH_2)
      set(${out_rank} "${CMAKE_MATCH_1}" PARENT_SCOPE)
      set(${out_name} "${CMAKE_MATCH_2}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(best_length 0)
  set(rank "")
  set(name "")
  foreach(i RANGE ${layer_last})
    list(GET layer_folders ${i} folder)
    string(FIND "${path}" "${folder}/" position)
    string(LENGTH "${folder}" length)
    if(position EQUAL 0 AND length GREATER best_length)
      set(best_length ${length})
      list(GET layer_ranks ${i} rank)
      set(name "${folder}")
    endif()
  endforeach()
  set(${out_rank} "${rank}" PARENT_SCOPE)
  set(${out_name} "${name}" PARENT_SCOPE)
endfunction()

function(orvex_is_interface path out)
  get_filename_component(file_name "${path}" NAME)
  if(path IN_LIST interface_headers
     OR (file_name MATCHES "^I[A-Z][^/]*\\.h$" AND NOT path IN_LIST not_interface_headers))
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The entry of platform_callers that file lies under, or "" when none.
function(orvex_platform_caller_of file out)
  string(REGEX REPLACE "\\.[^./]*$" "" stem "${file}")
  foreach(entry IN LISTS platform_callers)
    string(FIND "${file}" "${entry}/" position)
    if(stem STREQUAL entry OR position EQUAL 0)
      set(${out} "${entry}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# The line number of the first line of file that includes header.
function(orvex_line_of file header out)
  file(STRINGS "${ROOT}/${file}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(FIND "${line}" "${header}" position)
    if(line MATCHES "^[ \t]*#[ \t]*include" AND position GREATER -1)
      set(${out} ${number} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} 0 PARENT_SCOPE)
endfunction()

set(violations "")
macro(orvex_break file header why)
  orvex_line_of("${file}" "${header}" line_number)
  list(APPEND violations "${file}:${line_number}: includes \"${header}\": ${why}")
endmacro()

file(GLOB top_entries RELATIVE "${ROOT}" "${ROOT}/*")
set(files "")
foreach(entry IN LISTS top_entries)
  # Build folders of any name (they hold a CMakeCache.txt) are skipped too.
  if(NOT IS_DIRECTORY "${ROOT}/${entry}" OR entry MATCHES "^\\." OR entry IN_LIST not_engine_folders
     OR entry MATCHES "^build" OR EXISTS "${ROOT}/${entry}/CMakeCache.txt")
    continue()
  endif()
  file(GLOB_RECURSE found RELATIVE "${ROOT}"
       "${ROOT}/${entry}/*.h" "${ROOT}/${entry}/*.hpp" "${ROOT}/${entry}/*.inl"
       "${ROOT}/${entry}/*.c" "${ROOT}/${entry}/*.cpp")
  list(APPEND files ${found})
endforeach()
list(SORT files)

set(used_open_includes "")
set(used_platform_callers "")
set(include_count 0)
foreach(file IN LISTS files)
  orvex_layer_of("${file}" file_rank file_layer)
  if(file_rank STREQUAL "")
    list(APPEND violations "${file}: lies in no layer: give its folder a rank in cmake/CheckLayers.cmake")
    continue()
  endif()
  set(is_wiring FALSE)
  if(file IN_LIST wiring_files)
    set(is_wiring TRUE)
  endif()
  orvex_is_interface("${file}" file_is_interface)
  orvex_platform_caller_of("${file}" file_caller)

  file(STRINGS "${ROOT}/${file}" include_lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS include_lines)
    if(NOT line MATCHES "include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    # Only project headers count: a path in a layer or in a top-level folder
    # of the tree. Standard, system and third-party headers pass.
    orvex_layer_of("${header}" header_rank header_layer)
    if(header_rank STREQUAL "")
      if(NOT header MATCHES "^([^/]+)/" OR NOT IS_DIRECTORY "${ROOT}/${CMAKE_MATCH_1}")
        continue()
      endif()
    endif()
    math(EXPR include_count "${include_count} + 1")
    if(is_wiring)
      continue()
    endif()
    if(header_rank STREQUAL "")
      orvex_break("${file}" "${header}" "the header lies in no layer")
      continue()
    endif()
    orvex_is_interface("${header}" header_is_interface)
    if(header_layer STREQUAL shim_folder AND NOT file_layer STREQUAL shim_folder)
      if(file_caller STREQUAL "")
        orvex_break("${file}" "${header}"
                    "${file_layer} may not include shim: only the platform callers do (platform_callers in cmake/CheckLayers.cmake)")
        continue()
      endif()
      list(APPEND used_platform_callers "${file_caller}")
    endif()
    if(file_rank EQUAL 0)
      if(NOT header_rank EQUAL 0)
        orvex_break("${file}" "${header}" "a bottom helper includes only bottom helpers")
      endif()
    elseif(file_is_interface)
      if(NOT header_is_interface AND NOT header_rank EQUAL 0 AND NOT header_layer STREQUAL "core/rtti")
        orvex_break("${file}" "${header}"
                    "an interface includes only core/rtti, the bottom helpers and other interfaces")
      endif()
    elseif(header_is_interface OR header_rank LESS_EQUAL file_rank)
      # Downward, sideways within a rank, or an interface of any layer.
    elseif("${file} -> ${header}" IN_LIST open_upward_includes)
      list(APPEND used_open_includes "${file} -> ${header}")
    else()
      orvex_break("${file}" "${header}"
                  "${file_layer} may not include ${header_layer} (a later layer): include an interface (I*.h) of it instead")
    endif()
  endforeach()
endforeach()

foreach(entry IN LISTS open_upward_includes)
  string(REGEX REPLACE " -> .*$" "" entry_file "${entry}")
  if(NOT entry IN_LIST used_open_includes AND EXISTS "${ROOT}/${entry_file}")
    message("note: the upward include \"${entry}\" is gone; remove it from cmake/CheckLayers.cmake")
  endif()
endforeach()

foreach(entry IN LISTS platform_callers)
  file(GLOB entry_files "${ROOT}/${entry}.*")
  if(NOT entry IN_LIST used_platform_callers AND (IS_DIRECTORY "${ROOT}/${entry}" OR entry_files))
    message("note: the platform caller \"${entry}\" includes no shim header; remove it from cmake/CheckLayers.cmake")
  endif()
endforeach()

list(LENGTH files file_count)
list(LENGTH violations violation_count)
if(violation_count GREATER 0)
  foreach(violation IN LISTS violations)
    message("${violation}")
  endforeach()
  message(FATAL_ERROR "${violation_count} place(s) break the layer rule (docs/ARCHITECTURE.md).")
endif()
message("Layer rule holds: ${include_count} project includes in ${file_count} files.")
