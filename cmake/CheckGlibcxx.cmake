# MATLAB loads the libstdc++ it bundles before the system's: a MEX whose libraries (Debian 12's
# libtango wants GLIBCXX_3.4.29, libzmq GLIBCXX_3.4.30) need a newer one fails to load ("GLIBCXX_3.4.29
# not found"). velmora_check_glibcxx(BUNDLED LIBS...) compares the newest GLIBCXX_3.4.N version that the
# libstdc++ BUNDLED provides with the newest that LIBS need, and says at configure time what to do.
# The MEX file asks for versions of its own (GLIBCXX_3.4.29 here, from the compiler it was built with),
# which only the linked file can tell: velmora_check_glibcxx_after_link(TARGET BUNDLED) checks it each
# time TARGET is linked, with the same message.
# Usable on its own: cmake -DBUNDLED=... -DLIBS="a;b" -P cmake/CheckGlibcxx.cmake
set(VELMORA_CHECK_GLIBCXX_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(velmora_glibcxx_newest file mode out)
  # mode PROVIDES: version definitions of a library; NEEDS: the versions its undefined symbols ask for.
  find_program(VELMORA_OBJDUMP objdump)
  set(${out} "" PARENT_SCOPE)
  if(NOT VELMORA_OBJDUMP OR NOT EXISTS "${file}")
    return()
  endif()
  if(mode STREQUAL "PROVIDES")
    execute_process(COMMAND ${VELMORA_OBJDUMP} -p "${file}" OUTPUT_VARIABLE text ERROR_QUIET)
    string(REGEX MATCHALL "GLIBCXX_3\\.4\\.[0-9]+" found "${text}")
  else()
    execute_process(COMMAND ${VELMORA_OBJDUMP} -T "${file}" OUTPUT_VARIABLE text ERROR_QUIET)
    string(REGEX MATCHALL "\\*UND\\*[^\n]*GLIBCXX_3\\.4\\.[0-9]+" lines "${text}")
    string(REGEX MATCHALL "GLIBCXX_3\\.4\\.[0-9]+" found "${lines}")
  endif()
  set(newest -1)
  foreach(v IN LISTS found)
    string(REGEX REPLACE "GLIBCXX_3\\.4\\." "" n "${v}")
    if(n GREATER newest)
      set(newest ${n})
    endif()
  endforeach()
  if(newest GREATER -1)
    set(${out} ${newest} PARENT_SCOPE)
  endif()
endfunction()

function(velmora_check_glibcxx bundled)
  velmora_glibcxx_newest("${bundled}" PROVIDES has)
  if(has STREQUAL "")
    message(STATUS "MATLAB's bundled libstdc++ not found at ${bundled}: not checked")
    return()
  endif()
  set(need -1)
  set(by "")
  foreach(lib IN LISTS ARGN)
    velmora_glibcxx_newest("${lib}" NEEDS n)
    if(NOT n STREQUAL "" AND n GREATER need)
      set(need ${n})
      set(by ${lib})
    endif()
  endforeach()
  if(need GREATER has)
    message(WARNING
      "MATLAB's libstdc++ (${bundled}) provides GLIBCXX_3.4.${has}, but ${by} needs "
      "GLIBCXX_3.4.${need}: velmora.mexa64 will not load (\"GLIBCXX_3.4.${need} not found\"). Start "
      "MATLAB with the system's libstdc++ first, as the README says: "
      "LD_PRELOAD=/lib/x86_64-linux-gnu/libstdc++.so.6 matlab")
  elseif(need EQUAL -1)
    message(STATUS "MATLAB's libstdc++ provides GLIBCXX_3.4.${has}; nothing in ${ARGN} asks for a "
                   "GLIBCXX_3.4.N version")
  else()
    message(STATUS "MATLAB's libstdc++ provides GLIBCXX_3.4.${has}; ${by} needs 3.4.${need}: fine")
  endif()
endfunction()

function(velmora_check_glibcxx_after_link target bundled)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} "-DBUNDLED=${bundled}" "-DLIBS=$<TARGET_FILE:${target}>"
            -P "${VELMORA_CHECK_GLIBCXX_SCRIPT}"
    VERBATIM)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED BUNDLED)
  velmora_check_glibcxx("${BUNDLED}" ${LIBS})
endif()
