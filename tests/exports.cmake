# A MEX file exports its entry points and nothing else, so that nothing in it depends on a symbol its
# link hides: for Octave the map of src/gateway (mexFunction, mexVersion), for MATLAB MATLAB's own
# (mexFunction, mexfilerequiredapiversion).
# cmake -DMEX=build/velmora.mex "-DEXPORTS=mexFunction;mexVersion" -P tests/exports.cmake
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only "${MEX}" OUTPUT_VARIABLE text RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MEX}")
endif()
# A named node of the map (MATLAB's is MEX) shows as an absolute symbol and as each name's version.
string(REGEX MATCHALL "[0-9a-f]+ [B-Zb-z] [^\n]+" lines "${text}")
set(exported "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] ([^@]+).*" "\\1" name "${line}")
  list(APPEND exported ${name})
endforeach()
list(SORT exported)
set(expected ${EXPORTS})
list(SORT expected)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "${MEX} exports [${exported}], not just [${expected}]")
endif()
message(STATUS "${MEX} exports ${expected} only")
