# One library per source folder. Each library's include root holds a link to its own
# folder only; it sees the folders below through what it links, so an include of a
# folder above it does not compile.
set(GAME_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

# game_layer(<target> FOLDER <folder> [EXCLUDE <regex>] [LINKS <targets>...])
function(game_layer target)
  cmake_parse_arguments(L "" "FOLDER;EXCLUDE" "LINKS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${L_FOLDER}/*.cpp)
  if(L_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  set(root ${GAME_LAYER_ROOT}/${target})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${L_FOLDER})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${L_FOLDER} ${root}/${L_FOLDER} SYMBOLIC)
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${L_LINKS} PRIVATE game_warnings)
endfunction()

# A link to the source tree's assets in `dir`, where the executables built there look.
function(game_link_assets dir)
  file(MAKE_DIRECTORY ${dir})
  if(NOT EXISTS ${dir}/assets)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${dir}/assets SYMBOLIC)
  endif()
endfunction()
