# The project configured against the stand-in MATLAB root in a build folder of its own (no tests, the
# engine into that folder's private/, so that nothing of the source tree's mfiles/ changes), and its
# two MATLAB MEX files built there. The configure must say what MATLAB's bundled libstdc++ lacks.
# cmake -DSOURCE=<tree> -DBINARY=<folder> -DROOT=<stand-in root> [-DCXX=...] [-DGENERATOR=...]
#       [-DJOBS=2] -P tests/matlab/build.cmake
if(NOT SOURCE OR NOT BINARY OR NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DSOURCE=<tree> -DBINARY=<folder> -DROOT=<root> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
if(NOT JOBS)
  set(JOBS 2)
endif()

set(args -S "${SOURCE}" -B "${BINARY}" "-DMatlab_ROOT_DIR=${ROOT}" -DVELMORA_TESTS=OFF
         "-DVELMORA_ENGINE_DIR=${BINARY}/private" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if(CXX)
  list(APPEND args "-DCMAKE_CXX_COMPILER=${CXX}")
endif()
if(GENERATOR AND NOT EXISTS "${BINARY}/CMakeCache.txt")
  list(APPEND args -G "${GENERATOR}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring against ${ROOT} failed:\n${out}\n${err}")
endif()
# Debian 12's libtango asks for GLIBCXX_3.4.29 and libzmq for 3.4.30; R2024a bundles up to 3.4.28.
if(NOT "${err}" MATCHES "needs[ \n]+GLIBCXX_3\\.4\\.30.*LD_PRELOAD=/lib/x86_64-linux-gnu/libstdc\\+\\+\\.so\\.6[ \n]+matlab")
  message(FATAL_ERROR "the configure did not say that the Tango libraries need the system's libstdc++ "
                      "preloaded:\n${out}\n${err}")
endif()
message(STATUS "the configure says the preload:\n${err}")

execute_process(COMMAND ${CMAKE_COMMAND} --build "${BINARY}" --target velmora_matlab velmora_engine_matlab -j ${JOBS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the MATLAB MEX files failed:\n${out}\n${err}")
endif()
foreach(file velmora.mexa64 private/velmora_engine.mexa64)
  if(NOT EXISTS "${BINARY}/${file}")
    message(FATAL_ERROR "the build made no ${BINARY}/${file}")
  endif()
endforeach()
message(STATUS "built ${BINARY}/velmora.mexa64 and ${BINARY}/private/velmora_engine.mexa64")
