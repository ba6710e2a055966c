# A MATLAB root given as Matlab_ROOT_DIR, before FindMatlab looks at it.
#
# velmora_matlab_version(ROOT) takes MATLAB's version from ROOT/VersionInfo.xml, as FindMatlab does
# for the MATLAB Runtime, and hands it to FindMatlab: it would otherwise start ROOT/bin/matlab to ask,
# which needs a licence and half a minute, or, with no such program, leave the version unknown and
# build as for releases before R2016b. Without the file FindMatlab asks MATLAB itself.
#
# velmora_require_matlab_root(ROOT) stops the configure, naming what is missing, when ROOT lacks what
# FindMatlab and matlab_add_mex (CMake 3.25) use to build a MEX file for 64-bit Linux: FindMatlab
# would only report MATLAB as not found and build without it.

function(velmora_matlab_version root)
  if(NOT EXISTS "${root}/VersionInfo.xml")
    return()
  endif()
  file(READ "${root}/VersionInfo.xml" info)
  # <version>24.1.0.2537033</version>: FindMatlab's versions are major.minor.
  if(info MATCHES "<version>([0-9]+\\.[0-9]+)[.0-9]*</version>")
    set(Matlab_VERSION_STRING_INTERNAL "${CMAKE_MATCH_1}" CACHE INTERNAL "MATLAB's version, from VersionInfo.xml" FORCE)
  endif()
endfunction()

function(velmora_require_matlab_root root)
  if(NOT IS_DIRECTORY "${root}")
    message(FATAL_ERROR "Matlab_ROOT_DIR=${root} does not exist. Give the folder MATLAB is installed in, "
                        "as MATLAB's matlabroot says it (e.g. /usr/local/MATLAB/R2024a), or leave it unset "
                        "to build without MATLAB.")
  endif()
  set(needed bin/mexext extern/include/mex.h extern/include/matrix.h bin/glnxa64/libmx.so
             bin/glnxa64/libmex.so bin/glnxa64/libut.so)
  # Since R2016b (9.1) a MEX file carries the API version it was built for, and its link map says so.
  if(NOT Matlab_VERSION_STRING_INTERNAL OR Matlab_VERSION_STRING_INTERNAL VERSION_GREATER_EQUAL 9.1)
    list(APPEND needed extern/version/cpp_mexapi_version.cpp extern/lib/glnxa64/c_exportsmexfileversion.map)
  endif()
  set(missing "")
  foreach(path IN LISTS needed)
    if(NOT EXISTS "${root}/${path}")
      list(APPEND missing ${path})
    endif()
  endforeach()
  if(NOT EXISTS "${root}/VersionInfo.xml" AND NOT EXISTS "${root}/bin/matlab")
    list(APPEND missing "VersionInfo.xml (or bin/matlab, to ask the version)")
  endif()
  if(missing)
    string(JOIN ", " missing ${missing})
    message(FATAL_ERROR "Matlab_ROOT_DIR=${root} is not a MATLAB root: it has no ${missing}. Give the "
                        "folder MATLAB is installed in (the one holding bin/ and extern/, e.g. "
                        "/usr/local/MATLAB/R2024a), or leave Matlab_ROOT_DIR unset to build without MATLAB.")
  endif()
endfunction()
