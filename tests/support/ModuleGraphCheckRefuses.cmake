# Runs the module include check over a small tree with known faults: it must fail, name each
# fault and leave the allowed header alone.
#   cmake -DCHECK=<check script> -DFIXTURE=<tree> -P this file
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -DMODULES=core,graphics,ui,desktop -DDEPS_graphics=core
          -DDEPS_ui=core,graphics -DDEPS_desktop=core,graphics,ui -DAPP_BACKENDS_FILE=Assets/Backends.cpp
          -P ${CHECK}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with wrong-way includes:\n${out}")
endif()
foreach(expected
    "engine/core/Upward.h: engine/ui/Canvas.h (core may use: core)"
    "engine/ui/Canvas.h: engine/desktop/TestAdArt.h (ui may use: ui, core, graphics)"
    "engine/core/Around.h: ../ui/Canvas.h"
    "Assets/Scene.cpp: #include \"engine/desktop/TestAdsProvider.h\"")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not report \"${expected}\":\n${out}")
  endif()
endforeach()
foreach(allowed "engine/ui/Canvas.h: engine/core/" "engine/ui/Canvas.h: engine/graphics/"
    "engine/core/Upward.h: engine/core/Object.h")
  string(FIND "${out}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check refused an allowed include (${allowed}):\n${out}")
  endif()
endforeach()
