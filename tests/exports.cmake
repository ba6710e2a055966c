# The MEX file exports its two entry points and nothing else (what MATLAB's own link leaves visible),
# so that nothing in it depends on a symbol such a link would hide.
# cmake -DMEX=build/velmora.mex -P tests/exports.cmake
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only "${MEX}" OUTPUT_VARIABLE text RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MEX}")
endif()
string(REGEX MATCHALL "[0-9a-f]+ [A-Za-z] [^\n]+" lines "${text}")
set(exported "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] " "" name "${line}")
  list(APPEND exported ${name})
endforeach()
list(SORT exported)
if(NOT exported STREQUAL "mexFunction;mexVersion")
  message(FATAL_ERROR "${MEX} exports [${exported}], not just mexFunction and mexVersion")
endif()
message(STATUS "${MEX} exports mexFunction and mexVersion only")
