# The layer check on two small trees (tests/data/layers): one that keeps the
# rule through every allowance it makes, one with a break planted per file.
#
#   cmake -DDATA=<tests/data/layers> -P cmake/CheckLayersTest.cmake
cmake_minimum_required(VERSION 3.25)

set(checker "${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake")

function(orvex_run_check tree out_result out_text)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${DATA}/${tree}" -P "${checker}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_text} "${output}${errors}" PARENT_SCOPE)
endfunction()

orvex_run_check(clean result text)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The tree that keeps the rule fails the check:\n${text}")
endif()

orvex_run_check(planted result text)
if(result EQUAL 0)
  message(FATAL_ERROR "The tree with planted breaks passes the check:\n${text}")
endif()
# Each break named by file, line and include; nothing else reported.
set(expected
  [[core/engine/Config.cpp:3: includes "game/project/Project.h": core/engine may not include game/project]]
  [[core/engine/XmlNode.h:4: includes "core/rtti/RttiClass.h": a bottom helper includes only bottom helpers]]
  [[core/rtti/Planted.cpp:3: includes "core/engine/Lorq.h": core/rtti may not include core/engine]]
  [[graphics/IGfxScene.h:4: includes "graphics/GfxScene.h": an interface includes only]]
  [[gui/widgets/Button.cpp:3: includes "gui/dialogs/Dialog.h": gui/widgets may not include gui/dialogs]]
  [[input/InputService.cpp:4: includes "platform/windows/Application.h": input may not include platform/windows]]
  [[minigames/framework/BaseMinigame.cpp:2: includes "minigames/tiles/Mosaic.h": minigames/framework may not include]]
  [[scene/hierarchy/HierarchyObject.cpp:3: includes "gui/dialogs/Dialog.h": scene/hierarchy may not include gui/dialogs]]
  [[scene/scenarios/Scenario.cpp:3: includes "scene/scenarios/HierarchySwitcher.h": scene/scenarios may not include scene/scenarios/HierarchySwitcher]]
  [[extras/Tool.cpp: lies in no layer]]
  # The shim: only the platform callers include it, whatever its folder;
  # an interface never does; the shim itself stands on the bottom helpers.
  [[game/project/ProjectDisplay.cpp:3: includes "shim/raster/SoftRaster.h": game/project may not include shim]]
  [[graphics/GfxRenderer.cpp:3: includes "shim/d3d9/D3D9Device.h": graphics may not include shim]]
  [[services/FeaturePack.cpp:3: includes "shim/win32/MessageBox.h": services may not include shim]]
  [[platform/windows/IHostWindow.h:4: includes "shim/win32/Window.h": an interface includes only]]
  [[shim/d3d9/D3D9Device.cpp:3: includes "core/rtti/RttiClass.h": shim may not include core/rtti]]
  [[15 place(s) break the layer rule]])
foreach(line IN LISTS expected)
  string(FIND "${text}" "${line}" position)
  if(position EQUAL -1)
    message(FATAL_ERROR "The check did not report\n  ${line}\nIt reported:\n${text}")
  endif()
endforeach()
message("The layer check passes the kept tree and names each planted break.")
