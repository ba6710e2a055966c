# Matlab_ROOT_DIR given but not a MATLAB root stops the configure, naming what is missing: a folder
# that does not exist, one that holds nothing of MATLAB, and the stand-in root without libut.
# cmake -DSOURCE=<tree> -DBINARY=<scratch folder> -DROOT=<stand-in root> [-DCXX=...] -P tests/matlab/wrong_root.cmake
if(NOT SOURCE OR NOT BINARY OR NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DSOURCE=<tree> -DBINARY=<folder> -DROOT=<root> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
file(REMOVE_RECURSE "${BINARY}")
set(partial "${BINARY}/root-without-libut")
file(COPY "${ROOT}/" DESTINATION "${partial}")
file(REMOVE "${partial}/bin/glnxa64/libut.so")

set(cases
  "${BINARY}/no-such-root|Matlab_ROOT_DIR=${BINARY}/no-such-root does not exist"
  "${ROOT}/extern|is not a MATLAB root: it has no bin/mexext, extern/include/mex.h"
  "${partial}|is not a MATLAB root: it has no bin/glnxa64/libut.so. Give")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 root)
  list(GET c 1 expected)
  set(args -S "${SOURCE}" -B "${BINARY}/build" "-DMatlab_ROOT_DIR=${root}" -DVELMORA_TESTS=OFF)
  if(CXX)
    list(APPEND args "-DCMAKE_CXX_COMPILER=${CXX}")
  endif()
  file(REMOVE_RECURSE "${BINARY}/build")
  execute_process(COMMAND ${CMAKE_COMMAND} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " said "${err}")
  if(rc EQUAL 0)
    message(FATAL_ERROR "configuring with Matlab_ROOT_DIR=${root} succeeded:\n${out}\n${err}")
  endif()
  string(FIND "${said}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "configuring with Matlab_ROOT_DIR=${root} did not say \"${expected}\":\n${err}")
  endif()
  message(STATUS "Matlab_ROOT_DIR=${root}: ${expected}")
endforeach()
file(REMOVE_RECURSE "${BINARY}")
