# Finds Recast/Detour as the distributions ship it (headers under recastnavigation/,
# no CMake config and no pkg-config file).
#
# Imported targets:
#   RecastNavigation::Recast  RecastNavigation::Detour
#   RecastNavigation::DetourCrowd  RecastNavigation::DetourTileCache
#   RecastNavigation::RecastNavigation  (all four)
# Result variables: RecastNavigation_FOUND, RecastNavigation_INCLUDE_DIR.

find_path(RecastNavigation_INCLUDE_DIR
  NAMES Recast.h DetourNavMesh.h
  PATH_SUFFIXES recastnavigation)

set(_rn_components Recast Detour DetourCrowd DetourTileCache)
set(_rn_libs)
foreach(_rn ${_rn_components})
  find_library(RecastNavigation_${_rn}_LIBRARY NAMES ${_rn})
  list(APPEND _rn_libs RecastNavigation_${_rn}_LIBRARY)
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(RecastNavigation
  REQUIRED_VARS RecastNavigation_INCLUDE_DIR ${_rn_libs})

if(RecastNavigation_FOUND)
  foreach(_rn ${_rn_components})
    if(NOT TARGET RecastNavigation::${_rn})
      add_library(RecastNavigation::${_rn} UNKNOWN IMPORTED)
      set_target_properties(RecastNavigation::${_rn} PROPERTIES
        IMPORTED_LOCATION "${RecastNavigation_${_rn}_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${RecastNavigation_INCLUDE_DIR}")
    endif()
  endforeach()
  # Crowd and tile cache sit on Detour, Detour on nothing; Recast builds the meshes.
  set_property(TARGET RecastNavigation::DetourCrowd APPEND PROPERTY INTERFACE_LINK_LIBRARIES RecastNavigation::Detour)
  set_property(TARGET RecastNavigation::DetourTileCache APPEND PROPERTY INTERFACE_LINK_LIBRARIES RecastNavigation::Detour)
  if(NOT TARGET RecastNavigation::RecastNavigation)
    add_library(RecastNavigation::RecastNavigation INTERFACE IMPORTED)
    set_property(TARGET RecastNavigation::RecastNavigation PROPERTY INTERFACE_LINK_LIBRARIES
      RecastNavigation::Recast RecastNavigation::DetourTileCache RecastNavigation::DetourCrowd RecastNavigation::Detour)
  endif()
endif()

mark_as_advanced(RecastNavigation_INCLUDE_DIR
  RecastNavigation_Recast_LIBRARY RecastNavigation_Detour_LIBRARY
  RecastNavigation_DetourCrowd_LIBRARY RecastNavigation_DetourTileCache_LIBRARY)
unset(_rn_components)
unset(_rn_libs)
