# Runs the include check over a small app tree with known faults: it must fail, name each fault
# and leave the allowed includes alone.
#   cmake -DCHECK=<check script> -DFIXTURE=<tree> -P this file
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -DMODULES=core -DAPP_FOLDERS=Common,Editor,Main -DAPP_DEPS_Editor=Common
          -DAPP_DEPS_Main=Common,Editor -P ${CHECK}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed an app tree with wrong-way includes:\n${out}")
endif()
foreach(expected
    "Assets/Scripts/Common/Upward.h: Scripts/Editor/Thing.h (Common may use: Common)"
    "Assets/Scripts/Editor/Thing.h: Scripts/Main/Hub.h (Editor may use: Editor, Common)"
    "Assets/Scripts/Editor/Around.cpp: ../Main/Hub.h"
    "Assets/Scripts/Stray: a folder the folder graph does not list")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not report \"${expected}\":\n${out}")
  endif()
endforeach()
foreach(allowed "Upward.h: Scripts/Common/" "Thing.h: Scripts/Common/" "Thing.h: engine/" "Hub.h: Scripts/")
  string(FIND "${out}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check refused an allowed include (${allowed}):\n${out}")
  endif()
endforeach()
