# No function is more tangled than 40 as pmccabe counts it (its first column): past that
# a function is several jobs and is split into its phases.
# Called by ctest with -DPMCCABE=... -DSOURCE=<the source tree>.
cmake_minimum_required(VERSION 3.20)
set(LIMIT 40)
# Functions that may stay above the limit for now, each with why.
set(ALLOWED
    # The nav bake is being reworked; it is split with that work.
    "engine::NavSystem::Build")
if(NOT PMCCABE)
  message(FATAL_ERROR "pmccabe is missing (scripts/setup installs it)")
endif()
set(files "")
foreach(dir engine sdk foundation meta gameplay screens app tests bench)
  file(GLOB_RECURSE found "${SOURCE}/${dir}/*.h" "${SOURCE}/${dir}/*.cpp")
  list(APPEND files ${found})
endforeach()
set(faults "")
foreach(f IN LISTS files)
  # One file a run: pmccabe loses its place after a brace it cannot follow.
  execute_process(COMMAND "${PMCCABE}" "${f}" OUTPUT_VARIABLE out ERROR_QUIET)
  string(REPLACE "\n" ";" rows "${out}")
  foreach(row IN LISTS rows)
    if(row MATCHES "^([0-9]+)\t[^\t]*\t[^\t]*\t[^\t]*\t[^\t]*\t(.*)$")
      set(score ${CMAKE_MATCH_1})
      set(where "${CMAKE_MATCH_2}")
      string(REGEX REPLACE "^.*\\): " "" name "${where}")
      if(score GREATER LIMIT AND NOT name IN_LIST ALLOWED)
        file(RELATIVE_PATH rel "${SOURCE}" "${where}")
        string(APPEND faults "  ${score} ${rel}\n")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "functions above a complexity of ${LIMIT} (split them into their phases):\n${faults}")
endif()
