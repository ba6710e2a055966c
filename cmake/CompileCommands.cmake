# The compile database for tools at the root of the tree: the build's own, less its precompiled
# header. Tools built on another compiler cannot read the build's (clang-tidy and clangd stop on GCC's
# .gch: "not a valid precompiled PCH file"), and every source includes what it uses anyway.
# cmake -DIN=build/compile_commands.json -DOUT=compile_commands.json -P cmake/CompileCommands.cmake
cmake_minimum_required(VERSION 3.19)  # string(JSON)
if(NOT EXISTS "${IN}")
  message(FATAL_ERROR "no compile database at ${IN}")
endif()
file(READ "${IN}" text)
# The headers' own compilation is the build's business, not a source of ours.
string(JSON count LENGTH "${text}")
while(count GREATER 0)
  math(EXPR count "${count} - 1")
  string(JSON file GET "${text}" ${count} file)
  if(file MATCHES "/cmake_pch\\.hxx\\.cxx$")
    string(JSON text REMOVE "${text}" ${count})
  endif()
endwhile()
# clang's form first: its -include of the header text follows the -include-pch.
string(REGEX REPLACE
       " -Xclang -include-pch -Xclang [^ \"]+\\.pch -Xclang -include -Xclang [^ \"]+/cmake_pch\\.hxx" ""
       text "${text}")
string(REGEX REPLACE " -include [^ \"]+/cmake_pch\\.hxx" "" text "${text}")
string(REPLACE " -Winvalid-pch" "" text "${text}")
# Rewritten only when it changes, so that tools watching it do not index everything again.
file(WRITE "${OUT}.new" "${text}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.new" "${OUT}")
file(REMOVE "${OUT}.new")
