# Compiles one line, `#include "<HEADER>"`, with the include path a layer's sources
# get, and checks the outcome: EXPECT=ok must compile, EXPECT=missing must fail for
# want of that very header (a layer sees only the folders below it).
# Called by ctest with -DCXX=... -DINCLUDES=<dir;dir...> -DHEADER=... -DEXPECT=... -DWORK=...
file(MAKE_DIRECTORY "${WORK}")
string(MAKE_C_IDENTIFIER "${HEADER}" id)
set(source "${WORK}/${id}.cpp")
file(WRITE "${source}" "#include \"${HEADER}\"\n")
set(flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags "-I${dir}")
endforeach()
execute_process(COMMAND "${CXX}" ${flags} "${source}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXPECT STREQUAL "ok")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} should compile here:\n${err}")
  endif()
elseif(rc EQUAL 0)
  message(FATAL_ERROR "${HEADER} compiled from a layer below it: the layers do not hold")
elseif(NOT err MATCHES "${HEADER}: No such file")
  message(FATAL_ERROR "${HEADER} failed, but not for want of the header:\n${err}")
endif()
